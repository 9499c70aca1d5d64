// Option store, option file "iges_opt.opt" and the option document's services.
#include "IGES_OptionDoc.h"
#include "iges_options.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <iterator>
#include <string>
#include <vector>

using namespace kiges_test;

namespace {

/// The twenty options of the option file, in file order, with their reset values.
struct FileOption {
    const char* name;
    // Points at the static field of the store, so the loops below can write and read all twenty
    // options without naming them.
    int* member;
    int resetValue;
};
// The order of the rows is part of the file format: the reader hands out values by position and
// ignores the names, so the first value found goes to iw_EndLineChar_Len whatever its line is
// called. A row moved here would compare the wrong fields.
const FileOption kFileOptions[] = {
    {"iw_EndLineChar_Len", &iges_options::iw_EndLineChar_Len, 2},
    {"iw_TrimCrv_Pref", &iges_options::iw_TrimCrv_Pref, 3},
    {"iw_TrimSurf_as_NURBs", &iges_options::iw_TrimSurf_as_NURBs, 0},
    {"iw_wire_as_copious", &iges_options::iw_wire_as_copious, 0},
    {"iw_write_for_AutoCAD", &iges_options::iw_write_for_AutoCAD, 0},
    {"iw_write_for_JAMA", &iges_options::iw_write_for_JAMA, 0},
    {"iw_write_for_SolidWorks", &iges_options::iw_write_for_SolidWorks, 0},
    {"iw_write_MSBOs", &iges_options::iw_write_MSBOs, 1},
    {"ir_copious_to_many", &iges_options::ir_copious_to_many, 0},
    {"ir_copious_to_str", &iges_options::ir_copious_to_str, 0},
    {"ir_read_FreeCrv", &iges_options::ir_read_FreeCrv, 1},
    {"ir_read_FreePoint", &iges_options::ir_read_FreePoint, 0},
    {"ir_read_FreeSurf", &iges_options::ir_read_FreeSurf, 1},
    {"ir_read_HiddenEnt", &iges_options::ir_read_HiddenEnt, 1},
    {"ir_read_MSBO", &iges_options::ir_read_MSBO, 1},
    {"ir_read_GroupEnt", &iges_options::ir_read_GroupEnt, 1},
    {"ir_read_TrimSurf", &iges_options::ir_read_TrimSurf, 1},
    {"ir_scale_to_mm", &iges_options::ir_scale_to_mm, 1},
    {"ir_TrimCrv_Pref", &iges_options::ir_TrimCrv_Pref, 0},
    {"ir_mask_inclusive", &iges_options::ir_mask_inclusive, 0},
};
// Must equal the number of rows above, because the loops index the table up to this count.
constexpr int kFileOptionCount = 20;

// Gives all twenty options one marker value, so that a later read or reset shows in each of them.
void setFileOptions(int value)
{
    for (const FileOption& option : kFileOptions)
        *option.member = value;
}

// Collects the current values in file order, which lets a whole store state be compared with one
// vector.
std::vector<int> fileOptionValues()
{
    std::vector<int> values;
    for (const FileOption& option : kFileOptions)
        values.push_back(*option.member);
    return values;
}

/// Reads `content` as an option file through a temporary stream.
void readOptionText(const std::string& content)
{
    // A temporary stream is binary, so carriage returns in the text reach the reader unchanged on
    // every platform.
    FILE* stream = std::tmpfile();
    // ASSERT leaves the function with a plain return, which is possible because it returns
    // nothing.
    ASSERT_NE(stream, nullptr);
    std::fwrite(content.data(), 1, content.size(), stream);
    // After the write the stream stands at its end. Nothing is rewound here, so this works only
    // because the reader goes back to the start itself.
    iges_options::read_default_from_file(stream);
    std::fclose(stream);
}

/// What `write` writes into a temporary stream.
std::string textWrittenBy(const std::function<void(FILE*)>& write)
{
    FILE* stream = std::tmpfile();
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and the null stream is handled by the explicit test below.
    EXPECT_NE(stream, nullptr);
    if (stream == nullptr)
        return "";
    write(stream);
    // C requires a repositioning between writing and reading the same stream. The rewind also
    // makes the text readable from its first byte.
    std::rewind(stream);
    std::string text;
    // The character is kept as an int, so that a byte of 255 is not mistaken for the end of the
    // stream.
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream))
        text.push_back(static_cast<char>(c));
    std::fclose(stream);
    return text;
}

/// Writes the option file into a temporary stream and answers its text.
std::string writeOptionText()
{
    return textWrittenBy([](FILE* stream) { iges_options::write_default_to_file(stream); });
}

/// The option store is process-wide; the test program gives it back after every test
/// (tests/support/process_state.h), so the tests may change any option.
using OptionStoreTest = ::testing::Test;
using OptionFileTest = OptionStoreTest;
using OptionDocTest = OptionStoreTest;

} // namespace

// Fixes the exact text of the option file, because the reader depends on its layout.
TEST_F(OptionFileTest, WrittenTextListsTheTwentyOptionsBetweenUnitAndFreePoint)
{
    // The values 10 to 29 differ from each other, so two options written in the wrong order would
    // show.
    for (int i = 0; i < kFileOptionCount; ++i)
        *kFileOptions[i].member = i + 10;
    iges_options::iw_write_unit = 6;
    iges_options::iw_write_FreePoint = 1;

    // There is no blank between this name and its value. The reader takes a value only after a
    // blank, so the unit line yields none and the twenty options that follow keep their positions.
    std::string expected = "iw_write_unit6\n";
    for (int i = 0; i < kFileOptionCount; ++i)
        expected += std::string(kFileOptions[i].name) + " " + std::to_string(i + 10) + "\n";
    // This line has a blank and so gives a twenty-first value, which the reader drops because it
    // takes twenty at most.
    expected += "iw_write_FreePoint 1\n";
    EXPECT_EQ(writeOptionText(), expected);
}

// Writes a file, disturbs the store and reads the file back. The twenty options return, while unit
// and free point keep the values set in between.
TEST_F(OptionFileTest, ReadBackRestoresTheTwentyOptionsOnly)
{
    TempDir dir;
    // Declared after the folder, so it is destroyed first: the process leaves the folder before
    // the folder object goes away.
    ScopedCurrentDir inDir(dir.path());
    // The values run from 100 down to 81, all different and none of them a reset value, so a
    // restored value cannot be confused with a reset one.
    for (int i = 0; i < kFileOptionCount; ++i)
        *kFileOptions[i].member = 100 - i;
    iges_options::iw_write_unit = 6;
    iges_options::iw_write_FreePoint = 1;
    FILE* out = std::fopen(iges_options::kOptionFileName, "w");
    ASSERT_NE(out, nullptr);
    iges_options::write_default_to_file(out);
    std::fclose(out);

    // -5 occurs neither in the file nor among the reset values, so an option that was skipped
    // would stand out.
    setFileOptions(-5);
    iges_options::iw_write_unit = 3;
    iges_options::iw_write_FreePoint = 0;
    FILE* in = std::fopen(iges_options::kOptionFileName, "r");
    ASSERT_NE(in, nullptr);
    std::fgetc(in); // the reader starts from the beginning wherever the stream stands
    iges_options::read_default_from_file(in);
    std::fclose(in);

    for (int i = 0; i < kFileOptionCount; ++i)
        EXPECT_EQ(*kFileOptions[i].member, 100 - i) << kFileOptions[i].name;
    EXPECT_EQ(iges_options::iw_write_unit, 3);
    EXPECT_EQ(iges_options::iw_write_FreePoint, 0);
}

