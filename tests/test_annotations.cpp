// Annotations: the exchange records (texts, copies, assignments, comparisons), the general
// note, leader, dimension, label, symbol and sectioned-area readers, and whole reads that hand
// every annotation kind to the host's callbacks, compared field by field with the file.
#include "ZEMOIGESFuncCallBacks.h"

#include "Hb_String.h"
#include "entity_fixture.h"
#include "iges_annot_convert.h"
#include "iges_color_314.h"
#include "iges_copsdata_106.h"
#include "iges_dimensions.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_gennote_212.h"
#include "iges_gensymbol_228.h"
#include "iges_label_210.h"
#include "iges_leader_214.h"
#include "iges_read.h"
#include "iges_scan.h"
#include "iges_sectarea_230.h"
#include "iges_xform_124.h"
#include "message_recorder.h"
#include "scan_fixture.h"
#include "test_entity_rows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;

// The eight digits are four pairs, and the second pair is the subordinate status: 01 here makes
// the record read back as "sub 1 use 0".
constexpr const char* kDependent = "00010000";
// The third pair is the entity use flag, so this status reads back as "sub 1 use 1", which is how
// notes and leaders inside a dimension are marked in these fixtures.
constexpr const char* kDependentAnnotation = "00010100";

/// The 16-bit text as UTF-8; "-" for none.
std::string utf8(const ZEMOIGES_WChar* text)
{
    // Quotes around present text keep an empty string ('') distinct from no string at all (-), a
    // difference several tests rely on.
    return text ? "'" + ZEMOString(text).toUtf8() + "'" : "-";
}

std::string number(double value)
{
    // With %g at most six significant digits are printed, so 32 characters are enough for any
    // finite double. Values that differ only beyond the sixth digit describe alike, while 0.1 read
    // from a file still prints as 0.1.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string numbers(const double* values, int count)
{
    // A missing array must be caught before the loop, since the default records pair a null
    // pointer with a size of -1. A present array with a count of 0 gives an empty text instead of
    // "-".
    if (!values)
        return "-";
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + number(values[i]);
    return text;
}

// ---- Descriptions of records: every field, in the order of the record ------------------------

std::string describeBase(const ZEMOIGES_EntInfo& r)
{
    // These fields are printed for every record, so two descriptions can differ in length only
    // through the optional colour and transformation added below.
    std::string text = "type " + std::to_string(r.getEntityId()) + " form " +
                       std::to_string(r.getFormId()) + " de " +
                       std::to_string(r.getDirectoryEntry()) + " level " +
                       std::to_string(r.getLevel()) + " blank " +
                       std::to_string(r.getBlankStatus()) + " sub " +
                       std::to_string(r.getSubordEntStatus()) + " use " +
                       std::to_string(r.getEntityUseFlag()) + " label " +
                       utf8(r.getEntityLabel()) + " colour " +
                       std::to_string(r.getColorNumber()) + " font " +
                       std::to_string(r.getLineFont()) + " weight " +
                       std::to_string(r.getLineWeight());
    // The colour is appended only when the record holds a definition. A colour that is wrongly
    // present or wrongly lost therefore changes the text and fails the comparison.
    if (const ZEMOIGES_ColorInfo* rgb = r.getRGBColor())
        text += " rgb " + number(rgb->GetRedComponent()) + "," +
                number(rgb->GetGreenComponent()) + "," + number(rgb->GetBlueComponent()) + " " +
                utf8(rgb->GetColorName());
    // A record without a transformation prints nothing here; one whose matrix is all default still
    // prints its form and sixteen elements.
    if (const ZEMOIGES_TransformEnt* t = r.getTransform()) {
        text += " xform " + std::to_string(t->getFormId()) + " [";
        // All four rows are printed, including the bottom one that an IGES matrix record does not
        // store. Columns are joined by "," and rows by "|", with nothing before the first element,
        // as in [0,-1,0,5|1,0,0,6|0,0,1,7|0,0,0,1].
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                text += (row || col ? (col ? "," : "|") : "") + number(t->getElement(row, col));
        text += "]";
    }
    return text;
}

std::string describeText(const ZEMOIGES_GeneralText& t)
{
    // The character count comes first and is printed next to the text itself, so a count that does
    // not match its string shows up in one comparison.
    return "[nc " + std::to_string(t.getNumChar()) + " w " + number(t.getBoxWidth()) + " h " +
           number(t.getBoxHeight()) + " fc " + std::to_string(t.getFontCode()) + " sl " +
           number(t.getSlantAngle()) + " a " + number(t.getRotAngle()) + " m " +
           std::to_string(t.getMirrorFlag()) + " vh " + std::to_string(t.getIntTextFlag()) +
           " at " + number(t.getStartX()) + "," + number(t.getStartY()) + "," +
           number(t.getZdepth()) + " " + utf8(t.getText()) + "]";
}

std::string describe(const ZEMOIGES_GeneralNoteEnt* r)
{
    // Dimensions pass their nested pointers straight in, so null is an ordinary case and prints as
    // "-". Braces close off a nested record so that its fields cannot run into those of the
    // dimension around it.
    if (!r)
        return "-";
    std::string text = "{" + describeBase(*r) + " ns " + std::to_string(r->getNumTextStrings()) +
                       " size " + std::to_string(r->getArraySize());
    // The loop runs to the array size, not to the number of strings, because that is the range the
    // record holds. The default size of -1 yields no strings.
    for (int i = 0; i < r->getArraySize(); ++i)
        text += " " + describeText(r->getText(i));
    return text + "}";
}

std::string describe(const ZEMOIGES_LeaderEnt* r)
{
    if (!r)
        return "-";
    // The array size counts doubles, not points: a leader of 3 segments prints "n 3" and "size 6",
    // followed by six tail numbers. The arrow head is kept apart from the tails.
    return "{" + describeBase(*r) + " n " + std::to_string(r->getNumSeg()) + " ah " +
           number(r->getArrowHeight()) + " aw " + number(r->getArrowWidth()) + " z " +
           number(r->getZdepth()) + " head " + number(r->getArrowHdXcoord()) + "," +
           number(r->getArrowHdYcoord()) + " size " + std::to_string(r->getArraySize()) +
           " tails " + numbers(r->getTailCoordinatePairList(), r->getArraySize()) + "}";
}

std::string describe(const ZEMOIGES_WitnessLineEnt* r)
{
    if (!r)
        return "-";
    // As with leaders, the size is the number of doubles in the list, so 3 points print "size 6".
    // The displacement is a single value for the whole line.
    return "{" + describeBase(*r) + " ip " + std::to_string(r->getIntepretationFlag()) + " z " +
           number(r->getZdisplacement()) + " size " + std::to_string(r->getArraySize()) +
           " pts " + numbers(r->getcoordList(), r->getArraySize()) + "}";
}

std::string describe(const ZEMOIGES_AngularDimensionEnt& r)
{
    // Witness lines come before leaders here, while curve and linear dimensions print leaders
    // first. The expected texts further down depend on each of these orders.
    return describeBase(r) + " vertex " + number(r.getVertexXcoord()) + "," +
           number(r.getVertexYcoord()) + " r " + number(r.getRadius()) + " note " +
           describe(r.getGenNote()) + " w1 " + describe(r.getFirstWitness()) + " w2 " +
           describe(r.getSecondWitness()) + " l1 " + describe(r.getFirstLeader()) + " l2 " +
           describe(r.getSecondLeader());
}

std::string describe(const ZEMOIGES_CurveDimensionEnt& r)
{
    // The two curves are held as text, not as nested records, so they go through utf8 and appear
    // in quotes.
    return describeBase(r) + " c1 " + utf8(r.getFirstCurve()) + " c2 " +
           utf8(r.getSecondCurve()) + " note " + describe(r.getGenNote()) + " l1 " +
           describe(r.getFirstLeader()) + " l2 " + describe(r.getSecondLeader()) + " w1 " +
           describe(r.getFirstWitness()) + " w2 " + describe(r.getSecondWitness());
}

template <class R>
std::string describeArcDimension(const R& r)
{
    // Diameter and radius records share the getters used here, so one template serves both. The
    // two describe overloads below stay separate so that callers can use one name for every record
    // type.
    return describeBase(r) + " centre " + number(r.getArcCenterX()) + "," +
           number(r.getArcCenterY()) + " note " + describe(r.getGenNote()) + " l1 " +
           describe(r.getFirstLeader()) + " l2 " + describe(r.getSecondLeader());
}

std::string describe(const ZEMOIGES_DiameterDimensionEnt& r)
{
    return describeArcDimension(r);
}

std::string describe(const ZEMOIGES_RadiusDimensionEnt& r)
{
    return describeArcDimension(r);
}

std::string describe(const ZEMOIGES_LinearDimensionEnt& r)
{
    return describeBase(r) + " note " + describe(r.getGenNote()) + " l1 " +
           describe(r.getFirstLeader()) + " l2 " + describe(r.getSecondLeader()) + " w1 " +
           describe(r.getFirstWitness()) + " w2 " + describe(r.getSecondWitness());
}

std::string describe(const ZEMOIGES_OrdinateDimensionEnt& r)
{
    return describeBase(r) + " note " + describe(r.getGenNote()) + " leader " +
           describe(r.getLeader()) + " witness " + describe(r.getWitness());
}

std::string describe(const ZEMOIGES_PointDimensionEnt& r)
{
    return describeBase(r) + " note " + describe(r.getGenNote()) + " leader " +
           describe(r.getLeader()) + " curve " + utf8(r.getCurve());
}

std::string describe(const ZEMOIGES_GeneralNoteEnt& r)
{
    // The recorder template calls describe with a reference, whichever record it is given, so
    // notes and leaders need this form besides the pointer one. These overloads have to be
    // declared above that template: argument-dependent lookup at instantiation would not find them
    // in this unnamed namespace.
    return describe(&r);
}

std::string describe(const ZEMOIGES_LeaderEnt& r)
{
    return describe(&r);
}

// ---- Host callbacks of the tests -------------------------------------------------------------

/// What the test's callbacks received: one description per call, by callback, in call order.
struct Received {
    // The callback table takes plain function pointers, which can carry no object with them, so
    // what they receive has to live in static storage. Both members outlast a test and must be
    // cleared between tests.
    static inline std::vector<std::string> calls;
    static inline std::map<std::string, std::vector<std::string>> records;
};

/// A callback that describes its record during the call (the record dies when it returns).
template <class R>
bool (*recorder(const char* name))(R&)
{
    // A lambda that captures nothing converts to a function pointer, so the name reaches it
    // through a static. There is one such static per record type: asking again for the same type
    // with another name also renames the pointer handed out earlier.
    static const char* s_name = nullptr;
    s_name = name;
    return [](R& record) {
        // The order across all callbacks is kept here, while the line below groups the
        // descriptions by name. Tests use the first to check the sequence and the second to check
        // contents.
        Received::calls.push_back(s_name);
        Received::records[s_name].push_back(describe(record));
        // Every recording callback gives the same answer, so differences between tests come from
        // which callbacks are registered and not from what they return.
        return false;
    };
}

void registerEveryCallback()
{
    using C = ZEMOIGESFuncCallBacks;
    // Each template argument must match the parameter type of its table entry, or the assignment
    // does not compile. The nine names given here are the keys under which tests look up
    // descriptions. The unit callback is not set by this function.
    C::igesLeaderCallBack = recorder<ZEMOIGES_LeaderEnt>("leader");
    C::igesGeneralNoteEnt = recorder<ZEMOIGES_GeneralNoteEnt>("note");
    C::igesAngularDimensionEnt = recorder<ZEMOIGES_AngularDimensionEnt>("angular");
    C::igesDiameterDimensionEnt = recorder<ZEMOIGES_DiameterDimensionEnt>("diameter");
    C::igesLinearDimensionEnt = recorder<ZEMOIGES_LinearDimensionEnt>("linear");
    C::igesOrdinateDimensionEnt = recorder<ZEMOIGES_OrdinateDimensionEnt>("ordinate");
    C::igesRadiusDimensionEnt = recorder<ZEMOIGES_RadiusDimensionEnt>("radius");
    C::igesCurveDimensionEnt = recorder<ZEMOIGES_CurveDimensionEnt>("curve");
    C::igesPointDimensionEnt = recorder<ZEMOIGES_PointDimensionEnt>("point");
}

/// Every test starts and ends with an empty callback table and nothing received.
class Annotations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table and the received lists are static, so whatever an earlier test left in them
        // would otherwise be seen by the next one. Clearing happens before the test body registers
        // its own callbacks.
        ZEMOIGESFuncCallBacks::reset();
        Received::calls.clear();
        Received::records.clear();
    }
    // Resetting at the end as well keeps the callbacks from being called by tests of other
    // fixtures run in the same program.
    void TearDown() override { ZEMOIGESFuncCallBacks::reset(); }

    kiges_test::ScopedReadOptions m_options;
};

