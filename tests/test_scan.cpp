// The file check, the section counts and the directory-entry pass of the scanner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Hb_ErrMgr.h"
#include "IGES_TaskEvents.h"
#include "IGES_ObserverUtil.h"
#include "iges_abort.h"
#include "iges_abort_testing.h"
#include "iges_file_builder.h"
#include "iges_mask.h"
#include "iges_options.h"
#include "iges_scan.h"
#include "iges_scan_info.h"
#include "message_recorder.h"
#include "samples.h"
#include "scan_fixture.h"

using kiges_test::Entity;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedText;

namespace {

// Two lines and an arc: S 1 line, D 6 lines, P 3 lines.
IgesFileBuilder smallFile()
{
    // With its three G lines the file has 1 + 3 + 6 + 3 = 13 lines before the Terminate line.
    // Offsets, counts and line numbers expected in the tests below follow from this, so a change
    // here moves them all.
    IgesFileBuilder b;
    b.start("kiges scan test");
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    b.entity(110, "110,1.,0.,0.,1.,1.,0.;");
    b.entity(100, "100,0.,0.,0.,1.,0.,0.,1.;");
    return b;
}

std::vector<int> summaryTypes(iges_scan_infoHandle info)
{
    // The handle is taken by value, so walking it to the end of the list leaves the caller's
    // handle on the first record. The types come out in list order, which the tests compare as
    // well.
    std::vector<int> types;
    for (; info.IsValid(); info = info->next_info())
        types.push_back(info->iges_id());
    return types;
}

iges_scan_infoHandle findType(iges_scan_infoHandle info, int type)
{
    // A type that is not in the list gives an invalid handle. Callers that use the result at once
    // rely on the type being present.
    for (; info.IsValid(); info = info->next_info()) {
        if (info->iges_id() == type)
            return info;
    }
    return iges_scan_infoHandle();
}

// The small file with seven S lines: the lines after line 6 play no part in finding the
// end-of-line length.
IgesFileBuilder sevenStartLines()
{
    IgesFileBuilder b = smallFile();
    b.start_lines({"1", "2", "3", "4", "5", "6", "7"});
    return b;
}

int sectionLines(const IgesFileBuilder& b, char section)
{
    return b.section_lines(section);
}

// Clears both entity masks when it goes out of scope.
struct MaskReset {
    ~MaskReset()
    {
        // A count of 0 is the form that empties a list. A negative count would be stored as it is,
        // as the mask test at the end shows.
        api_iges_mask_entities(0, nullptr);
        api_iges_mask_entities_with_DE(0, nullptr);
    }
};

} // namespace

