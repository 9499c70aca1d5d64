/*
 * Looks up a face's surface tag without dereferencing an empty face handle.
 */
#include "IGES_TopolFace.h"

#include "IGES_FaceTag.h"

IGES_SurfaceTagHandle IGES_surfaceOfFace(const IGES_FaceTagHandle& face)
{
    return face.IsValid() ? face->getSurface() : IGES_SurfaceTagHandle();
}
