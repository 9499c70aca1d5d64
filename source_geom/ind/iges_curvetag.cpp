/*
 * Turns an IGES curve entity into a host curve and answers geometry questions from it.
 * Construction from an entity runs makeHbCurve at once: igesTypeId sorts the entity, a conversion
 * getter yields a line, ellipse or B-spline definition, and the result lands in m_curve with its
 * kind in m_kind. Getters other than getOffsetSpline also write m_domain as a side effect, so
 * curve, kind and domain describe one build and must change together. Later queries read these
 * members; without a curve they answer with defaults, null or an assertion. Sampled offsets and
 * copious entities build a further tag for the curve they rest on.
 */
#include "iges_curvetag.h"

#include "Hb_ErrMgr.h"
#include "IGES_Def.h"
#include "IGES_System.h"
#include "QLUX_PP_Crv.h"
#include "ZEMOSplineUtil.h"
#include "iges_arc_100.h"
#include "iges_bsplinecrv_126.h"
#include "iges_conicarc_104.h"
#include "iges_curvevalues.h"
#include "iges_line_110.h"
#include "iges_morph.h"
#include "iges_offsetcrv_130.h"
#include "iges_parsplcrv_112.h"
#include "iges_splineutil.h"
#include "iges_xform_124.h"

#include <memory>
#include <vector>

namespace {

constexpr double kTwoPi = 2.0 * Hb_Def::ZEMOPI;

// Gives checkAbort its turn before the assertion is raised. The position reported is kAssertSource
// plus a constant of the class, so moving code about does not change the number.
void assertAt(int line)
{
    Hb_ErrMgr::checkAbort();
    Hb_ErrMgr::doAssert(IGES_CurveTag::kAssertSource, line);
}

ZEMOLineDef3D lineDef(const IGES_LineValues& v)
{
    return ZEMOLineDef3D(v.origin, v.direction);
}

// The interval in v is not part of the definition; the getters pass low and high to setDomain
// themselves.
ZEMOEllipseDef3D ellipseDef(const IGES_EllipseValues& v)
{
    return ZEMOEllipseDef3D(v.centre, v.first, v.second);
}

/// Places a B-spline definition by the entity's transformation.
void placeSpline(const iges_entity* entity, ZEMOBSplineDef3D& def)
{
    ZEMOMorph3D morph;
    if (getMorphFromEntity(entity, morph))
        def.Transform(morph, true);
}

// Unchecked downcast. The entity number must have been tested first, through igesTypeId or
// entity_id, because a wrong T is undefined behaviour.
template <class T>
T* entityAs(const iges_curveHandle& curve)
{
    return static_cast<T*>(curve.get());
}

} // namespace

// ---- construction -------------------------------------------------------------------------

IGES_CurveTag::IGES_CurveTag() : m_domain(0.0, 1.0, Hb_Def::FuzzKnot) {}

// The curve is built during construction, so the [0, 1] domain set here lasts only until a getter
// replaces it. A failed build does not throw from here; callers find out by testing getHbCurve.
IGES_CurveTag::IGES_CurveTag(iges_curveHandle entity, bool flag, bool makeG1)
    : m_entity(entity), m_domain(0.0, 1.0, Hb_Def::FuzzKnot), m_flag(flag)
{
    makeHbCurve(makeG1);
}

// Wraps a ready curve with no entity behind it. makeHbCurve would return this curve at once, and
// igesTypeId answers CURVE_OTHER.
IGES_CurveTag::IGES_CurveTag(ZEMOCurve3DHandle curve, Hb_Domain domain) : m_curve(curve), m_domain(domain) {}

IGES_CurveTag::IGES_CurveTag(const IGES_CurveTag& other)
    : IGES_EntityTag(other),
      ZEMOSequenceBaseCurve(other),
      m_entity(other.m_entity),
      m_curve(other.m_curve),
      m_domain(other.m_domain),
      m_flag(other.m_flag),
      m_valid(other.m_valid),
      m_kind(other.m_kind)
{
}

IGES_CurveTag::~IGES_CurveTag()
{
    m_curve = ZEMOCurve3DHandle();
    m_entity = iges_curveHandle();
}

// Not supported: raises the assertion and, if that returns, hands back null. The copy constructor
// is the way to duplicate a tag, and it shares the entity and curve handles.
IGES_CurveTag* IGES_CurveTag::copy() const
{
    assertAt(kAssertCopy);
    return nullptr;
}

