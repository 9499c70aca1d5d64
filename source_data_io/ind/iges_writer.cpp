// File writer: Start, Global and Terminate lines, the entity loop, and the dump variant with
// its stream cutter.
#include "iges_writer.h"

#include "Hb_ErrMgr.h"
#include "Hb_String.h"
#include "IGES_ObserverUtil.h"
#include "IGES_OptionDoc.h"
#include "ZEMOOption.h"
#include "ZEMOVersion.h"
#include "iges_entity.h"
#include "iges_entity_attribs.h"
#include "iges_file_info.h"
#include "iges_options.h"
#include "iges_paramwrite.h"
#include "iges_spill_stream.h"
#include "trax_mesg.h"

#include "iges_numparse.h"

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>

#include <locale.h>

namespace {

/// Data columns of an S or G line.
constexpr int kDataColumns = 72;
/// Largest sequence number that fits the 7 columns after the section letter.
constexpr long kMaxSequence = 9999999;

constexpr int kMsgNoEntities = 803;
constexpr int kMsgNoDirEntries = 827;
constexpr int kMsgPartial = 877;
constexpr int kMsgSheets = 900;
constexpr int kMsgSolids = 901;
constexpr int kMsgCurves = 902;
constexpr int kMsgPoints = 903;
constexpr int kMsgSummaryHeading = 920;

const char kJamaText[] = "JAMA-IS VERSION  1.0";
const char kBanner[] = "IGES file written by the Norvel Kiges translator, version %d.%d.%d";
const char kNativeSystem[] = "Norvel Kiges IGES translator";
const char kProcessorPrefix[] = "Norvel ";
const char kNoname[] = "Noname";

/// Process-wide state of the writer.
struct WriterState {
    int startLines = 0;
    int globalLines = 0;
    bool fixedTime = false;
    std::tm time{};
    std::unique_ptr<char[]> definedStart;
};

WriterState& state()
{
    static WriterState s;
    return s;
}

/// Appends the printf-formatted text to `text`, whatever its length, in the "C" locale.
void appendf(std::string& text, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

void appendf(std::string& text, const char* format, ...)
{
    const iges_ClassicLocaleScope classic;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        const std::size_t at = text.size();
        text.resize(at + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(&text[at], static_cast<std::size_t>(n) + 1, format, again);
        text.resize(at + static_cast<std::size_t>(n));
    }
    va_end(again);
}

bool isWhite(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

/// The 7 columns of a sequence number; 0 for one that does not fit.
std::string sequenceText(long n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%7ld", n >= 0 && n <= kMaxSequence ? n : 0L);
    return text;
}

/// The lines of one section (S or G) being written: data columns 1-72, the section letter and
/// the sequence number from the section's counter.
class SectionLines {
public:
    SectionLines(FILE* out, char letter, int& counter)
        : m_out(out), m_letter(letter), m_counter(counter)
    {
    }
    SectionLines(const SectionLines&) = delete;
    SectionLines& operator=(const SectionLines&) = delete;

    int spaceLeft() const { return kDataColumns - m_column; }
    bool atLineStart() const { return m_column == 0; }

    /// Writes `n` characters (at most spaceLeft()) on the current line; control characters
    /// become blanks.
    void put(const char* text, std::size_t n)
    {
        std::string clean(text, n);
        for (char& c : clean) {
            if (isControl(static_cast<unsigned char>(c)))
                c = ' ';
        }
        std::fwrite(clean.data(), 1, clean.size(), m_out);
        m_column += static_cast<int>(n);
    }

    /// Fills the line with blanks to column 72 and ends it with the letter, the sequence number
    /// (the counter, advanced first) and the end of line.
    void endLine()
    {
        for (; m_column < kDataColumns; ++m_column)
            std::fputc(' ', m_out);
        ++m_counter;
        std::fputc(m_letter, m_out);
        std::fputs(sequenceText(m_counter).c_str(), m_out);
        iges_writeEndOfLine(m_out);
        m_column = 0;
    }

    /// Ends a partly filled line.
    void finish()
    {
        if (m_column > 0)
            endLine();
        std::fflush(m_out);
    }

    /// Writes `n` characters from the current column on, ending lines as they fill.
    void putSplit(const char* text, std::size_t n)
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

private:
    FILE* m_out;
    char m_letter;
    int& m_counter;
    int m_column = 0;
};

// ---- Global tokens ---------------------------------------------------------------------------

/// Characters of a text in memory.
class TextSource {
public:
    explicit TextSource(const char* text) : m_at(text) {}
    int get() { return *m_at ? static_cast<unsigned char>(*m_at++) : EOF; }
    int peek() const { return *m_at ? static_cast<unsigned char>(*m_at) : EOF; }

private:
    const char* m_at;
};

/// Characters of a stream from its current position.
class StreamSource {
public:
    explicit StreamSource(FILE* stream) : m_stream(stream) {}
    int get() { return std::getc(m_stream); }
    int peek()
    {
        const int c = std::getc(m_stream);
        if (c != EOF)
            std::ungetc(c, m_stream);
        return c;
    }

private:
    FILE* m_stream;
};

/// A parameter that is not a string: it moves whole to the next line when it does not fit in
/// the rest of this one; only one longer than a whole line is split.
void putPlainToken(SectionLines& lines, const std::string& token)
{
    if (token.size() > static_cast<std::size_t>(lines.spaceLeft()) && !lines.atLineStart())
        lines.endLine();
    lines.putSplit(token.data(), token.size());
}

/// A Hollerith string whose first `head` characters are its count and "H": split over lines
/// where it does not fit, but the head is never cut from the line it starts.
void putStringToken(SectionLines& lines, const std::string& token, std::size_t head)
{
    if (token.size() > static_cast<std::size_t>(lines.spaceLeft()) &&
        head > static_cast<std::size_t>(lines.spaceLeft()) && !lines.atLineStart())
        lines.endLine();
    lines.putSplit(token.data(), token.size());
}

/// Reads a parameter that is not a string: characters up to and including the next "," or
/// ";", or up to (not including) a line feed, a carriage return or the end.
template <class Source>
void readPlain(Source& source, std::string& token)
{
    for (;;) {
        const int c = source.peek();
        if (c == EOF || c == '\n' || c == '\r')
            return;
        token += static_cast<char>(source.get());
        if (c == ',' || c == ';')
            return;
    }
}

/// Cuts the Global tokens of `source` into G lines.
template <class Source>
void cutGlobal(Source& source, SectionLines& lines)
{
    std::string token;
    for (;;) {
        int c = source.peek();
        if (c == EOF)
            break;
        if (c == '\n' || c == '\r') {
            source.get();
            continue;
        }
        token.clear();
        if (c == '*') {
            source.get();
            long long count = 0;
            while (isDigit(source.peek())) {
                const int digit = source.get() - '0';
                token += static_cast<char>('0' + digit);
                if (count < 1000000000000LL)
                    count = count * 10 + digit;
            }
            const int h = source.peek();
            if (!token.empty() && (h == 'H' || h == 'h')) {
                token += static_cast<char>(source.get());
                const std::size_t head = token.size();
                for (long long i = 0; i < count; ++i) {
                    const int d = source.get();
                    if (d == EOF)
                        break;
                    token += static_cast<char>(d);
                }
                const int delimiter = source.peek();
                if (delimiter == ',' || delimiter == ';')
                    token += static_cast<char>(source.get());
                putStringToken(lines, token, head);
                continue;
            }
            // A "*" that marks no string is not written; the digits read start a parameter.
        }
        readPlain(source, token);
        if (!token.empty())
            putPlainToken(lines, token);
    }
    lines.finish();
}

// ---- Start pieces of the dump ----------------------------------------------------------------

/// Writes one piece of a dumped Start text as S lines: a piece longer than 72 characters is
/// broken at the last white space among its 2nd to 73rd characters (the white space from there
/// on is dropped), or after 72 characters when there is none.
void putStartPiece(SectionLines& lines, const std::string& piece)
{
    std::size_t p = 0;
    const std::size_t length = piece.size();
    while (length - p > static_cast<std::size_t>(kDataColumns)) {
        std::size_t cut = std::string::npos;
        for (std::size_t i = p + kDataColumns; i > p; --i) {
            if (isWhite(static_cast<unsigned char>(piece[i]))) {
                cut = i;
                break;
            }
        }
        if (cut == std::string::npos) {
            lines.put(piece.data() + p, kDataColumns);
            lines.endLine();
            p += kDataColumns;
            continue;
        }
        lines.put(piece.data() + p, cut - p);
        lines.endLine();
        p = cut;
        while (p < length && isWhite(static_cast<unsigned char>(piece[p])))
            ++p;
    }
    if (p < length) {
        lines.put(piece.data() + p, length - p);
        lines.endLine();
    }
}

/// The stream cutter in Start mode: pieces end at a line feed or carriage return (not
/// included), at a tab (included) or at the end of the stream; an empty piece writes nothing.
void cutStartStream(FILE* source, SectionLines& lines)
{
    std::string piece;
    for (;;) {
        piece.clear();
        int c = EOF;
        while ((c = std::getc(source)) != EOF) {
            if (c == '\n' || c == '\r')
                break;
            piece += static_cast<char>(c);
            if (c == '\t')
                break;
        }
        if (!piece.empty())
            putStartPiece(lines, piece);
        if (c == EOF)
            break;
    }
    lines.finish();
}

// ---- Global text -----------------------------------------------------------------------------

/// The text of a header field, never beyond the field's end (also when it is not terminated).
template <std::size_t N>
std::string fieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

/// Stores `text` into a header field, cut to the field's size.
template <std::size_t N>
void storeField(char (&field)[N], const std::string& text)
{
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

/// The field's text, or "Noname" (stored into the field) when it is empty.
template <std::size_t N>
std::string namedField(char (&field)[N])
{
    std::string text = fieldText(field);
    if (text.empty()) {
        text = kNoname;
        storeField(field, text);
    }
    return text;
}

/// Appends a Hollerith string marked for the cutter ("*<count>H<text>") and `delimiter`.
/// Control characters are written as blanks, so the count stays the number of characters
/// that are written.
void appendString(std::string& text, const std::string& value, char delimiter)
{
    std::string clean = value;
    for (char& c : clean) {
        if (isControl(static_cast<unsigned char>(c)))
            c = ' ';
    }
    appendf(text, "*%luH", static_cast<unsigned long>(clean.size()));
    text += clean;
    text += delimiter;
}

/// `value`, or `fallback` when it is not finite (such a value has no IGES text).
double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

/// The units name written for a units flag.
const char* unitName(int flag)
{
    switch (flag) {
    case 1:
        return "IN";
    case 4:
        return "FT";
    case 5:
        return "MI";
    case 6:
        return "M";
    case 7:
        return "KM";
    case 8:
        return "MIL";
    case 9:
        return "UM";
    case 10:
        return "CM";
    case 11:
        return "UIN";
    default:
        return "MM";
    }
}

/// The last component of a path ("/" and "\" both separate components).
std::string lastComponent(const char* path)
{
    if (!path)
        return std::string();
    const std::string text(path);
    const std::size_t separator = text.find_last_of("/\\");
    return separator == std::string::npos ? text : text.substr(separator + 1);
}

/// A file name given in the local code page, converted through the host's wide strings (at
/// most four bytes per character).
std::string localeName(const std::string& name)
{
    const ZEMOString wide = ZEMOString::fromUtf8(name.c_str());
    std::string converted = wide.toUtf8();
    const std::size_t room = 4 * static_cast<std::size_t>(wide.length());
    if (converted.size() > room)
        converted.resize(room);
    return converted;
}

/// The text of the write-processor option; the option store's name before the option exists.
std::string processorText()
{
    if (!IGES_OptionDoc::WriteProcessor)
        return iges_options::get_iw_processor();
    Hb_String value;
    if (!IGES_OptionDoc::WriteProcessor->GetValue(value))
        return std::string();
    return value.str();
}

/// The Global text of a new file (`dump` false) or of a dump (`dump` true), with the values
/// decided here stored into the header record.
/// Appends `value` and `delimiter`: in `format` when that text reads back as the value within
/// a relative 1e-9, else in the shortest "%g" form that does, so that a header value a copy
/// keeps (a line width of 0.000394 inch, a resolution of 5.5076e-11) is not rounded away.
void appendKept(std::string& text, const char* format, double value, char delimiter)
{
    auto readsBack = [value](const std::string& t) {
        double back = 0.0;
        return iges_parseReal(t.data(), t.data() + t.size(), back) &&
               std::fabs(back - value) <= 1e-9 * std::fabs(value);
    };
    std::string number;
    appendf(number, format, value);
    for (int digits = 1; digits <= 17 && !readsBack(number); ++digits) {
        number.clear();
        appendf(number, "%.*g", digits, value);
        if (number.find_first_of(".e") == std::string::npos)
            number += '.';
    }
    text += number;
    text += delimiter;
}

/// `value` when a client defined it (positive and finite), else `fallback`.
double definedOr(double value, double fallback)
{
    return std::isfinite(value) && value > 0.0 ? value : fallback;
}

std::string globalText(const char* path, bool dump)
{
    IGES_FILE_INFO& h = iges_getHeaderRecord();
    const bool jama = iges_options::get_iw_write_for_JAMA() != 0;
    std::string text = "1H,,1H;,";

    appendString(text, namedField(h.sender_product_id), ',');         // 3

    std::string name = lastComponent(path);                             // 4
    if (!dump && IGES_OptionDoc::getWriteStringsAreLocale())
        name = localeName(name);
    storeField(h.file_name, name);
    appendString(text, name, ',');

    if (!dump)                                                          // 5
        storeField(h.native_system_id, kNativeSystem);
    appendString(text, dump ? fieldText(h.native_system_id) : std::string(kNativeSystem), ',');

    appendString(text,                                                  // 6
                 dump ? fieldText(h.preprocessor_version) : kProcessorPrefix + processorText(),
                 ',');

    appendf(text, "%2d,%2d,%2d,%3d,%2d,", 32, 38, 6, 308, 15);          // 7-11

    appendString(text, namedField(h.receiver_product_id), ',');        // 12

    // A new file carries the model scale and maximum coordinate a client defined in the
    // header record (a copy keeps those of the file it copies), else 1.0 and 0.00.
    if (dump)                                                           // 13
        appendf(text, "%.3f,", finiteOr(h.model_scale, 1.0));
    else
        appendKept(text, "%.3f", definedOr(h.model_scale, 1.0), ',');

    int unit = dump ? h.unit_flag : iges_options::get_iw_write_unit();  // 14
    if (unit == 0)
        unit = 2;
    h.unit_flag = unit;
    appendf(text, "%1d,", unit);

    storeField(h.unit_name, unitName(unit));                            // 15
    appendString(text, unitName(unit), ',');

    if (h.line_weight_grades == 0)                                      // 16
        h.line_weight_grades = 1;
    appendf(text, "%d,", h.line_weight_grades);

    if (h.max_line_width == 0.0)                                        // 17
        h.max_line_width = 1.0;
    if (dump)
        appendf(text, "%.3f,", finiteOr(h.max_line_width, 1.0));
    else
        appendKept(text, "%.3f", finiteOr(h.max_line_width, 1.0), ',');

    char date[IGES_DATE_TEXT_SIZE];                                     // 18
    iges_formatDate(date);
    appendString(text, date, ',');

    const double resolution =                                           // 19
        dump ? h.min_resolution
             : IGES_OptionDoc::getWriteTolInMM() / get_ScaleFactor_From_IGESUnit(unit);
    if (dump)
        appendf(text, "%1.1e,", finiteOr(resolution, 0.0));
    else
        appendKept(text, "%1.1e", finiteOr(resolution, 0.0), ',');

    if (dump)                                                           // 20
        appendf(text, "%4.2f,", finiteOr(h.max_coordinate, 0.0));
    else if (definedOr(h.max_coordinate, 0.0) > 0.0)
        appendKept(text, "%4.2f", h.max_coordinate, ',');
    else
        appendf(text, "%4.2f,", 0.0005 / std::sqrt(3.0));

    appendString(text, namedField(h.author), ',');                      // 21
    appendString(text, namedField(h.organization), ',');                // 22

    appendf(text, "%d,0,", dump ? h.version_flag : (jama ? 8 : 11));    // 23-24

    appendString(text, date, ';');                                      // 25
    return text;
}

// ---- The write ----------------------------------------------------------------------------

/// The shared parameter buffer of a write: created for the entity loop, released afterwards on
/// every way out (a buffer that existed before is left alone).
class ParamBufferScope {
public:
    ParamBufferScope() : m_created(!iges_hasParamBuffer()) { iges_createParamBuffer(); }
    ~ParamBufferScope()
    {
        if (m_created)
            iges_releaseParamBuffer();
    }
    ParamBufferScope(const ParamBufferScope&) = delete;
    ParamBufferScope& operator=(const ParamBufferScope&) = delete;

private:
    bool m_created;
};

/// The entity loop of both writers: every top-level entity of the array through its writer,
/// in array order. Answers the number of writers that answered 1.
int writeEntities(const ZEMODynamicArray<iges_entityHandle>& entities, FILE* de, FILE* pd)
{
    int written = 0;
    const ParamBufferScope buffer;
    for (int i = 0; i < entities.Count(); ++i) {
        writePhaseTick();
        const iges_entityHandle& entity = entities[i];
        if (!entity.IsValid() || !iges_isTopLevelEntity(entity))
            continue;
        if (entity->write_to_iges_file(de, pd) == 1)
            ++written;
        Hb_ErrMgr::checkAbort();
    }
    return written;
}

/// Stores the count of the write and reports a partial write.
void reportWritten(int received, int written)
{
    iges_options::set_ir_total_entcount(written);
    if (received != written)
        trax_MesgMgr::PrintMesg(kMsgPartial, received, written);
}

/// The Start text of a new file: the defined text, else the banner with the host's version.
std::string startText()
{
    if (const char* defined = iges_getDefinedStartText())
        return defined;
    int majorNumber = 0;
    int minorNumber = 0;
    int patchNumber = 0;
    ZEMOVersion::api_get_version(majorNumber, minorNumber, patchNumber);
    std::string banner;
    appendf(banner, kBanner, majorNumber, minorNumber, patchNumber);
    return banner;
}

/// Appends every byte of `source`, from its beginning, to `out`. Answers false on a read or
/// write error.
bool appendStream(FILE* out, FILE* source)
{
    if (std::fflush(source) != 0)
        return false;
    // A section still in memory goes out from there.
    const char* bytes = nullptr;
    std::size_t held = 0;
    if (iges_spillStreamBytes(source, bytes, held))
        return held == 0 || std::fwrite(bytes, 1, held, out) == held;
    std::rewind(source);
    // Pieces larger than the streams' buffers pass them by: each byte is copied once here.
    constexpr std::size_t kChunk = std::size_t(1) << 20;
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[kChunk]);
    char small[1 << 16];
    char* const piece = chunk ? chunk.get() : small;
    const std::size_t size = chunk ? kChunk : sizeof small;
    std::size_t got = 0;
    while ((got = std::fread(piece, 1, size, source)) > 0) {
        if (std::fwrite(piece, 1, got, out) != got)
            return false;
    }
    return std::ferror(source) == 0;
}

/// Writes the Terminate line on `terminate`, appends `parts` to `out` in order and reports an
/// empty directory-entry section. Answers 1 for a finished file, 0 otherwise.
int finishFile(FILE* out, FILE* terminate, std::initializer_list<FILE*> parts)
{
    std::string line = "S" + sequenceText(state().startLines) + "G" +
                       sequenceText(state().globalLines) + "D" +
                       sequenceText(2L * iges_getDirEntryCount()) + "P" +
                       sequenceText(iges_getParamLineCount());
    appendf(line, "%48s", "T      1");
    std::fputs(line.c_str(), terminate);
    iges_writeEndOfLine(terminate);

    bool ok = std::fflush(out) == 0 && std::fseek(out, 0, SEEK_END) == 0;
    for (FILE* part : parts)
        ok = ok && appendStream(out, part);
    ok = std::fflush(out) == 0 && ok && std::ferror(out) == 0;

    if (iges_getDirEntryCount() == 0) {
        trax_MesgMgr::PrintMesg(kMsgNoDirEntries);
        return 0;
    }
    return ok ? 1 : 0;
}

} // namespace

// ---- Sections --------------------------------------------------------------------------------

int iges_writeStart(const char* text, FILE* out)
{
    if (!text || !out)
        return -1;
    SectionLines lines(out, 'S', state().startLines);
    const std::size_t length = std::strlen(text);
    std::size_t p = 0;
    while (p < length) {
        const std::size_t rest = length - p;
        const std::size_t window = rest < kDataColumns ? rest : kDataColumns;
        std::size_t n = 0;
        while (n < window && text[p + n] != '\n' && text[p + n] != '\r')
            ++n;
        // The piece ends at a line break or is cut after 72 characters: the white space that
        // follows is not written.
        const bool broken = n < window || rest > static_cast<std::size_t>(kDataColumns);
        if (n > 0) {
            lines.put(text + p, n);
            lines.endLine();
        }
        p += n;
        if (broken) {
            while (p < length && isWhite(static_cast<unsigned char>(text[p])))
                ++p;
        }
    }
    std::fflush(out);
    return 0;
}

int iges_writeGlobalLines(const char* text, FILE* out)
{
    if (!text || !out)
        return -1;
    SectionLines lines(out, 'G', state().globalLines);
    TextSource source(text);
    cutGlobal(source, lines);
    return 0;
}

int iges_writeGlobal(FILE* out, const char* path)
{
    if (!out)
        return -1;
    return iges_writeGlobalLines(globalText(path, false).c_str(), out);
}

void iges_formatDate(char* text)
{
    if (!text)
        return;
    text[0] = '\0';
    std::tm now{};
    if (state().fixedTime) {
        now = state().time;
    } else {
        const std::time_t clock = std::time(nullptr);
        if (!localtime_r(&clock, &now))
            return;
    }
    const int format = IGES_OptionDoc::IgesDate;
    const bool shortYear =
        format == 1 || (format == 0 && iges_options::get_iw_write_for_JAMA() != 0);
    if (shortYear) {
        char shortText[64];
        const int n = std::snprintf(shortText, sizeof shortText, "%02d%02d%02d.%02d%02d%02d",
                                    now.tm_year + 1900 - 2000, now.tm_mon + 1, now.tm_mday,
                                    now.tm_hour, now.tm_min, now.tm_sec);
        if (n > 0 && n < IGES_DATE_TEXT_SIZE)
            std::memcpy(text, shortText, static_cast<std::size_t>(n) + 1);
        return;
    }
    if (std::strftime(text, IGES_DATE_TEXT_SIZE, "%Y%m%d.%H%M%S", &now) == 0)
        text[0] = '\0';
}

void iges_setWriteTime(const std::tm* time)
{
    state().fixedTime = time != nullptr;
    state().time = time ? *time : std::tm{};
}

// ---- State -----------------------------------------------------------------------------------

IGES_FILE_INFO& iges_getHeaderRecord()
{
    static IGES_FILE_INFO header{};
    return header;
}

char* iges_getDefinedStartText()
{
    return state().definedStart.get();
}

void iges_defineStartText(const char* text)
{
    const char* source = text ? text : iges_kDefaultStartText;
    const std::size_t length = std::strlen(source);
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), source, length + 1);
    // The copy is made first: `text` may be the text defined before.
    state().definedStart = std::move(copy);
}

