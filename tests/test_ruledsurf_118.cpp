// Ruled surface 118: reading (curve and point rails, composite rails of roots and dependents,
// rails that yield nothing, a surface that is its own rail, damaged records), transformation of
// shared rails, copies, writing (the rails first, the record text, refused writes for missing,
// invalid or unwritten rails, numbering of a second file) and the read-write-read round trip.
#include "iges_ruledsurf_118.h"

#include "curve_fixture.h"
#include "entity_fixture.h"
#include "surface_fixture.h"
#include "iges_entity_registry.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_line_110.h"
#include "iges_point_116.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "message_recorder.h"
#include "scan_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::exact::expectPoint;
using kiges_test::matrix;
using kiges_test::roundTrip;

/// Entries every reading case shares: DE 1 a line, 3 a quarter arc, 5 and 7 points, 9 a
/// composite of the line, 11 a transformation matrix (translation 5 in x).
IgesFileBuilder railFile()
{
    // Each entity takes two D lines, so the entities get the odd DE numbers in the order they are
    // added. The pointers in the tests are literal numbers and depend on that order. With seven
    // entities here, the next one a test adds becomes DE 15.
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    b.entity(100, "100,0.,0.,0.,1.,0.,0.,1.;");
    b.entity(116, "116,0.,0.,5.;");
    b.entity(116, "116,1.,1.,5.;");
    // One member, DE 1: the composite points back at the line added first.
    b.entity(102, "102,1,1;");
    // The twelve values are the matrix rows, three rotation values and a translation each, so the
    // 5. in fourth place is element (0, 3).
    b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
    // The second pair of digits of the status number is the subordinate switch: 00 is a root, 01
    // physically dependent, 02 logically dependent.
    b.entity(Entity(108, "108,0.,0.,1.,0.,0,0.,0.,0.,0.;").status("00010000")); // 13
    return b;
}

// The flags are appended as they stand, with their leading comma: record(1, 3) gives
// "118,1,3,1,0;" and an empty string ends the record after the rails, "118,1,3;".
std::string record(int first, int second, const std::string& flags = ",1,0")
{
    return "118," + std::to_string(first) + "," + std::to_string(second) + flags + ";";
}

// Each call makes a new line without a transformation of its own, so rails are shared only where a
// test passes the same handle twice.
iges_entityHandle line(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return iges_entityHandle(
        new iges_line_110(iges_genpoint3(x0, y0, z0), iges_genpoint3(x1, y1, z1), nullptr));
}

// ---- Reading ---------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    Entity row;
    // Also the expected state of the entry's processed mark and of the surface's matrix.
    bool valid;
    int firstType, secondType; // of a valid surface
    int dirflg, devflg;
    // Separate from the validity, because only the composite refusals report 838; the other
    // refused rows must leave it out.
    bool message838;
};