// Each case reshapes a fresh copy of the small file without changing its S, G, D or P lines. All
// layouts must therefore give the same section counts, entities and summary, and only the
// end-of-line length, the total and the messages differ.
TEST(ScanLayout, EveryLayoutGivesItsEndOfLineLengthAndCounts)
{
    struct Case {
        const char* name;
        std::function<void(IgesFileBuilder&)> shape;
        int eol;
        int fileLinesExtra; // file line count beyond S + G + D + P
        // The exact number of times message 855 is sent, so that a mismatch reported twice is
        // noticed too.
        int count855;
        std::vector<int> expected;
        std::vector<int> absent;
    };
    const IgesFileBuilder plain = smallFile();
    // Taken from the untouched file. The lambdas that rewrite the Terminate counts capture these
    // values and change a single one to 0.
    const int s = sectionLines(plain, 'S'), g = sectionLines(plain, 'G');
    const int d = sectionLines(plain, 'D'), p = sectionLines(plain, 'P');
    // The messages about mismatched counts, a missing Terminate line, unknown letters and wrong
    // sequence numbers. A file that differs only in its line ends must cause none of them.
    const std::vector<int> walkMessages = {855, 861, 821, 853};
    const Case cases[] = {
        {"CR LF", [](IgesFileBuilder& b) { b.line_ending("\r\n"); }, 2, 1, 0, {}, walkMessages},
        {"LF", [](IgesFileBuilder& b) { b.line_ending("\n"); }, 1, 1, 0, {}, walkMessages},
        {"no separators", [](IgesFileBuilder& b) { b.line_ending(""); }, 0, 1, 0, {}, walkMessages},
        {"three trailing bytes", [](IgesFileBuilder& b) { b.line_ending("\r\r\n"); }, 3, 1, 0, {}, walkMessages},
        {"four trailing bytes", [](IgesFileBuilder& b) { b.line_ending("  \r\n"); }, 4, 1, 0, {}, walkMessages},
        {"last line without end of line", [](IgesFileBuilder& b) { b.last_line_ending(""); }, 2, 1, 0, {},
         walkMessages},
        {"last line with more end-of-line bytes", [](IgesFileBuilder& b) { b.last_line_ending("\r\n\r\n"); },
         2, 1, 0, {}, walkMessages},
        {"LF file, last line without end of line",
         [](IgesFileBuilder& b) { b.line_ending("\n").last_line_ending(""); }, 1, 1, 0, {}, walkMessages},
        {"Terminate P = 0 counts every line", [=](IgesFileBuilder& b) { b.terminate_counts(s, g, d, 0); }, 2, 1,
         1, {855}, {861, 821, 853}},
        {"Terminate D = 0 counts every line", [=](IgesFileBuilder& b) { b.terminate_counts(s, g, 0, p); }, 2, 1,
         1, {855}, {861, 821, 853}},
        {"no Terminate line", [](IgesFileBuilder& b) { b.no_terminate(); }, 2, 0, 0, {861}, {855, 821, 853}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b = smallFile();
        c.shape(b);
        // Recording starts anew for each case; the exact count of message 855 at the end of the
        // loop depends on it.
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        ScannedText t(b.str());
        ASSERT_EQ(t.checkAndScan(), 1);
        iges_scan& scan = t.scan();
        EXPECT_EQ(scan.eol_char_len(), c.eol);
        EXPECT_EQ(iges_options::ir_eol_char_length, c.eol);
        EXPECT_EQ(scan.section_line_count(0), s);
        EXPECT_EQ(scan.section_line_count(1), g);
        EXPECT_EQ(scan.section_line_count(2), d);
        EXPECT_EQ(scan.section_line_count(3), p);
        EXPECT_EQ(scan.get_no_of_entities(), 3);
        // The 13 section lines plus the Terminate line make 14; without a Terminate line the total
        // stays at 13.
        EXPECT_EQ(scan.file_line_count(), s + g + d + p + c.fileLinesExtra);
        EXPECT_EQ(iges_options::ir_no_lines_scanned, scan.file_line_count());
        // The file holds the lines before the arc, but the summary is ordered by type, so 100
        // comes first.
        EXPECT_EQ(summaryTypes(t.info), (std::vector<int>{100, 110}));
        EXPECT_EQ(t.roots, 3);
        ASSERT_TRUE(messages.has(871));
        EXPECT_EQ(messages.last(871)->text, "End of Line character " + std::to_string(c.eol) + " bytes long.");
        for (int id : c.expected)
            EXPECT_TRUE(messages.has(id)) << id;
        for (int id : c.absent)
            EXPECT_FALSE(messages.has(id)) << id;
        EXPECT_EQ(messages.count(855), c.count855);
    }
}

// The answer is 1 for a file that can still be scanned, 0 for one that cannot, 6 for binary and 7
// for compressed. Wrong Terminate counts, a missing Terminate line and an odd D section all leave
// a file that can be scanned.
TEST(ScanLayout, DamagedFilesGiveTheirMessageAndAnswer)
{
    struct Case {
        const char* name;
        std::string text;
        int answer;         // -1: either answer, only no crash
        std::vector<int> expected;
        int entities;       // checked when the answer is 1
        bool typeError;     // "Error in IGES file" on the log sink
    };
    const IgesFileBuilder plain = smallFile();
    const int s = sectionLines(plain, 'S'), g = sectionLines(plain, 'G');
    const int d = sectionLines(plain, 'D'), p = sectionLines(plain, 'P');
    const std::string whole = plain.str();
    // The section letter stands in column 73, at offset 72 of its line. Cutting at offset 75 keeps
    // the T, while cutting at offset 60 loses it and the file counts as having no Terminate line.
    const std::size_t terminateAt = plain.line_offset('T', 1);

    // A line is 80 columns and CR LF, 82 bytes. Five of them are one line short of the six that
    // are looked at to find the end-of-line length.
    std::string fiveLines = whole.substr(0, 5 * 82);
    // An odd D section: the second line of the last entry is removed.
    std::string oddD = IgesFileBuilder(smallFile()).terminate_counts(s, g, d - 1, p).str();
    // The offset from the untouched file still holds, because the changed Terminate line comes
    // after the D section. The Terminate line claims d - 1 = 5 lines, in agreement with the
    // shortened section, and the three entries are still counted.
    oddD.erase(plain.line_offset('D', d), 82);

    const Case cases[] = {
        {"empty file", "", 0, {826}, 0, false},
        {"shorter than one line", "S      1\r\n", 0, {826}, 0, false},
        {"five lines", fiveLines, 0, {823}, 0, false},
        {"binary", IgesFileBuilder(smallFile()).patch('S', 1, 73, "B").str(), 6, {801}, 0, false},
        {"binary, lower case", IgesFileBuilder(smallFile()).patch('S', 1, 73, "b").str(), 6, {801}, 0, false},
        {"compressed", IgesFileBuilder(smallFile()).patch('S', 1, 73, "C").str(), 7, {802}, 0, false},
        {"first line is no S line", IgesFileBuilder(smallFile()).patch('S', 1, 73, "G").str(), 1, {856}, 3,
         false},
        {"Terminate counts huge", IgesFileBuilder(smallFile()).terminate_counts(s, g, 9999999, 9999999).str(), 1,
         {855}, 3, false},
        {"Terminate counts negative", IgesFileBuilder(smallFile()).terminate_counts(-1, -1, -4, -3).str(), 1,
         {855}, 3, false},
        {"file shorter than the Terminate counts claim",
         IgesFileBuilder(smallFile()).terminate_counts(s, g, d, p + 40).str(), 1, {855}, 3, false},
        {"Terminate counts short of the file", IgesFileBuilder(smallFile()).terminate_counts(s, g, d - 2, p).str(),
         1, {855}, 3, false},
        {"Terminate counts of letters", IgesFileBuilder(smallFile()).patch('T', 1, 17, "Dxxxxxxx").str(), 1,
         {855}, 3, false},
        {"cut in the parameter data", whole.substr(0, plain.line_offset('P', 2) + 40), 1, {861}, 3, false},
        {"Terminate line cut after its letter", whole.substr(0, terminateAt + 75), 1, {}, 3, false},
        {"Terminate line cut before its letter", whole.substr(0, terminateAt + 60), 1, {861}, 3, false},
        {"odd D line count", oddD, 1, {824}, 3, false},
        {"type field not a number", IgesFileBuilder(smallFile()).patch('D', 3, 1, "     abc").str(), 0, {}, 0,
         true},
        {"type field blank", IgesFileBuilder(smallFile()).patch('D', 5, 1, "        ").str(), 0, {}, 0, true},
        {"unknown letter in the Start section", sevenStartLines().patch('S', 7, 73, "X").str(), 0, {821}, 0,
         false},
        {"unknown letter among the lines that give the end-of-line length",
         IgesFileBuilder(smallFile()).patch('G', 1, 73, "X").str(), 0, {823}, 0, false},
        {"unknown letter while walking every line",
         IgesFileBuilder(smallFile()).no_terminate().patch('P', 2, 73, "X").str(), 0, {821}, 0, false},
        {"line of an earlier section", IgesFileBuilder(smallFile()).patch('G', 2, 73, "S").str(), -1, {821}, 3,
         false},
        {"wrong sequence number", IgesFileBuilder(smallFile()).patch('S', 1, 74, "      9").str(), 1, {853}, 3,
         false},
        {"no Global section", IgesFileBuilder(smallFile()).global_text("").str(), 0, {821}, 0, false},
        {"no Global section, no Terminate line", IgesFileBuilder(smallFile()).global_text("").no_terminate().str(),
         0, {821, 861}, 0, false},
        {"no directory entries", IgesFileBuilder().start("x").str(), 0, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        kiges_test::SinkCapture sink;
        ScannedText t(c.text);
        const int answer = t.checkAndScan();
        // A case with answer -1 accepts either result; the checks below then follow the answer
        // that was given.
        if (c.answer >= 0) {
            EXPECT_EQ(answer, c.answer);
        }
        for (int id : c.expected)
            EXPECT_TRUE(messages.has(id)) << id;
        // Compared in both directions, so a case that does not expect the type error also fails
        // when the text appears in the log.
        EXPECT_EQ(sink.text().find("Error in IGES file") != std::string::npos, c.typeError);
        if (answer == 1) {
            EXPECT_TRUE(t.info.IsValid());
            EXPECT_EQ(t.scan().get_no_of_entities(), c.entities);
            // Damage that is tolerated must not lose entries: both lines are still counted. The
            // list was found valid just above and has to hold type 110, since the handle is used
            // without a check.
            EXPECT_EQ(findType(t.info, 110)->count(), 2);
        } else {
            // A scan that fails hands out no partial summary, even when it had already read some
            // entries.
            EXPECT_FALSE(t.info.IsValid());
        }
    }
}

TEST(ScanLayout, ReportsWhichLineIsOutOfPlace)
{
    struct Case {
        const char* name;
        IgesFileBuilder file;
        int id;
        std::string text;
        // How often the message is sent in the whole scan. With Terminate counts of 1, 0, 0, 0 the
        // G, D and P sections differ from the file, and the message is expected three times.
        int count;
    };
    const Case cases[] = {
        {"sequence number", smallFile().patch('S', 1, 74, "      9"), 853,
         "Incorrect Section Sequence No. at Line no. 1.", 1},
        {"unknown letter", sevenStartLines().patch('S', 7, 73, "Q"), 821,
         "Unknown Section Identifier Q found on line 7.", 1},
        // The D section right after the S line is reported once, not for every D line.
        {"section left out", smallFile().global_text("").no_terminate(), 821,
         "Unknown Section Identifier D found on line 2.", 1},
        {"Terminate counts of an empty file", smallFile().terminate_counts(1, 0, 0, 0), 855,
         "No. of lines in actual file and in terminate section do not match, terminate section ignored.", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        ScannedText t(c.file.str());
        // The answer is not looked at, since some of these files scan and others do not; only the
        // message matters here.
        t.checkAndScan();
        ASSERT_TRUE(messages.has(c.id));
        EXPECT_EQ(messages.last(c.id)->text, c.text);
        EXPECT_EQ(messages.count(c.id), c.count);
    }
}

namespace {

// A stream over a text whose visible end can be moved, without buffering, so that a test can
// make the file shorter between two steps of a scan.
struct ShrinkingText {
    // The text stays whole all the time. Only `visible` moves, and both the read and the seek
    // function treat it as the end of the file.
    std::string text;
    std::size_t visible;
    off64_t position = 0;
};

// The read function of the stream, which answers the number of bytes copied and 0 at the end. With
// 500 bytes visible and the position at 460, a request for 80 bytes gives 40.
ssize_t shrinkingRead(void* cookie, char* buffer, size_t size)
{
    ShrinkingText& t = *static_cast<ShrinkingText*>(cookie);
    // After the text has been shortened the position may lie beyond the visible end. Without this
    // check the unsigned subtraction below would wrap to a huge size and the copy would run past
    // what is visible.
    if (t.position >= static_cast<off64_t>(t.visible))
        return 0;
    const std::size_t n = std::min(size, t.visible - static_cast<std::size_t>(t.position));
    std::memcpy(buffer, t.text.data() + t.position, n);
    t.position += static_cast<off64_t>(n);
    return static_cast<ssize_t>(n);
}

// The seek function of the stream. A target before the start answers -1 and leaves the position
// alone; a target beyond the end is accepted, and the next read then gives 0 bytes.
int shrinkingSeek(void* cookie, off64_t* offset, int whence)
{
    ShrinkingText& t = *static_cast<ShrinkingText*>(cookie);
    // Seeking from the end uses the visible size at the time of the call, so a size found this way
    // changes once the text is shortened.
    off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? t.position : static_cast<off64_t>(t.visible);
    if (base + *offset < 0)
        return -1;
    // The new position also has to be written back through `offset`, because that is how the
    // stream library learns where the seek ended.
    t.position = base + *offset;
    *offset = t.position;
    return 0;
}

} // namespace

// The scan is run step by step instead of through check_and_scan_file, so that the file can lose
// its end after the header was read and before the directory pass begins.
TEST(ScanLayout, ShortReadInTheDirectoryPassFailsTheScan)
{
    const IgesFileBuilder b = smallFile();
    ShrinkingText text{b.str(), 0};
    text.visible = text.text.size();
    // There is no write and no close function: the stream is only read, and the text belongs to
    // this test and outlives the stream.
    cookie_io_functions_t functions{shrinkingRead, nullptr, shrinkingSeek, nullptr};
    FILE* file = fopencookie(&text, "rb", functions);
    ASSERT_NE(file, nullptr);
    // With buffering the library could hand out bytes it had fetched before the text was
    // shortened, and the short read would not happen. The call has to come before the first read
    // or seek.
    std::setvbuf(file, nullptr, _IONBF, 0);
    {
        // The block ends the scan's life before the stream it reads from is closed.
        iges_scan scan(file);
        ASSERT_EQ(scan.file_check(), 1);
        IGES_FILE_INFO header;
        ASSERT_EQ(scan.read_header(header), 1);

        // The file now ends in the middle of the second directory entry.
        text.visible = b.line_offset('D', 3) + 30;
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        int roots = 0;
        EXPECT_FALSE(scan.scan_file(roots).IsValid());
        ASSERT_TRUE(messages.has(826));
        EXPECT_EQ(messages.last(826)->text,
                  "File reading failed at " + std::to_string(text.visible) + " bytes.");
        // The first entry was read whole and counted as a root before the second one failed, and
        // that count stays with the caller.
        EXPECT_EQ(roots, 1);
    }
    std::fclose(file);
}

// One file is scanned under different masks. The counts, hidden entries and roots must be the same
// in every case, and only the masked numbers may change.
TEST(ScanEntries, CountsTypesHiddenRootsAndMasks)
{
    // idx 0 DE 1: type 0, hidden, dependent; idx 1 DE 3 and idx 2 DE 5: lines, roots; idx 3 DE 7:
    // a hidden dependent line; idx 4 DE 9: an arc; idx 5 DE 11: a point whose status digit 3 is
    // not 0 but digit 4 is.
    IgesFileBuilder b;
    // In the status text digits 1 and 2 tell whether the entry is hidden and digits 3 and 4
    // whether it depends on another: 01010000 is hidden and dependent.
    b.entity(0, "0;", 0, "01010000");
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    b.entity(110, "110,1.,0.,0.,1.,1.,0.;");
    b.entity(110, "110,2.,0.,0.,1.,1.,0.;", 0, "01010000");
    b.entity(100, "100,0.,0.,0.,1.,0.,0.,1.;");
    b.entity(116, "116,0.,0.,0.,0;", 0, "00100000");
    const std::string text = b.str();

    struct Case {
        const char* name;
        std::vector<int> types;
        std::vector<int> des;
        // The masked entries expected for each type. A dependent line is not counted even if its
        // DE number is listed, whereas the dependent type-0 entry is counted by either kind of
        // mask.
        int masked0, masked110, masked100, masked116;
    };
    const Case cases[] = {
        {"no mask", {}, {}, 0, 0, 0, 0},
        {"DE mask 3 masks entry 1", {}, {3}, 0, 1, 0, 0},
        {"DE mask on a dependent type-0 entry", {}, {1}, 1, 0, 0, 0},
        {"DE mask on a dependent line", {}, {7}, 0, 0, 0, 0},
        {"DE mask of a second line number", {}, {4}, 0, 0, 0, 0},
        {"type mask 110 masks every root line", {110}, {}, 0, 2, 0, 0},
        {"type mask 0", {0}, {}, 1, 0, 0, 0},
        {"both masks", {110}, {9, 11}, 0, 2, 1, 0},
    };
    // The masks outlive a single scan, so they have to be cleared on every way out of the test,
    // including a failed fatal assertion.
    MaskReset reset;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both masks are set before the scan that uses them. An empty list passes count 0, which
        // also removes what the case before had set.
        api_iges_mask_entities(static_cast<int>(c.types.size()), c.types.data());
        api_iges_mask_entities_with_DE(static_cast<int>(c.des.size()), c.des.data());
        ScannedText t(text);
        ASSERT_EQ(t.checkAndScan(), 1);
        EXPECT_EQ(summaryTypes(t.info), (std::vector<int>{0, 100, 110, 116}));
        // The total is one more than the sum of the roots by type, which is 0 + 1 + 2 + 0 = 3. The
        // point with status digit 3 set counts in the total but not as a root in the record of
        // type 116.
        EXPECT_EQ(t.roots, 4);

        struct Expect {
            int type, count, hidden, roots, masked;
        };
        const Expect expected[] = {
            {0, 1, 1, 0, c.masked0},
            {100, 1, 0, 1, c.masked100},
            {110, 3, 1, 2, c.masked110},
            {116, 1, 0, 0, c.masked116},
        };
        for (const Expect& e : expected) {
            SCOPED_TRACE(e.type);
            iges_scan_infoHandle info = findType(t.info, e.type);
            ASSERT_TRUE(info.IsValid());
            EXPECT_EQ(info->count(), e.count);
            EXPECT_EQ(info->hidden(), e.hidden);
            EXPECT_EQ(info->roots(), e.roots);
            EXPECT_EQ(info->masked(), e.masked);
            // The scan's own counters by type have to agree with the summary records made from
            // them.
            const iges_type_count counts = t.scan().type_count(e.type);
            EXPECT_EQ(counts.m_count, e.count);
            EXPECT_EQ(counts.m_masked, e.masked);
        }
    }
}

// The types are chosen around the edges of the table, some twice and one negative, and in mixed
// order, so that neither file order nor plain numeric order would give the expected summary.
TEST(ScanEntries, TypesOutsideTheTableAreEnteredAndSummarisedAfterIt)
{
    IgesFileBuilder b;
    const int types[] = {600, 110, 5, -3, 599, 110, 99, 600, 598};
    for (int type : types)
        b.entity(type, std::to_string(type) + ",0;");
    ScannedText t(b.str());
    ASSERT_EQ(t.checkAndScan(), 1);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(t.scan().get_entity_type(i), types[i]);
        EXPECT_EQ(t.scan().is_processed(i), 0);
    }
    // 110 and 598 come first as types of the table. The types outside it follow in ascending order
    // from -3 to 600, which puts 599 behind the table although it is only one above 598.
    EXPECT_EQ(summaryTypes(t.info), (std::vector<int>{110, 598, -3, 5, 99, 599, 600}));
    EXPECT_EQ(findType(t.info, 110)->count(), 2);
    EXPECT_EQ(findType(t.info, 598)->count(), 1);
    iges_scan_infoHandle other = findType(t.info, 600);
    // The two entries of type 600 share one record, just as types of the table do.
    EXPECT_EQ(other->count(), 2);
    EXPECT_EQ(other->roots(), 2);
    EXPECT_STREQ(other->name(), "Unknown IGES Entity");
    EXPECT_FALSE(other->supported());
    EXPECT_EQ(t.roots, 9);
}

TEST(ScanEntries, DirectoryEntryTableAndEntityCache)
{
    ScannedText t(smallFile().str());
    ASSERT_EQ(t.checkAndScan(), 1);
    iges_scan& scan = t.scan();
    ASSERT_TRUE(scan.has_de_table());
    EXPECT_EQ(scan.get_entity_type(0), 110);
    EXPECT_EQ(scan.get_entity_type(2), 100);
    // The file has entries 0 to 2. An index on either side of that range gives type 0 and no
    // failure, so type 0 alone does not prove that an entry exists.
    EXPECT_EQ(scan.get_entity_type(3), 0);
    EXPECT_EQ(scan.get_entity_type(-1), 0);
    scan.set_processed(1);
    // Index 7 does not exist; marking it is ignored, and asking for it afterwards still gives 0.
    scan.set_processed(7);
    EXPECT_EQ(scan.is_processed(1), 1);
    EXPECT_EQ(scan.is_processed(0), 0);
    EXPECT_EQ(scan.is_processed(7), 0);

    // The slots do not come with the directory-entry table. They exist from create_entity_table()
    // until release_entity_table(), and before, after or out of range a null pointer is returned.
    EXPECT_EQ(scan.entity_slot(0), nullptr);
    scan.create_entity_table();
    ASSERT_NE(scan.entity_slot(2), nullptr);
    EXPECT_EQ(scan.entity_slot(3), nullptr);
    // A new slot is empty: its DE number is 0 and its handle is invalid until an entity is stored
    // in it.
    EXPECT_EQ(scan.entity_slot(2)->m_de, 0);
    EXPECT_FALSE(scan.entity_slot(2)->m_entity.IsValid());
    scan.release_entity_table();
    EXPECT_EQ(scan.entity_slot(0), nullptr);

    // A copy takes the counts but neither the name nor the tables.
    scan.set_filename("part.igs");
    iges_scan copy;
    copy = scan;
    // Both scans now refer to the same open stream, so it has to stay open as long as either of
    // them reads.
    EXPECT_EQ(copy.iges_file_ptr(), scan.iges_file_ptr());
    EXPECT_EQ(copy.get_no_of_entities(), 3);
    EXPECT_EQ(copy.section_line_count(2), 6);
    EXPECT_EQ(copy.eol_char_len(), 2);
    EXPECT_EQ(copy.type_count(110).m_count, 2);
    EXPECT_FALSE(copy.has_de_table());
    EXPECT_EQ(copy.get_filename(), nullptr);
    EXPECT_STREQ(scan.get_filename(), "part.igs");
    const iges_scan constructed(scan);
    EXPECT_EQ(constructed.get_no_of_entities(), 3);
    EXPECT_FALSE(constructed.has_de_table());

    EXPECT_TRUE(scan.isValid());
    // Releasing the table makes every index look out of range, so even entry 0 gives type 0 from
    // here on.
    scan.release_de_table();
    EXPECT_FALSE(scan.has_de_table());
    EXPECT_EQ(scan.get_entity_type(0), 0);
}

// A file without separators has an end-of-line length of 0. Its scan succeeds, yet isValid() is
// false, so the answer of the scan and isValid() cannot stand in for each other.
TEST(ScanEntries, NoSeparatorFileIsScannedButNotValid)
{
    ScannedText t(smallFile().line_ending("").str());
    ASSERT_EQ(t.checkAndScan(), 1);
    EXPECT_FALSE(t.scan().isValid());
    EXPECT_FALSE(iges_scan().isValid());
}

TEST(ScanEntries, NullStreamAndNameAreAssertionFailures)
{
    // Assertion reports pile up over the whole process, so they are cleared before the exact count
    // is taken and again afterwards for the tests that follow.
    Hb_ErrMgr::clearAssertionReports();
    iges_scan scan;
    // The casts select the overload, since a plain nullptr would fit both the stream and the name.
    // The reports tell them apart by line: 153 for the stream and 161 for the name.
    scan.set_filename(static_cast<FILE*>(nullptr));
    scan.set_filename(static_cast<const char*>(nullptr));
    ASSERT_EQ(Hb_ErrMgr::assertionReports().size(), 2u);
    EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].source, "iges_scan");
    EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].line, 153);
    EXPECT_EQ(Hb_ErrMgr::assertionReports()[1].line, 161);
    EXPECT_EQ(scan.get_filename(), nullptr);
    Hb_ErrMgr::clearAssertionReports();

    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    int roots = 0;
    iges_scan_infoHandle info;
    // A scan without a stream is refused with the message for a failed read and answer 0, before
    // anything is handed out.
    EXPECT_EQ(scan.check_and_scan_file(info, roots, nullptr), 0);
    EXPECT_TRUE(messages.has(826));
}

