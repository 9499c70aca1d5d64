// Rational B-spline surface 128: reading (counts, knots, storage order, refusals, damaged
// records, the parameter range and its adjustment), abort, accessors, transformation, copies,
// writing, round trips, the registry row and the B-spline surfaces of the real samples.
#include "iges_bsplinesurf_128.h"

#include "Hb_ErrMgr.h"
#include "curve_fixture.h"
#include "entity_fixture.h"
#include "iges_abort.h"
#include "iges_abort_testing.h"
#include "iges_color_314.h"
#include "iges_entity_registry.h"
#include "iges_file_builder.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::matrix;

// Seventeen significant digits are enough to bring a double back exactly, so the knots the reader
// parses are the very values the case lists. With the stream's default of six digits a range
// expectation could differ from the record.
std::string num(double v)
{
    std::ostringstream out;
    out.precision(17);
    out << v;
    return out.str();
}

/// The record of a surface with K1, K2, M1, M2, PROP1 and PROP2 (PROP3 1, PROP4 and PROP5 0),
/// the given knots, weights 1, control point n at (n mod (K1 + 1), n div (K1 + 1), 0), and
/// `range` appended as it stands (for example ",0.,1.,0.,1."; empty for none).
struct Record {
    // Nothing checks these counts against the knot vectors, so a case can state a record that
    // contradicts itself. A consistent one has K1 + M1 + 2 knots in U and K2 + M2 + 2 in V: K1 = 4
    // with M1 = 1 needs 7, as in kLinear5.
    int k1, k2, m1, m2;
    int closedU, closedV;
    std::vector<double> uKnots, vKnots;
    std::string range;

    // Builds the parameters in file order: counts, degrees, flags, U knots, V knots, weights,
    // points, range. Weights and points run with the U index fastest.
    std::string text() const
    {
        std::string t = "128," + std::to_string(k1) + "," + std::to_string(k2) + "," +
                        std::to_string(m1) + "," + std::to_string(m2) + "," +
                        std::to_string(closedU) + "," + std::to_string(closedV) + ",1,0,0";
        for (double k : uKnots)
            t += "," + num(k);
        for (double k : vKnots)
            t += "," + num(k);
        // K1 = -1 gives n = 0, so both loops below are skipped and the modulo by K1 + 1 = 0 is not
        // reached. With K1 = 4, entry 7 becomes the point (2, 1, 0).
        const int n = (k1 + 1) * (k2 + 1);
        for (int i = 0; i < n; ++i)
            t += ",1.";
        for (int i = 0; i < n; ++i)
            t += "," + std::to_string(i % (k1 + 1)) + "." + "," + std::to_string(i / (k1 + 1)) +
                 ".,0.";
        // The range brings its own leading comma, so an empty one leaves the record ending right
        // after the last coordinate.
        return t + range + ";";
    }
};

// For K = 2 and M = 2 the natural range runs from knot M to knot K + 1, here from index 2 to index
// 3, which is 0 to 1.
const std::vector<double> kQuadratic = {0, 0, 0, 1, 1, 1};
/// K1 = 4, M1 = 1: natural range 0 to 4.
const std::vector<double> kLinear5 = {0, 0, 1, 2, 3, 4, 4};
/// K2 = 1, M2 = 1: natural range 0 to 1.
const std::vector<double> kLinear2 = {0, 0, 1, 1};

// Collects the bounds as u0, u1, v0, v1. The fill value -99 is not an expected bound in these
// tests, so a bound that getBounds leaves unwritten shows up as a mismatch.
std::vector<double> range(iges_bsplinesurf_128& s)
{
    std::vector<double> b(4, -99.0);
    s.getBounds(&b[0], &b[1], &b[2], &b[3]);
    return b;
}

// ---- Reading
// -------------------------------------------------------------------------------------

struct ReadCase {
    // Label for the trace, so a failure inside the shared loop tells which row caused it.
    const char* name;
    std::string record;
    bool valid;
    std::vector<double> range; // u0, u1, v0, v1 of a valid surface
};