// Each row adds one surface to the shared entries and reads it with the constructor, not the
// factory, so that a refused surface can still be examined.
TEST(RuledSurf118, ReadsRails)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    const std::string dependent = "00010000";
    const ReadCase cases[] = {
        {"line to arc", Entity(118, record(1, 3)).transformation(11), true, 110, 100, 1, 0, false},
        {"point to arc (a cone)", Entity(118, record(5, 3, ",0,1")), true, 116, 100, 0, 1, false},
        {"arc to point", Entity(118, record(3, 7)), true, 100, 116, 1, 0, false},
        {"flags absent read as 0", Entity(118, record(1, 3, "")), true, 110, 100, 0, 0, false},
        {"composite rail of a root", Entity(118, record(9, 3)), true, 102, 100, 1, 0, false},
        {"composite second rail of a root", Entity(118, record(1, 9)), true, 110, 102, 1, 0,
         false},
        {"dependent with curve rails", Entity(118, record(1, 3)).status(dependent), true, 110,
         100, 1, 0, false},
        {"even rail pointer (the line's second D line)", Entity(118, record(2, 3)), true, 110, 100,
         1, 0, false},
        // Refusals.
        {"composite rail of a dependent", Entity(118, record(9, 3)).status(dependent), false, 0,
         0, 0, 0, true},
        {"composite second rail, logically dependent",
         Entity(118, record(1, 9)).status("00020000"), false, 0, 0, 0, 0, true},
        {"point to point", Entity(118, record(5, 7)), false, 0, 0, 0, 0, false},
        {"first rail pointer 0", Entity(118, record(0, 3)), false, 0, 0, 0, 0, false},
        {"second rail beyond the D section", Entity(118, record(1, 99)), false, 0, 0, 0, 0,
         false},
        {"negative rail pointer", Entity(118, record(1, -3)), false, 0, 0, 0, 0, false},
        {"rail is a transformation matrix", Entity(118, record(1, 11)), false, 0, 0, 0, 0,
         false},
        {"rail is a surface", Entity(118, record(13, 3)), false, 0, 0, 0, 0, false},
        {"rails missing", Entity(118, "118;"), false, 0, 0, 0, 0, false},
        {"PD pointer beyond the P section", Entity(118, record(1, 3)).pd_pointer(99), false, 0, 0,
         0, 0, false},
        {"no record delimiter", Entity(118, "118,1,3,1,0"), false, 0, 0, 0, 0, false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder outlives the row, so a message 838 left from an earlier row would otherwise
        // count for this one.
        messages.clear();
        // Every row builds and scans its own file, so the processed marks start afresh.
        IgesFileBuilder b = railFile();
        // The row is const, so the matrix pointer is set on a copy. All the surfaces get matrix
        // 11, also the rows that do not name it, which lets the matrix be checked in the same way
        // for each.
        const int de = b.entity(Entity(c.row).transformation(11));
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        file.scan().create_entity_table();
        iges_ruledsurf_118 s(de, file.scan());
        EXPECT_EQ(s.is_Valid(), c.valid);
        // Processed marks are indexed from 0 by entry, not by D line: DE 15 is entry (15 - 1) / 2
        // = 7. A refused surface must leave its entry unmarked.
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2) != 0, c.valid);
        // The entry names matrix 11 in the refused rows too, yet a refused surface must end up
        // without it.
        EXPECT_EQ(s.get_xform().IsValid(), c.valid);
        EXPECT_EQ(messages.has(838), c.message838);
        if (c.message838) {
            EXPECT_EQ(messages.last(838)->text,
                      "Directrix for surface #118 is composite curve, not supported.");
        }
        // A refused surface need not have rails, so the checks below, which go through the rail
        // handles, are for valid rows.
        if (!c.valid)
            continue;
        ASSERT_TRUE(s.get_first_entity().IsValid());
        ASSERT_TRUE(s.get_second_entity().IsValid());
        EXPECT_EQ(s.get_first_entity()->entity_id(), c.firstType);
        EXPECT_EQ(s.get_second_entity()->entity_id(), c.secondType);
        EXPECT_EQ(s.get_direction(), c.dirflg);
        EXPECT_EQ(s.get_developable(), c.devflg);
        EXPECT_EQ(s.get_xform()->getElement(0, 3), 5.0);
        // The rails are the entity cache's objects, shared with every other referrer.
        EXPECT_EQ(iges_readEntity(s.get_first_entity()->DE_line(), file.scan()),
                  s.get_first_entity());
        EXPECT_EQ(iges_readEntity(s.get_second_entity()->DE_line(), file.scan()),
                  s.get_second_entity());
    }
}

TEST(RuledSurf118, SelfReferenceYieldsNoSurface)
{
    // A ruled surface whose first rail is itself.
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    // The record has to hold its own DE number, so the number is asked for before the entity is
    // added. It is 3 here, which makes the record "118,3,1,1,0;".
    const int de = b.next_de();
    b.entity(118, record(de, 1));
    ScannedFixture file(b);
    file.scan().create_entity_table();
    {
        // Through the factory the entry is being built when its rail asks for it: the rail
        // is empty, the surface refused, and the cycle is reported.
        kiges_test::SinkCapture sink;
        EXPECT_FALSE(iges_readSurface(de, file.scan()).IsValid());
        EXPECT_NE(sink.text().find("refers to itself"), std::string::npos);
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2), 0);
    }
    // Read on its own, the rail is the nested read of the same entry, which was refused: the
    // rail is kept but invalid, and the surface cannot be written with it.
    iges_ruledsurf_118 direct(de, file.scan());
    // The handle's IsValid() says that there is an object; is_Valid() on the next line asks the
    // object for its own state. Here the first is true and the second false.
    ASSERT_TRUE(direct.get_first_entity().IsValid());
    EXPECT_FALSE(direct.get_first_entity()->is_Valid());
    EntityWriteSession session;
    EXPECT_EQ(direct.write_to_iges_file(session.de(), session.pd()), 0);
    // The second rail is a sound line, but it is not written either: the refusal comes before any
    // output.
    EXPECT_TRUE(session.deLines().empty());
    EXPECT_TRUE(session.pdLines().empty());
}

