// File check, section counts and directory-entry pass of iges_scan. The Global section is
// read in iges_global.cpp.
#include "iges_scan.h"

#include "Hb_ErrMgr.h"
#include "IGES_ObserverUtil.h"
#include "IGES_System.h"
#include "IGES_TaskEvents.h"
#include "iges_abort.h"
#include "iges_file_info.h"
#include "iges_mask.h"
#include "iges_numparse.h"
#include "iges_options.h"
#include "trax_mesg.h"

#include <sys/mman.h>
#include <sys/types.h>

#include <algorithm>
#include <cstring>

// Checks the fixed layout of an IGES file, counts the lines of its sections and reads the
// directory entries into counts per type and tables by entry index. Line positions are computed,
// not searched for, so the end-of-line length must be known before any line is located, and the
// section counts before any entry is. check_and_scan_file keeps that order: file check, header,
// then the entry pass. The entry tables and the entity slots filled afterwards share one
// zero-based index and answer neutral values once released. Reads through the stream seek first,
// so no method depends on where another left it.
static_assert(sizeof(off_t) >= 8, "byte offsets of IGES files need a 64-bit off_t");

namespace {

constexpr int kLineWidth = 80;
constexpr int kDataWidth = 72;
constexpr int kLetterColumn = 72; // column 73, from 0
constexpr int kSectionS = 0;
constexpr int kSectionG = 1;
constexpr int kSectionD = 2;
constexpr int kSectionP = 3;
constexpr int kSectionT = 4;
// Types in this range have a record in a fixed array; type 0 shares that array, and other numbers
// go to a map.
constexpr int kFirstTableType = 100;
constexpr int kLastTableType = 598;
// Entries read with one read in the directory-entry pass.
constexpr int kEntriesPerBlock = 256;

// Section index of a section letter, -1 for any other byte.
int sectionOf(char letter)
{
    // The answer -1 makes walk_lines stop, since a line without a section letter means the
    // computed positions no longer match the file.
    switch (letter) {
    case 'S': return kSectionS;
    case 'G': return kSectionG;
    case 'D': return kSectionD;
    case 'P': return kSectionP;
    case 'T': return kSectionT;
    default: return -1;
    }
}

// The number at the start of a fixed field of `width` columns; 0 when there is none.
int fieldNumber(const char* field, std::size_t width)
{
    int value = 0;
    iges_parseInt(field, field + width, value);
    return value;
}

// Follows the order S, G, D, P, T: a line must carry the letter of the current section or of
// the next one. A line that jumps further ahead is reported once and the section moves on to
// its letter; a line of an earlier section is reported and the section stays.
void checkSectionOrder(int& current, int section, char letter, std::int64_t lineNumber)
{
    // With G current (1), a G or D line passes. A P line (3) is reported and becomes current, so
    // the P lines after it are not reported again. An S line is reported and G stays current.
    if (section == current || section == current + 1) {
        current = section;
        return;
    }
    trax_MesgMgr::PrintMesg(821, letter, static_cast<int>(lineNumber));
    if (section > current)
        current = section;
}

// Compares the sequence number in columns 74-80 (the `length` bytes at `digits`) with the
// expected count; message 853 with the line number when they differ.
void checkSequence(const char* digits, std::size_t length, int expected, std::int64_t lineNumber)
{
    int value = 0;
    // A field that holds no number counts as a mismatch too. The message does not stop the walk.
    if (!iges_parseInt(digits, digits + length, value) || value != expected)
        trax_MesgMgr::PrintMesg(853, static_cast<int>(lineNumber));
}

// Element `index` of a table, null outside it.
template <class Table>
auto elementAt(Table& table, int index) -> decltype(table.data())
{
    // The negative test comes first, because the cast would turn -1 into a huge index. The return
    // type follows data(), so a const table gives a pointer to const.
    return index >= 0 && static_cast<std::size_t>(index) < table.size() ? table.data() + index : nullptr;
}

// The value of the two status digits at `pair`, read as a number (blanks read as 0).
int statusPair(const char* pair)
{
    return fieldNumber(pair, 2);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and access

iges_scan::iges_scan(FILE* file) : m_file(file) {}

iges_scan::iges_scan() = default;

// The base is copied here and the members by the assignment; members that the assignment leaves
// out start at their defaults.
iges_scan::iges_scan(const iges_scan& other) : ZEMOReferenceCount(other)
{
    *this = other;
}

// Takes over the stream, the line layout, the section counts and the fixed type table. The
// directory table, the independence flags and the entity slots are not copied. Both scans then use
// one FILE and share one file image.
iges_scan& iges_scan::operator=(const iges_scan& other)
{
    if (this == &other)
        return *this;
    m_file = other.m_file;
    m_image = other.m_image;
    m_eolLength = other.m_eolLength;
    m_paramDelimiter = other.m_paramDelimiter;
    m_recordDelimiter = other.m_recordDelimiter;
    m_fileLineCount = other.m_fileLineCount;
    m_sectionLines = other.m_sectionLines;
    m_entityCount = other.m_entityCount;
    m_fileSize = other.m_fileSize;
    m_typeCounts = other.m_typeCounts;
    return *this;
}

iges_scan::~iges_scan() = default;

void iges_scan::set_filename(FILE* file)
{
    if (!file) {
        Hb_ErrMgr::checkAbort();
        Hb_ErrMgr::doAssert("iges_scan", 153);
        return;
    }
    m_file = file;
    // A new image instead of a cleared one: a copied scan may still hold the old image, and the
    // next file_image call must load the new stream.
    m_image = std::make_shared<FileImage>();
}

iges_scan::FileImage::~FileImage()
{
    // Only a mapping needs releasing by hand; the bytes of the fallback belong to a member that
    // frees itself. size was set together with mapped, so it is the mapped length.
    if (mapped)
        ::munmap(mapped, size);
}

// Loads the whole file on the first call and afterwards only computes pointers into it. The bytes
// need not end in a zero, so a caller must stay within `available`. Null means that the offset
// lies outside the image or that there is no image, and the caller has to read from the stream.
const char* iges_scan::file_image(std::int64_t offset, std::size_t& available) const
{
    available = 0;
    FileImage& image = *m_image;
    if (!image.tried) {
        // Set before the attempt, so a load that fails is not repeated on every call.
        image.tried = true;
        // file_size also flushes what the stream still buffers, so the descriptor sees it all.
        const std::int64_t size = file_size();
        // Files beyond what one string can sensibly hold are read from the stream.
        if (m_file && size > 0 && size <= (std::int64_t(1) << 31)) {
            const int fd = ::fileno(m_file);
            // A private read-only mapping remains usable after the stream is closed; it lasts
            // until the last scan sharing the image lets it go.
            void* mapped = fd >= 0 ? ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ,
                                            MAP_PRIVATE, fd, 0)
                                   : MAP_FAILED;
            if (mapped != MAP_FAILED) {
                image.mapped = mapped;
                image.data = static_cast<const char*>(mapped);
                image.size = static_cast<std::size_t>(size);
            } else {
                // Without a mapping the file is read into memory in one piece. A short read
                // discards all of it, so an image is either complete or absent.
                image.bytes.resize(static_cast<std::size_t>(size));
                if (read_at(0, &image.bytes[0], image.bytes.size()) == image.bytes.size()) {
                    image.data = image.bytes.data();
                    image.size = image.bytes.size();
                } else {
                    image.bytes.clear();
                }
            }
        }
    }
    // size is set only after a successful load, so this test also turns away calls when no image
    // could be made.
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= image.size)
        return nullptr;
    // Counts the bytes up to the end of the file: for an image of 1000 bytes and offset 960, 40
    // are available.
    available = image.size - static_cast<std::size_t>(offset);
    return image.data + offset;
}

