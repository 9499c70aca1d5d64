// Observing the numbered messages a test provokes.
//
// The message manager takes the callback of its first initialisation for the life of the
// process, and every test of the process shares it. The recorder is that callback: the first
// use of MessageRecorder initialises the manager with it, and from then on every printed
// message is recorded (severity, id, formatted text) and also handed to the ready-made log
// callback trax_mesg_callback, so a test that opens a message log file sees the log lines too.
//
//   TEST(Scanner, ReportsBadSequenceNumber) {
//       kiges_test::MessageRecorder& messages = kiges_test::record_messages();  // cleared
//       ... run the code ...
//       EXPECT_TRUE(messages.has(853));
//       EXPECT_EQ(messages.ids(), (std::vector<int>{853, 861}));
//       EXPECT_EQ(messages.last(853)->text, "Incorrect Section Sequence No. at Line no. 3.");
//   }
//
// No test may call trax_MesgMgr::InitDatMesg (or IGES_DocumentTag::init) with its own callback
// before the recorder is first used; record_messages() fails the test when another callback
// was registered first.
#pragma once

#include <string>
#include <vector>

namespace kiges_test {

/// One printed message as the callback received it.
struct RecordedMessage {
    int severity;
    int id;
    std::string text;
};

/// The process-wide recording message callback.
class MessageRecorder {
public:
    /// The recorder; its first use initialises the message manager with the recording callback.
    static MessageRecorder& instance();

    /// True when the recording callback is the one the manager calls (nobody registered another
    /// callback first).
    bool isRegistered() const { return m_registered; }

    /// Forgets the messages recorded so far.
    void clear() { m_messages.clear(); }
    /// Every message recorded since the last clear(), oldest first.
    const std::vector<RecordedMessage>& messages() const { return m_messages; }
    /// Their ids, oldest first.
    std::vector<int> ids() const;
    /// How many recorded messages have `id`.
    int count(int id) const;
    bool has(int id) const { return count(id) > 0; }
    /// The latest recorded message with `id`, null when none.
    const RecordedMessage* last(int id) const;

    /// Whether messages are also handed to trax_mesg_callback (on by default; it writes only
    /// while a message log is open).
    void setForwardToLog(bool forward) { m_forwardToLog = forward; }

private:
    MessageRecorder();
    friend struct MessageRecorderAccess;

    std::vector<RecordedMessage> m_messages;
    bool m_registered = false;
    bool m_forwardToLog = true;
};

/// The recorder, cleared, with log forwarding on; fails the current test when the recording
/// callback is not the registered one.
MessageRecorder& record_messages();

}  // namespace kiges_test
