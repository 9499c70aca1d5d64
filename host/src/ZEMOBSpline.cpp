// B-spline numerics: evaluation with derivatives (basis-function derivatives over the
// homogeneous points, then the quotient rule), Boehm knot insertion, periodic insertion on
// the cyclic knot sequence, extraction of clamped pieces, degree elevation through Bezier
// pieces, and inversion by sampling and Newton.
#include "ZEMOBSpline.h"

#include "ZEMONewton.h"

#include "Hb_Def.h"
#include "ZEMOStreamFormatter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Up to this degree the evaluators work in fixed stack arrays; above it they allocate. The array
// sizes below are derived from it, so it can be changed here alone.
constexpr int kStackDegree = 15;

// Basis functions and their derivatives up to `order` (at most p) at t in span s:
// ders[k * (p + 1) + j] is the k-th derivative of basis s - p + j.
void basisDerivatives(const std::vector<double>& U, int s, double t, int p, int order, double* ders, double* work)
{
    // The caller's work array needs w * (w + 4) doubles, which is 32 for degree 3, and ders needs
    // (order + 1) * w.
    const int w = p + 1;
    // One square table serves two purposes: on and above the diagonal, column j holds the basis
    // values of degree j; below it, row j holds the knot differences that produced them. The
    // derivative loop reads both.
    double* ndu = work;                // w * w
    double* left = ndu + w * w;        // w
    double* right = left + w;          // w
    double* a = right + w;             // 2 * w
    ndu[0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = t - U[s + 1 - j];
        right[j] = U[s + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            ndu[j * w + r] = right[r + 1] + left[j - r];
            const double temp = ndu[r * w + j - 1] / ndu[j * w + r];
            ndu[r * w + j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j * w + j] = saved;
    }
    // The last column holds the values of full degree, which are the derivatives of order zero.
    for (int j = 0; j <= p; ++j)
        ders[j] = ndu[j * w + p];
    // For each basis function, two rows of a alternate as the coefficients of the previous and the
    // current derivative order; the swap at the end of the k loop avoids copying.
    for (int r = 0; r <= p; ++r) {
        int s1 = 0;
        int s2 = 1;
        a[0] = 1.0;
        for (int k = 1; k <= order; ++k) {
            double d = 0.0;
            const int rk = r - k;
            const int pk = p - k;
            if (r >= k) {
                a[s2 * w] = a[s1 * w] / ndu[(pk + 1) * w + rk];
                d = a[s2 * w] * ndu[rk * w + pk];
            }
            // The bounds keep rk + j inside 0 .. pk, the only bases of degree p - k there are. For
            // p = 3, r = 0, k = 2, j1 is 2 and j2 is 1, so the loop is skipped and only the last
            // term, below, contributes.
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                a[s2 * w + j] = (a[s1 * w + j] - a[s1 * w + j - 1]) / ndu[(pk + 1) * w + rk + j];
                d += a[s2 * w + j] * ndu[(rk + j) * w + pk];
            }
            if (r <= pk) {
                a[s2 * w + k] = -a[s1 * w + k - 1] / ndu[(pk + 1) * w + r];
                d += a[s2 * w + k] * ndu[r * w + pk];
            }
            ders[k * w + r] = d;
            std::swap(s1, s2);
        }
    }
    // The loops above leave out the factor p! / (p - k)!. For degree 3 it is 3, 6 and 6 for the
    // first, second and third derivative.
    double factor = p;
    for (int k = 1; k <= order; ++k) {
        for (int j = 0; j <= p; ++j)
            ders[k * w + j] *= factor;
        factor *= (p - k);
    }
}

double binomial(int n, int k)
{
    // After step i, b is itself a binomial coefficient, so the division comes out even: for n = 5,
    // k = 2 it goes 1, 4, 10.
    double b = 1.0;
    for (int i = 1; i <= k; ++i)
        b = b * (n - k + i) / i;
    return b;
}

int floorDiv(int a, int b)
{
    // Rounds down where the built-in division rounds toward zero: floorDiv(-1, 4) is -1, and so is
    // floorDiv(-4, 4). The cyclic lookups need this to turn a negative index into one from 0 to n
    // - 1. The divisor must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The cyclic view of a periodic form: n_c base knots and points continued by the period.
template <class WP>
struct Cyclic {
    // Holds one period of knots and must have as many entries as pts, because knot() wraps its
    // index by the number of points.
    std::vector<double> u;
    std::vector<WP> pts;
    double period = 0.0;
    int p = 0;

    int count() const { return static_cast<int>(pts.size()); }
    // Accepts any index, negative ones too. With base knots 0, 1, 2, 3 and period 4, knot(5) is 1
    // + 4 = 5 and knot(-1) is 3 - 4 = -1.
    double knot(int j) const
    {
        const int n = count();
        const int q = floorDiv(j, n);
        return u[j - q * n] + q * period;
    }
    // Wraps like knot() but without an offset, since the points repeat exactly from one period to
    // the next.
    const WP& pt(int j) const
    {
        const int n = count();
        return pts[j - floorDiv(j, n) * n];
    }
    // Index of the last knot equal to t (within tol) among the first two periods, or the
    // last knot below t.
    int lastIndexAt(double t, double tol) const
    {
        // The last copy of a repeated knot wins: base knots 0, 1, 1, 2 with t = 1 give 2. A result
        // of -1 means t lies below the first base knot.
        int k = -1;
        for (int j = 0; j < 2 * count() + p; ++j) {
            if (knot(j) <= t + tol)
                k = j;
            else
                break;
        }
        return k;
    }
    // Counts backwards from k, which must be the last copy of t, and may step across the seam into
    // negative indices. It stops at p + 1.
    int multiplicityAt(int k, double t, double tol) const
    {
        int m = 0;
        while (m <= p && std::fabs(knot(k - m) - t) <= tol)
            ++m;
        return m;
    }
    // One Boehm insertion of t (in [u0, u0 + T)) on the cyclic sequence.
    void insertOnce(double t, double tol)
    {
        const int n = count();
        // Finds the last base knot not above t. The precondition on t ensures that u[0] qualifies,
        // so s can start at 0.
        int s = 0;
        while (s + 1 < n && u[s + 1] <= t)
            ++s;
        const int m = multiplicityAt(s, t, tol);
        const int first = s - p + 1;
        std::vector<WP> out(n + 1);
        // Each of the n + 1 new points is first moved by whole periods into the window first ..
        // first + n, where the usual open-curve rule applies: up to s - m a point is blended,
        // beyond that it is the old point one place back. For n = 4, p = 2, s = 1, m = 0 the
        // window starts at 0, points 0 and 1 are blended, and 2, 3, 4 are the old 1, 2, 3.
        for (int i = 0; i <= n; ++i) {
            int ii = i;
            while (ii < first)
                ii += n + 1;
            while (ii > first + n)
                ii -= n + 1;
            if (ii <= s - m) {
                const double alpha = (t - knot(ii)) / (knot(ii + p) - knot(ii));
                out[i] = pt(ii - 1).blend(pt(ii), alpha);
            } else
                out[i] = pt(ii - 1);
        }
        // Points and knots change together only after the loop, because knot() and pt() depend on
        // both having the old count while the new points are computed.
        pts.swap(out);
        u.insert(u.begin() + s + 1, t);
    }
};

} // namespace

