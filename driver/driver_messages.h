// The numbered messages of one driver command: written to the message log (unless the user
// turned it off) and counted, so that the command can tell on screen how many errors and
// warnings it met and which.
#pragma once

#include <string>
#include <vector>

class ZEMOOutputStream;

namespace kiges_driver {

/// Installs the driver's message callback (once per process): every message goes to the
/// message log when one is open, and errors and warnings are counted.
void installMessageCounter();

/// While an object lives, messages are neither logged nor counted and the engine's diagnostic
/// lines are dropped: the driver's own look at a file (the scan and the trial write behind its
/// report of what was left out) is not the user's translation.
class QuietMessages {
public:
    QuietMessages();
    ~QuietMessages();
    QuietMessages(const QuietMessages&) = delete;
    QuietMessages& operator=(const QuietMessages&) = delete;

private:
    bool m_before;
    ZEMOOutputStream* m_sink;
};

/// Errors (fatal ones included) counted since the start.
int errorCount();
/// Warnings counted since the start.
int warningCount();
/// Prints "Messages: E errors, W warnings" and, when there are any, the distinct messages
/// with their counts: each text when there are at most `kListed` of them, else by message
/// number with one text as an example.
void printMessageSummary();

/// The message log of one command.
class MessageLog {
public:
    /// No log.
    MessageLog() = default;
    /// Opens the log `name` (created or emptied) for the library's messages.
    explicit MessageLog(const std::string& name);
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    /// The full path of the open log, or "" when none is open.
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

/// The default log name for `input` (in the current folder, named after it), never one of
/// the files in `others` (the input and the output): ".log" is appended while it would be.
/// Empty when no name can be written.
std::string defaultLogName(const std::string& input, const std::vector<std::string>& others);

/// Whether the paths name the same file, resolved as far as they exist (links, "..", a
/// relative folder); a path that does not exist yet compares by its resolved name.
bool sameFile(const std::string& a, const std::string& b);

} // namespace kiges_driver