TEST(ScanEntries, GetLinesStaysInsideTheSection)
{
    struct Case {
        int section, first, count;
        int answer;
    };
    const Case cases[] = {
        {0, 1, 1, 1}, {1, 1, 3, 1}, {2, 5, 2, 1}, {3, 1, 3, 1}, {3, 3, 1, 1}, {2, 6, 1, 1},
        {3, 3, 2, 0}, {2, 7, 1, 0}, {0, 0, 1, 0}, {1, 1, -1, 0}, {4, 1, 1, 0}, {-1, 1, 1, 0},
    };
    const IgesFileBuilder b = smallFile();
    ScannedText t(b.str());
    // The check alone fills in the section counts; no directory pass is needed before lines can be
    // read.
    ASSERT_EQ(t.scan().file_check(), 1);
    ASSERT_EQ(t.scan().section_line_count(1), 3);
    const std::vector<std::string> lines = b.lines();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.section) + " " + std::to_string(c.first) + " " + std::to_string(c.count));
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        // Room for eight lines of 72 columns and the closing zero. The filling of 'x' makes sure
        // that a zero found afterwards was written by the call.
        std::vector<char> out(72 * 8 + 1, 'x');
        EXPECT_EQ(t.scan().ir_get_lines(c.section, c.first, c.count, out.data()), c.answer);
        if (c.answer == 1) {
            int line = c.first - 1;
            for (int i = 0; i < c.section; ++i)
                line += t.scan().section_line_count(i);
            std::string expected;
            for (int i = 0; i < c.count; ++i)
                expected += lines[static_cast<std::size_t>(line + i)].substr(0, 72);
            // The string is built up to the first zero, so a missing terminator or surplus text
            // after the last column would show as a difference.
            EXPECT_EQ(std::string(out.data()), expected);
        } else {
            EXPECT_EQ(out[0], '\0');
            ASSERT_TRUE(messages.has(824));
            EXPECT_EQ(messages.last(824)->text, "Line " + std::to_string(c.first) + " cannot be accessed.");
        }
    }
}

