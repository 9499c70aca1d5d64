// Read driver: the order and selection of the passes, what each pass hands out, the hidden
// count, masks, readability, the copious-data option, aborts, broken and unsupported entries,
// and the degenerate-curve test.
#include "iges_read.h"

#include "Hb_ErrMgr.h"
#include "IGES_Def.h"
#include "iges_abort.h"
#include "iges_abort_testing.h"
#include "iges_associate_402.h"
#include "iges_compcur_102.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_mask.h"
#include "iges_options.h"
#include "iges_scan.h"
#include "message_recorder.h"
#include "scan_fixture.h"
#include "test_entity_rows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using kiges_test::curveRow;
using kiges_test::Entity;
using kiges_test::IgesFileBuilder;
using kiges_test::markedReader;
using kiges_test::nodeRow;
using kiges_test::ScopedReadOptions;
using kiges_test::ScopedRows;
using kiges_test::surfaceRow;
using kiges_test::TestCounts;
using kiges_test::TestCurve;
using kiges_test::TestNode;

// Of the eight status digits, the first pair is the blank status and the second pair the
// subordinate switch. The 01 in the second pair marks the entry as physically dependent on another
// one.
constexpr const char* kDependent = "00010000";
// The 01 in the first pair blanks the entry, while the second pair stays 00, so it is still
// independent and can be a root.
constexpr const char* kBlanked = "01000000";

/// The result of a whole read of a fixture.
struct ReadResult {
    int scanned = 0;
    // Stays -1 when the scan does not answer 1, so a test that expects 1 or 0 from the read also
    // notices that the read never ran.
    int answer = -1;
    int roots = -1;
    ZEMODynamicArray<iges_entityHandle> out;

    std::vector<int> types() const
    {
        std::vector<int> list;
        for (int i = 0; i < out.Count(); ++i)
            list.push_back(out[i]->entity_id());
        return list;
    }
    // Valid only for entries built as TestNode. The cast gives null for another class, such as the
    // curves, and the result is used without a check.
    int mark(int i) const { return dynamic_cast<TestNode*>(out[i].get())->m_mark; }
};

// The scan lives only as long as this call, so the result can show the roots but not the cache or
// the tables. Tests that look at those hold a ScannedText or a PassFixture themselves.
ReadResult readAll(const IgesFileBuilder& builder)
{
    ReadResult result;
    kiges_test::ScannedText text(builder.str());
    result.scanned = text.checkAndScan();
    if (result.scanned == 1)
        result.answer = iges_readEntities(text.scan(), result.roots, result.out);
    return result;
}

/// A scanned fixture with its entity cache, for the passes and entry readers one by one.
class PassFixture {
public:
    explicit PassFixture(const IgesFileBuilder& builder) : m_text(builder.str())
    {
        EXPECT_EQ(m_text.checkAndScan(), 1);
        // The passes and entry readers called directly need the entity table, so it is made here
        // by hand. A whole read through iges_readEntities works on a plain scan and leaves no
        // table behind.
        m_text.scan().create_entity_table();
    }
    iges_scan& scan() { return m_text.scan(); }
    // Looks up the cache by DE number. The handle is invalid when the cache holds nothing for that
    // entry, which is how the tests see whether a reader kept or dropped what it built.
    iges_entityHandle slot(int DE) { return iges_getCachedEntity(scan(), DE); }

    // Starts at 0 because the single passes and readers add to it. ReadResult starts its count at
    // -1 instead, since there the whole read has to set it.
    int roots = 0;
    ZEMODynamicArray<iges_entityHandle> out;

private:
    kiges_test::ScannedText m_text;
};

/// The read options at the values an engine start gives them, the passes' switches all on.
void readEverything()
{
    iges_options::set_ir_read_Subfig(1);
    iges_options::set_ir_read_GroupEnt(1);
    iges_options::set_ir_read_MSBO(1);
    iges_options::set_ir_read_TrimSurf(1);
    iges_options::set_ir_read_FreeSurf(1);
    iges_options::set_ir_read_FreeCrv(1);
    iges_options::set_ir_read_Wires(1);
    iges_options::set_ir_read_HiddenEnt(1);
    // Points and dimensions are off here. A test that wants them switches them on after this call,
    // because an earlier setting would be overwritten.
    iges_options::set_ir_read_FreePoint(0);
    iges_options::set_ir_read_Dimension(0);
    iges_options::set_ir_treat_GroupEntAsSubfig(0);
    iges_options::set_ir_copious_to_many(0);
    iges_options::set_ir_mask_inclusive(0);
}

