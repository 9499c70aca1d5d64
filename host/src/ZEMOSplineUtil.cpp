/*
 * Constructs and repairs B-spline curves. The interpolator turns points and parameters into a
 * cubic, and needs its end tangents fixed before the inner control points are solved for;
 * bspline() does that itself if fixTangents was not called. The other routines smooth kinks at
 * joints, drop coincident control points and build a conic arc from two tangent lines and a point.
 * They edit copies of the control points and build a new definition from them. Input that cannot
 * be used gives a default definition, an empty handle, false or a count of 0.
 */
#include "ZEMOSplineUtil.h"

#include "Hb_Def.h"

#include <algorithm>
#include <cmath>

// ---- interpolation --------------------------------------------------------------------------

ZEMOBInterpWeightPoint3D::ZEMOBInterpWeightPoint3D(const Hb_Partition& knots, const ZEMOPolygonWeight3D& polygon, int)
    : m_polygon(polygon)
{
    // The polygon holds the m points plus two places for the tangents, at index 1 and m. For m = 4
    // the points are at 0, 2, 3 and 5, and the places at 1 and 4.
    const int m = polygon.Count() - 2;
    const std::vector<double>& list = knots.knots();
    if (m < 2 || list.empty())
        return;
    const double first = list.front();
    const double last = list.back();
    m_params.push_back(first);
    for (double k : list) {
        // The end knots are repeated in a clamped list; dropping all of them here and adding one
        // at each end leaves each end once.
        if (k != first && k != last)
            m_params.push_back(k);
    }
    m_params.push_back(last);
    m_points.push_back(polygon[0].GetCoords());
    for (int i = 1; i <= m - 2; ++i)
        m_points.push_back(polygon[i + 1].GetCoords());
    m_points.push_back(polygon[m + 1].GetCoords());
    // Each point needs its own parameter. An empty m_params marks the object as unusable, and the
    // methods that compute from it then return early.
    if (static_cast<int>(m_params.size()) != m)
        m_params.clear();
}

namespace {

// Derivative at the first of three points of the parabola through them (Bessel).
ZEMOPoint3D besselTangent(double t0, double t1, double t2, const ZEMOPoint3D& q0, const ZEMOPoint3D& q1, const ZEMOPoint3D& q2)
{
    const ZEMOPoint3D d01 = (q1 - q0) * (1.0 / (t1 - t0));
    const ZEMOPoint3D d12 = (q2 - q1) * (1.0 / (t2 - t1));
    // Carries the change of slope back to t0. For the values 0, 1, 4 at 0, 1, 2 the slopes are 1
    // and 3, and 1 + 2 * (-1/2) = 0, the derivative of t * t at 0.
    return d01 + (d12 - d01) * ((t0 - t1) / (t2 - t0));
}

} // namespace

ZEMOPoint3D ZEMOBInterpWeightPoint3D::computeBeginTangent()
{
    const int m = static_cast<int>(m_params.size());
    if (m < 2)
        return m_begin;
    // Two points do not define a parabola, so the slope of the chord is used.
    if (m == 2)
        m_begin = (m_points[1] - m_points[0]) * (1.0 / (m_params[1] - m_params[0]));
    else
        m_begin = besselTangent(m_params[0], m_params[1], m_params[2], m_points[0], m_points[1], m_points[2]);
    return m_begin;
}

ZEMOPoint3D ZEMOBInterpWeightPoint3D::computeEndTangent()
{
    const int m = static_cast<int>(m_params.size());
    if (m < 2)
        return m_end;
    // Read from the end, parameter and point differences both change sign, so the tangent still
    // points along the curve.
    if (m == 2)
        m_end = (m_points[1] - m_points[0]) * (1.0 / (m_params[1] - m_params[0]));
    else // the same parabola read backwards
        m_end = besselTangent(m_params[m - 1], m_params[m - 2], m_params[m - 3], m_points[m - 1], m_points[m - 2], m_points[m - 3]);
    return m_end;
}

void ZEMOBInterpWeightPoint3D::setTangents(const ZEMOPoint3D& begin, const ZEMOPoint3D& end)
{
    // Only stores the tangents. Without a following fixTangents, bspline() computes its own in
    // their place.
    m_begin = begin;
    m_end = end;
}

