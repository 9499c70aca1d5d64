// Array clean-up of B-spline data and the knot steps shared by the spline utilities, checked
// against de Boor evaluation of the curve before and after.
#include <gtest/gtest.h>

#include "IGES_Def.h"
#include "curve_eval.h"
#include "curve_fixture.h"
#include "iges_bsplinecrv_126.h"
#include "iges_genpoint.h"
#include "iges_splineutil.h"
#include "scan_fixture.h"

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
    // The knot list must hold 7 + 3 + 1 = 11 values to match the seven control points and degree
    // 3. kClamped and kUniform below both do.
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
    // A fatal assertion leaves this helper but not the test that called it, so the caller carries
    // on with its next check. It stands first because the sampling below needs a usable spline.
    ASSERT_TRUE(b.isWellFormed());
    for (int i = 0; i <= 40; ++i) {
        const double t = lo + (hi - lo) * i / 40.0;
        EXPECT_LT(kiges_test::distance(kiges_test::deBoor(a, t), kiges_test::deBoor(b, t)), 1e-10) << "t = " << t;
    }
}

// With degree 3 and seven points the domain runs from knots[3] to knots[7]: [0, 1] for the clamped
// vector and [3, 7], not [0, 10], for the uniform one.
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
    // After the first removal the array reads 1, 3, 4 with count 3, so index 2 is the last live
    // entry. Its slot is not cleared, which is why values[2] still reads 4 and why callers must go
    // by the count.
    removeReal(values, count, 2);  // the last: only the count changes
    EXPECT_EQ(count, 2);
    EXPECT_EQ(values[2], 4.0);
    // An index at or past the count, or a negative one, is ignored and the count stays as it was.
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
    // An end value may keep degree + 1 copies, an inner value just degree copies. For an inner run
    // that is too long, the point dropped sits one before the run's first knot index: the four .5
    // knots start at index 4, so point 3 goes; in the quadratic they start at index 3, so point 2
    // goes. A surplus at the very start or end costs the first or last point.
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
        // Nine knots of degree 3 give 9 - 3 - 1 = 5 points. The same relation is checked again
        // after the call, so knots and points have to shrink together.
        int pointCount = knotCount - c.degree - 1;
        std::vector<iges_genpoint3> points;
        std::vector<double> weights;
        for (int i = 0; i < pointCount; ++i) {
            // The x coordinate equals the index and the weight is the index plus one, so each
            // survivor shows which original it was and whether points and weights moved in step.
            points.emplace_back(i, 10.0 * i, 0);
            weights.push_back(1.0 + i);
        }
        // The arrays are edited in place and the two counts are lowered through references. The
        // vectors keep their old size, so what lies beyond the counts is stale and is left out of
        // the comparisons.
        reduceKnotMultiplicity(knots.data(), knotCount, points.data(), weights.data(), pointCount, c.degree);
        EXPECT_EQ(std::vector<double>(knots.begin(), knots.begin() + knotCount), c.expectedKnots);
        const int removed = static_cast<int>(c.knots.size()) - knotCount;
        EXPECT_EQ(removed, c.removedPoint < 0 ? 0 : 1);
        EXPECT_EQ(pointCount, knotCount - c.degree - 1);
        for (int i = 0; i < pointCount; ++i) {
            // Survivors at or after the gap have moved down by one. With point 3 removed, slot 3
            // must hold original 4 while slot 2 still holds original 2.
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
    // The last point's basis function spans knots[4] to knots[8], all equal to 1, so its support
    // is empty. It is placed far away at (50, 50, 50) so that dropping the fourth point in its
    // place would shift the curve visibly.
    std::vector<iges_genpoint3> points = {iges_genpoint3(0, 0, 0), iges_genpoint3(1, 2, 0), iges_genpoint3(2, 2, 1),
                                          iges_genpoint3(3, 0, 0), iges_genpoint3(50, 50, 50)};
    std::vector<double> weights = {1, 2, 1, 1, 1};
    // Cuts the arrays to the given counts before evaluating, since the vectors still carry the
    // removed entries at their tail after the reduction.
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
    // Must list the same parameters in the same order as the loop above, because the stored
    // samples are matched by position.
    for (double t : {0.0, 0.3, 0.7, 0.999})
        EXPECT_LT(kiges_test::distance(sample(knots, kc, points, weights, pc, t), before[i++]), 1e-12);
}

