/*
 * Builds B-spline entities 126 from other curves. Copious data become a degree 1 spline through
 * their points, with near duplicates removed. The other conversion keeps a curve's knots, weights
 * and parameter range but puts all its control points on one given point, reading them from a 126
 * directly and from other curves through their host B-spline. An empty handle reports input that
 * cannot be converted.
 */
#include "iges_curvetag.h"

#include "Hb_Def.h"
#include "IGES_System.h"
#include "iges_bsplinecrv_126.h"
#include "iges_copsdata_106.h"
#include "iges_factories.h"
#include "iges_point_116.h"

#include <vector>

namespace {

double distance(const iges_genpoint3& a, const iges_genpoint3& b)
{
    return (a - b).length();
}

/// The points of copious data of a supported form in space (planar forms at ZT); false for
/// another form or class.
bool copiousPoints(iges_curve* copious, std::vector<iges_genpoint3>& points)
{
    const int form = copious->form();
    // The form selects which template instance to expect, and the cast confirms it. Planar forms
    // store x and y per point and share one z value.
    if (form == 1 || form == 11 || form == 63) {
        auto* planar = dynamic_cast<iges_copsdata_106<iges_genpoint2>*>(copious);
        if (planar == nullptr)
            return false;
        for (int i = 0; i < planar->heldPoints(); ++i) {
            const iges_genpoint2Handle p = planar->getPoint(i);
            // Empty point handles are skipped, so the result can be shorter than heldPoints().
            if (p.IsValid())
                points.emplace_back(p->x(), p->y(), planar->getZvalue());
        }
        return true;
    }
    if (form == 2 || form == 12 || form == 13) {
        auto* spatial = dynamic_cast<iges_copsdata_106<iges_genpoint3>*>(copious);
        if (spatial == nullptr)
            return false;
        for (int i = 0; i < spatial->heldPoints(); ++i) {
            const iges_genpoint3Handle p = spatial->getPoint(i);
            if (p.IsValid())
                points.emplace_back(*p);
        }
        return true;
    }
    return false;
}

} // namespace

iges_curveHandle makeSplineFromCopious(iges_curve* copious)
{
    if (copious == nullptr)
        return iges_curveHandle();
    std::vector<iges_genpoint3> all;
    if (!copiousPoints(copious, all)) {
        IGES_System::getSink() << "Unsupported Form, #106:DE " << copious->DE_line()
                               << ", Form: " << static_cast<int>(copious->form())
                               << ZEMOStreamFormatter::endl;
        return iges_curveHandle();
    }
    // Three points that end where they began run out and back along one line. Dropping the last
    // leaves a plain open segment: A, B, A becomes A, B.
    if (all.size() == 3 && distance(all[0], all[2]) < Hb_Def::FuzzPos)
        all.pop_back();
    std::vector<iges_genpoint3> kept;
    for (const iges_genpoint3& p : all) {
        // Compared with the last point kept, not with the one just before it, so a run of tiny
        // steps still yields a point once it has moved far enough. On a straight line with steps
        // of 0.6 tolerances, the second point is dropped and the third, at 1.2, is kept.
        if (kept.empty() || distance(p, kept.back()) >= Hb_Def::FuzzPos)
            kept.push_back(p);
    }
    const int n = static_cast<int>(kept.size());
    // Data that collapse to a single point, or hold none, give no curve.
    if (n < 2)
        return iges_curveHandle();

    ZEMODynamicArray<double> knots;
    ZEMODynamicArray<double> weights;
    ZEMODynamicArray<iges_genpoint3Handle> points;
    // The first and last knots are doubled to clamp the ends: 3 points give 0, 0, 1, 2, 2, which
    // is the n + 2 knots degree 1 needs. Point i then lies at parameter i, and the range is 0 to n
    // - 1.
    knots.Add(0.0);
    for (int i = 0; i < n; ++i) {
        knots.Add(static_cast<double>(i));
        weights.Add(1.0);
        points.Add(iges_genpoint3Handle(new iges_genpoint3(kept[i])));
    }
    knots.Add(static_cast<double>(n - 1));
    const int closed = distance(kept.front(), kept.back()) < Hb_Def::FuzzPos ? 1 : 0;
    iges_bsplinecrv_126Handle spline(new iges_bsplinecrv_126(
        n, 1, 0, closed, 0, closed, knots, weights, points, iges_genpoint3(0.0, 0.0, 0.0),
        iges_xform_124Handle()));
    spline->setStartParam(0.0);
    spline->setEndParam(static_cast<double>(n - 1));
    iges_copyDEAttributes(iges_entityHandle(copious), iges_entityHandle(spline.get()));
    return iges_curveHandle(spline.get());
}

