// Analytic surfaces of the host geometry: plane, cone (cylinder as a cone of half-angle 0),
// ellipsoid (sphere) and torus, their definitions and surfaces.
//
// Parametrisations, chosen so that the IGES surfaces 190 to 198 keep their own parameters (up
// to the unit of the angle, see below):
// - Plane (origin O, axes A1, A2): S(u, v) = O + u·A1 + v·A2, normal A1 x A2 normalised. The
//   axes are used as given (their length scales the parameters). Principal ranges
//   [-Hb_UnboundedRange, Hb_UnboundedRange] in both.
// - Cone (base ellipse with centre C, major axis X, minor axis M; cosine c and sine s of the
//   half-angle; axial scale h, 1.0 for parameters in model units):
//   the cone's axis is a = (M x X) normalised, the reversed normal of the base ellipse, and the
//   angular frame is (X, Y) with Y = -M, so that (X, Y, a) is right-handed for a circular base.
//   S(u, v) = C + ρ(v)·(cos u·X + sin u·Y) + v·h·a, ρ(v) = 1 + v·h·(s / c) / |X|.
//   u is the angle in radians (principal range [0, 2π), periodic), v the distance from the base
//   plane along a (in units of h). A cylinder has s = 0. For IGES 192 and 194 built with the
//   base at the location, the location's radius as |X|, the reversed IGES axis as the ellipse
//   normal and M = n x X: the IGES u (degrees) is u·180/π and the IGES v is v (a u map of
//   scale π/180 takes IGES parameters to these). A cone whose location is its apex, with the
//   base circle of radius sin α put at distance cos α from the apex along the IGES axis, has
//   its IGES v at v + cos α.
//   v principal range: the nappe of the base, from the apex to Hb_UnboundedRange beyond the
//   base (a cylinder: [-Hb_UnboundedRange, Hb_UnboundedRange]). The apex is the cone's pole
//   (at a v value). No operation divides by a zero radius or cosine: a cosine within
//   Hb_Def::FuzzReal of 0 or a zero major axis makes the definition invalid and the ratio
//   s / (c·|X|) is taken as 0 then.
// - Ellipsoid (centre C, axes A1, A2, A3):
//   S(u, v) = C + cos v·(cos u·A1 + sin u·A2) + sin v·A3; u the longitude in [0, 2π)
//   (periodic), v the latitude in [-π/2, π/2]; poles at v = ±π/2. A sphere of IGES 196 built
//   with A1 = r·X, A2 = r·(Z x X), A3 = r·Z keeps the IGES angles (in radians).
// - Torus (centre C, axis A, major-radius vector D, minor radius r, flag):
//   with a = A normalised, X = the part of D normal to a, normalised, Y = a x X (X x a for a
//   mirrored torus, see below), R = |D| and
//   σ = +1 when the flag is true, -1 when it is false (an IGES 198 with a negative major
//   radius): S(u, v) = C + (σR + r cos v)·(cos u·X + sin u·Y) + r sin v·a. u the angle about
//   the axis, v the angle about the tube, both in [0, 2π) and periodic; the IGES angles.
//   type(): 0 for an ordinary torus, 1 for flag false, 2 for flag true with R < r (the
//   self-intersecting kind); poles where σR + r cos v = 0.
//   A reflection maps the frame (X, Y, a) onto a left-handed one. The torus then remembers
//   that it is mirrored and builds Y = X x a, so that every (u, v) keeps its image; a second
//   reflection makes it right-handed again.
// Inversion is closed-form: exact for planes, circular cones, spheres and tori; ellipsoids and
// elliptic cones refine the closed-form seed by Newton's method.
#pragma once

#include "Hb_BSSurface3.h"
#include "ZEMOCurve.h"

/// The nominal half-length of the principal range of an unbounded direction, in model units.
constexpr double Hb_UnboundedRange = 1.0e6;

class Hb_Plane3Def {
public:
    Hb_Plane3Def() = default;
    Hb_Plane3Def(const ZEMOPoint3D& origin, const ZEMOPoint3D& first, const ZEMOPoint3D& second)
        : m_origin(origin), m_first(first), m_second(second)
    {
    }
    const ZEMOPoint3D& getOrigin() const { return m_origin; }
    const ZEMOPoint3D& getFirstAxis() const { return m_first; }
    const ZEMOPoint3D& getSecondAxis() const { return m_second; }
    /// first x second normalised (zero for parallel axes).
    ZEMOPoint3D normal() const;
    /// Axes not parallel (their cross product longer than Hb_Def::FuzzReal).
    bool isValid() const;
    void apply(const ZEMOMorph3D& morph);

private:
    ZEMOPoint3D m_origin;
    ZEMOPoint3D m_first{1.0, 0.0, 0.0};
    ZEMOPoint3D m_second{0.0, 1.0, 0.0};
};

