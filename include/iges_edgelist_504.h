// Edge list entity, type 504 (form 1): an array of edges, each a model-space curve with a start
// and an end vertex, each vertex named by a vertex list (iges_vertlist_502) and an index into
// it. Loops (iges_loop_508) name edges by edge list and index.
//
// Parameters (index, name, type, meaning):
//   1             N      int      number of edges
//   2 + 5(k-1)    CURV   pointer  model-space curve of edge k, through iges_readCurve
//   3 + 5(k-1)    SVP    pointer  vertex list of the start vertex
//   4 + 5(k-1)    SV     int      index of the start vertex in that list, from 1
//   5 + 5(k-1)    TVP    pointer  vertex list of the end vertex
//   6 + 5(k-1)    TV     int      index of the end vertex in that list, from 1
//
// Vertex lists are read by one rule with one remembered pair (last pointer, last list): for
// each edge, SVP first, then TVP, a pointer that differs from the last one is read as a new
// vertex list (iges_vertlist_502::read, never taken from the entity cache), and the edge takes
// the last list. An edge list whose edges all name one vertex list holds one list object.
//
// A count that is negative or that the record cannot hold, or a record that ends inside its
// last edge, refuses the record. An edge without a curve, without a valid vertex list at an end
// (pointer 0, or one that names no readable vertex list) or with a vertex index outside its
// list is invalid and reported; the edge list then keeps every edge (loops address them by
// position), is entered in the entity cache and marked processed. A vertex problem makes the
// edge list invalid, and so the loops that use it; an edge whose only problem is a missing
// curve (a zero-length line, a bad pointer) is reported and kept with an empty curve, and the
// list stays valid: its writer puts a line between the edge's vertices in the curve's place.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_curve.h"
#include "iges_factories.h"
#include "iges_vertlist_502.h"

class iges_504_edge;
class iges_edgelist_504;

/// Handle on one edge of an edge list.
class iges_504_edgeHandle : public iges_handle<iges_504_edge> {
public:
    using iges_handle::iges_handle;
};

/// Handle on an edge list.
class iges_edgelist_504Handle : public iges_handle<iges_edgelist_504> {
public:
    using iges_handle::iges_handle;
};

/// One edge: a model-space curve from the start vertex to the end vertex. Edges are shared
/// records: loops and the solid's set of distinct edges hold the same objects, and an edge is
/// told from another by identity, not by contents.
class iges_504_edge : public ZEMOReferenceCount {
public:
    /// No curve, no vertex lists, indices 0.
    iges_504_edge();
    /// The curve from vertex `start` to vertex `end` of `list` (one list for both ends).
    iges_504_edge(iges_curveHandle curve, iges_vertlist_502Handle list, int start, int end);
    /// All five fields; the objects are shared.
    iges_504_edge(const iges_504_edge& other);
    ~iges_504_edge() override;

    iges_curveHandle get3dCurve() const { return m_curve; }
    /// The vertex list of the start vertex.
    iges_vertlist_502Handle getStartVert() const { return m_startList; }
    /// The vertex list of the end vertex.
    iges_vertlist_502Handle getEndVert() const { return m_endList; }
    int getStartIndex() const { return m_startIndex; }
    int getEndIndex() const { return m_endIndex; }

    /// The start point: the point object of the start list at the start index; an empty
    /// handle when the end has no vertex list or the index is outside it (never a stand-in
    /// point).
    iges_genpoint3Handle get_start_vert() const;
    /// The end point, as get_start_vert.
    iges_genpoint3Handle get_end_vert() const;
    /// True when the edge has a curve and both ends name a vertex of a valid vertex list.
    bool isComplete() const;
    /// True when both ends name a vertex of a valid vertex list (the curve may be missing:
    /// degenerate edges at poles and apexes often have none that can be read).
    bool hasVertices() const;

    /// Transforms the curve and the vertex lists of the edge, each distinct object once.
    void apply(const iges_xform_124& transform);
    /// Writes the curve, the start list and the end list through their writers (those written
    /// already answer at once). Answers 1 when all three are written (now or before), else 0.
    /// An edge without a curve is written with a line from its start to its end vertex in its
    /// place (made once and kept for later writes; the edge itself keeps no curve), so that the
    /// file names a curve for every edge.
    int write_504_edge(FILE* de, FILE* pd);
    /// Appends ",CURV,SVP,SV,TVP,TV" (the DE numbers the three entities got in the file being
    /// written, 0 for one not written) at `cursor` (iges_paramPrintf).
    void write_to_iges_file(char*& cursor) const;
    /// Prints the same text on `stream` (nothing for a null stream).
    void write_to_iges_file(FILE* stream) const;

private:
    friend class iges_edgelist_504;