TEST(KnotSteps, InsertionKeepsTheCurve)
{
    for (const auto& knots : {kClamped, kUniform}) {
        const Spline s = cubic(knots);
        const double lo = s.domainLow();
        const double hi = s.domainHigh();
        // Gives 0.37 on the clamped domain and 3 + 0.37 * 4 = 4.48 on the uniform one. Neither is
        // an existing knot, so its multiplicity starts at zero.
        const double inner = lo + 0.37 * (hi - lo);

        Spline once = s;
        iges_knotsteps::insertOnce(once, inner);
        EXPECT_EQ(once.count(), s.count() + 1);
        expectSameCurve(s, once, lo, hi);

        Spline raised = s;
        EXPECT_TRUE(iges_knotsteps::raiseMultiplicity(raised, inner, 3));
        EXPECT_EQ(raised.multiplicity(inner), 3);
        expectSameCurve(s, raised, lo, hi);
        // The value already has three copies, more than the two asked for, and the call reports
        // this with false.
        EXPECT_FALSE(iges_knotsteps::raiseMultiplicity(raised, inner, 2));

        // The ends of the domain can be raised too (the unclamped spline becomes clamped).
        Spline ends = s;
        iges_knotsteps::raiseMultiplicity(ends, lo, 3);
        iges_knotsteps::raiseMultiplicity(ends, hi, 3);
        // At least three, not exactly three: the clamped vector starts with four copies at each
        // end, while the uniform one is raised from one copy to three.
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
        // The changed degree is a marker to show whether split wrote to this output. It no longer
        // fits the knots and points, which does not matter as the spline is never evaluated.
        untouched.degree = 2;
        Spline whole;
        ASSERT_TRUE(iges_knotsteps::split(s, lo, untouched, whole));
        EXPECT_EQ(untouched.degree, 2);
        expectSameCurve(s, whole, lo, hi);
        Spline keep;
        // The mirror case: at the high end the right output is left alone, so the
        // default-constructed spline is still not well formed afterwards.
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
    // A default-constructed spline has nothing to split, so the call is refused. One object can
    // stand for both outputs because neither is read.
    EXPECT_FALSE(iges_knotsteps::split(bad, 0.5, out, out));
}

TEST(KnotSteps, DeBoorReferenceDrawsAnExactQuarterCircle)
{
    const std::vector<double> knots = {0, 0, 0, 1, 1, 1};
    const std::vector<XYZ> points = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The middle weight is the cosine of 45 degrees, which makes the quadratic an exact arc. At t
    // = 0.5 the weighted terms are 0.25, 0.3536 and 0.25, so x = y = 0.6036 / 0.8536 = 0.7071 and
    // the radius is 1. This checks the reference evaluator against known geometry, independently
    // of the knot steps that are judged by it.
    const std::vector<double> weights = {1, std::sqrt(0.5), 1};
    for (double t : {0.0, 0.2, 0.5, 0.9, 1.0}) {
        const XYZ p = kiges_test::deBoor(2, knots, points, weights, t);
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-14) << t;
    }
}

