// Offset curve 130: reading (values, pointers that give no curve, a curve based on itself,
// damaged records), the operations forwarded to the base curve, transformation, copies,
// writing, the read-write-read round trip and the registry row.
#include "iges_offsetcrv_130.h"

#include "curve_fixture.h"
#include "entity_fixture.h"
#include "iges_entity_registry.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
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

/// The record of an offset curve with the given pointers and flag; the reals are 0.5, 1.5,
/// 2.5, 3.5, the normal (0, 0, 1), the range 0 to 1.
std::string record(int base, int flag, int function)
{
    // The 2 and 1 after the function pointer are the function coordinate and the taper type, the
    // same in each record built here. For example record(1, 3, 5) gives
    // "130,1,3,5,2,1,0.5,1.5,2.5,3.5,0.,0.,1.,0.,1.;". The four reals differ from each other, so a
    // reader that swaps two of them is noticed.
    return "130," + std::to_string(base) + "," + std::to_string(flag) + "," +
           std::to_string(function) + ",2,1,0.5,1.5,2.5,3.5,0.,0.,1.,0.,1.;";
}

// ---- Reading ---------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    int base;     // 1 the line, 3 the point, 5 the function line, other values as they are
    // Expected back from getFlag() unchanged, even when it is outside 1 to 3.
    int flag;
    int function; // as base
    // Whether getCurve() and getFunctionCurve() must hold a curve after reading. A missing one
    // does not make the offset curve invalid.
    bool hasBase;
    bool hasFunction;
};

