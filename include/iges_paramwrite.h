// Writing of parameter data: the shared record buffer, the real-number format, the cutting of a
// record into 80-column P lines, the end of line of every written line, and the temporary files
// of a write.
//
// Every entity writer builds its record text in one process-wide buffer and hands it to
// iges_writePDRecord:
//
//   char* cursor = iges_beginParamRecord();          // null: no write under way, answer 0
//   if (!cursor) return 0;
//   iges_paramPrintf(cursor, "%d", 110);
//   iges_paramReal(cursor, x1);                       // ",<x1>"
//   ...
//   iges_paramPrintf(cursor, ",*%dH%s", len, name);   // "*" marks a Hollerith string
//   iges_paramPrintf(cursor, ";");
//   int first = 0, count = 0;
//   if (iges_writePDRecord(iges_paramBufferText(), pd, first, count) != 0)
//       return 0;                                     // record refused (non-finite real)
//
// A record text is the type number, each parameter preceded by ",", and a closing ";". A
// Hollerith string is written into the text as "*", its count, "H", its characters: the
// cutter keeps it as one token (also when it holds "," or ";"), may split it over lines and
// never writes the "*".
//
// P line layout: columns 1-64 data (blank-filled), 65 blank, 66-72 the DE number of the
// entity (2 x directory-entry counter + 1), 73 "P", 74-80 the sequence number.
//
// One write runs at a time in a process: the buffer, its capacity and the counters are
// process-wide and unsynchronised.
#pragma once

#include <cstddef>
#include <cstdio>

// ---------------------------------------------------------------------------------------------
// Shared parameter-data buffer
// ---------------------------------------------------------------------------------------------

/// Creates the shared buffer of the write under way with the current capacity (1024 at load;
/// the capacity only grows, and a grown capacity is kept for later writes). A buffer that
/// exists already is kept. Answers true when a buffer exists afterwards.
bool iges_createParamBuffer();

/// Releases the shared buffer; entity writers then write nothing and answer 0.
void iges_releaseParamBuffer();

/// True while the shared buffer exists (a write is under way).
bool iges_hasParamBuffer();

/// Starts a new record: empties the shared buffer (text length 0, every byte of its capacity
/// cleared), clears the record-failure flag and answers a cursor at the start of the buffer.
/// Answers null when there is no buffer.
char* iges_beginParamRecord();

/// The record text built so far (NUL-terminated), or null when there is no buffer.
const char* iges_paramBufferText();

/// Number of characters of the record text.
int iges_paramBufferLength();

/// Current capacity of the shared buffer in bytes (also while no buffer exists: the capacity
/// the next buffer will get).
int iges_paramBufferCapacity();

/// True when a value of the current record could not be written (a real that is not finite):
/// the record must not be written, and iges_writePDRecord refuses it. The flag holds from the
/// failed value until the record is refused or the next record begins.
bool iges_paramRecordFailed();

// ---------------------------------------------------------------------------------------------
// Section counters of the file being written
// ---------------------------------------------------------------------------------------------

/// Number of P lines written so far in this file.
int iges_getParamLineCount();
void iges_setParamLineCount(int count);

/// Number of entities whose directory entry has been written so far in this file. An entity
/// about to be written gets DE number 2 x count + 1.
int iges_getDirEntryCount();
void iges_setDirEntryCount(int count);
/// Adds 1 to the directory-entry counter (after an entity's two D lines are written).
void iges_advanceDirEntryCount();

/// Sets the P line and directory-entry counters to 0 (start of a file).
void iges_resetParamCounters();

// ---------------------------------------------------------------------------------------------
// Building a record
// ---------------------------------------------------------------------------------------------

