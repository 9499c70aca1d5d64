// Option store, option file "iges_opt.opt" and the option document's services.
#include "IGES_OptionDoc.h"
#include "iges_options.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using namespace kiges_test;

namespace {

/// The twenty options of the option file, in file order, with their reset values.
struct FileOption {
    const char* name;
    int* member;
    int resetValue;
};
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
constexpr int kFileOptionCount = 20;

void setFileOptions(int value)
{
    for (const FileOption& option : kFileOptions)
        *option.member = value;
}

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
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    std::fwrite(content.data(), 1, content.size(), stream);
    iges_options::read_default_from_file(stream);
    std::fclose(stream);
}

/// Writes the option file into a temporary stream and answers its text.
std::string writeOptionText()
{
    FILE* stream = std::tmpfile();
    EXPECT_NE(stream, nullptr);
    if (stream == nullptr)
        return "";
    iges_options::write_default_to_file(stream);
    std::rewind(stream);
    std::string text;
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream))
        text.push_back(static_cast<char>(c));
    std::fclose(stream);
    return text;
}

/// Saves the whole option store and gives it back after the test, so that no test leaves
/// options behind for the tests that run after it in the same process.
class OptionStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int* member : intMembers())
            m_ints.push_back(*member);
        for (long* member : longMembers())
            m_longs.push_back(*member);
        m_doubles = {iges_options::ir_user_scale, iges_options::ir_read_UnboundPlnBnd, iges_options::iw_tol_in_mm};
        m_bools = {iges_options::ir_strings_are_locale, iges_options::iw_strings_are_locale};
        m_irProcessor = iges_options::ir_processor;
        m_iwProcessor = iges_options::iw_processor;
        saveText(iges_options::temp_path_name, m_tempPath, m_hasTempPath);
        saveText(iges_options::ir_start_section_str, m_startSection, m_hasStartSection);
    }

    void TearDown() override
    {
        std::size_t i = 0;
        for (int* member : intMembers())
            *member = m_ints[i++];
        i = 0;
        for (long* member : longMembers())
            *member = m_longs[i++];
        iges_options::ir_user_scale = m_doubles[0];
        iges_options::ir_read_UnboundPlnBnd = m_doubles[1];
        iges_options::iw_tol_in_mm = m_doubles[2];
        iges_options::ir_strings_are_locale = m_bools[0];
        iges_options::iw_strings_are_locale = m_bools[1];
        iges_options::set_ir_processor(m_irProcessor.c_str());
        iges_options::set_iw_processor(m_iwProcessor.c_str());
        restoreText(iges_options::temp_path_name, m_tempPath, m_hasTempPath);
        restoreText(iges_options::ir_start_section_str, m_startSection, m_hasStartSection);
    }

private:
    static std::vector<int*> intMembers()
    {
        std::vector<int*> members;
        for (const FileOption& option : kFileOptions)
            members.push_back(option.member);
        int* const others[] = {
            &iges_options::ir_read_Wires, &iges_options::ir_read_Subfig, &iges_options::ir_read_Dimension,
            &iges_options::ir_read_FreeText, &iges_options::ir_treat_GroupEntAsSubfig,
            &iges_options::ir_attrib_transfer, &iges_options::ir_read_for_AutoCAD, &iges_options::ir_heal,
            &iges_options::ir_unit_id, &iges_options::iw_write_GlobalSection, &iges_options::iw_write_FreePoint,
            &iges_options::iw_Solid_as_Faces, &iges_options::iw_Solid_as_Solid, &iges_options::iw_Solid_as_Wires,
            &iges_options::iw_Sheet_as_144, &iges_options::iw_Sheet_as_143, &iges_options::iw_Surf_as_NURBs,
            &iges_options::iw_Curve_as_NURBs, &iges_options::iw_MSBO_param, &iges_options::iw_attrib_transfer,
            &iges_options::iw_write_unit, &iges_options::ir_total_entcount, &iges_options::ir_unsupported_entcount,
            &iges_options::ir_eol_char_length, &iges_options::iw_nface, &iges_options::iw_cface,
            &iges_options::iw_nmsbo, &iges_options::iw_cmsbo, &iges_options::iw_ncurve, &iges_options::iw_ccurve,
            &iges_options::iw_npt, &iges_options::iw_cpt,
        };
        members.insert(members.end(), std::begin(others), std::end(others));
        return members;
    }

    static std::vector<long*> longMembers()
    {
        return {&iges_options::n_entities_processed, &iges_options::n_root_entities_hidden,
                &iges_options::n_root_entities_nongeom, &iges_options::ir_no_lines,
                &iges_options::ir_no_lines_scanned};
    }

    static void saveText(const char* text, std::string& saved, bool& present)
    {
        present = text != nullptr;
        saved = present ? text : "";
    }

    static void restoreText(char*& text, const std::string& saved, bool present)
    {
        delete[] text;
        text = nullptr;
        if (present) {
            text = new char[saved.size() + 1];
            std::memcpy(text, saved.c_str(), saved.size() + 1);
        }
    }

    std::vector<int> m_ints;
    std::vector<long> m_longs;
    std::vector<double> m_doubles;
    std::vector<bool> m_bools;
    std::string m_irProcessor, m_iwProcessor, m_tempPath, m_startSection;
    bool m_hasTempPath = false, m_hasStartSection = false;
};

