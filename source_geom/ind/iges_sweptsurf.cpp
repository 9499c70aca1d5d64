// The conversions of IGES_SurfaceTag for the surfaces built from curves or other surfaces:
// surfaces of revolution 120, tabulated cylinders 122 (with their plane simplification), ruled
// surfaces 118 as B-spline nets, and offset surfaces 140.
#include "Hb_ErrMgr.h"
#include "iges_bsplinecrv_126.h"
#include "iges_curvetag.h"
#include "iges_morph.h"
#include "iges_offsetsurf_140.h"
#include "iges_point_116.h"
#include "iges_revsurf_120.h"
#include "iges_ruledsurf_118.h"
#include "iges_surfacetag.h"
#include "iges_tabcyl_122.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kTwoPi = 2.0 * Hb_Def::ZEMOPI;

Hb_Domain domain(double low, double high)
{
    return Hb_Domain(low, high, Hb_Def::FuzzKnot);
}

/// An IGES curve brought to the host through a temporary curve tag: its host curve (empty
/// when it has none) and the domain the entity covers.
struct HostCurve {
    ZEMOCurve3DHandle curve;
    Hb_Domain range;

    explicit HostCurve(const iges_curveHandle& c)
    {
        if (!c.IsValid())
            return;
        const IGES_CurveTagHandle tag(new IGES_CurveTag(c, false, false));
        curve = tag->getHbCurve();
        range = tag->getDomain();
    }
    explicit operator bool() const { return curve && curve->isDefined() && range.isFinite(); }
    ZEMOPoint3D start() const { return curve->eval(range.low()); }
    ZEMOPoint3D end() const { return curve->eval(range.high()); }
    ZEMOBSpline3D bspline() const { return ZEMOBSpline3D(curve->bspline(range, 0.0, nullptr)); }

    /// The base curve a surface definition takes, in the curve's own parameter. A line
    /// becomes its B-spline when `lineAsSpline` says so; a curve whose map is not the identity
    /// becomes its B-spline too, so that the base's parameter is the curve's.
    ZEMOBaseCurve3DHandle base(bool lineAsSpline, bool isLine) const
    {
        const Hb_LinMap& m = curve->getMap();
        if (!(lineAsSpline && isLine) && m.scale() == 1.0 && m.offset() == 0.0)
            return curve->getBase();
        const ZEMOBaseCurve3DHandle spline = ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(curve->bspline(range, 0.0, nullptr)));
        const ZEMOCurve3DHandle wrapped = ZEMOCurve3D::Make(spline, Hb_LinMap(1.0, 0.0));
        return wrapped ? wrapped->getBase() : ZEMOBaseCurve3DHandle();
    }
};

bool isLine(const iges_curveHandle& c)
{
    return c.IsValid() && c->entity_id() == 110;
}

/// The entity as a curve handle (empty when it is not a curve).
iges_curveHandle curveOf(const iges_entityHandle& e)
{
    return iges_curveHandle(dynamic_cast<iges_curve*>(e.get()));
}

iges_point_116* pointOf(const iges_entityHandle& e)
{
    return e.IsValid() && e->entity_id() == 116 ? static_cast<iges_point_116*>(e.get()) : nullptr;
}

/// A curve with the parametrisation of `curve` collapsed to the point, placed by the point's
/// own transformation.
iges_curveHandle collapsedRail(const iges_curveHandle& curve, iges_point_116* point)
{
    iges_curveHandle rail = makePointSplineFromCurve(curve, point);
    if (rail.IsValid())
        rail->setTransform(point->get_xform());
    return rail;
}

/// Every inner break of `from` raised in `to` to at least its multiplicity in `from`.
void takeKnots(ZEMOBSpline3D& to, const ZEMOBSpline3D& from)
{
    const Hb_Partition& k = from.getKnots();
    const Hb_Domain d = from.getDomain();
    for (int b = k.begin(); b <= k.end(); ++b) {
        const double t = k.breakValue(b);
        if (t - d.low() > Hb_Def::FuzzKnot && d.high() - t > Hb_Def::FuzzKnot)
            to.insertKnot(t, std::min(k.getMltp(b), to.degree()));
    }
}

} // namespace

// ---- surface of revolution ---------------------------------------------------------------