double IGES_CurveTag::period() const
{
    assertAt(kAssertPeriod);
    return 0.0;
}

iges_entityHandle IGES_CurveTag::getIGESEntity() const
{
    return iges_entityHandle(m_entity.get());
}

CurveType IGES_CurveTag::igesTypeId() const
{
    if (!m_entity.IsValid())
        return CURVE_OTHER;
    switch (m_entity->entity_id()) {
    case 110:
        return CURVE_LINE;
    case 100:
        return CURVE_CIRCLE;
    case 104: {
        // The discriminant of A x² + B xy + C y² + ... decides: 4AC > B² means an ellipse. For x²
        // + 4y² - 4 = 0 that is 16 > 0; for xy - 1 = 0 it is 0 > 1, so hyperbolas, and parabolas
        // with equality, go the general way and become splines.
        const double* k = entityAs<iges_conicarc_104>(m_entity)->getCoeff();
        return 4.0 * k[0] * k[2] > k[1] * k[1] ? CURVE_CONIC_ELLIPSE : CURVE_CONIC_GENERAL;
    }
    case 112:
        return CURVE_PARSPLINE;
    case 126:
        return CURVE_BSPLINE;
    case 130:
        return CURVE_OFFSET;
    case 106:
        return CURVE_COPIOUS;
    default:
        return CURVE_OTHER;
    }
}

// Null both for an empty handle and for a sequence curve of another class.
IGES_CurveTag* IGES_CurveTag::getTagPointer(const ZEMOSequenceBaseCurveHandle& curve)
{
    return dynamic_cast<IGES_CurveTag*>(curve.get());
}

ZEMOSequenceLink* IGES_CurveTag::initializeCurveSequencer()
{
    return new Link3D();
}

void IGES_CurveTag::setDomain(double low, double high)
{
    m_domain = Hb_Domain(low, high, Hb_Def::FuzzKnot);
}

// The pointer leads into the base curve held by m_curve and is not owned by the caller. Take a
// copy before m_curve is replaced, as fixCurvedegeneracy does.
const ZEMOBSplineDef3D* IGES_CurveTag::splineData() const
{
    if (!m_curve || m_kind != ZEMOCurveType::BSpline)
        return nullptr;
    const auto* bs = dynamic_cast<const ZEMOBSCurve3D*>(m_curve->getBase().get());
    return bs != nullptr ? &bs->getData() : nullptr;
}

// ---- building the host curve --------------------------------------------------------------

