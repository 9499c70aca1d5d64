/*
 * Evaluates, cuts and inverts tensor-product rational spline surfaces given by two knot vectors
 * and a net whose rows run in u and whose entries run in v. An evaluation brings (u, v) into the
 * domain, finds the knot span in each direction, blends the few control points that act there in
 * homogeneous form and divides by the weight last. The surface class adds point inversion: a grid
 * of samples, built on first use and dropped when the surface is transformed, seeds a Newton
 * search. Cuts and iso curves reuse the curve class by treating rows and columns as curves.
 */
#include "Hb_BSSurface3.h"

#include "Hb_NetUtil.h"

#include "ZEMOBSpline.h"

#include <algorithm>
#include <cmath>

namespace {

// The knot span of t (index i with knot(i) <= t < knot(i + 1), clamped to [p, n - 1]) of a
// full knot vector for n control points of degree p.
int findSpan(const std::vector<double>& U, int n, int p, double t)
{
    // At the domain ends the span of non-zero length next to the end (the end knot need not be
    // of full multiplicity: a periodic net stored unwrapped).
    if (t >= U[n]) {
        // Steps back over zero-length intervals, as a span of no length has no usable basis. With
        // degree 2, five control points and knots 0 0 0 1 1 2 2 2, t = 2 gives i = 4, the interval
        // from 1 to 2.
        int i = n - 1;
        while (i > p && !(U[i] < U[i + 1]))
            --i;
        return i;
    }
    if (t <= U[p]) {
        // The same at the low end, stepping forward. Parameters outside the domain also land in
        // the end spans.
        int i = p;
        while (i < n - 1 && !(U[i] < U[i + 1]))
            ++i;
        return i;
    }
    int low = p;
    int high = n;
    // Keeps U[low] <= t < U[high]. At a repeated knot the search settles on its last copy, so the
    // span found has length: t = 1 in the knots 0 0 0 1 1 2 2 2 gives index 4.
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        if (t < U[mid])
            high = mid;
        else
            low = mid;
    }
    return low;
}

// The p + 1 non-zero basis functions at t and their first two derivatives: ders[k][r] is the
// k-th derivative of N(span - p + r). Standard triangular recurrence with the derivative
// table; zero-length knot intervals contribute nothing.
/// The triangle of basis values and knot differences at t in `span`: ndu[r][p] is N(span - p + r)
/// and ndu[j][r] (j > r) the knot differences the derivatives need.
void basisTriangle(const std::vector<double>& U, int span, int p, double t, double ndu[16][16])
{
    // The tables hold degrees up to 15. Nothing is checked here, so callers must first pass the
    // net through isShaped or isValid.
    double left[16], right[16];
    ndu[0][0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = t - U[span + 1 - j];
        right[j] = U[span + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            // The lower triangle keeps the knot differences, which basisDerivatives divides by
            // again.
            ndu[j][r] = right[r + 1] + left[j - r];
            const double temp = ndu[j][r] != 0.0 ? ndu[r][j - 1] / ndu[j][r] : 0.0;
            // Each value of degree j - 1 is split between its two neighbours of degree j. For
            // knots 0 0 1 1 and t = 0.25 the degree 1 values come out as 0.75 and 0.25, which add
            // up to 1.
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
}

// Derives each basis function as a combination of functions of lower degree, read from the
// triangle. The rows a[s1] and a[s2] hold the coefficients of the previous and the current order
// and swap roles after each one.
void basisDerivatives(const std::vector<double>& U, int span, int p, double t, double ders[3][16])
{
    double ndu[16][16];
    basisTriangle(U, span, p, t, ndu);
    for (int k = 0; k < 3; ++k)
        for (int r = 0; r <= p; ++r)
            ders[k][r] = k == 0 ? ndu[r][p] : 0.0;
    // Degree 1 has no second derivative; the zeros filled in above stay for it.
    const int n = std::min(2, p);
    double a[2][16];
    for (int r = 0; r <= p; ++r) {
        int s1 = 0, s2 = 1;
        a[0][0] = 1.0;
        for (int k = 1; k <= n; ++k) {
            double d = 0.0;
            // The k-th derivative uses functions of degree pk. rk is negative when r < k, and then
            // the first term does not exist.
            const int rk = r - k, pk = p - k;
            if (r >= k) {
                a[s2][0] = ndu[pk + 1][rk] != 0.0 ? a[s1][0] / ndu[pk + 1][rk] : 0.0;
                d = a[s2][0] * ndu[rk][pk];
            }
            // These bounds skip the terms whose function lies outside the triangle, so no negative
            // or overlong index is read.
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                a[s2][j] = ndu[pk + 1][rk + j] != 0.0 ? (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j] : 0.0;
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                a[s2][k] = ndu[pk + 1][r] != 0.0 ? -a[s1][k - 1] / ndu[pk + 1][r] : 0.0;
                d += a[s2][k] * ndu[r][pk];
            }
            ders[k][r] = d;
            std::swap(s1, s2);
        }
    }
    // The coefficients still lack the factor p·(p-1)…: for p = 3 the first derivatives are
    // multiplied by 3 and the second by 6. On an interval of length 4, degree 1 gives slopes -0.25
    // and 0.25.
    int factor = p;
    for (int k = 1; k <= n; ++k) {
        for (int r = 0; r <= p; ++r)
            ders[k][r] *= factor;
        factor *= p - k;
    }
}

double wrapInto(const Hb_Domain& d, double t)
{
    return d.principalParam(t);
}

// The degree limit of the fixed-size tables above.
constexpr int kMaxDegree = 15;

} // namespace

