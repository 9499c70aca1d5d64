// Group associativity instance 402: the members a group takes under the read options, counts
// the record cannot hold, groups sharing members, the member list, pushing a transformation
// down, writing and reading back, the groups pass of the read driver, and the real samples'
// groups.
#include "iges_associate_402.h"

#include "assembly_fixture.h"
#include "entity_fixture.h"
#include "iges_abort.h"
#include "iges_abort_testing.h"
#include "iges_api_read.h"
#include "iges_api_write.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_line_110.h"
#include "iges_options.h"
#include "iges_scan.h"
#include "iges_subfiginst_408.h"
#include "iges_xform_124.h"
#include "samples.h"
#include "scan_fixture.h"
#include "temp_files.h"
#include "test_entity_rows.h"

#include <gtest/gtest.h>

#include <set>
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

/// Entries 1 to 13 of every group fixture, one of each kind a group meets.
IgesFileBuilder memberKinds()
{
    // An entity takes two directory lines, so the nth one added is entry 2n-1 and the seventh, the
    // inner group, is 13. The tests write these numbers into parameters and expectations, so an
    // entity added in the middle would shift them.
    IgesFileBuilder b;
    b.entity(110, kLineA);                                   // 1 line
    b.entity(110, kLineB);                                   // 3 line
    b.entity(116, "116,1.,2.,3.;");                          // 5 point
    b.entity(123, "123,0.,0.,1.;");                          // 7 direction
    // The status is read in pairs of digits: blank, subordinate, use, hierarchy. 00000100 sets use
    // 01, and 00010000 on the next entity sets subordinate 01. Both are otherwise plain lines, so
    // the status alone makes a group treat them differently.
    b.entity(Entity(110, kLineA).status("00000100"));        // 9 annotation (use 1)
    b.entity(Entity(110, kLineB).status("00010000"));        // 11 physically dependent
    b.entity(402, "402,1,1;", 7);                            // 13 another group
    return b;
}

// ---- Reading ---------------------------------------------------------------------------------

TEST(Group402, TakesTheMembersTheReadOptionsAllow)
{
    struct Case {
        const char* name;
        const char* params;
        int wires, points, dimensions;
        bool valid;
        std::vector<int> members;
    };
    // The first four rows show what a switch removes. Entry 9 is both a line and an annotation, so
    // it drops out when either wires or dimensions are off. A group left without members is
    // invalid, as in the curves-only row, unless a dependent member was set aside.
    const Case cases[] = {
        {"every kind", "402,7,1,3,5,7,9,11,13;", 1, 1, 1, true, {1, 3, 5, 7, 9}},
        {"no wires", "402,7,1,3,5,7,9,11,13;", 0, 1, 1, true, {5, 7}},
        {"no free points", "402,7,1,3,5,7,9,11,13;", 1, 0, 1, true, {1, 3, 7, 9}},
        {"no dimensions", "402,7,1,3,5,7,9,11,13;", 1, 1, 0, true, {1, 3, 5, 7}},
        {"curves only without wires", "402,2,1,3;", 0, 1, 1, false, {}},
        {"only a group", "402,1,13;", 1, 1, 1, false, {}},
        // A physically dependent member is set aside, not read: the group waits for it.
        {"only a dependent member", "402,1,11;", 1, 1, 1, true, {}},
        // 2 is the second line of entry 1.
        {"zero, even and outside pointers", "402,4,0,2,999,3;", 1, 1, 1, true, {1, 3}},
        {"negative count", "402,-3,1,3;", 1, 1, 1, false, {}},
        {"no count", "402;", 1, 1, 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedReadOptions options;
        // The switches have to be set before the group is built, since its constructor already
        // picks the members.
        iges_options::set_ir_read_Wires(c.wires);
        iges_options::set_ir_read_FreePoint(c.points);
        iges_options::set_ir_read_Dimension(c.dimensions);
        IgesFileBuilder b = memberKinds();
        const int de = b.entity(402, c.params, 7);
        CachedFixture file(b);
        iges_associate_402 group(de, file.scan());
        EXPECT_EQ(group.is_Valid(), c.valid);
        EXPECT_EQ(memberDEs(group), c.members);
        EXPECT_EQ(group.count(), static_cast<int>(c.members.size()));
        for (int i = 0; i < group.count(); ++i)
            EXPECT_TRUE(group.get_entity(i)->isInList());
        // A group is never a member, and is not even read on that account.
        EXPECT_FALSE(iges_getCachedEntity(file.scan(), 13).IsValid());
        // is_processed takes a zero-based index, (entry - 1) / 2: entry 13 is index 6 and the
        // tested group, entry 15, is index 7. A rejected group leaves its own mark at 0.
        EXPECT_EQ(file.scan().is_processed(6), 0);
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2), c.valid ? 1 : 0);
    }
}