// Runs one table through the reader. A valid row must give the adjusted range, while a refused row
// must also leave the scan entry unprocessed and the surface without transformation and colour.
TEST(BSplineSurf128, ReadsChecksAndAdjustsTheRange)
{
    // Dividing 1e300 by a period this small overflows a double, so the number of periods to move
    // by cannot be computed. The row using it expects the range to come back as given.
    const double tiny = 1e-300;
    // An open range has its start raised to the first natural knot and its end lowered to the
    // last, so -1 to 5 becomes 0 to 4. A closed one moves by whole periods instead: with period 4,
    // 3 to 1 becomes 3 to 5, and -6 to -5 becomes 2 to 3. Without a positive period the open rule
    // holds even if it reverses the range: knots 0, 1, 1, 2 turn 5 to 3 into 5 to 1.
    const ReadCase cases[] = {
        {"biquadratic patch without range",
         Record{2, 2, 2, 2, 0, 0, kQuadratic, kQuadratic, ""}.text(),
         true,
         {0, 1, 0, 1}},
        {"range given",
         Record{4, 1, 1, 1, 0, 0, kLinear5, kLinear2, ",1.,3.,0.25,0.5"}.text(),
         true,
         {1, 3, 0.25, 0.5}},
        {"open range clamped to the knots",
         Record{4, 1, 1, 1, 0, 0, kLinear5, kLinear2, ",-1.,5.,-2.,2."}.text(),
         true,
         {0, 4, 0, 1}},
        {"closed range moved by a period",
         Record{4, 1, 1, 1, 1, 0, kLinear5, kLinear2, ",3.,1.,0.,1."}.text(),
         true,
         {3, 5, 0, 1}},
        {"closed range of one period snaps",
         Record{4, 1, 1, 1, 1, 0, kLinear5, kLinear2, ",-4.,0.,0.,1."}.text(),
         true,
         {0, 4, 0, 1}},
        {"closed range below the knots",
         Record{4, 1, 1, 1, 1, 0, kLinear5, kLinear2, ",-6.,-5.,0.,1."}.text(),
         true,
         {2, 3, 0, 1}},
        {"closed range far beyond",
         Record{4, 1, 1, 1, 1, 0, kLinear5, kLinear2, ",4.E6,1.,0.,1."}.text(),
         true,
         {4e6, 4e6 + 1, 0, 1}},
        {"closed in V",
         Record{4, 1, 1, 1, 0, 1, kLinear5, kLinear2, ",0.,4.,0.5,0.25"}.text(),
         true,
         {0, 4, 0.5, 1.25}},
        {"closed with period 0 clamps as open",
         Record{1, 1, 1, 1, 1, 0, {0, 1, 1, 2}, kLinear2, ",5.,3.,0.,1."}.text(),
         true,
         {5, 1, 0, 1}},
        {"closed with a negative period clamps as open",
         Record{1, 1, 1, 1, 1, 0, {0, 3, 1, 4}, kLinear2, ",0.,10.,0.,1."}.text(),
         true,
         {3, 1, 0, 1}},
        {"closed with a period too small to step",
         Record{1, 1, 1, 1, 1, 0, {0, 0, tiny, tiny}, kLinear2, ",1.E300,-1.E300,0.,1."}.text(),
         true,
         {1e300, -1e300, 0, 1}},
        {"range incomplete: natural range",
         Record{4, 1, 1, 1, 0, 0, kLinear5, kLinear2, ",1.,3.,0.25"}.text(),
         true,
         {0, 4, 0, 1}},
        {"range not a number: natural range",
         Record{4, 1, 1, 1, 0, 0, kLinear5, kLinear2, ",1.,3.,X,0.5"}.text(),
         true,
         {0, 4, 0, 1}},
        {"empty range values read as 0",
         Record{4, 1, 1, 1, 0, 0, kLinear5, kLinear2, ",,2.,,1."}.text(),
         true,
         {0, 2, 0, 1}},
        {"unordered knots pass",
         Record{1, 1, 1, 1, 0, 0, {0, 0, 1, 0}, kLinear2, ""}.text(),
         true,
         {0, 1, 0, 1}},
        {"all U knots equal",
         Record{1, 1, 1, 1, 0, 0, {2, 2, 2, 2}, kLinear2, ""}.text(),
         false,
         {}},
        {"all V knots equal",
         Record{1, 1, 1, 1, 0, 0, kLinear2, {0, 0, 0, 0}, ""}.text(),
         false,
         {}},
        {"K1 below 0", Record{-1, 1, 1, 1, 0, 0, {0, 1}, kLinear2, ""}.text(), false, {}},
        {"M2 below 1", Record{1, 1, 1, 0, 0, 0, kLinear2, {0, 1, 2}, ""}.text(), false, {}},
        {"counts beyond the record", "128,100,100,3,3,0,0,1,0,0,0.,1.;", false, {}},
        {"counts whose product overflows 32 bits",
         "128,2147483646,2147483646,1,1,0,0,1,0,0,0.,1.;",
         false,
         {}},
        {"K1 at the int limit", "128,2147483647,0,1,1,0,0,1,0,0,0.,1.;", false, {}},
        {"degree at the int limit", "128,1,1,2147483647,1,0,0,1,0,0,0.,1.;", false, {}},
        {"integers missing", "128,1,1,1,1;", false, {}},
        {"integer not a number",
         "128,1,1,1,1,X,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.,0.,1.,"
         "1.,0.;",
         false,
         {}},
        {"one coordinate missing",
         "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.,0.,1.,"
         "1.;",
         false,
         {}},
        {"weight not a number",
         "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,W,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.,0.,1.,1."
         ",0.;",
         false,
         {}},
    };
    // The surface is constructed afresh from a new file for each row, so the processed flag of one
    // row cannot affect the next.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        // The order of these entities matters: an entity takes two directory lines, so the matrix
        // gets DE number 1 and the colour 3. The surface names them as 1 and -3, the minus sign
        // marking a colour number as a pointer.
        b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
        b.entity(314, "314,0.,0.,100.,4HBlue;");
        const int de = b.entity(Entity(128, c.record).transformation(1).colour(-3));
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        iges_bsplinesurf_128 s(de, file.scan());
        EXPECT_EQ(s.entity_id(), 128);
        EXPECT_EQ(s.is_Valid(), c.valid);
        // DE numbers are odd and start at 1, while the scan counts entities from 0. The surface
        // has DE number 5, which gives index 2.
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2) != 0, c.valid);
        // References are attached only to a surface that was accepted. A refused one must not hold
        // a matrix or colour, even though both entities in the file are readable.
        EXPECT_EQ(s.get_xform().IsValid(), c.valid);
        EXPECT_EQ(s.get_colorEnt().IsValid(), c.valid);
        // Refused rows list no bounds, so comparing the range would fail on the size alone.
        if (c.valid) {
            const std::vector<double> r = range(s);
            ASSERT_EQ(r.size(), c.range.size());
            for (std::size_t i = 0; i < r.size(); ++i)
                EXPECT_DOUBLE_EQ(r[i], c.range[i]) << i;
        }
    }
}

