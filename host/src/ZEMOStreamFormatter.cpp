/*
 * Turns text, characters and numbers into bytes on the held stream. Each overload ends in put,
 * which does nothing without a stream or for zero length, and returns the formatter so that calls
 * chain. The narrower integers are widened and share one conversion per signedness.
 */
#include "ZEMOStreamFormatter.h"

#include <cstring>

const ZEMOStreamFormatter::EndLine ZEMOStreamFormatter::endl{};

void ZEMOStreamFormatter::put(const char* text, std::size_t length)
{
    if (m_stream && length)
        m_stream->write(text, length);
}

ZEMOStreamFormatter& ZEMOStreamFormatter::operator<<(const char* text)
{
    // strlen needs a real string, so a null pointer prints nothing.
    if (text)
        put(text, std::strlen(text));
    return *this;
}

ZEMOStreamFormatter& ZEMOStreamFormatter::operator<<(const std::string& text)
{
    put(text.data(), text.size());
    return *this;
}

ZEMOStreamFormatter& ZEMOStreamFormatter::operator<<(char c)
{
    put(&c, 1);
    return *this;
}

ZEMOStreamFormatter& ZEMOStreamFormatter::operator<<(int value)
{
    return *this << static_cast<long long>(value);
}

ZEMOStreamFormatter& ZEMOStreamFormatter::operator<<(long value)
{
    return *this << static_cast<long long>(value);
}

ZEMOStreamFormatter& ZEMOStreamFormatter::operator<<(long long value)
{
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so n stays below the
    // buffer size and put reads only written bytes.
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, "%lld", value);
    put(buffer, static_cast<std::size_t>(n));
    return *this;
}

ZEMOStreamFormatter& ZEMOStreamFormatter::operator<<(unsigned value)
{
    return *this << static_cast<unsigned long>(value);
}

ZEMOStreamFormatter& ZEMOStreamFormatter::operator<<(unsigned long value)
{
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, "%lu", value);
    put(buffer, static_cast<std::size_t>(n));
    return *this;
}

ZEMOStreamFormatter& ZEMOStreamFormatter::operator<<(double value)
{
    char buffer[64];
    // Fifteen significant digits keep 0.1 as "0.1"; seventeen would give 0.10000000000000001.
    int n = std::snprintf(buffer, sizeof buffer, "%.15g", value);
    put(buffer, static_cast<std::size_t>(n));
    return *this;
}

ZEMOStreamFormatter& ZEMOStreamFormatter::operator<<(const EndLine&)
{
    put("\n", 1);
    // put tests the stream only for its own write, so the flush needs its own test.
    if (m_stream)
        m_stream->flush();
    return *this;
}
