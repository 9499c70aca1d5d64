// General symbol entity, type 228: a note with the geometry entities that draw the symbol and
// leaders.
//
// Parameters (index, name, type, meaning):
//   1                      DENOTE  pointer  the general note
//   2                      NG      int      number of geometry entities
//   3 to 2 + NG            DEGEOM  pointer  the geometry entities
//   3 + NG                 NL      int      number of leaders
//   4 + NG to 3 + NG + NL  DEL     pointer  the leaders, in file order
// Absent parameters read as 0. A count NG or NL that the record's parameters cannot hold
// refuses the record (the symbol stays invalid with empty arrays, nothing is reported); a
// negative count is kept as read and gives no entries.
//
// The note and every leader are new objects read for this symbol alone, outside the entity
// cache. Each geometry pointer is read through the general entity factory (iges_readEntity);
// when that gives nothing, a copious data entity 106 is read once more through the curve
// factory and kept whatever it answers, while a pointer to any other type is left out, so the
// geometry array may hold fewer than NG entries. A pointer of 0 (geometry or leader) takes its
// place in its array as an empty handle. A symbol that has been read is valid and root.
//
// The translator never builds symbols: the annotation dispatcher reports an entry of type 228
// with message 832 and sends nothing to the host. A symbol is never written: its writer
// answers 1.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_dimensions.h"

class iges_generalsymbol_228;

/// Handle on a general symbol.
class iges_generalsymbol_228Handle : public iges_handle<iges_generalsymbol_228> {
public:
    using iges_handle::iges_handle;
};

/// The general symbol entity (type 228): the note and the overrides are those of the
/// dimensions (iges_dimension_base); a symbol is never written either.
class iges_generalsymbol_228 : public iges_dimension_base {
public:
    static constexpr int kType = 228;

    /// No note, empty arrays, counts 0; not valid.
    iges_generalsymbol_228();
    /// Reads the symbol of entry DE (see the parameter table above).
    iges_generalsymbol_228(int DE, iges_scan& scan);
    /// Copies the directory entry, the flags, the note pointer and both counts, and shares the
    /// note, the geometry and the leaders by handle.
    iges_generalsymbol_228(const iges_generalsymbol_228& other) = default;
    ~iges_generalsymbol_228() override;

    int entity_id() const override { return kType; }
    /// NG, as read (the geometry array may hold fewer entries).
    int geomCount() const { return m_geomCount; }
    /// NL, as read.
    int leaderCount() const { return m_leaderCount; }
    /// Geometry entity i (from 0); an empty handle for i outside the entries held.
    iges_entityHandle getGeometry(int i) const;
    /// Leader i (from 0); an empty handle for i outside the leaders held.
    iges_entityHandle getLeader(int i) const;

private:
    int m_geomCount = 0;
    int m_leaderCount = 0;
    ZEMODynamicArray<iges_entityHandle> m_geometry;
    ZEMODynamicArray<iges_entityHandle> m_leaders;
};
