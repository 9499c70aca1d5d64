/*
 * Switches the numeric locale to "C" in nestable pairs, and converts UTF-16 text to the multibyte
 * encoding of the current locale. Each SetNumericC needs one RestoreNumeric; the depth and the
 * saved name are globals, and setlocale acts on the whole process.
 */
#include "ZEMOLocale.h"

#include "Hb_String.h"

#include <clocale>
#include <cstring>
#include <cwchar>
#include <climits>
#include <string>

namespace {

int g_depth = 0;
std::string g_savedNumeric;

} // namespace

void ZEMOLocale::SetNumericC()
{
    // Only the outermost call saves the name; a nested one would read back "C" and lose the
    // original.
    if (g_depth++ == 0) {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        // Copied, because a later setlocale may overwrite the string it returned.
        g_savedNumeric = current ? current : "C";
    }
    std::setlocale(LC_NUMERIC, "C");
}

void ZEMOLocale::RestoreNumeric()
{
    if (g_depth == 0)
        return;
    if (--g_depth == 0)
        std::setlocale(LC_NUMERIC, g_savedNumeric.c_str());
}

int ZEMOLocale::Depth() { return g_depth; }

std::size_t krt_wcstombs(char* buffer, const ZEMOString& text, std::size_t capacity)
{
    if (!buffer || capacity == 0)
        return krt_conversionFailed;
    const std::u16string& units = text.str();
    std::mbstate_t state{};
    std::size_t written = 0;
    char bytes[MB_LEN_MAX];
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
                buffer[0] = '\0';
                return krt_conversionFailed;
            }
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            buffer[0] = '\0';
            return krt_conversionFailed;
        }
        const std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(c), &state);
        // The extra 1 keeps room for the terminator. On failure the buffer ends up as an empty
        // string, not as a cut-off text.
        if (n == krt_conversionFailed || written + n + 1 > capacity) {
            buffer[0] = '\0';
            return krt_conversionFailed;
        }
        std::memcpy(buffer + written, bytes, n);
        written += n;
    }
    buffer[written] = '\0';
    return written;
}
