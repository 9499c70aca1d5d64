// Host B-spline numerics, checked by sampling the geometry before and after each operation.
#include "host_curve_fixture.h"

#include "ZEMOBSpline.h"

using hostcurve::sampledDistance;
using hostcurve::wavySpline;

namespace {

// The unit circle as a closed, clamped rational quadratic spline of four quarter arcs.
ZEMOBSplineDef3D clampedCircle()
{
    // The axes are perpendicular unit vectors around the origin, so the curve has radius 1 in the
    // xy plane and starts at (1, 0, 0). The full turn gives 2 * 4 + 1 = 9 control points.
    const ZEMOEllipseDef3D circle(ZEMOPoint3D(), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 1, 0));
    return circle.bspline(Hb_Domain(0.0, 2 * Hb_Def::ZEMOPI, Hb_Def::FuzzKnot));
}

// A smooth periodic cubic in unwrapped form: 6 distinct points, the first 3 repeated.
ZEMOBSplineDef3D periodicCubic()
{
    const int distinct = 6;
    const int p = 3;
    std::vector<double> knots;
    // The knot count must be control points + degree + 1, here 9 + 3 + 1 = 13. The knots run from
    // -3 to 9, and the domain lies between the knots at index 3 and index 9, which are 0 and 6.
    for (int j = 0; j < distinct + 2 * p + 1; ++j)
        knots.push_back(j - p);
    ZEMOPolygonWeight3D polygon;
    for (int i = 0; i < distinct + p; ++i) {
        // Points 6, 7 and 8 take the angles of points 0, 1 and 2. The height alternates with i
        // itself, so the repeated points match only because the distinct count is even: i = 6
        // gives 0 as i = 0 does. An odd count would break the periodic structure.
        const double a = 2 * Hb_Def::ZEMOPI * (i % distinct) / distinct;
        polygon.Add(ZEMOWeightPoint3D(ZEMOPoint3D(std::cos(a), std::sin(a), 0.2 * (i % 2)), 1.0));
    }
    return ZEMOBSplineDef3D(Hb_Partition(knots, p, false, Hb_Def::FuzzKnot), polygon, true);
}

TEST(HostBSpline, EvaluatesTheCircleAndItsDerivatives)
{
    const ZEMOBSplineDef3D circle = clampedCircle();
    ASSERT_TRUE(circle.isValid());
    EXPECT_TRUE(circle.isRational());
    EXPECT_TRUE(circle.isClampedEnds());
    for (int i = 0; i <= 40; ++i) {
        // A step of 2π/40 puts i = 0, 10, 20, 30 and 40 on the joints between the quarter arcs, so
        // the knots and both ends of the domain are sampled too.
        const double t = 2 * Hb_Def::ZEMOPI * i / 40;
        // Entry 0 receives the point and entry k the k-th derivative, so the array needs one entry
        // more than the order asked for.
        ZEMOPoint3D d[3];
        circle.eval(t, 2, d);
        EXPECT_NEAR(d[0].Length(), 1.0, 1e-12) << t;
        // The tangent is perpendicular to the radius and the curve turns left.
        EXPECT_NEAR(d[0].ScalarProduct(d[1]), 0.0, 1e-10) << t;
        EXPECT_GT(d[0].VectorProduct(d[1]).z(), 0.0);
    }
    // Derivatives against central differences.
    const double t = 1.1;
    // The second difference is divided by h * h = 1e-12, which lifts rounding errors of about
    // 1e-16 to about 1e-4. That is why the second derivative below gets a tolerance of 1e-3 and
    // the first one 1e-6. The parameter 1.1 lies inside the first quarter, so no sample crosses a
    // knot.
    const double h = 1e-6;
    ZEMOPoint3D d[3];
    circle.eval(t, 2, d);
    const ZEMOPoint3D fd = (circle.eval(t + h) - circle.eval(t - h)) * (0.5 / h);
    const ZEMOPoint3D fdd = (circle.eval(t + h) - circle.eval(t) * 2.0 + circle.eval(t - h)) * (1.0 / (h * h));
    EXPECT_LT((fd - d[1]).Length(), 1e-6);
    EXPECT_LT((fdd - d[2]).Length(), 1e-3);
}

