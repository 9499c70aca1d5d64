// Byte searches eight bytes at a time, for the reader's and the writer's record texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

/// Eight bytes searched in one step is possible on this machine (little-endian words).
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define IGES_BYTESCAN_WORDS 1
#else
#define IGES_BYTESCAN_WORDS 0
#endif

/// The eight bytes at `p` as one word, the first byte lowest.
inline std::uint64_t iges_loadWord(const char* p)
{
    std::uint64_t x = 0;
    std::memcpy(&x, p, 8);
    return x;
}

/// The high bit of every byte of `word` that equals `c`, and no other bit: a byte equal to
/// `c` becomes 0 in x, and exactly the zero bytes of x get their high bit (no carry crosses a
/// byte).
inline std::uint64_t iges_byteMatches(std::uint64_t word, char c)
{
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t x = word ^ (0x0101010101010101ULL * static_cast<unsigned char>(c));
    return ~(((x & kLow7) + kLow7) | x) & ~kLow7;
}

/// The index of the first byte of [text + from, text + length) that is `a` or `b`; `length`
/// when there is none.
inline std::size_t iges_findEither(const char* text, std::size_t from, std::size_t length, char a,
                                   char b)
{
    std::size_t k = from;
#if IGES_BYTESCAN_WORDS
    for (; k + 8 <= length; k += 8) {
        const std::uint64_t word = iges_loadWord(text + k);
        const std::uint64_t found = iges_byteMatches(word, a) | iges_byteMatches(word, b);
        if (found != 0)
            return k + static_cast<std::size_t>(__builtin_ctzll(found)) / 8;
    }
#endif
    for (; k < length; ++k) {
        if (text[k] == a || text[k] == b)
            return k;
    }
    return length;
}

/// One past the last byte of [text + from, text + to) that is `a` or `b`; `from` when there is
/// none.
inline std::size_t iges_afterLastEither(const char* text, std::size_t from, std::size_t to, char a,
                                        char b)
{
    std::size_t k = to;
#if IGES_BYTESCAN_WORDS
    for (; k >= from + 8; k -= 8) {
        const std::uint64_t word = iges_loadWord(text + k - 8);
        const std::uint64_t found = iges_byteMatches(word, a) | iges_byteMatches(word, b);
        if (found != 0)
            return k - 8 + static_cast<std::size_t>(63 - __builtin_clzll(found)) / 8 + 1;
    }
#endif
    for (; k > from; --k) {
        if (text[k - 1] == a || text[k - 1] == b)
            return k;
    }
    return from;
}
