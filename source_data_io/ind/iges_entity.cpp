// Entity base classes: reading and writing of the directory-entry record, accessors, display
// attributes and the transformation and colour references.
#include "iges_entity.h"

#include "IGES_System.h"
#include "iges_digits.h"
#include "iges_genpoint.h"
#include "iges_numparse.h"
#include "iges_numparse_quick.h"
#include "iges_options.h"
#include "iges_paramwrite.h"
#include "iges_scan.h"
#include "trax_mesg.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <charconv>
#include <cstring>
#include <unordered_map>
#include <vector>

// Turns the two 80-column directory-entry lines of an entity into fields and back. The reading
// constructor fetches both lines through the scanner and decodes them; readReferences then follows
// the transformation and colour pointers through these function pointers, which stay null until
// set and are tested before each call. Writing goes the other way: writeOwnReferences writes the
// referenced entities first, so that their entry numbers are known when write_DE_section lays out
// the lines. The entry count, the write numbering, the reading depth and the claim records are
// shared by the whole process. The parameter helpers at the end count missing values and keep
// positions aligned.
iges_xform_124Handle (*iges_entityServices::readXform)(int, iges_scan&) = nullptr;
iges_color_314Handle (*iges_entityServices::readColor)(int, iges_scan&) = nullptr;
bool (*iges_entityServices::colorComponents)(const iges_color_314Handle&, double[3]) = nullptr;

