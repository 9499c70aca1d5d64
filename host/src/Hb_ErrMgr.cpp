/*
 * Keeps the process-wide abort request and the list of recorded assertions. Work in progress polls
 * for an abort, which can be requested at once or set to fire after a number of polls.
 * s_pollsWatched mirrors whether polling can matter and is refreshed whenever that state changes.
 */
#include "Hb_ErrMgr.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

struct AbortState {
    bool requested = false;
    long pollsLeft = -1; // countdown to an abort, -1 when none
    std::vector<Hb_AssertReport> reports;
};

AbortState& state()
{
    // Built on first call, so it is ready even for code that runs during static initialization.
    static AbortState s;
    return s;
}

/// Whether a poll can change anything or answer true: a request or a countdown is pending.
bool pollsMatter()
{
    const AbortState& s = state();
    return s.requested || s.pollsLeft >= 0;
}

std::string withoutExtension(const char* source)
{
    std::string path = source ? source : "";
    std::size_t slash = path.find_last_of("/\\");
    std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "src/a.cpp" becomes "src/a", but
    // "lib.d/a" stays whole.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    return path;
}

} // namespace

bool Hb_ErrMgr::s_pollsWatched = false;

bool Hb_ErrMgr::pollAbort()
{
    AbortState& s = state();
    if (s.pollsLeft >= 0) {
        // A countdown of 2 lets two polls answer false and fires on the third; the request then
        // stays set until it is cleared.
        if (s.pollsLeft == 0) {
            s.requested = true;
            s.pollsLeft = -1;
        } else {
            --s.pollsLeft;
        }
        s_pollsWatched = pollsMatter();
    }
    return s.requested;
}

void Hb_ErrMgr::checkAbortWatched()
{
    if (pollAbort())
        throw ZEMOAbortException();
}

void Hb_ErrMgr::doAssert(const char* source, int line)
{
    state().reports.push_back({withoutExtension(source), line});
}

void Hb_ErrMgr::setAbortRequested(bool requested)
{
    state().requested = requested;
    // Setting or clearing the request also cancels a running countdown.
    state().pollsLeft = -1;
    s_pollsWatched = pollsMatter();
}

void Hb_ErrMgr::requestAbortAfterPolls(long polls)
{
    state().pollsLeft = polls < 0 ? -1 : polls;
    s_pollsWatched = pollsMatter();
}

const std::vector<Hb_AssertReport>& Hb_ErrMgr::assertionReports()
{
    return state().reports;
}

void Hb_ErrMgr::clearAssertionReports()
{
    state().reports.clear();
}

bool ZEMOCallbackShared::IsAborted()
{
    return Hb_ErrMgr::pollAbort();
}

void Hb_ErrMgr::raise(const char* text)
{
    throw Hb_Exception(text);
}

