// Host curves: lines and ellipses against closed forms, curves with parameter maps, the
// generic base-curve services and the double dispatch.
#include "host_curve_fixture.h"

#include <string>

using hostcurve::sampledDistance;
using hostcurve::wavySpline;

namespace {

constexpr double kPi = Hb_Def::ZEMOPI;

// The axes are perpendicular, with lengths 3 and sqrt(4.5), about 2.12, and the plane is tilted
// out of the coordinate planes, so mixed-up coordinates would show.
const ZEMOEllipseDef3D kEllipse(ZEMOPoint3D(1, 2, 3), ZEMOPoint3D(3, 0, 0), ZEMOPoint3D(0, 1.5, 1.5));

TEST(HostCurves, LineAndEllipseAgainstClosedForms)
{
    const ZEMOLine3D line(ZEMOPoint3D(1, 1, 0), ZEMOPoint3D(2, 0, 0));
    // The size counts the point itself: three entries hold orders 0, 1 and 2.
    ZEMOCurveDerivatives3D d(3);
    EXPECT_EQ(line.eval(0.5, &d), ZEMOPoint3D(2, 1, 0));
    EXPECT_EQ(d[1], ZEMOPoint3D(2, 0, 0));
    EXPECT_EQ(d[2], ZEMOPoint3D());
    // The offset from the line's origin is 4 along the direction of length 2, so t = 2; the parts
    // across the line do not matter.
    EXPECT_NEAR(line.invert(ZEMOPoint3D(5, 7, -1)), 2.0, 1e-15);
    EXPECT_FALSE(line.principalRange().isFinite());

    const ZEMOEllipse3D ellipse(kEllipse);
    for (double t : {0.0, 0.3, 1.9, 3.5, 6.0}) {
        ZEMOCurveDerivatives3D e(3);
        const ZEMOPoint3D p = ellipse.eval(t, &e);
        const ZEMOPoint3D expected = kEllipse.getCentre() + kEllipse.getMajorAxis() * std::cos(t) + kEllipse.getMinorAxis() * std::sin(t);
        EXPECT_LT((p - expected).Length(), 1e-14);
        EXPECT_LT((e[1] - (kEllipse.getMajorAxis() * -std::sin(t) + kEllipse.getMinorAxis() * std::cos(t))).Length(), 1e-14);
        // Differentiating the cosine and sine twice gives back the vector from the centre with its
        // sign turned.
        EXPECT_LT((e[2] - (p - kEllipse.getCentre()) * -1.0).Length(), 1e-14);
        EXPECT_NEAR(ellipse.invert(p), t, 1e-9) << t;
    }
    const ZEMOEllipse3D circle(ZEMOPoint3D(), ZEMOPoint3D(2, 0, 0), ZEMOPoint3D(0, 2, 0));
    // The point lies off the circle and out of its plane, yet its direction decides the answer:
    // 225 degrees. The result is counted from 0 upward, not given as -135 degrees.
    EXPECT_NEAR(circle.invert(ZEMOPoint3D(-5, -5, 3)), 1.25 * kPi, 1e-14);
    EXPECT_NEAR(kEllipse.radiusRatio(), std::sqrt(4.5) / 3.0, 1e-14);
    // The normal is major axis cross minor axis, (0, -4.5, 4.5), brought to length 1.
    EXPECT_LT((kEllipse.getNormal() - ZEMOPoint3D(0, -1, 1) * (1 / std::sqrt(2.0))).Length(), 1e-14);
}

TEST(HostCurves, PlaneEllipseSampledBeforeAndAfterItsBSpline)
{
    const ZEMOEllipseDef2D def(ZEMOPoint2D(1, -2), ZEMOPoint2D(3, 1), ZEMOPoint2D(-0.5, 1.5));
    const ZEMOEllipse2D ellipse(ZEMOPoint2D(1, -2), ZEMOPoint2D(3, 1), ZEMOPoint2D(-0.5, 1.5));
    const ZEMOBSplineDef2D spline = def.bspline(Hb_Domain(0.4, 4.0, Hb_Def::FuzzKnot));
    ASSERT_TRUE(spline.isValid());
    for (double t : {0.4, 1.0, 2.2, 3.3, 4.0}) {
        const ZEMOPoint2D expected = ZEMOPoint2D(1, -2) + ZEMOPoint2D(3, 1) * std::cos(t) + ZEMOPoint2D(-0.5, 1.5) * std::sin(t);
        const ZEMOPoint2D p = ellipse.eval(t);
        EXPECT_LT((p - expected).Length(), 1e-13) << t;
        EXPECT_NEAR(ellipse.invert(p), t, 1e-9) << t;
        // The spline runs over the same piece; each of its points lies on the ellipse.
        const ZEMOPoint2D q = spline.eval(spline.getDomain().low() + (spline.getDomain().high() - spline.getDomain().low()) * (t - 0.4) / 3.6);
        // A rational arc does not run at the even angular speed of the ellipse, so q is not the
        // ellipse point at t. The nearest ellipse point is therefore found first and the distance
        // measured to it.
        EXPECT_LT((ellipse.eval(ellipse.invert(q)) - q).Length(), 1e-9) << t;
    }
    EXPECT_LT((spline.eval(spline.getDomain().low()) - ellipse.eval(0.4)).Length(), 1e-12);
    EXPECT_LT((spline.eval(spline.getDomain().high()) - ellipse.eval(4.0)).Length(), 1e-12);
}

TEST(HostCurves, EllipseBSplineIsExactWithArcsOfAtMostNinetyDegrees)
{
    struct Case {
        const char* name;
        double low, high;
        int arcs;
    };
    // The number of arcs is the range over 90 degrees, rounded up: 2.5 radians make 1.59 quarters,
    // so two arcs, and 0.01 past a quarter already needs a second one. A full turn must stay at
    // four.
    const Case cases[] = {{"quarter", 0.0, kPi / 2, 1}, {"full", 0.0, 2 * kPi, 4}, {"three arcs", 1.0, 1.0 + 2.5, 2}, {"just over", 0.0, kPi / 2 + 0.01, 2}};
    const ZEMOEllipse3D ellipse(kEllipse);
    for (const Case& c : cases) {
        const ZEMOBSplineDef3D def = ellipse.bspline(Hb_Domain(c.low, c.high, Hb_Def::FuzzKnot));
        ASSERT_TRUE(def.isValid()) << c.name;
        EXPECT_EQ(def.degree(), 2) << c.name;
        // Each arc has three control points and shares its end with the next, so a full ellipse
        // has 2 * 4 + 1 = 9.
        EXPECT_EQ(def.controlCount(), 2 * c.arcs + 1) << c.name;
        EXPECT_TRUE(def.getDomain().isSame(Hb_Domain(c.low, c.high, 0.0), 1e-12)) << c.name;
        // Every sampled point lies on the ellipse, and the ends match.
        for (int i = 0; i <= 50; ++i) {
            const ZEMOPoint3D p = def.eval(c.low + (c.high - c.low) * i / 50);
            const double t = ellipse.invert(p);
            EXPECT_LT((ellipse.eval(t) - p).Length(), 1e-12) << c.name;
        }
        EXPECT_LT((def.eval(c.low) - ellipse.eval(c.low)).Length(), 1e-12);
        EXPECT_LT((def.eval(c.high) - ellipse.eval(c.high)).Length(), 1e-12);
    }
}

TEST(HostCurves, CurveWithAParameterMap)
{
    const ZEMOCurve3DHandle curve = ZEMOCurve3D::Make(ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(wavySpline())), Hb_LinMap(2.0, 1.0));
    ASSERT_TRUE(curve);
    // The curve at t is the spline at 2t + 1, the derivative doubled.
    ZEMOCurveDerivatives3D d(2);
    const ZEMOPoint3D p = curve->eval(0.75, &d);
    ZEMOPoint3D s[2];
    wavySpline().eval(2.5, 1, s);
    EXPECT_LT((p - s[0]).Length(), 1e-14);
    EXPECT_LT((d[1] - s[1] * 2.0).Length(), 1e-12);
    // Inversion has to undo the map after finding the base parameter: (2.5 - 1) / 2 = 0.75.
    EXPECT_NEAR(curve->invert(s[0]), 0.75, 1e-9);
    const Hb_Domain range = curve->principalRange();
    // The spline's domain [0, 5] is taken back through the map: (0 - 1) / 2 = -0.5 and (5 - 1) / 2
    // = 2.
    EXPECT_NEAR(range.low(), -0.5, 1e-14);
    EXPECT_NEAR(range.high(), 2.0, 1e-14);
    // bspline over a curve range is in the curve's parameter.
    const ZEMOBSplineDef3D def = curve->bspline(Hb_Domain(0.0, 1.5, Hb_Def::FuzzKnot));
    // The range [0, 1.5] covers [1, 4] on the base spline, and the knots are then carried back
    // into the curve's own parameter.
    EXPECT_TRUE(def.getDomain().isSame(Hb_Domain(0.0, 1.5, 0.0), 1e-12));
    EXPECT_LT(sampledDistance([&](double t) { return def.eval(t); }, [&](double t) { return curve->eval(t); }, 0.0, 1.5), 1e-12);
    // negate: the curve at t is the old one at -t.
    ZEMOCurve3D negated = *curve;
    negated.negate();
    EXPECT_LT(sampledDistance([&](double t) { return negated.eval(-t); }, [&](double t) { return curve->eval(t); }, -0.5, 2.0), 1e-14);
    // apply moves the geometry; a shared base is cloned, so the other curve stays.
    ZEMOCurve3D moved(curve->getBase(), curve->getMap());
    moved.apply(ZEMOMorph3D(ZEMOAffine3D(), ZEMOPoint3D(0, 0, 10)));
    // The other curve serves as the reference here, so this would also fail if the shift had
    // reached the shared base.
    EXPECT_LT((moved.eval(0.3) - (curve->eval(0.3) + ZEMOPoint3D(0, 0, 10))).Length(), 1e-12);
    ZEMOBox3D box;
    EXPECT_EQ(curve->GetBoundingBox(Hb_Domain(0.0, 1.0, 1e-10), box).code(), 0);
    // Only containment is checked, with a little slack for rounding; the box may be larger than
    // the curve needs.
    for (int i = 0; i <= 20; ++i)
        EXPECT_TRUE(box.Contains(curve->eval(i / 20.0), 1e-12));
}

