// Trimmed surface entity, type 144: a surface cut out by one outer boundary and any number of
// inner boundaries, each a curve on a parametric surface 142. A root entity of the trimmed- and
// bounded-surface pass of the read driver; it never enters the entity cache itself, reads its
// boundaries anew and hands them its own surface.
//
// Parameters (index, name, type, meaning):
//   1       PTS    pointer  the surface: a plane 108 through iges_readTrimBasePlane, any other
//                           type through iges_readSurface
//   2       N1     int      0 the outer boundary is the boundary of the surface's domain,
//                           1 it is given
//   3       N2     int      number of inner boundaries
//   4       PTO    pointer  the outer boundary, a 142 read anew; 0 for none
//   4+i     PTI    pointer  inner boundary i (i = 1..N2), a 142 read anew
//
// A surface pointer that is not a DE pointer, or a surface that cannot be read, refuses the
// record; the surface read becomes physically dependent. The outer boundary is kept whether
// valid or not (get_outer_crv hides an invalid one); an inner boundary that is invalid is
// dropped and the count lowered. Without an outer boundary, a single inner boundary becomes the
// outer one. The client abort test runs before the read.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_crvparsurf_142.h"
#include "iges_factories.h"
#include "iges_surface.h"

class iges_trimsurf_144;

/// Handle on a trimmed surface entity.
class iges_trimsurf_144Handle : public iges_handle<iges_trimsurf_144> {
public:
    using iges_handle::iges_handle;
};

/// The trimmed surface entity (type 144).
class iges_trimsurf_144 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 144;

    /// Empty surface, outer flag 1, no boundaries; not valid (addLoop makes it valid).
    iges_trimsurf_144();
    /// Reads the trimmed surface of entry DE (see the parameter table above).
    iges_trimsurf_144(int DE, iges_scan& scan);
    /// Copies the directory entry, the flags and every field; shares the transformation,
    /// colour, surface and boundary objects with the source.
    iges_trimsurf_144(const iges_trimsurf_144& other);
    ~iges_trimsurf_144() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer: a subordinate switch other than 0 is written as 1; the surface, the
    /// outer boundary and every inner boundary first, then "144," the surface, N1, N2, the
    /// outer boundary and the N2 inner boundaries (0 for one missing or not written).
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Places the entity at M·T·p for `transform` M (iges_memberTransform): without a
    /// transformation of its own the surface and the boundaries (their model-space curves) take M;
    /// with one, M is composed into it and they take only M's scale.
    void apply(const iges_xform_124& transform) override;
    /// Applies the trimmed surface's own transformation (when it holds one) and then holds none.
    void apply() override;
    /// A new trimmed surface made by the copy constructor.
    iges_entityHandle copy() override;

    /// With `outer` and no outer boundary yet, `curve` becomes the outer boundary; otherwise it
    /// is appended to the inner boundaries. The trimmed surface becomes valid.
    void addLoop(iges_crvparsurf_142Handle curve, bool outer);
    /// Sets the surface of the trimmed surface and of every boundary it holds.
    void setGeometry(iges_surfaceHandle surface);

    iges_surfaceHandle get_surface() const { return m_surface; }
    /// The outer boundary when it is present and valid, else an empty handle.
    iges_crvparsurf_142Handle get_outer_crv() const;
    /// Inner boundary i (from 0) when there is one and it is valid, else an empty handle.
    iges_crvparsurf_142Handle get_inner_crv(int i) const;
    /// The number of inner boundaries held.
    int get_n_inner_crvs() const { return m_innerCount; }

private:
    /// Self: iges_trimsurf_144; V: iges_paramIn, iges_refWriter or iges_paramOut.
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        v.ref(s.m_surface, &readBaseSurface);        // 1 PTS
        if (!usableSurface(s, v))
            return;                                  // reading: refused, nothing more read
        v.integer(s.m_outerFlag);                    // 2 N1
        v.count(s.m_innerCount);                     // 3 N2
        boundary(v, s.m_outer, s.m_surface);         // 4 PTO
        if constexpr (V::reading)
            s.makeInner();
        for (int i = 0; i < s.m_inner.Count(); ++i)
            boundary(v, s.m_inner[i], s.m_surface);  // 4+i PTI
    }

    /// Reading: a positive pointer becomes a new 142 read from that entry with `surface`
    /// handed in (invalid when the entry cannot be read as one), else nothing. Writing: the
    /// boundary as a reference.
    template <class V>
    static void boundary(V& v, iges_crvparsurf_142Handle& handle, iges_surfaceHandle surface)
    {
        if constexpr (V::reading) {
            int pointer = 0;
            v.integer(pointer);
            handle = pointer > 0
                         ? iges_crvparsurf_142Handle(new iges_crvparsurf_142(pointer, v.scan(),
                                                                            surface))
                         : iges_crvparsurf_142Handle();
        } else {
            v.ref(handle, 0);
        }
    }

    /// Reading: the surface is present and valid. Always true when writing.
    template <class Self, class V>
    static bool usableSurface(Self& s, V&)
    {
        if constexpr (V::reading)
            return s.m_surface.IsValid() && s.m_surface->is_Valid();
        else
            return true;
    }

    /// The surface of entry `pointer`: the trimmed-surface base plane for a 108, else the
    /// surface factory's answer.
    static iges_surfaceHandle readBaseSurface(int pointer, iges_scan& scan);
    /// Reading: N2 empty inner boundary handles.
    void makeInner();
    /// The steps after the parameters are read; false refuses the record.
    bool finishRead();

    iges_surfaceHandle m_surface;
    int m_outerFlag = 1;
    int m_innerCount = 0;
    iges_crvparsurf_142Handle m_outer;
    ZEMODynamicArray<iges_crvparsurf_142Handle> m_inner;
};
