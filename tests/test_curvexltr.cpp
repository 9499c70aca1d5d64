// Curve and parameter-curve translators: every host curve kind under forward, reversing and
// general parameter maps, written, saved, read back from the file and sampled against the
// host curve over the translated range; the spline options and the generator flag that
// choose the entity kind; ranges, weights, frames and the refused parameter-space kinds.
#include <gtest/gtest.h>

#include "Hb_ErrMgr.h"
#include "IGES_OptionDoc.h"
#include "ZEMOFilePath.h"
#include "curve_eval.h"
#include "surface_eval.h"
#include "host_curve_fixture.h"
#include "iges_api_read.h"
#include "iges_api_write.h"
#include "iges_arc_100.h"
#include "iges_bsplinecrv_126.h"
#include "iges_conicarc_104.h"
#include "iges_curvexltr.h"
#include "iges_line_110.h"
#include "iges_pcurvexltr.h"
#include "iges_xform_124.h"
#include "writer_fixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using kiges_test::XYZ;

namespace {

constexpr double kPi = 3.14159265358979323846;

ZEMOPoint3D pt(const XYZ& p) { return {p.x, p.y, p.z}; }

// ---- independent evaluation of the entities read back ------------------------------------

using kiges_test::placedBy;

/// The angle of (x, y) and the next one counter-clockwise from it; coinciding points make a
/// full turn.
void anglesCounterClockwise(double xs, double ys, double xe, double ye, double& a0, double& a1)
{
    // atan2 answers angles in (-pi, pi], so an end beyond the negative x axis comes out below its
    // start. From 135 degrees to -135 degrees the loop below adds one turn to the end, giving 225,
    // and the sweep is 90 degrees.
    a0 = std::atan2(ys, xs);
    a1 = std::atan2(ye, xe);
    // The 1e-12 margin makes a start and end that differ by mere rounding count as coinciding.
    // Without it a closed curve could come out with a sweep of almost zero instead of 2 pi.
    while (a1 <= a0 + 1e-12)
        a1 += 2.0 * kPi;
}

/// The model-space point of a written curve at the fraction u of the way from its start to
/// its end, from the IGES definitions of the four kinds the translators write.
std::function<XYZ(double)> evaluatorOf(iges_entity* e)
{
    // The returned functions keep the raw entity pointer for its placement, so the caller must
    // hold a handle to the entity for as long as it samples. An entity of another kind falls
    // through to the null function at the end.
    if (auto* line = dynamic_cast<iges_line_110*>(e)) {
        const iges_genpoint3 a = line->getStartPoint();
        const iges_genpoint3 b = line->getEndPoint();
        return [=](double u) {
            return placedBy(*line, {a.x() + u * (b.x() - a.x()), a.y() + u * (b.y() - a.y()), a.z() + u * (b.z() - a.z())});
        };
    }
    if (auto* arc = dynamic_cast<iges_arc_100*>(e)) {
        const iges_genpoint2 c = arc->getCenter();
        const iges_genpoint2 s = arc->getStart();
        const iges_genpoint2 f = arc->getEnd();
        // The radius comes from the start point; the end point contributes nothing but its angle.
        const double r = std::hypot(s.x() - c.x(), s.y() - c.y());
        double a0 = 0.0;
        double a1 = 0.0;
        anglesCounterClockwise(s.x() - c.x(), s.y() - c.y(), f.x() - c.x(), f.y() - c.y(), a0, a1);
        const double z = arc->getZ();
        return [=](double u) { return placedBy(*arc, kiges_test::circlePoint(c.x(), c.y(), z, r, a0 + u * (a1 - a0))); };
    }
    if (auto* conic = dynamic_cast<iges_conicarc_104*>(e)) {
        // The translator writes centred ellipses: A x^2 + C y^2 + F = 0.
        const double* k = conic->getCoeff();
        // Setting y = 0 in the equation gives x^2 = -F / A, and x = 0 gives y^2 = -F / C. For
        // semi-axes 3 and 1.25 the quotients are 9 and 1.5625, whatever common factor the
        // coefficients carry. F must have the opposite sign to A and C, or the root is not a
        // number.
        const double a = std::sqrt(-k[5] / k[0]);
        const double b = std::sqrt(-k[5] / k[2]);
        const iges_genpoint2 s = conic->getStart();
        const iges_genpoint2 f = conic->getEnd();
        double a0 = 0.0;
        double a1 = 0.0;
        // Dividing by the semi-axes maps the ellipse onto the unit circle, so the angles are those
        // of (a cos phi, b sin phi) and not the polar angles of the points. With polar angles the
        // sampled ends would miss the written start and end.
        anglesCounterClockwise(s.x() / a, s.y() / b, f.x() / a, f.y() / b, a0, a1);
        const double z = conic->getZ();
        return [=](double u) {
            const double phi = a0 + u * (a1 - a0);
            return placedBy(*conic, {a * std::cos(phi), b * std::sin(phi), z});
        };
    }
    if (auto* bs = dynamic_cast<iges_bsplinecrv_126*>(e)) {
        // The fraction u runs linearly over the spline's own range t0 to t1, so a written range
        // smaller than the knot domain samples just that part.
        const kiges_test::Spline126 spline = kiges_test::spline126(*bs);
        return [=](double u) { return placedBy(*bs, spline.at(spline.t0 + u * (spline.t1 - spline.t0))); };
    }
    return nullptr;
}

// ---- host curves ---------------------------------------------------------------------------

ZEMOBSplineDef3D polynomialSpline()
{
    // Keeps the knots and point positions of the wavy spline but gives each point weight 1, which
    // turns the rational curve into a polynomial one.
    const ZEMOBSplineDef3D wavy = hostcurve::wavySpline(7, 3);
    ZEMOPolygonWeight3D polygon;
    for (const ZEMOWeightPoint3D& q : wavy.getPolygon().points())
        polygon.Add(ZEMOWeightPoint3D(q.GetCoords(), 1.0));
    return ZEMOBSplineDef3D(wavy.getKnots(), polygon, false);
}

/// A closed cubic in the unwrapped periodic form: eight points, the first three repeated.
ZEMOBSplineDef3D periodicSpline()
{
    // Eleven points are added, and i % distinct makes points 8, 9 and 10 repeat 0, 1 and 2. That
    // overlap of as many points as the degree closes the curve smoothly.
    const int distinct = 8;
    const int p = 3;
    ZEMOPolygonWeight3D polygon;
    for (int i = 0; i < distinct + p; ++i) {
        const double a = 2.0 * kPi * (i % distinct) / distinct;
        polygon.Add(ZEMOWeightPoint3D(ZEMOPoint3D(3.0 * std::cos(a), 2.0 * std::sin(a), 0.5 * std::sin(3.0 * a)), 1.0));
    }
    // Eleven points of degree 3 need 11 + 3 + 1 = 15 knots. With a spacing of 0.5 the domain runs
    // from knot 3 to knot 11, that is 1.5 to 5.5, so the period is 4. The kinds table and the
    // range test below depend on these numbers.
    std::vector<double> knots;
    for (int j = 0; j < distinct + 2 * p + 1; ++j)
        knots.push_back(0.5 * j);
    return ZEMOBSplineDef3D(Hb_Partition(knots, p, false, Hb_Def::FuzzKnot), polygon, true);
}

// A tilted frame for the conics.
const ZEMOPoint3D kCentre(1.0, -2.0, 0.5);
// Normalised, so that the length given to ellipse() is the semi-axis itself.
const ZEMOPoint3D kMajorDir = [] {
    ZEMOPoint3D d(1.0, 1.0, 0.5);
    d.Normalize();
    return d;
}();
// The cross product with the major direction is perpendicular to it whatever n is, as long as the
// two are not parallel. This constant must stay below kMajorDir, because namespace constants of
// one source are initialised in the order they are written.
const ZEMOPoint3D kMinorDir = [] {
    ZEMOPoint3D n(0.0, 0.3, 1.0);
    ZEMOPoint3D m = n.VectorProduct(kMajorDir);
    m.Normalize();
    return m;
}();

// Equal lengths make a circle, which the translator is expected to write as an arc and not as a
// conic.
ZEMOBaseCurve3DHandle ellipse(double major, double minor)
{
    return ZEMOEllipse3D::Make(ZEMOEllipseDef3D(kCentre, kMajorDir * major, kMinorDir * minor));
}

// One row of the table of curves. The piece is given in the definition's parameter s; the tests
// turn it into the curve's parameter t through the inverse of the map in use.
struct HostKind {
    const char* name;
    std::function<ZEMOBaseCurve3DHandle()> make;
    double s0, s1;  // the piece, in the definition's parameter
    double period;  // of the definition parameter (0: open)
    int nativeType; // the entity with the spline options off
    int splineType; // with a spline option on
};

// The pieces are chosen for their edge cases: 5.0 to 7.5 passes the circle's seam at 2 pi (about
// 6.283), the ellipse starts at a negative angle, and the last spline piece, 1.5 to 5.5, is
// exactly one period long.
const HostKind kKinds[] = {
    {"line", [] { return ZEMOLine3D::Make(ZEMOLineDef3D(ZEMOPoint3D(1, 2, 3), ZEMOPoint3D(2, -1, 0.5))); }, -0.5, 1.75,
     0.0, 110, 126},
    {"circle arc", [] { return ellipse(2.5, 2.5); }, 0.4, 4.0, 2 * kPi, 100, 126},
    {"circle over the seam", [] { return ellipse(2.5, 2.5); }, 5.0, 7.5, 2 * kPi, 100, 126},
    {"ellipse arc", [] { return ellipse(3.0, 1.25); }, -1.0, 2.2, 2 * kPi, 104, 126},
    {"clamped polynomial spline", [] { return ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(polynomialSpline())); }, 0.3, 3.6,
     0.0, 126, 126},
    {"clamped rational spline", [] { return ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(hostcurve::wavySpline())); }, 0.0, 5.0,
     0.0, 126, 126},
    {"periodic spline part", [] { return ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(periodicSpline())); }, 2.0, 4.5, 4.0, 126,
     126},
    {"periodic spline whole", [] { return ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(periodicSpline())); }, 1.5, 5.5, 4.0, 126,
     126},
};