TEST(HostCurves, EmptyDefinitionsBuildNoCurve)
{
    // A definition that describes no curve gives an empty handle, as for a line with zero
    // direction.
    EXPECT_FALSE(ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D()));
    EXPECT_FALSE(ZEMOLine3D::Make(ZEMOLineDef3D(ZEMOPoint3D(), ZEMOPoint3D())));
    EXPECT_FALSE(ZEMOEllipse3D::Make(ZEMOEllipseDef3D()));
    EXPECT_FALSE(ZEMOCurve3D::Make(ZEMOBaseCurve3DHandle()));
    // The inner Make gives an empty handle and the outer one passes the emptiness on, so nested
    // calls need a single check at the end.
    EXPECT_FALSE(ZEMOCurve2D::Make(ZEMOBSCurve2D::Make(ZEMOBSCurveDef2D())));
    EXPECT_TRUE(ZEMOCurve3D::Make(ZEMOLine3D::Make(ZEMOLineDef3D(ZEMOPoint3D(), ZEMOPoint3D(1, 0, 0)))));
}

// Records which operation a traversal reached, with the map set before it.
class Recorder : public ZEMOCurveCallback3D {
public:
    std::string calls;
    double scale = 0.0;
    void doCallback(const ZEMOBSCurveDef3D&) override { record("bspline"); }
    void doCallback(const ZEMOEllipseDef3D&) override { record("ellipse"); }
    void doCallback(const ZEMOLineDef3D&) override { record("line"); }
    void doDefaultCallback() override { record("default"); }

private:
    void record(const char* what)
    {
        // The names are joined with commas, so a second callback in one traversal would show up as
        // text like "line,default" and fail the comparison.
        calls += calls.empty() ? what : std::string(",") + what;
        scale = getMap().scale();
    }
};

