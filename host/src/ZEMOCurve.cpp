// Curve definitions, base curves and curves with a parameter map.
#include "ZEMOCurve.h"

#include "ZEMONewton.h"

#include "Hb_Def.h"
#include "ZEMOStreamFormatter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kTwoPi = 2.0 * Hb_Def::ZEMOPI;

double dot(const ZEMOPoint3D& a, const ZEMOPoint3D& b)
{
    return a.ScalarProduct(b);
}
double dot(const ZEMOPoint2D& a, const ZEMOPoint2D& b)
{
    return a.ScalarProduct(b);
}

// Looks at the first `dimension` coordinates, so that number must not exceed what P has. One NaN
// or infinity is enough to fail.
template <class P>
bool finitePoint(const P& p, int dimension)
{
    for (int i = 0; i < dimension; ++i) {
        if (!std::isfinite(p[i]))
            return false;
    }
    return true;
}

// A point type other than the 3D one counts as two-dimensional.
template <class P>
constexpr int dimensionOf()
{
    return std::is_same<P, ZEMOPoint3D>::value ? 3 : 2;
}

// Fills a derivative record from an evaluation of `order` entries.
template <class Derivs, class Eval>
typename std::decay<decltype(std::declval<Derivs>()[0])>::type evalInto(Derivs* derivatives, Eval&& eval)
{
    using P = typename std::decay<decltype(std::declval<Derivs>()[0])>::type;
    // Without a record, only order 0 is computed, into a local point. With one, its entry count
    // sets the order: 3 entries ask for the point and the first and second derivatives. A record
    // therefore needs at least one entry.
    if (!derivatives) {
        P p;
        eval(0, &p);
        return p;
    }
    eval(derivatives->count() - 1, derivatives->data());
    return (*derivatives)[0];
}

// Ends of a domain usable for sampling: an empty or infinite domain gives the fallback.
Hb_Domain finiteOr(const Hb_Domain& d, const Hb_Domain& fallback)
{
    // A domain no longer than FuzzKnot also gives the fallback, so a near-zero interval is widened
    // to the whole fallback range.
    if (d.isFinite() && d.length() > Hb_Def::FuzzKnot)
        return d;
    return fallback;
}

} // namespace

// ---- line definition ------------------------------------------------------------------------

template <class Tr>
bool ZEMOLineDefT<Tr>::isValid() const
{
    // A near-zero direction would map all parameters to practically one point.
    return m_direction.Length() > Hb_Def::FuzzReal && finitePoint(m_point, dimensionOf<Point>());
}

template <class Tr>
void ZEMOLineDefT<Tr>::eval(double t, int order, Point* out) const
{
    out[0] = m_point + m_direction * t;
    if (order >= 1)
        out[1] = m_direction;
    // The first derivative is constant, so higher entries are overwritten with Point() instead of
    // keeping old contents.
    for (int k = 2; k <= order; ++k)
        out[k] = Point();
}

// Projects p onto the line. Dividing by the squared length makes up for a direction that is not of
// unit length: with point (0, 0), direction (2, 0) and p = (6, 1) the result is 12 / 4 = 3, and
// eval at 3 gives (6, 0).
template <class Tr>
double ZEMOLineDefT<Tr>::invert(const Point& p) const
{
    const double dd = dot(m_direction, m_direction);
    // The negated test also catches a NaN direction, which a plain dd <= 0.0 would let through.
    if (!(dd > 0.0))
        return 0.0;
    return dot(p - m_point, m_direction) / dd;
}

// The direction is a displacement, not a position, so it goes through ApplyVector. It is not
// normalized afterwards, because its length sets the speed of the parameter.
template <class Tr>
void ZEMOLineDefT<Tr>::apply(const typename Tr::Morph& morph)
{
    m_point = morph.Apply(m_point);
    m_direction = morph.ApplyVector(m_direction);
}