void iges_scan::set_filename(const char* name)
{
    if (!name) {
        Hb_ErrMgr::checkAbort();
        Hb_ErrMgr::doAssert("iges_scan", 161);
        return;
    }
    // Only the name is kept; nothing is opened here. The separate flag tells an empty name from
    // one that was never set.
    m_fileName = name;
    m_hasFileName = true;
}

const char* iges_scan::get_filename() const
{
    // The pointer leads into m_fileName, so it must not be used after the name is set again or the
    // scan is destroyed.
    return m_hasFileName ? m_fileName.c_str() : nullptr;
}

int iges_scan::section_line_count(int section) const
{
    // Terminate has no count of its own: m_sectionLines holds S, G, D and P only.
    if (section < 0 || section > kSectionP)
        return 0;
    return m_sectionLines[static_cast<std::size_t>(section)];
}

bool iges_scan::isValid() const
{
    // Needs the results of the file check as well as both delimiters, so it cannot hold on a scan
    // that has only been given its stream.
    if (!m_file || m_eolLength == 0 || m_paramDelimiter == ' ' || m_recordDelimiter == ' ' ||
        m_entityCount == 0)
        return false;
    return std::all_of(m_sectionLines.begin(), m_sectionLines.end(), [](int n) { return n != 0; });
}

