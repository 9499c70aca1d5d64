// The vertex tag: a position of the read-side B-rep with the edges that meet there.
//
// Vertices come into being while edges are built: each edge end is looked up first in the
// shared vertex map (IGES_ShellTag::vertMap), by position or by 502 vertex-list point, so that
// the edges of one shell, sheet face or wire that end at the same place share one vertex
// (IGES_EdgeTag::get_IGES_VertexTag). A second kind of vertex stands for a point entity 116
// and carries its attributes; it has no position of its own.
//
// The vertex holds its incident edges and each edge holds its vertices: unHook empties the
// vertex's edge list and so breaks that cycle before the last outside handles go.
//
// Virtual operations, in slot order: the destructor; the reference-count operations;
// getType (the base's: any other tag); setAttribs (the base's); getIGESEntity (the point
// entity).
#pragma once

#include "IGES_EntityTag.h"
#include "IGES_TopolHandles.h"
#include "ZEMODynamicArray.h"
#include "ZEMOGeom.h"
#include "ZEMOHashMap.h"
#include "iges_genpoint.h"

class ZEMOMorph3D;

/// A vertex of the read-side B-rep.
class IGES_VertexTag : public IGES_EntityTag {
public:
    /// A vertex at `p` (copied into a point of its own) that records `edge` as incident. The
    /// edge is recorded even when empty: a lone point's vertex has one empty entry.
    IGES_VertexTag(const IGES_EdgeTagHandle& edge, const iges_genpoint3& p);
    /// The same from a point handle; the point is copied, not shared (an empty handle gives
    /// the unset point).
    IGES_VertexTag(const IGES_EdgeTagHandle& edge, iges_genpoint3Handle p);
    /// A vertex standing for the point entity `e` when it is a 116; any other entity is not
    /// kept. No position, no edge.
    explicit IGES_VertexTag(iges_entityHandle e);
    /// Member-wise copy: the IGES position and the point entity shared, the edge list a new
    /// list of the same handles.
    IGES_VertexTag(const IGES_VertexTag& other);
    IGES_VertexTag& operator=(const IGES_VertexTag&) = delete;
    ~IGES_VertexTag() override;

    /// The point entity this vertex stands for, or an empty handle.
    iges_entityHandle getIGESEntity() const override;

    /// The host position.
    ZEMOPoint3D getPoint() const { return m_point; }
    /// Replaces the host position only; the IGES position stays as it was.
    void setPoint(const ZEMOPoint3D& point) { m_point = point; }
    /// The IGES position (an empty handle for a point-entity vertex).
    iges_genpoint3Handle getIgesPoint() const { return m_igesPoint; }

    int getNumberOfEdges() const { return m_edges.Count(); }
    /// Incident edge `i`; an empty handle outside 0 to count - 1.
    IGES_EdgeTagHandle getEdgeAt(int i) const;
    /// A new copy of the incident-edge list.
    ZEMODynamicArray<IGES_EdgeTagHandle> getEdges() const { return m_edges; }
    ZEMODynamicArray<IGES_EdgeTagHandle> getIncidentEdges() const { return m_edges; }
    /// Always a new empty list.
    ZEMODynamicArray<IGES_FaceTagHandle> getFaces() const;
    /// Appends `e` when it is not empty and not yet recorded.
    void setEdge(const IGES_EdgeTagHandle& e);
    /// Removes `e` from the list; false for an empty `e` or one not recorded.
    bool removeEdge(const IGES_EdgeTagHandle& e);
    /// Moves both positions by `m`.
    void apply(const ZEMOMorph3D& m);
    /// Empties the incident-edge list, releasing every edge.
    void unHook();
    /// Do nothing: a vertex keeps no coedges.
    void fetchCoedgeGroup(IGES_CoedgeTagHandle coedge, ZEMOHashList<IGES_CoedgeTagHandle> group) const;
    void fetchIncidentCoedgeList(ZEMOHashList<IGES_CoedgeTagHandle> list) const;

private:
    IGES_VertexTag();
    int indexOf(const IGES_EdgeTagHandle& e) const;

    iges_genpoint3Handle m_igesPoint;
    ZEMOPoint3D m_point;
    ZEMODynamicArray<IGES_EdgeTagHandle> m_edges;
    iges_entityHandle m_pointEntity;
};