void iges_forgetDefinedStartText()
{
    state().definedStart.reset();
}

int iges_getStartLineCount()
{
    return state().startLines;
}

int iges_getGlobalLineCount()
{
    return state().globalLines;
}

void iges_resetSectionCounters()
{
    state().startLines = 0;
    state().globalLines = 0;
    iges_resetParamCounters();
}

// ---- Writers ---------------------------------------------------------------------------------

bool iges_isTopLevelEntity(iges_entityHandle entity)
{
    if (!entity.IsValid())
        return false;
    switch (entity->entity_id()) {
    case 143:
    case 144:
    case 186:
    case 402:
    case 408:
    case 412:
    case 414:
        return true;
    default:
        return entity->isa_root() != 0;
    }
}

int iges_writeFile(FILE* out, const char* path, const ZEMODynamicArray<iges_entityHandle>& entities,
                   int& written)
{
    iges_resetSectionCounters();
    written = 0;
    const int received = entities.Count();
    if (received < 1) {
        trax_MesgMgr::PrintMesg(kMsgNoEntities);
        return 0;
    }
    if (!out)
        return 0;
    iges_TempFile pd;
    if (!pd.open())
        return 0;
    iges_base_entity::startWriteNumbering();

    if (iges_options::get_iw_write_for_JAMA() != 0)
        iges_writeStart(kJamaText, out);
    iges_writeStart(startText().c_str(), out);
    iges_writeGlobal(out, path);

    written = writeEntities(entities, out, pd.stream());
    reportWritten(received, written);
    return finishFile(out, pd.stream(), {pd.stream()});
}

