// The Global section: delimiters, Start text and the file header record.
#include "iges_file_info.h"
#include "iges_scan.h"

#include "IGES_TaskEvents.h"
#include "iges_abort.h"
#include "iges_numparse.h"
#include "iges_options.h"
#include "trax_mesg.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Data characters in one line of the file; the line buffers below are sized as this width times
// the line count, plus one for a terminator.
constexpr int kDataWidth = 72;
constexpr std::size_t npos = std::string_view::npos;
const char* const kUnspecified = "Unspecified";

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimLeading(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isWhiteSpace(text[i]))
        ++i;
    return text.substr(i);
}

// Copies `text` into a field of `size` characters: at most size - 1 characters are kept, the
// field is always terminated.
template <std::size_t size>
void setField(char (&field)[size], std::string_view text)
{
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// The position after a Hollerith prefix (blanks, digits, H) that starts at `p` and is followed
// by more text, with the string's length in `count`; npos when there is none.
std::size_t hollerithBody(std::string_view text, std::size_t p, std::size_t& count)
{
    std::size_t q = p;
    while (q < text.size() && text[q] == ' ')
        ++q;
    int n = 0;
    const char* body = nullptr;
    const char* end = text.data() + text.size();
    // The count is not checked against the text that is left; glob_arg_end does that. For "
    // 5HHello," with p = 0, q becomes 2, the body starts at 4 and count is 5.
    if (q >= text.size() || !iges_parseHollerithCount(text.data() + q, end, n, &body) || body >= end)
        return npos;
    count = static_cast<std::size_t>(n);
    return static_cast<std::size_t>(body - text.data());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Header record helpers

void iges_setDefaultFileInfo(IGES_FILE_INFO& info)
{
    // Flag 10 is "5.2" in iges_versionName. read_header sets these values first, so parameters
    // missing from the file keep them.
    info.version_flag = 10;
    info.unit_flag = 0;
    info.model_scale = 1.0;
    info.max_coordinate = 1000.0;
    info.min_resolution = 1.0e-6;
    setField(info.unit_name, kUnspecified);
    setField(info.sender_product_id, kUnspecified);
    setField(info.file_name, kUnspecified);
    setField(info.native_system_id, kUnspecified);
    setField(info.preprocessor_version, kUnspecified);
    setField(info.author, kUnspecified);
    setField(info.organization, kUnspecified);
    setField(info.file_date, kUnspecified);
    setField(info.receiver_product_id, kUnspecified);
    info.line_weight_grades = 1;
    info.max_line_width = 1.0;
}

// Works in place and returns the same pointer: "3HABC" becomes "ABC". Text without a prefix stays
// unchanged, leading blanks included. The count itself is not applied, so everything after the H
// is kept.
char* iges_stripHollerith(char* text)
{
    if (!text)
        return text;
    std::size_t q = 0;
    while (text[q] == ' ')
        ++q;
    int count = 0;
    const char* body = nullptr;
    // Source and target overlap, hence memmove; the extra byte moves the terminator along.
    if (iges_parseHollerithCount(text + q, nullptr, count, &body))
        std::memmove(text, body, std::strlen(body) + 1);
    return text;
}

// The result is a new array that the caller must free with delete[]. Null gives null, and text of
// white space only gives an empty string.
char* iges_trimLeadingBlanks(const char* text)
{
    if (!text)
        return nullptr;
    const std::string_view trimmed = trimLeading(text);
    char* copy = new char[trimmed.size() + 1];
    std::memcpy(copy, trimmed.data(), trimmed.size());
    copy[trimmed.size()] = '\0';
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Delimiters and Start text

int iges_scan::set_delimitors(std::string& globalText)
{
    if (iges_isAborted())
        return 0;

    // The Start text is shared static state that owns its array. It is cleared at once so that it
    // does not point to freed memory if a later step fails.
    delete[] iges_options::ir_start_section_str;
    iges_options::ir_start_section_str = nullptr;
    const int s = section_line_count(0);
    char* start = new char[static_cast<std::size_t>(kDataWidth) * static_cast<std::size_t>(s) + 1];
    start[0] = '\0';
    // Stored before reading, so the array has an owner even when the read below fails.
    iges_options::ir_start_section_str = start;
    if (s > 0 && ir_get_lines(0, 1, s, start) != 1)
        return 0;

    const int g = section_line_count(1);
    globalText.clear();
    if (g > 0) {
        std::vector<char> lines(static_cast<std::size_t>(kDataWidth) * static_cast<std::size_t>(g) + 1);
        if (ir_get_lines(1, 1, g, lines.data()) != 1)
            return 0;
        // The last byte of the buffer is left out: two lines give a buffer of 145 and a text of
        // 144 characters.
        globalText.assign(lines.data(), lines.size() - 1);
    }

    // Parameter 1 and 2: each either empty (the default) or 1H and the delimiter.
    bool parameterSet = false;
    // The delimiter found so far; the members are set only when both are known, so a failed search
    // leaves them unchanged. In "1H,,1H;," the first pass takes the comma at 2 and jumps past the
    // one at 3, then the pass at 4 finds the semicolon. In ",," both take their defaults.
    char parameter = ',';
    const std::size_t length = globalText.size();
    for (std::size_t i = 0; i < length; ++i) {
        const char c = globalText[i];
        if (c == '1' && i + 2 < length && globalText[i + 1] == 'H') {
            const char delimiter = globalText[i + 2];
            if (parameterSet) {
                m_paramDelimiter = parameter;
                m_recordDelimiter = delimiter;
                return 1;
            }
            parameter = delimiter;
            parameterSet = true;
            i += 3; // the delimiter that ends parameter 1
        } else if (c == ',' || (parameterSet && c == parameter)) {
            if (parameterSet) {
                m_paramDelimiter = parameter;
                m_recordDelimiter = ';';
                return 1;
            }
            parameter = ',';
            parameterSet = true;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Global parameters

std::size_t iges_scan::ignoreDelimitors(std::string_view text) const
{
    int counted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A delimiter right after an H is the value of parameter 1 or 2, not its end. In
        // "1H,,1H;,4HABCD" the comma at 2 is skipped, those at 3 and 7 are counted, and parameter
        // 3 starts at 8.
        if (text[i] == m_paramDelimiter && (i == 0 || text[i - 1] != 'H') && ++counted == 2)
            return i + 1;
    }
    return npos;
}

// Finds the delimiter that ends the parameter starting at p, or npos. A Hollerith string is
// stepped over by its count, so delimiters inside it do not end it: "4HA,B;," ends at 6, not at 3.
std::size_t iges_scan::glob_arg_end(std::string_view text, std::size_t p) const
{
    if (p == npos || p > text.size())
        return npos;
    std::size_t count = 0;
    const std::size_t body = hollerithBody(text, p, count);
    if (body != npos) {
        // Subtracting avoids overflow for a huge count; body is less than the text size here.
        // Equality is refused too, since no character would be left for the delimiter.
        if (count >= text.size() - body)
            return npos;
        const std::size_t after = body + count;
        const char c = text[after];
        return (c == m_paramDelimiter || c == m_recordDelimiter) ? after : npos;
    }
    for (std::size_t q = p; q < text.size(); ++q) {
        if (text[q] == m_paramDelimiter || text[q] == m_recordDelimiter)
            return q;
    }
    return npos;
}

std::size_t iges_scan::next_glob_arg(std::string_view text, std::size_t p) const
{
    const std::size_t end = glob_arg_end(text, p);
    // A record delimiter closes the section, so nothing follows it.
    if (end == npos || text[end] != m_paramDelimiter)
        return npos;
    return end + 1;
}

// The walk starts at parameter 3, so n must be at least 3. The view points into text, which must
// outlive it.
std::string_view iges_scan::ir_get_GLOB_parameter(int n, std::string_view text) const
{
    std::size_t start = ignoreDelimitors(text);
    for (int i = 3; i < n && start != npos; ++i)
        start = next_glob_arg(text, start);
    const std::size_t end = glob_arg_end(text, start);
    if (end == npos || end == start)
        return std::string_view();
    return trimLeading(text.substr(start, end - start));
}

int iges_scan::read_header(IGES_FILE_INFO& header)
{
    std::string globalText;
    // Has to come first: the parameter lookups below split the text by the delimiters this call
    // stores. When it fails, header is untouched.
    const int delimiters = set_delimitors(globalText);
    if (delimiters != 1)
        return delimiters;
    if (iges_isAborted())
        return 0;

    iges_setDefaultFileInfo(header);
    const std::string_view text(globalText);
    // An absent parameter, an empty one and one of blanks only all read as the empty view.
    auto parameter = [&](int n) { return ir_get_GLOB_parameter(n, text); };
    auto setText = [&](auto& field, int n) {
        const std::string_view value = parameter(n);
        if (value.empty())
            return;
        // Stripping edits in place and needs a terminator, which a view lacks. The copy keeps its
        // old size afterwards, so c_str() is used to stop at the new end: "5HHello" still has size
        // 7 but reads as "Hello".
        std::string copy(value);
        iges_stripHollerith(copy.data());
        setField(field, std::string_view(copy.c_str()));
    };
    auto setReal = [&](double& field, int n, int missingMessage) {
        const std::string_view value = parameter(n);
        if (value.empty()) {
            trax_MesgMgr::PrintMesg(missingMessage);
            return;
        }
        iges_parseReal(value.data(), value.data() + value.size(), field);
    };
    // Tells whether the parameter was present, not whether it could be parsed, so that the caller
    // can choose to print a message.
    auto setInt = [&](int& field, int n) {
        const std::string_view value = parameter(n);
        if (value.empty())
            return false;
        iges_parseInt(value.data(), value.data() + value.size(), field);
        return true;
    };

    setText(header.sender_product_id, 3);
    setText(header.file_name, 4);
    setText(header.native_system_id, 5);
    setText(header.preprocessor_version, 6);
    setText(header.receiver_product_id, 12);
    setReal(header.model_scale, 13, 857);
    setInt(header.unit_flag, 14);
    setText(header.unit_name, 15);
    // Line weights, so that a copy of the file keeps them; no message when absent.
    setInt(header.line_weight_grades, 16);
    if (const std::string_view width = parameter(17); !width.empty())
        iges_parseReal(width.data(), width.data() + width.size(), header.max_line_width);
    setText(header.file_date, 18);
    setReal(header.min_resolution, 19, 858);
    setReal(header.max_coordinate, 20, 859);
    setText(header.author, 21);
    setText(header.organization, 22);
    if (!setInt(header.version_flag, 23))
        trax_MesgMgr::PrintMesg(860);

    // Both events fire once the record is filled, because the end event passes on its address; the
    // early returns above fire neither.
    ZEMOStartIgesReadFileTaskEvt::Fire();
    ZEMOEndIgesReadFileTaskEvt::Fire(&header, ZEMIResult(0));
    return 1;
}

const char* iges_versionName(int versionFlag)
{
    static const char* const kNames[] = {"1.0", "ANSI Y14.26M - 1981", "2.0", "3.0", "ASME/ANSI Y14.26M - 1987",
                                         "4.0", "ASME Y14.26M - 1989", "5.0", "5.1", "5.2"};
    // Flags start at 1, the table at 0. Any flag outside 1 to 10, zero and negative ones included,
    // gives "5.3".
    if (versionFlag >= 1 && versionFlag <= 10)
        return kNames[versionFlag - 1];
    return "5.3";
}