// Separates two failures on the same record text: a directory entry with a bad parameter pointer,
// and a read the callback stops. After the second, the entry must still be readable.
TEST(BSplineSurf128, DamagedRecordAndAbort)
{
    IgesFileBuilder b;
    const std::string record = Record{2, 2, 2, 2, 0, 0, kQuadratic, kQuadratic, ""}.text();
    const int good = b.entity(128, record);
    const int damaged = b.entity(Entity(128, record).pd_pointer(999));
    ScannedFixture file(b);
    iges_bsplinesurf_128 broken(damaged, file.scan());
    EXPECT_FALSE(broken.is_Valid());

    // The abort state is shared by the process. It is cleared before the callback is set, so an
    // earlier test cannot decide the outcome, and again right after the read, so the later one can
    // go through.
    iges_testing_resetAbort();
    // A callback result of 1 asks the reader to stop.
    iges_set_callback_function([] { return 1; });
    iges_bsplinesurf_128 aborted(good, file.scan());
    iges_testing_resetAbort();
    EXPECT_FALSE(aborted.is_Valid());
    // A stopped read must not leave half-filled data: the knot count is still 0 and the entry is
    // not marked as processed.
    EXPECT_EQ(aborted.getNoUKnots(), 0);
    EXPECT_EQ(file.scan().is_processed((good - 1) / 2), 0);

    // Reads the entry that was aborted before. It succeeds because the stopped read left no mark
    // on the scan.
    iges_bsplinesurf_128 read(good, file.scan());
    EXPECT_TRUE(read.is_Valid());
}

// K1 = 3, K2 = 2, M1 = M2 = 1: weight W(u, v) and control point (u, v) are file entry
// n = u + 4 v; the weight is n + 1 and the point (n, 10 n, -n).
std::string orderRecord()
{
    // The knot counts follow from the header: 3 + 1 + 2 = 6 in U, then 2 + 1 + 2 = 5 in V.
    std::string t = "128,3,2,1,1,0,0,0,0,0,0.,0.,1.,2.,3.,3.,0.,0.,1.,2.,2.";
    for (int n = 0; n < 12; ++n)
        t += "," + std::to_string(n + 1) + ".";
    // Entry 0 gets no minus sign, because "-0." would be read as a negative zero and the written
    // text could no longer be compared with this one.
    for (int n = 0; n < 12; ++n)
        t += "," + std::to_string(n) + ".," + std::to_string(10 * n) + ".," + (n ? "-" : "") +
             std::to_string(n) + ".";
    return t + ",0.5,2.5,0.,2.;";
}

