// Surfaces of the host geometry: the local frame of a surface point, poles, surface kinds, the
// base of every surface, the double dispatch over surface definitions, and the surface with a
// parameter map and a sense.
//
// Conventions shared by every surface kind:
// - A surface maps a parameter point (u, v) to space. eval answers the point and, when a frame
//   (Hb_Flat3) is given, fills it with the point, the first derivatives Su and Sv and the unit
//   normal (Su x Sv) / |Su x Sv|. Where Su x Sv vanishes (a pole, an apex) the normal is the
//   limit normal where the kind knows one, else zero.
// - invert answers the parameters of the nearest surface point (within the principal ranges
//   where they are finite); the frame, when given, receives the surface point there.
// - Principal ranges are finite: periodic directions answer their period, the others the range
//   that the kind documents (an unbounded plane or cylinder answers a nominal finite range).
// - bspline(span) answers the surface over the span as a B-spline net. The analytic kinds and
//   the B-spline kind are exact (the net's point set is the surface's); the net need not share
//   the surface's parametrisation inside the span.
// - getPoles lists every parameter line that collapses to a point: a pole at a v value (flag
//   true) is a whole u line (v fixed) collapsed, a pole at a u value (flag false) a whole v line.
// - Surfaces are made through the Make functions, which answer an empty handle for a definition
//   that cannot make a surface (a zero axis, a degenerate ellipse, an invalid net).
#pragma once

#include "Hb_Domain.h"
#include "ZEMIResult.h"
#include "ZEMOBox.h"
#include "ZEMOCurve.h"
#include "ZEMODynamicArray.h"
#include "ZEMOReferenceCount.h"

class ZEMOStreamFormatter;
class Hb_BaseSurface3;
class Hb_SurfaceCallback3;
class Hb_Plane3Def;
class Hb_Cone3Def;
class Hb_Ellipsoid3Def;
class Hb_Torus3Def;
class Hb_SpunSurface3Def;
class Hb_SweptSurface3Def;
class Hb_OffsetSurface3Def;
class Hb_BSSurface3Def;
class ZEMOBlendEdgeSurfaceDef;
class ZEMOBSplineNetDef3D;

using Hb_BaseSurface3Handle = ZEMOTypedHandle<Hb_BaseSurface3>;

/// The local frame of a surface point: the point, the first derivatives and the unit normal.
class Hb_Flat3 {
public:
    /// An empty frame. `order` is the derivative order asked for (1 or more fills Su and Sv;
    /// the frame always receives them).
    explicit Hb_Flat3(int order = 1) : m_order(order) {}
    /// A frame preset with a point and two derivatives (the normal is computed from them).
    Hb_Flat3(const ZEMOPoint3D& point, const ZEMOPoint3D& du, const ZEMOPoint3D& dv);

    int order() const { return m_order; }
    const ZEMOPoint3D& point() const { return m_point; }
    const ZEMOPoint3D& du() const { return m_du; }
    const ZEMOPoint3D& dv() const { return m_dv; }
    const ZEMOPoint3D& normal() const { return m_normal; }
    /// Sets point and derivatives; the normal becomes (du x dv) normalised, or `fallback`
    /// (normalised) when du x dv is shorter than Hb_Def::FuzzReal.
    void set(const ZEMOPoint3D& point, const ZEMOPoint3D& du, const ZEMOPoint3D& dv,
             const ZEMOPoint3D& fallback = ZEMOPoint3D());
    void setPoint(const ZEMOPoint3D& point) { m_point = point; }
    void setNormal(const ZEMOPoint3D& normal) { m_normal = normal; }
    /// Reverses the normal (and dv, so the frame stays consistent with normal = du x dv).
    void flip();

private:
    int m_order = 1;
    ZEMOPoint3D m_point;
    ZEMOPoint3D m_du;
    ZEMOPoint3D m_dv;
    ZEMOPoint3D m_normal;
};

/// A parameter line collapsed to a point: the point, the parameter value of the line and the
/// direction flag (false: the line u = param, a whole v line; true: the line v = param).
class Hb_SurfacePole {
public:
    Hb_SurfacePole() = default;
    Hb_SurfacePole(const ZEMOPoint3D& point, double param, bool atV) : m_point(point), m_param(param), m_atV(atV) {}
    const ZEMOPoint3D& point() const { return m_point; }
    double param() const { return m_param; }
    /// True for a pole at a v value, false for one at a u value.
    bool isV() const { return m_atV; }

private:
    ZEMOPoint3D m_point;
    double m_param = 0.0;
    bool m_atV = false;
};

/// The kinds of host surfaces.
class Hb_SurfaceType3 {
public:
    enum Enum {
        Unknown = 0,
        Plane = 1,
        Cylinder = 2,
        Cone = 3,
        Sphere = 4,
        Ellipsoid = 5,
        Torus = 6,
        Spun = 7,
        Offset = 8,
        Swept = 9,
        BSpline = 10
    };
};

