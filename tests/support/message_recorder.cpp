#include "message_recorder.h"

#include <gtest/gtest.h>

#include "trax_mesg.h"

namespace kiges_test {

namespace {

// Id of the probe message that tells whether the recording callback is the registered one.
constexpr int kProbeId = -4711;

// Set before the manager is initialised, so the callback always finds it.
MessageRecorder* g_recorder = nullptr;

}  // namespace

struct MessageRecorderAccess {
    static int callback(const traxMesg& message)
    {
        MessageRecorder& recorder = *g_recorder;
        if (message.id == kProbeId) {
            recorder.m_registered = true;
            return 0;
        }
        recorder.m_messages.push_back({message.severity, message.id, message.text.c_str()});
        return recorder.m_forwardToLog ? trax_mesg_callback(message) : 1;
    }
};

MessageRecorder::MessageRecorder() = default;

MessageRecorder& MessageRecorder::instance()
{
    if (!g_recorder) {
        g_recorder = new MessageRecorder();
        trax_MesgMgr::InitDatMesg(&MessageRecorderAccess::callback);
        // Reaches whichever callback was registered first, without touching the last message.
        trax_MesgMgr::PrintMesg(traxMesg(2, kProbeId, "message recorder probe", 1));
    }
    return *g_recorder;
}

std::vector<int> MessageRecorder::ids() const
{
    std::vector<int> result;
    for (const RecordedMessage& message : m_messages)
        result.push_back(message.id);
    return result;
}

int MessageRecorder::count(int id) const
{
    int n = 0;
    for (const RecordedMessage& message : m_messages)
        n += message.id == id ? 1 : 0;
    return n;
}

const RecordedMessage* MessageRecorder::last(int id) const
{
    for (auto it = m_messages.rbegin(); it != m_messages.rend(); ++it) {
        if (it->id == id)
            return &*it;
    }
    return nullptr;
}

MessageRecorder& record_messages()
{
    MessageRecorder& recorder = MessageRecorder::instance();
    EXPECT_TRUE(recorder.isRegistered())
        << "another message callback was registered before the message recorder";
    recorder.clear();
    recorder.setForwardToLog(true);
    return recorder;
}

}  // namespace kiges_test