TEST(ScanEntries, SendsEventsLinesSummaryAndReadOptions)
{
    std::vector<std::string> kinds;
    iges_scan_infoHandle sent;
    // The subscriber writes into local variables. It is removed right after the scan and before
    // any fatal assertion, because an early return would otherwise leave the bus with references
    // to variables that are gone.
    const int token = ZEMOEventBus::GetEventBus().Subscribe([&](const ZEMOEvent& e) {
        kinds.push_back(e.GetKind());
        if (auto end = dynamic_cast<const ZEMOEndIgesReadEntitiesTaskEvt*>(&e))
            sent = end->info();
    });
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    ScannedText t(smallFile().str());
    const int answer = t.checkAndScan();
    ZEMOEventBus::GetEventBus().Unsubscribe(token);
    ASSERT_EQ(answer, 1);
    EXPECT_EQ(kinds, (std::vector<std::string>{"StartReadFile", "EndReadFile", "StartReadEntities",
                                               "EndReadEntities"}));
    // The event carries the same list that the caller receives, not a second one with equal
    // contents.
    EXPECT_TRUE(sent == t.info);

    std::vector<int> ids = messages.ids();
    const std::vector<int> lines = {929, 930, 931, 932, 933, 934};
    // Looks for the six line-count messages as one unbroken run, so another message between them
    // or a changed order fails the test.
    auto at = std::search(ids.begin(), ids.end(), lines.begin(), lines.end());
    ASSERT_NE(at, ids.end());
    EXPECT_EQ(messages.last(930)->text, "Line Count For Start     Section : 1");
    EXPECT_EQ(messages.last(932)->text, "Line Count For Directory Section : 6");
    EXPECT_EQ(messages.count(893), 16);
    // The read options are the last messages of a scan, each in a line of fixed width: the text is
    // padded to 80 characters.
    EXPECT_EQ(messages.messages().back().text.substr(0, 26), "Autocad Read Flavor    :0 ");
    EXPECT_EQ(messages.messages().back().text.size(), 80u);
}