namespace {

/// The point spline of a curve that is not a 126: the knots, weights and degree of its host
/// B-spline over its domain.
iges_curveHandle pointSplineFromHostCurve(iges_curveHandle curve, const iges_genpoint3& at)
{
    const IGES_CurveTagHandle tag(new IGES_CurveTag(curve, false, false));
    // Without a host curve there is no domain or B-spline to take over.
    if (!tag->getHbCurve())
        return iges_curveHandle();
    const Hb_Domain domain = tag->getDomain();
    const ZEMOBSplineDef3D def = tag->bspline(domain);
    if (!def.isValid())
        return iges_curveHandle();
    ZEMODynamicArray<double> knots;
    ZEMODynamicArray<double> weights;
    ZEMODynamicArray<iges_genpoint3Handle> points;
    for (double k : def.getKnots().knotList(true))
        knots.Add(k);
    for (const ZEMOWeightPoint3D& w : def.getPolygon().points()) {
        // The weight comes from the host polygon while its position is ignored; the number of
        // points must still match the knots.
        weights.Add(w.GetWeight());
        points.Add(iges_genpoint3Handle(new iges_genpoint3(at)));
    }
    // Goes in as both the closed and the periodic flag. The rational flag beside it is inverted, 0
    // for rational.
    const int periodic = def.isPeriodic() ? 1 : 0;
    iges_bsplinecrv_126Handle spline(new iges_bsplinecrv_126(
        def.controlCount(), def.degree(), 0, periodic, def.isRational() ? 0 : 1, periodic, knots, weights,
        points, iges_genpoint3(0.0, 0.0, 0.0), iges_xform_124Handle()));
    spline->setStartParam(domain.low());
    spline->setEndParam(domain.high());
    return iges_curveHandle(spline.get());
}

} // namespace

iges_curveHandle makePointSplineFromCurve(iges_curveHandle curve, iges_point_116* point)
{
    if (!curve.IsValid() || point == nullptr)
        return iges_curveHandle();
    // Other types have no stored knots to copy here, so they take the route through the host
    // curve.
    if (curve->entity_id() != iges_bsplinecrv_126::kType)
        return pointSplineFromHostCurve(curve, point->getPoint());
    auto* source = static_cast<iges_bsplinecrv_126*>(curve.get());
    const int n = source->getNoCtrlPts();
    ZEMODynamicArray<double> knots;
    ZEMODynamicArray<double> weights;
    ZEMODynamicArray<iges_genpoint3Handle> points;
    // Both arrays are owned here and are deleted after the copying loops.
    double* sourceKnots = source->getKnots();
    double* sourceWeights = source->getWeights();
    for (int i = 0; i < source->getNoKnots(); ++i)
        knots.Add(sourceKnots[i]);
    for (int i = 0; i < n; ++i) {
        weights.Add(sourceWeights[i]);
        // Each control point gets an object of its own, though all hold the same coordinates.
        points.Add(iges_genpoint3Handle(new iges_genpoint3(point->getPoint())));
    }
    delete[] sourceKnots;
    delete[] sourceWeights;
    iges_bsplinecrv_126Handle spline(new iges_bsplinecrv_126(
        source->getIndex(), source->getDegree(), source->isPlanar(), source->isClosed(),
        source->isRational(), source->isPeriodic(), knots, weights, points, source->getNormal(),
        iges_xform_124Handle()));
    // With the same knots and range, a parameter valid on the source curve is valid here too and
    // yields the point.
    spline->setStartParam(source->getStartParam());
    spline->setEndParam(source->getEndParam());
    return iges_curveHandle(spline.get());
}
