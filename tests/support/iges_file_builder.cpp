/*
 * Turns entity rows and section settings into the text of an IGES file, and damages it on request.
 * The builder calls mostly just record settings; layout() does the work anew each time an output
 * or a position is asked for, so errors such as a field wider than 8 columns surface there. It
 * lays out S and G, then D and P together, because a directory entry needs the position and number
 * of its P lines, then T, and applies the patches last. str() joins the lines with their endings
 * and cuts the result, and write() and temp_file() pass that text on to disk.
 */
#include "iges_file_builder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace kiges_test {

namespace {

constexpr std::size_t kLineWidth = 80;
constexpr std::size_t kTextWidth = 72;  // S and G data columns
constexpr std::size_t kDataWidth = 64;  // P data columns

// A text at or over the width comes back whole, not cut, so callers check the length first.
std::string pad_right(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string right_aligned(const std::string& text, std::size_t width) {
    if (text.size() >= width) return text;
    return std::string(width - text.size(), ' ') + text;
}

// The 7 is a minimum width: up to seven digits keep the line at 80 columns, a longer number widens
// it.
std::string number7(int value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%7d", value);
    return buf;
}

// One 8-column directory-entry field; refuses a value that does not fit.
std::string de_field(const std::string& text, const char* what) {
    if (text.size() > 8) {
        throw std::invalid_argument(std::string("IgesFileBuilder: directory-entry field ") +
                                    what + " wider than 8 columns: \"" + text + "\"");
    }
    return right_aligned(text, 8);
}

// A text line of a section: data in columns 1-72, letter, sequence number.
std::string section_line(const std::string& data, char letter, int seq) {
    if (data.size() > kTextWidth) {
        throw std::invalid_argument("IgesFileBuilder: more than 72 columns of data on a " +
                                    std::string(1, letter) + " line: \"" + data + "\"");
    }
    return pad_right(data, kTextWidth) + letter + number7(seq);
}

int section_index(char section) {
    // Either case of a letter is accepted. The cast is needed because toupper() is undefined for
    // negative char values. The index is also the section's place in the file, which line_offset()
    // relies on.
    switch (std::toupper(static_cast<unsigned char>(section))) {
        case 'S': return 0;
        case 'G': return 1;
        case 'D': return 2;
        case 'P': return 3;
        case 'T': return 4;
        default: break;
    }
    throw std::invalid_argument(std::string("IgesFileBuilder: unknown section letter ") +
                                section);
}

}  // namespace

std::string hollerith(const std::string& text) {
    return std::to_string(text.size()) + "H" + text;
}

std::string real(double value) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", value);
    std::string s(buf);
    // The format prints 2.0 as "2", which would read as an integer, so a point is added; 1e20
    // prints as "1e+20" and stays as it is.
    if (s.find_first_of(".eE") == std::string::npos)
        s += '.';
    return s;
}

DeField::DeField(int value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%8d", value);
    m_text = buf;
}

// A null pointer is taken as an empty text, which gives 8 blanks.
DeField::DeField(const char* text) : DeField(std::string(text ? text : "")) {}

// A text over 8 characters is kept unchanged here, so that de_field() can name the field when it
// refuses it.
DeField::DeField(const std::string& text) : m_text(right_aligned(text, 8)) {}

Entity::Entity(int type, std::string params) : m_type(type), m_params(std::move(params)) {}

