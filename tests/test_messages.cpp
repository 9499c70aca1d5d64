// The numbered messages, the message manager and the message log file.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Hb_ErrMgr.h"
#include "IGES_System.h"
#include "iges_abort.h"
#include "iges_output_watch.h"
#include "message_recorder.h"
#include "scan_fixture.h"
#include "temp_files.h"
#include "trax_mesg.h"
#include "ZEMOStreamFormatter.h"

namespace {

using kiges_test::SinkCapture;

// What printing looked like before anything initialised the manager: taken before the first
// test of the program runs, as no test can have initialised the manager yet.
struct BeforeInitialisation {
    // A value the probe has to replace: the first manager test expects 0, so -1 would show that
    // the probe never ran.
    int answer = -1;
    // The constructor takes severity, id, text and flag in that order. Id 1 and this text differ
    // from the default message, so they can't be mistaken for it.
    traxMesg last{1, 1, "not taken", 1};
};
BeforeInitialisation g_beforeInitialisation;

// GoogleTest runs SetUp of a global environment before the first test. The object is registered
// while namespace-scope variables are initialised and GoogleTest owns it from then on, so nothing
// here deletes it.
class BeforeInitialisationProbe : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Must come before any call that initialises the manager. Once a test has called
        // record_messages, this state can't be observed again in the process.
        g_beforeInitialisation.answer = trax_MesgMgr::PrintMesg(827);
        g_beforeInitialisation.last = trax_MesgMgr::GetLastMesg();
    }
};
::testing::Environment* const g_probe = ::testing::AddGlobalTestEnvironment(new BeforeInitialisationProbe);

// Reaches the overload of PrintMesg that takes an argument list. The answer is held in a local
// because va_end has to run before the function returns.
int printWithList(int id, ...)
{
    va_list arguments;
    va_start(arguments, id);
    const int answer = trax_MesgMgr::PrintMesg(arguments, id);
    va_end(arguments);
    return answer;
}

// F_GETFD only reads the descriptor's flags, so asking changes nothing; it fails with -1 when the
// number isn't open.
bool isOpenDescriptor(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// Counts the open descriptors among 0 to 1023. Only the difference between two calls means
// something, as the test program has descriptors of its own.
int openDescriptorCount()
{
    int count = 0;
    for (int fd = 0; fd < 1024; ++fd)
        count += isOpenDescriptor(fd) ? 1 : 0;
    return count;
}

}  // namespace

// An uninitialised manager answers 0, while the recorder answers 1 with no log open. The last
// message is still the default one, so the dropped 827 wasn't remembered either.
TEST(MessageManager, DropsMessagesBeforeInitialisation)
{
    EXPECT_EQ(g_beforeInitialisation.answer, 0);
    EXPECT_EQ(g_beforeInitialisation.last.id, 0);
    EXPECT_EQ(g_beforeInitialisation.last.severity, 2);
    EXPECT_STREQ(g_beforeInitialisation.last.text.c_str(), "Uninitialized message");
}

TEST(MessageManager, DefaultMessageAndComparisons)
{
    const traxMesg defaults;
    EXPECT_EQ(defaults.severity, 2);
    EXPECT_EQ(defaults.id, 0);
    EXPECT_EQ(defaults.flag, 1);
    EXPECT_STREQ(defaults.text.c_str(), "Uninitialized message");

    // Comparison looks at the id alone. a and b differ in severity, text and flag but are equal
    // through 829; a and c differ only in id and are unequal. A plain integer compares with the id
    // in the same way.
    const traxMesg a(0, 829, "one", 1);
    const traxMesg b(1, 829, Hb_String("other"), 5);
    const traxMesg c(0, 830, "one", 1);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a != c);
    EXPECT_TRUE(a == 829);
    EXPECT_TRUE(a != 830);
    EXPECT_EQ(b.flag, 5);
}