Hb_SpunSurface3Def IGES_SurfaceTag::getSpunSurface(ZEMOCurveCallback3D*)
{
    if (igesTypeId() != SURF_SPUN)
        return Hb_SpunSurface3Def();
    const auto& s = *static_cast<const iges_revsurf_120*>(m_entity.get());
    const HostCurve axis(s.get_axis()), generatrix(s.get_directrix());
    if (!axis || !generatrix)
        return Hb_SpunSurface3Def();
    // An axis line of no length has no direction (its host line takes a stand-in one).
    const iges_genpoint3 a0 = s.get_axis()->getStartPoint(), a1 = s.get_axis()->getEndPoint();
    if ((ZEMOPoint3D(a1.x(), a1.y(), a1.z()) - ZEMOPoint3D(a0.x(), a0.y(), a0.z())).Length() <= Hb_Def::FuzzReal)
        return Hb_SpunSurface3Def();
    const ZEMOPoint3D p = axis.start();
    Hb_SpunSurface3Def def(generatrix.base(spunLineAsSpline, isLine(s.get_directrix())), p, axis.end() - p,
                           domain(generatrix.range.low(), generatrix.range.high()));
    m_span.extend(Hb_Span(def.getSpinCurveDomain(), domain(0.0, kTwoPi)));
    ZEMOMorph3D morph;
    if (getMorphFromEntity(m_entity.get(), morph))
        def.apply(morph);
    return def;
}

// ---- tabulated cylinder ------------------------------------------------------------------

Hb_SweptSurface3Def IGES_SurfaceTag::getSweptSurface(ZEMOCurveCallback3D*)
{
    if (igesTypeId() != SURF_TABCYL)
        return Hb_SweptSurface3Def();
    const auto& s = *static_cast<const iges_tabcyl_122*>(m_entity.get());
    const HostCurve directrix(s.get_directrix());
    if (!directrix)
        return Hb_SweptSurface3Def();
    const iges_genpoint3 t = s.get_term_Pt();
    ZEMOPoint3D v = ZEMOPoint3D(t.x(), t.y(), t.z()) - directrix.start();
    const double length = v.Length();
    // A sweep of no length makes no surface (and there is no direction to normalise).
    if (!v.Normalize())
        return Hb_SweptSurface3Def();
    const double lo = directrix.range.low(), hi = directrix.range.high();
    m_vMap = Hb_LinMap(length, 0.0);
    m_uMap = Hb_LinMap(hi - lo, lo);
    Hb_SweptSurface3Def def(directrix.base(sweptLineAsSpline, isLine(s.get_directrix())), v);
    m_span.extend(Hb_Span(domain(lo, hi), domain(0.0, length)));
    ZEMOMorph3D morph;
    if (getMorphFromEntity(m_entity.get(), morph))
        def.apply(morph);
    return def;
}

bool IGES_SurfaceTag::isLineOrDeg1Spline(iges_curveHandle curve)
{
    if (!curve.IsValid())
        return false;
    if (curve->entity_id() == 110)
        return true;
    if (curve->entity_id() != 126)
        return false;
    auto& b = *static_cast<iges_bsplinecrv_126*>(curve.get());
    if (b.getNoCtrlPts() != 2 || b.getDegree() != 1)
        return false;
    // A rational segment of unequal weights is straight but its parameter does not run
    // uniformly along it, so the plane would not keep the 122's parameters.
    if (b.isRational() != 0)
        return true;
    const std::unique_ptr<double[]> w(b.getWeights());
    return w && std::fabs(w[0] - w[1]) <= 1e-12 * std::max(std::fabs(w[0]), std::fabs(w[1]));
}

bool IGES_SurfaceTag::simplifySweep()
{
    if (igesTypeId() != SURF_TABCYL)
        return false;
    const auto& s = *static_cast<const iges_tabcyl_122*>(m_entity.get());
    if (!isLineOrDeg1Spline(s.get_directrix()))
        return false;
    const HostCurve directrix(s.get_directrix());
    if (!directrix)
        return false;
    const iges_genpoint3 t = s.get_term_Pt();
    const ZEMOPoint3D start = directrix.start();
    const ZEMOPoint3D d = directrix.end() - start, g = ZEMOPoint3D(t.x(), t.y(), t.z()) - start;
    if (d.VectorProduct(g).Length() <= Hb_Def::FuzzPos)
        return false;
    const Hb_BaseSurface3Handle plane = Hb_Plane3::Make(Hb_Plane3Def(start, d, g));
    if (!plane)
        return false;
    ZEMOMorph3D morph;
    if (getMorphFromEntity(m_entity.get(), morph))
        plane->apply(morph);
    m_surface = plane;
    m_kind = Hb_SurfaceType3::Plane;
    m_uMap = Hb_LinMap(1.0, 0.0);
    m_vMap = Hb_LinMap(1.0, 0.0);
    m_span.extend(Hb_Span(domain(0.0, 1.0), domain(0.0, 1.0)));
    return true;
}

