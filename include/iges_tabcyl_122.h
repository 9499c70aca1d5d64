// Tabulated cylinder entity, type 122 (form 0): a directrix curve moved along the vector from
// its start point to a terminate point.
//
// Parameters (index, name, type, meaning):
//   1     DE         pointer  the directrix, through iges_readCurve, shared with other
//                             referrers
//   2-4   LX LY LZ   real     the terminate point: where the directrix's start point ends up
// Refusals: a directrix pointer that yields no curve or an invalid one (no message), and a
// composite directrix 102 of a dependent tabulated cylinder (message 838 with 122; a root one
// is kept: the surface tags split it per directrix segment). Absent coordinates read as 0.0.
//
// The directrix is required in a written file: the writer answers 0, and writes nothing of its
// own, when it is missing or invalid or gets no directory entry in the file being written.
#pragma once

#include "iges_curve.h"
#include "iges_factories.h"
#include "iges_genpoint.h"
#include "iges_surface.h"

class iges_tabcyl_122;

/// Handle on a tabulated cylinder.
class iges_tabcyl_122Handle : public iges_handle<iges_tabcyl_122> {
public:
    using iges_handle::iges_handle;
};

/// The tabulated cylinder entity (type 122).
class iges_tabcyl_122 : public iges_surface {
public:
    /// The IGES type number.
    static constexpr int kType = 122;

    /// Empty directrix, the unset terminate point; not valid.
    iges_tabcyl_122();
    /// Reads the surface of entry DE (see the parameter table above).
    iges_tabcyl_122(int DE, iges_scan& scan);
    /// From values: the directrix (shared), a copy of the terminate point and the
    /// transformation; valid.
    iges_tabcyl_122(iges_curveHandle directrix, const iges_genpoint3& terminate,
                    iges_xform_124Handle transform);
    /// Copies the directory entry, the flags of the read and the terminate point; shares the
    /// transformation, the colour definition and the directrix.
    iges_tabcyl_122(const iges_tabcyl_122& other);
    ~iges_tabcyl_122() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The directrix first, then the record; 0 when the directrix cannot be written (see
    /// above).
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Places the entity at M·T·p for `transform` M (iges_memberTransform): without a
    /// transformation of its own the terminate point and the directrix take M; with one, M is
    /// composed into it and they take only M's scale.
    void apply(const iges_xform_124& transform) override;
    /// Nothing to push down.
    void apply() override {}
    /// A new surface made by the copy constructor.
    iges_entityHandle copy() override;
    /// 0, 1, 0, 1.
    void getBounds(double* uMin, double* uMax, double* vMin, double* vMax) override;

    /// The directrix (shared).
    iges_curveHandle get_directrix() const { return m_directrix; }
    /// A copy of the terminate point.
    iges_genpoint3 get_term_Pt() const { return m_terminate; }

private:
    /// Self: iges_tabcyl_122 or const iges_tabcyl_122; V: iges_paramIn, iges_refWriter or
    /// iges_paramOut.
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        v.ref(s.m_directrix, iges_readCurve); // 1 DE
        v.point(s.m_terminate);               // 2-4 LX LY LZ
    }

    /// The directrix read is acceptable (the refusals above); prints the message.
    bool acceptDirectrix() const;

    iges_curveHandle m_directrix;
    iges_genpoint3 m_terminate;
    /// The writer is writing the directrix (guards against a curve that leads back here).
    bool m_writingMembers = false;
};