// A curve kind of its own: only eval, invert, range, apply and bspline are given.
class Parabola : public ZEMOBaseCurve3D {
public:
    ZEMOPoint3D eval(double t, ZEMOCurveDerivatives3D* d = nullptr) const override
    {
        // The derivatives are optional. When given, every entry is filled: the point at index 0,
        // two derivatives, and zeros from order 3 on.
        if (d) {
            for (int k = 0; k < d->count(); ++k)
                (*d)[k] = k == 0 ? ZEMOPoint3D(t, t * t, 0) : k == 1 ? ZEMOPoint3D(1, 2 * t, 0) : k == 2 ? ZEMOPoint3D(0, 2, 0) : ZEMOPoint3D();
        }
        return ZEMOPoint3D(t, t * t, 0);
    }
    double invert(const ZEMOPoint3D& p, ZEMOCurveDerivatives3D* = nullptr) const override
    {
        // The x coordinate is the start of the search, and for a point on the curve it is already
        // the answer, since x(t) = t. The search stays within the principal range.
        return invertNewton(p, p.x(), principalRange());
    }
    Hb_Domain principalRange() const override { return Hb_Domain(-1.0, 2.0, Hb_Def::FuzzKnot); }
    void apply(const ZEMOMorph3D&) override {}
    ZEMOBSplineDef3D bspline(const Hb_Domain& d, double = 0.0, double* = nullptr) const override
    {
        // A parabola is a quadratic Bezier: the middle point where the end tangents meet.
        const double a = d.low();
        const double b = d.high();
        const double knots[6] = {a, a, a, b, b, b};
        ZEMOPolygonWeight3D polygon;
        polygon.Add(ZEMOWeightPoint3D(eval(a), 1.0));
        // The end tangents meet at ((a + b) / 2, ab); over [-1, 2] that is (0.5, -2). The x values
        // are evenly spaced and the weights equal, so x(t) = t and the spline keeps the curve's
        // parameter.
        polygon.Add(ZEMOWeightPoint3D(ZEMOPoint3D(0.5 * (a + b), a * b, 0), 1.0));
        polygon.Add(ZEMOWeightPoint3D(eval(b), 1.0));
        return ZEMOBSplineDef3D(Hb_Partition(knots, 6, 2, false, Hb_Def::FuzzKnot), polygon, false);
    }
};