// The map reads s = scale * t + shift, so a negative scale makes the host curve run against its
// definition.
struct MapCase {
    const char* name;
    Hb_LinMap map; // curve parameter to definition parameter
};

// With the last map, s = -2t + 1, the piece from 0.4 to 4.0 lies at t = 0.3 and t = -1.5. The
// curve's range is then -1.5 to 0.3, with the ends swapped.
const MapCase kMaps[] = {
    {"identity", Hb_LinMap(1.0, 0.0)},
    {"reversed", Hb_LinMap(-1.0, 0.0)},
    {"reversed and shifted", Hb_LinMap(-1.0, 0.75)},
    {"scaled and shifted", Hb_LinMap(0.5, -1.5)},
    {"reversed, scaled", Hb_LinMap(-2.0, 1.0)},
};

struct OptionRow {
    bool asSplines;
    bool inSplineBody;
    bool generator;
};

/// Sets the two curve spline options (registered by the option document) for a test.
class CurveXltrTest : public kiges_test::WriterTest {
protected:
    // The option document must be initialised before the options are set, as it registers them.
    // Assertion reports are cleared because the refusal test counts them.
    void SetUp() override
    {
        kiges_test::WriterTest::SetUp();
        IGES_OptionDoc::initialize();
        setOptions(false, false);
        Hb_ErrMgr::clearAssertionReports();
    }
    // The options are shared by the whole process, so they go back to off before the next test
    // starts.
    void TearDown() override
    {
        setOptions(false, false);
        kiges_test::WriterTest::TearDown();
    }
    // An ASSERT in here returns from this function alone; the calling test runs on, though it is
    // marked as failed.
    static void setOptions(bool asSplines, bool inSplineBody)
    {
        ASSERT_TRUE(IGES_OptionDoc::setOptWriteCurvesAsSplines(asSplines));
        ASSERT_TRUE(IGES_OptionDoc::setOptWriteCurvesAsSplineinSplineBody(inSplineBody));
    }

