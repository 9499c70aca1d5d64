// Spline utilities: array clean-up of B-spline data read from a file, and the knot steps that
// cut B-splines to parameter ranges.
//
// The knot steps work on one neutral form, IGES_KnotSpline<E>: a degree p, the whole knot list
// (n + p + 1 non-decreasing values, each value repeated by its multiplicity, as an IGES 126
// holds it) and n control elements of any type E that can be blended linearly. The curve forms
// use homogeneous weighted points as elements (w x, w y, w z, w), so that a blend of elements is
// a blend of the rational curve's control points; the polygon form over the rows of a control
// net uses whole rows. Both forms convert into this form, run the same steps and convert back,
// so the steps are written once.
//
// Numbering: knots and elements count from 0. The curve is defined over the valid domain
// [knots[p], knots[n]]. A knot value's "last index" is the highest index that holds it.
//
// Tolerances: knot values are compared within Hb_Def::FuzzKnot.
#pragma once

#include "Hb_Def.h"
#include "Hb_NetUtil.h"
#include "ZEMOBSpline.h"

#include <cstddef>
#include <utility>
#include <vector>

class iges_genpoint3;

/// Removes element `index` of an array of `count` reals: the following elements move down by
/// one and `count` drops by one. Removing the last element changes only `count`. An index
/// outside 0 to count - 1 changes nothing.
void removeReal(double* array, int& count, int index);

/// The same for an array of points; the following points move down by assignment.
void removePoint(iges_genpoint3* array, int& count, int index);

/// Lowers knot multiplicities that a B-spline of degree `degree` cannot use, removing each
/// surplus knot together with one control point and its weight (the arrays shift down and the
/// counts drop, as removeReal and removePoint do). The knot array is walked from the start,
/// counting the run of consecutive knots equal within Hb_Def::FuzzKnot:
///  - a run that would reach degree + 2 copies loses the knot that would make it so, with the
///    control point and weight at (that knot's index - degree - 1): at the start of the array
///    this is control point 0, at the end the last control point, whose basis function over the
///    surplus knots vanishes, so the curve does not change;
///  - an inner run (a value other than the last knot's) that would reach degree + 1 copies
///    loses that knot in the same way, so an inner value keeps at most `degree` copies (the
///    curve stays continuous there; with the two control points on either side of the break
///    equal, as files write such curves, its shape is kept).
/// So a value keeps at most degree + 1 copies at the ends of the array and at most `degree`
/// inside. Nothing happens for a degree below 1 or arrays too short to hold a curve.
void reduceKnotMultiplicity(double* knots, int& knotCount, iges_genpoint3* points,
                            double* weights, int& pointCount, int degree);

/// A B-spline in the neutral form of the knot steps (see the top of this header).
template <class E>
struct IGES_KnotSpline {
    int degree = 0;
    std::vector<double> knots;
    std::vector<E> elements;

    /// Number of control elements n.
    int count() const { return static_cast<int>(elements.size()); }
    /// True when the degree is at least 1, there are at least degree + 1 elements and the knot
    /// list has n + p + 1 values.
    bool isWellFormed() const
    {
        return degree >= 1 && count() >= degree + 1 &&
               knots.size() == elements.size() + static_cast<std::size_t>(degree) + 1;
    }
    double domainLow() const { return knots[degree]; }
    double domainHigh() const { return knots[elements.size()]; }
    /// Number of knots equal to t within Hb_Def::FuzzKnot.
    int multiplicity(double t) const;
    /// Index of the last knot not greater than t (within Hb_Def::FuzzKnot), held inside
    /// [p, n - 1] so that the span it starts lies in the valid domain: t at the domain's high
    /// end answers n - 1.
    int spanIndex(double t) const;
};

/// A control point of a rational curve in homogeneous form (w x, w y, w z, w), the element of
/// the curve forms of the knot steps.
struct IGES_HomogeneousPoint {
    double c[4] = {0.0, 0.0, 0.0, 1.0};

    IGES_HomogeneousPoint() = default;
    /// The point (x, y, z) with weight w, as (w x, w y, w z, w).
    IGES_HomogeneousPoint(double x, double y, double z, double w) : c{w * x, w * y, w * z, w} {}
    double weight() const { return c[3]; }
    /// The Cartesian coordinate i (0 to 2): c[i] / w.
    double cartesian(int i) const { return c[i] / c[3]; }

