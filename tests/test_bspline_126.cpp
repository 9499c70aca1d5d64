// Rational B-spline curve entity 126: reading (counts, knots, range normalisation, the
// defaults of the optional parameters, refusals and damaged records), accessors, curve
// operations, transformation of shared points, copies, writing (a reversed curve reads back as
// the same curve in the same direction), the round trip and the registry row.
#include "iges_bsplinecrv_126.h"

#include "Hb_ErrMgr.h"
#include "curve_fixture.h"
#include "entity_fixture.h"
#include "iges_abort.h"
#include "iges_abort_testing.h"
#include "iges_entity_registry.h"
#include "iges_file_builder.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "message_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::expectPoint;
using kiges_test::matrix;

// Copies the knots into a vector and frees the array that getKnots() hands to its caller. The
// length comes from getNoKnots(), so a curve without knots gives an empty vector.
std::vector<double> knotsOf(iges_bsplinecrv_126& c)
{
    std::unique_ptr<double[]> k(c.getKnots());
    return std::vector<double>(k.get(), k.get() + c.getNoKnots());
}

// As knotsOf, but with one weight per control point, so the length is getIndex(), which is K + 1
// of the record and not K.
std::vector<double> weightsOf(iges_bsplinecrv_126& c)
{
    std::unique_ptr<double[]> w(c.getWeights());
    return std::vector<double>(w.get(), w.get() + c.getIndex());
}

/// The rational curve at parameter u (Cox-de Boor), from the accessors.
iges_genpoint3 evaluate(iges_bsplinecrv_126& c, double u)
{
    // Needs a curve with knots and control points: the span count below is the number of knots
    // less one, which would wrap around for an empty curve.
    const std::vector<double> t = knotsOf(c);
    const std::vector<double> w = weightsOf(c);
    const int n = c.getIndex();
    const int m = c.getDegree();
    // Basis functions of degree 0, raised step by step; the last span is closed on the right.
    std::vector<double> basis(t.size() - 1, 0.0);
    // Half-open spans let at most one function be 1 at a given u, and a span between repeated
    // knots stays 0. The end of the domain lies in none of them and is handled next.
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        basis[i] = (t[i] <= u && u < t[i + 1]) ? 1.0 : 0.0;
    // With clamped knots t[n] is the first of the m + 1 equal end knots. Without this branch each
    // function would be 0 there, and the final division would be 0 by 0.
    if (u >= t[static_cast<std::size_t>(n)])
        for (std::size_t i = t.size() - 1; i-- > 0;)
            if (t[i] < t[i + 1]) {
                // Repeated end knots form empty spans, so the search runs backwards to the last
                // span with a width. For knots 0, 0, 1, 1 that is span 1, from 0 to 1.
                basis[i] = 1.0;
                break;
            }
    // Each pass raises the degree by one in place. Going upwards is essential: basis[i + 1] must
    // still hold the lower degree when basis[i] is computed. After m passes the first n entries
    // are the functions of the n control points.
    for (int d = 1; d <= m; ++d)
        for (std::size_t i = 0; i + static_cast<std::size_t>(d) + 1 < t.size(); ++i) {
            // Repeated knots make these widths 0, and such a term counts as 0 instead of being
            // divided. Example: degree 1, knots 0, 0, 1, 1 and u = 0.5 start from {0, 1, 0};
            // basis[0] gets 0 + 0.5 and basis[1] gets 0.5 + 0.
            const double a = t[i + d] - t[i];
            const double b = t[i + d + 1] - t[i + 1];
            basis[i] = (a > 0 ? (u - t[i]) / a * basis[i] : 0.0) +
                       (b > 0 ? (t[i + d + 1] - u) / b * basis[i + 1] : 0.0);
        }
    // The weighted points and the weights themselves are summed separately; dividing by the sum of
    // the weights at the end is what makes the curve rational.
    double x = 0, y = 0, z = 0, sum = 0;
    for (int i = 0; i < n; ++i) {
        const iges_genpoint3 p(c.GetControlPointAt(i));
        const double f = basis[static_cast<std::size_t>(i)] * w[static_cast<std::size_t>(i)];
        x += f * p.x();
        y += f * p.y();
        z += f * p.z();
        sum += f;
    }
    return iges_genpoint3(x / sum, y / sum, z / sum);
}