template <class WP>
ZEMOBSplineForm<WP>::ZEMOBSplineForm(const Hb_Partition& knots, const Polygon& polygon, bool periodic)
    : m_knots(knots), m_polygon(polygon), m_periodic(false)
{
    setPeriodic(periodic);
}

template <class WP>
bool ZEMOBSplineForm<WP>::isValid() const
{
    const int p = degree();
    const int n = controlCount();
    // A curve needs at least p + 1 points and exactly n + p + 1 knots: degree 3 with 4 points
    // takes 8.
    if (p < 1 || n < p + 1 || m_knots.knotCount() != n + p + 1)
        return false;
    const std::vector<double>& U = m_knots.knots();
    for (std::size_t j = 1; j < U.size(); ++j) {
        // Written as a negated comparison so that a NaN knot fails too; the tests of the domain
        // and the weights below use the same device.
        if (!(U[j] >= U[j - 1]))
            return false;
    }
    // The domain must be wider than the knot fuzz and finite, since its length is used as a period
    // and as a divisor.
    if (!(U[n] - U[p] > Hb_Def::FuzzKnot) || !std::isfinite(U[n] - U[p]))
        return false;
    for (int i = 0; i < n; ++i) {
        // With positive weights and nonnegative basis functions, the denominator of the rational
        // curve cannot vanish inside the domain.
        if (!(m_polygon[i].GetWeight() > 0.0))
            return false;
    }
    return true;
}

template <class WP>
Hb_Domain ZEMOBSplineForm<WP>::getDomain() const
{
    if (!isValid())
        return Hb_Domain();
    // The curve is defined from knot p to knot n only, the range in which p + 1 basis functions
    // are active; for a cubic with 4 points these are knots 3 and 4.
    return Hb_Domain(m_knots.knot(degree()), m_knots.knot(controlCount()), Hb_Def::FuzzKnot);
}

template <class WP>
bool ZEMOBSplineForm<WP>::isClampedEnds() const
{
    if (!isValid())
        return false;
    const int p = degree();
    const int n = controlCount();
    const double tol = m_knots.tolerance();
    // Compares p copies at each end and not p + 1, as the outermost knot has no influence on the
    // curve within its domain.
    return std::fabs(m_knots.knot(1) - m_knots.knot(p)) <= tol && std::fabs(m_knots.knot(n) - m_knots.knot(n + p - 1)) <= tol;
}