// Each text goes through the reader with a marked store. The expected result is the values found,
// in order, followed by the reset values of the remaining options.
TEST_F(OptionFileTest, DamagedFilesReadSafely)
{
    struct Case {
        const char* name;
        std::string content;
        std::vector<int> values; // the values the file gives, in file order
    };
    const std::string manyDigits(200, '9');
    // Twenty-five lines with the values 1 to 25, of which the reader may keep the first twenty
    // only.
    std::string tooManyLines;
    for (int i = 1; i <= 25; ++i)
        tooManyLines += "v " + std::to_string(i) + "\n";
    std::vector<int> firstTwenty;
    for (int i = 1; i <= 20; ++i)
        firstTwenty.push_back(i);

    // A line counts only if it has a blank and ends in a line feed. "iw_write_unit2" therefore
    // gives nothing and the 4 of the next line goes to the first option, while "a \n" has its
    // blank and uses up a position with 0. Blanks inside a value are dropped, so "1 2" reads as
    // 12. In the pair 123456789 and 7 the short value must not keep digits of the long one.
    const Case cases[] = {
        {"empty file", "", {}},
        {"several blanks before the value", "a     5\n", {5}},
        {"blanks inside the value are skipped", "a 1 2\n", {12}},
        {"long value then short value", "a 123456789\nb 7\n", {123456789, 7}},
        {"overlong value saturates", "a " + manyDigits + "\nb 4\n", {INT_MAX, 4}},
        {"overlong negative value saturates", "a -" + manyDigits + "\n", {INT_MIN}},
        {"signed value", "a -3\nb +8\n", {-3, 8}},
        {"value that is not a number", "a abc\nb 6\n", {0, 6}},
        {"digits then letters", "a 12abc\n", {12}},
        {"blank but no value", "a \n", {0}},
        {"line without blank gives no value", "iw_write_unit2\nb 4\n", {4}},
        {"carriage return before line feed", "a 9\r\nb 3\r\n", {9, 3}},
        {"last line without line feed gives no value", "a 1\nb 2", {1}},
        {"values past the twentieth are ignored", tooManyLines, firstTwenty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No expected value is 77, so an option without a value in the text must have been reset
        // and not just left alone.
        setFileOptions(77);
        readOptionText(c.content);
        std::vector<int> expected;
        // Positions within the found values take those, the rest take their reset value. For "a
        // -3\nb +8\n" this gives -3 and 8, then eighteen reset values.
        for (int i = 0; i < kFileOptionCount; ++i)
            expected.push_back(i < static_cast<int>(c.values.size()) ? c.values[static_cast<std::size_t>(i)]
                                                                      : kFileOptions[i].resetValue);
        EXPECT_EQ(fileOptionValues(), expected);
    }
}

// A null stream leaves the store untouched: reading from it does not even reset the options,
// unlike reading an empty file.
TEST_F(OptionFileTest, NullStreamsDoNothing)
{
    setFileOptions(42);
    iges_options::read_default_from_file(nullptr);
    FILE* none = nullptr;
    iges_options::write_default_to_file(none);
    EXPECT_EQ(fileOptionValues(), std::vector<int>(kFileOptionCount, 42));
}

// Shows the two ways a start can go: without an option file a full reset, with one only the twenty
// options of the file.
TEST_F(OptionFileTest, InitializeReadsTheFileOfTheCurrentFolderOrResets)
{
    TempDir dir;
    // The file is looked up in the current folder, so the test moves into an empty one and cannot
    // pick up a file from where it was launched.
    ScopedCurrentDir inDir(dir.path());

    // No file: every option with a reset value takes it.
    setFileOptions(9);
    // This option has no reset value. The 1 set here must survive the reset.
    iges_options::ir_read_Dimension = 1;
    // A heap array and not a literal is handed to the store, since the reset drops the only
    // pointer to it.
    iges_options::ir_start_section_str = new char[4]{'a', 'b', 'c', '\0'};
    iges_options::initialize_all_options();
    for (const FileOption& option : kFileOptions)
        EXPECT_EQ(*option.member, option.resetValue) << option.name;
    EXPECT_EQ(iges_options::ir_start_section_str, nullptr);
    EXPECT_EQ(iges_options::ir_read_Dimension, 1);

    // A file: its values, and nothing else is reset.
    dir.write(iges_options::kOptionFileName, "iw_write_unit1\niw_EndLineChar_Len 1\niw_TrimCrv_Pref 0\n");
    setFileOptions(9);
    // A full reset would set this to 1. It still being 0 afterwards shows that the reset is
    // skipped when a file is there.
    iges_options::ir_read_Wires = 0;
    iges_options::initialize_all_options();
    EXPECT_EQ(iges_options::iw_EndLineChar_Len, 1);
    EXPECT_EQ(iges_options::iw_TrimCrv_Pref, 0);
    EXPECT_EQ(iges_options::ir_scale_to_mm, 1); // no value in the file: its reset value
    EXPECT_EQ(iges_options::ir_read_Wires, 0);
}

// Marks options inside and outside the reset with 9, so that both the ones it sets and the ones it
// must leave can be recognised.
TEST_F(OptionStoreTest, ResetGivesResetValuesAndLeavesTheOthers)
{
    setFileOptions(9);
    // These options are reset too but are not part of the option file, so the table at the top
    // does not cover them.
    int* const resetToOne[] = {&iges_options::ir_read_Wires, &iges_options::ir_read_Subfig};
    int* const resetToZero[] = {&iges_options::ir_treat_GroupEntAsSubfig, &iges_options::iw_write_GlobalSection,
                                &iges_options::iw_write_FreePoint, &iges_options::ir_total_entcount};
    for (int* member : resetToOne)
        *member = 9;
    for (int* member : resetToZero)
        *member = 9;
    // The next three options keep their 9, so a caller cannot rely on a reset to bring them to a
    // known value.
    iges_options::ir_read_FreeText = 9;
    iges_options::iw_Solid_as_Faces = 9;
    iges_options::ir_unit_id = 9;
    iges_options::ir_start_section_str = new char[2]{'x', '\0'};

    iges_options::reset_all_options();

    for (const FileOption& option : kFileOptions)
        EXPECT_EQ(*option.member, option.resetValue) << option.name;
    for (int* member : resetToOne)
        EXPECT_EQ(*member, 1);
    for (int* member : resetToZero)
        EXPECT_EQ(*member, 0);
    EXPECT_EQ(iges_options::ir_read_FreeText, 9);
    EXPECT_EQ(iges_options::iw_Solid_as_Faces, 9);
    EXPECT_EQ(iges_options::ir_unit_id, 9);
    EXPECT_EQ(iges_options::ir_start_section_str, nullptr);
}

// Names match whole and in either case, so "in" and "Inch" both give 1. Longer words such as
// "feet" or "meter" and a trailing blank are not accepted.
TEST_F(OptionStoreTest, WriteUnitFromName)
{
    struct Case {
        const char* name;
        int flag;
    };
    // The flags skip 3: millimetres have 2 and feet have 4.
    const Case cases[] = {
        {nullptr, 0}, {"", 0},    {"UNSPECIFIED", 0}, {"in", 1},  {"Inch", 1}, {"mm", 2},
        {"FT", 4},    {"feet", 0}, {"MI", 5},         {"m", 6},   {"meter", 0}, {"KM", 7},
        {"mil", 8},   {"UM", 9},  {"cm", 10},         {"uin", 11}, {"MMX", 0},  {"M ", 0},
    };
    for (const Case& c : cases) {
        // 99 is the flag of no unit, so an unknown name is seen to store 0 and not to keep the
        // unit set before.
        iges_options::iw_write_unit = 99;
        iges_options::set_iw_write_unit_str(c.name);
        EXPECT_EQ(iges_options::get_iw_write_unit(), c.flag) << (c.name ? c.name : "(null)");
    }
}

// The reverse direction: each flag from 0 to 11 except 3 has a name, and any other number tested
// gives null, so callers must check for it before they use the text.
TEST_F(OptionStoreTest, WriteUnitName)
{
    struct Case {
        int flag;
        const char* name; // null: no name
    };
    // The name for 0 is in mixed case while the others are in capitals. The rows past either end,
    // including the smallest int, show that the flag is checked before a name is looked up.
    const Case cases[] = {
        {0, "Unspecified"}, {1, "INCH"}, {2, "MM"},  {3, nullptr}, {4, "FT"},     {5, "MI"},
        {6, "M"},           {7, "KM"},   {8, "MIL"}, {9, "UM"},    {10, "CM"},    {11, "UIN"},
        {12, nullptr},      {-1, nullptr}, {INT_MIN, nullptr},
    };
    for (const Case& c : cases) {
        iges_options::set_iw_write_unit(c.flag);
        const char* name = iges_options::get_iw_write_unitName();
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr) << c.flag;
        } else {
            EXPECT_STREQ(name, c.name) << c.flag;
        }
    }
}

// A longer name is cut and not refused: of 40 characters the first 31 remain, for the reader and
// the writer alike.
TEST_F(OptionStoreTest, ProcessorNamesKeepThirtyOneCharacters)
{
    const std::string longName(40, 'p');
    iges_options::set_ir_processor(longName.c_str());
    iges_options::set_iw_processor(longName.c_str());
    EXPECT_EQ(std::string(iges_options::get_ir_processor()), longName.substr(0, 31));
    EXPECT_EQ(std::string(iges_options::get_iw_processor()), longName.substr(0, 31));

    // A short name after the long one shows that the text ends after "ACAD" and nothing of the old
    // name follows.
    iges_options::set_ir_processor("ACAD");
    EXPECT_STREQ(iges_options::get_ir_processor(), "ACAD");
    // Null clears the name, so the getter answers an empty text and not a null pointer.
    iges_options::set_ir_processor(nullptr);
    iges_options::set_iw_processor(nullptr);
    EXPECT_STREQ(iges_options::get_ir_processor(), "");
    EXPECT_STREQ(iges_options::get_iw_processor(), "");
}

// The store copies the folder text, so the caller may change or release its own buffer afterwards.
TEST_F(OptionStoreTest, TemporaryFolderKeepsItsOwnCopyAndIgnoresEmptyTexts)
{
    char folder[] = "/tmp/kig-a";
    iges_options::set_iw_temp_path(folder);
    // Index 9 is the last letter of "/tmp/kig-a". The change turns the caller's buffer into
    // "/tmp/kig-b", and the store must not follow it.
    folder[9] = 'b';
    EXPECT_STREQ(iges_options::get_iw_temp_path(), "/tmp/kig-a");
    // Empty and null texts are ignored here, whereas null clears a processor name. A folder that
    // was set can therefore be replaced but not removed through this setter.
    iges_options::set_iw_temp_path("");
    iges_options::set_iw_temp_path(nullptr);
    EXPECT_STREQ(iges_options::get_iw_temp_path(), "/tmp/kig-a");
    iges_options::set_iw_temp_path(folder);
    EXPECT_STREQ(iges_options::get_iw_temp_path(), "/tmp/kig-b");
}