    IGES_HomogeneousPoint operator*(double f) const
    {
        IGES_HomogeneousPoint r;
        for (int i = 0; i < 4; ++i)
            r.c[i] = c[i] * f;
        return r;
    }
    IGES_HomogeneousPoint operator+(const IGES_HomogeneousPoint& o) const
    {
        IGES_HomogeneousPoint r;
        for (int i = 0; i < 4; ++i)
            r.c[i] = c[i] + o.c[i];
        return r;
    }
};

/// A row of a control net in homogeneous form, the element of the polygon form of the knot
/// steps: every point of the row is blended alike. Rows blended together have one length.
struct IGES_HomogeneousRow {
    std::vector<IGES_HomogeneousPoint> points;

    IGES_HomogeneousRow operator*(double f) const
    {
        IGES_HomogeneousRow r;
        r.points.reserve(points.size());
        for (const IGES_HomogeneousPoint& p : points)
            r.points.push_back(p * f);
        return r;
    }
    IGES_HomogeneousRow operator+(const IGES_HomogeneousRow& o) const
    {
        IGES_HomogeneousRow r = *this;
        for (std::size_t i = 0; i < r.points.size() && i < o.points.size(); ++i)
            r.points[i] = r.points[i] + o.points[i];
        return r;
    }
};

/// The default blend of two control elements: fa a + fb b, a term whose factor is exactly 0
/// left out (so an element that holds values a multiplication must not touch passes through
/// unchanged).
template <class E>
E iges_blendElements(const E& a, double fa, const E& b, double fb)
{
    if (fb == 0.0)
        return a * fa;
    if (fa == 0.0)
        return b * fb;
    return a * fa + b * fb;
}

