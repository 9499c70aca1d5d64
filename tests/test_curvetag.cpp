// Curve tags: every curve entity kind converted into a host curve and sampled against the
// entity's own definition, the tag's queries and changes, and the free functions around it.
#include <gtest/gtest.h>

#include "Hb_ErrMgr.h"
#include "assertion_count.h"
#include "IGES_Def.h"
#include "QLUX_PP_Crv.h"
#include "curve_eval.h"
#include "curve_fixture.h"
#include "entity_fixture.h"
#include "iges_bsplinecrv_126.h"
#include "iges_conicarc_104.h"
#include "iges_curvetag.h"
#include "iges_factories.h"
#include "iges_line_110.h"
#include "iges_point_116.h"
#include "iges_splineutil.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using kiges_test::XYZ;

namespace {

constexpr double kPi = 3.14159265358979323846;

XYZ xyz(const ZEMOPoint3D& p) { return {p.x(), p.y(), p.z()}; }

using kiges_test::StatusScope;

// Both flags are off. With the third one on, the tag smooths the joins of a parametric spline, as
// the last test shows, so the cases that compare a kinked spline with its own coefficients need it
// off.
IGES_CurveTagHandle tagOf(iges_curveHandle curve) { return IGES_CurveTagHandle(new IGES_CurveTag(curve, false, false)); }

// One conversion case: an entity record (with the records it refers to before it), what the
// tag must answer, and the entity's own curve at a tag parameter.
struct Conversion {
    const char* name;
    // Written ahead of the tested entity, so the first one gets DE 1. The offset cases rely on
    // this: their records name the base curve as 1.
    std::vector<std::pair<int, std::string>> before;  // referenced entities, DE 1, 3, ...
    int type;
    std::string params;
    CurveType curveType;
    // Compared with typeId(). In the table below 1 goes with lines, 2 with circles and ellipses,
    // and 3 with the curves held as splines; an offset takes the kind of the curve it is offset
    // from.
    int kind;
    double low, high;                        // expected domain (NAN: not checked)
    // A case sets either this or onCurve. The loop tests this one first and calls onCurve without
    // a check, so a case with neither would throw std::bad_function_call.
    std::function<XYZ(double)> expected;     // the entity's point at a tag parameter
    // Meant for conversions whose parameter need not match a formula of the entity: it accepts a
    // point anywhere on the curve, whatever t produced it.
    std::function<double(const XYZ&)> onCurve;  // or: how far a point lies off the entity
};

// The first term is the residual of the conic equation, not a length, so the limit of 1e-6 applies
// to the sum of a residual and a height error. For the ellipse case the point (3, 0, 1.5) gives
// 9/9 - 1 = 0 and no height error.
double offConic(const double* k, double zt, const XYZ& p)
{
    return std::fabs(kiges_test::conicValue(k, p.x, p.y)) + std::fabs(p.z - zt);
}

}  // namespace

