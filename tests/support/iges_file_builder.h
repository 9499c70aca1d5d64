// Test fixture builder: composes an IGES file in the fixed 80-column form from
// rows, so that a test states only what matters to it.
//
//   kiges_test::IgesFileBuilder b;
//   int line = b.entity(110, "110,0.,0.,0.,1.,0.,0.;");               // DE 1
//   b.entity(kiges_test::Entity(126, "126,...;").form(2).status("00010000"));
//   std::string text = b.str();                                      // whole file
//   kiges_test::TempDir dir;
//   std::string path = b.write(dir, "part.igs");                     // file on disk
//
// Every line is 80 columns followed by the chosen line ending; column 73 holds
// the section letter and columns 74-80 the sequence number. Directory entries
// get their parameter-data pointer and line count from the P lines laid out for
// them, P lines carry the entry's DE number in columns 66-72, and the Terminate
// line carries the section counts. Parameter texts are taken verbatim: give the
// whole record, type number and record delimiter included.
//
// Damaged fixtures: override the Terminate counts, leave out the Terminate line,
// give the last line another ending, overwrite columns of any line, or cut the
// finished text to a number of bytes.
#pragma once

#include "temp_files.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kiges_test {

/// The Hollerith form of a text: hollerith("text") is "4Htext".
std::string hollerith(const std::string& text);

/// A real parameter as a fixture writes it: enough digits to read back the same double, and
/// always a decimal point or exponent ("2." rather than "2").
std::string real(double value);

/// One 8-column directory-entry field. An int is printed right-aligned ("%8d");
/// a text is right-aligned in the 8 columns as given (so "" gives 8 blanks and
/// "00010000" fills the field). A text longer than 8 characters is refused with
/// std::invalid_argument when the file is built.
class DeField {
public:
    DeField(int value);
    DeField(const char* text);
    DeField(const std::string& text);

    /// The field as it goes in the file, or the text as given when it is too wide.
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

/// One entity row: the directory entry and the parameter text of one entity.
/// Every field has the value a writer would give it (0, label blank, status
/// "00000000"); the parameter-data pointer and line count are filled in by the
/// builder unless overridden here.
class Entity {
public:
    /// An entity of the given type whose parameter record is `params`, verbatim.
    Entity(int type, std::string params);

    Entity& form(DeField value);
    Entity& status(DeField value);
    Entity& structure(DeField value);
    Entity& line_font(DeField value);
    Entity& level(DeField value);
    Entity& view(DeField value);
    Entity& transformation(DeField value);
    Entity& label_display(DeField value);
    Entity& line_weight(DeField value);
    Entity& colour(DeField value);
    Entity& label(DeField value);
    Entity& subscript(DeField value);
    /// Type number written in field 11 (line 2); by default the same as field 1.
    Entity& type_on_line2(DeField value);
    /// Reserved fields 16 and 17 (default 0).
    Entity& reserved(DeField field16, DeField field17);
    /// Damage: the parameter-data pointer written in field 2 instead of the real one.
    Entity& pd_pointer(DeField value);
    /// Damage: the parameter line count written in field 14 instead of the real one.
    Entity& pd_line_count(DeField value);
    /// The data columns (1-64) of each P line given explicitly, instead of
    /// cutting the parameter text; each text is at most 64 characters.
    Entity& pd_lines(std::vector<std::string> lines);
    /// Damage: the DE number written in columns 66-72 of this entity's P lines.
    Entity& pd_back_pointer(int value);

private:
    friend class IgesFileBuilder;
    int m_type;
    std::string m_params;
    std::string m_form = "0", m_status = "00000000", m_structure = "0", m_line_font = "0";
    std::string m_level = "0", m_view = "0", m_transformation = "0", m_label_display = "0";
    std::string m_line_weight = "0", m_colour = "0", m_label = "", m_subscript = "0";
    std::string m_reserved16 = "0", m_reserved17 = "0";
    std::optional<std::string> m_type2, m_pd_pointer, m_pd_line_count;
    std::optional<std::vector<std::string>> m_pd_lines;
    std::optional<int> m_back_pointer;
};

/// Composes one IGES file. Methods return the builder so calls can be chained.
class IgesFileBuilder {
public:
    IgesFileBuilder();

    /// The default Global section: all 26 parameters, with "," and ";" given
    /// explicitly as 1H, and 1H; (parameters 1 and 2).
    static std::vector<std::string> default_global_parameters();