namespace {

constexpr int kColumns = 80;
constexpr int kFieldWidth = 8;
constexpr int kSectionLetterColumn = 72; // column 73, counted from 0
constexpr int kSectionS = 0;
constexpr int kSectionG = 1;
constexpr int kSectionD = 2;
// Sizes the block buffer in writeEntryLines and bounds the line ends that the reading side
// accepts, so both must be considered when it changes.
constexpr int kMaxEol = 4;
constexpr int kTypeXform = 124;
constexpr int kTypeColor = 314;
constexpr int kMessageLineNotAccessible = 824;

// Takes a 64-bit byte offset from the start of the file; plain fseek takes a long, which has 32
// bits on Windows.
bool seekTo(FILE* file, std::int64_t offset)
{
#if defined(_WIN32)
    return _fseeki64(file, offset, SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

/// The decimal number at the start of [text, text + length): 0 when there is none.
int leadingInt(const char* text, int length)
{
    int value = 0;
    if (length == 2 && iges_quickTwoDigits(text, value))
        return value;
    iges_parseInt(text, text + length, value);
    return value;
}

/// The start of field n (1 to 20) of the two directory-entry lines at `lines` (lines of 80
/// columns and `eol` line-end bytes): eight columns each, the last field of a line (its
/// sequence number) without the section letter.
const char* deField(const char* lines, int eol, int n)
{
    // With n = 18 this picks the second line and field index 7, so the text starts at byte 80 +
    // eol + 56. With n = 10 it is byte 73 of the first line, just after the letter in byte 72.
    const char* line = n <= 10 ? lines : lines + kColumns + eol;
    const int field = (n - 1) % 10;
    return line + kFieldWidth * field + (field == 9 ? 1 : 0);
}


// Saturates where a plain cast would wrap: 40000 gives 32767, not -25536.
short clampShort(int value)
{
    if (value > 32767)
        return 32767;
    if (value < -32768)
        return -32768;
    return static_cast<short>(value);
}

/// Writes `value` right-aligned into the `width` columns at `field`, filled with blanks or, with
/// `pad` '0', with zeros after the sign (as printf's "%8lld" and "%08lld" do); answers false,
/// writing nothing, when the value needs more columns.
bool putField(char* field, long long value, int width, char pad)
{
    // iges_putDigitsRight handles at most eight digits and no sign, so negative values and wider
    // fields take the general path below.
    if (value >= 0 && width <= 8)
        return iges_putDigitsRight(field, static_cast<std::uint64_t>(value), width, pad);
    // The longest long long has 20 characters with its sign, so to_chars cannot run out of room
    // and its error code needs no test.
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    const bool negative = value < 0;
    const char* first = digits + (negative ? 1 : 0);
    const int count = static_cast<int>(r.ptr - first);
    const int length = count + (negative ? 1 : 0);
    // Tested before the first byte is stored, which is what lets a caller retry with another value
    // after false.
    if (length > width)
        return false;
    // For -42 in 8 columns, count is 2, length 3 and fill 5: blank padding gives five blanks and
    // then -42, zero padding gives -0000042. The sign has to come before zeros but after blanks.
    const int fill = width - length;
    char* at = field;
    if (pad == '0') {
        if (negative)
            *at++ = '-';
        std::memset(at, '0', static_cast<std::size_t>(fill));
        at += fill;
    } else {
        std::memset(at, ' ', static_cast<std::size_t>(fill));
        at += fill;
        if (negative)
            *at++ = '-';
    }
    std::memcpy(at, first, static_cast<std::size_t>(count));
    return true;
}

/// Writes `value` right-aligned into the 8 columns at `field` (zero-filled with `pad` '0'); a
/// value that needs more than 8 columns is written as 0, so the line keeps its layout.
void putNumber(char* field, long long value, char pad = ' ')
{
    // Most fields of an entry hold 0 or a single digit.
    if (value >= 0 && value <= 9 && pad == ' ') {
        // Copies exactly eight characters without a NUL, so the neighbouring field is not touched;
        // the last column then gets the digit.
        std::memcpy(field, "       0", kFieldWidth);
        field[kFieldWidth - 1] = static_cast<char>('0' + value);
        return;
    }
    // 123456789 needs nine columns and so does -12345678; both end up as a right-aligned 0. The
    // second call cannot fail, since 0 needs one column.
    if (!putField(field, value, kFieldWidth, pad))
        putField(field, 0, kFieldWidth, pad);
}

/// Writes "D" and the sequence number `sequence` into the last 8 columns of a D line.
void putSequence(char* field, long long sequence)
{
    // Kept between calls because successive D lines are numbered one apart, and counting up the
    // stored text is cheaper than formatting. A number that does not follow the last one, as at
    // the start of another file, is formatted afresh.
    static iges_SequenceText last;
    field[0] = 'D';
    if (last.put(field + 1, sequence))
        return;
    // Reached for a negative number or one above 9999999. A negative one that fits in seven
    // columns is still written as it is; the rest become 0.
    if (!putField(field + 1, sequence, kFieldWidth - 1, ' '))
        putField(field + 1, 0, kFieldWidth - 1, ' ');
}

/// Writes the first 8 characters of `label` right-aligned into the 8 columns at `field`,
/// control characters turned into blanks.
void putLabel(char* field, const char* label)
{
    std::size_t length = std::strlen(label);
    if (length > static_cast<std::size_t>(kFieldWidth))
        length = kFieldWidth;
    const std::size_t pad = kFieldWidth - length;
    std::memset(field, ' ', pad);
    for (std::size_t i = 0; i < length; ++i) {
        // Read as unsigned so that bytes from 0x80 up do not look negative and fall under the 0x20
        // test; they are copied unchanged.
        const unsigned char c = static_cast<unsigned char>(label[i]);
        field[pad + i] = (c < 0x20 || c == 0x7f) ? ' ' : static_cast<char>(c);
    }
}

void writeLine(FILE* de, const char* line)
{
    std::fwrite(line, 1, kColumns, de);
    iges_writeEndOfLine(de);
}

/// Writes the two lines of a directory entry, each with its end of line, in one piece.
void writeEntryLines(FILE* de, const char* line1, const char* line2)
{
    // Line ends of up to kMaxEol bytes fit the stack buffer, and both lines go out in one fwrite
    // (164 bytes for a two-byte end). Longer ones take the line-by-line path.
    const int eol = iges_endOfLineLength(iges_options::get_iw_EndLineChar_Len());
    if (eol > kMaxEol) {
        writeLine(de, line1);
        writeLine(de, line2);
        return;
    }
    char text[2 * (kColumns + kMaxEol)];
    char* at = text;
    // The line arrays carry no terminating NUL, so the copy goes by the column count and not by
    // string length.
    for (const char* line : {line1, line2}) {
        std::memcpy(at, line, kColumns);
        at = iges_putEndOfLine(at + kColumns, eol);
    }
    std::fwrite(text, 1, static_cast<std::size_t>(at - text), de);
}

} // namespace

// ---- iges_ent_info ---------------------------------------------------------------------------

iges_ent_info::iges_ent_info()
{
    m_label[0] = '\0';
}

void iges_ent_info::SetLabel(const char* label)
{
    // Emptied first, so a null label clears the old one. A longer label is cut to kLabelSize - 1
    // characters to leave room for the NUL.
    m_label[0] = '\0';
    if (!label)
        return;
    std::size_t length = std::strlen(label);
    if (length > static_cast<std::size_t>(kLabelSize - 1))
        length = kLabelSize - 1;
    std::memcpy(m_label, label, length);
    m_label[length] = '\0';
}

// ---- iges_base_entity: construction ----------------------------------------------------------

iges_base_entity::iges_base_entity() = default;

// Takes over the source's record fields, including m_writtenIn, but starts with m_writing false: a
// write in progress on the source is not one on the copy.
iges_base_entity::iges_base_entity(const iges_base_entity& other)
    : iges_ent_info(other),
      m_root(other.m_root),
      m_convStatus(other.m_convStatus),
      m_pdPointer(other.m_pdPointer),
      m_pdLines(other.m_pdLines),
      m_xformPtr(other.m_xformPtr),
      m_colorPtr(other.m_colorPtr),
      m_writtenIn(other.m_writtenIn),
      m_valid(other.m_valid),
      m_inList(other.m_inList),
      m_attribSet(other.m_attribSet),
      m_deRead(other.m_deRead),
      m_writing(false)
{
}

// DE may name either line of the entry. When the lines cannot be read, the constructor returns
// before m_deRead is set, the fields keep their defaults and the processed count is not raised.
iges_base_entity::iges_base_entity(int DE, iges_scan& scan)
{
    char lines[kDELinesSize];
    if (!ir_read_DE_lines(DE, scan, lines))
        return;

    char field[kFieldWidth + 1];
    // The decimal number at the start of field n, read in place (the field's text ends at a
    // NUL of the line, if any): 0 when there is none.
    int eol = scan.eol_char_len();
    // ir_read_DE_lines has already refused lengths outside this range, so this guard keeps
    // deField's offsets within the buffer should that check change.
    if (eol < 0 || eol > kMaxEol)
        eol = 0;
    auto number = [&](int n) {
        const char* start = deField(lines, eol, n);
        const std::size_t width = (n - 1) % 10 == 9 ? kFieldWidth - 1 : kFieldWidth;
        // A number cannot run over a NUL (no blank, sign or digit), so the whole width is read.
        int value = 0;
        // The quick reader handles full eight-column fields it recognises; whatever it declines,
        // and the seven-column sequence fields, go to iges_parseInt.
        if (width == kFieldWidth && iges_quickDigitField(start, value))
            return value;
        iges_parseInt(start, start + width, value);
        return value;
    };

    m_de = firstDELine(DE);
    m_pdPointer = number(2);
    m_lineFont = number(4);
    m_level = number(5);
    m_xformPtr = number(7);

    // Field 9 is four pairs of digits. "00010201" gives blank status 0, subordinate switch 1 and
    // use 2; the last pair is not read. statusNumber builds the same layout when writing.
    ir_get_DE_parameter(9, lines, field, scan);
    m_blank = leadingInt(field, 2);
    m_subordinate = static_cast<short>(leadingInt(field + 2, 2));
    m_use = static_cast<Entity_Use_Status>(leadingInt(field + 4, 2));

    m_lineWeight = number(12);
    const int colour = number(13);
    // A negative number is a pointer to a colour entity and is kept with its sign, which
    // readReferences removes. A positive number above IGES_WHITE leaves m_color at its default.
    if (colour < 0) {
        m_color = iges_entity_attribs::IGES_RGB_COLOR;
        m_colorPtr = colour;
    } else if (colour <= iges_entity_attribs::IGES_WHITE) {
        m_color = static_cast<iges_entity_attribs::IGES_COLOR>(colour);
    }
    m_pdLines = number(14);
    m_form = clampShort(number(15));

    ir_get_DE_parameter(18, lines, field, scan);
    // A field of eight blanks means no label, so the default is left in place. Other text is
    // stored with its leading blanks.
    if (std::strcmp(field, "        ") != 0)
        SetLabel(field);

    m_convStatus = 0;
    // A root is an entity that no other one owns, which is the case when the subordinate switch is
    // 0.
    m_root = m_subordinate == 0 ? 1 : 0;
    m_deRead = true;
    ++iges_options::n_entities_processed;
}

// ---- iges_base_entity: directory-entry lines -------------------------------------------------

int iges_base_entity::firstDELine(int pointer)
{
    // Entries start on odd lines, so 5 and 6 both give 5. Values below 1 come back unchanged, so
    // the range check can still reject them.
    return pointer < 1 ? pointer : 2 * ((pointer - 1) / 2) + 1;
}

bool iges_base_entity::checkDEPointer(int pointer, const iges_scan& scan, int type)
{
    // An even pointer names the entry's second line: it addresses the same entry.
    if (pointer < 1 || firstDELine(pointer) >= scan.section_line_count(kSectionD)) {
        trax_MesgMgr::PrintMesg(kMessageLineNotAccessible, pointer);
        return false;
    }
    // A type of 0 accepts any entry, and without the scanner's table the type goes unchecked.
    // Pointers 5 and 6 both look up index 2. A mismatch returns false without a message, unlike a
    // pointer out of range.
    if (type != 0 && scan.has_de_table() && scan.get_entity_type((pointer - 1) / 2) != type)
        return false;
    return true;
}

// The buffer must hold two lines with the longest accepted ends and a NUL, 2 * 84 + 1 = 169 bytes.
// On failure it holds an empty string.
bool iges_base_entity::ir_read_DE_lines(int DE, iges_scan& scan, char* lines)
{
    if (!lines)
        return false;
    lines[0] = '\0';
    if (!checkDEPointer(DE, scan))
        return false;
    DE = firstDELine(DE);

    FILE* file = scan.iges_file_ptr();
    const int eol = scan.eol_char_len();
    bool read = false;
    if (file && eol >= 0 && eol <= kMaxEol) {
        const std::int64_t lineLength = kColumns + eol;
        // Counts the lines before the entry: with 1 S line, 3 G lines and DE 5 that is 8, so
        // one-byte line ends put it at byte 648. This relies on equal line lengths throughout; the
        // section letters tested below catch a shift. The cast makes the arithmetic 64-bit for
        // large files.
        const std::int64_t first = static_cast<std::int64_t>(scan.section_line_count(kSectionS)) +
                                   scan.section_line_count(kSectionG) + DE - 1;
        const std::size_t wanted = static_cast<std::size_t>(2 * lineLength);
        // From the scanner's image of the file, else from the stream.
        std::size_t available = 0;
        std::size_t got = 0;
        bool positioned = true;
        if (const char* image = scan.file_image(lineLength * first, available)) {
            got = std::min(available, wanted);
            std::memcpy(lines, image, got);
        } else if (seekTo(file, lineLength * first)) {
            got = std::fread(lines, 1, wanted, file);
        } else {
            positioned = false;
        }
        if (positioned) {
            // The end of the second line may be missing at the end of the file: with two-byte
            // ends, 162 of the 164 wanted bytes are enough.
            lines[got] = '\0';
            // Both lines must be complete and carry their section letter where 80-column lines
            // put it; otherwise the bytes belong to other lines.
            read = got >= static_cast<std::size_t>(lineLength + kColumns) &&
                   lines[kSectionLetterColumn] == 'D' &&
                   lines[lineLength + kSectionLetterColumn] == 'D';
        }
    }
    if (!read) {
        lines[0] = '\0';
        trax_MesgMgr::PrintMesg(kMessageLineNotAccessible, DE);
    }
    return read;
}

// The output needs 9 bytes. A field number outside 1 to 20 or null lines give an empty string. The
// full width is copied even if the line has a NUL inside, so a reader of strings stops there.
void iges_base_entity::ir_get_DE_parameter(int n, char* lines, char* out, iges_scan& scan)
{
    if (!out)
        return;
    out[0] = '\0';
    if (!lines || n < 1 || n > 20)
        return;
    int eol = scan.eol_char_len();
    if (eol < 0 || eol > kMaxEol)
        eol = 0;
    const char* start = deField(lines, eol, n);
    const int length = (n - 1) % 10 == 9 ? kFieldWidth - 1 : kFieldWidth;
    std::memcpy(out, start, static_cast<std::size_t>(length));
    out[length] = '\0';
}

int iges_base_entity::statusNumber() const
{
    // An independent entity gets 1 whatever its use; the use is encoded for dependent ones. A
    // logically dependent (2) definition gives 20201, and if hidden 1020201, written as
    // "01020201".
    int status = 1;
    const int subordinate = getIgesStatus();
    if (subordinate != 0) {
        // The switch is written as held (1 physically, 2 logically, 3 both dependent): writing
        // a logical dependence as physical would drop group members when the file is read.
        const int digits = subordinate >= 1 && subordinate <= 3 ? subordinate : 1;
        if (entity_use() == IGES_USE_2D_PARAMETRIC)
            status = digits * 10000 + 501;
        else if (entity_use() == IGES_USE_DEFINITION)
            status = digits * 10000 + 201;
        else
            status = digits * 10000 + 1;
    }
    if (hidden() == 1)
        status += 1000000;
    return status;
}

// The parameter pointer, its line count and the transformation and colour pointers are written as
// they stand, so they must be set before this call.
void iges_base_entity::write_DE_section(FILE* de, int type)
{
    if (!de)
        return;
    const bool jama = iges_options::get_iw_write_for_JAMA() != 0;

    int status = statusNumber();
    int lineFont = line_font();
    int level = this->level();
    // For IGES_RGB_COLOR the field takes the pointer, which writeOwnReferences stores as a
    // negative number; other colours are written as their index.
    int colour = color() == iges_entity_attribs::IGES_RGB_COLOR ? m_colorPtr : color();
    if (jama) {
        // statusNumber ends in 1, so subtracting 1 clears the last pair of digits: 10201 becomes
        // 10200. Negative colours, meaning colour pointers, are replaced by 0 further down.
        if (status % 2 != 0)
            status -= 1;
        if (type == kTypeXform)
            status = 0;
        lineFont = 0;
        if (level < 0)
            level = 0;
        if (colour < 0)
            colour = 0;
    } else if (lineFont < 0) {
        lineFont = 0;
    }

    // The number of entries written so far. Each takes two lines, so the first entry (n = 0) has
    // sequence numbers 1 and 2 and the next 3 and 4.
    const long long n = iges_getDirEntryCount();
    char line1[kColumns + 1];
    char line2[kColumns + 1];
    putNumber(line1 + 0, type);
    putNumber(line1 + 8, m_pdPointer);
    putNumber(line1 + 16, 0);
    putNumber(line1 + 24, lineFont);
    putNumber(line1 + 32, level);
    putNumber(line1 + 40, 0);
    putNumber(line1 + 48, m_xformPtr);
    putNumber(line1 + 56, 0);
    // Zero-filled because the reader takes this field apart in pairs of digits at fixed columns.
    putNumber(line1 + 64, status, '0');
    putSequence(line1 + 72, 2 * n + 1);

    putNumber(line2 + 0, type);
    putNumber(line2 + 8, line_weight());
    putNumber(line2 + 16, colour);
    putNumber(line2 + 24, m_pdLines);
    putNumber(line2 + 32, form());
    if (jama) {
        std::memset(line2 + 40, ' ', 2 * kFieldWidth);
    } else {
        putNumber(line2 + 40, 0);
        putNumber(line2 + 48, 0);
    }
    putLabel(line2 + 56, GetLabel());
    putNumber(line2 + 64, 0);
    putSequence(line2 + 72, 2 * n + 2);

    writeEntryLines(de, line1, line2);

    // The entity takes the number of its first line, from the n read before the count moves on.
    // The stamp ties that number to the current numbering, since another file would give a
    // different one.
    set_DE(static_cast<int>(2 * n + 1));
    iges_advanceDirEntryCount();
    m_writtenIn = s_writeNumbering;
    ++iges_options::n_entities_processed;
}

// ---- iges_base_entity: protocol helpers ------------------------------------------------------

unsigned iges_base_entity::s_writeNumbering = 1;

// Raising the number outdates the stamps of earlier writes at once, without visiting the entities.
void iges_base_entity::startWriteNumbering()
{
    // 0 stands for "never written"; the numbering skips it when it wraps around.
    if (++s_writeNumbering == 0)
        s_writeNumbering = 1;
}

namespace {

/// The claimed entries of each scan whose record is open.
std::unordered_map<const iges_scan*, std::vector<bool>>& claimRecords()
{
    // Keyed by the scanner's address, so endClaims has to run before a scanner goes away; another
    // one at the same address would otherwise find the old record.
    static std::unordered_map<const iges_scan*, std::vector<bool>> records;
    return records;
}

} // namespace

// noteReadOf records claims while this is above 0, so reads outside such a span leave the record
// unchanged.
int iges_base_entity::s_readingDepth = 0;

// Gives the entity an entry number and the current stamp without writing lines, for an entity
// represented by an entry already in the file.
void iges_base_entity::standForWrittenEntry(int de)
{
    set_DE(de);
    m_writtenIn = s_writeNumbering;
}

void iges_base_entity::reportCountBeyondRecord(const char* what, long long needed,
                                               long long available) const
{
    IGES_System::getSink() << "Entity #" << entity_id() << " (DE: " << DE_line() << ") needs "
                           << needed << " parameters for its " << what
                           << "; its record holds " << available << ". Ignored."
                           << ZEMOStreamFormatter::endl;
}

bool iges_base_entity::recordHolds(const iges_paramIn& in, const char* what, long long items,
                                   int perItem) const
{
    // The test comes before the message, which reports parameters and not items: 4 items of 3 are
    // reported as 12.
    if (in.fits(items, perItem))
        return true;
    reportCountBeyondRecord(what, items * (perItem > 1 ? perItem : 1), in.reader().paramCount());
    return false;
}

bool iges_base_entity::recordTypeMatches(iges_ParamReader& reader, const iges_scan& scan) const
{
    // Without a table, or with an index outside it, there is nothing to compare with, so the
    // record is accepted.
    if (!scan.has_de_table())
        return true;
    const int index = (DE_line() - 1) / 2;
    if (index < 0 || index >= scan.get_no_of_entities())
        return true;
    const int entryType = scan.get_entity_type(index);
    // Compared as a real number so that a record type such as 110.5 does not pass for 110, as it
    // would after truncation.
    const double recordType = reader.getRealScanf(0);
    if (recordType == static_cast<double>(entryType))
        return true;
    IGES_System::getSink() << "Entity #" << entryType << " (DE: " << DE_line()
                           << ") has a parameter record of type " << recordType
                           << ". Ignored." << ZEMOStreamFormatter::endl;
    return false;
}

void iges_base_entity::beginClaims(const iges_scan& scan)
{
    // Opening a record again clears its claims. The max keeps a negative entity count from turning
    // into a huge size.
    claimRecords()[&scan].assign(static_cast<std::size_t>(std::max(0, scan.get_no_of_entities())),
                                 false);
}

void iges_base_entity::endClaims(const iges_scan& scan)
{
    claimRecords().erase(&scan);
}

bool iges_base_entity::isClaimed(const iges_scan& scan, int index)
{
    // A scanner without an open record, or an index beyond it, counts as not claimed.
    const auto found = claimRecords().find(&scan);
    if (found == claimRecords().end() || index < 0 ||
        static_cast<std::size_t>(index) >= found->second.size())
        return false;
    return found->second[static_cast<std::size_t>(index)];
}

// The closing step of a successful read: the scanner learns that the entry is processed, the
// entity becomes valid, and the entry is claimed if a reading span is open.
void iges_base_entity::completeRead(iges_scan& scan)
{
    const int index = (DE_line() - 1) / 2;
    scan.set_processed(index);
    m_valid = true;
    noteReadOf(scan, index);
}

void iges_base_entity::noteReadOf(const iges_scan& scan, int index)
{
    if (s_readingDepth <= 0)
        return;
    const auto found = claimRecords().find(&scan);
    if (found != claimRecords().end() && index >= 0 &&
        static_cast<std::size_t>(index) < found->second.size())
        found->second[static_cast<std::size_t>(index)] = true;
}

// 0 is the null pointer of a directory entry, so the result can go straight into a field even when
// there is no entity or it was not written.
int iges_base_entity::writtenDE(const iges_base_entity* entity)
{
    return entity && entity->isWritten() ? entity->DE_line() : 0;
}

int iges_base_entity::writeReference(iges_base_entity* entity, FILE* de, FILE* pd)
{
    if (!entity)
        return 0;
    // The return value is not used; whether the entity now has an entry is decided by writtenDE.
    entity->write_to_iges_file(de, pd);
    return writtenDE(entity);
}

iges_ent_infoHandle iges_base_entity::getIGESInfo() const
{
    return iges_ent_infoHandle(const_cast<iges_base_entity*>(this));
}

// ---- iges_paramIn ----------------------------------------------------------------------------

void iges_paramIn::integer(int& value)
{
    // The index moves on even when the value is missing, so the parameters after it are still read
    // from their own positions.
    if (!m_reader.getIntChecked(m_index++, value))
        ++m_missing;
}

void iges_paramIn::integer(short& value)
{
    int read = 0;
    integer(read);
    value = clampShort(read);
}

void iges_paramIn::string(std::string& value)
{
    if (!m_reader.getString(m_index++, value))
        ++m_missing;
}

bool iges_paramIn::fits(long long items, int perItem) const
{
    if (items < 0)
        return false;
    const long long width = perItem > 1 ? perItem : 1;
    // Compares with the whole record, not with what is left after the current index, so it is an
    // upper bound: 5 points of 3 numbers need 15 and fail in a record of 12. From count() both
    // factors are ints, so the product cannot overflow.
    return items * width <= static_cast<long long>(m_reader.paramCount());
}

void iges_paramIn::count(int& n, int perItem)
{
    integer(n);
    // A count that is negative or larger than the record becomes 0 before a caller can size
    // storage or loop by it, and is noted as missing.
    if (!fits(n, perItem)) {
        n = 0;
        ++m_missing;
    }
}

// ---- iges_paramOut ---------------------------------------------------------------------------

void iges_paramOut::point(const iges_genpoint3Handle& value)
{
    if (value.IsValid()) {
        value->write_to_iges_file(m_cursor);
        return;
    }
    // An empty handle still writes three zeros, because the parameters are positional and the next
    // ones would otherwise shift.
    for (int i = 0; i < 3; ++i)
        real(0.0);
}

void iges_paramOut::point(const iges_genpoint3& value)
{
    real(value.x());
    real(value.y());
    real(value.z());
}

void iges_paramOut::point(const iges_genpoint2Handle& value)
{
    if (value.IsValid()) {
        value->write_to_iges_file(m_cursor);
        return;
    }
    for (int i = 0; i < 2; ++i)
        real(0.0);
}

// ---- iges_entity -----------------------------------------------------------------------------

iges_entity::iges_entity() = default;

iges_entity::iges_entity(int DE, iges_scan& scan) : iges_base_entity(DE, scan) {}

iges_entity::iges_entity(const iges_entity& other) = default;

// The base part is copied, so the source keeps its plain fields; the two handles are moved.
iges_entity::iges_entity(iges_entity&& other) noexcept
    : iges_base_entity(other), m_xform(std::move(other.m_xform)), m_color(std::move(other.m_color))
{
}

iges_entity::~iges_entity() = default;

void iges_entity::apply(const iges_xform_124&) {}

void iges_entity::apply() {}

iges_entityHandle iges_entity::copy()
{
    // An entity without a copy of its own yields an empty handle, which callers have to test for.
    return iges_entityHandle();
}

void iges_entity::setColorEnt(iges_color_314Handle colour)
{
    m_color = colour;
    // Switches the colour field to the pointer form. The pointer itself is filled in when
    // writeOwnReferences has written the colour entity.
    set_color(iges_entity_attribs::IGES_RGB_COLOR);
}

void iges_entity::getAttrib(iges_entity_attribs& a) const
{
    a.setDE(DE_line());
    a.setColor(color());
    double rgb[3] = {0.0, 0.0, 0.0};
    // Without a colour entity, the service, or a successful lookup, the index set above stands.
    // Components are percentages, so 50 becomes 0.5.
    if (m_color.IsValid() && iges_entityServices::colorComponents &&
        iges_entityServices::colorComponents(m_color, rgb))
        a.setColorAsRGB(rgb[0] / 100.0, rgb[1] / 100.0, rgb[2] / 100.0);
    a.setLabel(GetLabel());
    a.setLevel(level());
    a.setLineFont(line_font());
    a.setLineWeight(line_weight());
    a.setVisible(hidden() == 0);
}

void iges_entity::setAttrib(iges_entity_attribs& a)
{
    // Takes over the colour value but leaves the colour entity in m_color untouched; the entry
    // number in the attributes is not taken over either.
    set_color(a.getColor());
    SetLabel(a.getLabel());
    set_level(a.getLevel());
    set_line_font(a.getLineFont());
    set_line_weight(a.getLineWeight());
    set_blank_status(a.getVisible() ? 0 : 1);
    setAttribflag(true);
}

void iges_entity::readReferences(iges_scan& scan, unsigned flags)
{
    const int xformPtr = get_xformPtr();
    // The type check comes before the read, so a pointer to something other than a transformation
    // is skipped and m_xform stays as it was.
    if (xformPtr != 0 && iges_entityServices::readXform &&
        checkDEPointer(xformPtr, scan, kTypeXform))
        m_xform = iges_entityServices::readXform(firstDELine(xformPtr), scan);

    const int colourPtr = get_colorEntityPtr();
    if ((flags & IGES_READ_NO_COLOUR) == 0 && colourPtr != 0 &&
        iges_entityServices::readColor &&
        checkDEPointer(-colourPtr, scan, kTypeColor))
        m_color = iges_entityServices::readColor(firstDELine(-colourPtr), scan);
}

// Must run before this entity's own write_DE_section: the referenced entities take their entry
// numbers first, and this entity's lines then name them.
void iges_entity::writeOwnReferences(FILE* de, FILE* pd)
{
    int xformPtr = 0;
    if (auto* xform = dynamic_cast<iges_base_entity*>(m_xform.object())) {
        // The pointer stays 0 unless the write reports 1, which also replaces a pointer left from
        // the file the entity was read from. A null m_xform object gives a null cast and the same
        // 0.
        if (xform->write_to_iges_file(de, pd) == 1)
            xformPtr = writtenDE(xform);
    }
    set_xformPtr(xformPtr);

    auto* colour = dynamic_cast<iges_base_entity*>(m_color.object());
    // Negated because a positive number in the colour field is an index: entry 7 is stored as -7,
    // and no colour entity gives 0.
    set_colorEntityPtr(-writeReference(colour, de, pd));
}
