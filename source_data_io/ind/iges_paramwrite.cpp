// Writing of parameter data: shared record buffer, real-number format, P line cutter, end of
// line and temporary files.
#include "iges_paramwrite.h"

#include "Hb_ErrMgr.h"
#include "IGES_System.h"
#include "iges_bytescan.h"
#include "iges_digits.h"
#include "iges_numparse.h"
#include "iges_options.h"
#include "iges_spill_stream.h"
#include "trax_mesg.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include <locale.h>
#include <unistd.h>

namespace {

/// Columns of data on a P line.
constexpr int kDataColumns = 64;
/// Capacity of the first shared buffer of the process.
constexpr int kInitialCapacity = 1024;
/// Real-number texts are checked to stay below this length.
constexpr int kRealTextLimit = 128;
/// Message: "Temporary Data File could not be opened for writing."
constexpr int kMsgTempFile = 825;

/// Process-wide state of the write under way.
struct WriteState {
    char* buffer = nullptr;
    int length = 0;
    /// Bytes of the buffer that may be other than NUL: everything at or after it is NUL.
    int dirty = 0;
    int capacity = kInitialCapacity;
    int paramLines = 0;
    int dirEntries = 0;
    bool recordFailed = false;
    char* tempRecordName = nullptr;
};

WriteState& state()
{
    static WriteState s;
    return s;
}

/// Offset of `cursor` in the shared buffer's text, or -1 when it does not point into it.
long cursorOffset(const char* cursor)
{
    const WriteState& s = state();
    if (!s.buffer || !cursor)
        return -1;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(s.buffer);
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(cursor);
    if (at < begin || at > begin + static_cast<std::uintptr_t>(s.length))
        return -1;
    return static_cast<long>(at - begin);
}

/// Grows the shared buffer by doubling until `needed` + 1 bytes fit below capacity - 1,
/// keeping the text. Answers false when the capacity cannot grow further.
bool reserve(long needed)
{
    WriteState& s = state();
    int capacity = s.capacity;
    while (needed >= static_cast<long>(capacity) - 1) {
        if (capacity > INT_MAX / 2)
            return false;
        capacity *= 2;
    }
    if (capacity == s.capacity)
        return true;
    char* grown = new char[static_cast<std::size_t>(capacity)]();
    std::memcpy(grown, s.buffer, static_cast<std::size_t>(s.length));
    delete[] s.buffer;
    s.buffer = grown;
    s.capacity = capacity;
    return true;
}

/// Removes the trailing zeros of the number text [text, end) when it contains a decimal point
/// (the point stays); answers the new end.
char* stripTrailingZeros(char* text, char* end)
{
    if (!std::memchr(text, '.', static_cast<std::size_t>(end - text)))
        return end;
    while (end > text && end[-1] == '0')
        --end;
    return end;
}

/// Size of the buffer realText writes into: the fixed text of the largest double has 309
/// digits before the point.
constexpr int kRealBufferSize = 400;

__extension__ typedef unsigned __int128 Wide;

/// The text of a finite `value` in fixed notation with 14 decimals, as std::to_chars gives it
/// (the binary value rounded exactly, ties to even), for magnitudes below 2^52, written at
/// `text`; answers the end of the text, or null for a larger magnitude. `significantEnd`
/// receives the end of the text without its trailing zeros (the point stays).
inline __attribute__((always_inline)) char* fixed14(double value, char* text, char*& significantEnd)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t(1) << 52);
    const int shift = biased == 0 ? 1074 : 1075 - biased;
    if (shift <= 0)
        return nullptr;
    constexpr std::uint64_t kScale = 100000000000000ULL;  // 10^14
    // The whole units and the fraction f / 2^shift; the decimals are f 10^14 / 2^shift rounded
    // to the nearest, ties to even (10^14 is even, so the parity is that of the decimals).
    std::uint64_t units = shift < 64 ? m >> shift : 0;
    const std::uint64_t f = shift < 64 ? m & ((std::uint64_t(1) << shift) - 1) : m;
    std::uint64_t decimals = 0;
    if (shift < 64) {
        // The remainder lies in the low word of the product and the quotient below 10^14.
        const Wide scaled = static_cast<Wide>(f) * kScale;
        const std::uint64_t low = static_cast<std::uint64_t>(scaled);
        const std::uint64_t high = static_cast<std::uint64_t>(scaled >> 64);
        decimals = (high << (64 - shift)) | (low >> shift);
        const std::uint64_t rest = low & ((std::uint64_t(1) << shift) - 1);
        const std::uint64_t half = std::uint64_t(1) << (shift - 1);
        // Rounded up above the half and at the half to even, without a branch (half of the
        // values round up, in no order).
        decimals += static_cast<std::uint64_t>(rest > half) |
                    (static_cast<std::uint64_t>(rest == half) & decimals & 1);
        if (decimals == kScale) {
            decimals = 0;
            ++units;
        }
    } else if (shift < 128) {
        const Wide scaled = static_cast<Wide>(f) * kScale;  // below 2^(shift + 47)
        const Wide q = scaled >> shift;
        const Wide rest = scaled - (q << shift);
        const Wide half = static_cast<Wide>(1) << (shift - 1);
        decimals = static_cast<std::uint64_t>(q);
        if (rest > half || (rest == half && (decimals & 1) != 0))
            ++decimals;
        if (decimals == kScale) {
            decimals = 0;
            ++units;
        }
    }  // else below half a unit of the last decimal: 0
    char* at = text;
    // Without a branch: signs come in no order a prediction could follow.
    *at = '-';
    at += negative ? 1 : 0;
    if (units < 10)
        *at++ = static_cast<char>('0' + units);
    else
        at = std::to_chars(at, at + 24, units).ptr;
    *at++ = '.';
    significantEnd = at + 14 - iges_putFourteenDigits(at, decimals);
    return at + 14;
}

