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

/// The value of the 8 decimal digits at `p` (first digit most significant): the digit pairs,
/// then the pairs of pairs are combined by multiplication (the bytes are read little-endian).
inline std::uint32_t eightDigitValue(const char* p)
{
    std::uint64_t v = 0;
    std::memcpy(&v, p, 8);
    v -= 0x3030303030303030ULL;
    v = (v * 10) + (v >> 8);
    v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
        32;
    return static_cast<std::uint32_t>(v);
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
