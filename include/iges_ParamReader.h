// Reader of one entity's parameter-data record.
//
// The reader gathers the data columns of the entity's P lines into one text and hands out
// parameter n as an integer, a real or a Hollerith string; parameter 0 is the entity type
// number. Parameters are found by counting the file's parameter delimiters from the start of
// the record, so a Hollerith string that holds the delimiter counts as several parameters for
// the indices after it (readers of such records compensate). The record ends at the file's
// record delimiter, which is replaced by a parameter delimiter so that every parameter, the
// last one included, ends with one.
//
//   int ok = 0;
//   iges_ParamReader pr(scan, getStartpardata(), getNumparlines(), DE_line(), ok);
//   if (!ok) return;                       // entity stays invalid
//   double x = pr.getRealScanf(1);
//   int pointer = pr.getInt(4);
//   std::string name;
//   pr.getString(5, name);
//
// Every read is bounded by the record: an index outside 0 to paramCount() gives the default
// answer (0, 0.0, false, "Unknown"), and nothing is read beyond the loaded text.
#pragma once

#include "iges_scan.h"

#include <string>
#include <vector>

/// A member called only from inside the library, directly rather than through the symbol table.
#if defined(__GNUC__)
#define IGES_PARAMREADER_LOCAL __attribute__((visibility("hidden")))
#else
#define IGES_PARAMREADER_LOCAL
#endif

/// Records kept for a later read of the same record (see iges_recordMemoScope).
struct iges_recordMemo;

/// Reader of the parameter-data record of one entity.
class iges_ParamReader {
public:
    /// Size of the text that getString(int) answers, terminator included: at most 255
    /// characters of a string are given there (the std::string form gives any length).
    static constexpr int kStringSize = 256;
    /// Longest parameter text that the reads take (longer ones fail).
    static constexpr int kMaxParamText = 255;

    /// Opens the record whose first P line has sequence number `pd` and which the directory
    /// entry says has `lines` lines, for the entity of DE number `de`. `ok` becomes 1 when the
    /// record was loaded and ended by a record delimiter, else 0. When no record delimiter is
    /// found within the declared lines (or the declared lines are not within the P section),
    /// message 829 is printed with `pd`, the lines that carry the entity's back pointer are
    /// counted (countRecordLines) and the record is loaded once more with that many lines.
    iges_ParamReader(iges_scan& scan, int pd, int lines, int de, int& ok);
    /// Releases the text; the reader is then empty.
    ~iges_ParamReader();

    iges_ParamReader(const iges_ParamReader&) = delete;
    iges_ParamReader& operator=(const iges_ParamReader&) = delete;

    /// Parameter n as a decimal integer (the leading number of its text), for integers and
    /// entity pointers (DE numbers); 0 when n is out of range, the parameter is missing or it
    /// holds no number that fits an int.
    int getInt(int n);

    /// Parameter n as a real number (letters are taken as the exponent mark, so D and E
    /// exponents both read); 0.0 when n is out of range, the parameter is missing or it is not
    /// a number.
    double getRealScanf(int n);

    /// Parameter n as a real number. `value` becomes 0.0 first. False when n is out of range
    /// or the parameter is missing. An empty parameter (also one of blanks only) or one that is
    /// only a point gives 0.0 and true (the IGES default). Otherwise `value` becomes the number
    /// at the start of the text and the answer is true when a number was formed (false for a
    /// text without digits and for a number beyond the range of a double).
    bool getReal(int n, double& value);

    /// Parameter n as a decimal integer. `value` becomes 0 first. False when n is out of range
    /// or the parameter is missing; an empty parameter gives 0 and true; otherwise `value`
    /// becomes the integer at the start of the text and the answer is true when digits formed
    /// one that fits an int.
    bool getIntChecked(int n, int& value);

    /// The characters of Hollerith string n in a new text of kStringSize characters that the
    /// caller releases with delete[]: at most 255 characters, terminated. "Unknown" when n is
    /// out of range, the parameter is at the end of the record, or it does not start directly
    /// with digits followed by H. A count that runs past the record gives the characters up to
    /// the record's end. The current index stays n.
    char* getString(int n);

    /// The characters of Hollerith string n, whole, into `text`. Answers true when parameter n
    /// is a Hollerith string; otherwise `text` becomes "Unknown" and the answer is false.
    bool getString(int n, std::string& text);

    /// The parameter at the current index as a decimal integer (0 when missing or not a
    /// number); the index advances by one.
    int nextInt();

    /// Copies the parameter at the current index into `buffer` (of `max` bytes) with every
    /// letter turned into "e", terminated, and moves to the next parameter. Fails (answers
    /// false, buffer empty, nothing moved) when the current index is beyond the record or the
    /// text with its terminator would not fit in `max` bytes.
    bool nextParamText(char* buffer, int max);

    /// Number of parameter delimiters before the record delimiter: the highest index that can
    /// be asked for.
    int paramCount() const { return m_count; }
    /// Index of the parameter at the cursor (0 after opening, -1 when empty).
    int currentIndex() const { return m_index; }

    /// Number of P lines from `pd` on that carry the back pointer `de` in columns 66-72 with
    /// "P" in column 73: `lines` when line `pd` cannot be read, 0 when it does not carry the
    /// back pointer; otherwise the count of consecutive lines that do, ending at the first
    /// line that does not or at the end of the P section.
    static int countRecordLines(iges_scan& scan, int pd, int lines, int de);

private:
    // The entities' parameter walk reads reals through takeReal directly.
    friend class iges_paramIn;

