// Subfigure definition 308 and singular instance 408: names that hold the delimiter, the
// members a definition takes, definitions that reach themselves, shared definitions, the
// scale, colours, the member list, transformations and unit changes, writing, an assembly read,
// written and read again, and the real samples' subfigures.
#include "iges_subfiginst_408.h"
#include "iges_subfigdef_308.h"

#include "assembly_fixture.h"
#include "entity_fixture.h"
#include "iges_abort.h"
#include "iges_abort_testing.h"
#include "iges_api_read.h"
#include "iges_api_write.h"
#include "iges_color_314.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_associate_402.h"
#include "iges_line_110.h"
#include "iges_options.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "samples.h"
#include "scan_fixture.h"
#include "temp_files.h"
#include "test_entity_rows.h"
#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::ScopedReadOptions;
using kiges_test::SinkCapture;

using kiges_test::CachedFixture;
using kiges_test::memberDEs;

constexpr const auto& kLineA = kiges_test::kAssemblyLineA;
constexpr const auto& kLineB = kiges_test::kAssemblyLineB;

// Identity rotation with the offsets as the fourth value of each row. std::to_string writes six
// decimals, so an offset of 10 appears as 10.000000.
std::string translationRecord(double tx, double ty, double tz)
{
    return "124,1.,0.,0.," + std::to_string(tx) + ",0.,1.,0.," + std::to_string(ty) +
           ",0.,0.,1.," + std::to_string(tz) + ";";
}

// Holds the outcome of one read. The handles in out keep the entities usable after the file that
// was read has been removed.
struct ReadResult {
    int answer = 0;
    int roots = 0;
    ZEMODynamicArray<iges_entityHandle> out;
    // Lists the entity type numbers in root order, so a test can compare the whole result with one
    // vector.
    std::vector<int> types() const
    {
        std::vector<int> t;
        for (int i = 0; i < out.Count(); ++i)
            t.push_back(out[i]->entity_id());
        return t;
    }
};

// The root count and the entity array are filled through references, so both belong to the
// returned result even when the answer reports a failure.
ReadResult readPath(const std::string& path)
{
    ReadResult r;
    r.answer = api_iges_read(ZEMOFilePath(path), 0, r.roots, r.out);
    return r;
}

ReadResult readFile(const IgesFileBuilder& b)
{
    // The directory lives until the return expression has been evaluated, so the file exists
    // throughout the read and is gone afterwards.
    kiges_test::TempDir dir;
    return readPath(b.write(dir, "subfigure.igs"));
}

// ---- Names and members -----------------------------------------------------------------------