// There are two ways to stop a scan. A client callback that answers non-zero makes the scan answer
// 0, while an abort requested at the error manager throws ZEMOAbortException. Both settings are
// global, so each block undoes its own before the next one starts.
TEST(ScanEntries, AbortsStopTheScan)
{
    {
        iges_set_callback_function([]() { return 1; });
        ScannedText t(smallFile().str());
        EXPECT_EQ(t.checkAndScan(), 0);
        EXPECT_FALSE(t.info.IsValid());
        iges_testing_resetAbort();
    }
    {
        ScannedText t(smallFile().str());
        Hb_ErrMgr::setAbortRequested(true);
        EXPECT_THROW(t.checkAndScan(), ZEMOAbortException);
        Hb_ErrMgr::setAbortRequested(false);
    }
    {
        // The client stops the directory-entry pass after two entries.
        ScannedText t(smallFile().str());
        // The counter is global and may still hold the value of an earlier scan; without the reset
        // the callback could stop this scan before its first entry.
        IGES_ObserverUtil::readPhaseCount = 0;
        iges_set_callback_function([]() { return IGES_ObserverUtil::readPhaseCount >= 2 ? 1 : 0; });
        EXPECT_EQ(t.checkAndScan(), 0);
        EXPECT_FALSE(t.info.IsValid());
        // The file has three entries, so a count of exactly 2 shows that the pass stopped between
        // entries and did not run to its end.
        EXPECT_EQ(IGES_ObserverUtil::readPhaseCount, 2);
        iges_testing_resetAbort();
    }
    {
        // An abort requested during the directory-entry pass.
        ScannedText t(smallFile().str());
        ASSERT_EQ(t.scan().file_check(), 1);
        IGES_FILE_INFO header;
        ASSERT_EQ(t.scan().read_header(header), 1);
        // Armed only after the check and the header have been read, so that the poll that triggers
        // the abort belongs to the directory pass.
        Hb_ErrMgr::requestAbortAfterPolls(1);
        int roots = 0;
        EXPECT_THROW(t.scan().scan_file(roots), ZEMOAbortException);
        Hb_ErrMgr::setAbortRequested(false);
    }
}

