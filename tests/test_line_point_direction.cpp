// Line 110, point 116 and direction 123 entities, and the curve base: reading (values,
// refusals, damaged records, transformation and colour), the curve operations, transformation,
// copies, writing, the read-write-read round trips and the registry rows.
#include "iges_direction_123.h"
#include "iges_line_110.h"
#include "iges_point_116.h"

#include "curve_fixture.h"
#include "entity_fixture.h"
#include "iges_color_314.h"
#include "iges_entity_registry.h"
#include "iges_file_builder.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "message_recorder.h"
#include "samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::matrix;

/// The written text of a real number keeps 14 decimals: values read back agree to that.
void expectClose(double a, double b)
{
    // The tolerance is absolute near zero and relative for large values: for a = 0 it is 1e-13,
    // for a = 1e5 about 1e-8. Only the first argument sets it, so callers pass the value read
    // first and then the value read back.
    EXPECT_NEAR(a, b, 1e-13 * (1.0 + std::fabs(a)));
}

void expectSamePoint(const iges_genpoint3& a, const iges_genpoint3& b)
{
    expectClose(a.x(), b.x());
    expectClose(a.y(), b.y());
    expectClose(a.z(), b.z());
}

/// The display attributes, transformation and colour definition of two entities agree.
void expectSameEntityPart(const iges_entity& a, const iges_entity& b)
{
    // The arguments are not interchangeable: a is the entity before the write and b the one read
    // back. The matrix check below relies on this, because it forgives an identity matrix in a but
    // not in b.
    EXPECT_EQ(a.form(), b.form());
    EXPECT_EQ(a.level(), b.level());
    EXPECT_EQ(a.hidden(), b.hidden());
    // The writer keeps only whether the entity is dependent (status digits 01).
    EXPECT_EQ(a.is_independent(), b.is_independent());
    EXPECT_EQ(a.line_weight(), b.line_weight());
    EXPECT_STREQ(a.GetLabel(), b.GetLabel());
    EXPECT_EQ(a.get_colorEnt().IsValid(), b.get_colorEnt().IsValid());
    // The expectation above does not stop the function when it fails, so both handles are tested
    // again before they are dereferenced.
    if (a.get_colorEnt().IsValid() && b.get_colorEnt().IsValid())
        for (int i = 0; i < 3; ++i)
            expectClose(a.get_colorEnt()->get_color_component(i),
                        b.get_colorEnt()->get_color_component(i));
    // An identity matrix is not written, so the entity read back holds none.
    const bool placed = a.get_xform().IsValid() && !a.get_xform()->isIdentity();
    // This is an assertion because the loop below dereferences the matrix of b. In a helper it
    // ends only the helper, and the calling test goes on.
    ASSERT_EQ(placed, b.get_xform().IsValid());
    if (placed)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                expectClose(a.get_xform()->getElement(row, column),
                            b.get_xform()->getElement(row, column));
}

// The comparison allows only a few units in the last place, so it suits values that are computed
// or parsed nearly exactly. Values that went through written text of arbitrary precision need
// expectClose.
void expectPoint(const iges_genpoint3& p, double x, double y, double z)
{
    EXPECT_DOUBLE_EQ(p.x(), x);
    EXPECT_DOUBLE_EQ(p.y(), y);
    EXPECT_DOUBLE_EQ(p.z(), z);
}

// The twelve values run row by row with the translation in the fourth column, so this matrix moves
// x by 5 and getElement(0, 3) answers 5.
const std::string kShift = "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;";

// ---- Line: reading -----------------------------------------------------------------------------

struct LineCase {
    const char* name;
    // The row holds only what differs between cases. The loop adds the pointers to the
    // transformation and the colour to a copy of it.
    Entity row;
    bool valid;
    // The expected points are compared only when valid is true, so refused cases leave them empty.
    double start[3];
    double end[3];
};

