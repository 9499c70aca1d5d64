// Parameter-data reader: loading a record from its P lines, reading parameters by index, and
// damaged records (declared line counts that are wrong, missing record delimiters, pointers
// outside the P section, Hollerith counts that run past the record).
#include "iges_ParamReader.h"

#include "iges_file_builder.h"
#include "iges_file_info.h"
#include "iges_numparse.h"
#include "iges_numparse_quick.h"
#include "iges_scan.h"
#include "message_recorder.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::IgesFileBuilder;

/// Directory-entry fields of one entity as the builder laid them out.
struct DeFields {
    int pd = 0;
    int lines = 0;
};

DeFields de_fields(const IgesFileBuilder& b, int de)
{
    const std::vector<std::string> lines = b.lines();
    const std::size_t first = static_cast<std::size_t>(b.section_lines('S') + b.section_lines('G') + de - 1);
    DeFields f;
    f.pd = std::atoi(lines.at(first).substr(8, 8).c_str());
    f.lines = std::atoi(lines.at(first + 1).substr(24, 8).c_str());
    return f;
}

/// A fixture file written to disk, opened and scanned up to its header.
class ScannedFile {
public:
    explicit ScannedFile(const IgesFileBuilder& b)
        : m_path(b.write(m_dir)), m_file(std::fopen(m_path.c_str(), "rb")), m_scan(m_file)
    {
        EXPECT_NE(m_file, nullptr);
        EXPECT_EQ(m_scan.file_check(), 1);
        IGES_FILE_INFO header{};
        EXPECT_EQ(m_scan.read_header(header), 1);
    }
    ~ScannedFile()
    {
        if (m_file)
            std::fclose(m_file);
    }
    ScannedFile(const ScannedFile&) = delete;
    ScannedFile& operator=(const ScannedFile&) = delete;

    iges_scan& scan() { return m_scan; }

private:
    kiges_test::TempDir m_dir;
    std::string m_path;
    FILE* m_file;
    iges_scan m_scan;
};

/// Opens the reader of entity `de` with the line count of its directory entry.
std::unique_ptr<iges_ParamReader> open_reader(ScannedFile& f, const IgesFileBuilder& b, int de, int& ok)
{
    const DeFields d = de_fields(b, de);
    return std::make_unique<iges_ParamReader>(f.scan(), d.pd, d.lines, de, ok);
}

std::string owned_string(char* text)
{
    std::string s(text);
    delete[] text;
    return s;
}

// ---- Reading by index --------------------------------------------------------------------------

enum class Kind { Int, IntChecked, RealScanf, Real, String };

struct ParamCase {
    const char* name;
    const char* record;
    int index;
    Kind kind;
    bool ok;             // answer of getReal / getIntChecked / getString(std::string)
    double number;       // expected number (Int, IntChecked, RealScanf, Real)
    const char* text;    // expected string (String)
};