Entity& Entity::form(DeField v) { m_form = v.text(); return *this; }
Entity& Entity::status(DeField v) { m_status = v.text(); return *this; }
Entity& Entity::structure(DeField v) { m_structure = v.text(); return *this; }
Entity& Entity::line_font(DeField v) { m_line_font = v.text(); return *this; }
Entity& Entity::level(DeField v) { m_level = v.text(); return *this; }
Entity& Entity::view(DeField v) { m_view = v.text(); return *this; }
Entity& Entity::transformation(DeField v) { m_transformation = v.text(); return *this; }
Entity& Entity::label_display(DeField v) { m_label_display = v.text(); return *this; }
Entity& Entity::line_weight(DeField v) { m_line_weight = v.text(); return *this; }
Entity& Entity::colour(DeField v) { m_colour = v.text(); return *this; }
Entity& Entity::label(DeField v) { m_label = v.text(); return *this; }
Entity& Entity::subscript(DeField v) { m_subscript = v.text(); return *this; }
Entity& Entity::type_on_line2(DeField v) { m_type2 = v.text(); return *this; }
Entity& Entity::reserved(DeField f16, DeField f17) {
    m_reserved16 = f16.text();
    m_reserved17 = f17.text();
    return *this;
}
Entity& Entity::pd_pointer(DeField v) { m_pd_pointer = v.text(); return *this; }
Entity& Entity::pd_line_count(DeField v) { m_pd_line_count = v.text(); return *this; }
Entity& Entity::pd_lines(std::vector<std::string> lines) {
    m_pd_lines = std::move(lines);
    return *this;
}
Entity& Entity::pd_back_pointer(int value) { m_back_pointer = value; return *this; }

// Works token by token, each with its trailing delimiter, so the pieces joined together give the
// text back. With width 8, "110,0.,5Hab,cd;" becomes "110,0.,5" and "Hab,cd;": the string starts
// in the one column left and goes on in the next piece, and the comma inside it does not end it.
std::vector<std::string> cut_parameter_text(const std::string& text, std::size_t width,
                                            char parameter_delim, char record_delim) {
    std::vector<std::string> pieces;
    // With width 0 the splitting loop below would take nothing and never end.
    if (width == 0) throw std::invalid_argument("cut_parameter_text: width 0");
    std::string line;
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto is_delim = [&](char c) { return c == parameter_delim || c == record_delim; };
    while (i < n) {
        // A Hollerith string: optional blanks, a count, "H", the characters and
        // the delimiter after them, all one token.
        std::size_t k = i;
        while (k < n && text[k] == ' ') ++k;
        std::size_t digits = k;
        while (k < n && std::isdigit(static_cast<unsigned char>(text[k]))) ++k;
        // Digits alone do not make a string: "110," has no H after them and is an ordinary
        // parameter.
        bool is_string = k > digits && k < n && text[k] == 'H';
        std::size_t end;
        if (is_string) {
            std::size_t count = 0;
            for (std::size_t d = digits; d < k; ++d) {
                count = count * 10 + static_cast<std::size_t>(text[d] - '0');
                // Stopping once the count exceeds the text length keeps it from overflowing; min()
                // below then ends the string at the end of the text.
                if (count > n) break;
            }
            end = k + 1 + std::min(count, n - (k + 1));
            if (end < n && is_delim(text[end])) ++end;
        } else {
            // Runs to the next delimiter or the end of the text. A delimiter at i itself is an
            // empty parameter and still makes a token of one character, so the outer loop moves
            // on.
            end = i;
            while (end < n && !is_delim(text[end])) ++end;
            if (end < n) ++end;
        }
        std::string token = text.substr(i, end - i);
        i = end;

        // Any other parameter moves whole to the next line when it does not fit;
        // only a string, or a parameter longer than a whole line, is split.
        if (!is_string && token.size() > width - line.size() && !line.empty()) {
            pieces.push_back(line);
            line.clear();
        }
        // A token that exactly fills the line is not split. When a string meets a full line, take
        // is 0 and this round only pushes that line.
        while (token.size() > width - line.size()) {
            std::size_t take = width - line.size();
            line += token.substr(0, take);
            token.erase(0, take);
            pieces.push_back(line);
            line.clear();
        }
        line += token;
    }
    if (!line.empty()) pieces.push_back(line);
    return pieces;
}

void replace_columns(std::string& file, int line, int column, const std::string& text,
                     std::size_t eol_length) {
    if (line < 1 || column < 1) throw std::invalid_argument("replace_columns: line and column count from 1");
    std::size_t offset = (kLineWidth + eol_length) * static_cast<std::size_t>(line - 1) +
                         static_cast<std::size_t>(column - 1);
    // Only the end of the file limits the text: a long one runs on over the line ending into the
    // next line. The file keeps its size, so other offsets still hold.
    if (offset + text.size() > file.size()) {
        throw std::invalid_argument("replace_columns: beyond the end of the file");
    }
    file.replace(offset, text.size(), text);
}

