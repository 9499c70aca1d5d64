// Curves of the host geometry: definitions, base curves, curves with a parameter map, and the
// double dispatch over definition kinds. Space (3D) and plane (2D) share one implementation.
//
// Conventions:
// - Line: point + t·direction. Ellipse: centre + cos t·major + sin t·minor (the first axis is
//   called major whatever its length), principal range [0, 2π]; its B-spline is exact: rational
//   quadratic arcs of at most 90 degrees each, knots spread over the angles, so the B-spline
//   runs over the same parameter interval and meets the ellipse at every arc joint.
// - A curve (ZEMOCurve3D/2D) is a base curve and a linear map m: the curve at t is the base at
//   s = m(t); derivatives carry the chain rule. negate() makes the curve at t the old one at -t.
//   Before traverse hands a definition to a callback, the callback's map is set to m, so that
//   the definition's parameters s become the curve's through m's inverse.
// - Inversion answers the parameter of the nearest point: lines and circles in closed form,
//   ellipses and B-splines by a coarse sampling seeding a Newton iteration clamped to the
//   domain (wrapping on periodic curves) with bounded steps.
// - bspline(d): the curve's B-spline over d; a domain of no length (or not finite) asks for
//   the whole principal range.
// - Curves are made through the Make functions, which answer an empty handle for a definition
//   that cannot make a curve (an empty or default definition, a zero direction or axis).
#pragma once

#include "Hb_Domain.h"
#include "ZEMOBSpline.h"
#include "ZEMOBox.h"
#include "ZEMIResult.h"
#include "ZEMOReferenceCount.h"

class ZEMOStreamFormatter;

class ZEMOBaseCurve3D;
class ZEMOBaseCurve2D;
class ZEMOCurveCallback3D;
class ZEMOCurveCallback2D;
class ZEMOSnapper3D;
class ZEMOSnapper2D;
class ZEMOLineDef3D;
class ZEMOLineDef2D;
class ZEMOEllipseDef3D;
class ZEMOEllipseDef2D;
class ZEMOBSCurveDef3D;
class ZEMOBSCurveDef2D;
class ZEMOBSCurve3D;
class ZEMOBSCurve2D;
class ZEMOLine3D;
class ZEMOLine2D;
class ZEMOEllipse3D;
class ZEMOEllipse2D;

struct ZEMOCurveTraits3D {
    using Point = ZEMOPoint3D;
    using Derivatives = ZEMOCurveDerivatives3D;
    using Box = ZEMOBox3D;
    using BSplineDef = ZEMOBSplineDef3D;
    using Morph = ZEMOMorph3D;
    using Base = ZEMOBaseCurve3D;
    using Callback = ZEMOCurveCallback3D;
    using Snapper = ZEMOSnapper3D;
    using LineDef = ZEMOLineDef3D;
    using EllipseDef = ZEMOEllipseDef3D;
    using BSCurveDef = ZEMOBSCurveDef3D;
    using BSCurve = ZEMOBSCurve3D;
};

struct ZEMOCurveTraits2D {
    using Point = ZEMOPoint2D;
    using Derivatives = ZEMOCurveDerivatives2D;
    using Box = ZEMOBox2D;
    using BSplineDef = ZEMOBSplineDef2D;
    using Morph = ZEMOMorph2D;
    using Base = ZEMOBaseCurve2D;
    using Callback = ZEMOCurveCallback2D;
    using Snapper = ZEMOSnapper2D;
    using LineDef = ZEMOLineDef2D;
    using EllipseDef = ZEMOEllipseDef2D;
    using BSCurveDef = ZEMOBSCurveDef2D;
    using BSCurve = ZEMOBSCurve2D;
};

// ---- definitions ----------------------------------------------------------------------------

/// A line: point + t·direction.
template <class Tr>
class ZEMOLineDefT {
public:
    using Point = typename Tr::Point;
    ZEMOLineDefT() = default;
    ZEMOLineDefT(const Point& point, const Point& direction) : m_point(point), m_direction(direction) {}
    const Point& getPoint() const { return m_point; }
    const Point& getDirection() const { return m_direction; }
    /// A direction longer than Hb_Def::FuzzReal.
    bool isValid() const;
    void eval(double t, int order, Point* out) const;
    /// Parameter of the foot of the perpendicular.
    double invert(const Point& p) const;
    void apply(const typename Tr::Morph& morph);
    /// Degree 1 over [d.low, d.high].
    typename Tr::BSplineDef bspline(const Hb_Domain& d) const;
    /// (-inf, +inf).
    Hb_Domain principalRange() const;
    /// The end points over a finite d.
    void addToBox(const Hb_Domain& d, typename Tr::Box& box) const;
    static constexpr const char* kName = "ZEMOLine";

private:
    Point m_point;
    Point m_direction;
};

