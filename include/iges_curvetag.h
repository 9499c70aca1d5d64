// Curve tags: IGES curve entities as host curves, and the free conversions around them.
//
// IGES_CurveTag holds one IGES curve entity and builds from it, once, one host curve (a
// ZEMOCurve3D over a line, an ellipse or a B-spline) together with the parameter interval of
// that curve which the entity covers (its domain). It answers evaluation, inversion, closure,
// length, box and transformation questions from the cached host curve, and through its second
// base ZEMOSequenceBaseCurve it takes part in host curve sequences.
//
// Decided once for every caller:
// - ensureClosed answers the gap -1.0 for "no gap" (a curve whose closure is not measured);
//   callers read a negative gap as no gap.
// - GetBoundingBox with a host curve answers the curve's real box over the given domain and
//   the box's result; without one it leaves the box as it is and answers the failure code 1.
// - A tag without a host curve answers default points, 0.0 from invert, -1.0 from length and
//   false from isClosed; callers test getHbCurve() for emptiness.
// - Transformations: every conversion builds its host definition in the entity's own
//   coordinates and places it by the entity's 124 (getMorphFromEntity, iges_morph.h), so the
//   host curve lies in model space.
// - Assertions report the source "iges_curvetag" with the fixed lines given below, after the
//   host's abort test.
#pragma once

#include "IGES_EntityTag.h"
#include "ZEMOCurve.h"
#include "ZEMOCurveSequencer.h"
#include "iges_curve.h"

class iges_point_116;
class QLUX_PP_Crv;

/// Classification of a curve entity, as IGES_CurveTag::igesTypeId answers it.
enum CurveType : int {
    CURVE_OTHER = 0,          ///< any other entity
    CURVE_LINE = 1,           ///< 110
    CURVE_CIRCLE = 2,         ///< 100
    CURVE_CONIC_ELLIPSE = 3,  ///< 104 with 4 A C > B^2
    CURVE_CONIC_GENERAL = 4,  ///< 104 with 4 A C <= B^2 (parabola, hyperbola, degenerate)
    CURVE_PARSPLINE = 5,      ///< 112
    CURVE_BSPLINE = 6,        ///< 126
    CURVE_OFFSET = 7,         ///< 130
    CURVE_COPIOUS = 8         ///< 106
};

class IGES_CurveTag;

class IGES_CurveTagHandle : public iges_handle<IGES_CurveTag> {
public:
    using iges_handle::iges_handle;
};

/// The read-side tag of one IGES curve entity.
class IGES_CurveTag : public IGES_EntityTag, public ZEMOSequenceBaseCurve {
public:
    /// Source name of the tag's assertions and their lines.
    static constexpr const char* kAssertSource = "iges_curvetag";
    static constexpr int kAssertCopy = 110;
    static constexpr int kAssertPeriod = 135;
    static constexpr int kAssertUnsupported = 183;
    static constexpr int kAssertEvaluate = 220;
    static constexpr int kAssertInvert = 232;

    /// Keeps the entity, domain [0, 1] with Hb_Def::FuzzKnot, the flag, valid, and builds the
    /// host curve at once. `makeG1` asks a parametric spline 112 to be made tangent-continuous.
    IGES_CurveTag(iges_curveHandle entity, bool flag, bool makeG1);
    /// A tag around a host curve the caller already has: no entity, kind 0.
    IGES_CurveTag(ZEMOCurve3DHandle curve, Hb_Domain domain);
    /// Shares the entity and the host curve; copies domain, flag, valid and kind.
    IGES_CurveTag(const IGES_CurveTag& other);
    ~IGES_CurveTag() override;

    void RaiseReference() override { ZEMOReferenceCount::RaiseReference(); }
    void LowerReference() override { ZEMOReferenceCount::LowerReference(); }
    const char* GetName() const override { return "IGES_CurveTag"; }

    iges_entityHandle getIGESEntity() const override;
    /// The host curve's box over d into `box` and its result; without a host curve the box
    /// stays as it is and the answer is 1.
    virtual ZEMIResult GetBoundingBox(Hb_Domain d, ZEMOBox3D& box) const;

    /// Not supported: an assertion (line 110), and null.
    IGES_CurveTag* copy() const;
    /// Not supported: an assertion (line 135), and 0.0.
    double period() const;

    iges_curveHandle getCurve() const { return m_entity; }
    ZEMOCurve3DHandle getHbCurve() const { return m_curve; }
    Hb_Domain getDomain() const override { return m_domain; }
    /// Kind of the host curve (ZEMOCurveType: 0 none, 1 line, 2 ellipse, 3 B-spline).
    int typeId() const { return m_kind; }
    bool isCrvValid() const { return m_valid; }
    /// The CurveType of the entity.
    CurveType igesTypeId() const;
    /// The flag given to the first constructor (kept and copied, used by nothing here).
    bool flag() const { return m_flag; }

    /// The curve tag whose sequence-curve base `curve` holds; null for an empty handle.
    static IGES_CurveTag* getTagPointer(const ZEMOSequenceBaseCurveHandle& curve);
    ZEMOSequenceLink* initializeCurveSequencer() override;

