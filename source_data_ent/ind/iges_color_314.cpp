// Colour definition entity (314): reading, naming from components and writing.
#include "iges_color_314.h"

#include "IGES_System.h"
#include "iges_entity_attribs.h"
#include "iges_paramwrite.h"
#include "iges_scan.h"

#include <map>
#include <string>
#include <tuple>

namespace {

/// Red, green and blue of a colour definition for the base classes (display attributes).
bool colourComponents(const iges_color_314Handle& colour, double rgbPercent[3])
{
    if (!colour.IsValid())
        return false;
    for (int i = 0; i < 3; ++i)
        rgbPercent[i] = colour->get_color_component(i);
    return true;
}

/// The colour services of the base classes: a new definition for every colour pointer of an
/// entity, and its components.
const bool g_servicesInstalled = [] {
    iges_entityServices::readColor = &iges_color_314::read;
    iges_entityServices::colorComponents = &colourComponents;
    return true;
}();

/// True when entry DE is a colour definition in the directory-entry table, or when there is no
/// table. Otherwise the entry is not read: reading another entity's record as components would
/// also mark that entry processed and so hide a root from the read driver.
bool isColourEntry(int DE, const iges_scan& scan)
{
    if (!scan.has_de_table() || DE < 1)
        return true;
    const int found = scan.get_entity_type((DE - 1) / 2);
    if (found == iges_color_314::kType)
        return true;
    IGES_System::getSink() << "Entity #" << found << " (DE: " << DE
                           << ") is not of type 314 (Color Definition). Ignored."
                           << ZEMOStreamFormatter::endl;
    return false;
}

} // namespace

iges_color_314::iges_color_314() = default;

iges_color_314::iges_color_314(double* const rgb)
{
    if (rgb)
        for (int i = 0; i < 3; ++i)
            m_rgb[i] = rgb[i];
    m_name = getColorNameFromRGB(m_rgb);
    m_hasName = true;
    setValidity(true);
}

iges_color_314::iges_color_314(const iges_color_314& other) = default;

iges_color_314::~iges_color_314() = default;

iges_color_314::iges_color_314(int DE, iges_scan& scan) : iges_base_entity(DE, scan)
{
    if (!isColourEntry(DE, scan) || getNumparlines() < 1)
        return;
    readParameters(scan, [this](auto& v) { walk(*this, v); },
                   [this](const iges_paramIn&) {
                       m_hasName = true;
                       return true;
                   });
}

iges_color_314Handle iges_color_314::read(int DE, iges_scan& scan)
{
    if (DE == 0)
        return iges_color_314Handle();
    iges_color_314Handle colour(new iges_color_314(DE, scan));
    return colour->is_Valid() ? colour : iges_color_314Handle();
}

namespace {

/// The colour definitions written to the current file (its numbering and directory-entry
/// stream), by components and name, with their DE numbers; emptied when another file starts.
struct WrittenColours {
    unsigned numbering = 0;
    const FILE* stream = nullptr;
    std::map<std::tuple<double, double, double, bool, std::string>, int> entries;
};

WrittenColours& writtenColours(const FILE* de)
{
    static WrittenColours colours;
    if (colours.numbering != iges_base_entity::writeNumbering() || colours.stream != de) {
        colours.numbering = iges_base_entity::writeNumbering();
        colours.stream = de;
        colours.entries.clear();
    }
    return colours;
}

} // namespace

int iges_color_314::write_to_iges_file(FILE* de, FILE* pd)
{
    // Every referrer holds a definition of its own; within one file, definitions with the same
    // components and name share one entry.
    const auto key = std::make_tuple(m_rgb[0], m_rgb[1], m_rgb[2], m_hasName, m_name);
    if (is_Valid() && !isWritten() && de && pd && iges_hasParamBuffer()) {
        WrittenColours& written = writtenColours(de);
        const auto found = written.entries.find(key);
        // The entry must be one of this file's (a session that starts its numbering again).
        if (found != written.entries.end() && found->second < 2 * iges_getDirEntryCount()) {
            standForWrittenEntry(found->second);
            return 1;
        }
    }
    const int answer = writeParameters(de, pd, kType, [this](auto& v) { walk(*this, v); });
    if (answer == 1 && isWritten())
        writtenColours(de).entries[key] = DE_line();
    return answer;
}

double iges_color_314::get_color_component(int i) const
{
    return i >= 0 && i < 3 ? m_rgb[i] : -1.0;
}

char* iges_color_314::get_color_name()
{
    return m_hasName ? m_name.data() : nullptr;
}