TEST(HostBSpline, KnotInsertionSplitAndSubsetKeepTheGeometry)
{
    const ZEMOBSplineDef3D spline = wavySpline();
    const Hb_Domain domain = spline.getDomain();
    ZEMOBSplineDef3D inserted = spline;
    // The second argument is how many times the knot goes in; each insertion adds one control
    // point without moving the curve.
    ASSERT_TRUE(inserted.insertKnot(1.234, 2));
    EXPECT_EQ(inserted.controlCount(), spline.controlCount() + 2);
    EXPECT_LT(sampledDistance(spline, inserted, domain.low(), domain.high()), 1e-12);
    // A knot beyond the domain is refused with false.
    EXPECT_FALSE(inserted.insertKnot(domain.high() + 1.0));

    ZEMOBSplineForm<ZEMOWeightPoint3D> left;
    ZEMOBSplineForm<ZEMOWeightPoint3D> right;
    // Both pieces keep the parameters of the whole curve instead of starting again at zero, so
    // each can be compared with the original at the same t.
    ASSERT_TRUE(spline.split(2.5, left, right));
    EXPECT_NEAR(left.getDomain().high(), 2.5, 1e-12);
    EXPECT_NEAR(right.getDomain().low(), 2.5, 1e-12);
    EXPECT_LT(sampledDistance([&](double t) { return left.eval(t); }, [&](double t) { return spline.eval(t); }, 0.0, 2.5), 1e-12);
    EXPECT_LT(sampledDistance([&](double t) { return right.eval(t); }, [&](double t) { return spline.eval(t); }, 2.5, domain.high()), 1e-12);

    const ZEMOBSplineDef3D sub = spline.subset(Hb_Domain(0.7, 3.9, Hb_Def::FuzzKnot));
    ASSERT_TRUE(sub.isValid());
    // The new ends at 0.7 and 3.9 carry full knot multiplicity, although they were inner
    // parameters of the source.
    EXPECT_TRUE(sub.isClampedEnds());
    EXPECT_LT(sampledDistance(sub, spline, 0.7, 3.9), 1e-12);
}

TEST(HostBSpline, UnclampedEndsAreCutToTheDomain)
{
    // A uniform (unclamped) cubic: the cut to its domain must keep the curve there.
    std::vector<double> knots;
    // Seven control points of degree 3 need 7 + 3 + 1 = 11 knots. The domain runs from knot 3 to
    // knot 7, which here are also the values 3 and 7. Each end knot occurs once, where a clamped
    // cubic needs it four times.
    for (int j = 0; j < 11; ++j)
        knots.push_back(j);
    ZEMOPolygonWeight3D polygon;
    for (int i = 0; i < 7; ++i)
        polygon.Add(ZEMOWeightPoint3D(ZEMOPoint3D(i, i * i * 0.1, 0), 1.0));
    const ZEMOBSplineDef3D spline(Hb_Partition(knots, 3, false, Hb_Def::FuzzKnot), polygon, false);
    EXPECT_FALSE(spline.isClampedEnds());
    // Taking the subset over the whole domain is not a plain copy: it drops the knots outside the
    // domain and clamps both ends.
    const ZEMOBSplineDef3D cut = spline.subset(spline.getDomain());
    EXPECT_TRUE(cut.isClampedEnds());
    EXPECT_LT(sampledDistance(cut, spline, 3.0, 7.0), 1e-12);
}

TEST(HostBSpline, ElevationAndRefinementKeepTheGeometry)
{
    const ZEMOBSplineDef3D spline = wavySpline();
    const Hb_Domain domain = spline.getDomain();
    ZEMOBSplineDef3D elevated = spline;
    // Raising the degree by one repeats each distinct knot once more to keep the continuity. With
    // six breaks that is six more knots, less one for the higher degree, so five more control
    // points a step.
    elevated.elevateDegree(2);
    EXPECT_EQ(elevated.degree(), 5);
    // Six breaks: each step adds one control point per piece (five pieces).
    EXPECT_EQ(elevated.controlCount(), spline.controlCount() + 2 * 5);
    EXPECT_LT(sampledDistance(spline, elevated, domain.low(), domain.high()), 1e-10);

    ZEMOBSplineDef3D refined = spline;
    // The list is in ascending order, and a value given twice counts twice: 1.5 goes in as a
    // double knot, so five entries make five new control points.
    refined.refine({0.25, 0.5, 1.5, 1.5, 4.75});
    EXPECT_EQ(refined.controlCount(), spline.controlCount() + 5);
    EXPECT_LT(sampledDistance(spline, refined, domain.low(), domain.high()), 1e-12);

    ZEMOBSplineDef3D circle = clampedCircle();
    // This covers a rational curve, where the weights have to be elevated along with the points.
    // Sampling at equal t checks that the parametrisation stays the same, not just the shape.
    circle.elevateDegree();
    EXPECT_LT(sampledDistance(circle, clampedCircle(), 0.0, 2 * Hb_Def::ZEMOPI), 1e-12);
}

