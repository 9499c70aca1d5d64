// Dimension entities: angular 202, curve 204, diameter 206, linear 216, ordinate 218, point 220
// and radius 222 (the form is not interpreted, except by the radius dimension).
//
// Parameters (index: meaning) of each class; every pointer is a DE pointer, 0 for none:
//   202  1 note; 2, 3 first and second witness line; 4, 5 vertex x, y; 6 radius of the leader
//        arcs; 7, 8 first and second leader
//   204  1 note; 2, 3 first and second curve; 4, 5 first and second leader; 6, 7 first and
//        second witness line
//   206  1 note; 2, 3 first and second leader; 4, 5 arc centre x, y
//   216  1 note; 2, 3 first and second leader; 4, 5 first and second witness line
//   218  1 note; 2 a leader (when it names a 214) or a witness line; no further parameter
//   220  1 note; 2 leader; 3 geometry (an arc or composite curve in IGES)
//   222  1 note; 2 first leader; 3, 4 arc centre x, y; 5 second leader, read for form 1 only
// Absent parameters read as 0 (no reference) or 0.0.
//
// References: the note and every leader are new objects read for this dimension alone
// (iges_generalnote_212::readNew, iges_leader_214::readNew), outside the entity cache; a
// pointer that names another type leaves the reference empty. Witness lines, the curves of the
// curve dimension and the geometry of the point dimension come from the curve factory
// (iges_readCurve, shared through the entity cache); a pointer to anything but a curve leaves
// the reference empty, without a message. An independent curve (a root) that a dimension names
// is not consumed by it: its entry stays unprocessed, so that the read driver still hands the
// curve out as a root, whether or not the dimension was read first.
//
// Every dimension that has been read is valid and root, whatever its subordinate switch says.
// Dimensions live on the annotation road only: the annotation dispatcher builds one when the
// host has registered its callback and turns it at once into the host's record
// (iges_annot_convert.h). A dimension is never written: its writer answers 1.
#pragma once

#include "iges_curve.h"
#include "iges_entity.h"
#include "iges_gennote_212.h"

class iges_angulardim_202;
class iges_curvedim_204;
class iges_diameterdim_206;
class iges_lineardim_216;
class iges_oordinatedim_218;
class iges_pointdim_220;
class iges_radiusdim_222;

class iges_angulardim_202Handle : public iges_handle<iges_angulardim_202> {
public:
    using iges_handle::iges_handle;
};
class iges_curvedim_204Handle : public iges_handle<iges_curvedim_204> {
public:
    using iges_handle::iges_handle;
};
class iges_diameterdim_206Handle : public iges_handle<iges_diameterdim_206> {
public:
    using iges_handle::iges_handle;
};
class iges_lineardim_216Handle : public iges_handle<iges_lineardim_216> {
public:
    using iges_handle::iges_handle;
};
class iges_oordinatedim_218Handle : public iges_handle<iges_oordinatedim_218> {
public:
    using iges_handle::iges_handle;
};
class iges_pointdim_220Handle : public iges_handle<iges_pointdim_220> {
public:
    using iges_handle::iges_handle;
};
class iges_radiusdim_222Handle : public iges_handle<iges_radiusdim_222> {
public:
    using iges_handle::iges_handle;
};

/// The curve of DE pointer `p` from the curve factory (empty for 0 and for anything but a
/// curve). An independent curve whose entry was not processed before keeps its entry
/// unprocessed, so that the read driver still takes it as a free root.
iges_curveHandle iges_readDimensionCurve(int p, iges_scan& scan);

/// What every dimension (and the general symbol 228) shares: the note, read as parameter 1 in
/// the dimensions, and the overrides of an annotation that is read but never written.
class iges_dimension_base : public iges_entity {
public:
    int read_from_iges_file(FILE*) override { return 1; }
    /// A dimension is never written: nothing happens; answers 1.
    int write_to_iges_file(FILE*, FILE*) override { return 1; }
    int convert() override { return 1; }
    /// See iges_applyAnnotationTransform (iges_gennote_212.h).
    void apply(const iges_xform_124& transform) override;
    void apply() override {}

    /// DE pointer of the note, as read.
    int DeNote() const { return m_deNote; }
    iges_generalnote_212Handle getGenNote() const { return m_note; }

protected:
    iges_dimension_base();
    iges_dimension_base(int DE, iges_scan& scan);
    iges_dimension_base(const iges_dimension_base& other) = default;
    ~iges_dimension_base() override;

    /// Reads the record with `read`, the note (parameter 1) taken first; a record that has been
    /// read makes the entity root.
    template <class Read>
    void readDimension(iges_scan& scan, Read read)
    {
        if (readRecord(scan, [this, &scan, &read](iges_ParamReader& reader) {
                iges_paramIn in(reader, scan);
                readNote(in);
                return read(in);
            }))
            set_root(1);
    }
    /// Reads the note pointer at the reader's position and a note object of the entity's own.
    void readNote(iges_paramIn& in);

    int m_deNote = 0;
    iges_generalnote_212Handle m_note;
};

/// The angular dimension entity (type 202).
class iges_angulardim_202 : public iges_dimension_base {
public:
    static constexpr int kType = 202;

    /// Empty references, numbers 0; not valid.
    iges_angulardim_202();
    /// Reads the dimension of entry DE.
    iges_angulardim_202(int DE, iges_scan& scan);
    /// Copies the directory entry, the flags, the note pointer and the numbers, and shares the
    /// note, the leaders and the witness lines by handle.
    iges_angulardim_202(const iges_angulardim_202& other) = default;
    ~iges_angulardim_202() override;

