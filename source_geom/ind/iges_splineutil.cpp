/*
 * Edits B-spline curves, and B-spline polygons whose elements are rows of control points: knots
 * are inserted, splines split, periodic ones opened, and ranges cut out. Non-periodic input is
 * converted to a neutral form, changed by iges_knotsteps and converted back, while periodic input
 * goes through the host class's own operations. The public methods are thin entries to one set of
 * templates, which UtilForm adapts to either host. Subsets of nets build on the same steps, in one
 * cut for u and row by row for v. The array routines at the top work in place on raw arrays,
 * independently of the rest.
 */
#include "iges_splineutil.h"

#include "Hb_ErrMgr.h"
#include "iges_genpoint.h"

namespace {

// Closes the gap by moving the later elements down one place. The storage keeps its size, so the
// old last slot still holds its former value and only count tells where the data ends. A null
// array or an index outside 0 to count - 1 leaves array and count as they are.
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

// Walks the knots once and takes out surplus copies, each with one control point and its weight,
// so that knots and points keep fitting each other. Inside the range a knot keeps at most p
// copies, at either end p + 1. With degree 3 and knots 0 0 0 0 1 1 1 1 2 2 2 2, the fourth 1 goes
// together with point 3, leaving 11 knots and 7 points.
void reduceKnotMultiplicity(double* knots, int& knotCount, iges_genpoint3* points,
                            double* weights, int& pointCount, int degree)
{
    const int p = degree;
    if (p < 1 || knots == nullptr || knotCount < 2)
        return;
    // removePoint lowers pointCount before the weight is taken out, so the weights need their own
    // count to be shifted over their full length.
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
        // Reaching p + 2 copies is too many anywhere, p + 1 only away from the ends. The test i >=
        // p spares the leading run: with p = 3 its fourth copy is met at i = 2. The trailing run
        // is recognised by its value instead.
        const bool surplus = reached >= p + 2 || (reached >= p + 1 && i >= p && !trailing);
        const int point = i - p;
        // A surplus copy whose point index is out of range stays and is counted like any other,
        // since removing the knot alone would break the match with the points.
        if (surplus && point >= 0 && point < pointCount) {
            removeReal(knots, knotCount, i + 1);
            removePoint(points, pointCount, point);
            removeReal(weights, weightCount, point);
            // Neither i nor run moves after a removal: the next knot has slid into i + 1 and must
            // be compared with the same knots[i].
            continue;
        }
        run = reached;
        ++i;
    }
}

namespace {

// The homogeneous coordinates go to c[0] to c[2] and the weight to c[3], the layout that
// weightedOf reads back.
std::vector<IGES_HomogeneousPoint> homogeneousOf(const ZEMOPolygonWeight3D& polygon)
{
    std::vector<IGES_HomogeneousPoint> out;
    out.reserve(polygon.Count());
    for (const ZEMOWeightPoint3D& w : polygon.points()) {
        IGES_HomogeneousPoint h;
        const ZEMOPoint3D& c = w.GetHomogeneous();
        h.c[0] = c.x();
        h.c[1] = c.y();
        h.c[2] = c.z();
        h.c[3] = w.GetWeight();
        out.push_back(h);
    }
    return out;
}

// The stored coordinates are homogeneous, so they have to go through FromHomogeneous; read as
// plain positions they would displace points whose weight is not 1.
ZEMOPolygonWeight3D weightedOf(const std::vector<IGES_HomogeneousPoint>& points)
{
    ZEMOPolygonWeight3D polygon;
    for (const IGES_HomogeneousPoint& h : points)
        polygon.Add(ZEMOWeightPoint3D::FromHomogeneous(ZEMOPoint3D(h.c[0], h.c[1], h.c[2]), h.c[3]));
    return polygon;
}

Hb_Partition partitionOf(const std::vector<double>& knots, int degree)
{
    return Hb_Partition(knots, degree, false, Hb_Def::FuzzKnot);
}

} // namespace

// Periodicity is not recorded in the result, so whoever converts back has to supply it. Nothing is
// checked here either; the callers test isWellFormed before they go on.
IGES_KnotSpline<IGES_HomogeneousPoint> iges_neutralSpline(const ZEMOBSplineForm<ZEMOWeightPoint3D>& spline)
{
    IGES_KnotSpline<IGES_HomogeneousPoint> s;
    s.degree = spline.degree();
    s.knots = spline.getKnots().knots();
    s.elements = homogeneousOf(spline.getPolygon());
    return s;
}