// ---------------------------------------------------------------------------------------------
// Byte access

std::int64_t iges_scan::line_offset(std::int64_t line) const
{
    return static_cast<std::int64_t>(kLineWidth + m_eolLength) * line;
}

// Answers the number of bytes read, which is smaller than asked near the end of the file and 0
// when the seek fails. Callers that need them all must compare the count or use read_exact.
std::size_t iges_scan::read_at(std::int64_t offset, char* buffer, std::size_t length) const
{
    if (!m_file || offset < 0 || length == 0)
        return 0;
    if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0)
        return 0;
    return std::fread(buffer, 1, length, m_file);
}

bool iges_scan::read_exact(std::int64_t offset, char* buffer, std::size_t length) const
{
    const std::size_t got = read_at(offset, buffer, length);
    if (got == length)
        return true;
    // An offset that already lies past the end would report a place outside the file, so the
    // position is cut back: with 1000 bytes, a failed read at 1200 reports 1000. A negative size
    // means unknown and cuts nothing.
    std::int64_t reached = offset + static_cast<std::int64_t>(got);
    if (m_fileSize >= 0 && reached > m_fileSize)
        reached = m_fileSize;
    trax_MesgMgr::PrintMesg(826, static_cast<long>(reached));
    return false;
}

char iges_scan::section_letter_at(std::int64_t line) const
{
    char letter = '\0';
    if (read_at(line_offset(line) + kLetterColumn, &letter, 1) != 1)
        return '\0';
    return letter;
}

std::int64_t iges_scan::file_size() const
{
    // Leaves the stream at its end, which does no harm because read_at seeks before each read.
    if (!m_file || fseeko(m_file, 0, SEEK_END) != 0)
        return -1;
    return static_cast<std::int64_t>(ftello(m_file));
}

// ---------------------------------------------------------------------------------------------
// File check

int iges_scan::check_and_scan_file(iges_scan_infoHandle& info, int& roots, IGES_FILE_INFO* header)
{
    if (iges_isAborted())
        return 0;
    // Any answer other than 1 goes back to the caller unchanged, so the codes 6 and 7 of
    // file_check reach it.
    int answer = file_check();
    if (answer != 1)
        return answer;

    // The header has to be read even when the caller does not want it, as its answer decides
    // whether the pass runs; the values then land in this temporary.
    IGES_FILE_INFO temporary;
    answer = read_header(header ? *header : temporary);
    if (answer != 1)
        return answer;

    ZEMOStartIgesReadEntitiesTaskEvt::Fire();
    // scan_file adds to `roots` and does not reset it, so the caller must pass a starting value.
    info = scan_file(roots);
    if (!info.IsValid())
        return 0;
    print_read_options();
    ZEMOEndIgesReadEntitiesTaskEvt::Fire(info, ZEMIResult(0));
    return 1;
}