// The values all differ, so an accessor that reads a neighbouring counter would be caught.
TEST_F(OptionStoreTest, CounterAccessorsAnswerTheirMembers)
{
    iges_options::ir_unsupported_entcount = 3;
    iges_options::ir_no_lines = 40;
    iges_options::ir_no_lines_scanned = 41;
    iges_options::n_root_entities_hidden = 5;
    iges_options::n_root_entities_nongeom = 6;
    EXPECT_EQ(iges_options::get_n_entities_unsupported(), 3);
    EXPECT_EQ(iges_options::get_n_lines_file(), 40);
    EXPECT_EQ(iges_options::get_n_lines_scanned(), 41);
    EXPECT_EQ(iges_options::get_n_entities_hidden(), 5);
    EXPECT_EQ(iges_options::get_n_entities_nongeom(), 6);
    iges_options::set_ir_Trimcrv_preference(2);
    EXPECT_EQ(iges_options::ir_TrimCrv_Pref, 2);
    iges_options::set_iw_write_global_section(1);
    EXPECT_EQ(iges_options::iw_write_GlobalSection, 1);
}

// ---- Option document -------------------------------------------------------------------------

namespace {

// Reads a boolean option that has to exist: a missing option or one of another type fails the
// test. optionOn further down answers false quietly in the same cases.
bool pathValue(const char* path)
{
    Hb_Option* option = Hb_OptionDoc::fetchOption(path);
    bool value = false;
    EXPECT_NE(option, nullptr) << path;
    // EXPECT records a failure but goes on, so the null option still has to be kept from the call
    // below.
    if (option != nullptr) {
        EXPECT_TRUE(option->GetValue(value)) << path;
    }
    return value;
}

// These three options together hold the solid output mode: the first one on means solids, the
// second trimmed faces and the third curves.
const char* const kTplgy = "/Kiges/Import/Mode/Solid/Tplgy";
const char* const kTrim = "/Kiges/Import/Mode/Solid/Tplgy.false/Trim";
const char* const kWire = "/Kiges/Import/Mode/Solid/Tplgy.false/Wire";

} // namespace

// Disturbs the store, the statics and the registered options, and checks that a start brings each
// of them back to its default.
TEST_F(OptionDocTest, InitializeSetsTheDefaultsOfEveryStart)
{
    int* const toOne[] = {&iges_options::ir_read_FreeSurf, &iges_options::ir_read_TrimSurf,
                          &iges_options::ir_read_MSBO,     &iges_options::ir_read_FreeCrv,
                          &iges_options::ir_read_Subfig,   &iges_options::iw_Sheet_as_144};
    int* const toZero[] = {&iges_options::ir_read_FreePoint, &iges_options::iw_write_FreePoint,
                           &iges_options::ir_TrimCrv_Pref,   &iges_options::ir_copious_to_many,
                           &iges_options::ir_copious_to_str, &iges_options::iw_Sheet_as_143,
                           &iges_options::iw_Surf_as_NURBs,  &iges_options::iw_Solid_as_Solid,
                           &iges_options::iw_Solid_as_Wires};
    // 7 is the default of no option in either list.
    for (int* member : toOne)
        *member = 7;
    for (int* member : toZero)
        *member = 7;
    // Set apart from the lists because it is the one solid mode that a start turns on. From 0 the
    // change to 1 is visible.
    iges_options::iw_Solid_as_Faces = 0;
    IGES_OptionDoc::IgesDate = 2;
    IGES_OptionDoc::IgesSheet = IGES_OptionDoc::BoundedSurface;

    IGES_OptionDoc::initialize();
    // The two options get the opposite of their defaults between two starts, so the second start
    // has something to undo.
    IGES_OptionDoc::OverrideFaceColorWithBodyColor->SetValue(true);
    IGES_OptionDoc::LoopCorrection->SetValue(false);
    IGES_OptionDoc::initialize(); // a second start resets the registered options too

    for (int* member : toOne)
        EXPECT_EQ(*member, 1);
    for (int* member : toZero)
        EXPECT_EQ(*member, 0);
    EXPECT_EQ(iges_options::iw_Solid_as_Faces, 1);
    EXPECT_EQ(IGES_OptionDoc::IgesDate, 0);
    EXPECT_EQ(IGES_OptionDoc::IgesSheet, IGES_OptionDoc::TrimmedSurface);

    ASSERT_NE(IGES_OptionDoc::OverrideFaceColorWithBodyColor, nullptr);
    bool overrideColour = true;
    EXPECT_TRUE(IGES_OptionDoc::OverrideFaceColorWithBodyColor->GetValue(overrideColour));
    EXPECT_FALSE(overrideColour);
    bool loopCorrection = false;
    EXPECT_TRUE(IGES_OptionDoc::LoopCorrection->GetValue(loopCorrection));
    EXPECT_TRUE(loopCorrection);
    ASSERT_NE(IGES_OptionDoc::WriteProcessor, nullptr);
    // Starts with a text other than the expected empty one, so the getter has to overwrite it.
    Hb_String processor("x");
    EXPECT_TRUE(IGES_OptionDoc::WriteProcessor->GetValue(processor));
    EXPECT_STREQ(processor.c_str(), "");
    EXPECT_DOUBLE_EQ(IGES_OptionDoc::getWriteTolInMM(), 0.001);

    EXPECT_TRUE(pathValue("/Kiges/Import/Mode/Solid/Trim"));
    EXPECT_TRUE(pathValue("/Kiges/Import/Mode/Solid/Wire"));
    // The pattern off, on, off over the three paths is the trimmed faces mode, in agreement with
    // iw_Solid_as_Faces being 1.
    EXPECT_FALSE(pathValue(kTplgy));
    EXPECT_TRUE(pathValue(kTrim));
    EXPECT_FALSE(pathValue(kWire));
    EXPECT_FALSE(pathValue("/Kiges/Write/Splines"));
    int trimPreference = 0;
    EXPECT_TRUE(Hb_OptionDoc::fetchOption("/Kiges/WriteTrimCurvePreference")->GetValue(trimPreference));
    EXPECT_EQ(trimPreference, 3);
}