    /// The curve written: m_curve, else the stand-in line (made on the first write).
    iges_curve* writtenCurve();
    const iges_curve* writtenCurve() const;

    iges_curveHandle m_curve;
    iges_curveHandle m_standIn;
    iges_vertlist_502Handle m_startList;
    int m_startIndex = 0;
    iges_vertlist_502Handle m_endList;
    int m_endIndex = 0;
};

/// The edge list entity (type 504).
class iges_edgelist_504 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 504;

    /// No edges, form 1; not valid until an edge is added.
    iges_edgelist_504();
    /// Reads the edge list of entry DE (see the table above). An entry of another type is
    /// refused with a message (iges_brepEntryIsOfType).
    iges_edgelist_504(int DE, iges_scan& scan);
    /// Copies the directory entry, the flags, the transformation and colour handles and the
    /// edge array: the copy shares the edge records.
    iges_edgelist_504(const iges_edgelist_504& other);
    ~iges_edgelist_504() override;

    /// A new edge list read from entry DE; when its record was read (valid or made invalid by
    /// an edge) it is entered in the scanner's entity cache under DE, so that later loops share
    /// it.
    static iges_edgelist_504Handle read(int DE, iges_scan& scan);

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer: every edge's curve and vertex lists first, then "504," N and per edge
    /// CURV, SVP, SV, TVP, TV. Answers 0, with a message, when an edge is not complete or one
    /// of its entities could not be written: the record never names an entry that is not in the
    /// file.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Transforms every distinct curve and every distinct vertex list that the edges name, each
    /// once per pass (iges_curveApplyPass).
    void apply(const iges_xform_124& transform) override;

    /// Number of edges held.
    int count() const { return m_edges.Count(); }
    /// Edge i counted from 0; an empty handle outside 0 to count() - 1.
    iges_504_edgeHandle get_edge(int i) const;
    /// The curve of edge i counted from 1; an empty handle outside 1 to count().
    iges_curveHandle get_curve(int i) const;
    /// The start point of edge i counted from 1 (iges_504_edge::get_start_vert); an empty
    /// handle outside 1 to count().
    iges_genpoint3Handle get_start_vert(int i) const;
    /// The end point of edge i counted from 1; an empty handle outside 1 to count().
    iges_genpoint3Handle get_end_vert(int i) const;
    /// Position (from 1) of the first edge that is the same object as `edge`; 0 when none.
    int find(const iges_504_edgeHandle& edge) const;
    /// Appends `edge`, counts it and marks the list valid.
    void addEdge(iges_504_edgeHandle edge);
    /// Appends a new edge of `curve` from vertex `start` to vertex `end` of `list`, counts it
    /// and marks the list valid.
    void addEdge(iges_curveHandle curve, iges_vertlist_502Handle list, int start, int end);

private:
    /// The remembered pair of the vertex-list rule: a pointer that differs from the last one
    /// is read as a new vertex list, otherwise the last list is answered.
    class VertexListReader {
    public:
        iges_vertlist_502Handle operator()(int pointer, iges_scan& scan);

    private:
        int m_lastPointer = 0;
        iges_vertlist_502Handle m_lastList;
    };

    /// Self: iges_edgelist_504 or const iges_edgelist_504; V: iges_paramIn, iges_refWriter or
    /// iges_paramOut; `lists` resolves the vertex-list pointers when reading.
    template <class Self, class V>
    static void walk(Self& s, V& v, VertexListReader& lists)
    {
        int n = s.m_edges.Count();
        v.count(n, 5); // 1 N
        if constexpr (V::reading)
            s.makeEdges(n);
        for (int k = 0; k < s.m_edges.Count() && !exhausted(v); ++k) {
            iges_504_edge& e = *s.m_edges[k];
            if constexpr (V::reading)
                v.ref(e.m_curve, iges_readCurve); // CURV
            else
                v.ref(e.m_curve.IsValid() ? e.m_curve : e.m_standIn, iges_readCurve);
            v.ref(e.m_startList, lists);      // SVP
            v.integer(e.m_startIndex);        // SV
            v.ref(e.m_endList, lists);        // TVP
            v.integer(e.m_endIndex);          // TV
        }
    }

    /// Reading: true once the record has run out (the rest is not read).
    template <class V>
    static bool exhausted(const V& v)
    {
        if constexpr (V::reading)
            return v.missing() > 0;
        else
            return false;
    }
    /// Reading: n new empty edges.
    void makeEdges(int n);
    /// Reports every edge that is not complete; false when one does not name both vertices.
    bool edgesComplete() const;

    ZEMODynamicArray<iges_504_edgeHandle> m_edges;
    /// The record was read (the list may still be invalid because of an edge).
    bool m_recordRead = false;
};
