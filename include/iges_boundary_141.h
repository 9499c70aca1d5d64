// Boundary entity, type 141: an ordered list of model-space curves on a surface, each with a
// sense flag and, optionally, its images in the parameter space of the surface. A bounded
// surface 143 holds its boundaries; a boundary is read anew for every 143 that names it and
// never enters the entity cache itself.
//
// Parameters (index, name, type, meaning):
//   1       TYPE     int      0 model-space curves only, 1 model-space and parameter-space
//                             curves
//   2       PREF     int      preferred representation: 0 unspecified, 1 model space,
//                             2 parameter space, 3 either
//   3       SPTR     pointer  the surface, through iges_readSurface
//   4       N        int      number of entries
//   per entry, from index 5 on:
//           CRVPT    pointer  model-space curve, through iges_readCurve
//           SENSE    int      1 the curve runs along the boundary, 2 against it
//           K        int      number of parameter-space curves
//           PSCPT    pointer  K parameter-space curves, through iges_readCurve (read whatever
//                             TYPE says)
//
// A record that cannot hold its counts (N entries, or K curves of an entry, beyond the
// record, or a negative count) or that ends before its last entry is refused. A pointer that
// gives no curve or surface leaves the field empty.
//
// After reading, the model-space curves are tested for degeneracy in order for as long as
// every earlier one was degenerate (iges_removeDegenerateCompCurveMembers with
// IGES_Def::geomtolerance, which also removes the degenerate members of a composite curve it
// examines), and the parameter-space curves of all entries in a run of their own. The boundary
// is refused when the first entry's curve does not lie on its surface (no surface or no curve;
// a line 110 on a plane 108 whose start or end point is off the plane), and invalid when it has
// entries and every model-space and parameter-space curve is degenerate.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_curve.h"
#include "iges_factories.h"
#include "iges_surface.h"

class iges_141_data;
class iges_boundary_141;

/// Handle on one entry of a boundary.
class iges_141_dataHandle : public iges_handle<iges_141_data> {
public:
    using iges_handle::iges_handle;
};

/// Handle on a boundary entity.
class iges_boundary_141Handle : public iges_handle<iges_boundary_141> {
public:
    using iges_handle::iges_handle;
};

/// One entry of a boundary: a model-space curve, its sense and its parameter-space curves.
class iges_141_data : public ZEMOReferenceCount {
public:
    /// No curve, sense 1, no parameter-space curves.
    iges_141_data();
    /// The curve with `sense` (1 along, 2 against the boundary) and no parameter-space curves.
    iges_141_data(iges_curveHandle curve, int sense);
    ~iges_141_data() override;

private:
    friend class iges_boundary_141;

    iges_curveHandle m_curve;
    int m_sense = 1;
    int m_count = 0;
    ZEMODynamicArray<iges_curveHandle> m_curves;
};

/// The boundary entity (type 141).
class iges_boundary_141 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 141;

    /// Empty surface, no entries, type 0, preference 0; not valid (addCurve makes it valid).
    iges_boundary_141();
    /// Reads the boundary of entry DE (see the parameter table above).
    iges_boundary_141(int DE, iges_scan& scan);
    /// Copies the directory entry, the flags and every field; shares the transformation,
    /// colour, surface and entry objects with the source.
    iges_boundary_141(const iges_boundary_141& other);
    ~iges_boundary_141() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer: the surface and the curves of every entry first, then "141," TYPE,
    /// PREF, the surface, N and per entry the curve, SENSE, K and the K parameter-space curves.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Places the entity at M·T·p for `transform` M (iges_memberTransform): without a
    /// transformation of its own the model-space curves (not the parameter-space curves or the
    /// surface) take M; with one, M is composed into it and they take only M's scale.
    void apply(const iges_xform_124& transform) override;
    /// Applies the boundary's own transformation (when it holds one) and then holds none.
    void apply() override;
    /// A new boundary made by the copy constructor.
    iges_entityHandle copy() override;

    void setBoundaryType(int type) { m_type = type; }
    void setCurvePreference(int preference) { m_preference = preference; }
    void setGeometry(iges_surfaceHandle surface) { m_surface = surface; }
    int get_boundary_type() const { return m_type; }
    int get_curve_preference() const { return m_preference; }
    iges_surfaceHandle get_surface() const { return m_surface; }

    /// Appends an entry of `curve` with `sense` and no parameter-space curves; the boundary
    /// becomes valid.
    void addCurve(iges_curveHandle curve, int sense);
    /// The number of entries held.
    int get_no_of_curves() const { return m_entries.Count(); }
    /// The model-space curve of entry i (from 0); an empty handle when there is no entry i.
    iges_curveHandle get_3D_curve(int i) const;
    /// True unless the sense of entry i is 2 (also when there is no entry i).
    bool get_3D_curve_orientation(int i) const;
    /// K of entry i; 0 when there is no entry i.
    int get_no_2D_curves(int i) const;
    /// Parameter-space curve j (from 0) of entry i when the boundary type is 1; an empty
    /// handle for another type or when there is no such curve.
    iges_curveHandle get_2D_curve(int i, int j) const;

private:
    /// Self: iges_boundary_141; V: iges_paramIn, iges_refWriter or iges_paramOut.
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        v.integer(s.m_type);                  // 1 TYPE
        v.integer(s.m_preference);            // 2 PREF
        v.ref(s.m_surface, iges_readSurface); // 3 SPTR
        v.count(s.m_count, 3);                // 4 N
        if constexpr (V::reading)
            s.makeEntries();
        for (int i = 0; i < s.m_entries.Count() && !exhausted(v); ++i) {
            iges_141_data& e = *s.m_entries[i];
            v.ref(e.m_curve, iges_readCurve); // CRVPT
            v.integer(e.m_sense);             // SENSE
            v.count(e.m_count);               // K
            if constexpr (V::reading)
                makeCurves(e);
            for (int j = 0; j < e.m_curves.Count(); ++j)
                v.ref(e.m_curves[j], iges_readCurve); // K parameter-space curves
        }
    }

    /// Reading: true once the record has run out or refused a count (the rest is not read).
    template <class V>
    static bool exhausted(const V& v)
    {
        if constexpr (V::reading)
            return v.missing() > 0;
        else
            return false;
    }
    /// Reading: N new empty entries.
    void makeEntries();
    /// Reading: K empty parameter-space curves of `entry`.
    static void makeCurves(iges_141_data& entry);
    /// The checks after the parameters are read; false refuses the record. `degenerate`
    /// becomes true when the boundary has entries and all its curves are degenerate.
    bool acceptRecord(const iges_paramIn& in, bool& degenerate);
    /// The entry i, null when there is none.
    const iges_141_data* entry(int i) const;
    /// The surface and the first entry's curve: both present, and a line on a plane lies on it.
    bool firstCurveOnSurface() const;

    int m_type = 0;
    int m_preference = 0;
    iges_surfaceHandle m_surface;
    int m_count = 0;
    ZEMODynamicArray<iges_141_dataHandle> m_entries;
};