namespace {

// The data is in unwrapped periodic form: the first p points repeat at the end and the knots
// continue with the period.
template <class WP>
bool isUnwrapped(const Hb_Partition& knots, const ZEMOPolygonWeightT<WP>& polygon)
{
    const int p = knots.degree();
    const int n = polygon.Count();
    // The number of distinct points once the p repeated ones are taken off: a cubic with 7 points
    // has 4.
    const int nc = n - p;
    if (nc <= p)
        return false;
    const double period = knots.knot(n) - knots.knot(p);
    // The last j, 2 * p, pairs with index n + p, the final knot, so each knot that has a partner
    // one period on is compared.
    for (int j = 0; j <= 2 * p; ++j) {
        if (std::fabs(knots.knot(j + nc) - knots.knot(j) - period) > knots.tolerance() + Hb_Def::FuzzKnot)
            return false;
    }
    for (int j = 0; j < p; ++j) {
        if (!polygon[j].IsWithinTolerance(polygon[j + nc], Hb_Def::FuzzPos)
            || std::fabs(polygon[j].GetWeight() - polygon[j + nc].GetWeight()) > Hb_Def::FuzzReal)
            return false;
    }
    return true;
}

// The data is clamped at both ends and its first and last points coincide.
template <class WP>
bool isClampedClosed(const Hb_Partition& knots, const ZEMOPolygonWeightT<WP>& polygon)
{
    const int p = knots.degree();
    const int n = polygon.Count();
    const double tol = knots.tolerance();
    // Needs at least p + 1 distinct points after the shared end point is counted once, the same
    // minimum that isUnwrapped sets.
    return n - 1 > p && std::fabs(knots.knot(1) - knots.knot(p)) <= tol && std::fabs(knots.knot(n) - knots.knot(n + p - 1)) <= tol
        && polygon[0].IsWithinTolerance(polygon[n - 1], Hb_Def::FuzzPos);
}

// The cyclic view of either periodic form; `clamped` tells which it was.
template <class WP>
bool cyclicOf(const Hb_Partition& knots, const ZEMOPolygonWeightT<WP>& polygon, Cyclic<WP>& c, bool& clamped)
{
    c.p = knots.degree();
    const int p = c.p;
    const int n = polygon.Count();
    const double a = knots.knot(p);
    c.period = knots.knot(n) - a;
    clamped = false;
    // The unwrapped form is tried first. There the first nc knots and points are the cyclic data
    // as they stand, the rest being repeats.
    if (isUnwrapped(knots, polygon)) {
        const int nc = n - p;
        c.u.assign(knots.knots().begin(), knots.knots().begin() + nc);
        c.pts.assign(polygon.points().begin(), polygon.points().begin() + nc);
        return true;
    }
    if (!isClampedClosed(knots, polygon))
        return false;
    // The seam keeps p copies; cyclic point j is the clamped point j + 1 (both carry the
    // support [u(j), u(j + p + 1)]), the last point being the first.
    clamped = true;
    // The p copies and the n - p - 1 interior knots make n - 1 entries, as many as the points
    // taken: a cubic with 7 points gives 3 + 3 = 6 of each.
    c.u.assign(p, a);
    for (int j = p + 1; j < n; ++j)
        c.u.push_back(knots.knot(j));
    c.pts.assign(polygon.points().begin() + 1, polygon.points().end());
    return true;
}

// The unwrapped form of a cyclic view whose domain starts at knot value a.
template <class WP>
void unwrappedFrom(const Cyclic<WP>& c, double a, double tol, std::vector<double>& U, std::vector<WP>& pts)
{
    const int p = c.p;
    const int nc = c.count();
    // Chosen so that entry p of the result is the last copy of a, which makes the new domain begin
    // at a.
    const int shift = c.lastIndexAt(a, tol) - p;
    U.resize(nc + 2 * p + 1);
    for (int j = 0; j < static_cast<int>(U.size()); ++j)
        U[j] = c.knot(j + shift);
    // The last p points come out equal to the first p, because pt() wraps after nc.
    pts.resize(nc + p);
    for (int j = 0; j < nc + p; ++j)
        pts[j] = c.pt(j + shift);
}

// The clamped open form over one period from the knot value t, which carries at least p
// copies; its parameters are moved to start at `start`.
template <class WP>
void openFrom(const Cyclic<WP>& c, double t, double start, double tol, std::vector<double>& knots, std::vector<WP>& pts)
{
    const int p = c.p;
    const int nc = c.count();
    // Takes t into the first period: with u[0] = 0 and period 4, 9.5 becomes 1.5.
    double cu = c.u[0] + (t - c.u[0]) - std::floor((t - c.u[0]) / c.period) * c.period;
    int k = c.lastIndexAt(cu, tol);
    // If no knot lies within tol of this value, the same place is looked for one period later.
    if (k < 0 || std::fabs(c.knot(k) - cu) > tol) {
        cu += c.period;
        k = c.lastIndexAt(cu, tol);
    }
    const double shift = start - c.knot(k);
    knots.assign(p + 1, c.knot(k) + shift);
    // Stops at k + nc - p, so the p copies of the closing seam are left out here; the p + 1 end
    // knots added below take their place.
    for (int j = k + 1; j <= k + nc - p; ++j)
        knots.push_back(c.knot(j) + shift);
    knots.insert(knots.end(), p + 1, c.knot(k) + c.period + shift);
    pts.clear();
    // Takes nc + 1 points, the last being the first again, so the open curve closes. With p = 3
    // and nc = 6 that is 7 points and 4 + 3 + 4 = 11 knots, as the knot count rule demands.
    for (int j = k - p; j <= k - p + nc; ++j)
        pts.push_back(c.pt(j));
}

// Stores a cyclic view back in the form it came from.
template <class WP>
void storeCyclic(const Cyclic<WP>& c, double a, bool clamped, Hb_Partition& knots, ZEMOPolygonWeightT<WP>& polygon)
{
    std::vector<double> U;
    std::vector<WP> pts;
    // A clamped form already has p copies at a, which is what openFrom requires. Either way the
    // domain still starts at a, so callers' parameters keep their meaning.
    if (clamped)
        openFrom(c, a, a, knots.tolerance(), U, pts);
    else
        unwrappedFrom(c, a, knots.tolerance(), U, pts);
    knots = Hb_Partition(U, c.p, false, knots.tolerance());
    polygon = ZEMOPolygonWeightT<WP>(std::move(pts));
}

// t taken into the cyclic view's first period [u0, u0 + T) and onto a knot it nearly equals.
template <class WP>
double cyclicParameter(const Cyclic<WP>& c, double t, double tol)
{
    double tt = c.u[0] + (t - c.u[0]) - std::floor((t - c.u[0]) / c.period) * c.period;
    // Once t is exactly a stored knot, callers can count copies and insert with tolerance 0.
    for (int j = 0; j < c.count(); ++j) {
        if (std::fabs(c.u[j] - tt) <= tol)
            tt = c.u[j];
    }
    // A value just short of the period's end is the seam, which this view stores as u[0] and not
    // as u[0] + period.
    if (std::fabs(c.u[0] + c.period - tt) <= tol)
        tt = c.u[0];
    return tt;
}

} // namespace

template <class WP>
bool ZEMOBSplineForm<WP>::hasPeriodicStructure() const
{
    // Validity is checked first because both tests index the knots by degree and point count.
    return isValid() && (isUnwrapped(m_knots, m_polygon) || isClampedClosed(m_knots, m_polygon));
}