// Shows that the object keeps its arrays in another order than the file, with V running fastest,
// and that the writer turns them back. It also covers the setters and a default surface.
TEST(BSplineSurf128, StorageOrderAndAccessors)
{
    IgesFileBuilder b;
    const int de = b.entity(128, orderRecord());
    ScannedFixture file(b);
    iges_bsplinesurf_128 s(de, file.scan());
    ASSERT_TRUE(s.is_Valid());
    // The index accessors answer the number of control points in a direction, K1 + 1 = 4 and K2 +
    // 1 = 3, not the K values of the record.
    EXPECT_EQ(s.getIndexU(), 4);
    EXPECT_EQ(s.getIndexV(), 3);
    EXPECT_EQ(s.getDegreeU(), 1);
    EXPECT_EQ(s.getDegreeV(), 1);
    EXPECT_EQ(s.isClosedU(), 0);
    EXPECT_EQ(s.isRational(), 0);
    EXPECT_EQ(s.getNoUKnots(), 6);
    EXPECT_EQ(s.getNoVKnots(), 5);
    EXPECT_EQ(s.getStartParamU(), 0.5);
    EXPECT_EQ(s.getEndParamU(), 2.5);
    EXPECT_EQ(s.getStartParamV(), 0.0);
    EXPECT_EQ(s.getEndParamV(), 2.0);

    const ZEMODynamicArray<double> weights = s.getWeightVec();
    const ZEMODynamicArray<iges_genpoint3Handle> points = s.getControlPtVec();
    ASSERT_EQ(weights.Count(), 12);
    ASSERT_EQ(points.Count(), 12);
    // The plain array accessors hand over arrays that the caller must release with delete[]. The
    // handles from getControlPtVec need no such care.
    double* w = s.getWeights();
    iges_genpoint3* p = s.getCtrlPoint();
    // Compares the two orders point by point. For u = 2, v = 1 the file entry is 2 + 4 * 1 = 6 and
    // the stored place is 2 * 3 + 1 = 7, so weights[7] must be 7.
    for (int u = 0; u < 4; ++u) {
        for (int v = 0; v < 3; ++v) {
            const int n = u + 4 * v;
            const int stored = u * 3 + v;
            SCOPED_TRACE(stored);
            EXPECT_EQ(weights[stored], n + 1.0);
            EXPECT_EQ(w[stored], n + 1.0);
            EXPECT_EQ(points[stored]->x(), n);
            EXPECT_EQ(points[stored]->y(), 10.0 * n);
            EXPECT_EQ(p[stored].z(), -1.0 * n);
        }
    }
    // W(1, 0), second in the file, is stored at 1 * 3 + 0.
    EXPECT_EQ(weights[3], 2.0);
    delete[] w;
    delete[] p;
    double* ku = s.getKnotsU();
    double* kv = s.getKnotsV();
    EXPECT_EQ(ku[3], 2.0);
    EXPECT_EQ(kv[4], 2.0);
    EXPECT_EQ(s.getUknotVec()[5], 3.0);
    EXPECT_EQ(s.getVknotVec()[2], 1.0);
    delete[] ku;
    delete[] kv;

    // The setters take values as they come: -1 to 7 lies outside the U knots 0 to 3 and is not
    // clamped, unlike an open range read from a file.
    s.setStartParamU(-1);
    s.setEndParamU(7);
    s.setStartParamV(-2);
    s.setEndParamV(8);
    EXPECT_EQ(range(s), (std::vector<double>{-1, 7, -2, 8}));

    // The writer gives the file order back.
    EntityWriteSession session;
    // The range of the record is put back first, since the written text is compared with the
    // record in full.
    s.setStartParamU(0.5);
    s.setEndParamU(2.5);
    s.setStartParamV(0);
    s.setEndParamV(2);
    ASSERT_EQ(s.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData(), orderRecord());

    // A default surface: zeros and empty arrays; its array accessors are safe.
    iges_bsplinesurf_128 none;
    EXPECT_FALSE(none.is_Valid());
    EXPECT_EQ(none.getIndexU(), 0);
    EXPECT_EQ(none.getDegreeV(), 0);
    EXPECT_EQ(none.getNoVKnots(), 0);
    EXPECT_EQ(range(none), (std::vector<double>{0, 0, 0, 0}));
    // delete[] accepts a null pointer as well as an empty array, so these lines hold whichever of
    // the two the accessors answer.
    delete[] none.getKnotsU();
    delete[] none.getWeights();
    delete[] none.getCtrlPoint();
    EXPECT_EQ(none.getControlPtVec().Count(), 0);
}

