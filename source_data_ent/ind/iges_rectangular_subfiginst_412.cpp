// Rectangular array of subfigure instances (412): reading, the DO-DON'T selection shared with
// the circular array, and the expansion into singular instances.
#include "iges_rectangular_subfiginst_412.h"

#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "IGES_System.h"
#include "iges_entity_registry.h"
#include "iges_subfiginst_408.h"

#include <algorithm>
#include <cmath>

namespace {

/// Positions placed between two polls of the host's abort test.
constexpr long long kAbortPollInterval = 4096;

/// Angle of the offset (dx, dy); a failing computation gives the angle of the axis the offset
/// lies on, 0 off the y axis.
double offsetAngle(double dy, double dx)
{
    try {
        return Hb_Func::atan2(dy, dx);
    } catch (const ZEMOAbortException&) {
        throw;
    } catch (...) {
        if (dx == 0.0 && dy > 0.0)
            return Hb_Def::ZEMOPI / 2.0;
        if (dx == 0.0 && dy < 0.0)
            return -Hb_Def::ZEMOPI / 2.0;
        return 0.0;
    }
}

void expandArray(iges_entity& array, ZEMODynamicArray<iges_entityHandle>& out)
{
    if (const auto* rectangular = dynamic_cast<const iges_rectangular_subfiginst_412*>(&array))
        rectangular->getInstances(out);
}

const iges_entityRegistration kRow(
    iges_entityType::of<iges_rectangular_subfiginst_412>(iges_rectangular_subfiginst_412::kType,
                                                         "iges_rectangular_subfiginst_412")
        .arrayExpander(&expandArray));

} // namespace

// ---- DO-DON'T list ---------------------------------------------------------------------------

void iges_dodontList::read(iges_ParamReader& reader, int countIndex)
{
    m_list.Clear();
    m_count = reader.getInt(countIndex);
    m_flag = 0;
    const int available = reader.paramCount() - (countIndex + 1);
    if (m_count < 0)
        m_count = 0;
    else if (m_count > available)
        m_count = available > 0 ? available : 0;
    if (m_count == 0)
        return;
    m_flag = reader.getInt(countIndex + 1);
    for (int i = 0; i < m_count; ++i)
        m_list.Add(reader.getInt(countIndex + 2 + i));
}

std::vector<long long> iges_dodontList::selected(long long total, int DE) const
{
    std::vector<long long> positions;
    if (total <= 0)
        return positions;
    std::vector<long long> listed;
    for (int i = 0; i < m_list.Count(); ++i)
        if (m_list[i] >= 0 && m_list[i] < total)
            listed.push_back(m_list[i]);
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());

    if (m_count != 0 && m_flag == 0)
        return listed;
    if (m_count != 0 && m_flag != 1)
        return positions;
    if (total > kMaxPositions) {
        IGES_System::getSink() << "Array of subfigure instances (DE: " << DE << ") has " << total
                               << " positions, more than " << kMaxPositions
                               << ". Not expanded." << ZEMOStreamFormatter::endl;
        return positions;
    }
    positions.reserve(static_cast<std::size_t>(total) - listed.size());
    std::size_t next = 0;
    for (long long i = 0; i < total; ++i) {
        if (next < listed.size() && listed[next] == i) {
            ++next;
            continue;
        }
        positions.push_back(i);
    }
    return positions;
}

iges_entityHandle iges_makeArrayInstance(const iges_subfigdef_308Handle& definition, double x,
                                         double y, double z, double scale)
{
    auto* instance = new iges_subfiginst_408(definition, x, y, z, scale);
    iges_entityHandle handle(instance);
    instance->setInlist(true);
    instance->set_id(iges_subfiginst_408::kType);
    instance->set_iges_status(0);
    instance->set_root(1);
    instance->setValidity(definition.IsValid() && definition->is_Valid());
    return handle;
}

// ---- Construction ----------------------------------------------------------------------------

iges_rectangular_subfiginst_412::iges_rectangular_subfiginst_412() = default;

iges_rectangular_subfiginst_412::iges_rectangular_subfiginst_412(int DE, iges_scan& scan)
    : iges_entity(DE, scan)
{
    readRecord(scan, [this, &scan](iges_ParamReader& reader) { return readArray(reader, scan); });
}

iges_rectangular_subfiginst_412::iges_rectangular_subfiginst_412(
    const iges_rectangular_subfiginst_412& other) = default;

iges_rectangular_subfiginst_412::~iges_rectangular_subfiginst_412() = default;

bool iges_rectangular_subfiginst_412::readArray(iges_ParamReader& reader, iges_scan& scan)
{
    const int pointer = reader.getInt(1);
    if (pointer > 0 && checkDEPointer(pointer, scan))
        m_definition = iges_readSubfigDef(pointer, scan);
    m_scale = iges_readInstanceScale(reader, 2);
    m_x = reader.getRealScanf(3);
    m_y = reader.getRealScanf(4);
    m_z = reader.getRealScanf(5);
    // The file gives the columns before the rows, and the column spacing before the row
    // spacing.
    m_columns = reader.getInt(6);
    m_rows = reader.getInt(7);
    m_deltaColumns = reader.getRealScanf(8);
    m_deltaRows = reader.getRealScanf(9);
    m_angle = reader.getRealScanf(10);
    m_dodont.read(reader, 11);
    return true;
}

// ---- Expansion -------------------------------------------------------------------------------

void iges_rectangular_subfiginst_412::getInstances(ZEMODynamicArray<iges_entityHandle>& out) const
{
    if (m_rows <= 0 || m_columns <= 0)
        return;
    const long long rows = m_rows;
    const long long total = rows * static_cast<long long>(m_columns);
    const std::vector<long long> positions = m_dodont.selected(total, DE_line());
    long long placed = 0;
    for (long long i : positions) {
        const double dy = static_cast<double>(i % rows) * m_deltaRows;
        const double dx = static_cast<double>(i / rows) * m_deltaColumns;
        const double angle = (i == 0 ? 0.0 : offsetAngle(dy, dx)) + m_angle;
        const double distance = std::sqrt(dy * dy + dx * dx);
        out.Add(iges_makeArrayInstance(m_definition, m_x + distance * std::cos(angle),
                                       m_y + distance * std::sin(angle), m_z, m_scale));
        if (++placed % kAbortPollInterval == 0)
            Hb_ErrMgr::checkAbort();
    }
}
