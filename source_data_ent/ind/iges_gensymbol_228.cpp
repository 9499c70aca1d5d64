// General symbol entity (228): reading.
#include "iges_gensymbol_228.h"

#include "iges_curve.h"
#include "iges_factories.h"
#include "iges_leader_214.h"

namespace {

// Reads a symbol as a note, a run of geometry pointers and a run of leaders. The leader count
// stands behind the geometry, so both counts are fetched and checked against the record's length
// first, and only then are the members filled from the start of the record. The getters give an
// empty handle for an index out of range.
constexpr int kTypeCopious = 106;

} // namespace

iges_generalsymbol_228::iges_generalsymbol_228() = default;

iges_generalsymbol_228::iges_generalsymbol_228(int DE, iges_scan& scan)
    : iges_dimension_base(DE, scan)
{
    const bool read = readRecord(scan, [this, &scan](iges_ParamReader& reader) {
        iges_paramIn in(reader, scan);
        int geometry = 0;
        int leaders = 0;
        in.seek(2);
        in.integer(geometry); // 2 NG
        // A negative count takes no room. With NG = 2, NL is parameter 5, and two leaders make the
        // record need 3 + 2 + 2 = 7.
        const long long shown = geometry > 0 ? geometry : 0;
        if (!recordHolds(in, "geometry entities", 3 + shown))
            return false;
        in.seek(static_cast<int>(3 + shown));
        in.integer(leaders); // 3 + NG NL
        if (leaders > 0 && !recordHolds(in, "leaders", 3 + shown + leaders))
            return false;
        in.seek(1);
        readNote(in); // 1 note
        m_geomCount = geometry;
        m_leaderCount = leaders;
        in.seek(3);
        for (int i = 0; i < geometry; ++i) { // 3 to 2 + NG geometry
            int pointer = 0;
            in.integer(pointer);
            // A zero pointer keeps its place as an empty handle. A pointer that yields no entity
            // adds nothing unless it is of type 106, which is read as a curve.
            if (pointer == 0) {
                m_geometry.Add(iges_entityHandle());
                continue;
            }
            iges_entityHandle entity = iges_readEntity(pointer, scan);
            if (entity.IsValid())
                m_geometry.Add(entity);
            else if (iges_getEntityType(pointer, scan) == kTypeCopious)
                m_geometry.Add(iges_entityHandle(iges_readCurve(pointer, scan).get()));
        }
        in.skip(); // 3 + NG NL, read above
        for (int i = 0; i < leaders; ++i) { // 4 + NG to 3 + NG + NL leaders
            int pointer = 0;
            in.integer(pointer);
            m_leaders.Add(iges_leader_214::readNew(pointer, scan));
        }
        return true;
    });
    if (read)
        set_root(1);
}

iges_generalsymbol_228::~iges_generalsymbol_228() = default;

iges_entityHandle iges_generalsymbol_228::getGeometry(int i) const
{
    return i >= 0 && i < m_geometry.Count() ? m_geometry[i] : iges_entityHandle();
}

iges_entityHandle iges_generalsymbol_228::getLeader(int i) const
{
    return i >= 0 && i < m_leaders.Count() ? m_leaders[i] : iges_entityHandle();
}