// ---- Values, transformation and copies --------------------------------------------------------

/// A bilinear patch of 2 x 2 points built from values.
iges_bsplinesurf_128Handle bilinear(iges_xform_124Handle transform,
                                    iges_genpoint3Handle shared = iges_genpoint3Handle())
{
    ZEMODynamicArray<double> knots;
    for (double k : {0.0, 0.0, 1.0, 1.0})
        knots.Add(k);
    ZEMODynamicArray<double> weights;
    ZEMODynamicArray<iges_genpoint3Handle> points;
    for (int i = 0; i < 4; ++i) {
        weights.Add(1.0);
        points.Add(i == 3 && shared.IsValid()
                       ? shared
                       : iges_genpoint3Handle(new iges_genpoint3(i / 2, i % 2, 0)));
    }
    if (shared.IsValid())
        points[0] = shared;
    // The constructor takes point counts, 2 and 2, where a file record would have K1 = K2 = 1. No
    // range is passed, so the bounds start at 0.
    return iges_bsplinesurf_128Handle(new iges_bsplinesurf_128(2, 2, 1, 1, 0, 0, 1, 0, 0, knots,
                                                               knots, weights, points, transform));
}

// Covers the constructor that takes arrays. It accepts matching sizes, and keeps the surface
// invalid and unwritable when a count, a degree or an array length does not fit.
TEST(BSplineSurf128, FromValuesChecksTheArrays)
{
    iges_xform_124Handle x = matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0});
    iges_bsplinesurf_128Handle s = bilinear(x);
    EXPECT_TRUE(s->is_Valid());
    // The handle is kept as passed, so surface and caller share one matrix here. Copying a surface
    // behaves differently and duplicates it.
    EXPECT_TRUE(s->get_xform() == x);
    // The natural range of these knots is 0 to 1, but this constructor does not derive it. The
    // caller has to set the bounds.
    EXPECT_EQ(range(*s), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(s->isRational(), 1);

    ZEMODynamicArray<double> knots;
    for (double k : {0.0, 0.0, 1.0, 1.0})
        knots.Add(k);
    // Three knots are too few for two points of degree 1, which need 2 + 1 + 1 = 4. They are the
    // right number for one point of degree 1 or two points of degree 0.
    ZEMODynamicArray<double> three;
    for (double k : {0.0, 1.0, 1.0})
        three.Add(k);
    ZEMODynamicArray<double> weights;
    ZEMODynamicArray<iges_genpoint3Handle> points;
    for (int i = 0; i < 4; ++i) {
        weights.Add(1.0);
        points.Add(iges_genpoint3Handle(new iges_genpoint3(i, 0, 0)));
    }
    ZEMODynamicArray<double> fewWeights;
    fewWeights.Add(1.0);
    // The sizes are chosen to isolate the cause where possible. With degree 0 in U, 2 + 0 + 1 = 3
    // knots fit, so the degree alone is wrong. With counts 1 and 2 the knots fit as well, but four
    // weights and points stand against the two expected.
    const struct {
        const char* name;
        iges_bsplinesurf_128 surface;
    } refused[] = {
        {"too few U knots",
         iges_bsplinesurf_128(2, 2, 1, 1, 0, 0, 1, 0, 0, three, knots, weights, points, x)},
        {"too few weights",
         iges_bsplinesurf_128(2, 2, 1, 1, 0, 0, 1, 0, 0, knots, knots, fewWeights, points, x)},
        {"more points than the counts",
         iges_bsplinesurf_128(1, 2, 1, 1, 0, 0, 1, 0, 0, three, knots, weights, points, x)},
        {"degree 0",
         iges_bsplinesurf_128(2, 2, 0, 1, 0, 0, 1, 0, 0, three, knots, weights, points, x)},
        {"no points",
         iges_bsplinesurf_128(0, 0, 1, 1, 0, 0, 1, 0, 0, knots, knots, weights, points, x)},
    };
    EntityWriteSession session;
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.surface.is_Valid());
        // Writing a copy checks two things at once: copying does not turn a refused surface into a
        // valid one, and writing it answers 0.
        iges_bsplinesurf_128 copy(c.surface);
        EXPECT_EQ(copy.write_to_iges_file(session.de(), session.pd()), 0);
    }
    // Refusals must leave the directory section untouched; a partly written entry would shift the
    // DE numbers of what follows.
    EXPECT_TRUE(session.deLines().empty());
}