// Writes a counted pointer list as it stands in parameter data: refs({5, 7}) gives "2,5,7" and an
// empty list gives "0". The caller adds the type number in front and the closing semicolon.
std::string refs(std::initializer_list<int> pointers)
{
    std::string text = std::to_string(pointers.size());
    for (int p : pointers)
        text += "," + std::to_string(p);
    return text;
}

// ---- Test rows -------------------------------------------------------------------------------

struct Sent {
    // The row takes plain function pointers, which cannot carry state, so the sent annotations are
    // collected in a static list. It lives on from test to test, and a test must clear it before
    // reading if it checks the contents.
    static inline std::vector<int> annotations;
};
bool wanted()
{
    return true;
}
// Records only the DE number. The annotation goes out this way and not through the output array,
// so type 212 is missing from the types a read hands out.
void send(iges_entity&, int DE, iges_scan&)
{
    Sent::annotations.push_back(DE);
}

constexpr int kArrayInstances = 6;

/// The singular instances of a test array: copies of the array marked 408.
void expandArray(iges_entity& array, ZEMODynamicArray<iges_entityHandle>& out)
{
    // Each new copy is owned by the handle added to the output. The mark is what lets a test tell
    // an instance from the array it was copied from.
    for (int i = 0; i < kArrayInstances; ++i) {
        TestNode* instance = new TestNode(dynamic_cast<TestNode&>(array));
        instance->m_mark = 408;
        out.Add(iges_entityHandle(instance));
    }
}

/// A singular instance made from a group: a copy marked 408 with default attributes.
iges_entityHandle instanceOfGroup(iges_entity& group)
{
    TestNode* instance = new TestNode(dynamic_cast<TestNode&>(group));
    instance->m_mark = 408;
    // The copy would otherwise bring the group's level and validity along. Wiping them means that
    // the level 12 and the validity seen after a read can only have been put there by the driver.
    instance->set_level(0);
    instance->setValidity(false);
    return iges_entityHandle(instance);
}

/// Rows of every family the passes build.
ScopedRows allFamilies()
{
    // The free shell reader hangs on the row of the solid, 186, and marks its result 514. A shell
    // with that mark was therefore built by this reader and not through the plain 514 row.
    return ScopedRows({nodeRow(408).groupInstance(&instanceOfGroup),
                       nodeRow(412).arrayExpander(&expandArray),
                       nodeRow(514),
                       nodeRow(186).freeShellReader(&markedReader<TestNode, 514>),
                       nodeRow(402), nodeRow(144), nodeRow(143), surfaceRow(128), surfaceRow(108),
                       curveRow(126), curveRow(110), nodeRow(116),
                       nodeRow(212).annotation(&wanted, &send)});
}

// ---- The passes ------------------------------------------------------------------------------

TEST(ReadDriver, PassesHandOutTheirFamiliesInOrder)
{
    ScopedReadOptions options;
    readEverything();
    ScopedRows rows = allFamilies();
    iges_options::set_ir_read_FreePoint(1);
    IgesFileBuilder b;
    // Directory order is the reverse of the pass order, so the order comes from the passes;
    // curves and points share the last pass and come in directory order.
    b.entity(212, "212,1,0;");
    b.entity(116, "116,1,0;");
    b.entity(126, "126,1,0;");
    b.entity(128, "128,1,0;");
    b.entity(143, "143,1,0;");
    b.entity(144, "144,1,0;");
    b.entity(186, "186,1,0;");
    // The last argument is the form number. Groups need one that is read: forms 1 and 7 are used
    // for groups that must come out, form 5 for one that must not.
    b.entity(402, "402,1,0;", 1);
    b.entity(514, "514,1,0;");
    b.entity(408, "408,1,0;");
    // The conversion counter is shared by the tests, so it has to start from zero right before the
    // read whose conversions are counted.
    TestCounts::reset();
    Sent::annotations.clear();
    ReadResult r = readAll(b);
    ASSERT_EQ(r.answer, 1);
    // Nine of the ten entries come out, as the annotation at DE 1 goes to send instead. The point
    // stands before the curve because its DE is 3 and the curve's is 5.
    EXPECT_EQ(r.types(), (std::vector<int>{408, 514, 402, 186, 144, 143, 128, 116, 126}));
    EXPECT_EQ(r.mark(1), 514);
    EXPECT_EQ(r.roots, r.out.Count());
    EXPECT_EQ(Sent::annotations, std::vector<int>{1});
    // convert() for the instance, the free shell, the group, the solid and both surfaces.
    EXPECT_EQ(TestCounts::converted, 6);
    for (int i = 0; i < r.out.Count(); ++i)
        EXPECT_TRUE(r.out[i]->isInList());
}

