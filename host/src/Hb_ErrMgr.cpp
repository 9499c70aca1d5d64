#include "Hb_ErrMgr.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

struct AbortState {
    bool requested = false;
    long pollsLeft = -1; // countdown to an abort, -1 when none
    std::vector<Hb_AssertReport> reports;
    std::vector<std::string> errors;
};

AbortState& state()
{
    static AbortState s;
    return s;
}

// One poll of the host's abort request, counting down a pending request.
bool pollAbort()
{
    AbortState& s = state();
    if (s.pollsLeft >= 0) {
        if (s.pollsLeft == 0) {
            s.requested = true;
            s.pollsLeft = -1;
        } else {
            --s.pollsLeft;
        }
    }
    return s.requested;
}

std::string withoutExtension(const char* source)
{
    std::string path = source ? source : "";
    std::size_t slash = path.find_last_of("/\\");
    std::size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    return path;
}

} // namespace

void Hb_ErrMgr::checkAbort()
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
    state().pollsLeft = -1;
}

void Hb_ErrMgr::requestAbortAfterPolls(long polls)
{
    state().pollsLeft = polls < 0 ? -1 : polls;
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
    return pollAbort();
}

void Hb_ErrMgr::raise(const char* text)
{
    throw Hb_Exception(text);
}

void ZEMOError::Printf(const char* format, ...)
{
    std::string text;
    if (format) {
        va_list arguments;
        va_start(arguments, format);
        va_list measure;
        va_copy(measure, arguments);
        int length = std::vsnprintf(nullptr, 0, format, measure);
        va_end(measure);
        if (length > 0) {
            text.resize(static_cast<std::size_t>(length) + 1);
            std::vsnprintf(&text[0], text.size(), format, arguments);
            text.resize(static_cast<std::size_t>(length));
        }
        va_end(arguments);
    }
    state().errors.push_back(text);
}

const std::vector<std::string>& ZEMOError::reports()
{
    return state().errors;
}

void ZEMOError::clearReports()
{
    state().errors.clear();
}