int iges_dumpWriteFile(FILE* out, const char* path,
                       const ZEMODynamicArray<iges_entityHandle>& entities, int& written)
{
    iges_resetSectionCounters();
    written = 0;
    const int received = entities.Count();
    if (received < 1) {
        trax_MesgMgr::PrintMesg(kMsgNoEntities);
        return 0;
    }
    if (!out)
        return 0;
    iges_TempFile de;
    iges_TempFile pd;
    iges_TempFile terminate;
    if (!de.open() || !pd.open() || !terminate.open())
        return 0;
    iges_base_entity::startWriteNumbering();

    {
        iges_TempFile start;
        if (!start.open())
            return 0;
        if (iges_options::get_iw_write_for_JAMA() != 0) {
            std::fputs(kJamaText, start.stream());
            std::fputc('\n', start.stream());
        }
        const char* text = iges_getDefinedStartText();
        if (!text)
            text = iges_options::ir_start_section_str;
        std::fputs(text && text[0] != '\0' ? text : " ", start.stream());
        std::fflush(start.stream());
        std::rewind(start.stream());
        SectionLines lines(out, 'S', state().startLines);
        cutStartStream(start.stream(), lines);
    }
    {
        iges_TempFile global;
        if (!global.open())
            return 0;
        std::fputs(globalText(path, true).c_str(), global.stream());
        std::fflush(global.stream());
        std::rewind(global.stream());
        SectionLines lines(out, 'G', state().globalLines);
        StreamSource source(global.stream());
        cutGlobal(source, lines);
    }

    written = writeEntities(entities, de.stream(), pd.stream());
    trax_MesgMgr::PrintMesg(kMsgSummaryHeading);
    trax_MesgMgr::PrintMesg(kMsgSheets, iges_options::iw_cface);
    trax_MesgMgr::PrintMesg(kMsgSolids, iges_options::iw_cmsbo);
    trax_MesgMgr::PrintMesg(kMsgCurves, iges_options::iw_ccurve);
    trax_MesgMgr::PrintMesg(kMsgPoints, iges_options::iw_cpt);
    reportWritten(received, written);
    return finishFile(out, terminate.stream(), {de.stream(), pd.stream(), terminate.stream()});
}