TEST(ReadDriver, OptionsSwitchPassesOff)
{
    ScopedRows rows = allFamilies();
    IgesFileBuilder b;
    b.entity(408, "408,1,0;");
    b.entity(402, "402,1,0;", 1);
    b.entity(186, "186,1,0;");
    b.entity(144, "144,1,0;");
    b.entity(128, "128,1,0;");
    b.entity(126, "126,1,0;");
    b.entity(116, "116,1,0;");
    struct Case {
        const char* name;
        // The address of the option itself, so that one loop can switch a different option for
        // each case.
        int* option;
        int value;
        std::vector<int> types;
    };
    // Each case changes one option and lists what is left in pass order. The curve needs two
    // switches: it is gone when either the free curves or the wires are off. The point shows up
    // only in the last case, which turns it on.
    const Case cases[] = {
        {"subfigures", &iges_options::ir_read_Subfig, 0, {402, 186, 144, 128, 126}},
        {"groups", &iges_options::ir_read_GroupEnt, 0, {408, 186, 144, 128, 126}},
        {"solids", &iges_options::ir_read_MSBO, 0, {408, 402, 144, 128, 126}},
        {"trimmed surfaces", &iges_options::ir_read_TrimSurf, 0, {408, 402, 186, 128, 126}},
        {"free surfaces", &iges_options::ir_read_FreeSurf, 0, {408, 402, 186, 144, 126}},
        {"free curves", &iges_options::ir_read_FreeCrv, 0, {408, 402, 186, 144, 128}},
        {"wires", &iges_options::ir_read_Wires, 0, {408, 402, 186, 144, 128}},
        {"free points", &iges_options::ir_read_FreePoint, 1, {408, 402, 186, 144, 128, 126, 116}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedReadOptions options;
        // Puts all switches back before a case sets its own; otherwise a pass turned off by an
        // earlier case would stay off and the expected lists would not hold.
        readEverything();
        iges_options::set_ir_read_FreePoint(0);
        *c.option = c.value;
        ReadResult r = readAll(b);
        ASSERT_EQ(r.answer, 1);
        EXPECT_EQ(r.types(), c.types);
        EXPECT_EQ(r.roots, r.out.Count());
    }
}

TEST(ReadDriver, MembersOfStructuresAreNotHandedOutAgain)
{
    ScopedReadOptions options;
    readEverything();
    ScopedRows rows = allFamilies();
    IgesFileBuilder b;
    const int curveA = b.entity(126, "126,1,0;");
    const int curveB = b.entity(126, "126,1,0;");
    const int surface = b.entity(128, "128,1," + refs({curveA}) + ";");
    b.entity(144, "144,1," + refs({surface, curveB}) + ";");
    const int member = b.entity(126, "126,1,0;");
    b.entity(402, "402,1," + refs({member}) + ";", 7);
    // A forward pointer: the outer instance takes the next DE, 13, and each entry uses two
    // directory lines, so the instance after it gets 15. The outer one is read first and has
    // already processed the inner one when the pass reaches it.
    const int inner = b.next_de() + 2;
    b.entity(408, "408,1," + refs({inner}) + ";");
    b.entity(408, "408,1,0;");
    ReadResult r = readAll(b);
    ASSERT_EQ(r.answer, 1);
    // Pass 1 does not skip the processed inner instance; the other passes skip the members.
    EXPECT_EQ(r.types(), (std::vector<int>{408, 408, 402, 144}));
    // Comparing addresses is enough to find duplicates, because the output still holds every
    // entity and no address can be used again meanwhile.
    std::set<const iges_entity*> seen;
    for (int i = 0; i < r.out.Count(); ++i)
        EXPECT_TRUE(seen.insert(r.out[i].get()).second) << "handed out twice: " << i;
}

TEST(ReadDriver, ShellsFreeAndInsideSolids)
{
    ScopedReadOptions options;
    readEverything();
    ScopedRows rows = allFamilies();
    {
        SCOPED_TRACE("a dependent shell of a solid");
        IgesFileBuilder b;
        // Free shells are handed out before solids, so the solid has not claimed this shell when
        // its pass runs. The dependent status already tells that it belongs to another entity.
        const int shell = b.entity(514, "514,1,0;", 1, kDependent);
        b.entity(186, "186,1," + refs({shell}) + ";");
        ReadResult r = readAll(b);
        ASSERT_EQ(r.answer, 1);
        EXPECT_EQ(r.types(), std::vector<int>{186});
    }
    {
        SCOPED_TRACE("a free shell");
        IgesFileBuilder b;
        b.entity(514, "514,1,0;", 1);
        ReadResult r = readAll(b);
        ASSERT_EQ(r.out.Count(), 1);
        EXPECT_EQ(r.mark(0), 514);
        EXPECT_EQ(r.roots, 1);
    }
}

TEST(ReadDriver, GroupsAsThemselvesOrAsInstances)
{
    ScopedReadOptions options;
    readEverything();
    ScopedRows rows = allFamilies();
    IgesFileBuilder b;
    b.entity(Entity(402, "402,1,0;").form(1).level(12).label("GROUP"));
    b.entity(402, "402,1,0;", 5);  // a form that is not read
    // The first round expects the group itself, with mark 0, and the second an instance made from
    // it, with mark 408. The attributes checked below must be the same in both.
    for (int asSubfigure : {0, 1}) {
        SCOPED_TRACE(asSubfigure);
        iges_options::set_ir_treat_GroupEntAsSubfig(asSubfigure);
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        ReadResult r = readAll(b);
        ASSERT_EQ(r.out.Count(), 1);
        EXPECT_EQ(r.roots, 1);
        EXPECT_EQ(messages.count(837), 1);
        EXPECT_EQ(r.mark(0), asSubfigure ? 408 : 0);
        // The instance carries the group's directory-entry attributes.
        EXPECT_EQ(r.out[0]->level(), 12);
        EXPECT_EQ(r.out[0]->DE_line(), 1);
        EXPECT_TRUE(r.out[0]->is_Valid());
        // The label field of a directory entry is eight columns wide and filled from the right, so
        // the five letters come back with three blanks in front.
        EXPECT_STREQ(r.out[0]->GetLabel(), "   GROUP");
    }
}

TEST(ReadDriver, ArraysOfInstancesAddTheirInstancesAsRoots)
{
    ScopedReadOptions options;
    readEverything();
    ScopedRows rows = allFamilies();
    IgesFileBuilder b;
    b.entity(412, "412,1,0;");
    b.entity(412, "412,0,0;");  // cannot be read
    ReadResult r = readAll(b);
    ASSERT_EQ(r.answer, 1);
    // All six come from the first array. Neither that array itself nor the one that cannot be read
    // adds a root.
    EXPECT_EQ(r.out.Count(), kArrayInstances);
    EXPECT_EQ(r.roots, kArrayInstances);
    for (int i = 0; i < r.out.Count(); ++i)
        EXPECT_EQ(r.mark(i), 408);
}

TEST(ReadDriver, BlankedRootsAndTheHiddenCount)
{
    ScopedRows rows = allFamilies();
    IgesFileBuilder b;
    b.entity(128, "128,1,0;", 0, kBlanked);
    b.entity(128, "128,1,0;", 0, "01010000");  // blanked and dependent: counted, never a root
    b.entity(128, "128,1,0;");
    for (int readHidden : {0, 1}) {
        SCOPED_TRACE(readHidden);
        ScopedReadOptions options;
        readEverything();
        iges_options::set_ir_read_HiddenEnt(readHidden);
        // The counter is global and keeps growing from read to read, so only its difference over
        // one read is compared.
        const long hidden = iges_options::n_root_entities_hidden;
        ReadResult r = readAll(b);
        EXPECT_EQ(r.out.Count(), readHidden ? 2 : 1);
        // Both blanked entries count whether or not hidden entities are read. The option only
        // decides about the output: the plain surface alone, or that one and the independent
        // blanked surface.
        EXPECT_EQ(iges_options::n_root_entities_hidden - hidden, 2);
    }
}

TEST(ReadDriver, MasksLeaveEntriesOut)
{
    ScopedRows rows = allFamilies();
    IgesFileBuilder b;
    b.entity(126, "126,1,0;");  // DE 1
    b.entity(110, "110,1,0;");  // DE 3
    b.entity(126, "126,1,0;");  // DE 5
    const int bsplines[] = {126};
    const int de[] = {3, 5};
    struct Case {
        const char* name;
        bool byDE;
        int inclusive;
        std::vector<int> handedOut;  // DE numbers
    };
    // The same masks select opposite sets: type 126 covers DE 1 and 5, and the DE list covers 3
    // and 5. Excluding leaves the other entries; including leaves just the masked ones.
    const Case cases[] = {
        {"type excluded", false, 0, {3}},
        {"type included", false, 1, {1, 5}},
        {"DE excluded", true, 0, {1}},
        {"DE included", true, 1, {3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedReadOptions options;
        readEverything();
        iges_options::set_ir_mask_inclusive(c.inclusive);
        if (c.byDE)
            api_iges_mask_entities_with_DE(2, de);
        else
            api_iges_mask_entities(1, bsplines);
        ReadResult r = readAll(b);
        std::vector<int> handed;
        for (int i = 0; i < r.out.Count(); ++i)
            handed.push_back(r.out[i]->DE_line());
        EXPECT_EQ(handed, c.handedOut);
    }
}

TEST(ReadDriver, ReadabilityOfRoots)
{
    // Type 900 belongs to none of the families above, so the answer depends on the status and the
    // options alone and not on the rules of a particular pass.
    ScopedRows rows({nodeRow(900)});
    struct Case {
        const char* name;
        const char* status;
        int readHidden, readGroups;
        bool readable;
    };
    // In the blanked and the logically dependent cases the two options are set against each other.
    // An answer that followed the wrong option would therefore come out reversed.
    const Case cases[] = {
        {"independent", "00000000", 0, 0, true},
        {"blanked, hidden read", kBlanked, 1, 0, true},
        {"blanked, hidden not read", kBlanked, 0, 1, false},
        {"logically dependent, groups read", "00020000", 0, 1, true},
        {"logically dependent, groups not read", "00020000", 1, 0, false},
        {"physically dependent", kDependent, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedReadOptions options;
        readEverything();
        iges_options::set_ir_read_HiddenEnt(c.readHidden);
        iges_options::set_ir_read_GroupEnt(c.readGroups);
        IgesFileBuilder b;
        b.entity(900, "900,1,0;", 0, c.status);
        PassFixture f(b);
        EXPECT_EQ(iges_isReadable(iges_readEntity(1, f.scan())), c.readable);
    }
    EXPECT_FALSE(iges_isReadable(iges_entityHandle()));

    IgesFileBuilder b;
    b.entity(900, "900,1,0;", 0, kDependent);
    PassFixture f(b);
    iges_entityHandle dependentRoot = iges_readEntity(1, f.scan());
    // A physically dependent entity that is also marked as a root contradicts itself. It still
    // counts as readable, but the check reports one assertion.
    dependentRoot->set_root(1);
    // The reports pile up in a global list, so it is emptied before the call that is counted and
    // again afterwards, to leave nothing for later tests.
    Hb_ErrMgr::clearAssertionReports();
    EXPECT_TRUE(iges_isReadable(dependentRoot));
    ASSERT_EQ(Hb_ErrMgr::assertionReports().size(), 1u);
    // This is the source line the assertion reports. Moving the assertion within its file means
    // changing the number here as well.
    EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].line, 394);
    EXPECT_NE(Hb_ErrMgr::assertionReports()[0].source.find("iges_readmain"), std::string::npos);
    Hb_ErrMgr::clearAssertionReports();
}

TEST(ReadDriver, FreeSurfacesAndCurvesKeepOnlyWhatIsHandedOut)
{
    ScopedReadOptions options;
    readEverything();
    ScopedRows rows = allFamilies();
    iges_options::set_ir_read_FreePoint(1);
    IgesFileBuilder b;
    const int root = b.entity(128, "128,1,0;");
    const int dependent = b.entity(128, "128,1,0;", 0, kDependent);
    const int invalid = b.entity(128, "128,0,0;");
    const int curve = b.entity(126, "126,1,0;");
    const int parametric = b.entity(126, "126,2,0;");
    const int point = b.entity(116, "116,1,0;", 0, kDependent);
    const int note = b.entity(212, "212,1,0;");
    PassFixture f(b);
    ASSERT_EQ(iges_readFreeSurfacesPass(f.scan(), f.roots, f.out), 1);
    // The pass builds surfaces to judge them, but only the one handed out keeps its cache slot.
    // The dependent and the invalid one leave theirs empty.
    EXPECT_TRUE(f.slot(root).IsValid());
    EXPECT_FALSE(f.slot(dependent).IsValid());
    EXPECT_FALSE(f.slot(invalid).IsValid());
    EXPECT_EQ(f.roots, 1);

    // The entry readers take a zero-based entry index, not a DE number. The curve at DE 7 is entry
    // (7 - 1) / 2 = 3.
    EXPECT_EQ(iges_readFreeCurve(f.scan(), (curve - 1) / 2, f.roots, f.out), 1);
    EXPECT_TRUE(f.slot(curve).IsValid());
    EXPECT_EQ(iges_readFreeCurve(f.scan(), (parametric - 1) / 2, f.roots, f.out), 0);
    EXPECT_FALSE(f.slot(parametric).IsValid());
    // The point is refused although reading points is switched on, because it is physically
    // dependent.
    EXPECT_EQ(iges_readFreePoint(f.scan(), (point - 1) / 2, f.roots, f.out), 0);
    EXPECT_EQ(iges_readRootAnnotation(f.scan(), (note - 1) / 2, f.roots, f.out), 0);
    EXPECT_FALSE(f.slot(note).IsValid());
    // One root is the surface from the pass and the other the curve. The refused entries changed
    // neither the count nor the output.
    EXPECT_EQ(f.roots, 2);
    EXPECT_EQ(f.out.Count(), 2);
    // A curve already in the output is not handed out again.
    EXPECT_EQ(iges_readFreeCurve(f.scan(), (curve - 1) / 2, f.roots, f.out), 0);
    EXPECT_EQ(f.out.Count(), 2);
}

// ---- Copious data of the annotation forms ----------------------------------------------------

ZEMODynamicArray<iges_entityHandle> twoLines(iges_curveHandle copious)
{
    ZEMODynamicArray<iges_entityHandle> lines;
    // The temporary handle from make_copy lives until the end of the whole expression, so the copy
    // is still held when the new handle takes it over.
    for (int i = 0; i < 2; ++i)
        lines.Add(iges_entityHandle(copious->make_copy().get()));
    return lines;
}

TEST(ReadDriver, CopiousLinesReplaceTheirCurveWhereDimensionsAreRead)
{
    ScopedRows rows({curveRow(106).forms({31})});
    // The conversion is reached through a global function pointer. The previous one is kept here
    // and put back at the end, so that later tests do not get these two copies.
    auto* previous = iges_curveConversions::copiousAnnotToLines;
    iges_curveConversions::copiousAnnotToLines = &twoLines;
    IgesFileBuilder b;
    const int copious = b.entity(106, "106,1,0;", 31);
    for (int dimensions : {0, 1}) {
        SCOPED_TRACE(dimensions);
        ScopedReadOptions options;
        readEverything();
        iges_options::set_ir_read_Dimension(dimensions);
        // The option is on in both rounds, so the difference in the results comes from the
        // dimension option alone.
        iges_options::set_ir_copious_to_many(1);
        PassFixture f(b);
        // The reader answers 1 for the entry as a whole, even though two lines take the place of
        // the curve. Output and root count both grow by two.
        EXPECT_EQ(iges_readFreeCurve(f.scan(), 0, f.roots, f.out), dimensions);
        EXPECT_EQ(f.out.Count(), dimensions ? 2 : 0);
        EXPECT_EQ(f.roots, dimensions ? 2 : 0);
        iges_entityHandle cached = f.slot(copious);
        ASSERT_TRUE(cached.IsValid());
        // The curve stays in the cache either way. Where its lines were handed out it is marked as
        // being in the list itself, which keeps it from being taken for a root again.
        EXPECT_EQ(cached->isInList(), dimensions == 1);
    }
    iges_curveConversions::copiousAnnotToLines = previous;
}

// ---- The copious-data option, aborts and broken files ----------------------------------------

/// A reader that the host aborts in the middle of.
iges_entityHandle abortingReader(int, iges_scan&)
{
    throw ZEMOAbortException();
}

TEST(ReadDriver, CopiousOptionIsOffAfterTheReadOnEveryWayOut)
{
    ScopedReadOptions options;
    readEverything();
    ScopedRows rows({curveRow(126), iges_entityType::withReader(186, "aborting", &abortingReader)});
    IgesFileBuilder plain;
    plain.entity(126, "126,1,0;");
    IgesFileBuilder aborted;
    aborted.entity(126, "126,1,0;");
    aborted.entity(186, "186,1,0;");

    iges_options::set_ir_copious_to_many(1);
    EXPECT_EQ(readAll(plain).answer, 1);
    EXPECT_EQ(iges_options::get_ir_copious_to_many(), 0);

    // Has to be set again, as the first read has just turned it off.
    iges_options::set_ir_copious_to_many(1);
    // Solids are read before free curves, so the exception leaves the read before the curve's
    // turn. The option must be off even so.
    EXPECT_THROW(readAll(aborted), ZEMOAbortException);
    EXPECT_EQ(iges_options::get_ir_copious_to_many(), 0);
}

TEST(ReadDriver, ClientAbortEndsTheReadBetweenPasses)
{
    ScopedReadOptions options;
    readEverything();
    ScopedRows rows = allFamilies();
    IgesFileBuilder b;
    b.entity(408, "408,1,0;");
    b.entity(126, "126,1,0;");
    // Held here and not in readAll, because the tables of the scan are looked at after the read.
    kiges_test::ScannedText text(b.str());
    ASSERT_EQ(text.checkAndScan(), 1);
    // Set only after the scan has finished, so that the request to abort meets the read and not
    // the scan.
    iges_set_callback_function([] { return 1; });
    int roots = -1;
    ZEMODynamicArray<iges_entityHandle> out;
    EXPECT_EQ(iges_readEntities(text.scan(), roots, out), 0);
    // The callback and the abort state are global. Without this reset they would reach into the
    // reads of the tests that follow.
    iges_testing_resetAbort();
    // The pass over the instances was completed before the abort took effect, so its root is kept.
    // The curve's pass comes later and was not reached.
    EXPECT_EQ(roots, 1);
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out[0]->entity_id(), 408);
    // An aborted read drops its tables as well.
    EXPECT_FALSE(text.scan().has_entity_table());
    EXPECT_FALSE(text.scan().has_de_table());
}

/// What a whole read of a fixture shows the host: the roots, the members of each group and
/// composite curve among them (by DE number), and every line printed on the way.
std::string readAsSeen(const IgesFileBuilder& builder)
{
    // Both recorders must be in place before the read, or the lines printed on the way would be
    // missing. Putting everything into one string lets two reads be compared in one step, order
    // included.
    kiges_test::SinkCapture sink;
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    ReadResult r = readAll(builder);
    std::string seen = "answer " + std::to_string(r.answer) + " roots " + std::to_string(r.roots);
    for (int i = 0; i < r.out.Count(); ++i) {
        seen += "\n" + std::to_string(r.out[i]->entity_id()) + " DE " + std::to_string(r.out[i]->DE_line()) + ":";
        if (auto* group = dynamic_cast<iges_associate_402*>(r.out[i].get()))
            for (int k = 0; k < group->count(); ++k)
                seen += " " + std::to_string(group->get_entity(k)->DE_line());
        if (auto* composite = dynamic_cast<iges_compcur_102*>(r.out[i].get()))
            for (int k = 0; k < composite->GetCount(); ++k)
                seen += " " + std::to_string(composite->get_curve(k)->DE_line());
    }
    for (const kiges_test::RecordedMessage& m : messages.messages())
        seen += "\nmessage " + std::to_string(m.id) + " " + m.text;
    return seen + "\n" + sink.text();
}

TEST(ReadDriver, CurvesKeptFromTheLastPassReadAsIfBuiltAgain)
{
    // The last pass builds the dependent curves and drops them; the composite curve built after
    // them and the group taken at the end read them again. A quiet line can be kept built for
    // them; the curve whose build prints a message (a transformation beyond the D section) is
    // built again, and prints it again. Without a client abort callback the kept curves are
    // used; with one nothing is kept: both reads must look the same, claims included (the
    // group does not take the line its composite curve claimed).
    ScopedReadOptions options;
    readEverything();
    // A B-spline of degree 1 with two poles, that is, a straight line from the origin to (1, 2, 3)
    // over the range 0 to 1.
    const std::string line = "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,2.,3.,0.,1.;";
    IgesFileBuilder b;
    const int quiet = b.entity(Entity(126, line).status(kDependent));
    const int loud = b.entity(Entity(126, line).status(kDependent).transformation(999));
    const int composite = b.entity(Entity(102, refs({quiet, loud}) .insert(0, "102,") + ";")
                                       .status(kDependent));
    const int other = b.entity(Entity(126, line).status(kDependent));
    b.entity(Entity(402, "402," + refs({composite, quiet, other}) + ";").form(1));

    const std::string kept = readAsSeen(b);
    // This callback never asks for an abort. Its mere presence is what stops curves from being
    // kept, so the second read takes the other path to the same result.
    iges_set_callback_function([] { return 0; });
    const std::string built = readAsSeen(b);
    iges_testing_resetAbort();
    EXPECT_EQ(kept, built);
    // The group holds the composite curve and the line no other entity claimed.
    EXPECT_NE(kept.find("402 DE 9: 5 7"), std::string::npos) << kept;
    // The curve with the bad pointer is built twice, by the last pass and by the composite.
    const std::string unreachable = "message 824 Line 999 cannot be accessed.";
    EXPECT_NE(kept.find(unreachable + "\n" + unreachable), std::string::npos) << kept;
}

TEST(ReadDriver, BrokenAndUnsupportedEntriesLeaveTheRestRead)
{
    ScopedReadOptions options;
    readEverything();
    ScopedRows rows = allFamilies();
    // Takes the rows of 406 and 104 away, so that those two types count as unsupported in this
    // read.
    ScopedRows none = ScopedRows::without({406, 104});
    IgesFileBuilder b;
    b.entity(406, "406,1,1;");
    b.entity(104, "104,1.,0.;");
    b.entity(999, "999,1;");
    b.entity(126, "126,0,0;");
    b.entity(126, "126,1,1,77;");  // a pointer beyond the directory
    b.entity(Entity(126, "126,1,0;").pd_pointer(500));
    b.entity(126, "126,1,0;");
    b.entity(128, "128,1,0;");
    b.entity(0, "0;");
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    ReadResult r = readAll(b);
    ASSERT_EQ(r.answer, 1);
    // Two entries survive, the surface at DE 15 and the curve at DE 13. The surface comes first
    // because its pass does.
    EXPECT_EQ(r.types(), (std::vector<int>{128, 126}));
    EXPECT_EQ(r.out[1]->DE_line(), 13);
    EXPECT_EQ(messages.count(832), 1);  // the conic arc reached by the curve pass
}

// ---- Degenerate curves -----------------------------------------------------------------------

bool alwaysDegenerate(iges_entity&, double tol)
{
    // True for a positive tolerance only, so the test also shows that the tolerance is passed on
    // to the rule.
    return tol > 0.0;
}

TEST(ReadDriver, DegenerateCurvesByTheRuleOfTheirClass)
{
    ScopedRows rows({curveRow(112).degenerate(&alwaysDegenerate), curveRow(130)});
    // Composite members are tested with the geometry tolerance.
    const double geomTolerance = IGES_Def::geomtolerance;
    // Set to the same value as the tolerance passed to the calls below, so that the composite's
    // members are judged like the single lines: 0.0005 is too short and 0.002 is long enough.
    IGES_Def::geomtolerance = 0.001;
    IgesFileBuilder b;
    const int tested = b.entity(112, "112,1,0;");
    const int untested = b.entity(130, "130,1,0;");
    const int shortLine = b.entity(110, "110,0.,0.,0.,0.,0.,0.0005;");
    const int longLine = b.entity(110, "110,0.,0.,0.,0.,0.,0.002;");
    const int flatBSpline =
        b.entity(126, "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,0.,0.,0.005,0.,1.;");
    const int bspline =
        b.entity(126, "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,0.,0.02,0.005,0.,1.;");
    const int composite = b.entity(102, "102,2," + std::to_string(shortLine) + "," +
                                            std::to_string(longLine) + ";");
    PassFixture f(b);
    struct Case {
        const char* name;
        int pointer;
        bool degenerate;
    };
    // The flat B-spline differs only in z, by 0.005, which is under ten times 0.001. The other
    // also has 0.005 in z but 0.02 in y, so two coordinates exceed the tolerance and it stays.
    const Case cases[] = {
        {"class with a rule", tested, true},
        {"class without a rule", untested, false},
        {"line within the tolerance", shortLine, true},
        {"line beyond the tolerance", longLine, false},
        {"B-spline within ten times the tolerance in one coordinate", flatBSpline, true},
        {"B-spline beyond the tolerance in two coordinates", bspline, false},
        {"composite with one good member", composite, false},
    };
    // An empty handle counts as degenerate, so a caller can drop it like any other useless member.
    EXPECT_TRUE(iges_removeDegenerateCompCurveMembers(iges_curveHandle(), 0.001));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_curveHandle curve = iges_readCurve(c.pointer, f.scan());
        ASSERT_TRUE(curve.IsValid());
        EXPECT_EQ(iges_removeDegenerateCompCurveMembers(curve, 0.001), c.degenerate);
    }
    // The degenerate member was removed from the composite.
    auto* members = dynamic_cast<iges_compcur_102*>(iges_readCurve(composite, f.scan()).get());
    ASSERT_NE(members, nullptr);
    // Reading the same pointer again returns the composite already built and changed above, not a
    // fresh one with two members. Only the line of length 0.002 is left in it.
    EXPECT_EQ(members->GetCount(), 1);
    IGES_Def::geomtolerance = geomTolerance;
}

} // namespace