    /// Opens the record (see the constructor); answers `ok`.
    int open(iges_scan& scan, int pd, int lines, int de);
    /// getReal, inlined where reals are read by the million: `value` as getReal gives it, and
    /// `missing` counted up by one where getReal answers false. The usual number in a usual
    /// record is read here; anything else goes to takeRealFully.
    void takeReal(int n, double& value, int& missing);
    /// takeReal the whole way: kept reals, NULs, long texts, defaults, the general conversion.
    IGES_PARAMREADER_LOCAL void takeRealFully(int n, double& value, int& missing);
    /// Loads `lines` P lines from `pd` and finds the record delimiter; false when none ends
    /// the loaded text.
    bool load(int pd, int lines);
    /// Moves the cursor to the start of parameter n; false when n cannot be reached.
    bool moveTo(int n);
    /// The raw text of the parameter at the cursor (up to its delimiter); false at the end.
    bool currentSpan(std::size_t& begin, std::size_t& length) const;
    /// The text of parameter n as a view into the record, up to its delimiter or a NUL before
    /// it, and moves to parameter n + 1; false when n is missing or its text is longer than
    /// kMaxParamText.
    bool paramView(int n, const char*& text, std::size_t& length);
    /// The Hollerith string at parameter n; false when it is not one.
    bool hollerith(int n, std::size_t& begin, std::size_t& length);
    /// Takes the record kept for (pd, lines) by the scanner's memo (see
    /// iges_recordMemoScope), with its reals read so far; false when none is kept.
    bool takeFromMemo(int pd, int lines);
    /// After a load of (pd, lines), gets the reals ready to be kept when the scanner's memo
    /// records.
    void prepareMemo(int pd, int lines);

    /// Size of the text buffer the record was loaded with: (81 + e) per line loaded.
    int m_size = 0;
    /// The record's data, line after line, cut after its last delimiter.
    std::string m_text;
    /// Start of the parameter with the current index.
    std::size_t m_cursor = 0;
    /// Index of the parameter at the cursor.
    int m_index = -1;
    /// Number of parameter delimiters before the record delimiter.
    int m_count = 0;
    /// Positions in m_text of the delimiter that ends each parameter (m_count + 1 of them).
    std::vector<std::size_t> m_ends;
    /// The loaded text holds a NUL (which ends a parameter's text early).
    bool m_hasNul = false;
    /// The record is loaded, holds no NUL, and its parameter delimiter can take no part in a
    /// real: takeReal reads a real up to the first byte that does not belong to it, without
    /// a bound.
    bool m_quickReals = false;
    /// The scanner of the file (stream, end-of-line length, delimiters, section counts and
    /// file image); it outlives the reader.
    iges_scan* m_scan = nullptr;
    /// With a memo (kept or to keep): the value of each real read so far, by index, and
    /// whether it was read (0: not yet, 1: read, 2: read and not a number).
    std::vector<double> m_reals;
    std::vector<unsigned char> m_realRead;
    bool m_realMemo = false;
    /// The memo that keeps this record when the reader ends (null: none), and its key.
    iges_recordMemo* m_keepIn = nullptr;
    unsigned long long m_memoKey = 0;
};

/// While alive, the records of `scan` that are read inside an
/// iges_recordMemoRecording are kept, up to three quarters of the P section's size: the next
/// reader of the same record takes it (text, parameter index and reals already read) instead of
/// reading it again, and the memo lets it go. A record read again gives the same text and the
/// same numbers, so nothing the readers answer changes; only the work is saved. Scopes nest
/// (the innermost decides); the memo is released at the end of the scope.
class iges_recordMemoScope {
public:
    explicit iges_recordMemoScope(iges_scan& scan);
    ~iges_recordMemoScope();
    iges_recordMemoScope(const iges_recordMemoScope&) = delete;
    iges_recordMemoScope& operator=(const iges_recordMemoScope&) = delete;

private:
    iges_scan& m_scan;
    iges_recordMemo* m_memo = nullptr;
    iges_recordMemo* m_previous = nullptr;
};

/// While alive, the memo of `scan` (when it has one) keeps the records read.
/// At the end they are let go again, unless keep() was called: meant for a read whose entity
/// may be dropped and read anew later.
class iges_recordMemoRecording {
public:
    explicit iges_recordMemoRecording(iges_scan& scan);
    ~iges_recordMemoRecording();
    iges_recordMemoRecording(const iges_recordMemoRecording&) = delete;
    iges_recordMemoRecording& operator=(const iges_recordMemoRecording&) = delete;

    /// The records read in the scope stay in the memo.
    void keep() { m_keep = true; }

private:
    iges_recordMemo* m_memo = nullptr;
    std::size_t m_mark = 0;
    bool m_keep = false;
};

/// Charges an entity kept for a later read in place of its records, of `lines` P lines, to the
/// budget of the scanner's memo (the size of those lines); false, with nothing charged, when
/// there is no memo or no room.
bool iges_chargeRecordMemo(iges_scan& scan, int lines);
/// Gives back what iges_chargeRecordMemo charged for `lines` lines.
void iges_releaseRecordMemo(iges_scan& scan, int lines);

/// Loads P lines `pd` to pd + lines - 1 into `text` (emptied first): for each line its data
/// columns less the trailing blanks and the back pointer (a line end inside a Hollerith string
/// keeps the string's characters, blanks included). Nothing is loaded when the lines are not
/// all within the P section. Lines of another length than 80 + e bytes are realigned on their
/// "P" in column 73. Answers the number of lines loaded.
int iges_loadPDLines(int pd, int lines, std::string& text, iges_scan& scan);

/// Reads P line n into `line`, cut after its section letter "P" (column 73, or the first P of
/// the line when column 73 is not P). False when n is not within the P section or the line
/// holds no P.
bool iges_readPDLine(int n, std::string& line, iges_scan& scan);