/// A record of a curve of degree `m` with `k` + 1 control points, clamped knots on 0 to 1,
/// unit weights and control points (i, i*i, 0), followed by `tail` (range, normal, ...).
std::string record(int k, int m, const std::string& props, const std::string& tail)
{
    // `props` is the four PROP flags joined by commas without one at either end, while a `tail`
    // that is not empty has to start with its own comma.
    std::string text = "126," + std::to_string(k) + "," + std::to_string(m) + "," + props;
    const int n = k + 1;
    const int knots = n + m + 1;
    // Equals k - m. For k = 5 and m = 3 there are 10 knots, 8 of them at the ends, which leaves 2
    // inner ones at 1/3 and 2/3. When m is greater than k the value is negative and no inner knot
    // is written; the refused case K = 2, M = 4 relies on that.
    const int inner = knots - 2 * (m + 1);
    for (int i = 0; i <= m; ++i)
        text += ",0.";
    // std::to_string gives six decimals, so 1/3 goes into the record as 0.333333.
    for (int i = 1; i <= inner; ++i)
        text += "," + std::to_string(static_cast<double>(i) / (inner + 1));
    for (int i = 0; i <= m; ++i)
        text += ",1.";
    for (int i = 0; i < n; ++i)
        text += ",1.";
    for (int i = 0; i < n; ++i)
        text += "," + std::to_string(i) + "," + std::to_string(i * i) + ",0.";
    return text + tail + ";";
}

// No rotation, only a shift by 5 along x.
const std::string kShift = "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;";
// The straight line from (0, 0, 0) to (1, 0, 0) on the knots 0, 0, 1, 1. It has no closing
// semicolon, so that a case can append a range and a normal; each user adds the terminator.
const std::string kLine = "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.";

// ---- Reading ------------------------------------------------------------------------------------

struct SplineCase {
    // `n` is the expected number of control points, `v0` and `v1` the range after normalisation.
    // For a refused record only `valid` is compared, and the remaining values are placeholders.
    const char* name;
    std::string params;
    bool valid;
    int n, degree;
    double v0, v1;
    double normal[3];
};

