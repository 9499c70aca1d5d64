// Surfaces of the host geometry built from curves or other surfaces: the spun surface
// (revolution of a generatrix about an axis), the swept surface (a directrix translated along
// a vector) and the offset surface.
//
// Parametrisations, chosen so that IGES 120 and 122 keep their own parameters (a 122 through
// the tag's maps of the directrix domain and the sweep length):
// - Spun (generatrix C over its domain, axis point P, axis vector D): with a = D normalised,
//   S(u, v) = P + Rot(a, v)(C(u) - P), the rotation right-handed about a. u is the generatrix
//   parameter over the generatrix domain, v the angle in [0, 2π) (periodic). A reflection
//   would make the turn left-handed about the moved axis: the axis vector is reversed then,
//   so that every (u, v) keeps its image. Poles: a domain
//   end of the generatrix on the axis (within Hb_Def::FuzzPos) collapses its v line (a pole
//   at a u value). Inversion goes through the curve: the point is turned into the
//   generatrix's meridian half-plane and inverted on the generatrix, a few rounds for a
//   generatrix that does not lie in one plane with the axis, then polished by Newton's method.
//   The net is exact: the generatrix's B-spline in u times circle arcs in v.
// - Swept (directrix C, sweep vector V, used as given): S(u, v) = C(u) + v·V. u the directrix
//   parameter over its principal range, v in [-Hb_UnboundedRange, Hb_UnboundedRange] (with a
//   unit V the distance swept). Inversion goes through the curve (the point moved back along V
//   is inverted on the directrix, repeated until stable) and is polished by Newton's method.
//   The net is exact: the directrix's B-spline in u, degree 1 in v.
// - Offset (base surface B, distance d): S(u, v) = B(u, v) + d·N(u, v), N the base's unit
//   normal, over the base's principal ranges and parameters. Derivatives take the normal's
//   derivatives by central differences (step 1e-6 of the range length), good to about 1e-6
//   relative. Inversion seeds with the base's inversion and runs a 2D Newton clamped to the
//   span. The net is the Hermite approximation of the base class, within its reported
//   deviation (1e-6 of the box diagonal by default, or the tolerance asked for).
#pragma once

#include "Hb_AnalyticSurfaces3.h"
#include "ZEMOCurve.h"

class Hb_SpunSurface3Def {
public:
    Hb_SpunSurface3Def() = default;
    Hb_SpunSurface3Def(const ZEMOBaseCurve3DHandle& generatrix, const ZEMOPoint3D& axisPoint, const ZEMOPoint3D& axisVector,
                       const Hb_Domain& domain)
        : m_curve(generatrix), m_point(axisPoint), m_vector(axisVector), m_domain(domain)
    {
    }
    /// The generatrix.
    const ZEMOBaseCurve3DHandle& spinCurve() const { return m_curve; }
    const Hb_Domain& getSpinCurveDomain() const { return m_domain; }
    const ZEMOPoint3D& getAxisPoint() const { return m_point; }
    const ZEMOPoint3D& getAxisVector() const { return m_vector; }
    /// The axis as a line (point, vector).
    ZEMOLineDef3D getAxis() const { return ZEMOLineDef3D(m_point, m_vector); }
    /// A defined generatrix over a finite domain and an axis vector longer than Hb_Def::FuzzReal.
    bool isValid() const;
    /// Moves axis and generatrix (a generatrix shared with other holders is cloned first); a
    /// reflection also reverses the axis vector, keeping the parameters' images.
    void apply(const ZEMOMorph3D& morph);

private:
    ZEMOBaseCurve3DHandle m_curve;
    ZEMOPoint3D m_point;
    ZEMOPoint3D m_vector{0.0, 0.0, 1.0};
    Hb_Domain m_domain;
};

class Hb_SweptSurface3Def {
public:
    Hb_SweptSurface3Def() = default;
    Hb_SweptSurface3Def(const ZEMOBaseCurve3DHandle& directrix, const ZEMOPoint3D& sweep)
        : m_curve(directrix), m_sweep(sweep)
    {
    }
    const ZEMOBaseCurve3DHandle& getCurve() const { return m_curve; }
    const ZEMOPoint3D& getSweepVector() const { return m_sweep; }
    /// A defined directrix with a finite principal range and a sweep vector longer than
    /// Hb_Def::FuzzReal.
    bool isValid() const;
    void apply(const ZEMOMorph3D& morph);

private:
    ZEMOBaseCurve3DHandle m_curve;
    ZEMOPoint3D m_sweep{0.0, 0.0, 1.0};
};

