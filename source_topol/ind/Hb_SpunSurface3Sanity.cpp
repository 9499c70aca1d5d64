/*
 * Finds where the generatrix of a surface of revolution crosses the spin axis and splits its
 * parameter domain there. The constructor reduces a given point to a reference point on the
 * generatrix; the doCallback() overloads, one for each kind of curve definition, then look for
 * crossings. Lines and ellipses use the reference point to choose the first span, while B-splines
 * record the pieces in parameter order. Results gather in m_firstSpan, m_secondSpan and
 * m_splitSpans, and the v range of the given span is kept throughout. Curve and definition
 * parameters differ, and getMap() leads from the first to the second.
 */
#include "Hb_SpunSurface3Sanity.h"

#include "Hb_Def.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 2.0 * Hb_Def::ZEMOPI;

// Top-down merge sort of a[lo..hi] (both included); of two equal values the left one first.
void sortParameters(ZEMODynamicArray<double>& a, int lo, int hi)
{
    if (hi <= lo)
        return;
    // Halving this way avoids the overflow that lo + hi could cause. For 3, 1, 2 the halves are
    // [0..1] and [2..2]; they become 1, 3 and 2, and merge to 1, 2, 3.
    const int mid = lo + (hi - lo) / 2;
    sortParameters(a, lo, mid);
    sortParameters(a, mid + 1, hi);
    std::vector<double> merged;
    merged.reserve(static_cast<std::size_t>(hi - lo + 1));
    int i = lo, j = mid + 1;
    while (i <= mid && j <= hi)
        merged.push_back(a[j] < a[i] ? a[j++] : a[i++]);
    while (i <= mid)
        merged.push_back(a[i++]);
    while (j <= hi)
        merged.push_back(a[j++]);
    for (int k = lo; k <= hi; ++k)
        a[k] = merged[static_cast<std::size_t>(k - lo)];
}

ZEMOPoint3D unit(ZEMOPoint3D v)
{
    v.Normalize();
    return v;
}

// The angle t brought into the turn that starts at d's low end.
double norm(double t, const Hb_Domain& d)
{
    double k = std::trunc(d.low() / kTwoPi);
    // trunc() rounds towards zero, so a negative low end needs one more turn down. For low = -π/2,
    // trunc gives 0 and k becomes -1.
    if (d.low() < -Hb_Def::FuzzReal)
        k -= 1.0;
    double shifted = t + kTwoPi * k;
    // One added turn is enough for t in the first turn. With low = -π/2, t = 7π/4 shifts to -π/4
    // and stays, while t = π/4 shifts to -7π/4, lies below low and comes back to π/4.
    if (shifted < d.low() - Hb_Def::FuzzReal)
        shifted += kTwoPi;
    return shifted;
}

// The points where a line in the plane of an ellipse meets it: the ellipse stretched along its
// minor axis into a circle of the major radius, the line stretched with it. False when the
// line misses or touches (distance above the radius - FuzzReal).
bool intersectEllipseLine(const ZEMOEllipseDef3D& e, const ZEMOLineDef3D& line, ZEMOPoint3D& p1, ZEMOPoint3D& p2)
{
    const ZEMOPoint3D& c = e.getCentre();
    const ZEMOPoint3D a = unit(e.getMajorAxis());
    const ZEMOPoint3D b = unit(e.getMinorAxis());
    const double radius = e.majorRadius();
    const double ratio = e.radiusRatio();
    // The ratio is a divisor in stretch(), so a flat ellipse is turned away first.
    if (ratio <= 0.0)
        return false;
    // With major radius 2 and ratio 0.5, the ellipse point at 1 on the minor axis moves to 2, on
    // the circle. Any part of v outside the ellipse's plane is dropped, so the line must lie in
    // that plane; the caller checks this.
    auto stretch = [&](const ZEMOPoint3D& v) { return a * v.ScalarProduct(a) + b * (v.ScalarProduct(b) / ratio); };
    const ZEMOPoint3D w = stretch(line.getPoint() - c);
    // Stretching changes the length of the direction, so it is normalised again; the projection
    // and the half chord below need a unit vector.
    const ZEMOPoint3D d = unit(stretch(unit(line.getDirection())));
    const ZEMOPoint3D foot = w - d * w.ScalarProduct(d);
    const double h = foot.Length();
    if (h > radius - Hb_Def::FuzzReal)
        return false;
    // foot is the point of the line nearest the centre, and s is half the chord. Radius 5 and h =
    // 3 give s = 4, so the crossings lie 4 either side of foot.
    const double s = std::sqrt(radius * radius - h * h);
    auto back = [&](const ZEMOPoint3D& q) { return c + a * q.ScalarProduct(a) + b * (q.ScalarProduct(b) * ratio); };
    p1 = back(foot - d * s);
    p2 = back(foot + d * s);
    return true;
}