// Setting the solid mode has to keep three path options and three store fields in step, with
// exactly one of each on for a valid type.
TEST_F(OptionDocTest, SolidOutputModes)
{
    IGES_OptionDoc::initialize();
    struct Case {
        const char* name;
        bool on;
        int type;
        bool tplgy, trim, wire;
        int asSolid, asFaces, asWires; // -1: left as it was (5 before the call)
    };
    // An unknown type changes neither side, so the faces mode set before each row remains.
    // Switching off clears all three paths but does not write to the store, so the store alone
    // cannot tell whether solids are written.
    const Case cases[] = {
        {"solids", true, 0, true, false, false, 1, 0, 0},
        {"trimmed faces", true, 1, false, true, false, 0, 1, 0},
        {"curves", true, 2, false, false, true, 0, 0, 1},
        {"unknown type changes nothing", true, 5, false, true, false, -1, -1, -1},
        {"negative type changes nothing", true, -1, false, true, false, -1, -1, -1},
        {"off leaves the option store", false, 0, false, false, false, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the paths to the faces mode before each row, which is what the rows for unknown
        // types expect to find afterwards.
        IGES_OptionDoc::setImportSolidsForWrite(true, IGES_OptionDoc::SolidAsFaces);
        // Must come after the call above, since that call writes these three fields itself. 5 then
        // marks a field that the tested call did not write.
        iges_options::iw_Solid_as_Solid = iges_options::iw_Solid_as_Faces = iges_options::iw_Solid_as_Wires = 5;
        IGES_OptionDoc::setImportSolidsForWrite(c.on, static_cast<IGES_OptionDoc::Kig_OutputType>(c.type));
        EXPECT_EQ(pathValue(kTplgy), c.tplgy);
        EXPECT_EQ(pathValue(kTrim), c.trim);
        EXPECT_EQ(pathValue(kWire), c.wire);
        EXPECT_EQ(iges_options::iw_Solid_as_Solid, c.asSolid < 0 ? 5 : c.asSolid);
        EXPECT_EQ(iges_options::iw_Solid_as_Faces, c.asFaces < 0 ? 5 : c.asFaces);
        EXPECT_EQ(iges_options::iw_Solid_as_Wires, c.asWires < 0 ? 5 : c.asWires);
    }
    IGES_OptionDoc::initialize();
}

// The option at the path and the store field are separate copies of one setting, and the setter
// has to change both in each direction.
TEST_F(OptionDocTest, SplinesOption)
{
    EXPECT_TRUE(IGES_OptionDoc::setOptWriteAsSplines(true));
    EXPECT_TRUE(pathValue("/Kiges/Write/Splines"));
    EXPECT_EQ(iges_options::iw_Surf_as_NURBs, 1);
    EXPECT_TRUE(IGES_OptionDoc::setOptWriteAsSplines(false));
    EXPECT_FALSE(pathValue("/Kiges/Write/Splines"));
    EXPECT_EQ(iges_options::iw_Surf_as_NURBs, 0);
}

// Follows the write tolerance and the processor name into both the option and the store, where
// their limits differ.
TEST_F(OptionDocTest, WriteToleranceAndProcessorAreSetTogetherWithTheStore)
{
    IGES_OptionDoc::initialize();
    IGES_OptionDoc::setWriteTolInMM(0.05);
    EXPECT_DOUBLE_EQ(IGES_OptionDoc::getWriteTolInMM(), 0.05);
    EXPECT_DOUBLE_EQ(iges_options::get_iw_tol_in_mm(), 0.05);

    // An option that holds no number reads as 0.
    IGES_OptionDoc::WriteTolInMm->SetValue("fine");
    // The store was last given 0.05, so the answer 0 shows that the getter reads the option and
    // does not fall back on the store.
    EXPECT_DOUBLE_EQ(IGES_OptionDoc::getWriteTolInMM(), 0.0);

    // The two copies of the name differ for long texts: the store keeps 31 characters, the option
    // all 40.
    const std::string longName(40, 'w');
    IGES_OptionDoc::setWriteProcessor(longName.c_str());
    EXPECT_EQ(std::string(iges_options::get_iw_processor()), longName.substr(0, 31));
    Hb_String text;
    EXPECT_TRUE(IGES_OptionDoc::WriteProcessor->GetValue(text));
    EXPECT_EQ(text.str(), longName);
    IGES_OptionDoc::setWriteProcessor(nullptr);
    EXPECT_TRUE(IGES_OptionDoc::WriteProcessor->GetValue(text));
    EXPECT_EQ(text.str(), "");

    // The date format is stored as given, without a range check.
    IGES_OptionDoc::setIgesDate(7);
    EXPECT_EQ(IGES_OptionDoc::IgesDate, 7);
    IGES_OptionDoc::initialize();
}

// Each round gives reading and writing opposite values, so a setter or getter that used the field
// of the other side would fail.
TEST_F(OptionDocTest, StringsAreLocaleFollowTheStore)
{
    for (bool value : {true, false}) {
        EXPECT_TRUE(IGES_OptionDoc::setReadStringsAreLocale(value));
        EXPECT_EQ(iges_options::ir_strings_are_locale, value);
        EXPECT_EQ(IGES_OptionDoc::getReadStringsAreLocale(), value);
        EXPECT_TRUE(IGES_OptionDoc::setWriteStringsAreLocale(!value));
        EXPECT_EQ(iges_options::iw_strings_are_locale, !value);
        EXPECT_EQ(IGES_OptionDoc::getWriteStringsAreLocale(), !value);
    }
}

// ---- Option document: defaults, accessors, flavours, root options and the dump ---------------

namespace {

/// Starts from the state of an engine start.
class OptionDocAccessTest : public ::testing::Test {
protected:
    void SetUp() override { IGES_OptionDoc::initialize(); }
};

/// The value text of the registered option at `path`, "(none)" when there is no such option.
std::string optionText(const char* path)
{
    const Hb_Option* option = Hb_OptionDoc::fetchOption(path);
    return option != nullptr ? option->ValueText() : "(none)";
}

// A missing option, one of another type and one that is off all answer false. Where the option has
// to exist, optionText or a lookup says more.
bool optionOn(const std::string& path)
{
    bool value = false;
    const Hb_Option* option = Hb_OptionDoc::fetchOption(path.c_str());
    return option != nullptr && option->GetValue(value) && value;
}

/// What PrintOptionsToFile writes.
std::string printedOptions()
{
    return textWrittenBy(IGES_OptionDoc::PrintOptionsToFile);
}

} // namespace

// Compares the complete set of registered options with the table, then the statics that point at
// them, then the phase observables.
TEST_F(OptionDocAccessTest, EveryRegisteredOptionHasItsDefaultAfterAStart)
{
    // Changed values do not survive the next start.
    for (int i = 0; i < IGES_OptionDoc::getOptions().Count(); ++i)
        IGES_OptionDoc::getOptions()[i]->SetValue(7);
    // Each option held the integer 7 before this call, also those whose default is a text or a
    // boolean, so the start has to restore the type as well as the value.
    IGES_OptionDoc::initialize();

    // The comparison covers the whole set, so an option newly registered by a start fails this
    // test until it has a row here. A row for an option that nobody registers fails it too.
    const struct {
        const char* path;
        const char* value;
    } expected[] = {
        {"/Kiges/AutoCADFlavor", "false"},
        {"/Kiges/SolidWorksFlavor", "false"},
        {"/Kiges/JAMAFlavor", "false"},
        {"/Kiges/Read/OverrideFaceColorWithBodyColor", "false"},
        {"/Kiges/WritePhase/SetNewUnit", "false"},
        {"/Kiges/Import/Mode/Solid/Trim.true/Stitch", "false"},
        {"/Kiges/Import/Mode/Solid/Tplgy.false/Trim.true/Stitch", "false"},
        {"/Kiges/Import/Mode/Assem", "true"},
        {"/Kiges/Import/Mode/Assem.true/Free", "false"},
        {"/Kiges/Import/Mode/Assem.true/Flatten", "false"},
        {"/Kiges/Import/Preprocess/Split", "true"},
        {"/Kiges/Write/Curves/Splines", "false"},
        {"/Kiges/Write/Curves/SplineBody", "false"},
        {"/Kiges/IgnoreInvalidfaces", "false"},
        {"/Kiges/WriteProcessor", "\"\""},
        {"/Kiges/ReadProcessor", "\"\""},
        {"/Kiges/LoopCorrection", "true"},
        {"/Kiges/WriteTolInMm", "0.001"},
        {"/Kiges/DefaultWriteScaleFactor", "1"},
        {"/Kiges/TransferLayer", "false"},
        {"/Kiges/FixCurveDegeneracy", "false"},
        {"/Kiges/Import/Mode/Solid/Trim", "true"},
        {"/Kiges/Import/Mode/Solid/Wire", "true"},
        {"/Kiges/Import/Mode/Solid/Tplgy", "false"},
        {"/Kiges/Import/Mode/Solid/Tplgy.false/Trim", "true"},
        {"/Kiges/Import/Mode/Solid/Tplgy.false/Wire", "false"},
        {"/Kiges/Write/Splines", "false"},
        {"/Kiges/WriteTrimCurvePreference", "3"},
        {"/Kiges/WriteTrimCurvePreference/Korma", "3"},
        {"/Kiges/WriteTrim2DCurvePreference", "0"},
    };
    // Registration order is the host's business (a path option used before a start comes
    // first): compare by path.
    std::map<std::string, std::string> registered;
    const ZEMODynamicArray<Hb_Option*> options = IGES_OptionDoc::getOptions();
    for (int i = 0; i < options.Count(); ++i)
        registered[options[i]->GetName()] = options[i]->ValueText();
    // Both sides become maps from path to value text, so the comparison ignores order and a
    // failure prints both sets.
    std::map<std::string, std::string> defaults;
    for (const auto& e : expected)
        defaults[e.path] = e.value;
    EXPECT_EQ(registered, defaults);

    // The statics hold the registered options.
    const struct {
        // The pointers are compared, not the values: a second option with the same value under the
        // same name would let the two ways of access drift apart.
        Hb_Option* held;
        const char* path;
    } statics[] = {
        {IGES_OptionDoc::AutoCADFlavor, "/Kiges/AutoCADFlavor"},
        {IGES_OptionDoc::SolidWorksFlavor, "/Kiges/SolidWorksFlavor"},
        {IGES_OptionDoc::JAMAFlavor, "/Kiges/JAMAFlavor"},
        {IGES_OptionDoc::OverrideFaceColorWithBodyColor, "/Kiges/Read/OverrideFaceColorWithBodyColor"},
        {IGES_OptionDoc::WriteSetNewUnit, "/Kiges/WritePhase/SetNewUnit"},
        {IGES_OptionDoc::IgnoreInvalidfaces, "/Kiges/IgnoreInvalidfaces"},
        {IGES_OptionDoc::WriteProcessor, "/Kiges/WriteProcessor"},
        {IGES_OptionDoc::ReadProcessor, "/Kiges/ReadProcessor"},
        {IGES_OptionDoc::LoopCorrection, "/Kiges/LoopCorrection"},
        {IGES_OptionDoc::WriteTolInMm, "/Kiges/WriteTolInMm"},
        {IGES_OptionDoc::DefaultWriteScaleFactor, "/Kiges/DefaultWriteScaleFactor"},
        {IGES_OptionDoc::TransferLayer, "/Kiges/TransferLayer"},
        {IGES_OptionDoc::FixCurveDegeneracy, "/Kiges/FixCurveDegeneracy"},
    };
    for (const auto& s : statics)
        EXPECT_EQ(s.held, Hb_OptionDoc::fetchOption(s.path)) << s.path;

    // The seven phase observables of the engine.
    const struct {
        // Held by reference, so the test looks at the static observer itself and not at a copy.
        const Hb_ObsWraper& observer;
        const char* name;
        int kind;
    } phases[] = {
        {IGES_OptionDoc::WritePhase, "WritePhase", 3},
        {IGES_OptionDoc::ReadPhase, "ReadPhase", 3},
        {IGES_OptionDoc::ImportPhase, "ImportPhase", 3},
        {IGES_OptionDoc::ImportSurfacePhase, "ImportSurfacePhase", 3},
        {IGES_OptionDoc::ImportCurvePhase, "ImportCurvePhase", 3},
        {IGES_OptionDoc::ImportPCurvePhase, "ImportPCurvePhase", 3},
        {IGES_OptionDoc::ImportAttribPhase, "ImportTrimAttribsPhase", 4},
    };
    // The static ImportAttribPhase is registered as "ImportTrimAttribsPhase", and its kind is 4
    // where the others have 3.
    for (const auto& p : phases) {
        // Asserted, because the following lines go through this pointer.
        ASSERT_NE(p.observer.observable(), nullptr) << p.name;
        EXPECT_EQ(p.observer.observable()->component, "Kiges");
        EXPECT_STREQ(p.observer.name(), p.name);
        EXPECT_EQ(p.observer.observable()->kind, p.kind) << p.name;
    }
}

// Reads the defaults through the accessors. The variables start from values other than the
// expected ones, so each getter has to write its result.
TEST_F(OptionDocAccessTest, GettersAfterAStart)
{
    bool on = false;
    IGES_OptionDoc::Kig_OutputType type = IGES_OptionDoc::SolidAsSolid;
    EXPECT_TRUE(IGES_OptionDoc::getImportSolidsForWrite(on, type));
    EXPECT_TRUE(on);
    EXPECT_EQ(type, IGES_OptionDoc::SolidAsFaces);
    EXPECT_TRUE(IGES_OptionDoc::getImportFacesForWrite());
    EXPECT_TRUE(IGES_OptionDoc::getImportWiresForWrite());
    bool splines = true;
    IGES_OptionDoc::getOptWriteAsSplines(splines);
    EXPECT_FALSE(splines);
    IGES_OptionDoc::Flavor flavor = IGES_OptionDoc::JAMA;
    IGES_OptionDoc::getWriteFlavor(flavor);
    EXPECT_EQ(flavor, IGES_OptionDoc::NoFlavor);
    bool loopCorrection = false;
    IGES_OptionDoc::getLoopCorrection(loopCorrection);
    EXPECT_TRUE(loopCorrection);
    EXPECT_DOUBLE_EQ(IGES_OptionDoc::getWriteTolInMM(), 0.001);
    int trimPreference = 0;
    EXPECT_TRUE(IGES_OptionDoc::getOptWriteTrimCurvePref(trimPreference));
    EXPECT_EQ(trimPreference, 3);
    IGES_OptionDoc::ExportSheetType sheet = IGES_OptionDoc::BoundedSurface;
    IGES_OptionDoc::getExportSheetType(sheet);
    EXPECT_EQ(sheet, IGES_OptionDoc::TrimmedSurface);
    bool optimise = false;
    IGES_OptionDoc::getReadAssemblyOptimise(optimise);
    EXPECT_TRUE(optimise);
}

// Drives each boolean setter on, off and on again. The value is checked twice, through the
// matching getter and at the place where it is stored, since a setter and getter that agreed on a
// wrong place would pass the first check alone.
TEST_F(OptionDocAccessTest, EachBooleanAccessorReachesItsPlace)
{
    using IGES = IGES_OptionDoc;
    using Store = iges_options;
    // To cover another boolean accessor, add one row with its setter, its getter and a function
    // that reads the storage behind it.
    struct Case {
        const char* name;
        std::function<void(bool)> set;
        std::function<bool()> get;
        std::function<bool()> reached; // the option, store field or flag behind the accessor
    };
    // Turns a getter that fills a reference into one that returns the value. The local starts
    // false, so a getter that writes nothing reads as off.
    auto byRef = [](auto getter) {
        return [getter] {
            bool value = false;
            getter(value);
            return value;
        };
    };
    // Captures the store's static field itself, not the parameter, so the returned function reads
    // the current value on each call. It compares with 1 exactly, hence any other nonzero number
    // counts as off.
    auto field = [](const int& member) { return [&member] { return member == 1; }; };
    // For settings kept in two places. It answers true only when both places are on.
    auto both = [](std::function<bool()> a, std::function<bool()> b) { return [a, b] { return a() && b(); }; };
    auto option = [](const char* path) { return [path] { return optionOn(path); }; };
    // The two setters for curve splines have a path option each but share the store field
    // iw_Curve_as_NURBs, so the store holds what the later of the two calls left.
    // OptImportTopolAsTrim has no store field and shows only in the stitch option below the faces
    // path.
    const Case cases[] = {
        {"ReadCurvesFromFile", IGES::setReadCurvesFromFile, IGES::getReadCurvesFromFile, field(Store::ir_read_FreeCrv)},
        {"ReadFacesFromFile", IGES::setReadFacesFromFile, IGES::getReadFacesFromFile, field(Store::ir_read_TrimSurf)},
        {"ReadUntrimmedSurfacesFromFile", IGES::setReadUntrimmedSurfacesFromFile,
         IGES::getReadUntrimmedSurfacesFromFile, field(Store::ir_read_FreeSurf)},
        {"ReadSolidsFromFile", IGES::setReadSolidsFromFile, IGES::getReadSolidsFromFile, field(Store::ir_read_MSBO)},
        {"ReadPointsFromFile", IGES::setReadPointsFromFile, IGES::getReadPointsFromFile,
         field(Store::ir_read_FreePoint)},
        {"ReadWiresFromFile", IGES::setReadWiresFromFile, IGES::getReadWiresFromFile, field(Store::ir_read_Wires)},
        {"ReadAnnotaionsFromFile", IGES::setReadAnnotaionsFromFile, IGES::getReadAnnotaionsFromFile,
         field(Store::ir_read_Dimension)},
        {"ReadBlankedEntFromFile", IGES::setReadBlankedEntFromFile, IGES::getReadBlankedEntFromFile,
         field(Store::ir_read_HiddenEnt)},
        {"ReadFreeTextFromFile", IGES::setReadFreeTextFromFile, IGES::getReadFreeTextFromFile,
         field(Store::ir_read_FreeText)},
        {"ReadGroupEntAsAssembly", IGES::setReadGroupEntAsAssembly, IGES::getReadGroupEntAsAssembly,
         field(Store::ir_treat_GroupEntAsSubfig)},
        {"ReadGroupEntFromFile", IGES::setReadGroupEntFromFile, IGES::getReadGroupEntFromFile,
         field(Store::ir_read_GroupEnt)},
        {"ReadSubfigEntFromFile", IGES::setReadSubfigEntFromFile, byRef(IGES::getReadSubfigEntFromFile),
         field(Store::ir_read_Subfig)},
        {"ReadMaskInclusive", IGES::setReadMaskInclusive, byRef(IGES::getReadMaskInclusive),
         field(Store::ir_mask_inclusive)},
        {"CopiousToMany", IGES::setCopiousToMany, byRef(IGES::getCopiousToMany), field(Store::ir_copious_to_many)},
        {"CopiousToStraight", IGES::setCopiousToStraight, byRef(IGES::getCopiousToStraight),
         field(Store::ir_copious_to_str)},
        {"ReadScaleToMM", IGES::setReadScaleToMM, byRef(IGES::getReadScaleToMM), field(Store::ir_scale_to_mm)},
        {"ReadStringsAreLocale", IGES::setReadStringsAreLocale, IGES::getReadStringsAreLocale,
         [] { return Store::ir_strings_are_locale; }},
        {"WriteStringsAreLocale", IGES::setWriteStringsAreLocale, IGES::getWriteStringsAreLocale,
         [] { return Store::iw_strings_are_locale; }},
        {"OptTransferAttribFromIges", IGES::setOptTransferAttribFromIges, byRef(IGES::getOptTransferAttribFromIges),
         both(field(Store::ir_attrib_transfer), [] { return IGES::TransferAttributeFromIges; })},
        {"OptTransferAttribToIges", IGES::setOptTransferAttribToIges, byRef(IGES::getOptTransferAttribToIges),
         both(field(Store::iw_attrib_transfer), [] { return IGES::TransferAttributeToIges; })},
        {"OptCheckReadTrmCrvData", IGES::setOptCheckReadTrmCrvData, byRef(IGES::getOptCheckReadTrmCrvData),
         [] { return IGES::CheckReadTrmCrvData; }},
        {"OptWritePlanarSheetAsBoundedPlane", IGES::setOptWritePlanarSheetAsBoundedPlane,
         byRef(IGES::getOptWritePlanarSheetAsBoundedPlane), [] { return IGES::WritePlanarSheetAsBoundedPlane; }},
        {"ReadAssemblyOptimise", IGES::setReadAssemblyOptimise, byRef(IGES::getReadAssemblyOptimise),
         [] { return IGES::OptimiseAssembly; }},
        {"WritePointsToFile", IGES::setWritePointsToFile, IGES::getWritePointsToFile,
         field(Store::iw_write_FreePoint)},
        {"WriteWireAsCopious", IGES::setWriteWireAsCopious, byRef(IGES::getWriteWireAsCopious),
         field(Store::iw_wire_as_copious)},
        {"WriteMSBOSurfAsParam", IGES::setWriteMSBOSurfAsParam, byRef(IGES::getWriteMSBOSurfAsParam),
         field(Store::iw_MSBO_param)},
        {"OptWriteAsSplines", IGES::setOptWriteAsSplines, byRef(IGES::getOptWriteAsSplines),
         both(field(Store::iw_Surf_as_NURBs), option("/Kiges/Write/Splines"))},
        {"OptWriteCurvesAsSplines", IGES::setOptWriteCurvesAsSplines, byRef(IGES::getOptWriteCurvesAsSplines),
         both(field(Store::iw_Curve_as_NURBs), option("/Kiges/Write/Curves/Splines"))},
        {"OptWriteCurvesAsSplineinSplineBody", IGES::setOptWriteCurvesAsSplineinSplineBody,
         byRef(IGES::getOptWriteCurvesAsSplineinSplineBody),
         both(field(Store::iw_Curve_as_NURBs), option("/Kiges/Write/Curves/SplineBody"))},
        {"ImportFacesForWrite", IGES::setImportFacesForWrite, IGES::getImportFacesForWrite,
         option("/Kiges/Import/Mode/Solid/Trim")},
        {"ImportWiresForWrite", IGES::setImportWiresForWrite, IGES::getImportWiresForWrite,
         option("/Kiges/Import/Mode/Solid/Wire")},
        {"OptImportTopolAsTrim", IGES::setOptImportTopolAsTrim, byRef(IGES::getOptImportTopolAsTrim),
         option("/Kiges/Import/Mode/Solid/Tplgy.false/Trim.true/Stitch")},
        {"LoopCorrection", IGES::setLoopCorrection, byRef(IGES::getLoopCorrection), option("/Kiges/LoopCorrection")},
        {"FixCurveDegeneracy", IGES::setFixCurveDegeneracy, byRef(IGES::getFixCurveDegeneracy),
         option("/Kiges/FixCurveDegeneracy")},
        {"OptTransferLayer", IGES::setOptTransferLayer, byRef(IGES::getOptTransferLayer),
         option("/Kiges/TransferLayer")},
    };
    for (const Case& c : cases) {
        // The first round may find the setting already on. The following two force a change in
        // each direction.
        for (bool value : {true, false, true}) {
            SCOPED_TRACE(std::string(c.name) + (value ? " on" : " off"));
            c.set(value);
            EXPECT_EQ(c.get(), value);
            EXPECT_EQ(c.reached(), value);
        }
    }
}

// Goes through the accessors that are not booleans and checks both the answer and the field or
// option behind it. Texts and output pointers need attention to who owns them.
TEST_F(OptionDocAccessTest, NumberTextAndCounterAccessorsReachTheirPlaces)
{
    double real = 0.0;
    EXPECT_TRUE(IGES_OptionDoc::setReadUserScale(2.5));
    EXPECT_TRUE(IGES_OptionDoc::getReadUserScale(real));
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(iges_options::ir_user_scale, 2.5);
    EXPECT_TRUE(IGES_OptionDoc::setIGESPlaneBound(300.0));
    EXPECT_TRUE(IGES_OptionDoc::getIGESPlaneBound(real));
    EXPECT_EQ(real, 300.0);
    EXPECT_EQ(iges_options::ir_read_UnboundPlnBnd, 300.0);

    int number = 0;
    EXPECT_TRUE(IGES_OptionDoc::setEOLcharLenForWrite(1));
    EXPECT_TRUE(IGES_OptionDoc::getEOLcharLenForWrite(number));
    EXPECT_EQ(number, 1);
    EXPECT_EQ(iges_options::iw_EndLineChar_Len, 1);
    // These preferences are plain integers, so the same variable can serve all the getters. A
    // different number is used from one to the next.
    IGES_OptionDoc::setTrimCurvesPrefRead(2);
    IGES_OptionDoc::getTrimCurvesPrefRead(number);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(iges_options::ir_TrimCrv_Pref, 2);
    EXPECT_TRUE(IGES_OptionDoc::setOptWriteTrimCurvePref(1));
    EXPECT_TRUE(IGES_OptionDoc::getOptWriteTrimCurvePref(number));
    EXPECT_EQ(number, 1);
    EXPECT_EQ(optionText("/Kiges/WriteTrimCurvePreference"), "1");
    EXPECT_TRUE(IGES_OptionDoc::setOptWrite2DCurvePref(2));
    EXPECT_TRUE(IGES_OptionDoc::getOptWrite2DCurvePref(number));
    EXPECT_EQ(number, 2);
    EXPECT_EQ(optionText("/Kiges/WriteTrim2DCurvePreference"), "2");
    // There is no setter for the unit of the file that was read, so the test writes the store
    // field directly.
    iges_options::ir_unit_id = 6;
    EXPECT_TRUE(IGES_OptionDoc::getIGESUnitForRead(number));
    EXPECT_EQ(number, 6);

    // The two sheet fields exclude each other: choosing one type has to clear the field of the
    // other, or both would stay marked after a change.
    IGES_OptionDoc::setExportSheetType(IGES_OptionDoc::BoundedSurface);
    EXPECT_EQ(IGES_OptionDoc::IgesSheet, IGES_OptionDoc::BoundedSurface);
    EXPECT_EQ(iges_options::iw_Sheet_as_144, 0);
    EXPECT_EQ(iges_options::iw_Sheet_as_143, 1);
    IGES_OptionDoc::setExportSheetType(IGES_OptionDoc::TrimmedSurface);
    EXPECT_EQ(iges_options::iw_Sheet_as_144, 1);
    EXPECT_EQ(iges_options::iw_Sheet_as_143, 0);

    // Processors: the store's text when there is one, else the option's.
    IGES_OptionDoc::setReadProcessor("ORMA");
    // One call fills the store and the option, so both places hold the same name at this point.
    EXPECT_STREQ(iges_options::ir_processor, "ORMA");
    EXPECT_EQ(optionText("/Kiges/ReadProcessor"), "\"ORMA\"");
    EXPECT_EQ(IGES_OptionDoc::getReadProcessor(), Hb_String("ORMA"));
    // Emptying only the store separates the two places. The getter must now answer the option's
    // text.
    iges_options::set_ir_processor("");
    IGES_OptionDoc::ReadProcessor->SetValue("From option");
    EXPECT_EQ(IGES_OptionDoc::getReadProcessor(), Hb_String("From option"));
    iges_options::set_iw_processor("");
    IGES_OptionDoc::WriteProcessor->SetValue("Writer");
    EXPECT_EQ(IGES_OptionDoc::getWriteProcessor(), Hb_String("Writer"));

    // Temporary folder: null when unset, else a separate copy of length + 1 bytes.
    delete[] iges_options::temp_path_name;
    iges_options::temp_path_name = nullptr;
    // A pointer that is neither null nor valid is only compared and never followed. It shows that
    // the getter writes null when no folder is set.
    char* path = reinterpret_cast<char*>(1);
    IGES_OptionDoc::getTempDirectory(path);
    EXPECT_EQ(path, nullptr);
    IGES_OptionDoc::setTempDirectory("/var/tmp/kiges");
    IGES_OptionDoc::getTempDirectory(path);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "/var/tmp/kiges");
    // A different address proves that the caller received a copy. The copy is the caller's to
    // release with delete[], as the next line does.
    EXPECT_NE(path, iges_options::get_iw_temp_path());
    delete[] path;

    // Write unit by name; the new-unit option records that it was set.
    EXPECT_TRUE(IGES_OptionDoc::setIGESUnitForWrite("MM"));
    EXPECT_EQ(iges_options::iw_write_unit, 2);
    // Setting a unit has a second effect beside the flag: this option turns true, where a start
    // leaves it false.
    EXPECT_EQ(optionText("/Kiges/WritePhase/SetNewUnit"), "true");
    char* unit = nullptr;
    EXPECT_TRUE(IGES_OptionDoc::getIGESUnitForWrite(unit));
    ASSERT_NE(unit, nullptr);
    EXPECT_STREQ(unit, "MM");
    // The unit name is also a copy for the caller. It is released here, before the same variable
    // is passed to the getter again.
    delete[] unit;
    iges_options::iw_write_unit = 3; // no unit has flag 3
    EXPECT_FALSE(IGES_OptionDoc::getIGESUnitForWrite(unit));
    // On failure the getter has to overwrite the pointer. Otherwise the variable would still hold
    // the address released above.
    EXPECT_EQ(unit, nullptr);

    // Counters.
    iges_options::ir_total_entcount = 41;
    iges_options::ir_no_lines = 500;
    iges_options::ir_no_lines_scanned = 480;
    iges_options::n_root_entities_hidden = 3;
    iges_options::n_root_entities_nongeom = 4;
    iges_options::n_entities_processed = 40;
    // The entity count is an int while the line and root entity counters are long, so they are
    // collected separately.
    long counts[5] = {};
    IGES_OptionDoc::getEntityCount(number);
    IGES_OptionDoc::getFileLineCount(counts[0]);
    IGES_OptionDoc::getNumLinesScanned(counts[1]);
    IGES_OptionDoc::getNumEntitiesHidden(counts[2]);
    IGES_OptionDoc::getNumEntitiesNonGeom(counts[3]);
    IGES_OptionDoc::getNumEntitiesProcessed(counts[4]);
    EXPECT_EQ(number, 41);
    EXPECT_EQ(std::vector<long>(counts, counts + 5), (std::vector<long>{500, 480, 3, 4, 40}));
    // Listed in the order in which getExportStats fills its eight arguments. The values 10 to 17
    // then come back as a rising sequence, and any exchange of two arguments breaks it.
    int* const writeCounters[] = {&iges_options::iw_nface, &iges_options::iw_cface, &iges_options::iw_nmsbo,
                                  &iges_options::iw_cmsbo, &iges_options::iw_ncurve, &iges_options::iw_ccurve,
                                  &iges_options::iw_npt,   &iges_options::iw_cpt};
    for (int i = 0; i < 8; ++i)
        *writeCounters[i] = 10 + i;
    int stats[8] = {};
    IGES_OptionDoc::getExportStats(stats[0], stats[1], stats[2], stats[3], stats[4], stats[5], stats[6], stats[7]);
    EXPECT_EQ(std::vector<int>(stats, stats + 8), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17}));
}

