// The edge's private vertex placement, reached by the topology tests. One definition for
// every test file, since the edge names this struct as its friend.
#pragma once

#include "IGES_EdgeTag.h"
#include "iges_genpoint.h"

#include <functional>

struct IGES_TopolTestAccess {
    // The edge's vertex lookups: its constructors call them.
    static IGES_VertexTagHandle byPosition(IGES_EdgeTag& edge, const iges_genpoint3& p)
    {
        return edge.get_IGES_VertexTag(p);
    }
    static IGES_VertexTagHandle byPoint(IGES_EdgeTag& edge, iges_genpoint3Handle p) { return edge.get_IGES_VertexTag(p); }
    // The vertices of an edge without a usable curve, from a parameter curve on a surface.
    static bool verticesOnSurface(IGES_EdgeTag& edge, const ZEMOSequenceBaseCurveHandle& pcurve,
                                  const std::function<ZEMOPoint3D(const ZEMOPoint2D&)>& surfacePoint)
    {
        return edge.verticesOnSurface(pcurve, surfacePoint);
    }
};