/// An ellipse: centre + cos t·major + sin t·minor.
template <class Tr>
class ZEMOEllipseDefT {
public:
    using Point = typename Tr::Point;
    ZEMOEllipseDefT() = default;
    ZEMOEllipseDefT(const Point& centre, const Point& major, const Point& minor)
        : m_centre(centre), m_major(major), m_minor(minor)
    {
    }
    const Point& getCentre() const { return m_centre; }
    const Point& getMajorAxis() const { return m_major; }
    const Point& getMinorAxis() const { return m_minor; }
    double majorRadius() const { return m_major.Length(); }
    double minorRadius() const { return m_minor.Length(); }
    /// minorRadius / majorRadius (0 for a zero major axis).
    double radiusRatio() const;
    /// Both axes longer than Hb_Def::FuzzReal.
    bool isValid() const;
    void eval(double t, int order, Point* out) const;
    /// The nearest point's angle in [0, 2π).
    double invert(const Point& p) const;
    void apply(const typename Tr::Morph& morph);
    /// Rational quadratic arcs of at most 90 degrees over d (the principal range when d has
    /// no length).
    typename Tr::BSplineDef bspline(const Hb_Domain& d) const;
    /// [0, 2π].
    Hb_Domain principalRange() const;
    /// The exact box: the ends and the extreme points of each coordinate inside d.
    void addToBox(const Hb_Domain& d, typename Tr::Box& box) const;
    static constexpr const char* kName = "ZEMOEllipse";

private:
    Point m_centre;
    Point m_major;
    Point m_minor;
};

class ZEMOLineDef3D : public ZEMOLineDefT<ZEMOCurveTraits3D> {
public:
    using ZEMOLineDefT::ZEMOLineDefT;
    /// The crossing of this line and `other`. Coplanar lines that are not parallel answer true
    /// with the crossing point and the two line parameters. Lines that are not coplanar answer
    /// false, with the midpoint of their common perpendicular and the parameters of its feet;
    /// parallel lines answer false and leave the outputs unchanged.
    bool intersectPlanarLines(const ZEMOLineDef3D& other, ZEMOPoint3D& point, double* t = nullptr,
                              double* otherT = nullptr) const;
};
class ZEMOLineDef2D : public ZEMOLineDefT<ZEMOCurveTraits2D> {
public:
    using ZEMOLineDefT::ZEMOLineDefT;
};
class ZEMOEllipseDef3D : public ZEMOEllipseDefT<ZEMOCurveTraits3D> {
public:
    using ZEMOEllipseDefT::ZEMOEllipseDefT;
    /// major × minor, normalised (zero for parallel axes).
    ZEMOPoint3D getNormal() const;
};
class ZEMOEllipseDef2D : public ZEMOEllipseDefT<ZEMOCurveTraits2D> {
public:
    using ZEMOEllipseDefT::ZEMOEllipseDefT;
};

/// The definition of a B-spline curve as a curve kind: it holds a B-spline definition.
template <class Tr>
class ZEMOBSCurveDefT {
public:
    ZEMOBSCurveDefT() = default;
    explicit ZEMOBSCurveDefT(const typename Tr::BSplineDef& data) : m_data(data) {}
    const typename Tr::BSplineDef& getData() const { return m_data; }
    typename Tr::BSplineDef& getData() { return m_data; }
    bool isValid() const { return m_data.isValid(); }
    void eval(double t, int order, typename Tr::Point* out) const { m_data.eval(t, order, out); }
    double invert(const typename Tr::Point& p) const { return m_data.invert(p); }
    void apply(const typename Tr::Morph& morph) { m_data.transformPoints(morph); }
    /// The knot domain.
    Hb_Domain principalRange() const { return m_data.getDomain(); }
    /// The spline cut to d (the whole spline for a d of no length or equal to its domain).
    typename Tr::BSplineDef bspline(const Hb_Domain& d) const;
    /// The control points of the spline over d (they hold the curve).
    void addToBox(const Hb_Domain& d, typename Tr::Box& box) const;
    static constexpr const char* kName = "ZEMOBSCurve";

private:
    typename Tr::BSplineDef m_data;
};

class ZEMOBSCurveDef3D : public ZEMOBSCurveDefT<ZEMOCurveTraits3D> {
public:
    using ZEMOBSCurveDefT::ZEMOBSCurveDefT;
};
class ZEMOBSCurveDef2D : public ZEMOBSCurveDefT<ZEMOCurveTraits2D> {
public:
    using ZEMOBSCurveDefT::ZEMOBSCurveDefT;
};