// Works in two stages: first the statics are null while the options stay registered, then the
// registry itself is emptied. The accessors answer fixed defaults, and only some of them create
// the option they miss.
TEST_F(OptionDocAccessTest, MissingOptionsGiveTheirDefaultsAndSettersSkipThem)
{
    // Options registered by a start are unknown before it.
    Hb_Option* const loopCorrection = IGES_OptionDoc::LoopCorrection;
    Hb_Option* const transferLayer = IGES_OptionDoc::TransferLayer;
    IGES_OptionDoc::LoopCorrection = nullptr;
    IGES_OptionDoc::TransferLayer = nullptr;
    // Starts true, so that the default false has to be written by the getter.
    bool value = true;
    IGES_OptionDoc::getLoopCorrection(value);
    EXPECT_FALSE(value);
    value = true;
    EXPECT_TRUE(IGES_OptionDoc::getOptTransferLayer(value));
    EXPECT_FALSE(value);
    IGES_OptionDoc::setLoopCorrection(false);
    // The option is still registered and on, so the setter went through the null static and
    // skipped the call. It does not look the option up by path.
    EXPECT_EQ(optionText("/Kiges/LoopCorrection"), "true");
    IGES_OptionDoc::LoopCorrection = loopCorrection;
    IGES_OptionDoc::TransferLayer = transferLayer;

    // Options addressed by path that nobody registered.
    Hb_OptionDoc::clear();
    int number = 7;
    EXPECT_TRUE(IGES_OptionDoc::getOptWriteTrimCurvePref(number));
    // The default for a missing option is 2, while a start registers the option with 3. The answer
    // therefore depends on whether a start has taken place.
    EXPECT_EQ(number, 2);
    EXPECT_TRUE(IGES_OptionDoc::getOptWrite2DCurvePref(number));
    EXPECT_EQ(number, 0);
    EXPECT_EQ(Hb_OptionDoc::fetchOption("/Kiges/WriteTrimCurvePreference"), nullptr); // the getters create nothing
    // Marks the store field. The two failing setters below must leave it at 5, so a missing option
    // stops the store from being changed as well.
    iges_options::iw_Curve_as_NURBs = 5;
    value = true;
    EXPECT_FALSE(IGES_OptionDoc::getOptWriteCurvesAsSplines(value));
    EXPECT_FALSE(value);
    EXPECT_FALSE(IGES_OptionDoc::setOptWriteCurvesAsSplines(true));
    EXPECT_FALSE(IGES_OptionDoc::setOptWriteCurvesAsSplineinSplineBody(true));
    EXPECT_EQ(iges_options::iw_Curve_as_NURBs, 5);
    EXPECT_EQ(Hb_OptionDoc::fetchOption("/Kiges/Write/Curves/Splines"), nullptr);
    // The solid, sheet and wire paths and the splines option are created on first use.
    EXPECT_FALSE(IGES_OptionDoc::getImportFacesForWrite());
    EXPECT_NE(Hb_OptionDoc::fetchOption("/Kiges/Import/Mode/Solid/Trim"), nullptr);
    bool on = true;
    IGES_OptionDoc::Kig_OutputType type = IGES_OptionDoc::SolidAsCurves;
    // None of the three solid paths is on, so the answer is false, the flag is cleared and the
    // type stays as it was passed in.
    EXPECT_FALSE(IGES_OptionDoc::getImportSolidsForWrite(on, type));
    EXPECT_FALSE(on);
    EXPECT_EQ(type, IGES_OptionDoc::SolidAsCurves);
    EXPECT_FALSE(IGES_OptionDoc::getOptWriteAsSplines(value));
    // This setter registers the missing option, while its getter leaves the registry alone.
    EXPECT_TRUE(IGES_OptionDoc::setOptWrite2DCurvePref(1));
    EXPECT_EQ(optionText("/Kiges/WriteTrim2DCurvePreference"), "1");
    // The new-unit option is set only when it exists.
    EXPECT_TRUE(IGES_OptionDoc::setIGESUnitForWrite("IN"));
    EXPECT_EQ(Hb_OptionDoc::fetchOption("/Kiges/WritePhase/SetNewUnit"), nullptr);
    IGES_OptionDoc::initialize(); // the statics pointed at the options just cleared
}