struct IgesFileBuilder::Layout {
    std::vector<std::string> sections[5];  // S, G, D, P, T; 80 columns per line
};

IgesFileBuilder::IgesFileBuilder() : m_global(default_global_parameters()) {}

// The texts carry no separators of their own; layout() puts the parameter delimiter between them
// and the record delimiter after the last.
std::vector<std::string> IgesFileBuilder::default_global_parameters() {
    return {
        "1H,",                          //  1 parameter delimiter
        "1H;",                          //  2 record delimiter
        hollerith("kiges test"),        //  3 sender product id
        hollerith("fixture.igs"),       //  4 file name
        hollerith("kiges fixture builder"),  // 5 native system id
        hollerith("1.0"),               //  6 preprocessor version
        "32",                           //  7 integer bits
        "38",                           //  8 single precision magnitude
        "6",                            //  9 single precision significance
        "308",                          // 10 double precision magnitude
        "15",                           // 11 double precision significance
        hollerith("kiges test"),        // 12 receiver product id
        "1.",                           // 13 model space scale
        "2",                            // 14 units flag (millimetres)
        "2HMM",                         // 15 units name
        "1",                            // 16 line weight gradations
        "1.",                           // 17 maximum line width
        "15H20240101.120000",           // 18 file date
        "0.0001",                       // 19 minimum resolution
        "1000.",                        // 20 maximum coordinate
        hollerith("tester"),            // 21 author
        hollerith("kiges"),             // 22 organisation
        "11",                           // 23 version flag (5.3)
        "0",                            // 24 drafting standard
        "15H20240101.120000",           // 25 model date
        hollerith("none"),              // 26 application protocol
    };
}

IgesFileBuilder& IgesFileBuilder::start(const std::string& text) {
    m_start.clear();
    // Cuts at fixed columns without regard to words: 150 characters give lines of 72, 72 and 6.
    for (std::size_t i = 0; i < text.size(); i += kTextWidth) m_start.push_back(text.substr(i, kTextWidth));
    if (m_start.empty()) m_start.push_back("");
    return *this;
}

IgesFileBuilder& IgesFileBuilder::start_lines(std::vector<std::string> lines) {
    m_start = std::move(lines);
    return *this;
}

// Joining and cutting use the two members, not the texts in m_global, so changing parameters 1 and
// 2 through global_parameter() alters only what the file declares. A text set by global_text()
// stays in force.
IgesFileBuilder& IgesFileBuilder::delimiters(char parameter, char record) {
    m_param_delim = parameter;
    m_record_delim = record;
    if (m_global.size() < 2) m_global.resize(2);
    m_global[0] = std::string("1H") + parameter;
    m_global[1] = std::string("1H") + record;
    return *this;
}

IgesFileBuilder& IgesFileBuilder::global_parameters(std::vector<std::string> params) {
    m_global = std::move(params);
    // A verbatim text set earlier would otherwise hide these parameters, since layout() prefers
    // it.
    m_global_text.reset();
    return *this;
}

IgesFileBuilder& IgesFileBuilder::global_parameter(int n, const std::string& text) {
    if (n < 1) throw std::invalid_argument("global_parameter: parameters count from 1");
    // Setting parameter 28 on the default 26 leaves 27 empty, which is written as two delimiters
    // in a row.
    if (m_global.size() < static_cast<std::size_t>(n)) m_global.resize(static_cast<std::size_t>(n));
    m_global[static_cast<std::size_t>(n - 1)] = text;
    m_global_text.reset();
    return *this;
}

IgesFileBuilder& IgesFileBuilder::global_text(const std::string& text) {
    m_global_text = text;
    return *this;
}

int IgesFileBuilder::entity(int type, const std::string& params, DeField form, DeField status) {
    return entity(Entity(type, params).form(form).status(status));
}