// ---- net ------------------------------------------------------------------------------------

ZEMOBSplineNetDef3D::ZEMOBSplineNetDef3D(const Hb_Partition& uKnots, const Hb_Partition& vKnots,
                                         const ZEMOPolygonNetWeight3D& net, bool periodicU, bool periodicV,
                                         int uPoleKind, int vPoleKind, bool flag)
    : m_uKnots(uKnots), m_vKnots(vKnots), m_net(net), m_periodicU(periodicU), m_periodicV(periodicV),
      m_uPoleKind(uPoleKind), m_vPoleKind(vPoleKind), m_flag(flag)
{
}

// The full check, walking the whole net: degrees, counts, positive weights, finite coordinates,
// ordered knots and a domain with length. Evaluation relies on the cheaper isShaped instead.
bool ZEMOBSplineNetDef3D::isValid() const
{
    const int p = uDegree();
    const int q = vDegree();
    const int n = uCount();
    const int m = vCount();
    if (p < 1 || q < 1 || p > kMaxDegree || q > kMaxDegree || n < p + 1 || m < q + 1)
        return false;
    // A full knot vector has one knot per control point plus degree + 1 more, such as 4 for two
    // points of degree 1.
    if (m_uKnots.knotCount() != n + p + 1 || m_vKnots.knotCount() != m + q + 1)
        return false;
    for (const ZEMOPolygonWeight3D& row : m_net) {
        if (row.Count() != m)
            return false;
        for (const ZEMOWeightPoint3D& w : row.points()) {
            const ZEMOPoint3D c = w.GetCoords();
            // Positive weights keep the blended weight above zero, so the division in eval is
            // possible at any parameter; a NaN weight fails the negated test.
            if (!(w.GetWeight() > 0.0) || !std::isfinite(c.x()) || !std::isfinite(c.y()) || !std::isfinite(c.z()))
                return false;
        }
    }
    for (const Hb_Partition* k : {&m_uKnots, &m_vKnots}) {
        for (int j = 1; j < k->knotCount(); ++j)
            if (!(k->knot(j) >= k->knot(j - 1)))
                return false;
    }
    // The domain runs from knot p to knot n. A net whose knots coincide over that stretch has no
    // span of usable length.
    return m_uKnots.knot(n) - m_uKnots.knot(p) > Hb_Def::FuzzKnot && m_vKnots.knot(m) - m_vKnots.knot(q) > Hb_Def::FuzzKnot;
}

bool ZEMOBSplineNetDef3D::isRational() const
{
    // Two questions in one: whether weights differ within a row, and whether rows differ from each
    // other. A net with constant rows of weights 1 and 2 is caught only by the second.
    for (const ZEMOPolygonWeight3D& row : m_net)
        if (row.isRational() || (!row.IsEmpty() && std::fabs(row[0].GetWeight() - m_net[0][0].GetWeight()) > Hb_Def::FuzzReal))
            return true;
    return false;
}

