// What the coedge and loop tags read of their face: its surface tag and the map from the
// surface entity's parameters to the host surface's.
#pragma once

#include "Hb_Domain.h"
#include "IGES_TopolHandles.h"
#include "iges_surfacetag.h"

/// The face's surface tag; empty for an empty face or a face without one.
IGES_SurfaceTagHandle IGES_surfaceOfFace(const IGES_FaceTagHandle& face);

/// The map of the parameter plane that takes the surface entity's (u, v) to the host
/// surface's: the surface tag's u and v maps.
inline Hb_BiLinMap IGES_entityToHostMap(const IGES_SurfaceTag& surface)
{
    return Hb_BiLinMap(Hb_LinMapExt(surface.getUMap(), true), Hb_LinMapExt(surface.getVMap(), false));
}
