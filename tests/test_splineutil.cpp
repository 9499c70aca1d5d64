// Array clean-up of B-spline data and the knot steps shared by the spline utilities, checked
// against de Boor evaluation of the curve before and after.
#include <gtest/gtest.h>

#include "curve_eval.h"
#include "iges_genpoint.h"
#include "iges_splineutil.h"

#include <cmath>
#include <vector>

using kiges_test::XYZ;

namespace {

using Spline = IGES_KnotSpline<IGES_HomogeneousPoint>;

// A rational cubic over `knots` with seven control points off any plane.
Spline cubic(std::vector<double> knots)
{
    Spline s;
    s.degree = 3;
    s.knots = std::move(knots);
    const double pts[7][4] = {{0, 0, 0, 1},   {1, 2, 0, 0.5}, {2, 3, 1, 2},  {4, 3, 2, 1},
                              {5, 1, 1, 1.5}, {6, 0, 3, 1},   {7, 2, 2, 0.8}};
    for (const auto& p : pts)
        s.elements.emplace_back(p[0], p[1], p[2], p[3]);
    return s;
}

// Every sample of `b` over [lo, hi] equals `a`'s at the same parameter.
void expectSameCurve(const Spline& a, const Spline& b, double lo, double hi)
{
    ASSERT_TRUE(b.isWellFormed());
    for (int i = 0; i <= 40; ++i) {
        const double t = lo + (hi - lo) * i / 40.0;
        EXPECT_LT(kiges_test::distance(kiges_test::deBoor(a, t), kiges_test::deBoor(b, t)), 1e-10) << "t = " << t;
    }
}

const std::vector<double> kClamped = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
const std::vector<double> kUniform = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

}  // namespace

TEST(SplineArrays, RemoveRealAndPoint)
{
    double values[] = {1, 2, 3, 4};
    int count = 4;
    removeReal(values, count, 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::vector<double>(values, values + 3), (std::vector<double>{1, 3, 4}));
    removeReal(values, count, 2);  // the last: only the count changes
    EXPECT_EQ(count, 2);
    EXPECT_EQ(values[2], 4.0);
    removeReal(values, count, 5);
    removeReal(values, count, -1);
    EXPECT_EQ(count, 2);

    iges_genpoint3 points[] = {iges_genpoint3(0, 0, 0), iges_genpoint3(1, 1, 1), iges_genpoint3(2, 2, 2)};
    int pointCount = 3;
    removePoint(points, pointCount, 0);
    EXPECT_EQ(pointCount, 2);
    EXPECT_EQ(points[0].x(), 1.0);
    EXPECT_EQ(points[1].x(), 2.0);
}

