// Shared helpers of the host curve tests: sampling a curve before and after an operation.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ZEMOCurve.h"

namespace hostcurve {

/// The cubic rational B-spline of `n` control points on a wavy space curve, clamped, with
/// uneven knots and weights.
inline ZEMOBSplineDef3D wavySpline(int n = 8, int degree = 3)
{
    std::vector<double> knots(degree + 1, 0.0);
    for (int i = 1; i < n - degree; ++i)
        knots.push_back(i + 0.3 * std::sin(1.7 * i));
    knots.insert(knots.end(), degree + 1, n - degree);
    ZEMOPolygonWeight3D polygon;
    for (int i = 0; i < n; ++i)
        polygon.Add(ZEMOWeightPoint3D(ZEMOPoint3D(i, std::sin(0.9 * i) * 2.0, std::cos(1.3 * i)), 1.0 + 0.4 * std::sin(2.1 * i) * std::sin(2.1 * i)));
    return ZEMOBSplineDef3D(Hb_Partition(knots, degree, false, Hb_Def::FuzzKnot), polygon, false);
}

/// Largest distance between f(t) and g(t) over `samples` + 1 parameters of [a, b].
inline double sampledDistance(const std::function<ZEMOPoint3D(double)>& f, const std::function<ZEMOPoint3D(double)>& g,
                              double a, double b, int samples = 200)
{
    double worst = 0.0;
    for (int i = 0; i <= samples; ++i) {
        const double t = a + (b - a) * i / samples;
        worst = std::max(worst, (f(t) - g(t)).Length());
    }
    return worst;
}

inline double sampledDistance(const ZEMOBSplineDef3D& a, const ZEMOBSplineDef3D& b, double low, double high)
{
    return sampledDistance([&](double t) { return a.eval(t); }, [&](double t) { return b.eval(t); }, low, high);
}

} // namespace hostcurve