class Hb_OffsetSurface3Def {
public:
    Hb_OffsetSurface3Def() = default;
    Hb_OffsetSurface3Def(const Hb_BaseSurface3Handle& base, double distance) : m_base(base), m_distance(distance) {}
    const Hb_BaseSurface3Handle& getBaseSurface() const { return m_base; }
    double getDistance() const { return m_distance; }
    /// A defined base surface.
    bool isValid() const { return m_base && m_base->isDefined(); }
    /// Moves the base (cloned first when shared), scales the distance by the morph's scale and
    /// keeps the offset on its side when the base's normal turns over.
    void apply(const ZEMOMorph3D& morph);

private:
    Hb_BaseSurface3Handle m_base;
    double m_distance = 0.0;
};

class Hb_SpunSurface3 : public Hb_BaseSurface3 {
public:
    explicit Hb_SpunSurface3(const Hb_SpunSurface3Def& def) : m_def(def) {}
    /// A surface of the definition, or an empty handle when it is not valid (an empty
    /// generatrix included).
    static Hb_BaseSurface3Handle Make(const Hb_SpunSurface3Def& def);
    const char* GetName() const override { return "Hb_SpunSurface3"; }
    const Hb_SpunSurface3Def& getDef() const { return m_def; }
    Hb_BaseSurface3Handle clone() const override;
    bool isDefined() const override { return m_def.isValid(); }
    ZEMOPoint3D eval(const ZEMOPoint2D& uv, Hb_Flat3* frame = nullptr) const override;
    ZEMOPoint2D invert(const ZEMOPoint3D& p, Hb_Flat3* frame = nullptr) const override;
    Hb_Domain uPrincipalRange() const override { return m_def.getSpinCurveDomain(); }
    Hb_Domain vPrincipalRange() const override;
    using Hb_BaseSurface3::bspline;
    ZEMOBSplineNetDef3D bspline(const Hb_Span& span) const override;
    bool hasExactNet() const override { return true; }
    void apply(const ZEMOMorph3D& morph) override { m_def.apply(morph); }
    void traverse(Hb_SurfaceCallback3* callback) const override;
    ZEMODynamicArray<Hb_SurfacePole> getPoles() const override;

private:
    Hb_SpunSurface3Def m_def;
};

class Hb_SweptSurface3 : public Hb_BaseSurface3 {
public:
    explicit Hb_SweptSurface3(const Hb_SweptSurface3Def& def) : m_def(def) {}
    static Hb_BaseSurface3Handle Make(const Hb_SweptSurface3Def& def);
    const char* GetName() const override { return "Hb_SweptSurface3"; }
    const Hb_SweptSurface3Def& getDef() const { return m_def; }
    Hb_BaseSurface3Handle clone() const override;
    bool isDefined() const override { return m_def.isValid(); }
    ZEMOPoint3D eval(const ZEMOPoint2D& uv, Hb_Flat3* frame = nullptr) const override;
    ZEMOPoint2D invert(const ZEMOPoint3D& p, Hb_Flat3* frame = nullptr) const override;
    Hb_Domain uPrincipalRange() const override;
    Hb_Domain vPrincipalRange() const override;
    using Hb_BaseSurface3::bspline;
    ZEMOBSplineNetDef3D bspline(const Hb_Span& span) const override;
    bool hasExactNet() const override { return true; }
    void apply(const ZEMOMorph3D& morph) override { m_def.apply(morph); }
    void traverse(Hb_SurfaceCallback3* callback) const override;

private:
    Hb_SweptSurface3Def m_def;
};

class Hb_OffsetSurface3 : public Hb_BaseSurface3 {
public:
    explicit Hb_OffsetSurface3(const Hb_OffsetSurface3Def& def) : m_def(def) {}
    static Hb_BaseSurface3Handle Make(const Hb_OffsetSurface3Def& def);
    const char* GetName() const override { return "Hb_OffsetSurface3"; }
    const Hb_OffsetSurface3Def& getDef() const { return m_def; }
    Hb_BaseSurface3Handle clone() const override;
    bool isDefined() const override { return m_def.isValid(); }
    bool isAnalytic() const override { return false; }
    ZEMOPoint3D eval(const ZEMOPoint2D& uv, Hb_Flat3* frame = nullptr) const override;
    ZEMOPoint2D invert(const ZEMOPoint3D& p, Hb_Flat3* frame = nullptr) const override;
    Hb_Domain uPrincipalRange() const override;
    Hb_Domain vPrincipalRange() const override;
    void apply(const ZEMOMorph3D& morph) override { m_def.apply(morph); }
    void traverse(Hb_SurfaceCallback3* callback) const override;
    /// The base's poles, each moved by the distance along the base's normal there.
    ZEMODynamicArray<Hb_SurfacePole> getPoles() const override;

private:
    Hb_OffsetSurface3Def m_def;
};