// Looks at degrees and counts alone, so it costs little on each evaluation. It says nothing of row
// lengths, weights or knot order, which is why both eval methods check the rows they touch.
bool ZEMOBSplineNetDef3D::isShaped() const
{
    const int p = uDegree(), q = vDegree(), n = uCount(), m = vCount();
    return p >= 1 && q >= 1 && p <= kMaxDegree && q <= kMaxDegree && n >= p + 1 && m >= q + 1 &&
           m_uKnots.knotCount() == n + p + 1 && m_vKnots.knotCount() == m + q + 1;
}

Hb_Span ZEMOBSplineNetDef3D::span() const
{
    if (!isShaped())
        return Hb_Span();
    const Hb_Domain u(m_uKnots.knot(uDegree()), m_uKnots.knot(uCount()), Hb_Def::FuzzKnot);
    const Hb_Domain v(m_vKnots.knot(vDegree()), m_vKnots.knot(vCount()), Hb_Def::FuzzKnot);
    return Hb_Span(u, v);
}

// Changes u and v in place: a periodic direction wraps, any other is held at the nearer end.
// Callers must blend with the changed values, as the spans belong to those.
bool ZEMOBSplineNetDef3D::locate(double& u, double& v, int& su, int& sv) const
{
    if (!isShaped())
        return false;
    const Hb_Span s = span();
    u = m_periodicU ? wrapInto(s.u(), u) : s.u().clamp(u);
    v = m_periodicV ? wrapInto(s.v(), v) : s.v().clamp(v);
    su = findSpan(m_uKnots.knots(), uCount(), uDegree(), u);
    sv = findSpan(m_vKnots.knots(), vCount(), vDegree(), v);
    return true;
}

void ZEMOBSplineNetDef3D::eval(double u, double v, Hb_SurfaceDerivatives3& out) const
{
    // Cleared first, so that each early return leaves default values and no remains of an earlier
    // point.
    out = Hb_SurfaceDerivatives3();
    int su = 0, sv = 0;
    if (!locate(u, v, su, sv))
        return;
    const int p = uDegree(), q = vDegree();
    double nu[3][16], nv[3][16];
    basisDerivatives(m_uKnots.knots(), su, p, u, nu);
    basisDerivatives(m_vKnots.knots(), sv, q, v, nv);
    // Homogeneous sums A (point part) and w for the derivative orders (k, l), k + l <= 2.
    double A[3][3][3] = {};
    double W[3][3] = {};
    for (int i = 0; i <= p; ++i) {
        // Only p + 1 rows act at u, the last of them with index su; in each, q + 1 entries act at
        // v.
        const ZEMOPolygonWeight3D& row = m_net[su - p + i];
        if (row.Count() != vCount())
            return;
        double rowA[3][3] = {};
        double rowW[3] = {};
        for (int j = 0; j <= q; ++j) {
            const ZEMOWeightPoint3D& cp = row[sv - q + j];
            // Homogeneous coordinates already contain the weight, so point part and weight are
            // blended by the same plain sums.
            const ZEMOPoint3D& h = cp.GetHomogeneous();
            for (int l = 0; l < 3; ++l) {
                const double b = nv[l][j];
                rowA[l][0] += b * h.x();
                rowA[l][1] += b * h.y();
                rowA[l][2] += b * h.z();
                rowW[l] += b * cp.GetWeight();
            }
        }
        for (int k = 0; k < 3; ++k) {
            const double a = nu[k][i];
            // Blending each row in v first and then the rows in u avoids forming a basis product
            // for each control point and order. Mixed orders above two are not needed.
            for (int l = 0; k + l < 3; ++l) {
                for (int c = 0; c < 3; ++c)
                    A[k][l][c] += a * rowA[l][c];
                W[k][l] += a * rowW[l];
            }
        }
    }
    auto vec = [&](int k, int l) { return ZEMOPoint3D(A[k][l][0], A[k][l][1], A[k][l][2]); };
    const double w = W[0][0];
    // Also true for NaN; out then keeps its default values.
    if (!(std::fabs(w) > 0.0))
        return;
    const double iw = 1.0 / w;
    const ZEMOPoint3D S = vec(0, 0) * iw;
    // The quotient rule on S = A/w, from A' = S'w + Sw'. The first derivatives must come before
    // the second ones, which use them.
    const ZEMOPoint3D Su = (vec(1, 0) - S * W[1][0]) * iw;
    const ZEMOPoint3D Sv = (vec(0, 1) - S * W[0][1]) * iw;
    out.point = S;
    out.du = Su;
    out.dv = Sv;
    // From A'' = S''w + 2S'w' + Sw''. With all weights equal the derivatives of w vanish and just
    // the blended A remains, divided by w.
    out.duu = (vec(2, 0) - Su * (2.0 * W[1][0]) - S * W[2][0]) * iw;
    out.duv = (vec(1, 1) - Su * W[0][1] - Sv * W[1][0] - S * W[1][1]) * iw;
    out.dvv = (vec(0, 2) - Sv * (2.0 * W[0][1]) - S * W[0][2]) * iw;
}