Hb_Domain knotDomain(double low, double high)
{
    return Hb_Domain(low, high, Hb_Def::FuzzKnot);
}

// A definition-parameter interval in the curve's parameter.
Hb_Domain toCurve(const Hb_Domain& d, const Hb_LinMap& curveToDef)
{
    // The map leads from curve to definition parameter, hence the inverse.
    Hb_Domain mapped = d.apply(curveToDef.inverse());
    mapped.setTolerance(Hb_Def::FuzzKnot);
    return mapped;
}

} // namespace

Hb_SpunSurface3Sanity::Hb_SpunSurface3Sanity(const ZEMOCurve3DHandle& generatrix, const ZEMOLineDef3D& axis,
                                             const Hb_Domain& spinDomain, const Hb_Span& span, const ZEMOPoint3D& P)
    : m_generatrix(generatrix), m_axis(axis.getPoint(), unit(axis.getDirection())), m_spinDomain(spinDomain),
      m_firstSpan(span), m_splitSpans(10)
{
    // invertU() reads the axis and the spin domain, so it can run only after the initialiser list
    // has set them.
    if (m_generatrix)
        m_refPoint = m_generatrix->eval(invertU(P));
}

Hb_SpunSurface3Sanity::~Hb_SpunSurface3Sanity() = default;

// Splits p into its height along the axis, returned in along, and its radius. This relies on the
// unit direction set in the constructor. With the z axis through the origin, (3, 4, 7) gives
// height 7 and radius 5.
double Hb_SpunSurface3Sanity::axialDistance(const ZEMOPoint3D& p, double& along) const
{
    const ZEMOPoint3D w = p - m_axis.getPoint();
    along = w.ScalarProduct(m_axis.getDirection());
    return (w - m_axis.getDirection() * along).Length();
}

double Hb_SpunSurface3Sanity::invertU(const ZEMOPoint3D& p) const
{
    if (!m_generatrix)
        return 0.0;
    // Sampling needs a finite length, so an unbounded domain uses the curve's own inversion.
    if (!m_spinDomain.isFinite())
        return m_generatrix->invert(p);
    // The surface point nearest p lies on the meridian through p: minimise the distance, in
    // (radius, height) about the axis, between p and the generatrix points.
    double pz = 0.0;
    const double pr = axialDistance(p, pz);
    auto distance = [&](double u) {
        double z = 0.0;
        const double r = axialDistance(m_generatrix->eval(u), z);
        return (r - pr) * (r - pr) + (z - pz) * (z - pz);
    };
    // The distance may have several minima, so a coarse scan over both ends and the steps between
    // picks the neighbourhood for the finer search.
    const int samples = 256;
    const double low = m_spinDomain.low(), step = m_spinDomain.length() / samples;
    int best = 0;
    double bestValue = distance(low);
    for (int i = 1; i <= samples; ++i) {
        const double value = distance(low + i * step);
        if (value < bestValue) {
            bestValue = value;
            best = i;
        }
    }
    // Golden-section search around the best sample.
    double a = low + std::max(0, best - 1) * step, b = low + std::min(samples, best + 1) * step;
    // The bracket spans the samples on either side of the best one, cut off at the domain ends:
    // best = 0 gives samples 0 to 1, best = 10 gives 9 to 11. With this factor, about 0.618, one
    // inner point can be reused after each shrink, so each pass costs one new evaluation.
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double f1 = distance(x1), f2 = distance(x2);
    for (int i = 0; i < 100 && b - a > Hb_Def::FuzzKnot; ++i) {
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - g * (b - a);
            f1 = distance(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + g * (b - a);
            f2 = distance(x2);
        }
    }
    const double u = 0.5 * (a + b);
    // The search may settle in a poorer minimum if the bracket holds more than one, so the best
    // sample is kept as a fallback.
    return distance(u) <= bestValue ? u : low + best * step;
}