/// Appends the printf-formatted text at `cursor`, which points into the shared buffer at the
/// end of the text, growing the buffer (by doubling) as needed; text of any length is taken
/// whole. Advances the cursor and the text length and answers the number of characters
/// appended. Answers -1 and appends nothing when the cursor or the format is null or the
/// cursor does not point into the shared buffer's text.
int iges_paramPrintf(char*& cursor, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

/// Appends "," and `value` in the real-number format (iges_formatReal) through
/// iges_paramPrintf and answers what that answers. A value that is not finite is not
/// appended: the answer is -1 and the record-failure flag is set.
int iges_paramReal(char*& cursor, double value);

/// Appends "," and the decimal digits of `value`, as iges_paramPrintf(cursor, ",%d", value)
/// does, and answers what that answers.
int iges_paramInt(char*& cursor, int value);

/// Prints the real-number text of `value` (without the comma) on `stream` and answers the
/// number of characters printed. A value that is not finite prints nothing, sets the
/// record-failure flag and answers -1; so does a null stream (without the flag).
int iges_writeRealToFile(FILE* stream, double value);

/// Size of a buffer that holds any real-number text with its terminator.
constexpr int IGES_REAL_TEXT_SIZE = 64;

/// Writes the real-number text of `value` into `text` (at least IGES_REAL_TEXT_SIZE bytes)
/// and answers its length; -1 (and an empty text) for a value that is not finite. The format:
/// values within 1e-24 of 0 are 0; the value is printed in fixed notation with 14 decimals
/// and the trailing zeros removed, the decimal point always kept ("1.", "-2.5", "100.",
/// "0.33333333333333"); a value whose fixed text would not fit in one P line with its
/// delimiter (magnitudes from about 1e62 on) is printed in exponent form with 17 significant
/// digits and a D exponent ("1.0000000000000001D+300", trailing mantissa zeros removed:
/// "1.D+300"). The text never depends on the C locale.
int iges_formatReal(double value, char* text);

// ---------------------------------------------------------------------------------------------
// Cutting records into P lines
// ---------------------------------------------------------------------------------------------

/// Cuts the record `text` into P lines on `pd`. `firstLine` receives the sequence number of
/// the first line (P line counter + 1, taken before writing) and `lineCount` the number of
/// lines written; the P line counter advances by that number. An empty or null text writes no
/// line. Answers 0; answers -1 and writes nothing (lineCount 0) when the record-failure flag
/// of the current record is set (the refusal is reported on the engine's log sink and clears
/// the flag), or when `pd` is null. An entity writer that gets -1 writes no directory entry
/// and answers 0.
int iges_writePDRecord(const char* text, FILE* pd, int& firstLine, int& lineCount);

/// The same cutting for a record text held in `source`, read from its beginning up to its end
/// or up to a line feed or carriage return where a parameter would start. Answers 0; -1 when
/// a stream is null or the record-failure flag is set (as for iges_writePDRecord).
int iges_copyPDFromTempFile(FILE* source, FILE* pd, int& firstLine, int& lineCount);

/// Writes the end of one written line: with N = iges_options::get_iw_EndLineChar_Len(), N < 1
/// gives carriage return and line feed, N >= 1 gives N - 1 carriage returns and a line feed.
void iges_writeEndOfLine(FILE* stream);
/// The bytes of one such line end for the setting N: 2 for N < 1, else N.
inline int iges_endOfLineLength(int setting)
{
    return setting < 1 ? 2 : setting;
}
/// Writes one line end of `length` bytes (length - 1 carriage returns, then a line feed) at
/// `at`; answers the end.
inline char* iges_putEndOfLine(char* at, int length)
{
    if (length == 2) {  // the usual one, stored without a loop
        at[0] = '\r';
        at[1] = '\n';
        return at + 2;
    }
    for (int k = 1; k < length; ++k)
        *at++ = '\r';
    *at++ = '\n';
    return at;
}

// ---------------------------------------------------------------------------------------------
// Temporary files of a write
// ---------------------------------------------------------------------------------------------

/// Creates a fresh, empty temporary file with an unpredictable name ("kig" and six random
/// characters) in the write option's temporary folder (iges_options::get_iw_temp_path) or,
/// without one, in the system's temporary folder ($TMPDIR, else /tmp). The file is created
/// exclusively: an existing file or link under that name is never opened. Answers the file
/// opened for binary reading and writing and sets `name` to a new text (release it with
/// delete[]) naming it; answers null with `name` null when no file can be created.
/// The caller removes the file when done (iges_closeRemoveTempFile or iges_TempFile do).
FILE* iges_createTempFile(char*& name);

/// Reserves a fresh temporary file as iges_createTempFile does and answers its name (release
/// it with delete[]); the file exists, empty, and the caller must remove it. Answers null when
/// no file can be created. Prefer iges_createTempFile, which hands over the open file.
char* iges_makeTempFileName();

/// Opens a fresh temporary file for the record text of an external reference and keeps its
/// name as the temporary record file. On failure reports message 825 and answers null.
FILE* iges_openTempFile();

/// Closes `stream` (when not null), removes the temporary record file kept by
/// iges_openTempFile and releases its name.
void iges_closeRemoveTempFile(FILE* stream);

/// A temporary file of a write that removes itself when the object goes away, on every way
/// out of the code that uses it (exceptions included). The file is created in the temporary
/// folder; its stream keeps the bytes in memory while they are few (up to 64 MB) and moves
/// them into the file when they grow beyond.
class iges_TempFile {
public:
    iges_TempFile() = default;
    ~iges_TempFile();
    iges_TempFile(const iges_TempFile&) = delete;
    iges_TempFile& operator=(const iges_TempFile&) = delete;

    /// Creates the file (iges_createTempFile); a file held before is closed and removed first.
    /// Answers true on success; on failure reports message 825 and answers false.
    bool open();
    /// The open file, or null.
    FILE* stream() const { return m_stream; }
    /// The file's name, or null.
    const char* name() const { return m_name; }
    /// Closes and removes the file now.
    void closeRemove();

private:
    /// Size of the stream's buffer.
    static constexpr std::size_t kTempBufferSize = 1 << 18;

    FILE* m_stream = nullptr;
    char* m_name = nullptr;
    /// The stream's buffer, released after the stream is closed.
    char* m_buffer = nullptr;
};