ZEMOCurve3DHandle IGES_CurveTag::makeHbCurve(bool makeG1)
{
    if (!m_entity.IsValid() && !m_curve) {
        m_curve = ZEMOCurve3DHandle();
        return ZEMOCurve3DHandle();
    }
    // A second call returns the first result, so makeG1 matters only while the curve is first
    // built. After a failed build m_curve is still null and the next call tries again.
    if (m_curve)
        return m_curve;
    m_curve = ZEMOCurve3DHandle();

    ZEMOBaseCurve3DHandle base;
    ZEMOCurveType::Enum kind = ZEMOCurveType::Unknown;
    // Shared ending of the B-spline cases. A getter that failed passes an empty definition through
    // here too; whether a curve results is tested once, after the switch.
    auto spline = [&](const ZEMOBSplineDef3D& def) {
        base = ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(def));
        kind = ZEMOCurveType::BSpline;
    };
    switch (igesTypeId()) {
    case CURVE_LINE:
        base = ZEMOLine3D::Make(getLine());
        kind = ZEMOCurveType::Line;
        break;
    case CURVE_CIRCLE:
        base = ZEMOEllipse3D::Make(getEllipse());
        kind = ZEMOCurveType::Ellipse;
        break;
    case CURVE_CONIC_ELLIPSE:
        base = ZEMOEllipse3D::Make(getConicEllipse());
        kind = ZEMOCurveType::Ellipse;
        break;
    case CURVE_CONIC_GENERAL:
        spline(getConicGeneral());
        break;
    case CURVE_PARSPLINE:
        spline(getParSpline(makeG1));
        break;
    case CURVE_BSPLINE:
        spline(getBSpline());
        break;
    case CURVE_OFFSET: {
        // The base curve picks the method: lines and arcs have exact offsets, anything else is
        // sampled. A missing base counts as type 0 and also reaches getOffsetSpline, which finds
        // no curve to sample and returns an empty definition.
        const iges_curveHandle baseCurve = entityAs<iges_offsetcrv_130>(m_entity)->getCurve();
        const int baseType = baseCurve.IsValid() ? baseCurve->entity_id() : 0;
        if (baseType == 110) {
            base = ZEMOLine3D::Make(getOffsetLine());
            kind = ZEMOCurveType::Line;
        } else if (baseType == 100) {
            base = ZEMOEllipse3D::Make(getOffsetArc());
            kind = ZEMOCurveType::Ellipse;
        } else {
            spline(getOffsetSpline());
        }
        break;
    }
    case CURVE_COPIOUS: {
        // The copious data is first rewritten as a spline entity, and a temporary tag converts
        // that. Curve, domain and kind are taken over as a set, since isClosed and splineData rely
        // on m_kind matching m_curve.
        const iges_curveHandle copy = makeSplineFromCopious(m_entity.get());
        if (copy.IsValid()) {
            const IGES_CurveTagHandle nested(new IGES_CurveTag(copy, false, false));
            m_curve = nested->m_curve;
            m_domain = nested->m_domain;
            m_kind = nested->m_kind;
        }
        return m_curve;
    }
    case CURVE_OTHER:
        assertAt(kAssertUnsupported);
        return m_curve;
    }
    if (base) {
        // The map with factor 1 and shift 0 keeps the base curve's parameter unchanged, so the
        // interval a getter stored in m_domain applies to m_curve directly.
        m_curve = ZEMOCurve3D::Make(base, Hb_LinMap(1.0, 0.0));
        if (m_curve)
            m_kind = kind;
    }
    return m_curve;
}

// ---- conversions ---------------------------------------------------------------------------

ZEMOLineDef3D IGES_CurveTag::getLine()
{
    // The test protects the cast below; on any other entity the result is a default definition and
    // m_domain stays as it was.
    if (igesTypeId() != CURVE_LINE)
        return ZEMOLineDef3D();
    // The direction is the full vector from start to end, not a unit vector, so 0 belongs to the
    // start point and 1 to the end point.
    setDomain(0.0, 1.0);
    return lineDef(iges_lineValues(*entityAs<iges_line_110>(m_entity)));
}

ZEMOEllipseDef3D IGES_CurveTag::getEllipse()
{
    if (igesTypeId() != CURVE_CIRCLE)
        return ZEMOEllipseDef3D();
    const IGES_EllipseValues v = iges_arcValues(*entityAs<iges_arc_100>(m_entity));
    // The interval is in radians and may run past a full turn: an arc from 270 to 90 degrees gets
    // about [4.712, 7.854].
    setDomain(v.low, v.high);
    return ellipseDef(v);
}

ZEMOEllipseDef3D IGES_CurveTag::getConicEllipse()
{
    if (igesTypeId() != CURVE_CONIC_ELLIPSE)
        return ZEMOEllipseDef3D();
    IGES_EllipseValues v;
    // Unusable coefficients mark the whole tag invalid, and m_domain is left alone.
    if (!iges_conicEllipseValues(*entityAs<iges_conicarc_104>(m_entity), v)) {
        m_valid = false;
        return ZEMOEllipseDef3D();
    }
    setDomain(v.low, v.high);
    return ellipseDef(v);
}

ZEMOBSplineDef3D IGES_CurveTag::getConicGeneral()
{
    if (igesTypeId() != CURVE_CONIC_GENERAL)
        return ZEMOBSplineDef3D();
    IGES_ConicArcPoints pts;
    if (!iges_generalConicPoints(*entityAs<iges_conicarc_104>(m_entity), pts))
        return ZEMOBSplineDef3D();
    // The spline is fixed by both end points, their tangents and one further point on the conic
    // between them. All of these are still in definition space, so the placement has to follow.
    const ZEMOBSCurve3DHandle arc = Bola_2_Spline(pts.p1, pts.t1, pts.p2, pts.t2, pts.m, nullptr, nullptr);
    if (!arc)
        return ZEMOBSplineDef3D();
    ZEMOBSplineDef3D def = arc->bspline(Hb_Domain(0, 0.0, 0.0, Hb_Def::FuzzKnot), 0.0, nullptr);
    // The spline brings its own parameter range, unrelated to the conic's coefficients, so the
    // domain is read back from the definition.
    const Hb_Domain d = def.getDomain();
    setDomain(d.low(), d.high());
    placeSpline(m_entity.get(), def);
    return def;
}