TEST(HostCurves, TraversalCallsExactlyOneTypedCallbackWithTheMapSet)
{
    struct Case {
        const char* name;
        ZEMOBaseCurve3DHandle base;
        const char* expected;
        int type;
    };
    // Each known kind has its own callback and type number. Parabola is unknown to the dispatch,
    // so it must end in the default callback with type 0.
    const Case cases[] = {
        {"line", ZEMOLine3D::Make(ZEMOLineDef3D(ZEMOPoint3D(), ZEMOPoint3D(1, 0, 0))), "line", 1},
        {"ellipse", ZEMOEllipse3D::Make(kEllipse), "ellipse", 2},
        {"bspline", ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(wavySpline())), "bspline", 3},
        {"own kind", ZEMOBaseCurve3DHandle(new Parabola), "default", 0},
    };
    for (const Case& c : cases) {
        // The scale -2 differs from the recorder's starting value 0, so the check below shows that
        // the map was set before the callback ran.
        ZEMOCurve3D curve(c.base, Hb_LinMap(-2.0, 0.0));
        Recorder recorder;
        curve.traverse(&recorder);
        EXPECT_EQ(recorder.calls, c.expected) << c.name;
        EXPECT_EQ(recorder.scale, -2.0) << c.name;
        ZEMOCurveTypeCallback3D type;
        curve.traverse(&type);
        EXPECT_EQ(type.getType(), c.type) << c.name;
    }
}