    /// Start section text, cut into 72-column S lines (an empty text gives one
    /// blank S line).
    IgesFileBuilder& start(const std::string& text);
    /// The S lines given one by one (each at most 72 characters); an empty list
    /// gives a file without S lines.
    IgesFileBuilder& start_lines(std::vector<std::string> lines);

    /// Parameter and record delimiters: used to join the Global parameters and
    /// to cut parameter texts into lines, and written as parameters 1 and 2
    /// (1Hp and 1Hr). Call it before global_parameter(1 or 2, ...) to override those.
    IgesFileBuilder& delimiters(char parameter, char record);
    /// All Global parameters, in order (parameter 1 first), as texts.
    IgesFileBuilder& global_parameters(std::vector<std::string> params);
    /// Replaces Global parameter n (counted from 1); the list grows with empty
    /// parameters when n is beyond it.
    IgesFileBuilder& global_parameter(int n, const std::string& text);
    /// The whole Global text verbatim (delimiters included); it is cut into G
    /// lines of 72 columns without regard to parameters.
    IgesFileBuilder& global_text(const std::string& text);

    /// Adds an entity with the given parameter record; answers its DE number
    /// (sequence number of its first D line: 1, 3, 5, ...).
    int entity(int type, const std::string& params, DeField form = 0,
               DeField status = "00000000");
    /// Adds an entity row; answers its DE number.
    int entity(const Entity& row);
    /// DE number that the next entity added will get.
    int next_de() const;

    /// Line ending after every line (default "\r\n"; "\n", "" or any bytes).
    IgesFileBuilder& line_ending(const std::string& eol);
    /// Damage: a different ending after the last line only ("" drops it).
    IgesFileBuilder& last_line_ending(const std::string& eol);
    /// Damage: the counts written on the Terminate line instead of the real ones.
    IgesFileBuilder& terminate_counts(int s, int g, int d, int p);
    /// Damage: no Terminate line at all.
    IgesFileBuilder& no_terminate();
    /// Damage: overwrites the columns from `column` (1 to 80) of line `seq` of
    /// section `section` ('S', 'G', 'D', 'P' or 'T') with `text`, after layout.
    IgesFileBuilder& patch(char section, int seq, int column, const std::string& text);
    /// Damage: keeps only the first `bytes` bytes of the finished file.
    IgesFileBuilder& truncate(std::size_t bytes);

    /// Number of lines of a section as laid out ('S', 'G', 'D', 'P'; 'T' is 1 or 0).
    int section_lines(char section) const;
    /// Byte offset of line `seq` (from 1) of a section in the finished file.
    std::size_t line_offset(char section, int seq) const;

    /// The finished file.
    std::string str() const;
    /// The lines of the finished file, 80 columns each, without line endings,
    /// before patches and truncation.
    std::vector<std::string> lines() const;
    /// Writes the finished file to `dir`/`name` and answers its path.
    std::string write(const TempDir& dir, const std::string& name = "fixture.igs") const;
    /// Writes the finished file to a fresh, uniquely named file in `dir` (removed
    /// with the answer): `kiges_test::TempFile f = b.temp_file(dir);`.
    TempFile temp_file(const TempDir& dir, const std::string& suffix = ".igs") const;

private:
    struct Layout;
    Layout layout() const;

    std::vector<std::string> m_start = {"kiges test fixture"};
    std::optional<std::string> m_global_text;
    std::vector<std::string> m_global;
    char m_param_delim = ',', m_record_delim = ';';
    std::vector<Entity> m_entities;
    std::string m_eol = "\r\n";
    std::optional<std::string> m_last_eol;
    std::optional<std::vector<int>> m_terminate_counts;
    bool m_terminate = true;
    struct Patch { char section; int seq; int column; std::string text; };
    std::vector<Patch> m_patches;
    std::optional<std::size_t> m_truncate;
};

/// Cuts a parameter text into pieces of at most `width` columns the way an
/// IGES writer does: a parameter is never split unless it is longer than a
/// whole line; a Hollerith string may be split anywhere.
std::vector<std::string> cut_parameter_text(const std::string& text, std::size_t width,
                                            char parameter_delim = ',', char record_delim = ';');

/// Damage on a finished text: overwrites columns from `column` (from 1) of file
/// line `line` (from 1), for lines of 80 columns followed by `eol_length` bytes.
void replace_columns(std::string& file, int line, int column, const std::string& text,
                     std::size_t eol_length);

}  // namespace kiges_test
