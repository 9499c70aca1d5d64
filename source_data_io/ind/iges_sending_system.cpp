// Recognition of the system that wrote a file, and the tolerances that go with it.
#include "IGES_Def.h"

#include "iges_entity_attribs.h"
#include "iges_file_info.h"
#include "iges_options.h"

#include <cstring>
#include <string_view>

namespace {

/// The text of a fixed-size field up to its terminator, never beyond the field.
template <std::size_t N>
std::string_view fieldText(const char (&field)[N])
{
    // A field filled to its last byte gives N characters. The view points into the field, so it
    // must not outlive it.
    return std::string_view(field, strnlen(field, N));
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// Unlike std::isdigit, this is independent of the locale and well defined for negative char
// values.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// The release year of a SolidWorks native system identification: the number that starts at
/// the first run of at least four digits beginning with "20" ("SolidWorks 2008" 2008,
/// "SolidWorks 2018" 2018). False when there is none.
bool findReleaseYear(std::string_view text, double& year)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isDigit(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        // The length test comes first and keeps text[i + 1] in range. The whole run is converted,
        // so "20185" would give 20185.
        if (end - i >= 4 && text[i] == '2' && text[i + 1] == '0') {
            double value = 0.0;
            for (std::size_t k = i; k < end; ++k)
                value = value * 10.0 + (text[k] - '0');
            year = value;
            return true;
        }
        // Skips the whole run, so "12008" isn't tried again from its second digit and yields no
        // year.
        i = end;
    }
    return false;
}

// The first match wins, so the order matters: a native id containing "CATIA" decides the result
// even if the preprocessor contains "Autodesk". Matching is case-sensitive and accepts the text
// anywhere in the field.
IGES_Def::SENDING_SYSTEM recognise(std::string_view native, std::string_view preprocessor)
{
    if (contains(native, "CATIA"))
        return IGES_Def::SENDING_CATIA;
    if (contains(native, "Pro/ENGINEER"))
        return IGES_Def::SENDING_PRO_ENGINEER;
    if (contains(native, "SolidWorks"))
        return IGES_Def::SENDING_SOLIDWORKS;
    if (contains(native, "Z-LINES"))
        return IGES_Def::SENDING_Z_LINES;
    if (contains(preprocessor, "Veliges"))
        return IGES_Def::SENDING_VELIGES;
    if (contains(preprocessor, "Norvel ORMA/IGES"))
        return IGES_Def::SENDING_NORVEL_ORMA;
    if (contains(preprocessor, "Norvel KR/IGES") || contains(preprocessor, "Norvel GENERIC/IGES"))
        return IGES_Def::SENDING_NORVEL_KR;
    if (contains(preprocessor, "Autodesk"))
        return IGES_Def::SENDING_AUTODESK;
    if (contains(preprocessor, "TM/IGES"))
        return IGES_Def::SENDING_TM_IGES;
    // Needs both fields to match, because neither text is enough by itself here.
    if ((contains(native, "ORMA") || contains(native, "orma")) && contains(preprocessor, "IGES writer"))
        return IGES_Def::SENDING_ORMA_WRITER;
    return IGES_Def::SENDING_UNKNOWN;
}

/// Tolerances of one sending system, in millimetres.
struct Tolerances {
    double tolerance;
    double geom;
    double surf;
};

Tolerances tolerancesInMillimetres(int sendingSystem)
{
    switch (sendingSystem) {
    case IGES_Def::SENDING_CATIA:
        return {0.1, 0.001, 0.1};
    case IGES_Def::SENDING_PRO_ENGINEER:
    case IGES_Def::SENDING_Z_LINES:
        return {0.01, 0.001, 0.1};
    case IGES_Def::SENDING_SOLIDWORKS:
    case IGES_Def::SENDING_VELIGES:
    case IGES_Def::SENDING_NORVEL_KR:
    case IGES_Def::SENDING_TM_IGES:
        return {0.001, 0.00001, 0.01};
    case IGES_Def::SENDING_ORMA_WRITER:
    case IGES_Def::SENDING_NORVEL_ORMA:
    case IGES_Def::SENDING_AUTODESK:
        return {0.001, 0.000001, 0.01};
    // Unrecognised systems get the same values as Pro/ENGINEER and Z-LINES.
    default:
        return {0.01, 0.001, 0.1};
    }
}

} // namespace

// Stores its findings in IGES_Def's static state, which iges_setTolerances reads, so it has to run
// first. A null header changes nothing.
void iges_detectSendingSystem(IGES_FILE_INFO* header)
{
    if (header == nullptr)
        return;
    const std::string_view native = fieldText(header->native_system_id);
    const std::string_view preprocessor = fieldText(header->preprocessor_version);

    IGES_Def::sending_system_id = recognise(native, preprocessor);
    // The version is written for SolidWorks alone, and just when a year is found.
    if (IGES_Def::sending_system_id == IGES_Def::SENDING_SOLIDWORKS)
        findReleaseYear(native, IGES_Def::sending_system_version);

    const std::string_view processor = fieldText(iges_options::ir_processor);
    // "ORMA" takes precedence when the processor text contains both words; with neither, the
    // receiving id keeps its value.
    if (contains(processor, "ORMA"))
        IGES_Def::receiving_sysytem_id = IGES_Def::RECEIVING_ORMA;
    else if (contains(processor, "GENERIC"))
        IGES_Def::receiving_sysytem_id = IGES_Def::RECEIVING_GENERIC;
}

void iges_setTolerances(int unit_flag)
{
    const Tolerances mm = tolerancesInMillimetres(IGES_Def::sending_system_id);
    const double millimetresPerUnit = get_ScaleFactor_From_IGESUnit(unit_flag);
    IGES_Def::tolerance = mm.tolerance / millimetresPerUnit;
    IGES_Def::geomtolerance = mm.geom / millimetresPerUnit;
    IGES_Def::surftolerance = mm.surf / millimetresPerUnit;
}