/// A whole read of a fixture: the DE numbers of the roots handed out.
struct WholeRead {
    // Both counters start at -1, a value no successful read is expected to give, so a result that
    // was never filled in cannot pass for an empty file.
    int answer = -1;
    int roots = -1;
    std::vector<int> rootDEs;
};

WholeRead readWhole(const IgesFileBuilder& b)
{
    WholeRead result;
    kiges_test::ScannedText text(b.str());
    // EXPECT is used because the ASSERT macros return without a value and cannot be used in a
    // function that returns something. If the scan fails, the read below is still tried and the
    // failure is already recorded.
    EXPECT_EQ(text.checkAndScan(), 1);
    ZEMODynamicArray<iges_entityHandle> out;
    result.answer = iges_readEntities(text.scan(), result.roots, out);
    // Only the DE numbers are carried out of the function. The handles and the scanned text are
    // locals and end here, with the handles released first because they are declared later.
    for (int i = 0; i < out.Count(); ++i)
        result.rootDEs.push_back(out[i]->DE_line());
    return result;
}

/// A scanned fixture with its entity cache, for reading entities one by one.
class CachedFixture {
public:
    explicit CachedFixture(const IgesFileBuilder& b) : m_file(b)
    {
        // The table is created in the constructor so that a test cannot read an entity before the
        // cache exists. Tests that build entities straight from their constructors and follow no
        // shared reference use the plain fixture instead.
        m_file.scan().create_entity_table();
    }
    iges_scan& scan() { return m_file.scan(); }

private:
    ScannedFixture m_file;
};

// ---- Records ---------------------------------------------------------------------------------

TEST_F(Annotations, RecordsStartWithTheirDefaults)
{
    // The defaults are not uniform, which is why each kind is spelled out: an angular dimension
    // starts with its vertex at 0,0 but a radius of -1, and the arc dimensions start with a centre
    // of -1,-1. The witness line is built on the heap only to give its pointer-taking describe an
    // address; the temporary lives until its text has been made.
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"base", describeBase(ZEMOIGES_EntInfo()),
         "type 0 form 0 de 0 level 0 blank 0 sub 0 use 0 label - colour 0 font 0 weight 0"},
        {"angular", describe(ZEMOIGES_AngularDimensionEnt()),
         describeBase(ZEMOIGES_EntInfo()) + " vertex 0,0 r -1 note - w1 - w2 - l1 - l2 -"},
        {"diameter", describe(ZEMOIGES_DiameterDimensionEnt()),
         describeBase(ZEMOIGES_EntInfo()) + " centre -1,-1 note - l1 - l2 -"},
        {"radius", describe(ZEMOIGES_RadiusDimensionEnt()),
         describeBase(ZEMOIGES_EntInfo()) + " centre -1,-1 note - l1 - l2 -"},
        {"note", describe(ZEMOIGES_GeneralNoteEnt()),
         "{" + describeBase(ZEMOIGES_EntInfo()) + " ns -1 size -1}"},
        {"leader", describe(ZEMOIGES_LeaderEnt()),
         "{" + describeBase(ZEMOIGES_EntInfo()) +
             " n -1 ah -1 aw -1 z -1 head -1,-1 size -1 tails -}"},
        {"witness", describe(std::make_unique<ZEMOIGES_WitnessLineEnt>().get()),
         "{" + describeBase(ZEMOIGES_EntInfo()) + " ip -1 z -1 size -1 pts -}"},
        {"text", describeText(ZEMOIGES_GeneralText()),
         "[nc 0 w 0 h 0 fc 1 sl 0 a 0 m 0 vh 0 at 0,0,0 -]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
    ZEMOIGES_TransformEnt t;
    // A new matrix is not the identity: all elements are 0 except the bottom right one, which is
    // 1. Code that wants an identity has to set the other three diagonal elements itself.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(t.getElement(row, col), row == 3 && col == 3 ? 1.0 : 0.0);
    EXPECT_EQ(t.getFormId(), -1);
    // Row 4 is one past the last row, and the getter answers 0 for it instead of reading beyond
    // the matrix.
    EXPECT_EQ(t.getElement(4, 0), 0.0);
    ZEMOIGES_ColorInfo colour;
    EXPECT_EQ(colour.GetRedComponent(), -1.0);
    EXPECT_EQ(colour.GetColorName(), nullptr);
    // Two separate default records compare equal because their owned pointers are all null. Once
    // either holds a text or an array of its own, this no longer works.
    EXPECT_TRUE(ZEMOIGES_CurveDimensionEnt() == ZEMOIGES_CurveDimensionEnt());
    EXPECT_TRUE(ZEMOIGES_PointDimensionEnt() == ZEMOIGES_PointDimensionEnt());
}

