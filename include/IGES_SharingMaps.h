// The maps through which the edges and vertices built for one shell, one sheet face or one
// wire are shared.
//
// IGES_edgelist_map finds the edge tag already made for an entry of a 504 edge list: the key
// is the edge-list object (by identity: an equal but distinct list is another key) and the
// index into it as the caller gives it.
//
// IGES_VertexRefMap holds two independent maps:
// - by point object: the vertex made for a point of a 502 vertex list, keyed on the identity
//   of that point object;
// - by position: the vertex made for a place in space. A stored vertex matches a query when
//   every coordinate of its key differs from the query's by less than 1e-6 (the tolerance of
//   iges_genpoint3's comparison). Such a relation is not transitive, so it cannot order a map
//   soundly; the keys are instead filed in a grid of cubic cells (kCellSide, a hundred times
//   the tolerance), and a lookup examines the query's cell and, along each axis, the
//   neighbouring cell whose border lies within twice the tolerance of the query (both
//   neighbours for coordinates so large that rounding could blur the border). A key within the
//   tolerance lies in the query's cell or across one of those borders, so a lookup finds a
//   matching key whenever one exists. When several keys match, the earliest stored wins, so
//   the same query on the same map always answers the same vertex. A key keeps the
//   coordinates it was first stored with.
//
// Both hash maps start with 17 buckets and grow as ZEMOHashMap does; clear() brings each back
// to 17 empty buckets. The maps hold handles: a tag stays alive while a map holds it.
#pragma once

#include "IGES_TopolHandles.h"
#include "ZEMOHashMap.h"
#include "iges_edgelist_504.h"
#include "iges_genpoint.h"

#include <cstdint>
#include <utility>
#include <vector>

/// Edge tags by edge-list entry.
class IGES_edgelist_map {
public:
    /// The edge tag stored for (`list`, `index`); an empty handle when there is none.
    IGES_EdgeTagHandle find(iges_edgelist_504Handle list, int index);
    /// Stores `edge` for (`list`, `index`), replacing the edge of a key present already.
    void add(iges_edgelist_504Handle list, IGES_EdgeTagHandle edge, int index);
    /// Removes every entry.
    void clear();
    /// Number of entries.
    int count() const { return m_map.Count(); }

private:
    ZEMOHashMap<std::pair<iges_edgelist_504Handle, int>, IGES_EdgeTagHandle> m_map;
};

/// Vertex tags by position and by point object.
class IGES_VertexRefMap {
public:
    /// Tolerance per coordinate of the position lookups.
    static constexpr double kTolerance = iges_genpoint3::kTolerance;
    /// Side of the cells of the position grid.
    static constexpr double kCellSide = 100.0 * kTolerance;

    /// The vertex of the earliest stored key within the tolerance of `position` in every
    /// coordinate; an empty handle when there is none.
    IGES_VertexTagHandle find(const iges_genpoint3& position);
    /// Looks `position` up as find does: a key found has its vertex replaced by `vertex` (the
    /// key keeps its coordinates); otherwise a new key, a copy of `position`, is stored.
    void add(const iges_genpoint3& position, IGES_VertexTagHandle vertex);
    /// The vertex stored for the point object `point`; an empty handle when there is none.
    IGES_VertexTagHandle find(iges_genpoint3Handle point);
    /// Stores `vertex` for the point object `point`, replacing the vertex of a key present.
    void add(iges_genpoint3Handle point, IGES_VertexTagHandle vertex);
    /// Empties both maps.
    void clear();

    /// Number of keys by position and by point object.
    int positionCount() const { return static_cast<int>(m_positions.size()); }
    int pointCount() const { return m_byPoint.Count(); }

private:
    struct Cell {
        std::int64_t i[3];
    };
    struct CellTraits {
        static std::size_t hash(const Cell& c);
        static bool equal(const Cell& a, const Cell& b);
    };
    struct Position {
        double c[3];
        IGES_VertexTagHandle vertex;
    };

    static Cell cellOf(const double* c);
    /// Index into m_positions of the earliest key matching `position`, -1 when none.
    int lookup(const iges_genpoint3& position) const;

    std::vector<Position> m_positions; // in the order stored
    ZEMOHashMap<Cell, std::vector<int>, CellTraits> m_cells;
    ZEMOHashMap<iges_genpoint3Handle, IGES_VertexTagHandle> m_byPoint;
};