void Hb_SpunSurface3Sanity::doCallback(const ZEMOLineDef3D& def)
{
    // The line in the curve's parameter: root + m(t)·direction.
    const Hb_LinMap& m = getMap();
    const ZEMOLineDef3D line(def.getPoint() + def.getDirection() * m.offset(), def.getDirection() * m.scale());
    const ZEMOPoint3D n = line.getDirection().VectorProduct(m_axis.getDirection());
    const ZEMOPoint3D w = line.getPoint() - m_axis.getPoint();
    // n·w is zero only when line and axis share a plane, and n vanishes when they are parallel. In
    // either case there is no single crossing and the spans stay as they were.
    if (!Hb_Func::equal(n.ScalarProduct(w), 0.0, Hb_Def::FuzzReal) || Hb_Func::equal(n.Length(), 0.0, Hb_Def::FuzzReal))
        return;
    ZEMOPoint3D crossing;
    m_axis.intersectPlanarLines(line, crossing);
    const double tX = line.invert(crossing);
    const Hb_Domain& d = m_spinDomain;
    // A crossing at an end of the domain would split off an empty piece, so it changes nothing.
    if (!d.isFinite() || !d.isContained(tX) || d.isBoundary(tX))
        return;
    const double tRef = line.invert(m_refPoint);
    // Keeps the side that holds the reference point. For a domain of 0 to 10 and a crossing at 4,
    // a reference at 2 keeps [0, 4] and one at 7 keeps [4, 10].
    const Hb_Domain piece = tX > tRef ? knotDomain(d.low(), tX) : knotDomain(tX, d.high());
    m_firstSpan = Hb_Span(piece, m_firstSpan.v());
    m_splitSpans.Add(m_firstSpan);
}

void Hb_SpunSurface3Sanity::doCallback(const ZEMOEllipseDef3D& def)
{
    const Hb_LinMap m = getMap();
    const ZEMOPoint3D normal = def.getNormal();
    // The axis must lie in the ellipse's plane, by both its point and its direction, since
    // intersectEllipseLine() works only within that plane.
    if (!Hb_Func::equal(normal.ScalarProduct(def.getCentre() - m_axis.getPoint()), 0.0, Hb_Def::FuzzReal) ||
        !Hb_Func::equal(normal.ScalarProduct(m_axis.getDirection()), 0.0, Hb_Def::FuzzReal))
        return;
    ZEMOPoint3D p1, p2;
    if (!intersectEllipseLine(def, m_axis, p1, p2))
        return;
    // In the definition's parameter (the angle) from here on.
    const Hb_Domain d = m_spinDomain.apply(m);
    double t1 = norm(def.invert(p1), d), t2 = norm(def.invert(p2), d);
    if (t1 > t2)
        std::swap(t1, t2);
    std::vector<double> breaks{d.low()};
    for (double t : {t1, t2}) {
        // Crossings outside the domain or on its boundary are left out, so breaks stays in rising
        // order without empty pieces at the ends.
        if (d.isInside(t) && !d.isBoundary(t))
            breaks.push_back(t);
    }
    breaks.push_back(d.high());
    // The reference must go through the same map and the same turn as the breaks, or the
    // comparison with the pieces would be meaningless.
    const double tRef = norm(m.apply(invertU(m_refPoint)), d);
    Hb_Domain rest = knotDomain(0.0, 0.0);
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        const Hb_Domain pair = knotDomain(breaks[i], breaks[i + 1]);
        if (pair.isContained(tRef)) {
            m_firstSpan = Hb_Span(toCurve(pair, m), m_firstSpan.v());
            rest = knotDomain(pair.high(), d.high());
            break;
        }
        rest = pair;
    }
    // A remainder that begins at a full turn is moved back by one turn: [2π, 3π] becomes [0, π].
    if (Hb_Func::equal(rest.low(), kTwoPi, Hb_Def::FuzzReal) && rest.high() > kTwoPi)
        rest = knotDomain(0.0, rest.high() - kTwoPi);
    m_secondSpan = Hb_Span(toCurve(rest, m), m_firstSpan.v());
    m_splitSpans.Add(m_firstSpan);
    m_splitSpans.Add(m_secondSpan);
}

