// The client abort test, the shared translator state and the translator's exception.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "iges_abort.h"
#include "iges_abort_testing.h"
#include "IGES_System.h"
#include "MessageHandler.h"
#include "scan_fixture.h"
#include "ZEMOStreamFormatter.h"

namespace {

using kiges_test::SinkCapture;

// Answers of the client callback, one per call; 0 once they run out.
std::vector<int> g_answers;
int g_calls = 0;
int scriptedCallback()
{
    // The index is checked before the vector is read, so calls beyond the script answer 0 instead
    // of reading past its end.
    const int answer = g_calls < static_cast<int>(g_answers.size()) ? g_answers[static_cast<std::size_t>(g_calls)] : 0;
    ++g_calls;
    return answer;
}
int otherCallback()
{
    ++g_calls;
    return 0;
}

// The abort flag and the callback are process-wide and the flag is sticky, so they are reset on
// both sides of each test; otherwise one aborting test would make the later ones abort too.
class ClientAbort : public ::testing::Test {
protected:
    void SetUp() override
    {
        iges_testing_resetAbort();
        g_answers.clear();
        g_calls = 0;
    }
    void TearDown() override { iges_testing_resetAbort(); }
};

}  // namespace

TEST_F(ClientAbort, NoCallbackNeverAborts)
{
    EXPECT_EQ(iges_get_callback_function(), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(iges_isAborted());
}

TEST_F(ClientAbort, AbortStaysSetOnceSeen)
{
    // The first two calls answer 0 and the third answers 1. The two zeros after it would show up
    // as a cleared abort if the callback were asked again, and g_calls would pass 3.
    g_answers = {0, 0, 1, 0, 0};
    iges_set_callback_function(&scriptedCallback);
    EXPECT_EQ(iges_get_callback_function(), &scriptedCallback);
    EXPECT_FALSE(iges_isAborted());
    EXPECT_FALSE(iges_isAborted());
    EXPECT_TRUE(iges_isAborted());
    EXPECT_TRUE(iges_isAborted());
    EXPECT_EQ(g_calls, 3) << "the callback is not consulted after an abort";

    // Neither another callback nor none at all clears a seen abort, and the new callback is not
    // called, so the count stays at 3.
    iges_set_callback_function(&otherCallback);
    EXPECT_TRUE(iges_isAborted());
    iges_set_callback_function(nullptr);
    EXPECT_EQ(iges_get_callback_function(), nullptr);
    EXPECT_TRUE(iges_isAborted());
    EXPECT_EQ(g_calls, 3);
}

TEST_F(ClientAbort, AnyNonZeroAnswerAborts)
{
    // A negative answer shows that the test is for non-zero, not for greater than zero.
    g_answers = {-3};
    iges_set_callback_function(&scriptedCallback);
    EXPECT_TRUE(iges_isAborted());
}

TEST_F(ClientAbort, TestingResetClearsFlagAndCallback)
{
    g_answers = {1};
    iges_set_callback_function(&scriptedCallback);
    ASSERT_TRUE(iges_isAborted());
    iges_testing_resetAbort();
    EXPECT_EQ(iges_get_callback_function(), nullptr);
    EXPECT_FALSE(iges_isAborted());
}

// ---------------------------------------------------------------------------------------------
// Host-installed manager and the translator's exception

namespace {

// Messages are kept by value so that they can be checked after the manager has moved on. The
// answer 9 differs from the manager's own 1, which lets a test tell whose answer postMesg
// returned.
std::vector<traxMesg> g_posted;
int recordPosted(const traxMesg& message)
{
    g_posted.push_back(message);
    return 9;
}

bool g_hostAborts = false;
bool hostAbortTest()
{
    return g_hostAborts;
}

class RecordingHandler : public MessageHandler {
public:
    void ReportInfo2(const char* key, const char* text) override { m_reports.emplace_back(key, text); }
    std::vector<std::pair<std::string, std::string>> m_reports;
};

// The tests install pointers to managers and handlers on their own stack, so TearDown must clear
// these pointers or the next user of the shared state would follow a dangling one.
class SharedState : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_posted.clear();
        g_hostAborts = false;
    }
    void TearDown() override
    {
        kiges_Shared::m_AbortCallback = nullptr;
        kiges_Shared::m_pMesgMngr = nullptr;
        KrTransMessageHandler::SetInstance(nullptr);
    }
};

}  // namespace

TEST_F(SharedState, NothingInstalledAtLoad)
{
    EXPECT_EQ(kiges_Shared::m_AbortCallback, nullptr);
    EXPECT_EQ(kiges_Shared::m_pMesgMngr, nullptr);
    EXPECT_EQ(kiges_Shared::m_ProgressStatus, kiges_ProgressIdle);
    EXPECT_FALSE(kiges_Shared::IsAborted());
    // An installed abort test that answers false leaves IsAborted answering false without an
    // exception.
    kiges_Shared::m_AbortCallback = &hostAbortTest;
    EXPECT_FALSE(kiges_Shared::IsAborted());
}