TEST(HostBSpline, PeriodicFormOpensAndInsertsPeriodically)
{
    const ZEMOBSplineDef3D periodic = periodicCubic();
    ASSERT_TRUE(periodic.isValid());
    EXPECT_TRUE(periodic.hasPeriodicStructure());
    const Hb_Domain domain = periodic.getDomain(); // [0, 6]
    EXPECT_NEAR(domain.low(), 0.0, 1e-15);
    EXPECT_NEAR(domain.high(), 6.0, 1e-15);
    // Evaluation wraps by the period.
    EXPECT_LT((periodic.eval(1.3) - periodic.eval(7.3)).Length(), 1e-12);
    // The period is 6, so 7.3 - 6 and -4.7 + 6 both land on 1.3.
    EXPECT_LT((periodic.eval(1.3) - periodic.eval(-4.7)).Length(), 1e-12);

    // The values cover both sides of the seam (0 and 6), an existing knot (2), places inside a
    // span near either end (0.4 and 5.5) and one outside the domain, 8.25, which wraps to 2.25.
    for (double t : {0.0, 0.4, 2.0, 5.5, 6.0, 8.25}) {
        ZEMOBSplineDef3D inserted = periodic;
        EXPECT_GT(inserted.insertPeriodicKnots(t, 3), 0) << t;
        EXPECT_TRUE(inserted.hasPeriodicStructure()) << t;
        EXPECT_TRUE(inserted.getDomain().isSame(domain, 1e-12)) << t;
        // The range reaches two units beyond both ends of [0, 6], so the repeated points and knots
        // have to be right for the wrapped evaluation as well.
        EXPECT_LT(sampledDistance(inserted, periodic, -2.0, 8.0), 1e-12) << t;

        const ZEMOBSplineDef3D open = periodic.openPeriodic(t);
        ASSERT_TRUE(open.isValid()) << t;
        EXPECT_FALSE(open.isPeriodic());
        EXPECT_TRUE(open.isClampedEnds());
        // The opened curve starts at t as given, not at its wrapped value: for t = 8.25 it runs
        // from 8.25 to 14.25, and the periodic curve is wrapped to meet it there.
        EXPECT_NEAR(open.getDomain().low(), t, 1e-12);
        EXPECT_NEAR(open.getDomain().length(), 6.0, 1e-12);
        EXPECT_LT(sampledDistance(open, periodic, t, t + 6.0), 1e-12) << t;
    }
    // A subset across the seam of the period.
    const ZEMOBSplineDef3D across = periodic.subset(Hb_Domain(4.5, 7.5, Hb_Def::FuzzKnot));
    ASSERT_TRUE(across.isValid());
    EXPECT_LT(sampledDistance(across, periodic, 4.5, 7.5), 1e-12);
    EXPECT_FALSE(periodic.openPeriodic(0.0).isPeriodic());
    // A spline that is not periodic cannot be opened; the answer is an invalid spline, which
    // callers can test with isValid.
    EXPECT_FALSE(wavySpline().openPeriodic(1.0).isValid());
}