// The coordinate limits are inclusive: 2147483647 is accepted with either sign and 2147483648 is
// refused. A line also needs some length, so two points 1e-14 apart are refused, while missing
// trailing coordinates simply count as 0.
TEST(Line110, ReadsAndRefuses)
{
    kiges_test::record_messages();
    const LineCase cases[] = {
        {"segment", Entity(110, "110,1.,2.,3.,4.,5.,6.;"), true, {1, 2, 3}, {4, 5, 6}},
        {"absent coordinates are 0", Entity(110, "110,1.;"), true, {1, 0, 0}, {0, 0, 0}},
        {"ray (form 1)", Entity(110, "110,0.,0.,0.,0.,0.,1.D0;").form(1), true, {0, 0, 0},
         {0, 0, 1}},
        {"coordinate 2147483647 accepted", Entity(110, "110,0.,0.,0.,2147483647.,0.,0.;"), true,
         {0, 0, 0}, {2147483647.0, 0, 0}},
        {"coordinate -2147483647 accepted", Entity(110, "110,-2147483647.,0.,0.,0.,0.,0.;"), true,
         {-2147483647.0, 0, 0}, {0, 0, 0}},
        {"coordinate 2147483648", Entity(110, "110,0.,0.,0.,2147483648.,0.,0.;"), false, {}, {}},
        {"coordinate -1e300", Entity(110, "110,0.,0.,-1.D300,1.,0.,0.;"), false, {}, {}},
        {"zero length", Entity(110, "110,0.,0.,0.,0.,0.,0.;"), false, {}, {}},
        {"shorter than the tolerance", Entity(110, "110,1.,1.,1.,1.,1.,1.00000000000001;"),
         false, {}, {}},
        {"empty record", Entity(110, "110;"), false, {}, {}},
        {"PD pointer beyond the P section", Entity(110, "110,0.,0.,0.,1.,0.,0.;").pd_pointer(9),
         false, {}, {}},
        {"no record delimiter", Entity(110, "110,0.,0.,0.,1.,0.,0."), false, {}, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        b.entity(124, kShift);
        b.entity(314, "314,0.,0.,100.,4HBlue;");
        // Each entry takes two D lines, so the 124 is DE 1, the 314 is DE 3 and the line is DE 5.
        // The colour field names a definition by its negated DE number, hence -3.
        const int de = b.entity(Entity(c.row).transformation(1).colour(-3));
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        iges_line_110 line(de, file.scan());
        EXPECT_EQ(line.is_Valid(), c.valid);
        EXPECT_EQ(line.entity_id(), 110);
        // The scan counts entries from 0 while DE numbers are odd and start at 1, so DE 5 is entry
        // (5 - 1) / 2 = 2. A refused line leaves its entry unmarked.
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2) != 0, c.valid);
        // A refused line reads neither its transformation nor its colour.
        EXPECT_EQ(line.get_xform().IsValid(), c.valid);
        EXPECT_EQ(line.get_colorEnt().IsValid(), c.valid);
        if (c.valid) {
            expectPoint(line.getStartPoint(), c.start[0], c.start[1], c.start[2]);
            expectPoint(line.getEndPoint(), c.end[0], c.end[1], c.end[2]);
            EXPECT_EQ(line.get_xform()->getElement(0, 3), 5.0);
        }
    }
}

