// Face entity, type 510 (form 1): a surface bounded by loops (iges_loop_508).
//
// Parameters (index, name, type, meaning):
//   1       SURF   pointer  the surface, through iges_readSurface
//   2       N      int      number of loops
//   3       OF     int      1 when the first loop is the outer loop
//   3 + k   LOOP   pointer  loop k, k = 1..N, read anew as a new loop for this face
//
// A face without a surface, a count that is negative or beyond the record, or a record that
// ends before its last loop, is refused. Invalid loops (and pointers that name no loop) are
// dropped and N reduced; when the first loop is dropped the face no longer claims an outer
// loop, so that a hole never becomes the boundary.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_loop_508.h"
#include "iges_surface.h"

class iges_face_510;

/// Handle on a face.
class iges_face_510Handle : public iges_handle<iges_face_510> {
public:
    using iges_handle::iges_handle;
};

/// The face entity (type 510).
class iges_face_510 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 510;

    /// No surface, no loops, outer-loop flag 0, form 1; not valid until a loop is added.
    iges_face_510();
    /// Reads the face of entry DE (see the table above). An entry of another type is refused
    /// with a message (iges_brepEntryIsOfType).
    iges_face_510(int DE, iges_scan& scan);
    /// Copies the directory entry, the flags, the transformation and colour handles, the
    /// surface handle, the outer-loop flag and the loop array (the loops are shared).
    iges_face_510(const iges_face_510& other);
    ~iges_face_510() override;

    /// A new face read from entry DE; a valid one is entered in the scanner's entity cache
    /// under DE, replacing what the slot held.
    static iges_face_510Handle read(int DE, iges_scan& scan);

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer: the surface and the loops first, then "510," SURF, N, OF and the
    /// loops. Loops that are not written are left out (N counts those written, OF is 0 when
    /// the first loop is left out). Answers 0, with a message, for a face whose surface is
    /// missing or could not be written.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Transforms the surface and, through the loops, every distinct edge list and vertex list,
    /// each object once per pass (iges_curveApplyPass).
    void apply(const iges_xform_124& transform) override;

    void setGeometry(iges_surfaceHandle surface) { m_surface = surface; }
    iges_surfaceHandle get_surface() const { return m_surface; }
    /// With `outer` not 0 the loop is put before all others and the outer-loop flag becomes 1;
    /// otherwise it is appended. The face becomes valid.
    void addLoop(iges_loop_508Handle loop, int outer);
    /// Loop i counted from 0; an empty handle outside 0 to no_of_loops() - 1.
    iges_loop_508Handle get_loop(int i) const;
    /// The same as get_loop.
    iges_loop_508Handle operator[](int i) const { return get_loop(i); }
    int no_of_loops() const { return m_loops.Count(); }
    /// True when the first loop is the outer loop.
    bool getOuterLoopFlag() const { return m_outer == 1; }

private:
    /// The loop of a pointer: a new loop read from it, or none for a pointer that names no
    /// loop entry.
    struct LoopSource {
        iges_loop_508Handle operator()(int pointer, iges_scan& scan) const;
    };

    /// The parameters: `loops` and `outer` are the face's own when reading and the loops
    /// written when writing. V: iges_paramIn, iges_refWriter or iges_paramOut.
    template <class V>
    static void walk(iges_surfaceHandle& surface, int& outer,
                     ZEMODynamicArray<iges_loop_508Handle>& loops, V& v)
    {
        int n = loops.Count();
        v.ref(surface, iges_readSurface); // 1 SURF
        v.count(n);                       // 2 N
        v.integer(outer);                 // 3 OF
        if constexpr (V::reading) {
            loops.Clear();
            for (int k = 0; k < n; ++k)
                loops.Add(iges_loop_508Handle());
        }
        for (int k = 0; k < loops.Count(); ++k)
            v.ref(loops[k], LoopSource()); // 3 + k LOOP
    }

    /// Drops the loops that are missing or invalid; the outer-loop flag is cleared when the
    /// first one is dropped.
    void dropInvalidLoops();

    iges_surfaceHandle m_surface;
    int m_outer = 0;
    ZEMODynamicArray<iges_loop_508Handle> m_loops;
};
