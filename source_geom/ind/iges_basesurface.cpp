#include "iges_basesurface.h"

IGES_BaseSurface::~IGES_BaseSurface()
{
    m_tag = IGES_SurfaceTagHandle();
}

void IGES_BaseSurface::traverse(Hb_SurfaceCallback3* callback) const
{
    if (m_tag.IsValid())
        m_tag->traverse(callback);
}

Hb_BaseSurface3Handle IGES_BaseSurface::copy() const
{
    return Hb_BaseSurface3Handle(new IGES_BaseSurface(tag().copy()));
}

const IGES_SurfaceTag& IGES_BaseSurface::tag() const
{
    // Never handed out as a handle, so its count never drops to zero.
    static const IGES_SurfaceTag none;
    return m_tag.IsValid() ? *m_tag : none;
}