TEST(ScanEntries, StartTextIsKeptForTheProcess)
{
    IgesFileBuilder b = smallFile();
    b.start_lines({"first start line", "second"});
    ScannedText t(b.str());
    ASSERT_EQ(t.checkAndScan(), 1);
    ASSERT_NE(iges_options::ir_start_section_str, nullptr);
    const std::string text = iges_options::ir_start_section_str;
    // Two lines of 72 columns make 144 characters. The blanks that fill up each line are kept and
    // no separator is added, so the second line starts at position 72.
    EXPECT_EQ(text.size(), 144u);
    EXPECT_EQ(text.substr(0, 16), "first start line");
    EXPECT_EQ(text.substr(72, 6), "second");
}

// ---------------------------------------------------------------------------------------------
// Real files

namespace {

struct ReadmeRow {
    int entries = 0;
    std::map<int, int> types;
};

// The table of the samples README: file name, entry count and per-type counts.
std::map<std::string, ReadmeRow> readmeRows(const std::string& path)
{
    std::map<std::string, ReadmeRow> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Only table rows start with a bar and a blank; other lines of the text are passed over.
        if (line.rfind("| ", 0) != 0)
            continue;
        std::vector<std::string> cells;
        // The leading bar is dropped so that the file name becomes cell 0. The row "| a.igs | x |
        // y | z | 12 | 110:8 100:4 |" gives six cells, with the entry count in cell 4 and the
        // types in cell 5.
        std::stringstream cellStream(line.substr(1));
        std::string cell;
        while (std::getline(cellStream, cell, '|'))
            cells.push_back(cell);
        if (cells.size() < 6)
            continue;
        auto trim = [](std::string s) {
            // For a cell of blanks only, the first erase removes everything, and the second then
            // starts at position 0 of an empty string, so the result is empty.
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        const std::string entries = trim(cells[4]);
        // Skips the heading and the rule below it, whose fifth cell is not a number, before
        // std::stoi could throw on them.
        if (entries.empty() || entries.find_first_not_of("0123456789") != std::string::npos)
            continue;
        ReadmeRow row;
        row.entries = std::stoi(entries);
        std::stringstream types(trim(cells[5]));
        std::string pair;
        // Each word is a type and its count: "110:8 100:4" becomes 8 entries of type 110 and 4 of
        // type 100.
        while (types >> pair) {
            const std::size_t colon = pair.find(':');
            row.types[std::stoi(pair.substr(0, colon))] = std::stoi(pair.substr(colon + 1));
        }
        rows[trim(cells[0])] = row;
    }
    return rows;
}

// Scans one file and compares it with its row. With a null row the scan still has to succeed, but
// no counts are compared. A fatal assertion in here leaves only this function, so the caller goes
// on with its next file.
void expectScanMatches(const std::string& path, const ReadmeRow* row)
{
    SCOPED_TRACE(path);
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    {
        // The scan does not close the stream it was given; it ends with this block, and the stream
        // is closed after it.
        iges_scan scan(file);
        iges_scan_infoHandle info;
        int roots = 0;
        IGES_FILE_INFO header;
        ASSERT_EQ(scan.check_and_scan_file(info, roots, &header), 1);
        if (row) {
            EXPECT_EQ(scan.get_no_of_entities(), row->entries);
            std::map<int, int> types;
            for (iges_scan_infoHandle i = info; i.IsValid(); i = i->next_info())
                types[i->iges_id()] = i->count();
            EXPECT_EQ(types, row->types);
        }
    }
    std::fclose(file);
}

} // namespace