ZEMOBSplineDef3D IGES_CurveTag::getParSpline(bool makeG1)
{
    if (igesTypeId() != CURVE_PARSPLINE)
        return ZEMOBSplineDef3D();
    // makePPCurveFromParSpline returns an object the caller owns; the unique_ptr frees it on each
    // way out.
    const std::unique_ptr<QLUX_PP_Crv> pp(makePPCurveFromParSpline(m_entity));
    if (!pp)
        return ZEMOBSplineDef3D();
    ZEMOBSplineDef3D def = pp->GetHbBs3();
    const double start = m_entity->getStartParam();
    const double end = m_entity->getEndParam();
    // The entity's own range is used only if it has a real extent. A reversed or empty one, such
    // as start 2 and end 2, is logged and replaced by the full range of the spline.
    if (end > start + Hb_Def::FuzzReal) {
        setDomain(start, end);
    } else {
        IGES_System::getSink() << "Invalid Par. spline crv range. DE:" << m_entity->DE_line()
                               << ZEMOStreamFormatter::endl;
        const Hb_Domain d = def.getDomain();
        setDomain(d.low(), d.high());
    }
    placeSpline(m_entity.get(), def);
    // The smoothing runs last, on the placed spline, and is skipped for an invalid definition.
    if (makeG1 && def.isValid()) {
        ZEMOBSplineDiscUtil3D g1(def, Hb_Def::FuzzReal);
        g1.makeG1();
        def = g1.getDef();
    }
    return def;
}

ZEMOBSplineDef3D IGES_CurveTag::getBSpline()
{
    if (igesTypeId() != CURVE_BSPLINE)
        return ZEMOBSplineDef3D();
    IGES_PreparedBSpline prepared;
    // A failed preparation leaves before setDomain, so m_domain keeps its earlier values.
    if (!iges_prepareBSplineCurve(entityAs<iges_bsplinecrv_126>(m_entity), prepared))
        return ZEMOBSplineDef3D();
    setDomain(prepared.low, prepared.high);
    return iges_hostSpline(prepared.spline, prepared.periodic);
}

ZEMOLineDef3D IGES_CurveTag::getOffsetLine()
{
    if (igesTypeId() != CURVE_OFFSET)
        return ZEMOLineDef3D();
    auto* offset = entityAs<iges_offsetcrv_130>(m_entity);
    // The base type is tested here again because iges_offsetLineValues casts the base to a line
    // without checking.
    if (!offset->getCurve().IsValid() || offset->getCurve()->entity_id() != 110)
        return ZEMOLineDef3D();
    setDomain(0.0, 1.0);
    return lineDef(iges_offsetLineValues(*offset));
}

ZEMOEllipseDef3D IGES_CurveTag::getOffsetArc()
{
    if (igesTypeId() != CURVE_OFFSET)
        return ZEMOEllipseDef3D();
    auto* offset = entityAs<iges_offsetcrv_130>(m_entity);
    if (!offset->getCurve().IsValid() || offset->getCurve()->entity_id() != 100)
        return ZEMOEllipseDef3D();
    const IGES_EllipseValues v = iges_offsetArcValues(*offset);
    setDomain(v.low, v.high);
    return ellipseDef(v);
}

