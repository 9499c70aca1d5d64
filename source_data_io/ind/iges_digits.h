// Decimal digits of the writer's numbers, eight at a time: the fraction digits of reals and the
// right-aligned fields of directory entries and line sequence numbers.
#pragma once

#include "iges_bytescan.h"

#include <cstdint>
#include <cstring>

/// The eight decimal digits of `value` (below 10^8, leading zeros included) as one word of
/// digit values 0 to 9, the first digit in the lowest byte. The value is split into two halves
/// of four digits, each half into two pairs and each pair into two digits, side by side in the
/// lanes of the word (every quotient by a multiplication and a shift, exact for the lane's
/// range, and no lane's product reaches the next lane).
inline std::uint64_t iges_eightDigits(std::uint32_t value)
{
    const std::uint64_t halves = (value / 10000) | (static_cast<std::uint64_t>(value % 10000) << 32);
    const std::uint64_t hundreds = ((halves * 5243) >> 19) & 0x0000007F0000007FULL;
    const std::uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;
    return tens | ((pairs - tens * 10) << 8);
}

/// Writes `value` (below 10^14) as exactly fourteen digits at `at` and answers how many of
/// them, counted from the last, are zeros in a row (14 for 0).
inline int iges_putFourteenDigits(char* at, std::uint64_t value)
{
#if IGES_BYTESCAN_WORDS
    const std::uint64_t high = iges_eightDigits(static_cast<std::uint32_t>(value / 100000000));
    const std::uint64_t low = iges_eightDigits(static_cast<std::uint32_t>(value % 100000000));
    // The six digits of the high word first, then the eight of the low word over the two
    // bytes after them: each word is stored whole from its register.
    const std::uint64_t first = (high + 0x3030303030303030ULL) >> 16;
    const std::uint64_t last = low + 0x3030303030303030ULL;
    std::memcpy(at, &first, 8);
    std::memcpy(at + 6, &last, 8);
    // The last digit of each word lies in its highest byte: the zero bytes at the top are the
    // trailing zeros (the high word holds six digits, above two bytes that are always zero).
    if (low != 0)
        return __builtin_clzll(low) / 8;
    return high != 0 ? 8 + __builtin_clzll(high) / 8 : 14;
#else
    int trailing = 0;
    bool nonZero = false;
    for (int k = 13; k >= 0; --k) {
        const int digit = static_cast<int>(value % 10);
        at[k] = static_cast<char>('0' + digit);
        value /= 10;
        nonZero = nonZero || digit != 0;
        if (!nonZero)
            ++trailing;
    }
    return trailing;
#endif
}

/// Writes `value` right-aligned in the `width` columns (1 to 8) at `at`, the columns before it
/// filled with `pad` (as printf's "%8u" or "%08u" do); answers false, writing nothing, when
/// the value needs more columns.
inline bool iges_putDigitsRight(char* at, std::uint64_t value, int width, char pad)
{
    if (value >= 100000000)
        return false;
#if IGES_BYTESCAN_WORDS
    const std::uint64_t digits = iges_eightDigits(static_cast<std::uint32_t>(value));
    // The leading zeros are the zero bytes at the bottom of the word; 0 keeps one digit.
    const int leading = digits == 0 ? 7 : __builtin_ctzll(digits) / 8;
    if (8 - leading > width)
        return false;
    std::uint64_t text = digits + 0x3030303030303030ULL;
    if (pad != '0' && leading > 0) {
        const std::uint64_t mask = ~std::uint64_t(0) >> (64 - 8 * leading);
        text = (text & ~mask) | (0x0101010101010101ULL * static_cast<unsigned char>(pad) & mask);
    }
    // The last `width` bytes of the word, moved to its bottom and stored from the register.
    text >>= 8 * (8 - width);
    if (width == 8) {
        std::memcpy(at, &text, 8);
    } else if (width == 7) {
        const std::uint32_t four = static_cast<std::uint32_t>(text);
        const std::uint16_t two = static_cast<std::uint16_t>(text >> 32);
        std::memcpy(at, &four, 4);
        std::memcpy(at + 4, &two, 2);
        at[6] = static_cast<char>(text >> 48);
    } else {
        for (int k = 0; k < width; ++k, text >>= 8)
            at[k] = static_cast<char>(text & 0xff);
    }
    return true;
#else
    char text[8];
    int k = 8;
    do {
        text[--k] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (8 - k > width)
        return false;
    while (k > 8 - width)
        text[--k] = pad;
    std::memcpy(at, text + k, static_cast<std::size_t>(width));
    return true;
#endif
}

/// The text of a sequence number in 7 right-aligned columns, kept for the next number: lines are
/// numbered one after the other, and the number after the last one is counted up in its text.
class iges_SequenceText {
public:
    /// Writes `number` at `at` in 7 columns; false, writing nothing, when it needs more (or is
    /// negative).
    bool put(char* at, long long number)
    {
        constexpr long long kLargest = 9999999;
        if (m_number >= 0 && number == m_number + 1 && number <= kLargest) {
            int k = 6;
            while (m_text[k] == '9') {
                m_text[k] = '0';
                --k;
            }
            m_text[k] = m_text[k] == ' ' ? '1' : static_cast<char>(m_text[k] + 1);
        } else if (number < 0 || number > kLargest ||
                   !iges_putDigitsRight(m_text, static_cast<std::uint64_t>(number), 7, ' ')) {
            m_number = -1;
            return false;
        }
        m_number = number;
        std::memcpy(at, m_text, 7);
        return true;
    }

private:
    long long m_number = -1;
    char m_text[7] = {};
};