// Each case builds a new file, so no cached curve from one case can satisfy the next. The pointers
// vary while the other fields must arrive unchanged: a bad pointer costs the curve it names and
// nothing else.
TEST(OffsetCrv130, ReadsAndKeepsWhatIsThere)
{
    kiges_test::record_messages();
    const ReadCase cases[] = {
        {"uniform, no function curve", 1, 1, 0, true, false},
        {"by a function curve", 1, 3, 5, true, true},
        {"flag outside 1 to 3", 1, 7, 0, true, false},
        {"function curve missing for flag 3", 1, 3, 0, true, false},
        {"base that is not a curve", 3, 1, 0, false, false},
        {"no base", 0, 1, 0, false, false},
        {"base beyond the D section", 99, 1, 0, false, false},
        {"even base pointer (the second line of the base)", 2, 1, 0, true, false},
        {"negative function pointer", 1, 3, -5, true, false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        b.entity(110, "110,1.,2.,3.,4.,5.,6.;");
        b.entity(116, "116,1.,1.,1.;");
        b.entity(110, "110,0.,0.,0.,1.,1.,0.;");
        b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
        const int de = b.entity(Entity(130, record(c.base, c.flag, c.function)).transformation(7));
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        // The entity table has to exist before the constructor runs, because the constructor
        // follows pointers to other entries and marks its own entry as processed.
        file.scan().create_entity_table();
        iges_offsetcrv_130 offset(de, file.scan());
        // Validity follows from a readable record, not from the curves it points to, so this also
        // holds for the cases with no base.
        EXPECT_TRUE(offset.is_Valid());
        // The table index counts entries from 0, while DE numbers are odd and start at 1: DE 9
        // gives (9 - 1) / 2 = 4.
        EXPECT_TRUE(file.scan().is_processed((de - 1) / 2) != 0);
        EXPECT_EQ(offset.getCurve().IsValid(), c.hasBase);
        EXPECT_EQ(offset.getFunctionCurve().IsValid(), c.hasFunction);
        EXPECT_EQ(offset.getFlag(), c.flag);
        EXPECT_EQ(offset.getFunctionCoordinate(), 2);
        EXPECT_EQ(offset.getTaperType(), 1);
        EXPECT_EQ(offset.getD1(), 0.5);
        EXPECT_EQ(offset.getTD1(), 1.5);
        EXPECT_EQ(offset.getD2(), 2.5);
        EXPECT_EQ(offset.getTD2(), 3.5);
        expectPoint(offset.getNormal(), 0, 0, 1);
        EXPECT_EQ(offset.getTT1(), 0.0);
        EXPECT_EQ(offset.getTT2(), 1.0);
        ASSERT_TRUE(offset.get_xform().IsValid());
        // Element (0, 3) is the x translation of the matrix at DE 7. It is checked without a base
        // too, so a lost base must not cost the transformation.
        EXPECT_EQ(offset.get_xform()->getElement(0, 3), 5.0);
        if (c.hasBase) {
            // The base curve is the cached, shared object.
            EXPECT_EQ(iges_readCurve(1, file.scan()), offset.getCurve());
            // These are the plain ends of the base line. Neither the distance 0.5 nor the curve's
            // own translation of 5 in x is applied, which would have given x = 6 at the start.
            expectPoint(offset.getStartPoint(), 1, 2, 3);
            expectPoint(offset.getEndPoint(), 4, 5, 6);
            EXPECT_EQ(offset.getStartParam(), 0.0);
            EXPECT_EQ(offset.getEndParam(), 1.0);
        } else {
            // With nothing to forward to, the points come back as -11111 in each coordinate and
            // both parameters as 0, so the parameter range is empty instead of 0 to 1.
            expectPoint(offset.getStartPoint(), -11111, -11111, -11111);
            expectPoint(offset.getEndPoint(), -11111, -11111, -11111);
            EXPECT_EQ(offset.getStartParam(), 0.0);
            EXPECT_EQ(offset.getEndParam(), 0.0);
            // Nothing is asserted afterwards: the step passes if reversing without a base returns
            // without dereferencing the null handle.
            offset.reverse();
        }
    }
}

// Tells a record that cannot be read from one that is merely short. The first makes the curve
// invalid, the second leaves it valid with zeros in the absent fields.
TEST(OffsetCrv130, DamagedRecords)
{
    struct DamagedCase {
        const char* name;
        // A whole entry instead of a record string, so that a case can also change the directory
        // data, as the first one does with its parameter pointer.
        Entity row;
        bool valid;
    };
    const DamagedCase cases[] = {
        {"PD pointer beyond the P section", Entity(130, record(0, 1, 0)).pd_pointer(40), false},
        {"no record delimiter", Entity(130, "130,0,1,0,2,1,0.5"), false},
        {"absent reals read as 0", Entity(130, "130,0,1;"), true},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        const int de = b.entity(c.row);
        ScannedFixture file(b);
        file.scan().create_entity_table();
        iges_offsetcrv_130 offset(de, file.scan());
        EXPECT_EQ(offset.is_Valid(), c.valid);
        // The first two cases do carry 0.5 for D1 in their text, yet 0 is expected: a refused
        // record leaves no partly read values behind.
        EXPECT_EQ(offset.getD1(), 0.0);
        EXPECT_EQ(offset.getTT2(), 0.0);
    }
}

TEST(OffsetCrv130, BasedOnItselfHoldsNoBase)
{
    kiges_test::record_messages();
    IgesFileBuilder b;
    // The file's sole entry gets DE 1, so both pointers in record(1, 1, 1) lead back to the curve
    // being read. An unguarded reader would recurse without end.
    const int de = b.entity(130, record(1, 1, 1));
    ScannedFixture file(b);
    file.scan().create_entity_table();
    // The capture has to be in place before the read, since the message is issued while the
    // pointers are being followed.
    kiges_test::SinkCapture sink;
    // Reading goes through the factory here, not the constructor: the outer call gives a curve,
    // while the nested calls for the same DE give null handles that end up as base and function
    // curve.
    iges_curveHandle curve = iges_readCurve(de, file.scan());
    ASSERT_TRUE(curve.IsValid());
    const auto* offset = dynamic_cast<const iges_offsetcrv_130*>(curve.get());
    // A failed cast gives null, so this stops the test before the pointer is used below.
    ASSERT_NE(offset, nullptr);
    EXPECT_TRUE(offset->is_Valid());
    EXPECT_FALSE(offset->getCurve().IsValid());
    EXPECT_FALSE(offset->getFunctionCurve().IsValid());
    EXPECT_NE(sink.text().find("(DE: 1) refers to itself"), std::string::npos);
    expectPoint(offset->getStartPoint(), -11111, -11111, -11111);
    // Copying must cope with the null base as well; the copy then reports the start parameter 0 of
    // a curve without one.
    EXPECT_EQ(curve->make_copy()->getStartParam(), 0.0);
}

// ---- Curve operations, transformation and copies ---------------------------------------------

TEST(OffsetCrv130, ReversesItsBaseAndTakesATransformation)
{
    IgesFileBuilder b;
    const int line = b.entity(110, "110,1.,2.,3.,4.,5.,6.;");
    const int de = b.entity(130, record(line, 1, 0));
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_offsetcrv_130 offset(de, file.scan());
    ASSERT_TRUE(offset.getCurve().IsValid());
    // Neither setter may move the curve: the start stays at the base's (1, 2, 3) after a new start
    // point (9, 9, 9) and an end given as the parameter 0.5.
    offset.setStartPoint(iges_genpoint3(9, 9, 9));
    offset.setEndPoint(0.5);
    expectPoint(offset.getStartPoint(), 1, 2, 3);
    // Reversal is carried out on the base object itself, so it shows both through getCurve() and
    // through the forwarded start point. Whoever shares that base sees it reversed too.
    offset.reverse();
    expectPoint(offset.getCurve()->getStartPoint(), 4, 5, 6);
    expectPoint(offset.getStartPoint(), 4, 5, 6);

    // The twelve values are three rows of four, with the translation last in each row: a quarter
    // turn about z and 1 in x. The scale 3 is given separately.
    const iges_xform_124Handle tripling = matrix({0, -1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0}, 3.0);
    offset.apply(*tripling);
    // Distances are lengths and take the scale: 0.5 * 3 = 1.5 and 2.5 * 3 = 7.5. TD1, TD2 and the
    // range TT1 to TT2 are not scaled, so they keep the values of the record.
    EXPECT_EQ(offset.getD1(), 1.5);
    EXPECT_EQ(offset.getD2(), 7.5);
    EXPECT_EQ(offset.getTD1(), 1.5);
    EXPECT_EQ(offset.getTD2(), 3.5);
    EXPECT_EQ(offset.getTT1(), 0.0);
    EXPECT_EQ(offset.getTT2(), 1.0);
    // The turn is about z, the direction of the normal, so (0, 0, 1) is expected whether or not
    // the normal is turned.
    expectPoint(offset.getNormal(), 0, 0, 1);
    ASSERT_TRUE(offset.get_xform().IsValid());
    // The curve must hold a matrix of its own with scale 1, because the 3 has already gone into
    // the distances. Keeping the caller's object would count the scale twice. Element (1, 0) shows
    // that the rotation is kept.
    EXPECT_NE(offset.get_xform(), tripling);
    EXPECT_EQ(offset.get_xform()->getScale(), 1.0);
    EXPECT_EQ(offset.get_xform()->getElement(1, 0), 1.0);
    // The base curve is not touched.
    expectPoint(offset.getCurve()->getStartPoint(), 4, 5, 6);
    EXPECT_FALSE(offset.getCurve()->get_xform().IsValid());
    // Applying without an argument must not multiply the scale in again, so D1 stays at 1.5.
    offset.apply();
    EXPECT_EQ(offset.getD1(), 1.5);
}

// Covers both copy calls, a curve with and without a function curve, and an empty one. The copies
// own new curves, which matters because reverse() changes the base in place: a shared base would
// let a copy reverse its source.
TEST(OffsetCrv130, CopiesCopyTheirCurves)
{
    IgesFileBuilder b;
    const int line = b.entity(110, "110,1.,2.,3.,4.,5.,6.;");
    const int function = b.entity(110, "110,0.,0.,0.,1.,1.,0.;");
    b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
    // This curve has a matrix and a level but no function curve; the next has a function curve and
    // no matrix. Between them each optional part is copied once present and once absent.
    const int without = b.entity(Entity(130, record(line, 1, 0)).level(9).transformation(5));
    const int with = b.entity(130, record(line, 3, function));
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_offsetcrv_130 plain(without, file.scan());
    iges_offsetcrv_130 functional(with, file.scan());

    iges_curveHandle copy = plain.make_copy();
    const auto* c = dynamic_cast<const iges_offsetcrv_130*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->is_Valid());
    EXPECT_FALSE(c->getFunctionCurve().IsValid());
    ASSERT_TRUE(c->getCurve().IsValid());
    // The handles must differ while the geometry agrees, which is what tells a deep copy from a
    // shared one. The same is asked of the matrix below.
    EXPECT_NE(c->getCurve(), plain.getCurve());
    expectPoint(c->getStartPoint(), 1, 2, 3);
    EXPECT_EQ(c->getFlag(), 1);
    EXPECT_EQ(c->getD2(), 2.5);
    expectPoint(c->getNormal(), 0, 0, 1);
    EXPECT_EQ(c->getTT2(), 1.0);
    ASSERT_TRUE(c->get_xform().IsValid());
    EXPECT_NE(c->get_xform(), plain.get_xform());
    EXPECT_EQ(c->get_xform()->getElement(0, 3), 5.0);
    // The level 9 of the source is not carried over by make_copy(); the copy starts at 0.
    EXPECT_EQ(c->level(), 0);

    // copy() returns a general entity handle, so the cast also checks that the result has the full
    // type.
    iges_entityHandle second = functional.copy();
    const auto* f = dynamic_cast<const iges_offsetcrv_130*>(second.get());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->getFunctionCurve().IsValid());
    EXPECT_NE(f->getFunctionCurve(), functional.getFunctionCurve());
    expectPoint(f->getFunctionCurve()->getEndPoint(), 1, 1, 0);
    EXPECT_FALSE(f->get_xform().IsValid());

    iges_offsetcrv_130 empty;
    EXPECT_FALSE(empty.is_Valid());
    // Copying an invalid curve gives an object that is itself invalid, not a null handle, so the
    // caller can use the result without a null test.
    iges_curveHandle emptyCopy = empty.make_copy();
    EXPECT_FALSE(emptyCopy->is_Valid());
    EXPECT_FALSE(static_cast<iges_offsetcrv_130*>(emptyCopy.get())->getCurve().IsValid());
}