void ZEMOBInterpWeightPoint3D::fixTangents()
{
    const int m = static_cast<int>(m_params.size());
    if (m < 2)
        return;
    // A clamped cubic starts with the derivative 3 (P1 - P0) / h, where h is the first knot span,
    // so P1 = P0 + T h / 3. With T = (6,0,0) and h = 0.5 the control point lies 1 away from the
    // end point. The far end mirrors this with a minus sign.
    m_polygon[1] = ZEMOWeightPoint3D(m_points[0] + m_begin * ((m_params[1] - m_params[0]) / 3.0), 1.0);
    m_polygon[m] = ZEMOWeightPoint3D(m_points[m - 1] - m_end * ((m_params[m - 1] - m_params[m - 2]) / 3.0), 1.0);
    m_tangentsFixed = true;
}

ZEMOBSplineDef3D ZEMOBInterpWeightPoint3D::bspline() const
{
    const int m = static_cast<int>(m_params.size());
    if (m < 2)
        return ZEMOBSplineDef3D();
    for (int i = 1; i < m; ++i) {
        // Equal parameters would cause a division by zero in the tangents and could make the
        // equations below singular.
        if (!(m_params[i] > m_params[i - 1]))
            return ZEMOBSplineDef3D();
    }
    // Works on a copy, since this method is const and must not leave computed tangents behind.
    ZEMOBInterpWeightPoint3D work(*this);
    if (!m_tangentsFixed) {
        work.computeBeginTangent();
        work.computeEndTangent();
        work.fixTangents();
    }
    // Four equal knots at each end make the cubic start and end at its outer control points. The
    // parameters 0, 1, 2 give 0,0,0,0,1,2,2,2,2: nine knots for m + 2 = 5 points of degree 3.
    std::vector<double> knots(4, m_params.front());
    knots.insert(knots.end(), m_params.begin() + 1, m_params.end() - 1);
    knots.insert(knots.end(), 4, m_params.back());
    const Hb_Partition partition(knots, 3, false, Hb_Def::FuzzKnot);
    std::vector<ZEMOWeightPoint3D> points(m + 2);
    points[0] = ZEMOWeightPoint3D(m_points[0], 1.0);
    points[1] = work.m_polygon[1];
    points[m] = work.m_polygon[m];
    points[m + 1] = ZEMOWeightPoint3D(m_points[m - 1], 1.0);
    // Four of the m + 2 control points are known by now. The m - 2 inner points give one equation
    // each for the rest; with m = 2 nothing is left to solve.
    const int unknowns = m - 2;
    if (unknowns > 0) {
        // Basis values N(i, j) at the inner parameters, read from unit control values.
        std::vector<std::vector<double>> N(unknowns, std::vector<double>(m + 2, 0.0));
        for (int j = 0; j < m + 2; ++j) {
            // With control value 1 at j, 0 elsewhere and equal weights, the x of the curve is the
            // basis function j itself.
            ZEMOPolygonWeight2D unit;
            for (int k = 0; k < m + 2; ++k)
                unit.Add(ZEMOWeightPoint2D(ZEMOPoint2D(k == j ? 1.0 : 0.0, 0.0), 1.0));
            const ZEMOBSplineForm<ZEMOWeightPoint2D> basis(partition, unit, false);
            for (int i = 0; i < unknowns; ++i)
                N[i][j] = basis.eval(m_params[i + 1]).x();
        }
        // Dense solve for points 2 .. m - 1 (Gaussian elimination with partial pivoting).
        std::vector<std::vector<double>> A(unknowns, std::vector<double>(unknowns));
        std::vector<ZEMOPoint3D> b(unknowns);
        for (int i = 0; i < unknowns; ++i) {
            for (int j = 0; j < unknowns; ++j)
                A[i][j] = N[i][j + 2];
            b[i] = m_points[i + 1];
            // The known control points move to the right-hand side, leaving only the columns 2 to
            // m - 1.
            for (int j : {0, 1, m, m + 1})
                b[i] = b[i] - points[j].GetCoords() * N[i][j];
        }
        for (int c = 0; c < unknowns; ++c) {
            int pivot = c;
            for (int r = c + 1; r < unknowns; ++r) {
                if (std::fabs(A[r][c]) > std::fabs(A[pivot][c]))
                    pivot = r;
            }
            // A pivot this small, or NaN, means the equations have no reliable solution, and the
            // default spline tells the caller so.
            if (!(std::fabs(A[pivot][c]) > 1e-14))
                return ZEMOBSplineDef3D();
            // Row and right-hand side must be swapped together to stay the same equation.
            std::swap(A[c], A[pivot]);
            std::swap(b[c], b[pivot]);
            for (int r = c + 1; r < unknowns; ++r) {
                const double f = A[r][c] / A[c][c];
                for (int k = c; k < unknowns; ++k)
                    A[r][k] -= f * A[c][k];
                b[r] = b[r] - b[c] * f;
            }
        }
        // Back substitution from the last unknown: points[k + 2] for k > c is final by the time it
        // is used.
        for (int c = unknowns - 1; c >= 0; --c) {
            ZEMOPoint3D x = b[c];
            for (int k = c + 1; k < unknowns; ++k)
                x = x - points[k + 2].GetCoords() * A[c][k];
            points[c + 2] = ZEMOWeightPoint3D(x * (1.0 / A[c][c]), 1.0);
        }
    }
    return ZEMOBSplineDef3D(partition, ZEMOPolygonWeight3D(std::move(points)), false);
}