// Applying a matrix with a scale splits the work: the scale goes into the control points, the
// rotation and translation into the surface's own matrix.
TEST(BSplineSurf128, TakesATransformation)
{
    iges_genpoint3Handle shared(new iges_genpoint3(1, 1, 1));
    // This surface has its own translation of 3 in X, so the order of composition shows in the
    // result.
    iges_bsplinesurf_128Handle s = bilinear(matrix({1, 0, 0, 3, 0, 1, 0, 0, 0, 0, 1, 0}), shared);
    s->setEndParamU(1);
    // A quarter turn about Z with a shift of 10 in X and scale 2. The own translation (3, 0, 0) is
    // scaled to (6, 0, 0), turned to (0, 6, 0) and shifted to (10, 6, 0), which gives elements (0,
    // 3) and (1, 3) below.
    s->apply(*matrix({0, -1, 0, 10, 1, 0, 0, 0, 0, 0, 1, 0}, 2.0));
    const ZEMODynamicArray<iges_genpoint3Handle> points = s->getControlPtVec();
    // M·T·p: the matrix is composed after the surface's own one, translation
    // R (2 (3, 0, 0)) + (10, 0, 0); each distinct point takes the scale once, so (1, 1, 1),
    // listed twice, becomes (2, 2, 2).
    EXPECT_EQ(*points[0], iges_genpoint3(2, 2, 2));
    // Both places still hold the same point object; scaling does not split the sharing.
    EXPECT_TRUE(points[3] == points[0]);
    EXPECT_EQ(*points[1], iges_genpoint3(0, 2, 0));
    EXPECT_EQ(*points[2], iges_genpoint3(2, 0, 0));
    EXPECT_EQ(s->get_xform()->getElement(0, 3), 10.0);
    EXPECT_EQ(s->get_xform()->getElement(1, 3), 6.0);
    EXPECT_EQ(s->get_xform()->getElement(0, 1), -1.0);
    // Knots and parameter range belong to parameter space, so a scale in model space leaves them
    // alone.
    EXPECT_EQ(s->getUknotVec()[2], 1.0);
    EXPECT_EQ(s->getEndParamU(), 1.0);
    // Without a matrix the call leaves the points as they are; a second scaling would have made
    // this one (4, 0, 0).
    s->apply();
    EXPECT_EQ(*points[2], iges_genpoint3(2, 0, 0));
}

// Lists what a copy takes over. Validity, range and arrays come along and the matrix is
// duplicated, while label, form and colour fall back to their defaults.
TEST(BSplineSurf128, CopiesOwnTheirTransformationAndShareThePoints)
{
    iges_bsplinesurf_128Handle s = bilinear(matrix({1, 0, 0, 3, 0, 1, 0, 0, 0, 0, 1, 0}));
    s->SetLabel("SKIN");
    s->set_form(3);
    s->setColorEnt(iges_color_314Handle(new iges_color_314()));
    s->setStartParamV(0.25);
    iges_entityHandle copied = s->copy();
    // The pointer is borrowed from the handle, so `copied` must stay alive while `copy` is used.
    auto* copy = dynamic_cast<iges_bsplinesurf_128*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->is_Valid());
    EXPECT_STREQ(copy->GetLabel(), "");
    EXPECT_EQ(copy->form(), 0);
    EXPECT_FALSE(copy->get_colorEnt().IsValid());
    EXPECT_EQ(copy->getStartParamV(), 0.25);
    ASSERT_TRUE(copy->get_xform().IsValid());
    EXPECT_FALSE(copy->get_xform() == s->get_xform());
    EXPECT_EQ(copy->get_xform()->getElement(0, 3), 3.0);
    EXPECT_TRUE(copy->getControlPtVec()[1] == s->getControlPtVec()[1]);

    // Scale 2 and a shift of 1 turn the copy's translation 3 into 2 * 3 + 1 = 7. The shared point
    // (0, 1, 0) becomes (0, 2, 0) in the source as well, while the source's matrix keeps its 3.
    // Scaling a copy therefore reaches the points of the surface it came from.
    copy->apply(*matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0));
    EXPECT_EQ(*s->getControlPtVec()[1], iges_genpoint3(0, 2, 0));
    EXPECT_EQ(copy->get_xform()->getElement(0, 3), 7.0);
    EXPECT_EQ(s->get_xform()->getElement(0, 3), 3.0);

    // An invalid surface copies as invalid.
    const iges_bsplinesurf_128 none;
    EXPECT_FALSE(iges_bsplinesurf_128(none).is_Valid());
}