TEST(CurveTag, EveryKindSampledAgainstItsEntity)
{
    const double nan = std::nan("");
    // The three equations are x^2/9 + y^2/4 = 1, y = x^2 and x y = 1. Static storage lets the
    // lambdas in the table use the arrays without capturing them.
    static const double ellipse[6] = {1.0 / 9, 0, 0.25, 0, 0, -1};
    static const double parabola[6] = {1, 0, 0, 0, -1, 0};
    static const double hyperbola[6] = {0, 1, 0, 0, 0, -1};
    // de Boor references of the 126 cases.
    const std::vector<XYZ> seven = {{0, 0, 0}, {1, 2, 0}, {2, 3, 1}, {4, 3, 2}, {5, 1, 1}, {6, 0, 3}, {7, 2, 2}};
    // Seven control points of degree 3 need 7 + 3 + 1 = 11 knots. The end values occur four times,
    // so the curve starts and ends on its outer control points.
    const std::vector<double> clampedKnots = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
    const std::vector<double> weights = {1, 0.5, 2, 1, 1.5, 1, 0.8};
    // Also 11 knots, but with no repeats, so the cubic is defined only from the fourth knot to the
    // fourth from the end, which is the domain [3, 7] used below.
    const std::vector<double> uniformKnots = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::vector<double> ones(7, 1.0);
    // A closed uniform cubic: the last three control points repeat the first three.
    const std::vector<XYZ> ring = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0.5}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    // Builds a 126 record for exactly seven points of degree 3: the leading 6 is the highest
    // control point index. Knots, weights, points and range must follow in this order.
    // std::to_string keeps six decimals, so the values passed in should be exact at that
    // precision; those used here, such as 0.25 and 0.8, are.
    auto spline126 = [](int prop2, int prop3, const std::vector<double>& knots, const std::vector<double>& w,
                        const std::vector<XYZ>& pts, double v0, double v1) {
        std::string s = "126,6,3,0," + std::to_string(prop2) + "," + std::to_string(prop3) + ",0";
        for (double k : knots)
            s += "," + std::to_string(k);
        for (double x : w)
            s += "," + std::to_string(x);
        for (const XYZ& p : pts)
            s += "," + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
        return s + "," + std::to_string(v0) + "," + std::to_string(v1) + ";";
    };

    // In the arc across zero the ends lie at -10 and +10 degrees, and the expected domain is 350
    // to 370 degrees: the end stays above the start instead of wrapping. Equal start and end
    // points mean a full turn. A positive offset with normal +z goes to the left of the direction
    // of travel, so the line along x moves to y = 1 and the counterclockwise arc of radius 2
    // shrinks to 1.5. The lambdas with [&] refer to the vectors above, which must outlive the
    // table.
    const std::vector<Conversion> cases = {
        {"line", {}, 110, "110,1.,2.,3.,4.,6.,3.;", CURVE_LINE, 1, 0, 1, [](double t) { return XYZ{1 + 3 * t, 2 + 4 * t, 3}; }, {}},
        {"quarter arc", {}, 100, "100,0.5,1.,-1.,3.,-1.,1.,1.;", CURVE_CIRCLE, 2, 0, kPi / 2,
         [](double t) { return kiges_test::circlePoint(1, -1, 0.5, 2, t); }, {}},
        {"arc across zero", {}, 100,
         "100,0.,0.,0.," + std::to_string(std::cos(kPi / 18)) + "," + std::to_string(-std::sin(kPi / 18)) + "," +
             std::to_string(std::cos(kPi / 18)) + "," + std::to_string(std::sin(kPi / 18)) + ";",
         CURVE_CIRCLE, 2, 35 * kPi / 18, 37 * kPi / 18, [](double t) { return kiges_test::circlePoint(0, 0, 0, 1, t); }, {}},
        {"full circle", {}, 100, "100,0.,0.,0.,2.,0.,2.,0.;", CURVE_CIRCLE, 2, 0, 2 * kPi,
         [](double t) { return kiges_test::circlePoint(0, 0, 0, 2, t); }, {}},
        {"conic ellipse", {}, 104, "104,0.1111111111111111,0.,0.25,0.,0.,-1.,1.5,3.,0.,0.,2.;", CURVE_CONIC_ELLIPSE, 2, 0,
         kPi / 2, {}, [](const XYZ& p) { return offConic(ellipse, 1.5, p); }},
        {"parabola", {}, 104, "104,1.,0.,0.,0.,-1.,0.,0.,-1.,1.,2.,4.;", CURVE_CONIC_GENERAL, 3, nan, nan, {},
         [](const XYZ& p) { return offConic(parabola, 0, p); }},
        {"hyperbola", {}, 104, "104,0.,1.,0.,0.,0.,-1.,2.,0.5,2.,2.,0.5;", CURVE_CONIC_GENERAL, 3, nan, nan, {},
         [](const XYZ& p) { return offConic(hyperbola, 2, p); }},
        {"clamped rational B-spline", {}, 126, spline126(0, 0, clampedKnots, weights, seven, 0, 1), CURVE_BSPLINE, 3, 0, 1,
         [&](double t) { return kiges_test::deBoor(3, clampedKnots, seven, weights, t); }, {}},
        {"unclamped B-spline", {}, 126, spline126(0, 1, uniformKnots, ones, seven, 3, 7), CURVE_BSPLINE, 3, 3, 7,
         [&](double t) { return kiges_test::deBoor(3, uniformKnots, seven, ones, t); }, {}},
        {"periodic B-spline", {}, 126, spline126(1, 1, uniformKnots, ones, ring, 3, 7), CURVE_BSPLINE, 3, 3, 7,
         [&](double t) { return kiges_test::deBoor(3, uniformKnots, ring, ones, t); }, {}},
        // x = 1 + t + t^2, y = 2 t, z = t^3 on [0, 1]; then x = 3 + 3 (t - 1), y = 2, z = 1 on [1, 3].
        {"parametric spline", {}, 112,
         "112,3,4,3,2,0.,1.,3.,1.,1.,1.,0.,0.,2.,0.,0.,0.,0.,0.,1.,3.,3.,0.,0.,2.,0.,0.,0.,1.,0.,0.,0.;", CURVE_PARSPLINE, 3, 0,
         3,
         [](double t) {
             // Both pieces give (3, 2, 1) at t = 1, so it does not matter which side of the break
             // the sample there is assigned to.
             return t <= 1 ? XYZ{1 + t + t * t, 2 * t, t * t * t} : XYZ{3 + 3 * (t - 1), 2, 1};
         },
         {}},
        {"offset line", {{110, "110,0.,0.,0.,2.,0.,0.;"}}, 130, "130,1,1,0,0,0,1.,0.,0.,0.,0.,0.,1.,0.,1.;", CURVE_OFFSET, 1, 0, 1,
         [](double t) { return XYZ{2 * t, 1, 0}; }, {}},
        {"offset arc", {{100, "100,0.,0.,0.,2.,0.,0.,2.;"}}, 130, "130,1,1,0,0,0,0.5,0.,0.,0.,0.,0.,1.,0.,1.;", CURVE_OFFSET, 2, 0,
         kPi / 2, [](double t) { return kiges_test::circlePoint(0, 0, 0, 1.5, t); }, {}},
        {"offset spline", {{126, "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,4.,0.,0.,0.,1.;"}}, 130,
         "130,1,1,0,0,0,1.,0.,0.,0.,0.,0.,1.,0.,1.;", CURVE_OFFSET, 3, 0, 1, {},
         [](const XYZ& p) { return std::fabs(p.y - 1) + std::fabs(p.z) + (p.x < -1e-9 || p.x > 4 + 1e-9 ? 1 : 0); }},
        {"copious path", {}, 106, "106,2,3,0.,0.,0.,1.,0.,0.,1.,2.,0.;", CURVE_COPIOUS, 3, 0, 2,
         [](double t) { return t <= 1 ? XYZ{t, 0, 0} : XYZ{1, 2 * (t - 1), 0}; }, {}},
    };
    const StatusScope reading(IGES_Def::STATUS_READING);
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.name);
        kiges_test::IgesFileBuilder b;
        for (const auto& [type, params] : c.before)
            b.entity(type, params);
        // The returned DE number is what the reader is asked for below. The path case needs form
        // 12 for its list of x, y, z triples; the other types use form 0.
        const int de = b.entity(c.type, c.params, c.type == 106 ? 12 : 0);
        kiges_test::ScannedFixture file(b);
        const iges_curveHandle entity = iges_readCurve(de, file.scan());
        // A fatal assertion leaves the whole test, not just this pass, so the cases after a
        // failing one are not run. The checks below rely on a valid entity and a host curve.
        ASSERT_TRUE(entity.IsValid());
        const IGES_CurveTagHandle tag = tagOf(entity);
        EXPECT_EQ(tag->igesTypeId(), c.curveType);
        ASSERT_TRUE(tag->getHbCurve());
        EXPECT_EQ(tag->typeId(), c.kind);
        const Hb_Domain d = tag->getDomain();
        // NAN has to be skipped, since a comparison with it fails for every value. Such cases
        // still get the check that the domain has a positive length.
        if (!std::isnan(c.low)) {
            EXPECT_NEAR(d.low(), c.low, 1e-6);
            EXPECT_NEAR(d.high(), c.high, 1e-6);
        }
        EXPECT_GT(d.high(), d.low());
        for (int i = 0; i <= 24; ++i) {
            // The 25 samples include both ends and also hit inner joins: on [0, 3] the step is
            // 1/8, so i = 8 falls on the break at 1, and on [3, 7] i = 6 falls on the knot 4.
            const double t = d.low() + (d.high() - d.low()) * i / 24.0;
            const XYZ p = xyz(tag->eval(t));
            if (c.expected)
                EXPECT_LT(kiges_test::distance(p, c.expected(t)), 1e-6) << "t = " << t;
            else
                EXPECT_LT(c.onCurve(p), 1e-6) << "t = " << t;
        }
    }
}

