// Reader of one entity's parameter-data record.
#include "iges_ParamReader.h"

#include <algorithm>

#include "iges_bytescan.h"
#include "iges_entity.h"
#include "iges_genpoint.h"
#include "iges_numparse.h"
#include "iges_numparse_quick.h"
#include "trax_mesg.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---- Memo of records -------------------------------------------------------------------------

/// One record kept: what a reader holds after its load, and the reals read from it.
struct iges_memoEntry {
    std::string text;
    /// The reader's parameter index (positions in the text, which is far below 4 GB).
    std::vector<std::uint32_t> ends;
    std::vector<double> reals;
    std::vector<unsigned char> realRead;
    int count = 0;
    int size = 0;
    bool hasNul = false;
    std::size_t bytes = 0;
};

struct iges_recordMemo {
    std::size_t budget = 0;
    std::size_t used = 0;
    int recording = 0;
    std::unordered_map<unsigned long long, iges_memoEntry> entries;
    /// The keys in the order they were kept (some may be taken since).
    std::vector<unsigned long long> journal;

    void drop(unsigned long long key)
    {
        const auto found = entries.find(key);
        if (found == entries.end())
            return;
        used -= found->second.bytes;
        entries.erase(found);
    }
};

namespace {

unsigned long long memoKey(int pd, int lines)
{
    return (static_cast<unsigned long long>(static_cast<unsigned>(pd)) << 32) |
           static_cast<unsigned>(lines);
}

/// The size of `lines` lines of the file `scan` reads, line ends included.
std::size_t linesBytes(const iges_scan& scan, int lines)
{
    return static_cast<std::size_t>(std::max(0, lines)) *
           (80 + static_cast<std::size_t>(std::max(0, scan.eol_char_len())));
}

}  // namespace

iges_recordMemoScope::iges_recordMemoScope(iges_scan& scan)
    : m_scan(scan), m_memo(new iges_recordMemo), m_previous(scan.record_memo())
{
    constexpr int kPSection = 3;
    const std::size_t pBytes = linesBytes(scan, scan.section_line_count(kPSection));
    // Kept records are let go as they are read again, so the memo rarely holds its budget;
    // the bound keeps a file whose dropped curves are never read again from holding more.
    m_memo->budget = pBytes / 4 * 3;
    scan.set_record_memo(m_memo);
}

iges_recordMemoScope::~iges_recordMemoScope()
{
    m_scan.set_record_memo(m_previous);
    delete m_memo;
}

iges_recordMemoRecording::iges_recordMemoRecording(iges_scan& scan) : m_memo(scan.record_memo())
{
    if (m_memo) {
        ++m_memo->recording;
        m_mark = m_memo->journal.size();
    }
}

iges_recordMemoRecording::~iges_recordMemoRecording()
{
    if (!m_memo)
        return;
    --m_memo->recording;
    if (m_keep)
        return;
    for (std::size_t k = m_mark; k < m_memo->journal.size(); ++k)
        m_memo->drop(m_memo->journal[k]);
    m_memo->journal.resize(m_mark);
}

bool iges_chargeRecordMemo(iges_scan& scan, int lines)
{
    iges_recordMemo* memo = scan.record_memo();
    const std::size_t bytes = linesBytes(scan, lines);
    if (!memo || bytes > memo->budget - std::min(memo->used, memo->budget))
        return false;
    memo->used += bytes;
    return true;
}

void iges_releaseRecordMemo(iges_scan& scan, int lines)
{
    if (iges_recordMemo* memo = scan.record_memo())
        memo->used -= std::min(memo->used, linesBytes(scan, lines));
}

namespace {

/// Message: "No Parameter Delimitor found at PD Section Line: %d".
constexpr int kMsgNoRecordDelimiter = 829;
/// Columns of a line that hold data and back pointer (section letter excluded).
constexpr int kTextColumns = 72;
/// Columns of data on a P line.
constexpr int kDataColumns = 64;
/// Index of the P section in the scanner's section counts.
constexpr int kPSection = 3;
/// The text answered for a parameter that is not a Hollerith string.
const char* const kUnknown = "Unknown";

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// Follows the parameters of a record text character by character to tell whether a
/// character belongs to the body of a Hollerith string (count, "H", characters).
class HollerithTracker {
public:
    HollerithTracker(char parameterDelim, char recordDelim)
        : m_param(parameterDelim), m_record(recordDelim)
    {
    }