const ParamCase kParamCases[] = {
    {"type number", "110,0.,0.,0.,1.,1.,0.;", 0, Kind::Int, true, 110, nullptr},
    {"coordinate", "110,0.,0.,0.,1.,1.,0.;", 4, Kind::RealScanf, true, 1.0, nullptr},
    {"last before record delimiter", "110,0.,0.,0.,1.,1.,2.5;", 6, Kind::Real, true, 2.5, nullptr},
    {"D exponent", "116,1.5D2,0.,0.;", 1, Kind::Real, true, 150.0, nullptr},
    {"lower-case d exponent", "116,-2.5d-1,0.,0.;", 1, Kind::RealScanf, true, -0.25, nullptr},
    {"E exponent", "116,1.5E2,0.,0.;", 1, Kind::RealScanf, true, 150.0, nullptr},
    {"leading point", "116,.5,0.,0.;", 1, Kind::Real, true, 0.5, nullptr},
    {"plus sign and blanks", "116,  +3.,0.,0.;", 1, Kind::Real, true, 3.0, nullptr},
    {"empty real is the default", "116,,0.,0.;", 1, Kind::Real, true, 0.0, nullptr},
    {"lone point is the default", "116,.,0.,0.;", 1, Kind::Real, true, 0.0, nullptr},
    {"blank real is the default", "116,   ,0.,0.;", 1, Kind::Real, true, 0.0, nullptr},
    {"letters are not a real", "116,ABC,0.,0.;", 1, Kind::Real, false, 0.0, nullptr},
    {"letters read as zero", "116,ABC,0.,0.;", 1, Kind::RealScanf, true, 0.0, nullptr},
    {"digit and point read as is", "116,7.,0.,0.;", 1, Kind::RealScanf, true, 7.0, nullptr},
    {"lone point read as zero", "116,.,0.,0.;", 1, Kind::RealScanf, true, 0.0, nullptr},
    {"twenty digits read whole", "116,1234567890.1234567890,0.;", 1, Kind::RealScanf, true,
     1234567890.1234567890, nullptr},
    {"real beyond double range", "116,1.0D999,0.,0.;", 1, Kind::Real, false, 0.0, nullptr},
    {"real too small for double", "116,1.0D-999,0.,0.;", 1, Kind::Real, true, 0.0, nullptr},
    {"integer", "406,2,17,-4;", 3, Kind::Int, true, -4, nullptr},
    {"integer of a real text", "406,2,3.75;", 2, Kind::Int, true, 3, nullptr},
    {"integer overflow", "406,2,99999999999;", 2, Kind::Int, true, 0, nullptr},
    {"checked integer", "406,2,17;", 2, Kind::IntChecked, true, 17, nullptr},
    {"checked letters", "406,2,XYZ;", 2, Kind::IntChecked, false, 0, nullptr},
    {"checked empty", "406,2,,5;", 2, Kind::IntChecked, true, 0, nullptr},
    {"checked signs", "406,2,-17,+4;", 2, Kind::IntChecked, true, -17, nullptr},
    {"checked nine digits", "406,2,-999999999;", 2, Kind::IntChecked, true, -999999999, nullptr},
    {"checked ten digits", "406,2,2147483647;", 2, Kind::IntChecked, true, 2147483647, nullptr},
    {"checked overflow", "406,2,2147483648;", 2, Kind::IntChecked, false, 0, nullptr},
    {"checked blanks first", "406,2,  12;", 2, Kind::IntChecked, true, 12, nullptr},
    {"checked text after digits", "406,2,12AB;", 2, Kind::IntChecked, true, 12, nullptr},
    {"checked sign alone", "406,2,-;", 2, Kind::IntChecked, false, 0, nullptr},
    {"index below 0", "406,2,17;", -1, Kind::IntChecked, false, 0, nullptr},
    {"index beyond count", "406,2,17;", 3, Kind::Real, false, 0, nullptr},
    {"Hollerith", "212,5HHELLO,1;", 1, Kind::String, true, 0, "HELLO"},
    {"Hollerith with leading blank", "212, 5HHELLO,1;", 1, Kind::String, false, 0, "Unknown"},
    {"empty Hollerith", "212,0H,1;", 1, Kind::String, true, 0, ""},
    {"Hollerith holding delimiters", "212,7HA,B;C,D,1;", 1, Kind::String, true, 0, "A,B;C,D"},
    {"number is not a Hollerith", "212,5,1;", 1, Kind::String, false, 0, "Unknown"},
    {"Hollerith index beyond count", "212,5HHELLO;", 2, Kind::String, false, 0, "Unknown"},
    {"Hollerith count past the record", "212,1,20HABC;", 2, Kind::String, true, 0, "ABC"},
};

TEST(ParamReader, ReadsParametersByIndex)
{
    IgesFileBuilder b;
    std::vector<int> des;
    for (const ParamCase& c : kParamCases)
        des.push_back(b.entity(std::atoi(c.record), c.record));
    ScannedFile f(b);

    for (std::size_t i = 0; i < std::size(kParamCases); ++i) {
        const ParamCase& c = kParamCases[i];
        SCOPED_TRACE(c.name);
        int ok = 0;
        auto r = open_reader(f, b, des[i], ok);
        ASSERT_EQ(ok, 1);
        switch (c.kind) {
        case Kind::Int:
            EXPECT_EQ(r->getInt(c.index), static_cast<int>(c.number));
            break;
        case Kind::IntChecked: {
            int v = -1;
            EXPECT_EQ(r->getIntChecked(c.index, v), c.ok);
            EXPECT_EQ(v, static_cast<int>(c.number));
            break;
        }
        case Kind::RealScanf:
            EXPECT_DOUBLE_EQ(r->getRealScanf(c.index), c.number);
            break;
        case Kind::Real: {
            double v = -1.0;
            EXPECT_EQ(r->getReal(c.index, v), c.ok);
            EXPECT_DOUBLE_EQ(v, c.number);
            break;
        }
        case Kind::String: {
            std::string s;
            EXPECT_EQ(r->getString(c.index, s), c.ok);
            EXPECT_EQ(s, c.text);
            EXPECT_EQ(owned_string(r->getString(c.index)), c.text);
            break;
        }
        }
    }
}