namespace {

struct BSplineInput {
    int degree;
    std::vector<double> knots;
    std::vector<XYZ> points;
    // When given, it needs one entry for each control point, as makeSpline indexes it by point.
    std::vector<double> weights;  // empty: polynomial (PROP3 1)
    int closed = 0;
    double v0 = 0.0, v1 = 0.0;   // both 0: the whole knot range
};

iges_bsplinecrv_126Handle makeSpline(const BSplineInput& in, iges_xform_124Handle xform = iges_xform_124Handle())
{
    ZEMODynamicArray<double> knots, weights;
    ZEMODynamicArray<iges_genpoint3Handle> points;
    for (double k : in.knots)
        knots.Add(k);
    for (size_t i = 0; i < in.points.size(); ++i) {
        // The entity gets a full weight array even when polynomial, filled with ones.
        weights.Add(in.weights.empty() ? 1.0 : in.weights[i]);
        points.Add(iges_genpoint3Handle(new iges_genpoint3(in.points[i].x, in.points[i].y, in.points[i].z)));
    }
    const int n = static_cast<int>(in.points.size());
    iges_bsplinecrv_126Handle s(new iges_bsplinecrv_126(n, in.degree, 0, in.closed, in.weights.empty() ? 1 : 0, 0, knots,
                                                        weights, points, iges_genpoint3(0, 0, 0), xform));
    // Zero for both ends is the signal for the default range, knots[degree] to knots[n]. For the
    // uniform cubic that is knots[3] = 3 to knots[7] = 7, not the outermost knots.
    const bool whole = in.v0 == 0.0 && in.v1 == 0.0;
    s->setStartParam(whole ? in.knots[in.degree] : in.v0);
    s->setEndParam(whole ? in.knots[n] : in.v1);
    return s;
}

// The entity's own curve (de Boor on the data as given) at t.
XYZ entityPoint(const BSplineInput& in, double t)
{
    // No transformation is applied here, so the result can be compared with a prepared spline only
    // when the entity was made without a matrix.
    std::vector<double> w = in.weights;
    if (w.empty())
        w.assign(in.points.size(), 1.0);
    return kiges_test::deBoor(in.degree, in.knots, in.points, w, t);
}

using kiges_test::StatusScope;

const std::vector<XYZ> kSeven = {{0, 0, 0}, {1, 2, 0}, {2, 3, 1}, {4, 3, 2}, {5, 1, 1}, {6, 0, 3}, {7, 2, 2}};

}  // namespace

TEST(PrepareBSpline, KnotCleanUpClampingAndDomain)
{
    struct Case {
        const char* name;
        BSplineInput in;
        int expectedPoints;
        // Describes the input, not the result: the uniform cubic expects false although its
        // prepared spline has clamped ends.
        bool wasClamped;
        double low, high;
    };
    // Clamping the uniform cubic on [3, 7] leaves four spans, hence 4 + 3 = 7 points. A range
    // inside the knots narrows low and high but does not trim the spline, so all seven points
    // stay. An empty range such as 0.5 to 0.5 falls back to the whole domain.
    const Case cases[] = {
        {"clamped line", {1, {0, 0, 1, 1}, {{0, 0, 0}, {2, 1, 0}}, {}}, 2, true, 0, 1},
        {"surplus end knot", {3, {0, 0, 0, 0, 1, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 0}, {9, 9, 9}}, {}},
         4, true, 0, 1},
        {"uniform open cubic", {3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, kSeven, {}}, 4 + 3, false, 3, 7},
        {"rational clamped", {3, {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1}, kSeven, {1, 0.5, 2, 1, 1.5, 1, 0.8}}, 7, true, 0, 1},
        {"range inside the knots", {3, {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1}, kSeven, {}, 0, 0.2, 0.8}, 7, true, 0.2, 0.8},
        {"empty range", {3, {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1}, kSeven, {}, 0, 0.5, 0.5}, 7, true, 0, 1},
    };
    const StatusScope idle(IGES_Def::STATUS_IDLE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const iges_bsplinecrv_126Handle entity = makeSpline(c.in);
        IGES_PreparedBSpline out;
        ASSERT_TRUE(iges_prepareBSplineCurve(entity.get(), out));
        EXPECT_EQ(out.spline.count(), c.expectedPoints);
        EXPECT_EQ(out.wasClamped, c.wasClamped);
        EXPECT_DOUBLE_EQ(out.low, c.low);
        EXPECT_DOUBLE_EQ(out.high, c.high);
        const int p = c.in.degree;
        // Uses the spline's own domain, not out.low and out.high, which may lie inside it: with
        // the range 0.2 to 0.8 the repeated knots are still at 0 and 1.
        EXPECT_GE(out.spline.multiplicity(out.spline.domainLow()), p);
        EXPECT_GE(out.spline.multiplicity(out.spline.domainHigh()), p);
        for (int i = 0; i <= 20; ++i) {
            const double t = c.low + (c.high - c.low) * i / 20.0;
            EXPECT_LT(kiges_test::distance(kiges_test::deBoor(out.spline, t), entityPoint(c.in, t)), 1e-10) << t;
        }
    }
}