// Builds a degree 1 spline with doubled end knots: d = [2, 5] gives knots 2, 2, 5, 5 and two
// control points of weight 1, so the spline keeps the line's own parameter. An unbounded or too
// short d gives a default definition; unlike the ellipse, a line has no finite range to fall back
// on.
template <class Tr>
typename Tr::BSplineDef ZEMOLineDefT<Tr>::bspline(const Hb_Domain& d) const
{
    if (!isValid() || !d.isFinite() || !(d.length() > Hb_Def::FuzzKnot))
        return typename Tr::BSplineDef();
    using WP = typename std::decay<decltype(typename Tr::BSplineDef().getPolygon()[0])>::type;
    const double knots[4] = {d.low(), d.low(), d.high(), d.high()};
    ZEMOPolygonWeightT<WP> polygon;
    polygon.Add(WP(m_point + m_direction * d.low(), 1.0));
    polygon.Add(WP(m_point + m_direction * d.high(), 1.0));
    return typename Tr::BSplineDef(Hb_Partition(knots, 4, 1, false, Hb_Def::FuzzKnot), polygon, false);
}

// Finds the closest points of the two lines and accepts them as an intersection when they lie
// within FuzzPos. For the x axis with direction (1, 0, 0) and a line from (2, -1, 0) along (0, 1,
// 0), w is (-2, 1, 0), d = -2 and e = 1, which gives s = 2, u = 1 and the point (2, 0, 0).
bool ZEMOLineDef3D::intersectPlanarLines(const ZEMOLineDef3D& other, ZEMOPoint3D& point, double* t, double* otherT) const
{
    const ZEMOPoint3D& d1 = getDirection();
    const ZEMOPoint3D& d2 = other.getDirection();
    const ZEMOPoint3D w = getPoint() - other.getPoint();
    const double a = d1.ScalarProduct(d1);
    const double b = d1.ScalarProduct(d2);
    const double c = d2.ScalarProduct(d2);
    const double d = d1.ScalarProduct(w);
    const double e = d2.ScalarProduct(w);
    const double denominator = a * c - b * b;
    // The denominator is a * c times the squared sine of the angle between the lines. Scaling the
    // limit by a * c makes the test independent of the direction lengths.
    if (!(denominator > Hb_Def::FuzzReal * a * c) || !(a > 0.0) || !(c > 0.0))
        return false; // parallel (or a zero direction)
    const double s = (b * e - c * d) / denominator;
    const double u = (a * e - b * d) / denominator;
    const ZEMOPoint3D p1 = getPoint() + d1 * s;
    const ZEMOPoint3D p2 = other.getPoint() + d2 * u;
    // The midpoint and both parameters are written even when the lines turn out to be skew and the
    // result is false. After the parallel exit above, the outputs are untouched.
    point = (p1 + p2) * 0.5;
    if (t)
        *t = s;
    if (otherT)
        *otherT = u;
    return (p1 - p2).Length() <= Hb_Def::FuzzPos;
}

// ---- ellipse definition ---------------------------------------------------------------------

template <class Tr>
double ZEMOEllipseDefT<Tr>::radiusRatio() const
{
    const double major = majorRadius();
    return major > 0.0 ? minorRadius() / major : 0.0;
}

template <class Tr>
bool ZEMOEllipseDefT<Tr>::isValid() const
{
    return majorRadius() > Hb_Def::FuzzReal && minorRadius() > Hb_Def::FuzzReal
        && finitePoint(m_centre, dimensionOf<Point>());
}

template <class Tr>
void ZEMOEllipseDefT<Tr>::eval(double t, int order, Point* out) const
{
    const double c = std::cos(t);
    const double s = std::sin(t);
    out[0] = m_centre + m_major * c + m_minor * s;
    // The k-th derivative turns (cos, sin) by k quarter turns.
    double ck = c;
    double sk = s;
    // Each pass replaces (ck, sk) by (-sk, ck); the temporaries are needed because both new values
    // use the old pair. At t = 0 the first derivative is m_minor and the second is -m_major.
    for (int k = 1; k <= order; ++k) {
        const double nc = -sk;
        const double ns = ck;
        ck = nc;
        sk = ns;
        out[k] = m_major * ck + m_minor * sk;
    }
}

