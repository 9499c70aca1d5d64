// Colour definition entity (314): reading, naming from components and writing.
#include "iges_color_314.h"

#include "iges_entity_attribs.h"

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
    if (getNumparlines() < 1)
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

int iges_color_314::write_to_iges_file(FILE* de, FILE* pd)
{
    return writeParameters(de, pd, kType, [this](auto& v) { walk(*this, v); });
}

double iges_color_314::get_color_component(int i) const
{
    return i >= 0 && i < 3 ? m_rgb[i] : -1.0;
}

char* iges_color_314::get_color_name()
{
    return m_hasName ? m_name.data() : nullptr;
}