// The range covers 135 ids, of which 84 have an entry. For each of the other 51, GetMesg returns
// message 852 with the wanted id already formatted into it, and also reports that message once
// through the callback.
TEST(MessageManager, TableHoldsTheEightyFourIdsFrom800To934)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    int present = 0;
    for (int id = 800; id <= 934; ++id) {
        // Cleared for each id, so that what is recorded belongs to this one lookup.
        messages.clear();
        const traxMesg message = trax_MesgMgr::GetMesg(id);
        if (message.id == id) {
            ++present;
            EXPECT_TRUE(messages.messages().empty()) << id;
            EXPECT_EQ(message.flag, 1) << id;
            EXPECT_FALSE(message.text.isEmpty()) << id;
        } else {
            EXPECT_EQ(message.id, 852) << id;
            EXPECT_EQ(message.text.str(), "Message not found, id: " + std::to_string(id));
            EXPECT_EQ(messages.ids(), std::vector<int>{852}) << id;
        }
    }
    EXPECT_EQ(present, 84);
}

// GetMesg returns the text with its conversions unformatted, which is why the rows contain %d and
// %s. Severity -1 is a fatal error, 0 an error, 1 a warning and 2 information, as the prefixes in
// the log tests show.
TEST(MessageManager, TableTextsAndSeverities)
{
    kiges_test::record_messages();
    struct Row {
        int id;
        int severity;
        const char* text;
    };
    const Row rows[] = {
        {800, -1, "TRAXEL failed to initiate properly"},
        {803, -1, "No Entities available to Write to IGES File."},
        {821, 0, "Unknown Section Identifier %c found on line %d."},
        {823, 0, "Failed to determine End of Line Characeter Length."},
        {826, 0, "File reading failed at %ld bytes."},
        {829, 0, "No Parameter Delimitor found at PD Section Line: %d"},
        {834, 0, "Entity #108 (DE: %d) Free unbounded plane surface is not supported. Ignored."},
        {836, 0, "Entity #106(DE: %d) Form %d is not supported."},
        {838, 0, "Directrix for surface #%d is composite curve, not supported."},
        {852, 1, "Message not found, id: %d"},
        {855, 1, "No. of lines in actual file and in terminate section do not match, terminate section ignored."},
        {861, 1, "Terminate section not found."},
        {854, 2, "Total No. of Unsupported entities: %d"},
        {873, 2, "\nTotal No. of Root Entities Read  : %d"},
        {874, 2, "File check sucessful: %s"},
        {876, 2, "\nTotal No. of Root  Entities   Written: %d\n"},
        {892, 2, "------------------------------TRAXEL Read Options---------------------------------"},
        {893, 2, "%-80s"},
        {897, 2, "%80s"},
        {901, 2, "No. Manfold Solids(186) Written: %d"},
        {902, 2, "No  Free Curves         Written: %d"},
        {910, 2, "Total No. of Hidden Entities Read: %d"},
        {918, 2, "Total No. of Hidden          Conv: %d"},
        {920, 2, "\n----------------------------CONVERSION SUMMARY-------------------------------\n"},
        {923, 2, "Trimmed/Bounded Read  : %i       Converted : %i"},
        {929, 2, "\n------------------------------LINES SUMMARY-------------------------------\n"},
        {934, 2, "Line Count For Terminate Section : 1"},
    };
    for (const Row& row : rows) {
        const traxMesg message = trax_MesgMgr::GetMesg(row.id);
        EXPECT_EQ(message.id, row.id);
        EXPECT_EQ(message.severity, row.severity) << row.id;
        EXPECT_STREQ(message.text.c_str(), row.text) << row.id;
    }
    // Only the absence of conversions is checked here, not the wording, so the text can change as
    // long as it needs no arguments.
    const traxMesg maker = trax_MesgMgr::GetMesg(891);
    EXPECT_EQ(maker.severity, 2);
    EXPECT_EQ(maker.text.str().find('%'), std::string::npos);
}