// Returns a parameter in [0, 2 pi) for the ellipse point nearest to p. A circle is solved directly
// by the angle; unequal or skewed axes need a search, since the direction angle of p is then
// generally not the parameter of the nearest point.
template <class Tr>
double ZEMOEllipseDefT<Tr>::invert(const Point& p) const
{
    const Point q = p - m_centre;
    const double aa = dot(m_major, m_major);
    const double bb = dot(m_minor, m_minor);
    // A zero axis contributes 0 here instead of a division by zero.
    const double x = aa > 0.0 ? dot(q, m_major) / aa : 0.0;
    const double y = bb > 0.0 ? dot(q, m_minor) / bb : 0.0;
    double t = std::atan2(y * std::sqrt(bb), x * std::sqrt(aa));
    // Orthogonal axes of equal length: the angle is exact. Otherwise refine on the distance.
    if (std::fabs(aa - bb) > Hb_Def::FuzzReal * std::max(aa, bb) || std::fabs(dot(m_major, m_minor)) > Hb_Def::FuzzReal * aa) {
        // The distance can have more than one local minimum around an ellipse, and Newton steps
        // settle on one near their start. Comparing 32 samples, 11.25 degrees apart, picks a start
        // close to the best one.
        double best = t;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (int i = 0; i < 32; ++i) {
            const double s = kTwoPi * i / 32.0;
            Point e;
            eval(s, 0, &e);
            const double distance = (e - p).Length();
            if (distance < bestDistance) {
                bestDistance = distance;
                best = s;
            }
        }
        t = zemo_detail::nearestByNewton(p, best, 0.0, kTwoPi, true, [this](double s, Point* d) { eval(s, 2, d); });
    }
    // fmod keeps the sign of t, so an angle of -0.5 stays negative and becomes about 5.783 after
    // adding a full turn.
    t = std::fmod(t, kTwoPi);
    if (t < 0.0)
        t += kTwoPi;
    // Adding a full turn to a tiny negative angle can round to exactly kTwoPi, which would break
    // the half-open range.
    if (t >= kTwoPi)
        t = 0.0;
    return t;
}

// The axes are morphed separately and not made perpendicular again, which is why invert tests
// their dot product as well as their lengths.
template <class Tr>
void ZEMOEllipseDefT<Tr>::apply(const typename Tr::Morph& morph)
{
    m_centre = morph.Apply(m_centre);
    m_major = morph.ApplyVector(m_major);
    m_minor = morph.ApplyVector(m_minor);
}

// Builds a degree 2 rational spline from arcs of at most a quarter turn, neighbours sharing an end
// point. The range [0, pi] gives 2 arcs, 5 control points and the knots 0, 0, 0, pi/2, pi/2, pi,
// pi, pi. Within an arc the spline parameter is not exactly the angle; the two agree at the knots
// and at mid-arc.
template <class Tr>
typename Tr::BSplineDef ZEMOEllipseDefT<Tr>::bspline(const Hb_Domain& whole) const
{
    const Hb_Domain d = finiteOr(whole, Hb_Domain(0.0, kTwoPi, Hb_Def::FuzzKnot));
    if (!isValid())
        return typename Tr::BSplineDef();
    using WP = typename std::decay<decltype(typename Tr::BSplineDef().getPolygon()[0])>::type;
    // The small subtraction keeps rounding from adding an arc when the length is a whole number of
    // quarter turns. Short arcs also keep w at about 0.707 or more, so the division by w below is
    // well conditioned and the weights stay positive.
    const int arcs = std::max(1, static_cast<int>(std::ceil(d.length() / (0.5 * Hb_Def::ZEMOPI) - 1e-9)));
    const double step = d.length() / arcs;
    const double w = std::cos(0.5 * step);
    std::vector<double> knots(3, d.low());
    ZEMOPolygonWeightT<WP> polygon;
    for (int i = 0; i < arcs; ++i) {
        const double a0 = d.low() + i * step;
        const double mid = a0 + 0.5 * step;
        Point start;
        eval(a0, 0, &start);
        if (i == 0)
            polygon.Add(WP(start, 1.0));
        // The shoulder point lies where the end tangents meet: on the mid-angle ray at 1/w.
        const Point shoulder = m_centre + (m_major * std::cos(mid) + m_minor * std::sin(mid)) * (1.0 / w);
        // For a unit circle and the arc from 0 to pi/2, the mid-angle point (0.707, 0.707) divided
        // by w = 0.707 gives the corner (1, 1).
        polygon.Add(WP(shoulder, w));
        Point end;
        eval(a0 + step, 0, &end);
        polygon.Add(WP(end, 1.0));
        // The last knot is taken from d itself, so accumulated rounding in a0 + step cannot shift
        // the end of the domain. Inner knots are doubled, the end knot tripled.
        const double knot = i + 1 == arcs ? d.high() : a0 + step;
        knots.insert(knots.end(), i + 1 == arcs ? 3 : 2, knot);
    }
    return typename Tr::BSplineDef(Hb_Partition(knots, 2, false, Hb_Def::FuzzKnot), polygon, false);
}