// Reads each record from a small file of its own and compares the resulting curve with the row.
// Refused records must also leave no trace: no processed mark, no transformation and no colour.
TEST(BSplineCurve126, ReadsAndRefuses)
{
    kiges_test::record_messages();
    // The periodic rows have the domain 0 to 1, so whole periods of 1 are added: 0.75 to 0.25
    // becomes 0.75 to 1.25, -2.75 to -2.5 becomes 0.25 to 0.5 (three periods), and an end of
    // -1000000.25 becomes 0.75 (1000001 periods). At 1.D300 adding a period no longer changes a
    // double. For K = 2, M = 3 the natural domain runs from knot M to knot K + 1, both of them
    // index 3, hence 0.5 to 0.5. The last two rows claim far more values than their records hold;
    // at the integer limit, even adding K and M overflows an int.
    const SplineCase cases[] = {
        {"line without range or normal", kLine + ";", true, 2, 1, 0, 1, {0, 0, 1}},
        {"range and normal", kLine + ",0.25,0.75,0.,1.,0.;", true, 2, 1, 0.25, 0.75, {0, 1, 0}},
        {"V1 absent: both defaults", kLine + ",0.25;", true, 2, 1, 0, 1, {0, 0, 1}},
        {"a normal coordinate absent keeps its default", kLine + ",0.,1.,0.5;", true, 2, 1, 0, 1,
         {0.5, 0, 1}},
        {"a range beyond double range is absent", kLine + ",0.,1.D400;", true, 2, 1, 0, 1,
         {0, 0, 1}},
        {"non-periodic range clipped to the domain", kLine + ",-1.,5.;", true, 2, 1, 0, 1,
         {0, 0, 1}},
        {"K = 2, M = 3 passes the degree test: an empty natural domain",
         "126,2,3,0,0,1,0,0.,0.,0.,0.5,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,1.,0.,2.,4.,0.;", true, 3, 3,
         0.5, 0.5, {0, 0, 1}},
        {"cubic with inner knots, D exponents", record(5, 3, "1,0,1,0", ",0.1D0,0.9D0,0.,0.,1.D0"),
         true, 6, 3, 0.1, 0.9, {0, 0, 1}},
        {"periodic: V1 before V0 moves a period on", record(1, 1, "0,1,1,1", ",0.75,0.25"), true, 2,
         1, 0.75, 1.25, {0, 0, 1}},
        {"periodic: an empty range is the whole period", record(1, 1, "0,1,1,1", ",0.5,0.5"), true,
         2, 1, 0, 1, {0, 0, 1}},
        {"periodic: a start before the domain moves in", record(1, 1, "0,1,1,1", ",-2.75,-2.5"),
         true, 2, 1, 0.25, 0.5, {0, 0, 1}},
        {"periodic: V1 far before V0", record(1, 1, "0,1,1,1", ",0.5,-1000000.25"), true, 2, 1,
         0.5, 0.75, {0, 0, 1}},
        {"periodic: a range beyond precision is the whole period",
         record(1, 1, "0,1,1,1", ",1.D300,0."), true, 2, 1, 0, 1, {0, 0, 1}},
        {"periodic: all knots equal (period 0)",
         "126,1,1,0,0,1,1,2.,2.,2.,2.,1.,1.,0.,0.,0.,1.,0.,0.,5.,3.;", true, 2, 1, 2, 2, {0, 0, 1}},
        {"equal control points of a degree-1 line",
         "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,1.,2.,3.,1.,2.,3.;", false, 0, 0, 0, 0, {}},
        {"K = 2, M = 4", record(2, 4, "0,0,1,0", ""), false, 0, 0, 0, 0, {}},
        {"K = 0", "126,0,1,0,0,1,0,0.,0.,1.,0.,0.,0.;", false, 0, 0, 0, 0, {}},
        {"M = 0", "126,1,0,0,0,1,0,0.,0.,1.,1.,1.,0.,0.,0.,1.,0.,0.;", false, 0, 0, 0, 0, {}},
        {"no integers", "126;", false, 0, 0, 0, 0, {}},
        {"PROP4 not a number", "126,1,1,0,0,1,X,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.;", false, 0,
         0, 0, 0, {}},
        {"decreasing knots", "126,2,1,0,0,1,0,0.,0.,1.,0.5,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,2.,0.,0.;",
         false, 0, 0, 0, 0, {}},
        {"a knot that is not a number", "126,1,1,0,0,1,0,0.,X,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.;",
         false, 0, 0, 0, 0, {}},
        {"the record ends in the control points", "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.;",
         false, 0, 0, 0, 0, {}},
        {"a count the record cannot hold", "126,2000000000,3,0,0,1,0,0.,1.;", false, 0, 0, 0, 0,
         {}},
        {"counts at the integer limit", "126,2147483647,2147483647,0,0,1,0,0.,1.;", false, 0, 0,
         0, 0, {}},
    };
    for (const SplineCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        // The order of the entities matters. Each one takes two directory lines, so the matrix is
        // at 1, the colour at 3 and the curve at 5; transformation(1) and colour(-3) below point
        // at the first two, a colour pointer being stored negated.
        b.entity(124, kShift);
        b.entity(314, "314,0.,0.,100.,4HBlue;");
        const int de = b.entity(Entity(126, c.params).transformation(1).colour(-3));
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        iges_bsplinecrv_126 curve(de, file.scan());
        EXPECT_EQ(curve.is_Valid(), c.valid);
        EXPECT_EQ(curve.entity_id(), 126);
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2) != 0, c.valid);
        EXPECT_EQ(curve.get_xform().IsValid(), c.valid);
        EXPECT_EQ(curve.get_colorEnt().IsValid(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(curve.getIndex(), c.n);
        EXPECT_EQ(curve.getNoCtrlPts(), c.n);
        EXPECT_EQ(curve.getDegree(), c.degree);
        EXPECT_EQ(curve.getNoKnots(), c.n + c.degree + 1);
        EXPECT_DOUBLE_EQ(curve.getStartParam(), c.v0);
        EXPECT_DOUBLE_EQ(curve.getEndParam(), c.v1);
        expectPoint(curve.getNormal(), c.normal[0], c.normal[1], c.normal[2]);
        EXPECT_FALSE(curve.isParametric());
    }
}

