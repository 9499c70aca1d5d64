// The settable translator options of the driver.
#include "driver_options.h"

#include "IGES_OptionDoc.h"
#include "iges_options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kiges_driver {

namespace {

/// One settable option: exactly one of the targets is set. Options that the writer reads
/// through the option document are set through it, so both places agree.
struct SettableOption {
    // Table rows fill these fields by position, so their order matters: a switch row, for example,
    // passes four nullptr before its setter. A field inserted in the middle would shift the rows.
    const char* name;
    int* integer = nullptr;
    double* real = nullptr;
    void (*setReal)(double) = nullptr;
    // Alone, this marks a text option. Beside an integer target, as in the iw_write_unit row, it
    // is the second way to set the flag, by units name.
    void (*setText)(const char*) = nullptr;
    bool (*setSwitch)(bool) = nullptr;
};

// Gives setReal the plain void(double) shape it needs. The value is in millimetres, and setOption
// passes only finite ones.
void setWriteTolerance(double value)
{
    IGES_OptionDoc::setWriteTolInMM(value);
}

void setWriteProcessor(const char* name)
{
    IGES_OptionDoc::setWriteProcessor(name);
}

// The counters and the values a read sets for itself (ir_unit_id, ir_start_section_str) are
// not options and are left out.
const SettableOption kOptions[] = {
    {"ir_read_TrimSurf", &iges_options::ir_read_TrimSurf},
    {"ir_read_MSBO", &iges_options::ir_read_MSBO},
    {"ir_read_FreeSurf", &iges_options::ir_read_FreeSurf},
    {"ir_read_FreeCrv", &iges_options::ir_read_FreeCrv},
    {"ir_read_Wires", &iges_options::ir_read_Wires},
    {"ir_read_HiddenEnt", &iges_options::ir_read_HiddenEnt},
    {"ir_read_GroupEnt", &iges_options::ir_read_GroupEnt},
    {"ir_read_Subfig", &iges_options::ir_read_Subfig},
    {"ir_read_FreePoint", &iges_options::ir_read_FreePoint},
    {"ir_read_Dimension", &iges_options::ir_read_Dimension},
    {"ir_read_FreeText", &iges_options::ir_read_FreeText},
    {"ir_treat_GroupEntAsSubfig", &iges_options::ir_treat_GroupEntAsSubfig},
    {"ir_copious_to_many", &iges_options::ir_copious_to_many},
    {"ir_copious_to_str", &iges_options::ir_copious_to_str},
    {"ir_TrimCrv_Pref", &iges_options::ir_TrimCrv_Pref},
    {"ir_mask_inclusive", &iges_options::ir_mask_inclusive},
    {"ir_scale_to_mm", &iges_options::ir_scale_to_mm},
    {"ir_attrib_transfer", &iges_options::ir_attrib_transfer},
    {"ir_read_for_AutoCAD", &iges_options::ir_read_for_AutoCAD},
    {"ir_heal", &iges_options::ir_heal},
    {"ir_user_scale", nullptr, &iges_options::ir_user_scale},
    {"ir_read_UnboundPlnBnd", nullptr, &iges_options::ir_read_UnboundPlnBnd},
    {"ir_processor", nullptr, nullptr, nullptr, &iges_options::set_ir_processor},
    {"ir_strings_are_locale", nullptr, nullptr, nullptr, nullptr,
     &IGES_OptionDoc::setReadStringsAreLocale},
    {"iw_EndLineChar_Len", &iges_options::iw_EndLineChar_Len},
    {"iw_TrimCrv_Pref", &iges_options::iw_TrimCrv_Pref},
    {"iw_TrimSurf_as_NURBs", &iges_options::iw_TrimSurf_as_NURBs},
    {"iw_wire_as_copious", &iges_options::iw_wire_as_copious},
    {"iw_write_for_AutoCAD", &iges_options::iw_write_for_AutoCAD},
    {"iw_write_for_JAMA", &iges_options::iw_write_for_JAMA},
    {"iw_write_for_SolidWorks", &iges_options::iw_write_for_SolidWorks},
    {"iw_write_MSBOs", &iges_options::iw_write_MSBOs},
    {"iw_write_GlobalSection", &iges_options::iw_write_GlobalSection},
    {"iw_write_FreePoint", &iges_options::iw_write_FreePoint},
    {"iw_Solid_as_Faces", &iges_options::iw_Solid_as_Faces},
    {"iw_Solid_as_Solid", &iges_options::iw_Solid_as_Solid},
    {"iw_Solid_as_Wires", &iges_options::iw_Solid_as_Wires},
    {"iw_Sheet_as_144", &iges_options::iw_Sheet_as_144},
    {"iw_Sheet_as_143", &iges_options::iw_Sheet_as_143},
    {"iw_Surf_as_NURBs", &iges_options::iw_Surf_as_NURBs},
    {"iw_Curve_as_NURBs", &iges_options::iw_Curve_as_NURBs},
    {"iw_MSBO_param", &iges_options::iw_MSBO_param},
    {"iw_attrib_transfer", &iges_options::iw_attrib_transfer},
    {"iw_write_unit", &iges_options::iw_write_unit, nullptr, nullptr,
     &iges_options::set_iw_write_unit_str},
    {"iw_tol_in_mm", nullptr, nullptr, &setWriteTolerance},
    {"iw_processor", nullptr, nullptr, nullptr, &setWriteProcessor},
    {"iw_strings_are_locale", nullptr, nullptr, nullptr, nullptr,
     &IGES_OptionDoc::setWriteStringsAreLocale},
    {"iw_temp_path", nullptr, nullptr, nullptr, &iges_options::set_iw_temp_path},
};

// Leaves value untouched on failure. strtol skips leading white space and takes a sign, so " 12"
// and "-3" pass, while "12 ", "1.5" and "0x10" are refused for the characters left over.
bool parseInteger(const std::string& text, int& value)
{
    // On an empty string strtol stops at the terminating null, so without this test "" would pass
    // as a fully read 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale value would
    // refuse a good number.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // errno catches what does not fit a long; the bounds catch what fits a 64-bit long but not an
    // int, such as 2147483648.
    if (errno != 0 || *end != '\0' || v < -2147483647L - 1 || v > 2147483647L)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool parseReal(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Overflow such as "1e400" comes back as infinity, and strtod also reads "inf" and "nan";
    // isfinite refuses them all.
    if (*end != '\0' || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// The comparison is exact, so "TRUE" or "yes" answers false and leaves value unchanged.
bool parseSwitch(const std::string& text, bool& value)
{
    if (text == "1" || text == "true") {
        value = true;
        return true;
    }
    if (text == "0" || text == "false") {
        value = false;
        return true;
    }
    return false;
}

std::string upperCase(std::string text)
{
    // A plain char may be negative for bytes above 0x7f, which toupper must not be given, hence
    // the cast to unsigned char first.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

/// Sets a units flag from a name; false for a name that names no unit.
bool setUnitName(const SettableOption& option, const std::string& value)
{
    option.setText(value.c_str());
    return *option.integer != 0 || upperCase(value) == "UNSPECIFIED";
}

} // namespace

// Finds the row with exactly this name, and the target set in that row picks the parser. A number
// or switch is stored only once its whole text has parsed.
std::string setOption(const std::string& name, const std::string& value)
{
    for (const SettableOption& option : kOptions) {
        if (name != option.name)
            continue;
        // Tested before the text setter because iw_write_unit has both: "2" is stored directly,
        // while "INCH" fails parseInteger and goes on to setUnitName.
        if (option.integer) {
            int v = 0;
            if (parseInteger(value, v)) {
                *option.integer = v;
                return "";
            }
            if (option.setText && setUnitName(option, value))
                return "";
            return name + " takes an integer" + (option.setText ? " or a units name" : "") +
                   ", not \"" + value + "\"";
        }
        if (option.real || option.setReal) {
            double v = 0.0;
            if (!parseReal(value, v))
                return name + " takes a number, not \"" + value + "\"";
            if (option.real)
                *option.real = v;
            else
                option.setReal(v);
            return "";
        }
        if (option.setSwitch) {
            bool v = false;
            if (!parseSwitch(value, v))
                return name + " takes 0, 1, true or false, not \"" + value + "\"";
            option.setSwitch(v);
            return "";
        }
        // Only rows with a text setter alone get this far. Nothing is checked here, so an empty
        // value is passed on too.
        option.setText(value.c_str());
        return "";
    }
    return "no option named \"" + name + "\" (kiges --help lists them)";
}

std::string readOptionFile(const std::string& path)
{
    std::error_code ec;
    // On POSIX systems fopen can open a directory for reading and only the reads fail, so it is
    // refused here first. The error_code form does not throw; a missing path answers false and
    // fopen then supplies the reason.
    if (std::filesystem::is_directory(path, ec))
        return path + ": " + std::strerror(EISDIR);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return path + ": " + std::strerror(errno);
    iges_options::read_default_from_file(file);
    std::fclose(file);
    return "";
}

// Built from the same table that setOption searches, so a new row is both accepted and listed
// without further changes.
std::vector<std::string> optionNames()
{
    std::vector<std::string> names;
    for (const SettableOption& option : kOptions)
        names.emplace_back(option.name);
    return names;
}

} // namespace kiges_driver
