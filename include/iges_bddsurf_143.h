// Bounded surface entity, type 143: a surface trimmed by boundaries 141. A root entity of the
// trimmed- and bounded-surface pass of the read driver; it never enters the entity cache
// itself and reads its boundaries anew.
//
// Parameters (index, name, type, meaning):
//   1       TYPE   int      0 model-space curves only, 1 model-space and parameter-space curves
//   2       SPTR   pointer  the surface, through iges_readSurface
//   3       N      int      number of boundaries
//   3+k     BDPT   pointer  boundary k (k = 1..N), a 141 read anew
//
// A boundary pointer below 1, one that does not address a 141, and a boundary that reads as
// invalid are dropped and the count lowered. The bounded surface is valid once its record is
// read, whatever its surface and boundaries; the client abort test runs before the read.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_boundary_141.h"
#include "iges_factories.h"
#include "iges_surface.h"

class iges_bddsurf_143;

/// Handle on a bounded surface entity.
class iges_bddsurf_143Handle : public iges_handle<iges_bddsurf_143> {
public:
    using iges_handle::iges_handle;
};

/// The bounded surface entity (type 143).
class iges_bddsurf_143 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 143;

    /// Empty surface, no boundaries, type 0; not valid (addBoundary makes it valid).
    iges_bddsurf_143();
    /// Reads the bounded surface of entry DE (see the parameter table above).
    iges_bddsurf_143(int DE, iges_scan& scan);
    /// Copies the directory entry, the flags and every field; shares the transformation,
    /// colour, surface and boundary objects with the source.
    iges_bddsurf_143(const iges_bddsurf_143& other);
    ~iges_bddsurf_143() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer: a subordinate switch other than 0 is written as 1; the surface and
    /// every boundary first, then "143," TYPE, the surface, N and the N boundaries.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Places the entity at M·T·p for `transform` M (iges_memberTransform): without a
    /// transformation of its own the surface and every boundary take M; with one, M is composed
    /// into it and they take only M's scale.
    void apply(const iges_xform_124& transform) override;
    /// Applies the bounded surface's own transformation (when it holds one) and then holds none.
    void apply() override;
    /// A new bounded surface made by the copy constructor.
    iges_entityHandle copy() override;

    void setBoundaryType(int type) { m_type = type; }
    void setGeometry(iges_surfaceHandle surface) { m_surface = surface; }
    iges_surfaceHandle get_surface() const { return m_surface; }

    /// Appends `boundary`; the bounded surface becomes valid.
    void addBoundary(iges_boundary_141Handle boundary);
    /// The number of boundaries held.
    int get_no_of_boundaries() const { return m_count; }
    /// Boundary i (from 0); an empty handle when there is no boundary i.
    iges_boundary_141Handle get_boundary(int i) const;

private:
    /// Self: iges_bddsurf_143; V: iges_paramIn, iges_refWriter or iges_paramOut.
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        v.integer(s.m_type);                  // 1 TYPE
        v.ref(s.m_surface, iges_readSurface); // 2 SPTR
        v.count(s.m_count);                   // 3 N
        if constexpr (V::reading)
            s.makeBoundaries();
        for (int k = 0; k < s.m_boundaries.Count(); ++k)
            boundary(v, s.m_boundaries[k]);   // 3+k BDPT
    }

    /// Reading: a pointer of at least 1 becomes a new boundary when it addresses a 141 and the
    /// boundary is valid, else nothing. Writing: the boundary as a reference.
    template <class V>
    static void boundary(V& v, iges_boundary_141Handle& handle)
    {
        if constexpr (V::reading) {
            int pointer = 0;
            v.integer(pointer);
            handle = pointer >= 1 ? readBoundary(pointer, v.scan()) : iges_boundary_141Handle();
        } else {
            v.ref(handle, 0);
        }
    }

    /// A new boundary read from entry `pointer`, when the entry is a 141 and the boundary is
    /// valid; an empty handle otherwise.
    static iges_boundary_141Handle readBoundary(int pointer, iges_scan& scan);
    /// Reading: N empty boundary handles.
    void makeBoundaries();
    /// Drops the boundaries that were not read and sets the count to those held.
    void dropUnread();

    int m_type = 0;
    iges_surfaceHandle m_surface;
    int m_count = 0;
    ZEMODynamicArray<iges_boundary_141Handle> m_boundaries;
};