using OptionFileTest = OptionStoreTest;
using OptionDocTest = OptionStoreTest;

} // namespace

TEST_F(OptionFileTest, WrittenTextListsTheTwentyOptionsBetweenUnitAndFreePoint)
{
    for (int i = 0; i < kFileOptionCount; ++i)
        *kFileOptions[i].member = i + 10;
    iges_options::iw_write_unit = 6;
    iges_options::iw_write_FreePoint = 1;

    std::string expected = "iw_write_unit6\n";
    for (int i = 0; i < kFileOptionCount; ++i)
        expected += std::string(kFileOptions[i].name) + " " + std::to_string(i + 10) + "\n";
    expected += "iw_write_FreePoint 1\n";
    EXPECT_EQ(writeOptionText(), expected);
}

TEST_F(OptionFileTest, ReadBackRestoresTheTwentyOptionsOnly)
{
    TempDir dir;
    ScopedCurrentDir inDir(dir.path());
    for (int i = 0; i < kFileOptionCount; ++i)
        *kFileOptions[i].member = 100 - i;
    iges_options::iw_write_unit = 6;
    iges_options::iw_write_FreePoint = 1;
    FILE* out = std::fopen(iges_options::kOptionFileName, "w");
    ASSERT_NE(out, nullptr);
    iges_options::write_default_to_file(out);
    std::fclose(out);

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

TEST_F(OptionFileTest, DamagedFilesReadSafely)
{
    struct Case {
        const char* name;
        std::string content;
        std::vector<int> values; // the values the file gives, in file order
    };
    const std::string manyDigits(200, '9');
    std::string tooManyLines;
    for (int i = 1; i <= 25; ++i)
        tooManyLines += "v " + std::to_string(i) + "\n";
    std::vector<int> firstTwenty;
    for (int i = 1; i <= 20; ++i)
        firstTwenty.push_back(i);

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
        setFileOptions(77);
        readOptionText(c.content);
        std::vector<int> expected;
        for (int i = 0; i < kFileOptionCount; ++i)
            expected.push_back(i < static_cast<int>(c.values.size()) ? c.values[static_cast<std::size_t>(i)]
                                                                      : kFileOptions[i].resetValue);
        EXPECT_EQ(fileOptionValues(), expected);
    }
}

TEST_F(OptionFileTest, NullStreamsDoNothing)
{
    setFileOptions(42);
    iges_options::read_default_from_file(nullptr);
    FILE* none = nullptr;
    iges_options::write_default_to_file(none);
    EXPECT_EQ(fileOptionValues(), std::vector<int>(kFileOptionCount, 42));
}