ZEMOPoint3D ZEMOBSplineNetDef3D::eval(double u, double v) const
{
    // The point alone: the basis values without their derivatives, summed in the order the
    // full evaluation sums them, so that both give the same point.
    int su = 0, sv = 0;
    if (!locate(u, v, su, sv))
        return ZEMOPoint3D();
    const int p = uDegree(), q = vDegree();
    double nu[16][16], nv[16][16];
    basisTriangle(m_uKnots.knots(), su, p, u, nu);
    basisTriangle(m_vKnots.knots(), sv, q, v, nv);
    double A[3] = {};
    double W = 0.0;
    for (int i = 0; i <= p; ++i) {
        const ZEMOPolygonWeight3D& row = m_net[su - p + i];
        if (row.Count() != vCount())
            return ZEMOPoint3D();
        double rowA[3] = {};
        double rowW = 0.0;
        for (int j = 0; j <= q; ++j) {
            const ZEMOWeightPoint3D& cp = row[sv - q + j];
            const ZEMOPoint3D& h = cp.GetHomogeneous();
            // The last column of the triangle holds the values of full degree; the earlier columns
            // belong to lower degrees.
            const double b = nv[j][q];
            rowA[0] += b * h.x();
            rowA[1] += b * h.y();
            rowA[2] += b * h.z();
            rowW += b * cp.GetWeight();
        }
        const double a = nu[i][p];
        for (int c = 0; c < 3; ++c)
            A[c] += a * rowA[c];
        W += a * rowW;
    }
    if (!(std::fabs(W) > 0.0))
        return ZEMOPoint3D();
    return ZEMOPoint3D(A[0], A[1], A[2]) * (1.0 / W);
}

// Moving the control points moves the surface, as the blend is a weighted average of them. The map
// acts on Cartesian coordinates, since a translation applied to homogeneous ones would be divided
// by the weight.
void ZEMOBSplineNetDef3D::Transform(const ZEMOMorph3D& morph, bool forward)
{
    const ZEMOMorph3D map = forward ? morph : morph.Inverse();
    for (ZEMOPolygonWeight3D& row : m_net)
        for (ZEMOWeightPoint3D& q : row.points())
            q.SetCoords(map.Apply(q.GetCoords()));
}

void ZEMOBSplineNetDef3D::reverseU()
{
    // Rows and knots must turn together, otherwise control points would be paired with the knot
    // intervals of the other end.
    std::reverse(m_net.begin(), m_net.end());
    m_uKnots.apply(-1.0, 0.0);
}

// Fixing a row leaves a curve in v, so it carries the v knots and the v periodicity. The index is
// not checked.
ZEMOBSplineDef3D ZEMOBSplineNetDef3D::row(int i) const
{
    return ZEMOBSplineDef3D(m_vKnots, m_net[i], m_periodicV);
}

ZEMOBSplineDef3D ZEMOBSplineNetDef3D::column(int j) const
{
    ZEMOPolygonWeight3D col;
    for (const ZEMOPolygonWeight3D& row : m_net)
        col.Add(row[j]);
    return ZEMOBSplineDef3D(m_uKnots, col, m_periodicU);
}

