// The file writer: turns an array of entity handles into a complete IGES file in the fixed
// 80-column form.
//
// A file is written in one pass, in this order:
//
//   S lines   the Start text (the JAMA banner first under iw_write_for_JAMA)
//   G lines   the Global section built from the process-wide header record
//   D lines   the directory entries of every top-level entity and of all it references, each
//             entity once and after everything it points to
//   P lines   their parameter data, collected in a temporary file while the D lines are written
//   T line    the section counts
//
// Every line has exactly 80 columns followed by the writer's end of line (iges_writeEndOfLine):
// columns 1-72 data, blank-filled (a P line has its own layout, see iges_paramwrite.h), column
// 73 the section letter, columns 74-80 the sequence number. Texts of any length are cut into
// as many lines as they need; control characters (line feeds, tabs, ...) inside a line are
// written as blanks, and a Hollerith count always stays on the line of its "H".
//
// Two writers share the entity loop: iges_writeFile for new files and iges_dumpWriteFile,
// which rewrites entities of a file just read and repeats that file's Start text and Global
// section.
//
// Each write numbers its entities anew (iges_base_entity::startWriteNumbering): writing the same
// entities to two files gives two complete files.
//
// One write runs at a time in a process: the header record, the defined Start text and the
// section counters are process-wide and unsynchronised.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_entityHandle.h"

#include <cstdio>
#include <ctime>

struct IGES_FILE_INFO;

// ---------------------------------------------------------------------------------------------
// Writers
// ---------------------------------------------------------------------------------------------

/// Writes a complete IGES file on `out`, which the caller opened for writing and keeps; `path`
/// is the file's name (may be null), whose last component becomes Global parameter 4.
/// `written` receives the number of top-level entities whose writer answered 1.
///
/// Answers 1 when the file is finished. Answers 0 when the array is empty (message 803,
/// nothing written), when the temporary parameter-data file cannot be made (message 825), when
/// no directory entry was written (message 827; the file holds only its Start, Global and
/// Terminate lines and the caller, who created it, removes it) and when writing to `out`
/// failed. Message 877 reports that fewer entities were written than were given;
/// iges_options::ir_total_entcount receives `written`. The file is never removed here.
int iges_writeFile(FILE* out, const char* path, const ZEMODynamicArray<iges_entityHandle>& entities,
                   int& written);

/// The dump writer, same contract as iges_writeFile. The Start text is the defined Start text,
/// or else the Start text of the last file read (iges_options::ir_start_section_str); the
/// Global section repeats the process-wide header record as read (api_iges_dump copies the
/// read file's header into it). The directory entries, parameter data and the Terminate line
/// go through three temporary files that are appended to `out` at the end. After the entity
/// loop, messages 920 and 900 to 903 report the write counters of the creators.
int iges_dumpWriteFile(FILE* out, const char* path,
                       const ZEMODynamicArray<iges_entityHandle>& entities, int& written);

/// True for an entity written at top level: types 143, 144, 186, 402, 408, 412 and 414, and
/// any entity whose root flag is set. False for an empty handle.
bool iges_isTopLevelEntity(iges_entityHandle entity);

// ---------------------------------------------------------------------------------------------
// Sections
// ---------------------------------------------------------------------------------------------

/// Writes `text` as S lines on `out`. The text is cut into pieces of at most 72 characters: a
/// piece ends before a line feed or carriage return, or after 72 characters; the white space
/// that follows a piece (the line break included) is skipped. Control characters within a
/// piece are written as blanks. An empty text writes no line. Answers -1 for a null text or
/// stream, else 0.
int iges_writeStart(const char* text, FILE* out);

/// Builds the Global text of a new file from the header record (iges_getHeaderRecord) and the
/// write options (the model scale and the maximum coordinate are the record's when positive,
/// else 1.0 and 0.00), stores the values it decides into the record (defaults "Noname", units flag
/// and name, file name, native system id) and writes it as G lines (iges_writeGlobalLines).
/// `path` names the file (may be null). Answers 0; -1 for a null stream.
int iges_writeGlobal(FILE* out, const char* path);

/// Cuts a Global text into G lines on `out`. The text is a sequence of tokens: a Hollerith
/// string marked by a leading "*" ("*5Hhello," : count, "H", characters and the delimiter after
/// them; the "*" is never written) or any other parameter up to and including the next "," or
/// ";". A parameter that does not fit in the rest of the line starts the next line (one longer
/// than a whole line is split); a string that does not fit is split over lines, but its count
/// is never separated from its "H". Line feeds and carriage returns between tokens are not
/// written. Answers 0; -1 for a null text or stream.
int iges_writeGlobalLines(const char* text, FILE* out);

/// Room of a date text of the Global section, terminator included.
constexpr int IGES_DATE_TEXT_SIZE = 16;

/// Writes the local date and time of writing into `text` (IGES_DATE_TEXT_SIZE characters) by
/// the option document's date format (IGES_OptionDoc::IgesDate): 0 gives "%y%m%d.%H%M%S" with
/// a two-digit year under iw_write_for_JAMA and "%Y%m%d.%H%M%S" otherwise, 1 the two-digit
/// year, 2 and every other value the four-digit year. 15 March 2026, 14:25:30 gives
/// "260315.142530" or "20260315.142530".
void iges_formatDate(char* text);

/// Makes the writer use `time` (a local date and time, copied) instead of the clock; null
/// returns to the clock.
void iges_setWriteTime(const std::tm* time);

// ---------------------------------------------------------------------------------------------
// Process-wide state of the writer
// ---------------------------------------------------------------------------------------------

/// The header record that the Global writers print and partly update, and that
/// api_iges_define_header fills. All fields are zero (empty texts) at load.
IGES_FILE_INFO& iges_getHeaderRecord();

/// The Start text a client defined, or null when none is defined. The text is the library's
/// own copy; it stays until the next definition.
char* iges_getDefinedStartText();

/// Defines the Start text of later writes: a copy of `text`, or of the default text
/// iges_kDefaultStartText when `text` is null. The text defined before is released.
void iges_defineStartText(const char* text);

/// Forgets the defined Start text: later writes carry the banner again, as when no text was
/// ever defined.
void iges_forgetDefinedStartText();

/// The Start text defined by a null text.
constexpr const char* iges_kDefaultStartText = "ORMA data in IGES format";

/// Start (S) and Global (G) lines written so far in the file being written.
int iges_getStartLineCount();
int iges_getGlobalLineCount();

/// Sets the four section counters of a write to 0: Start and Global lines, directory entries
/// and parameter lines.
void iges_resetSectionCounters();