/// The knot steps shared by the curve and polygon utilities.
namespace iges_knotsteps {

/// Inserts the value t once into the span that starts at knot k (spanIndex(t)) by Boehm's
/// algorithm: for i = k - p + 1 to k, with a_i = (t - u_i) / (u_(i+p) - u_i) (0 where that
/// span is empty), the new element i is a_i e_i + (1 - a_i) e_(i-1); elements up to k - p and
/// from k on shift by one; t joins the knot list after index k. The curve does not change.
template <class E>
void insertOnce(IGES_KnotSpline<E>& s, double t)
{
    const int p = s.degree;
    const int k = s.spanIndex(t);
    // A span can be empty only for a value that already has p + 1 copies, which no caller
    // inserts again.
    std::vector<E> blended;
    blended.reserve(p);
    for (int i = k - p + 1; i <= k; ++i) {
        const double span = s.knots[i + p] - s.knots[i];
        const double a = span > 0.0 ? (t - s.knots[i]) / span : 0.0;
        blended.push_back(iges_blendElements(s.elements[i], a, s.elements[i - 1], 1.0 - a));
    }
    // New list: e_0 .. e_(k-p), the p blends, e_k .. e_(n-1).
    const E repeated = s.elements[k - 1];
    s.elements.insert(s.elements.begin() + k, repeated);
    for (int j = 0; j < p; ++j)
        s.elements[k - p + 1 + j] = blended[j];
    s.knots.insert(s.knots.begin() + k + 1, t);
}

/// Raises the multiplicity of the knot value t, which must lie in the valid domain, to m (at
/// most the degree: more copies would add nothing but spans of no length) by repeated
/// insertOnce; answers false and changes nothing when t already has at least m copies. The
/// curve does not change.
template <class E>
bool raiseMultiplicity(IGES_KnotSpline<E>& s, double t, int m)
{
    if (m > s.degree)
        m = s.degree;
    // A value within the knot tolerance of an existing knot is that knot.
    for (double u : s.knots) {
        if (Hb_Func::equal(u, t, Hb_Def::FuzzKnot)) {
            t = u;
            break;
        }
    }
    if (s.multiplicity(t) >= m)
        return false;
    while (s.multiplicity(t) < m)
        insertOnce(s, t);
    return true;
}

/// Makes t a knot of multiplicity at least p and cuts the spline there. `left` becomes the
/// part over [low, t] and `right` the part over [t, high], each with p + 1 copies of t at its
/// cut end and the knots of the other end as they were; a part of no length (t at the
/// domain's low, respectively high, end) is not built and its output stays as the caller
/// passed it. A t outside the valid domain (or not a number) cuts nothing: `left` becomes the
/// whole spline and `right` stays as it was. Answers false, writing nothing, for a spline that
/// is not well formed.
template <class E>
bool split(IGES_KnotSpline<E> s, double t, IGES_KnotSpline<E>& left, IGES_KnotSpline<E>& right)
{
    if (!s.isWellFormed())
        return false;
    if (!(t >= s.domainLow() - Hb_Def::FuzzKnot && t <= s.domainHigh() + Hb_Def::FuzzKnot)) {
        left = std::move(s);
        return true;
    }
    const int p = s.degree;
    const bool atLow = Hb_Func::equal(t, s.domainLow(), Hb_Def::FuzzKnot);
    const bool atHigh = Hb_Func::equal(t, s.domainHigh(), Hb_Def::FuzzKnot);
    if (atLow)
        t = s.domainLow();
    else if (atHigh)
        t = s.domainHigh();
    raiseMultiplicity(s, t, p);
    const int n = s.count();
    // First and last index of t in the knot list.
    int first = 0;
    while (s.knots[first] < t - Hb_Def::FuzzKnot)
        ++first;
    int last = first;
    while (last + 1 < static_cast<int>(s.knots.size()) &&
           Hb_Func::equal(s.knots[last + 1], t, Hb_Def::FuzzKnot))
        ++last;
    if (!atLow) {
        // Elements 0 .. first - 1; knots up to index first - 1 and p + 1 copies of t.
        IGES_KnotSpline<E> piece;
        piece.degree = p;
        piece.elements.assign(s.elements.begin(), s.elements.begin() + first);
        piece.knots.assign(s.knots.begin(), s.knots.begin() + first);
        piece.knots.insert(piece.knots.end(), p + 1, t);
        left = std::move(piece);
    }
    if (!atHigh) {
        // Elements last - p .. n - 1; p + 1 copies of t and the knots after index last.
        IGES_KnotSpline<E> piece;
        piece.degree = p;
        const int start = last - p < 0 ? 0 : last - p;
        piece.elements.assign(s.elements.begin() + start, s.elements.begin() + n);
        piece.knots.assign(p + 1, t);
        piece.knots.insert(piece.knots.end(), s.knots.begin() + last + 1, s.knots.end());
        right = std::move(piece);
    }
    return true;
}

/// The spline cut to its valid domain and clamped there: both domain ends raised to
/// multiplicity p, the elements outside dropped, each end knot given p + 1 copies. The curve
/// over the domain does not change. A spline that is not well formed is answered unchanged.
template <class E>
IGES_KnotSpline<E> clampToDomain(IGES_KnotSpline<E> s)
{
    if (!s.isWellFormed() || s.domainHigh() <= s.domainLow() + Hb_Def::FuzzKnot)
        return s;
    const int p = s.degree;
    const double a = s.domainLow();
    const double b = s.domainHigh();
    raiseMultiplicity(s, a, p);
    raiseMultiplicity(s, b, p);
    const int size = static_cast<int>(s.knots.size());
    int lastA = 0;
    while (lastA + 1 < size && s.knots[lastA + 1] <= a + Hb_Def::FuzzKnot)
        ++lastA;
    int firstB = size - 1;
    while (firstB > 0 && s.knots[firstB - 1] >= b - Hb_Def::FuzzKnot)
        --firstB;
    IGES_KnotSpline<E> result;
    result.degree = p;
    result.elements.assign(s.elements.begin() + (lastA - p), s.elements.begin() + firstB);
    result.knots.assign(p + 1, a);
    result.knots.insert(result.knots.end(), s.knots.begin() + lastA + 1, s.knots.begin() + firstB);
    result.knots.insert(result.knots.end(), p + 1, b);
    return result;
}

/// The part of the spline over [a, b], a range inside its valid domain: the spline clamped to
/// its domain (an unclamped one loses the elements outside it), then one split at each end of
/// the range that is not an end of the domain (the whole clamped spline when both are).
template <class E>
IGES_KnotSpline<E> subset(const IGES_KnotSpline<E>& s, double a, double b)
{
    IGES_KnotSpline<E> result = clampToDomain(s);
    IGES_KnotSpline<E> unused;
    if (!Hb_Func::equal(a, result.domainLow(), Hb_Def::FuzzKnot)) {
        IGES_KnotSpline<E> right = result;
        split(result, a, unused, right);
        result = std::move(right);
    }
    if (!Hb_Func::equal(b, result.domainHigh(), Hb_Def::FuzzKnot)) {
        IGES_KnotSpline<E> left = result;
        split(result, b, left, unused);
        result = std::move(left);
    }
    return result;
}

} // namespace iges_knotsteps

