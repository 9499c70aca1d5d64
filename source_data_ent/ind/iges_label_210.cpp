// General label entity (210): reading.
#include "iges_label_210.h"

#include "iges_leader_214.h"

// Reads a label as one note and a run of leaders. The leader count is checked against the record's
// length before anything is stored, and only a record that was read successfully marks the label
// as a root.
iges_generallabel_210::iges_generallabel_210() = default;

iges_generallabel_210::iges_generallabel_210(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    const bool read = readRecord(scan, [this, &scan](iges_ParamReader& reader) {
        iges_paramIn in(reader, scan);
        int leaders = 0;
        in.seek(2);
        in.integer(leaders); // 2 NL
        // With NL = 3 the leaders are parameters 3 to 5, so the record must hold 2 + 3 = 5.
        if (leaders > 0 && !recordHolds(in, "leaders", 2LL + leaders))
            return false;
        in.seek(1);
        in.integer(m_deNote); // 1 note
        m_note = iges_generalnote_212::readNew(m_deNote, scan);
        in.seek(3);
        m_leaderCount = leaders;
        for (int i = 0; i < leaders; ++i) { // 3 to 2 + NL leaders
            int pointer = 0;
            in.integer(pointer);
            // Empty handles are added too, so index i stays the i-th leader of the record.
            m_leaders.Add(iges_leader_214::readNew(pointer, scan));
        }
        return true;
    });
    if (read)
        set_root(1);
}

iges_generallabel_210::~iges_generallabel_210() = default;

void iges_generallabel_210::apply(const iges_xform_124& transform)
{
    iges_applyAnnotationTransform(*this, transform);
}

iges_entityHandle iges_generallabel_210::getLeader(int i) const
{
    return i >= 0 && i < m_leaders.Count() ? m_leaders[i] : iges_entityHandle();
}