int iges_scan::file_check()
{
    // Comes first, because the error position of read_exact and the search for the Terminate line
    // both use the size.
    m_fileSize = file_size();
    char letter = '\0';
    if (!read_exact(kLetterColumn, &letter, 1))
        return 0;
    // B and C in column 73 of the first line mark the binary and compressed forms of IGES. Each
    // ends the check with its own code.
    if (letter == 'B' || letter == 'b') {
        trax_MesgMgr::PrintMesg(801);
        return 6;
    }
    if (letter == 'C' || letter == 'c') {
        trax_MesgMgr::PrintMesg(802);
        return 7;
    }
    // A different letter is reported but not refused; the test of the following lines decides
    // whether the layout can be read.
    if (letter != 'S' && letter != 's')
        trax_MesgMgr::PrintMesg(856);

    if (determine_eol_char_length() == 0)
        return 0;
    return get_num_lines_from_terminate_section();
}

int iges_scan::determine_eol_char_length()
{
    if (iges_isAborted())
        return 0;
    for (int eol = 4; eol >= 0; --eol) {
        bool fits = true;
        for (std::int64_t line = 1; line <= 5 && fits; ++line) {
            char letter = '\0';
            const std::int64_t offset = (kLineWidth + eol) * line + kLetterColumn;
            // strchr also finds the zero that ends its string, so a zero byte in the file needs
            // the separate test.
            fits = read_at(offset, &letter, 1) == 1 && std::strchr("DGPST", letter) != nullptr &&
                   letter != '\0';
        }
        if (fits) {
            m_eolLength = eol;
            trax_MesgMgr::PrintMesg(871, eol);
            iges_options::ir_eol_char_length = eol;
            return 1;
        }
    }
    trax_MesgMgr::PrintMesg(823);
    return 0;
}

// Fills the section counts and the entity count. The counts in the Terminate line spare a walk
// over all D and P lines, but they are used only after terminate_counts_fit has compared them with
// the file.
int iges_scan::get_num_lines_from_terminate_section()
{
    // The Terminate line: the 80 bytes that end e bytes before the end of the file, or else
    // the line whose column 73 is the first T among those bytes (a last line followed by
    // fewer or more end-of-line bytes than the others).
    char terminate[kLineWidth];
    std::int64_t terminateOffset = -1;
    const std::int64_t window = m_fileSize - m_eolLength - kLineWidth;
    if (window >= 0 && read_at(window, terminate, kLineWidth) == kLineWidth) {
        if (terminate[kLetterColumn] == 'T') {
            terminateOffset = window;
        } else if (const void* t = std::memchr(terminate, 'T', kLineWidth)) {
            // If that last line lacks its two end-of-line bytes, the size is 8198 and the window
            // starts at 8116. The T is then at 74 in the buffer, and 8116 + 74 - 72 = 8118 is
            // again the start of the line.
            const std::int64_t start = window + (static_cast<const char*>(t) - terminate) - kLetterColumn;
            // Blanks replace the first read, so a short second read leaves no old digits in the
            // count fields. The test of `got` makes sure that the T was really read.
            std::memset(terminate, ' ', kLineWidth);
            const std::size_t got = start >= 0 ? read_at(start, terminate, kLineWidth) : 0;
            if (got > static_cast<std::size_t>(kLetterColumn) && terminate[kLetterColumn] == 'T')
                terminateOffset = start;
        }
    }

    if (terminateOffset < 0) {
        if (scan_sections() == 0)
            return 0;
    } else {
        // Start and Global lines are walked and counted; D and P come from the Terminate line
        // when the file agrees with them, else from walking every line.
        bool terminateFound = false;
        if (walk_lines(false, terminateFound) == 0)
            return 0;
        // Each count takes eight columns, a letter and seven digits, so the digits of D start at
        // 17 and those of P at 25. From S0000001G0000003D0000014P0000009 come D = 14 and P = 9.
        m_sectionLines[kSectionD] = fieldNumber(terminate + 17, 7);
        m_sectionLines[kSectionP] = fieldNumber(terminate + 25, 7);
        if (!terminate_counts_fit(terminateOffset) && scan_sections() == 0)
            return 0;
    }
    // An entry takes two lines, so 14 lines give 7 entries. The sum rounds up: 15 lines give 8,
    // the last with its first line only.
    m_entityCount = (m_sectionLines[kSectionD] + 1) / 2;
    return 1;
}