TEST_F(SharedState, HostAbortThrowsThroughTheInstalledManager)
{
    kiges_Mesg_Mngr manager(&recordPosted);
    RecordingHandler handler;
    KrTransMessageHandler::SetInstance(&handler);
    kiges_Shared::m_pMesgMngr = &manager;
    kiges_Shared::m_AbortCallback = &hostAbortTest;
    g_hostAborts = true;
    SinkCapture sink;
    // One abort is expected to reach the sink once but the posting callback and the handler twice
    // each, so a change in how often a message is reported shows up in the counts below.
    try {
        kiges_Shared::IsAborted();
        FAIL() << "no exception";
    } catch (const kiges_Exception& e) {
        // Id -1 has no record: the manager reports 852 and the exception carries its text.
        EXPECT_EQ(e.severity, 1);
        EXPECT_EQ(e.id, 852);
        EXPECT_EQ(e.flag, 1);
        EXPECT_STREQ(e.text.c_str(), "Message not found, id: -1");
        // The copy is checked as well because an exception object may be copied while it is thrown
        // and caught, and its text must survive that.
        const kiges_Exception copy = e;
        EXPECT_STREQ(copy.text.c_str(), "Message not found, id: -1");
    }
    EXPECT_EQ(sink.text(), "Message not found, id: -1\n");
    ASSERT_EQ(g_posted.size(), 2u);
    for (const traxMesg& message : g_posted)
        EXPECT_STREQ(message.text.c_str(), "Message not found, id: -1");
    ASSERT_EQ(handler.m_reports.size(), 2u);
    EXPECT_EQ(handler.m_reports[0].first, "KRTRANS_GENERAL");
    EXPECT_EQ(handler.m_reports[0].second, "Message not found, id: -1");
}

TEST_F(SharedState, ExceptionWithoutManagerKeepsTheDefaultRecord)
{
    SinkCapture sink;
    // With no manager installed, neither the id 829 nor the argument 57 is used: the result is the
    // default record with severity 2, id 0 and flag 2.
    const kiges_Exception e(829, 1, 57);
    EXPECT_EQ(e.severity, 2);
    EXPECT_EQ(e.id, 0);
    EXPECT_EQ(e.flag, 2);
    EXPECT_STREQ(e.text.c_str(), "Default Message");
    EXPECT_EQ(sink.text(), "Default Message\n");
}

TEST_F(SharedState, ExceptionFormatsItsArgumentsOnlyWithANonZeroFlag)
{
    kiges_Mesg_Mngr manager(&recordPosted);
    kiges_Shared::m_pMesgMngr = &manager;
    SinkCapture sink;
    // The second argument is the flag. With 1 the value 57 is put into the text of record 829;
    // with 0, as for 861 below, the text is taken as it stands and no arguments are read.
    const kiges_Exception withArguments(829, 1, 57);
    EXPECT_EQ(withArguments.severity, 0);
    EXPECT_EQ(withArguments.id, 829);
    EXPECT_STREQ(withArguments.text.c_str(), "No Parameter Delimitor found at PD Section Line: 57");
    const kiges_Exception plain(861, 0);
    EXPECT_EQ(plain.id, 861);
    EXPECT_STREQ(plain.text.c_str(), "Terminate section not found.");
    EXPECT_EQ(sink.text(), "No Parameter Delimitor found at PD Section Line: 57\nTerminate section not found.\n");
}

TEST_F(SharedState, ManagerPostsFormatsAndRemembers)
{
    kiges_Mesg_Mngr withCallback(&recordPosted);
    RecordingHandler handler;
    KrTransMessageHandler::SetInstance(&handler);
    // A path of 4004 characters must come through whole, both in the remembered message and in the
    // one given to the callback.
    const std::string longPath = std::string(4000, 'q') + ".igs";
    EXPECT_EQ(withCallback.postMesg(820, longPath.c_str()), 9);
    const traxMesg last = withCallback.getLastMesg();
    EXPECT_EQ(last.id, 820);
    EXPECT_EQ(last.severity, 0);
    EXPECT_EQ(last.text.str(), "Not a valid IGES file: " + longPath);
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].text.str(), last.text.str());
    EXPECT_EQ(handler.m_reports.size(), 1u);

    // Without a callback the host's handler hears nothing and the answer is 1.
    kiges_Mesg_Mngr silent(nullptr);
    EXPECT_EQ(silent.postMesg(854, 4), 1);
    EXPECT_STREQ(silent.getLastMesg().text.c_str(), "Total No. of Unsupported entities: 4");
    EXPECT_EQ(handler.m_reports.size(), 1u);
}

TEST_F(SharedState, ManagerWithoutRecords)
{
    // The second argument false leaves the table empty. Asking for 852 itself then answers a
    // placeholder and posts nothing, whereas the unknown id 5 falls back to 852 and posts it once.
    kiges_Mesg_Mngr manager(&recordPosted, false);
    const traxMesg notFound = manager.findMesg(852);
    EXPECT_EQ(notFound.severity, 2);
    EXPECT_EQ(notFound.id, 852);
    EXPECT_STREQ(notFound.text.c_str(), "Uninitialized message");
    EXPECT_TRUE(g_posted.empty());

    const traxMesg missing = manager.findMesg(5);
    EXPECT_EQ(missing.id, 852);
    EXPECT_STREQ(missing.text.c_str(), "Uninitialized message");
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].id, 852);
}

TEST_F(SharedState, ManagerTableGrowsWithoutLosingTexts)
{
    kiges_Mesg_Mngr manager(nullptr, false);
    // The ids run from 5000 to 5099, each with its own text, so a record lost or mixed up while
    // the table grows is noticed. The extra record for 5000 is added last and must stay hidden,
    // because the first match wins.
    for (int i = 0; i < 100; ++i)
        manager.addMesg(traxMesg(1, 5000 + i, ("m" + std::to_string(i) + " %d").c_str(), 1));
    manager.addMesg(traxMesg(0, 5000, "a second 5000 is never found", 1));
    for (int i = 0; i < 100; ++i) {
        const traxMesg record = manager.findMesg(5000 + i);
        EXPECT_EQ(record.id, 5000 + i);
        EXPECT_EQ(record.text.str(), "m" + std::to_string(i) + " %d");
    }
    // The stored text for 5042 is "m42 %d", which the argument 7 turns into "m42 7".
    EXPECT_EQ(manager.postMesg(5042, 7), 1);
    EXPECT_STREQ(manager.getLastMesg().text.c_str(), "m42 7");
}