TEST(ScanSamples, EveryFileScansWithTheReadmeCounts)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    const std::map<std::string, ReadmeRow> rows = readmeRows(kiges_test::samples_dir() + "/README.md");
    std::vector<std::string> files = kiges_test::sample_files();
    for (const std::string& large : kiges_test::large_sample_files())
        files.push_back(large);
    ASSERT_FALSE(files.empty());
    for (const std::string& path : files) {
        // The README names files relative to the samples folder, so the folder and the slash after
        // it are cut off, and a file in a subfolder keeps that part of its path.
        std::string name = path.substr(kiges_test::samples_dir().size() + 1);
        const auto row = rows.find(name);
        EXPECT_NE(row, rows.end()) << name << " is not in the README";
        // A file missing from the README has already failed the test by now, but it is scanned all
        // the same.
        expectScanMatches(path, row == rows.end() ? nullptr : &row->second);
    }
}

TEST(ScanSamples, ProjectCube)
{
    ReadmeRow cube;
    // The counts by type add up to this number: 12 + 6 + 1 + 1 + 1 + 1 + 1 + 6 + 6 + 1 = 36.
    cube.entries = 36;
    cube.types = {{126, 12}, {128, 6}, {186, 1}, {314, 1}, {406, 1}, {502, 1},
                  {504, 1},  {508, 6}, {510, 6}, {514, 1}};
    expectScanMatches(kiges_test::test_data_path("Cube_10x10.igs"), &cube);
}

// ---------------------------------------------------------------------------------------------
// Summary records and masks