template <class WP>
void ZEMOBSplineForm<WP>::setPeriodic(bool periodic)
{
    // Sets the flag only, without looking at the data; the insertion code therefore tests for a
    // periodic structure as well.
    m_periodic = periodic;
}

// Returns a non-empty span from p to n - 1, so the p + 1 points from s - p on exist and the basis
// recursion does not divide by zero. For degree 2 and knots 0, 0, 0, 1, 2, 2, 2, t = 1 gives 3,
// the span that starts there.
template <class WP>
int ZEMOBSplineForm<WP>::findSpan(double t) const
{
    const std::vector<double>& U = m_knots.knots();
    const int p = degree();
    const int n = controlCount();
    // The domain's end has no span to its right, so the last non-empty one before it is used; for
    // the same knots, t = 2 also gives 3.
    if (t >= U[n]) {
        int s = n - 1;
        while (s > p && U[s] >= U[n])
            --s;
        return s;
    }
    if (t <= U[p]) {
        int s = p;
        while (s < n - 1 && U[s + 1] <= U[p])
            ++s;
        return s;
    }
    return static_cast<int>(std::upper_bound(U.begin() + p, U.begin() + n + 1, t) - U.begin()) - 1;
}

template <class WP>
double ZEMOBSplineForm<WP>::wrap(double t) const
{
    const int p = degree();
    const int n = controlCount();
    const double a = m_knots.knot(p);
    const double b = m_knots.knot(n);
    // A periodic curve wraps: on the domain 0 to 4, 9.5 becomes 1.5 and -1 becomes 3. Both ends
    // are left as they are, so 4 does not turn into 0. A curve that is not periodic clamps
    // instead, taking 9.5 to 4.
    if (m_periodic && (t < a || t > b) && std::isfinite(t)) {
        const double period = b - a;
        t -= std::floor((t - a) / period) * period;
        if (t > b)
            t = b;
    }
    return std::min(std::max(t, a), b);
}

template <class WP>
bool ZEMOBSplineForm<WP>::isEvaluable() const
{
    // The structural part of isValid, cheap enough for every evaluation.
    const int p = degree();
    const int n = controlCount();
    return p >= 1 && n >= p + 1 && m_knots.knotCount() == n + p + 1 && m_knots.knot(n) > m_knots.knot(p);
}