// ---- Transformation and copies ---------------------------------------------------------------

TEST(RuledSurf118, ApplyMovesTheSharedRails)
{
    // This line is the first rail of one surface and the second rail of the other, so moving the
    // first surface must show in the second.
    const iges_entityHandle shared = line(0, 0, 0, 1, 0, 0);
    const iges_entityHandle other = line(0, 1, 0, 1, 1, 0);
    iges_ruledsurf_118 a(shared, other, 0, 0, matrix({1, 0, 0, 2, 0, 1, 0, 3, 0, 0, 1, 4}));
    iges_ruledsurf_118 b(line(0, 0, 1, 1, 0, 1), shared, 0, 0, iges_xform_124Handle());

    // A translation of 10 in x with a scale of 2, applied to a surface whose own matrix translates
    // by (2, 3, 4).
    a.apply(*matrix({1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0));
    // The rail is looked up through the surface that was not transformed, which shows that both
    // hold the same object.
    auto* moved = dynamic_cast<iges_curve*>(b.get_second_entity().get());
    ASSERT_NE(moved, nullptr);
    // M·T·p: the matrix is composed after the surface's own one; the rails take only its
    // scale.
    expectPoint(moved->getEndPoint(), 2, 0, 0);
    ASSERT_TRUE(moved->get_xform().IsValid());
    EXPECT_EQ(moved->get_xform()->getElement(0, 3), 0.0);
    // The scale acts on the old translation before the new one is added: 2 * 2 + 10 = 14, 2 * 3 +
    // 0 = 6 and 2 * 4 + 0 = 8. The scale itself went to the rails, so the surface's matrix keeps
    // scale 1.
    EXPECT_EQ(a.get_xform()->getElement(0, 3), 14.0);
    EXPECT_EQ(a.get_xform()->getElement(1, 3), 6.0);
    EXPECT_EQ(a.get_xform()->getElement(2, 3), 8.0);
    EXPECT_EQ(a.get_xform()->getScale(), 1.0);

    // A rail held in both places moves once.
    iges_entityHandle point(new iges_point_116(iges_genpoint3(1, 2, 3), nullptr));
    // This surface has no matrix of its own, so the translation goes to the rail itself. x goes
    // from 1 to 2; moving the rail once for each place would give 3.
    iges_ruledsurf_118 both(point, point, 0, 0, iges_xform_124Handle());
    both.apply(*matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}));
    expectPoint(dynamic_cast<iges_point_116*>(point.get())->getPoint(), 2, 2, 3);

    // Empty rails are passed over.
    iges_ruledsurf_118 empty;
    empty.apply(*matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}));
    // Starting at -1, outside the expected bounds, shows an output that was left unset.
    double u0 = -1, u1 = -1, v0 = -1, v1 = -1;
    empty.getBounds(&u0, &u1, &v0, &v1);
    EXPECT_EQ(std::vector<double>({u0, u1, v0, v1}), std::vector<double>({0, 1, 0, 1}));
}

TEST(RuledSurf118, CopiesShareRailsAndTransformation)
{
    IgesFileBuilder b = railFile();
    const int de = b.entity(Entity(118, record(1, 3)).transformation(11).label("RULED"));
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_ruledsurf_118 s(de, file.scan());
    ASSERT_TRUE(s.is_Valid());
    const iges_entityHandle handle = s.copy();
    auto* copy = dynamic_cast<iges_ruledsurf_118*>(handle.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->is_Valid());
    EXPECT_EQ(copy->DE_line(), de);
    // The label field is eight characters wide and right-justified, hence the three blanks before
    // the five letters.
    EXPECT_STREQ(copy->GetLabel(), "   RULED");
    // The handles are compared, not the geometry: applying a matrix to the copy would therefore
    // move the original's rails as well.
    EXPECT_EQ(copy->get_first_entity(), s.get_first_entity());
    EXPECT_EQ(copy->get_second_entity(), s.get_second_entity());
    EXPECT_EQ(copy->get_xform(), s.get_xform());
    EXPECT_EQ(copy->get_direction(), 1);
    EXPECT_FALSE(iges_ruledsurf_118().is_Valid());
}