template <class E>
int IGES_KnotSpline<E>::multiplicity(double t) const
{
    int m = 0;
    for (double u : knots) {
        if (Hb_Func::equal(u, t, Hb_Def::FuzzKnot))
            ++m;
    }
    return m;
}

template <class E>
int IGES_KnotSpline<E>::spanIndex(double t) const
{
    const int n = count();
    int k = degree;
    while (k + 1 < n && knots[k + 1] <= t + Hb_Def::FuzzKnot)
        ++k;
    return k;
}

class iges_bsplinecrv_126;

/// A rational B-spline curve entity (126) made ready for the host, in the neutral form:
/// the curve in model space, its periodic flag and the parameter interval the entity covers.
struct IGES_PreparedBSpline {
    IGES_KnotSpline<IGES_HomogeneousPoint> spline;
    bool periodic = false;
    /// False when the knots as read were not clamped at both ends of the valid domain (the
    /// spline has then been clamped there).
    bool wasClamped = true;
    double low = 0.0;
    double high = 0.0;
};

/// Prepares a 126 for the host. The steps, in order:
///  1. Refused (false, `out` untouched) for a null or invalid entity, a knot smaller than the
///     one before it, or knots that are all equal (neighbours within 1e-12).
///  2. reduceKnotMultiplicity on the entity's arrays; weights of a rational curve (PROP3 0) as
///     read, 1.0 for a polynomial one; a weight below Hb_Def::FuzzReal becomes 1.0.
///  3. Clamped: the knot values at the two ends of the valid domain each have at least M
///     copies. When the curve is open (PROP2 0) and not clamped, both ends are raised to
///     multiplicity M by knot insertion.
///  4. Periodic flag. During a read (IGES_Def::current_status STATUS_READING) the geometry
///     decides: with n > 2 control points and tol = min(Hb_Def::FuzzPos,
///     IGES_Def::geomtolerance), closed when the first and last control points lie within tol,
///     or, for a degree p above 1 with 2p <= n, when point 0 lies within tol of point n - p and
///     point p - 1 within tol of the last; a closure that contradicts PROP2 writes "Incorrect
///     closed flag for bspline in input file. DE: <number>" to the engine's log sink. Outside a
///     read the flag is PROP2. A degree-2 curve of fewer than 4 control points is never
///     periodic.
///  5. A curve that was not clamped is cut to its valid domain (clampToDomain).
///  6. Domain: [V0, V1] when it does not contain the knot domain (within Hb_Def::FuzzKnot),
///     else the knot domain; the knot domain when that interval is no longer than
///     Hb_Def::FuzzReal.
///  7. The entity's transformation (getMorphFromEntity) places the control points (weights
///     kept).
bool iges_prepareBSplineCurve(iges_bsplinecrv_126* entity, IGES_PreparedBSpline& out);

/// A host B-spline in the neutral form (its whole knot vector and homogeneous points), and back:
/// a host definition of the neutral spline with the periodic flag.
IGES_KnotSpline<IGES_HomogeneousPoint> iges_neutralSpline(const ZEMOBSplineForm<ZEMOWeightPoint3D>& spline);
ZEMOBSplineDef3D iges_hostSpline(const IGES_KnotSpline<IGES_HomogeneousPoint>& spline, bool periodic);

/// The same for a polygon B-spline whose elements are the rows of a net. A polygon whose rows
/// differ in length has no neutral form: the answer then has no elements (and is not well
/// formed).
IGES_KnotSpline<IGES_HomogeneousRow> iges_neutralPolygon(const ZEMOBSplinePolygon3D& polygon);
ZEMOBSplinePolygon3D iges_hostPolygon(const IGES_KnotSpline<IGES_HomogeneousRow>& polygon, bool periodic);

/// The curve forms of the spline utilities: a host B-spline curve cut, opened and refined. The
/// class adds no state to the host's B-spline; its operations work on the spline they are
/// given.
class IGES_BSpline3D : public ZEMOBSpline3D {
public:
    using ZEMOBSpline3D::ZEMOBSpline3D;