// A flavour is held in three options and three store fields, of which one at most may be on.
// Choosing JAMA also changes other writer settings.
TEST_F(OptionDocAccessTest, FlavourRules)
{
    struct Case {
        int flavor;
        bool autoCAD, solidWorks, jama;
        int getter;
    };
    // The rows build on each other: 7 and -1 are refused and must leave the JAMA flavour that the
    // row with 3 has set. Moving them would change what they expect.
    const Case cases[] = {
        {1, true, false, false, 1},
        {2, false, true, false, 2},
        {0, false, false, false, 0},
        {3, false, false, true, 3},
        {7, false, false, true, 3}, // outside 0 to 3: nothing changes
        {-1, false, false, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flavor);
        IGES_OptionDoc::setWriteFlavor(static_cast<IGES_OptionDoc::Flavor>(c.flavor));
        EXPECT_EQ(optionOn("/Kiges/AutoCADFlavor"), c.autoCAD);
        EXPECT_EQ(optionOn("/Kiges/SolidWorksFlavor"), c.solidWorks);
        EXPECT_EQ(optionOn("/Kiges/JAMAFlavor"), c.jama);
        EXPECT_EQ(iges_options::iw_write_for_AutoCAD, c.autoCAD ? 1 : 0);
        EXPECT_EQ(iges_options::iw_write_for_SolidWorks, c.solidWorks ? 1 : 0);
        EXPECT_EQ(iges_options::iw_write_for_JAMA, c.jama ? 1 : 0);
        IGES_OptionDoc::Flavor flavor = IGES_OptionDoc::NoFlavor;
        IGES_OptionDoc::getWriteFlavor(flavor);
        EXPECT_EQ(flavor, c.getter);
        // Checked after each change, because a setter that registered a new option under the same
        // path would leave the static pointing at the old one.
        EXPECT_EQ(IGES_OptionDoc::AutoCADFlavor, Hb_OptionDoc::fetchOption("/Kiges/AutoCADFlavor"));
        EXPECT_EQ(IGES_OptionDoc::JAMAFlavor, Hb_OptionDoc::fetchOption("/Kiges/JAMAFlavor"));
    }

    // JAMA writes solids as trimmed faces with trim-curve preference 2, 2D preference 0 and
    // spline surfaces.
    IGES_OptionDoc::initialize();
    // The solid mode and the 2D preference are first moved away from what JAMA requires, so that
    // the flavour has to change them. The trim-curve preference is 3 from the start and must
    // become 2.
    IGES_OptionDoc::setImportSolidsForWrite(true, IGES_OptionDoc::SolidAsSolid);
    IGES_OptionDoc::setOptWrite2DCurvePref(1);
    IGES_OptionDoc::setWriteFlavor(IGES_OptionDoc::JAMA);
    bool on = false;
    IGES_OptionDoc::Kig_OutputType type = IGES_OptionDoc::SolidAsSolid;
    EXPECT_TRUE(IGES_OptionDoc::getImportSolidsForWrite(on, type));
    EXPECT_EQ(type, IGES_OptionDoc::SolidAsFaces);
    EXPECT_EQ(optionText("/Kiges/WriteTrimCurvePreference"), "2");
    EXPECT_EQ(optionText("/Kiges/WriteTrim2DCurvePreference"), "0");
    EXPECT_EQ(optionText("/Kiges/Write/Splines"), "true");
    EXPECT_EQ(iges_options::iw_Surf_as_NURBs, 1);

    // Reading: only the AutoCAD flavour exists.
    IGES_OptionDoc::initialize();
    // The reader refuses this flavour, so no option is switched on and the getter answers
    // NoFlavor.
    IGES_OptionDoc::setReadFlavor(IGES_OptionDoc::SolidWorks);
    EXPECT_FALSE(optionOn("/Kiges/SolidWorksFlavor"));
    IGES_OptionDoc::Flavor read = IGES_OptionDoc::JAMA;
    IGES_OptionDoc::getReadFlavor(read);
    EXPECT_EQ(read, IGES_OptionDoc::NoFlavor);
    // Reading and writing share the flavour options. With SolidWorks set for writing, the read
    // getter still answers NoFlavor, because it recognises AutoCAD only.
    IGES_OptionDoc::setWriteFlavor(IGES_OptionDoc::SolidWorks);
    IGES_OptionDoc::getReadFlavor(read);
    EXPECT_EQ(read, IGES_OptionDoc::NoFlavor);
    // Accepting AutoCAD for reading also switches off the SolidWorks flavour set for writing just
    // before.
    IGES_OptionDoc::setReadFlavor(IGES_OptionDoc::AutoCAD);
    EXPECT_TRUE(optionOn("/Kiges/AutoCADFlavor"));
    EXPECT_FALSE(optionOn("/Kiges/SolidWorksFlavor"));
    EXPECT_FALSE(optionOn("/Kiges/JAMAFlavor"));
    IGES_OptionDoc::getReadFlavor(read);
    EXPECT_EQ(read, IGES_OptionDoc::AutoCAD);
}