/// Magnitudes below this have their fixed text built from their bits (fixed14).
constexpr double kFixedLimit = 4503599627370496.0;  // 2^52: the last binade with a fraction
/// The longest such text: sign, 16 digits, point and 14 decimals.
constexpr long kFixedTextMax = 32;

/// Writes the real-number text of a finite value into `text` (kRealBufferSize bytes, not
/// terminated) and answers its length; `rawLength` receives the length of the printed text
/// before its trailing zeros were removed.
std::size_t realText(double value, char* text, std::size_t& rawLength)
{
    if (value >= -1e-24 && value <= 1e-24)
        value = 0.0;

    char* significantEnd = nullptr;
    char* printed = fixed14(value, text, significantEnd);
    std::size_t length = 0;
    if (printed) {
        rawLength = static_cast<std::size_t>(printed - text);
        length = static_cast<std::size_t>(significantEnd - text);
    } else {
        printed = std::to_chars(text, text + kRealBufferSize, value, std::chars_format::fixed, 14).ptr;
        rawLength = static_cast<std::size_t>(printed - text);
        length = static_cast<std::size_t>(stripTrailingZeros(text, printed) - text);
    }
    // A negative value that rounds to zero is written as zero, so that a value read back
    // is written the same way again.
    if (length == 3 && std::memcmp(text, "-0.", 3) == 0) {
        std::memcpy(text, "0.", 2);
        length = 2;
    }
    // The text must fit one P line with the delimiter that follows it.
    if (length + 1 <= static_cast<std::size_t>(kDataColumns))
        return length;

    char sci[64];
    const std::to_chars_result e =
        std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 16);
    const char* mark = static_cast<const char*>(std::memchr(sci, 'e', static_cast<std::size_t>(e.ptr - sci)));
    const std::size_t exponentLength = static_cast<std::size_t>(e.ptr - (mark + 1));
    rawLength = static_cast<std::size_t>(mark - sci) + 1 + exponentLength;
    char* mantissaEnd = stripTrailingZeros(sci, const_cast<char*>(mark));
    length = static_cast<std::size_t>(mantissaEnd - sci);
    std::memcpy(text, sci, length);
    text[length++] = 'D';
    std::memcpy(text + length, mark + 1, exponentLength);
    return length + exponentLength;
}