template <class WP>
void ZEMOBSplineForm<WP>::eval(double t, int order, Point* out) const
{
    // out must have room for order + 1 entries. They are cleared first, so a form that cannot be
    // evaluated yields default points.
    for (int k = 0; k <= order; ++k)
        out[k] = Point();
    if (!isEvaluable())
        return;
    const int p = degree();
    t = wrap(t);
    const int s = findSpan(t);
    const std::vector<double>& U = m_knots.knots();
    // The short path for the common low orders. The second derivative needs bases of degree p - 2,
    // so a degree 1 curve asked for order 2 takes the general path.
    if ((order <= 1 || (order == 2 && p >= 2)) && p <= kStackDegree) {
        // Bases of degree p - 2 and p - 1 (Cox-de Boor) on the way to degree p; the derivatives
        // come from the lower bases.
        double N[kStackDegree + 2];
        double left[kStackDegree + 2];
        double right[kStackDegree + 2];
        N[0] = 1.0;
        double Nlow[kStackDegree + 2];
        double Nlow2[kStackDegree + 2];
        for (int j = 1; j <= p; ++j) {
            left[j] = t - U[s + 1 - j];
            right[j] = U[s + j] - t;
            // On entry to step j, N still holds the bases of degree j - 1, so this is the moment
            // to save degree p - 1, and one step earlier degree p - 2.
            if (j == p) {
                for (int r = 0; r < j; ++r)
                    Nlow[r] = N[r];
            } else if (order == 2 && j == p - 1) {
                for (int r = 0; r < j; ++r)
                    Nlow2[r] = N[r];
            }
            double saved = 0.0;
            // Updates N in place, with saved carrying the part of each old value that belongs to
            // the next basis. For degree 1 on the span 0 to 1 with t = 0.25 the result is 0.75 and
            // 0.25.
            for (int r = 0; r < j; ++r) {
                const double temp = N[r] / (right[r + 1] + left[j - r]);
                N[r] = saved + right[r + 1] * temp;
                saved = left[j - r] * temp;
            }
            N[j] = saved;
        }
        Point h;
        double w = 0.0;
        const WP* q = &m_polygon[s - p];
        for (int j = 0; j <= p; ++j) {
            // Summing points and weights separately and dividing once at the end is what makes the
            // curve rational.
            h = h + q[j].GetHomogeneous() * N[j];
            w += q[j].GetWeight() * N[j];
        }
        out[0] = h * (1.0 / w);
        if (order == 0)
            return;
        // The derivative of the degree-d basis i from the degree d - 1 bases i and i + 1 (lower
        // bases outside the span count as zero):
        //   N'_{i,d} = d (N_{i,d-1} / (U[i+d] - U[i]) - N_{i+1,d-1} / (U[i+d+1] - U[i+1])).
        // Every divisor below spans the non-empty interval [U[s], U[s+1]].
        // Degree p - 1 bases at r = 0..p-1 are bases s-p+1+r; their derivatives need order 2.
        double D1low[kStackDegree + 2];
        // At r = 0 and r = p - 1 one of the two neighbouring lower bases lies outside the span, so
        // its term is left out.
        if (order == 2) {
            for (int r = 0; r < p; ++r) {
                double d = 0.0;
                if (r > 0)
                    d += Nlow2[r - 1] / (U[s + r] - U[s + r + 1 - p]);
                if (r < p - 1)
                    d -= Nlow2[r] / (U[s + r + 1] - U[s + r + 2 - p]);
                D1low[r] = d * (p - 1);
            }
        }
        Point dh;
        double dw = 0.0;
        Point ddh;
        double ddw = 0.0;
        // The derivative of degree-p basis j from the values `lower` of the degree p - 1 bases.
        const auto raise = [&](const double* lower, int j) {
            double d = 0.0;
            if (j > 0)
                d += lower[j - 1] / (U[s + j] - U[s + j - p]);
            if (j < p)
                d -= lower[j] / (U[s + j + 1] - U[s + j + 1 - p]);
            return d * p;
        };
        for (int j = 0; j <= p; ++j) {
            const double d = raise(Nlow, j);
            dh = dh + q[j].GetHomogeneous() * d;
            dw += q[j].GetWeight() * d;
            if (order == 2) {
                // The derivative formula is linear, so applying it to first derivatives of degree
                // p - 1 gives second derivatives of degree p.
                const double dd = raise(D1low, j);
                ddh = ddh + q[j].GetHomogeneous() * dd;
                ddw += q[j].GetWeight() * dd;
            }
        }
        // The quotient rule solved for the newest derivative. It uses out[0] already divided by
        // the weight, and the second derivative likewise uses out[1], so the entries must be
        // filled in ascending order.
        out[1] = (dh - out[0] * dw) * (1.0 / w);
        if (order == 2)
            out[2] = (ddh - out[1] * (2.0 * dw) - out[0] * ddw) * (1.0 / w);
        return;
    }
    // Basis derivatives above the degree are zero, so only these are computed; the higher entries
    // of A and W keep their zeros.
    const int nd = std::min(order, p);
    const int w = p + 1;
    double stackDers[(kStackDegree + 1) * (kStackDegree + 1)];
    double stackWork[(kStackDegree + 1) * (kStackDegree + 5)];
    std::vector<double> heapDers;
    std::vector<double> heapWork;
    double* ders = stackDers;
    double* work = stackWork;
    if (p > kStackDegree) {
        heapDers.resize(w * w);
        heapWork.resize(w * (w + 4));
        ders = heapDers.data();
        work = heapWork.data();
    }
    basisDerivatives(U, s, t, p, nd, ders, work);
    // Homogeneous derivatives A(k) and weight derivatives w(k); beyond the degree both vanish,
    // but the quotient of a rational curve still has derivatives there.
    Point A[kStackDegree + 2];
    double W[kStackDegree + 2] = {};
    std::vector<Point> heapA;
    std::vector<double> heapW;
    Point* Ak = A;
    double* Wk = W;
    if (order > kStackDegree) {
        heapA.resize(order + 1);
        heapW.resize(order + 1, 0.0);
        Ak = heapA.data();
        Wk = heapW.data();
    }
    for (int k = 0; k <= nd; ++k) {
        Point h;
        double hw = 0.0;
        for (int j = 0; j <= p; ++j) {
            const WP& q = m_polygon[s - p + j];
            const double b = ders[k * w + j];
            h = h + q.GetHomogeneous() * b;
            hw += q.GetWeight() * b;
        }
        Ak[k] = h;
        Wk[k] = hw;
    }
    // Solves Leibniz's rule for derivative k, using the lower ones already in out. For k = 2 it
    // subtracts 2 * W1 * C' and W2 * C, which agrees with the short path above.
    for (int k = 0; k <= order; ++k) {
        Point v = Ak[k];
        for (int i = 1; i <= k; ++i)
            v = v - out[k - i] * (binomial(k, i) * Wk[i]);
        out[k] = v * (1.0 / Wk[0]);
    }
}

template <class WP>
typename ZEMOBSplineForm<WP>::Point ZEMOBSplineForm<WP>::eval(double t) const
{
    Point p;
    eval(t, 0, &p);
    return p;
}

template <class WP>
double ZEMOBSplineForm<WP>::newton(const Point& target, double seed, double low, double high) const
{
    // The callback gives position and the first two derivatives, and since it goes through eval it
    // wraps or clamps the parameter as any other evaluation does.
    return zemo_detail::nearestByNewton(target, seed, low, high, m_periodic, [this](double t, Point* d) { eval(t, 2, d); });
}

template <class WP>
double ZEMOBSplineForm<WP>::invert(const Point& target) const
{
    if (!isEvaluable())
        return 0.0;
    const int p = degree();
    const int n = controlCount();
    const std::vector<double>& U = m_knots.knots();
    const double low = U[p];
    const double high = U[n];
    // Coarse sampling: p + 1 samples in every non-empty span.
    const int perSpan = p + 1;
    // Two candidates are kept, because the nearest sample can lead Newton to a minimum that is
    // only local.
    double best = low;
    double bestDistance = std::numeric_limits<double>::infinity();
    double second = low;
    double secondDistance = std::numeric_limits<double>::infinity();
    for (int s = p; s < n; ++s) {
        if (!(U[s + 1] > U[s]))
            continue;
        // Samples each span from its start but not at its end, which the next span covers: a cubic
        // span from 0 to 1 is sampled at 0, 0.25, 0.5 and 0.75. The domain's end therefore needs
        // its own check after the loop.
        for (int i = 0; i < perSpan; ++i) {
            const double t = U[s] + (U[s + 1] - U[s]) * i / perSpan;
            const double distance = (eval(t) - target).Length();
            if (distance < bestDistance) {
                // The former best moves down to second before it is overwritten, so neither
                // candidate is lost.
                second = best;
                secondDistance = bestDistance;
                best = t;
                bestDistance = distance;
            } else if (distance < secondDistance) {
                second = t;
                secondDistance = distance;
            }
        }
    }
    {
        const double distance = (eval(high) - target).Length();
        if (distance < bestDistance) {
            second = best;
            secondDistance = bestDistance;
            best = high;
            bestDistance = distance;
        }
    }
    double answer = newton(target, best, low, high);
    double answerDistance = (eval(answer) - target).Length();
    // A point of the curve itself is found: no other seed can come nearer.
    const bool onCurve = answerDistance <= 1e-12 * (1.0 + target.Length());
    // The second seed costs another Newton run, and replaces the answer only when it ends strictly
    // nearer.
    if (!onCurve && std::isfinite(secondDistance)) {
        const double other = newton(target, second, low, high);
        const double otherDistance = (eval(other) - target).Length();
        if (otherDistance < answerDistance) {
            answer = other;
            answerDistance = otherDistance;
        }
    }
    return answer;
}