class Hb_Cone3Def {
public:
    Hb_Cone3Def() = default;
    Hb_Cone3Def(const ZEMOEllipseDef3D& base, double cosine, double sine, double scale = 1.0)
        : m_base(base), m_cos(cosine), m_sin(sine), m_scale(scale)
    {
    }
    const ZEMOEllipseDef3D& getBase() const { return m_base; }
    double getCos() const { return m_cos; }
    double getSin() const { return m_sin; }
    double getScale() const { return m_scale; }
    /// The base ellipse's normal (major x minor, normalised); the cone's axis is its negation.
    ZEMOPoint3D normal() const { return m_base.getNormal(); }
    bool isCylinder() const;
    /// The apex (the base centre for a cylinder).
    ZEMOPoint3D getApex() const;
    /// v of the apex (0 for a cylinder).
    double apexParam() const;
    bool isValid() const;
    void apply(const ZEMOMorph3D& morph);
    /// The radius growth per unit v, relative to the base: h·(s / c) / |X|, 0 when undefined.
    double growth() const;

private:
    ZEMOEllipseDef3D m_base;
    double m_cos = 1.0;
    double m_sin = 0.0;
    double m_scale = 1.0;
};

class Hb_Ellipsoid3Def {
public:
    Hb_Ellipsoid3Def() = default;
    Hb_Ellipsoid3Def(const ZEMOPoint3D& centre, const ZEMOPoint3D& first, const ZEMOPoint3D& second,
                     const ZEMOPoint3D& third)
        : m_centre(centre), m_axes{first, second, third}
    {
    }
    const ZEMOPoint3D& getCentre() const { return m_centre; }
    /// Axis 0, 1 or 2.
    const ZEMOPoint3D& getAxis(int i) const { return m_axes[i]; }
    /// The three axes orthogonal and of one length (within Hb_Def::FuzzReal relative).
    bool isSphere() const;
    /// The axes span space.
    bool isValid() const;
    void apply(const ZEMOMorph3D& morph);

private:
    ZEMOPoint3D m_centre;
    ZEMOPoint3D m_axes[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
};

class Hb_Torus3Def {
public:
    Hb_Torus3Def() = default;
    Hb_Torus3Def(const ZEMOPoint3D& centre, const ZEMOPoint3D& axis, const ZEMOPoint3D& major, double minor, bool flag)
        : m_centre(centre), m_axis(axis), m_major(major), m_minor(minor), m_flag(flag)
    {
    }
    const ZEMOPoint3D& getCentre() const { return m_centre; }
    const ZEMOPoint3D& getAxis() const { return m_axis; }
    const ZEMOPoint3D& getMajor() const { return m_major; }
    double minorRadius() const { return m_minor; }
    double majorRadius() const { return m_major.Length(); }
    bool getFlag() const { return m_flag; }
    /// True when the frame is left-handed (Y = X x a), after a reflection.
    bool isMirrored() const { return m_mirrored; }
    /// 0 ordinary, 1 flag false, 2 flag true with a major radius below the minor one.
    int type() const;
    /// The circle of the tube centres' radius R about the axis: centre C, major axis R·X, minor
    /// axis R·Y (its normal is the axis).
    ZEMOEllipseDef3D base() const;
    /// Axis and major vector not zero nor parallel, minor radius positive.
    bool isValid() const;
    void apply(const ZEMOMorph3D& morph);
    /// The unit frame (X, Y, a) described above.
    void frame(ZEMOPoint3D& x, ZEMOPoint3D& y, ZEMOPoint3D& a) const;

private:
    ZEMOPoint3D m_centre;
    ZEMOPoint3D m_axis{0.0, 0.0, 1.0};
    ZEMOPoint3D m_major{1.0, 0.0, 0.0};
    double m_minor = 0.5;
    bool m_flag = true;
    bool m_mirrored = false;
};

/// Shared part of the analytic surfaces: a definition held by value.
template <class Def>
class Hb_AnalyticSurface3 : public Hb_BaseSurface3 {
public:
    explicit Hb_AnalyticSurface3(const Def& def) : m_def(def) {}
    const Def& getDef() const { return m_def; }
    bool isAnalytic() const override { return true; }
    bool isDefined() const override { return m_def.isValid(); }
    void apply(const ZEMOMorph3D& morph) override { m_def.apply(morph); }
    void traverse(Hb_SurfaceCallback3* callback) const override
    {
        if (callback)
            callback->doCallback(m_def, true);
    }
    bool hasExactNet() const override { return true; }

protected:
    Def m_def;
};

class Hb_Plane3 : public Hb_AnalyticSurface3<Hb_Plane3Def> {
public:
    using Hb_AnalyticSurface3::Hb_AnalyticSurface3;
    static Hb_BaseSurface3Handle Make(const Hb_Plane3Def& def);
    const char* GetName() const override { return "Hb_Plane3"; }
    Hb_BaseSurface3Handle clone() const override { return Make(m_def); }
    ZEMOPoint3D eval(const ZEMOPoint2D& uv, Hb_Flat3* frame = nullptr) const override;
    ZEMOPoint2D invert(const ZEMOPoint3D& p, Hb_Flat3* frame = nullptr) const override;
    Hb_Domain uPrincipalRange() const override;
    Hb_Domain vPrincipalRange() const override;
    using Hb_BaseSurface3::bspline;
    ZEMOBSplineNetDef3D bspline(const Hb_Span& span) const override;
};

class Hb_Cone3 : public Hb_AnalyticSurface3<Hb_Cone3Def> {
public:
    using Hb_AnalyticSurface3::Hb_AnalyticSurface3;
    static Hb_BaseSurface3Handle Make(const Hb_Cone3Def& def);
    const char* GetName() const override { return "Hb_Cone3"; }
    Hb_BaseSurface3Handle clone() const override { return Make(m_def); }
    ZEMOPoint3D eval(const ZEMOPoint2D& uv, Hb_Flat3* frame = nullptr) const override;
    ZEMOPoint2D invert(const ZEMOPoint3D& p, Hb_Flat3* frame = nullptr) const override;
    Hb_Domain uPrincipalRange() const override;
    Hb_Domain vPrincipalRange() const override;
    using Hb_BaseSurface3::bspline;
    ZEMOBSplineNetDef3D bspline(const Hb_Span& span) const override;
    ZEMODynamicArray<Hb_SurfacePole> getPoles() const override;
};

class Hb_Ellipsoid3 : public Hb_AnalyticSurface3<Hb_Ellipsoid3Def> {
public:
    using Hb_AnalyticSurface3::Hb_AnalyticSurface3;
    static Hb_BaseSurface3Handle Make(const Hb_Ellipsoid3Def& def);
    const char* GetName() const override { return "Hb_Ellipsoid3"; }
    Hb_BaseSurface3Handle clone() const override { return Make(m_def); }
    ZEMOPoint3D eval(const ZEMOPoint2D& uv, Hb_Flat3* frame = nullptr) const override;
    ZEMOPoint2D invert(const ZEMOPoint3D& p, Hb_Flat3* frame = nullptr) const override;
    Hb_Domain uPrincipalRange() const override;
    Hb_Domain vPrincipalRange() const override;
    using Hb_BaseSurface3::bspline;
    ZEMOBSplineNetDef3D bspline(const Hb_Span& span) const override;
    ZEMODynamicArray<Hb_SurfacePole> getPoles() const override;
};

class Hb_Torus3 : public Hb_AnalyticSurface3<Hb_Torus3Def> {
public:
    using Hb_AnalyticSurface3::Hb_AnalyticSurface3;
    static Hb_BaseSurface3Handle Make(const Hb_Torus3Def& def);
    const char* GetName() const override { return "Hb_Torus3"; }
    Hb_BaseSurface3Handle clone() const override { return Make(m_def); }
    ZEMOPoint3D eval(const ZEMOPoint2D& uv, Hb_Flat3* frame = nullptr) const override;
    ZEMOPoint2D invert(const ZEMOPoint3D& p, Hb_Flat3* frame = nullptr) const override;
    Hb_Domain uPrincipalRange() const override;
    Hb_Domain vPrincipalRange() const override;
    using Hb_BaseSurface3::bspline;
    ZEMOBSplineNetDef3D bspline(const Hb_Span& span) const override;
    ZEMODynamicArray<Hb_SurfacePole> getPoles() const override;
};