ZEMOBSplineDef3D iges_hostSpline(const IGES_KnotSpline<IGES_HomogeneousPoint>& spline, bool periodic)
{
    if (!spline.isWellFormed())
        return ZEMOBSplineDef3D();
    return ZEMOBSplineDef3D(partitionOf(spline.knots, spline.degree), weightedOf(spline.elements), periodic);
}

IGES_KnotSpline<IGES_HomogeneousRow> iges_neutralPolygon(const ZEMOBSplinePolygon3D& polygon)
{
    IGES_KnotSpline<IGES_HomogeneousRow> s;
    s.degree = polygon.getKnots().degree();
    s.knots = polygon.getKnots().knots();
    for (const ZEMOPolygonWeight3D& row : polygon.getElements()) {
        // On the first row of a different length the rows collected so far are dropped, so no
        // partly converted polygon is handed on. Degree and knots stay filled in, which is why
        // callers go by isWellFormed.
        if (row.Count() != polygon.elementSize()) {
            s.elements.clear();
            return s;
        }
        s.elements.push_back(IGES_HomogeneousRow{homogeneousOf(row)});
    }
    return s;
}

ZEMOBSplinePolygon3D iges_hostPolygon(const IGES_KnotSpline<IGES_HomogeneousRow>& polygon, bool periodic)
{
    if (!polygon.isWellFormed())
        return ZEMOBSplinePolygon3D();
    ZEMOPolygonNetWeight3D rows;
    rows.reserve(polygon.elements.size());
    for (const IGES_HomogeneousRow& row : polygon.elements)
        rows.push_back(weightedOf(row.points));
    return ZEMOBSplinePolygon3D(partitionOf(polygon.knots, polygon.degree), rows, periodic);
}

namespace {

// The two host forms the utilities work on, each with its neutral conversion, its element
// count and the lines of its assertions. The steps below are written once for both.
template <class Host>
struct UtilForm;

template <>
struct UtilForm<ZEMOBSpline3D> {
    using Lines = IGES_BSpline3D;
    static int count(const ZEMOBSpline3D& s) { return s.controlCount(); }
    static IGES_KnotSpline<IGES_HomogeneousPoint> neutral(const ZEMOBSpline3D& s) { return iges_neutralSpline(s); }
    static ZEMOBSpline3D host(const IGES_KnotSpline<IGES_HomogeneousPoint>& s, bool periodic)
    {
        return ZEMOBSpline3D(iges_hostSpline(s, periodic));
    }
    static bool isValid(const ZEMOBSpline3D& s) { return s.isValid(); }
};

template <>
struct UtilForm<ZEMOBSplinePolygon3D> {
    using Lines = IGES_BSplinePolygon3D;
    static int count(const ZEMOBSplinePolygon3D& s) { return s.elementCount(); }
    static IGES_KnotSpline<IGES_HomogeneousRow> neutral(const ZEMOBSplinePolygon3D& s) { return iges_neutralPolygon(s); }
    static ZEMOBSplinePolygon3D host(const IGES_KnotSpline<IGES_HomogeneousRow>& s, bool periodic)
    {
        return iges_hostPolygon(s, periodic);
    }
    // Judged on the neutral form, so a polygon counts as valid here by the same test that the
    // steps below apply before working on it.
    static bool isValid(const ZEMOBSplinePolygon3D& s) { return iges_neutralPolygon(s).isWellFormed(); }
};

// Both hosts report under the source name of IGES_BSpline3D; only the line passed in tells them
// apart.
void assertSplineUtil(int line)
{
    Hb_ErrMgr::checkAbort();
    Hb_ErrMgr::doAssert(IGES_BSpline3D::kAssertSource, line);
}

// Declared ahead because insertKnotIn hands existing breaks to it.
template <class Host>
bool raiseKnotMultiplicityIn(Host& spline, int breakIndex, int multiplicity);

// Returns false when t lies outside the breaks or there are none; breakCount() comes first because
// the range test reads the first and last break. If t is already a break of a non-periodic spline,
// the answer is that of raiseKnotMultiplicityIn, which is false when the break has enough copies.
template <class Host>
bool insertKnotIn(Host& spline, double t, int multiplicity)
{
    const Hb_Partition& knots = spline.getKnots();
    if (knots.breakCount() == 0 || !Hb_Func::lesseq(knots[knots.begin()], t, Hb_Def::FuzzReal) ||
        !Hb_Func::lesseq(t, knots[knots.end()], Hb_Def::FuzzReal))
        return false;
    if (spline.isPeriodic()) {
        spline.insertPeriodicKnots(t, multiplicity);
        return true;
    }
    // A value that is a break already has that break raised.
    const int existing = knots.bsearch(t);
    if (existing >= 0)
        return raiseKnotMultiplicityIn(spline, existing, multiplicity);
    auto s = UtilForm<Host>::neutral(spline);
    // The first test used the breaks and FuzzReal, this one uses the domain of the neutral form
    // and FuzzKnot; t has to pass both.
    if (!s.isWellFormed() || t < s.domainLow() - Hb_Def::FuzzKnot || t > s.domainHigh() + Hb_Def::FuzzKnot)
        return false;
    iges_knotsteps::raiseMultiplicity(s, t, multiplicity);
    spline = UtilForm<Host>::host(s, false);
    return true;
}

// For a non-periodic spline, multiplicity is the total wanted, not the number of copies to add. At
// a break of multiplicity 1 in a degree 3 spline, asking for 3 goes on to raise it and asking for
// 1 returns false; a break already at 3 is refused whatever is asked. Such a spline is replaced
// only after the raise succeeded, so false leaves it unchanged.
template <class Host>
bool raiseKnotMultiplicityIn(Host& spline, int breakIndex, int multiplicity)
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
    auto s = UtilForm<Host>::neutral(spline);
    if (!s.isWellFormed() || !iges_knotsteps::raiseMultiplicity(s, t, multiplicity))
        return false;
    spline = UtilForm<Host>::host(s, false);
    return true;
}

