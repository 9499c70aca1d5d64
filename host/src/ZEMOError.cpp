/*
 * Formats printf-style messages and collects them in one list shared by the whole program, read
 * through reports() and kept until clearReports().
 */
#include "ZEMOError.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::vector<std::string>& texts()
{
    static std::vector<std::string> t;
    return t;
}

} // namespace

void ZEMOError::Printf(const char* format, ...)
{
    if (format == nullptr)
        return;
    va_list args;
    va_start(args, format);
    // Measuring uses up an argument list, so it works on a copy and args stays fresh for the real
    // formatting.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    if (length > 0) {
        // One extra character for the terminator, cut off again afterwards.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(&text[0], text.size(), format, args);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(args);
    texts().push_back(std::move(text));
}

const std::vector<std::string>& ZEMOError::reports()
{
    return texts();
}

void ZEMOError::clearReports()
{
    texts().clear();
}