TEST(MessageManager, PrintFormatsRemembersAndAnswersTheCallback)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    // 6 + 5000 + 9 characters, 5015 in all. The lambda below captures it by reference, so it has
    // to outlive the loop over the rows.
    const std::string longPath = "/data/" + std::string(5000, 'p') + "/part.igs";
    // The calls are wrapped in functions because the argument types differ from row to row and
    // must match the conversions in the message text, such as a long for %ld.
    struct Row {
        const char* name;
        std::function<int()> print;
        int id;
        int severity;
        std::string text;
    };
    const Row rows[] = {
        {"int argument", [] { return trax_MesgMgr::PrintMesg(829, 57); }, 829, 0,
         "No Parameter Delimitor found at PD Section Line: 57"},
        {"char and int", [] { return trax_MesgMgr::PrintMesg(821, 'X', 12); }, 821, 0,
         "Unknown Section Identifier X found on line 12."},
        {"long", [] { return trax_MesgMgr::PrintMesg(826, 123456789L); }, 826, 0,
         "File reading failed at 123456789 bytes."},
        {"no arguments", [] { return trax_MesgMgr::PrintMesg(861); }, 861, 1, "Terminate section not found."},
        {"argument list", [] { return printWithList(836, 41, 3); }, 836, 0,
         "Entity #106(DE: 41) Form 3 is not supported."},
        {"padded line", [] { return trax_MesgMgr::PrintMesg(893, "abc"); }, 893, 2, "abc" + std::string(77, ' ')},
        {"path far longer than any fixed buffer", [&] { return trax_MesgMgr::PrintMesg(820, longPath.c_str()); },
         820, 0, "Not a valid IGES file: " + longPath},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        // The recorder answers what the log callback answers: 1 while no log is open.
        EXPECT_EQ(row.print(), 1);
        ASSERT_EQ(messages.messages().size(), 1u);
        EXPECT_EQ(messages.messages()[0].id, row.id);
        EXPECT_EQ(messages.messages()[0].severity, row.severity);
        EXPECT_EQ(messages.messages()[0].text, row.text);
        // The remembered message holds the formatted text, unlike the table entry that GetMesg
        // returns.
        const traxMesg last = trax_MesgMgr::GetLastMesg();
        EXPECT_EQ(trax_MesgMgr::GetLastMesgId(), row.id);
        EXPECT_EQ(last.severity, row.severity);
        EXPECT_EQ(last.flag, 1);
        EXPECT_EQ(last.text.str(), row.text);
    }
}

// Looking up a missing id reports 852 once by itself, and printing brings a second report with the
// same text. The argument 5 appears in neither, and 852, not 999, is remembered as the last
// message.
TEST(MessageManager, UnknownIdReportsMessageNotFoundTwice)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    EXPECT_EQ(trax_MesgMgr::PrintMesg(999, 5), 1);
    ASSERT_EQ(messages.ids(), (std::vector<int>{852, 852}));
    for (const kiges_test::RecordedMessage& message : messages.messages()) {
        EXPECT_EQ(message.severity, 1);
        EXPECT_EQ(message.text, "Message not found, id: 999");
    }
    EXPECT_EQ(trax_MesgMgr::GetLastMesgId(), 852);
}

// A ready-made message bypasses both formatting and memory: %d reaches the callback as written,
// and the last id stays 861 from the call before.
TEST(MessageManager, MessageObjectGoesToTheCallbackAsItIs)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    trax_MesgMgr::PrintMesg(861);
    EXPECT_EQ(trax_MesgMgr::PrintMesg(traxMesg(0, 4242, "made by the caller %d", 1)), 1);
    ASSERT_EQ(messages.ids(), (std::vector<int>{861, 4242}));
    EXPECT_EQ(messages.messages()[1].text, "made by the caller %d");
    EXPECT_EQ(trax_MesgMgr::GetLastMesgId(), 861);
}

namespace {
// Shared by the two tests that offer a second callback. It stays 0 in both, because the callback
// installed first is kept.
int g_secondCallbackCalls = 0;
int secondCallback(const traxMesg&)
{
    ++g_secondCallbackCalls;
    // Differs from the 0 and 1 that the recorder answers, so a call that went to the wrong
    // callback would also show in the answer of PrintMesg.
    return 77;
}
}  // namespace

TEST(MessageManager, LaterInitialisationKeepsTheFirstCallback)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    // Offering another callback answers 0 and replaces nothing: message 854 still reaches the
    // recorder, and the table keeps its entries.
    EXPECT_EQ(trax_MesgMgr::InitDatMesg(&secondCallback), 0);
    EXPECT_EQ(trax_MesgMgr::PrintMesg(854, 3), 1);
    EXPECT_EQ(g_secondCallbackCalls, 0);
    EXPECT_EQ(messages.ids(), std::vector<int>{854});
    EXPECT_EQ(trax_MesgMgr::GetMesg(854).id, 854);
}