TEST_F(OptionFileTest, InitializeReadsTheFileOfTheCurrentFolderOrResets)
{
    TempDir dir;
    ScopedCurrentDir inDir(dir.path());

    // No file: every option with a reset value takes it.
    setFileOptions(9);
    iges_options::ir_read_Dimension = 1;
    iges_options::ir_start_section_str = new char[4]{'a', 'b', 'c', '\0'};
    iges_options::initialize_all_options();
    for (const FileOption& option : kFileOptions)
        EXPECT_EQ(*option.member, option.resetValue) << option.name;
    EXPECT_EQ(iges_options::ir_start_section_str, nullptr);
    EXPECT_EQ(iges_options::ir_read_Dimension, 1);

    // A file: its values, and nothing else is reset.
    dir.write(iges_options::kOptionFileName, "iw_write_unit1\niw_EndLineChar_Len 1\niw_TrimCrv_Pref 0\n");
    setFileOptions(9);
    iges_options::ir_read_Wires = 0;
    iges_options::initialize_all_options();
    EXPECT_EQ(iges_options::iw_EndLineChar_Len, 1);
    EXPECT_EQ(iges_options::iw_TrimCrv_Pref, 0);
    EXPECT_EQ(iges_options::ir_scale_to_mm, 1); // no value in the file: its reset value
    EXPECT_EQ(iges_options::ir_read_Wires, 0);
}

TEST_F(OptionStoreTest, ResetGivesResetValuesAndLeavesTheOthers)
{
    setFileOptions(9);
    int* const resetToOne[] = {&iges_options::ir_read_Wires, &iges_options::ir_read_Subfig};
    int* const resetToZero[] = {&iges_options::ir_treat_GroupEntAsSubfig, &iges_options::iw_write_GlobalSection,
                                &iges_options::iw_write_FreePoint, &iges_options::ir_total_entcount};
    for (int* member : resetToOne)
        *member = 9;
    for (int* member : resetToZero)
        *member = 9;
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

TEST_F(OptionStoreTest, WriteUnitFromName)
{
    struct Case {
        const char* name;
        int flag;
    };
    const Case cases[] = {
        {nullptr, 0}, {"", 0},    {"UNSPECIFIED", 0}, {"in", 1},  {"Inch", 1}, {"mm", 2},
        {"FT", 4},    {"feet", 0}, {"MI", 5},         {"m", 6},   {"meter", 0}, {"KM", 7},
        {"mil", 8},   {"UM", 9},  {"cm", 10},         {"uin", 11}, {"MMX", 0},  {"M ", 0},
    };
    for (const Case& c : cases) {
        iges_options::iw_write_unit = 99;
        iges_options::set_iw_write_unit_str(c.name);
        EXPECT_EQ(iges_options::get_iw_write_unit(), c.flag) << (c.name ? c.name : "(null)");
    }
}

TEST_F(OptionStoreTest, WriteUnitName)
{
    struct Case {
        int flag;
        const char* name; // null: no name
    };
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

TEST_F(OptionStoreTest, ProcessorNamesKeepThirtyOneCharacters)
{
    const std::string longName(40, 'p');
    iges_options::set_ir_processor(longName.c_str());
    iges_options::set_iw_processor(longName.c_str());
    EXPECT_EQ(std::string(iges_options::get_ir_processor()), longName.substr(0, 31));
    EXPECT_EQ(std::string(iges_options::get_iw_processor()), longName.substr(0, 31));

    iges_options::set_ir_processor("ACAD");
    EXPECT_STREQ(iges_options::get_ir_processor(), "ACAD");
    iges_options::set_ir_processor(nullptr);
    iges_options::set_iw_processor(nullptr);
    EXPECT_STREQ(iges_options::get_ir_processor(), "");
    EXPECT_STREQ(iges_options::get_iw_processor(), "");
}

TEST_F(OptionStoreTest, TemporaryFolderKeepsItsOwnCopyAndIgnoresEmptyTexts)
{
    char folder[] = "/tmp/kig-a";
    iges_options::set_iw_temp_path(folder);
    folder[9] = 'b';
    EXPECT_STREQ(iges_options::get_iw_temp_path(), "/tmp/kig-a");
    iges_options::set_iw_temp_path("");
    iges_options::set_iw_temp_path(nullptr);
    EXPECT_STREQ(iges_options::get_iw_temp_path(), "/tmp/kig-a");
    iges_options::set_iw_temp_path(folder);
    EXPECT_STREQ(iges_options::get_iw_temp_path(), "/tmp/kig-b");
}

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

bool pathValue(const char* path)
{
    ZEMOOption* option = Hb_OptionDoc::fetchOption(path);
    bool value = false;
    EXPECT_NE(option, nullptr) << path;
    if (option != nullptr) {
        EXPECT_TRUE(option->GetValue(value)) << path;
    }
    return value;
}

const char* const kTplgy = "/Kiges/Import/Mode/Solid/Tplgy";
const char* const kTrim = "/Kiges/Import/Mode/Solid/Tplgy.false/Trim";
const char* const kWire = "/Kiges/Import/Mode/Solid/Tplgy.false/Wire";

} // namespace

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
    for (int* member : toOne)
        *member = 7;
    for (int* member : toZero)
        *member = 7;
    iges_options::iw_Solid_as_Faces = 0;
    IGES_OptionDoc::IgesDate = 2;
    IGES_OptionDoc::IgesSheet = IGES_OptionDoc::BoundedSurface;

    IGES_OptionDoc::initialize();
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
    Hb_String processor("x");
    EXPECT_TRUE(IGES_OptionDoc::WriteProcessor->GetValue(processor));
    EXPECT_STREQ(processor.c_str(), "");
    EXPECT_DOUBLE_EQ(IGES_OptionDoc::getWriteTolInMM(), 0.001);

    EXPECT_TRUE(pathValue("/Kiges/Import/Mode/Solid/Trim"));
    EXPECT_TRUE(pathValue("/Kiges/Import/Mode/Solid/Wire"));
    EXPECT_FALSE(pathValue(kTplgy));
    EXPECT_TRUE(pathValue(kTrim));
    EXPECT_FALSE(pathValue(kWire));
    EXPECT_FALSE(pathValue("/Kiges/Write/Splines"));
    int trimPreference = 0;
    EXPECT_TRUE(Hb_OptionDoc::fetchOption("/Kiges/WriteTrimCurvePreference")->GetValue(trimPreference));
    EXPECT_EQ(trimPreference, 3);
}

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
        IGES_OptionDoc::setImportSolidsForWrite(true, IGES_OptionDoc::SolidAsFaces);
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

