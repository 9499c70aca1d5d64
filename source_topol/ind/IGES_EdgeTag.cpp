/*
 * Ties a 3D curve to the vertices at its two ends and to the ring of coedges that use it. The
 * vertices come either from points handed to a constructor or from evaluating the curve at the
 * ends of its domain. In both cases they are looked up in the map IGES_ShellTag::vertMap, so edges
 * that meet at one key share one vertex tag. Queries for the host curve go through usableTag,
 * which treats a curve tag without a host curve as no curve at all.
 */
#include "IGES_EdgeTag.h"

#include "IGES_CoedgeTag.h"
#include "IGES_ShellTag.h"
#include "IGES_TopolFace.h"
#include "IGES_VertexTag.h"
#include "Hb_Def.h"
#include "iges_basecurve.h"
#include "iges_curvetag.h"
#include "iges_genpoint.h"
#include "iges_line_110.h"
#include "iges_pcurvetag.h"

namespace {

// IGES type number of copious data, a list of points. takeIgesCurve and setIgesCurve turn such an
// entity into a spline before wrapping it in a curve tag.
constexpr int kCopiousType = 106;

} // namespace

IGES_EdgeTag::IGES_EdgeTag() = default;

IGES_EdgeTag::IGES_EdgeTag(const IGES_EdgeTag& other)
    : IGES_EntityTag(other), m_coedge(other.m_coedge), m_start(other.m_start), m_end(other.m_end),
      m_curve(other.m_curve), m_straightLine(other.m_straightLine)
{
}

// The given points place the vertices, not the ends of the curve, so the edge has both vertices
// even when the curve is null.
IGES_EdgeTag::IGES_EdgeTag(const IGES_CoedgeTagHandle& c, iges_curveHandle curve, const iges_genpoint3& s,
                           const iges_genpoint3& e)
    : m_coedge(c)
{
    if (curve.IsValid())
        m_curve = new IGES_CurveTag(curve, false, false);
    m_start = get_IGES_VertexTag(s);
    m_end = get_IGES_VertexTag(e);
}

IGES_EdgeTag::IGES_EdgeTag(const IGES_CoedgeTagHandle& c, iges_curveHandle curve, iges_genpoint3Handle s,
                           iges_genpoint3Handle e)
    : m_coedge(c)
{
    if (curve.IsValid())
        m_curve = new IGES_CurveTag(curve, false, false);
    // Passing the handles picks the lookup by point object, where the constructor above looks up
    // by position.
    m_start = get_IGES_VertexTag(s);
    m_end = get_IGES_VertexTag(e);
}

IGES_EdgeTag::IGES_EdgeTag(const iges_genpoint3& a, const iges_genpoint3& b, IGES_CoedgeTagHandle c, bool)
    : m_coedge(c), m_straightLine(true)
{
    // The line is built from the same two points as the vertices, so curve and vertices agree at
    // both ends.
    m_curve = new IGES_CurveTag(iges_curveHandle(new iges_line_110(a, b, nullptr)), false, false);
    m_start = get_IGES_VertexTag(a);
    m_end = get_IGES_VertexTag(b);
}

IGES_EdgeTag::IGES_EdgeTag(iges_curve* curve, const IGES_CoedgeTagHandle& c, bool makeG1) : m_coedge(c)
{
    // With a null curve the edge keeps its coedge but has neither curve nor vertices.
    if (!curve)
        return;
    takeIgesCurve(iges_curveHandle(curve), makeG1);
    verticesAtCurveEnds();
}

IGES_EdgeTag::IGES_EdgeTag(ZEMOSequenceBaseCurveHandle sc, const IGES_CoedgeTagHandle& c, bool) : m_coedge(c)
{
    m_curve = sc;
    // usableTag reads m_curve, so the curve is stored first and dropped again if it has no host
    // curve; the vertices then stay null.
    if (!usableTag())
        m_curve = ZEMOSequenceBaseCurveHandle();
    verticesAtCurveEnds();
}

IGES_EdgeTag::IGES_EdgeTag(iges_curveHandle curve, bool makeG1)
{
    takeIgesCurve(curve, makeG1);
    verticesAtCurveEnds();
}

IGES_EdgeTag::~IGES_EdgeTag() = default;

IGES_EntityTag::TypeEnm IGES_EdgeTag::getType() const
{
    return EDGE_TYPE;
}

iges_entityHandle IGES_EdgeTag::getIGESEntity() const
{
    // Asks for the tag directly and not through usableTag, so the IGES entity is found even when
    // no host curve could be had from it.
    const IGES_CurveTag* tag = IGES_CurveTag::getTagPointer(m_curve);
    return tag ? iges_entityHandle(tag->getCurve().get()) : iges_entityHandle();
}

ZEMIResult IGES_EdgeTag::GetBoundingBox(ZEMOBox3D&) const
{
    return ZEMIResult();
}

IGES_CurveTag* IGES_EdgeTag::usableTag() const
{
    IGES_CurveTag* tag = IGES_CurveTag::getTagPointer(m_curve);
    return tag && tag->getHbCurve().IsValid() ? tag : nullptr;
}

ZEMODynamicArray<IGES_CoedgeTagHandle> IGES_EdgeTag::getCoedges() const
{
    // The edge knows only one coedge; the others are reached by following the partner links from
    // it.
    return IGES_walkPartnerRing(m_coedge, [](const IGES_CoedgeTagHandle& c) { return c->getPartner(); });
}