// Unit vector, right-handed from the major to the minor axis. Axes whose product cannot be
// normalized, such as parallel ones, give ZEMOPoint3D().
ZEMOPoint3D ZEMOEllipseDef3D::getNormal() const
{
    ZEMOPoint3D n = getMajorAxis().VectorProduct(getMinorAxis());
    if (!n.Normalize())
        return ZEMOPoint3D();
    return n;
}

// ---- snapper ------------------------------------------------------------------------------

template <class P>
ZEMOSnapperT<P>::ZEMOSnapperT() : m_tolerance(Hb_Def::FuzzSnap)
{
}

// Moves t onto an end of d when it lies within the tolerance, and returns it unchanged otherwise.
// The low end is tested first and wins if both are in reach. Infinite ends never match a finite t.
template <class P>
double ZEMOSnapperT<P>::snapParameter(double t, const Hb_Domain& d) const
{
    if (d.isEmpty())
        return t;
    if (std::fabs(t - d.low()) <= m_tolerance)
        return d.low();
    if (std::fabs(t - d.high()) <= m_tolerance)
        return d.high();
    return t;
}

template <class P>
bool ZEMOSnapperT<P>::snapPoint(P& p, const P& target) const
{
    // Negated so that a NaN distance counts as no match and leaves p as it was.
    if (!((p - target).Length() <= m_tolerance))
        return false;
    p = target;
    return true;
}

// ---- base curve ---------------------------------------------------------------------------

template <class Tr>
bool ZEMOBaseCurveT<Tr>::isDefined() const
{
    const Hb_Domain range = principalRange();
    if (range.isEmpty())
        return false;
    const int dim = dimensionOf<Point>();
    // An unbounded range has no end points to evaluate, so a single point at the parameter in
    // range closest to 0 stands for the curve.
    if (!range.isFinite())
        return finitePoint(eval(range.clamp(0.0)), dim);
    return finitePoint(eval(range.low()), dim) && finitePoint(eval(range.high()), dim);
}

// The copy is a B-spline over the principal range, whatever kind of curve it was made from. An
// unbounded range gives an empty handle, so callers must test the result.
template <class Tr>
typename ZEMOBaseCurveT<Tr>::Handle ZEMOBaseCurveT<Tr>::clone() const
{
    const Hb_Domain range = principalRange();
    if (!range.isFinite())
        return Handle();
    return ZEMODefCurveT<Tr, typename Tr::BSCurveDef, typename Tr::BSCurve>::Make(typename Tr::BSCurveDef(bspline(range)));
}

// Refines seed towards the parameter nearest to p, within d when d is finite and without limits
// otherwise. Each step needs the point and two derivatives, hence records of 3 entries.
template <class Tr>
double ZEMOBaseCurveT<Tr>::invertNewton(const Point& p, double seed, const Hb_Domain& d) const
{
    const double low = d.isFinite() ? d.low() : -std::numeric_limits<double>::infinity();
    const double high = d.isFinite() ? d.high() : std::numeric_limits<double>::infinity();
    return zemo_detail::nearestByNewton(p, seed, low, high, false, [this](double t, Point* out) {
        typename Tr::Derivatives derivs(3);
        eval(t, &derivs);
        for (int k = 0; k < 3; ++k)
            out[k] = derivs[k];
    });
}

// Inverts p, pulls the parameter onto an end of the range if it is close, and then measures the
// distance at the snapped parameter. t is set even when the result is false.
template <class Tr>
bool ZEMOBaseCurveT<Tr>::snapToPoint(const Point& p, double& t, double tolerance) const
{
    t = invert(p);
    const typename Tr::Snapper* snapper = getSnapper();
    t = snapper->snapParameter(t, principalRange());
    // getSnapper hands over a newly allocated object, so an override must also return one that can
    // be deleted here.
    delete snapper;
    return (eval(t) - p).Length() <= tolerance;
}