// ---- Writing ---------------------------------------------------------------------------------

TEST(BSplineSurf128, Writes)
{
    EntityWriteSession session;
    iges_bsplinesurf_128Handle s = bilinear(iges_xform_124Handle());
    s->setEndParamU(1);
    s->setStartParamV(0.5);
    s->setEndParamV(1);
    ASSERT_EQ(s->write_to_iges_file(session.de(), session.pd()), 1);
    // The stored points (0,0), (0,1), (1,0), (1,1) appear with U fastest, so the second one in the
    // text is (1, 0, 0). The point counts 2 and 2 go out as K1 = K2 = 1.
    EXPECT_EQ(session.pdData(), "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,"
                                "0.,0.,0.,1.,0.,0.,0.,1.,0.,1.,1.,0.,0.,1.,0.5,1.;");
    // The object remembers that it was written: the repeat answers 1 and the directory stays at
    // two lines.
    EXPECT_EQ(s->write_to_iges_file(session.de(), session.pd()), 1);
    std::vector<std::string> d = session.deLines();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].substr(0, 8), "     128");

    // The transformation first; an invalid surface is not written.
    iges_bsplinesurf_128Handle placed = bilinear(matrix({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0}));
    ASSERT_EQ(placed->write_to_iges_file(session.de(), session.pd()), 1);
    d = session.deLines();
    ASSERT_EQ(d.size(), 6u);
    EXPECT_EQ(d[2].substr(0, 8), "     124");
    // The matrix takes DE number 3 after the first surface, and columns 49 to 56 of the surface's
    // first directory line name it. It has to be written first for its number to be known here.
    EXPECT_EQ(d[4].substr(48, 8), "       3");
    iges_bsplinesurf_128 invalid;
    EXPECT_EQ(invalid.write_to_iges_file(session.de(), session.pd()), 0);
    EXPECT_EQ(session.deLines().size(), 6u);
}

/// Every value of a surface, in one list.
std::vector<double> valuesOf(const iges_bsplinesurf_128& s)
{
    std::vector<double> v = {
        double(s.getIndexU()),  double(s.getIndexV()),   double(s.getDegreeU()),
        double(s.getDegreeV()), double(s.isClosedU()),   double(s.isClosedV()),
        double(s.isRational()), double(s.isPeriodicU()), double(s.isPeriodicV()),
        s.getStartParamU(),     s.getEndParamU(),        s.getStartParamV(),
        s.getEndParamV()};
    // The braced list holds the three arrays until the loop ends, so the reference stays valid
    // although the accessors are called inside it.
    for (const ZEMODynamicArray<double>& a : {s.getUknotVec(), s.getVknotVec(), s.getWeightVec()})
        for (int i = 0; i < a.Count(); ++i)
            v.push_back(a[i]);
    const ZEMODynamicArray<iges_genpoint3Handle> points = s.getControlPtVec();
    for (int i = 0; i < points.Count(); ++i) {
        v.push_back(points[i]->x());
        v.push_back(points[i]->y());
        v.push_back(points[i]->z());
    }
    return v;
}

/// The values agree to the precision of the written reals (14 decimals).
void expectSameValues(const std::vector<double>& a, const std::vector<double>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 1e-13 * std::max(1.0, std::fabs(a[i]))) << i;
}

// A handle to another entity type makes the reference cast throw std::bad_cast. The result refers
// to the handle's object and must not outlive it.
const iges_bsplinesurf_128& surface(const iges_entityHandle& h)
{
    return dynamic_cast<const iges_bsplinesurf_128&>(*h);
}