template <class WP>
void ZEMOBSplineForm<WP>::reverse()
{
    if (m_knots.knotCount() == 0)
        return;
    // Mirrors the parameter as well, so a domain from 2 to 5 becomes -5 to -2; reversing the
    // points keeps them matched to the knots.
    m_knots.apply(-1.0, 0.0);
    std::reverse(m_polygon.points().begin(), m_polygon.points().end());
}

template <class WP>
void ZEMOBSplineForm<WP>::reparametrize(double low, double high)
{
    const Hb_Domain domain = getDomain();
    if (domain.isEmpty())
        return;
    // Leads from the current domain to the requested one: 0 to 2 mapped onto 0 to 10 has scale 5.
    // An empty domain has no such map, so the form stays as it is.
    apply(domain.mapTo(Hb_Domain(low, high, Hb_Def::FuzzKnot)));
}

template <class WP>
void ZEMOBSplineForm<WP>::apply(const Hb_LinMap& map)
{
    m_knots.apply(map.scale(), map.offset());
    // A negative scale runs the parameter backwards, so the points must be turned round with the
    // knots.
    if (map.scale() < 0.0)
        std::reverse(m_polygon.points().begin(), m_polygon.points().end());
}

// multiplicity is the total wanted, not the number to add: a knot present once and asked for 3
// times gains 2 copies. The curve keeps its shape.
template <class WP>
bool ZEMOBSplineForm<WP>::insertKnot(double t, int multiplicity)
{
    if (!isValid())
        return false;
    // A form flagged periodic without a matching structure has no seam to keep consistent, so it
    // is treated as open.
    if (m_periodic && hasPeriodicStructure())
        return insertPeriodicKnots(t, multiplicity) >= 0;
    return insertKnotOpen(t, multiplicity);
}

template <class WP>
bool ZEMOBSplineForm<WP>::insertKnotOpen(double t, int multiplicity)
{
    const Hb_Domain domain = getDomain();
    if (!Hb_Func::lesseq(domain.low(), t, Hb_Def::FuzzReal) || !Hb_Func::lesseq(t, domain.high(), Hb_Def::FuzzReal))
        return false;
    const int p = degree();
    // More than p copies are not inserted; at p copies the curve already passes through a control
    // point, which is enough to cut it there.
    multiplicity = std::min(multiplicity, p);
    std::vector<double> U = m_knots.knots();
    // Snap t onto a knot it nearly equals.
    for (double u : U) {
        if (std::fabs(u - t) <= m_knots.tolerance()) {
            t = u;
            break;
        }
    }
    t = std::min(std::max(t, domain.low()), domain.high());
    std::vector<WP>& P = m_polygon.points();
    // Each pass inserts one copy and recounts, so the loop ends at the requested multiplicity and
    // does nothing if that is already there.
    for (;;) {
        const int s = static_cast<int>(std::upper_bound(U.begin(), U.end(), t) - U.begin()) - 1;
        int m = 0;
        while (s - m >= 0 && U[s - m] == t)
            ++m;
        if (m >= multiplicity)
            break;
        std::vector<WP> Q(P.size() + 1);
        // Points up to s - p stay, the next p - m are blended, and the rest move up one place. For
        // a quadratic with knots 0, 0, 0, 1, 1, 1 and t = 0.5, Q0 is P0, Q1 and Q2 are blends with
        // alpha 0.5, and Q3 is P2.
        for (int j = 0; j <= s - p; ++j)
            Q[j] = P[j];
        for (int j = std::max(s - p + 1, 0); j <= s - m; ++j) {
            const double alpha = (t - U[j]) / (U[j + p] - U[j]);
            Q[j] = P[j - 1].blend(P[j], alpha);
        }
        for (int j = s - m + 1; j < static_cast<int>(Q.size()); ++j)
            Q[j] = P[j - 1];
        P.swap(Q);
        U.insert(U.begin() + s + 1, t);
    }
    m_knots = Hb_Partition(U, p, false, m_knots.tolerance());
    return true;
}

template <class WP>
int ZEMOBSplineForm<WP>::insertPeriodicKnots(double t, int multiplicity)
{
    return periodicInsert(t, multiplicity, false);
}