namespace {

// Destroys a manager object and answers whether every id has lost its entry for good.
bool destroyingTheManagerEmptiesTheTable()
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    // Shows that the table is filled to begin with. The later steps are chained with &&, so after
    // the first failure the remaining calls are skipped and the answer stays false.
    bool ok = trax_MesgMgr::GetMesg(827).id == 827;
    {
        // Constructing one is another initialisation, which changes nothing.
        trax_MesgMgr manager(&secondCallback);
        ok = ok && trax_MesgMgr::PrintMesg(854, 1) == 1 && messages.ids() == std::vector<int>{854};
        ok = ok && g_secondCallbackCalls == 0;
    }
    // Comes after the manager's destructor has run, to show that initialising again neither
    // refills the table nor takes the callback away.
    trax_MesgMgr::InitDatMesg(nullptr);
    messages.clear();
    // Still answers 1, because the recorder is called. The print makes two reports, as for any
    // unknown id, but with entry 852 gone as well they carry id 0.
    ok = ok && trax_MesgMgr::PrintMesg(827) == 1;
    ok = ok && trax_MesgMgr::GetLastMesgId() == 0;
    ok = ok && std::string(trax_MesgMgr::GetLastMesg().text.c_str()) == "Uninitialized message";
    // The 852 report itself still reaches the callback, with the default text and id.
    ok = ok && messages.ids() == std::vector<int>{0, 0};
    ok = ok && trax_MesgMgr::GetMesg(852).id == 0;
    return ok;
}

}  // namespace

