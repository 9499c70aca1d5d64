// Conversions of curve entities into the curves the host geometry is built from.
#include <gtest/gtest.h>

#include "curve_eval.h"
#include "curve_fixture.h"
#include "entity_fixture.h"
#include "iges_arc_100.h"
#include "iges_bsplinecrv_126.h"
#include "iges_copsdata_106.h"
#include "iges_conicarc_104.h"
#include "iges_curvetag.h"
#include "iges_curvevalues.h"
#include "iges_factories.h"
#include "iges_line_110.h"
#include "iges_offsetcrv_130.h"
#include "iges_parsplcrv_112.h"
#include "scan_fixture.h"

#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

struct P3 {
    double x, y, z;
};

ZEMODynamicArray<iges_genpoint3Handle> points3(const std::vector<P3>& pts)
{
    ZEMODynamicArray<iges_genpoint3Handle> a;
    for (const P3& p : pts)
        a.Add(iges_genpoint3Handle(new iges_genpoint3(p.x, p.y, p.z)));
    return a;
}

// Drops z. Planar curves get their z from the ZT given to the constructor, so the same table type
// can describe both kinds.
ZEMODynamicArray<iges_genpoint2Handle> points2(const std::vector<P3>& pts)
{
    ZEMODynamicArray<iges_genpoint2Handle> a;
    for (const P3& p : pts)
        a.Add(iges_genpoint2Handle(new iges_genpoint2(p.x, p.y)));
    return a;
}

}  // namespace

TEST(CopiousToSpline, PointsKnotsAndClosure)
{
    struct Case {
        const char* name;
        int form;
        std::vector<P3> points;  // z ignored for the planar forms, which sit at ZT 2.5
        std::vector<P3> expected;
        bool closed;
    };
    // Neighbouring points that coincide, even with 1e-9 between them, are merged: five points
    // become three. A return to the start after a single other point is dropped, which leaves an
    // open line of two points. With two or more points in between, the repeated end is kept and
    // the curve is closed.
    const Case cases[] = {
        {"path in space", 12, {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}}, false},
        {"three points, first and third equal", 12, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}, false},
        {"repeated points skipped", 2, {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1e-9}, {2, 0, 0}},
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false},
        {"closed path", 12, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, true},
        {"planar path at ZT", 11, {{0, 0, 0}, {3, 4, 0}}, {{0, 0, 2.5}, {3, 4, 2.5}}, false},
        {"closed planar curve", 63, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
         {{0, 0, 2.5}, {1, 0, 2.5}, {0, 1, 2.5}, {0, 0, 2.5}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.points.size());
        iges_curveHandle copious;
        if (c.form == 11 || c.form == 63) {
            copious = iges_curveHandle(new iges_copsdata_106_form11_63(1, n, points2(c.points), 2.5, iges_xform_124Handle()));
        } else {
            copious = iges_curveHandle(new iges_copsdata_106_form12(2, n, points3(c.points), iges_xform_124Handle()));
        }
        // The conversion decides by the form. The planar class has none until it is set, and form
        // 2 shares its class with form 12, so the table value has to be given here.
        copious->set_form(c.form);
        // Moves x by 5, yet the expected points below are not moved. The spline must take over the
        // transformation and leave the coordinates as they are; doing both would move the curve
        // twice.
        copious->setTransform(kiges_test::matrix({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0}));
        copious->set_level(7);

        const iges_curveHandle result = makeSplineFromCopious(copious.get());
        ASSERT_TRUE(result.IsValid());
        ASSERT_EQ(result->entity_id(), 126);
        auto* spline = static_cast<iges_bsplinecrv_126*>(result.get());
        const int kept = static_cast<int>(c.expected.size());
        ASSERT_EQ(spline->getNoCtrlPts(), kept);
        EXPECT_EQ(spline->getDegree(), 1);
        EXPECT_EQ(spline->isClosed(), c.closed ? 1 : 0);
        EXPECT_EQ(spline->isPeriodic(), c.closed ? 1 : 0);
        EXPECT_EQ(spline->isRational(), 0);
        EXPECT_EQ(spline->isPlanar(), 0);
        // A spline of degree 1 repeats the first and the last knot once. Three points give 0, 0,
        // 1, 2, 2, which is two more knots than points, and the parameter runs from 0 to 2 with a
        // whole number at each point.
        std::vector<double> expectedKnots = {0};
        for (int i = 0; i < kept; ++i)
            expectedKnots.push_back(i);
        expectedKnots.push_back(kept - 1);
        double* knots = spline->getKnots();
        EXPECT_EQ(std::vector<double>(knots, knots + spline->getNoKnots()), expectedKnots);
        // The array returned by getKnots belongs to the caller. Its values were copied into a
        // vector for the comparison before it is freed.
        delete[] knots;
        EXPECT_EQ(spline->getStartParam(), 0.0);
        EXPECT_EQ(spline->getEndParam(), kept - 1.0);
        for (int i = 0; i < kept; ++i)
            kiges_test::expectPoint(*spline->GetControlPointAt(i), c.expected[i].x, c.expected[i].y, c.expected[i].z);
        // The same matrix object is shared by both curves, not an equal copy.
        EXPECT_EQ(spline->get_xform(), copious->get_xform());
        EXPECT_EQ(spline->level(), 7);
    }
}

