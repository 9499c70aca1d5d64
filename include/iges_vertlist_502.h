// Vertex list entity, type 502 (form 1): an array of model-space points addressed from 1, the
// lowest entity of the boundary-representation model. Edges (iges_edgelist_504) and vertex uses
// of loops (iges_loop_508) name a vertex by vertex list and index.
//
// Parameters (index, name, type, meaning):
//   1             N        int    number of vertices
//   2 + 3(i-1)    X        real   x of vertex i
//   3 + 3(i-1)    Y        real   y of vertex i
//   4 + 3(i-1)    Z        real   z of vertex i
// A count that is negative or that the record cannot hold, and a coordinate that is not a
// number, refuse the record.
//
// The points are shared objects: whoever takes a vertex gets the very point object stored in
// the list, so one vertex list point is one vertex of the model.
//
// This header also holds the checks that every reader of the boundary-representation entities
// (502, 504, 508, 510, 514 and 186) applies to the pointers it follows.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_entity.h"
#include "iges_genpoint.h"

class iges_scan;
class iges_vertlist_502;

/// Handle on a vertex list.
class iges_vertlist_502Handle : public iges_handle<iges_vertlist_502> {
public:
    using iges_handle::iges_handle;
};

/// True when entry DE is of type `type` in the scanner's directory-entry table, or when there is
/// no table. Otherwise prints "Entity #<type found> (DE: <DE>) is not of type <type> (<name of
/// the type>). Ignored." on the engine's log sink and answers false: a reader pointed at an
/// entry of another type reads nothing from it, marks nothing processed and puts nothing into
/// the entity cache.
bool iges_brepEntryIsOfType(int DE, const iges_scan& scan, int type);

/// The check of a pointer that a boundary-representation entity follows to one of its members:
/// an entry of the file (iges_base_entity::checkDEPointer, message 824 otherwise) of type
/// `type` (iges_brepEntryIsOfType).
bool iges_brepMemberPointer(int pointer, const iges_scan& scan, int type);

/// The vertex list entity (type 502).
class iges_vertlist_502 : public iges_entity {
public:
    /// The IGES type number.
    static constexpr int kType = 502;

    /// No vertices, form 1; not valid until addVertex.
    iges_vertlist_502();
    /// Reads the vertex list of entry DE (see the parameter table above). An entry of another
    /// type is refused with a message (iges_brepEntryIsOfType).
    iges_vertlist_502(int DE, iges_scan& scan);
    /// Copies the directory entry, the flags, the transformation and colour handles and the
    /// vertex array: the copy shares the point objects.
    iges_vertlist_502(const iges_vertlist_502& other);
    ~iges_vertlist_502() override;

    /// A new vertex list read from entry DE; when its record was read it is entered in the
    /// scanner's entity cache under DE, replacing what the slot held.
    static iges_vertlist_502Handle read(int DE, iges_scan& scan);

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer: "502," N and the coordinates of every vertex. Answers 0, with a
    /// message, for a list that holds an empty vertex handle (a vertex is never written as a
    /// point that nobody set).
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Moves every point by `transform` (iges_genpoint3::apply), each point object once also
    /// when it is listed twice or shared with another list transformed in the same pass
    /// (iges_curveApplyPass). The list's own transformation is not touched.
    void apply(const iges_xform_124& transform) override;

    /// Vertex i counted from 1. For i outside 1 to count() the host's abort test runs, an
    /// assertion is reported and a new point (0, 0, 0) is answered.
    iges_genpoint3Handle get_vertex(int i) const;
    /// The same as get_vertex.
    iges_genpoint3Handle operator[](int i) const;
    /// Index (from 1) of the first vertex equal to `point` within 1e-6 in each coordinate; 0
    /// when there is none.
    int find(iges_genpoint3& point) const;
    /// Appends `point` (the object itself), counts it and marks the list valid.
    void addVertex(iges_genpoint3Handle point);
    /// Number of vertices held.
    int count() const { return m_vertices.Count(); }

private:
    /// Self: iges_vertlist_502 or const iges_vertlist_502; V: iges_paramIn, iges_refWriter or
    /// iges_paramOut.
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        int n = s.m_vertices.Count();
        v.count(n, 3); // 1 N
        if constexpr (V::reading)
            s.makeVertices(n);
        for (int i = 0; i < s.m_vertices.Count(); ++i)
            v.point(s.m_vertices[i]); // X Y Z of vertex i + 1
    }

    /// Reading: n empty vertex handles.
    void makeVertices(int n);

    ZEMODynamicArray<iges_genpoint3Handle> m_vertices;
};