namespace {

// Reads one entity of a one-entity fixture (plus the entities it refers to) into a curve.
class OneCurve {
public:
    // The order matters: referenced entities first, so that they get the low DE numbers, then the
    // entity itself, and the scan only when the builder is complete. The result is not checked
    // here, so a test that can meet an unreadable record has to look at curve.IsValid() itself.
    OneCurve(int type, const std::string& params, std::vector<std::pair<int, std::string>> before = {}, int form = 0)
    {
        for (const auto& [t, p] : before)
            m_builder.entity(t, p);
        m_de = m_builder.entity(type, params, form);
        m_file = std::make_unique<kiges_test::ScannedFixture>(m_builder);
        curve = iges_readCurve(m_de, m_file->scan());
    }
    iges_curveHandle curve;

private:
    kiges_test::IgesFileBuilder m_builder;
    int m_de = 0;
    // Kept as a member so that the scanned file lives as long as the object. Members are destroyed
    // in reverse order of declaration, so the file goes before the curve handle is released.
    std::unique_ptr<kiges_test::ScannedFixture> m_file;
};

using kiges_test::assertionsAfter;

}  // namespace

TEST(CurveTag, ConicKindsByDiscriminant)
{
    // Here 4 A C - B^2 = 4 is positive, which makes it an ellipse, although the equal axes would
    // also allow a circle: the tag reports the conic kind, not CURVE_CIRCLE.
    OneCurve ellipse(104, "104,1.,0.,1.,0.,0.,-1.,0.,1.,0.,0.,1.;");
    EXPECT_EQ(tagOf(ellipse.curve)->igesTypeId(), CURVE_CONIC_ELLIPSE);
    EXPECT_EQ(tagOf(ellipse.curve)->typeId(), 2);
    // (x + y)^2 + x - y = 0: a parabola with 4 A C = B^2, from (0, 0) to (0, 1).
    OneCurve parabola(104, "104,1.,2.,1.,1.,-1.,0.,0.,0.,0.,0.,1.;");
    // With A = 1, B = 2, C = 1 the discriminant is 4 - 4 = 0 although B is not zero, so the mixed
    // term has to take part in the choice of kind.
    EXPECT_EQ(tagOf(parabola.curve)->igesTypeId(), CURVE_CONIC_GENERAL);
    EXPECT_EQ(tagOf(parabola.curve)->typeId(), 3);
}

