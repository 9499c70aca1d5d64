#include "IGES_EdgeTag.h"

#include "IGES_ShellTag.h"
#include "IGES_VertexTag.h"
#include "iges_genpoint.h"

IGES_EdgeTag::IGES_EdgeTag() = default;

IGES_EdgeTag::IGES_EdgeTag(const IGES_EdgeTag& other)
    : IGES_EntityTag(other), m_coedge(other.m_coedge), m_start(other.m_start), m_end(other.m_end)
{
}

IGES_EdgeTag::~IGES_EdgeTag() = default;

IGES_EntityTag::TypeEnm IGES_EdgeTag::getType() const
{
    return EDGE_TYPE;
}

void IGES_EdgeTag::unHook()
{
    m_coedge = IGES_CoedgeTagHandle();
    if (m_start.IsValid())
        m_start->unHook();
    if (m_end.IsValid())
        m_end->unHook();
}

namespace {

// The vertex stored for `key` (a position or a point object) records `edge`; without one a
// new vertex recording `edge` is stored for `key`.
template <class Key>
IGES_VertexTagHandle shareVertex(const IGES_EdgeTagHandle& edge, const Key& key)
{
    IGES_VertexTagHandle vertex = IGES_ShellTag::vertMap.find(key);
    if (vertex.IsValid()) {
        vertex->setEdge(edge);
        return vertex;
    }
    vertex = IGES_VertexTagHandle(new IGES_VertexTag(edge, key));
    IGES_ShellTag::vertMap.add(key, vertex);
    return vertex;
}

} // namespace

IGES_VertexTagHandle IGES_EdgeTag::get_IGES_VertexTag(const iges_genpoint3& p)
{
    return shareVertex(IGES_EdgeTagHandle(this), p);
}

IGES_VertexTagHandle IGES_EdgeTag::get_IGES_VertexTag(iges_genpoint3Handle p)
{
    return shareVertex(IGES_EdgeTagHandle(this), p);
}