// Blends the net across the other direction at t, which leaves one control point for each index
// along the curve; the curve keeps the knots of the direction it runs in. An invalid net gives an
// empty curve.
ZEMOBSplineDef3D ZEMOBSplineNetDef3D::isoCurve(bool alongU, double t) const
{
    if (!isValid())
        return ZEMOBSplineDef3D();
    const Hb_Span s = span();
    const Hb_Partition& across = alongU ? m_vKnots : m_uKnots;
    const int count = alongU ? vCount() : uCount();
    const int degree = across.degree();
    // Held at the ends even in a periodic direction, where evaluation would wrap: a t past the end
    // gives the end curve.
    t = (alongU ? s.v() : s.u()).clamp(t);
    const int sp = findSpan(across.knots(), count, degree, t);
    double basis[3][16];
    basisDerivatives(across.knots(), sp, degree, t, basis);
    ZEMOPolygonWeight3D poly;
    const int along = alongU ? uCount() : vCount();
    for (int k = 0; k < along; ++k) {
        ZEMOPoint3D h;
        double w = 0.0;
        for (int r = 0; r <= degree; ++r) {
            const ZEMOWeightPoint3D& q = alongU ? m_net[k][sp - degree + r] : m_net[sp - degree + r][k];
            h = h + q.GetHomogeneous() * basis[0][r];
            w += q.GetWeight() * basis[0][r];
        }
        // The blended weight is kept as the curve's weight, so the curve stays rational and lies
        // on the surface.
        poly.Add(ZEMOWeightPoint3D::FromHomogeneous(h, w));
    }
    return ZEMOBSplineDef3D(alongU ? m_uKnots : m_vKnots, poly, alongU ? m_periodicU : m_periodicV);
}

// Cuts first in u and then in v, each time as a set of curves. The wanted span is limited to the
// net's own; if too little is left in either direction the answer is an empty net.
ZEMOBSplineNetDef3D Hb_subsetNet(const ZEMOBSplineNetDef3D& net, const Hb_Span& span)
{
    if (!net.isValid())
        return ZEMOBSplineNetDef3D();
    const Hb_Span own = net.span();
    const Hb_Domain u(std::max(own.u().low(), span.u().low()), std::min(own.u().high(), span.u().high()), Hb_Def::FuzzKnot);
    const Hb_Domain v(std::max(own.v().low(), span.v().low()), std::min(own.v().high(), span.v().high()), Hb_Def::FuzzKnot);
    if (!(u.length() > Hb_Def::FuzzKnot) || !(v.length() > Hb_Def::FuzzKnot))
        return ZEMOBSplineNetDef3D();
    // Cut every column in u: the columns share knots, so every cut shares the result's knots.
    ZEMOPolygonNetWeight3D columns;
    Hb_Partition uKnots;
    for (int j = 0; j < net.vCount(); ++j) {
        const ZEMOBSplineDef3D c = net.column(j).subset(u);
        columns.push_back(c.getPolygon());
        uKnots = c.getKnots();
    }
    // The cut columns are turned back into rows here, as the constructor and row() expect u as the
    // outer index.
    ZEMOPolygonNetWeight3D rows(columns.empty() ? 0 : columns.front().Count());
    for (const ZEMOPolygonWeight3D& col : columns)
        for (int i = 0; i < col.Count(); ++i)
            rows[i].Add(col[i]);
    // A cut in u ends the periodicity in u. That in v still holds for this intermediate net, and
    // the row curves need it for their own cut.
    const ZEMOBSplineNetDef3D cutU(uKnots, net.getVKnots(), rows, false, net.isPeriodicV(), net.getUPoleKind(),
                                   net.getVPoleKind(), net.getFlag());
    ZEMOPolygonNetWeight3D out;
    Hb_Partition vKnots;
    for (int i = 0; i < cutU.uCount(); ++i) {
        const ZEMOBSplineDef3D r = cutU.row(i).subset(v);
        out.push_back(r.getPolygon());
        vKnots = r.getKnots();
    }
    // After the second cut neither direction is periodic; pole kinds and flag are carried over
    // from the source.
    return ZEMOBSplineNetDef3D(uKnots, vKnots, out, false, false, net.getUPoleKind(), net.getVPoleKind(), net.getFlag());
}

// ---- surface --------------------------------------------------------------------------------

Hb_BSSurface3::Hb_BSSurface3(const Hb_BSSurface3Def& def) : m_def(def) {}

Hb_BaseSurface3Handle Hb_BSSurface3::Make(const Hb_BSSurface3Def& def)
{
    if (!def.isValid())
        return Hb_BaseSurface3Handle();
    return Hb_BaseSurface3Handle(new Hb_BSSurface3(def));
}

