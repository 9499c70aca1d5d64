// Rectangular array of subfigure instances (412): reading and the expansion into singular
// instances.
#include "iges_rectangular_subfiginst_412.h"

#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "iges_entity_registry.h"
#include "iges_subfiginst_408.h"

#include <cmath>

namespace {

/// Angle of the offset (dx, dy); a failing computation gives the angle of the axis the offset
/// lies on, 0 off the y axis.
double offsetAngle(double dy, double dx)
{
    try {
        return Hb_Func::atan2(dy, dx);
    } catch (const ZEMOAbortException&) {
        // An abort has to keep travelling upwards, so its handler stands before the catch-all,
        // which would otherwise turn it into an angle.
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
    // An entity of another type fails the cast and leaves the output array as it was.
    if (const auto* rectangular = dynamic_cast<const iges_rectangular_subfiginst_412*>(&array))
        rectangular->getInstances(out);
}

const iges_entityRegistration kRow(
    iges_entityType::of<iges_rectangular_subfiginst_412>(iges_rectangular_subfiginst_412::kType,
                                                         "iges_rectangular_subfiginst_412")
        .arrayExpander(&expandArray));

} // namespace

// ---- Construction ----------------------------------------------------------------------------

iges_rectangular_subfiginst_412::iges_rectangular_subfiginst_412() = default;

iges_rectangular_subfiginst_412::iges_rectangular_subfiginst_412(int DE, iges_scan& scan)
    : iges_subfigarray_base(DE, scan)
{
    readRecord(scan, [this, &scan](iges_ParamReader& reader) { return readArray(reader, scan); });
}

iges_rectangular_subfiginst_412::iges_rectangular_subfiginst_412(
    const iges_rectangular_subfiginst_412& other) = default;

iges_rectangular_subfiginst_412::~iges_rectangular_subfiginst_412() = default;

// Parameters are taken by fixed position, with 3 to 5 left to the origin. The counts are not
// judged here: zero or negative ones are accepted and dealt with in getInstances.
bool iges_rectangular_subfiginst_412::readArray(iges_ParamReader& reader, iges_scan& scan)
{
    readDefinition(reader, scan);
    m_scale = iges_readInstanceScale(reader, 2);
    readOrigin(reader, 3);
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
    // An empty array adds no instances. The test also keeps the division and remainder by rows
    // below from meeting a zero.
    if (m_rows <= 0 || m_columns <= 0)
        return;
    const long long rows = m_rows;
    // Widened before multiplying, since 100000 rows by 100000 columns exceed a 32-bit int.
    const long long total = rows * static_cast<long long>(m_columns);
    expandPositions(total, m_scale,
                    [this, rows](long long i) {
                        // The index runs through the rows of one column before moving to the next:
                        // with 3 rows, i = 4 is row 1 of column 1, both counted from 0.
                        const double dy = static_cast<double>(i % rows) * m_deltaRows;
                        const double dx = static_cast<double>(i / rows) * m_deltaColumns;
                        // The first instance has no offset and so no direction; skipping the arc
                        // tangent avoids asking for the angle of (0, 0).
                        const double angle = (i == 0 ? 0.0 : offsetAngle(dy, dx)) + m_angle;
                        // The offset is turned in polar form by the array angle in radians. For dx
                        // = 3, dy = 4 and a quarter turn, the distance is 5 and the result is (-4,
                        // 3).
                        const double distance = std::sqrt(dy * dy + dx * dx);
                        return std::make_pair(distance * std::cos(angle),
                                              distance * std::sin(angle));
                    },
                    out);
}