TEST(ParamReader, CountsDelimitersAndMovesBothWays)
{
    IgesFileBuilder b;
    const int line = b.entity(110, "110,0.,0.,0.,1.,1.,0.;");
    // Delimiters inside a Hollerith string count for the indices after it; a record delimiter
    // inside it does not end the record.
    const int note = b.entity(212, "212,7HA,B;C,D,42,3.5;");
    ScannedFile f(b);

    int ok = 0;
    auto r = open_reader(f, b, line, ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(r->paramCount(), 6);
    EXPECT_EQ(r->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(r->getRealScanf(4), 1.0);
    EXPECT_DOUBLE_EQ(r->getRealScanf(1), 0.0);
    EXPECT_EQ(r->getInt(0), 110);
    EXPECT_DOUBLE_EQ(r->getRealScanf(5), 1.0);
    EXPECT_EQ(r->nextInt(), 0);  // parameter 6, "0."
    EXPECT_EQ(r->currentIndex(), 7);
    char text[8];
    EXPECT_FALSE(r->nextParamText(text, sizeof text));  // past the last parameter

    auto n = open_reader(f, b, note, ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(n->paramCount(), 5);
    std::string s;
    EXPECT_TRUE(n->getString(1, s));
    EXPECT_EQ(s, "A,B;C,D");
    EXPECT_EQ(n->getInt(4), 42);
    EXPECT_DOUBLE_EQ(n->getRealScanf(5), 3.5);
    EXPECT_TRUE(n->getString(1, s));  // back to the string after reading past it
    EXPECT_EQ(s, "A,B;C,D");
    EXPECT_EQ(n->getInt(4), 42);
}

TEST(ParamReader, ParameterTextLongerThanItsBufferFails)
{
    const std::string digits(300, '1');
    IgesFileBuilder b;
    const int de = b.entity(116, "116," + digits + ".,2.,3.;");
    ScannedFile f(b);
    int ok = 0;
    auto r = open_reader(f, b, de, ok);
    ASSERT_EQ(ok, 1);
    double v = -1;
    EXPECT_FALSE(r->getReal(1, v));
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(r->currentIndex(), 1);
    char small[4];
    EXPECT_FALSE(r->nextParamText(small, sizeof small));
    EXPECT_STREQ(small, "");
    EXPECT_EQ(r->currentIndex(), 1);
    EXPECT_TRUE(r->getReal(2, v));
    EXPECT_EQ(v, 2.0);
}

TEST(ParamReader, LongHollerithOverManyLinesKeepsBlanksAtLineEnds)
{
    // 300 characters with blanks everywhere, so that most P lines end inside the string on a
    // blank; a second string follows with a comma in it.
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += (i % 4 == 1) ? ' ' : static_cast<char>('a' + i % 26);
    IgesFileBuilder b;
    const int de = b.entity(212, "212,2," + kiges_test::hollerith(text) + ",1,9H  x,y    ;");
    int blankEnds = 0;
    for (const std::string& line : b.lines())
        blankEnds += line[72] == 'P' && line[63] == ' ' && line[62] != ' ';
    ASSERT_GE(blankEnds, 2);
    ScannedFile f(b);
    int ok = 0;
    auto r = open_reader(f, b, de, ok);
    ASSERT_EQ(ok, 1);
    std::string s;
    ASSERT_TRUE(r->getString(2, s));
    EXPECT_EQ(s, text);
    EXPECT_EQ(owned_string(r->getString(2)), text.substr(0, 255));
    EXPECT_EQ(r->getInt(3), 1);
    ASSERT_TRUE(r->getString(4, s));
    EXPECT_EQ(s, "  x,y    ");
}

TEST(ParamReader, ReadsRecordsOfEveryLineEndingAndOtherDelimiters)
{
    const char* endings[] = {"\r\n", "\n", ""};
    for (const char* eol : endings) {
        SCOPED_TRACE(std::string("eol length ") + std::to_string(std::string(eol).size()));
        IgesFileBuilder b;
        b.line_ending(eol).delimiters('|', '#');
        const std::string params = "126|1|2|0|0|1|0|0.|0.|0.5|1.|1.|1.|1.|1.|1.|0.|0.|0.|1.|1.|1.|"
                                   "2.|2.|2.|0.|1.|0.|0.|1.#";
        const int de = b.entity(126, params);
        ScannedFile f(b);
        int ok = 0;
        auto r = open_reader(f, b, de, ok);
        ASSERT_EQ(ok, 1);
        EXPECT_EQ(r->paramCount(), 29);
        EXPECT_EQ(r->getInt(0), 126);
        EXPECT_DOUBLE_EQ(r->getRealScanf(9), 0.5);
        EXPECT_DOUBLE_EQ(r->getRealScanf(24), 2.0);
        double v = 0;
        EXPECT_TRUE(r->getReal(29, v));
        EXPECT_DOUBLE_EQ(v, 1.0);
    }
}

// A parameter delimiter that could belong to a real (a letter, a sign, a point) still ends the
// real before it: "1.5X2." with X as the delimiter is 1.5, then 2.
TEST(ParamReader, DelimiterThatCouldBelongToARealEndsIt)
{
    for (const char delimiter : {'X', 'E', '+', '-'}) {
        SCOPED_TRACE(std::string(1, delimiter));
        IgesFileBuilder b;
        b.delimiters(delimiter, ';');
        std::string params = "116,1.5,2.,3.25,7;";
        for (char& c : params)
            if (c == ',')
                c = delimiter;
        const int de = b.entity(116, params);
        ScannedFile f(b);
        int ok = 0;
        auto r = open_reader(f, b, de, ok);
        ASSERT_EQ(ok, 1);
        EXPECT_EQ(r->paramCount(), 4);
        const double expected[] = {1.5, 2.0, 3.25, 7.0};
        for (int n = 1; n <= 4; ++n) {
            double v = 0;
            EXPECT_TRUE(r->getReal(n, v)) << n;
            EXPECT_EQ(v, expected[n - 1]) << n;
        }
    }
}

// ---- Damaged records ---------------------------------------------------------------------------

struct DamageCase {
    const char* name;
    int declaredDelta;    // added to the real line count (when `declared` is not given)
    const char* declared; // line count written in DE field 14 instead, or null
    bool last;            // the entity is the last one of the P section
    int ok;
    int messages829;
};

const DamageCase kDamageCases[] = {
    {"exact count", 0, nullptr, false, 1, 0},
    {"one line too few", -1, nullptr, false, 1, 1},
    {"one line too few, last record", -1, nullptr, true, 1, 1},
    {"more lines than declared by far", 0, "999999", false, 1, 1},
    {"count beyond the P section, last record", 5, nullptr, true, 1, 1},
    {"zero", 0, "0", false, 1, 1},
    {"negative", 0, "-7", false, 1, 1},
    {"implausible", 0, "99999999", true, 1, 1},
};

TEST(ParamReader, RecountsTheLinesOfARecordWhoseCountIsWrong)
{
    const std::string record =
        "126,3,3,0,0,1,0,0.,0.,0.,0.,1.,1.,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,1.,0.,2.,2.,0.,"
        "3.,3.,0.,0.,1.,0.,0.,1.;";
    const int realLines = static_cast<int>(kiges_test::cut_parameter_text(record, 64).size());
    ASSERT_GE(realLines, 2);
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        if (c.last)
            b.entity(110, "110,0.,0.,0.,1.,1.,0.;");
        Entity row(126, record);
        row.pd_line_count(c.declared ? kiges_test::DeField(c.declared)
                                     : kiges_test::DeField(realLines + c.declaredDelta));
        const int de = b.entity(row);
        if (!c.last)
            b.entity(110, "110,0.,0.,0.,1.,1.,0.;");
        ScannedFile f(b);
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        int ok = -1;
        auto r = open_reader(f, b, de, ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(messages.count(829), c.messages829);
        if (c.ok) {
            EXPECT_EQ(r->paramCount(), 35);
            EXPECT_DOUBLE_EQ(r->getRealScanf(28), 3.0);
            EXPECT_DOUBLE_EQ(r->getRealScanf(35), 1.0);
        }
        // Counts that no DE field can hold size nothing either.
        for (int lines : {INT_MAX, INT_MIN}) {
            const DeFields d = de_fields(b, de);
            iges_ParamReader direct(f.scan(), d.pd, lines, de, ok);
            EXPECT_EQ(ok, 1);
            EXPECT_DOUBLE_EQ(direct.getRealScanf(35), 1.0);
        }
    }
}

TEST(ParamReader, RecordWithoutDelimiterOrOutsideThePSectionIsRefused)
{
    IgesFileBuilder b;
    const int open = b.entity(110, "110,0.,0.,0.,1.,1.,0.");  // no record delimiter
    const int good = b.entity(110, "110,0.,0.,0.,1.,1.,0.;");
    Entity foreign(110, "110,0.,0.,0.,2.,2.,0.");
    foreign.pd_back_pointer(77).pd_line_count(1);
    const int stray = b.entity(foreign);
    ScannedFile f(b);
    const int pLines = b.section_lines('P');

    struct Case {
        const char* name;
        int pd, lines, de;
        int messages829;
    };
    const DeFields o = de_fields(b, open);
    const DeFields s = de_fields(b, stray);
    const Case cases[] = {
        {"no record delimiter", o.pd, o.lines, open, 1},
        {"back pointer of another entity", s.pd, s.lines, stray, 1},
        {"pointer 0", 0, 1, good, 1},
        {"negative pointer", -5, 1, good, 1},
        {"pointer beyond the P section", pLines + 1, 1, good, 1},
        {"pointer far beyond", 1 << 30, 1 << 30, good, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        int ok = -1;
        iges_ParamReader r(f.scan(), c.pd, c.lines, c.de, ok);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(messages.count(829), c.messages829);
        ASSERT_NE(messages.last(829), nullptr);
        EXPECT_EQ(messages.last(829)->text,
                  "No Parameter Delimitor found at PD Section Line: " + std::to_string(c.pd));
        EXPECT_EQ(r.getInt(0), 0);
        EXPECT_EQ(r.getRealScanf(0), 0.0);
        EXPECT_EQ(owned_string(r.getString(0)), "Unknown");
        EXPECT_EQ(r.currentIndex(), -1);
    }
}

TEST(ParamReader, RecountTakesOnlyTheEntitysOwnBackPointer)
{
    // DE 3's lines are followed by lines whose back pointer 13 ends in the same digit.
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,1.,0.;");
    const std::string record = "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,1.,1.,0.,1.,0.,0.,1.;";
    const int de = b.entity(126, record);
    ASSERT_EQ(de, 3);
    Entity next(110, "110,0.,0.,0.,1.,1.,0.;");
    next.pd_back_pointer(13);
    b.entity(next);
    ScannedFile f(b);
    const DeFields d = de_fields(b, de);
    ASSERT_EQ(d.lines, 2);
    EXPECT_EQ(iges_ParamReader::countRecordLines(f.scan(), d.pd, 1, de), 2);
    EXPECT_EQ(iges_ParamReader::countRecordLines(f.scan(), d.pd, 1, 5), 0);
    EXPECT_EQ(iges_ParamReader::countRecordLines(f.scan(), 0, 4, de), 4);
}

TEST(ParamReader, LoadsOnlyLinesOfThePSection)
{
    IgesFileBuilder b;
    const int de = b.entity(110, "110,0.,0.,0.,1.,1.,0.;");
    ScannedFile f(b);
    const DeFields d = de_fields(b, de);
    std::string text = "left over";
    EXPECT_EQ(iges_loadPDLines(d.pd, d.lines + 1, text, f.scan()), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(iges_loadPDLines(d.pd, d.lines, text, f.scan()), 1);
    EXPECT_EQ(text, "110,0.,0.,0.,1.,1.,0.;");
    std::string line;
    EXPECT_TRUE(iges_readPDLine(1, line, f.scan()));
    EXPECT_EQ(line.size(), 73u);
    EXPECT_EQ(line.substr(64), "       1P");
    EXPECT_FALSE(iges_readPDLine(2, line, f.scan()));
    EXPECT_FALSE(iges_readPDLine(0, line, f.scan()));
}

// ---- Number parsing ----------------------------------------------------------------------------

TEST(NumberParsing, IsBoundedAndLocaleIndependent)
{
    struct Case {
        const char* name;
        const char* text;
        std::size_t length;  // characters the parser may look at
        bool ok;
        double value;
        std::size_t taken;
    };
    const Case cases[] = {
        {"plain", "1.25,", 5, true, 1.25, 4},
        {"D exponent", "-3.5D+02;", 9, true, -350.0, 8},
        {"exponent letter without digits", "2.E,", 4, true, 2.0, 2},
        {"bound cuts the number", "123456", 3, true, 123.0, 3},
        {"bound cuts the exponent", "1.5D12", 4, true, 1.5, 3},
        {"no digits", ".E5", 3, false, 0.0, 0},
        {"infinity text", "inf", 3, false, 0.0, 0},
        {"overflow", "1E400", 5, false, 0.0, 0},
        {"many digits", "0.1000000000000000000000000000000000000001", 42, true, 0.1, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double v = -1;
        const char* stop = nullptr;
        EXPECT_EQ(iges_parseReal(c.text, c.text + c.length, v, &stop), c.ok);
        EXPECT_DOUBLE_EQ(v, c.value);
        EXPECT_EQ(static_cast<std::size_t>(stop - c.text), c.taken);
    }

    int count = -1;
    const char* body = nullptr;
    const char h[] = "12HABC";
    EXPECT_FALSE(iges_parseHollerithCount(h, h + 2, count, &body));
    EXPECT_TRUE(iges_parseHollerithCount(h, nullptr, count, &body));
    EXPECT_EQ(count, 12);
    EXPECT_EQ(body, h + 3);
    EXPECT_FALSE(iges_parseHollerithCount("99999999999H", nullptr, count));
    int i = -1;
    EXPECT_FALSE(iges_parseInt("-2147483649", nullptr, i));
    EXPECT_TRUE(iges_parseInt("-2147483648", nullptr, i));
    EXPECT_EQ(i, -2147483647 - 1);
}

// Directory-entry fields of eight columns: the quick forms (seven blanks and a digit, blanks
// and digits) and what they leave to the general parser give the same answers.
TEST(NumberParsing, EightColumnFields)
{
    const struct {
        const char* field;
        bool ok;
        int value;
    } cases[] = {
        {"       7", true, 7},        {"       0", true, 0},         {"      42", true, 42},
        {"      -7", true, -7},       {"     +12", true, 12},        {"\t      7", true, 7},
        {"7       ", true, 7},        {"12345678", true, 12345678}, {"        ", false, 0},
        {"       x", false, 0},       {"       -", false, 0},        {"      7x", true, 7},
        {" 2 3    ", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        int v = -1;
        const char* stop = nullptr;
        EXPECT_EQ(iges_parseInt(c.field, c.field + 8, v, &stop), c.ok);
        EXPECT_EQ(v, c.value);
    }
}

// The usual reals are converted without the general conversion; both ways must give the
// value std::from_chars gives, at the edges of the short way too (19 and 20 digits, 2^53,
// exponents of 22 and 23, eight-digit runs).
TEST(NumberParsing, AgreesWithTheGeneralConversion)
{
    const char* texts[] = {
        "1.", "-0.", "0.0", "8.826974531E-03", "-4.415978341", "1.480838857E+04",
        "12345678.87654321", "1234567890123456789", "12345678901234567890",
        "0.12345678901234567890123", "9007199254740992", "9007199254740993",
        "9007199254740993E-5", "1E22", "1E23", "1.5E-22", "1.5E-23", "00000000000000000012.5",
        "0.00000000000000000000000000001234", "4.9406564584124654E-324", "2.2250738585072011D-308",
        "1.7976931348623157D308", "123456789012345678.9D-10"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        std::string normal(t);
        for (char& c : normal)
            if (c == 'D')
                c = 'e';
        double expected = 0;
        const std::from_chars_result r =
            std::from_chars(normal.data(), normal.data() + normal.size(), expected);
        ASSERT_EQ(r.ec, std::errc());
        // Terminated, and bounded in both forms (the bounded ones take the quick way first).
        const char* end = t + std::strlen(t);
        for (int form = 0; form < 3; ++form) {
            SCOPED_TRACE(form);
            double v = -1;
            const char* stop = nullptr;
            const bool read = form == 0   ? iges_parseReal(t, nullptr, v, &stop)
                              : form == 1 ? iges_parseReal(t, end, v, &stop)
                                          : iges_parseParamReal(t, end, v, &stop);
            ASSERT_TRUE(read);
            EXPECT_EQ(v, expected);
            EXPECT_EQ(std::signbit(v), std::signbit(expected));
            EXPECT_EQ(stop, end);
        }
    }
    // Where the number stops: an exponent mark without digits is not part of it; exponents of
    // four digits and of more (leading zeros) give the same value.
    const struct {
        const char* text;
        double value;
        std::size_t length;
    } stops[] = {{"1.E", 1.0, 2},        {"-2.5E+", -2.5, 4},      {"+.5E1,", 5.0, 5},
                 {"5.E-1x", 0.5, 5},     {"1.5E0022", 1.5e22, 8},  {"1.5E00022", 1.5e22, 9},
                 {"-0.E99999", -0.0, 9}, {"12 3", 12.0, 2}};
    for (const auto& c : stops) {
        SCOPED_TRACE(c.text);
        double v = -1;
        const char* stop = nullptr;
        ASSERT_TRUE(iges_parseParamReal(c.text, c.text + std::strlen(c.text), v, &stop));
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(std::signbit(v), std::signbit(c.value));
        EXPECT_EQ(static_cast<std::size_t>(stop - c.text), c.length);
    }
    // In a parameter any letter marks the exponent; in iges_parseReal only E and D do.
    double v = 0;
    const char f[] = "1.5F3";
    EXPECT_TRUE(iges_parseParamReal(f, f + 5, v));
    EXPECT_EQ(v, 1500.0);
    EXPECT_TRUE(iges_parseReal(f, f + 5, v));
    EXPECT_EQ(v, 1.5);
}

// The reader's own real parser reads a parameter up to the first byte that cannot belong to it
// (the delimiter after the text), with no bound. Where it answers, it must give exactly the
// correctly rounded value (from_chars of the normalised text) and what the bounded quick form
// gives; where it does not, the bounded quick form must not answer either, so that the general
// way decides as before.
TEST(NumberParsing, DelimitedRealAgreesWithTheBoundedWays)
{
    // Reads `text` followed by a delimiter, with more digits after it that must not be taken.
    // Answers whether the delimited way answered; checks the agreement.
    auto check = [](const std::string& text, const char* normal) {
        std::string record = text + ",12345678901234567890";
        const char* const begin = record.data();
        const char* const limit = begin + record.size() + 1;
        double delimited = -7.0;
        const bool taken = iges_delimitedReal(begin, limit, delimited);
        double quick = -7.0;
        const bool quickTaken = iges_quickReal<true>(begin, begin + text.size(), quick, nullptr);
        EXPECT_EQ(taken, quickTaken) << text;
        if (!taken) {
            EXPECT_EQ(delimited, -7.0) << text;
            return false;
        }
        EXPECT_EQ(std::memcmp(&delimited, &quick, sizeof(double)), 0) << text;
        double full = -7.0;
        EXPECT_TRUE(iges_parseParamReal(begin, begin + text.size(), full)) << text;
        EXPECT_EQ(std::memcmp(&delimited, &full, sizeof(double)), 0) << text;
        if (normal) {
            double expected = 0.0;
            const char* const last = normal + std::strlen(normal);
            const std::from_chars_result r = std::from_chars(normal, last, expected);
            EXPECT_TRUE(r.ec == std::errc() && r.ptr == last) << normal;
            EXPECT_EQ(std::memcmp(&delimited, &expected, sizeof(double)), 0) << text;
        }
        return true;
    };

    // Tricky texts, with their normalised form where the delimited way answers.
    const struct {
        const char* text;
        const char* normal;
    } table[] = {
        {"1.", "1"}, {"-0.", "-0"}, {"+0.0", "0"}, {".5", ".5"}, {"-.5D1", "-5"},
        {"5.", "5"}, {"1.E3", "1e3"}, {"1.D-3", "1e-3"}, {"1.0e+03", "1e3"}, {"1.5x3", "1.5e3"},
        {"1.E", "1"}, {"-2.5E+", "-2.5"}, {"2.5E-", "2.5"}, {"12 3", "12"}, {"1.5 E3", "1.5"},
        {"8.826974531E-03", "8.826974531e-3"}, {"-0.549999877", "-0.549999877"},
        {"12345678.87654321", "12345678.87654321"}, {"0.000123456789012345", "0.000123456789012345"},
        {"9007199254740992", "9007199254740992"},
        {"9007199254740992E-22", "9007199254740992e-22"}, {"1E22", "1e22"}, {"-1.5E-21", "-1.5e-21"},
        {"0.E9999", "0"}, {"-0.E-9999", "-0"}, {"1.5E0022", "1.5e22"}, {"00000000000.5", ".5"},
        // Left to the general way: 20 digits, a mantissa beyond 2^53, exponents beyond 22 or of
        // five digits, no digit, blanks first, text that is no number.
        {"12345678901234567890", nullptr}, {"0.1234567890123456789", nullptr},
        {"1234567890123456789", nullptr},
        {"9007199254740993", nullptr}, {"1E23", nullptr}, {"1.5E-22", nullptr},
        {"1.5E00022", nullptr}, {"0.E99999", nullptr}, {".", nullptr}, {"-", nullptr},
        {"+.E5", nullptr}, {"", nullptr}, {" 1.", nullptr}, {"ABC", nullptr}, {"--1.", nullptr},
    };
    for (const auto& c : table)
        EXPECT_EQ(check(c.text, c.normal), c.normal != nullptr) << c.text;

    // Numbers in every shape: sign, integer and fraction digits (up to 20 of each), exponent
    // letter, sign and digits; each checked against from_chars.
    std::mt19937_64 random(18);
    auto digitsOf = [&random](int count) {
        std::string d;
        for (int i = 0; i < count; ++i)
            d += static_cast<char>('0' + random() % 10);
        return d;
    };
    const char letters[] = "EeDdxQ";
    int taken = 0;
    for (int i = 0; i < 200000; ++i) {
        const int signKind = static_cast<int>(random() % 3);
        const int integerDigits = static_cast<int>(random() % 8 == 0 ? random() % 21 : random() % 3);
        const int fractionDigits = static_cast<int>(random() % 4 == 0 ? random() % 21 : random() % 11);
        const bool point = random() % 8 != 0;
        std::string integer = digitsOf(integerDigits);
        std::string fraction = point ? digitsOf(fractionDigits) : "";
        // Mantissas at the top of the exact range, whose products with a power of ten round.
        if (i % 100 == 0) {
            integer = std::to_string((std::uint64_t(1) << 53) - random() % 1000);
            fraction.clear();
        }
        std::string text = signKind == 0 ? "" : signKind == 1 ? "-" : "+";
        std::string normal = signKind == 1 ? "-" : "";
        text += integer + (point ? "." : "") + fraction;
        normal += integer + (point ? "." : "") + fraction;
        if (random() % 2 == 0) {
            const int expSign = static_cast<int>(random() % 3);
            const int expDigits = static_cast<int>(random() % 6);
            std::string e = digitsOf(expDigits);
            if (random() % 2 == 0 && !e.empty())
                e = std::to_string(random() % 30);  // the exact powers and just beyond them
            text += letters[random() % 6];
            text += expSign == 0 ? "" : expSign == 1 ? "-" : "+";
            text += e;
            if (!e.empty())
                normal += std::string("e") + (expSign == 1 ? "-" : "") + e;
        }
        const bool anyDigit = integer.size() + fraction.size() > 0;
        taken += check(text, anyDigit ? normal.c_str() : nullptr) ? 1 : 0;
    }
    EXPECT_GT(taken, 100000);

    // Any text of number characters, blanks and other letters: the two ways agree.
    const char alphabet[] = "0123456789012345678.+-EDeZ ";
    for (int i = 0; i < 100000; ++i) {
        std::string text;
        const int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k)
            text += alphabet[random() % (sizeof alphabet - 1)];
        check(text, nullptr);
    }
}

// Parameters are views into the loaded record: a NUL inside a parameter ends its text, a byte
// that differs from the delimiter only in its high bit is not a delimiter, and a real split
// over the last two lines of the file (which has no final line end) reads whole.
TEST(ParamReader, ViewsEndAtNulAndOnlyAtTheDelimiter)
{
    {
        IgesFileBuilder b;
        std::string params = "116,1.5";
        params += '\0';
        params += "7,2.,3.;";
        const int de = b.entity(116, params);
        ScannedFile f(b);
        int ok = 0;
        auto r = open_reader(f, b, de, ok);
        ASSERT_EQ(ok, 1);
        double v = 0;
        EXPECT_TRUE(r->getReal(1, v));
        EXPECT_EQ(v, 1.5);
        EXPECT_EQ(r->getRealScanf(2), 2.0);
    }
    {
        IgesFileBuilder b;
        const std::string high(3, static_cast<char>(',' | 0x80));
        const int de = b.entity(212, "212,3H" + high + ",1.,2.,3.,4.,5.,6.,7.,8.,9.;");
        ScannedFile f(b);
        int ok = 0;
        auto r = open_reader(f, b, de, ok);
        ASSERT_EQ(ok, 1);
        EXPECT_EQ(r->paramCount(), 10);
        std::string text;
        EXPECT_TRUE(r->getString(1, text));
        EXPECT_EQ(text, high);
        EXPECT_EQ(r->getRealScanf(10), 9.0);
    }
    {
        IgesFileBuilder b;
        b.last_line_ending("");
        std::string first = "110,";
        while (first.size() < 61)
            first += "0.,";
        first += "1.2";  // the real 1.2345 crosses the line end
        const int de = b.entity(Entity(110, "").pd_lines({first, "345,0.,0.,1.,1.,1.;"}));
        ScannedFile f(b);
        int ok = 0;
        auto r = open_reader(f, b, de, ok);
        ASSERT_EQ(ok, 1);
        double v = 0;
        EXPECT_TRUE(r->getReal(20, v));
        EXPECT_EQ(v, 1.2345);
        EXPECT_EQ(r->getRealScanf(r->paramCount()), 1.0);
    }
}

// A record kept by the memo and taken by a later reader answers what a fresh read answers: the
// reals read before (a number and a text that is none) and the ones not read yet, integers and
// strings. Records of another scanner, and records read outside a kept recording, are not
// taken.
TEST(ParamReader, RecordReadAgainFromTheMemoAnswersAsAFreshRead)
{
    IgesFileBuilder b;
    const int de = b.entity(Entity(126, "").pd_lines(
        {"126,1,1,0,0,1,0,-5.560917837,-27.68901E+04,1.5D2,ABC,4HTEXT,.,", "7.25,,0.;"}));
    // The memo keeps records up to a share of the P section: a longer record makes room.
    std::string filler = "106,1,400";
    for (int i = 0; i < 1200; ++i)
        filler += ",0.";
    b.entity(106, filler + ";");
    ScannedFile f(b);
    ScannedFile other(b);
    const DeFields d = de_fields(b, de);

    struct Answers {
        std::vector<double> values;
        std::vector<bool> numbers;
        int count = 0;
        int flag = 0;
        std::string text;
    };
    // `first` reals are read, then everything.
    auto readAll = [&](iges_scan& scan, int first) {
        int ok = 0;
        iges_ParamReader r(scan, d.pd, d.lines, de, ok);
        EXPECT_EQ(ok, 1);
        Answers a;
        a.count = r.paramCount();
        for (int n = 7; n < 7 + first; ++n) {
            double v = -1.0;
            r.getReal(n, v);
        }
        for (int n = 0; n <= a.count + 1; ++n) {
            double v = -1.0;
            a.numbers.push_back(r.getReal(n, v));
            a.values.push_back(v);
        }
        a.flag = r.getInt(2);
        r.getString(11, a.text);
        return a;
    };
    auto same = [](const Answers& x, const Answers& y) {
        EXPECT_EQ(x.count, y.count);
        EXPECT_EQ(x.numbers, y.numbers);
        ASSERT_EQ(x.values.size(), y.values.size());
        for (std::size_t k = 0; k < x.values.size(); ++k)
            EXPECT_EQ(std::memcmp(&x.values[k], &y.values[k], sizeof(double)), 0) << k;
        EXPECT_EQ(x.flag, y.flag);
        EXPECT_EQ(x.text, y.text);
    };

    const Answers fresh = readAll(f.scan(), 0);
    EXPECT_EQ(fresh.text, "TEXT");
    EXPECT_FALSE(fresh.numbers[10]);  // ABC
    EXPECT_EQ(fresh.values[9], 150.0);
    iges_recordMemoScope memo(f.scan());
    for (const bool keep : {true, false}) {
        for (const int first : {0, 3, 8}) {
            {
                iges_recordMemoRecording recording(f.scan());
                same(readAll(f.scan(), first), fresh);
                if (keep)
                    recording.keep();
            }
            same(readAll(other.scan(), 0), fresh);
            same(readAll(f.scan(), 0), fresh);  // taken from the memo when kept
            same(readAll(f.scan(), 0), fresh);  // read anew
        }
    }
}

}  // namespace