TEST(SplineArrays, ReduceKnotMultiplicityByRun)
{
    struct Case {
        const char* name;
        int degree;
        std::vector<double> knots;
        std::vector<double> expectedKnots;
        int removedPoint;  // index of the control point removed, -1 for none
    };
    const Case cases[] = {
        {"clamped line", 1, {0, 0, 1, 1}, {0, 0, 1, 1}, -1},
        {"clamped cubic", 3, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, -1},
        {"five copies at the end", 3, {0, 0, 0, 0, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, 4},
        {"five copies at the start", 3, {0, 0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, 0},
        {"inner value with degree + 1 copies", 3, {0, 0, 0, 0, .5, .5, .5, .5, 1, 1, 1, 1},
         {0, 0, 0, 0, .5, .5, .5, 1, 1, 1, 1}, 3},
        {"inner value with degree copies", 3, {0, 0, 0, 0, .5, .5, .5, 1, 1, 1, 1},
         {0, 0, 0, 0, .5, .5, .5, 1, 1, 1, 1}, -1},
        {"quadratic inner triple", 2, {0, 0, 0, .5, .5, .5, 1, 1, 1}, {0, 0, 0, .5, .5, 1, 1, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> knots = c.knots;
        int knotCount = static_cast<int>(knots.size());
        int pointCount = knotCount - c.degree - 1;
        std::vector<iges_genpoint3> points;
        std::vector<double> weights;
        for (int i = 0; i < pointCount; ++i) {
            points.emplace_back(i, 10.0 * i, 0);
            weights.push_back(1.0 + i);
        }
        reduceKnotMultiplicity(knots.data(), knotCount, points.data(), weights.data(), pointCount, c.degree);
        EXPECT_EQ(std::vector<double>(knots.begin(), knots.begin() + knotCount), c.expectedKnots);
        const int removed = static_cast<int>(c.knots.size()) - knotCount;
        EXPECT_EQ(removed, c.removedPoint < 0 ? 0 : 1);
        EXPECT_EQ(pointCount, knotCount - c.degree - 1);
        for (int i = 0; i < pointCount; ++i) {
            const int original = c.removedPoint >= 0 && i >= c.removedPoint ? i + 1 : i;
            EXPECT_EQ(points[i].x(), original) << i;
            EXPECT_EQ(weights[i], 1.0 + original) << i;
        }
    }
}

TEST(SplineArrays, SurplusEndKnotsLeaveTheCurveAlone)
{
    // The fifth control point of a cubic over 0 0 0 0 1 1 1 1 1 carries no weight in the curve:
    // removing it (and not the fourth) keeps the curve.
    std::vector<double> knots = {0, 0, 0, 0, 1, 1, 1, 1, 1};
    std::vector<iges_genpoint3> points = {iges_genpoint3(0, 0, 0), iges_genpoint3(1, 2, 0), iges_genpoint3(2, 2, 1),
                                          iges_genpoint3(3, 0, 0), iges_genpoint3(50, 50, 50)};
    std::vector<double> weights = {1, 2, 1, 1, 1};
    auto sample = [](const std::vector<double>& k, int kc, const std::vector<iges_genpoint3>& p, const std::vector<double>& w,
                     int pc, double t) {
        std::vector<XYZ> xyz;
        for (int i = 0; i < pc; ++i)
            xyz.push_back({p[i].x(), p[i].y(), p[i].z()});
        return kiges_test::deBoor(3, std::vector<double>(k.begin(), k.begin() + kc), xyz,
                                  std::vector<double>(w.begin(), w.begin() + pc), t);
    };
    std::vector<XYZ> before;
    for (double t : {0.0, 0.3, 0.7, 0.999})
        before.push_back(sample(knots, 9, points, weights, 5, t));
    int kc = 9;
    int pc = 5;
    reduceKnotMultiplicity(knots.data(), kc, points.data(), weights.data(), pc, 3);
    ASSERT_EQ(pc, 4);
    int i = 0;
    for (double t : {0.0, 0.3, 0.7, 0.999})
        EXPECT_LT(kiges_test::distance(sample(knots, kc, points, weights, pc, t), before[i++]), 1e-12);
}

TEST(KnotSteps, InsertionKeepsTheCurve)
{
    for (const auto& knots : {kClamped, kUniform}) {
        const Spline s = cubic(knots);
        const double lo = s.domainLow();
        const double hi = s.domainHigh();
        const double inner = lo + 0.37 * (hi - lo);

        Spline once = s;
        iges_knotsteps::insertOnce(once, inner);
        EXPECT_EQ(once.count(), s.count() + 1);
        expectSameCurve(s, once, lo, hi);

        Spline raised = s;
        EXPECT_TRUE(iges_knotsteps::raiseMultiplicity(raised, inner, 3));
        EXPECT_EQ(raised.multiplicity(inner), 3);
        expectSameCurve(s, raised, lo, hi);
        EXPECT_FALSE(iges_knotsteps::raiseMultiplicity(raised, inner, 2));

        // The ends of the domain can be raised too (the unclamped spline becomes clamped).
        Spline ends = s;
        iges_knotsteps::raiseMultiplicity(ends, lo, 3);
        iges_knotsteps::raiseMultiplicity(ends, hi, 3);
        EXPECT_GE(ends.multiplicity(lo), 3);
        EXPECT_GE(ends.multiplicity(hi), 3);
        expectSameCurve(s, ends, lo, hi);
    }
}

TEST(KnotSteps, SplitAndSubsetKeepTheCurve)
{
    for (const auto& knots : {kClamped, kUniform}) {
        const Spline s = cubic(knots);
        const double lo = s.domainLow();
        const double hi = s.domainHigh();
        const double t = lo + 0.6 * (hi - lo);

        Spline left, right;
        ASSERT_TRUE(iges_knotsteps::split(s, t, left, right));
        EXPECT_DOUBLE_EQ(left.domainLow(), lo);
        EXPECT_DOUBLE_EQ(left.domainHigh(), t);
        EXPECT_DOUBLE_EQ(right.domainLow(), t);
        EXPECT_DOUBLE_EQ(right.domainHigh(), hi);
        expectSameCurve(s, left, lo, t);
        expectSameCurve(s, right, t, hi);

        // At the low end the left output stays as given and the right is the whole curve.
        Spline untouched = cubic(kClamped);
        untouched.degree = 2;
        Spline whole;
        ASSERT_TRUE(iges_knotsteps::split(s, lo, untouched, whole));
        EXPECT_EQ(untouched.degree, 2);
        expectSameCurve(s, whole, lo, hi);
        Spline keep;
        ASSERT_TRUE(iges_knotsteps::split(s, hi, whole, keep));
        EXPECT_FALSE(keep.isWellFormed());

        const double a = lo + 0.2 * (hi - lo);
        const double b = lo + 0.9 * (hi - lo);
        const Spline part = iges_knotsteps::subset(s, a, b);
        EXPECT_DOUBLE_EQ(part.domainLow(), a);
        EXPECT_DOUBLE_EQ(part.domainHigh(), b);
        expectSameCurve(s, part, a, b);
        expectSameCurve(s, iges_knotsteps::subset(s, lo, hi), lo, hi);
    }
    Spline bad;
    Spline out;
    EXPECT_FALSE(iges_knotsteps::split(bad, 0.5, out, out));
}

TEST(KnotSteps, DeBoorReferenceDrawsAnExactQuarterCircle)
{
    const std::vector<double> knots = {0, 0, 0, 1, 1, 1};
    const std::vector<XYZ> points = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<double> weights = {1, std::sqrt(0.5), 1};
    for (double t : {0.0, 0.2, 0.5, 0.9, 1.0}) {
        const XYZ p = kiges_test::deBoor(2, knots, points, weights, t);
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-14) << t;
    }
}