    /// True when the next character fed belongs to a string's characters.
    bool inBody() const { return m_state == Body; }

    void feed(char c)
    {
        switch (m_state) {
        case Start:
            if (isDigit(c)) {
                m_state = Count;
                m_count = c - '0';
            } else if (c != ' ' && c != m_param && c != m_record) {
                m_state = Other;
            }
            break;
        case Count:
            if (isDigit(c)) {
                if (m_count < (1LL << 40))
                    m_count = m_count * 10 + (c - '0');
            } else if (c == 'H') {
                m_state = m_count > 0 ? Body : Other;
            } else {
                m_state = (c == m_param || c == m_record) ? Start : Other;
            }
            break;
        case Body:
            if (--m_count <= 0)
                m_state = Other;
            break;
        case Other:
            if (c == m_param || c == m_record)
                m_state = Start;
            break;
        }
    }

private:
    enum State { Start, Count, Body, Other };
    char m_param;
    char m_record;
    State m_state = Start;
    long long m_count = 0;
};

/// Text buffers of readers gone, kept with their capacity for the next readers of the thread
/// (readers nest while an entity reads the entities it references).
constexpr std::size_t kSpareBuffers = 16;

/// The spare buffers of the thread, both kinds in one place (one lookup of the thread's
/// storage per reader opened or ended).
struct SpareBuffers {
    std::vector<std::string> texts;
    std::vector<std::vector<std::size_t>> ends;
};

SpareBuffers& spareBuffers()
{
    thread_local SpareBuffers spare;
    return spare;
}

/// Takes a spare buffer of `spare` into `buffer` (kept as it is when there is none).
template <class Buffer>
void takeSpare(std::vector<Buffer>& spare, Buffer& buffer)
{
    if (!spare.empty()) {
        buffer.swap(spare.back());
        spare.pop_back();
    }
}

/// Keeps `buffer`, emptied, as a spare in `spare`.
template <class Buffer>
void giveSpare(std::vector<Buffer>& spare, Buffer& buffer)
{
    buffer.clear();
    if (spare.size() < kSpareBuffers)
        spare.push_back(std::move(buffer));
}

/// Appends to `positions` the position of every `c` in [text, text + length), in order, eight
/// bytes at a step.
void findAll(const char* text, std::size_t length, char c, std::vector<std::size_t>& positions)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes a step where the machine has the vector compare.
    const __m128i needle = _mm_set1_epi8(c);
    for (; i + 16 <= length; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, needle)));
        while (found != 0) {
            positions.push_back(i + static_cast<std::size_t>(__builtin_ctz(found)));
            found &= found - 1;
        }
    }
#endif
#if IGES_BYTESCAN_WORDS
    for (; i + 8 <= length; i += 8) {
        std::uint64_t found = iges_byteMatches(iges_loadWord(text + i), c);
        while (found != 0) {
            positions.push_back(i + static_cast<std::size_t>(__builtin_ctzll(found)) / 8);
            found &= found - 1;
        }
    }
#endif
    for (; i < length; ++i) {
        if (text[i] == c)
            positions.push_back(i);
    }
}

/// Byte position of P line n (from 1) of the scanner's file.
long pLinePosition(iges_scan& scan, int n)
{
    const long long lineLength = 80 + scan.eol_char_len();
    const long long before = static_cast<long long>(scan.section_line_count(0)) +
                             scan.section_line_count(1) + scan.section_line_count(2) + n - 1;
    return static_cast<long>(before * lineLength);
}

/// Reads up to `length` bytes at `position` of the stream into `buffer`; answers the number
/// read.
std::size_t readAt(FILE* stream, long position, char* buffer, std::size_t length)
{
    if (position < 0 || std::fseek(stream, position, SEEK_SET) != 0)
        return 0;
    return std::fread(buffer, 1, length, stream);
}