/// Approximation request of a B-spline conversion: the tolerance the net must keep.
class Hb_ApproxInfo {
public:
    explicit Hb_ApproxInfo(double tolerance = 0.0) : m_tolerance(tolerance) {}
    double tolerance() const { return m_tolerance; }

private:
    double m_tolerance;
};

/// Result record of a B-spline conversion: the largest deviation found between net and surface
/// (0 for an exact conversion).
class Hb_SurfApproxInfo : public ZEMOReferenceCount {
public:
    const char* GetName() const override { return "Hb_SurfApproxInfo"; }
    double error() const { return m_error; }
    void setError(double error) { m_error = error; }

private:
    double m_error = 0.0;
};
using Hb_SurfApproxInfoHandle = ZEMOTypedHandle<Hb_SurfApproxInfo>;

/// The base of every surface kind (and of the surfaces a translator wraps). A derived surface
/// gives eval, invert and the principal ranges; the other operations work for any of them
/// through those.
class Hb_BaseSurface3 : public ZEMOReferenceCount {
public:
    const char* GetName() const override { return "Hb_BaseSurface3"; }

    /// A new surface of the same geometry: the default is a B-spline surface over the principal
    /// ranges.
    virtual Hb_BaseSurface3Handle clone() const;
    /// Base surfaces run forward.
    virtual bool isForward() const { return true; }
    /// True when both principal ranges are finite and not empty and the surface evaluates to
    /// finite points at their corners.
    virtual bool isDefined() const;
    /// Plane, cone, sphere, torus and the like.
    virtual bool isAnalytic() const { return false; }
    virtual ZEMOPoint3D eval(const ZEMOPoint2D& uv, Hb_Flat3* frame = nullptr) const = 0;
    virtual ZEMOPoint2D invert(const ZEMOPoint3D& p, Hb_Flat3* frame = nullptr) const = 0;
    /// Newton iteration for the nearest point from `seed`, clamped to the span (periodic
    /// principal ranges are not wrapped: the span decides).
    virtual ZEMOPoint2D invertNewton(const ZEMOPoint3D& p, const ZEMOPoint2D& seed, const Hb_Span& span) const;
    virtual Hb_Domain uPrincipalRange() const = 0;
    virtual Hb_Domain vPrincipalRange() const = 0;
    /// The surface over the span as a B-spline net (the principal ranges for an empty span).
    /// The default is the approximation below with its default tolerance.
    virtual ZEMOBSplineNetDef3D bspline(const Hb_Span& span) const;
    /// The same; `info` may ask for a tolerance and `result` receives the deviation found.
    /// The default is a bicubic Hermite net (points, first derivatives and twists at the grid
    /// nodes, C1 across the grid lines, the surface's own parameters) on a grid of 4 to 128
    /// intervals a direction, refined until the deviation sampled between the nodes is within
    /// the tolerance (1e-6 of the net's box diagonal, at least 1e-6, when none is asked); the
    /// deviation reached is reported. Kinds with an exact net (hasExactNet) answer the
    /// one-argument bspline with deviation 0.
    virtual ZEMOBSplineNetDef3D bspline(const Hb_Span& span, const Hb_ApproxInfo* info,
                                        Hb_SurfApproxInfoHandle* result) const;
    /// True for the kinds whose one-argument bspline is exact (the default is not).
    virtual bool hasExactNet() const { return false; }
    /// A box holding the surface over the span: the control points of bspline(span), which hold
    /// an exact net, grown by the deviation an approximating net reports; answers the box's
    /// Check().
    virtual ZEMIResult GetBoundingBox(const Hb_Span& span, ZEMOBox3D& box) const;
    virtual void apply(const ZEMOMorph3D& morph) = 0;
    /// Hands the definition to its kind's callback with forward = true; the default calls
    /// doDefaultCallback.
    virtual void traverse(Hb_SurfaceCallback3* callback) const;
    /// A new default snapper, owned by the caller.
    virtual ZEMOSnapper3D* getSnapper() const { return new ZEMOSnapper3D(); }
    /// Inverts p, snaps the parameters onto the ends of the principal ranges with the
    /// snapper; answers true when the surface point there lies within `tolerance` of p.
    virtual bool snapToPoint(const ZEMOPoint3D& p, ZEMOPoint2D& uv, double tolerance) const;
    virtual ZEMODynamicArray<Hb_SurfacePole> getPoles() const { return ZEMODynamicArray<Hb_SurfacePole>(10); }
    virtual void dump(ZEMOStreamFormatter& out) const;
    /// An identifier stable for the object's life (its address as a number).
    virtual long long GetPersistentIdentifier() const;

protected:
    Hb_BaseSurface3() = default;
    /// The Hermite net described at the approximating bspline.
    ZEMOBSplineNetDef3D sampledBSpline(const Hb_Span& span, const Hb_ApproxInfo* info, Hb_SurfApproxInfoHandle* result) const;
    /// The span, or the principal ranges when the span is empty.
    Hb_Span resolve(const Hb_Span& span) const;
};