TEST(HostCurves, BaseServicesWorkOnAnyDerivedCurve)
{
    const ZEMOBaseCurve3DHandle parabola(new Parabola);
    EXPECT_TRUE(parabola->isDefined());
    // Parabola defines no clone of its own, so the base class makes the copy. It is compared by
    // its points, as it need not be a Parabola.
    const ZEMOBaseCurve3DHandle copy = parabola->clone();
    ASSERT_TRUE(copy);
    EXPECT_LT(sampledDistance([&](double t) { return copy->eval(t); }, [&](double t) { return parabola->eval(t); }, -1.0, 2.0), 1e-12);
    // Newton stays in the domain: the nearest point of [-1, 2] to a far point left is the end.
    EXPECT_NEAR(parabola->invertNewton(ZEMOPoint3D(-10, 0, 0), 0.0, Hb_Domain(-1.0, 2.0, 1e-10)), -1.0, 1e-12);
    // The point is 1e-3 above the curve, where the slope is 3, so the nearest parameter moves by
    // about 1e-3 * 3 / 10 = 3e-4 and not by the full offset.
    EXPECT_NEAR(parabola->invert(ZEMOPoint3D(1.5, 2.25 + 1e-3, 0)), 1.5, 1e-3);
    double t = 0.0;
    EXPECT_TRUE(parabola->snapToPoint(ZEMOPoint3D(2.0, 4.0 + 1e-8, 0), t, 1e-6));
    // The point is within the tolerance of the curve's end, and the parameter must come out as
    // exactly that end.
    EXPECT_EQ(t, 2.0);
    // The curve's nearest points are about 0.87 away, far beyond the tolerance.
    EXPECT_FALSE(parabola->snapToPoint(ZEMOPoint3D(0.0, 1.0, 0), t, 1e-6));
    // Arc length of y = x^2 over [0, 1].
    EXPECT_NEAR(parabola->length(Hb_Domain(0.0, 1.0, 0.0)), 0.5 * std::sqrt(5.0) + 0.25 * std::asinh(2.0), 1e-10);
    ZEMOBox3D box;
    EXPECT_EQ(parabola->GetBoundingBox(Hb_Domain(-1.0, 2.0, 0.0), box).code(), 0);
    // The lowest point of the parabola lies inside the range. A box around the two ends alone
    // would start at y = 1 and miss it.
    EXPECT_TRUE(box.Contains(ZEMOPoint3D(0, 0, 0)));
    EXPECT_TRUE(box.Contains(ZEMOPoint3D(2, 4, 0)));
    const ZEMOSnapper3D* snapper = parabola->getSnapper();
    EXPECT_EQ(snapper->tolerance(), Hb_Def::FuzzSnap);
    // The caller owns the snapper and has to delete it.
    delete snapper;
}

TEST(HostCurves, IntersectionOfLines)
{
    const ZEMOLineDef3D x(ZEMOPoint3D(0, 0, 0), ZEMOPoint3D(1, 0, 0));
    ZEMOPoint3D p;
    double s = 0.0;
    double u = 0.0;
    // The second line reaches y = 0 halfway along its direction, at (2, 0, 0). The two optional
    // outputs are the parameters on this line and on the argument, 2 and 0.5.
    EXPECT_TRUE(x.intersectPlanarLines(ZEMOLineDef3D(ZEMOPoint3D(2, -1, 0), ZEMOPoint3D(0, 2, 0)), p, &s, &u));
    EXPECT_EQ(p, ZEMOPoint3D(2, 0, 0));
    EXPECT_NEAR(s, 2.0, 1e-15);
    EXPECT_NEAR(u, 0.5, 1e-15);
    // Skew lines: false, with the middle of the common perpendicular.
    EXPECT_FALSE(x.intersectPlanarLines(ZEMOLineDef3D(ZEMOPoint3D(3, 0, 2), ZEMOPoint3D(0, 1, 0)), p, &s, &u));
    // The nearest points are (3, 0, 0) and (3, 0, 2), and the output is their middle.
    EXPECT_EQ(p, ZEMOPoint3D(3, 0, 1));
    // Parallel lines: false, outputs untouched.
    p = ZEMOPoint3D(9, 9, 9);
    // The directions point opposite ways, which still counts as parallel, and the parameter
    // outputs are left out.
    EXPECT_FALSE(x.intersectPlanarLines(ZEMOLineDef3D(ZEMOPoint3D(0, 1, 0), ZEMOPoint3D(-2, 0, 0)), p));
    EXPECT_EQ(p, ZEMOPoint3D(9, 9, 9));
}

} // namespace

