// The quick form of the real parser, shared by the parser and the parameter reader (which
// inlines it): the usual number (an optional sign, at most 19 digits with or without a point,
// an exponent of at most four digits, a mantissa below 2^53 and a decimal exponent of at most
// 22 either way) is one exact multiplication or division, correctly rounded. Anything else
// (blanks first, more digits, a larger exponent, no digit at all) is left to the general
// parser, which gives the same value wherever the quick form answers.
#pragma once

#include <cstdint>
#include <cstring>

namespace iges_numparse_detail {

inline bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// True for a character that introduces an exponent: E, e, D, d, or, with `anyLetter`, any
/// ASCII letter.
inline bool isExponentLetter(char c, bool anyLetter)
{
    if (anyLetter)
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

/// True when the 8 bytes at `p` are all decimal digits.
inline bool eightDigits(const char* p)
{
    std::uint64_t v = 0;
    std::memcpy(&v, p, 8);
    return ((v & 0xF0F0F0F0F0F0F0F0ULL) == 0x3030303030303030ULL) &&
           (((v + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) == 0x3030303030303030ULL);
}

/// The value of eight digit values (0 to 9), one a byte, the first byte most significant:
/// the digit pairs, then the pairs of pairs are combined by multiplication (little-endian).
inline std::uint32_t digitWordValue(std::uint64_t v)
{
    v = (v * 10) + (v >> 8);
    v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
        32;
    return static_cast<std::uint32_t>(v);
}

/// The value of the 8 decimal digits at `p` (first digit most significant).
inline std::uint32_t eightDigitValue(const char* p)
{
    std::uint64_t v = 0;
    std::memcpy(&v, p, 8);
    return digitWordValue(v - 0x3030303030303030ULL);
}

/// Adds the digits from `p` on to `mantissa`, one at a time; answers the first character that
/// is not a digit.
inline const char* takeDigitRun(const char* p, const char* end, std::uint64_t& mantissa)
{
    while (p < end && isDecimalDigit(*p)) {
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        ++p;
    }
    return p;
}

/// Adds the digits from `p` on to `mantissa`, eight at a time where it can (at most `steps`
/// times); answers the first character that is not a digit.
inline const char* takeDigits(const char* p, const char* end, std::uint64_t& mantissa,
                              int steps = 1 << 30)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; steps > 0 && end - p >= 8 && eightDigits(p); --steps) {
        mantissa = mantissa * 100000000 + eightDigitValue(p);
        p += 8;
    }
#else
    (void)steps;
#endif
    return takeDigitRun(p, end, mantissa);
}

/// Powers of ten that a double holds exactly.
inline constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

/// mantissa * 10^exponent, negated with `negative`, into `value` when one exact multiplication
/// or division gives it (a mantissa of at most 2^53, an exponent of at most 22 either way; a
/// zero mantissa with any exponent); false (nothing set) otherwise.
inline bool exactValue(std::uint64_t mantissa, int exponent, bool negative, double& value)
{
    if (mantissa > (std::uint64_t(1) << 53) || exponent < -22 || exponent > 22) {
        if (mantissa != 0)
            return false;
        exponent = 0;
    }
    double result = static_cast<double>(mantissa);
    if (exponent > 0)
        result *= kExactPowers[exponent];
    else if (exponent < 0)
        result /= kExactPowers[-exponent];
    value = negative ? -result : result;
    return true;
}

}  // namespace iges_numparse_detail

// Two forms of directory-entry fields read in one step: true with `value` set for that form
// only (every other text is left to iges_parseInt, which gives the same value for these).

/// A two-digit status field.
inline bool iges_quickTwoDigits(const char* text, int& value)
{
    using iges_numparse_detail::isDecimalDigit;
    if (!isDecimalDigit(text[0]) || !isDecimalDigit(text[1]))
        return false;
    value = (text[0] - '0') * 10 + (text[1] - '0');
    return true;
}

/// An eight-column field of seven blanks and a digit.
inline bool iges_quickDigitField(const char* field, int& value)
{
    if (std::memcmp(field, "       ", 7) != 0 || !iges_numparse_detail::isDecimalDigit(field[7]))
        return false;
    value = field[7] - '0';
    return true;
}