// ---- tangent continuity ---------------------------------------------------------------------

ZEMOBSplineDiscUtil3D::ZEMOBSplineDiscUtil3D(const ZEMOBSplineDef3D& def, double tolerance)
    : m_def(def), m_tolerance(tolerance)
{
}

int ZEMOBSplineDiscUtil3D::makeG1()
{
    if (!m_def.isValid())
        return 0;
    const int p = m_def.degree();
    const Hb_Partition& knots = m_def.getKnots();
    std::vector<ZEMOWeightPoint3D> points = m_def.getPolygon().points();
    int changed = 0;
    // Starts after the first break and stops before the last, since the ends have no second side
    // to match.
    for (int i = knots.begin() + 1; i < knots.end(); ++i) {
        // At multiplicity p the curve runs through a control point and may have a corner there;
        // with a lower one the derivative is already continuous.
        if (knots.getMltp(i) != p)
            continue;
        // With the cubic knots 0,0,0,0,1,1,1,2,2,2,2 the knot 1 first appears at index 4, and
        // control point 3 lies on the curve.
        const int joint = knots.firstKnotOfBreak(i) - 1;
        if (joint < 1 || joint + 1 >= static_cast<int>(points.size()))
            continue;
        const ZEMOPoint3D c = points[joint].GetCoords();
        const ZEMOPoint3D l = c - points[joint - 1].GetCoords();
        const ZEMOPoint3D r = points[joint + 1].GetCoords() - c;
        const double ll = l.Length();
        const double rl = r.Length();
        // A neighbour that nearly coincides with the joint gives no usable direction, and the
        // divisions below need both lengths.
        if (!(ll > Hb_Def::FuzzPos) || !(rl > Hb_Def::FuzzPos))
            continue;
        const double sine = l.VectorProduct(r).Length() / (ll * rl);
        // Within the tolerance the joint is smooth enough. A turn of 90 degrees or more is kept as
        // an intended corner.
        if (!(sine > m_tolerance) || !(l.ScalarProduct(r) > 0.0))
            continue;
        // The sum of the two unit directions halves the angle. Both neighbours are turned onto
        // that line at their old distance, so the joint itself stays put.
        ZEMOPoint3D mean = l * (1.0 / ll) + r * (1.0 / rl);
        if (!mean.Normalize())
            continue;
        points[joint - 1].SetCoords(c - mean * ll);
        points[joint + 1].SetCoords(c + mean * rl);
        ++changed;
    }
    // `knots` refers into m_def; the new definition is complete before the assignment replaces the
    // old one.
    if (changed)
        m_def = ZEMOBSplineDef3D(knots, ZEMOPolygonWeight3D(std::move(points)), m_def.isPeriodic());
    return changed;
}

// ---- coincident control points --------------------------------------------------------------