// Destroying a manager object empties the table for the rest of the process, so this runs in a
// child process.
TEST(OutputWatch, NotesEveryKindOfOutputAndPassesSinkLinesOn)
{
    kiges_test::record_messages();
    kiges_Mesg_Mngr manager;
    // The installed pointer is saved and put back at the end, since the replacement is a local
    // object and the shared pointer would otherwise dangle after the test.
    kiges_Mesg_Mngr* const installed = kiges_Shared::m_pMesgMngr;
    kiges_Shared::m_pMesgMngr = &manager;
    struct Case {
        const char* name;
        std::function<void()> print;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"sink line", [] { IGES_System::getSink() << "a line " << 7 << ZEMOStreamFormatter::endl; }},
        {"numbered message", [] { trax_MesgMgr::PrintMesg(824, 5); }},
        {"message object", [] { trax_MesgMgr::PrintMesg(traxMesg(2, 1, "text", 1)); }},
        {"host manager message", [&manager] { manager.postMesg(824, 5); }},
        {"assertion", [] { Hb_ErrMgr::doAssert("watched", 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed before the watch, so that the watch finds this stream in place, passes lines
        // on to it and gives it back to the sink. Reversing the order would leave nothing to
        // compare with.
        SinkCapture sink;
        bool quiet = false;
        {
            iges_outputWatch watch;
            c.print();
            // Read while the watch is alive; its scope then ends, so that the checks below see the
            // sink after the watch has let go of it.
            quiet = watch.quiet();
        }
        // The first case is the only quiet one. The numbered messages, the message object and the
        // assertion are noted although none of them writes a line to the sink.
        EXPECT_EQ(quiet, std::string(c.name) == "nothing");
        // The sink's line reached the stream installed before the watch, unchanged, and that
        // stream is the sink's again.
        EXPECT_EQ(sink.text(), std::string(c.name) == "sink line" ? "a line 7\n" : "");
        IGES_System::getSink() << "after" << ZEMOStreamFormatter::endl;
        EXPECT_EQ(sink.text().substr(sink.text().size() - 6), "after\n");
    }
    kiges_Shared::m_pMesgMngr = installed;
}

TEST(MessageManagerDeathTest, DestroyedManagerLeavesNoEntries)
{
    // The child exits with 0 when every check held and 1 otherwise, so the result comes back as
    // the exit code. The emptied table dies with the child, and the tests in the parent keep
    // theirs.
    EXPECT_EXIT(std::exit(destroyingTheManagerEmptiesTheTable() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------------------------------------
// Message log

class MessageLog : public ::testing::Test {
protected:
    // The open log is state of the whole process, so it is closed even when a failed ASSERT ends a
    // test early. TearDown also runs before m_dir is destroyed.
    void TearDown() override { close_trax_mesg_file(false); }
    kiges_test::TempDir m_dir;
};

TEST_F(MessageLog, CallbackWithoutLogWritesNothing)
{
    // Closing is allowed when no log is open, and it gives this test a known start whatever ran
    // before.
    close_trax_mesg_file(false);
    // The callback answers 1 when there is no log to write to and 0 when there is one. PrintMesg
    // hands this answer on through the recorder.
    EXPECT_EQ(trax_mesg_callback(traxMesg(0, 829, "text", 1)), 1);
    EXPECT_EQ(getLogFileName(), nullptr);
}

TEST_F(MessageLog, LinesArePrefixedBySeverity)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    const std::string name = m_dir.file("messages.log");
    init_trax_mesg_file(name.c_str());
    ASSERT_NE(getLogFileName(), nullptr);
    EXPECT_EQ(std::string(getLogFileName()), name);
    struct Row {
        const char* name;
        std::function<int()> print;
        std::string line;
    };
    const Row rows[] = {
        {"error", [] { return trax_MesgMgr::PrintMesg(829, 57); },
         "(ERROR): No Parameter Delimitor found at PD Section Line: 57\n"},
        {"fatal error", [] { return trax_MesgMgr::PrintMesg(801); },
         "(FATAL ERROR): Binary IGES File, could not be handled.\n"},
        {"warning", [] { return trax_MesgMgr::PrintMesg(856); }, "(Warning): Start Section Not Found.\n"},
        {"information with line feeds", [] { return trax_MesgMgr::PrintMesg(876, 12); },
         "\nTotal No. of Root  Entities   Written: 12\n\n"},
        {"unknown severity", [] { return trax_MesgMgr::PrintMesg(traxMesg(7, 5000, "odd", 1)); }, ""},
    };
    std::string expected;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.print(), 0);
        // Grows with each row, as the whole file is compared every time; a line lost or
        // overwritten earlier would show up too.
        expected += row.line;
        // Every line is flushed at once.
        EXPECT_EQ(kiges_test::read_file(name), expected);
    }
    EXPECT_EQ(messages.messages().size(), 5u);
    close_trax_mesg_file(true);
    EXPECT_EQ(getLogFileName(), nullptr);
    // After closing, the callback answers 1 again and the file keeps its contents.
    EXPECT_EQ(trax_mesg_callback(traxMesg(0, 829, "after close", 1)), 1);
    EXPECT_EQ(kiges_test::read_file(name), expected);
}

TEST_F(MessageLog, LongMessageIsLoggedWhole)
{
    kiges_test::record_messages();
    const std::string name = m_dir.file("long.log");
    init_trax_mesg_file(name.c_str());
    // 3010 characters, so a line cut to a fixed length would differ from the expected text.
    const std::string path = std::string(3000, 'd') + "/model.igs";
    EXPECT_EQ(trax_MesgMgr::PrintMesg(822, path.c_str()), 0);
    close_trax_mesg_file(false);
    EXPECT_EQ(kiges_test::read_file(name), "(ERROR): File open failed: " + path + "\n");
}

TEST_F(MessageLog, AdoptedStreamStaysOpenOnlyWhenKept)
{
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "closed");
        FILE* stream = std::fopen(m_dir.file(keep ? "kept.log" : "closed.log").c_str(), "w");
        ASSERT_NE(stream, nullptr);
        // Taken while the stream is surely open. After close_trax_mesg_file(false) the stream
        // pointer may no longer be used, but its number can still be tested.
        const int fd = ::fileno(stream);
        init_trax_mesg_file(stream);
        // A stream handed over by the caller has no name, so a null name doesn't mean that no log
        // is open: the next line is still written and answers 0.
        EXPECT_EQ(getLogFileName(), nullptr);
        EXPECT_EQ(trax_mesg_callback(traxMesg(1, 856, "adopted", 1)), 0);
        close_trax_mesg_file(keep);
        EXPECT_EQ(trax_mesg_callback(traxMesg(1, 856, "forgotten", 1)), 1);
        EXPECT_EQ(isOpenDescriptor(fd), keep);
        // With true the log only forgets the stream and the caller must close it. The file is read
        // before fclose, so the line had already been flushed.
        if (keep) {
            EXPECT_EQ(kiges_test::read_file(m_dir.file("kept.log")), "(Warning): adopted\n");
            std::fclose(stream);
        }
    }
}