// Several solid paths can be on at once when options are set directly. The getter then takes
// solids before faces and faces before curves.
TEST_F(OptionDocAccessTest, SolidModeGetterTakesTheFirstPathThatIsOn)
{
    struct Case {
        bool tplgy, trim, wire;
        bool answer;
        int type; // -1: left as given (5)
    };
    // With all three on the answer is type 0, with the first off it is 1, and with only the last
    // on it is 2. With none on, the getter answers false and leaves the type.
    const Case cases[] = {
        {true, true, true, true, 0},   {false, true, true, true, 1}, {false, false, true, true, 2},
        {false, false, false, false, -1},
    };
    for (const Case& c : cases) {
        // The three paths exist since the start, so these calls give registered options a new
        // value.
        Hb_OptionDoc::addOption("/Kiges/Import/Mode/Solid/Tplgy", c.tplgy);
        Hb_OptionDoc::addOption("/Kiges/Import/Mode/Solid/Tplgy.false/Trim", c.trim);
        Hb_OptionDoc::addOption("/Kiges/Import/Mode/Solid/Tplgy.false/Wire", c.wire);
        // Starts as the opposite of the expected answer, so the flag has to be written in each
        // row.
        bool on = !c.answer;
        auto type = static_cast<IGES_OptionDoc::Kig_OutputType>(5);
        EXPECT_EQ(IGES_OptionDoc::getImportSolidsForWrite(on, type), c.answer);
        EXPECT_EQ(on, c.answer);
        EXPECT_EQ(type, c.type < 0 ? 5 : c.type);
    }
}

