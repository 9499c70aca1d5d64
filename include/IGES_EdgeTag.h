// The edge tag: an edge of the read-side B-rep between a start and an end vertex, entered
// from the coedge that made it.
//
// This header holds the part of the edge that does not depend on its curve: the first
// coedge, the two vertices, their sharing through IGES_ShellTag::vertMap and the breaking of
// the edge/vertex cycle. The curve and the constructors that take one come with the curve
// tags.
//
// Vertex sharing. An edge obtains each end vertex through get_IGES_VertexTag, called with
// the edge itself:
// - by position (a curve's end point): the vertex stored for a key within 1e-6 in every
//   coordinate, which then records the edge; or a new vertex recording the edge, stored under
//   the position;
// - by point object (a 502 vertex-list point, shared by identity): the vertex stored for that
//   very point object, which records the edge; or a new vertex recording the edge, stored for
//   the object.
// The two maps never see each other's vertices.
//
// Virtual operations, in slot order: the destructor; the reference-count operations;
// getType (edge); setAttribs (the base's); getIGESEntity (the base's until the edge has a
// curve).
#pragma once

#include "IGES_EntityTag.h"
#include "IGES_TopolHandles.h"

class iges_genpoint3;
class iges_genpoint3Handle;
struct IGES_TopolTestAccess;

/// An edge of the read-side B-rep.
class IGES_EdgeTag : public IGES_EntityTag {
public:
    /// No coedge, no vertices.
    IGES_EdgeTag();
    /// Member-wise copy (handles shared).
    IGES_EdgeTag(const IGES_EdgeTag& other);
    IGES_EdgeTag& operator=(const IGES_EdgeTag&) = delete;
    ~IGES_EdgeTag() override;

    /// EDGE_TYPE.
    TypeEnm getType() const override;

    IGES_CoedgeTagHandle getCoedge() const { return m_coedge; }
    void setCoedge(const IGES_CoedgeTagHandle& coedge) { m_coedge = coedge; }
    IGES_VertexTagHandle getStartVertex() const { return m_start; }
    IGES_VertexTagHandle getEndVertex() const { return m_end; }
    /// Replace a vertex handle; nothing else changes.
    void setStartVertex(const IGES_VertexTagHandle& vertex) { m_start = vertex; }
    void setEndVertex(const IGES_VertexTagHandle& vertex) { m_end = vertex; }

    /// Drops the first coedge, then unhooks both vertices (each empties its edge list).
    void unHook();

private:
    friend struct IGES_TopolTestAccess; // lets the tests take vertices as the constructors do

    /// The shared vertex at `p` by position, recording this edge (see the header comment).
    IGES_VertexTagHandle get_IGES_VertexTag(const iges_genpoint3& p);
    /// The shared vertex of the point object `p`, recording this edge.
    IGES_VertexTagHandle get_IGES_VertexTag(iges_genpoint3Handle p);

    IGES_CoedgeTagHandle m_coedge;
    IGES_VertexTagHandle m_start;
    IGES_VertexTagHandle m_end;
};