TEST_F(MessageLog, OpeningAnotherLogClosesTheOneOpenedByName)
{
    const std::string first = m_dir.file("first.log");
    const std::string second = m_dir.file("second.log");
    // Counted before any log is open. With the second log open there may be one more than this;
    // two more would mean that the first had stayed open.
    const int descriptors = openDescriptorCount();
    init_trax_mesg_file(first.c_str());
    trax_mesg_callback(traxMesg(2, 870, "into first", 1));
    init_trax_mesg_file(second.c_str());
    EXPECT_EQ(openDescriptorCount(), descriptors + 1);
    trax_mesg_callback(traxMesg(2, 870, "into second", 1));
    // Its own name handed back must survive the release of the earlier name.
    init_trax_mesg_file(getLogFileName());
    ASSERT_NE(getLogFileName(), nullptr);
    EXPECT_EQ(std::string(getLogFileName()), second);
    // Opening by name starts the file afresh, even when it is the current log. "into second" is
    // therefore gone, and second.log ends up with "reopened" alone.
    trax_mesg_callback(traxMesg(2, 870, "reopened", 1));
    close_trax_mesg_file(false);
    EXPECT_EQ(openDescriptorCount(), descriptors);
    EXPECT_EQ(kiges_test::read_file(first), "into first\n");
    EXPECT_EQ(kiges_test::read_file(second), "reopened\n");
}

TEST_F(MessageLog, MissingOrUnopenableNameGoesToTheSink)
{
    SinkCapture sink;
    // The casts choose between the overloads for a name and for a stream, as a bare nullptr fits
    // both. Each reports the missing name to the sink.
    init_trax_mesg_file(static_cast<const char*>(nullptr));
    init_trax_mesg_file(static_cast<FILE*>(nullptr));
    const std::string bad = m_dir.file("no/such/folder/x.log");
    init_trax_mesg_file(bad.c_str());
    EXPECT_EQ(getLogFileName(), nullptr);
    // A failed open leaves no log behind, so the callback answers 1.
    EXPECT_EQ(trax_mesg_callback(traxMesg(0, 829, "nowhere", 1)), 1);
    EXPECT_EQ(sink.text(), "No IGES Message file name specified\nNo IGES Message file name specified\n" + bad +
                               ": Can't open Traxel Message file\n");
}

// ---------------------------------------------------------------------------------------------
// Default log file name

class LogFileName : public ::testing::Test {
protected:
    LogFileName() : m_cwd(m_dir.path()) {}

    // Derives the name and answers it (empty for none); the answer of the function goes to
    // `answer`.
    static std::string derive(const char* path, int* answer)
    {
        // Its address marks a name that was never set. Null can't serve for that, because null is
        // accepted as a result and read as an empty name.
        static char untouched;
        char* name = &untouched;
        *answer = make_iges_logfile_name(path, &name);
        if (name == &untouched) {
            ADD_FAILURE() << "the name was not set";
            return "";
        }
        const std::string result = name ? name : "";
        // The caller owns the name and releases it as an array, after copying it. Deleting null
        // does nothing.
        delete[] name;
        return result;
    }

    bool folderIsEmpty() const
    {
        DIR* folder = ::opendir(m_dir.path().c_str());
        if (!folder)
            return false;
        // Every folder lists "." and "..", so these don't count. A folder that can't be opened is
        // answered as not empty, which makes the test fail instead of passing unnoticed.
        bool empty = true;
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            empty = empty && (name == "." || name == "..");
        }
        ::closedir(folder);
        return empty;
    }

    // Declared before m_cwd, which is built from its path. Members are destroyed in reverse, so
    // the current folder is restored while this one still exists. The derived names are relative
    // and so refer to files in here.
    kiges_test::TempDir m_dir;
    kiges_test::ScopedCurrentDir m_cwd;
};

