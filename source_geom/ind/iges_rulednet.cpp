// The ruled B-spline net between two host B-spline curves.
#include "iges_rulednet.h"

#include "Hb_Def.h"

#include <algorithm>

namespace {

/// Inserts into `target` every knot of `source` that it lacks, with the missing copies.
void takeKnotsOf(ZEMOBSpline3D& target, const ZEMOBSpline3D& source)
{
    const Hb_Partition& from = source.getKnots();
    std::vector<double> extra;
    for (int i = from.begin(); i <= from.end(); ++i) {
        const Hb_Partition& own = target.getKnots();
        const int at = own.bsearch(from[i]);
        const int missing = from.getMltp(i) - (at < 0 ? 0 : own.getMltp(at));
        for (int k = 0; k < missing; ++k)
            extra.push_back(from[i]);
    }
    target.refine(extra);
}

} // namespace

ZEMOBSplineNetDef3D ruledNetFromBSplines(const ZEMOBSpline3D& first, const ZEMOBSpline3D& second)
{
    if (!first.isValid() || !second.isValid())
        return ZEMOBSplineNetDef3D();
    // Clamped open forms over the curves' own domains (a periodic form is opened there).
    ZEMOBSpline3D a(first.subset(first.getDomain())), b(second.subset(second.getDomain()));
    a.setPeriodic(false);
    b.setPeriodic(false);
    if (a.degree() < b.degree())
        a.elevateDegree(b.degree() - a.degree());
    else if (b.degree() < a.degree())
        b.elevateDegree(a.degree() - b.degree());
    a.reparametrize(0.0, 1.0);
    b.reparametrize(0.0, 1.0);
    takeKnotsOf(a, b);
    takeKnotsOf(b, a);
    if (a.controlCount() != b.controlCount())
        return ZEMOBSplineNetDef3D();
    ZEMOPolygonNetWeight3D net;
    for (int i = 0; i < a.controlCount(); ++i)
        net.push_back(ZEMOPolygonWeight3D({a.getPolygon()[i], b.getPolygon()[i]}));
    Hb_Partition v(1, Hb_Def::FuzzKnot);
    v.insert(0.0, 2);
    v.insert(1.0, 2);
    return ZEMOBSplineNetDef3D(a.getKnots(), v, net, false, false, 4, 4, false);
}
