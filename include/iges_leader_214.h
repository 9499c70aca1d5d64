// Leader (arrow) entity, type 214 (the form, the arrowhead kind, stays in the directory entry
// and is not interpreted): an arrowhead point and a chain of segment tail points at a common
// depth.
//
// Parameters (index, name, type, meaning):
//   1          N      int    number of segments and tail points (a value below 0 is kept as 0)
//   2          AH     real   arrowhead height
//   3          AW     real   arrowhead width
//   4          ZT     real   depth: the common z of every point of the leader
//   5-6        XH YH  real   arrowhead point
//   7+2i, 8+2i X Y    real   tail point i, for i from 0 to N - 1
// Absent parameters read as 0.0. A count N that the record's parameters cannot hold refuses
// the record (the leader stays invalid, nothing is reported).
//
// Leaders come from the annotation dispatcher (when the host has registered the leader
// callback), from the general entity factory (for a pointer to a 214), and from every
// dimension, label and symbol, which each read a leader object of their own
// (iges_leader_214::readNew). A leader is never written: its writer answers 1.
//
// Witness lines are not a class of their own: a dimension holds each witness line as the curve
// its pointer names, read through the curve factory (for a conforming file a copious data
// entity of form 40, iges_copsdata_106_form40, handed back as read).
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_entity.h"
#include "iges_genpoint.h"

class iges_leader_214;

/// Handle on a leader.
class iges_leader_214Handle : public iges_handle<iges_leader_214> {
public:
    using iges_handle::iges_handle;
};

/// The leader entity (type 214).
class iges_leader_214 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 214;

    /// No segments, AH, AW and ZT 0, the unset arrowhead point; not valid.
    iges_leader_214();
    /// Reads the leader of entry DE (see the parameter table above).
    iges_leader_214(int DE, iges_scan& scan);
    /// Copies the directory entry, N, AH, AW, ZT, the arrowhead and the tail points and the
    /// valid flag; the copy gets new copies of the source's transformation and colour
    /// definition (none where the source has none).
    iges_leader_214(const iges_leader_214& other);
    ~iges_leader_214() override;

    /// A new leader read from `p` by its reading constructor, outside the entity cache: every
    /// user gets an object of its own. Empty for 0 and for a pointer that does not name a
    /// leader (message 824 for one that names no entry).
    static iges_entityHandle readNew(int p, iges_scan& scan);

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// A leader is never written: nothing happens; answers 1.
    int write_to_iges_file(FILE*, FILE*) override { return 1; }
    int convert() override { return 1; }
    /// See iges_applyAnnotationTransform (iges_gennote_212.h).
    void apply(const iges_xform_124& transform) override;
    void apply() override {}

    /// N, the number of segments.
    int getNumSeg() const { return m_numSegments; }
    double getArrowHeight() const { return m_arrowHeight; }
    double getArrowWidth() const { return m_arrowWidth; }
    /// ZT, the depth of every point.
    double getZ() const { return m_depth; }
    /// A copy of the arrowhead point.
    iges_genpoint2 getArrowHeadpt() const { return m_head; }
    /// A copy of tail point i (from 0); the unset point for i outside 0 to N - 1.
    iges_genpoint2 getTailCoord(int i) const;
    iges_genpoint2 operator[](int i) const { return getTailCoord(i); }

private:
    /// Reads the record; false when N cannot fit.
    bool readPoints(iges_paramIn& in);

    int m_numSegments = 0;
    double m_arrowHeight = 0.0;
    double m_arrowWidth = 0.0;
    double m_depth = 0.0;
    iges_genpoint2 m_head;
    ZEMODynamicArray<iges_genpoint2> m_tails;
};