/// Visitor over the surface kinds. A base surface calls exactly one operation: the one of its
/// definition's kind with the forward flag, or doDefaultCallback. The callback keeps the
/// bilinear map between the parameters of the surface being traversed and the definition's,
/// a sense flag and a parameter box of its own.
class Hb_SurfaceCallback3 {
public:
    virtual ~Hb_SurfaceCallback3() = default;
    virtual void doCallback(const ZEMOBlendEdgeSurfaceDef&, bool) { doDefaultCallback(); }
    virtual void doCallback(const Hb_OffsetSurface3Def&, bool) { doDefaultCallback(); }
    virtual void doCallback(const Hb_SweptSurface3Def&, bool) { doDefaultCallback(); }
    virtual void doCallback(const Hb_SpunSurface3Def&, bool) { doDefaultCallback(); }
    virtual void doCallback(const Hb_Torus3Def&, bool) { doDefaultCallback(); }
    virtual void doCallback(const Hb_Cone3Def&, bool) { doDefaultCallback(); }
    virtual void doCallback(const Hb_Ellipsoid3Def&, bool) { doDefaultCallback(); }
    virtual void doCallback(const Hb_BSSurface3Def&, bool) { doDefaultCallback(); }
    virtual void doCallback(const Hb_Plane3Def&, bool) { doDefaultCallback(); }
    virtual void doDefaultCallback() {}

    /// Map from the traversed surface's parameters to the definition's.
    const Hb_BiLinMap& getMap() const { return m_map; }
    void setMap(const Hb_BiLinMap& map) { m_map = map; }
    bool getSense() const { return m_sense; }
    void setSense(bool sense) { m_sense = sense; }
    const Hb_Span& getSpan() const { return m_span; }
    void setSpan(const Hb_Span& span) { m_span = span; }

protected:
    Hb_BiLinMap m_map;
    bool m_sense = true;
    Hb_Span m_span;
};

/// Finds the kind of a surface by traversing it. A cone answers Cylinder for a zero half-angle
/// and an ellipsoid Sphere when its three axes have one length.
class Hb_SurfaceType3Callback : public Hb_SurfaceCallback3 {
public:
    void doCallback(const Hb_OffsetSurface3Def&, bool) override { m_type = Hb_SurfaceType3::Offset; }
    void doCallback(const Hb_SweptSurface3Def&, bool) override { m_type = Hb_SurfaceType3::Swept; }
    void doCallback(const Hb_SpunSurface3Def&, bool) override { m_type = Hb_SurfaceType3::Spun; }
    void doCallback(const Hb_Torus3Def&, bool) override { m_type = Hb_SurfaceType3::Torus; }
    void doCallback(const Hb_Cone3Def& def, bool) override;
    void doCallback(const Hb_Ellipsoid3Def& def, bool) override;
    void doCallback(const Hb_BSSurface3Def&, bool) override { m_type = Hb_SurfaceType3::BSpline; }
    void doCallback(const Hb_Plane3Def&, bool) override { m_type = Hb_SurfaceType3::Plane; }
    void doDefaultCallback() override { m_type = Hb_SurfaceType3::Unknown; }
    Hb_SurfaceType3::Enum getType() const { return m_type; }

private:
    Hb_SurfaceType3::Enum m_type = Hb_SurfaceType3::Unknown;
};

/// A surface over a base surface with a parameter map and a sense. The map takes the surface's
/// parameters to the base's (Hb_BiLinMap of the two maps: forward when the first is marked u,
/// swapping u and v otherwise). The normal is the base's, turned over when the map swaps u and v
/// and again when the sense is false: the sense of a face is taken relative to its own
/// parameters' order, as the writers' sense step reads it. A reversing scale in either map does
/// not turn the normal.
class Hb_Surface3 : public ZEMOReferenceCount {
public:
    Hb_Surface3(const Hb_BaseSurface3Handle& base, const Hb_LinMapExt& first, const Hb_LinMapExt& second, bool sense = true);
    explicit Hb_Surface3(const Hb_BaseSurface3Handle& base);
    const char* GetName() const override { return "Hb_Surface3"; }

    const Hb_BaseSurface3Handle& getBase() const { return m_base; }
    Hb_BiLinMap getMap() const { return Hb_BiLinMap(m_first, m_second); }
    bool getSense() const { return m_sense; }
    void setSense(bool sense) { m_sense = sense; }
    bool isDefined() const { return m_base && m_base->isDefined(); }

    /// The base's point at the mapped parameters; the frame's derivatives carry the chain rule
    /// and its normal the sense.
    ZEMOPoint3D eval(const ZEMOPoint2D& uv, Hb_Flat3* frame = nullptr) const;
    ZEMOPoint2D invert(const ZEMOPoint3D& p, Hb_Flat3* frame = nullptr) const;
    /// The base's principal ranges in this surface's parameters.
    Hb_Span principalSpan() const;
    /// Sets the callback's map and sense to this surface's and lets the base call it back.
    void traverse(Hb_SurfaceCallback3* callback) const;

private:
    Hb_BaseSurface3Handle m_base;
    Hb_LinMapExt m_first;
    Hb_LinMapExt m_second;
    bool m_sense = true;
};
using Hb_Surface3Handle = ZEMOTypedHandle<Hb_Surface3>;