// A transformation that cannot be read does not make the line invalid: the line keeps its points
// and its form and simply holds no matrix.
TEST(Line110, KeepsItsFormAndAnUnreadableTransformationAway)
{
    IgesFileBuilder b;
    // The entry is a 124 but its record starts with 126, and this mismatch is what makes the
    // matrix unreadable.
    b.entity(124, "126,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
    const int de = b.entity(Entity(110, "110,0.,0.,0.,1.,0.,0.;").form(2).transformation(1));
    ScannedFixture file(b);
    iges_line_110 line(de, file.scan());
    EXPECT_TRUE(line.is_Valid());
    EXPECT_EQ(line.form(), 2);
    EXPECT_FALSE(line.get_xform().IsValid());
}

// ---- Line: curve operations, transformation and copies ------------------------------------------

TEST(Line110, CurveOperations)
{
    // The translation of 9 on each axis is there to be noticed: if a getter applied the matrix,
    // the start would come back as (10, 11, 12).
    iges_line_110 line(iges_genpoint3(1, 2, 3), iges_genpoint3(4, 5, 6),
                       matrix({1, 0, 0, 9, 0, 1, 0, 9, 0, 0, 1, 9}).get());
    EXPECT_TRUE(line.is_Valid());
    // Points in the definition space: the transformation is not applied.
    expectPoint(line.getStartPoint(), 1, 2, 3);
    expectPoint(line.getEndPoint(), 4, 5, 6);
    EXPECT_EQ(line.getStartParam(), 0.0);
    EXPECT_EQ(line.getEndParam(), 1.0);
    EXPECT_FALSE(line.isParametric());

    // Called with a number, these setters take a curve parameter, not a point. A line ignores
    // them, so even 0.5, the middle of its range 0 to 1, trims nothing.
    line.setStartPoint(0.5);
    line.setEndPoint(0.5);
    expectPoint(line.getStartPoint(), 1, 2, 3);
    expectPoint(line.getEndPoint(), 4, 5, 6);

    // Reversing swaps the two end points, and the copy taken below therefore starts at (4, 5, 6).
    line.reverse();
    expectPoint(line.getStartPoint(), 4, 5, 6);
    expectPoint(line.getEndPoint(), 1, 2, 3);

    // Setting a point by value gives the line a new object; other holders keep the old one.
    iges_curveHandle shared = line.make_copy();
    line.setStartPoint(iges_genpoint3(7, 8, 9));
    line.setEndPoint(iges_genpoint3(0, 0, 1));
    expectPoint(line.getStartPoint(), 7, 8, 9);
    expectPoint(line.getEndPoint(), 0, 0, 1);
    // The copy still shows the start it had when it was made, after the reversal. Had the setter
    // changed the shared point in place, this would read (7, 8, 9).
    expectPoint(shared->getStartPoint(), 4, 5, 6);

    // The getters can be called on a line that was never given points: they answer -11111 in each
    // coordinate, so callers must ask is_Valid() to tell this from real data.
    const iges_line_110 empty;
    EXPECT_FALSE(empty.is_Valid());
    expectPoint(empty.getStartPoint(), -11111.0, -11111.0, -11111.0);
    expectPoint(empty.getEndPoint(), -11111.0, -11111.0, -11111.0);
}

TEST(Line110, CopiesShareOrCopyTheirPoints)
{
    // The test keeps its own handles to the points, so it can see below whether a change made
    // through a copy reaches these very objects.
    iges_genpoint3Handle a(new iges_genpoint3(1, 0, 0));
    iges_genpoint3Handle b(new iges_genpoint3(0, 2, 0));
    iges_line_110Handle line(new iges_line_110(a, b, matrix({0, -1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0})
                                                         .get()));
    // The label and the colour are set on the source only to show that neither kind of line copy
    // carries them over.
    line->SetLabel("EDGE");
    line->setColorEnt(iges_color_314Handle(new iges_color_314()));

    // The copy constructor (make_copy) shares the points: scaling the copy moves the source.
    iges_curveHandle shared = line->make_copy();
    const auto* sharedLine = dynamic_cast<const iges_line_110*>(shared.get());
    ASSERT_NE(sharedLine, nullptr);
    EXPECT_TRUE(sharedLine->is_Valid());
    EXPECT_STREQ(sharedLine->GetLabel(), "");
    EXPECT_EQ(sharedLine->color(), 0);
    EXPECT_FALSE(sharedLine->get_colorEnt().IsValid());
    ASSERT_TRUE(sharedLine->get_xform().IsValid());
    // Comparing the handles tells whether both lines hold the same matrix object. They do not,
    // although the values agree, so only the points are shared.
    EXPECT_FALSE(sharedLine->get_xform() == line->get_xform());
    EXPECT_EQ(sharedLine->get_xform()->getElement(1, 0), 1.0);
    // The matrix is an identity with scale 2, so only the scale can move anything: (1, 0, 0)
    // becomes (2, 0, 0), in the source line and in the point a as well.
    shared->apply(*matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0));
    expectPoint(line->getStartPoint(), 2, 0, 0);
    expectPoint(*a, 2, 0, 0);

    // copy() makes new points.
    iges_entityHandle copied = line->copy();
    auto* copiedLine = dynamic_cast<iges_line_110*>(copied.get());
    ASSERT_NE(copiedLine, nullptr);
    EXPECT_TRUE(copiedLine->is_Valid());
    ASSERT_TRUE(copiedLine->get_xform().IsValid());
    EXPECT_FALSE(copiedLine->get_xform() == line->get_xform());
    EXPECT_FALSE(copiedLine->get_colorEnt().IsValid());
    // The source start is already (2, 0, 0) after the shared scaling, so a scale of 3 gives 6 in
    // this copy. The source staying at 2 proves that the points are separate.
    copiedLine->apply(*matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 3.0));
    expectPoint(copiedLine->getStartPoint(), 6, 0, 0);
    expectPoint(line->getStartPoint(), 2, 0, 0);

    // An invalid line copies as invalid.
    const iges_line_110 invalid;
    EXPECT_FALSE(iges_line_110(invalid).is_Valid());
    EXPECT_FALSE(iges_line_110(invalid).get_xform().IsValid());
}