TEST(HostBSpline, AClampedClosedSplineFlaggedPeriodicStaysClampedAndClosed)
{
    const ZEMOBSplineDef3D clamped = clampedCircle();
    ZEMOBSplineDef3D periodic = clamped;
    periodic.setPeriodic(true);
    // The periodic structure is accepted in two forms: the unwrapped one with repeated points, as
    // in periodicCubic, and this clamped one whose ends coincide.
    EXPECT_TRUE(periodic.hasPeriodicStructure());
    // Periodic insertion keeps the clamped closed data: first and last control points meet.
    for (double t : {0.5, 6.0, 2 * Hb_Def::ZEMOPI + 1.0}) {
        // Each pass starts from a fresh copy, so insertions do not add up. The last parameter, one
        // full turn plus 1, lies outside the domain and stands for 1.
        ZEMOBSplineDef3D inserted = periodic;
        EXPECT_GT(inserted.insertPeriodicKnots(t, 2), 0) << t;
        EXPECT_TRUE(inserted.isClampedEnds()) << t;
        const int n = inserted.controlCount();
        EXPECT_LT((inserted.getPolygon()[0].GetCoords() - inserted.getPolygon()[n - 1].GetCoords()).Length(), 1e-12) << t;
        EXPECT_LT(sampledDistance(inserted, clamped, 0.0, 2 * Hb_Def::ZEMOPI), 1e-12) << t;
    }
    // Setting the flag changes neither the knots at the ends nor the geometry.
    EXPECT_TRUE(periodic.getDomain().isSame(clamped.getDomain(), 1e-12));
    EXPECT_LT(sampledDistance(periodic, clamped, 0.0, 2 * Hb_Def::ZEMOPI), 1e-12);
    const ZEMOBSplineDef3D open = periodic.openPeriodic(1.0);
    // The opened curve runs past 2π, the end of the source domain, so this comparison relies on
    // the periodic curve wrapping its parameter.
    EXPECT_LT(sampledDistance(open, periodic, 1.0, 1.0 + 2 * Hb_Def::ZEMOPI), 1e-12);
    ZEMOBSplineDef3D elevated = periodic;
    elevated.elevateDegree();
    EXPECT_TRUE(elevated.isPeriodic());
    EXPECT_LT(sampledDistance(elevated, periodic, 0.0, 2 * Hb_Def::ZEMOPI), 1e-12);
}

TEST(HostBSpline, ReverseReparametrizeAndInvert)
{
    const ZEMOBSplineDef3D spline = wavySpline();
    ZEMOBSplineDef3D reversed = spline;
    // Reversal negates the parameter: the domain [0, 5] becomes [-5, 0], and the reversed curve at
    // -t is the old one at t.
    reversed.reverse();
    EXPECT_NEAR(reversed.getDomain().low(), -spline.getDomain().high(), 1e-15);
    EXPECT_LT(sampledDistance([&](double t) { return reversed.eval(-t); }, [&](double t) { return spline.eval(t); }, 0.0, 5.0), 1e-12);

    ZEMOBSplineDef3D moved = spline;
    // The domain [0, 5] is stretched linearly over [10, 20], so old parameter 2.5 becomes 10 + 2 *
    // 2.5 = 15.
    moved.reparametrize(10.0, 20.0);
    EXPECT_LT(sampledDistance([&](double t) { return moved.eval(10.0 + 2.0 * t); }, [&](double t) { return spline.eval(t); }, 0.0, 5.0), 1e-12);

    for (int i = 0; i <= 20; ++i) {
        const double t = 5.0 * i / 20;
        const ZEMOPoint3D p = spline.eval(t);
        EXPECT_NEAR(spline.invert(p), t, 1e-8) << t;
    }
    // A point off the curve: the answer is a foot of the perpendicular.
    const ZEMOPoint3D off(2.2, 3.0, -1.0);
    const double t = spline.invert(off);
    ZEMOPoint3D d[2];
    spline.eval(t, 1, d);
    // Dividing by the tangent's length turns the product into a distance along the tangent, so the
    // tolerance does not depend on the parameter speed. The condition holds for a nearest point
    // inside the domain; at an end the product need not vanish.
    EXPECT_NEAR((d[0] - off).ScalarProduct(d[1]) / d[1].Length(), 0.0, 1e-9);
}

