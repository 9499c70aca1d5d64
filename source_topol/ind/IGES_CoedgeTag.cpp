#include "IGES_CoedgeTag.h"

#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "IGES_Def.h"
#include "IGES_EdgeTag.h"
#include "IGES_FaceTag.h"
#include "IGES_LoopTag.h"
#include "IGES_ShellTag.h"
#include "IGES_System.h"
#include "IGES_TopolFace.h"
#include "IGES_VertexTag.h"
#include "ZEMOBox.h"
#include "iges_abort.h"
#include "iges_basecurve.h"
#include "iges_curvetag.h"
#include "iges_edgelist_504.h"
#include "iges_line_110.h"
#include "iges_pcurvetag.h"
#include "iges_vertlist_502.h"

#include <algorithm>

namespace {

constexpr int kCopiousType = 106;

bool near(const ZEMOPoint3D& a, const ZEMOPoint3D& b, double tolerance)
{
    return ZEMOPoint(a).IsWithinTolerance(ZEMOPoint(b), tolerance);
}

// The links a newly built coedge ends with: previous `prev`, no next, no partner.
void closeLinks(IGES_CoedgeTag& coedge, const IGES_CoedgeTagHandle& prev)
{
    coedge.setPrev(prev);
    coedge.setNext(IGES_CoedgeTagHandle());
    coedge.setPartner(IGES_CoedgeTagHandle());
}

} // namespace

IGES_CoedgeTag::IGES_CoedgeTag() = default;

IGES_CoedgeTag::IGES_CoedgeTag(const IGES_LoopTagHandle& loop, bool sense) : m_loop(loop), m_sense(sense), m_valid(true)
{
}

IGES_CoedgeTag::IGES_CoedgeTag(const IGES_CoedgeTag& other)
    : IGES_EntityTag(other), m_loop(other.m_loop), m_edge(other.m_edge), m_pcurve(other.m_pcurve),
      m_next(other.m_next), m_prev(other.m_prev), m_partner(other.m_partner), m_sense(other.m_sense),
      m_valid(other.m_valid)
{
}

IGES_CoedgeTag::~IGES_CoedgeTag() = default;

IGES_CoedgeTagHandle IGES_CoedgeTag::self() const
{
    return IGES_CoedgeTagHandle(const_cast<IGES_CoedgeTag*>(this));
}

ZEMOSequenceBaseCurveHandle IGES_CoedgeTag::pcurveOf(iges_curveHandle c2, bool convertCopious)
{
    if (!c2.IsValid())
        return ZEMOSequenceBaseCurveHandle();
    if (convertCopious && c2->entity_id() == kCopiousType)
        c2 = makeSplineFromCopious(c2.get());
    return ZEMOSequenceBaseCurveHandle(new IGES_PCurveTag(c2));
}

// ---- Construction ------------------------------------------------------------------------------

IGES_CoedgeTagHandle IGES_CoedgeTag::makeFromIgesCurves(iges_curve* c3, iges_curve* c2, const IGES_LoopTagHandle& loop,
                                                        const IGES_CoedgeTagHandle& prev, bool sense, bool makeG1)
{
    IGES_CoedgeTagHandle coedge(new IGES_CoedgeTag(loop, sense));
    try {
        if (c3)
            coedge->m_edge = IGES_EdgeTagHandle(new IGES_EdgeTag(c3, coedge, makeG1));
        if (c2)
            coedge->m_pcurve = pcurveOf(iges_curveHandle(c2), true);
    } catch (const kiges_Exception&) {
        // Go on with what was built.
    }
    coedge->makeEdgeIfNone();
    closeLinks(*coedge, prev);
    return coedge;
}

IGES_CoedgeTagHandle IGES_CoedgeTag::makeFromCurves(ZEMOSequenceBaseCurveHandle c3, ZEMOSequenceBaseCurveHandle c2,
                                                    const IGES_LoopTagHandle& loop, const IGES_CoedgeTagHandle& prev,
                                                    bool sense, bool makeG1)
{
    IGES_CoedgeTagHandle coedge(new IGES_CoedgeTag(loop, sense));
    coedge->m_pcurve = c2;
    if (c3.IsValid())
        coedge->m_edge = IGES_EdgeTagHandle(new IGES_EdgeTag(c3, coedge, makeG1));
    else
        coedge->makeEdgeIfNone();
    closeLinks(*coedge, prev);
    return coedge;
}