// Fills the cache that invert searches. Parameters and points are pushed in pairs, so one index
// serves both lists.
void Hb_BSSurface3::buildSamples() const
{
    if (m_sampled)
        return;
    // Set before the checks, so a net that cannot be sampled is not tried again on each call; the
    // empty lists tell invert so.
    m_sampled = true;
    m_sampleUV.clear();
    m_samplePoint.clear();
    const ZEMOBSplineNetDef3D& net = m_def.getNet();
    if (!net.isValid())
        return;
    // Per direction: every distinct knot interval of the span sampled at degree + 2 points.
    auto params = [](const Hb_Partition& k, int n, int p) {
        std::vector<double> out;
        const int per = p + 2;
        for (int i = p; i < n; ++i) {
            const double a = k.knot(i), b = k.knot(i + 1);
            if (!(b - a > Hb_Def::FuzzKnot))
                continue;
            // The interval's end is left to the next interval, and the last knot is added once at
            // the end. Degree 3 with intervals 0 to 1 and 1 to 2 gives 0, 0.2 … 1.8 and 2, eleven
            // values.
            for (int s = 0; s < per; ++s)
                out.push_back(a + (b - a) * s / per);
        }
        out.push_back(k.knot(n));
        return out;
    };
    const std::vector<double> us = params(net.getUKnots(), net.uCount(), net.uDegree());
    const std::vector<double> vs = params(net.getVKnots(), net.vCount(), net.vDegree());
    m_sampleUV.reserve(us.size() * vs.size());
    m_samplePoint.reserve(us.size() * vs.size());
    // The grid is evaluated a row at a time: for each u the homogeneous points of the iso curve
    // (the columns blended by the u basis), then each v sample from them. The v spans and basis
    // values are the same for every u.
    const int p = net.uDegree(), q = net.vDegree(), n = net.uCount(), m = net.vCount();
    // The loops below index each row up to m, so a row of another length ends the work first.
    for (const ZEMOPolygonWeight3D& row : net.getNet())
        if (row.Count() != m)
            return;
    const std::vector<double>& U = net.getUKnots().knots();
    const std::vector<double>& V = net.getVKnots().knots();
    std::vector<int> vSpan(vs.size());
    // One flat table with q + 1 basis values per v sample, worked out once and used again for each
    // u.
    std::vector<double> vBasis(vs.size() * (q + 1));
    double ndu[16][16];
    for (std::size_t k = 0; k < vs.size(); ++k) {
        vSpan[k] = findSpan(V, m, q, vs[k]);
        basisTriangle(V, vSpan[k], q, vs[k], ndu);
        for (int j = 0; j <= q; ++j)
            vBasis[k * (q + 1) + j] = ndu[j][q];
    }
    // Four numbers per v control point: x, y, z in homogeneous form, then the weight.
    std::vector<double> iso(4 * static_cast<std::size_t>(m));
    for (double u : us) {
        const int su = findSpan(U, n, p, u);
        basisTriangle(U, su, p, u, ndu);
        std::fill(iso.begin(), iso.end(), 0.0);
        for (int i = 0; i <= p; ++i) {
            const double b = ndu[i][p];
            const ZEMOPolygonWeight3D& row = net.getNet()[su - p + i];
            for (int j = 0; j < m; ++j) {
                const ZEMOWeightPoint3D& cp = row[j];
                const ZEMOPoint3D& h = cp.GetHomogeneous();
                iso[4 * j] += b * h.x();
                iso[4 * j + 1] += b * h.y();
                iso[4 * j + 2] += b * h.z();
                iso[4 * j + 3] += b * cp.GetWeight();
            }
        }
        for (std::size_t k = 0; k < vs.size(); ++k) {
            double x = 0.0, y = 0.0, z = 0.0, w = 0.0;
            for (int j = 0; j <= q; ++j) {
                const double b = vBasis[k * (q + 1) + j];
                const double* c = &iso[4 * static_cast<std::size_t>(vSpan[k] - q + j)];
                x += b * c[0];
                y += b * c[1];
                z += b * c[2];
                w += b * c[3];
            }
            m_sampleUV.emplace_back(u, vs[k]);
            // A zero weight still adds a default point, which keeps the two lists in step.
            m_samplePoint.push_back(std::fabs(w) > 0.0 ? ZEMOPoint3D(x / w, y / w, z / w) : ZEMOPoint3D());
        }
    }
}

