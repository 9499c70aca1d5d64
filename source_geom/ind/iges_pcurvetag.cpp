/*
 * Presents an IGES curve entity as a plane curve in a surface's parameter space. The space curve
 * of the entity is turned into a B-spline, flattened to x and y, and held together with its range
 * m_t0 to m_t1. The queries forward to that held curve and answer a default while there is none.
 * The edits take its B-spline over the current range, change it and put a new curve in its place,
 * so the entity itself is left alone.
 */
#include "iges_pcurvetag.h"

#include "ZEMOSplineUtil.h"
#include "iges_bsplinecrv_126.h"
#include "iges_curvetag.h"

#include <cmath>

// One switch for all tags, read while a curve is being built; changing it later does not touch
// curves already held.
bool IGES_PCurveTag::pcurveFlipDownNormal = false;

namespace {

/// The plane definition of a space B-spline: x, y and the weight of each control point.
ZEMOBSplineDef2D flatten(const ZEMOBSplineDef3D& def)
{
    // Dropping z from the homogeneous point while keeping the weight projects exactly: (3, 4, 5)
    // with weight 2 is held as (6, 8, 10) and becomes (6, 8), which is still (3, 4).
    ZEMOPolygonWeight2D polygon;
    for (const ZEMOWeightPoint3D& w : def.getPolygon().points()) {
        const ZEMOPoint3D& h = w.GetHomogeneous();
        polygon.Add(ZEMOWeightPoint2D::FromHomogeneous(ZEMOPoint2D(h.x(), h.y()), w.GetWeight()));
    }
    return ZEMOBSplineDef2D(def.getKnots(), polygon, def.isPeriodic());
}

bool pointsDown(const iges_curveHandle& entity)
{
    if (entity->entity_id() != 126)
        return false;
    iges_genpoint3 n = static_cast<iges_bsplinecrv_126*>(entity.get())->getNormal();
    const double length = n.length();
    // Written as a negation so that a length that is not a number is refused too, before the
    // division.
    if (!(length > Hb_Def::FuzzReal))
        return false;
    return Hb_Func::equal(n.z() / length, -1.0, Hb_Def::FuzzReal);
}

} // namespace

IGES_PCurveTag::IGES_PCurveTag() = default;

IGES_PCurveTag::IGES_PCurveTag(iges_curveHandle entity) : m_entity(entity)
{
    // The queries do not build the curve themselves, so it has to exist from here on.
    getHbCurve();
}

// Curve and range are taken over together: getHbCurve returns a held curve at once and would not
// work out m_t0 and m_t1 again.
IGES_PCurveTag::IGES_PCurveTag(const IGES_PCurveTag& other)
    : IGES_EntityTag(other),
      ZEMOSequenceBaseCurve(other),
      m_entity(other.m_entity),
      m_t0(other.m_t0),
      m_t1(other.m_t1),
      m_curve(other.m_curve)
{
}

IGES_PCurveTag::~IGES_PCurveTag()
{
    m_curve = ZEMOCurve2DHandle();
    m_entity = iges_curveHandle();
}

ZEMOSequenceBaseCurveHandle IGES_PCurveTag::copy() const
{
    return ZEMOSequenceBaseCurveHandle();
}

Hb_Domain IGES_PCurveTag::getDomain() const
{
    return Hb_Domain(m_t0, m_t1, Hb_Def::FuzzKnot);
}

ZEMOCurve2DHandle IGES_PCurveTag::getHbCurve() const
{
    if (!m_entity.IsValid()) {
        m_curve = ZEMOCurve2DHandle();
        return ZEMOCurve2DHandle();
    }
    // A held curve may already carry edits, which a rebuild from the entity would lose.
    if (m_curve)
        return m_curve;
    m_curve = ZEMOCurve2DHandle();
    const IGES_CurveTagHandle space(new IGES_CurveTag(m_entity, false, false));
    if (!space->getHbCurve())
        return ZEMOCurve2DHandle();
    const Hb_Domain domain = space->getDomain();
    m_t0 = domain.low();
    m_t1 = domain.high();
    ZEMOBSplineDef3D def3 = space->bspline(domain);
    if (pcurveFlipDownNormal && pointsDown(m_entity)) {
        def3.reverse();
        // Reversing may move the knots, so they are brought back to the range already stored in
        // m_t0 and m_t1.
        def3.reparametrize(m_t0, m_t1);
    }
    ZEMOBSplineDef2D def = flatten(def3);
    const Hb_Domain own = def.getDomain();
    // A subset is cut only for a finite range that differs from the spline's own domain and passes
    // the containment test; otherwise the spline keeps its knots.
    if (domain.isFinite() && !own.isSame(domain, -1.0) && own.isContained(domain))
        def = ZEMOBSplineDef2D(ZEMOBSplineSplitUtilWeight2D(ZEMOBSpline2D(def)).subset(domain));
    const ZEMOBaseCurve2DHandle base = ZEMOBSCurve2D::Make(ZEMOBSCurveDef2D(def));
    // With scale 1 and offset 0 the tag's parameter is the spline's knot parameter.
    if (base)
        m_curve = ZEMOCurve2D::Make(base, Hb_LinMap(1.0, 0.0));
    return m_curve;
}

