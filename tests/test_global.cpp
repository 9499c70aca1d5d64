// The Global section: delimiters, the header record and its defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "IGES_TaskEvents.h"
#include "iges_file_builder.h"
#include "iges_file_info.h"
#include "iges_scan.h"
#include "message_recorder.h"
#include "scan_fixture.h"

using kiges_test::hollerith;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedText;

namespace {

// Supplies one well-formed line entity, so a case differs from a readable file only in its Global
// section. The builder comes back by value, and callers can chain further settings on the
// temporary because `readHeader` uses it within the same expression.
IgesFileBuilder withEntity()
{
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    return b;
}

// The header read of a file whose Global text is `global` (cut into G lines as it stands).
struct HeaderRead {
    // What `read_header` returned: 1 for a header that was read, 0 for one that was refused. It is
    // kept rather than checked at once because some cases expect the refusal.
    int answer;
    // Held by pointer so that the scan and its header keep their address when this struct is
    // returned or moved; the event test compares that address.
    std::unique_ptr<ScannedText> text;
};

// Runs `file_check` before `read_header` on the same scan. The check is an EXPECT because gtest's
// ASSERT macros need a function returning void.
HeaderRead readHeader(const IgesFileBuilder& b)
{
    HeaderRead r{0, std::make_unique<ScannedText>(b.str())};
    EXPECT_EQ(r.text->scan().file_check(), 1);
    r.answer = r.text->scan().read_header(r.text->header);
    return r;
}

} // namespace