// Integrates the length of the first derivative with the 5-point Gauss-Legendre rule on 32 equal
// pieces, 160 evaluations in all. The nodes x lie in [-1, 1] and the weights add up to 2, so both
// are scaled by half the piece width. The result is an approximation unless the speed is a
// polynomial of low degree.
template <class Tr>
double ZEMOBaseCurveT<Tr>::length(const Hb_Domain& d) const
{
    if (!d.isFinite())
        return d.isEmpty() ? 0.0 : std::numeric_limits<double>::infinity();
    static const double x[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640, 0.9061798459386640};
    static const double w[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891, 0.2369268850561891};
    const int pieces = 32;
    const double h = d.length() / pieces;
    double total = 0.0;
    for (int i = 0; i < pieces; ++i) {
        const double mid = d.low() + (i + 0.5) * h;
        for (int k = 0; k < 5; ++k) {
            typename Tr::Derivatives derivs(2);
            eval(mid + 0.5 * h * x[k], &derivs);
            total += w[k] * 0.5 * h * derivs[1].Length();
        }
    }
    return total;
}

// Points are added to what box already holds. If the spline has no control points, the result is
// that of Check on the box as it came in.
template <class Tr>
ZEMIResult ZEMOBaseCurveT<Tr>::GetBoundingBox(const Hb_Domain& d, typename Tr::Box& box) const
{
    // The control points of the B-spline over d hold the curve (convex hull, positive weights).
    const typename Tr::BSplineDef def = bspline(d);
    for (int i = 0; i < def.controlCount(); ++i)
        box.Add(def.getPolygon()[i].GetCoords());
    return box.Check();
}

template <class Tr>
void ZEMOBaseCurveT<Tr>::traverse(typename Tr::Callback* callback) const
{
    if (callback)
        callback->doDefaultCallback();
}

template <class Tr>
typename Tr::Snapper* ZEMOBaseCurveT<Tr>::getSnapper() const
{
    return new typename Tr::Snapper();
}

template <class Tr>
void ZEMOBaseCurveT<Tr>::dump(ZEMOStreamFormatter& out) const
{
    const Hb_Domain range = principalRange();
    out << GetName() << " over [" << range.low() << ", " << range.high() << "]" << ZEMOStreamFormatter::endl;
}

// ---- per-kind services of the definitions ------------------------------------------------------

template <class Tr>
Hb_Domain ZEMOLineDefT<Tr>::principalRange() const
{
    const double inf = std::numeric_limits<double>::infinity();
    // The infinite ends make isFinite() false, which callers must test before evaluating at low()
    // or high().
    return Hb_Domain(-inf, inf, Hb_Def::FuzzKnot);
}

// A straight segment lies within the box of its two ends. An unbounded d adds nothing.
template <class Tr>
void ZEMOLineDefT<Tr>::addToBox(const Hb_Domain& d, typename Tr::Box& box) const
{
    if (!d.isFinite())
        return;
    Point p[2];
    eval(d.low(), 0, &p[0]);
    eval(d.high(), 0, &p[1]);
    box.Add(p[0]);
    box.Add(p[1]);
}

template <class Tr>
Hb_Domain ZEMOEllipseDefT<Tr>::principalRange() const
{
    return Hb_Domain(0.0, kTwoPi, Hb_Def::FuzzKnot);
}

// Adds the two ends of the range and each coordinate's extremes that fall inside it, giving a
// tighter box than control points would. An unbounded or too short d is treated as a full turn.
template <class Tr>
void ZEMOEllipseDefT<Tr>::addToBox(const Hb_Domain& d, typename Tr::Box& box) const
{
    const Hb_Domain range = finiteOr(d, principalRange());
    Point p;
    eval(range.low(), 0, &p);
    box.Add(p);
    eval(range.high(), 0, &p);
    box.Add(p);
    // Each coordinate c(t) = centre + M cos t + m sin t is extreme where tan t = m / M.
    const int dim = dimensionOf<Point>();
    for (int i = 0; i < dim; ++i) {
        // With M = 3 and m = 4 on one axis, t0 is about 0.927 and the coordinate there is centre +
        // 3 * 0.6 + 4 * 0.8 = centre + 5; half a turn on it is centre - 5.
        const double t0 = std::atan2(m_minor[i], m_major[i]);
        // Extremes repeat every half turn. The candidates start at or before the full turn holding
        // range.low() and run past range.high(); the test inside drops those out of range.
        for (int k = -1; k <= 2 * static_cast<int>(std::ceil(range.length() / kTwoPi)) + 2; ++k) {
            const double t = t0 + k * Hb_Def::ZEMOPI + std::floor(range.low() / kTwoPi) * kTwoPi;
            if (t >= range.low() && t <= range.high()) {
                eval(t, 0, &p);
                box.Add(p);
            }
        }
    }
}