TEST_F(OptionDocTest, SplinesOption)
{
    EXPECT_TRUE(IGES_OptionDoc::setOptWriteAsSplines(true));
    EXPECT_TRUE(pathValue("/Kiges/Write/Splines"));
    EXPECT_EQ(iges_options::iw_Surf_as_NURBs, 1);
    EXPECT_TRUE(IGES_OptionDoc::setOptWriteAsSplines(false));
    EXPECT_FALSE(pathValue("/Kiges/Write/Splines"));
    EXPECT_EQ(iges_options::iw_Surf_as_NURBs, 0);
}

TEST_F(OptionDocTest, WriteToleranceAndProcessorAreSetTogetherWithTheStore)
{
    IGES_OptionDoc::initialize();
    IGES_OptionDoc::setWriteTolInMM(0.05);
    EXPECT_DOUBLE_EQ(IGES_OptionDoc::getWriteTolInMM(), 0.05);
    EXPECT_DOUBLE_EQ(iges_options::get_iw_tol_in_mm(), 0.05);

    // An option that holds no number reads as 0.
    IGES_OptionDoc::WriteTolInMm->SetValue("fine");
    EXPECT_DOUBLE_EQ(IGES_OptionDoc::getWriteTolInMM(), 0.0);

    const std::string longName(40, 'w');
    IGES_OptionDoc::setWriteProcessor(longName.c_str());
    EXPECT_EQ(std::string(iges_options::get_iw_processor()), longName.substr(0, 31));
    Hb_String text;
    EXPECT_TRUE(IGES_OptionDoc::WriteProcessor->GetValue(text));
    EXPECT_EQ(text.str(), longName);
    IGES_OptionDoc::setWriteProcessor(nullptr);
    EXPECT_TRUE(IGES_OptionDoc::WriteProcessor->GetValue(text));
    EXPECT_EQ(text.str(), "");

    IGES_OptionDoc::setIgesDate(7);
    EXPECT_EQ(IGES_OptionDoc::IgesDate, 7);
    IGES_OptionDoc::initialize();
}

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