// The record is one that ReadsAndRefuses accepts, so only the abort can make this curve invalid.
TEST(BSplineCurve126, AbortLeavesTheCurveInvalid)
{
    IgesFileBuilder b;
    const int de = b.entity(126, kLine + ";");
    ScannedFixture file(b);
    // The callback answers 1, which stops the reading while the constructor runs.
    iges_set_callback_function([] { return 1; });
    iges_bsplinecrv_126 curve(de, file.scan());
    // The abort state is not part of the curve, so it is reset at once, before an expectation can
    // fail and before later tests read files.
    iges_testing_resetAbort();
    EXPECT_FALSE(curve.is_Valid());
    EXPECT_EQ(file.scan().is_processed((de - 1) / 2), 0);
}

// ---- Accessors and curve operations -------------------------------------------------------------

TEST(BSplineCurve126, AccessorsAndCurveOperations)
{
    IgesFileBuilder b;
    // A quadratic with three control points, (1, 2, 0), (3, 4, 0) and (5, 6, 0), and unequal
    // weights, so that a mixed-up index or count shows.
    const int de = b.entity(126, "126,2,2,1,0,0,0,0.,0.,0.,1.,1.,1.,1.,0.5,2.,1.,2.,0.,3.,4.,0.,"
                                 "5.,6.,0.,0.,1.,0.,0.,1.;");
    ScannedFixture file(b);
    iges_bsplinecrv_126 curve(de, file.scan());
    ASSERT_TRUE(curve.is_Valid());
    EXPECT_EQ(curve.isPlanar(), 1);
    EXPECT_EQ(curve.isClosed(), 0);
    // This is the PROP3 flag as it stands in the record, where 0 stands for rational and 1 for
    // polynomial. The weights 1, 0.5 and 2 do belong to a rational curve.
    EXPECT_EQ(curve.isRational(), 0);
    EXPECT_EQ(curve.isPeriodic(), 0);
    EXPECT_EQ(knotsOf(curve), (std::vector<double>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(weightsOf(curve), (std::vector<double>{1, 0.5, 2}));
    // The caller owns the array, as with the knots and weights.
    std::unique_ptr<iges_genpoint3[]> points(curve.getCtrlPoint());
    expectPoint(points[1], 3, 4, 0);
    expectPoint(curve.getStartPoint(), 1, 2, 0);
    expectPoint(curve.getEndPoint(), 5, 6, 0);
    EXPECT_FALSE(curve.GetControlPointAt(-1).IsValid());
    EXPECT_FALSE(curve.GetControlPointAt(3).IsValid());
    EXPECT_TRUE(curve.GetControlPointAt(2).IsValid());

    // With a number these overloads set the ends of the parameter range, exactly as setStartParam
    // and setEndParam do; no control point moves.
    curve.setStartPoint(0.25);
    curve.setEndPoint(0.5);
    EXPECT_EQ(curve.getStartParam(), 0.25);
    EXPECT_EQ(curve.getEndParam(), 0.5);
    curve.setStartParam(0.0);
    curve.setEndParam(1.0);
    // Reversal only negates and swaps the range, so 0 to 1 becomes -1 to 0. Knots and control
    // points keep their order in memory, which is why getStartPoint() still answers (1, 2, 0). The
    // mirroring is left to the writer.
    curve.reverse();
    EXPECT_EQ(curve.getStartParam(), -1.0);
    EXPECT_EQ(curve.getEndParam(), 0.0);
    EXPECT_EQ(knotsOf(curve), (std::vector<double>{0, 0, 0, 1, 1, 1}));
    expectPoint(curve.getStartPoint(), 1, 2, 0);

    // Cleared first so that the count below covers just the two calls. Setting an end by a point
    // is refused with an assertion report and leaves the curve as it was.
    Hb_ErrMgr::clearAssertionReports();
    curve.setStartPoint(iges_genpoint3(9, 9, 9));
    curve.setEndPoint(iges_genpoint3(9, 9, 9));
    ASSERT_EQ(Hb_ErrMgr::assertionReports().size(), 2u);
    EXPECT_EQ(Hb_ErrMgr::assertionReports()[1].source, "iges_bsplinecrv_126");
    expectPoint(curve.getStartPoint(), 1, 2, 0);
    Hb_ErrMgr::clearAssertionReports();

    // A curve without control points answers the unset point and empty arrays.
    iges_bsplinecrv_126 empty;
    EXPECT_FALSE(empty.is_Valid());
    // The unset point has -11111 in each coordinate.
    expectPoint(empty.getStartPoint(), -11111.0, -11111.0, -11111.0);
    expectPoint(empty.getEndPoint(), -11111.0, -11111.0, -11111.0);
    expectPoint(empty.getNormal(), 0, 0, 0);
    EXPECT_EQ(empty.getNoKnots(), 0);
    EXPECT_TRUE(knotsOf(empty).empty());
    std::unique_ptr<iges_genpoint3[]> none(empty.getCtrlPoint());
    EXPECT_FALSE(empty.GetControlPointAt(0).IsValid());
}

// ---- Transformation -----------------------------------------------------------------------------

TEST(BSplineCurve126, TransformsEachSharedPointOnce)
{
    iges_genpoint3Handle a(new iges_genpoint3(1, 0, 0));
    iges_genpoint3Handle b(new iges_genpoint3(0, 1, 0));
    ZEMODynamicArray<double> knots;
    for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
        knots.Add(k);
    ZEMODynamicArray<double> weights;
    for (int i = 0; i < 3; ++i)
        weights.Add(1.0);
    ZEMODynamicArray<iges_genpoint3Handle> points;
    points.Add(a);
    points.Add(b);
    points.Add(a); // a closed curve whose ends are one point object
    // Three rows of four, the fourth column being the translation, here (1, 2, 3).
    iges_xform_124Handle own = matrix({1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3});
    // The first argument is the number of control points (3), not K, followed by the degree and
    // the four PROP flags.
    iges_bsplinecrv_126 curve(3, 2, 1, 1, 1, 0, knots, weights, points, iges_genpoint3(0, 0, 1),
                              own);
    EXPECT_TRUE(curve.is_Valid());
    EXPECT_TRUE(curve.get_xform() == own);

    // M·T·p: the matrix is composed after the curve's own one, and each distinct control
    // point takes its scale once; the normal stays in the definition space.
    curve.apply(*matrix({0, -1, 0, 10, 1, 0, 0, 0, 0, 0, 1, 0}, 2.0));
    // `a` is in the list twice; scaling per list entry instead of per object would give 4 here.
    expectPoint(*a, 2, 0, 0);
    expectPoint(*b, 0, 2, 0);
    expectPoint(curve.getNormal(), 0, 0, 1);
    // Translation: R (2 (1, 2, 3)) + (10, 0, 0).
    EXPECT_EQ(own->getElement(0, 3), 6.0);
    EXPECT_EQ(own->getElement(1, 3), 2.0);
    EXPECT_EQ(own->getElement(2, 3), 6.0);
    EXPECT_EQ(own->getElement(0, 1), -1.0);
    // Checks that scaled points and composed matrix agree: (2, 0, 0) turns to (0, 2, 0), and the
    // translation (6, 2, 6) makes it (6, 4, 6). The same comes from taking the old point through
    // the old matrix, the scale and the new matrix in turn.
    iges_genpoint3 model(*a);
    model.apply(*own);
    expectPoint(model, 6, 4, 6);
    // Without an argument the control points stay put; the scale is not taken a second time.
    curve.apply();
    expectPoint(*a, 2, 0, 0);

    // Without a matrix of its own the control points move and the normal turns.
    iges_genpoint3Handle p(new iges_genpoint3(1, 0, 0));
    ZEMODynamicArray<iges_genpoint3Handle> line;
    line.Add(p);
    line.Add(iges_genpoint3Handle(new iges_genpoint3(0, 1, 0)));
    ZEMODynamicArray<double> lineKnots;
    for (double k : {0.0, 0.0, 1.0, 1.0})
        lineKnots.Add(k);
    ZEMODynamicArray<double> lineWeights;
    lineWeights.Add(1.0);
    lineWeights.Add(1.0);
    iges_bsplinecrv_126 bare(2, 1, 1, 0, 1, 0, lineKnots, lineWeights, line,
                             iges_genpoint3(1, 0, 0), iges_xform_124Handle());
    bare.apply(*matrix({0, -1, 0, 10, 1, 0, 0, 0, 0, 0, 1, 0}, 2.0));
    // (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and shifted by 10 along x.
    expectPoint(*p, 10, 2, 0);
    // The normal takes the turn and the scale but not the translation, and it is not brought back
    // to unit length.
    expectPoint(bare.getNormal(), 0, 2, 0);
}

// ---- Copies -------------------------------------------------------------------------------------

TEST(BSplineCurve126, CopiesShareOrCopyPointsAndTransformation)
{
    IgesFileBuilder b;
    const int xf = b.entity(124, kShift);
    const int de = b.entity(Entity(126, kLine + ",0.,0.5;").transformation(xf).label("SPL"));
    ScannedFixture file(b);
    iges_bsplinecrv_126 curve(de, file.scan());
    ASSERT_TRUE(curve.is_Valid());

    // The copy constructor shares the point objects and makes a new transformation.
    iges_curveHandle shared = curve.make_copy();
    auto* s = dynamic_cast<iges_bsplinecrv_126*>(shared.get());
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->is_Valid());
    EXPECT_STREQ(s->GetLabel(), "");
    // Comparing handles asks whether both refer to the same object; equal coordinates are not
    // enough, as the copy() check further down shows.
    EXPECT_TRUE(s->GetControlPointAt(1) == curve.GetControlPointAt(1));
    ASSERT_TRUE(s->get_xform().IsValid());
    EXPECT_FALSE(s->get_xform() == curve.get_xform());
    EXPECT_EQ(s->getEndParam(), 0.5);

    // copy() makes new points and shares the transformation.
    iges_entityHandle copied = curve.copy();
    auto* c = dynamic_cast<iges_bsplinecrv_126*>(copied.get());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->is_Valid());
    EXPECT_FALSE(c->GetControlPointAt(1) == curve.GetControlPointAt(1));
    EXPECT_TRUE(c->get_xform() == curve.get_xform());
    EXPECT_EQ(c->getStartParam(), 0.0);
    EXPECT_EQ(c->getEndParam(), 0.5);
    EXPECT_EQ(knotsOf(*c), knotsOf(curve));
    // The order of the two calls matters. Scaling the copy with its own points must leave the
    // original end at (1, 0, 0); scaling the sharing copy afterwards moves the common point to (3,
    // 0, 0). getEndPoint() answers the stored control point, without the shift by 5 from the
    // matrix.
    c->apply(*matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 3.0));
    expectPoint(curve.getEndPoint(), 1, 0, 0);
    s->apply(*matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 3.0));
    expectPoint(curve.getEndPoint(), 3, 0, 0);

    EXPECT_FALSE(iges_bsplinecrv_126(iges_bsplinecrv_126()).is_Valid());
}