    /// The host curve's point at t (and derivatives when asked); a default point without one.
    ZEMOPoint3D eval(double t, ZEMOCurveDerivatives3D* derivatives = nullptr) const;
    /// A new point at t owned by the caller; without a host curve an assertion (line 220) and
    /// null.
    ZEMOPoint* evaluate(double t) override;
    /// The parameter of the nearest point; without a host curve an assertion (line 232) and
    /// 0.0.
    double invert(const ZEMOPoint3D& p, ZEMOCurveDerivatives3D* derivatives = nullptr) const;
    /// Whether the underlying curve is closed as a whole: the periodic flag of a B-spline,
    /// true for every ellipse (a partial arc included), false otherwise and without a curve.
    bool isClosed() const;
    /// The straight distance between the curve's points at d's ends (not the arc length);
    /// -1.0 without a host curve or when d does not contain the tag's domain.
    double length(Hb_Domain d) const;
    /// The host curve's principal range; the empty domain at 0 without one.
    Hb_Domain principalRange() const;
    /// The host curve's B-spline over d; a default definition without one.
    ZEMOBSplineDef3D bspline(Hb_Domain d) const;
    void traverse(ZEMOCurveCallback3D* callback) const;
    void dump(ZEMOStreamFormatter& out) const;

    /// Negates the host curve and maps the domain [a, b] to [-b, -a].
    void reverse() override;
    /// Moves the host curve; while a writer builds bodies (IGES_Def::STATUS_WRITING) the
    /// entity moves with it by a new 124 made from the morph.
    void apply(const ZEMOMorph3D& morph);
    /// Closure of a curve that makes a loop alone. `gap` is set to -1.0, then: a B-spline
    /// reports the distance between its first and last control points and answers false when
    /// that exceeds Hb_Def::FuzzPos on ends that are not clamped; an ellipse reports the
    /// distance between its points at the domain's ends and, when that is not zero within
    /// Hb_Def::FuzzReal, takes one full turn from the domain's low end as its domain. Every
    /// other case answers true. `tolerance` is not used.
    bool ensureClosed(double tolerance, double& gap);
    /// For a B-spline: merges coincident control points (1e-5 mm in the unit of
    /// IGES_Def::unit_id) and rebuilds the host curve when that gives one; the domain stays.
    void fixCurvedegeneracy();
    /// The tolerance of fixCurvedegeneracy for an IGES unit flag.
    static double coincidentVertexTolerance(int unitFlag);

    /// Raises the multiplicity of break `breakIndex` of `knots` to `multiplicity` by knot
    /// insertion on `polygon` (the curve does not change); false when it already has at least
    /// that many copies.
    static bool addKnot(ZEMOPolygonWeight3D& polygon, Hb_Partition& knots, int breakIndex, int multiplicity);

    // The conversions. Each answers a default definition and leaves the domain alone when the
    // entity is not of its kind; otherwise it sets the domain and places the definition by the
    // entity's transformation.
    ZEMOLineDef3D getLine();
    ZEMOEllipseDef3D getEllipse();
    ZEMOEllipseDef3D getConicEllipse();
    ZEMOBSplineDef3D getConicGeneral();
    ZEMOBSplineDef3D getParSpline(bool makeG1);
    ZEMOBSplineDef3D getBSpline();
    ZEMOLineDef3D getOffsetLine();
    ZEMOEllipseDef3D getOffsetArc();
    ZEMOBSplineDef3D getOffsetSpline();

protected:
    /// No entity, no curve, domain [0, 1], flag false, valid, kind 0.
    IGES_CurveTag();
    /// Builds the host curve once (the cached one afterwards).
    ZEMOCurve3DHandle makeHbCurve(bool makeG1);

private:
    void setDomain(double low, double high);
    /// The host B-spline definition of a B-spline kind curve (null otherwise).
    const ZEMOBSplineDef3D* splineData() const;

    iges_curveHandle m_entity;
    ZEMOCurve3DHandle m_curve;
    Hb_Domain m_domain;
    bool m_flag = false;
    bool m_valid = true;
    ZEMOCurveType::Enum m_kind = ZEMOCurveType::Unknown;
};

/// The model-space start point of a curve entity: its host curve's point at the low end of
/// its domain (a temporary curve tag); the default point when it has no host curve.
iges_genpoint3 getIgesCurveStartPoint(iges_curveHandle curve);
/// The same at the high end.
iges_genpoint3 getIgesCurveEndPoint(iges_curveHandle curve);

/// A new host piecewise-polynomial curve of a parametric spline 112 (its definition space),
/// owned by the caller: one arc per segment over the segment's break points; a segment of no
/// length is left out. Null for an empty handle, another entity, or no segment left.
QLUX_PP_Crv* makePPCurveFromParSpline(iges_curveHandle curve);

/// A new degree-1 B-spline curve (126) through the points of copious data: forms 1, 11 and 63
/// give their planar points at the common height ZT, forms 2, 12 and 13 their points in space.
/// Of three points whose first and third coincide only the first two are used; a point within
/// Hb_Def::FuzzPos of the last point kept is skipped. The knots are 0, 0, 1, ..., n - 2,
/// n - 1, n - 1 for n points kept, weights 1; the curve is marked closed and periodic when its
/// first and last points coincide; its range is the whole knot range, and it takes the copious
/// data's directory-entry attributes (its transformation among them). An empty handle for a
/// null pointer, fewer than two points kept, or another form, which also writes
/// "Unsupported Form, #106:DE <number>, Form: <form>" to the engine's log sink.
iges_curveHandle makeSplineFromCopious(iges_curve* copious);

/// A new B-spline curve (126) with the parametrisation of `curve` whose control points all lie
/// at the position of `point` (a curve collapsed to the point), without a transformation. For a
/// 126: the control-point count, degree, the four flags, knots, weights, normal and range of
/// the curve. For any other curve: the knots, weights, count and degree of its host B-spline
/// over its domain, closed and periodic flags from that definition's periodic flag, polynomial
/// when it is not rational, range the domain's ends. An empty handle for an empty curve, a
/// null point, or a curve without a host curve.
iges_curveHandle makePointSplineFromCurve(iges_curveHandle curve, iges_point_116* point);