TEST(CopiousToSpline, NothingToBuild)
{
    EXPECT_FALSE(makeSplineFromCopious(nullptr).IsValid());

    // All three points fall together within the tolerance, so no segment is left. The result is an
    // empty handle without a message, unlike the unsupported form below.
    iges_curveHandle duplicates(new iges_copsdata_106_form12(2, 3, points3({{1, 1, 1}, {1, 1, 1}, {1, 1, 1 + 1e-8}}), iges_xform_124Handle()));
    kiges_test::SinkCapture sink;
    EXPECT_FALSE(makeSplineFromCopious(duplicates.get()).IsValid());
    EXPECT_EQ(sink.text(), "");

    // Its two points are distinct and would make a valid line, so the refusal comes from form 20
    // alone. The DE is set by hand because the message quotes it.
    iges_curveHandle centreLine(new iges_copsdata_106_form20_38(1, 2, points2({{0, 0, 0}, {1, 0, 0}}), 0.0, iges_xform_124Handle()));
    centreLine->set_form(20);
    centreLine->set_DE(41);
    EXPECT_FALSE(makeSplineFromCopious(centreLine.get()).IsValid());
    EXPECT_EQ(sink.text(), "Unsupported Form, #106:DE 41, Form: 20\n");
}

namespace {

constexpr double kPi = 3.14159265358979323846;

ZEMOPoint3D zp(double x, double y, double z) { return ZEMOPoint3D(x, y, z); }

// Compares by distance and not by coordinate, so one tolerance covers a deviation in any
// direction.
void expectNear(const ZEMOPoint3D& a, const ZEMOPoint3D& b, double tol = 1e-9)
{
    EXPECT_LT((a - b).Length(), tol) << "(" << a.x() << ", " << a.y() << ", " << a.z() << ") vs (" << b.x() << ", "
                                     << b.y() << ", " << b.z() << ")";
}

// The ends are given in the plane with z = 0. The height of the arc comes from zt, which is what
// the tests expect in the results.
iges_conicarc_104 conicArc(const double* coeff, double zt, const double* start, const double* end)
{
    iges_conicarc_104 conic(coeff, zt, iges_xform_124Handle());
    conic.setStartPoint(iges_genpoint3(start[0], start[1], 0));
    conic.setEndPoint(iges_genpoint3(end[0], end[1], 0));
    return conic;
}

}  // namespace

TEST(CurveValues, LineAndItsDegenerateForm)
{
    iges_line_110 line(iges_genpoint3(1, 2, 3), iges_genpoint3(4, 6, 3), nullptr);
    line.setTransform(kiges_test::matrix({0, -1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0}));
    // The transformation is already applied in these values: (x, y) goes to (1 - y, x), so (1, 2,
    // 3) becomes (-1, 1, 3) and (4, 6, 3) becomes (-5, 4, 3). The direction is the full difference
    // (-4, 3, 0) and is not shortened to length 1, so origin plus direction is the end point.
    const IGES_LineValues v = iges_lineValues(line);
    expectNear(v.origin, zp(-1, 1, 3));
    expectNear(v.origin + v.direction, zp(-5, 4, 3));

    iges_line_110 point(iges_genpoint3(1, 1, 1), iges_genpoint3(1, 1, 1), nullptr);
    point.set_DE(9);
    kiges_test::SinkCapture sink;
    const IGES_LineValues d = iges_lineValues(point);
    // A line of no length has no direction of its own. The x axis takes its place, so the caller
    // gets a usable unit vector, and the message reports the entity.
    expectNear(d.direction, zp(1, 0, 0), 1e-15);
    EXPECT_EQ(sink.text(), "Degenerate 3D line. DE: 9\n");
}