TEST(HostBSpline, InvalidFormsAreRecognised)
{
    EXPECT_FALSE(ZEMOBSplineDef3D().isValid());
    const double knots[4] = {0, 0, 1, 1};
    ZEMOPolygonWeight3D one;
    one.Add(ZEMOWeightPoint3D(ZEMOPoint3D(), 1.0));
    // Four knots of degree 1 call for 4 - 1 - 1 = 2 control points, so a polygon with one point
    // does not fit.
    EXPECT_FALSE(ZEMOBSplineDef3D(Hb_Partition(knots, 4, 1, false, 1e-10), one, false).isValid());
    ZEMOPolygonWeight3D two = one;
    // The count now fits, but the weight is negative. With weights 1 and -1 the denominator is 1 -
    // 2t, which is zero at t = 0.5, so such a curve has no point there.
    two.Add(ZEMOWeightPoint3D(ZEMOPoint3D(1, 0, 0), -1.0));
    EXPECT_FALSE(ZEMOBSplineDef3D(Hb_Partition(knots, 4, 1, false, 1e-10), two, false).isValid());
    EXPECT_TRUE(ZEMOBSplineDef3D().getDomain().isEmpty());
}

} // namespace

namespace {

TEST(HostBSpline, HighDegreesAndHighDerivatives)
{
    // Bezier curves with control points evenly on a line reproduce the line: x(t) = t.
    for (int p : {2, 5, 17, 24}) {
        // With p + 1 zeros and p + 1 ones there is a single span, the Bezier case, and p + 1
        // control points.
        std::vector<double> knots(p + 1, 0.0);
        knots.insert(knots.end(), p + 1, 1.0);
        ZEMOPolygonWeight3D polygon;
        for (int i = 0; i <= p; ++i)
            polygon.Add(ZEMOWeightPoint3D(ZEMOPoint3D(static_cast<double>(i) / p, 1.0, 0.0), 1.0));
        const ZEMOBSplineDef3D line(Hb_Partition(knots, p, false, Hb_Def::FuzzKnot), polygon, false);
        for (double t : {0.0, 0.3, 0.77, 1.0}) {
            // Orders 0 to 4 are asked even of the quadratic. Its third and fourth derivatives lie
            // above the degree and have to be written as zeros, not left unset.
            ZEMOPoint3D d[5];
            line.eval(t, 4, d);
            EXPECT_NEAR(d[0].x(), t, 1e-12) << p;
            EXPECT_NEAR(d[1].x(), 1.0, 1e-9) << p;
            // The tolerance is wide because a k-th derivative multiplies differences of control
            // points by p(p - 1)..., which for p = 24 and k = 4 is 255024, and rounding errors
            // grow with it.
            for (int k = 2; k <= 4; ++k)
                EXPECT_NEAR(d[k].Length(), 0.0, 1e-5) << p << " order " << k;
        }
    }
}

// The first and second derivatives asked alone come from the lower-degree bases; asked with the
// third they come from the full derivative table. Both agree on curves with every span kind.
TEST(HostBSpline, SecondDerivativesAgreeWithTheFullDerivativeTable)
{
    // Twelve knots fit eight points of degree 3. At the double knot 1.5 the cubic keeps a
    // continuous first derivative only, so its second derivative may jump there. The sample i = 25
    // hits 1.5 exactly, so both ways of evaluation must take the same side.
    std::vector<double> doubled = {0, 0, 0, 0, 0.7, 1.5, 1.5, 2.2, 3, 3, 3, 3};
    ZEMOPolygonWeight3D polygon;
    for (int i = 0; i < 8; ++i)
        polygon.Add(ZEMOWeightPoint3D(ZEMOPoint3D(i, std::cos(1.1 * i), 0.3 * i * i), 1.0 + 0.2 * (i % 3)));
    const struct {
        const char* name;
        ZEMOBSplineDef3D curve;
    } curves[] = {
        {"rational cubic", wavySpline()},
        {"rational quadratic", wavySpline(7, 2)},
        {"rational quintic", wavySpline(12, 5)},
        {"circle", clampedCircle()},
        {"periodic cubic", periodicCubic()},
        {"double interior knot", ZEMOBSplineDef3D(Hb_Partition(doubled, 3, false, Hb_Def::FuzzKnot), polygon, false)},
    };
    for (const auto& c : curves) {
        ASSERT_TRUE(c.curve.isValid()) << c.name;
        const Hb_Domain domain = c.curve.getDomain();
        for (int i = 0; i <= 50; ++i) {
            const double t = domain.low() + domain.length() * i / 50;
            // The highest order asked for chooses the way of evaluation: order 2 for the first
            // array, order 3 for the second. Only orders 0 to 2 are common to both.
            ZEMOPoint3D fast[3];
            ZEMOPoint3D full[4];
            c.curve.eval(t, 2, fast);
            c.curve.eval(t, 3, full);
            for (int k = 0; k < 3; ++k)
                EXPECT_LT((fast[k] - full[k]).Length(), 1e-10 * std::max(1.0, full[k].Length()))
                    << c.name << " at " << t << ", order " << k;
        }
    }
}

// A rational line has no second homogeneous derivative, yet its points speed up along it: the
// quotient rule still gives it a second derivative.
TEST(HostBSpline, ARationalLineHasASecondDerivative)
{
    ZEMOPolygonWeight3D polygon;
    polygon.Add(ZEMOWeightPoint3D(ZEMOPoint3D(0, 0, 0), 1.0));
    // With weights 1 and 3, x(t) = 6t / (1 + 2t), so x'' = -24 / (1 + 2t)^3, which is -3 at t =
    // 0.5.
    polygon.Add(ZEMOWeightPoint3D(ZEMOPoint3D(2, 1, 0), 3.0));
    const ZEMOBSplineDef3D line(Hb_Partition({0, 0, 1, 1}, 1, false, Hb_Def::FuzzKnot), polygon, false);
    ASSERT_TRUE(line.isValid());
    const double h = 1e-4;
    for (double t : {0.2, 0.5, 0.8}) {
        ZEMOPoint3D d[3];
        line.eval(t, 2, d);
        const ZEMOPoint3D fdd = (line.eval(t + h) - line.eval(t) * 2.0 + line.eval(t - h)) * (1.0 / (h * h));
        // This keeps the next check from passing with two zero vectors. The smallest value, at t =
        // 0.8, is about 1.5.
        EXPECT_GT(fdd.Length(), 1.0) << t;
        EXPECT_LT((fdd - d[2]).Length(), 1e-5 * fdd.Length()) << t;
    }
}

} // namespace