TEST(Line110, TakesATransformation)
{
    // Without a transformation of its own the line takes a copy of the matrix with scale 1.
    iges_line_110 line(iges_genpoint3(1, 1, 1), iges_genpoint3(2, 2, 2), nullptr);
    // The matrix turns by 90 degrees about z, moves x by 3 and scales by 2, so each part can be
    // followed to where it ends up.
    iges_xform_124Handle m = matrix({0, -1, 0, 3, 1, 0, 0, 0, 0, 0, 1, 0}, 2.0);
    line.apply(*m);
    ASSERT_TRUE(line.get_xform().IsValid());
    // The line must hold its own matrix object, since its scale is set to 1 while the caller's
    // matrix has scale 2.
    EXPECT_FALSE(line.get_xform() == m);
    EXPECT_EQ(line.get_xform()->getScale(), 1.0);
    EXPECT_EQ(line.get_xform()->getElement(0, 3), 3.0);
    EXPECT_EQ(line.get_xform()->getElement(1, 0), 1.0);
    // The scale goes into the points and the rest stays in the matrix: (1, 1, 1) doubles to (2, 2,
    // 2) and (2, 2, 2) to (4, 4, 4), without being turned or moved.
    expectPoint(line.getStartPoint(), 2, 2, 2);
    expectPoint(line.getEndPoint(), 4, 4, 4);

    // With one, the matrix is composed into it.
    line.apply(*matrix({1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0}));
    // The translations add up, 3 + 10 = 13. The points stay as they are because this matrix has
    // scale 1.
    EXPECT_EQ(line.get_xform()->getElement(0, 3), 13.0);
    expectPoint(line.getStartPoint(), 2, 2, 2);
    // Without an argument there is nothing to compose, and the translation must not be added a
    // second time.
    line.apply();
    EXPECT_EQ(line.get_xform()->getElement(0, 3), 13.0);
}

// ---- Line: writing -----------------------------------------------------------------------------

TEST(Line110, Writes)
{
    EntityWriteSession session;
    iges_line_110 plain(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 2.5, -3), nullptr);
    plain.set_form(1);
    EXPECT_EQ(plain.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData(), "110,0.,0.,0.,1.,2.5,-3.;");
    // An entity is written once per session. The second call still answers 1 but adds no lines,
    // which the count of two D lines below confirms.
    EXPECT_EQ(plain.write_to_iges_file(session.de(), session.pd()), 1);
    std::vector<std::string> d = session.deLines();
    ASSERT_EQ(d.size(), 2u);
    // Directory fields are eight columns wide, and the form number is the fifth field of the
    // second D line, columns 33 to 40.
    EXPECT_EQ(d[1].substr(32, 8), "       1");

    // The transformation first, named in field 7; an identity matrix is left out.
    iges_line_110 placed(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0),
                         matrix({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0}).get());
    // This write adds two entries, the 124 at DE 3 and then the line at DE 5, because the line can
    // name the matrix only once its DE number is known.
    EXPECT_EQ(placed.write_to_iges_file(session.de(), session.pd()), 1);
    iges_line_110 identity(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0),
                           matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}).get());
    EXPECT_EQ(identity.write_to_iges_file(session.de(), session.pd()), 1);
    d = session.deLines();
    // The eight lines are two for the plain line, two for the 124, two for the placed line and two
    // for the line with the identity matrix. An identity that was written would make ten.
    ASSERT_EQ(d.size(), 8u);
    EXPECT_EQ(d[2].substr(0, 8), "     124");
    EXPECT_EQ(d[4].substr(0, 8), "     110");
    // Field 7 is columns 49 to 56 of the first D line. It holds 3, the DE number of the matrix at
    // d[2], and 0 for the line whose identity matrix was left out.
    EXPECT_EQ(d[4].substr(48, 8), "       3");
    EXPECT_EQ(d[6].substr(48, 8), "       0");

    // Refused: invalid, a missing point, a coordinate that is not finite.
    iges_line_110 invalid;
    EXPECT_EQ(invalid.write_to_iges_file(session.de(), session.pd()), 0);
    // This constructor takes handles, so one point can be null. The write has to notice that
    // before it reads the coordinates.
    iges_line_110 missing(iges_genpoint3Handle(new iges_genpoint3(0, 0, 0)),
                          iges_genpoint3Handle(), nullptr);
    EXPECT_EQ(missing.write_to_iges_file(session.de(), session.pd()), 0);
    iges_line_110 infinite(iges_genpoint3(0, 0, 0),
                           iges_genpoint3(std::numeric_limits<double>::infinity(), 0, 0), nullptr);
    EXPECT_EQ(infinite.write_to_iges_file(session.de(), session.pd()), 0);
    // The refused writes must leave no half entry behind, so the directory still has the eight
    // lines counted above.
    EXPECT_EQ(session.deLines().size(), 8u);
}

