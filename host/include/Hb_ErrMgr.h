// Abort and assertion services of the host framework.
#pragma once

#include <string>
#include <vector>
#include "ZEMOError.h"

/// Thrown by Hb_ErrMgr::checkAbort when the host asked to stop. Every guard of the translator
/// that catches exceptions passes this one on unchanged.
class ZEMOAbortException {
public:
    ZEMOAbortException() = default;
    const char* what() const noexcept { return "translation aborted by the host"; }
};

/// The host's error exception: a failure inside a host service or a translator step that
/// stops that step. Carries one text, such as "Unknown_Error" or "Malformed_Data".
class Hb_Exception {
public:
    explicit Hb_Exception(const char* text) : m_text(text ? text : "") {}
    const char* what() const noexcept { return m_text.c_str(); }

private:
    std::string m_text;
};

/// One failed assertion as reported to the host.
struct Hb_AssertReport {
    std::string source; ///< source path without its extension
    int line;
};

class Hb_ErrMgr {
public:
    /// Throws ZEMOAbortException when the host asked to stop. Polled in the innermost loops:
    /// while no request and no countdown is pending, a poll is one test of a flag.
    static void checkAbort()
    {
        if (s_pollsWatched)
            checkAbortWatched();
    }
    /// True while a poll can change anything or answer true: a request or a countdown is
    /// pending. While false, leaving a poll out cannot be seen.
    static bool pollsWatched() { return s_pollsWatched; }
    /// Reports a failed assertion (source path, line) and returns.
    static void doAssert(const char* source, int line);
    /// Throws Hb_Exception carrying `text`.
    [[noreturn]] static void raise(const char* text);

    // Host-side controls (the driver and the tests play the host).
    /// Asks (true) or stops asking (false) the translation to abort.
    static void setAbortRequested(bool requested);
    /// Asks the translation to abort once `polls` more abort polls have been made (0: at the
    /// next poll); a negative number cancels the countdown.
    static void requestAbortAfterPolls(long polls);
    /// Assertions reported so far, oldest first.
    static const std::vector<Hb_AssertReport>& assertionReports();
    static void clearAssertionReports();

private:
    friend class ZEMOCallbackShared;
    /// One poll: counts a pending countdown down and answers whether the host asked to stop.
    static bool pollAbort();
    /// The poll when a request or a countdown is pending.
    static void checkAbortWatched();
    /// True while a request or a countdown is pending: only then can a poll change anything.
    static bool s_pollsWatched;
};

/// The host's own abort test, polled in long loops.
class ZEMOCallbackShared {
public:
    /// True when the host asked to stop.
    static bool IsAborted();
};