// A curve of degree 5 whose spans differ much in parameter speed, joined with C0 knots: the
// nearest point found is never farther from the target than the best of the samples the search
// starts from (p + 1 per span and the end), so a Newton step that overshoots is taken back.
TEST(HostBSpline, InversionNeverEndsFartherThanItsBestStart)
{
    const int p = 5;
    // The ends hold 6 equal knots and the three inner values 5 each, 27 in all, which leaves 27 -
    // 5 - 1 = 21 control points. The span widths are 0.1, 2.4, 0.1 and 1.4.
    std::vector<double> knots(p + 1, 0.0);
    for (double k : {0.1, 2.5, 2.6})
        knots.insert(knots.end(), p, k);
    knots.insert(knots.end(), p + 1, 4.0);
    ZEMOPolygonWeight3D polygon;
    const int count = static_cast<int>(knots.size()) - p - 1;
    for (int i = 0; i < count; ++i)
        polygon.Add(ZEMOWeightPoint3D(ZEMOPoint3D(i + 0.8 * std::sin(2.3 * i), 1.5 * std::cos(1.7 * i), 0.3 * i), 1.0));
    const ZEMOBSplineDef3D spline(Hb_Partition(knots, p, false, Hb_Def::FuzzKnot), polygon, false);
    std::vector<double> starts;
    // Repeated knots make empty spans, which are skipped. Each of the four real spans gives six
    // starts from its low end; its high end is left to the next span.
    for (std::size_t s = p; s + p + 1 < knots.size(); ++s)
        if (knots[s + 1] > knots[s])
            for (int i = 0; i < p + 1; ++i)
                starts.push_back(knots[s] + (knots[s + 1] - knots[s]) * i / (p + 1));
    // No span follows the last one, so the end of the domain is added by hand, making 4 * 6 + 1 =
    // 25 starts.
    starts.push_back(4.0);
    for (int i = 0; i <= 24; ++i) {
        for (int j = 0; j <= 12; ++j) {
            const ZEMOPoint3D target(-1.0 + 0.5 * i, -2.5 + 0.4 * j, 0.2 * i - 0.1 * j);
            double best = HUGE_VAL;
            for (double t : starts)
                best = std::min(best, (spline.eval(t) - target).Length());
            // Distances are compared, not parameters, since two places on the curve can be equally
            // near to a target.
            const double found = (spline.eval(spline.invert(target)) - target).Length();
            EXPECT_LE(found, best + 1e-12) << i << " " << j;
        }
    }
}