// ---- Writing ---------------------------------------------------------------------------------

TEST(RuledSurf118, WritesRailsFirst)
{
    EntityWriteSession session;
    // Five entities first, so that the rails get DE numbers 11 and 13.
    std::vector<iges_entityHandle> before;
    for (int i = 0; i < 5; ++i) {
        before.push_back(line(i, 0, 0, i, 1, 0));
        ASSERT_EQ(before.back()->write_to_iges_file(session.de(), session.pd()), 1);
    }
    iges_ruledsurf_118 s(line(0, 0, 0, 1, 0, 0), line(0, 0, 0, 0, 0, 1), 1, 0,
                         iges_xform_124Handle());
    // The record prints the rails' DE numbers, so both rails must have been written before its
    // text can be formed.
    ASSERT_EQ(s.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(s.get_first_entity()->DE_line(), 11);
    EXPECT_EQ(s.get_second_entity()->DE_line(), 13);
    EXPECT_EQ(s.DE_line(), 15);
    const std::string data = session.pdData();
    const std::size_t at = data.find("118,11,13,1,0;");
    ASSERT_NE(at, std::string::npos);
    // Taking the rest of the data up to its end also shows that nothing follows the surface's
    // record.
    EXPECT_EQ(data.substr(at), "118,11,13,1,0;");
    // Written once.
    EXPECT_EQ(s.write_to_iges_file(session.de(), session.pd()), 1);
    // Eight entities with two D lines each: five lines, two rails and the surface. The second
    // write reported success but added nothing.
    EXPECT_EQ(session.deLines().size(), 16u);
}

TEST(RuledSurf118, TransformationIsWrittenBeforeTheRails)
{
    EntityWriteSession session;
    iges_ruledsurf_118 s(line(0, 0, 0, 1, 0, 0), line(0, 1, 0, 1, 1, 0), 0, 1,
                         matrix({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0}));
    ASSERT_EQ(s.write_to_iges_file(session.de(), session.pd()), 1);
    const std::vector<std::string> d = session.deLines();
    ASSERT_EQ(d.size(), 8u);
    // Even indexes are the first D line of each entry, whose first eight columns hold the entity
    // type, right-justified.
    EXPECT_EQ(d[0].substr(0, 8), "     124");
    EXPECT_EQ(d[2].substr(0, 8), "     110");
    EXPECT_EQ(d[4].substr(0, 8), "     110");
    EXPECT_EQ(d[6].substr(0, 8), "     118");
    // The matrix took DE 1, which moves the rails to 3 and 5 in the record checked below.
    EXPECT_EQ(s.get_xformPtr(), 1);
    EXPECT_NE(session.pdData().find("118,3,5,0,1;"), std::string::npos);
}

TEST(RuledSurf118, RefusesRailsThatCannotBeWritten)
{
    struct RefusalCase {
        const char* name;
        iges_entityHandle first, second;
    };
    iges_entityHandle invalid = line(0, 0, 0, 1, 0, 0);
    invalid->setValidity(false);
    // A line without points is valid but its writer refuses it.
    iges_entityHandle unwritable(new iges_line_110(iges_genpoint3Handle(), iges_genpoint3Handle(),
                                                    nullptr));
    const RefusalCase cases[] = {
        {"first rail missing", iges_entityHandle(), line(0, 0, 0, 1, 0, 0)},
        {"second rail missing", line(0, 0, 0, 1, 0, 0), iges_entityHandle()},
        {"invalid rail", line(0, 0, 0, 1, 0, 0), invalid},
        {"rail whose writer refuses", line(0, 0, 0, 1, 0, 0), unwritable},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        EntityWriteSession session;
        iges_ruledsurf_118 s(c.first, c.second, 0, 0, iges_xform_124Handle());
        EXPECT_EQ(s.write_to_iges_file(session.de(), session.pd()), 0);
        // Only the surface's record is ruled out. Whether a good first rail was already written
        // when the second one failed is left open here.
        EXPECT_EQ(session.pdData().find("118"), std::string::npos);
        EXPECT_FALSE(s.isWritten());
    }
    // No write under way: nothing is written, the rails neither.
    iges_entityHandle rail = line(0, 0, 0, 1, 0, 0);
    iges_ruledsurf_118 s(rail, line(0, 1, 0, 1, 1, 0), 0, 0, iges_xform_124Handle());
    // The sessions of the loop have ended, so stdout merely fills the file arguments.
    EXPECT_EQ(s.write_to_iges_file(stdout, stdout), 0);
    EXPECT_FALSE(rail->isWritten());
}

TEST(RuledSurf118, SecondFileNeverPrintsANumberOfTheFirst)
{
    iges_entityHandle first = line(0, 0, 0, 1, 0, 0);
    iges_entityHandle second = line(0, 1, 0, 1, 1, 0);
    iges_ruledsurf_118 s(first, second, 0, 0, iges_xform_124Handle());
    {
        EntityWriteSession session;
        iges_base_entity::startWriteNumbering();
        // This extra line takes DE 1 and pushes the rails to 3 and 5. In the second file they get
        // 1 and 3, so a number kept from the first file would show.
        ASSERT_EQ(line(5, 5, 5, 6, 6, 6)->write_to_iges_file(session.de(), session.pd()), 1);
        ASSERT_EQ(s.write_to_iges_file(session.de(), session.pd()), 1);
        EXPECT_NE(session.pdData().find("118,3,5,0,0;"), std::string::npos);
    }
    {
        // A new file: the rails are written again, under their new numbers.
        EntityWriteSession session;
        iges_base_entity::startWriteNumbering();
        ASSERT_EQ(s.write_to_iges_file(session.de(), session.pd()), 1);
        EXPECT_NE(session.pdData().find("118,1,3,0,0;"), std::string::npos);
    }
    {
        // A rail that became invalid is not written, and neither is the surface: its old
        // number (1) must not appear.
        EntityWriteSession session;
        iges_base_entity::startWriteNumbering();
        // The surface holds this same object, so it sees the change without being rebuilt.
        second->setValidity(false);
        EXPECT_EQ(s.write_to_iges_file(session.de(), session.pd()), 0);
        // The first rail is still valid but is not written either, because both rails are checked
        // before any output.
        EXPECT_TRUE(session.deLines().empty());
    }
}

TEST(RuledSurf118, RoundTripsThroughTheWriter)
{
    IgesFileBuilder b = railFile();
    const int arcToPoint = b.entity(Entity(118, record(3, 7)).transformation(11));
    // The counterpart of the first surface: form 1, both flags set, a composite and a point as
    // rails, and no matrix, so the check also covers a transformation that must stay absent.
    const int composite = b.entity(Entity(118, record(9, 5, ",1,1")).form(1));
    // Rails are compared by type and not by DE number, since writing numbers the entities anew.
    const auto check = [](iges_ruledsurf_118& second, const iges_ruledsurf_118Handle& first) {
        EXPECT_EQ(second.form(), first->form());
        EXPECT_EQ(second.get_direction(), first->get_direction());
        EXPECT_EQ(second.get_developable(), first->get_developable());
        EXPECT_EQ(second.get_first_entity()->entity_id(), first->get_first_entity()->entity_id());
        EXPECT_EQ(second.get_second_entity()->entity_id(),
                  first->get_second_entity()->entity_id());
        EXPECT_EQ(second.get_xform().IsValid(), first->get_xform().IsValid());
        if (second.get_xform().IsValid()) {
            EXPECT_EQ(second.get_xform()->getElement(0, 3), 5.0);
        }
    };
    roundTrip<iges_ruledsurf_118, iges_ruledsurf_118Handle>(b, {arcToPoint, composite}, check);
}

TEST(RuledSurf118, RegistryRowAndFactory)
{
    const iges_entityType* row = iges_entityRegistry::findType(iges_ruledsurf_118::kType);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->m_className, "iges_ruledsurf_118");
    IgesFileBuilder b = railFile();
    const int de = b.entity(118, record(1, 3));
    ScannedFixture file(b);
    file.scan().create_entity_table();
    const iges_surfaceHandle s = iges_readSurface(de, file.scan());
    ASSERT_TRUE(s.IsValid());
    EXPECT_EQ(s->entity_id(), 118);
}

} // namespace
