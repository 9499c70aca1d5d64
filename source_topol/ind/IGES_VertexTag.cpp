/*
 * Keeps a vertex of the topology: its position, held both as a host point and as an IGES point,
 * and the edges that meet there. The edge list holds handles, so vertex and edges can keep each
 * other alive until removeEdge takes out one edge or unHook takes out all. A vertex made from a
 * 116 entity keeps that entity and takes no position from it.
 */
#include "IGES_VertexTag.h"

#include "iges_entity.h"

IGES_VertexTag::IGES_VertexTag() = default;

// The point is copied into a new iges_genpoint3, so a later apply leaves the caller's point where
// it was.
IGES_VertexTag::IGES_VertexTag(const IGES_EdgeTagHandle& edge, const iges_genpoint3& p)
    : m_igesPoint(new iges_genpoint3(p)), m_point(p.x(), p.y(), p.z())
{
    m_edges.Add(edge);
}

IGES_VertexTag::IGES_VertexTag(const IGES_EdgeTagHandle& edge, iges_genpoint3Handle p)
    : IGES_VertexTag(edge, iges_genpoint3(p))
{
}

IGES_VertexTag::IGES_VertexTag(iges_entityHandle e)
{
    if (e.IsValid() && e->entity_id() == 116)
        m_pointEntity = e;
}

IGES_VertexTag::IGES_VertexTag(const IGES_VertexTag& other)
    : IGES_EntityTag(other), m_igesPoint(other.m_igesPoint), m_point(other.m_point), m_edges(other.m_edges),
      m_pointEntity(other.m_pointEntity)
{
}

IGES_VertexTag::~IGES_VertexTag() = default;

iges_entityHandle IGES_VertexTag::getIGESEntity() const
{
    return m_pointEntity;
}

IGES_EdgeTagHandle IGES_VertexTag::getEdgeAt(int i) const
{
    if (i < 0 || i >= m_edges.Count())
        return IGES_EdgeTagHandle();
    return m_edges[i];
}

ZEMODynamicArray<IGES_FaceTagHandle> IGES_VertexTag::getFaces() const
{
    return ZEMODynamicArray<IGES_FaceTagHandle>();
}

int IGES_VertexTag::indexOf(const IGES_EdgeTagHandle& e) const
{
    for (int i = 0; i < m_edges.Count(); ++i) {
        if (m_edges[i] == e)
            return i;
    }
    return -1;
}

void IGES_VertexTag::setEdge(const IGES_EdgeTagHandle& e)
{
    // Refusing duplicates keeps each edge to one entry, so a closed edge that starts and ends here
    // is listed once and a single removeEdge takes it out fully.
    if (e.IsValid() && indexOf(e) < 0)
        m_edges.Add(e);
}

bool IGES_VertexTag::removeEdge(const IGES_EdgeTagHandle& e)
{
    if (!e.IsValid())
        return false;
    const int index = indexOf(e);
    if (index < 0)
        return false;
    m_edges.RemoveAt(index);
    return true;
}

void IGES_VertexTag::apply(const ZEMOMorph3D& m)
{
    m_point = m.Apply(m_point);
    // The IGES position moves by the same map: a 124 made from the morph places a point at
    // t + s A p, which is the morph's own image.
    if (m_igesPoint.IsValid()) {
        const ZEMOPoint3D p = m.Apply(ZEMOPoint3D(m_igesPoint->x(), m_igesPoint->y(), m_igesPoint->z()));
        m_igesPoint->set_geometry(p.x(), p.y(), p.z());
    }
}

void IGES_VertexTag::unHook()
{
    // Taken out first: releasing an edge may run code that looks at this vertex again.
    ZEMODynamicArray<IGES_EdgeTagHandle> edges;
    // After the swap m_edges is already empty; the handles are released when the local list goes
    // out of scope.
    edges.swap(m_edges);
}

void IGES_VertexTag::fetchCoedgeGroup(IGES_CoedgeTagHandle, ZEMOHashList<IGES_CoedgeTagHandle>) const {}

void IGES_VertexTag::fetchIncidentCoedgeList(ZEMOHashList<IGES_CoedgeTagHandle>) const {}