int IGES_EdgeTag::getNumberOfCoedges() const
{
    return getCoedges().Count();
}

IGES_CoedgeTagHandle IGES_EdgeTag::getCoedgeAt(int i) const
{
    // The ring is walked anew on each call, so a loop over the coedges does better to take
    // getCoedges once.
    return IGES_ringEntry(getCoedges(), i);
}

ZEMOSequenceBaseCurveHandle IGES_EdgeTag::getCurve() const
{
    return usableTag() ? m_curve : ZEMOSequenceBaseCurveHandle();
}

Hb_Domain IGES_EdgeTag::getDomain() const
{
    const IGES_CurveTag* tag = usableTag();
    return tag ? tag->getDomain() : Hb_Domain(0, 0.0, 0.0, Hb_Def::FuzzKnot);
}

void IGES_EdgeTag::takeIgesCurve(iges_curveHandle curve, bool makeG1)
{
    if (curve.IsValid() && curve->entity_id() == kCopiousType)
        curve = makeSplineFromCopious(curve.get());
    m_curve = new IGES_CurveTag(curve, false, makeG1);
}

void IGES_EdgeTag::verticesAt(const ZEMOPoint3D& s, const ZEMOPoint3D& e)
{
    m_start = get_IGES_VertexTag(iges_genpoint3(s.x(), s.y(), s.z()));
    m_end = get_IGES_VertexTag(iges_genpoint3(e.x(), e.y(), e.z()));
}

// Start is the point at the low end of the domain and end the one at the high end. Both are
// cleared first, so an edge whose curve is not usable is left without vertices rather than with
// old ones.
void IGES_EdgeTag::verticesAtCurveEnds()
{
    m_start = IGES_VertexTagHandle();
    m_end = IGES_VertexTagHandle();
    const IGES_CurveTag* tag = usableTag();
    if (!tag)
        return;
    const Hb_Domain d = tag->getDomain();
    verticesAt(tag->eval(d.low()), tag->eval(d.high()));
}

// Evaluates the parameter curve at its two domain ends and lifts each result to 3D through
// surfacePoint. A curve running from (0, 0) to (1, 0) puts the start at surfacePoint(0, 0) and the
// end at surfacePoint(1, 0). On false the vertices are unchanged.
bool IGES_EdgeTag::verticesOnSurface(const ZEMOSequenceBaseCurveHandle& pcurve,
                                     const std::function<ZEMOPoint3D(const ZEMOPoint2D&)>& surfacePoint)
{
    const IGES_PCurveTag* tag = IGES_PCurveTag::getTagPointer(pcurve);
    if (!tag || !tag->getHbCurve().IsValid())
        return false;
    const Hb_Domain d = tag->getDomain();
    verticesAt(surfacePoint(tag->eval(d.low())), surfacePoint(tag->eval(d.high())));
    return true;
}

void IGES_EdgeTag::setCurve(const ZEMOSequenceBaseCurveHandle& c)
{
    // The vertices are taken anew: the old ones forget this edge first, so that a vertex the
    // edge no longer ends at does not go on listing it.
    const IGES_EdgeTagHandle self(this);
    for (const IGES_VertexTagHandle& v : {m_start, m_end})
        if (v.IsValid())
            v->removeEdge(self);
    // The curve has to be in place before the vertices are taken, since verticesAtCurveEnds reads
    // m_curve.
    m_curve = c;
    verticesAtCurveEnds();
    if (usableTag() || !m_coedge.IsValid())
        return;
    // Without a curve the first coedge's parameter curve on its face's surface places them
    // (the face has already taken its parameter curves to the host surface's parameters).
    const IGES_SurfaceTagHandle surface = IGES_surfaceOfFace(m_coedge->getFace());
    if (surface.IsValid())
        verticesOnSurface(m_coedge->getPCurve(), [&surface](const ZEMOPoint2D& uv) { return surface->eval(uv); });
}

// Unlike setCurve this keeps the present vertices, and a null curve leaves the edge as it was. The
// handle is a reference, so a copious curve is replaced by its spline in the caller's handle too.
void IGES_EdgeTag::setIgesCurve(iges_curveHandle& c)
{
    if (!c.IsValid())
        return;
    if (c->entity_id() == kCopiousType)
        c = makeSplineFromCopious(c.get());
    m_curve = new IGES_CurveTag(c, false, false);
}

void IGES_EdgeTag::apply(const ZEMOMorph3D& m)
{
    if (IGES_CurveTag* tag = usableTag())
        tag->apply(m);
}

iges_ent_infoHandle IGES_EdgeTag::getIGESInfo() const
{
    const iges_entityHandle entity = getIGESEntity();
    return entity.IsValid() ? entity->getIGESInfo() : iges_ent_infoHandle();
}

ZEMOCurve3DHandle IGES_EdgeTag::wrappedCurve() const
{
    if (!usableTag())
        return ZEMOCurve3DHandle();
    return ZEMOCurve3D::Make(ZEMOBaseCurve3DHandle(new IGES_BaseCurve(m_curve)), Hb_LinMap(1.0, 0.0));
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
    // When two edges end at one key, the first call stores a new vertex and the second finds it
    // and records its own edge there as well.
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