IGES_CoedgeTagHandle IGES_CoedgeTag::makeOnSurfaceBoundary(ZEMOSequenceBaseCurveHandle c3, iges_curveHandle c2,
                                                           const IGES_LoopTagHandle& loop,
                                                           const IGES_CoedgeTagHandle& prev, bool sense, bool makeG1)
{
    IGES_CoedgeTagHandle coedge(new IGES_CoedgeTag(loop, sense));
    try {
        coedge->m_pcurve = pcurveOf(c2, true);
        if (c3.IsValid())
            coedge->m_edge = IGES_EdgeTagHandle(new IGES_EdgeTag(c3, coedge, makeG1));
    } catch (const kiges_Exception&) {
        // Go on with what was built.
    }
    if (!c3.IsValid())
        coedge->makeEdgeIfNone();
    closeLinks(*coedge, prev);
    return coedge;
}

IGES_CoedgeTagHandle IGES_CoedgeTag::makeUse(iges_curveHandle c2, const IGES_LoopTagHandle& loop, int orientation,
                                             const std::function<IGES_EdgeTagHandle(IGES_CoedgeTag&)>& edgeOf)
{
    IGES_CoedgeTagHandle coedge(new IGES_CoedgeTag(loop, true));
    try {
        coedge->m_edge = edgeOf(*coedge);
        coedge->m_pcurve = pcurveOf(c2, false);
    } catch (const kiges_Exception&) {
        // Go on with what was built.
    }
    coedge->m_sense = coedge->m_edge.IsValid() ? orientation != 0 : true;
    return coedge;
}

IGES_CoedgeTagHandle IGES_CoedgeTag::makeFromEdgeUse(iges_curveHandle c2, const IGES_LoopTagHandle& loop,
                                                     iges_edgelist_504Handle list, int index, int orientation,
                                                     const IGES_CoedgeTagHandle& prev)
{
    const IGES_CoedgeTagHandle coedge =
        makeUse(c2, loop, orientation, [&](IGES_CoedgeTag& c) { return c.get_IGES_EdgeTag(list, index); });
    // Partners run opposite ways round their edge when their faces are taken with their own
    // senses: a face that lies against its surface has its loops run the other way round.
    const IGES_CoedgeTagHandle partner = coedge->m_partner;
    if (partner.IsValid() && partner->senseInShell() == coedge->senseInShell()) {
        IGES_System::getSink() << "Warning: Coedge and its partner have the same sense, EdgeList index " << index
                               << "...." << ZEMOStreamFormatter::endl;
    }
    coedge->setPrev(prev);
    coedge->setNext(IGES_CoedgeTagHandle());
    return coedge;
}

IGES_CoedgeTagHandle IGES_CoedgeTag::makeFromVertexUse(iges_curveHandle c2, const IGES_LoopTagHandle& loop,
                                                       iges_vertlist_502Handle list, int index, int orientation,
                                                       const IGES_CoedgeTagHandle&)
{
    return makeUse(c2, loop, orientation, [&](IGES_CoedgeTag& c) { return c.get_IGES_VertexTag(list, index); });
}

IGES_CoedgeTagHandle IGES_CoedgeTag::makeFromPoints(iges_genpoint3 a, iges_genpoint3 b, iges_genpoint2Handle qa,
                                                    iges_genpoint2Handle qb, const IGES_LoopTagHandle& loop,
                                                    const IGES_CoedgeTagHandle& prev, bool)
{
    IGES_CoedgeTagHandle coedge(new IGES_CoedgeTag(loop, true));
    const ZEMOPoint3D pa(a.x(), a.y(), a.z());
    const ZEMOPoint3D pb(b.x(), b.y(), b.z());
    if ((pb - pa).Length() < Hb_Def::FuzzPos) {
        coedge->m_valid = false;
        return coedge;
    }
    try {
        coedge->m_edge = IGES_EdgeTagHandle(new IGES_EdgeTag(a, b, coedge, false));
    } catch (const kiges_Exception&) {
        coedge->m_edge = IGES_EdgeTagHandle();
        coedge->m_sense = true;
    }
    try {
        if (qa.IsValid() && qb.IsValid()) {
            const iges_genpoint3 s(qa->x(), qa->y(), 0.0);
            const iges_genpoint3 e(qb->x(), qb->y(), 0.0);
            coedge->m_pcurve = pcurveOf(iges_curveHandle(new iges_line_110(s, e, nullptr)), false);
        }
    } catch (const kiges_Exception&) {
        // Go on without the parameter curve.
    }
    coedge->makeEdgeIfNone();
    coedge->setPrev(prev);
    coedge->setNext(IGES_CoedgeTagHandle());
    return coedge;
}