    /// Writes `curve` alone to a file, reads the file back and answers its one root.
    iges_entityHandle roundTrip(const iges_curveHandle& curve, const std::string& name)
    {
        return writeAndReadBack(iges_entityHandle(curve), name + ".igs");
    }
};

/// The written curve lies on the host curve over [t0, t1] and runs from t0 to t1: samples of
/// the entity invert onto the host curve at parameters that grow from t0 to t1.
void expectTraces(const std::function<XYZ(double)>& entity, const ZEMOCurve3D& host, double t0, double t1,
                  double period)
{
    const int samples = 64;
    // Makes the distance limit below 1e-8, in proportion to the size of the curves.
    const double scale = 10.0;  // the curves are a few units in size
    // Lower than any parameter that occurs, so the first sample passes the order check.
    double previous = -1e300;
    for (int i = 0; i <= samples; ++i) {
        const double u = double(i) / samples;
        const ZEMOPoint3D p = pt(entity(u));
        double t = host.invert(p);
        // Inversion on a periodic curve may answer a parameter some whole periods away. The
        // multiple that lands nearest the expected value is added: on the circle over the seam,
        // 7.5 can come back as 1.217, and (7.5 - 1.217) / 6.283 rounds to 1, which restores 7.5.
        if (period > 0.0) {
            const double guess = t0 + u * (t1 - t0);
            t += period * std::round((guess - t) / period);
        }
        // The inverted parameter is evaluated again, so this measures the sample's distance from
        // the host curve. A sample off the curve ends the check, since its parameter would mean
        // nothing in the comparisons that follow.
        ASSERT_LT((host.eval(t) - p).Length(), 1e-9 * scale) << "off the host curve at u = " << u;
        // Parameters need to grow but not evenly, because an entity may run along the same curve
        // at another speed. The 1e-9 allows for rounding in the inversion.
        EXPECT_GE(t, previous - 1e-9) << "against the host's direction at u = " << u;
        if (i == 0) {
            EXPECT_NEAR(t, t0, 1e-7);
        }
        if (i == samples) {
            EXPECT_NEAR(t, t1, 1e-7);
        }
        previous = t;
    }
}

// ---- the table: kinds x maps x spline options ------------------------------------------------