/// The number at the start of [text, end) in the quick form; false (nothing set) when the text
/// is not in that form. `stop` receives the end of the number.
template <bool anyLetter>
inline bool iges_quickReal(const char* text, const char* end, double& value, const char** stop)
{
    using namespace iges_numparse_detail;
    const char* p = text;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    // The mantissa may wrap for more than 19 digits: such a text is left to the general parser.
    std::uint64_t mantissa = 0;
    const char* const integer = p;
    p = takeDigitRun(p, end, mantissa);
    std::size_t digits = static_cast<std::size_t>(p - integer);
    std::size_t decimals = 0;
    if (p < end && *p == '.') {
        ++p;
        const char* const fraction = p;
        p = takeDigits(p, end, mantissa, 1);
        decimals = static_cast<std::size_t>(p - fraction);
        digits += decimals;
    }
    if (digits == 0 || digits > 19)
        return false;
    int exponent = -static_cast<int>(decimals);
    if (p < end && isExponentLetter(*p, anyLetter)) {
        const char* q = p + 1;
        bool expNegative = false;
        if (q < end && (*q == '+' || *q == '-')) {
            expNegative = *q == '-';
            ++q;
        }
        if (q < end && isDecimalDigit(*q)) {
            const char* const first = q;
            int expValue = 0;
            while (q < end && isDecimalDigit(*q)) {
                if (q - first >= 4)
                    return false;
                expValue = expValue * 10 + (*q - '0');
                ++q;
            }
            exponent += expNegative ? -expValue : expValue;
            p = q;
        }
    }
    if (!exactValue(mantissa, exponent, negative, value))
        return false;
    if (stop)
        *stop = p;
    return true;
}

namespace iges_numparse_detail {

/// True for an ASCII letter (any letter marks the exponent of a parameter's real).
inline bool isAsciiLetter(char c)
{
    return static_cast<unsigned char>((static_cast<unsigned char>(c) | 0x20) - 'a') < 26;
}

/// True for a byte that no step of a parameter's real takes: neither a digit, a letter, a
/// point nor a sign. Such a byte after a text stops iges_delimitedReal there.
inline bool endsEveryReal(char c)
{
    return !isDecimalDigit(c) && !isAsciiLetter(c) && c != '.' && c != '+' && c != '-';
}

/// The high bit of each byte of `x` (a word of bytes less "0") that is not a digit's value;
/// exact up to the first such byte (a borrow or carry only reaches the bytes after it).
inline std::uint64_t nonDigitBytes(std::uint64_t x)
{
    return (x | (x + 0x7676767676767676ULL)) & 0x8080808080808080ULL;
}

/// The value of the first `k` (1 to 8) digit values of `x`.
inline std::uint64_t leadingDigitsValue(std::uint64_t x, unsigned k)
{
    // Moved up so that zeros lead them.
    return digitWordValue(x << (64 - 8 * k));
}

/// 10^k for k of 0 to 7.
inline constexpr std::uint64_t kDigitScale[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

/// Adds the digits from `p` on to `mantissa`, eight bytes looked at in one step while eight
/// bytes can be read before `limit`; answers the first character that is not a digit, which
/// must come before `limit`.
inline const char* takeDelimitedDigits(const char* p, const char* limit, std::uint64_t& mantissa)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    while (limit - p >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        const std::uint64_t x = word - 0x3030303030303030ULL;
        const std::uint64_t stops = nonDigitBytes(x);
        if (stops == 0) {
            mantissa = mantissa * 100000000 + digitWordValue(x);
            p += 8;
            continue;
        }
        const unsigned k = static_cast<unsigned>(__builtin_ctzll(stops)) / 8;
        if (k != 0)
            mantissa = mantissa * kDigitScale[k] + leadingDigitsValue(x, k);
        return p + k;
    }
#else
    (void)limit;
#endif
    while (isDecimalDigit(*p)) {
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        ++p;
    }
    return p;
}

/// The usual shape of a real's digits at `p`, read from 17 bytes at once: at most 7 digits, a
/// point, then digits, 15 digits at most in all. `mantissa` becomes their value, `decimals`
/// the number after the point and `after` the first byte after them. False (nothing set) for
/// any other shape, or when fewer than 17 bytes can be read before `limit`.
inline bool pointedDigits(const char* p, const char* limit, std::uint64_t& mantissa, long& decimals,
                          const char*& after)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
    if (limit - p < 17)
        return false;
    std::uint64_t first = 0;
    std::memcpy(&first, p, 8);
    const std::uint64_t integerStops = nonDigitBytes(first - kZeros);
    if (integerStops == 0)
        return false;
    const unsigned integer = static_cast<unsigned>(__builtin_ctzll(integerStops)) / 8;
    if (static_cast<char>(first >> (8 * integer)) != '.')
        return false;
    // The digits without the point: the integer digits, then the bytes after the point.
    std::uint64_t shifted = 0;
    std::memcpy(&shifted, p + 1, 8);
    const std::uint64_t kept = (std::uint64_t(1) << (8 * integer)) - 1;
    const std::uint64_t low = ((first & kept) | (shifted & ~kept)) - kZeros;
    const std::uint64_t lowStops = nonDigitBytes(low);
    unsigned digits = 0;
    if (lowStops != 0) {
        digits = static_cast<unsigned>(__builtin_ctzll(lowStops)) / 8;
        if (digits == 0)
            return false;
        mantissa = leadingDigitsValue(low, digits);
    } else {
        std::uint64_t high = 0;
        std::memcpy(&high, p + 9, 8);
        high -= kZeros;
        const std::uint64_t highStops = nonDigitBytes(high);
        if (highStops == 0)
            return false;
        const unsigned more = static_cast<unsigned>(__builtin_ctzll(highStops)) / 8;
        mantissa = digitWordValue(low);
        if (more != 0)
            mantissa = mantissa * kDigitScale[more] + leadingDigitsValue(high, more);
        digits = 8 + more;
    }
    decimals = static_cast<long>(digits - integer);
    after = p + digits + 1;
    return true;
#else
    (void)p;
    (void)limit;
    (void)mantissa;
    (void)decimals;
    (void)after;
    return false;
#endif
}

}  // namespace iges_numparse_detail