/// The real-number text of `value` into `text` (kRealBufferSize bytes, not terminated) with the
/// host's length checks (source and lines given by the caller); answers its length, or -1 for
/// a value that is not finite, which also marks the record failed.
long checkedRealText(double value, int lineBefore, int lineAfter, char* text)
{
    if (!std::isfinite(value)) {
        state().recordFailed = true;
        return -1;
    }
    std::size_t rawLength = 0;
    const std::size_t length = realText(value, text, rawLength);
    Hb_ErrMgr::checkAbort();
    if (rawLength >= static_cast<std::size_t>(kRealTextLimit))
        Hb_ErrMgr::doAssert("iges_miscwrite", lineBefore);
    Hb_ErrMgr::checkAbort();
    if (length >= static_cast<std::size_t>(kRealTextLimit))
        Hb_ErrMgr::doAssert("iges_miscwrite", lineAfter);
    return static_cast<long>(length);
}

/// Writes `value` right-aligned in a field of at least `width` characters at `at`, as "%*d"
/// does (24 bytes are enough); answers the end.
char* putRight(char* at, long long value, int width)
{
    if (value >= 0 && width <= 8 && iges_putDigitsRight(at, static_cast<std::uint64_t>(value), width, ' '))
        return at + width;
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    const int length = static_cast<int>(r.ptr - digits);
    if (length < width) {
        std::memset(at, ' ', static_cast<std::size_t>(width - length));
        at += width - length;
    }
    std::memcpy(at, digits, static_cast<std::size_t>(length));
    return at + length;
}

/// Writes the sequence number `number` of a P line right-aligned in 7 columns at `at` (wider
/// when it needs more) and answers the end.
char* putSequence(char* at, long long number)
{
    static iges_SequenceText last;
    return last.put(at, number) ? at + 7 : putRight(at, number, 7);
}

/// Appends [text, text + n) to the shared buffer's text at `offset`, growing the buffer as
/// needed; answers n, or -1 when the buffer cannot grow.
int appendAt(long offset, const char* text, std::size_t n, char*& cursor)
{
    WriteState& s = state();
    // The buffer is grown only when the text and its NUL do not fit below capacity - 1.
    const bool fits = n < static_cast<std::size_t>(s.capacity) &&
                      offset + static_cast<long>(n) < static_cast<long>(s.capacity) - 1;
    if (!fits && (n > static_cast<std::size_t>(INT_MAX) || !reserve(offset + static_cast<long>(n))))
        return -1;
    std::memcpy(s.buffer + offset, text, n);
    s.length = static_cast<int>(offset + static_cast<long>(n));
    s.buffer[s.length] = '\0';
    if (s.length + 1 > s.dirty)
        s.dirty = s.length + 1;
    cursor = s.buffer + s.length;
    return static_cast<int>(n);
}

/// Cuts a record text into P lines. Tokens: a Hollerith string marked by "*" (count, "H",
/// characters and the delimiter after them), a lone "," or ";", or any other parameter up to
/// and including the next "," or ";". A string may be split anywhere; any other token moves
/// whole to the next line when it does not fit, unless it is longer than a whole line.
class PLineCutter {
public:
    explicit PLineCutter(FILE* pd)
        : m_pd(pd), m_endOfLine(iges_endOfLineLength(iges_options::get_iw_EndLineChar_Len()))
    {
        // Every line of the record carries the same blank, DE pointer and "P".
        char* at = m_pointerText;
        *at++ = ' ';
        at = putRight(at, 2 * state().dirEntries + 1, 7);
        *at++ = 'P';
        m_pointerLength = static_cast<std::size_t>(at - m_pointerText);
    }