void IGES_CoedgeTag::makeEdgeIfNone() const
{
    if (m_edge.IsValid())
        return;
    const IGES_PCurveTag* pcurve = IGES_PCurveTag::getTagPointer(m_pcurve);
    if (!pcurve || !pcurve->getHbCurve().IsValid())
        return;
    const IGES_SurfaceTagHandle surface = IGES_surfaceOfFace(getFace());
    if (!surface.IsValid())
        return;
    // The parameter curves are still in the surface entity's parameters while the face builds
    // its loops: the surface's maps take them to the host surface's.
    const Hb_BiLinMap toHost = IGES_entityToHostMap(*surface);
    const Hb_Domain d = pcurve->getDomain();
    const ZEMOPoint3D p0 = surface->eval(toHost.apply(pcurve->eval(d.low())));
    const ZEMOPoint3D p1 = surface->eval(toHost.apply(pcurve->eval(d.high())));
    m_edge = IGES_EdgeTagHandle(new IGES_EdgeTag(self(), iges_curveHandle(), iges_genpoint3(p0.x(), p0.y(), p0.z()),
                                                 iges_genpoint3(p1.x(), p1.y(), p1.z())));
}

IGES_EdgeTagHandle IGES_CoedgeTag::get_IGES_EdgeTag(iges_edgelist_504Handle list, int index)
{
    IGES_EdgeTagHandle edge;
    try {
        edge = IGES_ShellTag::edgeListMap.find(list, index);
        if (edge.IsValid()) {
            const IGES_CoedgeTagHandle first = edge->getCoedge();
            IGES_CoedgeTagHandle c = first;
            if (c.IsValid()) {
                // Walk to the place next to a coedge of the opposite sense: after c when c's
                // sense differs from this coedge's and its partner's equals it.
                IGES_CoedgeTagHandle p = c->getPartner();
                ZEMODynamicArray<IGES_CoedgeTagHandle> met;
                while (p.IsValid() && !(p == first)) {
                    if (c->isForward() != isForward() && p->isForward() == c->isForward())
                        break;
                    bool seen = false;
                    for (int i = 0; i < met.Count() && !seen; ++i)
                        seen = met[i] == p;
                    if (seen)
                        break; // a ring that runs back into its middle
                    met.Add(c);
                    c = p;
                    p = c->getPartner();
                }
                m_partner = c->getPartner().IsValid() ? c->getPartner() : first;
                c->setPartner(self());
            } else {
                edge->setCoedge(self());
            }
            return edge;
        }
        if (list.IsValid()) {
            edge = IGES_EdgeTagHandle(new IGES_EdgeTag(self(), list->get_curve(index), list->get_start_vert(index),
                                                       list->get_end_vert(index)));
            m_partner = IGES_CoedgeTagHandle();
            IGES_ShellTag::edgeListMap.add(list, edge, index);
        }
    } catch (const kiges_Exception&) {
        // The edge found or made so far.
    }
    return edge;
}

IGES_EdgeTagHandle IGES_CoedgeTag::get_IGES_VertexTag(iges_vertlist_502Handle list, int index)
{
    if (!list.IsValid())
        return IGES_EdgeTagHandle();
    const iges_genpoint3Handle point = list->get_vertex(index);
    return IGES_EdgeTagHandle(new IGES_EdgeTag(self(), iges_curveHandle(), point, point));
}

// ---- Queries and updates -----------------------------------------------------------------------

iges_entityHandle IGES_CoedgeTag::getIGESEntity() const
{
    const IGES_PCurveTag* tag = IGES_PCurveTag::getTagPointer(m_pcurve);
    return tag ? iges_entityHandle(tag->getCurve().get()) : iges_entityHandle();
}

Hb_Domain IGES_CoedgeTag::getPcrvDomain() const
{
    const IGES_PCurveTag* tag = IGES_PCurveTag::getTagPointer(m_pcurve);
    return tag ? tag->getDomain() : Hb_Domain(0, 0.0, 0.0, Hb_Def::FuzzKnot);
}

Hb_Region::preferedCurve IGES_CoedgeTag::getPreferedForm() const
{
    return m_loop.IsValid() ? m_loop->getTrimCrvPref() : Hb_Region::PREFER_NONE;
}

void IGES_CoedgeTag::setEdge(IGES_EdgeTagHandle e)
{
    if (e.IsValid())
        m_edge = e;
}

