// Edge blend surfaces of the host geometry: the rolling-ball blend of constant cross-section
// shape between two contact curves.
//
// Definition (spine c, left contact curve p0, right contact curve p1, all over the spine's
// parameter): at each u the cross-section is the circular arc about c(u) from p0(u) towards
// p1(u), of radius ρ(u) = |p0(u) - c(u)|:
//   d0 = p0 - c, e0 = d0 / ρ, d1 = p1 - c, w = d1 - (d1·e0)·e0, e1 = w / |w|,
//   θ(u) = the angle between d0 and d1 (atan2(|w|, d1·e0), in [0, π]),
//   S(u, v) = c(u) + ρ(u)·(cos(θ v)·e0 + sin(θ v)·e1).
// u runs over the spine's principal range, v over [0, 1]: v = 0 is the left contact curve,
// v = 1 the direction of the right one (on it when |p1 - c| = ρ as for a rolling ball).
// Where d1 is parallel to d0 (no plane of the arc) e1 is a fixed direction normal to e0 and
// the section is a point (θ = 0) or a half circle (θ = π). Sv is exact; Su is a central
// difference of step 1e-6 of the u range's length (about 1e-6 relative). Inversion seeds from a
// 16 x 8 grid and polishes with the base class's Newton iteration in the principal span. The
// net is the base class's Hermite approximation.
//
// The surface translators write no IGES entity for a blend: their visitor leaves the blend
// operation to the default.
#pragma once

#include "Hb_BaseSurface3.h"
#include "ZEMOCurve.h"

class ZEMOBlendEdgeSurfaceDef {
public:
    ZEMOBlendEdgeSurfaceDef() = default;
    ZEMOBlendEdgeSurfaceDef(const ZEMOBaseCurve3DHandle& spine, const ZEMOBaseCurve3DHandle& left,
                            const ZEMOBaseCurve3DHandle& right)
        : m_spine(spine), m_left(left), m_right(right)
    {
    }
    const ZEMOBaseCurve3DHandle& getSpine() const { return m_spine; }
    const ZEMOBaseCurve3DHandle& getLeftContact() const { return m_left; }
    const ZEMOBaseCurve3DHandle& getRightContact() const { return m_right; }
    /// Three defined curves and a finite spine range that is not empty.
    bool isValid() const;
    /// Moves the three curves (each cloned first when it is shared with other holders).
    void apply(const ZEMOMorph3D& morph);
    /// The cross-section frame at u: centre c, unit e0 and e1, radius ρ and sweep angle θ.
    void section(double u, ZEMOPoint3D& centre, ZEMOPoint3D& e0, ZEMOPoint3D& e1, double& radius,
                 double& sweep) const;

private:
    ZEMOBaseCurve3DHandle m_spine;
    ZEMOBaseCurve3DHandle m_left;
    ZEMOBaseCurve3DHandle m_right;
};

class Hb_BlendEdgeSurface3 : public Hb_BaseSurface3 {
public:
    explicit Hb_BlendEdgeSurface3(const ZEMOBlendEdgeSurfaceDef& def) : m_def(def) {}
    /// A surface of the definition, or an empty handle when it is not valid.
    static Hb_BaseSurface3Handle Make(const ZEMOBlendEdgeSurfaceDef& def);
    const char* GetName() const override { return "Hb_BlendEdgeSurface3"; }
    const ZEMOBlendEdgeSurfaceDef& getDef() const { return m_def; }
    Hb_BaseSurface3Handle clone() const override { return Make(m_def); }
    bool isDefined() const override { return m_def.isValid(); }
    ZEMOPoint3D eval(const ZEMOPoint2D& uv, Hb_Flat3* frame = nullptr) const override;
    ZEMOPoint2D invert(const ZEMOPoint3D& p, Hb_Flat3* frame = nullptr) const override;
    Hb_Domain uPrincipalRange() const override;
    Hb_Domain vPrincipalRange() const override;
    void apply(const ZEMOMorph3D& morph) override { m_def.apply(morph); }
    /// Calls the blend operation of the callback with forward = true.
    void traverse(Hb_SurfaceCallback3* callback) const override;

private:
    ZEMOBlendEdgeSurfaceDef m_def;
};