/// Length of a P line's contribution to the record text: walking from column 72 (or the last
/// byte read) towards column 1, the walk stops at the first delimiter, or at the first
/// non-blank character after a blank was passed; the contribution ends with that character.
/// Without a stop it is the whole line.
std::size_t contributionLength(const char* line, std::size_t got, char paramDelim, char recordDelim)
{
    const std::size_t end = got < static_cast<std::size_t>(kTextColumns) ? got : kTextColumns;
    // Up to the first blank: a delimiter stops the walk there.
    std::size_t k = end;
#if IGES_BYTESCAN_WORDS
    // Eight bytes a step: the last delimiter or blank of the word decides.
    for (; k >= 8; k -= 8) {
        const std::uint64_t word = iges_loadWord(line + k - 8);
        const std::uint64_t found = iges_byteMatches(word, paramDelim) |
                                    iges_byteMatches(word, recordDelim) | iges_byteMatches(word, ' ');
        if (found != 0) {
            k = k - 8 + static_cast<std::size_t>(63 - __builtin_clzll(found)) / 8 + 1;
            break;
        }
    }
#endif
    for (; k > 0; --k) {
        const char c = line[k - 1];
        if (c == paramDelim || c == recordDelim)
            return k;
        if (c == ' ')
            break;
    }
    if (k == 0)
        return end;
    // A blank was passed: the walk stops at the next character that is not a blank, whatever
    // it is (sixteen or eight bytes are looked at in one step).
    --k;
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi8(' ');
    for (; k >= 16; k -= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + k - 16));
        const unsigned others =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, blank))) & 0xFFFFu;
        if (others != 0)
            return k - 16 + static_cast<std::size_t>(31 - __builtin_clz(others)) + 1;
    }
#endif
#if IGES_BYTESCAN_WORDS
    constexpr std::uint64_t kAll = 0x8080808080808080ULL;
    for (; k >= 8; k -= 8) {
        const std::uint64_t others = ~iges_byteMatches(iges_loadWord(line + k - 8), ' ') & kAll;
        if (others != 0)
            return k - 8 + static_cast<std::size_t>(63 - __builtin_clzll(others)) / 8 + 1;
    }
#endif
    for (; k > 0; --k) {
        if (line[k - 1] != ' ')
            return k;
    }
    return end;
}

/// The decimal digits of a positive number.
std::string decimal(int value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    return digits;
}

/// True when the line (cut after its "P") carries the back pointer `deDigits` right before
/// the P, not preceded by another digit.
bool carriesBackPointer(const std::string& line, const std::string& deDigits)
{
    if (line.size() < deDigits.size() + 1)
        return false;
    const std::size_t start = line.size() - 1 - deDigits.size();
    if (line.compare(start, deDigits.size(), deDigits) != 0)
        return false;
    return start == 0 || !isDigit(line[start - 1]);
}

}  // namespace

// ---- Loading ---------------------------------------------------------------------------------

bool iges_readPDLine(int n, std::string& line, iges_scan& scan)
{
    line.clear();
    FILE* stream = scan.iges_file_ptr();
    if (!stream || n < 1 || n > scan.section_line_count(kPSection))
        return false;
    const std::size_t lineLength = 80 + static_cast<std::size_t>(scan.eol_char_len());
    std::vector<char> buffer(lineLength);
    const std::size_t got = readAt(stream, pLinePosition(scan, n), buffer.data(), lineLength);
    std::size_t letter = got;
    if (got > static_cast<std::size_t>(kTextColumns) && buffer[kTextColumns] == 'P') {
        letter = kTextColumns;
    } else {
        for (std::size_t k = 0; k < got; ++k) {
            if (buffer[k] == 'P') {
                letter = k;
                break;
            }
        }
    }
    if (letter >= got)
        return false;
    line.assign(buffer.data(), letter + 1);
    return true;
}

