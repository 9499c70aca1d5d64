// Process-wide option store and the option file "iges_opt.opt".
#include "iges_options.h"

#include <cctype>
#include <climits>
#include <cstring>

// ---- Read options (load values) ------------------------------------------------------------

int iges_options::ir_read_TrimSurf = 1;
int iges_options::ir_read_MSBO = 1;
int iges_options::ir_read_FreeSurf = 1;
int iges_options::ir_read_FreeCrv = 1;
int iges_options::ir_read_Wires = 1;
int iges_options::ir_read_HiddenEnt = 1;
int iges_options::ir_read_GroupEnt = 1;
int iges_options::ir_read_Subfig = 1;
int iges_options::ir_read_FreePoint = 0;
int iges_options::ir_read_Dimension = 0;
int iges_options::ir_read_FreeText = 0;
int iges_options::ir_treat_GroupEntAsSubfig = 0;
int iges_options::ir_copious_to_many = 0;
int iges_options::ir_copious_to_str = 0;
int iges_options::ir_TrimCrv_Pref = 0;
int iges_options::ir_mask_inclusive = 0;
int iges_options::ir_scale_to_mm = 0;
int iges_options::ir_attrib_transfer = 0;
int iges_options::ir_read_for_AutoCAD = 0;
int iges_options::ir_heal = 1;
// Neither the option file nor reset_all_options touches this value.
double iges_options::ir_user_scale = 1.0;
int iges_options::ir_unit_id = 2;
double iges_options::ir_read_UnboundPlnBnd = 0.0;
char iges_options::ir_processor[iges_options::kProcessorNameSize] = "";
bool iges_options::ir_strings_are_locale = false;
// Must be null or come from new[], because reset_all_options frees it with delete[].
char* iges_options::ir_start_section_str = nullptr;

// ---- Write options (load values) -----------------------------------------------------------

int iges_options::iw_EndLineChar_Len = 2;
int iges_options::iw_TrimCrv_Pref = 3;
int iges_options::iw_TrimSurf_as_NURBs = 0;
int iges_options::iw_wire_as_copious = 0;
int iges_options::iw_write_for_AutoCAD = 0;
int iges_options::iw_write_for_JAMA = 0;
int iges_options::iw_write_for_SolidWorks = 0;
int iges_options::iw_write_MSBOs = 1;
int iges_options::iw_write_GlobalSection = 0;
int iges_options::iw_write_FreePoint = 0;
int iges_options::iw_Solid_as_Faces = 1;
int iges_options::iw_Solid_as_Solid = 0;
int iges_options::iw_Solid_as_Wires = 0;
int iges_options::iw_Sheet_as_144 = 1;
int iges_options::iw_Sheet_as_143 = 0;
int iges_options::iw_Surf_as_NURBs = 0;
int iges_options::iw_Curve_as_NURBs = 0;
int iges_options::iw_MSBO_param = 1;
int iges_options::iw_attrib_transfer = 0;
// Index into the name table of get_iw_write_unitName. It is written to the option file but neither
// read back nor reset.
int iges_options::iw_write_unit = 0;
double iges_options::iw_tol_in_mm = 0.001;
char iges_options::iw_processor[iges_options::kProcessorNameSize] = "";
bool iges_options::iw_strings_are_locale = false;
// Owned copy made by set_iw_temp_path; reset_all_options leaves it alone.
char* iges_options::temp_path_name = nullptr;

// ---- Counters ------------------------------------------------------------------------------

int iges_options::ir_total_entcount = 0;
// Unlike ir_total_entcount, this counter and those below it are not cleared by reset_all_options.
long iges_options::n_entities_processed = 0;
long iges_options::n_root_entities_hidden = 0;
long iges_options::n_root_entities_nongeom = 0;
int iges_options::ir_unsupported_entcount = 0;
long iges_options::ir_no_lines = 0;
long iges_options::ir_no_lines_scanned = 0;
int iges_options::ir_eol_char_length = 0;
int iges_options::iw_nface = 0;
int iges_options::iw_cface = 0;
int iges_options::iw_nmsbo = 0;
int iges_options::iw_cmsbo = 0;
int iges_options::iw_ncurve = 0;
int iges_options::iw_ccurve = 0;
int iges_options::iw_npt = 0;
int iges_options::iw_cpt = 0;