TEST(Line110, WritesNothingWithoutAWrite)
{
    // These are bare temporary files with no write session around them. Open files alone are not
    // enough: the write answers 0 and the line does not count as written.
    FILE* de = std::tmpfile();
    FILE* pd = std::tmpfile();
    iges_line_110 line(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0), nullptr);
    EXPECT_EQ(line.write_to_iges_file(de, pd), 0);
    EXPECT_FALSE(line.isWritten());
    std::fclose(de);
    std::fclose(pd);
}

TEST(Line110, RoundTripKeepsEveryField)
{
    IgesFileBuilder b;
    b.entity(124, "124,0.,-1.,0.,2.5,1.,0.,0.,0.,0.,0.,1.,-7.;");
    b.entity(314, "314,100.,65.,0.,6HOrange;");
    // Each display field gets a value other than its default, so a field that is lost on the way
    // shows. The first two status digits, 01, mark the entity as blanked, which comes back as
    // hidden() = 1.
    const int de = b.entity(Entity(110, "110,0.125,-2.,1.E-3,1.E5,3.,-0.75;")
                                .form(1)
                                .transformation(1)
                                .colour(-3)
                                .level(12)
                                .line_font(2)
                                .line_weight(3)
                                .label("AXIS")
                                .status("01000000"));
    ScannedFixture file(b);
    iges_line_110 first(de, file.scan());
    ASSERT_TRUE(first.is_Valid());

    EntityWriteSession session;
    ASSERT_EQ(first.write_to_iges_file(session.de(), session.pd()), 1);
    ScannedFixture again(session.fileText());
    ASSERT_TRUE(again.ok());
    // After the write, DE_line() gives the entry's number in the written file, so it is the right
    // key for the second scan.
    iges_line_110 second(first.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    // Exact equality is possible because these coordinates are short decimals that the written
    // text holds in full. The sample files need expectClose instead.
    EXPECT_EQ(second.getStartPoint(), first.getStartPoint());
    EXPECT_EQ(second.getEndPoint(), first.getEndPoint());
    expectPoint(second.getStartPoint(), 0.125, -2, 1e-3);
    expectPoint(second.getEndPoint(), 1e5, 3, -0.75);
    EXPECT_EQ(second.form(), 1);
    EXPECT_EQ(second.level(), 12);
    EXPECT_EQ(second.line_font(), 2);
    EXPECT_EQ(second.line_weight(), 3);
    // The writer sets the label flush right in its field of eight columns and the reader keeps the
    // blanks, so AXIS comes back with four in front.
    EXPECT_STREQ(second.GetLabel(), "    AXIS");
    EXPECT_EQ(second.hidden(), 1);
    EXPECT_EQ(second.color(), iges_entity_attribs::IGES_RGB_COLOR);
    ASSERT_TRUE(second.get_colorEnt().IsValid());
    EXPECT_STREQ(second.get_colorEnt()->get_color_name(), "Orange");
    ASSERT_TRUE(second.get_xform().IsValid());
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(second.get_xform()->getElement(row, column),
                      first.get_xform()->getElement(row, column));
}

TEST(Line110, RegistryRow)
{
    const iges_entityType* row = iges_entityRegistry::find(110, 0);
    ASSERT_NE(row, nullptr);
    // The row holds function pointers that are called below, so a null one must end the test here.
    ASSERT_NE(row->m_copy, nullptr);
    ASSERT_NE(row->m_degenerate, nullptr);
    // The length of 0.0005 lies between the two tolerances tried: degenerate at 0.001, not at
    // 0.0001.
    iges_line_110 line(iges_genpoint3(0, 0, 0), iges_genpoint3(0, 0, 0.0005), nullptr);
    EXPECT_TRUE(row->m_degenerate(line, 0.001));
    EXPECT_FALSE(row->m_degenerate(line, 0.0001));
    iges_entityHandle copy = row->m_copy(line);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(copy->entity_id(), 110);

    IgesFileBuilder b;
    const int de = b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    ScannedFixture file(b);
    iges_entityHandle read = row->m_read(de, file.scan());
    ASSERT_TRUE(read.IsValid());
    EXPECT_TRUE(read->is_Valid());
    EXPECT_NE(iges_entityRegistry::find(116, 0), nullptr);
    EXPECT_NE(iges_entityRegistry::find(123, 0), nullptr);
}

// ---- Point --------------------------------------------------------------------------------------

TEST(Point116, ReadsAndRefuses)
{
    kiges_test::record_messages();
    struct Case {
        const char* name;
        Entity row;
        bool valid;
        double p[3];
    };
    // A bare "116;" is accepted as the origin, whereas a bare "110;" is refused: zeros are a
    // proper position for a point but leave a line without length.
    const Case cases[] = {
        {"point", Entity(116, "116,1.,-2.,3.5;"), true, {1, -2, 3.5}},
        {"with a display symbol", Entity(116, "116,1.,2.,3.,7;"), true, {1, 2, 3}},
        {"absent coordinates", Entity(116, "116;"), true, {0, 0, 0}},
        {"PD pointer beyond the P section", Entity(116, "116,1.,2.,3.;").pd_pointer(9), false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        b.entity(124, kShift);
        b.entity(314, "314,0.,0.,100.,4HBlue;");
        const int de = b.entity(Entity(c.row).transformation(1).colour(-3));
        ScannedFixture file(b);
        iges_point_116 point(de, file.scan());
        EXPECT_EQ(point.is_Valid(), c.valid);
        EXPECT_EQ(point.entity_id(), 116);
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2) != 0, c.valid);
        if (c.valid) {
            expectPoint(point.getPoint(), c.p[0], c.p[1], c.p[2]);
            EXPECT_EQ(point.x(), c.p[0]);
            EXPECT_EQ(point.y(), c.p[1]);
            EXPECT_EQ(point.z(), c.p[2]);
            EXPECT_TRUE(point.get_xform().IsValid());
            EXPECT_TRUE(point.get_colorEnt().IsValid());
        }
    }
    const iges_point_116 unset;
    EXPECT_FALSE(unset.is_Valid());
    // An unset point answers the same -11111 in each coordinate as an unset line.
    expectPoint(unset.getPoint(), -11111.0, -11111.0, -11111.0);
}