int iges_loadPDLines(int pd, int lines, std::string& text, iges_scan& scan)
{
    text.clear();
    FILE* stream = scan.iges_file_ptr();
    const int pCount = scan.section_line_count(kPSection);
    if (!stream || pd < 1 || lines < 1 || pd > pCount || lines > pCount - pd + 1)
        return 0;

    const char paramDelim = scan.param_delimitor();
    const char recordDelim = scan.record_delimitor();
    const std::size_t lineLength = 80 + static_cast<std::size_t>(scan.eol_char_len());
    HollerithTracker tracker(paramDelim, recordDelim);

    // Appends the contribution of one P line (`got` bytes at `line`) to the record text.
    auto append = [&](const char* line, std::size_t got) {
        std::size_t length = contributionLength(line, got, paramDelim, recordDelim);
        // A line that ends inside a Hollerith string keeps the string's characters on it,
        // blanks included.
        const std::size_t dataEnd = got < static_cast<std::size_t>(kDataColumns) ? got : kDataColumns;
        // Only a line that is inside a string already or holds an H can end inside one.
        if (tracker.inBody() || std::memchr(line, 'H', dataEnd)) {
            HollerithTracker probe = tracker;
            for (std::size_t k = 0; k < dataEnd; ++k) {
                if (probe.inBody() && k + 1 > length)
                    length = k + 1;
                probe.feed(line[k]);
            }
        }
        for (std::size_t k = 0; k < length; ++k)
            tracker.feed(line[k]);
        text.append(line, length);
    };

    long position = pLinePosition(scan, pd);

    // The usual case: the record's lines taken in one go (from the scanner's image of the
    // file, else with one read of the stream), each with its section letter in its place.
    const std::size_t wanted = lineLength * static_cast<std::size_t>(lines);
    std::size_t blockGot = 0;
    const char* block = scan.file_image(position, blockGot);
    std::vector<char> readBlock;
    if (block) {
        blockGot = std::min(blockGot, wanted);
    } else {
        if (std::fseek(stream, position, SEEK_SET) != 0)
            return 0;
        readBlock.resize(wanted);
        blockGot = std::fread(readBlock.data(), 1, readBlock.size(), stream);
        block = readBlock.data();
    }
    // Without an "H" in the block no line can end inside a string: the lines are cut without
    // following the strings, and the string state is caught up only if lines of another
    // length follow.
    const bool plain = std::memchr(block, 'H', blockGot) == nullptr;
    text.reserve(blockGot);
    int loaded = 0;
    for (; loaded < lines; ++loaded) {
        const std::size_t at = lineLength * static_cast<std::size_t>(loaded);
        if (at >= blockGot)
            break;
        const std::size_t got = std::min(lineLength, blockGot - at);
        if (!(got > static_cast<std::size_t>(kTextColumns) && block[at + kTextColumns] == 'P'))
            break;
        if (plain)
            text.append(block + at, contributionLength(block + at, got, paramDelim, recordDelim));
        else
            append(block + at, got);
    }
    position += static_cast<long>(lineLength) * loaded;
    if (plain && loaded < lines) {
        for (const char c : text)
            tracker.feed(c);
    }

    // Lines of another length: from the first such line on, each line is realigned on its
    // section letter and read again.
    std::vector<char> line(lineLength);
    for (int i = loaded; i < lines; ++i) {
        std::size_t got = readAt(stream, position, line.data(), lineLength);
        if (got > 0 && !(got > static_cast<std::size_t>(kTextColumns) && line[kTextColumns] == 'P')) {
            const char* letter = static_cast<const char*>(std::memchr(line.data(), 'P', got));
            if (letter && letter != line.data()) {
                const long aligned = position + static_cast<long>(letter - line.data()) - kTextColumns;
                if (aligned >= 0) {
                    position = aligned;
                    got = readAt(stream, position, line.data(), lineLength);
                }
            }
        }
        if (got == 0)
            break;
        position += static_cast<long>(got);
        append(line.data(), got);
        ++loaded;
    }
    return loaded;
}

// ---- Opening ---------------------------------------------------------------------------------

iges_ParamReader::iges_ParamReader(iges_scan& scan, int pd, int lines, int de, int& ok)
{
    ok = open(scan, pd, lines, de);
    m_quickReals = !m_text.empty() && !m_hasNul &&
                   iges_numparse_detail::endsEveryReal(scan.param_delimitor());
}