TEST(CurveValues, CircularArcIntervals)
{
    struct Case {
        const char* name;
        double startDeg, endDeg;
        double low, high;
    };
    // The end angle has to lie above the start angle. From 350 to 10 degrees the end becomes 370,
    // from 90 to 0 it becomes 360, and equal ends mean a whole turn and not an empty arc.
    const Case cases[] = {
        {"quarter", 0, 90, 0, kPi / 2},
        {"across zero", 350, 10, 350 * kPi / 180, 370 * kPi / 180},
        {"full circle", 30, 30, kPi / 6, kPi / 6 + 2 * kPi},
        {"three quarters", 90, 0, kPi / 2, 2 * kPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double r = 2.0;
        const double a0 = c.startDeg * kPi / 180, a1 = c.endDeg * kPi / 180;
        iges_arc_100 arc(iges_genpoint2(1, -1), iges_genpoint2(1 + r * std::cos(a0), -1 + r * std::sin(a0)),
                         iges_genpoint2(1 + r * std::cos(a1), -1 + r * std::sin(a1)), 0.5, iges_xform_124Handle());
        const IGES_EllipseValues v = iges_arcValues(arc);
        EXPECT_NEAR(v.low, c.low, 1e-12);
        EXPECT_NEAR(v.high, c.high, 1e-12);
        for (int i = 0; i <= 8; ++i) {
            const double t = v.low + (v.high - v.low) * i / 8;
            // The parameter is the true angle about the centre (1, -1), so each sample can be
            // computed directly from its cosine and sine.
            expectNear(v.at(t), zp(1 + r * std::cos(t), -1 + r * std::sin(t), 0.5), 1e-12);
        }
    }
}

TEST(CurveValues, ConicEllipsesByFrame)
{
    struct Case {
        const char* name;
        double coeff[6];
        double start[2], end[2];
    };
    // (x/3)^2 + (y/2)^2 = 1; the same with the long axis along y; turned by 30 degrees; turned
    // by 45 degrees (A = C).
    const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
    auto turned = [](double a, double b, double co, double si, double out[6]) {
        // x'^2/a^2 + y'^2/b^2 - 1 with x' = co x + si y, y' = co y - si x.
        const double p = 1 / (a * a), q = 1 / (b * b);
        // The coefficients are in the order x², xy, y², x, y, constant. For half axes 3 and 1 at
        // 45 degrees, p = 1/9 and q = 1 give 5/9 for both squares and -8/9 for xy. Equal squares
        // are the special case for finding the angle, since their difference is 0.
        out[0] = p * co * co + q * si * si;
        out[1] = 2 * co * si * (p - q);
        out[2] = p * si * si + q * co * co;
        out[3] = out[4] = 0;
        out[5] = -1;
    };
    // The last row is (x - 1)² + 4(y - 2)² = 4 multiplied out: centre (1, 2), half axes 2 and 1.
    // The two turned rows start with empty coefficients and are filled below by their position in
    // the table, so rows must not be moved without changing those indices.
    Case cases[] = {
        {"axis aligned", {1.0 / 9, 0, 1.0 / 4, 0, 0, -1}, {3, 0}, {0, 2}},
        {"long axis along y", {1.0 / 4, 0, 1.0 / 9, 0, 0, -1}, {2, 0}, {-2, 0}},
        {"turned 30 degrees", {}, {3 * c30, 3 * s30}, {-2 * s30, 2 * c30}},
        {"turned 45 degrees", {}, {0, 0}, {0, 0}},
        {"shifted centre", {1, 0, 4, -2, -16, 13}, {3, 2}, {1, 3}},
    };
    turned(3, 2, c30, s30, cases[2].coeff);
    turned(3, 1, std::sqrt(0.5), std::sqrt(0.5), cases[3].coeff);
    cases[3].start[0] = 3 * std::sqrt(0.5);
    cases[3].start[1] = 3 * std::sqrt(0.5);
    cases[3].end[0] = 3 * std::sqrt(0.5);
    cases[3].end[1] = 3 * std::sqrt(0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_conicarc_104 conic = conicArc(c.coeff, 1.5, c.start, c.end);
        IGES_EllipseValues v;
        ASSERT_TRUE(iges_conicEllipseValues(conic, v));
        // The longer axis comes first whichever way the ellipse lies, also when it runs along y.
        // The small allowance covers rounding.
        EXPECT_GE(v.first.Length(), v.second.Length() - 1e-12);
        EXPECT_NEAR(v.first.ScalarProduct(v.second), 0.0, 1e-12);
        EXPECT_GT(v.first.VectorProduct(v.second).z(), 0.0);  // counter-clockwise
        expectNear(v.at(v.low), zp(c.start[0], c.start[1], 1.5));
        expectNear(v.at(v.high), zp(c.end[0], c.end[1], 1.5));
        // The row turned by 45 degrees starts and ends at the same point, which must give a full
        // turn and not an interval of length 0.
        EXPECT_GT(v.high, v.low);
        for (int i = 0; i <= 8; ++i) {
            const ZEMOPoint3D p = v.at(v.low + (v.high - v.low) * i / 8);
            EXPECT_NEAR(kiges_test::conicValue(c.coeff, p.x(), p.y()), 0.0, 1e-12);
            EXPECT_EQ(p.z(), 1.5);
        }
    }
}

TEST(CurveValues, BadEllipseDataIsRefused)
{
    const double coeff[6] = {1, 0, 1, 0, 0, 1};  // x^2 + y^2 = -1
    iges_conicarc_104 conic(coeff, 0, iges_xform_124Handle());
    kiges_test::SinkCapture sink;
    IGES_EllipseValues v;
    // A marker value: on refusal the output must be left as the caller had it.
    v.low = 7;
    EXPECT_FALSE(iges_conicEllipseValues(conic, v));
    EXPECT_EQ(v.low, 7);
    EXPECT_EQ(sink.text(), "Warning: degenerate or bad ellipse data\n");
}

TEST(CurveValues, GeneralConicPointsAndTangents)
{
    struct Case {
        const char* name;
        double coeff[6];
        double p1[2], p2[2];
        bool ok;
    };
    // The fifth row misses its parabola, since (-1)² - 1.5 = -0.5 and not 0. In the sixth, the
    // ends lie on separate branches of x² - y² = 1, and halfway between them, at x = 0, the curve
    // has no point.
    const Case cases[] = {
        {"parabola y = x^2", {1, 0, 0, 0, -1, 0}, {-1, 1}, {2, 4}, true},
        {"hyperbola x y = 1", {0, 1, 0, 0, 0, -1}, {0.5, 2}, {2, 0.5}, true},
        {"parabola x = y^2 from its vertex", {0, 0, 1, -1, 0, 0}, {0, 0}, {1, 1}, true},
        {"vertical line pair, both tangents vertical", {1, 0, 0, 0, 0, -1}, {1, 0}, {1, 2}, true},
        {"end point off the conic", {1, 0, 0, 0, -1, 0}, {-1, 1.5}, {2, 4}, false},
        {"no third point", {1, 0, -1, 0, 0, -1}, {-1, 0}, {1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_conicarc_104 conic = conicArc(c.coeff, 2.0, c.p1, c.p2);
        IGES_ConicArcPoints pts;
        ASSERT_EQ(iges_generalConicPoints(conic, pts), c.ok);
        if (!c.ok)
            continue;
        expectNear(pts.p1, zp(c.p1[0], c.p1[1], 2));
        expectNear(pts.p2, zp(c.p2[0], c.p2[1], 2));
        // The third point m has to lie on the conic and at the same height as the ends. Together
        // with the two tangents it describes the arc.
        EXPECT_EQ(pts.m.z(), 2.0);
        EXPECT_NEAR(kiges_test::conicValue(c.coeff, pts.m.x(), pts.m.y()), 0.0, 1e-12);
        // Tangents are finite and orthogonal to the gradient.
        for (const auto& [p, t] : {std::pair(pts.p1, pts.t1), std::pair(pts.p2, pts.t2)}) {
            ASSERT_TRUE(std::isfinite(t.x()) && std::isfinite(t.y()));
            // The gradient of the conic is perpendicular to the curve. For y = x² at (2, 4) it is
            // (4, -1), so a tangent along (1, 4) gives 4 - 4 = 0. Testing the product and not a
            // slope also covers vertical tangents.
            const double fx = 2 * c.coeff[0] * p.x() + c.coeff[1] * p.y() + c.coeff[3];
            const double fy = 2 * c.coeff[2] * p.y() + c.coeff[1] * p.x() + c.coeff[4];
            EXPECT_NEAR(fx * t.x() + fy * t.y(), 0.0, 1e-12);
        }
    }
}

TEST(CurveValues, OffsetsOfLinesAndArcs)
{
    kiges_test::IgesFileBuilder b;
    // The base curves go in first because the offset records quote their DE numbers.
    const int line = b.entity(110, "110,0.,0.,0.,2.,0.,0.;");
    const int arc = b.entity(100, "100,0.,0.,0.,1.,0.,0.,1.;");
    struct Case {
        const char* name;
        int base;
        int flag;
        double d1, d2;
        ZEMOPoint3D start, end;
        double radius;  // arcs only
    };
    // The normal is z, so the offset side is to the left of the direction of travel: +y for the
    // line, towards the centre for the counter-clockwise arc, whose radius falls from 1 to 0.5.
    // Flag 2 lets the distance grow from 1 to 3 along the line. Flag 3 leaves the line where it
    // is.
    const Case cases[] = {
        {"uniform line offset", line, 1, 1, 0, zp(0, 1, 0), zp(2, 1, 0), 0},
        {"linear line offset", line, 2, 1, 3, zp(0, 1, 0), zp(2, 3, 0), 0},
        {"offset by a function: none", line, 3, 1, 3, zp(0, 0, 0), zp(2, 0, 0), 0},
        {"arc offset towards its centre", arc, 1, 0.5, 0, zp(0.5, 0, 0), zp(0, 0.5, 0), 0.5},
    };
    std::vector<int> des;
    for (const Case& c : cases) {
        des.push_back(b.entity(130, "130," + std::to_string(c.base) + "," + std::to_string(c.flag) + ",0,0,0," +
                                        std::to_string(c.d1) + ",0.," + std::to_string(c.d2) + ",0.,0.,0.,1.,0.,1.;"));
    }
    kiges_test::ScannedFixture file(b);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        iges_curveHandle offset = iges_readCurve(des[i], file.scan());
        ASSERT_TRUE(offset.IsValid());
        auto* o = static_cast<iges_offsetcrv_130*>(offset.get());
        if (c.base == line) {
            const IGES_LineValues v = iges_offsetLineValues(*o);
            expectNear(v.origin, c.start);
            expectNear(v.origin + v.direction, c.end);
        } else {
            const IGES_EllipseValues v = iges_offsetArcValues(*o);
            EXPECT_NEAR(v.first.Length(), c.radius, 1e-12);
            expectNear(v.at(v.low), c.start);
            expectNear(v.at(v.high), c.end);
            EXPECT_NEAR(v.high - v.low, kPi / 2, 1e-12);
        }
    }
}

TEST(CurveValues, ParametricSplineSegmentsSkipEmptySpans)
{
    // Three linear segments over breaks 0, 1, 1, 3: the middle one has no length.
    kiges_test::IgesFileBuilder b;
    // After the breaks, each row holds one segment with four coefficients each for x, y and z,
    // lowest power first. The middle segment has a slope of 5 in y, so it would be easy to notice
    // if it were not skipped.
    const int de = b.entity(112,
                            "112,1,2,3,3,0.,1.,1.,3.,"
                            "0.,1.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,"
                            "1.,0.,0.,0.,0.,5.,0.,0.,0.,0.,0.,0.,"
                            "1.,1.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.;");
    kiges_test::ScannedFixture file(b);
    iges_curveHandle spline = iges_readCurve(de, file.scan());
    ASSERT_TRUE(spline.IsValid());
    const auto segments = iges_parSplineSegments(*static_cast<iges_parsplcrv_112*>(spline.get()));
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].t0, 0.0);
    EXPECT_EQ(segments[0].t1, 1.0);
    EXPECT_EQ(segments[1].t0, 1.0);
    EXPECT_EQ(segments[1].t1, 3.0);
    EXPECT_EQ(segments[1].degree, 1);
    // Coefficients over the segment's unit parameter: x = 1 + 2 s on [1, 3].
    EXPECT_EQ(segments[1].coefficients[0], (std::vector<double>{1, 2}));
}