TEST(Point116, TakesATransformationAndCopies)
{
    iges_point_116 point(iges_genpoint3(1, 1, 1),
                         matrix({1, 0, 0, 4, 0, 1, 0, 0, 0, 0, 1, 0}).get());
    point.SetLabel("P1");
    // In model space the point is M·T·p: the new matrix is composed after the point's own
    // one, and the point takes only its scale.
    const auto model = [&point] {
        // The lambda works on its own point p and reads the point's current matrix at each call,
        // so it can be used again after every change without disturbing the entity.
        iges_genpoint3 p = point.getPoint();
        p.apply(*point.get_xform());
        return p;
    };
    point.apply(*matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0));
    expectPoint(point.getPoint(), 2, 2, 2);
    // The new matrix scales the old translation before adding its own: 4 * 2 + 1 = 9. With the
    // point scaled to 2, the model position is 2 + 9 = 11.
    EXPECT_EQ(point.get_xform()->getElement(0, 3), 9.0);
    expectPoint(model(), 11, 2, 2);
    point.apply(*matrix({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
    expectPoint(point.getPoint(), 2, 2, 2);
    // The quarter turn about z takes (11, 2, 2) to (-2, 11, 2). It goes wholly into the matrix, so
    // the stored point does not change.
    expectPoint(model(), -2, 11, 2);
    // Without a matrix of its own the point itself moves.
    iges_point_116 bare(iges_genpoint3(1, 1, 1), iges_xform_124Handle());
    // Scale comes before translation: x is 1 * 2 + 1 = 3 and the others are 2. Unlike a line, a
    // point without a matrix does not take one over.
    bare.apply(*matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0));
    expectPoint(bare.getPoint(), 3, 2, 2);
    EXPECT_FALSE(bare.get_xform().IsValid());

    iges_entityHandle copy = point.copy();
    auto* copied = dynamic_cast<iges_point_116*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->is_Valid());
    // A point's copy keeps its label and shares its matrix, while a line's copy drops the label
    // and gets a matrix of its own.
    EXPECT_STREQ(copied->GetLabel(), "P1");
    EXPECT_TRUE(copied->get_xform() == point.get_xform());
    // The copy shares the matrix object, so a matrix it takes places the source too.
    copied->apply(*matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}));
    expectPoint(copied->getPoint(), 2, 2, 2);
    // The translation given to the copy moves the source from x = -2 to -1, because both hold one
    // matrix. Placing a copied point on its own needs a separate matrix first.
    expectPoint(model(), -1, 11, 2);
}