// ---- Writing ------------------------------------------------------------------------------------

TEST(BSplineCurve126, WritesTheNormalOfAPlanarCurveOnly)
{
    struct Case {
        const char* name;
        std::string params;
        std::string written;
    };
    // The normal is written only when PROP1 is 1: the first row loses the one it was given, and
    // the second gains the default (0, 0, 1) that its record left out. The third row guards the
    // count, since the curve holds K + 1 = 4 and the record needs K = 3. Its inner knot is read as
    // 0.500000 and written as 0.5.
    const Case cases[] = {
        {"not planar", kLine + ",0.,1.,0.,1.,0.;", kLine + ",0.,1.;"},
        {"planar", "126,1,1,1,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.;",
         "126,1,1,1,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.,0.,0.,1.;"},
        {"K = 3 is written as 3", record(3, 2, "0,0,1,0", ",0.,1."),
         "126,3,2,0,0,1,0,0.,0.,0.,0.5,1.,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,1.,0.,2.,4.,0.,3.,9.,0.,"
         "0.,1.;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        const int de = b.entity(126, c.params);
        ScannedFixture file(b);
        iges_bsplinecrv_126 curve(de, file.scan());
        ASSERT_TRUE(curve.is_Valid());
        EntityWriteSession session;
        ASSERT_EQ(curve.write_to_iges_file(session.de(), session.pd()), 1);
        // Writing again into the same session succeeds but adds nothing; the data below must still
        // be one record with two directory lines.
        EXPECT_EQ(curve.write_to_iges_file(session.de(), session.pd()), 1);
        EXPECT_EQ(session.pdData(), c.written);
        EXPECT_EQ(session.deLines().size(), 2u);
    }
    EntityWriteSession session;
    // A curve that was never filled refuses to be written and returns 0.
    EXPECT_EQ(iges_bsplinecrv_126().write_to_iges_file(session.de(), session.pd()), 0);
}

TEST(BSplineCurve126, AReversedCurveReadsBackAsTheSameCurveInTheSameDirection)
{
    struct Case {
        const char* name;
        std::string params;
    };
    // The first case uses a range inside the domain, an off-centre knot at 0.4 and unequal
    // weights, so mirroring just some of the data would change the shape. The second leaves its
    // range to the default, 0 to 1, and has its inner knot at 0.5.
    const Case cases[] = {
        {"quadratic, rational, part of the domain",
         "126,3,2,0,0,0,0,0.,0.,0.,0.4,1.,1.,1.,1.,2.,0.5,1.,0.,0.,0.,1.,2.,0.,3.,1.,1.,4.,0.,2.,"
         "0.1,0.9;"},
        {"cubic with an inner knot", record(4, 3, "0,0,1,0", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        const int de = b.entity(126, c.params);
        ScannedFixture file(b);
        iges_bsplinecrv_126 curve(de, file.scan());
        ASSERT_TRUE(curve.is_Valid());
        // Range and samples have to be taken before reverse(), which changes the range that
        // evaluate() is fed with.
        const double v0 = curve.getStartParam();
        const double v1 = curve.getEndParam();
        std::vector<iges_genpoint3> forward;
        for (int i = 0; i <= 10; ++i)
            forward.push_back(evaluate(curve, v0 + (v1 - v0) * i / 10.0));

        curve.reverse();
        EntityWriteSession session;
        ASSERT_EQ(curve.write_to_iges_file(session.de(), session.pd()), 1);
        ScannedFixture again(session.fileText());
        ASSERT_TRUE(again.ok());
        // Writing gives the curve its directory line in the new file, so DE_line() is asked after
        // the write.
        iges_bsplinecrv_126 back(curve.DE_line(), again.scan());
        ASSERT_TRUE(back.is_Valid());
        // A range of 0.1 to 0.9 reads back as -0.9 to -0.1.
        EXPECT_DOUBLE_EQ(back.getStartParam(), -v1);
        EXPECT_DOUBLE_EQ(back.getEndParam(), -v0);
        for (int i = 0; i <= 10; ++i) {
            const double u = back.getStartParam() +
                             (back.getEndParam() - back.getStartParam()) * i / 10.0;
            // The curve read back runs the other way, so its sample i meets forward sample 10 - i:
            // at u = -0.9 it must be where the original was at 0.9.
            const iges_genpoint3& expected = forward[static_cast<std::size_t>(10 - i)];
            expectPoint(evaluate(back, u), expected.x(), expected.y(), expected.z(), 1e-9);
        }
        // The reversed curve in memory keeps its data; a copy of it writes the same way.
        EXPECT_EQ(curve.getStartParam(), -v1);
        iges_entityHandle copied = curve.copy();
        auto* c2 = dynamic_cast<iges_bsplinecrv_126*>(copied.get());
        ASSERT_NE(c2, nullptr);
        // Goes into the session that already holds the first curve; c2->DE_line() then picks the
        // copy out of the two.
        ASSERT_EQ(c2->write_to_iges_file(session.de(), session.pd()), 1);
        ScannedFixture third(session.fileText());
        iges_bsplinecrv_126 copyBack(c2->DE_line(), third.scan());
        ASSERT_TRUE(copyBack.is_Valid());
        EXPECT_EQ(knotsOf(copyBack), knotsOf(back));
        // Reversed twice is written as read.
        curve.reverse();
        // Negating and swapping twice cancels out: 0.1 to 0.9, then -0.9 to -0.1, then 0.1 to 0.9.
        EXPECT_DOUBLE_EQ(curve.getStartParam(), v0);
    }
}

// Uses values that differ from the defaults where it can (form, level, matrix, closed flag, an
// uneven weight), so that a field dropped by the writer or the reader shows up.
TEST(BSplineCurve126, RoundTripKeepsEveryField)
{
    IgesFileBuilder b;
    b.entity(124, "124,0.,-1.,0.,2.5,1.,0.,0.,0.,0.,0.,1.,-7.;");
    const int de = b.entity(Entity(126, "126,2,2,1,1,0,0,0.,0.,0.,1.,1.,1.,1.,0.70710678118655,"
                                        "1.,1.,0.,0.,1.,1.,0.,0.,1.,0.,0.,1.,0.,0.,1.;")
                                .form(2)
                                .transformation(1)
                                .level(3));
    ScannedFixture file(b);
    iges_bsplinecrv_126 first(de, file.scan());
    ASSERT_TRUE(first.is_Valid());
    EntityWriteSession session;
    ASSERT_EQ(first.write_to_iges_file(session.de(), session.pd()), 1);
    ScannedFixture again(session.fileText());
    iges_bsplinecrv_126 second(first.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    EXPECT_EQ(second.getIndex(), 3);
    EXPECT_EQ(second.getDegree(), 2);
    EXPECT_EQ(second.isPlanar(), 1);
    EXPECT_EQ(second.isClosed(), 1);
    EXPECT_EQ(second.isRational(), 0);
    EXPECT_EQ(knotsOf(second), knotsOf(first));
    // An exact comparison: the writer has to put out enough digits for 0.70710678118655 to read
    // back as the same double.
    EXPECT_EQ(weightsOf(second), weightsOf(first));
    // Points are built from the handles so that coordinates are compared; the handles themselves
    // would differ, because each curve read its own point objects.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(iges_genpoint3(second.GetControlPointAt(i)),
                  iges_genpoint3(first.GetControlPointAt(i)));
    EXPECT_EQ(second.getStartParam(), 0.0);
    EXPECT_EQ(second.getEndParam(), 1.0);
    EXPECT_EQ(second.getNormal(), iges_genpoint3(0, 0, 1));
    EXPECT_EQ(second.form(), 2);
    EXPECT_EQ(second.level(), 3);
    ASSERT_TRUE(second.get_xform().IsValid());
    // Row 2, column 3 is the z translation, which shows that the pointer to the matrix was
    // rewritten along with the matrix itself.
    EXPECT_EQ(second.get_xform()->getElement(2, 3), -7.0);
}

// ---- Registry -----------------------------------------------------------------------------------

TEST(BSplineCurve126, RegistryRowTestsDegeneracy)
{
    // Looks the row up by entity type and form number. The two function pointers are asserted
    // because m_degenerate is called through the row below.
    const iges_entityType* row = iges_entityRegistry::find(126, 0);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->m_copy, nullptr);
    ASSERT_NE(row->m_degenerate, nullptr);

    struct Case {
        const char* name;
        std::vector<iges_genpoint3> points;
        bool degenerate;
    };
    // The tolerance passed is 0.001, so ten tolerances are 0.01. The third row ends exactly at
    // that distance from its start and counts as degenerate, while a step of 0.02 does not. The
    // last row shows that distance alone does not decide: (0.005, 0.005, 0) is only about 0.0071
    // away, yet the curve is not degenerate.
    const Case cases[] = {
        {"no control point", {}, true},
        {"one control point", {iges_genpoint3(0, 0, 0)}, true},
        {"steps of (0, 0, 0.005): third within ten tolerances",
         {iges_genpoint3(0, 0, 0), iges_genpoint3(0, 0, 0.005), iges_genpoint3(0, 0, 0.01)}, true},
        {"a step of 0.02", {iges_genpoint3(0, 0, 0), iges_genpoint3(0, 0, 0.0005),
                            iges_genpoint3(0, 0.02, 0.0005)},
         false},
        {"two coordinates off", {iges_genpoint3(0, 0, 0), iges_genpoint3(0.005, 0.005, 0)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZEMODynamicArray<double> knots;
        ZEMODynamicArray<double> weights;
        ZEMODynamicArray<iges_genpoint3Handle> points;
        for (const iges_genpoint3& p : c.points)
            points.Add(iges_genpoint3Handle(new iges_genpoint3(p)));
        // Knots and weights stay empty on purpose of the case data: the answer has to come from
        // the control points, whose number may be 0.
        iges_bsplinecrv_126 curve(static_cast<int>(c.points.size()), 1, 0, 0, 1, 0, knots, weights,
                                  points, iges_genpoint3(0, 0, 1), iges_xform_124Handle());
        EXPECT_EQ(row->m_degenerate(curve, 0.001), c.degenerate);
    }
}

} // namespace