int iges_ParamReader::open(iges_scan& scan, int pd, int lines, int de)
{
    m_scan = &scan;
    // The buffers of an earlier reader are taken over with their capacity.
    SpareBuffers& spare = spareBuffers();
    takeSpare(spare.texts, m_text);
    takeSpare(spare.ends, m_ends);
    if (takeFromMemo(pd, lines)) {
        m_cursor = 0;
        m_index = 0;
        return 1;
    }
    if (load(pd, lines)) {
        m_cursor = 0;
        m_index = 0;
        prepareMemo(pd, lines);
        return 1;
    }
    trax_MesgMgr::PrintMesg(kMsgNoRecordDelimiter, pd);
    const int counted = countRecordLines(scan, pd, lines, de);
    if (counted != 0 && counted != lines && load(pd, counted)) {
        m_cursor = 0;
        m_index = 0;
        return 1;
    }
    if (counted != 0 && counted != lines)
        trax_MesgMgr::PrintMesg(kMsgNoRecordDelimiter, pd);
    m_text.clear();
    m_ends.clear();
    m_count = 0;
    m_index = -1;
    return 0;
}

iges_ParamReader::~iges_ParamReader()
{
    // The record is kept when its memo is still the scanner's and has room for it.
    if (m_keepIn && m_keepIn == m_scan->record_memo() && m_keepIn->entries.count(m_memoKey) == 0) {
        iges_memoEntry entry;
        entry.bytes = m_text.size() + m_ends.size() * sizeof(std::uint32_t) +
                      m_reals.size() * (sizeof(double) + 1) + sizeof(iges_memoEntry) + 64;
        if (m_keepIn->used + entry.bytes <= m_keepIn->budget && m_text.size() <= UINT32_MAX) {
            entry.text = m_text;
            entry.ends.assign(m_ends.begin(), m_ends.end());
            entry.reals.swap(m_reals);
            entry.realRead.swap(m_realRead);
            entry.count = m_count;
            entry.size = m_size;
            entry.hasNul = m_hasNul;
            m_keepIn->used += entry.bytes;
            m_keepIn->entries.emplace(m_memoKey, std::move(entry));
            m_keepIn->journal.push_back(m_memoKey);
        }
    }
    m_text.clear();
    m_size = 0;
    m_index = -1;
    SpareBuffers& spare = spareBuffers();
    giveSpare(spare.texts, m_text);
    giveSpare(spare.ends, m_ends);
}

bool iges_ParamReader::load(int pd, int lines)
{
    const int loaded = iges_loadPDLines(pd, lines, m_text, *m_scan);
    m_size = (81 + m_scan->eol_char_len()) * loaded;
    m_count = 0;
    m_ends.clear();
    m_hasNul = false;

    const char paramDelim = m_scan->param_delimitor();
    const char recordDelim = m_scan->record_delimitor();

    // The record ends at the first record delimiter that is not a character of a Hollerith
    // string; when the strings' counts lead past every delimiter, at the first one.
    // Without an "H" no string can start.
    std::size_t end = std::string::npos;
    if (m_text.find('H') != std::string::npos) {
        HollerithTracker tracker(paramDelim, recordDelim);
        for (std::size_t i = 0; i < m_text.size(); ++i) {
            if (!tracker.inBody() && m_text[i] == recordDelim) {
                end = i;
                break;
            }
            tracker.feed(m_text[i]);
        }
    }
    if (end == std::string::npos)
        end = m_text.find(recordDelim);
    if (end == std::string::npos)
        return false;

    m_text[end] = paramDelim;
    m_text.resize(end + 1);
    // Where each parameter ends: the reads go straight to any parameter.
    m_ends.clear();
    const char* text = m_text.data();
    findAll(text, end + 1, paramDelim, m_ends);
    m_count = static_cast<int>(m_ends.size()) - 1;
    m_hasNul = std::memchr(text, '\0', end) != nullptr;
    return true;
}