int IgesFileBuilder::entity(const Entity& row) {
    // Taken before the push, since next_de() counts the rows already there.
    int de = next_de();
    m_entities.push_back(row);
    return de;
}

// Each row takes two D lines, so after two entities the next starts at 2 * 2 + 1 = 5. layout()
// numbers rows in the same order, and rows are only appended, so numbers already handed out stay
// right.
int IgesFileBuilder::next_de() const { return 2 * static_cast<int>(m_entities.size()) + 1; }

IgesFileBuilder& IgesFileBuilder::line_ending(const std::string& eol) {
    m_eol = eol;
    return *this;
}

IgesFileBuilder& IgesFileBuilder::last_line_ending(const std::string& eol) {
    m_last_eol = eol;
    return *this;
}

IgesFileBuilder& IgesFileBuilder::terminate_counts(int s, int g, int d, int p) {
    m_terminate_counts = std::vector<int>{s, g, d, p};
    return *this;
}

IgesFileBuilder& IgesFileBuilder::no_terminate() {
    m_terminate = false;
    return *this;
}

IgesFileBuilder& IgesFileBuilder::patch(char section, int seq, int column, const std::string& text) {
    // Called only for its throw on an unknown letter. Whether the line exists is left to layout(),
    // because entities may still be added after this call.
    section_index(section);
    if (seq < 1 || column < 1 || static_cast<std::size_t>(column - 1) + text.size() > kLineWidth) {
        throw std::invalid_argument("patch: line from 1, columns within 1-80");
    }
    m_patches.push_back({section, seq, column, text});
    return *this;
}

IgesFileBuilder& IgesFileBuilder::truncate(std::size_t bytes) {
    m_truncate = bytes;
    return *this;
}

IgesFileBuilder::Layout IgesFileBuilder::layout() const {
    Layout out;

    int seq = 0;
    for (const std::string& text : m_start) out.sections[0].push_back(section_line(text, 'S', ++seq));

    std::vector<std::string> g_pieces;
    if (m_global_text) {
        for (std::size_t i = 0; i < m_global_text->size(); i += kTextWidth) {
            g_pieces.push_back(m_global_text->substr(i, kTextWidth));
        }
    } else {
        std::string text;
        for (std::size_t i = 0; i < m_global.size(); ++i) {
            if (i > 0) text += m_param_delim;
            text += m_global[i];
        }
        text += m_record_delim;
        g_pieces = cut_parameter_text(text, kTextWidth, m_param_delim, m_record_delim);
    }
    seq = 0;
    for (const std::string& piece : g_pieces) out.sections[1].push_back(section_line(piece, 'G', ++seq));

    int p_seq = 0;
    int d_seq = 0;
    for (const Entity& e : m_entities) {
        const int de = d_seq + 1;
        std::vector<std::string> pieces =
            e.m_pd_lines ? *e.m_pd_lines
                         : cut_parameter_text(e.m_params, kDataWidth, m_param_delim, m_record_delim);
        // Read before the loop below advances p_seq: after 3 P lines of earlier entities this
        // pointer is 4. An entity without P lines gets the number of the next line to come and a
        // count of 0.
        const int first = p_seq + 1;
        const int back = e.m_back_pointer ? *e.m_back_pointer : de;
        for (const std::string& piece : pieces) {
            if (piece.size() > kDataWidth) {
                throw std::invalid_argument("IgesFileBuilder: more than 64 columns on a P line: \"" +
                                            piece + "\"");
            }
            // 64 data columns, a blank, 7 digits, the letter and 7 digits make 80.
            out.sections[3].push_back(pad_right(piece, kDataWidth) + " " + number7(back) + "P" +
                                      number7(++p_seq));
        }
        const std::string type = DeField(e.m_type).text();
        const std::string pointer = e.m_pd_pointer ? *e.m_pd_pointer : DeField(first).text();
        const std::string count =
            e.m_pd_line_count ? *e.m_pd_line_count : DeField(static_cast<int>(pieces.size())).text();
        // Nine fields of 8 columns fill the 72 before the letter. d_seq advances once per line, so
        // this line gets number de and the second de + 1.
        std::string line1 = de_field(type, "entity type") + de_field(pointer, "parameter data") +
                            de_field(e.m_structure, "structure") +
                            de_field(e.m_line_font, "line font") + de_field(e.m_level, "level") +
                            de_field(e.m_view, "view") +
                            de_field(e.m_transformation, "transformation") +
                            de_field(e.m_label_display, "label display") +
                            de_field(e.m_status, "status") + "D" + number7(++d_seq);
        std::string line2 = de_field(e.m_type2 ? *e.m_type2 : type, "entity type (line 2)") +
                            de_field(e.m_line_weight, "line weight") +
                            de_field(e.m_colour, "colour") + de_field(count, "line count") +
                            de_field(e.m_form, "form") + de_field(e.m_reserved16, "reserved 16") +
                            de_field(e.m_reserved17, "reserved 17") + de_field(e.m_label, "label") +
                            de_field(e.m_subscript, "subscript") + "D" + number7(++d_seq);
        out.sections[2].push_back(line1);
        out.sections[2].push_back(line2);
    }

    if (m_terminate) {
        // The real counts can be taken only now, with the other four sections complete. The four
        // groups of 8 columns use 32 of the 72 data columns.
        std::vector<int> counts = m_terminate_counts
                                      ? *m_terminate_counts
                                      : std::vector<int>{static_cast<int>(out.sections[0].size()),
                                                         static_cast<int>(out.sections[1].size()),
                                                         static_cast<int>(out.sections[2].size()),
                                                         static_cast<int>(out.sections[3].size())};
        std::string t = "S" + number7(counts[0]) + "G" + number7(counts[1]) + "D" +
                        number7(counts[2]) + "P" + number7(counts[3]);
        out.sections[4].push_back(section_line(t, 'T', 1));
    }

    // Patches apply in the order of the calls, so a later one wins where two overlap. Each
    // replaces as many characters as it brings, so line lengths and offsets do not change.
    for (const Patch& p : m_patches) {
        auto& lines = out.sections[section_index(p.section)];
        if (static_cast<std::size_t>(p.seq) > lines.size()) {
            throw std::invalid_argument(std::string("patch: no line ") + std::to_string(p.seq) +
                                        " in section " + p.section);
        }
        lines[static_cast<std::size_t>(p.seq - 1)].replace(static_cast<std::size_t>(p.column - 1),
                                                           p.text.size(), p.text);
    }
    return out;
}