void IGES_PCurveTag::setCurve(const ZEMOBSplineDef2D& def)
{
    const ZEMOBaseCurve2DHandle base = ZEMOBSCurve2D::Make(ZEMOBSCurveDef2D(def));
    const ZEMOCurve2DHandle curve = base ? ZEMOCurve2D::Make(base, Hb_LinMap(1.0, 0.0)) : ZEMOCurve2DHandle();
    // If either step above fails, the former curve stays in place.
    if (curve)
        m_curve = curve;
}

IGES_PCurveTag* IGES_PCurveTag::getTagPointer(const ZEMOSequenceBaseCurveHandle& curve)
{
    return dynamic_cast<IGES_PCurveTag*>(curve.get());
}

ZEMOSequenceLink* IGES_PCurveTag::initializeCurveSequencer()
{
    return new Link2D();
}

ZEMOPoint2D IGES_PCurveTag::eval(double t, ZEMOCurveDerivatives2D* derivatives) const
{
    return m_curve ? m_curve->eval(t, derivatives) : ZEMOPoint2D();
}

ZEMOPoint* IGES_PCurveTag::evaluate(double t)
{
    // Nothing here keeps the new point, so the caller has to delete it.
    return m_curve ? new ZEMOPoint(m_curve->eval(t)) : nullptr;
}

double IGES_PCurveTag::invert(const ZEMOPoint2D& p, ZEMOCurveDerivatives2D* derivatives) const
{
    return m_curve ? m_curve->invert(p, derivatives) : 0.0;
}

double IGES_PCurveTag::invert(ZEMOPoint& p) const
{
    return invert(p.to2D(), nullptr);
}

Hb_Domain IGES_PCurveTag::principalRange() const
{
    return m_curve ? m_curve->principalRange() : Hb_Domain(0, 0.0, 0.0, Hb_Def::FuzzKnot);
}

ZEMOBSplineDef2D IGES_PCurveTag::bspline(Hb_Domain d) const
{
    return m_curve ? m_curve->bspline(d, 0.0, nullptr) : ZEMOBSplineDef2D();
}

ZEMIResult IGES_PCurveTag::GetBoundingBox(Hb_Domain d, ZEMOBox2D& box) const
{
    return m_curve ? m_curve->GetBoundingBox(d, box) : ZEMIResult(1);
}

void IGES_PCurveTag::traverse(ZEMOCurveCallback2D* callback) const
{
    if (m_curve)
        m_curve->traverse(callback);
}

void IGES_PCurveTag::dump(ZEMOStreamFormatter& out) const
{
    if (m_curve)
        m_curve->dump(out);
}

void IGES_PCurveTag::reverse()
{
    if (!m_curve)
        return;
    ZEMOBSplineDef2D def = m_curve->bspline(getDomain(), 0.0, nullptr);
    def.reverse();
    setCurve(def);
    // The range is mirrored about zero, [2, 5] becoming [-5, -2]; the old low end is saved because
    // it is overwritten first.
    const double t0 = m_t0;
    m_t0 = -m_t1;
    m_t1 = -t0;
}

void IGES_PCurveTag::apply(const Hb_BiLinMap& map)
{
    if (!m_curve)
        return;
    const ZEMOBSplineDef2D def = m_curve->bspline(getDomain(), 0.0, nullptr);
    ZEMOPolygonWeight2D polygon;
    // The points are mapped in plain coordinates and the weights kept; as the map is linear in
    // each coordinate, the whole curve follows exactly and the range stays.
    for (const ZEMOWeightPoint2D& w : def.getPolygon().points())
        polygon.Add(ZEMOWeightPoint2D(map.apply(w.GetCoords()), w.GetWeight()));
    setCurve(ZEMOBSplineDef2D(def.getKnots(), polygon, def.isPeriodic()));
}

void IGES_PCurveTag::setParams(double a, double b)
{
    if (!m_curve)
        return;
    // Taken before the range changes, since getDomain reads m_t0 and m_t1.
    ZEMOBSplineDef2D def = m_curve->bspline(getDomain(), 0.0, nullptr);
    const bool sameLow = Hb_Func::equal(a, m_t0, Hb_Def::FuzzReal);
    const bool sameHigh = Hb_Func::equal(b, m_t1, Hb_Def::FuzzReal);
    if (sameLow && sameHigh)
        return;
    if (!sameLow)
        m_t0 = a;
    if (!sameHigh)
        m_t1 = b;
    def.reparametrize(m_t0, m_t1);
    setCurve(def);
}

double IGES_PCurveTag::getUArea() const
{
    double area = 0.0;
    ZEMOPoint2D previous = eval(m_t0);
    for (int i = 1; i <= 8; ++i) {
        const ZEMOPoint2D p = eval(m_t0 + i * (m_t1 - m_t0) / 8.0);
        // Trapezoids under eight chords give a signed, approximate area down to the line y = 0.
        // From (0, 1) to (2, 1) the sum is 2, and -2 the other way; a counterclockwise loop comes
        // out negative.
        area += (p.x() - previous.x()) * (previous.y() + p.y()) / 2.0;
        previous = p;
    }
    return area;
}