// True means that the knot steps could split, not that both outputs were written: each is assigned
// only if its part is well formed and otherwise keeps what the caller had in it.
template <class Host>
bool splitAt(const Host& spline, double t, Host& left, Host& right)
{
    if (spline.isPeriodic() || UtilForm<Host>::count(spline) < 2)
        return false;
    const auto s = UtilForm<Host>::neutral(spline);
    decltype(UtilForm<Host>::neutral(spline)) l, r;
    if (!iges_knotsteps::split(s, t, l, r))
        return false;
    if (l.isWellFormed())
        left = UtilForm<Host>::host(l, false);
    if (r.isWellFormed())
        right = UtilForm<Host>::host(r, false);
    return true;
}

template <class Host>
Host openPeriodicAt(const Host& spline, double t)
{
    if (!spline.isPeriodic())
        return Host();
    Host open(spline.openPeriodic(t));
    if (!UtilForm<Host>::isValid(open))
        assertSplineUtil(UtilForm<Host>::Lines::kAssertOpenLookup);
    return open;
}

template <class Host>
Host subsetOver(const Host& spline, const Hb_Domain& d)
{
    using Lines = typename UtilForm<Host>::Lines;
    const Hb_Domain domain = spline.getDomain();
    if (!d.isFinite())
        assertSplineUtil(Lines::kAssertSubsetFinite);
    // A periodic spline can be cut across its seam, so only the others need d inside their domain.
    if (!spline.isPeriodic() && !domain.isContained(d))
        assertSplineUtil(Lines::kAssertSubsetInside);
    if (spline.isPeriodic()) {
        // Opening at d.low() makes the wanted range start the opened spline. For d from 3 to 5 it
        // is opened at 3, split at 5, and the left part is kept.
        const Host open = openPeriodicAt(spline, d.low());
        // Preset to the whole opened spline, which is then the result if splitAt refuses and
        // writes nothing.
        Host left = open;
        Host right;
        splitAt(open, d.high(), left, right);
        return left;
    }
    const auto s = UtilForm<Host>::neutral(spline);
    if (!s.isWellFormed())
        return spline;
    // Limits the cut to the domain: with a domain of 0 to 1 and d from -1e-9 to 0.5, it runs from
    // 0 to 0.5.
    const double a = d.low() < s.domainLow() ? s.domainLow() : d.low();
    const double b = d.high() > s.domainHigh() ? s.domainHigh() : d.high();
    return UtilForm<Host>::host(iges_knotsteps::subset(s, a, b), false);
}

} // namespace

