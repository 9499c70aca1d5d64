// General label entity, type 210: a note with leaders.
//
// Parameters (index, name, type, meaning):
//   1            DENOTE  pointer  the general note
//   2            NL      int      number of leaders
//   3 to 2 + NL  DEL     pointer  the leaders, in file order
// Absent parameters read as 0. A count NL that the record's parameters cannot hold refuses the
// record (the label stays invalid with no leaders, nothing is reported); a negative NL is kept
// as read and gives no leaders.
//
// The note and every leader are new objects read for this label alone, outside the entity
// cache; a pointer of 0, or one that names another type, takes its place in the leader array
// as an empty handle. A label that has been read is valid and root.
//
// The translator never builds labels: the annotation dispatcher reports an entry of type 210
// with message 832 and sends nothing to the host. The class serves a client that reads a
// scanned file. A label is never written: its writer answers 1.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_entity.h"
#include "iges_gennote_212.h"

class iges_generallabel_210;

/// Handle on a general label.
class iges_generallabel_210Handle : public iges_handle<iges_generallabel_210> {
public:
    using iges_handle::iges_handle;
};

/// The general label entity (type 210).
class iges_generallabel_210 : public iges_entity {
public:
    static constexpr int kType = 210;

    /// No note, no leaders, counts 0; not valid.
    iges_generallabel_210();
    /// Reads the label of entry DE (see the parameter table above).
    iges_generallabel_210(int DE, iges_scan& scan);
    /// Copies the directory entry, the flags, the note pointer and the count, and shares the
    /// note and the leaders by handle.
    iges_generallabel_210(const iges_generallabel_210& other) = default;
    ~iges_generallabel_210() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// A label is never written: nothing happens; answers 1.
    int write_to_iges_file(FILE*, FILE*) override { return 1; }
    int convert() override { return 1; }
    /// See iges_applyAnnotationTransform (iges_gennote_212.h).
    void apply(const iges_xform_124& transform) override;
    void apply() override {}

    /// DE pointer of the note, as read.
    int DeNote() const { return m_deNote; }
    iges_generalnote_212Handle getGenNote() const { return m_note; }
    /// NL, as read.
    int leaderCount() const { return m_leaderCount; }
    /// Leader i (from 0); an empty handle for i outside the leaders held.
    iges_entityHandle getLeader(int i) const;
    iges_entityHandle operator[](int i) const { return getLeader(i); }

private:
    int m_deNote = 0;
    iges_generalnote_212Handle m_note;
    int m_leaderCount = 0;
    ZEMODynamicArray<iges_entityHandle> m_leaders;
};