ZEMOBSplineDef3D IGES_CurveTag::getOffsetSpline()
{
    if (igesTypeId() != CURVE_OFFSET)
        return ZEMOBSplineDef3D();
    auto* offset = entityAs<iges_offsetcrv_130>(m_entity);
    // The temporary tag converts the base curve, whatever its type, so sampling needs only eval
    // and getDomain. Offsets of offsets work by recursion through this constructor.
    const IGES_CurveTagHandle base(new IGES_CurveTag(offset->getCurve(), false, false));
    if (!base->getHbCurve())
        return ZEMOBSplineDef3D();
    double d1 = 0.0, d2 = 0.0;
    iges_offsetDistances(*offset, d1, d2);
    const ZEMOPoint3D n(offset->getNormal().x(), offset->getNormal().y(), offset->getNormal().z());
    const Hb_Domain domain = base->getDomain();
    const double t0 = domain.low();
    const double t1 = domain.high();
    // 21 samples moved across the base curve; consecutive samples that coincide count once.
    std::vector<ZEMOPoint3D> samples;
    // Both ends are included: for a base domain of [0, 10] the samples lie at 0, 0.5, 1 and so on
    // up to 10.
    for (int i = 0; i <= 20; ++i) {
        ZEMOCurveDerivatives3D derivatives(2);
        ZEMOPoint3D p = base->eval(t0 + i * (t1 - t0) / 20.0, &derivatives);
        ZEMOPoint3D tangent = derivatives.firstDerivative();
        tangent.Normalize();
        // Normal times unit tangent points sideways from the curve, so d1 acts as a true distance
        // when the normal has unit length.
        p.Shift(n.VectorProduct(tangent) * d1);
        if (samples.empty() || (p - samples.back()).Length() > Hb_Def::FuzzPos)
            samples.push_back(p);
    }
    // At least two samples further apart than FuzzPos remain after this, which keeps `total` above
    // zero for the division below.
    if (samples.size() < 2)
        return ZEMOBSplineDef3D();
    // Chord-length parameters over [0, 1].
    std::vector<double> params(1, 0.0);
    double total = 0.0;
    for (size_t i = 1; i < samples.size(); ++i) {
        total += (samples[i] - samples[i - 1]).Length();
        params.push_back(total);
    }
    for (double& t : params)
        t /= total;
    // Set exactly, since the division may leave a rounding error and the last parameter has to
    // agree with the end knots.
    params.back() = 1.0;
    // The end knots are threefold for degree 3, so there are two more knots than control points.
    // Four samples at 0, 0.3, 0.6 and 1 give 0, 0, 0, 0.3, 0.6, 1, 1, 1: eight knots for six
    // points. The range [0, 1] matches the domain the entity constructor set, so no setDomain call
    // is needed.
    std::vector<double> knots(3, 0.0);
    for (size_t i = 1; i + 1 < params.size(); ++i)
        knots.push_back(params[i]);
    knots.insert(knots.end(), 3, 1.0);
    // The polygon: the samples with room for the two tangent control points.
    const int m = static_cast<int>(samples.size());
    ZEMOPolygonWeight3D polygon;
    for (int slot = 0; slot < m + 2; ++slot) {
        // Slots 1 and m hold the tangent control points; the interpolator places them.
        const int sample = slot <= 1 ? 0 : slot >= m ? m - 1 : slot - 1;
        polygon.Add(ZEMOWeightPoint3D(samples[sample], 1.0));
    }
    ZEMOBInterpWeightPoint3D interpolation(Hb_Partition(knots, 3, false, Hb_Def::FuzzKnot), polygon);
    // Both end tangents are computed before they are fixed, and the spline is requested only
    // afterwards.
    interpolation.computeBeginTangent();
    interpolation.computeEndTangent();
    interpolation.fixTangents();
    ZEMOBSplineDef3D def = interpolation.bspline();
    // Only the offset entity's own transformation is applied here; that of the base curve belongs
    // to the base tag's conversion.
    placeSpline(m_entity.get(), def);
    return def;
}

// ---- geometry -------------------------------------------------------------------------------

ZEMOPoint3D IGES_CurveTag::eval(double t, ZEMOCurveDerivatives3D* derivatives) const
{
    return m_curve ? m_curve->eval(t, derivatives) : ZEMOPoint3D();
}

// The point is allocated with new and belongs to the caller. Without a curve the assertion is
// raised and null returned, whereas eval quietly gives a default point.
ZEMOPoint* IGES_CurveTag::evaluate(double t)
{
    if (!m_curve) {
        assertAt(kAssertEvaluate);
        return nullptr;
    }
    return new ZEMOPoint(m_curve->eval(t));
}

double IGES_CurveTag::invert(const ZEMOPoint3D& p, ZEMOCurveDerivatives3D* derivatives) const
{
    if (!m_curve) {
        assertAt(kAssertInvert);
        return 0.0;
    }
    return m_curve->invert(p, derivatives);
}