bool IGES_BSpline3D::insertKnot(ZEMOBSpline3D& spline, double t, int multiplicity)
{
    return insertKnotIn(spline, t, multiplicity);
}

bool IGES_BSpline3D::raiseKnotMultiplicity(ZEMOBSpline3D& spline, int breakIndex, int multiplicity)
{
    return raiseKnotMultiplicityIn(spline, breakIndex, multiplicity);
}

// The spline comes by value, so left or right may be the very object the caller is splitting.
bool IGES_BSpline3D::split(ZEMOBSpline3D spline, double t, ZEMOBSpline3D& left, ZEMOBSpline3D& right)
{
    return splitAt(spline, t, left, right);
}

ZEMOBSpline3D IGES_BSpline3D::openPeriodic(const ZEMOBSpline3D& spline, double t)
{
    return openPeriodicAt(spline, t);
}

ZEMOBSpline3D IGES_BSpline3D::subset(const ZEMOBSpline3D& spline, const Hb_Domain& d)
{
    return subsetOver(spline, d);
}

bool IGES_BSplinePolygon3D::insertKnot(ZEMOBSplinePolygon3D& polygon, double t, int multiplicity)
{
    return insertKnotIn(polygon, t, multiplicity);
}

bool IGES_BSplinePolygon3D::raiseKnotMultiplicity(ZEMOBSplinePolygon3D& polygon, int breakIndex, int multiplicity)
{
    return raiseKnotMultiplicityIn(polygon, breakIndex, multiplicity);
}

bool IGES_BSplinePolygon3D::split(ZEMOBSplinePolygon3D polygon, double t, ZEMOBSplinePolygon3D& left,
                                  ZEMOBSplinePolygon3D& right)
{
    return splitAt(polygon, t, left, right);
}

ZEMOBSplinePolygon3D IGES_BSplinePolygon3D::openPeriodic(const ZEMOBSplinePolygon3D& polygon, double t)
{
    return openPeriodicAt(polygon, t);
}

ZEMOBSplinePolygon3D IGES_BSplinePolygon3D::subset(const ZEMOBSplinePolygon3D& polygon, const Hb_Domain& d)
{
    return subsetOver(polygon, d);
}

// Takes the net as one polygon in u, so a single cut serves the whole net and the v knots carry
// over unchanged. The result is non-periodic in u even when the net was periodic, while v keeps
// its flag.
ZEMOBSplineNetPoint3D IGES_BSplineNet::uSubset(const ZEMOBSplineNetPoint3D& net, const Hb_Domain& d)
{
    const ZEMOBSplinePolygon3D cut = IGES_BSplinePolygon3D::subset(net.asPolygonU(), d);
    return ZEMOBSplineNetPoint3D(cut.getKnots(), net.getVKnots(), cut.getElements(), false, net.isPeriodicV(),
                                 net.getUPoleKind(), net.getVPoleKind(), net.getFlag());
}

// Each u index gives a curve over the v knots, and the control points of its cut become one row of
// the new net. Here v ends up non-periodic and u keeps its knots and flag.
ZEMOBSplineNetPoint3D IGES_BSplineNet::vSubset(const ZEMOBSplineNetPoint3D& net, const Hb_Domain& d)
{
    ZEMOPolygonNetWeight3D rows;
    Hb_Partition knots;
    for (int i = 0; i < net.uCount(); ++i) {
        const ZEMOBSpline3D row(ZEMOBSplineDef3D(net.getVKnots(), net.getNet()[i], net.isPeriodicV()));
        const ZEMOBSpline3D cut = IGES_BSpline3D::subset(row, d);
        // Every row cuts onto one knot vector; a row that did not (a periodic row without the
        // periodic structure of the others) would make a net of rows that do not fit.
        if (i > 0 && cut.getKnots().knots() != knots.knots())
            return ZEMOBSplineNetPoint3D();
        // Row 0 sets the knots and later rows must equal them exactly, without a tolerance, so
        // after the loop this one vector fits the whole net.
        knots = cut.getKnots();
        rows.push_back(cut.getPolygon());
    }
    return ZEMOBSplineNetPoint3D(net.getUKnots(), knots, rows, net.isPeriodicU(), false, net.getUPoleKind(),
                                 net.getVPoleKind(), net.getFlag());
}