// ---- Writing ---------------------------------------------------------------------------------

TEST(OffsetCrv130, WritesItsCurvesFirst)
{
    IgesFileBuilder b;
    const int line = b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    const int function = b.entity(110, "110,0.,0.,0.,1.,1.,0.;");
    const int de = b.entity(130, "130," + std::to_string(line) + ",3," +
                                     std::to_string(function) +
                                     ",2,1,0.5,1.5,-2.5,3.5,0.,0.,1.,0.25,0.75;");
    const int lonely = b.entity(130, "130,0,1,0,0,1,2.,0.,2.,0.,0.,0.,1.,0.,1.;");
    // Pointer 99 is beyond the D section, so this curve holds no base after reading, just like the
    // one before it with pointer 0.
    const int unwritable = b.entity(130, "130,99,1,0,0,1,2.,0.,2.,0.,0.,0.,1.,0.,1.;");
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_offsetcrv_130 offset(de, file.scan());
    iges_offsetcrv_130 without(lonely, file.scan());
    iges_offsetcrv_130 missing(unwritable, file.scan());

    EntityWriteSession session;
    // One session takes all the writes of this test, so the DE numbers run on from call to call.
    // The curves get 1 and 3 and the offset curve 5, because its record can print their numbers
    // only once they have been assigned.
    EXPECT_EQ(offset.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData(), "110,0.,0.,0.,1.,0.,0.;110,0.,0.,0.,1.,1.,0.;"
                                "130,1,3,3,2,1,0.5,1.5,-2.5,3.5,0.,0.,1.,0.25,0.75;");
    // Writing the same object again reports success but adds nothing: three entities at two lines
    // each still make 6 lines.
    EXPECT_EQ(offset.write_to_iges_file(session.de(), session.pd()), 1);
    std::vector<std::string> d = session.deLines();
    ASSERT_EQ(d.size(), 6u);
    // Index 4 is the first line of the third entry. The entity type stands right-aligned in a
    // field of 8 columns.
    EXPECT_EQ(d[4].substr(0, 8), "     130");

    // Remembers what is there already, so that the comparison below sees just the text added by
    // the next two writes.
    const std::string before = session.pdData();
    EXPECT_EQ(without.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(missing.write_to_iges_file(session.de(), session.pd()), 1);
    // A missing base is printed as 0. The 99 from the input is gone, since the pointer is made
    // from the held curve and not from the number once read.
    EXPECT_EQ(session.pdData().substr(before.size()),
              "130,0,1,0,0,1,2.,0.,2.,0.,0.,0.,1.,0.,1.;130,0,1,0,0,1,2.,0.,2.,0.,0.,0.,1.,0.,1.;");

    iges_offsetcrv_130 invalid;
    // An invalid curve returns 0 and leaves the session alone: five entities were written, and 5 *
    // 2 = 10 lines remain.
    EXPECT_EQ(invalid.write_to_iges_file(session.de(), session.pd()), 0);
    EXPECT_EQ(session.deLines().size(), 10u);
}

// The record uses values that differ from the defaults and from one another, including a negative
// distance and an exponent, so a field that is dropped or swapped on either way shows up.
TEST(OffsetCrv130, RoundTripKeepsEveryField)
{
    IgesFileBuilder b;
    const int line = b.entity(110, "110,1.,2.,3.,4.,5.,6.;");
    const int function = b.entity(110, "110,0.,0.,0.,1.,1.,0.;");
    b.entity(124, "124,0.,-1.,0.,2.5,1.,0.,0.,0.,0.,0.,1.,-7.;");
    const int de = b.entity(Entity(130, "130," + std::to_string(line) + ",2," +
                                            std::to_string(function) +
                                            ",1,2,-0.125,0.25,1.E3,0.75,0.6,0.8,0.,-1.,2.;")
                                .transformation(5)
                                .level(6)
                                .label("OFF"));
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_offsetcrv_130 first(de, file.scan());
    ASSERT_TRUE(first.is_Valid());

    EntityWriteSession session;
    ASSERT_EQ(first.write_to_iges_file(session.de(), session.pd()), 1);
    // The written text is scanned as a new file with its own entity table, so nothing can be
    // answered from the objects of the first one.
    ScannedFixture again(session.fileText());
    ASSERT_TRUE(again.ok());
    again.scan().create_entity_table();
    // DE_line() is asked after the write, when it gives the position in the new file.
    iges_offsetcrv_130 second(first.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    ASSERT_TRUE(second.getCurve().IsValid());
    ASSERT_TRUE(second.getFunctionCurve().IsValid());
    expectPoint(second.getStartPoint(), 1, 2, 3);
    expectPoint(second.getFunctionCurve()->getEndPoint(), 1, 1, 0);
    EXPECT_EQ(second.getFlag(), 2);
    EXPECT_EQ(second.getFunctionCoordinate(), 1);
    EXPECT_EQ(second.getTaperType(), 2);
    EXPECT_EQ(second.getD1(), -0.125);
    EXPECT_EQ(second.getTD1(), 0.25);
    EXPECT_EQ(second.getD2(), 1000.0);
    EXPECT_EQ(second.getTD2(), 0.75);
    expectPoint(second.getNormal(), 0.6, 0.8, 0);
    EXPECT_EQ(second.getTT1(), -1.0);
    EXPECT_EQ(second.getTT2(), 2.0);
    EXPECT_EQ(second.level(), 6);
    // Labels fill 8 columns and are right-aligned, so the three letters come back behind five
    // blanks.
    EXPECT_STREQ(second.GetLabel(), "     OFF");
    ASSERT_TRUE(second.get_xform().IsValid());
    EXPECT_EQ(second.get_xform()->getElement(0, 3), 2.5);
}

TEST(OffsetCrv130, RegistryRow)
{
    const iges_entityType* row = iges_entityRegistry::find(130, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->m_className, "iges_offsetcrv_130");
    ASSERT_NE(row->m_copy, nullptr);
    iges_offsetcrv_130 offset;
    // A default curve is invalid. It is made valid first so that the last check proves that the
    // copy takes the validity over.
    offset.setValidity(true);
    // The row's function takes a general entity, so this checks that the registry entry leads to a
    // copy of the right type, 130.
    iges_entityHandle copy = row->m_copy(offset);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(copy->entity_id(), 130);
    EXPECT_TRUE(copy->is_Valid());
}

} // namespace
