// Parametric spline curve 112: reading (orders, normalised coefficients, refusals, damaged
// records, abort), the accessors and curve operations, transformation, writing, the
// read-write-read round trip and the registry row.
#include "iges_parsplcrv_112.h"

#include "curve_fixture.h"
#include "entity_fixture.h"
#include "iges_abort.h"
#include "iges_abort_testing.h"
#include "iges_entity_registry.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_scan.h"
#include "iges_xform_124.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::matrix;

/// Twelve coefficients of a segment: x, y and z, four each.
std::string segment(const std::vector<double>& coefficients)
{
    // Each value gets a leading comma, so the result can be appended straight after a breakpoint
    // or another segment, and the caller only has to close the record with ";". std::to_string
    // prints six decimals, so coefficients passed here must be exact within six places or the
    // record will hold a rounded value.
    std::string text;
    for (double v : coefficients)
        text += "," + std::to_string(v);
    return text;
}

// Twelve more values in the layout of a segment, placed after the last one. Several cases leave
// this block out and are still expected to read as valid.
const std::string kTerminal = ",0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.";

// ---- Reading ---------------------------------------------------------------------------------

struct ReadCase {
    // One row of the reading table. When valid is false, the fields after it are not compared and
    // are just placeholders.
    const char* name;
    std::string params;
    bool valid;
    int n;
    // Coefficients kept per axis: 2 for linear, 3 for quadratic, 4 for cubic, and 0 when there is
    // no segment.
    int order;
    // Must hold n + 1 values for a valid row, since a spline with no segments still has one
    // breakpoint.
    std::vector<double> breakpoints;
    /// Kept coefficients of x, y and z of segment 0, four each.
    std::vector<double> first;
};