bool iges_ParamReader::takeFromMemo(int pd, int lines)
{
    iges_recordMemo* memo = m_scan->record_memo();
    if (!memo || memo->entries.empty())
        return false;
    const auto found = memo->entries.find(memoKey(pd, lines));
    if (found == memo->entries.end())
        return false;
    iges_memoEntry& entry = found->second;
    // The entry is let go below: its text is taken rather than copied.
    m_text.swap(entry.text);
    m_ends.assign(entry.ends.begin(), entry.ends.end());
    m_reals.swap(entry.reals);
    m_realRead.swap(entry.realRead);
    m_realMemo = true;
    m_count = entry.count;
    m_size = entry.size;
    m_hasNul = entry.hasNul;
    memo->drop(found->first);
    return true;
}

void iges_ParamReader::prepareMemo(int pd, int lines)
{
    iges_recordMemo* memo = m_scan->record_memo();
    if (!memo || memo->recording == 0)
        return;
    m_keepIn = memo;
    m_memoKey = memoKey(pd, lines);
    m_reals.assign(static_cast<std::size_t>(m_count) + 1, 0.0);
    m_realRead.assign(static_cast<std::size_t>(m_count) + 1, 0);
    m_realMemo = true;
}

int iges_ParamReader::countRecordLines(iges_scan& scan, int pd, int lines, int de)
{
    const std::string needle = decimal(de);
    std::string line;
    if (!iges_readPDLine(pd, line, scan))
        return lines;
    if (!carriesBackPointer(line, needle))
        return 0;
    int count = 1;
    while (iges_readPDLine(pd + count, line, scan) && carriesBackPointer(line, needle))
        ++count;
    return count;
}

// ---- Moving ----------------------------------------------------------------------------------

bool iges_ParamReader::moveTo(int n)
{
    if (m_text.empty() || n < 0 || n > m_count)
        return false;
    m_cursor = n == 0 ? 0 : m_ends[static_cast<std::size_t>(n) - 1] + 1;
    m_index = n;
    return true;
}

bool iges_ParamReader::currentSpan(std::size_t& begin, std::size_t& length) const
{
    if (m_index < 0 || m_index > m_count || m_cursor >= m_text.size())
        return false;
    begin = m_cursor;
    length = m_ends[static_cast<std::size_t>(m_index)] - m_cursor;
    return true;
}

bool iges_ParamReader::nextParamText(char* buffer, int max)
{
    if (!buffer || max < 1)
        return false;
    buffer[0] = '\0';
    std::size_t begin = 0;
    std::size_t length = 0;
    if (!currentSpan(begin, length) || length + 1 > static_cast<std::size_t>(max))
        return false;
    for (std::size_t k = 0; k < length; ++k) {
        const char c = m_text[begin + k];
        buffer[k] = isLetter(c) ? 'e' : c;
    }
    buffer[length] = '\0';
    m_cursor = begin + length + 1;
    ++m_index;
    return true;
}

// Every read goes through here: inlined into each of them.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline bool iges_ParamReader::paramView(int n, const char*& text, std::size_t& length)
{
    text = nullptr;
    length = 0;
    // moveTo(n) and currentSpan() in one.
    if (m_text.empty() || n < 0 || n > m_count)
        return false;
    const std::size_t begin = n == 0 ? 0 : m_ends[static_cast<std::size_t>(n) - 1] + 1;
    const std::size_t delimiter = m_ends[static_cast<std::size_t>(n)];
    length = delimiter - begin;
    if (length > static_cast<std::size_t>(kMaxParamText)) {
        m_cursor = begin;
        m_index = n;
        length = 0;
        return false;
    }
    m_cursor = delimiter + 1;
    m_index = n + 1;
    text = m_text.data() + begin;
    // The text ends at a NUL inside it.
    if (m_hasNul) {
        if (const void* nul = std::memchr(text, '\0', length))
            length = static_cast<std::size_t>(static_cast<const char*>(nul) - text);
    }
    return true;
}

// ---- Reads -----------------------------------------------------------------------------------
// Letters read as the exponent mark of a real ("1.5D3"); an integer ends at its first letter.

