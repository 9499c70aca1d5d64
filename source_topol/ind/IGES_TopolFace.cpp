#include "IGES_TopolFace.h"

IGES_SurfaceTagHandle IGES_surfaceOfFace(const IGES_FaceTagHandle& face)
{
    (void)face;
    return IGES_SurfaceTagHandle();
}