TEST(ParSplCrv112, ReadsAndRefuses)
{
    // A kept coefficient is the file's value times span^k, k being its power. In the quadratic row
    // the span is 3 - 1 = 2, so x = 1, 1, 1 becomes 1, 2, 4 and the 9 past the order is dropped. A
    // span of 0 leaves just the constants. Missing coefficients are tolerated, but a count the
    // record cannot hold is refused: N = 5 needs 6 breakpoints and 60 coefficients where 14 values
    // follow. With N at the largest int, even N + 1 does not fit in an int.
    const ReadCase cases[] = {
        {"linear, the coefficients kept times the span's powers",
         "112,1,0,3,1,0.,2." + segment({1, 3, 9, 9, 0, 1, 9, 9, 5, 0, 9, 9}) + kTerminal + ";",
         true, 1, 2, {0, 2}, {1, 6, 0, 0, 0, 2, 0, 0, 5, 0, 0, 0}},
        {"quadratic", "112,2,1,2,1,1.,3." + segment({1, 1, 1, 9, 0, 0, 1, 9, 0, 0, 0, 9}) + ";",
         true, 1, 3, {1, 3}, {1, 2, 4, 0, 0, 0, 4, 0, 0, 0, 0, 0}},
        {"cubic, two segments",
         "112,3,2,3,2,0.,1.,3." + segment({0, 1, 1, 1, 0, 0, 0, 1, 2, 0, 0, 0}) +
             segment({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}) + ";",
         true, 2, 4, {0, 1, 3}, {0, 1, 1, 1, 0, 0, 0, 1, 2, 0, 0, 0}},
        {"CTYPE 7 is cubic", "112,7,2,3,1,0.,1." + segment({1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3}) + ";",
         true, 1, 4, {0, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3}},
        {"coincident breakpoints keep only the constant terms",
         "112,3,2,3,1,4.,4." + segment({1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3}) + ";", true, 1, 4,
         {4, 4}, {1, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0}},
        {"N = 0: one breakpoint, no segment", "112,3,0,3,0,5.;", true, 0, 0, {5}, {}},
        {"absent coefficients read as 0", "112,1,0,3,1,0.,1.,1.,1.,1.,1.,1.,1.,1.,1.;", true, 1,
         2, {0, 1}, {1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0}},
        {"N negative", "112,1,0,3,-1,0.;", false, 0, 0, {}, {}},
        {"N beyond the record", "112,1,0,3,5,0.,1." + segment({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + ";",
         false, 0, 0, {}, {}},
        {"N at the largest int", "112,1,0,3,2147483647,0.,1.;", false, 0, 0, {}, {}},
        {"empty record", "112;", true, 0, 0, {0}, {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
        const int de = b.entity(Entity(112, c.params).transformation(1));
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        iges_parsplcrv_112 spline(de, file.scan());
        EXPECT_EQ(spline.is_Valid(), c.valid);
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2) != 0, c.valid);
        EXPECT_EQ(spline.get_xform().IsValid(), c.valid);
        // A refusal must leave no partial state: no segments here, and no transformation by the
        // check above.
        if (!c.valid) {
            EXPECT_EQ(spline.get_nseg(), 0);
            continue;
        }
        EXPECT_EQ(spline.get_nseg(), c.n);
        EXPECT_EQ(spline.isParametric(), c.n == 0);
        // The capacity is 4 whatever the curve type; max_order() reports the order actually in
        // use.
        EXPECT_EQ(spline.get_max_ord(), 4);
        EXPECT_EQ(spline.max_order(), c.order);
        for (int i = 0; i < c.n; ++i)
            EXPECT_EQ(spline.order(i), c.order);
        // Fatal on purpose: the loop below indexes the expected breakpoints up to n and would run
        // past the vector if a row were short.
        ASSERT_EQ(static_cast<int>(c.breakpoints.size()), c.n + 1);
        for (int k = 0; k <= c.n; ++k)
            EXPECT_EQ(spline.getBreakpoint(k), c.breakpoints[k]);
        EXPECT_EQ(spline.getStartParam(), c.breakpoints.front());
        EXPECT_EQ(spline.getEndParam(), c.breakpoints.back());
        // The flat index splits into axis j / 4 and power j % 4, so j = 5 is the linear term of y.
        // Rows without segments have an empty list and skip the loop.
        for (std::size_t j = 0; j < c.first.size(); ++j)
            EXPECT_DOUBLE_EQ(spline.getCoefficient(0, static_cast<int>(j / 4),
                                                   static_cast<int>(j % 4)),
                             c.first[j])
                << "coefficient " << j;
    }
}

TEST(ParSplCrv112, DamagedRecordAndAbort)
{
    IgesFileBuilder b;
    const std::string record = "112,1,0,3,1,0.,1." + segment({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + ";";
    const int good = b.entity(112, record);
    const int damaged = b.entity(Entity(112, record).pd_pointer(99));
    ScannedFixture file(b);
    iges_parsplcrv_112 broken(damaged, file.scan());
    EXPECT_FALSE(broken.is_Valid());

    // The abort state is shared by the whole process, so it is cleared before the callback is
    // installed and again right after the read. Without the second reset, the final read and later
    // tests could be aborted too.
    iges_testing_resetAbort();
    iges_set_callback_function([] { return 1; });
    iges_parsplcrv_112 aborted(good, file.scan());
    iges_testing_resetAbort();
    EXPECT_FALSE(aborted.is_Valid());
    EXPECT_EQ(aborted.get_nseg(), 0);
    // An aborted read must not mark the entry as processed, so that the record stays available for
    // another attempt.
    EXPECT_EQ(file.scan().is_processed((good - 1) / 2), 0);

    // Reading the same record successfully shows that the failure above came from the abort and
    // not from the data.
    iges_parsplcrv_112 read(good, file.scan());
    EXPECT_TRUE(read.is_Valid());
}

// ---- Accessors, curve operations and transformation ------------------------------------------

TEST(ParSplCrv112, AccessorsOfAnEmptySplineAnswerNothing)
{
    iges_parsplcrv_112 empty;
    EXPECT_FALSE(empty.is_Valid());
    EXPECT_EQ(empty.entity_id(), 112);
    EXPECT_EQ(empty.get_nseg(), 0);
    EXPECT_EQ(empty.max_order(), 0);
    EXPECT_EQ(empty.order(0), 0);
    // The curve type of an unread spline is 3, not 0, unlike the other numeric accessors here.
    EXPECT_EQ(empty.getCTYPE(), 3);
    EXPECT_EQ(empty.getBreakpoint(0), 0.0);
    EXPECT_EQ(empty.getCoefficient(0, 0, 0), 0.0);
    EXPECT_EQ(empty.getStartParam(), 0.0);
    EXPECT_EQ(empty.getEndParam(), 0.0);
    EXPECT_TRUE(empty.isParametric());

    IgesFileBuilder b;
    const int de = b.entity(112, "112,2,0,3,1,0.,1." + segment({1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + ";");
    ScannedFixture file(b);
    iges_parsplcrv_112 spline(de, file.scan());
    ASSERT_TRUE(spline.is_Valid());
    EXPECT_EQ(spline.getCTYPE(), 2);
    // With one segment the valid indices are segment 0, breakpoints 0 and 1, axes 0 to 2 and
    // powers 0 to 3. Each probe steps just outside one of these and has to get 0 back instead of
    // reading out of bounds.
    EXPECT_EQ(spline.order(-1), 0);
    EXPECT_EQ(spline.order(1), 0);
    EXPECT_EQ(spline.getBreakpoint(2), 0.0);
    EXPECT_EQ(spline.getCoefficient(1, 0, 0), 0.0);
    EXPECT_EQ(spline.getCoefficient(0, 3, 0), 0.0);
    EXPECT_EQ(spline.getCoefficient(0, 0, 4), 0.0);
    EXPECT_EQ(spline.getCoefficient(0, 0, 2), 3.0);

    // End points are not evaluated: the start is reported as -11111 even though the x constant of
    // the segment is 1.
    const iges_genpoint3 start = spline.getStartPoint();
    EXPECT_EQ(start.x(), -11111.0);
    EXPECT_EQ(spline.getEndPoint().z(), -11111.0);
    EXPECT_FALSE(spline.make_copy().IsValid());
    EXPECT_FALSE(spline.copy().IsValid());
    // Reversing and moving the ends are accepted but change nothing, so the parameter range must
    // still be 0 to 1.
    spline.reverse();
    spline.setStartPoint(5.0);
    spline.setEndPoint(iges_genpoint3(1, 1, 1));
    EXPECT_EQ(spline.getStartParam(), 0.0);
    EXPECT_EQ(spline.getEndParam(), 1.0);
}

TEST(ParSplCrv112, TransformationKeepsItsScale)
{
    IgesFileBuilder b;
    const int de = b.entity(112, "112,1,0,3,1,0.,2." + segment({1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + ";");
    ScannedFixture file(b);
    iges_parsplcrv_112 spline(de, file.scan());
    // Unit rotation, a shift of 1 along x and a scale of 2, which maps x to 2x + 1.
    const iges_xform_124Handle doubling = matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0);
    spline.apply(*doubling);
    ASSERT_TRUE(spline.get_xform().IsValid());
    // The spline must hold a matrix object of its own; sharing the caller's would let the second
    // apply() alter the argument.
    EXPECT_NE(spline.get_xform(), doubling);
    EXPECT_EQ(spline.get_xform()->getScale(), 2.0);
    // The transformation is only accumulated in the matrix. The coefficient stays at 3 * 2 = 6,
    // from the span of 2.
    EXPECT_EQ(spline.getCoefficient(0, 0, 1), 6.0);
    spline.apply(*doubling);
    EXPECT_EQ(spline.get_xform()->getScale(), 4.0);
    // Applying the map twice gives 2(2x + 1) + 1 = 4x + 3, hence scale 4 and shift 3.
    EXPECT_EQ(spline.get_xform()->getElement(0, 3), 3.0);
    spline.apply();
    EXPECT_EQ(spline.get_xform()->getScale(), 4.0);
}

// ---- Writing ---------------------------------------------------------------------------------

struct WriteCase {
    const char* name;
    std::string params;
    std::string written;
};

TEST(ParSplCrv112, Writes)
{
    // Writing undoes the scaling: in the linear row 3 is kept as 3 * 2 = 6 and written as 6 / 2 =
    // 3. A zero span cannot be divided by, so the higher terms come out as 0. The third field is
    // written as the order in use, whatever was read, and a spline without segments is written
    // with type 3 and order 0. No terminal block is added.
    const WriteCase cases[] = {
        {"linear: divided back, zeros beyond the order",
         "112,1,0,3,1,0.,2.,1.,3.,7.,7.,0.,1.,0.,0.,2.,0.,0.,0.;",
         "112,1,2,3,1,0.,2.,1.,3.,0.,0.,0.,1.,0.,0.,2.,0.,0.,0.;"},
        {"quadratic", "112,2,0,2,1,-1.,1.,1.,2.,3.,0.,0.,0.,0.,0.,0.,0.,0.,0.;",
         "112,2,3,2,1,-1.,1.,1.,2.,3.,0.,0.,0.,0.,0.,0.,0.,0.,0.;"},
        {"coincident breakpoints write 0.0",
         "112,3,0,3,1,4.,4.,1.,2.,3.,4.,5.,6.,7.,8.,9.,1.,2.,3.;",
         "112,3,4,3,1,4.,4.,1.,0.,0.,0.,5.,0.,0.,0.,9.,0.,0.,0.;"},
        {"no segments", "112,1,0,2,0,5.;", "112,3,0,2,0,5.;"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        const int de = b.entity(112, c.params);
        ScannedFixture file(b);
        iges_parsplcrv_112 spline(de, file.scan());
        ASSERT_TRUE(spline.is_Valid());
        EntityWriteSession session;
        EXPECT_EQ(spline.write_to_iges_file(session.de(), session.pd()), 1);
        EXPECT_EQ(session.pdData(), c.written);
        // A second write into the same session reports success but must not add another directory
        // entry; the two lines counted next are those of a single entity.
        EXPECT_EQ(spline.write_to_iges_file(session.de(), session.pd()), 1);
        EXPECT_EQ(session.deLines().size(), 2u);
        EXPECT_EQ(session.deLines()[0].substr(0, 8), "     112");
    }
    // An invalid spline returns 0 and must leave the directory section untouched.
    EntityWriteSession session;
    iges_parsplcrv_112 invalid;
    EXPECT_EQ(invalid.write_to_iges_file(session.de(), session.pd()), 0);
    EXPECT_TRUE(session.deLines().empty());
}

TEST(ParSplCrv112, RoundTripKeepsEveryField)
{
    IgesFileBuilder b;
    b.entity(124, "124,0.,-1.,0.,2.5,1.,0.,0.,0.,0.,0.,1.,-7.;");
    // The spans are 1.5 and 3.5, so both segments really are scaled on reading and divided back on
    // writing.
    const int de = b.entity(Entity(112, "112,3,2,3,2,-1.,0.5,4." +
                                            segment({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) +
                                            segment({-1, 0.5, 0.25, 2, 0, 0, 1, 0, 3, 1, 0, 0}) +
                                            kTerminal + ";")
                                .transformation(1)
                                .level(4)
                                .label("SPL"));
    ScannedFixture file(b);
    iges_parsplcrv_112 first(de, file.scan());
    ASSERT_TRUE(first.is_Valid());

    EntityWriteSession session;
    ASSERT_EQ(first.write_to_iges_file(session.de(), session.pd()), 1);
    ScannedFixture again(session.fileText());
    ASSERT_TRUE(again.ok());
    // The spline is looked up in the written text by the directory line the first object reports.
    iges_parsplcrv_112 second(first.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    EXPECT_EQ(second.get_nseg(), 2);
    EXPECT_EQ(second.getCTYPE(), 3);
    EXPECT_EQ(second.getNDIM(), 3);
    EXPECT_EQ(second.level(), 4);
    // The label comes back right-aligned in its eight-column field.
    EXPECT_STREQ(second.GetLabel(), "     SPL");
    ASSERT_TRUE(second.get_xform().IsValid());
    EXPECT_EQ(second.get_xform()->getElement(2, 3), -7.0);
    for (int k = 0; k <= 2; ++k)
        EXPECT_EQ(second.getBreakpoint(k), first.getBreakpoint(k));
    // Coefficients pass through a division and a multiplication by span^k, so they are compared
    // with a tolerance, while breakpoints are written unscaled and must match exactly.
    for (int i = 0; i < 2; ++i)
        for (int axis = 0; axis < 3; ++axis)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(second.getCoefficient(i, axis, k), first.getCoefficient(i, axis, k),
                            1e-12);
}

TEST(ParSplCrv112, RegistryRowDuplicatesAsAnEmptySpline)
{
    const iges_entityType* row = iges_entityRegistry::find(112, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->m_className, "iges_parsplcrv_112");
    EXPECT_EQ(row->m_degenerate, nullptr);

    IgesFileBuilder b;
    const int de = b.entity(112, "112,1,0,3,1,0.,1." + segment({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + ";");
    ScannedFixture file(b);
    iges_entityHandle read = row->m_read(de, file.scan());
    ASSERT_TRUE(read.IsValid());
    EXPECT_TRUE(read->is_Valid());
    // The reader returns a generic entity handle; the downcast is valid because this row creates a
    // spline, which is a curve. The clone keeps the entity type but none of the data, so it is
    // invalid and, having no segments, reports itself as parametric.
    iges_curveHandle clone = iges_cloneCurve(iges_curveHandle(static_cast<iges_curve*>(read.get())));
    ASSERT_TRUE(clone.IsValid());
    EXPECT_EQ(clone->entity_id(), 112);
    EXPECT_FALSE(clone->is_Valid());
    EXPECT_TRUE(clone->isParametric());
}

} // namespace
