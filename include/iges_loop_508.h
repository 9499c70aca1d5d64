// Loop entity, type 508 (form 1): an ordered list of uses of edges, each naming an edge of an
// edge list (iges_edgelist_504) by index with its direction and, optionally, curves in the
// parameter space of the face's surface; or a single use of a vertex of a vertex list.
//
// Parameters (index, name, type, meaning):
//   1      N       int      number of uses
//   per use, from index 2 on:
//          TYPE    int      0 a use of an edge, any other value a use of a vertex (1 written)
//          EDGE    pointer  the edge list (TYPE 0) or the vertex list
//          NDX     int      index of the edge (vertex) in that list, from 1
//          OF      int      orientation: 1 along the edge's curve, 0 against it
//          K       int      number of parameter-space curves of the use
//          K pairs ISOP int (isoparametric flag) and CURV pointer (through iges_readCurve);
//                  read for every use
//
// The parameter-curve count (no_of_2dCurves) is parameter 6, the K of the first use. A list is
// the object the entity cache holds for its pointer when that is a list of the right kind,
// else it is read (and cached) anew, so the loops of one shell share their edge lists.
//
// The record is refused (the loop invalid, its entry not marked, nothing cached) when a count
// is negative or beyond the record, the record ends inside a use, or a use names no valid list
// or an index outside its list (reported). A parameter-space curve pointer that names no
// supported curve leaves an empty curve. A vertex use (an edge degenerated to a vertex, common
// at the poles and apexes of surfaces) may stand among edge uses; its K parameter-space curves
// are read and written like those of an edge use.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_curve.h"
#include "iges_edgelist_504.h"
#include "iges_factories.h"
#include "iges_vertlist_502.h"

class iges_508_crvs;
class iges_508_data;
class iges_loop_508;

/// Handle on one parameter-space curve of a loop use.
class iges_508_crvsHandle : public iges_handle<iges_508_crvs> {
public:
    using iges_handle::iges_handle;
};

/// Handle on one use of a loop.
class iges_508_dataHandle : public iges_handle<iges_508_data> {
public:
    using iges_handle::iges_handle;
};

/// Handle on a loop.
class iges_loop_508Handle : public iges_handle<iges_loop_508> {
public:
    using iges_handle::iges_handle;
};

/// One parameter-space curve of a use: the isoparametric flag as read and the curve.
class iges_508_crvs : public ZEMOReferenceCount {
public:
    /// Flag 0, empty curve.
    iges_508_crvs();
    ~iges_508_crvs() override;

private:
    friend class iges_loop_508;

    int m_isop = 0;
    iges_curveHandle m_curve;
};

/// One use of a loop: an edge of an edge list or a vertex of a vertex list.
class iges_508_data : public ZEMOReferenceCount {
public:
    /// An edge use without lists, index and orientation 0, no parameter-space curves.
    iges_508_data();
    /// A use of edge `index` of `list` with `orientation`; no parameter-space curves.
    iges_508_data(iges_edgelist_504Handle list, int index, int orientation);
    /// A use of vertex `index` of `list` with `orientation` (type 1).
    iges_508_data(iges_vertlist_502Handle list, int index, int orientation);
    ~iges_508_data() override;

private:
    friend class iges_loop_508;

    int m_type = 0;
    iges_vertlist_502Handle m_vertexList;
    iges_edgelist_504Handle m_edgeList;
    int m_index = 0;
    int m_orientation = 0;
    int m_count = 0;
    ZEMODynamicArray<iges_508_crvsHandle> m_curves;
};