// ---- snapper ------------------------------------------------------------------------------

/// Snaps parameters onto domain ends and points onto targets within a tolerance
/// (Hb_Def::FuzzSnap by default).
template <class P>
class ZEMOSnapperT {
public:
    ZEMOSnapperT();
    explicit ZEMOSnapperT(double tolerance) : m_tolerance(tolerance) {}
    virtual ~ZEMOSnapperT() = default;
    double tolerance() const { return m_tolerance; }
    /// t moved onto the nearer end of d when within the tolerance of it.
    virtual double snapParameter(double t, const Hb_Domain& d) const;
    /// Moves `p` onto `target` and answers true when they lie within the tolerance.
    virtual bool snapPoint(P& p, const P& target) const;

private:
    double m_tolerance;
};
class ZEMOSnapper3D : public ZEMOSnapperT<ZEMOPoint3D> {
public:
    using ZEMOSnapperT::ZEMOSnapperT;
};
class ZEMOSnapper2D : public ZEMOSnapperT<ZEMOPoint2D> {
public:
    using ZEMOSnapperT::ZEMOSnapperT;
};

// ---- base curves -------------------------------------------------------------------------

/// The base of every curve kind (and of the curves a translator wraps). Derived curves give
/// eval, invert, principalRange, apply and bspline; isDefined, clone, invertNewton,
/// snapToPoint, length and the bounding box work for any of them through those.
template <class Tr>
class ZEMOBaseCurveT : public ZEMOReferenceCount {
public:
    using Point = typename Tr::Point;
    using Handle = ZEMOTypedHandle<typename Tr::Base>;

    const char* GetName() const override { return "ZEMOBaseCurve"; }
    /// True when the principal range is not empty and the curve evaluates to finite points
    /// at its ends (or at 0 on an infinite range).
    virtual bool isDefined() const;
    /// A new curve of the same geometry: the default is a B-spline curve over the principal
    /// range (an empty handle when that range is infinite).
    virtual Handle clone() const;
    /// The point at t; `derivatives`, when given, receives the point and as many derivatives
    /// as it holds.
    virtual Point eval(double t, typename Tr::Derivatives* derivatives = nullptr) const = 0;
    /// Parameter of the nearest point; `derivatives` receives the point there when given.
    virtual double invert(const Point& p, typename Tr::Derivatives* derivatives = nullptr) const = 0;
    /// Newton iteration for the nearest point from `seed`, clamped to d (finite) with steps of
    /// at most a quarter of d.
    virtual double invertNewton(const Point& p, double seed, const Hb_Domain& d) const;
    /// Inverts p and snaps the parameter onto the principal range's ends with the curve's
    /// snapper; answers true when the curve point there lies within `tolerance` of p.
    virtual bool snapToPoint(const Point& p, double& t, double tolerance) const;
    /// Arc length over d (Gauss-Legendre quadrature of the speed).
    virtual double length(const Hb_Domain& d) const;
    virtual Hb_Domain principalRange() const = 0;
    virtual void apply(const typename Tr::Morph& morph) = 0;
    /// A box holding the curve over d; answers the box's Check().
    virtual ZEMIResult GetBoundingBox(const Hb_Domain& d, typename Tr::Box& box) const;
    virtual typename Tr::BSplineDef bspline(const Hb_Domain& d, double tolerance = 0.0, double* error = nullptr) const = 0;
    /// Hands the definition to its kind's callback; the default calls doDefaultCallback.
    virtual void traverse(typename Tr::Callback* callback) const;
    /// A new default snapper, owned by the caller.
    virtual typename Tr::Snapper* getSnapper() const;
    virtual void dump(ZEMOStreamFormatter& out) const;

protected:
    ZEMOBaseCurveT() = default;
};

class ZEMOBaseCurve3D : public ZEMOBaseCurveT<ZEMOCurveTraits3D> {
protected:
    ZEMOBaseCurve3D() = default;
};
class ZEMOBaseCurve2D : public ZEMOBaseCurveT<ZEMOCurveTraits2D> {
protected:
    ZEMOBaseCurve2D() = default;
};
using ZEMOBaseCurve3DHandle = ZEMOTypedHandle<ZEMOBaseCurve3D>;
using ZEMOBaseCurve2DHandle = ZEMOTypedHandle<ZEMOBaseCurve2D>;

