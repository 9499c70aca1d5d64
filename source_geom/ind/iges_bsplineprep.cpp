/*
 * Turns a B-spline curve entity 126 into a checked spline that is clamped at both ends and placed
 * by the entity's transformation, with its parameter range and a periodic flag. The raw arrays are
 * validated first, then knot multiplicities are reduced, closure is decided, the ends are clamped
 * and the points are moved last. The result is written only once everything has succeeded, so a
 * false answer leaves the caller's structure untouched.
 */
#include "IGES_Def.h"
#include "IGES_System.h"
#include "iges_bsplinecrv_126.h"
#include "iges_morph.h"
#include "iges_splineutil.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

double pointDistance(const IGES_HomogeneousPoint& a, const IGES_HomogeneousPoint& b)
{
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double d = a.cartesian(i) - b.cartesian(i);
        sum += d * d;
    }
    return std::sqrt(sum);
}

bool geometricallyClosed(const std::vector<IGES_HomogeneousPoint>& pts, int p)
{
    const int n = static_cast<int>(pts.size());
    // The second test below finds a closed curve with unclamped ends, whose first p points return
    // as its last p. Only the outer pairs are compared: for p = 3 and 8 points, 0 with 5 and 2
    // with 7.
    if (n <= 2)
        return false;
    const double tol = std::min(Hb_Def::FuzzPos, IGES_Def::geomtolerance);
    if (pointDistance(pts.front(), pts.back()) <= tol)
        return true;
    return p > 1 && 2 * p <= n && pointDistance(pts[0], pts[n - p]) <= tol &&
           pointDistance(pts[p - 1], pts[n - 1]) <= tol;
}

} // namespace

bool iges_prepareBSplineCurve(iges_bsplinecrv_126* entity, IGES_PreparedBSpline& out)
{
    if (entity == nullptr || !entity->is_Valid())
        return false;
    const int p = entity->getDegree();
    int pointCount = entity->getNoCtrlPts();
    int knotCount = entity->getNoKnots();
    // Degree 3 with 4 points, for instance, needs exactly 8 knots.
    if (p < 1 || pointCount < p + 1 || knotCount != pointCount + p + 1)
        return false;
    // The getters hand over new[] arrays; the unique_ptrs free them on the early returns too.
    const std::unique_ptr<double[]> knots(entity->getKnots());
    const std::unique_ptr<double[]> weights(entity->getWeights());
    const std::unique_ptr<iges_genpoint3[]> points(entity->getCtrlPoint());

    bool allEqual = true;
    for (int i = 1; i < knotCount; ++i) {
        if (knots[i] < knots[i - 1])
            return false;
        if (knots[i] - knots[i - 1] > 1e-12)
            allEqual = false;
    }
    if (allEqual)
        return false;

    reduceKnotMultiplicity(knots.get(), knotCount, points.get(), weights.get(), pointCount, p);

    IGES_KnotSpline<IGES_HomogeneousPoint> s;
    s.degree = p;
    s.knots.assign(knots.get(), knots.get() + knotCount);
    // The flag is inverted: 0 means rational.
    const bool rational = entity->isRational() == 0;
    for (int i = 0; i < pointCount; ++i) {
        double w = rational ? weights[i] : 1.0;
        // Zero, tiny and negative weights all become 1.
        if (w < Hb_Def::FuzzReal)
            w = 1.0;
        s.elements.emplace_back(points[i].x(), points[i].y(), points[i].z(), w);
    }
    if (!s.isWellFormed())
        return false;

    // Taken before any knot is inserted, so wasClamped describes the input and clampToDomain still
    // runs after the raising below.
    const bool clamped = s.multiplicity(s.domainLow()) >= p && s.multiplicity(s.domainHigh()) >= p;
    if (entity->isClosed() == 0 && !clamped) {
        iges_knotsteps::raiseMultiplicity(s, s.domainLow(), p);
        iges_knotsteps::raiseMultiplicity(s, s.domainHigh(), p);
    }

    bool periodic = entity->isClosed() != 0;
    if (IGES_Def::current_status == IGES_Def::STATUS_READING) {
        // While reading, the geometry overrules the file's closed flag, and a mismatch is only
        // logged.
        const bool closed = geometricallyClosed(s.elements, p);
        if (closed != (entity->isClosed() == 1)) {
            IGES_System::getSink() << "Incorrect closed flag for bspline in input file. DE: "
                                   << entity->DE_line() << ZEMOStreamFormatter::endl;
        }
        periodic = closed;
    }
    if (p == 2 && s.count() < 4)
        periodic = false;

    if (!clamped)
        s = iges_knotsteps::clampToDomain(s);

    const double klo = s.domainLow();
    const double khi = s.domainHigh();
    const double v0 = entity->getStartParam();
    const double v1 = entity->getEndParam();
    const bool containsKnots = v0 - Hb_Def::FuzzKnot <= klo && khi <= v1 + Hb_Def::FuzzKnot;
    double low = containsKnots ? klo : v0;
    double high = containsKnots ? khi : v1;
    // An empty or reversed range falls back to the whole knot domain.
    if (!(high > low + Hb_Def::FuzzReal)) {
        low = klo;
        high = khi;
    }

    ZEMOMorph3D morph;
    if (getMorphFromEntity(entity, morph)) {
        for (IGES_HomogeneousPoint& h : s.elements) {
            const ZEMOPoint3D placed =
                morph.Apply(ZEMOPoint3D(h.cartesian(0), h.cartesian(1), h.cartesian(2)));
            // Only the position moves; the weight is carried over.
            h = IGES_HomogeneousPoint(placed.x(), placed.y(), placed.z(), h.weight());
        }
    }

    out.spline = std::move(s);
    out.periodic = periodic;
    out.wasClamped = clamped;
    out.low = low;
    out.high = high;
    return true;
}