TEST_F(Annotations, RecordTextsAreConvertedToUtf16)
{
    // An empty label counts as no label: the getter gives null, not an empty text. Curve texts
    // follow the other rule, checked below.
    ZEMOIGES_EntInfo empty(212, 0, 1, 0, 0, 0, 0, "", 0, 1, 1);
    EXPECT_EQ(empty.getEntityLabel(), nullptr);
    // The last letter takes two bytes in UTF-8 but one 16-bit unit in the result, so a conversion
    // that merely widened bytes would give five units instead of four.
    ZEMOIGES_EntInfo accented(212, 0, 1, 0, 0, 0, 0, "caf\xC3\xA9", 0, 1, 1);
    ASSERT_NE(accented.getEntityLabel(), nullptr);
    EXPECT_EQ(std::u16string(accented.getEntityLabel()), u"caf\u00e9");

    // For the curve text, empty and absent are different states: "" is kept as a present text
    // whose first unit is the terminator, while null stays null.
    ZEMOIGES_PointDimensionEnt emptyCurve(220, 0, 1, 0, 0, 0, 0, nullptr, 0, 1, 1, nullptr,
                                          nullptr, "");
    ASSERT_NE(emptyCurve.getCurve(), nullptr);
    EXPECT_EQ(emptyCurve.getCurve()[0], 0);
    ZEMOIGES_PointDimensionEnt noCurve(220, 0, 1, 0, 0, 0, 0, nullptr, 0, 1, 1, nullptr, nullptr,
                                       nullptr);
    EXPECT_EQ(noCurve.getCurve(), nullptr);

    // Colour names follow the rule for labels, with both "" and null giving no name.
    const double rgb[3] = {1, 2, 3};
    EXPECT_EQ(ZEMOIGES_ColorInfo(rgb, "").GetColorName(), nullptr);
    EXPECT_EQ(ZEMOIGES_ColorInfo(rgb, nullptr).GetColorName(), nullptr);
    EXPECT_EQ(utf8(ZEMOIGES_ColorInfo(rgb, "Teal").GetColorName()), "'Teal'");

    // The character count given is not kept: it is the length of the text.
    const ZEMOIGES_GeneralText five(99, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, "abcde");
    // A count of 99 was passed with "abcde", and 5 comes back; a caller cannot set a count that
    // disagrees with the text.
    EXPECT_EQ(five.getNumChar(), 5);
    // Without a text the length is 0, whatever count was passed, here 7.
    EXPECT_EQ(ZEMOIGES_GeneralText(7, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, nullptr).getNumChar(), 0);
}

TEST_F(Annotations, RecordCopiesOwnTheirContentsButNotColourOrTransform)
{
    // Two tail points make four doubles. The same array later serves as colour components, since
    // its exact colour values do not matter to this test.
    const double tails[4] = {1, 2, 3, 4};
    ZEMOIGES_LeaderEnt leader(214, 0, 7, 0, 0, 1, 1, "LEAD", 2, 1, 1, 2, 0.5, 0.25, 1.0, 9, 8, 4,
                              tails);
    // The source is given both a transformation and a colour so that the nulls found in the copy
    // prove they were dropped, not that they were missing from the start.
    leader.setTransform(new ZEMOIGES_TransformEnt());
    leader.setOtherColor(new ZEMOIGES_ColorInfo(tails));

    const ZEMOIGES_LeaderEnt copy(leader);
    // Code that copies a host record has to set these two again if it needs them. The copy holds
    // neither a shared pointer nor a duplicate.
    EXPECT_EQ(copy.getTransform(), nullptr);
    EXPECT_EQ(copy.getRGBColor(), nullptr);
    // The array has a different address but the same values, so the copy stays usable after the
    // source is gone.
    EXPECT_NE(copy.getTailCoordinatePairList(), leader.getTailCoordinatePairList());
    EXPECT_EQ(numbers(copy.getTailCoordinatePairList(), 4), "1,2,3,4");
    // Equality compares owned texts and arrays by identity.
    EXPECT_FALSE(copy == leader);
    // Comparing a record with itself succeeds because every owned pointer is then the same one.
    // Equality therefore means shared identity, and tests that want to compare contents compare
    // descriptions.
    EXPECT_TRUE(leader == leader);

    // Assignment keeps the target's own colour and transformation, and an absent array in the
    // source releases the target's.
    ZEMOIGES_LeaderEnt target(leader);
    // The pointer is remembered so that the check after the assignment can tell that the very same
    // object stayed in place, not a new one with equal values.
    ZEMOIGES_TransformEnt* ownTransform = new ZEMOIGES_TransformEnt();
    target.setTransform(ownTransform);
    target = ZEMOIGES_LeaderEnt();
    EXPECT_EQ(target.getTransform(), ownTransform);
    // The default source has no tails and no label, so the target loses both and its size falls
    // back to -1. A null array and a size of -1 go together.
    EXPECT_EQ(target.getTailCoordinatePairList(), nullptr);
    EXPECT_EQ(target.getArraySize(), -1);
    EXPECT_EQ(target.getEntityLabel(), nullptr);

    // Nested records are copied anew with the dimension; copies of them lose their colour.
    auto* nested = new ZEMOIGES_LeaderEnt(leader);
    // Copying the leader has just dropped its colour, so a new one is set. Without it the null
    // colour found further down would say nothing about how the dimension copies its nested
    // records.
    nested->setOtherColor(new ZEMOIGES_ColorInfo(tails));
    ZEMOIGES_DiameterDimensionEnt diameter(206, 0, 1, 0, 0, 0, 0, nullptr, 0, 1, 1, 5, 6, nullptr,
                                           nested, nullptr);
    const ZEMOIGES_DiameterDimensionEnt diameterCopy(diameter);
    ASSERT_NE(diameterCopy.getFirstLeader(), nullptr);
    // A different address shows that the dimension made a leader of its own; sharing the pointer
    // would leave two dimensions responsible for one leader.
    EXPECT_NE(diameterCopy.getFirstLeader(), nested);
    EXPECT_EQ(diameterCopy.getFirstLeader()->getRGBColor(), nullptr);
    // A leader copied through a dimension ends up the same as one copied directly: same fields and
    // tails, with neither colour nor transformation.
    EXPECT_EQ(describe(diameterCopy.getFirstLeader()), describe(ZEMOIGES_LeaderEnt(leader)));
}