// Returns the whole spline when d is unbounded, too short or the same as its domain, and a cut-out
// piece otherwise.
template <class Tr>
typename Tr::BSplineDef ZEMOBSCurveDefT<Tr>::bspline(const Hb_Domain& d) const
{
    const Hb_Domain domain = m_data.getDomain();
    if (!d.isFinite() || !(d.length() > Hb_Def::FuzzKnot) || d.isSame(domain, -1.0))
        return m_data;
    // A non-periodic spline has nothing beyond its ends, so d is clipped to the domain first. A
    // periodic one receives d as it is.
    if (!m_data.isPeriodic() && !domain.isContained(d))
        return m_data.subset(Hb_Domain(std::max(d.low(), domain.low()), std::min(d.high(), domain.high()), d.tolerance()));
    return m_data.subset(d);
}

// Uses the control points of the piece over d, not of the whole spline, which keeps the box closer
// to the part asked for. It can still be larger than the curve.
template <class Tr>
void ZEMOBSCurveDefT<Tr>::addToBox(const Hb_Domain& d, typename Tr::Box& box) const
{
    const typename Tr::BSplineDef def = bspline(d);
    for (int i = 0; i < def.controlCount(); ++i)
        box.Add(def.getPolygon()[i].GetCoords());
}

// ---- curves of one definition ---------------------------------------------------------------

template <class Tr, class Def, class Final>
typename Tr::Point ZEMODefCurveT<Tr, Def, Final>::eval(double t, typename Tr::Derivatives* derivatives) const
{
    // The definitions know just an order and a plain array; evalInto derives both from the record.
    return evalInto(derivatives, [&](int order, Point* out) { m_def.eval(t, order, out); });
}

template <class Tr, class Def, class Final>
double ZEMODefCurveT<Tr, Def, Final>::invert(const Point& p, typename Tr::Derivatives* derivatives) const
{
    const double t = m_def.invert(p);
    if (derivatives)
        eval(t, derivatives);
    return t;
}

// ---- curve with a parameter map --------------------------------------------------------------

template <class Tr>
typename Tr::Point ZEMOCurveT<Tr>::eval(double t, typename Tr::Derivatives* derivatives) const
{
    // Without a base the record is cleared too, so the caller does not read values from an earlier
    // evaluation.
    if (!m_base) {
        if (derivatives) {
            for (int k = 0; k < derivatives->count(); ++k)
                (*derivatives)[k] = Point();
        }
        return Point();
    }
    const Point p = m_base->eval(m_map.apply(t), derivatives);
    if (derivatives) {
        double factor = 1.0;
        // Chain rule for the linear map: the k-th derivative gains the k-th power of the scale.
        // With scale 2 the first derivative is multiplied by 2 and the second by 4; entry 0, the
        // point, is left alone.
        for (int k = 1; k < derivatives->count(); ++k) {
            factor *= m_map.scale();
            (*derivatives)[k] = (*derivatives)[k] * factor;
        }
    }
    return p;
}

template <class Tr>
double ZEMOCurveT<Tr>::invert(const Point& p, typename Tr::Derivatives* derivatives) const
{
    if (!m_base)
        return 0.0;
    const double s = m_base->invert(p);
    // The base answers in its own parameter, so the map is undone to get the parameter of this
    // curve.
    const double t = m_map.inverse().apply(s);
    if (derivatives)
        eval(t, derivatives);
    return t;
}

template <class Tr>
Hb_Domain ZEMOCurveT<Tr>::principalRange() const
{
    if (!m_base)
        return Hb_Domain(0, 0.0, 0.0, Hb_Def::FuzzKnot);
    const Hb_Domain range = m_base->principalRange();
    // An unbounded range is passed on without mapping its infinite ends.
    if (!range.isFinite())
        return range;
    return range.apply(m_map.inverse());
}

// Turns a range of this curve into one of the base; with scale 2 and offset 1, [0, 1] becomes [1,
// 3]. An unbounded or too short d selects the base's whole range. m_base must be set, which the
// callers check first.
template <class Tr>
Hb_Domain ZEMOCurveT<Tr>::toBase(const Hb_Domain& d) const
{
    if (!d.isFinite() || !(d.length() > Hb_Def::FuzzKnot))
        return m_base->principalRange();
    return d.apply(m_map);
}

