// Circular array of subfigure instances (414): reading and the expansion into singular
// instances.
#include "iges_circular_subfiginst_414.h"

#include "iges_entity_registry.h"

#include <cmath>
#include <utility>

namespace {

// Gives the registry a plain function to call for this type. An entity of another type adds
// nothing to out.
void expandArray(iges_entity& array, ZEMODynamicArray<iges_entityHandle>& out)
{
    if (const auto* circular = dynamic_cast<const iges_circular_subfiginst_414*>(&array))
        circular->getInstances(out);
}

const iges_entityRegistration kRow(
    iges_entityType::of<iges_circular_subfiginst_414>(iges_circular_subfiginst_414::kType,
                                                      "iges_circular_subfiginst_414")
        .arrayExpander(&expandArray));

} // namespace

iges_circular_subfiginst_414::iges_circular_subfiginst_414() = default;

iges_circular_subfiginst_414::iges_circular_subfiginst_414(int DE, iges_scan& scan)
    : iges_subfigarray_base(DE, scan)
{
    readRecord(scan, [this, &scan](iges_ParamReader& reader) { return readArray(reader, scan); });
}

iges_circular_subfiginst_414::iges_circular_subfiginst_414(
    const iges_circular_subfiginst_414& other) = default;

iges_circular_subfiginst_414::~iges_circular_subfiginst_414() = default;

bool iges_circular_subfiginst_414::readArray(iges_ParamReader& reader, iges_scan& scan)
{
    readDefinition(reader, scan);
    m_instances = reader.getInt(2);
    // The origin starts at parameter 3 and the radius follows at 6. These positions are fixed, so
    // changing one field's place means renumbering those after it.
    readOrigin(reader, 3);
    m_radius = reader.getRealScanf(6);
    m_startAngle = reader.getRealScanf(7);
    m_deltaAngle = reader.getRealScanf(8);
    m_dodont.read(reader, 9);
    // The values are taken as they are; no count, radius or angle makes the read fail here.
    return true;
}

void iges_circular_subfiginst_414::getInstances(ZEMODynamicArray<iges_entityHandle>& out) const
{
    expandPositions(m_instances, 1.0,
                    [this](long long i) {
                        // Each angle is computed from the index instead of being added up, so
                        // rounding errors do not build up along the array. The angles are in
                        // radians: radius 2, start 0 and a step of a quarter turn put instance 0
                        // at (2, 0) and instance 1 at about (0, 2). The origin is not added in
                        // this function.
                        const double angle = m_startAngle + static_cast<double>(i) * m_deltaAngle;
                        return std::make_pair(m_radius * std::cos(angle),
                                              m_radius * std::sin(angle));
                    },
                    out);
}