TEST_F(Annotations, TransformAndTextRecordsCopyByTheirOwnRules)
{
    const double rows[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    ZEMOIGES_TransformEnt source(rows);
    source.setFormId(1);
    // The constructor takes only three rows, so the bottom row is changed separately. The value 42
    // marks it, to show whether an assignment carries that row along.
    source.setElement(3, 0, 42);
    const ZEMOIGES_TransformEnt copied(source);
    // Copy construction takes over the form number, while the assignment below does not; the two
    // operations are deliberately checked side by side.
    EXPECT_EQ(copied.getFormId(), 1);
    ZEMOIGES_TransformEnt assigned;
    assigned.setFormId(10);
    assigned = source;
    // The target keeps its own form number 10 and receives only the upper three rows: element
    // (2,3) becomes 12, but (3,0) stays 0 instead of turning into the source's 42. Code that needs
    // the form as well must set it after assigning.
    EXPECT_EQ(assigned.getFormId(), 10);
    EXPECT_EQ(assigned.getElement(2, 3), 12);
    EXPECT_EQ(assigned.getElement(3, 0), 0);
    EXPECT_EQ(assigned.getElement(3, 3), 1);

    // The fourth argument, 3, is the font code. It differs from the default of 1, which lets the
    // loop below tell a stored string from a default one.
    ZEMOIGES_GeneralText texts[2] = {
        ZEMOIGES_GeneralText(0, 1, 2, 3, 0, 0, 0, 0, 4, 5, 6, "one"),
        ZEMOIGES_GeneralText(0, 1, 2, 3, 0, 0, 0, 0, 4, 5, 6, "two"),
    };
    const ZEMOIGES_GeneralNoteEnt note(212, 0, 1, 0, 0, 0, 0, nullptr, 0, 1, 1, 2, 2, texts);
    // Indices 2 and -1 lie just outside the two strings on either side. Both give a default text
    // without characters, so a caller who runs past the end gets a harmless value and no error.
    const struct {
        int index;
        std::string text;
    } cases[] = {{0, "'one'"}, {1, "'two'"}, {2, "-"}, {-1, "-"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const ZEMOIGES_GeneralText t = note.getText(c.index);
        EXPECT_EQ(utf8(t.getText()), c.text);
        EXPECT_EQ(t.getFontCode(), c.text == "-" ? 1 : 3);
    }
    ZEMOIGES_GeneralNoteEnt assignedNote;
    assignedNote = note;
    // Equal descriptions show that the strings came across, and the failed comparison on the next
    // line shows that they are duplicates and not the same array.
    EXPECT_EQ(describe(assignedNote), describe(note));
    EXPECT_FALSE(assignedNote == note);
}

TEST_F(Annotations, CallbackTableResets)
{
    registerEveryCallback();
    // The unit callback is set here because registerEveryCallback leaves it out; otherwise its
    // null after the reset would prove nothing.
    ZEMOIGESFuncCallBacks::unitCallBack = [](double) { return true; };
    // The entries are static and belong to no instance, so making and assigning table objects is
    // allowed but gives no separate set of callbacks. The reset after it has to clear the one
    // shared set.
    ZEMOIGESFuncCallBacks table;
    table = ZEMOIGESFuncCallBacks();
    ZEMOIGESFuncCallBacks::reset();
    EXPECT_EQ(ZEMOIGESFuncCallBacks::unitCallBack, nullptr);
    EXPECT_EQ(ZEMOIGESFuncCallBacks::igesLeaderCallBack, nullptr);
    EXPECT_EQ(ZEMOIGESFuncCallBacks::igesPointDimensionEnt, nullptr);
    EXPECT_EQ(ZEMOIGESFuncCallBacks::igesCurveDimensionEnt, nullptr);
}

// ---- General note ----------------------------------------------------------------------------

/// The strings of a note as text.
std::string stringsOf(const iges_generalnote_212& note)
{
    // The count is printed first, so a refused note, which reports 0 strings, comes out as just
    // "0".
    std::string text = std::to_string(note.getNumTextStr());
    for (int i = 0; i < note.getNumTextStr(); ++i) {
        // Fields are printed in the order of the parameter record. A missing text shows as
        // '(null)', which keeps it apart from an empty one, and avoids building a string from a
        // null pointer.
        const iges_generaltext s = note[i];
        const iges_genpoint3 p = s.getStartPoint();
        text += " [" + std::to_string(s.getNumChar()) + " " + number(s.getBoxWidth()) + " " +
                number(s.getBoxHeight()) + " " + std::to_string(s.getFontCode()) + " " +
                number(s.getSlantAngle()) + " " + number(s.getRotAngle()) + " " +
                std::to_string(s.getMirrorFlag()) + " " + std::to_string(s.getIntTextFlag()) +
                " " + number(p.x()) + "," + number(p.y()) + "," + number(p.z()) + " '" +
                (s.getText() ? s.getText() : "(null)") + "']";
    }
    return text;
}

TEST_F(Annotations, GeneralNotesReadTheirStrings)
{
    // Each string takes twelve parameters, from its character count to its text. A count of 3
    // therefore needs 36, and a record holding 12 is refused as a whole, with no partial strings.
    // For the count of 2000000000 the product no longer fits in 32 bits, so a reader must not be
    // fooled by a wrapped value. Zero and negative counts are accepted as notes without strings.
    const struct {
        const char* name;
        std::string params;
        bool valid;
        std::string strings;
    } cases[] = {
        {"two strings in file order",
         "212,2,5,10.,2.,1,0.5,0.25,1,0,1.,2.,3.,5HHELLO,3,4.,1.,-37,0.,0.,0,1,4.,5.,6.,3HABC;",
         true,
         "2 [5 10 2 1 0.5 0.25 1 0 1,2,3 'HELLO'] [3 4 1 -37 0 0 0 1 4,5,6 'ABC']"},
        {"count from the text, not NC", "212,1,5,1.,1.,1,0.,0.,0,0,0.,0.,0.,11HHELLO WORLD;", true,
         "1 [11 1 1 1 0 0 0 0 0,0,0 'HELLO WORLD']"},
        // A text holding the parameter delimiter does not shift the strings after it.
        {"delimiter in a text",
         "212,2,3,1.,1.,1,0.,0.,0,0,0.,0.,0.,3HA,B,2,2.,2.,2,0.,0.,0,0,7.,8.,9.,5HC,D,E;", true,
         "2 [3 1 1 1 0 0 0 0 0,0,0 'A,B'] [5 2 2 2 0 0 0 0 7,8,9 'C,D,E']"},
        {"record delimiter in a text",
         "212,2,3,1.,1.,1,0.,0.,0,0,0.,0.,0.,3HA;B,2,2.,2.,2,0.,0.,0,0,7.,8.,9.,1HC;", true,
         "2 [3 1 1 1 0 0 0 0 0,0,0 'A;B'] [1 2 2 2 0 0 0 0 7,8,9 'C']"},
        {"malformed text", "212,1,5,1.,1.,1,0.,0.,0,0,0.,0.,0., HELLO;", true,
         "1 [7 1 1 1 0 0 0 0 0,0,0 'Unknown']"},
        {"no strings", "212,0;", true, "0"},
        {"negative count", "212,-4;", true, "0"},
        {"count beyond the record", "212,3,5,1.,1.,1,0.,0.,0,0,0.,0.,0.,5HHELLO;", false, "0"},
        {"huge count", "212,2000000000;", false, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        const int de = b.entity(212, c.params);
        ScannedFixture f(b);
        const iges_generalnote_212 note(de, f.scan());
        EXPECT_EQ(note.is_Valid(), c.valid);
        EXPECT_EQ(stringsOf(note), c.strings);
        // Index 0 is the first entity of the file. It is marked as processed only if the note was
        // read successfully, so a refused note leaves the mark at 0.
        EXPECT_EQ(f.scan().is_processed(0), c.valid ? 1 : 0);
        // Beyond the strings: the default string.
        const iges_generaltext beyond = note.getTextString(note.getNumTextStr());
        // For a refused note the count is 0, so this asks for index 0 of an empty list. The
        // default string has font code 1, no text and unset coordinates, and the index -1 gives a
        // string without text too.
        EXPECT_EQ(beyond.getFontCode(), 1);
        EXPECT_EQ(beyond.getText(), nullptr);
        EXPECT_EQ(beyond.getStartPoint().x(), IGES_UNSET_COORDINATE);
        EXPECT_EQ(note.getTextString(-1).getText(), nullptr);
    }
}

TEST_F(Annotations, NotesAndLeadersAreRootOnlyWhenIndependent)
{
    IgesFileBuilder b;
    // The notes have no strings and the leaders no tails, as only the status digits matter here.
    // Entities without an explicit status count as independent.
    const int independentNote = b.entity(212, "212,0;");
    const int dependentNote = b.entity(Entity(212, "212,0;").status(kDependent));
    const int independentLeader = b.entity(214, "214,0,1.,1.,0.,0.,0.;");
    const int dependentLeader = b.entity(Entity(214, "214,0,1.,1.,0.,0.,0.;").status(kDependent));
    ScannedFixture f(b);
    const struct {
        int de;
        bool note;
        short root;
    } cases[] = {{independentNote, true, 1},
                 {dependentNote, true, 0},
                 {independentLeader, false, 1},
                 {dependentLeader, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.de);
        // A base pointer lets one loop check both classes through the same virtual calls.
        std::unique_ptr<iges_entity> e;
        if (c.note)
            e = std::make_unique<iges_generalnote_212>(c.de, f.scan());
        else
            e = std::make_unique<iges_leader_214>(c.de, f.scan());
        EXPECT_TRUE(e->is_Valid());
        // The answer follows the subordinate digits of the directory entry: 1 for an independent
        // note or leader, 0 for one that belongs to something else. Dimensions behave differently,
        // as a later test shows.
        EXPECT_EQ(e->isa_root(), c.root);
        // Both kinds answer 1 even with null arguments, whether they are roots or not.
        EXPECT_EQ(e->write_to_iges_file(nullptr, nullptr), 1);
    }
}

TEST_F(Annotations, GeneralTextCopiesDuplicateTheText)
{
    // The buffer comes from new[] and is not deleted here, because it is handed to the source
    // record. Five characters leave room for "abcd" and its terminator.
    char* text = new char[5];
    std::snprintf(text, 5, "abcd");
    const iges_generaltext source(3, 1, 2, -37, 0, 0, 0, 0, iges_genpoint3(1, 2, 3), text);
    // The constructor keeps the count it is given, 3, although the text has four characters.
    // Copying and assigning measure the text again and give 4, so a count can change merely by
    // copying the record.
    EXPECT_EQ(source.getNumChar(), 3);
    const iges_generaltext copy(source);
    EXPECT_EQ(copy.getNumChar(), 4);
    // Separate buffers are what allow the source and its copies to be destroyed in any order.
    EXPECT_NE(copy.getText(), source.getText());
    EXPECT_STREQ(copy.getText(), "abcd");
    // The copy differs from its source in both the measured count and the text pointer, so an
    // immediate copy is not equal to what it was made from.
    EXPECT_FALSE(copy == source);
    iges_generaltext assigned;
    assigned = source;
    EXPECT_STREQ(assigned.getText(), "abcd");
    EXPECT_EQ(assigned.getFontCode(), -37);
    EXPECT_EQ(assigned.getNumChar(), 4);
}

// ---- Leader ----------------------------------------------------------------------------------

std::string pointsOf(const iges_leader_214& leader)
{
    // The arrow head is printed with the header values and each tail follows as a pair, so "2 0.5
    // 0.25 3 1,2 3,4 5,6" has its head at 1,2 and two segments.
    std::string text = std::to_string(leader.getNumSeg()) + " " +
                       number(leader.getArrowHeight()) + " " + number(leader.getArrowWidth()) +
                       " " + number(leader.getZ()) + " " + number(leader.getArrowHeadpt().x()) +
                       "," + number(leader.getArrowHeadpt().y());
    for (int i = 0; i < leader.getNumSeg(); ++i)
        text += " " + number(leader[i].x()) + "," + number(leader[i].y());
    return text;
}

TEST_F(Annotations, LeadersReadTheirTailPoints)
{
    // Six values precede the tails and each segment adds two more. A count of 3 needs six tail
    // numbers, but that record holds two, so the whole leader is refused and even its height and
    // head stay unset. The largest count would overflow a 32-bit int when doubled. A negative
    // count is read as 0 and the leader stays valid.
    const struct {
        const char* name;
        std::string params;
        bool valid;
        std::string points;
    } cases[] = {
        {"two segments", "214,2,0.5,0.25,3.,1.,2.,3.,4.,5.,6.;", true, "2 0.5 0.25 3 1,2 3,4 5,6"},
        {"no segments", "214,0,1.,1.,0.,7.,8.;", true, "0 1 1 0 7,8"},
        {"negative count", "214,-2,1.,1.,0.,7.,8.;", true, "0 1 1 0 7,8"},
        {"count beyond the record", "214,3,1.,1.,0.,7.,8.,1.,1.;", false, "0 0 0 0 -11111,-11111"},
        {"huge count", "214,2147483647,1.,1.,0.,7.,8.;", false, "0 0 0 0 -11111,-11111"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        const int de = b.entity(214, c.params);
        ScannedFixture f(b);
        const iges_leader_214 leader(de, f.scan());
        EXPECT_EQ(leader.is_Valid(), c.valid);
        EXPECT_EQ(pointsOf(leader), c.points);
        // The first index past the tails and the index -1 both give the unset point. For a leader
        // without segments, that already applies to index 0.
        EXPECT_EQ(leader.getTailCoord(leader.getNumSeg()).x(), IGES_UNSET_COORDINATE);
        EXPECT_EQ(leader.getTailCoord(-1).y(), IGES_UNSET_COORDINATE);
    }
}

TEST_F(Annotations, LeaderCopiesGetTheirOwnTransformAndColour)
{
    IgesFileBuilder b;
    // The negated DE number in the colour field marks a pointer to this definition; a positive
    // value would be taken as a plain colour number.
    const int colour = b.entity(314, "314,10.,20.,30.,4HTEAL;");
    const int matrix = b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
    const int de = b.entity(Entity(214, "214,1,1.,1.,0.,0.,0.,2.,2.;")
                                .colour(-colour)
                                .transformation(matrix));
    ScannedFixture f(b);
    const iges_leader_214 leader(de, f.scan());
    // Both handles must be valid before the checks below follow them, hence ASSERT and not EXPECT.
    ASSERT_TRUE(leader.get_xform().IsValid());
    ASSERT_TRUE(leader.get_colorEnt().IsValid());
    const iges_leader_214 copy(leader);
    EXPECT_TRUE(copy.is_Valid());
    EXPECT_EQ(pointsOf(copy), pointsOf(leader));
    ASSERT_TRUE(copy.get_xform().IsValid());
    // Reader entities clone their transformation and colour when copied, unlike the host records,
    // which drop both. Changing the matrix of the copy thus leaves the source alone.
    EXPECT_NE(copy.get_xform(), leader.get_xform());
    EXPECT_EQ(copy.get_xform()->getElement(0, 3), 5.0);
    ASSERT_TRUE(copy.get_colorEnt().IsValid());
    EXPECT_NE(copy.get_colorEnt(), leader.get_colorEnt());
    // Component 2 is the third one, blue, with the value 30 from the definition.
    EXPECT_EQ(copy.get_colorEnt()->get_color_component(2), 30.0);
}

TEST_F(Annotations, AnnotationTransformsAreComposedNotApplied)
{
    // The matrix moves x by 5, and the scale of 2 is held beside it, not multiplied into its
    // elements.
    const double shift[3][4] = {{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    iges_xform_124 m(shift);
    m.setScale(2.0);

    // A leader built without a file has neither a transformation nor coordinates, so everything
    // found afterwards comes from the call to apply.
    iges_leader_214 leader;
    leader.apply(m);
    ASSERT_TRUE(leader.get_xform().IsValid());
    // With no matrix before, the leader simply ends up with the given one: shift 5 and scale 2.
    EXPECT_EQ(leader.get_xform()->getElement(0, 3), 5.0);
    EXPECT_EQ(leader.get_xform()->getScale(), 2.0);
    // The head is still unset, which shows that apply did not touch the coordinates. Anyone who
    // reads positions has to take the transformation into account separately.
    EXPECT_EQ(leader.getArrowHeadpt().x(), IGES_UNSET_COORDINATE);

    // With a matrix of its own, the scales multiply.
    leader.apply(m);
    // Applying x -> 2x + 5 twice gives 2(2x + 5) + 5 = 4x + 15, which is where the scale of 4 and
    // the shift of 15 on the next line come from.
    EXPECT_EQ(leader.get_xform()->getScale(), 4.0);
    EXPECT_EQ(leader.get_xform()->getElement(0, 3), 15.0);

    // Notes and dimensions keep the matrix in the same way as leaders do.
    iges_generalnote_212 note;
    note.apply(m);
    EXPECT_EQ(note.get_xform()->getScale(), 2.0);
    iges_radiusdim_222 radius;
    radius.apply(m);
    EXPECT_EQ(radius.get_xform()->getElement(0, 3), 5.0);
}

// ---- Dimensions ------------------------------------------------------------------------------

/// A small file of the references dimensions point at.
struct DimensionFile {
    // The builder has to be the first member, since members are initialised in the order of their
    // declaration and each one below adds its entity to it. Every entity takes two directory
    // lines, so the DE numbers run 1, 3, 5, 7, 9.
    IgesFileBuilder b;
    int note = b.entity(Entity(212, "212,1,5,1.,1.,1,0.,0.,0,0,0.,0.,0.,5HHELLO;")
                            .status(kDependentAnnotation));
    int leader = b.entity(Entity(214, "214,1,1.,1.,0.,0.,0.,2.,2.;").status(kDependentAnnotation));
    // Form 40 is what makes copious data a witness line; the values are a flag of 1, two points, a
    // displacement of 0 and the two pairs.
    int witness = b.entity(Entity(106, "106,1,2,0.,1.,2.,3.,4.;").form(40).status(kDependent));
    // The plane is neither a curve nor an annotation. It serves as a target that exists but that a
    // reference must turn down.
    int plane = b.entity(108, "108,0.,0.,1.,0.,0,0.,0.,0.,0.;");
    int arc = b.entity(100, "100,0.,0.,0.,1.,0.,0.,1.;");
};

TEST_F(Annotations, DimensionsReadTheirReferences)
{
    DimensionFile d;
    // The second witness and first leader are given while their partners are 0, so a reader that
    // swapped the two slots or packed them together would be caught.
    const int angular = d.b.entity(202, "202," + std::to_string(d.note) + ",0," +
                                            std::to_string(d.witness) + ",1.,2.,3.," +
                                            std::to_string(d.leader) + ",0;");
    // This record and the next have the same parameters, including a second leader, and differ
    // only in the form number.
    const int radius0 = d.b.entity(222, "222," + std::to_string(d.note) + "," +
                                            std::to_string(d.leader) + ",4.,5.," +
                                            std::to_string(d.leader) + ";");
    const int radius1 = d.b.entity(Entity(222, "222," + std::to_string(d.note) + "," +
                                                   std::to_string(d.leader) + ",4.,5.," +
                                                   std::to_string(d.leader) + ";")
                                       .form(1));
    // The second pointer of an ordinate dimension may name either a leader or a witness line.
    // Three records try a leader, a witness line and a plane in turn.
    const int ordinateLeader = d.b.entity(218, "218,0," + std::to_string(d.leader) + ";");
    const int ordinateWitness = d.b.entity(218, "218,0," + std::to_string(d.witness) + ";");
    const int ordinatePlane = d.b.entity(218, "218,0," + std::to_string(d.plane) + ";");
    // This one is marked as dependent to check below that the status does not affect whether a
    // dimension counts as a root.
    const int linear = d.b.entity(Entity(216, "216," + std::to_string(d.note) + ",0,0,0,0;")
                                      .status(kDependent));
    // The note pointer names a leader: no note; the curve pointers name a plane and nothing.
    const int curve = d.b.entity(204, "204," + std::to_string(d.leader) + "," +
                                          std::to_string(d.plane) + ",999,0,0," +
                                          std::to_string(d.arc) + ",0;");
    const int point = d.b.entity(220, "220," + std::to_string(d.note) + ",0," +
                                          std::to_string(d.arc) + ";");
    // The record stops after the note pointer; everything after it has to come out empty, not as
    // an error.
    const int diameter = d.b.entity(206, "206," + std::to_string(d.note) + ";");
    const int shortAngular = d.b.entity(202, "202," + std::to_string(d.note) + ";");
    // The fixture is made after the last entity has been added, because it takes the builder's
    // contents when it is constructed.
    CachedFixture f(d.b);

    const iges_angulardim_202 a(angular, f.scan());
    EXPECT_TRUE(a.is_Valid());
    EXPECT_EQ(a.DeNote(), d.note);
    EXPECT_FALSE(a.firstWitness().IsValid());
    ASSERT_TRUE(a.secondWitness().IsValid());
    EXPECT_NE(dynamic_cast<iges_copsdata_106_form40*>(a.secondWitness().get()), nullptr);
    // A witness line comes from the entity cache, so the dimension holds the same object the cache
    // does. Notes and leaders are instead built anew for every reference, as checked further down.
    EXPECT_EQ(a.secondWitness().get(),
              static_cast<iges_curve*>(iges_getCachedEntity(f.scan(), d.witness).get()));
    EXPECT_EQ(a.X(), 1.0);
    EXPECT_EQ(a.Y(), 2.0);
    EXPECT_EQ(a.Radius(), 3.0);
    EXPECT_TRUE(a.firstLeader().IsValid());
    EXPECT_FALSE(a.secondLeader().IsValid());

    const iges_radiusdim_222 r0(radius0, f.scan());
    const iges_radiusdim_222 r1(radius1, f.scan());
    // Form 0 ignores the second leader even though the record gives one; only form 1 reads it.
    EXPECT_TRUE(r0.getFirstLeader().IsValid());
    EXPECT_FALSE(r0.getSecondLeader().IsValid());
    EXPECT_TRUE(r1.getSecondLeader().IsValid());
    // Both pointers name the same directory entry, yet each gives a leader of its own, so a change
    // to one is not seen through the other.
    EXPECT_NE(r1.getSecondLeader(), r1.getFirstLeader());
    EXPECT_EQ(r1.X(), 4.0);
    EXPECT_EQ(r1.Y(), 5.0);

    const iges_oordinatedim_218 ol(ordinateLeader, f.scan());
    const iges_oordinatedim_218 ow(ordinateWitness, f.scan());
    const iges_oordinatedim_218 op(ordinatePlane, f.scan());
    ASSERT_TRUE(ol.getLeaderOrWitness().IsValid());
    EXPECT_EQ(ol.getLeaderOrWitness()->entity_id(), 214);
    // Two dimensions that name one witness line share a single object, so anything altering it
    // affects both.
    EXPECT_EQ(ow.getLeaderOrWitness().get(), a.secondWitness().get());
    // A target of the wrong kind leaves the reference empty without an error; callers must test
    // the handle before they use it.
    EXPECT_FALSE(op.getLeaderOrWitness().IsValid());
    EXPECT_FALSE(ol.getGenNote().IsValid());

    const iges_lineardim_216 l(linear, f.scan());
    EXPECT_TRUE(l.is_Valid());
    // The status says dependent, but a dimension answers 1 all the same. Notes and leaders with
    // that status answer 0.
    EXPECT_EQ(l.isa_root(), 1);

    const iges_curvedim_204 c(curve, f.scan());
    // The number from the file is kept although it names a leader, and the note handle stays
    // empty. The number alone is therefore no proof that a note was found.
    EXPECT_EQ(c.DeNote(), d.leader);
    EXPECT_FALSE(c.getGenNote().IsValid());
    // One pointer names a plane and the other, 999, names no entry of this file. Both end as an
    // empty handle.
    EXPECT_FALSE(c.getFirstCurve().IsValid());
    EXPECT_FALSE(c.getSecondCurve().IsValid());
    // The reader accepts any curve as a witness line, here an arc. The stricter demand for form 40
    // is made only when the host record is built.
    EXPECT_TRUE(c.firstWitness().IsValid());
    EXPECT_EQ(c.firstWitness()->entity_id(), 100);

    // Two dimensions naming one note hold distinct notes of equal contents.
    const iges_pointdim_220 p(point, f.scan());
    const iges_diameterdim_206 dia(diameter, f.scan());
    ASSERT_TRUE(p.getGenNote().IsValid());
    ASSERT_TRUE(dia.getGenNote().IsValid());
    EXPECT_NE(p.getGenNote(), dia.getGenNote());
    EXPECT_EQ(stringsOf(*p.getGenNote()), stringsOf(*dia.getGenNote()));
    EXPECT_EQ(p.getCurve()->entity_id(), 100);
    EXPECT_FALSE(p.getLeader().IsValid());
    EXPECT_FALSE(dia.firstLeader().IsValid());

    // A record that ends early leaves the later references empty and the numbers 0.
    const iges_angulardim_202 early(shortAngular, f.scan());
    EXPECT_TRUE(early.is_Valid());
    EXPECT_TRUE(early.getGenNote().IsValid());
    EXPECT_FALSE(early.secondWitness().IsValid());
    EXPECT_FALSE(early.firstLeader().IsValid());
    // Missing numbers are read as 0, whereas a host record that was never filled has a radius of
    // -1.
    EXPECT_EQ(early.Radius(), 0.0);
}

TEST_F(Annotations, DimensionWithoutItsRecordStaysInvalid)
{
    IgesFileBuilder b;
    const int de = b.entity(Entity(216, "216,0,0,0,0,0;").pd_pointer(99));
    ScannedFixture f(b);
    // Messages are captured from here on, before the read that is expected to fail.
    kiges_test::record_messages();
    const iges_lineardim_216 l(de, f.scan());
    EXPECT_FALSE(l.is_Valid());
    // A failed entity is not marked as processed, which matches the refused notes above.
    EXPECT_EQ(f.scan().is_processed(0), 0);
    EXPECT_FALSE(l.get_xform().IsValid());
}

// ---- Label, symbol and sectioned area --------------------------------------------------------

TEST_F(Annotations, LabelsSymbolsAndAreasHoldTheirReferences)
{
    DimensionFile d;
    const std::string leader = std::to_string(d.leader);
    // Three leader slots are declared and the middle one is 0, to see whether empty slots keep
    // their place.
    const int label = d.b.entity(210, "210," + std::to_string(d.note) + ",3," + leader + ",0," +
                                          leader + ";");
    // The second geometry pointer names a note, which the general factory does not build.
    const int symbol = d.b.entity(228, "228," + std::to_string(d.note) + ",3," +
                                           std::to_string(d.arc) + "," + std::to_string(d.note) +
                                           ",0,1," + leader + ";");
    // After the outer curve come the pattern code 2, a point, the distance 0.5, the angle 0.7 and
    // two islands, of which the second is a plane and not a curve.
    const int area = d.b.entity(230, "230," + std::to_string(d.arc) + ",2,1.,2.,3.,0.5,0.7,2," +
                                         std::to_string(d.arc) + "," + std::to_string(d.plane) +
                                         ";");
    // Each of the three short records declares more entries than it contains: four leaders with
    // one given, nine leaders with none given, and five islands with one given.
    const int shortLabel = d.b.entity(210, "210,0,4," + leader + ";");
    const int shortSymbol = d.b.entity(228, "228,0,1,0,9;");
    const int shortArea = d.b.entity(230, "230,0,2,1.,2.,3.,0.5,0.7,5,0;");
    CachedFixture f(d.b);
    // The recorder has to be in place before the symbol is built, since the message checked below
    // is raised while its geometry is read.
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();

    const iges_generallabel_210 l(label, f.scan());
    EXPECT_TRUE(l.is_Valid());
    EXPECT_EQ(l.isa_root(), 1);
    // The count includes the empty slot, so callers looping up to it must check every handle.
    // Index 2 still reaches the third pointer.
    EXPECT_EQ(l.leaderCount(), 3);
    EXPECT_TRUE(l.getLeader(0).IsValid());
    EXPECT_FALSE(l.getLeader(1).IsValid());
    EXPECT_TRUE(l[2].IsValid());
    // As in dimensions, two pointers to one leader give two separate objects.
    EXPECT_NE(l.getLeader(0), l.getLeader(2));
    EXPECT_FALSE(l.getLeader(3).IsValid());
    EXPECT_TRUE(l.getGenNote().IsValid());

    const iges_generalsymbol_228 s(symbol, f.scan());
    EXPECT_TRUE(s.is_Valid());
    // The count stays at the declared 3 although just one of the pointers leads to an entity, so
    // it is an upper bound for indices and not the number of curves.
    EXPECT_EQ(s.geomCount(), 3);
    EXPECT_EQ(s.getGeometry(0)->entity_id(), 100);
    EXPECT_FALSE(s.getGeometry(1).IsValid()); // the 0 pointer: the note was left out
    EXPECT_FALSE(s.getGeometry(2).IsValid());
    EXPECT_EQ(s.leaderCount(), 1);
    EXPECT_TRUE(s.getLeader(0).IsValid());
    // The refused geometry is reported through the same message number that a whole read uses for
    // unsupported entities.
    EXPECT_TRUE(messages.has(832));

    const iges_sectionarea_230 a(area, f.scan());
    EXPECT_TRUE(a.is_Valid());
    EXPECT_EQ(a.exteriorCrv()->entity_id(), 100);
    EXPECT_EQ(a.getPatternCode(), 2);
    EXPECT_EQ(a.x(), 1.0);
    EXPECT_EQ(a.z(), 3.0);
    EXPECT_EQ(a.distance(), 0.5);
    EXPECT_EQ(a.sectionAngle(), 0.7);
    // The plane still counts as an island but its handle is empty; index 2 lies beyond the list
    // and is empty as well.
    EXPECT_EQ(a.numIslandsCrvs(), 2);
    EXPECT_TRUE(a.getIsland(0).IsValid());
    EXPECT_FALSE(a.getIsland(1).IsValid());
    EXPECT_FALSE(a.getIsland(2).IsValid());

    // Counts that the records cannot hold refuse them.
    const iges_generallabel_210 sl(shortLabel, f.scan());
    const iges_generalsymbol_228 ss(shortSymbol, f.scan());
    const iges_sectionarea_230 sa(shortArea, f.scan());
    // The counts are checked before any reference is taken over: the label's first leader and the
    // area's outer curve are absent although their pointers stand before the missing part or, for
    // the area, are 0.
    EXPECT_FALSE(sl.is_Valid());
    EXPECT_FALSE(sl.getLeader(0).IsValid());
    EXPECT_FALSE(ss.is_Valid());
    EXPECT_FALSE(sa.is_Valid());
    EXPECT_FALSE(sa.exteriorCrv().IsValid());
}

// ---- Whole reads -----------------------------------------------------------------------------

/// A file with a note, a leader, two witness lines, every dimension kind, a label, a free
/// leader and two independent curves named by a dimension that comes before them.
struct AnnotatedFile {
    // The parameter texts below contain DE numbers as literals, such as 5 for the note and 9 for
    // the first witness line. Inserting, removing or moving an entity shifts all later numbers by
    // two and breaks these references and the expected texts.
    IgesFileBuilder b;
    int colour = b.entity(314, "314,100.,0.,0.,3HRED;");                                   // 1
    int matrix = b.entity(Entity(124, "124,0.,-1.,0.,5.,1.,0.,0.,6.,0.,0.,1.,7.;").form(1)); // 3
    // The two strings differ in every field, and the second contains a comma, so fields taken from
    // the wrong string or a text split at the delimiter would be noticed.
    int note = b.entity(Entity(212, "212,2,5,10.,2.,1,0.,0.,0,0,1.,2.,3.,5HHELLO,"
                                    "3,4.,1.,2,0.1,0.2,1,1,4.,5.,6.,3HA,B;")
                            .status(kDependentAnnotation)
                            .label("NOTE")
                            .level(7)
                            .form(5));                                                      // 5
    // Colour -1 points to the definition at DE 1.
    int leader = b.entity(Entity(214, "214,3,0.5,0.25,2.,10.,20.,11.,21.,12.,22.,13.,23.;")
                              .status(kDependentAnnotation)
                              .colour(-1)
                              .form(4));                                                     // 7
    int witness1 = b.entity(Entity(106, "106,1,3,4.,1.,2.,3.,4.,5.,6.;").form(40).status(kDependent));
    int witness2 = b.entity(Entity(106, "106,1,2,0.,7.,8.,9.,10.;").form(40).status(kDependent));
    // The only entity that uses the matrix at DE 3. Its first witness and second leader are 0, so
    // the description has to contain both present and absent nested records.
    int angular = b.entity(Entity(202, "202,5,0,9,1.5,2.5,3.5,7,0;").colour(-1).transformation(3));
    // The curves at 29 and 31 lie further down in the file, so the dimension refers forward to
    // entities that have not been visited yet.
    int curve = b.entity(Entity(204, "204,5,29,31,7,0,9,11;").line_font(2).line_weight(3));
    int diameter = b.entity(206, "206,5,7,0,8.,9.;");
    // It is dependent and has the plain colour number 3, where the leader and angular dimension
    // use a definition.
    int linear = b.entity(Entity(216, "216,5,7,7,9,11;").status(kDependent).colour(3));
    int ordinateLeader = b.entity(218, "218,5,7;");
    int ordinateWitness = b.entity(218, "218,0,9;");
    int point = b.entity(220, "220,0,7,29;");
    int radius = b.entity(Entity(222, "222,5,7,1.,2.,7;").form(1));
    int arc = b.entity(100, "100,0.,0.,0.,1.,0.,0.,1.;");                                 // 29
    int line = b.entity(110, "110,0.,0.,0.,1.,1.,0.;");                                    // 31
    int label = b.entity(210, "210,5,1,7;");
    // This leader keeps the default independent status, yet it must not appear among the roots of
    // a whole read.
    int freeLeader = b.entity(214, "214,1,1.,1.,0.,0.,0.,5.,5.;");
};

// The label field of a directory entry is eight columns wide and right-aligned here, so four
// spaces come before NOTE and are kept in the record.
const std::string kNoteBase =
    "type 212 form 5 de 5 level 7 blank 0 sub 1 use 1 label '    NOTE' colour 0 font 0 weight 0";
const std::string kNote = "{" + kNoteBase +
                          " ns 2 size 2 [nc 5 w 10 h 2 fc 1 sl 0 a 0 m 0 vh 0 at 1,2,3 'HELLO']"
                          " [nc 3 w 4 h 1 fc 2 sl 0.1 a 0.2 m 1 vh 1 at 4,5,6 'A,B']}";
// A colour given by definition leaves the number at 0 and shows up as the rgb part instead. The
// head 10,20 is not repeated in the tails, so 3 segments give six numbers.
const std::string kLeader =
    "{type 214 form 4 de 7 level 0 blank 0 sub 1 use 1 label - colour 0 font 0 weight 0"
    " rgb 100,0,0 'RED' n 3 ah 0.5 aw 0.25 z 2 head 10,20 size 6 tails 11,21,12,22,13,23}";
const std::string kWitness1 =
    "{type 106 form 40 de 9 level 0 blank 0 sub 1 use 0 label - colour 0 font 0 weight 0"
    " ip 1 z 4 size 6 pts 1,2,3,4,5,6}";
const std::string kWitness2 =
    "{type 106 form 40 de 11 level 0 blank 0 sub 1 use 0 label - colour 0 font 0 weight 0"
    " ip 1 z 0 size 4 pts 7,8,9,10}";
// A curve reaches the host as the text of its parameter record, with a comma where the file has
// the closing semicolon.
const std::string kArcText = "'100,0.,0.,0.,1.,0.,0.,1.,'";
const std::string kLineText = "'110,0.,0.,0.,1.,1.,0.,'";

std::string plainBase(int type, int de, int form = 0, int sub = 0, int colour = 0, int font = 0,
                      int weight = 0)
{
    // Only the fields that vary between the dimensions are parameters; level, blank status, use
    // flag and label are fixed at the values of an entity without special settings.
    return "type " + std::to_string(type) + " form " + std::to_string(form) + " de " +
           std::to_string(de) + " level 0 blank 0 sub " + std::to_string(sub) +
           " use 0 label - colour " + std::to_string(colour) + " font " + std::to_string(font) +
           " weight " + std::to_string(weight);
}

TEST_F(Annotations, EveryKindReachesItsCallbackAsTheFileSaysIt)
{
    AnnotatedFile file;
    registerEveryCallback();
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    // One read covers everything: the roots returned, the order of the calls, the messages and the
    // contents of each record.
    const WholeRead read = readWhole(file.b);
    EXPECT_EQ(read.answer, 1);

    // The independent curves are handed out although the curve dimension before them named
    // them; annotations never are.
    EXPECT_EQ(read.rootDEs, (std::vector<int>{file.arc, file.line}));
    EXPECT_EQ(read.roots, 2);

    // The calls follow the order of the directory. The note is sent once although several
    // dimensions contain it, because nested copies do not trigger its callback; the second leader
    // call belongs to the free leader at DE 35. Dependent notes and leaders are sent as well.
    EXPECT_EQ(Received::calls,
              (std::vector<std::string>{"note", "leader", "angular", "curve", "diameter",
                                        "linear", "ordinate", "ordinate", "point", "radius",
                                        "leader"}));
    // The general label is not supported: message 832, no callback.
    ASSERT_NE(messages.last(832), nullptr);
    EXPECT_EQ(messages.last(832)->text, "Entity #210 (DE: 33) is not supported. Ignored.");

    // Nested records must describe exactly as they do when sent alone, so the same constants serve
    // both uses. An index is needed where one callback was called twice.
    const struct {
        const char* kind;
        std::size_t index;
        std::string expected;
    } cases[] = {
        {"note", 0, kNote},
        {"leader", 0, kLeader},
        {"leader", 1,
         "{" + plainBase(214, file.freeLeader) +
             " n 1 ah 1 aw 1 z 0 head 0,0 size 2 tails 5,5}"},
        {"angular", 0,
         plainBase(202, file.angular) +
             " rgb 100,0,0 'RED' xform 1 [0,-1,0,5|1,0,0,6|0,0,1,7|0,0,0,1] vertex 1.5,2.5 r 3.5"
             " note " + kNote + " w1 - w2 " + kWitness1 + " l1 " + kLeader + " l2 -"},
        {"curve", 0,
         plainBase(204, file.curve, 0, 0, 0, 2, 3) + " c1 " + kArcText + " c2 " + kLineText +
             " note " + kNote + " l1 " + kLeader + " l2 - w1 " + kWitness1 + " w2 " + kWitness2},
        {"diameter", 0,
         plainBase(206, file.diameter) + " centre 8,9 note " + kNote + " l1 " + kLeader +
             " l2 -"},
        {"linear", 0,
         plainBase(216, file.linear, 0, 1, 3) + " note " + kNote + " l1 " + kLeader + " l2 " +
             kLeader + " w1 " + kWitness1 + " w2 " + kWitness2},
        {"ordinate", 0,
         plainBase(218, file.ordinateLeader) + " note " + kNote + " leader " + kLeader +
             " witness -"},
        {"ordinate", 1,
         plainBase(218, file.ordinateWitness) + " note - leader - witness " + kWitness1},
        {"point", 0,
         plainBase(220, file.point) + " note - leader " + kLeader + " curve " + kArcText},
        {"radius", 0,
         plainBase(222, file.radius, 1) + " centre 1,2 note " + kNote + " l1 " + kLeader +
             " l2 " + kLeader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.index));
        // The subscript on the map creates an empty list for a callback that was never called, so
        // the size must be checked before the element is read; going on would read outside the
        // vector.
        ASSERT_GT(Received::records[c.kind].size(), c.index);
        EXPECT_EQ(Received::records[c.kind][c.index], c.expected);
    }
}

TEST_F(Annotations, WithoutCallbacksNothingIsBuiltAndTheRootsAreTheSame)
{
    AnnotatedFile file;
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    const WholeRead read = readWhole(file.b);
    EXPECT_EQ(read.answer, 1);
    // The roots do not depend on the callbacks, so a host may register none and still get the same
    // geometry.
    EXPECT_EQ(read.rootDEs, (std::vector<int>{file.arc, file.line}));
    EXPECT_TRUE(Received::calls.empty());
    // The single message is for the label. The other annotation kinds are recognised even when
    // nobody asked for them and raise none.
    EXPECT_EQ(messages.count(832), 1);
}

TEST_F(Annotations, ConvertedGeometryKeepsItsRecordTextAndStaysARoot)
{
    // In the last pass copious data of form 11 arrives as a composite curve of lines.
    IgesFileBuilder b;
    // The curve pointer 3 is a literal for the copious data that follows as the second entity, so
    // it too depends on the order of these lines.
    const int point = b.entity(220, "220,0,0,3;");
    const int copious = b.entity(Entity(106, "106,1,2,0.,0.,0.,1.,1.;").form(11));
    const int none = b.entity(220, "220,0,0,0;");
    for (bool registered : {true, false}) {
        SCOPED_TRACE(registered);
        // The loop reads the same file twice, and the records of the first pass must not be
        // counted in the second.
        Received::records.clear();
        ZEMOIGESFuncCallBacks::igesPointDimensionEnt =
            registered ? recorder<ZEMOIGES_PointDimensionEnt>("point") : nullptr;
        const WholeRead read = readWhole(b);
        // The curve that replaces the copious data still carries the original DE number, and it
        // remains a root with and without the callback.
        EXPECT_EQ(read.rootDEs, (std::vector<int>{copious}));
        if (!registered)
            continue;
        ASSERT_EQ(Received::records["point"].size(), 2u);
        // The text is that of the 106 record in the file, not of the composite curve it was turned
        // into, so the host sees what the file says.
        EXPECT_EQ(Received::records["point"][0],
                  plainBase(220, point) + " note - leader - curve '106,1,2,0.,0.,0.,1.,1.,'");
        // A curve pointer of 0 gives no text at all, which is different from an empty one.
        EXPECT_EQ(Received::records["point"][1],
                  plainBase(220, none) + " note - leader - curve -");
    }
}

TEST_F(Annotations, OnlyTheRegisteredKindsAreSent)
{
    AnnotatedFile file;
    ZEMOIGESFuncCallBacks::igesDiameterDimensionEnt =
        recorder<ZEMOIGES_DiameterDimensionEnt>("diameter");
    ZEMOIGESFuncCallBacks::igesPointDimensionEnt = recorder<ZEMOIGES_PointDimensionEnt>("point");
    const WholeRead read = readWhole(file.b);
    // Notes and leaders inside the diameter dimension are still built for its record, but their
    // own callbacks are not set, so only these two calls arrive.
    EXPECT_EQ(Received::calls, (std::vector<std::string>{"diameter", "point"}));
    EXPECT_EQ(read.rootDEs, (std::vector<int>{file.arc, file.line}));
}

TEST_F(Annotations, ColourNumbersAndDefinitions)
{
    IgesFileBuilder b;
    const int colour = b.entity(314, "314,100.,0.,0.,5HSCARL;");
    // The four dimensions are identical except for the colour field, so any difference in the
    // output comes from that field alone.
    const int byDefinition = b.entity(Entity(202, "202,0,0,0,0.,0.,0.,0,0;").colour(-colour));
    const int byNumber = b.entity(Entity(202, "202,0,0,0,0.,0.,0.,0,0;").colour(3));
    // Plain colour numbers end at 8; 12 lies outside and is turned into 0.
    const int beyond = b.entity(Entity(202, "202,0,0,0,0.,0.,0.,0,0;").colour(12));
    // Five entities take the DE numbers 1 to 9, so 11 is just past the last one. The missing
    // definition is treated as no colour, with neither a number nor an rgb part.
    const int missingDefinition = b.entity(Entity(202, "202,0,0,0,0.,0.,0.,0,0;").colour(-11));
    ScannedFixture f(b);
    const struct {
        const char* name;
        int de;
        std::string tail;
    } cases[] = {
        {"definition", byDefinition, "colour 0 font 0 weight 0 rgb 100,0,0 'SCARL'"},
        {"number", byNumber, "colour 3 font 0 weight 0"},
        {"beyond 8", beyond, "colour 0 font 0 weight 0"},
        {"definition missing", missingDefinition, "colour 0 font 0 weight 0"},
    };
    kiges_test::record_messages();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZEMOIGES_AngularDimensionEnt record;
        // The handle takes the new entity and releases it at the end of the statement, so the
        // record must stand on its own when it is described on the next line.
        iges_convertAngularDim(iges_angulardim_202Handle(new iges_angulardim_202(c.de, f.scan())),
                               record);
        const std::string base = describeBase(record);
        // The comparison starts at the colour field and runs to the end of the text. That covers
        // the rgb part and also proves its absence in the last three cases.
        EXPECT_EQ(base.substr(base.find("colour")), c.tail);
    }
}

TEST_F(Annotations, ConvertersOfEmptyHandlesChangeNothing)
{
    ZEMOIGES_LinearDimensionEnt linear;
    iges_convertLinearDim(iges_lineardim_216Handle(), linear);
    // Equality compares pointers, so this holds only while every reference in the record is still
    // null; even one nested record would make it fail.
    EXPECT_TRUE(linear == ZEMOIGES_LinearDimensionEnt());
    ZEMOIGES_LeaderEnt leader;
    iges_convertLeader(iges_leader_214Handle(), leader);
    EXPECT_EQ(describe(leader), describe(ZEMOIGES_LeaderEnt()));
    // The functions that create a record give null for an empty handle. Such a null is what a
    // dimension stores for an absent note, leader or witness line.
    EXPECT_EQ(iges_newLeaderRecord(iges_leader_214Handle()), nullptr);
    EXPECT_EQ(iges_newGeneralNoteRecord(iges_generalnote_212Handle()), nullptr);
    EXPECT_EQ(iges_newWitnessLineRecord(iges_curveHandle()), nullptr);

    // A witness line must be copious data of form 40.
    IgesFileBuilder b;
    const int arc = b.entity(100, "100,0.,0.,0.,1.,0.,0.,1.;");
    CachedFixture f(b);
    // The arc is a readable curve, and a dimension reader accepts it as a witness line, but no
    // host record is made from it.
    EXPECT_EQ(iges_newWitnessLineRecord(iges_readCurve(arc, f.scan())), nullptr);
}

TEST_F(Annotations, ACallbackThatThrowsLeavesNothingBehind)
{
    AnnotatedFile file;
    // The call is noted before the throw, which proves that the exception came from inside the
    // callback. The first eight characters, "type 202", are enough to identify the record.
    ZEMOIGESFuncCallBacks::igesAngularDimensionEnt = [](ZEMOIGES_AngularDimensionEnt& r) -> bool {
        Received::calls.push_back(describe(r).substr(0, 8));
        throw std::runtime_error("host failure");
    };
    CachedFixture f(file.b);
    // The exception passes through the reader to the caller unchanged; it is neither swallowed nor
    // turned into an error code.
    EXPECT_THROW(iges_readAnnotation(file.angular, f.scan()), std::runtime_error);
    EXPECT_EQ(Received::calls, (std::vector<std::string>{"type 202"}));
    // The read can go on: the next annotation is built and sent.
    ZEMOIGESFuncCallBacks::igesAngularDimensionEnt = recorder<ZEMOIGES_AngularDimensionEnt>("a");
    // The same DE number is read again and its callback runs again. An annotation whose callback
    // threw is therefore not remembered as done, unlike one that was sent successfully.
    EXPECT_TRUE(iges_readAnnotation(file.angular, f.scan()).IsValid());
    EXPECT_EQ(Received::records["a"].size(), 1u);
}

TEST_F(Annotations, LeadersReachTheLeaderCallbackOnceEach)
{
    IgesFileBuilder b;
    const int first = b.entity(214, "214,1,1.,1.,0.,0.,0.,5.,5.;");
    // A second leader that is never read here. The call count of 1 shows that reading one entry
    // does not send its neighbours.
    b.entity(214, "214,2,1.,1.,0.,0.,0.,5.,5.,6.,6.;");
    ZEMOIGESFuncCallBacks::igesLeaderCallBack = recorder<ZEMOIGES_LeaderEnt>("leader");
    CachedFixture f(b);
    iges_entityHandle built = iges_readAnnotation(first, f.scan());
    // The second read returns the same object from the cache without calling the host again, so a
    // callback need not guard against repeats.
    EXPECT_EQ(iges_readAnnotation(first, f.scan()), built);
    EXPECT_EQ(Received::calls.size(), 1u);
    // The general factory builds leaders too, without sending them.
    EXPECT_EQ(iges_readEntity(first, f.scan()), built);
    EXPECT_EQ(Received::calls.size(), 1u);
}

} // namespace