void IGES_CoedgeTag::setNext(const IGES_CoedgeTagHandle& c)
{
    m_next = c;
    if (c.IsValid() && !c->m_prev.IsValid())
        c->m_prev = self();
}

void IGES_CoedgeTag::setPrev(const IGES_CoedgeTagHandle& c)
{
    m_prev = c;
    if (c.IsValid() && !c->m_next.IsValid())
        c->m_next = self();
}

void IGES_CoedgeTag::setPartner(const IGES_CoedgeTagHandle& c)
{
    m_partner = c;
    if (c.IsValid() && !c->m_partner.IsValid())
        c->m_partner = self();
}

bool IGES_CoedgeTag::senseInShell() const
{
    const IGES_FaceTagHandle face = getFace();
    const bool faceForward = face.IsValid() ? face->isForward() : true;
    return isForward() == faceForward;
}

IGES_FaceTagHandle IGES_CoedgeTag::getFace() const
{
    return m_loop.IsValid() ? m_loop->getFace() : IGES_FaceTagHandle();
}

IGES_VertexTagHandle IGES_CoedgeTag::startVertex() const
{
    makeEdgeIfNone();
    if (!m_edge.IsValid())
        return IGES_VertexTagHandle();
    return isForward() ? m_edge->getStartVertex() : m_edge->getEndVertex();
}

IGES_VertexTagHandle IGES_CoedgeTag::endVertex() const
{
    makeEdgeIfNone();
    if (!m_edge.IsValid())
        return IGES_VertexTagHandle();
    return isForward() ? m_edge->getEndVertex() : m_edge->getStartVertex();
}

Hb_Domain IGES_CoedgeTag::getDomain() const
{
    if (m_edge.IsValid() && m_edge->getCurve().IsValid()) {
        const Hb_Domain d = m_edge->getDomain();
        return m_sense ? d : d.apply(Hb_LinMap(-1.0, 0.0));
    }
    return getPcrvDomain();
}

ZEMOPoint2D IGES_CoedgeTag::getStartPoint() const
{
    const IGES_PCurveTag* tag = IGES_PCurveTag::getTagPointer(m_pcurve);
    return tag ? tag->eval(getDomain().low()) : ZEMOPoint2D();
}

ZEMOPoint2D IGES_CoedgeTag::getEndPoint() const
{
    const IGES_PCurveTag* tag = IGES_PCurveTag::getTagPointer(m_pcurve);
    return tag ? tag->eval(getDomain().high()) : ZEMOPoint2D();
}

void IGES_CoedgeTag::reverse()
{
    m_sense = !m_sense;
    if (IGES_PCurveTag* tag = IGES_PCurveTag::getTagPointer(m_pcurve))
        tag->reverse();
}

void IGES_CoedgeTag::reparamPCurve()
{
    IGES_PCurveTag* tag = IGES_PCurveTag::getTagPointer(m_pcurve);
    if (!tag || !m_edge.IsValid() || !m_edge->getCurve().IsValid())
        return;
    const Hb_Domain d = m_edge->getDomain();
    if (!(d.low() + Hb_Def::FuzzReal < d.high()))
        return;
    if (m_sense)
        tag->setParams(d.low(), d.high());
    else
        tag->setParams(-d.high(), -d.low());
}

ZEMOCurve2DHandle IGES_CoedgeTag::wrappedPCurve() const
{
    if (!IGES_PCurveTag::getTagPointer(m_pcurve))
        return ZEMOCurve2DHandle();
    return ZEMOCurve2D::Make(ZEMOBaseCurve2DHandle(new IGES_BasePCurve(m_pcurve)), Hb_LinMap(1.0, 0.0));
}

iges_ent_infoHandle IGES_CoedgeTag::getIGESInfo() const
{
    const iges_entityHandle entity = getIGESEntity();
    return entity.IsValid() ? entity->getIGESInfo() : iges_ent_infoHandle();
}

void IGES_CoedgeTag::unHook()
{
    m_loop = IGES_LoopTagHandle();
    m_next = IGES_CoedgeTagHandle();
    m_prev = IGES_CoedgeTagHandle();
    m_partner = IGES_CoedgeTagHandle();
    if (m_edge.IsValid())
        m_edge->unHook();
}

// ---- The sense test ----------------------------------------------------------------------------