template <class Tr>
void ZEMOCurveT<Tr>::apply(const typename Tr::Morph& morph)
{
    if (!m_base)
        return;
    // The base may be shared with other curves. It is cloned before the morph so that their
    // geometry stays where it is.
    if (m_base->GetReferenceCount() > 1) {
        BaseHandle copy = m_base->clone();
        if (!copy)
            return;
        m_base = copy;
    }
    m_base->apply(morph);
}

template <class Tr>
typename Tr::BSplineDef ZEMOCurveT<Tr>::bspline(const Hb_Domain& d, double tolerance, double* error) const
{
    if (!m_base)
        return typename Tr::BSplineDef();
    // The base builds the spline in its own parameter. Applying the inverse map afterwards brings
    // the knots back to the parameter of this curve, so [1, 3] from the toBase example returns to
    // [0, 1].
    typename Tr::BSplineDef def = m_base->bspline(toBase(d), tolerance, error);
    if (def.isValid() && !m_map.isIdentity())
        def.apply(m_map.inverse());
    return def;
}

template <class Tr>
ZEMIResult ZEMOCurveT<Tr>::GetBoundingBox(const Hb_Domain& d, typename Tr::Box& box) const
{
    if (!m_base)
        return box.Check();
    return m_base->GetBoundingBox(toBase(d), box);
}

template <class Tr>
void ZEMOCurveT<Tr>::traverse(typename Tr::Callback* callback) const
{
    if (!m_base || !callback)
        return;
    // The map is set before the base is traversed, so the callback already has it when the base
    // calls back.
    callback->setMap(m_map);
    m_base->traverse(callback);
}

template <class Tr>
void ZEMOCurveT<Tr>::dump(ZEMOStreamFormatter& out) const
{
    out << "ZEMOCurve map " << m_map.scale() << " t + " << m_map.offset() << ZEMOStreamFormatter::endl;
    if (m_base)
        m_base->dump(out);
}

// Refuses a missing base or one without finite points at the parameters isDefined samples,
// returning an empty handle that callers must test.
ZEMOCurve3DHandle ZEMOCurve3D::Make(const ZEMOBaseCurve3DHandle& base, const Hb_LinMap& map)
{
    if (!base || !base->isDefined())
        return ZEMOCurve3DHandle();
    return ZEMOCurve3DHandle(new ZEMOCurve3D(base, map));
}

ZEMOCurve2DHandle ZEMOCurve2D::Make(const ZEMOBaseCurve2DHandle& base, const Hb_LinMap& map)
{
    if (!base || !base->isDefined())
        return ZEMOCurve2DHandle();
    return ZEMOCurve2DHandle(new ZEMOCurve2D(base, map));
}

// The template bodies live in this source file, so other source files can link against them only
// for the types instantiated here. A new curve kind needs its own ZEMODefCurveT line.
template class ZEMOLineDefT<ZEMOCurveTraits3D>;
template class ZEMOLineDefT<ZEMOCurveTraits2D>;
template class ZEMOEllipseDefT<ZEMOCurveTraits3D>;
template class ZEMOEllipseDefT<ZEMOCurveTraits2D>;
template class ZEMOSnapperT<ZEMOPoint3D>;
template class ZEMOSnapperT<ZEMOPoint2D>;
template class ZEMOBaseCurveT<ZEMOCurveTraits3D>;
template class ZEMOBaseCurveT<ZEMOCurveTraits2D>;
template class ZEMOBSCurveDefT<ZEMOCurveTraits3D>;
template class ZEMOBSCurveDefT<ZEMOCurveTraits2D>;
template class ZEMODefCurveT<ZEMOCurveTraits3D, ZEMOLineDef3D, ZEMOLine3D>;
template class ZEMODefCurveT<ZEMOCurveTraits2D, ZEMOLineDef2D, ZEMOLine2D>;
template class ZEMODefCurveT<ZEMOCurveTraits3D, ZEMOEllipseDef3D, ZEMOEllipse3D>;
template class ZEMODefCurveT<ZEMOCurveTraits2D, ZEMOEllipseDef2D, ZEMOEllipse2D>;
template class ZEMODefCurveT<ZEMOCurveTraits3D, ZEMOBSCurveDef3D, ZEMOBSCurve3D>;
template class ZEMODefCurveT<ZEMOCurveTraits2D, ZEMOBSCurveDef2D, ZEMOBSCurve2D>;
template class ZEMOCurveT<ZEMOCurveTraits3D>;
template class ZEMOCurveT<ZEMOCurveTraits2D>;