/// The real of a parameter text at `text` that is followed by a byte for which endsEveryReal
/// holds (the parameter delimiter, a NUL): every step stops at that byte without a bound, and
/// bytes after it, up to `limit`, may be looked at but are never taken. The same number as
/// iges_quickReal<true> of the text, and false (nothing set) where that answers false.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline bool iges_delimitedReal(const char* text, const char* limit, double& value)
{
    using namespace iges_numparse_detail;
    const char* p = text;
    const bool negative = *p == '-';
    if (negative || *p == '+')
        ++p;
    std::uint64_t mantissa = 0;
    long exponent = 0;
    long decimals = 0;
    const char* after = nullptr;
    if (pointedDigits(p, limit, mantissa, decimals, after)) {
        exponent = -decimals;
        p = after;
    } else {
        // Any other shape. More than 19 digits may wrap the mantissa: such a text is refused.
        mantissa = 0;
        const char* const integer = p;
        // Integer parts are short: one digit at a time.
        while (isDecimalDigit(*p)) {
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
            ++p;
        }
        std::size_t digits = static_cast<std::size_t>(p - integer);
        if (*p == '.') {
            ++p;
            const char* const fraction = p;
            p = takeDelimitedDigits(p, limit, mantissa);
            digits += static_cast<std::size_t>(p - fraction);
            exponent = -(p - fraction);
        }
        if (digits == 0 || digits > 19)
            return false;
    }
    if (isAsciiLetter(*p)) {
        const char* q = p + 1;
        const bool expNegative = *q == '-';
        if (expNegative || *q == '+')
            ++q;
        if (isDecimalDigit(*q)) {
            const char* const first = q;
            int expValue = 0;
            do {
                if (q - first == 4)
                    return false;
                expValue = expValue * 10 + (*q - '0');
                ++q;
            } while (isDecimalDigit(*q));
            exponent += expNegative ? -expValue : expValue;
        }
    }
    return exactValue(mantissa, static_cast<int>(exponent), negative, value);
}