TEST_F(CurveXltrTest, EveryKindUnderEveryMapTracesTheHostCurveOverItsRange)
{
    // Covers each spline option alone, the generator flag alone, and the flag against both options
    // at once. The last of these shows which side wins.
    const OptionRow rows[] = {
        {false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}, {false, false, true}};
    for (const HostKind& kind : kKinds) {
        for (const MapCase& m : kMaps) {
            for (const OptionRow& row : rows) {
                SCOPED_TRACE(std::string(kind.name) + ", " + m.name + ", options " + std::to_string(row.asSplines) +
                             std::to_string(row.inSplineBody) + " generator " + std::to_string(row.generator));
                // Set anew for each row, since the options are global and the previous row's
                // values would otherwise still hold.
                setOptions(row.asSplines, row.inSplineBody);
                const ZEMOCurve3DHandle host = ZEMOCurve3D::Make(kind.make(), m.map);
                ASSERT_TRUE(host);
                const Hb_LinMap toCurve = m.map.inverse();
                // A reversing map swaps the ends, and the domain needs them in rising order. Under
                // s = -t + 0.75 the piece 5.0 to 7.5 gives -4.25 and -6.75, so t0 is -6.75.
                const double t0 = std::min(toCurve.apply(kind.s0), toCurve.apply(kind.s1));
                const double t1 = std::max(toCurve.apply(kind.s0), toCurve.apply(kind.s1));
                IGES_CurveTranslator xl(Hb_Domain(t0, t1, Hb_Def::FuzzKnot));
                xl.SetGenerator(row.generator);
                // The host curve calls back the translator with its definition and map; the result
                // stays in the translator until getCurve asks for it.
                host->traverse(&xl);
                const iges_curveHandle written = xl.getCurve();
                ASSERT_TRUE(written.IsValid());

                // The generator flag overrides the spline options except for lines. With both
                // options and the flag on, a circle is still a 100 and an ellipse a 104, while a
                // line becomes a 126. Host splines are a 126 in either case.
                const bool spline = (row.asSplines || row.inSplineBody) && (!row.generator || kind.nativeType == 110);
                EXPECT_EQ(written->entity_id(), spline ? kind.splineType : kind.nativeType);
                if (written->entity_id() == 104) {
                    // Form 1 of a conic arc marks it as an ellipse.
                    EXPECT_EQ(written->form(), 1);
                }

                const iges_entityHandle back = roundTrip(written, "curve");
                ASSERT_TRUE(back.IsValid());
                // The function refers to the entity held by `back`, so `back` has to outlive it.
                const auto eval = evaluatorOf(back.get());
                ASSERT_TRUE(eval);
                // The host's own parameter period, for unwrapping the inversion.
                const double period = kind.period / std::fabs(m.map.scale());
                // A circle's period of 2 pi becomes pi under a map of scale -2. Open kinds keep 0,
                // which turns the unwrapping off.
                expectTraces(eval, *host, t0, t1, period);
            }
        }
    }
}

// Checks getData, which gives the result as a host base curve. Points are compared by inverting
// and evaluating again, so the two curves may differ in parametrisation but not in shape.
TEST_F(CurveXltrTest, TheWrittenCurveAsTheReaderSeesItIsTheHostCurve)
{
    for (const HostKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const ZEMOCurve3DHandle host = ZEMOCurve3D::Make(kind.make(), Hb_LinMap(-1.0, 0.0));
        // Under s = -t the piece from s0 to s1 is the range from -s1 to -s0.
        IGES_CurveTranslator xl(Hb_Domain(-kind.s1, -kind.s0, Hb_Def::FuzzKnot));
        host->traverse(&xl);
        const ZEMOBaseCurve3DHandle data = xl.getData();
        ASSERT_TRUE(data);
        for (int i = 0; i <= 20; ++i) {
            const ZEMOPoint3D p = host->eval(-kind.s1 + (kind.s1 - kind.s0) * i / 20.0);
            EXPECT_LT((data->eval(data->invert(p)) - p).Length(), 1e-8);
        }
    }
    // A translator that has visited no curve has no data to give.
    EXPECT_FALSE(IGES_CurveTranslator(Hb_Domain(0.0, 1.0, Hb_Def::FuzzKnot)).getData());
}

// ---- edge cases of the Part's kinds ---------------------------------------------------------

TEST_F(CurveXltrTest, TheRadiusRatioChoosesArcOrConicStrictlyWithinThePositionTolerance)
{
    // The smallest minor radius whose ratio to 1 differs from 1 by at least the tolerance.
    double minor = 1.0 + Hb_Def::FuzzPos;
    // Rounding can leave 1 + FuzzPos with a ratio just under the tolerance, so the loop climbs one
    // representable number at a time until the difference reaches it.
    while (std::fabs(ZEMOEllipseDef3D(kCentre, kMajorDir, kMinorDir * minor).radiusRatio() - 1.0) < Hb_Def::FuzzPos)
        minor = std::nextafter(minor, 2.0);
    double below = minor;
    // Steps down from there to the first value whose ratio is again within the tolerance, which
    // puts the two test radii on either side of the switch.
    while (std::fabs(ZEMOEllipseDef3D(kCentre, kMajorDir, kMinorDir * below).radiusRatio() - 1.0) >= Hb_Def::FuzzPos)
        below = std::nextafter(below, 0.0);
    // A difference that just reaches the tolerance already makes a conic; an arc needs strictly
    // less. The third row tests a minor radius smaller than the major one.
    const struct {
        double minor;
        int type;
    } cases[] = {{below, 100}, {minor, 104}, {1.0 - 0.5 * Hb_Def::FuzzPos, 100}, {1.0 + 3 * Hb_Def::FuzzPos, 104}};
    for (const auto& c : cases) {
        IGES_CurveTranslator xl(Hb_Domain(0.0, 1.0, Hb_Def::FuzzKnot));
        // The callback is called directly, without a host curve, so no curve map takes part.
        xl.doCallback(ZEMOEllipseDef3D(kCentre, kMajorDir, kMinorDir * c.minor));
        ASSERT_TRUE(xl.getCurve().IsValid());
        EXPECT_EQ(xl.getCurve()->entity_id(), c.type) << c.minor;
    }
}