namespace {

/// One option of the option file: its name as written, the member and its reset value.
struct FileOption {
    // Used only for writing. Reading goes by position, so changing the order of the table changes
    // the meaning of existing option files.
    const char* name;
    int* member;
    // Can differ from the load value above: ir_scale_to_mm loads as 0 and resets to 1.
    int resetValue;
};

/// The twenty options of the option file, in file order.
const FileOption kFileOptions[] = {
    {"iw_EndLineChar_Len", &iges_options::iw_EndLineChar_Len, 2},
    {"iw_TrimCrv_Pref", &iges_options::iw_TrimCrv_Pref, 3},
    {"iw_TrimSurf_as_NURBs", &iges_options::iw_TrimSurf_as_NURBs, 0},
    {"iw_wire_as_copious", &iges_options::iw_wire_as_copious, 0},
    {"iw_write_for_AutoCAD", &iges_options::iw_write_for_AutoCAD, 0},
    {"iw_write_for_JAMA", &iges_options::iw_write_for_JAMA, 0},
    {"iw_write_for_SolidWorks", &iges_options::iw_write_for_SolidWorks, 0},
    {"iw_write_MSBOs", &iges_options::iw_write_MSBOs, 1},
    {"ir_copious_to_many", &iges_options::ir_copious_to_many, 0},
    {"ir_copious_to_str", &iges_options::ir_copious_to_str, 0},
    {"ir_read_FreeCrv", &iges_options::ir_read_FreeCrv, 1},
    {"ir_read_FreePoint", &iges_options::ir_read_FreePoint, 0},
    {"ir_read_FreeSurf", &iges_options::ir_read_FreeSurf, 1},
    {"ir_read_HiddenEnt", &iges_options::ir_read_HiddenEnt, 1},
    {"ir_read_MSBO", &iges_options::ir_read_MSBO, 1},
    {"ir_read_GroupEnt", &iges_options::ir_read_GroupEnt, 1},
    {"ir_read_TrimSurf", &iges_options::ir_read_TrimSurf, 1},
    {"ir_scale_to_mm", &iges_options::ir_scale_to_mm, 1},
    {"ir_TrimCrv_Pref", &iges_options::ir_TrimCrv_Pref, 0},
    {"ir_mask_inclusive", &iges_options::ir_mask_inclusive, 0},
};
// Also the number of values the reader accepts; later ones in the file are dropped.
constexpr int kFileOptionCount = static_cast<int>(sizeof(kFileOptions) / sizeof(kFileOptions[0]));

/// The options with a reset value that are not in the option file.
struct ResetOption {
    int* member;
    int resetValue;
};
const ResetOption kOtherResetOptions[] = {
    {&iges_options::ir_read_Wires, 1},
    {&iges_options::ir_read_Subfig, 1},
    {&iges_options::ir_treat_GroupEntAsSubfig, 0},
    {&iges_options::iw_write_GlobalSection, 0},
    {&iges_options::iw_write_FreePoint, 0},
    {&iges_options::ir_total_entcount, 0},
};

/// Copies at most size - 1 characters of `text` into `field` and ends the text.
void copyName(char* field, int size, const char* text)
{
    // `size` must be at least 1, since the ending NUL is written even for a null `text`. With size
    // 4, "ABCDEF" becomes "ABC".
    int n = 0;
    if (text != nullptr) {
        while (n < size - 1 && text[n] != '\0') {
            field[n] = text[n];
            ++n;
        }
    }
    field[n] = '\0';
}

/// Whole-text comparison without regard to case.
bool equalsNoCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        // toupper is undefined for negative values other than EOF, hence the casts to unsigned
        // char.
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    }
    // Both texts must end together: "IN" against "INCH" leaves the loop without a mismatch but is
    // not equal.
    return *a == '\0' && *b == '\0';
}

/// Decimal conversion of one line's value, fed character by character, as atoi reads: leading
/// white space skipped, an optional sign and the digits that follow; conversion stops at the
/// first other character. Holds no text, so a
/// value of any length is safe; a number beyond the int range saturates at its limit.
class ValueParser {
public:
    void feed(char c)
    {
        if (m_state == State::Done)
            return;
        // Blanks and newlines are missing from this list because read_default_from_file handles
        // them itself and never feeds them.
        if (m_state == State::Start && (c == '\t' || c == '\r' || c == '\v' || c == '\f'))
            return;
        if (m_state == State::Start && (c == '+' || c == '-')) {
            m_negative = (c == '-');
            // Leaving Start here means a second sign ends the conversion, so "+-5" gives 0.
            m_state = State::Digits;
            return;
        }
        if (c >= '0' && c <= '9') {
            m_state = State::Digits;
            // The negative limit is one larger, 2147483648, so that INT_MIN itself can be read. It
            // is negated as long long because it does not fit an int.
            const long long limit = m_negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
            m_magnitude = m_magnitude * 10 + (c - '0');
            // Clamping after each digit keeps the next multiplication by ten far inside long long.
            // For 2147483650 the magnitude stops at 2147483647, and further digits leave it there.
            if (m_magnitude > limit)
                m_magnitude = limit;
            return;
        }
        m_state = State::Done;
    }

    // Negation happens in long long, so a magnitude of 2147483648 reaches INT_MIN without
    // overflow. A value without digits gives 0.
    int value() const { return static_cast<int>(m_negative ? -m_magnitude : m_magnitude); }

private:
    enum class State { Start, Digits, Done };
    State m_state = State::Start;
    bool m_negative = false;
    long long m_magnitude = 0;
};

} // namespace

void iges_options::set_ir_processor(const char* name)
{
    copyName(ir_processor, kProcessorNameSize, name);
}

void iges_options::set_iw_processor(const char* name)
{
    copyName(iw_processor, kProcessorNameSize, name);
}