    /// Cuts [text, text + length); with `stopAtLineEnd` a line feed or carriage return where a
    /// token would start ends the text.
    void cut(const char* text, std::size_t length, bool stopAtLineEnd)
    {
        // Without strings and line ends every token is a parameter up to its delimiter: the
        // tokens that fit the rest of a line go onto it in one piece, up to the last delimiter
        // that does; only the token that does not fit takes the steps below.
        const bool plain = !std::memchr(text, '*', length) &&
                           !(stopAtLineEnd && (std::memchr(text, '\n', length) ||
                                               std::memchr(text, '\r', length)));
        std::size_t i = 0;
        while (i < length) {
            if (plain) {
                const std::size_t space = static_cast<std::size_t>(spaceLeft());
                if (length - i <= space) {
                    put(text + i, length - i);
                    break;
                }
                const std::size_t fits = iges_afterLastEither(text, i, i + space, ',', ';');
                if (fits > i) {
                    put(text + i, fits - i);
                    i = fits;
                }
            }
            const char c = text[i];
            if (stopAtLineEnd && (c == '\n' || c == '\r'))
                break;
            if (c == '*') {
                ++i;
                std::size_t digits = 0;
                long long count = 0;
                while (i + digits < length && text[i + digits] >= '0' && text[i + digits] <= '9') {
                    if (count <= static_cast<long long>(length))
                        count = count * 10 + (text[i + digits] - '0');
                    ++digits;
                }
                const std::size_t want = digits + 2 + static_cast<std::size_t>(count);
                const std::size_t take = want < length - i ? want : length - i;
                writeSplit(text + i, take);
                i += take;
                continue;
            }
            std::size_t n = 1;
            if (c != ',' && c != ';') {
                n = iges_findEither(text, i + 1, length, ',', ';') - i;
                if (i + n < length)
                    ++n;  // the delimiter belongs to the token
            }
            writeWhole(text + i, n);
            i += n;
        }
        if (m_column != 1)
            endLine();
        std::fwrite(m_out.data(), 1, m_length, m_pd);
    }

    int lines() const { return m_lines; }

private:
    int spaceLeft() const { return kDataColumns + 1 - m_column; }

    /// Makes room for `n` more bytes of output.
    char* room(std::size_t n)
    {
        if (m_length + n > m_out.size())
            m_out.resize(std::max(2 * m_out.size(), m_length + n + 256));
        return &m_out[m_length];
    }

    /// Puts text on the current line (never more than the line has room for).
    void put(const char* text, std::size_t n)
    {
        std::memcpy(room(n), text, n);
        m_length += n;
        m_column += static_cast<int>(n);
    }

    /// Fills the line with blanks to column 64 and writes the DE pointer, "P", the sequence
    /// number and the end of line.
    void endLine()
    {
        // Blanks to column 64, blank, DE pointer, "P", sequence number, end of line.
        char* at = room(kDataColumns + 1 + 2 * 24 + 8 + static_cast<std::size_t>(m_endOfLine));
        char* const start = at;
        if (m_column <= kDataColumns) {
            std::memset(at, ' ', static_cast<std::size_t>(kDataColumns + 1 - m_column));
            at += kDataColumns + 1 - m_column;
        }
        m_column = kDataColumns + 1;
        WriteState& s = state();
        ++s.paramLines;
        std::memcpy(at, m_pointerText, m_pointerLength);
        at += m_pointerLength;
        at = putSequence(at, s.paramLines);
        at = iges_putEndOfLine(at, m_endOfLine);
        m_length += static_cast<std::size_t>(at - start);
        ++m_lines;
        m_column = 1;
    }

    void writeSplit(const char* text, std::size_t n)
    {
        while (n > static_cast<std::size_t>(spaceLeft())) {
            const std::size_t part = static_cast<std::size_t>(spaceLeft());
            put(text, part);
            text += part;
            n -= part;
            endLine();
        }
        put(text, n);
    }

    void writeWhole(const char* text, std::size_t n)
    {
        if (n > static_cast<std::size_t>(kDataColumns)) {
            // Longer than a whole line: it cannot stay in one piece, so it starts a line.
            if (m_column != 1)
                endLine();
            writeSplit(text, n);
            return;
        }
        if (n > static_cast<std::size_t>(spaceLeft()))
            endLine();
        put(text, n);
    }

    FILE* m_pd;
    /// The blank, the DE pointer (right-aligned in 7 columns, or wider) and the "P" of a line.
    char m_pointerText[32];
    std::size_t m_pointerLength = 0;
    int m_column = 1;
    int m_lines = 0;
    /// End-of-line setting of the write (see iges_writeEndOfLine).
    int m_endOfLine;
    /// The lines of the record, written in one go: its first m_length bytes. The buffer is
    /// kept for the next record.
    std::string& m_out = lineBuffer();
    std::size_t m_length = 0;

