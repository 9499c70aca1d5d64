// Circular array of subfigure instances (414): reading and the expansion into singular
// instances.
#include "iges_circular_subfiginst_414.h"

#include "Hb_ErrMgr.h"
#include "iges_entity_registry.h"

#include <cmath>
#include <vector>

namespace {

/// Positions placed between two polls of the host's abort test.
constexpr long long kAbortPollInterval = 4096;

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
    : iges_entity(DE, scan)
{
    readRecord(scan, [this, &scan](iges_ParamReader& reader) { return readArray(reader, scan); });
}

iges_circular_subfiginst_414::iges_circular_subfiginst_414(
    const iges_circular_subfiginst_414& other) = default;

iges_circular_subfiginst_414::~iges_circular_subfiginst_414() = default;

bool iges_circular_subfiginst_414::readArray(iges_ParamReader& reader, iges_scan& scan)
{
    const int pointer = reader.getInt(1);
    if (pointer > 0 && checkDEPointer(pointer, scan))
        m_definition = iges_readSubfigDef(pointer, scan);
    m_instances = reader.getInt(2);
    m_x = reader.getRealScanf(3);
    m_y = reader.getRealScanf(4);
    m_z = reader.getRealScanf(5);
    m_radius = reader.getRealScanf(6);
    m_startAngle = reader.getRealScanf(7);
    m_deltaAngle = reader.getRealScanf(8);
    m_dodont.read(reader, 9);
    return true;
}

void iges_circular_subfiginst_414::getInstances(ZEMODynamicArray<iges_entityHandle>& out) const
{
    const std::vector<long long> positions = m_dodont.selected(m_instances, DE_line());
    long long placed = 0;
    for (long long i : positions) {
        const double angle = m_startAngle + static_cast<double>(i) * m_deltaAngle;
        out.Add(iges_makeArrayInstance(m_definition, m_x + m_radius * std::cos(angle),
                                       m_y + m_radius * std::sin(angle), m_z, 1.0));
        if (++placed % kAbortPollInterval == 0)
            Hb_ErrMgr::checkAbort();
    }
}