// Returns how many copies went in, possibly 0, or -1 when refused. With addOne the given
// multiplicity is ignored and one more than the present number is aimed at.
template <class WP>
int ZEMOBSplineForm<WP>::periodicInsert(double t, int multiplicity, bool addOne)
{
    if (!isValid() || !std::isfinite(t))
        return -1;
    Cyclic<WP> c;
    bool clamped = false;
    if (!m_periodic || !cyclicOf(m_knots, m_polygon, c, clamped)) {
        const Hb_Domain domain = getDomain();
        t = domain.clamp(t);
        if (addOne) {
            const int index = m_knots.bsearch(t);
            multiplicity = (index >= 0 ? m_knots.getMltp(index) : 0) + 1;
        }
        const int before = m_knots.knotCount();
        if (!insertKnotOpen(t, multiplicity))
            return -1;
        // insertKnotOpen reports only success, so the number of copies is read from the change in
        // knot count.
        return m_knots.knotCount() - before;
    }
    const double tol = m_knots.tolerance();
    const Hb_Domain domain = getDomain();
    const double tt = cyclicParameter(c, t, tol);
    // Zero tolerance is right here, because cyclicParameter has already put tt exactly on any knot
    // it nearly equals.
    const int current = c.multiplicityAt(c.lastIndexAt(tt, 0.0), tt, 0.0);
    // At full multiplicity addOne asks for p + 1, which is cut back to p, so nothing is inserted.
    multiplicity = std::min(addOne ? current + 1 : multiplicity, degree());
    int inserted = 0;
    while (current + inserted < multiplicity) {
        c.insertOnce(tt, 0.0);
        ++inserted;
    }
    // Without an insertion the stored form is left alone, which spares it needless rounding.
    if (inserted > 0)
        storeCyclic(c, domain.low(), clamped, m_knots, m_polygon);
    return inserted;
}

// Each entry adds one copy, so a value listed twice gains two, up to the degree. Refused values
// are passed over silently.
template <class WP>
void ZEMOBSplineForm<WP>::refine(const std::vector<double>& values)
{
    for (double t : values)
        periodicInsert(t, 0, true);
}

template <class WP>
ZEMOBSplineForm<WP> ZEMOBSplineForm<WP>::extract(double low, double high) const
{
    ZEMOBSplineForm work(*this);
    // The copy is treated as open, so the cuts are made without moving the seam or wrapping the
    // parameters.
    work.m_periodic = false;
    const int p = degree();
    if (!isValid() || !(high > low))
        return ZEMOBSplineForm();
    // With p copies of a knot at each end, the control points between them describe the piece on
    // their own.
    if (!work.insertKnot(low, p) || !work.insertKnot(high, p))
        return ZEMOBSplineForm();
    const std::vector<double>& U = work.m_knots.knots();
    const double tol = work.m_knots.tolerance();
    // Snap the ends as insertKnot did.
    int k = -1;
    int j = -1;
    // Takes the last knot at low and the first at high, so just the interior knots lie between
    // them.
    for (int i = 0; i < static_cast<int>(U.size()); ++i) {
        if (std::fabs(U[i] - low) <= tol || U[i] == low)
            k = i;
        if (j < 0 && (std::fabs(U[i] - high) <= tol || U[i] == high))
            j = i;
    }
    if (k < p || j < 0 || j <= k)
        return ZEMOBSplineForm();
    std::vector<double> knots(p + 1, U[k]);
    for (int i = k + 1; i < j; ++i)
        knots.push_back(U[i]);
    knots.insert(knots.end(), p + 1, U[j]);
    // For degree 2 and knots 0, 0, 0, 1, 2, 2, 2, cutting from 1 to 2 first makes 1 double. Then k
    // = 4 and j = 5, and points 2 to 4 go with the knots 1, 1, 1, 2, 2, 2.
    std::vector<WP> pts(work.m_polygon.points().begin() + (k - p), work.m_polygon.points().begin() + j);
    return ZEMOBSplineForm(Hb_Partition(knots, p, false, tol), Polygon(std::move(pts)), false);
}

template <class WP>
ZEMOBSplineForm<WP> ZEMOBSplineForm<WP>::openPeriodic(double t) const
{
    // A parameter that is not a number has no place in the period to open at.
    if (!m_periodic || !isValid() || !std::isfinite(t))
        return ZEMOBSplineForm();
    const Hb_Domain domain = getDomain();
    Cyclic<WP> c;
    bool clamped = false;
    // Flagged periodic but not built so: the whole domain is returned and t is not used.
    if (!cyclicOf(m_knots, m_polygon, c, clamped))
        return extract(domain.low(), domain.high());
    const int p = degree();
    const double tol = m_knots.tolerance();
    const double tt = cyclicParameter(c, t, tol);
    // openFrom needs p copies at the place where it opens the curve.
    while (c.multiplicityAt(c.lastIndexAt(tt, 0.0), tt, 0.0) < p)
        c.insertOnce(tt, 0.0);
    std::vector<double> knots;
    std::vector<WP> pts;
    // The result starts at the caller's t, not at the wrapped value: with the domain 0 to 4 and t
    // = 9, it opens at 1 and runs from 9 to 13.
    openFrom(c, tt, t, tol, knots, pts);
    return ZEMOBSplineForm(Hb_Partition(knots, p, false, tol), Polygon(std::move(pts)), false);
}

template <class WP>
bool ZEMOBSplineForm<WP>::split(double t, ZEMOBSplineForm& left, ZEMOBSplineForm& right) const
{
    if (m_periodic || controlCount() < 2 || !isValid())
        return false;
    const Hb_Domain domain = getDomain();
    t = domain.clamp(t);
    // A cut at an end makes only one piece: at the low end left is not written, at the high end
    // right is not. The return value is true all the same, so the caller should start with empty
    // forms to tell.
    if (!domain.isLow(t))
        left = extract(domain.low(), t);
    if (!domain.isHigh(t))
        right = extract(t, domain.high());
    else if (domain.isLow(t))
        right = *this;
    return true;
}