    int entity_id() const override { return kType; }
    iges_curveHandle firstWitness() const { return m_firstWitness; }
    iges_curveHandle secondWitness() const { return m_secondWitness; }
    /// Vertex point of the angle.
    double X() const { return m_x; }
    double Y() const { return m_y; }
    /// Radius of the leader arcs.
    double Radius() const { return m_radius; }
    iges_entityHandle firstLeader() const { return m_firstLeader; }
    iges_entityHandle secondLeader() const { return m_secondLeader; }

private:
    iges_curveHandle m_firstWitness;
    iges_curveHandle m_secondWitness;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_radius = 0.0;
    iges_entityHandle m_firstLeader;
    iges_entityHandle m_secondLeader;
};

/// The curve dimension entity (type 204).
class iges_curvedim_204 : public iges_dimension_base {
public:
    static constexpr int kType = 204;

    iges_curvedim_204();
    iges_curvedim_204(int DE, iges_scan& scan);
    iges_curvedim_204(const iges_curvedim_204& other) = default;
    ~iges_curvedim_204() override;

    int entity_id() const override { return kType; }
    iges_entityHandle firstLeader() const { return m_firstLeader; }
    iges_entityHandle secondLeader() const { return m_secondLeader; }
    iges_curveHandle firstWitness() const { return m_firstWitness; }
    iges_curveHandle secondWitness() const { return m_secondWitness; }
    /// The first and second curve whose distance is measured.
    iges_curveHandle getFirstCurve() const { return m_firstCurve; }
    iges_curveHandle getSecondCurve() const { return m_secondCurve; }

private:
    iges_entityHandle m_firstLeader;
    iges_entityHandle m_secondLeader;
    iges_curveHandle m_firstWitness;
    iges_curveHandle m_secondWitness;
    iges_curveHandle m_firstCurve;
    iges_curveHandle m_secondCurve;
};

/// The diameter dimension entity (type 206).
class iges_diameterdim_206 : public iges_dimension_base {
public:
    static constexpr int kType = 206;

    iges_diameterdim_206();
    iges_diameterdim_206(int DE, iges_scan& scan);
    iges_diameterdim_206(const iges_diameterdim_206& other) = default;
    ~iges_diameterdim_206() override;

    int entity_id() const override { return kType; }
    iges_entityHandle firstLeader() const { return m_firstLeader; }
    iges_entityHandle secondLeader() const { return m_secondLeader; }
    /// Centre of the arc.
    double X() const { return m_x; }
    double Y() const { return m_y; }

private:
    iges_entityHandle m_firstLeader;
    iges_entityHandle m_secondLeader;
    double m_x = 0.0;
    double m_y = 0.0;
};

/// The linear dimension entity (type 216).
class iges_lineardim_216 : public iges_dimension_base {
public:
    static constexpr int kType = 216;

    iges_lineardim_216();
    iges_lineardim_216(int DE, iges_scan& scan);
    iges_lineardim_216(const iges_lineardim_216& other) = default;
    ~iges_lineardim_216() override;

    int entity_id() const override { return kType; }
    iges_entityHandle firstLeader() const { return m_firstLeader; }
    iges_entityHandle secondLeader() const { return m_secondLeader; }
    iges_curveHandle firstWitness() const { return m_firstWitness; }
    iges_curveHandle secondWitness() const { return m_secondWitness; }

private:
    iges_entityHandle m_firstLeader;
    iges_entityHandle m_secondLeader;
    iges_curveHandle m_firstWitness;
    iges_curveHandle m_secondWitness;
};

/// The ordinate dimension entity (type 218).
class iges_oordinatedim_218 : public iges_dimension_base {
public:
    static constexpr int kType = 218;

    iges_oordinatedim_218();
    iges_oordinatedim_218(int DE, iges_scan& scan);
    iges_oordinatedim_218(const iges_oordinatedim_218& other) = default;
    ~iges_oordinatedim_218() override;

    int entity_id() const override { return kType; }
    /// The leader (entity type 214) or the witness line (a curve) of parameter 2; empty when
    /// there is none.
    iges_entityHandle getLeaderOrWitness() const { return m_leaderOrWitness; }

private:
    iges_entityHandle m_leaderOrWitness;
};

/// The point dimension entity (type 220).
class iges_pointdim_220 : public iges_dimension_base {
public:
    static constexpr int kType = 220;

    iges_pointdim_220();
    iges_pointdim_220(int DE, iges_scan& scan);
    iges_pointdim_220(const iges_pointdim_220& other) = default;
    ~iges_pointdim_220() override;

    int entity_id() const override { return kType; }
    iges_entityHandle getLeader() const { return m_leader; }
    /// The geometry the dimension points at.
    iges_curveHandle getCurve() const { return m_curve; }

private:
    iges_entityHandle m_leader;
    iges_curveHandle m_curve;
};

/// The radius dimension entity (type 222).
class iges_radiusdim_222 : public iges_dimension_base {
public:
    static constexpr int kType = 222;

    iges_radiusdim_222();
    iges_radiusdim_222(int DE, iges_scan& scan);
    iges_radiusdim_222(const iges_radiusdim_222& other) = default;
    ~iges_radiusdim_222() override;

    int entity_id() const override { return kType; }
    iges_entityHandle getFirstLeader() const { return m_firstLeader; }
    /// The second leader: read for form 1 only, empty otherwise.
    iges_entityHandle getSecondLeader() const { return m_secondLeader; }
    /// Centre of the arc.
    double X() const { return m_x; }
    double Y() const { return m_y; }

private:
    iges_entityHandle m_firstLeader;
    double m_x = 0.0;
    double m_y = 0.0;
    iges_entityHandle m_secondLeader;
};