// Sends a surface with matrix, colour, form and label through a file and back. The values are
// short decimals that the writer prints without loss, so the lists are compared exactly.
TEST(BSplineSurf128, RoundTripKeepsEveryField)
{
    IgesFileBuilder b;
    b.entity(124, "124,0.,-1.,0.,2.5,1.,0.,0.,0.,0.,0.,1.,-7.;");
    b.entity(314, "314,100.,65.,0.,6HOrange;");
    const int de =
        b.entity(Entity(128, orderRecord()).form(5).transformation(1).colour(-3).label("SKIN"));
    ScannedFixture file(b);
    iges_bsplinesurf_128 first(de, file.scan());
    ASSERT_TRUE(first.is_Valid());

    EntityWriteSession session;
    ASSERT_EQ(first.write_to_iges_file(session.de(), session.pd()), 1);
    ScannedFixture again(session.fileText());
    ASSERT_TRUE(again.ok());
    // The write gives the surface a new DE number, because the entities it names go out before it.
    // The second read must therefore use that number and not `de`.
    iges_bsplinesurf_128 second(first.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    EXPECT_EQ(valuesOf(second), valuesOf(first));
    EXPECT_EQ(second.form(), 5);
    // The label field is eight columns wide and the text sits at its right end, so it is read back
    // with four leading blanks.
    EXPECT_STREQ(second.GetLabel(), "    SKIN");
    ASSERT_TRUE(second.get_colorEnt().IsValid());
    EXPECT_STREQ(second.get_colorEnt()->get_color_name(), "Orange");
    ASSERT_TRUE(second.get_xform().IsValid());
    EXPECT_EQ(second.get_xform()->getElement(2, 3), -7.0);
}

// Reads through the function pointer of the registry row for type 128, form 0, the route by which
// an entity is created without naming its class.
TEST(BSplineSurf128, RegistryRow)
{
    const iges_entityType* row = iges_entityRegistry::find(128, 0);
    ASSERT_NE(row, nullptr);
    IgesFileBuilder b;
    const int de = b.entity(128, orderRecord());
    ScannedFixture file(b);
    iges_entityHandle read = row->m_read(de, file.scan());
    ASSERT_TRUE(read.IsValid());
    EXPECT_TRUE(read->is_Valid());
    EXPECT_EQ(read->entity_id(), 128);
}

// ---- Real files --------------------------------------------------------------------------------

TEST(BSplineSurf128Samples, ReadAndWriteBackUnchanged)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    int surfaces = 0;
    for (const std::string& path : kiges_test::sample_files()) {
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        iges_scan scan(f);
        iges_scan_infoHandle info;
        int roots = 0;
        // Files the scanner does not accept are passed over, so they neither fail the test nor add
        // to the count.
        if (scan.check_and_scan_file(info, roots, nullptr) != 1) {
            std::fclose(f);
            continue;
        }
        for (int index = 0; index < scan.get_no_of_entities(); ++index) {
            if (scan.get_entity_type(index) != 128)
                continue;
            // Turns the zero-based scan index back into a DE number: index 0 is 1 and index 2 is
            // 5.
            const int de = 2 * index + 1;
            SCOPED_TRACE(path + " DE " + std::to_string(de));
            iges_entityHandle first(new iges_bsplinesurf_128(de, scan));
            ASSERT_TRUE(first->is_Valid());
            ++surfaces;

            // Read, written and read back: the same values; written again: the same text.
            std::vector<iges_entityHandle> reads = {first};
            std::vector<std::string> texts;
            // Keeps the scanned files alive as long as the surfaces read from them.
            std::vector<std::unique_ptr<ScannedFixture>> files;
            for (int round = 0; round < 3; ++round) {
                EntityWriteSession session;
                ASSERT_EQ(reads.back()->write_to_iges_file(session.de(), session.pd()), 1);
                texts.push_back(session.pdData());
                files.emplace_back(new ScannedFixture(session.fileText()));
                reads.emplace_back(
                    new iges_bsplinesurf_128(reads.back()->DE_line(), files.back()->scan()));
                ASSERT_TRUE(reads.back()->is_Valid());
            }
            // The first write may round the sample's reals, hence the tolerance. After that the
            // values are already in written form, so the next read must match exactly and the
            // third text must equal the second.
            expectSameValues(valuesOf(surface(first)), valuesOf(surface(reads[1])));
            EXPECT_EQ(valuesOf(surface(reads[2])), valuesOf(surface(reads[1])));
            EXPECT_EQ(texts[2], texts[1]);
        }
        std::fclose(f);
    }
    // Without this, samples that hold no such surface, or none that scan, would let the test pass
    // without a single comparison.
    EXPECT_GT(surfaces, 0);
}

} // namespace