// Counts lines by the letter in column 73, reading only columns 73 to 80 of each. A full walk goes
// on to the Terminate line or the end of the file and compares the Terminate counts; a partial one
// stops at the first line after Start and Global. Only a byte that is no section letter gives 0;
// wrong order, numbers or counts are just reported.
int iges_scan::walk_lines(bool wholeFile, bool& terminateFound)
{
    m_sectionLines = {0, 0, 0, 0};
    terminateFound = false;
    int current = kSectionS;
    char tail[kLineWidth - kLetterColumn];
    for (std::int64_t line = 0;; ++line) {
        Hb_ErrMgr::checkAbort();
        const std::size_t got = read_at(line_offset(line) + kLetterColumn, tail, sizeof tail);
        // The end of the file without a Terminate line is not a failure: the counts reached so far
        // stand, and terminateFound stays false.
        if (got == 0) {
            if (wholeFile)
                trax_MesgMgr::PrintMesg(861);
            return 1;
        }
        if (wholeFile)
            ++iges_options::ir_no_lines_scanned;
        const char letter = tail[0];
        const int section = sectionOf(letter);
        if (section < 0) {
            trax_MesgMgr::PrintMesg(821, letter, static_cast<int>(line + 1));
            return 0;
        }
        checkSectionOrder(current, section, letter, line + 1);
        if (section == kSectionT) {
            terminateFound = true;
            if (wholeFile) {
                char terminate[kDataWidth];
                // The blanks stand in for columns that a short last line does not have.
                std::memset(terminate, ' ', sizeof terminate);
                read_at(line_offset(line), terminate, sizeof terminate);
                for (int i = 0; i < 4; ++i) {
                    if (fieldNumber(terminate + 8 * i + 1, 7) != m_sectionLines[static_cast<std::size_t>(i)])
                        trax_MesgMgr::PrintMesg(855);
                }
            }
            return 1;
        }
        // Leaves before counting, so after a partial walk the D and P counts are still 0 for the
        // caller to fill.
        if (!wholeFile && section >= kSectionD)
            return 1;
        // Sequence numbers start again at 1 in each section, so the count including this line is
        // the number it should carry.
        const int count = ++m_sectionLines[static_cast<std::size_t>(section)];
        checkSequence(tail + 1, got - 1, count, line + 1);
    }
}

bool iges_scan::terminate_counts_fit(std::int64_t terminateOffset) const
{
    const std::int64_t s = m_sectionLines[kSectionS];
    const std::int64_t g = m_sectionLines[kSectionG];
    const std::int64_t d = m_sectionLines[kSectionD];
    const std::int64_t p = m_sectionLines[kSectionP];
    if (d <= 0 || p <= 0)
        return false;
    if (line_offset(s + g + d + p) != terminateOffset)
        return false;
    return section_letter_at(s + g) == 'D' && section_letter_at(s + g + d - 1) == 'D' &&
           section_letter_at(s + g + d) == 'P' && section_letter_at(s + g + d + p - 1) == 'P';
}