bool IGES_CurveTag::isClosed() const
{
    // The answer concerns the underlying curve, not the part m_domain covers. An ellipse counts as
    // closed even for a quarter arc, and a spline only if its definition is periodic, so
    // coinciding ends alone are not enough.
    if (!m_curve)
        return false;
    if (m_kind == ZEMOCurveType::BSpline) {
        const ZEMOBSplineDef3D* data = splineData();
        return data != nullptr && data->isPeriodic();
    }
    return m_kind == ZEMOCurveType::Ellipse;
}

// Gives the straight distance between the curve points at the two ends of d: a half circle of
// radius 1 gives 2. The value -1 means there is no curve or the domain test failed.
double IGES_CurveTag::length(Hb_Domain d) const
{
    if (!m_curve || !d.isContained(m_domain))
        return -1.0;
    return (m_curve->eval(d.high()) - m_curve->eval(d.low())).Length();
}

Hb_Domain IGES_CurveTag::principalRange() const
{
    return m_curve ? m_curve->principalRange() : Hb_Domain(0, 0.0, 0.0, Hb_Def::FuzzKnot);
}

ZEMOBSplineDef3D IGES_CurveTag::bspline(Hb_Domain d) const
{
    return m_curve ? m_curve->bspline(d, 0.0, nullptr) : ZEMOBSplineDef3D();
}

ZEMIResult IGES_CurveTag::GetBoundingBox(Hb_Domain d, ZEMOBox3D& box) const
{
    // Without a curve the result code is 1 and box is not touched.
    return m_curve ? m_curve->GetBoundingBox(d, box) : ZEMIResult(1);
}

void IGES_CurveTag::traverse(ZEMOCurveCallback3D* callback) const
{
    if (m_curve)
        m_curve->traverse(callback);
}

void IGES_CurveTag::dump(ZEMOStreamFormatter& out) const
{
    if (m_curve)
        m_curve->dump(out);
}

// ---- changes --------------------------------------------------------------------------------

void IGES_CurveTag::reverse()
{
    if (!m_curve)
        return;
    // Curve and domain are turned together: after negation the stretch [2, 5] is found at [-5,
    // -2]. Changing only one of them would make later evaluations miss the curve piece.
    m_curve->negate();
    m_domain = m_domain.apply(Hb_LinMap(-1.0, 0.0));
}

void IGES_CurveTag::apply(const ZEMOMorph3D& morph)
{
    if (m_curve)
        m_curve->apply(morph);
    // The entity follows the transformation only while a file is being written; at other times
    // m_curve moves and m_entity keeps its data.
    if (IGES_Def::current_status == IGES_Def::STATUS_WRITING && m_entity.IsValid()) {
        const iges_xform_124Handle xform = getXformFromMorph(morph);
        m_entity->apply(*xform);
    }
}

bool IGES_CurveTag::ensureClosed(double /*tolerance*/, double& gap)
{
    // A gap of -1 tells the caller that nothing was measured, as for lines or a tag without a
    // curve.
    gap = -1.0;
    if (m_curve && m_kind == ZEMOCurveType::BSpline) {
        const ZEMOBSplineDef3D* data = splineData();
        if (data == nullptr || data->controlCount() < 1)
            return true;
        const ZEMOPolygonWeight3D& polygon = data->getPolygon();
        gap = (polygon[0].GetCoords() - polygon[polygon.Count() - 1].GetCoords()).Length();
        // The gap is taken between the first and last control points. False comes back only if
        // they lie further apart than FuzzPos and the ends are not clamped.
        return !(gap > Hb_Def::FuzzPos && !data->isClampedEnds());
    }
    if (m_curve && m_kind == ZEMOCurveType::Ellipse) {
        gap = (m_curve->eval(m_domain.high()) - m_curve->eval(m_domain.low())).Length();
        // An open arc is widened to a full turn from its low end: [1, 3] becomes [1, 7.283]. The
        // reported gap is still the one measured before widening.
        if (!Hb_Func::equal(gap, 0.0, Hb_Def::FuzzReal))
            setDomain(m_domain.low(), m_domain.low() + kTwoPi);
        return true;
    }
    return true;
}