    static std::string& lineBuffer()
    {
        static std::string buffer;
        return buffer;
    }
};

/// Reports a record that is not written because it holds a value that cannot be written.
void reportRefusedRecord(const char* text)
{
    int type = 0;
    iges_parseInt(text, nullptr, type);
    IGES_System::getSink() << "Parameter data of an entity of type " << type
                           << " hold a real number that is not finite; the entity is not written"
                           << ZEMOStreamFormatter::endl;
}

/// The folder for temporary files, without a trailing separator.
std::string tempFolder()
{
    std::string folder;
    if (const char* configured = iges_options::get_iw_temp_path())
        folder = configured;
    else if (const char* env = std::getenv("TMPDIR"); env && env[0] != '\0')
        folder = env;
    else
        folder = "/tmp";
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

char* copyText(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

/// Creates a fresh temporary file exclusively (mkstemp: O_CREAT | O_EXCL, never through a
/// link); answers its descriptor and name, or -1.
int createTempDescriptor(std::string& name)
{
    std::string pattern = tempFolder() + "/kigXXXXXX";
    std::string buffer = pattern;
    const int fd = ::mkstemp(&buffer[0]);
    if (fd < 0)
        return -1;
    name = buffer;
    return fd;
}

}  // namespace

// ---- Shared buffer ---------------------------------------------------------------------------

bool iges_createParamBuffer()
{
    WriteState& s = state();
    if (!s.buffer) {
        s.buffer = new char[static_cast<std::size_t>(s.capacity)]();
        s.length = 0;
        s.dirty = 0;
    }
    return true;
}

void iges_releaseParamBuffer()
{
    WriteState& s = state();
    delete[] s.buffer;
    s.buffer = nullptr;
    s.length = 0;
    s.dirty = 0;
}

bool iges_hasParamBuffer()
{
    return state().buffer != nullptr;
}

char* iges_beginParamRecord()
{
    WriteState& s = state();
    if (!s.buffer)
        return nullptr;
    // Only the bytes written since the last clearing can be other than NUL.
    std::memset(s.buffer, 0, static_cast<std::size_t>(std::min(s.dirty, s.capacity)));
    s.dirty = 0;
    s.length = 0;
    s.recordFailed = false;
    return s.buffer;
}

const char* iges_paramBufferText()
{
    return state().buffer;
}

int iges_paramBufferLength()
{
    return state().length;
}

int iges_paramBufferCapacity()
{
    return state().capacity;
}

bool iges_paramRecordFailed()
{
    return state().recordFailed;
}

// ---- Counters --------------------------------------------------------------------------------

int iges_getParamLineCount()
{
    return state().paramLines;
}

void iges_setParamLineCount(int count)
{
    state().paramLines = count;
}

int iges_getDirEntryCount()
{
    return state().dirEntries;
}

void iges_setDirEntryCount(int count)
{
    state().dirEntries = count;
}

void iges_advanceDirEntryCount()
{
    ++state().dirEntries;
}

void iges_resetParamCounters()
{
    state().paramLines = 0;
    state().dirEntries = 0;
}

// ---- Appending -------------------------------------------------------------------------------

int iges_paramPrintf(char*& cursor, const char* format, ...)
{
    if (!cursor || !format)
        return -1;
    const long offset = cursorOffset(cursor);
    if (offset < 0)
        return -1;

    // The type number and the end of every record are appended without the formatter.
    if (format[0] == '%' && format[1] == 'd' && format[2] == '\0') {
        va_list args;
        va_start(args, format);
        const int value = va_arg(args, int);
        va_end(args);
        char text[16];
        const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
        return appendAt(offset, text, static_cast<std::size_t>(r.ptr - text), cursor);
    }
    if (!std::strchr(format, '%'))
        return appendAt(offset, format, std::strlen(format), cursor);

    // Numbers are formatted with the decimal point ".", whatever locale the host set.
    const iges_ClassicLocaleScope classic;
    WriteState& s = state();
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // At the end of the text the number is formatted in place when it fits the room left;
    // otherwise it is measured first.
    const bool atEnd = offset == s.length;
    const std::size_t room = static_cast<std::size_t>(s.capacity - 1 - offset);
    int n = atEnd ? std::vsnprintf(s.buffer + offset, room, format, args)
                  : std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (!atEnd || n < 0 || static_cast<std::size_t>(n) + 1 >= room) {
        if (n < 0 || !reserve(offset + n)) {
            if (atEnd)  // what the attempt left after the text
                std::memset(s.buffer + offset, 0, room);
            va_end(again);
            return -1;
        }
        n = std::vsnprintf(s.buffer + offset, static_cast<std::size_t>(s.capacity - offset),
                           format, again);
    }
    va_end(again);
    s.length = static_cast<int>(offset) + n;
    if (s.length + 1 > s.dirty)
        s.dirty = s.length + 1;
    cursor = s.buffer + s.length;
    return n;
}

int iges_formatReal(double value, char* text)
{
    if (!text)
        return -1;
    text[0] = '\0';
    if (!std::isfinite(value))
        return -1;
    char buffer[kRealBufferSize];
    std::size_t rawLength = 0;
    const std::size_t length = realText(value, buffer, rawLength);
    std::memcpy(text, buffer, length);
    text[length] = '\0';
    return static_cast<int>(length);
}

int iges_paramReal(char*& cursor, double value)
{
    if (!cursor)
        return -1;
    const long offset = cursorOffset(cursor);
    WriteState& s = state();
    // A value whose fixed text is built from its bits is written straight into the buffer
    // when the longest such text fits there; the polls come first, so that an abort leaves
    // the buffer as it was.
    if (offset >= 0 && std::isfinite(value) && std::fabs(value) < kFixedLimit &&
        offset + 1 + kFixedTextMax < static_cast<long>(s.capacity) - 1) {
        Hb_ErrMgr::checkAbort();
        Hb_ErrMgr::checkAbort();
        if (value >= -1e-24 && value <= 1e-24)
            value = 0.0;
        char* const at = s.buffer + offset;
        at[0] = ',';
        // `end` is where the text ends, `touched` one past the last byte written for it.
        char* end = nullptr;
        char* touched = nullptr;
        const long long whole = static_cast<long long>(value);
        if (static_cast<double>(whole) == value) {
            // An integral value (weights, knots, counts) is its digits and the point.
            end = std::to_chars(at + 1, at + 1 + kFixedTextMax, whole).ptr;
            *end++ = '.';
            touched = end;
        } else {
            // The fraction's trailing zeros are written too, then cut off.
            touched = fixed14(value, at + 1, end);
            // A negative value that rounds to zero is written as zero (see realText).
            if (end - at == 4 && std::memcmp(at + 1, "-0.", 3) == 0) {
                std::memcpy(at + 1, "0.", 2);
                end = at + 3;
            }
        }
        *end = '\0';
        // The bytes up to the last one touched (never before `end`) and the NUL after it
        // are no longer NUL.
        const int dirty = static_cast<int>(touched + 1 - s.buffer);
        if (dirty > s.dirty)
            s.dirty = dirty;
        s.length = static_cast<int>(end - s.buffer);
        cursor = end;
        return static_cast<int>(end - at);
    }
    char text[kRealBufferSize + 1];
    text[0] = ',';
    const long length = checkedRealText(value, 139, 148, text + 1);
    if (length < 0 || offset < 0)
        return -1;
    return appendAt(offset, text, static_cast<std::size_t>(length) + 1, cursor);
}

int iges_paramInt(char*& cursor, int value)
{
    const long offset = cursorOffset(cursor);
    if (offset < 0)
        return -1;
    char text[16];
    text[0] = ',';
    const std::to_chars_result r = std::to_chars(text + 1, text + sizeof text, value);
    return appendAt(offset, text, static_cast<std::size_t>(r.ptr - text), cursor);
}

int iges_writeRealToFile(FILE* stream, double value)
{
    if (!stream)
        return -1;
    char text[kRealBufferSize];
    const long length = checkedRealText(value, 112, 121, text);
    if (length < 0)
        return -1;
    std::fwrite(text, 1, static_cast<std::size_t>(length), stream);
    return static_cast<int>(length);
}

// ---- Cutting ---------------------------------------------------------------------------------

int iges_writePDRecord(const char* text, FILE* pd, int& firstLine, int& lineCount)
{
    firstLine = state().paramLines + 1;
    lineCount = 0;
    if (state().recordFailed) {
        reportRefusedRecord(text);
        state().recordFailed = false;
        return -1;
    }
    if (!pd)
        return -1;
    PLineCutter cutter(pd);
    cutter.cut(text ? text : "", text ? std::strlen(text) : 0, false);
    lineCount = cutter.lines();
    return 0;
}

int iges_copyPDFromTempFile(FILE* source, FILE* pd, int& firstLine, int& lineCount)
{
    firstLine = state().paramLines + 1;
    lineCount = 0;
    if (!source || !pd)
        return -1;
    std::string text;
    std::rewind(source);
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, source)) > 0)
        text.append(chunk, got);
    if (state().recordFailed) {
        reportRefusedRecord(text.c_str());
        state().recordFailed = false;
        return -1;
    }
    PLineCutter cutter(pd);
    cutter.cut(text.data(), text.size(), true);
    lineCount = cutter.lines();
    return 0;
}

