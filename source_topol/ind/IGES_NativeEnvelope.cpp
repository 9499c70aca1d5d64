// The native envelope, regions and contours (see IGES_NativeEnvelope.h), and the document's
// collection of envelopes.
#include "IGES_NativeEnvelope.h"

#include "IGES_BodyTag.h"
#include "IGES_CoedgeTag.h"
#include "IGES_DocTraits.h"
#include "IGES_EdgeTag.h"
#include "IGES_FaceTag.h"
#include "IGES_LoopTag.h"
#include "IGES_VertexTag.h"

namespace {

ZEMOPoint3D pointOf(const IGES_VertexTagHandle& v) { return v ? v->getPoint() : ZEMOPoint3D(); }

/// The edge's host curve as the coedge runs it: for a reversed coedge the curve at t is the
/// edge's curve at -t, so that over the coedge's (negated) domain it runs from the coedge's
/// start to its end.
ZEMOCurve3DHandle curveOf(const IGES_CoedgeTag& c)
{
    const IGES_EdgeTagHandle e = c.getEdge();
    const ZEMOCurve3DHandle curve = e ? e->wrappedCurve() : ZEMOCurve3DHandle();
    if (!curve || c.isForward())
        return curve;
    return ZEMOCurve3D::Make(curve->getBase(), Hb_LinMap(-curve->getMap().scale(), curve->getMap().offset()));
}

} // namespace

ZEMODynamicArray<Hb_RegionHandle> IGES_NativeEnvelope::getRegionList() const
{
    ZEMODynamicArray<Hb_RegionHandle> regions;
    if (!m_body)
        return regions;
    // A sheet offers its trimmed faces; getFaces answers only a solid's.
    for (const ZEMODynamicArray<IGES_FaceTagHandle>& faces : {m_body->getFaces(), m_body->getTrimFaces()})
        for (const IGES_FaceTagHandle& f : faces)
            if (f)
                regions.Add(Hb_RegionHandle(new IGES_NativeRegion(f)));
    return regions;
}

IGES_NativeRegion::IGES_NativeRegion(const IGES_FaceTagHandle& face) : m_face(face)
{
    if (!m_face)
        return;
    for (const IGES_LoopTagHandle& loop : m_face->getLoops()) {
        ZEMODynamicArray<Hb_JordonHandle> chain;
        if (loop)
            for (const IGES_CoedgeTagHandle& c : loop->getCoedges()) {
                if (!c)
                    continue;
                m_surface = m_face->wrappedSurface();
                chain.Add(Hb_JordonHandle(new Hb_Jordon(curveOf(*c), c->getDomain(),
                                                        pointOf(c->startVertex()), pointOf(c->endVertex()), m_surface,
                                                        c->wrappedPCurve(), c.get())));
            }
        m_chains.Add(chain);
    }
}

ZEMODynamicArray<Hb_ContourHandle> IGES_NativeRegion::getContours() const
{
    ZEMODynamicArray<Hb_ContourHandle> contours;
    for (const ZEMODynamicArray<Hb_JordonHandle>& chain : m_chains)
        contours.Add(Hb_ContourHandle(new IGES_NativeContour(chain)));
    return contours;
}

Hb_Span IGES_NativeRegion::getSpan() const
{
    return m_face ? m_face->getSpan() : Hb_Span();
}

Hb_Surface3Handle IGES_NativeRegion::getSurface() const
{
    return m_surface && m_surface->isDefined() ? m_surface : Hb_Surface3Handle();
}

Hb_EnvelopeHandle IGES_BodyTag::getEnvelope() const
{
    // Callers reach the body through a handle, so this one only raises its count.
    return Hb_EnvelopeHandle(new IGES_NativeEnvelope(IGES_BodyTagHandle(const_cast<IGES_BodyTag*>(this))));
}

ZEMODynamicArray<Hb_EnvelopeHandle> IGES_DocTraits::getEnvelope(ZEMODynamicArray<IGES_BodyTagHandle> bodies)
{
    ZEMODynamicArray<Hb_EnvelopeHandle> envelopes(10);
    for (const IGES_BodyTagHandle& b : bodies)
        envelopes.Add(b ? b->getEnvelope() : Hb_EnvelopeHandle());
    return envelopes;
}
