#include "iges_splineutil.h"

#include "Hb_ErrMgr.h"
#include "iges_genpoint.h"

namespace {

template <class T>
void removeAt(T* array, int& count, int index)
{
    if (array == nullptr || index < 0 || index >= count)
        return;
    for (int i = index; i + 1 < count; ++i)
        array[i] = array[i + 1];
    --count;
}

} // namespace

void removeReal(double* array, int& count, int index)
{
    removeAt(array, count, index);
}

void removePoint(iges_genpoint3* array, int& count, int index)
{
    removeAt(array, count, index);
}

void reduceKnotMultiplicity(double* knots, int& knotCount, iges_genpoint3* points,
                            double* weights, int& pointCount, int degree)
{
    const int p = degree;
    if (p < 1 || knots == nullptr || knotCount < 2)
        return;
    int weightCount = pointCount;
    int run = 1; // copies of knots[i] ending at index i
    int i = 0;
    while (i + 1 < knotCount) {
        if (!Hb_Func::equal(knots[i + 1], knots[i], Hb_Def::FuzzKnot)) {
            run = 1;
            ++i;
            continue;
        }
        const int reached = run + 1;
        const bool trailing = Hb_Func::equal(knots[i + 1], knots[knotCount - 1], Hb_Def::FuzzKnot);
        const bool surplus = reached >= p + 2 || (reached >= p + 1 && i >= p && !trailing);
        const int point = i - p;
        if (surplus && point >= 0 && point < pointCount) {
            removeReal(knots, knotCount, i + 1);
            removePoint(points, pointCount, point);
            removeReal(weights, weightCount, point);
            continue;
        }
        run = reached;
        ++i;
    }
}

IGES_KnotSpline<IGES_HomogeneousPoint> iges_neutralSpline(const ZEMOBSplineForm<ZEMOWeightPoint3D>& spline)
{
    IGES_KnotSpline<IGES_HomogeneousPoint> s;
    s.degree = spline.degree();
    s.knots = spline.getKnots().knots();
    for (const ZEMOWeightPoint3D& w : spline.getPolygon().points()) {
        IGES_HomogeneousPoint h;
        const ZEMOPoint3D& c = w.GetHomogeneous();
        h.c[0] = c.x();
        h.c[1] = c.y();
        h.c[2] = c.z();
        h.c[3] = w.GetWeight();
        s.elements.push_back(h);
    }
    return s;
}

ZEMOBSplineDef3D iges_hostSpline(const IGES_KnotSpline<IGES_HomogeneousPoint>& spline, bool periodic)
{
    if (!spline.isWellFormed())
        return ZEMOBSplineDef3D();
    ZEMOPolygonWeight3D polygon;
    for (const IGES_HomogeneousPoint& h : spline.elements)
        polygon.Add(ZEMOWeightPoint3D::FromHomogeneous(ZEMOPoint3D(h.c[0], h.c[1], h.c[2]), h.c[3]));
    return ZEMOBSplineDef3D(Hb_Partition(spline.knots, spline.degree, false, Hb_Def::FuzzKnot), polygon, periodic);
}

namespace {

void assertSplineUtil(int line)
{
    Hb_ErrMgr::checkAbort();
    Hb_ErrMgr::doAssert(IGES_BSpline3D::kAssertSource, line);
}

ZEMOBSpline3D fromNeutral(const IGES_KnotSpline<IGES_HomogeneousPoint>& s, bool periodic)
{
    return ZEMOBSpline3D(iges_hostSpline(s, periodic));
}

} // namespace

bool IGES_BSpline3D::insertKnot(ZEMOBSpline3D& spline, double t, int multiplicity)
{
    const Hb_Partition& knots = spline.getKnots();
    if (knots.breakCount() == 0 || !Hb_Func::lesseq(knots[knots.begin()], t, Hb_Def::FuzzReal) ||
        !Hb_Func::lesseq(t, knots[knots.end()], Hb_Def::FuzzReal))
        return false;
    if (spline.isPeriodic()) {
        spline.insertPeriodicKnots(t, multiplicity);
        return true;
    }
    IGES_KnotSpline<IGES_HomogeneousPoint> s = iges_neutralSpline(spline);
    if (!s.isWellFormed() || t < s.domainLow() - Hb_Def::FuzzKnot || t > s.domainHigh() + Hb_Def::FuzzKnot)
        return false;
    iges_knotsteps::raiseMultiplicity(s, t, multiplicity);
    spline = fromNeutral(s, false);
    return true;
}

bool IGES_BSpline3D::raiseKnotMultiplicity(ZEMOBSpline3D& spline, int breakIndex, int multiplicity)
{
    const Hb_Partition& knots = spline.getKnots();
    if (breakIndex < knots.begin() || breakIndex > knots.end())
        return false;
    const double t = knots[breakIndex];
    if (spline.isPeriodic())
        return spline.insertPeriodicKnots(t, multiplicity) > 0;
    const int current = knots.getMltp(breakIndex);
    if (current == knots.degree() || current >= multiplicity)
        return false;
    IGES_KnotSpline<IGES_HomogeneousPoint> s = iges_neutralSpline(spline);
    if (!s.isWellFormed() || !iges_knotsteps::raiseMultiplicity(s, t, multiplicity))
        return false;
    spline = fromNeutral(s, false);
    return true;
}

bool IGES_BSpline3D::split(ZEMOBSpline3D spline, double t, ZEMOBSpline3D& left, ZEMOBSpline3D& right)
{
    if (spline.isPeriodic() || spline.controlCount() < 2)
        return false;
    const IGES_KnotSpline<IGES_HomogeneousPoint> s = iges_neutralSpline(spline);
    IGES_KnotSpline<IGES_HomogeneousPoint> l, r;
    if (!iges_knotsteps::split(s, t, l, r))
        return false;
    if (l.isWellFormed())
        left = fromNeutral(l, false);
    if (r.isWellFormed())
        right = fromNeutral(r, false);
    return true;
}

ZEMOBSpline3D IGES_BSpline3D::openPeriodic(const ZEMOBSpline3D& spline, double t)
{
    if (!spline.isPeriodic())
        return ZEMOBSpline3D();
    ZEMOBSpline3D open(spline.openPeriodic(t));
    if (!open.isValid())
        assertSplineUtil(kAssertOpenLookup);
    return open;
}

ZEMOBSpline3D IGES_BSpline3D::subset(const ZEMOBSpline3D& spline, const Hb_Domain& d)
{
    const Hb_Domain domain = spline.getDomain();
    if (!d.isFinite())
        assertSplineUtil(kAssertSubsetFinite);
    if (!spline.isPeriodic() && !domain.isContained(d))
        assertSplineUtil(kAssertSubsetInside);
    if (spline.isPeriodic()) {
        const ZEMOBSpline3D open = openPeriodic(spline, d.low());
        ZEMOBSpline3D left = open;
        ZEMOBSpline3D right;
        split(open, d.high(), left, right);
        return left;
    }
    const IGES_KnotSpline<IGES_HomogeneousPoint> s = iges_neutralSpline(spline);
    if (!s.isWellFormed())
        return spline;
    const double a = d.low() < s.domainLow() ? s.domainLow() : d.low();
    const double b = d.high() > s.domainHigh() ? s.domainHigh() : d.high();
    return fromNeutral(iges_knotsteps::subset(s, a, b), false);
}