int iges_scan::scan_sections()
{
    if (iges_isAborted())
        return 0;
    // walk_lines adds one per line it reads, so the counter has to start from 0.
    iges_options::ir_no_lines_scanned = 0;
    bool terminateFound = false;
    if (walk_lines(true, terminateFound) == 0)
        return 0;
    // Only the full walk sets the total here. Otherwise it can still be 0, and scan_file then
    // works it out from the section counts.
    m_fileLineCount = m_sectionLines[kSectionS] + m_sectionLines[kSectionG] + m_sectionLines[kSectionD] +
                      m_sectionLines[kSectionP] + (terminateFound ? 1 : 0);
    if (m_file)
        fseeko(m_file, 0, SEEK_SET);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Lines of a section

int iges_scan::ir_get_lines(int section, int first, int count, char* out)
{
    // `first` counts from 1 within the section. The buffer needs count * 72 + 1 bytes: columns 1
    // to 72 of the lines are joined without separators and closed with a zero. On a failed read
    // the complete lines before it stay in the buffer.
    if (!out)
        return 0;
    out[0] = '\0';
    const std::int64_t lines = section_line_count(section);
    // The sum is taken in 64 bits, so a large first and count cannot wrap round and pass. A count
    // of 0 is accepted and gives an empty string.
    if (section < 0 || section > kSectionP || first < 1 || count < 0 || first > lines ||
        static_cast<std::int64_t>(first) + count - 1 > lines) {
        trax_MesgMgr::PrintMesg(824, first);
        return 0;
    }
    std::int64_t line = first - 1;
    for (int i = 0; i < section; ++i)
        line += m_sectionLines[static_cast<std::size_t>(i)];

    char* end = out;
    for (int i = 0; i < count; ++i, ++line) {
        if (!read_exact(line_offset(line), end, kDataWidth)) {
            *end = '\0';
            return 0;
        }
        end += kDataWidth;
    }
    *end = '\0';
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Directory-entry pass

int iges_scan::table_record(int type)
{
    // Type 0 has record 0, type 100 record 1 and type 598 record 499; -1 sends any other number to
    // the map.
    if (type == 0)
        return 0;
    if (type >= kFirstTableType && type <= kLastTableType)
        return type - 99;
    return -1;
}

iges_type_count* iges_scan::type_record(int type)
{
    // The map makes a zeroed record the first time a type is asked for, so this is for counting;
    // type_count looks up without adding one.
    const int record = table_record(type);
    return record >= 0 ? &m_typeCounts[static_cast<std::size_t>(record)] : &m_otherTypeCounts[type];
}

iges_type_count iges_scan::type_count(int type) const
{
    const int record = table_record(type);
    if (record >= 0)
        return m_typeCounts[static_cast<std::size_t>(record)];
    const auto found = m_otherTypeCounts.find(type);
    return found == m_otherTypeCounts.end() ? iges_type_count() : found->second;
}

void iges_scan::init_iges_ent_count()
{
    // Clears the results of an earlier pass and sizes both tables by m_entityCount, which
    // file_check must have set by now.
    m_typeCounts.fill(iges_type_count());
    m_otherTypeCounts.clear();
    m_deTable.assign(static_cast<std::size_t>(m_entityCount), iges_de_entry());
    m_independent.assign(static_cast<std::size_t>(m_entityCount), 0);
}

void iges_scan::increment_id_count(int type)
{
    ++type_record(type)->m_count;
}

void iges_scan::add_ent_trait(int type, bool hidden, bool root, int masked)
{
    iges_type_count* record = type_record(type);
    if (hidden)
        ++record->m_hidden;
    if (root)
        ++record->m_roots;
    // A masked entry counts only if it is a root or has type 0. A masked curve that belongs to
    // another entity leaves this count alone.
    if (masked && (type == 0 || root))
        ++record->m_masked;
}

void iges_scan::fillIgesEntList(int type, int index, bool independent)
{
    // The flags have the same size as the table, so one range check serves both. Writing an entry
    // also clears its processed mark.
    if (iges_de_entry* entry = elementAt(m_deTable, index)) {
        *entry = iges_de_entry{type, 0};
        m_independent[static_cast<std::size_t>(index)] = independent ? 1 : 0;
    }
}

bool iges_scan::isRoot(const char* status)
{
    // Digits 3 and 4 of the status field tell whether another entity depends on this one; 00 means
    // independent.
    return statusPair(status + 2) == 0;
}

bool iges_scan::ishidden(const char* status)
{
    // Digits 1 and 2 are the blank status, where 01 means that the entity is not displayed.
    return statusPair(status) == 1;
}

bool iges_scan::ismasked(int type, int index) const
{
    return iges_deMaskContains(2 * index + 1) || iges_typeMaskContains(type);
}

// Reads the first line of each directory entry and files its type, flags and index. An empty
// handle means that the pass was stopped or failed; the entries before that point are by then
// already counted and in the table.
iges_scan_infoHandle iges_scan::scan_file(int& roots)
{
    if (iges_isAborted())
        return iges_scan_infoHandle();

    const int s = m_sectionLines[kSectionS];
    const int g = m_sectionLines[kSectionG];
    const int d = m_sectionLines[kSectionD];
    // Progress starts after the Start and Global lines and grows by one per entry; the end of the
    // pass sets it to the full line count.
    iges_options::ir_no_lines_scanned = s + g;
    init_iges_ent_count();

    trax_MesgMgr::PrintMesg(929);
    trax_MesgMgr::PrintMesg(930, s);
    trax_MesgMgr::PrintMesg(931, g);
    trax_MesgMgr::PrintMesg(932, d);
    trax_MesgMgr::PrintMesg(933, m_sectionLines[kSectionP]);
    trax_MesgMgr::PrintMesg(934);

    // Entries are read in blocks; each entry needs columns 1-72 of its first line.
    const std::int64_t entryStride = 2 * static_cast<std::int64_t>(kLineWidth + m_eolLength);
    std::vector<char> block;
    for (int first = 0; first < m_entityCount; first += kEntriesPerBlock) {
        const int inBlock = std::min(kEntriesPerBlock, m_entityCount - first);
        // The last entry of a block needs only its 72 data columns, so the read does not ask for
        // bytes that the file may not have. With lines of 82 bytes a full block is 164 * 255 + 72
        // = 41892 bytes.
        const std::size_t length = static_cast<std::size_t>(entryStride * (inBlock - 1) + kDataWidth);
        block.resize(length);
        const std::int64_t offset = line_offset(s + g + 2 * static_cast<std::int64_t>(first));
        const std::size_t got = read_at(offset, block.data(), length);

        for (int k = 0; k < inBlock; ++k) {
            Hb_ErrMgr::checkAbort();
            // The client may stop the pass at any entry, not only before it starts.
            if (iges_isAborted())
                return iges_scan_infoHandle();
            ++iges_options::ir_no_lines_scanned;
            readPhaseTick();

            const std::size_t at = static_cast<std::size_t>(entryStride * k);
            // The block ended inside this entry. Reading the entry again serves to report the
            // position where the file stops; the pass ends whatever it returns.
            if (at + kDataWidth > got) {
                read_exact(offset + static_cast<std::int64_t>(at), block.data(), kDataWidth);
                return iges_scan_infoHandle();
            }
            const char* line = block.data() + at;
            int type = 0;
            if (!iges_parseInt(line, line + 8, type)) {
                IGES_System::getSink() << "Error in IGES file" << ZEMOStreamFormatter::endl;
                return iges_scan_infoHandle();
            }
            const int index = first + k;
            // The status number is in columns 65 to 72 of the first line, two digits for each
            // property.
            const char* status = line + 64;
            const bool root = isRoot(status);
            increment_id_count(type);
            add_ent_trait(type, ishidden(status), root, ismasked(type, index) ? 1 : 0);
            fillIgesEntList(type, index, root);
            if (status[3] == '0' || status[3] == ' ')
                ++roots;
        }
    }
    if (d % 2 != 0)
        trax_MesgMgr::PrintMesg(824, s + g + d + 1);

    // No full walk has set the total when the Terminate counts were used; the 1 is the Terminate
    // line itself.
    if (m_fileLineCount == 0)
        m_fileLineCount = 1 + s + g + d + m_sectionLines[kSectionP];
    iges_options::ir_no_lines_scanned = m_fileLineCount;
    Hb_ErrMgr::checkAbort();
    return make_scan_list();
}

iges_scan_infoHandle iges_scan::make_scan_list() const
{
    // Built from the end so that each record is made with its successor.
    iges_scan_infoHandle head;
    // The other types are linked first and so end up last, even those with numbers below 100. The
    // list runs type 0, then 100 to 598, then the others, each group rising; types without entries
    // are left out.
    for (auto it = m_otherTypeCounts.rbegin(); it != m_otherTypeCounts.rend(); ++it) {
        const iges_type_count& c = it->second;
        if (c.m_count > 0)
            head = iges_scan_infoHandle(new iges_scan_info(it->first, c.m_count, c.m_hidden, c.m_roots,
                                                           c.m_masked, head));
    }
    for (int record = static_cast<int>(m_typeCounts.size()) - 1; record >= 0; --record) {
        const iges_type_count& c = m_typeCounts[static_cast<std::size_t>(record)];
        if (c.m_count > 0) {
            // Reverses table_record: record 11 is type 110.
            const int type = record == 0 ? 0 : record + 99;
            head = iges_scan_infoHandle(
                new iges_scan_info(type, c.m_count, c.m_hidden, c.m_roots, c.m_masked, head));
        }
    }
    return head;
}

void iges_scan::print_read_options() const
{
    struct OptionLine {
        const char* format;
        int value;
    };
    // Each format must hold exactly one %d, as the loop below passes one int to each.
    const OptionLine lines[] = {
        {"Read Free Curves       :%d", iges_options::get_ir_read_FreeCrv()},
        {"Read Free Surfs        :%d", iges_options::get_ir_read_FreeSurf()},
        {"Read MSBOs             :%d", iges_options::get_ir_read_MSBO()},
        {"Read Trim Surfs        :%d", iges_options::get_ir_read_TrimSurf()},
        {"Read Free Points       :%d", iges_options::get_ir_read_FreePoint()},
        {"Read Groups Ents       :%d", iges_options::get_ir_read_GroupEnt()},
        {"Read GroupsAsSubfig     %d", iges_options::get_ir_treat_GroupEntAsSubfig()},
        {"Read Subfigures        :%d", iges_options::get_ir_read_Subfig()},
        {"Read Hidden Ents       :%d", iges_options::get_ir_read_HiddenEnt()},
        {"Masking Flag           :%d", iges_options::get_ir_mask_inclusive()},
        {"Transfer Attributes    :%d", iges_options::get_ir_attrib_transfer()},
        {"User Trim Curve Pref   :%d", iges_options::get_ir_Trimcrv_preference()},
        {"Copious Data To Many   :%d", iges_options::get_ir_copious_to_many()},
        {"Copious Data To Lines  :%d", iges_options::get_ir_copious_to_str()},
        {"Autocad Read Flavor    :%d", iges_options::get_ir_read_for_AutoCAD()},
    };
    char text[kLineWidth + 1];
    std::snprintf(text, sizeof text, "%s",
                  "\n----------------------------IGES READ OPTIONS-------------------------------\n");
    trax_MesgMgr::PrintMesg(893, text);
    for (const OptionLine& line : lines) {
        std::snprintf(text, sizeof text, line.format, line.value);
        trax_MesgMgr::PrintMesg(893, text);
    }
}

// ---------------------------------------------------------------------------------------------
// Tables

int iges_scan::get_entity_type(int index) const
{
    // An index outside the table, or any index after the release, gives 0, the same answer as for
    // an entry of type 0.
    const iges_de_entry* entry = elementAt(m_deTable, index);
    return entry ? entry->m_type : 0;
}

int iges_scan::is_processed(int index) const
{
    const iges_de_entry* entry = elementAt(m_deTable, index);
    return entry ? entry->m_processed : 0;
}

bool iges_scan::is_independent(int index) const
{
    // Outside the table the answer is false, so an unknown entry is treated as dependent.
    return index >= 0 && static_cast<std::size_t>(index) < m_independent.size() &&
           m_independent[static_cast<std::size_t>(index)] != 0;
}

void iges_scan::set_processed(int index, int processed)
{
    if (iges_de_entry* entry = elementAt(m_deTable, index))
        entry->m_processed = processed;
}

void iges_scan::release_de_table()
{
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<iges_de_entry>().swap(m_deTable);
    std::vector<unsigned char>().swap(m_independent);
}

void iges_scan::create_entity_table()
{
    // Releasing first makes every slot start empty; a resize alone would keep the entities of an
    // earlier read.
    release_entity_table();
    m_slotTable.resize(static_cast<std::size_t>(m_entityCount));
}

iges_entity_slot* iges_scan::entity_slot(int index)
{
    // The pointer holds only until the table is released or created again; null means that there
    // is no such slot.
    return elementAt(m_slotTable, index);
}

void iges_scan::release_entity_table()
{
    // Moved out first: releasing an entity may run code that looks at the table.
    std::vector<iges_entity_slot> slots;
    // The entities are let go when `slots` leaves scope. By then m_slotTable is empty, so
    // entity_slot answers null to code that runs meanwhile.
    slots.swap(m_slotTable);
}