/// The loop entity (type 508).
class iges_loop_508 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 508;

    /// No uses, parameter-curve count 0, form 1; not valid until a use is added.
    iges_loop_508();
    /// Reads the loop of entry DE (see the table above). An entry of another type is refused
    /// with a message (iges_brepEntryIsOfType).
    iges_loop_508(int DE, iges_scan& scan);
    /// Copies the directory entry, the flags, the transformation and colour handles, both
    /// counts and the use array (the uses are shared).
    iges_loop_508(const iges_loop_508& other);
    ~iges_loop_508() override;

    /// A new loop read from entry DE; a valid one is entered in the scanner's entity cache
    /// under DE, replacing what the slot held.
    static iges_loop_508Handle read(int DE, iges_scan& scan);

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer: the list of every use and its parameter-space curves first, then
    /// "508," N and per use TYPE, EDGE, NDX, OF, K and the K pairs. Answers 0, with a message,
    /// when a use has no list, names an index outside its list or its list could not be
    /// written. A parameter-space curve that was not written is named as 0.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Transforms the vertex list of every vertex use and the edge list of every edge use,
    /// each distinct list once per pass (iges_curveApplyPass). Parameter-space curves stay.
    void apply(const iges_xform_124& transform) override;

    /// Appends a use of edge `index` of `list`, counts it and marks the loop valid.
    void addEdge(iges_edgelist_504Handle list, int index, int orientation);
    /// Appends a use of vertex `index` of `list`, counts it and marks the loop valid.
    void addVertex(iges_vertlist_502Handle list, int index, int orientation);

    /// Number of uses.
    int no_of_edges() const { return m_uses.Count(); }
    /// The K of the first use as read (parameter 6); 0 for a loop built from values.
    int no_of_2dCurves() const { return m_2dCount; }
    /// The type of the first use; 0 when there is none.
    int getType() const;

    // Use i counted from 0; outside 0 to no_of_edges() - 1 the answers are false, 0 and empty
    // handles.
    /// True for an edge use (type 0).
    bool isEdge(int i) const;
    /// The index of use i in its list (from 1).
    int listIndex(int i) const;
    /// The orientation flag of use i as read.
    int orientation_flag(int i) const;
    iges_edgelist_504Handle getEdgeList(int i) const;
    iges_vertlist_502Handle getVertexList(int i) const;
    /// The model-space curve of the edge of use i (iges_edgelist_504::get_curve of its index);
    /// empty for a vertex use or an index outside its edge list.
    iges_curveHandle get_EdgeCurve(int i) const;

private:
    /// The lists a use names when reading: the one the entity cache holds for the pointer when
    /// it is a list of the kind asked for, else a new one read (and cached) from the pointer.
    struct EdgeListSource {
        iges_edgelist_504Handle operator()(int pointer, iges_scan& scan) const;
    };
    struct VertexListSource {
        iges_vertlist_502Handle operator()(int pointer, iges_scan& scan) const;
    };
    /// Reading state of the walk.
    struct UseReader {
        EdgeListSource edgeLists;
        VertexListSource vertexLists;
    };

    /// Self: iges_loop_508 or const iges_loop_508; V: iges_paramIn, iges_refWriter or
    /// iges_paramOut; `r` holds the reading state.
    template <class Self, class V>
    static void walk(Self& s, V& v, UseReader& r)
    {
        int n = s.m_uses.Count();
        v.count(n, 5); // 1 N
        if constexpr (V::reading)
            s.makeUses(n);
        for (int i = 0; i < s.m_uses.Count() && !stopped(v, r); ++i) {
            iges_508_data& u = *s.m_uses[i];
            v.integer(u.m_type); // TYPE
            if (u.m_type == 0)
                v.ref(u.m_edgeList, r.edgeLists); // EDGE: the edge list
            else
                v.ref(u.m_vertexList, r.vertexLists); // EDGE: the vertex list
            v.integer(u.m_index);                     // NDX
            v.integer(u.m_orientation);               // OF
            if constexpr (V::reading) {
                v.count(u.m_count, 2); // K
                makeCurves(u);
            } else {
                v.count(u.m_curves.Count()); // K: the pairs held
            }
            for (int j = 0; j < u.m_curves.Count(); ++j) {
                iges_508_crvs& c = *u.m_curves[j];
                v.integer(c.m_isop);              // ISOP
                v.ref(c.m_curve, iges_readCurve); // CURV
            }
        }
    }

    /// Reading: true once the record has run out (the rest is not read).
    template <class V>
    static bool stopped(const V& v, const UseReader&)
    {
        if constexpr (V::reading)
            return v.missing() > 0;
        else
            return false;
    }
    /// Reading: n new edge uses.
    void makeUses(int n);
    /// Reading: the K empty parameter-space curves of `use`.
    static void makeCurves(iges_508_data& use);
    /// Reports every use that names no valid list or an index outside it; false when there is
    /// one.
    bool usesResolved() const;
    /// Use i, null outside the array.
    const iges_508_data* use(int i) const;

    int m_2dCount = 0;
    ZEMODynamicArray<iges_508_dataHandle> m_uses;
};
