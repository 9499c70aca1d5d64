// Host spline utilities: conic arcs, interpolation, tangent continuity, coincident control
// points, piecewise polynomials and the subset utility.
#include "host_curve_fixture.h"

#include "QLUX_PP_Crv.h"
#include "ZEMOSplineUtil.h"

using hostcurve::sampledDistance;
using hostcurve::wavySpline;

namespace {

// The arc is built from two end points with tangents and a third point, then put into the implicit
// equation of its conic. This checks the shape without assuming how the parameter runs along it.
TEST(HostSplineUtil, ConicArcReproducesParabolaHyperbolaAndCircle)
{
    struct Case {
        const char* name;
        ZEMOPoint3D p1, t1, p2, t2, m;
        // Zero exactly on the conic. The lambdas below capture nothing, so they convert to this
        // plain function pointer.
        double (*residual)(const ZEMOPoint3D&);
        double weight; // expected, or < 0 when not checked
    };
    // The parabola's tangents meet at (0.5, -2) and its chord has the midpoint (0.5, 2.5). With
    // middle weight w the arc's mid point is (midpoint + w * apex) / (1 + w), and w = 1 gives y =
    // (2.5 - 2) / 2 = 0.25, the third point. For the circle the weight is the cosine of half the
    // right angle, sqrt(0.5).
    const Case cases[] = {
        {"parabola y = x^2", {-1, 1, 0}, {1, -2, 0}, {2, 4, 0}, {1, 4, 0}, {0.5, 0.25, 0},
         [](const ZEMOPoint3D& p) { return p.y() - p.x() * p.x(); }, 1.0},
        {"hyperbola xy = 1", {1, 1, 0}, {1, -1, 0}, {4, 0.25, 0}, {1, -1.0 / 16, 0}, {2.5, 0.4, 0},
         [](const ZEMOPoint3D& p) { return p.x() * p.y() - 1.0; }, -1.0},
        {"quarter circle", {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {-1, 0, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0},
         [](const ZEMOPoint3D& p) { return p.Length() - 1.0; }, std::sqrt(0.5)},
    };
    for (const Case& c : cases) {
        double w = 0.0;
        const ZEMOBSCurve3DHandle arc = Bola_2_Spline(c.p1, c.t1, c.p2, c.t2, c.m, nullptr, &w);
        ASSERT_TRUE(arc) << c.name;
        // The hyperbola carries -1 and is checked by its residual alone.
        if (c.weight >= 0.0) {
            EXPECT_NEAR(w, c.weight, 1e-12) << c.name;
        }
        const ZEMOBSplineDef3D& def = arc->getData();
        for (int i = 0; i <= 40; ++i)
            EXPECT_NEAR(c.residual(def.eval(i / 40.0)), 0.0, 1e-12) << c.name;
        EXPECT_LT((def.eval(0.0) - c.p1).Length(), 1e-14);
        EXPECT_LT((def.eval(1.0) - c.p2).Length(), 1e-14);
        // The residual cannot tell whether the arc covers the third point, so that point is
        // inverted onto the arc and must come back.
        EXPECT_LT((arc->eval(arc->invert(c.m)) - c.m).Length(), 1e-10) << c.name;
    }
    // Parallel tangents meet nowhere; a third point outside the triangle is refused.
    EXPECT_FALSE(Bola_2_Spline({0, 0, 0}, {0, 1, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, nullptr, nullptr));
    // These tangents meet at (1, 1), and (2, 2) lies beyond that apex as seen from the chord.
    EXPECT_FALSE(Bola_2_Spline({1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {-1, 0, 0}, {2, 2, 0}, nullptr, nullptr));
}

// Fits a cubic through the samples with tangents the interpolator works out itself, then measures
// it at the samples, where it must be exact, and between them, where it can only be close.
TEST(HostSplineUtil, InterpolatorReproducesACircleThroughItsSamples)
{
    // 21 samples of a half circle with chord-length parameters on [0, 1].
    const int count = 21;
    std::vector<ZEMOPoint3D> samples;
    for (int i = 0; i < count; ++i) {
        const double a = Hb_Def::ZEMOPI * i / (count - 1);
        samples.emplace_back(std::cos(a), std::sin(a), 0.0);
    }
    std::vector<double> params(1, 0.0);
    double total = 0.0;
    for (int i = 1; i < count; ++i)
        total += (samples[i] - samples[i - 1]).Length();
    // Each step adds its share of the total chord length, so the parameters rise from 0 to 1 up to
    // rounding.
    for (int i = 1; i < count; ++i)
        params.push_back(params.back() + (samples[i] - samples[i - 1]).Length() / total);
    std::vector<double> knots(3, 0.0);
    // The 19 inner parameters become the inner knots, so the inner samples sit at knots. The end
    // knot repeats params.back() rather than a literal 1, which keeps it equal to the last
    // parameter despite rounding.
    knots.insert(knots.end(), params.begin() + 1, params.end() - 1);
    knots.insert(knots.end(), 3, params.back());
    ZEMOPolygonWeight3D polygon;
    for (int i = 0; i < count; ++i) {
        polygon.Add(ZEMOWeightPoint3D(samples[i], 1.0));
        // Empty entries go in second and second to last, which makes 21 + 2 = 23 points. They hold
        // the places of the two control points that depend on the end tangents.
        if (i == 0 || i == count - 2)
            polygon.Add(ZEMOWeightPoint3D());
    }
    ZEMOBInterpWeightPoint3D interpolator(Hb_Partition(knots, 3, false, Hb_Def::FuzzKnot), polygon);
    const ZEMOPoint3D begin = interpolator.computeBeginTangent();
    interpolator.computeEndTangent();
    // Both tangents are computed before they are fixed, and the spline is taken out last; keep
    // this order.
    interpolator.fixTangents();
    const ZEMOBSplineDef3D def = interpolator.bspline();
    ASSERT_TRUE(def.isValid());
    EXPECT_EQ(def.controlCount(), count + 2);
    // Sample i has to be met at its own parameter, not just somewhere on the curve.
    for (int i = 0; i < count; ++i)
        EXPECT_LT((def.eval(params[i]) - samples[i]).Length(), 1e-12) << i;
    for (int i = 0; i <= 400; ++i)
        EXPECT_NEAR(def.eval(i / 400.0).Length(), 1.0, 2e-4);
    // The begin tangent points up the circle.
    EXPECT_GT(begin.y(), 0.0);
    // The exact tangent at (1, 0) is vertical, so its x part may be at most 5 percent of its
    // length.
    EXPECT_NEAR(begin.x(), 0.0, 0.05 * begin.Length());
}

// The double inner knots of a quadratic make the curve pass through control points 2 and 4, so the
// polygon legs beside them are the tangent directions. At 1 the direction turns from (1, 0) to (1,
// 0.1), about 6 degrees; at 2 it turns from (1, 0.1) to (-0.2, 1), about 96 degrees.
TEST(HostSplineUtil, MakeG1SmoothsKinksAndKeepsCorners)
{
    // Quadratic with joints at 1 (a slight kink) and 2 (a corner of more than a right angle).
    const double knots[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 3};
    ZEMOPolygonWeight3D polygon;
    for (const ZEMOPoint3D& p : {ZEMOPoint3D(0, 0, 0), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(2, 0, 0), ZEMOPoint3D(3, 0.1, 0),
                                 ZEMOPoint3D(4, 0.2, 0), ZEMOPoint3D(3.8, 1.2, 0), ZEMOPoint3D(3.6, 2.2, 0)})
        polygon.Add(ZEMOWeightPoint3D(p, 1.0));
    const ZEMOBSplineDef3D def(Hb_Partition(knots, 10, 2, false, Hb_Def::FuzzKnot), polygon, false);
    ZEMOBSplineDiscUtil3D util(def, Hb_Def::FuzzReal);
    // The result counts the joints made smooth: the kink at 1 counts, the corner at 2 does not.
    EXPECT_EQ(util.makeG1(), 1);
    const ZEMOBSplineDef3D& smooth = util.getDef();
    ZEMOPoint3D left[2];
    ZEMOPoint3D right[2];
    // Evaluated just beside the joint, so that the two derivatives come from different spans.
    smooth.eval(1.0 - 1e-9, 1, left);
    smooth.eval(1.0 + 1e-9, 1, right);
    // The cross product over both lengths is the sine of the angle between the tangents. Their
    // lengths may differ, since the continuity asked for is one of direction.
    EXPECT_LT(left[1].VectorProduct(right[1]).Length() / (left[1].Length() * right[1].Length()), 1e-6);
    // The joint stays where it was, so the smoothing has to come from the control points beside
    // it.
    EXPECT_EQ(smooth.eval(1.0), def.eval(1.0));
    EXPECT_EQ(smooth.eval(0.0), def.eval(0.0));
    EXPECT_EQ(smooth.getPolygon()[5].GetCoords(), ZEMOPoint3D(3.8, 1.2, 0)); // the corner stays
}

TEST(HostSplineUtil, CoincidentControlPointsAreMerged)
{
    const ZEMOBSplineDef3D clean = wavySpline(9);
    std::vector<ZEMOWeightPoint3D> points = clean.getPolygon().points();
    // Doubling a control point needs one more knot as well, or the counts no longer fit the
    // degree; knot 6 is doubled below for that reason.
    points.insert(points.begin() + 4, points[4]);
    std::vector<double> knots = clean.getKnots().knots();
    knots.insert(knots.begin() + 6, knots[6]);
    const ZEMOBSplineDef3D doubled(Hb_Partition(knots, 3, false, Hb_Def::FuzzKnot), ZEMOPolygonWeight3D(points), false);
    ASSERT_TRUE(doubled.isValid());
    ZEMOBSplineDef3D out;
    EXPECT_TRUE(Hb_SplineUtil::correctCrvCoincidentVertices(out, doubled, 1e-5));
    ASSERT_TRUE(out.isValid());
    // One control point goes, and the loop after this makes sure that no neighbouring pair within
    // the tolerance is left.
    EXPECT_EQ(out.controlCount(), doubled.controlCount() - 1);
    for (int i = 1; i < out.controlCount(); ++i)
        EXPECT_FALSE(out.getPolygon()[i].IsWithinTolerance(out.getPolygon()[i - 1], 1e-5));
    // The ends are compared at each curve's own domain limits, which does not presume that merging
    // keeps the knots.
    EXPECT_LT((out.eval(out.getDomain().low()) - doubled.eval(doubled.getDomain().low())).Length(), 1e-14);
    EXPECT_LT((out.eval(out.getDomain().high()) - doubled.eval(doubled.getDomain().high())).Length(), 1e-14);
    // False means that there was nothing to merge.
    EXPECT_FALSE(Hb_SplineUtil::correctCrvCoincidentVertices(out, clean, 1e-5));
}

TEST(HostSplineUtil, PiecewisePolynomialBecomesItsBSpline)
{
    // x = t, y = t^2 over [0, 1] as a quadratic piece, then a straight piece on to (2, 1).
    const double x1[] = {0, 1, 0};
    // Coefficients run from the constant term upwards: {0, 1, 0} is t and {0, 0, 1} is t squared.
    // The constants 1, 1 and 0.5 of the second piece are the point where the first one ends.
    const double y1[] = {0, 0, 1};
    const double x2[] = {1, 1};
    const double y2[] = {1, 0};
    const double z[] = {0.5, 0, 0};
    const QLUX_PP_Arc first(2, 0.0, 1.0, false, x1, y1, z, nullptr);
    const QLUX_PP_Arc second(1, 1.0, 3.0, false, x2, y2, z, nullptr);
    const QLUX_PP_Crv curve({first, second});
    const ZEMOBSplineDef3D def = curve.GetHbBs3();
    ASSERT_TRUE(def.isValid());
    // One spline has one degree, so the straight piece is carried at the degree of the quadratic
    // one.
    EXPECT_EQ(def.degree(), 2);
    EXPECT_TRUE(def.getDomain().isSame(Hb_Domain(0.0, 3.0, 0.0), 1e-14));
    for (int i = 0; i <= 60; ++i) {
        const double t = 3.0 * i / 60;
        QLUX_Point p;
        ASSERT_TRUE(curve.Eval(t, p));
        EXPECT_LT((def.eval(t) - ZEMOPoint3D(p.x(), p.y(), p.z())).Length(), 1e-13) << t;
    }
    // A curve without pieces gives an invalid definition.
    EXPECT_FALSE(QLUX_PP_Crv(std::vector<QLUX_PP_Arc>()).GetHbBs3().isValid());
}

TEST(HostSplineUtil, SubsetUtilitiesInBothDimensions)
{
    const ZEMOBSpline3D spline(wavySpline());
    // The subset keeps the parameters of the whole, so both splines can be compared below at the
    // same t.
    const ZEMOBSpline3D sub = ZEMOBSplineSplitUtilWeight3D(spline).subset(Hb_Domain(1.0, 2.0, Hb_Def::FuzzKnot));
    ASSERT_TRUE(sub.isValid());
    EXPECT_LT(sampledDistance([&](double t) { return sub.eval(t); }, [&](double t) { return spline.eval(t); }, 1.0, 2.0), 1e-12);

    ZEMOPolygonWeight2D polygon;
    // A zigzag with weights growing from 1 to 3, so that the planar cut also has to handle the
    // rational case.
    for (int i = 0; i < 5; ++i)
        polygon.Add(ZEMOWeightPoint2D(ZEMOPoint2D(i, (i % 2) * 1.0), 1.0 + 0.5 * i));
    const double knots[] = {0, 0, 0, 1, 2, 3, 3, 3};
    const ZEMOBSpline2D flat(Hb_Partition(knots, 8, 2, false, Hb_Def::FuzzKnot), polygon, false);
    // Both limits fall inside knot spans, so the cut must create new end knots while 1 and 2 stay
    // as inner ones.
    const ZEMOBSpline2D cut = ZEMOBSplineSplitUtilWeight2D(flat).subset(Hb_Domain(0.5, 2.5, Hb_Def::FuzzKnot));
    ASSERT_TRUE(cut.isValid());
    for (int i = 0; i <= 20; ++i) {
        const double t = 0.5 + 2.0 * i / 20;
        EXPECT_LT((cut.eval(t) - flat.eval(t)).Length(), 1e-12);
    }
    // A default domain is no usable range, and the result is an invalid spline.
    EXPECT_FALSE(ZEMOBSplineSplitUtilWeight2D(flat).subset(Hb_Domain()).isValid());
}

} // namespace