int iges_ParamReader::getInt(int n)
{
    const char* text = nullptr;
    std::size_t length = 0;
    int value = 0;
    if (paramView(n, text, length))
        iges_parseInt(text, text + length, value);
    return value;
}

int iges_ParamReader::nextInt()
{
    const char* text = nullptr;
    std::size_t length = 0;
    int value = 0;
    if (m_index >= 0 && paramView(m_index, text, length))
        iges_parseInt(text, text + length, value);
    return value;
}

namespace {

/// True for the texts that stand for a default value: empty, blanks only, or a lone point.
bool isDefaultText(const char* text, std::size_t length)
{
    std::size_t first = 0;
    while (first < length && text[first] == ' ')
        ++first;
    if (first == length)
        return true;
    std::size_t last = length - 1;
    while (text[last] == ' ')
        --last;
    return first == last && text[first] == '.';
}

/// The real of a parameter text (see getReal), the whole way: the defaults, the quick form,
/// then the general conversion.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
bool realFromText(const char* text, std::size_t length, double& value)
{
    // "0." is the most frequent real of many files.
    if (length == 2 && text[0] == '0' && text[1] == '.')
        return true;
    // Only a text that is empty or starts with a blank or a point can be a default.
    if ((length == 0 || text[0] == ' ' || text[0] == '.') && isDefaultText(text, length))
        return true;
    if (iges_quickReal<true>(text, text + length, value, nullptr))
        return true;
    return iges_parseParamReal(text, text + length, value);
}

/// The usual real of a parameter's view in a record that reads reals without bounds (see
/// m_quickReals; `limit` is the end of the record's text with its terminator): true with
/// `value` set where the whole way gives the same number, false (nothing set) otherwise.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline bool delimitedReal(const char* text, std::size_t length, const char* limit, double& value)
{
    // A digit and a point ("0.", "1.") is the most frequent real of many files.
    if (length == 2 && text[1] == '.' && isDigit(text[0])) {
        value = text[0] - '0';
        return true;
    }
    return iges_delimitedReal(text, limit, value);
}

}  // namespace

double iges_ParamReader::getRealScanf(int n)
{
    const char* text = nullptr;
    std::size_t length = 0;
    double value = 0.0;
    if (paramView(n, text, length) &&
        !(m_quickReals && delimitedReal(text, length, m_text.data() + m_text.size() + 1, value)))
        iges_parseParamReal(text, text + length, value);
    return value;
}

bool iges_ParamReader::getReal(int n, double& value)
{
    int missing = 0;
    takeReal(n, value, missing);
    return missing == 0;
}

#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline void iges_ParamReader::takeReal(int n, double& value, int& missing)
{
    value = 0.0;
    if (!m_quickReals || static_cast<unsigned>(n) > static_cast<unsigned>(m_count))
        return takeRealFully(n, value, missing);
    // paramView's work, for a parameter that is there.
    const std::size_t* const ends = m_ends.data();
    const std::size_t delimiter = ends[n];
    const std::size_t begin = n == 0 ? 0 : ends[n - 1] + 1;
    const std::size_t length = delimiter - begin;
    if (length > static_cast<std::size_t>(kMaxParamText))
        return takeRealFully(n, value, missing);
    const char* const text = m_text.data() + begin;
    double number = 0.0;
    unsigned char* const read = m_realMemo ? &m_realRead[static_cast<std::size_t>(n)] : nullptr;
    if (read && *read != 0) {
        number = m_reals[static_cast<std::size_t>(n)];
        if (*read != 1)
            ++missing;
    } else {
        if (!delimitedReal(text, length, m_text.data() + m_text.size() + 1, number))
            return takeRealFully(n, value, missing);
        if (read) {
            m_reals[static_cast<std::size_t>(n)] = number;
            *read = 1;
        }
    }
    m_cursor = delimiter + 1;
    m_index = n + 1;
    value = number;
}