TEST(CurveTag, ClosureLengthAndReversal)
{
    OneCurve arc(100, "100,0.,0.,0.,1.,0.,0.,1.;");
    OneCurve circle(100, "100,0.,0.,0.,1.,0.,1.,0.;");
    OneCurve line(110, "110,0.,0.,0.,3.,4.,0.;");
    OneCurve spline(126, "126,1,1,0,0,1,0,0.,0.,2.,2.,1.,1.,0.,0.,0.,2.,2.,0.,0.,2.;");
    const IGES_CurveTagHandle a = tagOf(arc.curve), c = tagOf(circle.curve), l = tagOf(line.curve), s = tagOf(spline.curve);
    // The quarter arc answers true although its ends are sqrt(2) apart, so for a circular curve
    // this answer does not show that the ends meet. ensureClosed below gives the actual gap.
    EXPECT_TRUE(a->isClosed());
    EXPECT_TRUE(c->isClosed());
    EXPECT_FALSE(l->isClosed());
    EXPECT_FALSE(s->isClosed());

    // The full circle has length 0 and the line from (0, 0) to (3, 4) has length 5, which is the
    // distance between the end points, not the arc length.
    EXPECT_NEAR(c->length(c->getDomain()), 0.0, 1e-12);
    EXPECT_NEAR(l->length(l->getDomain()), 5.0, 1e-12);
    // -1.0 stands for no answer. The line gives it when asked about a part of its domain; a tag
    // without a host curve gives it too.
    EXPECT_EQ(l->length(Hb_Domain(0.2, 0.8, Hb_Def::FuzzKnot)), -1.0);

    // Taken before the reversal, which changes the tag in place. Reversing negates the parameter:
    // [0, 2] becomes [-2, 0], and the point once at 0.5 is then found at -0.5.
    const ZEMOPoint3D before = s->eval(0.5);
    s->reverse();
    EXPECT_DOUBLE_EQ(s->getDomain().low(), -2.0);
    EXPECT_DOUBLE_EQ(s->getDomain().high(), 0.0);
    EXPECT_LT((s->eval(-0.5) - before).Length(), 1e-12);

    // ensureClosed: an arc whose ends differ takes a full turn; a full circle stays; a line
    // reports no gap.
    double gap = 0;
    EXPECT_TRUE(a->ensureClosed(0.1, gap));
    EXPECT_NEAR(gap, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(a->getDomain().high() - a->getDomain().low(), 2 * kPi, 1e-12);
    EXPECT_TRUE(c->ensureClosed(0.1, gap));
    EXPECT_NEAR(c->getDomain().low(), 0.0, 1e-12);
    EXPECT_NEAR(c->getDomain().high(), 2 * kPi, 1e-12);
    EXPECT_TRUE(l->ensureClosed(0.1, gap));
    // The variable is shared by the calls, so -1 shows that the line's call wrote it and did not
    // leave the circle's result in place.
    EXPECT_EQ(gap, -1.0);
    EXPECT_TRUE(s->ensureClosed(0.1, gap));  // clamped ends: the gap is reported, the answer true
    // The spline was reversed above, which swaps its ends (0, 0, 0) and (2, 2, 0) but leaves their
    // distance of sqrt(8) unchanged.
    EXPECT_NEAR(gap, 2 * std::sqrt(2.0), 1e-12);
}

TEST(CurveTag, ApplyMovesTheEntityOnlyWhileWriting)
{
    const ZEMOMorph3D shift(ZEMOAffine3D(), ZEMOPoint3D(0, 0, 10));
    for (IGES_Def::STATUS status : {IGES_Def::STATUS_IDLE, IGES_Def::STATUS_READING, IGES_Def::STATUS_WRITING}) {
        SCOPED_TRACE(static_cast<int>(status));
        const StatusScope scope(status);
        // A new line for each status, so that a transformation set in one pass cannot show up in
        // the next.
        iges_curveHandle line(new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0), nullptr));
        const IGES_CurveTagHandle tag = tagOf(line);
        tag->apply(shift);
        // The host curve moves in all three states. The entity's own transformation is set only in
        // STATUS_WRITING, where the translation appears in row 2, column 3, counted from zero.
        EXPECT_NEAR(tag->eval(0.5).z(), 10.0, 1e-12);
        EXPECT_EQ(line->get_xform().IsValid(), status == IGES_Def::STATUS_WRITING);
        if (line->get_xform().IsValid()) {
            EXPECT_EQ(line->get_xform()->getElement(2, 3), 10.0);
        }
    }
}

