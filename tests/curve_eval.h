// Closed-form evaluators of IGES curve definitions, written from the IGES definitions
// independently of the library's conversions, so that host curves can be sampled against them.
#pragma once

#include "iges_splineutil.h"

#include <cmath>
#include <vector>

namespace kiges_test {

struct XYZ {
    double x = 0.0, y = 0.0, z = 0.0;
};

inline double distance(const XYZ& a, const XYZ& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

/// The rational B-spline of degree p with the whole knot list `knots` (n + p + 1 values),
/// control points `points` and weights `weights` at t, by de Boor's algorithm in homogeneous
/// coordinates. t outside [knots[p], knots[n]] is evaluated on the nearest end span.
inline XYZ deBoor(int p, const std::vector<double>& knots, const std::vector<XYZ>& points,
                  const std::vector<double>& weights, double t)
{
    const int n = static_cast<int>(points.size());
    int k = p;
    while (k + 1 < n && knots[k + 1] <= t)
        ++k;
    std::vector<double> d[4];
    for (int j = 0; j <= p; ++j) {
        const XYZ& q = points[k - p + j];
        const double w = weights[k - p + j];
        d[0].push_back(q.x * w);
        d[1].push_back(q.y * w);
        d[2].push_back(q.z * w);
        d[3].push_back(w);
    }
    for (int r = 1; r <= p; ++r) {
        for (int j = p; j >= r; --j) {
            const int i = k - p + j;
            const double span = knots[i + p - r + 1] - knots[i];
            const double a = span > 0.0 ? (t - knots[i]) / span : 0.0;
            for (auto& c : d)
                c[j] = (1.0 - a) * c[j - 1] + a * c[j];
        }
    }
    return {d[0][p] / d[3][p], d[1][p] / d[3][p], d[2][p] / d[3][p]};
}

/// The same for a spline in the neutral form of the knot steps.
inline XYZ deBoor(const IGES_KnotSpline<IGES_HomogeneousPoint>& s, double t)
{
    std::vector<XYZ> points;
    std::vector<double> weights;
    for (const IGES_HomogeneousPoint& h : s.elements) {
        points.push_back({h.cartesian(0), h.cartesian(1), h.cartesian(2)});
        weights.push_back(h.weight());
    }
    return deBoor(s.degree, s.knots, points, weights, t);
}

/// The point of a circle of centre (cx, cy) and radius r at angle a, at height z.
inline XYZ circlePoint(double cx, double cy, double z, double r, double a)
{
    return {cx + r * std::cos(a), cy + r * std::sin(a), z};
}

/// The left side A x^2 + B x y + C y^2 + D x + E y + F of a conic equation.
inline double conicValue(const double* coeff, double x, double y)
{
    return coeff[0] * x * x + coeff[1] * x * y + coeff[2] * y * y + coeff[3] * x + coeff[4] * y + coeff[5];
}

/// A polynomial segment c[0] + c[1] s + c[2] s^2 + c[3] s^3 at s.
inline double cubic(const double* c, double s)
{
    return c[0] + s * (c[1] + s * (c[2] + s * c[3]));
}

} // namespace kiges_test