TEST(Subfigure308, NamesHoldingTheDelimiterStillFindTheCountAndMembers)
{
    struct Case {
        const char* name;
        char delimiter;
        const char* params;
        const char* expected;
    };
    // The count before H decides where the name ends, not the next delimiter. In 3HAB,, the three
    // characters are "AB," and the second comma separates the name from the member count 2. A
    // parser that split at delimiters first would take the wrong field as the count. An empty
    // field instead of a string gives the name "Unknown", while 0H is a real, empty name.
    const Case cases[] = {
        {"plain", ',', "308,0,4HPART,2,1,3;", "PART"},
        {"two commas", ',', "308,0,5HA,B,C,2,1,3;", "A,B,C"},
        {"ends with the delimiter", ',', "308,0,3HAB,,2,1,3;", "AB,"},
        {"only delimiters", ',', "308,0,2H,,,2,1,3;", ",,"},
        {"starts with the delimiter", ',', "308,0,2H,X,2,1,3;", ",X"},
        {"empty name", ',', "308,0,0H,2,1,3;", ""},
        {"not a string", ',', "308,0,,2,1,3;", "Unknown"},
        {"own delimiter", '/', "308/0/5HA/B,C/2/1/3;", "A/B,C"},
        {"own delimiter at the end", '/', "308/0/2HA//2/1/3;", "A/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        b.delimiters(c.delimiter, ';');
        const std::string d(1, c.delimiter);
        // The two lines take directory entries 1 and 3, because an entity occupies two directory
        // lines. Their records must use the case's delimiter too, as the whole file shares one.
        b.entity(110, "110" + d + "0." + d + "0." + d + "0." + d + "1." + d + "0." + d + "0.;");
        b.entity(110, "110" + d + "0." + d + "0." + d + "0." + d + "0." + d + "1." + d + "0.;");
        const int de = b.entity(308, c.params);
        CachedFixture file(b);
        iges_subfigdef_308 definition(de, file.scan());
        EXPECT_TRUE(definition.is_Valid());
        EXPECT_STREQ(definition.get_name(), c.expected);
        // Finding exactly these two members shows that both the count and the pointers after the
        // name were read from the right place.
        EXPECT_EQ(memberDEs(definition), (std::vector<int>{1, 3}));
    }
}

TEST(Subfigure308, TakesMembersUnderTheReadOptionsWithDependentAndListedOnes)
{
    struct Case {
        const char* name;
        int wires, points, dimensions;
        std::vector<int> members;
    };
    // The last pointer, 2, is the second line of entry 1, which is then listed twice.
    const Case cases[] = {
        {"everything", 1, 1, 1, {1, 3, 5, 7, 9, 1}},
        {"no wires", 0, 1, 1, {5}},
        {"no points", 1, 0, 1, {1, 3, 7, 9, 1}},
        {"no dimensions", 1, 1, 0, {1, 3, 5, 9, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedReadOptions options;
        iges_options::set_ir_read_Wires(c.wires);
        iges_options::set_ir_read_FreePoint(c.points);
        iges_options::set_ir_read_Dimension(c.dimensions);
        IgesFileBuilder b;
        b.entity(110, kLineA);                                 // 1
        b.entity(Entity(110, kLineB).status("00010000"));      // 3 physically dependent
        b.entity(116, "116,1.,2.,3.;");                        // 5 point
        b.entity(Entity(110, kLineA).status("00000100"));      // 7 annotation
        b.entity(110, kLineB);                                 // 9 in a group already
        b.entity(402, "402,1,9;", 7);                          // 11
        // Seven pointers are listed but at most six members result: 2 resolves to entry 1 and adds
        // it again, and the closing 0 adds nothing.
        const int de = b.entity(308, "308,0,1HA,7,1,3,5,7,9,2,0;");
        CachedFixture file(b);
        // The group is built before the definition so that entry 9 is already in a list when the
        // definition reads its pointers. It must still become a member.
        iges_associate_402 group(11, file.scan());
        iges_subfigdef_308 definition(de, file.scan());
        EXPECT_EQ(memberDEs(definition), c.members);
        // Being taken as a member marks an entity as listed, whatever its dependency status was
        // before.
        for (int i = 0; i < definition.count(); ++i)
            EXPECT_TRUE(definition.get_entity(i)->isInList());
    }
}

TEST(Subfigure308, CountBeyondTheRecordAndAbort)
{
    IgesFileBuilder b;
    b.entity(110, kLineA);
    // The count claims a million members where one pointer follows. The commas in the name also
    // make sure that the available pointers are counted from the end of the name.
    const int de = b.entity(308, "308,0,5HA,B,C,1000000,1;");
    {
        CachedFixture file(b);
        SinkCapture sink;
        iges_subfigdef_308 definition(de, file.scan());
        EXPECT_TRUE(definition.is_Valid());
        EXPECT_EQ(memberDEs(definition), (std::vector<int>{1}));
        // The reader is expected to keep the one real member, stay valid and report the mismatch
        // in a message.
        EXPECT_NE(sink.text().find("its record holds 1"), std::string::npos) << sink.text();
    }
    // A new fixture gives the aborted read its own cache, so no entity built in the block above
    // can be reused.
    CachedFixture file(b);
    iges_testing_resetAbort();
    // A callback that returns 1 requests an abort. The abort state is reset before it is
    // installed, so that nothing left over from an earlier test decides the outcome.
    iges_set_callback_function([] { return 1; });
    iges_subfigdef_308 aborted(de, file.scan());
    // Reset before the check, since the abort state outlives this test and would otherwise reach
    // the following ones.
    iges_testing_resetAbort();
    EXPECT_FALSE(aborted.is_Valid());
}

TEST(Subfigure308, CopiousSectionLinesBecomeLineMembers)
{
    IgesFileBuilder b;
    // The record holds four points at a common height of zero: (0,0), (1,0), (1,1) and (0,1). Form
    // 31 draws them in pairs, so two separate lines result, not a polyline of three.
    b.entity(106, "106,1,4,0.,0.,0.,1.,0.,1.,1.,0.,1.;", 31);
    const int de = b.entity(308, "308,0,1HA,1,1;");
    CachedFixture file(b);
    iges_subfigdef_308 definition(de, file.scan());
    ASSERT_TRUE(definition.is_Valid());
    ASSERT_EQ(definition.count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(definition.get_entity(i)->entity_id(), 110);
        EXPECT_TRUE(definition.get_entity(i)->isInList());
    }
    // The two lines stand in for the copious data entity, which itself is not put into the member
    // list.
    EXPECT_FALSE(iges_getCachedEntity(file.scan(), 1)->isInList());
}

// ---- Definitions that reach themselves ---------------------------------------------------------

TEST(Subfigure308, DefinitionsThatReachThemselvesEndAndLeaveTheCycleOut)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> rows;
        // Types of the entities the read must return. An empty list still goes with the answer 1:
        // a cycle is not a failed read.
        std::vector<int> rootTypes;
    };
    // Entries are numbered 1, 3, 5 and so on by row. In the third case definition 1 lists group 3,
    // which holds instance 5, which names definition 1 again. The line at entry 7 lies outside
    // that loop and keeps the definition from being empty. In the first two cases nothing but the
    // loop is listed, so no root comes out.
    const Case cases[] = {
        {"a definition listing itself",
         {{308, "308,0,1HA,1,1;"}, {408, "408,1;"}},
         {}},
        {"a definition whose only member instances it",
         {{308, "308,0,1HA,1,3;"}, {408, "408,1;"}},
         {}},
        {"definition, group, instance, definition",
         {{308, "308,0,1HA,2,3,7;"}, {402, "402,1,5;"}, {408, "408,1;"}, {110, kLineA}},
         {408}},
        {"two definitions instancing each other",
         {{308, "308,0,1HA,2,3,9;"},
          {408, "408,5;"},
          {308, "308,0,1HC,1,7;"},
          {408, "408,1;"},
          {110, kLineA}},
         {408, 408}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedReadOptions options;
        IgesFileBuilder b;
        // The group row needs form 7 to be read as an associativity of entities; the other rows
        // use form 0.
        for (const auto& row : c.rows)
            b.entity(row.first, row.second, row.first == 402 ? 7 : 0);
        SinkCapture sink;
        ReadResult r = readFile(b);
        EXPECT_EQ(r.answer, 1);
        EXPECT_EQ(r.types(), c.rootTypes);
        for (int i = 0; i < r.out.Count(); ++i) {
            auto* instance = dynamic_cast<iges_subfiginst_408*>(r.out[i].get());
            ASSERT_NE(instance, nullptr);
            EXPECT_TRUE(instance->is_Valid());
            ASSERT_TRUE(instance->get_subfigdef().IsValid());
            // A returned instance must have something to show: leaving out the cycle may shorten a
            // definition but not empty it.
            EXPECT_GE(instance->get_subfigdef()->count(), 1);
        }
    }
}

TEST(Subfigure308, InstancesShareTheirDefinitionAndRefuseOtherTypes)
{
    IgesFileBuilder b;
    b.entity(110, kLineA);                        // 1
    const int def = b.entity(308, "308,0,1HA,1,1;");
    // The entries here are 1 for the line, 3 for the definition and 5, 7, 9 and 11 for the
    // instances. This one gives a position and scale, the next relies on the defaults.
    const int first = b.entity(408, "408,3,1.,2.,3.,4.;");
    const int second = b.entity(408, "408,3;");
    const int wrong = b.entity(408, "408,1;");    // names the line
    const int none = b.entity(408, "408,0;");
    CachedFixture file(b);
    iges_subfiginst_408 a(first, file.scan());
    iges_subfiginst_408 c(second, file.scan());
    EXPECT_TRUE(a.is_Valid());
    EXPECT_TRUE(c.is_Valid());
    // Pointer equality, not equal content: both instances must resolve entry 3 through the cache.
    // With two copies, a change made through one instance would be missed by the other.
    EXPECT_EQ(a.get_subfigdef().get(), c.get_subfigdef().get());
    EXPECT_EQ(a.get_subfigdef().get(), iges_getCachedEntity(file.scan(), def).get());
    EXPECT_DOUBLE_EQ(a.get_x(), 1.0);
    EXPECT_DOUBLE_EQ(a.get_z(), 3.0);
    EXPECT_DOUBLE_EQ(a.get_scale(), 4.0);

    // The capture starts after the two good instances, so the message searched for below comes
    // from the wrong reference.
    SinkCapture sink;
    iges_subfiginst_408 w(wrong, file.scan());
    EXPECT_FALSE(w.is_Valid());
    EXPECT_FALSE(w.get_subfigdef().IsValid());
    EXPECT_NE(sink.text().find("is not a Subfigure Definition"), std::string::npos);
    // The lookup function refuses the line at entry 1 on its own too, independently of the
    // instance that asked.
    EXPECT_FALSE(iges_readSubfigDef(1, file.scan()).IsValid());
    // A null definition pointer makes the instance invalid, just like a pointer to the wrong type.
    iges_subfiginst_408 n(none, file.scan());
    EXPECT_FALSE(n.is_Valid());
}

TEST(Subfigure408, ScaleDefaultsToOne)
{
    struct Case {
        const char* name;
        const char* params;
        double scale;
    };
    // A missing, blank or unreadable scale falls back to 1, but a number that reads as zero is
    // kept, and a lone point counts as such a number. The D in 1.5D1 is a Fortran exponent, so the
    // value is 15.
    const Case cases[] = {
        {"given", "408,1,0.,0.,0.,2.5;", 2.5},
        {"empty", "408,1,0.,0.,0.,;", 1.0},
        {"blank", "408,1,0.,0.,0.,  ;", 1.0},
        {"absent", "408,1,0.,0.,0.;", 1.0},
        {"all defaults", "408,1;", 1.0},
        {"not a number", "408,1,0.,0.,0.,X;", 1.0},
        {"explicit zero", "408,1,0.,0.,0.,0.;", 0.0},
        {"a point", "408,1,0.,0.,0.,.;", 0.0},
        {"exponent", "408,1,0.,0.,0.,1.5D1;", 15.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        // The definition points forward to entry 5, which is written after the instance, so
        // resolving it cannot depend on file order.
        b.entity(308, "308,0,1HA,1,5;"); // 1
        b.entity(408, c.params);          // 3
        b.entity(110, kLineA);            // 5
        CachedFixture file(b);
        iges_subfiginst_408 instance(3, file.scan());
        EXPECT_TRUE(instance.is_Valid());
        EXPECT_DOUBLE_EQ(instance.get_scale(), c.scale);
    }
}

// ---- Colours and the member list -------------------------------------------------------------

TEST(Subfigure308, SpreadsItsColourToMembersWithout)
{
    IgesFileBuilder b;
    b.entity(110, kLineA);                                            // 1 colour 0
    b.entity(Entity(110, kLineB).colour(5));                          // 3 colour 5
    b.entity(314, "314,10.,20.,30.;");                                // 5
    // A positive colour is a colour number, while a negative one points to a colour definition.
    // The -5 in the next record therefore refers to the 314 entity at entry 5.
    const int numbered = b.entity(Entity(308, "308,0,1HA,2,1,3;").colour(3));
    const int defined = b.entity(Entity(308, "308,0,1HB,2,1,3;").colour(-5));
    {
        CachedFixture file(b);
        iges_subfigdef_308 definition(numbered, file.scan());
        EXPECT_EQ(definition.get_entity(0)->color(), 3);
        EXPECT_EQ(definition.get_entity(1)->color(), 5);
    }
    // With a colour entity, a member that has no colour takes over both the number and the very
    // same entity object. The member with colour 5 keeps its number and receives no entity.
    CachedFixture file(b);
    iges_subfigdef_308 definition(defined, file.scan());
    ASSERT_TRUE(definition.get_colorEnt().IsValid());
    EXPECT_EQ(definition.get_entity(0)->color(), 9);
    EXPECT_EQ(definition.get_entity(0)->get_colorEnt().get(), definition.get_colorEnt().get());
    EXPECT_EQ(definition.get_entity(1)->color(), 5);
    EXPECT_FALSE(definition.get_entity(1)->get_colorEnt().IsValid());
}

// A line of length one, parallel to the y axis at the given x, so x alone tells the lines apart.
iges_entityHandle newLine(double x)
{
    return iges_entityHandle(
        new iges_line_110(iges_genpoint3(x, 0, 0), iges_genpoint3(x, 1, 0), nullptr));
}

// The scale is stored beside the matrix elements, not multiplied into them. Tests can thus see
// whether an operation uses it up or passes it on.
iges_xform_124Handle translation(double tx, double ty, double tz, double scale = 1.0)
{
    const double rows[3][4] = {{1, 0, 0, tx}, {0, 1, 0, ty}, {0, 0, 1, tz}};
    iges_xform_124Handle x(new iges_xform_124(rows));
    x->setScale(scale);
    return x;
}

TEST(Subfigure308, MemberListAndTheDefinitionOfAGroup)
{
    iges_subfigdef_308 definition;
    EXPECT_STREQ(definition.get_name(), "DEFAULT");
    const iges_entityHandle a = newLine(0);
    const iges_entityHandle b = newLine(1);
    definition.addEntity(a);
    definition.addEntity(b);
    // This line was never added, so removing it must leave the count at 2.
    definition.removeEntity(newLine(2)); // not a member
    EXPECT_EQ(definition.count(), 2);
    definition.removeEntity(a);
    EXPECT_EQ(definition.count(), 1);
    EXPECT_EQ(definition[0].get(), b.get());
    // With one member left, -1 and 1 are the nearest indices outside the range. Both give an
    // invalid handle.
    for (int i : {-1, 1})
        EXPECT_FALSE(definition.get_entity(i).IsValid());

    iges_associate_402Handle group(new iges_associate_402());
    group->addEntity(a);
    group->addEntity(b);
    // The colour has to be set before the instance is built, because building it is what spreads
    // the group's colour to the members, as the last check on line a shows.
    group->set_color(iges_entity_attribs::IGES_COLOR(4));
    // Building an instance from a group creates a definition with a fixed name and the same two
    // members. The instance is valid without a file having been read.
    iges_subfiginst_408 instance(group);
    EXPECT_TRUE(instance.is_Valid());
    EXPECT_DOUBLE_EQ(instance.get_scale(), 1.0);
    const iges_subfigdef_308Handle made = instance.get_subfigdef();
    ASSERT_TRUE(made.IsValid());
    EXPECT_TRUE(made->is_Valid());
    EXPECT_STREQ(made->get_name(), "AssociativeInstance");
    EXPECT_EQ(made->count(), 2);
    EXPECT_TRUE(a->isInList());
    EXPECT_EQ(a->color(), 4);
}

// ---- Transformations -------------------------------------------------------------------------

TEST(Subfigure408, TransformationsAndUnitChanges)
{
    iges_subfigdef_308Handle definition(new iges_subfigdef_308());
    const iges_entityHandle line = newLine(0);
    // The same line is added twice on purpose of the check below: moving the definition's offset
    // of 1 into its members once per listing would give 2.
    definition->addEntity(line);
    definition->addEntity(line);
    definition->setTransform(translation(1, 0, 0));
    definition->setValidity(true);

    iges_subfiginst_408 instance(definition, 1, 2, 3, 1);
    EXPECT_TRUE(instance.is_Valid());
    // The scale 2 goes into the instance's position, which changes from (1,2,3) to (2,4,6), while
    // the offset 10 is kept in a matrix whose own scale is back to 1. The instance's scale factor
    // stays as it was.
    instance.apply(*translation(0, 10, 0, 2.0));
    ASSERT_TRUE(instance.get_xform().IsValid());
    EXPECT_DOUBLE_EQ(instance.get_xform()->getElement(1, 3), 10.0);
    EXPECT_DOUBLE_EQ(instance.get_xform()->getScale(), 1.0);
    EXPECT_DOUBLE_EQ(instance.get_x(), 2.0);
    EXPECT_DOUBLE_EQ(instance.get_z(), 6.0);
    EXPECT_DOUBLE_EQ(instance.get_scale(), 1.0);

    // The definition's own matrix goes into its members, once each.
    instance.apply();
    EXPECT_FALSE(definition->get_xform().IsValid());
    ASSERT_TRUE(line->get_xform().IsValid());
    EXPECT_DOUBLE_EQ(line->get_xform()->getElement(0, 3), 1.0);

    // A unit change multiplies lengths: x goes from 2 to 20 and the matrix offset from 10 to 100.
    instance.applyUnit(*translation(0, 0, 0, 10.0));
    EXPECT_DOUBLE_EQ(instance.get_x(), 20.0);
    EXPECT_DOUBLE_EQ(instance.get_xform()->getElement(1, 3), 100.0);

    // A unit change of a definition: instances take applyUnit, other members apply.
    iges_subfigdef_308 outer;
    iges_entityHandle inner(new iges_subfiginst_408(definition, 1, 1, 1, 1));
    const iges_entityHandle free = newLine(5);
    outer.addEntity(inner);
    outer.addEntity(free);
    // The instance gets its position scaled, from 1 to 3, without gaining a matrix. The plain line
    // gets its coordinates scaled, so its start moves from x = 5 to 15.
    outer.applyUnit(*translation(0, 0, 0, 3.0));
    EXPECT_DOUBLE_EQ(dynamic_cast<iges_subfiginst_408*>(inner.get())->get_y(), 3.0);
    EXPECT_FALSE(inner->get_xform().IsValid());
    EXPECT_DOUBLE_EQ(dynamic_cast<iges_line_110*>(free.get())->getStartPoint().x(), 15.0);
}

// ---- Writing ---------------------------------------------------------------------------------

TEST(Subfigure308, WritesTheRecordsOfDefinitionAndInstance)
{
    iges_subfigdef_308Handle definition(new iges_subfigdef_308());
    definition->addEntity(newLine(0));
    definition->setValidity(true);
    iges_subfiginst_408 instance(definition, 1.5, 0, -2, 0.5);
    instance.set_iges_status(0);

    EntityWriteSession session;
    // Writing the instance also writes what it depends on, deepest first. The line takes entry 1,
    // the definition 3 and the instance 5, which explains the pointers in the two expected
    // records.
    ASSERT_EQ(instance.write_to_iges_file(session.de(), session.pd()), 1);
    const std::string data = session.pdData();
    EXPECT_NE(data.find("308,0,7HDEFAULT,1,1;"), std::string::npos) << data;
    EXPECT_NE(data.find("408,3,1.5,0.,-2.,0.5;"), std::string::npos) << data;
    EXPECT_EQ(definition->get_entity(0)->getIgesStatus(), 1) << "members become dependent";

    // A name holding both delimiters is written as one string and read back whole.
    iges_subfigdef_308 named;
    named.setName("A,B;C");
    named.setDepth(2);
    named.addEntity(newLine(1));
    named.setValidity(true);
    // Entries 1 to 5 are taken in this session, so the new line becomes entry 7 and appears as
    // such in the record.
    ASSERT_EQ(named.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_NE(session.pdData().find("308,2,5HA,B;C,1,7;"), std::string::npos)
        << session.pdData();
    ScannedFixture again(session.fileText());
    again.scan().create_entity_table();
    // DE_line gives the entry the definition received while it was written, which is where the
    // second scan has to look for it.
    iges_subfigdef_308 back(named.DE_line(), again.scan());
    EXPECT_TRUE(back.is_Valid());
    EXPECT_STREQ(back.get_name(), "A,B;C");
    EXPECT_EQ(back.depth(), 2);
    EXPECT_EQ(memberDEs(back), (std::vector<int>{7}));

    iges_subfiginst_408 empty;
    EXPECT_EQ(empty.write_to_iges_file(session.de(), session.pd()), 0);
    // This definition is never marked valid. The instance over it still counts as valid, so the
    // refusal has to come from the attempt to write the definition.
    iges_subfigdef_308Handle broken(new iges_subfigdef_308());
    iges_subfiginst_408 overBroken(broken, 0, 0, 0, 1);
    EXPECT_TRUE(overBroken.is_Valid());
    EXPECT_EQ(overBroken.write_to_iges_file(session.de(), session.pd()), 0)
        << "an instance whose definition cannot be written is not written";
}

// Derives from the shared writer fixture, which supplies the directory for both the original and
// the rewritten file.
class SubfigureAssembly : public kiges_test::WriterTest {};

TEST_F(SubfigureAssembly, TwoInstancesOfADefinitionReadWrittenAndReadAgain)
{
    ScopedReadOptions options;
    IgesFileBuilder b;
    b.entity(Entity(110, kLineA).status("00010000"));                   // 1
    b.entity(Entity(110, kLineB).status("00010000"));                   // 3
    b.entity(Entity(308, "308,0,4HPART,2,1,3;").status("00000200"));    // 5
    b.entity(124, translationRecord(10, 0, 0));                         // 7
    // The two instances differ in matrix, position and scale. The second omits its scale, so 1 is
    // expected for it.
    b.entity(Entity(408, "408,5,1.,2.,3.,2.;").transformation(7));      // 9
    b.entity(124, translationRecord(0, 20, 0));                         // 11
    b.entity(Entity(408, "408,5,4.,5.,6.;").transformation(11));        // 13

    struct Expected {
        double tx, ty, x, scale;
    };
    const Expected expected[] = {{10, 0, 1, 2}, {0, 20, 4, 1}};
    // Runs on the first read and again on the rewritten file. A failed ASSERT inside the lambda
    // leaves just the lambda, so the steps after the call still run.
    auto check = [&](const ReadResult& r) {
        ASSERT_EQ(r.answer, 1);
        ASSERT_EQ(r.types(), (std::vector<int>{408, 408}));
        EXPECT_EQ(r.roots, 2);
        const iges_entity* shared = nullptr;
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            auto* instance = dynamic_cast<iges_subfiginst_408*>(r.out[i].get());
            ASSERT_NE(instance, nullptr);
            EXPECT_TRUE(instance->is_Valid());
            ASSERT_TRUE(instance->get_xform().IsValid());
            EXPECT_DOUBLE_EQ(instance->get_xform()->getElement(0, 3), expected[i].tx);
            EXPECT_DOUBLE_EQ(instance->get_xform()->getElement(1, 3), expected[i].ty);
            EXPECT_DOUBLE_EQ(instance->get_x(), expected[i].x);
            EXPECT_DOUBLE_EQ(instance->get_scale(), expected[i].scale);
            const iges_subfigdef_308Handle definition = instance->get_subfigdef();
            ASSERT_TRUE(definition.IsValid());
            // The first pass has nothing to compare with. The second must meet the same definition
            // object, which shows that sharing survives a write and a second read.
            if (shared) {
                EXPECT_EQ(definition.get(), shared);
            }
            shared = definition.get();
            EXPECT_STREQ(definition->get_name(), "PART");
            ASSERT_EQ(definition->count(), 2);
            EXPECT_EQ(definition->get_entity(0)->entity_id(), 110);
            EXPECT_EQ(definition->get_entity(1)->entity_id(), 110);
        }
    };
    const std::string original = b.write(dir(), "assembly.igs");
    ReadResult first = readPath(original);
    check(first);
    const std::string written = dir().file("again.igs");
    int count = 0;
    // The writer takes the entities from the first read directly, so any change made by reading is
    // carried into the second file.
    ASSERT_EQ(api_iges_write(ZEMOFilePath(written), first.out, count, 0), 1);
    check(readPath(written));
}

// ---- Samples ---------------------------------------------------------------------------------

TEST(Subfigure308, SampleSubfiguresReadAndWriteBack)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    ScopedReadOptions options;
    // Counts the instances met, so that the test cannot pass on samples that contain none.
    int instances = 0;
    for (const std::string& path : kiges_test::sample_files()) {
        SCOPED_TRACE(path);
        ReadResult r = readPath(path);
        ASSERT_EQ(r.answer, 1);
        for (int i = 0; i < r.out.Count(); ++i) {
            auto* instance = dynamic_cast<iges_subfiginst_408*>(r.out[i].get());
            // Roots of other types are passed over; this test makes no claim about them.
            if (!instance)
                continue;
            ++instances;
            EXPECT_TRUE(instance->is_Valid());
            ASSERT_TRUE(instance->get_subfigdef().IsValid());
            const iges_subfigdef_308Handle definition = instance->get_subfigdef();
            EXPECT_GE(definition->count(), 1);
            for (int m = 0; m < definition->count(); ++m) {
                EXPECT_TRUE(definition->get_entity(m)->is_Valid());
                EXPECT_TRUE(definition->get_entity(m)->isInList());
            }
        }
    }
    EXPECT_GT(instances, 0) << "the samples hold subfigure instances";
}

} // namespace