TEST(CurveTag, WithoutHostCurve)
{
    // An empty entity: no curve, no assertion.
    EXPECT_EQ(assertionsAfter([] {
                  const IGES_CurveTagHandle tag = tagOf(iges_curveHandle());
                  EXPECT_FALSE(tag->getHbCurve());
                  EXPECT_FALSE(tag->isClosed());
                  EXPECT_EQ(tag->length(tag->getDomain()), -1.0);
                  ZEMOBox3D box;
                  // The box gets a point first, so that the check after the failing call can tell
                  // a box left with content from one that was emptied. Code 1 is the failure
                  // result; a successful call gives 0.
                  box.Add(ZEMOPoint3D(1, 2, 3));
                  EXPECT_EQ(tag->GetBoundingBox(tag->getDomain(), box).code(), 1);
                  EXPECT_FALSE(box.IsEmpty());
                  EXPECT_FALSE(tag->bspline(tag->getDomain()).isValid());
              }),
              0u);

    // An unsupported entity: an assertion at line 183; evaluate and invert assert too.
    OneCurve comp(102, "102,1,1;", {{110, "110,0.,0.,0.,1.,0.,0.;"}});
    ASSERT_TRUE(comp.curve.IsValid());
    // Declared outside the lambda because the tag made during the counted call is used by all the
    // checks that follow.
    IGES_CurveTagHandle tag;
    EXPECT_EQ(assertionsAfter([&] { tag = tagOf(comp.curve); }), 1u);
    // Report 0 is read after each counted call and is expected to be a different one each time, so
    // the list has to start afresh with every count. The reported line and source are themselves
    // checked, so moving these assertions means changing the numbers here.
    EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].line, 183);
    EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].source, "iges_curvetag");
    EXPECT_FALSE(tag->getHbCurve());
    EXPECT_EQ(tag->typeId(), 0);
    EXPECT_EQ(assertionsAfter([&] { EXPECT_EQ(tag->evaluate(0.5), nullptr); }), 1u);
    EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].line, 220);
    EXPECT_EQ(assertionsAfter([&] { EXPECT_EQ(tag->invert(ZEMOPoint3D()), 0.0); }), 1u);
    EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].line, 232);
    EXPECT_EQ(assertionsAfter([&] { EXPECT_EQ(tag->copy(), nullptr); }), 1u);
    EXPECT_EQ(assertionsAfter([&] { EXPECT_EQ(tag->period(), 0.0); }), 1u);
    // The reports are shared state that outlives this test, so the last ones are cleared for
    // whatever runs next.
    Hb_ErrMgr::clearAssertionReports();
}