void iges_writeEndOfLine(FILE* stream)
{
    if (!stream)
        return;
    const int n = iges_endOfLineLength(iges_options::get_iw_EndLineChar_Len());
    std::string end(static_cast<std::size_t>(n), '\n');  // the usual lengths need no heap
    iges_putEndOfLine(&end[0], n);
    std::fwrite(end.data(), 1, end.size(), stream);
}

// ---- Temporary files -------------------------------------------------------------------------

FILE* iges_createTempFile(char*& name)
{
    name = nullptr;
    std::string path;
    const int fd = createTempDescriptor(path);
    if (fd < 0)
        return nullptr;
    FILE* stream = ::fdopen(fd, "wb+");
    if (!stream) {
        ::close(fd);
        ::unlink(path.c_str());
        return nullptr;
    }
    name = copyText(path);
    return stream;
}

char* iges_makeTempFileName()
{
    std::string path;
    const int fd = createTempDescriptor(path);
    if (fd < 0)
        return nullptr;
    ::close(fd);
    return copyText(path);
}

FILE* iges_openTempFile()
{
    WriteState& s = state();
    delete[] s.tempRecordName;
    s.tempRecordName = nullptr;
    char* name = nullptr;
    FILE* stream = iges_createTempFile(name);
    if (!stream) {
        trax_MesgMgr::PrintMesg(kMsgTempFile);
        return nullptr;
    }
    s.tempRecordName = name;
    return stream;
}