/// A base curve made from one definition (line, ellipse or B-spline). The definition gives
/// the geometry; the curve answers for it and calls the definition's own callback.
template <class Tr, class Def, class Final>
class ZEMODefCurveT : public Tr::Base {
public:
    using Point = typename Tr::Point;
    using Handle = ZEMOTypedHandle<typename Tr::Base>;
    explicit ZEMODefCurveT(const Def& def) : m_def(def) {}
    /// A curve of the definition, or an empty handle for a definition that makes none.
    static Handle Make(const Def& def) { return def.isValid() ? Handle(new Final(def)) : Handle(); }
    const char* GetName() const override { return Def::kName; }
    const Def& getDef() const { return m_def; }
    bool isDefined() const override { return m_def.isValid(); }
    Handle clone() const override { return Handle(new Final(m_def)); }
    Point eval(double t, typename Tr::Derivatives* derivatives = nullptr) const override;
    double invert(const Point& p, typename Tr::Derivatives* derivatives = nullptr) const override;
    Hb_Domain principalRange() const override { return m_def.principalRange(); }
    void apply(const typename Tr::Morph& morph) override { m_def.apply(morph); }
    ZEMIResult GetBoundingBox(const Hb_Domain& d, typename Tr::Box& box) const override
    {
        m_def.addToBox(d, box);
        return box.Check();
    }
    typename Tr::BSplineDef bspline(const Hb_Domain& d, double = 0.0, double* = nullptr) const override
    {
        return m_def.bspline(d);
    }
    void traverse(typename Tr::Callback* callback) const override
    {
        if (callback)
            callback->doCallback(m_def);
    }

private:
    Def m_def;
};

class ZEMOLine3D : public ZEMODefCurveT<ZEMOCurveTraits3D, ZEMOLineDef3D, ZEMOLine3D> {
public:
    using ZEMODefCurveT::ZEMODefCurveT;
    ZEMOLine3D(const ZEMOPoint3D& point, const ZEMOPoint3D& direction) : ZEMODefCurveT(ZEMOLineDef3D(point, direction)) {}
};
class ZEMOLine2D : public ZEMODefCurveT<ZEMOCurveTraits2D, ZEMOLineDef2D, ZEMOLine2D> {
public:
    using ZEMODefCurveT::ZEMODefCurveT;
    ZEMOLine2D(const ZEMOPoint2D& point, const ZEMOPoint2D& direction) : ZEMODefCurveT(ZEMOLineDef2D(point, direction)) {}
};
class ZEMOEllipse3D : public ZEMODefCurveT<ZEMOCurveTraits3D, ZEMOEllipseDef3D, ZEMOEllipse3D> {
public:
    using ZEMODefCurveT::ZEMODefCurveT;
    ZEMOEllipse3D(const ZEMOPoint3D& centre, const ZEMOPoint3D& major, const ZEMOPoint3D& minor)
        : ZEMODefCurveT(ZEMOEllipseDef3D(centre, major, minor))
    {
    }
};
class ZEMOEllipse2D : public ZEMODefCurveT<ZEMOCurveTraits2D, ZEMOEllipseDef2D, ZEMOEllipse2D> {
public:
    using ZEMODefCurveT::ZEMODefCurveT;
    ZEMOEllipse2D(const ZEMOPoint2D& centre, const ZEMOPoint2D& major, const ZEMOPoint2D& minor)
        : ZEMODefCurveT(ZEMOEllipseDef2D(centre, major, minor))
    {
    }
};
class ZEMOBSCurve3D : public ZEMODefCurveT<ZEMOCurveTraits3D, ZEMOBSCurveDef3D, ZEMOBSCurve3D> {
public:
    using ZEMODefCurveT::ZEMODefCurveT;
    const ZEMOBSplineDef3D& getData() const { return getDef().getData(); }
};
class ZEMOBSCurve2D : public ZEMODefCurveT<ZEMOCurveTraits2D, ZEMOBSCurveDef2D, ZEMOBSCurve2D> {
public:
    using ZEMODefCurveT::ZEMODefCurveT;
    const ZEMOBSplineDef2D& getData() const { return getDef().getData(); }
};
using ZEMOBSCurve3DHandle = ZEMOTypedHandle<ZEMOBSCurve3D>;
using ZEMOBSCurve2DHandle = ZEMOTypedHandle<ZEMOBSCurve2D>;

// ---- curves with a parameter map -------------------------------------------------------------

template <class Tr>
class ZEMOCurveT : public ZEMOReferenceCount {
public:
    using Point = typename Tr::Point;
    using BaseHandle = ZEMOTypedHandle<typename Tr::Base>;