TEST(CurveTag, LoggedConversions)
{
    struct Case {
        const char* name;
        int type;
        std::string params;
        int form;
        std::string log;
        bool hasCurve;
        // Separate from hasCurve: an empty segment or an unsupported form gives no host curve, yet
        // the tag still counts as valid. Only the bad ellipse at the end makes it invalid.
        bool valid;
    };
    // The first record has the break points 0, 1, 0, so its range ends where it starts; it is
    // logged but still converted. The second has 2, 2, hence no piece at all, and that happens
    // without a message.
    const Case cases[] = {
        {"spline range ending where it starts", 112,
         "112,1,2,3,2,0.,1.,0.,0.,1.,0.,0.,0.,1.,0.,0.,0.,0.,0.,0.,1.,-1.,0.,0.,1.,0.,0.,0.,0.,0.,0.,0.;", 0,
         "Invalid Par. spline crv range. DE:1\n", true, true},
        {"spline of one empty segment", 112, "112,1,2,3,1,2.,2.,0.,1.,0.,0.,0.,1.,0.,0.,0.,1.,0.,0.;", 0, "", false, true},
        {"unsupported copious form", 106, "106,1,2,0.,0.,0.,1.,0.;", 20, "Unsupported Form, #106:DE 1, Form: 20\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneCurve entity(c.type, c.params, {}, c.form);
        ASSERT_TRUE(entity.curve.IsValid());
        // Set up after the entity has been read, so the text compared below comes from making the
        // tag and not from the reader.
        kiges_test::SinkCapture sink;
        const IGES_CurveTagHandle tag = tagOf(entity.curve);
        EXPECT_EQ(sink.text(), c.log);
        EXPECT_EQ(static_cast<bool>(tag->getHbCurve()), c.hasCurve);
        EXPECT_EQ(tag->isCrvValid(), c.valid);
    }
    // An ellipse equation without a real ellipse (the reader refuses such records; built from
    // values it reaches the tag).
    const double none[6] = {1, 0, 1, 0, 0, 1};
    // The equation x^2 + y^2 + 1 = 0 has the discriminant of an ellipse, since 4 A C - B^2 = 4,
    // but no real point satisfies it. The kind alone therefore does not prove that there is a
    // curve to build.
    iges_curveHandle conic(new iges_conicarc_104(none, 0.0, iges_xform_124Handle()));
    kiges_test::SinkCapture sink;
    const IGES_CurveTagHandle tag = tagOf(conic);
    EXPECT_EQ(sink.text(), "Warning: degenerate or bad ellipse data\n");
    EXPECT_FALSE(tag->getHbCurve());
    EXPECT_FALSE(tag->isCrvValid());
}

TEST(CurveTag, ParametricSplineRangeAndEmptySegments)
{
    // Break points 0, 1, 3, 3, 5: the segment [3, 3] has no length and is left out, so the
    // pieces run 0-1, 1-3, 3-5 and never backwards.
    std::string params = "112,1,2,3,4,0.,1.,3.,3.,5.";
    // The constant and linear x coefficients of each segment, in a parameter that starts at 0 at
    // the segment's own break point. The second runs from 1 to 3 over its width of 2, and the
    // fourth continues from 3, so leaving out the third opens no gap.
    const double xs[4][2] = {{0, 1}, {1, 1}, {3, 0}, {3, 1}};
    for (const auto& x : xs)
        params += "," + std::to_string(x[0]) + "," + std::to_string(x[1]) + ",0.,0.,0.,0.,0.,0.,0.,0.,0.,0.";
    OneCurve spline(112, params + ";");
    ASSERT_TRUE(spline.curve.IsValid());
    // The function returns a raw pointer that the caller owns, or null when there is nothing to
    // convert.
    const std::unique_ptr<QLUX_PP_Crv> pp(makePPCurveFromParSpline(spline.curve));
    ASSERT_TRUE(pp);
    ASSERT_EQ(pp->arcCount(), 3);
    for (int i = 1; i < pp->arcCount(); ++i)
        EXPECT_GE(pp->arc(i).t0(), pp->arc(i - 1).t1());
    EXPECT_EQ(makePPCurveFromParSpline(iges_curveHandle()), nullptr);

    const IGES_CurveTagHandle tag = tagOf(spline.curve);
    ASSERT_TRUE(tag->getHbCurve());
    EXPECT_DOUBLE_EQ(tag->getDomain().low(), 0.0);
    EXPECT_DOUBLE_EQ(tag->getDomain().high(), 5.0);
    // At 4 the last segment is in use: 3 + (4 - 3) = 4. If the empty segment had shifted the
    // coefficients by one, x would stay at 3.
    EXPECT_NEAR(tag->eval(4.0).x(), 4.0, 1e-9);

    // A spline of one segment without length gives no piece, hence no host curve.
    OneCurve flat(112, "112,1,2,3,1,2.,2.,0.,1.,0.,0.,0.,1.,0.,0.,0.,1.,0.,0.;");
    EXPECT_EQ(makePPCurveFromParSpline(flat.curve), nullptr);
}

TEST(CurveTag, EndPointsAndPointSplines)
{
    OneCurve line(110, "110,1.,2.,3.,4.,5.,6.;");
    kiges_test::expectPoint(getIgesCurveStartPoint(line.curve), 1, 2, 3, 1e-12);
    kiges_test::expectPoint(getIgesCurveEndPoint(line.curve), 4, 5, 6, 1e-12);
    OneCurve arc(100, "100,1.,0.,0.,2.,0.,0.,2.;");
    kiges_test::expectPoint(getIgesCurveEndPoint(arc.curve), 0, 2, 1, 1e-12);

    iges_point_116 apex(iges_genpoint3(7, 8, 9), nullptr);
    OneCurve spline(126, "126,1,1,0,0,1,0,0.,0.,2.,2.,1.,1.,0.,0.,0.,2.,2.,0.,0.,2.;");
    for (const iges_curveHandle& c : {spline.curve, line.curve, arc.curve}) {
        // The result has every control point at the apex but keeps the parameter range of the
        // source curve, such as [0, 2] for the spline and [0, pi/2] for the arc, so both can be
        // run through with the same parameter.
        const iges_curveHandle point = makePointSplineFromCurve(c, &apex);
        ASSERT_TRUE(point.IsValid());
        ASSERT_EQ(point->entity_id(), 126);
        // The downcast is valid only because the entity number was checked as 126 just before.
        auto* s = static_cast<iges_bsplinecrv_126*>(point.get());
        for (int i = 0; i < s->getNoCtrlPts(); ++i)
            kiges_test::expectPoint(*s->GetControlPointAt(i), 7, 8, 9, 0.0);
        const IGES_CurveTagHandle original = tagOf(c);
        EXPECT_DOUBLE_EQ(s->getStartParam(), original->getDomain().low());
        EXPECT_DOUBLE_EQ(s->getEndParam(), original->getDomain().high());
    }
    EXPECT_FALSE(makePointSplineFromCurve(iges_curveHandle(), &apex).IsValid());
}

TEST(CurveTag, CoincidentControlPointsMerged)
{
    // A cubic whose second and third control points coincide.
    OneCurve spline(126, "126,4,3,0,0,1,0,0.,0.,0.,0.,0.5,1.,1.,1.,1.,1.,1.,1.,1.,1.,"
                         "0.,0.,0.,1.,1.,0.,1.,1.,0.,2.,0.,0.,3.,1.,0.,0.,1.;");
    const IGES_CurveTagHandle tag = tagOf(spline.curve);
    ASSERT_TRUE(tag->getHbCurve());
    // Counted first because fixCurvedegeneracy changes the tag in place. The five control points
    // hold (1, 1, 0) twice, so one is dropped and four remain, while both ends stay where they
    // were.
    const int before = tag->bspline(tag->getDomain()).controlCount();
    tag->fixCurvedegeneracy();
    ASSERT_TRUE(tag->getHbCurve());
    EXPECT_EQ(tag->bspline(tag->getDomain()).controlCount(), before - 1);
    kiges_test::expectPoint(getIgesCurveStartPoint(spline.curve), 0, 0, 0, 1e-12);
    EXPECT_LT((tag->eval(tag->getDomain().high()) - ZEMOPoint3D(3, 1, 0)).Length(), 1e-12);
    EXPECT_EQ(IGES_CurveTag::coincidentVertexTolerance(2), 1e-5);
    // This value is 1e-5 divided by 25.4. An argument such as 99 gets 1e-8 instead. The
    // comparisons are exact, so rewriting the constants with fewer digits would fail.
    EXPECT_EQ(IGES_CurveTag::coincidentVertexTolerance(1), 3.9370078740157475e-7);
    EXPECT_EQ(IGES_CurveTag::coincidentVertexTolerance(99), 1e-8);
}

TEST(CurveTag, SequenceBaseAndBox)
{
    OneCurve arc(100, "100,0.,0.,0.,1.,0.,-1.,0.;");
    const IGES_CurveTagHandle tag = tagOf(arc.curve);
    const ZEMOSequenceBaseCurveHandle seq(tag.get());
    // The tag must come back as the same object, not as a copy, and an empty handle must give
    // null.
    EXPECT_EQ(IGES_CurveTag::getTagPointer(seq), tag.get());
    EXPECT_EQ(IGES_CurveTag::getTagPointer(ZEMOSequenceBaseCurveHandle()), nullptr);
    // The link and the evaluated point are both returned as raw pointers that the caller has to
    // delete, hence the unique_ptr around each.
    const std::unique_ptr<ZEMOSequenceLink> link(seq->initializeCurveSequencer());
    EXPECT_EQ(link->dimension(), 3);
    const std::unique_ptr<ZEMOPoint> start(seq->evaluate(seq->getDomain().low()));
    ASSERT_TRUE(start);
    EXPECT_NEAR(start->x(), 1.0, 1e-12);

    ZEMOBox3D box;
    EXPECT_EQ(tag->GetBoundingBox(tag->getDomain(), box).code(), 0);
    EXPECT_NEAR(box.GetMax().y(), 1.0, 1e-9);  // the upper half circle reaches y = 1
    EXPECT_NEAR(box.GetMin().y(), 0.0, 1e-9);
    EXPECT_NEAR(box.GetMin().x(), -1.0, 1e-9);
}

TEST(CurveTag, KnotInsertionOnHostSplines)
{
    // addKnot raises a break and refuses when it is already there.
    ZEMOPolygonWeight3D polygon;
    for (int i = 0; i < 5; ++i)
        polygon.Add(ZEMOWeightPoint3D(ZEMOPoint3D(i, i * i, 0), 1.0 + 0.1 * i));
    Hb_Partition knots(std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3, false, Hb_Def::FuzzKnot);
    const ZEMOBSplineDef3D original(knots, polygon, false);
    // Index 1 counts distinct breaks, so it means 0.5, and 3 is the multiplicity to reach, not the
    // number of knots to add. Polygon and knots are changed together and belong together
    // afterwards; original was built before and keeps the unrefined curve for comparison.
    EXPECT_TRUE(IGES_CurveTag::addKnot(polygon, knots, 1, 3));
    EXPECT_EQ(knots.getMltp(1), 3);
    EXPECT_FALSE(IGES_CurveTag::addKnot(polygon, knots, 1, 2));
    const ZEMOBSplineDef3D raised(knots, polygon, false);
    for (double t : {0.1, 0.5, 0.77})
        EXPECT_LT((raised.eval(t) - original.eval(t)).Length(), 1e-12);

    ZEMOBSpline3D spline(original);
    // 1.5 lies outside the domain [0, 1], so the call is refused and the spline keeps its five
    // control points. Each knot inserted at 0.25 then adds one, which gives seven.
    EXPECT_FALSE(IGES_BSpline3D::insertKnot(spline, 1.5, 1));
    EXPECT_EQ(spline.controlCount(), 5);
    EXPECT_TRUE(IGES_BSpline3D::insertKnot(spline, 0.25, 2));
    EXPECT_EQ(spline.controlCount(), 7);
    EXPECT_FALSE(IGES_BSpline3D::raiseKnotMultiplicity(spline, 0, 3));  // a clamped end: at the degree already
    // Filled beforehand so that a write to it would show: original has five control points and
    // spline by now has seven. A split at the very start succeeds, but the whole curve goes to the
    // right part.
    ZEMOBSpline3D left(original), right;
    ASSERT_TRUE(IGES_BSpline3D::split(spline, 0.0, left, right));
    EXPECT_EQ(left.controlCount(), 5);  // untouched
    EXPECT_LT((right.eval(0.77) - original.eval(0.77)).Length(), 1e-12);
    const ZEMOBSpline3D part = IGES_BSpline3D::subset(spline, Hb_Domain(0.2, 0.6, Hb_Def::FuzzKnot));
    EXPECT_NEAR(part.getDomain().low(), 0.2, 1e-12);
    EXPECT_NEAR(part.getDomain().high(), 0.6, 1e-12);
    for (double t : {0.2, 0.4, 0.6})
        EXPECT_LT((part.eval(t) - original.eval(t)).Length(), 1e-12);
    // Opening applies to periodic splines only; for others the result is an invalid spline.
    EXPECT_FALSE(IGES_BSpline3D::openPeriodic(spline, 0.3).isValid());
}

TEST(CurveTag, OpeningAPeriodicHostSpline)
{
    // A closed uniform cubic in the unwrapped periodic form: the last three control points
    // repeat the first three; its domain [3, 7] is one period.
    ZEMOPolygonWeight3D polygon;
    const double pts[7][3] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0.5}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    for (const auto& p : pts)
        polygon.Add(ZEMOWeightPoint3D(ZEMOPoint3D(p[0], p[1], p[2]), 1.0));
    const ZEMOBSpline3D periodic(ZEMOBSplineDef3D(
        Hb_Partition(std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3, false, Hb_Def::FuzzKnot), polygon, true));
    ASSERT_TRUE(periodic.isPeriodic());
    // Opened one period beyond the domain's start plus 0.5: it starts there and runs one period.
    const ZEMOBSpline3D open = IGES_BSpline3D::openPeriodic(periodic, 7.5);
    ASSERT_TRUE(open.isValid());
    EXPECT_FALSE(open.isPeriodic());
    EXPECT_NEAR(open.getDomain().low(), 7.5, 1e-12);
    EXPECT_NEAR(open.getDomain().high(), 11.5, 1e-12);
    // The opened spline keeps the parameters asked for, so the periodic one is evaluated one
    // period of 4 earlier, where t lies in its domain: 7.5 becomes 3.5 and 11 becomes 7.
    for (double t : {7.5, 8.0, 9.3, 11.0})
        EXPECT_LT((open.eval(t) - periodic.eval(t - 4.0)).Length(), 1e-9) << t;
    // A subset of a periodic spline across its seam.
    const ZEMOBSpline3D part = IGES_BSpline3D::subset(periodic, Hb_Domain(6.0, 8.0, Hb_Def::FuzzKnot));
    EXPECT_NEAR(part.getDomain().low(), 6.0, 1e-12);
    EXPECT_NEAR(part.getDomain().high(), 8.0, 1e-12);
    EXPECT_LT((part.eval(7.5) - periodic.eval(3.5)).Length(), 1e-9);
    ZEMOBSpline3D left, right;
    // A periodic spline has to be opened before it can be split; split refuses it even at a
    // parameter inside the domain.
    EXPECT_FALSE(IGES_BSpline3D::split(periodic, 5.0, left, right));
}