TEST(Point116, WritesAndRoundTrips)
{
    IgesFileBuilder b;
    const int de = b.entity(Entity(116, "116,1.,2.,3.,7;").level(3).label("PT"));
    ScannedFixture file(b);
    iges_point_116 first(de, file.scan());
    ASSERT_TRUE(first.is_Valid());

    EntityWriteSession session;
    ASSERT_EQ(first.write_to_iges_file(session.de(), session.pd()), 1);
    // The fourth parameter of the input, 7, is not written back: only the three coordinates
    // survive a round trip.
    EXPECT_EQ(session.pdData(), "116,1.,2.,3.;");
    ScannedFixture again(session.fileText());
    ASSERT_TRUE(again.ok());
    iges_point_116 second(first.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    EXPECT_EQ(second.getPoint(), first.getPoint());
    EXPECT_EQ(second.level(), 3);
    EXPECT_STREQ(second.GetLabel(), "      PT");

    iges_point_116 infinite(iges_genpoint3(std::numeric_limits<double>::quiet_NaN(), 0, 0),
                            nullptr);
    EXPECT_EQ(infinite.write_to_iges_file(session.de(), session.pd()), 0);
    iges_point_116 invalid;
    EXPECT_EQ(invalid.write_to_iges_file(session.de(), session.pd()), 0);
    // Neither the NaN point nor the invalid one added an entry, so only the two D lines of the
    // first point are there.
    EXPECT_EQ(session.deLines().size(), 2u);
}

// ---- Direction ----------------------------------------------------------------------------------

TEST(Direction123, ReadsWithoutColour)
{
    kiges_test::record_messages();
    IgesFileBuilder b;
    b.entity(124, kShift);
    b.entity(314, "314,0.,0.,100.,4HBlue;");
    // The status digits come in pairs: the second pair, 01, is read back by getIgesStatus() and
    // the third, 02, by entity_use() as a definition.
    const int de = b.entity(Entity(123, "123,0.,0.,1.;").transformation(1).colour(-3)
                                .status("00010200"));
    const int bare = b.entity(123, "123;");
    const int damaged = b.entity(Entity(123, "123,1.,0.,0.;").pd_pointer(11));
    ScannedFixture file(b);

    iges_direction_123 d(de, file.scan());
    ASSERT_TRUE(d.is_Valid());
    EXPECT_EQ(d.entity_id(), 123);
    EXPECT_EQ(d.x(), 0.0);
    EXPECT_EQ(d.y(), 0.0);
    EXPECT_EQ(d.z(), 1.0);
    EXPECT_TRUE(d.get_xform().IsValid());
    // The colour number and the colour definition are separate here: the direction remembers that
    // its field was -3 and reports an RGB colour, but it does not load the 314.
    EXPECT_FALSE(d.get_colorEnt().IsValid());
    EXPECT_EQ(d.color(), iges_entity_attribs::IGES_RGB_COLOR);
    EXPECT_EQ(d.get_colorEntityPtr(), -3);
    EXPECT_EQ(d.getIgesStatus(), 1);
    EXPECT_EQ(d.entity_use(), IGES_USE_DEFINITION);

    iges_direction_123 zero(bare, file.scan());
    // Missing components count as 0, and the reader accepts the resulting zero vector. Code that
    // needs a usable direction has to check the length itself.
    EXPECT_TRUE(zero.is_Valid());
    EXPECT_EQ(zero.z(), 0.0);

    iges_direction_123 broken(damaged, file.scan());
    EXPECT_FALSE(broken.is_Valid());
    EXPECT_EQ(file.scan().is_processed((damaged - 1) / 2), 0);
}

TEST(Direction123, ValuesTransformationAndCopies)
{
    const iges_direction_123 unset;
    EXPECT_FALSE(unset.is_Valid());
    EXPECT_EQ(unset.x(), -11111.0);
    // The status and the use are set even without any data, so a direction built in memory starts
    // out as a dependent definition.
    EXPECT_EQ(unset.getIgesStatus(), 1);
    EXPECT_EQ(unset.entity_use(), IGES_USE_DEFINITION);

    iges_xform_124Handle own = matrix({1, 0, 0, 4, 0, 1, 0, 0, 0, 0, 1, 0});
    iges_direction_123 d(iges_genpoint3(1, 0, 0), own);
    EXPECT_TRUE(d.is_Valid());
    // The direction keeps the caller's matrix object itself, not a copy, so changes made through
    // own would show in it.
    EXPECT_TRUE(d.get_xform() == own);
    EXPECT_EQ(d.getIgesStatus(), 1);
    EXPECT_EQ(d.entity_use(), IGES_USE_DEFINITION);

    // A translation does not move a vector; the rotation and the scale do.
    d.apply(*matrix({1, 0, 0, 5, 0, 1, 0, 5, 0, 0, 1, 5}));
    EXPECT_EQ(d.x(), 1.0);
    EXPECT_EQ(d.y(), 0.0);
    EXPECT_EQ(d.z(), 0.0);
    // The quarter turn takes (1, 0, 0) to (0, 1, 0) and the scale makes it (0, 2, 0), while the
    // translation of 5 leaves no trace.
    d.apply(*matrix({0, -1, 0, 5, 1, 0, 0, 5, 0, 0, 1, 5}, 2.0));
    EXPECT_EQ(d.x(), 0.0);
    EXPECT_EQ(d.y(), 2.0);
    EXPECT_EQ(d.z(), 0.0);
    // Applying a matrix changes only the vector. The direction's own matrix is not composed with
    // it, so the translation is still 4.
    EXPECT_EQ(own->getElement(0, 3), 4.0);

    // copy() answers an empty handle for a direction, so callers must check the result. The copy
    // constructor is what works, and it shares the matrix.
    EXPECT_FALSE(d.copy().IsValid());
    const iges_direction_123 copied(d);
    EXPECT_TRUE(copied.is_Valid());
    EXPECT_TRUE(copied.get_xform() == own);
    EXPECT_EQ(copied.y(), 2.0);
}

TEST(Direction123, WritesWithoutColourAndRoundTrips)
{
    IgesFileBuilder b;
    b.entity(314, "314,0.,0.,100.,4HBlue;");
    const int de = b.entity(Entity(123, "123,0.6,-0.8,0.;").colour(-1).status("00010200"));
    ScannedFixture file(b);
    iges_direction_123 first(de, file.scan());
    ASSERT_TRUE(first.is_Valid());

    EntityWriteSession session;
    ASSERT_EQ(first.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData(), "123,0.6,-0.8,0.;");
    const std::vector<std::string> d = session.deLines();
    // Two lines are one entry: the 314 named by the source is not carried into the written file.
    ASSERT_EQ(d.size(), 2u);
    // The status field is columns 65 to 72 of the first D line. The writer keeps 01 and 02 from
    // the input but puts 01 in the last pair, where the input had 00.
    EXPECT_EQ(d[0].substr(64, 8), "00010201");
    // The colour is the third field of the second D line, columns 17 to 24. It is 0, since a
    // pointer to an unwritten definition would name a wrong entry.
    EXPECT_EQ(d[1].substr(16, 8), "       0");

    ScannedFixture again(session.fileText());
    ASSERT_TRUE(again.ok());
    // The direction was DE 3 in the input, after the 314, and is the only entry of the written
    // file. Using the old number de here would look for an entry that is not there.
    iges_direction_123 second(first.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    EXPECT_EQ(second.x(), first.x());
    EXPECT_EQ(second.y(), first.y());
    EXPECT_EQ(second.z(), first.z());
    EXPECT_EQ(second.getIgesStatus(), 1);
    EXPECT_EQ(second.entity_use(), IGES_USE_DEFINITION);
}

// ---- Real files ---------------------------------------------------------------------------------

TEST(Line110, SampleLinesRoundTrip)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    const int compared = kiges_test::roundTripSampleEntries<iges_line_110>(
        110, [](const iges_line_110& a, const iges_line_110& b) {
            expectSamePoint(a.getStartPoint(), b.getStartPoint());
            expectSamePoint(a.getEndPoint(), b.getEndPoint());
            expectSameEntityPart(a, b);
        });
    // The checks sit in the callback, so without this count the test would pass even if no line
    // had been compared.
    EXPECT_GT(compared, 0);
}

TEST(Point116, SamplePointsRoundTrip)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    const int compared = kiges_test::roundTripSampleEntries<iges_point_116>(
        116, [](const iges_point_116& a, const iges_point_116& b) {
            expectSamePoint(a.getPoint(), b.getPoint());
            expectSameEntityPart(a, b);
        });
    EXPECT_GT(compared, 0);
}

TEST(Direction123, SampleDirectionsRoundTrip)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    const int compared = kiges_test::roundTripSampleEntries<iges_direction_123>(
        123, [](const iges_direction_123& a, const iges_direction_123& b) {
            expectClose(a.x(), b.x());
            expectClose(a.y(), b.y());
            expectClose(a.z(), b.z());
            // Directions load no colour definition, so for them the colour part of this check only
            // confirms that neither side holds one.
            expectSameEntityPart(a, b);
        });
    EXPECT_GT(compared, 0);
}

} // namespace