bool IGES_SurfaceTag::simplifySurface()
{
    return igesTypeId() == SURF_TABCYL && simplifySweep();
}

// ---- ruled surface -----------------------------------------------------------------------

ZEMOBSplineNetDef3D IGES_SurfaceTag::getRuledSurface(ZEMOCurveCallback3D*)
{
    if (igesTypeId() != SURF_RULED) {
        Hb_ErrMgr::checkAbort();
        Hb_ErrMgr::doAssert(kAssertSource, kAssertRuled);
        return ZEMOBSplineNetDef3D();
    }
    const ZEMOBSplineNetDef3D net = ruledNetFromEntity(static_cast<const iges_ruledsurf_118*>(m_entity.get()));
    return net.isEmpty() ? net : spannedAndPlaced(net);
}

ZEMOBSplineNetDef3D IGES_SurfaceTag::ruledNetFromEntity(const iges_ruledsurf_118* ruled)
{
    if (!ruled)
        return ZEMOBSplineNetDef3D();
    const iges_entityHandle e1 = ruled->get_first_entity(), e2 = ruled->get_second_entity();
    iges_point_116* p1 = pointOf(e1);
    iges_point_116* p2 = pointOf(e2);
    const iges_curveHandle c1 = curveOf(e1), c2 = curveOf(e2);
    if (!p1 && !p2)
        return ruledNetFromCurves(c1, c2, ruled->get_direction());
    if (p2 && c1.IsValid())
        return ruledNetFromCurves(c1, collapsedRail(c1, p2), 0);
    if (p1 && c2.IsValid())
        return ruledNetFromCurves(collapsedRail(c2, p1), c2, 0);
    return ZEMOBSplineNetDef3D();
}

ZEMOBSplineNetDef3D IGES_SurfaceTag::ruledNetFromCurves(iges_curveHandle first, iges_curveHandle second, int direction)
{
    const HostCurve h1(first), h2(second);
    if (!h1 || !h2)
        return ZEMOBSplineNetDef3D();
    ZEMOBSpline3D b2 = h2.bspline();
    if (direction == 1)
        b2.reverse();
    return ruledNetFromBSplines(h1.bspline(), b2);
}

ZEMOBSplineNetDef3D IGES_SurfaceTag::ruledNetFromBSplines(const ZEMOBSpline3D& first, const ZEMOBSpline3D& second)
{
    if (!first.isValid() || !second.isValid())
        return ZEMOBSplineNetDef3D();
    // Open clamped copies over their domains (a periodic rail is opened at its low end).
    const Hb_Domain d1 = first.getDomain(), d2 = second.getDomain();
    ZEMOBSpline3D a(first.extract(d1.low(), d1.high())), b(second.extract(d2.low(), d2.high()));
    if (!a.isValid() || !b.isValid())
        return ZEMOBSplineNetDef3D();
    if (a.degree() < b.degree())
        a.elevateDegree(b.degree() - a.degree());
    else if (b.degree() < a.degree())
        b.elevateDegree(a.degree() - b.degree());
    a.reparametrize(0.0, 1.0);
    b.reparametrize(0.0, 1.0);
    takeKnots(a, b);
    takeKnots(b, a);
    const int n = a.controlCount();
    if (n != b.controlCount() || a.degree() != b.degree())
        return ZEMOBSplineNetDef3D();
    ZEMOPolygonNetWeight3D net(n);
    for (int i = 0; i < n; ++i) {
        net[i].Add(a.getPolygon()[i]);
        net[i].Add(b.getPolygon()[i]);
    }
    const Hb_Partition v(std::vector<double>{0.0, 0.0, 1.0, 1.0}, 1, false, Hb_Def::FuzzKnot);
    return ZEMOBSplineNetDef3D(a.getKnots(), v, net, false, false, 4, 4, false);
}

// ---- offset surface ----------------------------------------------------------------------

Hb_OffsetSurface3Def IGES_SurfaceTag::getOffsetSurface(Hb_SurfaceCallback3*)
{
    if (igesTypeId() != SURF_OFFSET)
        return Hb_OffsetSurface3Def();
    const auto& s = *static_cast<const iges_offsetsurf_140*>(m_entity.get());
    const IGES_SurfaceTagHandle base(new IGES_SurfaceTag(s.get_orig_surface(), false));
    m_uMap = base->getUMap();
    m_vMap = base->getVMap();
    m_span.extend(base->getSpan());
    Hb_OffsetSurface3Def def(base->getHbSurface(), s.getOffsetDist());
    ZEMOMorph3D morph;
    if (def.getBaseSurface() && getMorphFromEntity(m_entity.get(), morph))
        def.apply(morph);
    return def;
}