TEST(CurveTag, ParametricSplineMadeTangentContinuous)
{
    // Two quadratic segments meeting at (1, 0, 0) with a 20 degree turn between their tangents.
    const double turn = 20.0 * kPi / 180.0;
    std::string params = "112,2,3,3,2,0.,1.,2.";
    params += ",0.,1.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.";  // x = t, y = 0 on [0, 1]
    params += ",1.," + std::to_string(std::cos(turn)) + ",0.,0.,0.," + std::to_string(std::sin(turn)) +
              ",0.,0.,0.,0.,0.,0.;";
    OneCurve spline(112, params);
    ASSERT_TRUE(spline.curve.IsValid());
    // Takes the tangents just before and just after the join at t = 1. For unit vectors the length
    // of the cross product is the sine of the angle between them, so 20 degrees gives about 0.342
    // and a smooth join gives 0. A full reversal would give 0 as well.
    auto tangentTurn = [](const IGES_CurveTagHandle& tag) {
        ZEMOCurveDerivatives3D before(2), after(2);
        tag->eval(1.0 - 1e-9, &before);
        tag->eval(1.0 + 1e-9, &after);
        ZEMOPoint3D a = before.firstDerivative(), b = after.firstDerivative();
        a.Normalize();
        b.Normalize();
        return a.VectorProduct(b).Length();
    };
    const IGES_CurveTagHandle plain(new IGES_CurveTag(spline.curve, false, false));
    // Differs from plain only in the third flag and uses the same entity, so any difference
    // between the two tags comes from the smoothing. The join itself must stay at (1, 0, 0).
    const IGES_CurveTagHandle smooth(new IGES_CurveTag(spline.curve, false, true));
    ASSERT_TRUE(plain->getHbCurve());
    ASSERT_TRUE(smooth->getHbCurve());
    EXPECT_NEAR(tangentTurn(plain), std::sin(turn), 1e-6);
    EXPECT_LT(tangentTurn(smooth), 1e-6);
    EXPECT_LT((smooth->eval(1.0) - ZEMOPoint3D(1, 0, 0)).Length(), 1e-12);
}