int IgesFileBuilder::section_lines(char section) const {
    return static_cast<int>(layout().sections[section_index(section)].size());
}

std::size_t IgesFileBuilder::line_offset(char section, int seq) const {
    Layout l = layout();
    int index = section_index(section);
    std::size_t before = 0;
    for (int s = 0; s < index; ++s) before += l.sections[s].size();
    return (before + static_cast<std::size_t>(seq - 1)) * (kLineWidth + m_eol.size());
}

// Patches are already in these lines because layout() applies them; endings and truncation are
// added by str().
std::vector<std::string> IgesFileBuilder::lines() const {
    Layout l = layout();
    std::vector<std::string> all;
    for (auto& section : l.sections) all.insert(all.end(), section.begin(), section.end());
    return all;
}

std::string IgesFileBuilder::str() const {
    std::vector<std::string> all = lines();
    std::string out;
    out.reserve(all.size() * (kLineWidth + m_eol.size()));
    for (std::size_t i = 0; i < all.size(); ++i) {
        out += all[i];
        out += (i + 1 == all.size() && m_last_eol) ? *m_last_eol : m_eol;
    }
    // The size test matters because resize() to a larger size would pad the file with zero bytes.
    if (m_truncate && *m_truncate < out.size()) out.resize(*m_truncate);
    return out;
}

// The text is built before the directory is asked to write, so an error in layout() leaves no file
// from this call.
std::string IgesFileBuilder::write(const TempDir& dir, const std::string& name) const {
    return dir.write(name, str());
}

TempFile IgesFileBuilder::temp_file(const TempDir& dir, const std::string& suffix) const {
    return TempFile(dir, str(), suffix);
}

}  // namespace kiges_test