namespace {

TEST(HostCurves, PlaneCurvesAndPeriodicInversion)
{
    // A 2D curve over a line's B-spline, reversed through the map.
    const ZEMOLineDef2D line(ZEMOPoint2D(1, 1), ZEMOPoint2D(2, 0));
    const ZEMOBSplineDef2D def = line.bspline(Hb_Domain(0.0, 1.0, Hb_Def::FuzzKnot));
    const ZEMOCurve2DHandle curve = ZEMOCurve2D::Make(ZEMOBSCurve2D::Make(ZEMOBSCurveDef2D(def)));
    ASSERT_TRUE(curve);
    ZEMOCurve2D reversed = *curve;
    reversed.negate();
    ZEMOCurveDerivatives2D d(2);
    // The reversed curve at -0.25 is the line at 0.25, so x = 1 + 0.25 * 2 = 1.5, and the
    // derivative changes sign with the direction.
    const ZEMOPoint2D p = reversed.eval(-0.25, &d);
    EXPECT_NEAR(p.x(), 1.5, 1e-14);
    EXPECT_NEAR(d[1].x(), -2.0, 1e-14);
    EXPECT_NEAR(reversed.invert(ZEMOPoint2D(2.0, 5.0)), -0.5, 1e-12);
    const Hb_Domain range = reversed.principalRange();
    EXPECT_NEAR(range.low(), -1.0, 1e-14);
    EXPECT_NEAR(range.high(), 0.0, 1e-14);
    // Its B-spline runs in the reversed parameter too.
    const ZEMOBSplineDef2D back = reversed.bspline(Hb_Domain(-0.75, -0.25, Hb_Def::FuzzKnot));
    ASSERT_TRUE(back.isValid());
    // The range [-0.75, -0.25] is [0.25, 0.75] on the base, passed backwards, so the control
    // points must change order for the knots to ascend.
    EXPECT_TRUE(back.getDomain().isSame(Hb_Domain(-0.75, -0.25, 0.0), 1e-12));
    for (int i = 0; i <= 10; ++i) {
        const double t = -0.75 + 0.05 * i;
        EXPECT_LT((back.eval(t) - reversed.eval(t)).Length(), 1e-14) << t;
    }

    // A closed circle flagged periodic: inversion near the seam finds either side.
    ZEMOBSplineDef3D circle = ZEMOEllipseDef3D(ZEMOPoint3D(), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 1, 0)).bspline(Hb_Domain());
    circle.setPeriodic(true);
    const ZEMOBaseCurve3DHandle periodic = ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(circle));
    ASSERT_TRUE(periodic);
    for (double a : {-0.01, 0.0, 0.01, 3.0}) {
        // The target lies 0.1 outside the unit circle in direction a, so the nearest point is
        // exactly 0.1 away. For a = -0.01 a search stuck at parameter 0 would end at about 0.1005,
        // far outside the tolerance.
        const ZEMOPoint3D target(1.1 * std::cos(a), 1.1 * std::sin(a), 0.0);
        const ZEMOPoint3D found = periodic->eval(periodic->invert(target));
        EXPECT_NEAR((found - target).Length(), 0.1, 1e-9) << a;
    }
}

} // namespace