// The listed values are one length, 1e-5 mm, expressed in the model unit of the IGES unit flag.
// Flag 1, inches, gives 1e-5 / 25.4 = 3.937e-7, and the default is the same length in metres.
double IGES_CurveTag::coincidentVertexTolerance(int unitFlag)
{
    switch (unitFlag) {
    case 1:
        return 3.9370078740157475e-7;
    case 2:
        return 1e-5;
    case 4:
        return 3.280839895013123e-8;
    case 5:
        return 6.2137119223733406e-12;
    case 7:
        return 1e-11;
    case 8:
        return 3.9370078740157485e-4;
    case 10:
        return 1e-6;
    case 11:
        return 0.39370078740157477;
    default:
        return 1e-8;
    }
}

void IGES_CurveTag::fixCurvedegeneracy()
{
    const ZEMOBSplineDef3D* data = splineData();
    if (data == nullptr)
        return;
    // Work goes on with copies, because `data` points into the curve that is replaced at the end.
    // If either Make call yields nothing, the old curve stays.
    const ZEMOBSplineDef3D in = data->Copy();
    ZEMOBSplineDef3D out = in;
    Hb_SplineUtil::correctCrvCoincidentVertices(out, in, coincidentVertexTolerance(IGES_Def::unit_id));
    const ZEMOBaseCurve3DHandle base = ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(out));
    if (base) {
        const ZEMOCurve3DHandle curve = ZEMOCurve3D::Make(base, Hb_LinMap(1.0, 0.0));
        if (curve)
            m_curve = curve;
    }
}

bool IGES_CurveTag::addKnot(ZEMOPolygonWeight3D& polygon, Hb_Partition& knots, int breakIndex, int multiplicity)
{
    // Returns false, with polygon and knots untouched, for an index outside the partition or a
    // knot that already has the wanted multiplicity.
    if (breakIndex < knots.begin() || breakIndex > knots.end() || knots.getMltp(breakIndex) >= multiplicity)
        return false;
    const double t = knots[breakIndex];
    IGES_KnotSpline<IGES_HomogeneousPoint> s =
        iges_neutralSpline(ZEMOBSplineForm<ZEMOWeightPoint3D>(knots, polygon, false));
    if (!s.isWellFormed())
        return false;
    // A knot at 0.5 of multiplicity 1 raised to 3 needs two insertions, and each one adds a
    // control point.
    iges_knotsteps::raiseMultiplicity(s, t, multiplicity);
    const ZEMOBSplineDef3D raised = iges_hostSpline(s, false);
    // Both outputs are replaced together, as a polygon and a partition from different stages would
    // no longer fit in number.
    polygon = raised.getPolygon();
    knots = Hb_Partition(s.knots, s.degree, false, knots.tolerance());
    return true;
}

// ---- free functions -------------------------------------------------------------------------

namespace {

iges_genpoint3 curvePointAt(iges_curveHandle curve, bool atHigh)
{
    // Each call converts the entire entity just to evaluate one end. If no curve results, the
    // caller receives a default point.
    const IGES_CurveTagHandle tag(new IGES_CurveTag(curve, false, false));
    if (!tag->getHbCurve())
        return iges_genpoint3();
    const Hb_Domain d = tag->getDomain();
    const ZEMOPoint3D p = tag->eval(atHigh ? d.high() : d.low());
    return iges_genpoint3(p.x(), p.y(), p.z());
}

} // namespace

iges_genpoint3 getIgesCurveStartPoint(iges_curveHandle curve)
{
    return curvePointAt(curve, false);
}

iges_genpoint3 getIgesCurveEndPoint(iges_curveHandle curve)
{
    return curvePointAt(curve, true);
}

// The caller owns the returned object. Null stands for an invalid handle, another entity type, or
// a spline with no segment of usable length.
QLUX_PP_Crv* makePPCurveFromParSpline(iges_curveHandle curve)
{
    if (!curve.IsValid() || curve->entity_id() != 112)
        return nullptr;
    const std::vector<IGES_PolySegment> segments = iges_parSplineSegments(*entityAs<iges_parsplcrv_112>(curve));
    if (segments.empty())
        return nullptr;
    std::vector<QLUX_PP_Arc> arcs;
    for (const IGES_PolySegment& s : segments) {
        arcs.emplace_back(s.degree, s.t0, s.t1, false, s.coefficients[0].data(), s.coefficients[1].data(),
                          s.coefficients[2].data(), nullptr);
    }
    return new QLUX_PP_Crv(std::move(arcs), 3);
}