TEST(ScanInfo, RecordsCarryTheTypeNameAndFormAList)
{
    const iges_scan_info none;
    // A record made without arguments has -1 in every number, which sets it apart from a type that
    // was counted and found to have 0 entries.
    EXPECT_EQ(none.iges_id(), -1);
    EXPECT_FALSE(none.supported());
    EXPECT_STREQ(none.name(), "");
    EXPECT_EQ(none.count(), -1);
    EXPECT_EQ(none.hidden(), -1);
    EXPECT_EQ(none.roots(), -1);
    EXPECT_EQ(none.masked(), -1);
    EXPECT_FALSE(none.next_info().IsValid());

    struct Case {
        int type;
        const char* name;
        // A type can have a name and still not be supported, such as 212. A type without a name of
        // its own is not supported either.
        bool supported;
    };
    const Case cases[] = {
        {100, "Circular Arc", true},          {124, "Transformation Matrix", true},
        {186, "Manifold Solid B-Rep Object", true}, {212, "General Note", false},
        {214, "Leader (Arrow) Entity", false}, {406, "Property Entity", false},
        {412, "Rectangular Subfigure Instance", true}, {414, "Circular Subfigure Instance", true},
        {514, "Shell", true},                 {0, "Unknown IGES Entity", false},
        {101, "Unknown IGES Entity", false},  {-5, "Unknown IGES Entity", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The arguments are type, count, hidden, roots and masked. Four different numbers are used
        // so that two swapped fields would be noticed.
        const iges_scan_info record(c.type, 3, 2, 1, 0);
        EXPECT_STREQ(record.name(), c.name);
        EXPECT_EQ(record.supported(), c.supported);
        EXPECT_EQ(record.count(), 3);
        EXPECT_EQ(record.hidden(), 2);
        EXPECT_EQ(record.roots(), 1);
        EXPECT_EQ(record.masked(), 0);
    }

    iges_scan_infoHandle tail(new iges_scan_info(110, 1, 0, 1, 0));
    iges_scan_infoHandle head(new iges_scan_info(100, 2, 0, 2, 0, tail));
    // Copying a record copies its link but not the records behind it, so the copy and the head now
    // share the tail.
    const iges_scan_info copy(*head);
    EXPECT_TRUE(copy.next_info() == tail);
    EXPECT_EQ(copy.iges_id(), 100);
    head->set_next(iges_scan_infoHandle());
    EXPECT_FALSE(head->next_info().IsValid());
    head->set_next(tail);
    // Frees the head and resets the caller's handle. The tail survives because other handles still
    // refer to it.
    free_scan_list(head);
    EXPECT_FALSE(head.IsValid());
    EXPECT_EQ(tail->GetReferenceCount(), 2); // this handle and the copy's next

    // A list far longer than any stack would allow recursive destruction of.
    iges_scan_infoHandle longList;
    // Each new record takes the list so far as its next, so the handle ends on the newest record,
    // with type 300599, and holds the only reference to it.
    for (int i = 0; i < 300000; ++i)
        longList = iges_scan_infoHandle(new iges_scan_info(600 + i, 1, 0, 0, 0, longList));
    // Dropping the last reference sets off the release of all 300000 records, which must be done
    // in a loop and not by one destructor calling the next.
    longList = iges_scan_infoHandle();
    EXPECT_FALSE(longList.IsValid());
}

TEST(ScanMasks, SetAndGetTheMaskLists)
{
    MaskReset reset;
    struct Case {
        const char* name;
        int count;
        std::vector<int> values;
        int answer;
        int countAfter;
        bool arrayGiven;
    };
    const Case cases[] = {
        {"two types", 2, {110, 126}, 1, 2, true},
        {"count below the array", 1, {110, 126}, 1, 1, true},
        {"count 0 empties", 0, {110}, 1, 0, false},
        {"negative count", -3, {}, 1, -3, false},
        {"positive count without array", 2, {}, 0, 0, false},
    };
    using Set = int (*)(int, const int*);
    using Get = int (*)(int&, int*&);
    // Both lists have the same interface, so the same cases run on the type mask and then on the
    // DE mask.
    const std::pair<Set, Get> lists[] = {{api_iges_mask_entities, api_iges_get_mask_entities},
                                         {api_iges_mask_entities_with_DE, api_iges_get_mask_entities_with_DE}};
    for (const auto& list : lists) {
        // The order of the cases matters. Before the last one the stored count is -3, so the 0
        // found after it shows that a refused call also empties the list.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(list.first(c.count, c.values.empty() ? nullptr : c.values.data()), c.answer);
            // Start values that a call has to treat differently: the count must be overwritten in
            // every case, while the pointer may change only when there is a list to hand out.
            int count = 99;
            int untouched = 0;
            int* array = &untouched;
            EXPECT_EQ(list.second(count, array), 1);
            EXPECT_EQ(count, c.countAfter);
            if (c.arrayGiven) {
                ASSERT_NE(array, &untouched);
                EXPECT_EQ(std::vector<int>(array, array + count),
                          std::vector<int>(c.values.begin(), c.values.begin() + count));
                // The getter allocates a new array for each call, and the caller has to free it
                // with delete[].
                delete[] array;
            } else {
                EXPECT_EQ(array, &untouched);
            }
        }
    }

    const int types[] = {126, 110};
    // The types are given in descending order, so the lookup must not depend on the caller having
    // sorted them.
    api_iges_mask_entities(2, types);
    EXPECT_TRUE(iges_typeMaskContains(110));
    EXPECT_FALSE(iges_typeMaskContains(100));
    EXPECT_FALSE(iges_typeMaskIsEmpty());
    EXPECT_TRUE(iges_deMaskIsEmpty());
    iges_releaseMaskLists();
    int count = 5;
    int* array = nullptr;
    api_iges_get_mask_entities(count, array);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(array, nullptr);
    EXPECT_FALSE(iges_typeMaskContains(110));
    api_iges_mask_entities_with_DE(-2, nullptr);
    iges_releaseMaskLists();
    api_iges_get_mask_entities_with_DE(count, array);
    EXPECT_EQ(count, -2); // no list existed, so the count stays
}
