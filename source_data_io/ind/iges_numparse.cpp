// Number and Hollerith parsing of IGES texts.
#include "iges_numparse.h"
#include "iges_bytescan.h"
#include "iges_numparse_quick.h"

#include <locale.h>

#include <charconv>
#include <climits>
#include <cstring>
#include <cstdint>
#include <string>
#include <system_error>

namespace {

/// The character at `p`, or NUL at the end of the range.
inline char at(const char* p, const char* end)
{
    return (end && p >= end) ? '\0' : *p;
}

/// The character at `p` of a range with a known end, or NUL at the end.
inline char peek(const char* p, const char* end)
{
    return p < end ? *p : '\0';
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

std::size_t iges_boundedLength(const char* text, const char* end)
{
    if (!text)
        return 0;
    const char* p = text;
    while (at(p, end) != '\0')
        ++p;
    return static_cast<std::size_t>(p - text);
}

namespace {

using iges_numparse_detail::exactValue;
using iges_numparse_detail::takeDigits;
using iges_numparse_detail::isExponentLetter;

/// The general conversion: the number is normalised into the form std::from_chars takes.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
bool parseRealExact(const char* text, const char* end, bool anyLetter, double& value,
                    const char** stop)
{
    value = 0.0;
    if (stop)
        *stop = text;
    if (!text)
        return false;

    const char* p = text;
    while (isBlank(at(p, end)))
        ++p;

    // The number is copied into `normal` in the form std::from_chars takes: no "+", the
    // exponent letter "e". The decimal exponent is estimated alongside, to tell an overflow
    // from an underflow when the value is out of range.
    std::string normal;
    bool negative = false;
    if (at(p, end) == '+' || at(p, end) == '-') {
        negative = at(p, end) == '-';
        if (negative)
            normal += '-';
        ++p;
    }

    long magnitude = 0;      // decimal exponent of the leading significant digit, plus one
    bool significant = false;
    int digits = 0;
    while (isDigit(at(p, end))) {
        if (significant || *p != '0') {
            significant = true;
            if (magnitude < LONG_MAX / 4)
                ++magnitude;
        }
        normal += *p++;
        ++digits;
    }
    if (at(p, end) == '.') {
        normal += '.';
        ++p;
        while (isDigit(at(p, end))) {
            if (!significant) {
                if (*p != '0')
                    significant = true;
                else if (magnitude > -LONG_MAX / 4)
                    --magnitude;
            }
            normal += *p++;
            ++digits;
        }
    }
    if (digits == 0)
        return false;

    const char c = at(p, end);
    if (isExponentLetter(c, anyLetter)) {
        const char* q = p + 1;
        std::string exponent = "e";
        bool expNegative = false;
        if (at(q, end) == '+' || at(q, end) == '-') {
            expNegative = at(q, end) == '-';
            if (expNegative)
                exponent += '-';
            ++q;
        }
        if (isDigit(at(q, end))) {
            long expValue = 0;
            while (isDigit(at(q, end))) {
                if (expValue < LONG_MAX / 20)
                    expValue = expValue * 10 + (*q - '0');
                exponent += *q++;
            }
            normal += exponent;
            magnitude += expNegative ? -expValue : expValue;
            p = q;
        }
    }

    double result = 0.0;
    const char* first = normal.data();
    const char* last = normal.data() + normal.size();
    const std::from_chars_result r = std::from_chars(first, last, result, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        if (significant && magnitude > 0)
            return false;  // beyond the range of a double
        result = negative ? -0.0 : 0.0;
    } else if (r.ec != std::errc() || r.ptr != last) {
        return false;
    }
    value = result;
    if (stop)
        *stop = p;
    return true;
}

/// The start of the number in [text, end): blanks passed, then an optional sign (`negative`
/// tells which). A null `end` becomes the position of the text's terminating NUL.
inline const char* numberStart(const char* text, const char*& end, bool& negative)
{
    if (!end)
        end = text + std::strlen(text);
    const char* p = text;
#if IGES_BYTESCAN_WORDS
    // Blanks eight at a time: the fields of a directory entry are right-aligned in 8 columns.
    constexpr std::uint64_t kAll = 0x8080808080808080ULL;
    while (end - p >= 8) {
        const std::uint64_t word = iges_loadWord(p);
        const std::uint64_t blanks = iges_byteMatches(word, ' ') | iges_byteMatches(word, '\t');
        if (blanks != kAll) {
            p += static_cast<std::size_t>(__builtin_ctzll(~blanks & kAll)) / 8;
            break;
        }
        p += 8;
    }
#endif
    while (isBlank(peek(p, end)))
        ++p;
    negative = false;
    if (peek(p, end) == '+' || peek(p, end) == '-') {
        negative = *p == '-';
        ++p;
    }
    return p;
}

/// The usual number: at most 19 significant digits whose value a double holds exactly
/// (below 2^53) and a decimal exponent within the exact powers of ten. One multiplication or
/// division of two exact doubles is then correctly rounded, the same value the general
/// conversion gives. Any other text goes to parseRealExact.
template <bool anyLetter>
bool parseReal(const char* text, const char* end, double& value, const char** stop)
{
    if (text && end && iges_quickReal<anyLetter>(text, end, value, stop))
        return true;
    value = 0.0;
    if (stop)
        *stop = text;
    if (!text)
        return false;
    bool negative = false;
    const char* p = numberStart(text, end, negative);
    // Leading zeros carry no digit of the mantissa; the digits after them do.
    std::uint64_t mantissa = 0;
    const char* const integerStart = p;
    while (p < end && *p == '0')
        ++p;
    const char* significantStart = p;
    p = takeDigits(p, end, mantissa);
    long significant = p - significantStart;
    long digits = p - integerStart;
    int exponent = 0;
    if (p < end && *p == '.') {
        ++p;
        const char* const fractionStart = p;
        if (mantissa == 0) {
            while (p < end && *p == '0')
                ++p;
        }
        significantStart = p;
        p = takeDigits(p, end, mantissa);
        significant += p - significantStart;
        digits += p - fractionStart;
        if (p - fractionStart > 100000)
            return parseRealExact(text, end, anyLetter, value, stop);
        exponent = -static_cast<int>(p - fractionStart);
    }
    if (digits == 0)
        return false;
    if (significant > 19)
        return parseRealExact(text, end, anyLetter, value, stop);
    if (isExponentLetter(peek(p, end), anyLetter)) {
        const char* q = p + 1;
        bool expNegative = false;
        if (peek(q, end) == '+' || peek(q, end) == '-') {
            expNegative = peek(q, end) == '-';
            ++q;
        }
        if (isDigit(peek(q, end))) {
            int expValue = 0;
            while (isDigit(peek(q, end))) {
                if (expValue > 100000)
                    return parseRealExact(text, end, anyLetter, value, stop);
                expValue = expValue * 10 + (*q - '0');
                ++q;
            }
            exponent += expNegative ? -expValue : expValue;
            p = q;
        }
    }
    if (!exactValue(mantissa, exponent, negative, value))
        return parseRealExact(text, end, anyLetter, value, stop);
    if (stop)
        *stop = p;
    return true;
}

}  // namespace

bool iges_parseReal(const char* text, const char* end, double& value, const char** stop)
{
    return parseReal<false>(text, end, value, stop);
}

bool iges_parseParamReal(const char* text, const char* end, double& value, const char** stop)
{
    return parseReal<true>(text, end, value, stop);
}

namespace {

/// The usual fixed field of eight columns read in one step: blanks, then an optional sign, then
/// digits up to the field's end. `value` becomes the number; false (nothing set) for any other
/// field (blanks only included).
bool alignedFieldInt(const char* field, int& value)
{
#if IGES_BYTESCAN_WORDS
    constexpr std::uint64_t kAll = 0x8080808080808080ULL;
    const std::uint64_t word = iges_loadWord(field);
    const std::uint64_t blanks = iges_byteMatches(word, ' ') | iges_byteMatches(word, '\t');
    if (blanks == kAll)
        return false;
    // Blank bytes, then the first other one: the sign or the first digit.
    std::size_t first = static_cast<std::size_t>(__builtin_ctzll(~blanks & kAll)) / 8;
    const char lead = field[first];
    const bool negative = lead == '-';
    if (lead == '-' || lead == '+')
        ++first;
    if (first == 8)
        return false;
    // The bytes before `first` become "0" (leading zeros); then every byte must be a digit.
    constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
    const std::uint64_t kept = ~std::uint64_t(0) << (8 * first);
    const std::uint64_t x = ((word & kept) | (kZeros & ~kept)) - kZeros;
    if (iges_numparse_detail::nonDigitBytes(x) != 0)
        return false;
    const int magnitude = static_cast<int>(iges_numparse_detail::digitWordValue(x));
    value = negative ? -magnitude : magnitude;
    return true;
#else
    (void)field;
    (void)value;
    return false;
#endif
}

}  // namespace

bool iges_parseInt(const char* text, const char* end, int& value, const char** stop)
{
    // The fields of a directory entry: two status digits, or eight right-aligned columns.
    if ((text && end && end - text == 2 && iges_quickTwoDigits(text, value)) ||
        (text && end && end - text == 8 &&
         (iges_quickDigitField(text, value) || alignedFieldInt(text, value)))) {
        if (stop)
            *stop = end;
        return true;
    }
    value = 0;
    if (stop)
        *stop = text;
    if (!text)
        return false;
    bool negative = false;
    const char* p = numberStart(text, end, negative);
    if (!isDigit(peek(p, end)))
        return false;
    long long result = 0;
    while (isDigit(peek(p, end))) {
        result = result * 10 + (*p - '0');
        if (result > static_cast<long long>(INT_MAX) + 1)
            return false;
        ++p;
    }
    if (negative)
        result = -result;
    if (result > INT_MAX || result < INT_MIN)
        return false;
    value = static_cast<int>(result);
    if (stop)
        *stop = p;
    return true;
}

bool iges_parseHollerithCount(const char* text, const char* end, int& count, const char** body)
{
    count = 0;
    if (body)
        *body = text;
    if (!text || !isDigit(at(text, end)))
        return false;
    const char* p = text;
    long long n = 0;
    while (isDigit(at(p, end))) {
        n = n * 10 + (*p - '0');
        if (n > INT_MAX)
            return false;
        ++p;
    }
    if (at(p, end) != 'H')
        return false;
    count = static_cast<int>(n);
    if (body)
        *body = p + 1;
    return true;
}

iges_ClassicLocaleScope::iges_ClassicLocaleScope()
{
    static const locale_t classic = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (classic)
        m_previous = ::uselocale(classic);
}

iges_ClassicLocaleScope::~iges_ClassicLocaleScope()
{
    if (m_previous)
        ::uselocale(static_cast<locale_t>(m_previous));
}