bool IGES_CoedgeTag::correctCoedgeEdgeSense(const IGES_EdgeTagHandle& edgeArg, bool& pointLike, bool& senseWrong)
{
    pointLike = false;
    const IGES_PCurveTag* pcurve = IGES_PCurveTag::getTagPointer(m_pcurve);
    if (!pcurve)
        return false;
    const double tol = IGES_Def::tolerance;
    const double stol = IGES_Def::surftolerance;

    // Four samples of the parameter curve; the fourth, a small step past the middle, stays on
    // the curve's domain.
    const Hb_Domain pd = pcurve->getDomain();
    const double t0 = pd.low();
    const double t1 = pd.high();
    const double tm = (t0 + t1) * 0.5;
    const double tm2 = std::min(std::max(tm + tol, std::min(t0, t1)), std::max(t0, t1));
    const ZEMOPoint2D q0 = pcurve->eval(t0);
    const ZEMOPoint2D q1 = pcurve->eval(t1);
    const ZEMOPoint2D qm = pcurve->eval(tm);
    const ZEMOPoint2D qm2 = pcurve->eval(tm2);

    // The face has taken its parameter curves to the host surface's parameters, so the
    // surface entity's parameter box is taken there too.
    const IGES_SurfaceTagHandle surface = IGES_surfaceOfFace(getFace());
    if (!surface.IsValid() || !surface->getSurface().IsValid())
        return false;
    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
    surface->getSurface()->getBounds(&umin, &umax, &vmin, &vmax);
    Hb_Domain ud = Hb_Domain(std::min(umin, umax), std::max(umin, umax), Hb_Def::FuzzKnot).apply(surface->getUMap());
    Hb_Domain vd = Hb_Domain(std::min(vmin, vmax), std::max(vmin, vmax), Hb_Def::FuzzKnot).apply(surface->getVMap());
    ud.expand(0.001);
    vd.expand(0.001);
    const Hb_Span box(ud, vd);
    auto spanOf = [](const ZEMOPoint2D& a, const ZEMOPoint2D& b) {
        Hb_Span s;
        s.extend(a);
        s.extend(b);
        return s;
    };
    if (!box.isInside(spanOf(q0, q1)) || !box.isInside(spanOf(qm, qm2)))
        return false;

    const ZEMOPoint3D p0 = surface->eval(q0);
    const ZEMOPoint3D p1 = surface->eval(q1);
    const ZEMOPoint3D pm = surface->eval(qm);
    const ZEMOPoint3D pm2 = surface->eval(qm2);

    const IGES_EdgeTagHandle e = edgeArg.IsValid() ? edgeArg : m_edge;
    if (!e.IsValid())
        return false;
    const IGES_CurveTag* curve = IGES_CurveTag::getTagPointer(e->getCurve());
    if (!curve)
        return false;
    const IGES_VertexTagHandle startV = e->getStartVertex();
    const IGES_VertexTagHandle endV = e->getEndVertex();
    if (!startV.IsValid() || !endV.IsValid())
        return false;
    const ZEMOPoint3D v0 = startV->getPoint();
    const ZEMOPoint3D v1 = endV->getPoint();
    const Hb_Domain ed = e->getDomain();

    if (near(p0, p1, tol) && near(p0, pm, tol) && near(p0, pm2, tol)) {
        pointLike = true;
        const ZEMOPoint3D q = curve->eval(ed.mid());
        return near(v0, q, tol) && near(v0, v1, tol);
    }

    // Which ends match decides the answer once the middle lies on the curve; when no case can
    // hold, the answer is false whatever the curve's middle does, so the box and the inversion
    // (the costly part) are left out.
    const bool bothClosed = near(p0, p1, tol) && near(v0, v1, tol);
    const bool sameEnds = near(p0, v0, tol) && near(p1, v1, tol);
    const bool swappedEnds = near(p0, v1, tol) && near(p1, v0, tol);
    if (!bothClosed && !sameEnds && !swappedEnds)
        return false;

    ZEMOBox3D curveBox;
    curve->GetBoundingBox(ed, curveBox);
    curveBox.Enlarge(0.1 * curveBox.Diagonal());
    if (curveBox.IsEmpty() || !curveBox.Contains(pm))
        return false;
    const double t = curve->invert(pm);
    ZEMOCurveDerivatives3D derivatives(2);
    const ZEMOPoint3D q = curve->eval(t, &derivatives);
    if (!near(q, pm, stol))
        return false;
    const double d = (pm2 - pm).ScalarProduct(derivatives.firstDerivative());

    if (bothClosed)
        senseWrong = (d > -Hb_Def::FuzzPos) != isForward();
    else
        senseWrong = sameEnds ? !isForward() : isForward();
    return true;
}