template <class WP>
ZEMOBSplineForm<WP> ZEMOBSplineForm<WP>::subset(const Hb_Domain& d) const
{
    if (!isValid() || !d.isFinite() || !(d.high() > d.low()))
        return ZEMOBSplineForm();
    if (m_periodic) {
        // Opening at d.low() lets the piece cross the seam: on the domain 0 to 4, a request for 3
        // to 5 opens from 3 to 7 and then cuts at 5. A longer request is shortened to one period.
        const ZEMOBSplineForm open = openPeriodic(d.low());
        if (!open.isValid())
            return open;
        const Hb_Domain od = open.getDomain();
        return open.extract(od.low(), std::min(d.high(), od.high()));
    }
    const Hb_Domain domain = getDomain();
    // Limits the request to the domain. If the two do not overlap, low is no longer below high and
    // extract returns an empty form.
    return extract(std::max(d.low(), domain.low()), std::min(d.high(), domain.high()));
}

template <class WP>
typename ZEMOBSplineForm<WP>::Point ZEMOBSplineForm<WP>::homogeneousBlossom(int s, const double* x, WP& out) const
{
    // de Boor's algorithm with the arguments x[0..p-1] in place of one parameter: the
    // blossom of the polynomial piece of span s.
    const int p = degree();
    const std::vector<double>& U = m_knots.knots();
    WP d[kStackDegree + 2];
    std::vector<WP> heap;
    WP* work = d;
    if (p > kStackDegree) {
        heap.resize(p + 1);
        work = heap.data();
    }
    for (int j = 0; j <= p; ++j)
        work[j] = m_polygon[s - p + j];
    for (int r = 1; r <= p; ++r) {
        // Runs downward so that work[j - 1] still holds the previous level when it is read. The
        // span must not be empty, or the divisor of alpha could be zero.
        for (int j = p; j >= r; --j) {
            const double alpha = (x[r - 1] - U[s - p + j]) / (U[s + j + 1 - r] - U[s - p + j]);
            work[j] = work[j - 1].blend(work[j], alpha);
        }
    }
    out = work[p];
    return out.GetCoords();
}

template <class WP>
void ZEMOBSplineForm<WP>::elevateDegree(int by)
{
    if (by < 1 || !isValid())
        return;
    const bool periodic = m_periodic;
    const Hb_Domain domain = getDomain();
    // Extracting the full domain clamps both ends, so what follows can treat a periodic form like
    // an open one.
    ZEMOBSplineForm work = extract(domain.low(), domain.high());
    for (int step = 0; step < by; ++step) {
        const int p = work.degree();
        const int q = p + 1;
        // Every break gains one copy; each new control point is the blossom of the raised
        // piece at its q knots: the mean of the old blossoms with one argument left out.
        Hb_Partition raised = work.m_knots;
        for (int i = raised.begin(); i <= raised.end(); ++i)
            raised.raiseMltp(i);
        raised.setDegree(q);
        const std::vector<double>& V = raised.knots();
        // One more copy of each break keeps the smoothness at the joins while the degree rises. A
        // single quadratic piece goes from 6 knots to 8 and so from 3 points to 8 - 3 - 1 = 4.
        const int count = static_cast<int>(V.size()) - q - 1;
        std::vector<WP> points(count);
        std::vector<double> args(q);
        for (int i = 0; i < count; ++i) {
            int k = i;
            // Looks for a non-empty span within the reach of point i; its midpoint then identifies
            // the old polynomial piece without ambiguity at a knot.
            while (k < i + q && !(V[k + 1] > V[k]))
                ++k;
            const int s = work.findSpan(0.5 * (V[k] + V[k + 1]));
            Point h;
            double w = 0.0;
            for (int leave = 0; leave < q; ++leave) {
                int a = 0;
                for (int j = 0; j < q; ++j) {
                    if (j != leave)
                        args[a++] = V[i + 1 + j];
                }
                WP b;
                work.homogeneousBlossom(s, args.data(), b);
                // Averages in homogeneous form, so weights are raised exactly as well. For a
                // segment from P0 to P1, the middle point leaves out each of the knots 0 and 1 in
                // turn and becomes the mean of P1 and P0.
                h = h + b.GetHomogeneous() * (1.0 / q);
                w += b.GetWeight() / q;
            }
            points[i] = WP::FromHomogeneous(h, w);
        }
        work = ZEMOBSplineForm(raised, Polygon(std::move(points)), false);
    }
    m_knots = work.m_knots;
    m_polygon = work.m_polygon;
    m_periodic = false;
    // Only the flag is restored; a form that came in unwrapped is now clamped.
    setPeriodic(periodic);
}

// The member bodies are in this source file, so other sources can link only against the point
// types instantiated here.
template class ZEMOBSplineForm<ZEMOWeightPoint3D>;
template class ZEMOBSplineForm<ZEMOWeightPoint2D>;

void ZEMOBSplineDef3D::Transform(const ZEMOMorph3D& morph, bool forward)
{
    // With forward false the inverse is applied, which undoes an earlier forward transform up to
    // rounding.
    transformPoints(forward ? morph : morph.Inverse());
}

void ZEMOBSplineDef2D::Transform(const ZEMOMorph2D& morph)
{
    transformPoints(morph);
}

void ZEMOBSpline3D::dump(ZEMOStreamFormatter& out) const
{
    out << "ZEMOBSpline3D degree " << degree() << ", " << controlCount() << " control points"
        << (isPeriodic() ? ", periodic" : "") << ZEMOStreamFormatter::endl;
    // Repeated knots are printed once per copy, so the number of knot lines is the full knot count
    // and multiplicities can be read off.
    for (const double k : getKnots().knots())
        out << "  knot " << k << ZEMOStreamFormatter::endl;
    for (const ZEMOWeightPoint3D& q : getPolygon().points()) {
        const ZEMOPoint3D c = q.GetCoords();
        out << "  point " << c.x() << " " << c.y() << " " << c.z() << " weight " << q.GetWeight() << ZEMOStreamFormatter::endl;
    }
}