ZEMOPoint3D Hb_BSSurface3::eval(const ZEMOPoint2D& uv, Hb_Flat3* frame) const
{
    // Without a frame the cheaper point evaluation is enough, as the derivatives serve the frame
    // alone.
    if (!frame)
        return m_def.getNet().eval(uv.x(), uv.y());
    Hb_SurfaceDerivatives3 d;
    m_def.getNet().eval(uv.x(), uv.y(), d);
    // At a collapsed edge the limit normal comes from the cross derivatives.
    const ZEMOPoint3D fallback = d.du.VectorProduct(d.duv).Length() > d.dv.VectorProduct(d.duv).Length()
                                     ? d.du.VectorProduct(d.duv)
                                     : d.duv.VectorProduct(d.dv);
    // Where du vanishes, a small step in v makes it about step·duv, so the normal next to the edge
    // points along duv × dv; where dv vanishes it is du × duv. The null tangent makes its own
    // product null, so the longer of the two is the useful one.
    frame->set(d.point, d.du, d.dv, fallback);
    return d.point;
}

ZEMOPoint2D Hb_BSSurface3::invertNewton(const ZEMOPoint3D& p, const ZEMOPoint2D& seed, const Hb_Span& span) const
{
    const ZEMOBSplineNetDef3D& net = m_def.getNet();
    const Hb_Span s = resolve(span);
    // Periodic directions wrap during the search and the others stop at the edge of the span.
    const bool wrapU = net.isPeriodicU();
    const bool wrapV = net.isPeriodicV();
    double u = s.u().clamp(seed.x());
    double v = s.v().clamp(seed.y());
    // No step is longer than a quarter of the span, so a poor quadratic model cannot throw the
    // search across the surface.
    const double maxU = 0.25 * s.u().length();
    const double maxV = 0.25 * s.v().length();
    Hb_SurfaceDerivatives3 d;
    for (int iteration = 0; iteration < 40; ++iteration) {
        net.eval(u, v, d);
        const ZEMOPoint3D r = d.point - p;
        // Newton on the gradient of the squared distance, with the Hessian of second derivatives;
        // where that is not positive the Gauss-Newton matrix stands in.
        const double gu = r.ScalarProduct(d.du);
        const double gv = r.ScalarProduct(d.dv);
        double a = d.du.ScalarProduct(d.du) + r.ScalarProduct(d.duu);
        double b = d.du.ScalarProduct(d.dv) + r.ScalarProduct(d.duv);
        double c = d.dv.ScalarProduct(d.dv) + r.ScalarProduct(d.dvv);
        double det = a * c - b * b;
        // Away from a minimum the full matrix may point uphill. The matrix of tangent products
        // alone does not, at the price of slower convergence.
        if (!(a > 0.0) || !(det > 0.0)) {
            a = d.du.ScalarProduct(d.du);
            b = d.du.ScalarProduct(d.dv);
            c = d.dv.ScalarProduct(d.dv);
            det = a * c - b * b;
        }
        double du = 0.0, dv = 0.0;
        // The test is relative to a·c, so it catches tangents that are nearly parallel whatever
        // their size. The step then follows one direction only: u if its tangent is usable, else
        // v, as at a pole where du is null.
        if (det > 1e-300 && std::fabs(det) > 1e-14 * a * c) {
            du = (-gu * c + gv * b) / det;
            dv = (-gv * a + gu * b) / det;
        } else if (a > 1e-300) {
            du = -gu / a;
        } else if (c > 1e-300) {
            dv = -gv / c;
        }
        du = std::max(-maxU, std::min(maxU, du));
        dv = std::max(-maxV, std::min(maxV, dv));
        double nu = u + du, nv = v + dv;
        nu = wrapU ? s.u().principalParam(nu) : s.u().clamp(nu);
        nv = wrapV ? s.v().principalParam(nv) : s.v().clamp(nv);
        // Compared after wrapping and clamping, so a search pushed against the edge stops there.
        // With no usable tangent the step is zero and this ends the loop as well.
        const bool done = std::fabs(nu - u) <= 1e-13 * std::max(1.0, s.u().length()) &&
                          std::fabs(nv - v) <= 1e-13 * std::max(1.0, s.v().length());
        u = nu;
        v = nv;
        if (done)
            break;
    }
    // The last position is returned even after 40 rounds without convergence; invert measures the
    // distance itself before accepting it.
    return {u, v};
}

