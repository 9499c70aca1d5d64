// Surface of revolution entity, type 120 (form 0): a generatrix curve turned about an axis
// from a start angle to a terminate angle.
//
// Parameters (index, name, type, meaning):
//   1   L    pointer  the axis of revolution (a line 110 in well-formed files; any curve is
//                     held), through iges_readCurve, shared with other referrers
//   2   C    pointer  the generatrix, the same
//   3   SA   real     start angle, radians
//   4   TA   real     terminate angle, radians
// Refusals: an axis pointer that yields no curve or an invalid one (no message); a generatrix
// pointer that yields no curve (message 830 with 120 and the surface's DE number); a composite
// generatrix 102 (message 838 with 120, also for a root surface: the surface tags cannot split
// a surface of revolution); an axis whose end points coincide (it gives no direction); and a
// degenerate surface (isDegenerate), all without a message of their own. Absent angles read as
// 0.0.
//
// The axis and the generatrix are required in a written file: the writer answers 0, and
// writes nothing of its own, when either is missing or invalid or gets no directory entry in
// the file being written.
#pragma once

#include "iges_curve.h"
#include "iges_factories.h"
#include "iges_surface.h"

class iges_revsurf_120;

/// Handle on a surface of revolution.
class iges_revsurf_120Handle : public iges_handle<iges_revsurf_120> {
public:
    using iges_handle::iges_handle;
};

/// The surface of revolution entity (type 120).
class iges_revsurf_120 : public iges_surface {
public:
    /// The IGES type number.
    static constexpr int kType = 120;

    /// Empty curves, angles 0; not valid.
    iges_revsurf_120();
    /// Reads the surface of entry DE (see the parameter table above).
    iges_revsurf_120(int DE, iges_scan& scan);
    /// From values: the axis and the generatrix (shared) and the transformation; both angles 0
    /// until setStartAngle and setEndAngle set them; valid.
    iges_revsurf_120(iges_curveHandle axis, iges_curveHandle generatrix,
                     iges_xform_124Handle transform);
    /// Copies the directory entry, the flags of the read and the angles; shares the
    /// transformation, the colour definition, the axis and the generatrix.
    iges_revsurf_120(const iges_revsurf_120& other);
    ~iges_revsurf_120() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The axis and the generatrix first, then the record; 0 when either cannot be written
    /// (see above).
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Places the entity at M·T·p for `transform` M (iges_memberTransform): without a
    /// transformation of its own the axis and the generatrix (the angles stay) take M; with one, M
    /// is composed into it and they take only M's scale.
    void apply(const iges_xform_124& transform) override;
    /// Nothing to push down.
    void apply() override {}
    /// A new surface made by the copy constructor.
    iges_entityHandle copy() override;
    /// u over the generatrix's parameter range (0 to 1 for a line generatrix or none), v from
    /// SA to TA, a TA within 0.01 of 2 pi being answered as 2 pi.
    void getBounds(double* uMin, double* uMax, double* vMin, double* vMax) override;

    /// The axis (shared).
    iges_curveHandle get_axis() const { return m_axis; }
    /// The generatrix (shared).
    iges_curveHandle get_directrix() const { return m_generatrix; }
    double getStartAngle() const { return m_startAngle; }
    double getEndAngle() const { return m_endAngle; }
    void setStartAngle(double angle) { m_startAngle = angle; }
    void setEndAngle(double angle) { m_endAngle = angle; }

    /// True when the surface has no area. Only a line generatrix about a line axis is examined
    /// (any other pair answers false): it is degenerate when it joins the axis's end points,
    /// or when it shares one end with the axis and (TA - SA) r l / 2 <= 0 within
    /// Hb_Def::FuzzReal, r being the distance of its other end from the axis line and l its
    /// length; a line axis whose end points coincide gives no axis line and answers true.
    /// Points coincide by the tolerant comparison of iges_genpoint3.
    bool isDegenerate() const;

private:
    /// Self: iges_revsurf_120 or const iges_revsurf_120; V: iges_paramIn, iges_refWriter or
    /// iges_paramOut.
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        v.ref(s.m_axis, iges_readCurve); // 1 L
        if constexpr (V::reading) {
            // A record without an axis is refused before its generatrix is built.
            if (!s.m_axis.IsValid())
                return;
        }
        v.ref(s.m_generatrix, iges_readCurve); // 2 C
        v.real(s.m_startAngle);                // 3 SA
        v.real(s.m_endAngle);                  // 4 TA
    }

    /// The curves and angles read are acceptable (the refusals above); prints the messages.
    bool acceptRecord() const;
    /// The axis's end points coincide.
    bool axisHasNoLength() const;

    iges_curveHandle m_axis;
    iges_curveHandle m_generatrix;
    double m_startAngle = 0.0;
    double m_endAngle = 0.0;
    /// The writer is writing the curves (guards against a curve that leads back here).
    bool m_writingMembers = false;
};