// These setters take the first part of the path as an argument, so they can serve another
// component's options. Only options registered below that root are affected.
TEST_F(OptionDocAccessTest, RootOptionsOfAnotherComponentAcceptAnyRoot)
{
    // The counter gives each repetition of the test within one process its own root, since the
    // checks for missing options further down would find those of an earlier run.
    static int run = 0; // options live for the process: a fresh root on every repetition
    const std::string root = "Exporter" + std::to_string(run++) + std::string(5000, 'x'); // beyond any fixed buffer
    const auto path = [&root](const char* relative) { return "/" + root + "/" + relative; };
    // The order matters: states() answers the options in this order, and the expected vectors
    // below are written to match it.
    const char* const relatives[] = {"Import/Mode/Solid/Trim", "Import/Mode/Solid/Tplgy",
                                     "Import/Mode/Solid/Tplgy.false/Trim", "Import/Mode/Solid/Tplgy.false/Wire",
                                     "Import/Mode/Solid/Wire"};
    // All five start on, so the first call has to switch off the four that do not belong to it.
    for (const char* relative : relatives)
        Hb_OptionDoc::addOption(path(relative).c_str(), true);
    const auto states = [&] {
        std::vector<bool> on;
        for (const char* relative : relatives)
            on.push_back(optionOn(path(relative)));
        return on;
    };

    // Faces are one exclusive mode: its own path goes on and the solid and wire paths go off,
    // including those below "Tplgy.false".
    EXPECT_TRUE(IGES_OptionDoc::setExportFaces(root.c_str(), true));
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_TRUE(IGES_OptionDoc::setExportWires(root.c_str(), true));
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false, true}));
    // Switching wires off does not bring the earlier faces mode back. All five paths end off.
    EXPECT_TRUE(IGES_OptionDoc::setExportWires(root.c_str(), false));
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false, false}));
    // Faces are switched on again first, so that the following call has something to switch off.
    EXPECT_TRUE(IGES_OptionDoc::setExportFaces(root.c_str(), true));
    EXPECT_TRUE(IGES_OptionDoc::setExportFaces(root.c_str(), false));
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false, false}));

    struct SolidCase {
        bool on;
        int type;
        std::vector<bool> paths; // Trim, Tplgy, Tplgy.false/Trim, Tplgy.false/Wire, Wire
        int asSolid, asFaces, asWires; // -1: left as it was (5)
    };
    // The rows run in order. The unknown type 9 leaves the curves mode of the row before it, with
    // its path still on and the store untouched. Switching off clears the paths and again leaves
    // the store alone.
    const SolidCase solids[] = {
        {true, 0, {false, true, false, false, false}, 1, 0, 0},
        {true, 1, {false, false, true, false, false}, 0, 1, 0},
        {true, 2, {false, false, false, true, false}, 0, 0, 1},
        {true, 9, {false, false, false, true, false}, -1, -1, -1},
        {false, 0, {false, false, false, false, false}, -1, -1, -1},
    };
    for (const SolidCase& c : solids) {
        SCOPED_TRACE(c.type);
        iges_options::iw_Solid_as_Solid = iges_options::iw_Solid_as_Faces = iges_options::iw_Solid_as_Wires = 5;
        // The answer is false in all rows, also where the paths and the store were changed, so it
        // cannot be used as a sign of success.
        EXPECT_FALSE(IGES_OptionDoc::setExportSolids(root.c_str(), c.on, static_cast<IGES_OptionDoc::Kig_OutputType>(c.type)));
        EXPECT_EQ(states(), c.paths);
        EXPECT_EQ(iges_options::iw_Solid_as_Solid, c.asSolid < 0 ? 5 : c.asSolid);
        EXPECT_EQ(iges_options::iw_Solid_as_Faces, c.asFaces < 0 ? 5 : c.asFaces);
        EXPECT_EQ(iges_options::iw_Solid_as_Wires, c.asWires < 0 ? 5 : c.asWires);
    }

    // Healing and stitching exist only when the component registered them; none is created.
    bool heal = true;
    EXPECT_FALSE(IGES_OptionDoc::getExportHealBodies(root.c_str(), heal));
    EXPECT_FALSE(IGES_OptionDoc::setExportHealBodies(root.c_str(), false));
    // Neither the getter nor the setter may leave a new option behind, because its presence is
    // what tells that the component supports healing.
    EXPECT_EQ(Hb_OptionDoc::fetchOption(path("Import/Repair").c_str()), nullptr);
    EXPECT_FALSE(IGES_OptionDoc::setExportSewBodies(root.c_str(), true));
    EXPECT_EQ(Hb_OptionDoc::fetchOption(path("Import/Mode/Solid/Trim.true/Stitch").c_str()), nullptr);
    Hb_OptionDoc::addOption(path("Import/Repair").c_str(), true);
    Hb_OptionDoc::addOption(path("Import/Mode/Solid/Trim.true/Stitch").c_str(), false);
    Hb_OptionDoc::addOption(path("Import/Mode/Solid/Tplgy.false/Trim.true/Stitch").c_str(), false);
    EXPECT_TRUE(IGES_OptionDoc::setExportHealBodies(root.c_str(), false));
    // With the option registered, the setter also writes the store's healing field.
    EXPECT_EQ(iges_options::ir_heal, 0);
    EXPECT_TRUE(IGES_OptionDoc::getExportHealBodies(root.c_str(), heal));
    EXPECT_FALSE(heal);
    // Answers false here as it did without the options, although both stitch options are now on.
    // The checks after it look at the options themselves.
    EXPECT_FALSE(IGES_OptionDoc::setExportSewBodies(root.c_str(), true));
    EXPECT_TRUE(optionOn(path("Import/Mode/Solid/Trim.true/Stitch")));
    EXPECT_TRUE(optionOn(path("Import/Mode/Solid/Tplgy.false/Trim.true/Stitch")));
}

// Fixes the text of the option dump for the defaults of a start and for two changed states.
TEST_F(OptionDocAccessTest, PrintOptionsToFile)
{
    IGES_OptionDoc::PrintOptionsToFile(nullptr); // nothing, no failure
    // The text is compared exactly, including the blank before the first heading and the tabs in
    // the faces and wires lines of the write section.
    EXPECT_EQ(printedOptions(), " IGES READ OPTIONS \n"
                                "ReadSolidsAsFacesFromFile     - 1 \n"
                                "ReadFacesFromFile             - 1 \n"
                                "ReadUntrimmedSurfacesFromFile - 1 \n"
                                "ReadCurvesFromFile            - 1 \n"
                                "ReadPointsFromFile            - 0 \n"
                                "IGES WRITE OPTIONS \n"
                                "ImportSolidsForWrite         - 1, import SolidAsFaces \n"
                                "ImportFacesForWrite\t\t  - 1 \n"
                                "ImportWiresForWrite\t\t  - 1 \n");

    // Solids not written: no solid line. The points line prints the raw store value.
    IGES_OptionDoc::setImportSolidsForWrite(false, IGES_OptionDoc::SolidAsSolid);
    IGES_OptionDoc::setImportWiresForWrite(false);
    // The points line prints the number as stored, so 5 appears as 5 and not as 1.
    iges_options::ir_read_FreePoint = 5;
    // The solids line goes by the boolean reading of the store, where only 1 counts as on. The 2
    // therefore prints as 0.
    iges_options::ir_read_MSBO = 2;
    EXPECT_EQ(printedOptions(), " IGES READ OPTIONS \n"
                                "ReadSolidsAsFacesFromFile     - 0 \n"
                                "ReadFacesFromFile             - 1 \n"
                                "ReadUntrimmedSurfacesFromFile - 1 \n"
                                "ReadCurvesFromFile            - 1 \n"
                                "ReadPointsFromFile            - 5 \n"
                                "IGES WRITE OPTIONS \n"
                                "ImportFacesForWrite\t\t  - 1 \n"
                                "ImportWiresForWrite\t\t  - 0 \n");
    // Only the solid line is looked for here, since the rest of the text was compared above. The
    // mode name changes with the type.
    IGES_OptionDoc::setImportSolidsForWrite(true, IGES_OptionDoc::SolidAsCurves);
    EXPECT_NE(printedOptions().find("ImportSolidsForWrite         - 1, import SolidAsCurves \n"), std::string::npos);
}