// A range with t0 equal to t1 is read differently by each kind: circles and ellipses close on
// themselves, and a line has no length.
TEST_F(CurveXltrTest, ADegenerateRangeMakesAFullCircleAClosedConicAndNoSplineLine)
{
    for (const MapCase& m : kMaps) {
        SCOPED_TRACE(m.name);
        // Circle: a full turn from t0, in the host's direction.
        const ZEMOCurve3DHandle circle = ZEMOCurve3D::Make(ellipse(2.0, 2.0), m.map);
        IGES_CurveTranslator xc(Hb_Domain(0.7, 0.7, Hb_Def::FuzzKnot));
        circle->traverse(&xc);
        ASSERT_TRUE(xc.getCurve().IsValid());
        ASSERT_EQ(xc.getCurve()->entity_id(), 100);
        // One turn measured in the curve's parameter: 4 pi for the map of scale 0.5 and pi for the
        // one of scale -2. It serves both as the length of the expected range and as the period.
        const double turn = 2.0 * kPi * std::fabs(m.map.inverse().scale());
        // The handle from roundTrip is a temporary that lives to the end of this statement, long
        // enough for the sampling inside it.
        expectTraces(evaluatorOf(roundTrip(xc.getCurve(), "circle").get()), *circle, 0.7, 0.7 + turn, turn);

        // Conic: start and end coincide at the host's point of t0.
        const ZEMOCurve3DHandle conic = ZEMOCurve3D::Make(ellipse(2.0, 1.0), m.map);
        IGES_CurveTranslator xe(Hb_Domain(0.7, 0.7, Hb_Def::FuzzKnot));
        conic->traverse(&xe);
        auto* c104 = dynamic_cast<iges_conicarc_104*>(xe.getCurve().get());
        ASSERT_NE(c104, nullptr);
        // Compared exactly: a closed conic is recognised by coinciding ends, so both have to be
        // the same numbers.
        EXPECT_EQ(c104->getStartPoint(), c104->getEndPoint());
        EXPECT_LT((pt(placedBy(*c104, {c104->getStart().x(), c104->getStart().y(), 0.0})) - conic->eval(0.7)).Length(), 1e-9);
    }

    // With the spline options on: an ellipse of no range is a whole turn, a line writes nothing.
    setOptions(true, false);
    const ZEMOCurve3DHandle circle = ZEMOCurve3D::Make(ellipse(2.0, 2.0), Hb_LinMap(-1.0, 0.0));
    IGES_CurveTranslator xs(Hb_Domain(0.7, 0.7, Hb_Def::FuzzKnot));
    circle->traverse(&xs);
    ASSERT_TRUE(xs.getCurve().IsValid());
    EXPECT_EQ(xs.getCurve()->entity_id(), 126);
    // Samples the entity in memory, without a file in between.
    expectTraces(evaluatorOf(xs.getCurve().get()), *circle, 0.7, 0.7 + 2 * kPi, 2 * kPi);

    const ZEMOCurve3DHandle line = ZEMOCurve3D::Make(ZEMOLine3D::Make(ZEMOLineDef3D(ZEMOPoint3D(), ZEMOPoint3D(1, 0, 0))));
    IGES_CurveTranslator xl(Hb_Domain(2.0, 2.0, Hb_Def::FuzzKnot));
    line->traverse(&xl);
    // A spline needs a range of some length, so with the option on the translator is left without
    // a curve.
    EXPECT_FALSE(xl.getCurve().IsValid());
    // Without the options the degenerate line is still a (zero-length) 110.
    setOptions(false, false);
    IGES_CurveTranslator x110(Hb_Domain(2.0, 2.0, Hb_Def::FuzzKnot));
    line->traverse(&x110);
    ASSERT_TRUE(x110.getCurve().IsValid());
    EXPECT_EQ(x110.getCurve()->entity_id(), 110);
}