bool Hb_SplineUtil::correctCrvCoincidentVertices(ZEMOBSplineDef3D& out, const ZEMOBSplineDef3D& in, double tolerance)
{
    // `out` is filled first, so it holds a copy of the input even when the answer is false.
    out = in.Copy();
    if (!in.isValid())
        return false;
    const int p = in.degree();
    std::vector<double> U = in.getKnots().knots();
    std::vector<ZEMOWeightPoint3D> P = in.getPolygon().points();
    bool removed = false;
    for (int i = 1; i < static_cast<int>(P.size());) {
        const int n = static_cast<int>(P.size());
        // A curve of degree p needs p + 1 control points, so a cubic is not reduced below four.
        // After a removal i stays, because the next point has moved into its place.
        if (!P[i].IsWithinTolerance(P[i - 1], tolerance) || n - 1 < p + 1) {
            ++i;
            continue;
        }
        // The last point carries the end of the curve, so its neighbour is removed instead. The
        // first point is kept as well, since r must be above 0.
        const int r = (i == n - 1) ? i - 1 : i;
        if (r <= 0) {
            ++i;
            continue;
        }
        // The inner knot (index p + 1 .. n - 1) under the point's support with the highest
        // multiplicity, the middle one among equals.
        int best = -1;
        int bestMultiplicity = 0;
        // For p = 3, n = 6 and r = 2 the candidates are the knots 4 and 5; both being single, 4
        // wins as it equals r + (p + 1) / 2.
        for (int j = std::max(r + 1, p + 1); j <= std::min(r + p, n - 1); ++j) {
            const int multiplicity = static_cast<int>(std::count(U.begin(), U.end(), U[j]));
            if (multiplicity > bestMultiplicity || (multiplicity == bestMultiplicity && std::abs(j - (r + (p + 1) / 2)) < std::abs(best - (r + (p + 1) / 2)))) {
                best = j;
                bestMultiplicity = multiplicity;
            }
        }
        if (best < 0) {
            ++i;
            continue;
        }
        // One point and one knot go together, which keeps the number of knots at points + p + 1.
        P.erase(P.begin() + r);
        U.erase(U.begin() + best);
        removed = true;
    }
    if (removed)
        out = ZEMOBSplineDef3D(Hb_Partition(U, p, false, in.getKnots().tolerance()), ZEMOPolygonWeight3D(std::move(P)), in.isPeriodic());
    return removed;
}

// ---- conic arc ------------------------------------------------------------------------------

ZEMOBSCurve3DHandle Bola_2_Spline(const ZEMOPoint3D& p1, const ZEMOPoint3D& t1, const ZEMOPoint3D& p2,
                                  const ZEMOPoint3D& t2, const ZEMOPoint3D& m, ZEMOPoint3D* apex, double* weight)
{
    // The two tangent lines meet in c, which becomes the middle control point. Without that
    // meeting point there is no control triangle and the handle is empty.
    ZEMOPoint3D c;
    const ZEMOLineDef3D first(p1, t1);
    const ZEMOLineDef3D second(p2, t2);
    if (!first.isValid() || !second.isValid() || !first.intersectPlanarLines(second, c))
        return ZEMOBSCurve3DHandle();
    // m = a p1 + b c + g p2 with a + b + g = 1, solved in the plane of the triangle.
    const ZEMOPoint3D e1 = p1 - p2;
    const ZEMOPoint3D e2 = c - p2;
    const ZEMOPoint3D q = m - p2;
    const double g11 = e1.ScalarProduct(e1);
    const double g12 = e1.ScalarProduct(e2);
    const double g22 = e2.ScalarProduct(e2);
    const double det = g11 * g22 - g12 * g12;
    // det is g11 * g22 times the squared sine of the angle between e1 and e2, so this rejects a
    // flat triangle whatever its size.
    if (!(det > Hb_Def::FuzzReal * g11 * g22))
        return ZEMOBSCurve3DHandle();
    const double a = (q.ScalarProduct(e1) * g22 - q.ScalarProduct(e2) * g12) / det;
    const double b = (q.ScalarProduct(e2) * g11 - q.ScalarProduct(e1) * g12) / det;
    const double g = 1.0 - a - b;
    // The solution is a best fit, so the distance to q shows whether m lies in the plane. All
    // three shares must be positive, which puts m strictly inside the triangle.
    if ((e1 * a + e2 * b - q).Length() > Hb_Def::FuzzPos || !(a > 0.0) || !(b > 0.0) || !(g > 0.0))
        return ZEMOBSCurve3DHandle();
    // On a conic with end weights 1 the shares satisfy b * b = 4 w * w * a * g. With a = g = 0.25
    // and b = 0.5 this gives w = 1, a parabola; less gives an ellipse and more a hyperbola.
    const double w = b / (2.0 * std::sqrt(a * g));
    const double knots[6] = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    ZEMOPolygonWeight3D polygon;
    polygon.Add(ZEMOWeightPoint3D(p1, 1.0));
    polygon.Add(ZEMOWeightPoint3D(c, w));
    polygon.Add(ZEMOWeightPoint3D(p2, 1.0));
    // Both outputs are optional and are written only on success.
    if (apex)
        *apex = c;
    if (weight)
        *weight = w;
    return ZEMOBSCurve3DHandle(new ZEMOBSCurve3D(
        ZEMOBSCurveDef3D(ZEMOBSplineDef3D(Hb_Partition(knots, 6, 2, false, Hb_Def::FuzzKnot), polygon, false))));
}
