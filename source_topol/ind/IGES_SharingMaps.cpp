#include "IGES_SharingMaps.h"

#include "IGES_ShellTag.h"

#include <cmath>
#include <cstring>
#include <limits>

IGES_EdgeTagHandle IGES_edgelist_map::find(iges_edgelist_504Handle list, int index)
{
    IGES_EdgeTagHandle edge;
    m_map.Find(std::make_pair(list, index), edge);
    return edge;
}

void IGES_edgelist_map::add(iges_edgelist_504Handle list, IGES_EdgeTagHandle edge, int index)
{
    m_map.Insert(std::make_pair(list, index), edge);
}

void IGES_edgelist_map::clear()
{
    m_map.Clear();
}

namespace {

constexpr double kCellSide = IGES_VertexRefMap::kCellSide;
// A query this close to a cell border also looks across it (twice the tolerance: a margin
// for the rounding of the cell position).
constexpr double kBorderReach = 2.0 * IGES_VertexRefMap::kTolerance;
// Beyond this magnitude the rounding of a coordinate approaches the reach: look both ways.
constexpr double kLargeCoordinate = 1e9;

// Cell index along one axis. Coordinates beyond the range of the index (or not numbers) share
// the outermost cells; the coordinate test decides among their keys.
std::int64_t cellIndex(double c)
{
    const double q = std::floor(c / kCellSide);
    constexpr double kLimit = 4.0e18;
    if (!(q > -kLimit))
        return static_cast<std::int64_t>(-kLimit);
    if (q > kLimit)
        return static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(q);
}

// The cell offsets (-1, 0, +1) along one axis that may hold keys within the tolerance of c.
int neighbourOffsets(double c, int* offsets)
{
    int n = 0;
    offsets[n++] = 0;
    const double q = c / kCellSide;
    const double below = (q - std::floor(q)) * kCellSide; // distance to the lower border
    const bool large = !(std::fabs(c) < kLargeCoordinate);
    if (large || below < kBorderReach)
        offsets[n++] = -1;
    if (large || kCellSide - below < kBorderReach)
        offsets[n++] = 1;
    return n;
}

bool withinTolerance(const double* a, const double* b)
{
    for (int k = 0; k < 3; ++k) {
        if (!(std::fabs(a[k] - b[k]) < IGES_VertexRefMap::kTolerance))
            return false;
    }
    return true;
}

} // namespace

std::size_t IGES_VertexRefMap::CellTraits::hash(const Cell& c)
{
    std::uint64_t h = static_cast<std::uint64_t>(c.i[0]);
    h = h * 0x9e3779b97f4a7c15ULL + static_cast<std::uint64_t>(c.i[1]);
    h = h * 0x9e3779b97f4a7c15ULL + static_cast<std::uint64_t>(c.i[2]);
    return zemoHashMix(h);
}

bool IGES_VertexRefMap::CellTraits::equal(const Cell& a, const Cell& b)
{
    return a.i[0] == b.i[0] && a.i[1] == b.i[1] && a.i[2] == b.i[2];
}

IGES_VertexRefMap::Cell IGES_VertexRefMap::cellOf(const double* c)
{
    return Cell{{cellIndex(c[0]), cellIndex(c[1]), cellIndex(c[2])}};
}

int IGES_VertexRefMap::lookup(const iges_genpoint3& position) const
{
    const double q[3] = {position.x(), position.y(), position.z()};
    const Cell home = cellOf(q);
    int offsets[3][3];
    int counts[3];
    for (int k = 0; k < 3; ++k)
        counts[k] = neighbourOffsets(q[k], offsets[k]);
    int best = -1;
    for (int a = 0; a < counts[0]; ++a) {
        for (int b = 0; b < counts[1]; ++b) {
            for (int c = 0; c < counts[2]; ++c) {
                const Cell cell{{home.i[0] + offsets[0][a], home.i[1] + offsets[1][b], home.i[2] + offsets[2][c]}};
                const std::vector<int>* keys = m_cells.Lookup(cell);
                if (!keys)
                    continue;
                // Each cell lists its keys in the order stored: the first match is its earliest.
                for (int index : *keys) {
                    if (best >= 0 && index >= best)
                        break;
                    if (withinTolerance(m_positions[static_cast<std::size_t>(index)].c, q)) {
                        best = index;
                        break;
                    }
                }
            }
        }
    }
    return best;
}

IGES_VertexTagHandle IGES_VertexRefMap::find(const iges_genpoint3& position)
{
    const int index = lookup(position);
    return index >= 0 ? m_positions[static_cast<std::size_t>(index)].vertex : IGES_VertexTagHandle();
}

void IGES_VertexRefMap::add(const iges_genpoint3& position, IGES_VertexTagHandle vertex)
{
    const int index = lookup(position);
    if (index >= 0) {
        m_positions[static_cast<std::size_t>(index)].vertex = vertex;
        return;
    }
    Position entry{{position.x(), position.y(), position.z()}, vertex};
    const Cell cell = cellOf(entry.c);
    m_positions.push_back(entry);
    std::vector<int>* keys = m_cells.Lookup(cell);
    if (keys) {
        keys->push_back(static_cast<int>(m_positions.size()) - 1);
    } else {
        m_cells.Insert(cell, std::vector<int>(1, static_cast<int>(m_positions.size()) - 1));
    }
}

IGES_VertexTagHandle IGES_VertexRefMap::find(iges_genpoint3Handle point)
{
    IGES_VertexTagHandle vertex;
    m_byPoint.Find(point, vertex);
    return vertex;
}

void IGES_VertexRefMap::add(iges_genpoint3Handle point, IGES_VertexTagHandle vertex)
{
    m_byPoint.Insert(point, vertex);
}

void IGES_VertexRefMap::clear()
{
    std::vector<Position>().swap(m_positions);
    m_cells.Clear();
    m_byPoint.Clear();
}

// Defined in this order so that the vertex map is destroyed first at unload.
IGES_edgelist_map IGES_ShellTag::edgeListMap;
IGES_VertexRefMap IGES_ShellTag::vertMap;

void IGES_ShellTag::clearSharingMaps()
{
    edgeListMap.clear();
    vertMap.clear();
}