ZEMOPoint2D Hb_BSSurface3::invert(const ZEMOPoint3D& p, Hb_Flat3* frame) const
{
    buildSamples();
    // A net that gave no samples has no seed, and the default parameters are answered.
    if (m_samplePoint.empty())
        return ZEMOPoint2D();
    // The two nearest samples seed the iteration; the better result wins.
    auto squared = [&](int i) {
        const ZEMOPoint3D d = m_samplePoint[i] - p;
        return d.x() * d.x() + d.y() * d.y() + d.z() * d.z();
    };
    int best = 0, second = -1;
    double bestD = squared(0), secondD = 1e300;
    for (int i = 1; i < static_cast<int>(m_samplePoint.size()); ++i) {
        const double dist = squared(i);
        if (dist < bestD) {
            // The old best moves down to second place. Squared distances 5, 3, 4 give best 3 and
            // then second 4, which replaces the 5.
            second = best;
            secondD = bestD;
            best = i;
            bestD = dist;
        } else if (dist < secondD) {
            second = i;
            secondD = dist;
        }
    }
    const Hb_Span span = m_def.getNet().span();
    ZEMOPoint2D uv = invertNewton(p, m_sampleUV[best], span);
    double d0 = (m_def.getNet().eval(uv.x(), uv.y()) - p).Length();
    // A hit within the position tolerance needs no second try. Otherwise the first search may have
    // stopped at a local minimum, and the next sample can lead to a nearer one.
    if (second >= 0 && d0 > Hb_Def::FuzzPos) {
        const ZEMOPoint2D other = invertNewton(p, m_sampleUV[second], span);
        const double d1 = (m_def.getNet().eval(other.x(), other.y()) - p).Length();
        if (d1 < d0)
            uv = other;
    }
    if (frame)
        eval(uv, frame);
    return uv;
}

ZEMOBSplineNetDef3D Hb_BSSurface3::bspline(const Hb_Span& span) const
{
    const Hb_Span own = m_def.getNet().span();
    // An empty span asks for the whole surface. The net is then returned uncut, which also keeps
    // its periodicity; a cut would clear it.
    if (span.isEmpty() || (span.u().isSame(own.u(), Hb_Def::FuzzKnot) && span.v().isSame(own.v(), Hb_Def::FuzzKnot)))
        return m_def.getNet();
    return Hb_subsetNet(m_def.getNet(), span);
}

void Hb_BSSurface3::apply(const ZEMOMorph3D& morph)
{
    m_def.apply(morph);
    // The samples lie on the surface as it was before the map. Left in place they would seed later
    // inversions from the wrong points, so the next invert builds them anew.
    m_sampled = false;
}

void Hb_BSSurface3::traverse(Hb_SurfaceCallback3* callback) const
{
    if (callback)
        callback->doCallback(m_def, true);
}

ZEMODynamicArray<Hb_SurfacePole> Hb_BSSurface3::getPoles() const
{
    ZEMODynamicArray<Hb_SurfacePole> poles(10);
    const ZEMOBSplineNetDef3D& net = m_def.getNet();
    if (!net.isValid())
        return poles;
    const Hb_Span s = net.span();
    // A row or column whose points coincide within the position tolerance is an edge shrunk to one
    // point, and its first control point is the pole.
    auto collapsed = [](const ZEMOPolygonWeight3D& poly) { return Hb_PolygonUtil::isCollapsed(poly, Hb_Def::FuzzPos); };
    // First and last row: the v lines at the u ends (poles at a u value).
    const ZEMOPolygonWeight3D& first = net.getNet().front();
    const ZEMOPolygonWeight3D& last = net.getNet().back();
    if (collapsed(first))
        poles.Add(Hb_SurfacePole(first[0].GetCoords(), s.u().low(), false));
    if (collapsed(last))
        poles.Add(Hb_SurfacePole(last[0].GetCoords(), s.u().high(), false));
    // First and last column: the u lines at the v ends (poles at a v value).
    ZEMOPolygonWeight3D c0, c1;
    // Columns are not stored, so the two outer ones are gathered from the ends of each row.
    for (const ZEMOPolygonWeight3D& row : net.getNet()) {
        c0.Add(row[0]);
        c1.Add(row[row.Count() - 1]);
    }
    // The last argument tells the kinds apart: true for a pole at a v value, false for one at a u
    // value. A net can report up to four, u ends first.
    if (collapsed(c0))
        poles.Add(Hb_SurfacePole(c0[0].GetCoords(), s.v().low(), true));
    if (collapsed(c1))
        poles.Add(Hb_SurfacePole(c1[0].GetCoords(), s.v().high(), true));
    return poles;
}