    /// Source name of the utilities' assertions and their lines.
    static constexpr const char* kAssertSource = "iges_splineutil";
    static constexpr int kAssertOpenLookup = 373;
    static constexpr int kAssertSubsetFinite = 681;
    static constexpr int kAssertSubsetInside = 682;

    /// Makes t a knot of multiplicity m (at most the degree); false when t lies outside the
    /// first and last break values (within Hb_Def::FuzzReal). A periodic spline inserts
    /// periodically; a t that is a break already answers raiseKnotMultiplicity of that break.
    static bool insertKnot(ZEMOBSpline3D& spline, double t, int multiplicity);
    /// Raises break `breakIndex` to multiplicity m; false for an index outside the breaks, a
    /// break whose multiplicity equals the degree or is at least m already.
    static bool raiseKnotMultiplicity(ZEMOBSpline3D& spline, int breakIndex, int multiplicity);
    /// The parts before and after t (see iges_knotsteps::split); false for a periodic spline
    /// or fewer than two control points, with the outputs untouched.
    static bool split(ZEMOBSpline3D spline, double t, ZEMOBSpline3D& left, ZEMOBSpline3D& right);
    /// A periodic spline opened at t: the non-periodic spline over one period from t. An empty
    /// spline for a non-periodic input.
    static ZEMOBSpline3D openPeriodic(const ZEMOBSpline3D& spline, double t);
    /// The spline over d: d must be finite and lie in the domain (assertions otherwise, after
    /// which the cut is still tried). A periodic spline is opened at d's low end first.
    static ZEMOBSpline3D subset(const ZEMOBSpline3D& spline, const Hb_Domain& d);
};

/// The polygon forms of the spline utilities: a host polygon B-spline, whose control elements
/// are whole rows of a net, cut, opened and refined by the same steps as the curve forms (each
/// operation below behaves as the IGES_BSpline3D operation of the same name, on every column
/// of the rows at once). The class adds no state to the host's polygon.
class IGES_BSplinePolygon3D : public ZEMOBSplinePolygon3D {
public:
    using ZEMOBSplinePolygon3D::ZEMOBSplinePolygon3D;

    /// Lines of the polygon forms' assertions (source IGES_BSpline3D::kAssertSource).
    static constexpr int kAssertOpenLookup = 557;
    static constexpr int kAssertSubsetFinite = 807;
    static constexpr int kAssertSubsetInside = 808;

    static bool insertKnot(ZEMOBSplinePolygon3D& polygon, double t, int multiplicity);
    static bool raiseKnotMultiplicity(ZEMOBSplinePolygon3D& polygon, int breakIndex, int multiplicity);
    static bool split(ZEMOBSplinePolygon3D polygon, double t, ZEMOBSplinePolygon3D& left,
                      ZEMOBSplinePolygon3D& right);
    static ZEMOBSplinePolygon3D openPeriodic(const ZEMOBSplinePolygon3D& polygon, double t);
    static ZEMOBSplinePolygon3D subset(const ZEMOBSplinePolygon3D& polygon, const Hb_Domain& d);
};

/// The net forms of the spline utilities: a host net restricted in one parameter. The class
/// adds no state to the host's net.
class IGES_BSplineNet : public ZEMOBSplineNetPoint3D {
public:
    using ZEMOBSplineNetPoint3D::ZEMOBSplineNetPoint3D;

    /// The net restricted in u to d: the net taken as a polygon in u (its rows the elements,
    /// the u knots its knots) cut by IGES_BSplinePolygon3D::subset; the v knots, the v
    /// periodic flag, the pole kinds and the flag stay, the result is not periodic in u.
    static ZEMOBSplineNetPoint3D uSubset(const ZEMOBSplineNetPoint3D& net, const Hb_Domain& d);
    /// The net restricted in v to d: every row, a curve over the v knots with the v periodic
    /// flag, cut by IGES_BSpline3D::subset; the rows take the cut curves' control points and
    /// the v knots the cut's knots. The u knots, the u periodic flag, the pole kinds and the
    /// flag stay, the result is not periodic in v. An empty net when the rows do not cut onto
    /// one knot vector.
    static ZEMOBSplineNetPoint3D vSubset(const ZEMOBSplineNetPoint3D& net, const Hb_Domain& d);
};