// A clamped spline cuts the asked range to its knot domain, and falls back to the whole domain
// when the two do not meet. A periodic spline keeps the range as asked, even past the end of its
// domain.
TEST_F(CurveXltrTest, ASplineKeepsTheRangeInsideItsKnotDomain)
{
    const ZEMOBSplineDef3D clamped = polynomialSpline(); // domain [0, 4]
    const ZEMOBSplineDef3D periodic = periodicSpline();  // domain [1.5, 5.5]
    const struct {
        const char* name;
        // A reference, so the two splines above must outlive the table.
        const ZEMOBSplineDef3D& spline;
        double t0, t1;
        double v0, v1;
    } cases[] = {
        {"inside", clamped, 0.5, 2.5, 0.5, 2.5},
        {"overlapping the start", clamped, -1.0, 2.0, 0.0, 2.0},
        {"overlapping both ends", clamped, -1.0, 9.0, 0.0, 4.0},
        {"wholly after", clamped, 7.0, 9.0, 0.0, 4.0},
        {"wholly before", clamped, -3.0, -2.0, 0.0, 4.0},
        {"periodic inside", periodic, 2.0, 3.0, 2.0, 3.0},
        {"periodic beyond", periodic, 5.0, 7.0, 5.0, 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IGES_CurveTranslator xl(Hb_Domain(c.t0, c.t1, Hb_Def::FuzzKnot));
        xl.doCallback(ZEMOBSCurveDef3D(c.spline));
        auto* bs = dynamic_cast<iges_bsplinecrv_126*>(xl.getCurve().get());
        ASSERT_NE(bs, nullptr);
        EXPECT_DOUBLE_EQ(bs->getStartParam(), c.v0);
        EXPECT_DOUBLE_EQ(bs->getEndParam(), c.v1);
        // A periodic spline has to be marked closed as well; a clamped one here is neither.
        const int periodicFlag = c.spline.isPeriodic() ? 1 : 0;
        EXPECT_EQ(bs->isPeriodic(), periodicFlag);
        EXPECT_EQ(bs->isClosed(), periodicFlag);
        EXPECT_EQ(bs->isPlanar(), 0);
        EXPECT_EQ(bs->getNoCtrlPts(), c.spline.controlCount());
        // For the periodic spline this is 11 + 3 + 1 = 15, so its repeated points and outer knots
        // are written too.
        EXPECT_EQ(bs->getNoKnots(), c.spline.controlCount() + c.spline.degree() + 1);
    }
}

TEST_F(CurveXltrTest, ControlPointsAreDividedByTheirWeightUnlessItVanishes)
{
    ZEMOPolygonWeight3D polygon;
    polygon.Add(ZEMOWeightPoint3D(ZEMOPoint3D(0, 0, 0), 1.0));
    polygon.Add(ZEMOWeightPoint3D(ZEMOPoint3D(1, 2, 0), 0.5));
    // A weight of zero has no position to multiply by, so the point is given in homogeneous form.
    // Division is impossible there, and the coordinates must come out as they are: (4, 5, 6).
    polygon.Add(ZEMOWeightPoint3D::FromHomogeneous(ZEMOPoint3D(4, 5, 6), 0.0));
    polygon.Add(ZEMOWeightPoint3D(ZEMOPoint3D(3, 0, 1), 2.0));
    const double knots[] = {0, 0, 0, 1, 2, 2, 2};
    const ZEMOBSplineDef3D spline(Hb_Partition(knots, 7, 2, false, Hb_Def::FuzzKnot), polygon, false);
    IGES_CurveTranslator xl(Hb_Domain(0.0, 2.0, Hb_Def::FuzzKnot));
    xl.doCallback(ZEMOBSCurveDef3D(spline));
    auto* bs = dynamic_cast<iges_bsplinecrv_126*>(xl.getCurve().get());
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(bs->isRational(), 0); // PROP3 0: rational
    // The second point, of weight 0.5, is (0.5, 1, 0) in homogeneous form. Writing it undivided
    // would miss the (1, 2, 0) expected here.
    const XYZ expected[] = {{0, 0, 0}, {1, 2, 0}, {4, 5, 6}, {3, 0, 1}};
    // The caller owns this array and frees it with delete[] below; the checks in between are
    // EXPECTs, which do not return early.
    double* w = bs->getWeights();
    const double weights[] = {1.0, 0.5, 0.0, 2.0};
    for (int i = 0; i < 4; ++i) {
        const iges_genpoint3Handle p = bs->GetControlPointAt(i);
        EXPECT_NEAR(p->x(), expected[i].x, 1e-12) << i;
        EXPECT_NEAR(p->y(), expected[i].y, 1e-12) << i;
        EXPECT_NEAR(p->z(), expected[i].z, 1e-12) << i;
        EXPECT_EQ(w[i], weights[i]) << i;
    }
    delete[] w;
}

// An arc runs counter-clockwise about its local z axis, so a reversed host curve needs the axis
// turned over. Local y is negated along with z while x stays, which keeps the frame right-handed:
// x cross -y is -z.
TEST_F(CurveXltrTest, UnderAReversingMapArcsAndConicsTurnAboutTheNegatedNormal)
{
    const ZEMOPoint3D normal = kMajorDir.VectorProduct(kMinorDir);
    const struct {
        double minor;
        int type;
    } kinds[] = {{2.0, 100}, {1.0, 104}};
    for (const auto& k : kinds) {
        for (const double scale : {1.0, -1.0}) {
            SCOPED_TRACE(std::to_string(k.type) + (scale < 0 ? " reversed" : " forward"));
            const ZEMOCurve3DHandle host = ZEMOCurve3D::Make(ellipse(2.0, k.minor), Hb_LinMap(scale, 0.0));
            IGES_CurveTranslator xl(Hb_Domain(0.2, 1.4, Hb_Def::FuzzKnot));
            host->traverse(&xl);
            ASSERT_TRUE(xl.getCurve().IsValid());
            ASSERT_EQ(xl.getCurve()->entity_id(), k.type);
            const iges_xform_124Handle x = xl.getCurve()->get_xform();
            ASSERT_TRUE(x.IsValid());
            for (int r = 0; r < 3; ++r) {
                EXPECT_NEAR(x->getElement(r, 0), kMajorDir[r], 1e-12);     // local x: the major axis
                EXPECT_NEAR(x->getElement(r, 1), scale * kMinorDir[r], 1e-12); // local y: the minor axis
                EXPECT_NEAR(x->getElement(r, 2), scale * normal[r], 1e-12); // local z: the normal
                EXPECT_NEAR(x->getElement(r, 3), kCentre[r], 1e-12);
            }
            // The placement must be a pure rotation and shift; the radii stay in the entity
            // itself.
            EXPECT_DOUBLE_EQ(x->getScale(), 1.0);
        }
    }
}

// ---- visitor behaviour ----------------------------------------------------------------------

/// A host curve kind the translators do not know: it calls the default operation.
class OtherCurve : public ZEMOBaseCurve3D {
public:
    // The curve is the x axis with x as its parameter, so eval and invert undo each other on it.
    ZEMOPoint3D eval(double t, ZEMOCurveDerivatives3D* = nullptr) const override { return {t, 0, 0}; }
    double invert(const ZEMOPoint3D& p, ZEMOCurveDerivatives3D* = nullptr) const override { return p.x(); }
    Hb_Domain principalRange() const override { return Hb_Domain(0.0, 1.0, Hb_Def::FuzzKnot); }
    void apply(const ZEMOMorph3D&) override {}
    ZEMOBSplineDef3D bspline(const Hb_Domain&, double = 0.0, double* = nullptr) const override { return {}; }
};

TEST_F(CurveXltrTest, TranslatorsAreReusableValuesAndUnknownKindsWriteNothing)
{
    const ZEMOCurve3DHandle line = ZEMOCurve3D::Make(ZEMOLine3D::Make(ZEMOLineDef3D(ZEMOPoint3D(), ZEMOPoint3D(0, 0, 1))));
    const ZEMOCurve3DHandle arc = ZEMOCurve3D::Make(ellipse(1.0, 1.0));
    IGES_CurveTranslator xl(Hb_Domain(0.0, 1.0, Hb_Def::FuzzKnot));
    line->traverse(&xl);
    const iges_curveHandle first = xl.getCurve();
    IGES_CurveTranslator copy(xl);
    EXPECT_EQ(copy.getCurve().get(), first.get()); // the entity is shared, not copied
    arc->traverse(&xl);
    EXPECT_EQ(xl.getCurve()->entity_id(), 100); // a second run replaces the written curve
    EXPECT_EQ(copy.getCurve()->entity_id(), 110);
    // Assignment, like the copy constructor, shares the written entity instead of duplicating it.
    copy = xl;
    EXPECT_EQ(copy.getCurve().get(), xl.getCurve().get());

    IGES_CurveTranslator other(Hb_Domain(0.0, 1.0, Hb_Def::FuzzKnot));
    ZEMOCurve3DHandle unknown = ZEMOCurve3D::Make(ZEMOBaseCurve3DHandle(new OtherCurve));
    ASSERT_TRUE(unknown);
    unknown->traverse(&other);
    EXPECT_FALSE(other.getCurve().IsValid());

    // preProcessMap: the inverse of (held map, then m).
    IGES_CurveTranslator maps(Hb_Domain(0.0, 1.0, Hb_Def::FuzzKnot));
    maps.setMap(Hb_LinMap(2.0, 1.0));
    maps.preProcessMap(Hb_LinMap(3.0, -1.0)); // t -> 3 (2t + 1) - 1 = 6t + 2
    // The inverse of 6t + 2 sends 2 to 0 and 8 to 1. Joined in the other order the maps would give
    // 6t - 1, which sends 2 to 0.5, so these values also check the order.
    EXPECT_DOUBLE_EQ(maps.getMap().apply(2.0), 0.0);
    EXPECT_DOUBLE_EQ(maps.getMap().apply(8.0), 1.0);
}

// ---- parameter-space curves ---------------------------------------------------------------

ZEMOBSplineDef2D planeSpline()
{
    // Each row holds x, y and weight. Five points of degree 3 take nine knots, and the domain is 0
    // to 3 with one inner knot at 1.5.
    ZEMOPolygonWeight2D polygon;
    const double xy[][3] = {{0.1, 0.2, 1.0}, {0.4, 0.9, 0.7}, {0.8, 0.5, 1.3}, {1.2, 0.95, 1.0}, {1.5, 0.3, 1.0}};
    for (const auto& q : xy)
        polygon.Add(ZEMOWeightPoint2D(q[0], q[1], q[2]));
    const double knots[] = {0, 0, 0, 0, 1.5, 3, 3, 3, 3};
    return ZEMOBSplineDef2D(Hb_Partition(knots, 9, 3, false, Hb_Def::FuzzKnot), polygon, false);
}

TEST_F(CurveXltrTest, AParameterCurveIsAPlanarSplineInTheSurfacesParameterSpace)
{
    // Scale and shift differ between the two directions of each map, so mixing up the coordinates
    // moves the points and shows in the comparison.
    const Hb_BiLinMap surfaceMaps[] = {
        Hb_BiLinMap(Hb_LinMapExt(Hb_LinMap(2.0, 1.0), true), Hb_LinMapExt(Hb_LinMap(-1.0, 3.0), false)),
        Hb_BiLinMap(Hb_LinMapExt(Hb_LinMap(0.5, 0.0), false), Hb_LinMapExt(Hb_LinMap(4.0, -2.0), true)),
    };
    for (const Hb_BiLinMap& sm : surfaceMaps) {
        for (const MapCase& m : kMaps) {
            SCOPED_TRACE(std::string(m.name) + (sm.isForward() ? ", forward surface map" : ", swapped surface map"));
            const ZEMOCurve2DHandle host = ZEMOCurve2D::Make(ZEMOBSCurve2D::Make(ZEMOBSCurveDef2D(planeSpline())), m.map);
            ASSERT_TRUE(host);
            const Hb_LinMap toCurve = m.map.inverse();
            // The piece 0.4 to 2.7 lies inside the spline's domain, so no cutting to the domain
            // takes part. Under s = -2t + 1 it becomes -0.85 to 0.3.
            const double t0 = std::min(toCurve.apply(0.4), toCurve.apply(2.7));
            const double t1 = std::max(toCurve.apply(0.4), toCurve.apply(2.7));
            IGES_PCurveTranslator xl(Hb_Domain(t0, t1, Hb_Def::FuzzKnot), sm);
            host->traverse(&xl);
            ASSERT_TRUE(xl.getPCurve().IsValid());
            const iges_entityHandle back = roundTrip(xl.getPCurve(), "pcurve");
            auto* bs = dynamic_cast<iges_bsplinecrv_126*>(back.get());
            ASSERT_NE(bs, nullptr);
            EXPECT_EQ(bs->isPlanar(), 1);
            const iges_genpoint3 normal = bs->getNormal();
            EXPECT_EQ(normal, iges_genpoint3(0.0, 0.0, 1.0));
            for (int i = 0; i < bs->getNoCtrlPts(); ++i)
                EXPECT_EQ(bs->GetControlPointAt(i)->z(), 0.0);
            // The written range is in the curve's own parameter and not in the definition's, so
            // the map has to be worked into the knots.
            EXPECT_DOUBLE_EQ(bs->getStartParam(), t0);
            EXPECT_DOUBLE_EQ(bs->getEndParam(), t1);
            // The 126 at parameter t is the host curve's point at t in the surface's space.
            const auto eval = evaluatorOf(bs);
            for (int i = 0; i <= 40; ++i) {
                const double u = i / 40.0;
                // Both sides are taken at the same parameter, which is stricter than expectTraces:
                // a curve of the right shape but another speed would fail.
                const ZEMOPoint2D uv = sm.apply(host->eval(t0 + u * (t1 - t0)));
                const XYZ p = eval(u);
                EXPECT_NEAR(p.x, uv.x(), 1e-10);
                EXPECT_NEAR(p.y, uv.y(), 1e-10);
                EXPECT_EQ(p.z, 0.0);
            }
        }
    }
}

TEST_F(CurveXltrTest, ParameterSpaceLinesAndEllipsesAreRefusedWithAnAssertion)
{
    const Hb_BiLinMap identity;
    const struct {
        const char* name;
        ZEMOBaseCurve2DHandle curve;
        // The line number the assertion report must carry. It tells the two refusals apart, and
        // has to follow when the assertions in the translator's header move.
        int line;
    } cases[] = {
        {"line", ZEMOLine2D::Make(ZEMOLineDef2D(ZEMOPoint2D(0, 0), ZEMOPoint2D(1, 1))), 52},
        {"ellipse", ZEMOEllipse2D::Make(ZEMOEllipseDef2D(ZEMOPoint2D(0, 0), ZEMOPoint2D(1, 0), ZEMOPoint2D(0, 1))), 56},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty list, so that the count of one below belongs to this
        // case.
        Hb_ErrMgr::clearAssertionReports();
        IGES_PCurveTranslator xl(Hb_Domain(0.0, 1.0, Hb_Def::FuzzKnot), identity);
        ZEMOCurve2D::Make(c.curve)->traverse(&xl);
        EXPECT_FALSE(xl.getPCurve().IsValid());
        ASSERT_EQ(Hb_ErrMgr::assertionReports().size(), 1u);
        EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].source, "include\\iges_pcurvexltr");
        EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].line, c.line);
    }
    // The abort test comes first.
    Hb_ErrMgr::setAbortRequested(true);
    IGES_PCurveTranslator xl(Hb_Domain(0.0, 1.0, Hb_Def::FuzzKnot), identity);
    // With an abort requested the callback throws in place of reporting the refusal, although the
    // same line is refused in the loop above.
    EXPECT_THROW(xl.doCallback(ZEMOLineDef2D(ZEMOPoint2D(0, 0), ZEMOPoint2D(1, 1))), ZEMOAbortException);
    // The flag is global and the fixture's TearDown does not reset it itself, so it is cleared
    // here at once.
    Hb_ErrMgr::setAbortRequested(false);

    // Copies and moves share the written curve.
    IGES_PCurveTranslator spline(Hb_Domain(0.0, 3.0, Hb_Def::FuzzKnot), identity);
    spline.doCallback(ZEMOBSCurveDef2D(planeSpline()));
    IGES_PCurveTranslator copy(spline);
    IGES_PCurveTranslator moved(std::move(copy));
    EXPECT_EQ(moved.getPCurve().get(), spline.getPCurve().get());
    // Assigning a translator that has written nothing drops the curve held before.
    moved = IGES_PCurveTranslator(Hb_Domain(), identity);
    EXPECT_FALSE(moved.getPCurve().IsValid());
}

} // namespace