TEST(PrepareBSpline, PeriodicFlagDuringAReadAndOutside)
{
    std::vector<XYZ> loop = kSeven;
    // Clamped knots make the curve start and end on its outer control points, so making these two
    // equal closes the geometry.
    loop.back() = loop.front();
    const std::vector<double> clamped = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
    struct Case {
        const char* name;
        IGES_Def::STATUS status;
        BSplineInput in;
        bool periodic;
        bool logged;
    };
    // During a read the geometry decides and a flag that disagrees is logged; when idle the flag
    // is taken as given and nothing is logged. The quadratic of three points is the exception:
    // closed in both geometry and flag, it is still not periodic and brings no message.
    const Case cases[] = {
        {"closed geometry, open flag, read", IGES_Def::STATUS_READING, {3, clamped, loop, {}, 0}, true, true},
        {"closed geometry and flag, read", IGES_Def::STATUS_READING, {3, clamped, loop, {}, 1}, true, false},
        {"open geometry, closed flag, read", IGES_Def::STATUS_READING, {3, clamped, kSeven, {}, 1}, false, true},
        {"open geometry, closed flag, idle", IGES_Def::STATUS_IDLE, {3, clamped, kSeven, {}, 1}, true, false},
        {"quadratic of three points", IGES_Def::STATUS_READING, {2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {0, 0, 0}}, {}, 1},
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StatusScope status(c.status);
        const iges_bsplinecrv_126Handle entity = makeSpline(c.in);
        entity->set_DE(17);
        // Has to exist before the curve is prepared, since the message is written during that
        // call.
        kiges_test::SinkCapture sink;
        IGES_PreparedBSpline out;
        ASSERT_TRUE(iges_prepareBSplineCurve(entity.get(), out));
        EXPECT_EQ(out.periodic, c.periodic);
        EXPECT_EQ(sink.text(), c.logged ? "Incorrect closed flag for bspline in input file. DE: 17\n" : "");
    }
}

TEST(PrepareBSpline, RefusedDataAndTransformation)
{
    const StatusScope idle(IGES_Def::STATUS_IDLE);
    IGES_PreparedBSpline out;
    // A marker value: a refused call must leave the output's low end untouched.
    out.low = 42.0;
    EXPECT_FALSE(iges_prepareBSplineCurve(nullptr, out));
    // The knots step back from 0.5 to 0.2. The temporary handle lives until the end of the full
    // expression, so the raw pointer stays valid during the call.
    EXPECT_FALSE(iges_prepareBSplineCurve(makeSpline({1, {0, 0.5, 0.2, 1}, {{0, 0, 0}, {1, 0, 0}}, {}}).get(), out));
    // With every knot equal to 1 the domain has no length, so there is no curve to prepare.
    EXPECT_FALSE(iges_prepareBSplineCurve(makeSpline({1, {1, 1, 1, 1}, {{0, 0, 0}, {1, 0, 0}}, {}, 0, 1, 1}).get(), out));
    EXPECT_EQ(out.low, 42.0);

    // Weights below the real tolerance count as 1; the entity's matrix places the points.
    const BSplineInput in{1, {0, 0, 1, 1}, {{1, 0, 0}, {3, 0, 0}}, {0.0, 2.0}};
    // The matrix is given row by row, with the shift as each row's fourth entry: x' = 10 - y, y' =
    // x, z' = z + 5. So (1, 0, 0) goes to (10, 1, 5) and (3, 0, 0) to (10, 3, 5).
    const iges_bsplinecrv_126Handle entity = makeSpline(in, kiges_test::matrix({0, -1, 0, 10, 1, 0, 0, 0, 0, 0, 1, 5}));
    ASSERT_TRUE(iges_prepareBSplineCurve(entity.get(), out));
    EXPECT_EQ(out.spline.elements[0].weight(), 1.0);
    EXPECT_EQ(out.spline.elements[1].weight(), 2.0);
    const XYZ start = kiges_test::deBoor(out.spline, 0.0);
    const XYZ end = kiges_test::deBoor(out.spline, 1.0);
    EXPECT_NEAR(start.x, 10, 1e-12);
    EXPECT_NEAR(start.y, 1, 1e-12);
    EXPECT_NEAR(start.z, 5, 1e-12);
    EXPECT_NEAR(end.y, 3, 1e-12);
}