// Looks for crossings on the legs of the control polygon and turns each into a curve parameter by
// inversion. Rational splines are left alone.
void Hb_SpunSurface3Sanity::doCallback(const ZEMOBSCurveDef3D& def)
{
    const ZEMOBSplineDef3D& spline = def.getData();
    if (spline.isRational())
        return;
    const Hb_LinMap m = getMap();
    const Hb_Domain d = m_spinDomain.apply(m);
    const ZEMOPolygonWeight3D& polygon = spline.getPolygon();
    ZEMODynamicArray<double> params;
    for (int i = 1; i < polygon.Count(); ++i) {
        const ZEMOPoint3D a = polygon[i - 1].GetCoords(), b = polygon[i].GetCoords();
        const ZEMOLineDef3D leg(a, b - a);
        const ZEMOPoint3D n = leg.getDirection().VectorProduct(m_axis.getDirection());
        if (Hb_Func::equal(n.Length(), 0.0, Hb_Def::FuzzReal))
            return; // a leg parallel to the axis: nothing is recorded
        ZEMOPoint3D crossing;
        m_axis.intersectPlanarLines(leg, crossing);
        // Seen from a point between a and b, the two ends lie in opposite directions, so the unit
        // vectors cancel. On a leg from 0 to 10, a crossing at 4 gives a sum of 0 and one at 12
        // gives length 2. At an end one of the vectors has no direction, hence the separate
        // distance tests.
        const bool between = (unit(crossing - a) + unit(crossing - b)).Length() <= Hb_Def::FuzzReal;
        const bool onLeg = between || (crossing - a).Length() <= Hb_Def::FuzzReal ||
                           (crossing - b).Length() <= Hb_Def::FuzzReal;
        if (!onLeg)
            continue;
        const double t = def.invert(crossing);
        if (d.isInside(t))
            params.Add(t);
    }
    const int count = params.Count();
    if (count == 0)
        return;
    // This must come before the domain ends are inserted, while the first and last entries are
    // still crossings.
    if (count >= 2 && (spline.eval(params[0]) - spline.eval(params[count - 1])).Length() <= Hb_Def::FuzzReal)
        closedCrossing = true;
    params.InsertAt(0, d.low());
    params.Add(d.high());
    // Crossings were found in leg order, which need not be parameter order. With the two ends
    // added, the last index is count + 1.
    sortParameters(params, 0, count + 1);
    for (int j = 1; j < params.Count(); ++j) {
        const Hb_Domain piece = knotDomain(params[j - 1], params[j]);
        // Repeated parameters give pieces of no length, which are dropped. For 0, 4, 4, 7, 10 the
        // pieces kept are [0, 4], [4, 7] and [7, 10].
        if (piece.length() > Hb_Def::FuzzReal)
            m_splitSpans.Add(Hb_Span(toCurve(piece, m), m_firstSpan.v()));
    }
    if (m_splitSpans.Count() >= 1)
        m_firstSpan = m_splitSpans[0];
    if (m_splitSpans.Count() >= 2)
        m_secondSpan = m_splitSpans[1];
}