void iges_closeRemoveTempFile(FILE* stream)
{
    if (stream)
        std::fclose(stream);
    WriteState& s = state();
    if (s.tempRecordName) {
        std::remove(s.tempRecordName);
        delete[] s.tempRecordName;
        s.tempRecordName = nullptr;
    }
}

iges_TempFile::~iges_TempFile()
{
    closeRemove();
}

bool iges_TempFile::open()
{
    closeRemove();
    FILE* file = iges_createTempFile(m_name);
    if (!file) {
        trax_MesgMgr::PrintMesg(kMsgTempFile);
        return false;
    }
    // The section's bytes stay in memory while they are not many, and go to the file beyond.
    FILE* spill = iges_openSpillStream(file);
    m_stream = spill ? spill : file;
    // A section of a large file passes through here twice: a large buffer keeps the number of
    // system calls small. A stream over memory needs none: its writes go straight to memory,
    // and the buffer serves its file once the bytes move there.
    m_buffer = static_cast<char*>(std::malloc(kTempBufferSize));
    if (m_buffer && std::setvbuf(file, m_buffer, _IOFBF, kTempBufferSize) != 0) {
        std::free(m_buffer);
        m_buffer = nullptr;
    }
    if (spill)
        std::setvbuf(spill, nullptr, _IONBF, 0);
    return true;
}

void iges_TempFile::closeRemove()
{
    if (m_stream)
        std::fclose(m_stream);
    m_stream = nullptr;
    std::free(m_buffer);
    m_buffer = nullptr;
    if (m_name) {
        std::remove(m_name);
        delete[] m_name;
        m_name = nullptr;
    }
}
