/*
 * Converts between UTF-8 and the UTF-16 text held by ZEMOString. Both directions go through one
 * code point at a time, splitting or joining surrogate pairs for values from 0x10000 up.
 */
#include "Hb_String.h"

ZEMOString ZEMOString::fromUtf8(const char* text)
{
    std::u16string out;
    if (!text)
        return ZEMOString(out);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned c = *p;
        // The replacement character stays in place if the byte matches none of the lead patterns,
        // such as a stray continuation byte.
        unsigned code = 0xFFFD;
        int extra = 0;
        if (c < 0x80) {
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            code = c & 0x07;
            extra = 3;
        }
        ++p;
        for (int i = 0; i < extra; ++i) {
            // The offending byte is not consumed, so the outer loop reads it as a new lead byte.
            // The terminating zero fails this test too, which stops a cut-off sequence from
            // running past the end.
            if ((*p & 0xC0) != 0x80) {
                code = 0xFFFD;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            code = (code << 6) | (*p & 0x3F);
            ++p;
        }
        if (code >= 0x10000) {
            // 0x1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return ZEMOString(out);
}

std::string ZEMOString::toUtf8() const
{
    std::string out;
    for (std::size_t i = 0; i < m_text.size(); ++i) {
        unsigned code = m_text[i];
        // The length test comes before the look at the next unit, so a high surrogate at the very
        // end is not paired.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < m_text.size() && m_text[i + 1] >= 0xDC00 &&
            m_text[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (m_text[i + 1] - 0xDC00);
            ++i;
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            // The lead byte takes the upper bits and the next byte the lower six: 0xE9 becomes C3
            // A9.
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}