// The delimiters are read while they are still being defined. In `1H||1H#|4Hname#` the first bar
// is the counted character, the second already separates, and `#` becomes the record delimiter. In
// `1H|||4Hname;` the second parameter is empty, so the record delimiter stays `;`.
TEST(GlobalDelimiters, FirstTwoParametersGiveTheDelimiters)
{
    struct Case {
        const char* name;
        std::string global;
        // With answer 0 the expected delimiters are the defaults, even for `1H,`, where the first
        // one could be read.
        int answer;
        char parameter, record;
    };
    const Case cases[] = {
        {"both empty", ",,4Hname,;", 1, ',', ';'},
        {"both given", "1H,,1H;,4Hname;", 1, ',', ';'},
        {"given, with other delimiters", "1H|,1H#,", 1, '|', '#'},
        {"written with their own delimiter", "1H||1H#|4Hname#", 1, '|', '#'},
        {"second one empty", "1H|||4Hname;", 1, '|', ';'},
        {"first one empty", ",1H;,4Hname;", 1, ',', ';'},
        {"leading blanks", "  1H/,  1H$,", 1, '/', '$'},
        {"no record delimiter", "1H,", 0, ',', ';'},
        {"nothing but text", "ABCDEFG", 0, ',', ';'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderRead r = readHeader(withEntity().global_text(c.global));
        EXPECT_EQ(r.answer, c.answer);
        EXPECT_EQ(r.text->scan().param_delimitor(), c.parameter);
        EXPECT_EQ(r.text->scan().record_delimitor(), c.record);
        // A refused read is expected to leave the record alone, so this author was in it before
        // the read.
        if (c.answer == 0) {
            EXPECT_STREQ(r.text->header.author, "Unspecified");
        }
    }
}

// Each case changes the builder's Global section and, in step, the values expected from it. A
// wrong Hollerith count spoils more than its own parameter: with `2Htester` as parameter 21, the
// author, the organization and the version all fall back to their defaults.
TEST(GlobalHeader, ParametersGiveTheHeaderFields)
{
    // The fields a case checks, as texts ("" for the default record's value).
    struct Expect {
        // The initial values mirror the builder's own Global section, so a case states only what
        // it changes. Two cases fill the whole struct by position, so the order of the members
        // must stay in step with those lists.
        std::string sender = "kiges test", fileName = "fixture.igs", native = "kiges fixture builder";
        std::string preprocessor = "1.0", receiver = "kiges test", unitName = "MM";
        std::string date = "20240101.120000", author = "tester", organization = "kiges";
        double scale = 1.0, resolution = 0.0001, maxCoordinate = 1000.0;
        int unitFlag = 2, version = 11;
    };
    struct Case {
        const char* name;
        // Edits the builder before the text is made; `expect` then edits a fresh `Expect` to
        // match.
        std::function<void(IgesFileBuilder&)> shape;
        std::function<void(Expect&)> expect;
        std::vector<int> warnings; // of 857 to 860, in order
    };
    // Longer than the largest limit tested, 257 characters, so every field it is put in has to be
    // cut.
    const std::string longText(300, 'x');
    const Case cases[] = {
        {"the builder's Global section", [](IgesFileBuilder&) {}, [](Expect&) {}, {}},
        {"every optional parameter empty", [](IgesFileBuilder& b) { b.global_text(",," + std::string(23, ',') + ";"); },
         [](Expect& e) {
             // The text is 25 commas and a semicolon, which makes 26 empty parameters; the first
             // two leave the default delimiters in force.
             e = Expect{"Unspecified", "Unspecified", "Unspecified", "Unspecified", "Unspecified", "Unspecified",
                        "Unspecified", "Unspecified", "Unspecified", 1.0, 1.0e-6, 1000.0, 0, 10};
         },
         {857, 858, 859, 860}},
        {"parameters of blanks only",
         [](IgesFileBuilder& b) {
             // Parameter numbers count from 1, delimiters included. Blanks must act like an empty
             // parameter, not like a text of blanks or a zero.
             for (int n : {3, 13, 14, 19, 20, 21, 23})
                 b.global_parameter(n, "   ");
         },
         [](Expect& e) {
             // Scale and largest coordinate were blanked too, but their defaults, 1.0 and 1000.0,
             // equal the builder's values and need no change here.
             e.sender = e.author = "Unspecified";
             e.resolution = 1.0e-6;
             e.unitFlag = 0;
             e.version = 10;
         },
         {857, 858, 859, 860}},
        {"other delimiters", [](IgesFileBuilder& b) { b.delimiters('|', '#'); }, [](Expect&) {}, {}},
        {"Hollerith texts holding delimiters",
         [](IgesFileBuilder& b) {
             // The count of 7 covers `A,B;C,D` exactly, so the commas and the semicolon inside it
             // must not end the parameter or the record.
             b.global_parameter(3, "7HA,B;C,D");
             b.global_parameter(4, hollerith("x,;y"));
         },
         [](Expect& e) {
             e.sender = "A,B;C,D";
             e.fileName = "x,;y";
         },
         {}},
        {"Hollerith text holding the other delimiters",
         [](IgesFileBuilder& b) {
             b.delimiters('/', '!');
             b.global_parameter(5, hollerith("a/b!c"));
         },
         [](Expect& e) { e.native = "a/b!c"; }, {}},
        {"text without Hollerith prefix", [](IgesFileBuilder& b) { b.global_parameter(15, "MILLIMETRE"); },
         [](Expect& e) { e.unitName = "MILLIMETRE"; }, {}},
        {"blanks before a Hollerith text", [](IgesFileBuilder& b) { b.global_parameter(21, "  3HBob"); },
         [](Expect& e) { e.author = "Bob"; }, {}},
        {"blanks inside a Hollerith text", [](IgesFileBuilder& b) { b.global_parameter(21, "5H  Bob"); },
         [](Expect& e) { e.author = "  Bob"; }, {}},
        {"empty Hollerith text", [](IgesFileBuilder& b) { b.global_parameter(22, "0H"); },
         [](Expect& e) { e.organization = ""; }, {}},
        {"D exponents", [](IgesFileBuilder& b) {
             // The D exponent is read like E, in either case: `5.D-4` gives 0.0005 and `2.5d3`
             // gives 2500.
             b.global_parameter(13, "1.0D0");
             b.global_parameter(19, "5.D-4");
             b.global_parameter(20, "2.5d3");
         },
         [](Expect& e) {
             e.scale = 1.0;
             e.resolution = 5.0e-4;
             e.maxCoordinate = 2500.0;
         },
         {}},
        {"E exponents and signs", [](IgesFileBuilder& b) {
             b.global_parameter(13, "+2.E0");
             b.global_parameter(20, "-1.5E+2");
         },
         [](Expect& e) {
             e.scale = 2.0;
             // The sign is kept: a negative largest coordinate is passed on, not replaced by the
             // default.
             e.maxCoordinate = -150.0;
         },
         {}},
        {"reals that are no number read as 0", [](IgesFileBuilder& b) {
             // Unreadable is not the same as empty. A blank resolution takes the default 1.0e-6
             // with a warning, while `1.0E999`, too large for a double, gives 0 without one.
             b.global_parameter(13, "abc");
             b.global_parameter(19, "1.0E999");
         },
         [](Expect& e) {
             e.scale = 0.0;
             e.resolution = 0.0;
         },
         {}},
        {"date in the long format", [](IgesFileBuilder& b) { b.global_parameter(18, "15H19991231.235959"); },
         [](Expect& e) { e.date = "19991231.235959"; }, {}},
        {"date in the short format", [](IgesFileBuilder& b) { b.global_parameter(18, "13H991231.235959"); },
         [](Expect& e) { e.date = "991231.235959"; }, {}},
        {"Global section ending with parameter 22",
         [](IgesFileBuilder& b) {
             std::vector<std::string> p = IgesFileBuilder::default_global_parameters();
             // Drops everything from parameter 23 on, so the version falls back to 10 and only
             // warning 860 is sent.
             p.resize(22);
             b.global_parameters(p);
         },
         [](Expect& e) { e.version = 10; }, {860}},
        {"Global section ending with parameter 23",
         [](IgesFileBuilder& b) {
             std::vector<std::string> p = IgesFileBuilder::default_global_parameters();
             p.resize(23);
             // The vector counts from 0, so index 22 is parameter 23, the version.
             p[22] = "9";
             b.global_parameters(p);
         },
         [](Expect& e) { e.version = 9; }, {}},
        {"texts longer than their fields are cut",
         [=](IgesFileBuilder& b) {
             b.global_parameter(3, hollerith(longText));
             b.global_parameter(12, hollerith(longText));
             b.global_parameter(15, hollerith(longText));
             b.global_parameter(18, hollerith(longText));
             b.global_parameter(21, hollerith(longText));
         },
         [=](Expect& e) {
             // The second argument is the number of characters kept, which differs from field to
             // field. The 15 for the date just holds the long form `19991231.235959`.
             e.sender = longText.substr(0, 255);
             e.receiver = longText.substr(0, 257);
             e.unitName = longText.substr(0, 31);
             e.date = longText.substr(0, 15);
             e.author = longText.substr(0, 149);
         },
         {}},
        {"Hollerith count past the end of the text",
         [](IgesFileBuilder& b) { b.global_text("1H,,1H;,5Hkiges,99Habc;"); },
         [](Expect& e) {
             // The count of 99 runs over the record delimiter and the end of the text. The sender
             // before it is kept, `abc` is not taken as the file name, and the rest gets defaults,
             // yet the read still succeeds.
             e = Expect{"kiges", "Unspecified", "Unspecified", "Unspecified", "Unspecified", "Unspecified",
                        "Unspecified", "Unspecified", "Unspecified", 1.0, 1.0e-6, 1000.0, 0, 10};
         },
         {857, 858, 859, 860}},
        {"Hollerith count too small", [](IgesFileBuilder& b) { b.global_parameter(21, "2Htester"); },
         [](Expect& e) { e.author = e.organization = "Unspecified"; e.version = 10; }, {860}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b = withEntity();
        c.shape(b);
        Expect e;
        c.expect(e);
        // Recording must begin before the read. Cases expecting no warning follow cases expecting
        // four, so the list has to start empty each time.
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        HeaderRead r = readHeader(b);
        // Ends the whole test at the first refused header, since the fields below would mean
        // nothing.
        ASSERT_EQ(r.answer, 1);
        const IGES_FILE_INFO& h = r.text->header;
        // Texts are compared as they stand, so an empty expected text matches only an empty field.
        EXPECT_EQ(h.sender_product_id, e.sender);
        EXPECT_EQ(h.file_name, e.fileName);
        EXPECT_EQ(h.native_system_id, e.native);
        EXPECT_EQ(h.preprocessor_version, e.preprocessor);
        EXPECT_EQ(h.receiver_product_id, e.receiver);
        EXPECT_EQ(h.unit_name, e.unitName);
        EXPECT_EQ(h.file_date, e.date);
        EXPECT_EQ(h.author, e.author);
        EXPECT_EQ(h.organization, e.organization);
        EXPECT_DOUBLE_EQ(h.model_scale, e.scale);
        EXPECT_DOUBLE_EQ(h.min_resolution, e.resolution);
        EXPECT_DOUBLE_EQ(h.max_coordinate, e.maxCoordinate);
        EXPECT_EQ(h.unit_flag, e.unitFlag);
        EXPECT_EQ(h.version_flag, e.version);
        // No case changes the line weight values, so they are checked here as constants.
        EXPECT_EQ(h.line_weight_grades, 1);
        EXPECT_DOUBLE_EQ(h.max_line_width, 1.0);
        std::vector<int> warnings;
        // Other messages are ignored. The comparison below covers order and number, so a repeated
        // warning fails too.
        for (int id : messages.ids()) {
            if (id >= 857 && id <= 860)
                warnings.push_back(id);
        }
        EXPECT_EQ(warnings, c.warnings);
    }
}

// The flag alone decides the unit: `x` gives 0 although the name says MM. Leading blanks and a
// trailing point, as in `2.`, are accepted.
TEST(GlobalHeader, EveryUnitFlagAndName)
{
    struct Case {
        const char* flag;
        const char* name;
        int expected;
    };
    const Case cases[] = {
        {"1", "4HINCH", 1}, {"2", "2HMM", 2},  {"3", "2HSI", 3},   {"4", "2HFT", 4},
        {"5", "2HMI", 5},   {"6", "1HM", 6},   {"7", "2HKM", 7},   {"8", "3HMIL", 8},
        {"9", "2HUM", 9},   {"10", "2HCM", 10}, {"11", "3HUIN", 11}, {"  2", "2HMM", 2},
        {"2.", "2HMM", 2},  {"x", "2HMM", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        HeaderRead r = readHeader(withEntity().global_parameter(14, c.flag).global_parameter(15, c.name));
        ASSERT_EQ(r.answer, 1);
        EXPECT_EQ(r.text->header.unit_flag, c.expected);
        // Takes what follows the first H, which is the prefix's because only digits precede it:
        // `4HINCH` gives `INCH`, although the name has an H of its own.
        EXPECT_STREQ(r.text->header.unit_name, std::string(c.name).substr(std::strchr(c.name, 'H') - c.name + 1).c_str());
    }
}

TEST(GlobalHeader, HeaderReadSendsTheReadFileEvents)
{
    std::vector<std::string> kinds;
    const IGES_FILE_INFO* sent = nullptr;
    std::string author;
    const int token = ZEMOEventBus::GetEventBus().Subscribe([&](const ZEMOEvent& e) {
        kinds.push_back(e.GetKind());
        if (auto end = dynamic_cast<const ZEMOEndIgesReadFileTaskEvt*>(&e)) {
            sent = end->header();
            // Copied inside the handler, which shows that the record is already filled when the
            // end event is sent.
            author = sent->author;
        }
    });
    HeaderRead r = readHeader(withEntity());
    // Must come before the ASSERT, which can leave the function while the handler still refers to
    // these local variables.
    ZEMOEventBus::GetEventBus().Unsubscribe(token);
    ASSERT_EQ(r.answer, 1);
    EXPECT_EQ(kinds, (std::vector<std::string>{"StartReadFile", "EndReadFile"}));
    // The event carries the caller's own record, not a copy.
    EXPECT_EQ(sent, &r.text->header);
    EXPECT_EQ(author, "tester");
}

TEST(GlobalHeader, FailedReadLeavesTheRecordUntouched)
{
    ScannedText t(withEntity().global_text("1H,").str());
    ASSERT_EQ(t.scan().file_check(), 1);
    // Neither value is a default or one from the builder, so any write to these fields by the
    // failed read would show.
    std::strcpy(t.header.author, "kept");
    t.header.version_flag = 3;
    EXPECT_EQ(t.scan().read_header(t.header), 0);
    EXPECT_STREQ(t.header.author, "kept");
    EXPECT_EQ(t.header.version_flag, 3);
}

// Stripping removes leading blanks only together with a prefix: `  4Hname` gives `name`, but
// blanks before `12` stay. The count is not applied, so `2Hname` also gives `name`, and `HELLO`
// stays whole because no digits precede its H.
TEST(GlobalText, HollerithPrefixAndLeadingBlanks)
{
    struct Case {
        const char* text;
        const char* stripped;
        const char* trimmed;
    };
    const Case cases[] = {
        {"4Hname", "name", "4Hname"},
        {"  4Hname", "name", "4Hname"},
        {"2Hname", "name", "2Hname"},
        {"0H", "", "0H"},
        {"name", "name", "name"},
        {"HELLO", "HELLO", "HELLO"},
        {" \t12", " \t12", "12"},
        {"", "", ""},
        {"12Habc", "abc", "12Habc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A writable copy, since the strip function is given a non-const pointer.
        std::string text = c.text;
        EXPECT_STREQ(iges_stripHollerith(text.data()), c.stripped);
        char* trimmed = iges_trimLeadingBlanks(c.text);
        EXPECT_STREQ(trimmed, c.trimmed);
        // The trimmed text is a new array that belongs to the caller, even when nothing was
        // trimmed.
        delete[] trimmed;
    }
    EXPECT_EQ(iges_stripHollerith(nullptr), nullptr);
    EXPECT_EQ(iges_trimLeadingBlanks(nullptr), nullptr);
}

TEST(GlobalText, DefaultRecord)
{
    IGES_FILE_INFO h;
    // Fills the record with a pattern first, so a field the defaults failed to set would not pass
    // by chance.
    std::memset(&h, 0x55, sizeof h);
    iges_setDefaultFileInfo(h);
    EXPECT_EQ(h.version_flag, 10);
    EXPECT_EQ(h.unit_flag, 0);
    EXPECT_EQ(h.model_scale, 1.0);
    EXPECT_EQ(h.max_coordinate, 1000.0);
    EXPECT_EQ(h.min_resolution, 1.0e-6);
    for (const char* field : {h.unit_name, h.sender_product_id, h.file_name, h.native_system_id,
                              h.preprocessor_version, h.author, h.organization, h.file_date,
                              h.receiver_product_id})
        EXPECT_STREQ(field, "Unspecified");
    EXPECT_EQ(h.line_weight_grades, 1);
    EXPECT_EQ(h.max_line_width, 1.0);
}

// Numbers below the known range, here 0 and -3, get the same name as 11, whereas a header without
// a version is given 10, named 5.2.
TEST(GlobalText, VersionNames)
{
    const std::pair<int, const char*> cases[] = {{1, "1.0"}, {2, "ANSI Y14.26M - 1981"}, {7, "ASME Y14.26M - 1989"},
                                                 {10, "5.2"}, {11, "5.3"}, {0, "5.3"}, {-3, "5.3"}};
    for (const auto& c : cases)
        EXPECT_STREQ(iges_versionName(c.first), c.second) << c.first;
}