TEST_F(LogFileName, DerivedFromTheLastPathComponent)
{
    // Longer than the 128 characters a name once had room for.
    const std::string longComponent = std::string(200, 'n') + ".igs";
    struct Row {
        std::string path;
        std::string name;
    };
    // Both slashes separate, and whichever comes last counts. The last three characters of the
    // component become "log", whatever they are: "model.iges" loses "ges" and gives "model.ilog",
    // and "abc" gives just "log". A component shorter than three gets ".log" appended, so "ab"
    // gives "ab.log" and an empty one ".log".
    const Row rows[] = {
        {"/models/assembly/part.igs", "part.log"},
        {"C:\\models\\model.iges", "model.ilog"},
        {"a/b\\c.igs", "c.log"},
        {"a\\b/c.IGS", "c.log"},
        {"part.igs", "part.log"},
        {"abc", "log"},
        {"dir/ab", "ab.log"},
        {"x", "x.log"},
        {"folder/", ".log"},
        {"/deep/" + longComponent, std::string(200, 'n') + ".log"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        int answer = -1;
        EXPECT_EQ(derive(row.path.c_str(), &answer), row.name);
        EXPECT_EQ(answer, 1);
        EXPECT_TRUE(folderIsEmpty()) << "the test file was left behind";
    }
}

TEST_F(LogFileName, ExistingFileIsKept)
{
    // The name is taken already, but that is no obstacle: it is answered unchanged with 1, and
    // finding out whether it can be written must not empty the file.
    m_dir.write("part.log", "earlier log\n");
    int answer = -1;
    EXPECT_EQ(derive("/models/part.igs", &answer), "part.log");
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(kiges_test::read_file(m_dir.file("part.log")), "earlier log\n");
}

TEST_F(LogFileName, NeverTheInputItself)
{
    m_dir.write("cube.log", "an IGES file named like a log\n");
    // Exists beforehand, which doesn't stop it from being chosen for "cube.log". It serves as the
    // input itself further down.
    m_dir.write("cube.log.log", "");
    int answer = -1;
    // Read from the current folder, however the path is spelled: the input's name with
    // ".log" appended, as often as needed. The same name elsewhere is no clash.
    EXPECT_EQ(derive("cube.log", &answer), "cube.log.log");
    EXPECT_EQ(answer, 1);
    // The same file under an absolute path with "/./" in it, so comparing the two spellings as
    // text would miss the clash.
    EXPECT_EQ(derive((m_dir.path() + "/./cube.log").c_str(), &answer), "cube.log.log");
    // Swapping the last three characters gives "cube.log.log" again, which is the input, so
    // another ".log" is appended.
    EXPECT_EQ(derive("cube.log.log", &answer), "cube.log.log.log");
    EXPECT_EQ(derive("/elsewhere/cube.log", &answer), "cube.log");
    EXPECT_EQ(kiges_test::read_file(m_dir.file("cube.log")), "an IGES file named like a log\n");
}

TEST_F(LogFileName, NameThatCannotBeWrittenAnswersZero)
{
    // A folder of that name can't be opened for writing. The name is still derived and returned,
    // and only the answer 0 tells the caller that it is unusable.
    ASSERT_EQ(::mkdir(m_dir.file("part.log").c_str(), 0700), 0);
    int answer = -1;
    EXPECT_EQ(derive("/models/part.igs", &answer), "part.log");
    EXPECT_EQ(answer, 0);
    struct stat info {};
    // The folder must still be there, so clearing up after the attempt may not remove what it
    // didn't create.
    EXPECT_EQ(::stat(m_dir.file("part.log").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));

    // Longer than a file name may be.
    const std::string tooLong = std::string(300, 'n') + ".igs";
    // 304 characters, above the usual limit of 255 bytes for one file name.
    EXPECT_EQ(derive(tooLong.c_str(), &answer), std::string(300, 'n') + ".log");
    EXPECT_EQ(answer, 0);

    // Even without a path the name has to be set, or derive reports a failure.
    EXPECT_EQ(derive(nullptr, &answer), "");
    EXPECT_EQ(answer, 0);
    // With nowhere to put the name, the function answers 0.
    EXPECT_EQ(make_iges_logfile_name("part.igs", nullptr), 0);
}