TEST(Group402, CountBeyondTheRecordIsCutToThePointersItHolds)
{
    IgesFileBuilder b;
    b.entity(110, kLineA);
    b.entity(110, kLineB);
    // The count fits a 32-bit int, so it arrives as a number and not as a parse failure. It has to
    // be bounded by the two pointers that follow it.
    const int de = b.entity(402, "402,2000000000,1,3;", 7);
    CachedFixture file(b);
    SinkCapture sink;
    iges_associate_402 group(de, file.scan());
    EXPECT_TRUE(group.is_Valid());
    EXPECT_EQ(memberDEs(group), (std::vector<int>{1, 3}));
    EXPECT_NE(sink.text().find("lists 2000000000 members; its record holds 2"), std::string::npos)
        << sink.text();
}

TEST(Group402, IndependentGroupsDoNotShareMembersDependentOnesDo)
{
    struct Case {
        const char* name;
        const char* secondStatus;
        std::vector<int> secondMembers;
    };
    // Digits three and four of the status are the subordinate switch: 00 is independent, 02
    // logically dependent.
    const Case cases[] = {
        {"second independent", "00000000", {3}},
        {"second logically dependent", "00020000", {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        b.entity(110, kLineA);
        b.entity(110, kLineB);
        const int first = b.entity(402, "402,1,1;", 7);
        const int second = b.entity(Entity(402, "402,2,1,3;").form(7).status(c.secondStatus));
        CachedFixture file(b);
        // The order of construction matters: the first group takes entry 1. The second lists 1 and
        // 3; as an independent group it finds 1 taken and keeps {3}, as a dependent one it keeps
        // both.
        iges_associate_402 a(first, file.scan());
        iges_associate_402 g(second, file.scan());
        EXPECT_EQ(memberDEs(a), (std::vector<int>{1}));
        EXPECT_EQ(memberDEs(g), c.secondMembers);
        // Both hold the one object of the cache.
        EXPECT_EQ(a.get_entity(0).get(), iges_getCachedEntity(file.scan(), 1).get());
    }
}

TEST(Group402, AbortBeforeTheMembersLeavesTheGroupInvalid)
{
    IgesFileBuilder b;
    b.entity(110, kLineA);
    const int de = b.entity(402, "402,1,1;", 7);
    CachedFixture file(b);
    // Abort state outlives a single test. It is cleared here against leftovers, and again right
    // after the constructor so that the request does not carry over to later reads.
    iges_testing_resetAbort();
    // The callback answers 1, a request to stop, so the constructor gives up before it reads entry
    // 1. That is why the line is missing from the cache below.
    iges_set_callback_function([] { return 1; });
    iges_associate_402 group(de, file.scan());
    iges_testing_resetAbort();
    EXPECT_FALSE(group.is_Valid());
    EXPECT_FALSE(iges_getCachedEntity(file.scan(), 1).IsValid());
}

// ---- Member list, transformation, copies --------------------------------------------------------

iges_entityHandle newLine(double x)
{
    iges_entityHandle line(
        new iges_line_110(iges_genpoint3(x, 0, 0), iges_genpoint3(x, 1, 0), nullptr));
    line->set_iges_status(0);
    return line;
}

iges_xform_124Handle translation(double tx, double ty, double tz, double scale = 1.0)
{
    // The left three columns are the identity and column 3 holds the translation, which is why the
    // tests read elements (0,3), (1,3) and (2,3). The scale is set separately.
    const double rows[3][4] = {{1, 0, 0, tx}, {0, 1, 0, ty}, {0, 0, 1, tz}};
    iges_xform_124Handle x(new iges_xform_124(rows));
    x->setScale(scale);
    return x;
}

TEST(Group402, MemberListAccessAndCopies)
{
    // A group without members is invalid. The null handle added below is dropped, so three calls
    // to addEntity give a count of 2.
    iges_associate_402 group;
    EXPECT_FALSE(group.is_Valid());
    EXPECT_EQ(group.count(), 0);
    const iges_entityHandle a = newLine(0);
    const iges_entityHandle b = newLine(1);
    group.addEntity(a);
    group.addEntity(b);
    group.addEntity(iges_entityHandle());
    EXPECT_TRUE(group.is_Valid());
    EXPECT_EQ(group.count(), 2);
    EXPECT_EQ(group[1].get(), b.get());
    for (int i : {-1, 2, 1000})
        EXPECT_FALSE(group.get_entity(i).IsValid()) << i;

    // The copy is shallow: its list holds the same member objects, so a change made to a member
    // through one group shows in the other. copy returns a base handle, hence the cast.
    iges_entityHandle copy = group.copy();
    auto* same = dynamic_cast<iges_associate_402*>(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->count(), 2);
    EXPECT_EQ(same->get_entity(0).get(), a.get());
    EXPECT_TRUE(same->is_Valid());
}

TEST(Group402, ApplyPushesTheOwnTransformationIntoEachMemberOnce)
{
    const iges_entityHandle line = newLine(0);
    const iges_entityHandle other = newLine(5);
    iges_associate_402 group;
    group.addEntity(line);
    group.addEntity(other);
    group.addEntity(line); // listed twice: still moved once
    group.setTransform(translation(10, 20, 30));

    // apply hands the group's transformation to the members and then drops its own. The first line
    // is at positions 0 and 2; moving it once per position would put it at x = 20 instead of 10.
    // Dropping the group's transformation is what makes the second call below do nothing.
    group.apply();
    EXPECT_FALSE(group.get_xform().IsValid());
    for (const iges_entityHandle& member : {line, other}) {
        ASSERT_TRUE(member->get_xform().IsValid());
        EXPECT_DOUBLE_EQ(member->get_xform()->getElement(0, 3), 10.0);
        EXPECT_DOUBLE_EQ(member->get_xform()->getElement(1, 3), 20.0);
        EXPECT_DOUBLE_EQ(member->get_xform()->getElement(2, 3), 30.0);
    }
    group.apply(); // nothing left to push
    EXPECT_DOUBLE_EQ(line->get_xform()->getElement(0, 3), 10.0);

    // A transformation taken from outside scales the group's own translation.
    iges_associate_402 placed;
    placed.addEntity(newLine(0));
    placed.setTransform(translation(1, 2, 3));
    iges_xform_124 scaling = *translation(0, 0, 0, 2.0);
    // This overload changes the group's own transformation and leaves it in place instead of
    // pushing it down and clearing it. Scale 2 without translation turns (1, 2, 3) into (2, 4, 6).
    placed.apply(scaling);
    EXPECT_DOUBLE_EQ(placed.get_xform()->getElement(0, 3), 2.0);
    EXPECT_DOUBLE_EQ(placed.get_xform()->getElement(2, 3), 6.0);
}

// ---- Writing ---------------------------------------------------------------------------------

TEST(Group402, WritesItsMembersThenItselfAndReadsBack)
{
    iges_associate_402 group;
    group.set_iges_status(0);
    for (double x : {0.0, 1.0, 2.0})
        group.addEntity(newLine(x));
    iges_entityHandle broken(new iges_line_110()); // invalid: cannot be written
    group.addEntity(broken);

    EntityWriteSession session;
    // Members go out first because the group's record needs their entry numbers: the lines take 1,
    // 3 and 5, the group 7. The broken line gets no entry and is not counted, so the record says 3
    // although the list has four.
    ASSERT_EQ(group.write_to_iges_file(session.de(), session.pd()), 1);
    // The repeated call reports success without adding anything: four entities with two directory
    // lines each give the 8 lines checked below.
    EXPECT_EQ(group.write_to_iges_file(session.de(), session.pd()), 1); // written once
    const std::string data = session.pdData();
    EXPECT_NE(data.find("402,3,1,3,5;"), std::string::npos) << data;
    EXPECT_EQ(group.DE_line(), 7);
    EXPECT_EQ(group.form(), 7) << "a group without a group form is written as form 7";
    EXPECT_EQ(session.deLines().size(), 8u);

    ScannedFixture again(session.fileText());
    again.scan().create_entity_table();
    // Reading starts at the group's entry alone; the members 1, 3 and 5 are brought in through its
    // pointers.
    iges_entityHandle read = iges_readAssociativity(7, again.scan());
    ASSERT_TRUE(read.IsValid());
    auto* back = dynamic_cast<iges_associate_402*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->is_Valid());
    EXPECT_EQ(memberDEs(*back), (std::vector<int>{1, 3, 5}));
}

TEST(Group402, OneMemberRecordAndWritesWithoutAWrite)
{
    iges_associate_402 group;
    group.addEntity(newLine(0));
    // Without files the write returns 0 and must leave the group unwritten. If it marked the group
    // as written, the later call would add no output and the search for 402,1,1; would fail.
    EXPECT_EQ(group.write_to_iges_file(nullptr, nullptr), 0);
    iges_associate_402 invalid;
    EntityWriteSession session;
    EXPECT_EQ(invalid.write_to_iges_file(session.de(), session.pd()), 0);
    ASSERT_EQ(group.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_NE(session.pdData().find("402,1,1;"), std::string::npos) << session.pdData();
}

// ---- Groups pass -----------------------------------------------------------------------------

struct PassResult {
    int answer = 0;
    int roots = 0;
    // The handles share ownership of the entities, so these stay usable after the temporary folder
    // is gone.
    ZEMODynamicArray<iges_entityHandle> out;
};

PassResult readFile(const IgesFileBuilder& b)
{
    kiges_test::TempDir dir;
    const std::string path = b.write(dir, "groups.igs");
    PassResult r;
    r.answer = api_iges_read(ZEMOFilePath(path), 0, r.roots, r.out);
    return r;
}

TEST(Group402, GroupsPassFollowsTheOptions)
{
    struct Case {
        const char* name;
        int groups, asSubfigure, wires;
        std::vector<int> types;
    };
    // A group that is read stands for its lines, which are not listed again by themselves. With
    // groups off, the same two lines come out as free curves. With wires off the group ends up
    // empty, so neither it nor its lines appear.
    const Case cases[] = {
        {"groups", 1, 0, 1, {402, 116}},
        {"groups as subfigures", 1, 1, 1, {408, 116}},
        {"no groups: the members are free", 0, 0, 1, {110, 110, 116}},
        {"groups without wires", 1, 0, 0, {116}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedReadOptions options;
        iges_options::set_ir_read_GroupEnt(c.groups);
        iges_options::set_ir_treat_GroupEntAsSubfig(c.asSubfigure);
        iges_options::set_ir_read_Wires(c.wires);
        // Free curves and points are on in all four cases, so a line missing from the result was
        // taken by the group or excluded by the wires switch, not by these two.
        iges_options::set_ir_read_FreeCrv(1);
        iges_options::set_ir_read_FreePoint(1);
        IgesFileBuilder b;
        b.entity(110, kLineA);
        b.entity(110, kLineB);
        b.entity(Entity(402, "402,2,1,3;").form(7).level(12).label("GRP"));
        b.entity(116, "116,1.,2.,3.;");
        PassResult r = readFile(b);
        EXPECT_EQ(r.answer, 1);
        std::vector<int> types;
        for (int i = 0; i < r.out.Count(); ++i)
            types.push_back(r.out[i]->entity_id());
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(r.roots, r.out.Count());
        if (c.asSubfigure == 1 && !types.empty() && types[0] == 408) {
            auto* instance = dynamic_cast<iges_subfiginst_408*>(r.out[0].get());
            ASSERT_NE(instance, nullptr);
            EXPECT_TRUE(instance->is_Valid());
            // The instance carries over the group's level and its label, right-aligned in eight
            // characters, so GRP comes back after five spaces. The definition has the fixed name
            // AssociativeInstance and holds the group's two lines.
            EXPECT_EQ(instance->level(), 12);
            EXPECT_STREQ(instance->GetLabel(), "     GRP");
            ASSERT_TRUE(instance->get_subfigdef().IsValid());
            EXPECT_STREQ(instance->get_subfigdef()->get_name(), "AssociativeInstance");
            EXPECT_EQ(instance->get_subfigdef()->count(), 2);
        }
    }
}

// ---- Samples ---------------------------------------------------------------------------------

TEST(Group402, SampleGroupsHoldValidMembersOnce)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    ScopedReadOptions options;
    iges_options::set_ir_read_GroupEnt(1);
    iges_options::set_ir_treat_GroupEntAsSubfig(0);
    int groups = 0;
    for (const std::string& path : kiges_test::sample_files()) {
        SCOPED_TRACE(path);
        ZEMODynamicArray<iges_entityHandle> out;
        int roots = 0;
        ASSERT_EQ(api_iges_read(ZEMOFilePath(path), 0, roots, out), 1);
        // One set per file: it holds bare addresses, which identify a member while out keeps it
        // alive. Across files a freed address could return for another entity and look like a
        // shared member.
        std::set<const iges_entity*> takenByIndependent;
        for (int i = 0; i < out.Count(); ++i) {
            auto* group = dynamic_cast<iges_associate_402*>(out[i].get());
            if (!group)
                continue;
            ++groups;
            EXPECT_TRUE(group->is_Valid());
            ASSERT_GE(group->count(), 1);
            for (int m = 0; m < group->count(); ++m) {
                const iges_entityHandle member = group->get_entity(m);
                ASSERT_TRUE(member.IsValid());
                EXPECT_TRUE(member->is_Valid());
                EXPECT_TRUE(member->isInList());
                EXPECT_NE(member->entity_id(), 402);
                // isa_root is nonzero for an independent group. Dependent groups stay out of the
                // set because they may share members, as the sharing test shows. insert gives
                // false in second when the address is already there.
                if (group->isa_root() != 0) {
                    EXPECT_TRUE(takenByIndependent.insert(member.get()).second)
                        << "a member of two independent groups";
                }
            }
        }
    }
    // Without a single group in the samples the inner checks would not run at all, and the test
    // would pass with nothing tested.
    EXPECT_GT(groups, 0) << "the samples hold groups";
}

} // namespace