const char* iges_options::get_iw_temp_path()
{
    // An empty path counts as unset, so callers have only null to test for.
    if (temp_path_name == nullptr || temp_path_name[0] == '\0')
        return nullptr;
    return temp_path_name;
}

void iges_options::set_iw_temp_path(const char* path)
{
    // Null or empty input keeps the earlier path; it does not clear it.
    if (path == nullptr || path[0] == '\0')
        return;
    const std::size_t length = std::strlen(path);
    char* copy = new char[length + 1];
    std::memcpy(copy, path, length + 1);
    // The old path is freed only after the copy is made, so `path` may be the pointer that
    // get_iw_temp_path returned. Pointers handed out earlier become invalid here.
    delete[] temp_path_name;
    temp_path_name = copy;
}

void iges_options::set_iw_write_unit_str(const char* name)
{
    struct UnitName {
        const char* name;
        int flag;
    };
    // The flags must agree with the positions in get_iw_write_unitName: "cm" matches "CM", stores
    // 10, and entry 10 there is "CM". IN and INCH share a flag, and no name leads to 3.
    static const UnitName kUnits[] = {
        {"UNSPECIFIED", 0}, {"IN", 1}, {"INCH", 1}, {"MM", 2}, {"FT", 4}, {"MI", 5},
        {"M", 6},           {"KM", 7}, {"MIL", 8},  {"UM", 9}, {"CM", 10}, {"UIN", 11},
    };
    // Set first so that a null, empty or unknown name ends as unspecified instead of keeping the
    // previous unit.
    iw_write_unit = 0;
    if (name == nullptr || name[0] == '\0')
        return;
    for (const UnitName& unit : kUnits) {
        if (equalsNoCase(name, unit.name)) {
            iw_write_unit = unit.flag;
            return;
        }
    }
}

const char* iges_options::get_iw_write_unitName()
{
    static const char* const kNames[] = {
        "Unspecified", "INCH", "MM", nullptr, "FT", "MI", "M", "KM", "MIL", "UM", "CM", "UIN",
    };
    constexpr int count = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
    // The member can be assigned directly, so its range is checked before indexing. Flag 3 is in
    // range but has a null entry, so callers must expect null for it too.
    if (iw_write_unit < 0 || iw_write_unit >= count)
        return nullptr;
    return kNames[iw_write_unit];
}

void iges_options::initialize_all_options()
{
    FILE* stream = std::fopen(kOptionFileName, "r");
    if (stream == nullptr) {
        reset_all_options();
        return;
    }
    // On this path only the options in kFileOptions are set; those in kOtherResetOptions keep
    // their current values.
    read_default_from_file(stream);
    std::fclose(stream);
}

void iges_options::reset_all_options()
{
    for (const FileOption& option : kFileOptions)
        *option.member = option.resetValue;
    for (const ResetOption& option : kOtherResetOptions)
        *option.member = option.resetValue;
    delete[] ir_start_section_str;
    // Cleared so that a second reset does not free the same text again.
    ir_start_section_str = nullptr;
}

void iges_options::read_default_from_file(FILE* stream)
{
    if (stream == nullptr)
        return;
    // Reading starts at the beginning wherever the stream stands, so a stream that was just
    // written can be passed in.
    std::rewind(stream);

    // Values are collected first and assigned after the loop; only the first valueCount elements
    // are ever initialised.
    int values[kFileOptionCount];
    int valueCount = 0;
    bool lineHasBlank = false;
    ValueParser parser;
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) {
        if (c == '\n') {
            // The newline stores the value, and a line without a blank takes no position. In a
            // file from write_default_to_file the first line is thus skipped, "iw_EndLineChar_Len
            // 2" gives values[0] = 2 and "iw_TrimCrv_Pref 3" gives values[1] = 3.
            if (lineHasBlank && valueCount < kFileOptionCount)
                values[valueCount++] = parser.value();
            lineHasBlank = false;
            // A fresh parser keeps the sign, digits and state of one line out of the next.
            parser = ValueParser();
        } else if (c == ' ') {
            // The first blank ends the name; characters before it are ignored, so a misspelt name
            // still supplies its value.
            lineHasBlank = true;
        } else if (lineHasBlank) {
            parser.feed(static_cast<char>(c));
        }
    }

    // An option the stream holds no value for takes its reset value, never a stale one.
    for (int i = 0; i < kFileOptionCount; ++i)
        *kFileOptions[i].member = i < valueCount ? values[i] : kFileOptions[i].resetValue;
}

void iges_options::write_default_to_file(FILE*& stream)
{
    if (stream == nullptr)
        return;
    // There is no blank before the number, so the reader passes over this line. With one, it would
    // count as the first value and shift every option by one place.
    std::fprintf(stream, "iw_write_unit%d\n", iw_write_unit);
    for (const FileOption& option : kFileOptions)
        std::fprintf(stream, "%s %d\n", option.name, *option.member);
    // Written after the twenty table options, this is the twenty-first value, which the reader
    // drops because its array is already full.
    std::fprintf(stream, "iw_write_FreePoint %d\n", iw_write_FreePoint);
    // Flushed but left open; closing the stream is up to the caller.
    std::fflush(stream);
}
