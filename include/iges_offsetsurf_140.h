// Offset surface entity, type 140 (form 0): the surface at a signed distance from a base
// surface, on the side given by an offset indicator vector.
//
// Parameters (index, name, type, meaning):
//   1-3   NX NY NZ   real     the offset indicator
//   4     D          real     the offset distance
//   5     DE         pointer  the base surface, through iges_readSurface, shared with other
//                             referrers
// Absent reals read as 0.0. A base-surface pointer that yields no valid surface (0, outside the
// Directory Entry section, not a surface: message 830 from the factory, an invalid surface, or
// the offset surface itself or a chain of offsets leading back to it) refuses the record: an
// offset surface without its base can be neither translated nor written.
//
// The base surface is required in a written file: the writer answers 0, and writes nothing of
// its own, when it is missing or invalid or gets no directory entry in the file being written.
#pragma once

#include "iges_factories.h"
#include "iges_genpoint.h"
#include "iges_surface.h"

class iges_offsetsurf_140;

/// Handle on an offset surface.
class iges_offsetsurf_140Handle : public iges_handle<iges_offsetsurf_140> {
public:
    using iges_handle::iges_handle;
};

/// The offset surface entity (type 140).
class iges_offsetsurf_140 : public iges_surface {
public:
    /// The IGES type number.
    static constexpr int kType = 140;

    /// The unset indicator, distance 0, no base surface; not valid.
    iges_offsetsurf_140();
    /// Reads the surface of entry DE (see the parameter table above).
    iges_offsetsurf_140(int DE, iges_scan& scan);
    /// From values: a copy of the indicator, the distance, the base surface and the
    /// transformation (both shared, none for null); valid.
    iges_offsetsurf_140(const iges_genpoint3& indicator, double distance, iges_surface* base,
                        iges_xform_124* transform);
    /// Copies the directory entry, the flags of the read, the indicator and the distance;
    /// shares the transformation, the colour definition and the base surface.
    iges_offsetsurf_140(const iges_offsetsurf_140& other);
    ~iges_offsetsurf_140() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The base surface first, then the record; 0 when the base cannot be written (see above).
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Places the entity at M·T·p for `transform` M (iges_memberTransform): without a
    /// transformation of its own the base surface, the indicator (its rotation alone) and D (the
    /// scale) take M; with one, M is composed into it and they take only M's scale.
    void apply(const iges_xform_124& transform) override;
    /// Nothing to push down.
    void apply() override {}
    /// A new surface made by the copy constructor.
    iges_entityHandle copy() override;
    /// The base surface's bounds; 0, 1, 0, 1 without a base surface.
    void getBounds(double* uMin, double* uMax, double* vMin, double* vMax) override;

    /// A copy of the offset indicator.
    iges_genpoint3 getOffsetIndicator() const { return m_indicator; }
    /// D.
    double getOffsetDist() const { return m_distance; }
    /// The base surface (shared); empty when there is none.
    iges_surfaceHandle get_orig_surface() const { return m_base; }

private:
    /// Self: iges_offsetsurf_140 or const iges_offsetsurf_140; V: iges_paramIn,
    /// iges_refWriter or iges_paramOut.
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        v.point(s.m_indicator);             // 1-3 NX NY NZ
        v.real(s.m_distance);               // 4 D
        v.ref(s.m_base, iges_readSurface);  // 5 DE
    }

    iges_genpoint3 m_indicator;
    double m_distance = 0.0;
    iges_surfaceHandle m_base;
    /// The writer is writing the base surface (guards against a base that leads back here).
    bool m_writingMembers = false;
};