    ZEMOCurveT(const BaseHandle& base, const Hb_LinMap& map) : m_base(base), m_map(map) {}
    const char* GetName() const override { return "ZEMOCurve"; }

    const BaseHandle& getBase() const { return m_base; }
    const Hb_LinMap& getMap() const { return m_map; }
    void setMap(const Hb_LinMap& map) { m_map = map; }

    /// A base curve is held and defined.
    bool isDefined() const { return m_base && m_base->isDefined(); }
    Point eval(double t, typename Tr::Derivatives* derivatives = nullptr) const;
    double invert(const Point& p, typename Tr::Derivatives* derivatives = nullptr) const;
    /// The base's principal range in the curve's parameter.
    Hb_Domain principalRange() const;
    /// Moves the geometry; a base shared with other holders is cloned first.
    void apply(const typename Tr::Morph& morph);
    /// The curve at t becomes the old curve at -t.
    void negate() { m_map = Hb_LinMap(-m_map.scale(), m_map.offset()); }
    /// The B-spline over d in the curve's parameter.
    typename Tr::BSplineDef bspline(const Hb_Domain& d, double tolerance = 0.0, double* error = nullptr) const;
    ZEMIResult GetBoundingBox(const Hb_Domain& d, typename Tr::Box& box) const;
    /// Sets the callback's map to this curve's map and lets the base call it back.
    void traverse(typename Tr::Callback* callback) const;
    void dump(ZEMOStreamFormatter& out) const;

private:
    Hb_Domain toBase(const Hb_Domain& d) const;

    BaseHandle m_base;
    Hb_LinMap m_map;
};

class ZEMOCurve3D : public ZEMOCurveT<ZEMOCurveTraits3D> {
public:
    using ZEMOCurveT::ZEMOCurveT;
    /// A curve over `base`, or an empty handle when the base is missing or not defined.
    static ZEMOTypedHandle<ZEMOCurve3D> Make(const ZEMOBaseCurve3DHandle& base, const Hb_LinMap& map = Hb_LinMap());
};
class ZEMOCurve2D : public ZEMOCurveT<ZEMOCurveTraits2D> {
public:
    using ZEMOCurveT::ZEMOCurveT;
    static ZEMOTypedHandle<ZEMOCurve2D> Make(const ZEMOBaseCurve2DHandle& base, const Hb_LinMap& map = Hb_LinMap());
};
using ZEMOCurve3DHandle = ZEMOTypedHandle<ZEMOCurve3D>;
using ZEMOCurve2DHandle = ZEMOTypedHandle<ZEMOCurve2D>;

// ---- double dispatch -----------------------------------------------------------------------

/// Visitor over the curve kinds. A base curve calls exactly one operation: the one of its
/// definition's kind, or doDefaultCallback for any other curve. The typed operations that a
/// visitor does not override forward to doDefaultCallback; that one does nothing.
template <class Tr>
class ZEMOCurveCallbackT {
public:
    virtual ~ZEMOCurveCallbackT() = default;
    virtual void doCallback(const typename Tr::BSCurveDef&) { doDefaultCallback(); }
    virtual void doCallback(const typename Tr::EllipseDef&) { doDefaultCallback(); }
    virtual void doCallback(const typename Tr::LineDef&) { doDefaultCallback(); }
    virtual void doDefaultCallback() {}

    /// The parameter map of the curve being traversed (curve parameter to definition
    /// parameter), set before the call.
    const Hb_LinMap& getMap() const { return m_map; }
    void setMap(const Hb_LinMap& map) { m_map = map; }

protected:
    Hb_LinMap m_map;
};

class ZEMOCurveCallback3D : public ZEMOCurveCallbackT<ZEMOCurveTraits3D> {};
class ZEMOCurveCallback2D : public ZEMOCurveCallbackT<ZEMOCurveTraits2D> {};

/// The kind of a curve.
class ZEMOCurveType {
public:
    enum Enum { Unknown = 0, Line = 1, Ellipse = 2, BSpline = 3 };
    Enum getType() const { return m_type; }

protected:
    Enum m_type = Unknown;
};

/// Finds the kind of a curve by traversing it.
class ZEMOCurveTypeCallback3D : public ZEMOCurveCallback3D, public ZEMOCurveType {
public:
    void doCallback(const ZEMOBSCurveDef3D&) override { m_type = BSpline; }
    void doCallback(const ZEMOEllipseDef3D&) override { m_type = Ellipse; }
    void doCallback(const ZEMOLineDef3D&) override { m_type = Line; }
    void doDefaultCallback() override { m_type = Unknown; }
};