void iges_ParamReader::takeRealFully(int n, double& value, int& missing)
{
    const char* text = nullptr;
    std::size_t length = 0;
    if (!paramView(n, text, length)) {
        ++missing;
        return;
    }
    bool ok = true;
    if (!m_realMemo) {
        ok = realFromText(text, length, value);
    } else {
        // paramView answered: n is within the record.
        unsigned char& read = m_realRead[static_cast<std::size_t>(n)];
        if (read != 0) {
            value = m_reals[static_cast<std::size_t>(n)];
            ok = read == 1;
        } else {
            ok = realFromText(text, length, value);
            m_reals[static_cast<std::size_t>(n)] = value;
            read = ok ? 1 : 2;
        }
    }
    if (!ok)
        ++missing;
}

bool iges_ParamReader::getIntChecked(int n, int& value)
{
    value = 0;
    const char* text = nullptr;
    std::size_t length = 0;
    if (!paramView(n, text, length))
        return false;
    if (m_quickReals && length != 0) {
        // The view ends at a delimiter that is no digit: the usual integer, a sign and at most
        // nine digits, is read up to it. Anything else (blanks first, more digits) goes on below.
        const char* p = text;
        const bool negative = *p == '-';
        if (negative || *p == '+')
            ++p;
        unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
        if (digit < 10) {
            const char* const first = p;
            int magnitude = 0;
            do {
                magnitude = magnitude * 10 + static_cast<int>(digit);
                digit = static_cast<unsigned char>(*++p) - static_cast<unsigned>('0');
            } while (digit < 10 && p - first < 9);
            if (digit >= 10) {
                value = negative ? -magnitude : magnitude;
                return true;
            }
        }
    }
    std::size_t first = 0;
    while (first < length && text[first] == ' ')
        ++first;
    if (first == length)
        return true;
    return iges_parseInt(text, text + length, value);
}

bool iges_ParamReader::hollerith(int n, std::size_t& begin, std::size_t& length)
{
    if (!moveTo(n) || m_cursor + 1 >= m_text.size())
        return false;
    const char* start = m_text.data() + m_cursor;
    const char* end = m_text.data() + m_text.size();
    int count = 0;
    const char* body = nullptr;
    if (!iges_parseHollerithCount(start, end, count, &body))
        return false;
    // The last character of the text is the delimiter that ends the record.
    begin = static_cast<std::size_t>(body - m_text.data());
    const std::size_t available = m_text.size() - 1 > begin ? m_text.size() - 1 - begin : 0;
    length = static_cast<std::size_t>(count) < available ? static_cast<std::size_t>(count) : available;
    return true;
}

char* iges_ParamReader::getString(int n)
{
    char* result = new char[kStringSize]();
    std::size_t begin = 0;
    std::size_t length = 0;
    if (!hollerith(n, begin, length)) {
        std::strcpy(result, kUnknown);
        return result;
    }
    if (length > static_cast<std::size_t>(kStringSize - 1))
        length = kStringSize - 1;
    std::memcpy(result, m_text.data() + begin, length);
    result[length] = '\0';
    return result;
}

bool iges_ParamReader::getString(int n, std::string& text)
{
    std::size_t begin = 0;
    std::size_t length = 0;
    if (!hollerith(n, begin, length)) {
        text = kUnknown;
        return false;
    }
    text.assign(m_text, begin, length);
    return true;
}

// ---- The real reads of the entities' parameter walks -----------------------------------------
// They live beside getReal so that it is inlined into them: most of a file's parameters are
// reals read here.

void iges_paramIn::real(double& value)
{
    m_reader.takeReal(m_index++, value, m_missing);
}

void iges_paramIn::reals(double* values, int count)
{
    for (int i = 0; i < count; ++i)
        m_reader.takeReal(m_index++, values[i], m_missing);
}

void iges_paramIn::point(iges_genpoint3Handle& value)
{
    double c[3];
    reals(c, 3);
    value = iges_genpoint3Handle(new iges_genpoint3(c[0], c[1], c[2]));
}

void iges_paramIn::point(iges_genpoint3& value)
{
    double c[3];
    reals(c, 3);
    value.set_geometry(c[0], c[1], c[2]);
}

void iges_paramIn::point(iges_genpoint2Handle& value)
{
    double c[2];
    reals(c, 2);
    value = iges_genpoint2Handle(new iges_genpoint2(c[0], c[1]));
}
