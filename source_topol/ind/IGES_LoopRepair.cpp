// Coedge repair of loops (see IGES_Repair.h).
#include "IGES_Repair.h"

#include "Hb_AnalyticSurfaces3.h"
#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "IGES_CoedgeTag.h"
#include "IGES_EdgeTag.h"
#include "IGES_FaceTag.h"
#include "IGES_LoopTag.h"
#include "IGES_System.h"
#include "IGES_VertexTag.h"
#include "Iges_BodyRepresentations.h"
#include "ZEMOGeom.h"
#include "ZEMOStreamFormatter.h"
#include "iges_curvetag.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// The texts handed to Hb_ErrMgr::raise: kUnknown for a state the algorithm does not expect,
// kUnsupported for a case it declines, kMalformed for input it cannot use. The code relies on
// raise not returning; after the raise for two missing vertices, junctionSphere would otherwise
// read the point of an empty handle.
const char* const kUnknown = "Unknown_Error";
const char* const kUnsupported = "Unsupported_Operation";
const char* const kMalformed = "Malformed_Data";

/// A unit seen forwards or backwards.
class UnitRef : public ZEMOReferenceCount {
public:
    // Reversal is only a view: the unit and its coedges stay as they are and just the start and
    // end vertices swap roles. The coedges are really turned round in buildLoopCoedges, once the
    // whole chain is known.
    UnitRef(const IGES_RepairCoalescedUnitHandle& unit, bool reversed) : m_unit(unit), m_reversed(reversed) {}
    const IGES_RepairCoalescedUnitHandle& unit() const { return m_unit; }
    bool reversed() const { return m_reversed; }
    IGES_VertexTagHandle startVertex() const { return m_reversed ? m_unit->getEndVertex() : m_unit->getStartVertex(); }
    IGES_VertexTagHandle endVertex() const { return m_reversed ? m_unit->getStartVertex() : m_unit->getEndVertex(); }

private:
    IGES_RepairCoalescedUnitHandle m_unit;
    bool m_reversed;
};
using UnitRefHandle = ZEMOTypedHandle<UnitRef>;

/// The joint where `first` ends and `second` starts; either may be empty at an open end.
class Junction : public ZEMOReferenceCount {
public:
    // A chain of k units has k + 1 junctions. Units A, B, C give (-,A) (A,B) (B,C) (C,-), where -
    // is an empty handle. closeChain turns the two open ends into (C,A), so the first and last
    // junction then describe the same joint.
    Junction(const UnitRefHandle& first, const UnitRefHandle& second) : first(first), second(second) {}
    bool complete() const { return first && second; }
    IGES_VertexTagHandle firstEnd() const { return first ? first->endVertex() : IGES_VertexTagHandle(); }
    IGES_VertexTagHandle secondStart() const { return second ? second->startVertex() : IGES_VertexTagHandle(); }
    UnitRefHandle first;
    UnitRefHandle second;
};
using JunctionHandle = ZEMOTypedHandle<Junction>;
using Chain = ZEMODynamicArray<JunctionHandle>;

// A unit with its chosen direction and the chain end it is to join: atFront puts it before the
// chain's start, otherwise it follows the chain's end.
struct Candidate {
    UnitRefHandle ref;
    bool atFront = false;
};

/// A gap sphere: centre and radius.
struct Sphere {
    ZEMOPoint3D centre;
    double radius = 0.0;
};

/// The sphere as the host's ellipsoid with three equal axes; its radius is the first axis.
Hb_Ellipsoid3Def makeSphere(const ZEMOPoint3D& c, double r)
{
    return Hb_Ellipsoid3Def(c, ZEMOPoint3D(r, 0, 0), ZEMOPoint3D(0, r, 0), ZEMOPoint3D(0, 0, r));
}

Sphere sphereOf(const Hb_Ellipsoid3Def& def) { return {def.getCentre(), def.getAxis(0).Length()}; }

/// Distance of the two positions; infinite when a vertex is missing, so that a missing vertex
/// is never the nearest.
double vertexDistance(const IGES_VertexTagHandle& a, const IGES_VertexTagHandle& b)
{
    if (!a || !b)
        return std::numeric_limits<double>::infinity();
    return (a->getPoint() - b->getPoint()).Length();
}

bool isEitherEnd(const IGES_VertexTagHandle& v, const IGES_RepairCoalescedUnitHandle& u)
{
    return v && (v == u->getStartVertex() || v == u->getEndVertex());
}

// Moves coedges from the front of `remaining` into the unit while each starts at the very vertex
// object where the unit ends; equal positions are not enough. The first coedge is taken
// unconditionally, so a call on a non-empty list removes at least one and buildCoalescedUnits
// terminates. With V1-V2, V2-V3, V4-V5 the first call takes two coedges and the next call the
// third.
void gatherCoalescedUnit(IGES_RepairCoalescedUnit& unit, ZEMODynamicArray<IGES_CoedgeTagHandle>& remaining)
{
    while (!remaining.IsEmpty()) {
        const IGES_CoedgeTagHandle c = remaining[0];
        if (unit.getNumberOfCoedges() > 0 && c->startVertex() != unit.getEndVertex())
            return;
        unit.append(c);
        remaining.RemoveAt(0);
    }
}

/// The open units of the loop in cut order; the coedges of its closed units go to `closed`.
ZEMODynamicArray<IGES_RepairCoalescedUnitHandle> buildCoalescedUnits(const IGES_LoopTag& loop,
                                                                     ZEMODynamicArray<IGES_CoedgeTagHandle>& closed)
{
    ZEMODynamicArray<IGES_RepairCoalescedUnitHandle> units;
    ZEMODynamicArray<IGES_CoedgeTagHandle> remaining;
    for (const IGES_CoedgeTagHandle& c : loop.getCoedges())
        if (c) // an empty entry would stop every walk below; it takes no part
            remaining.Add(c);
    while (!remaining.IsEmpty()) {
        IGES_RepairCoalescedUnitHandle unit(new IGES_RepairCoalescedUnit);
        gatherCoalescedUnit(*unit, remaining);
        if (!unit->isClosed())
            units.Add(unit);
        else
            for (const IGES_CoedgeTagHandle& c : unit->getCoedges())
                closed.Add(c);
    }
    return units;
}

// Reads the `second` side of the front junction, which is filled whether the chain is open or
// closed; chainEnd reads the `first` side of the last junction for the same reason.
IGES_VertexTagHandle chainStart(const Chain& chain) { return chain[0]->secondStart(); }
IGES_VertexTagHandle chainEnd(const Chain& chain) { return chain[chain.Count() - 1]->firstEnd(); }
bool chainClosed(const Chain& chain) { return chain[0]->complete(); }

// Fills the open side of the end junction and adds a new open junction beyond it, so the ends of
// the chain stay open for the next unit. Putting X before (-,A) (A,-) gives (-,X) (X,A) (A,-).
void insertIntoChain(Chain& chain, const Candidate& cand)
{
    if (chain[0]->complete())
        Hb_ErrMgr::doAssert("iges_repairce", 588);
    if (cand.atFront) {
        chain[0]->first = cand.ref;
        chain.InsertAt(0, JunctionHandle(new Junction(UnitRefHandle(), cand.ref)));
    } else {
        chain[chain.Count() - 1]->second = cand.ref;
        chain.Add(JunctionHandle(new Junction(cand.ref, UnitRefHandle())));
    }
}

// Both end junctions receive the missing side from each other. A chain of one unit A becomes (A,A)
// (A,A), the joint of the unit with itself. Code that walks the joints afterwards must leave out
// the last junction, or it handles that joint twice.
void closeChain(Chain& chain)
{
    JunctionHandle& first = chain[0];
    JunctionHandle& last = chain[chain.Count() - 1];
    first->first = last->first;
    last->second = first->second;
}

/// The chain end nearest to `u` and the end of `u` nearest to it.
std::pair<IGES_VertexTagHandle, IGES_VertexTagHandle> nearestChainEnds(const IGES_VertexTagHandle& cs,
                                                                        const IGES_VertexTagHandle& ce,
                                                                        const IGES_RepairCoalescedUnit& u)
{
    // On equal distances the unit's end vertex wins here, and below the chain's end wins over its
    // start. Two missing vertices compare as infinity <= infinity, so the choice stays defined.
    auto nearer = [&](const IGES_VertexTagHandle& to) {
        return vertexDistance(to, u.getEndVertex()) <= vertexDistance(to, u.getStartVertex()) ? u.getEndVertex()
                                                                                                : u.getStartVertex();
    };
    const IGES_VertexTagHandle ua = nearer(cs);
    const IGES_VertexTagHandle ub = nearer(ce);
    if (vertexDistance(ce, ub) <= vertexDistance(cs, ua))
        return {ce, ub};
    return {cs, ua};
}

// Proposes the units to attach next, with direction and side. A unit sharing a vertex object with
// a chain end is proposed at once; of the others only the nearest one for the chain's start and
// the nearest one for its end are kept. A closed chain has no free end and gives an empty list.
ZEMODynamicArray<Candidate> findNextUnits(const Chain& chain,
                                          const ZEMODynamicArray<IGES_RepairCoalescedUnitHandle>& units)
{
    ZEMODynamicArray<Candidate> cands;
    if (chainClosed(chain))
        return cands;
    const IGES_VertexTagHandle cs = chainStart(chain);
    const IGES_VertexTagHandle ce = chainEnd(chain);
    UnitRefHandle bestFront;
    UnitRefHandle bestBack;
    for (const IGES_RepairCoalescedUnitHandle& u : units) {
        if (u->isClosed())
            Hb_ErrMgr::raise(kUnknown);
        IGES_VertexTagHandle v;
        // The chain's start is tested first, so a unit that touches both ends is placed at the
        // front.
        if (isEitherEnd(cs, u))
            v = cs;
        else if (isEitherEnd(ce, u))
            v = ce;
        if (v) {
            const bool atFront = v == cs;
            // A unit in front must end at the chain's start and a unit behind must start at the
            // chain's end. It is therefore reversed when the shared vertex is its start in the
            // first case or its end in the second.
            const bool reversed = (atFront && v == u->getStartVertex()) || (!atFront && v == u->getEndVertex());
            cands.Add({UnitRefHandle(new UnitRef(u, reversed)), atFront});
            continue;
        }
        const auto ends = nearestChainEnds(cs, ce, *u);
        const IGES_VertexTagHandle& cv = ends.first;
        const IGES_VertexTagHandle& uv = ends.second;
        if (cv == ce) {
            const bool reversed = uv == u->getEndVertex();
            // The direction was chosen so that bestBack starts at the vertex measured, which makes
            // its startVertex the right one to compare with. The comparison is strict, so the
            // earlier unit stays on a tie; the front case mirrors this with endVertex.
            if (!bestBack || vertexDistance(cv, bestBack->startVertex()) > vertexDistance(cv, uv))
                bestBack = UnitRefHandle(new UnitRef(u, reversed));
        } else {
            const bool reversed = uv == u->getStartVertex();
            if (!bestFront || vertexDistance(cv, uv) < vertexDistance(cv, bestFront->endVertex()))
                bestFront = UnitRefHandle(new UnitRef(u, reversed));
        }
    }
    if (bestFront)
        cands.Add({bestFront, true});
    if (bestBack)
        cands.Add({bestBack, false});
    // More than two candidates means the continuation is ambiguous, for example one unit sharing a
    // vertex plus a nearest unit for either end. The repair gives up instead of picking one.
    if (cands.Count() > 2)
        Hb_ErrMgr::raise(kUnsupported);
    return cands;
}

// Computes the sphere that holds both vertices of a joint; its centre is where the merged vertex
// will lie. The centre is weighted by edge counts, so the vertex with more edges moves less. With
// 3 edges at x = 0 and 1 edge at x = 4 the centre is x = 1 and the radius 3 plus the margin of two
// FuzzPos.
Sphere junctionSphere(const Junction& j)
{
    const IGES_VertexTagHandle va = j.firstEnd();
    const IGES_VertexTagHandle vb = j.secondStart();
    const double grow = 2 * Hb_Def::FuzzPos;
    if (!va && !vb)
        Hb_ErrMgr::raise(kMalformed);
    if (!va || !vb)
        return sphereOf(makeSphere((va ? va : vb)->getPoint(), grow));
    const int na = va->getNumberOfEdges();
    const int nb = vb->getNumberOfEdges();
    // A vertex without edges would have no weight, and two of them would make the division below
    // one by zero.
    if (na == 0 || nb == 0)
        Hb_ErrMgr::raise(kMalformed);
    const ZEMOPoint3D pa = va->getPoint();
    const ZEMOPoint3D pb = vb->getPoint();
    const ZEMOPoint3D c = (pa * na + pb * nb) * (1.0 / (na + nb));
    return sphereOf(makeSphere(c, std::max((pa - c).Length(), (pb - c).Length()) + grow));
}

/// Of two vertices of a joint, the one that stays (more edges; `a` on a tie) and the other.
std::pair<IGES_VertexTagHandle, IGES_VertexTagHandle> keepAndGone(const IGES_VertexTagHandle& a,
                                                                  const IGES_VertexTagHandle& b)
{
    // With one vertex missing there is nothing to absorb, and the second handle is returned empty.
    // mergeVertices then only moves the remaining vertex.
    if (!a || !b)
        return {a ? a : b, IGES_VertexTagHandle()};
    return b->getNumberOfEdges() > a->getNumberOfEdges() ? std::make_pair(b, a) : std::make_pair(a, b);
}

/// Whether every edge of `v` starts or ends at `v` (what a merge that absorbs `v` needs).
bool edgesEndAt(const IGES_VertexTagHandle& v)
{
    if (!v)
        return true;
    for (const IGES_EdgeTagHandle& e : v->getIncidentEdges())
        if (!e || (e->getStartVertex() != v && e->getEndVertex() != v))
            return false;
    return true;
}

// Moves the kept vertex to `p` and hands it the edges of the other one, changing topology only:
// the curves of the edges are not touched. buildLoopCoedges has already run edgesEndAt on both
// vertices, so the raise below guards against a state that check should have caught before any
// change.
void mergeVertices(const IGES_VertexTagHandle& va, const IGES_VertexTagHandle& vb, const ZEMOPoint3D& p)
{
    const auto kg = keepAndGone(va, vb);
    const IGES_VertexTagHandle& keep = kg.first;
    const IGES_VertexTagHandle& gone = kg.second;
    keep->setPoint(p);
    if (!gone)
        return;
    for (const IGES_EdgeTagHandle& e : gone->getIncidentEdges()) {
        const bool starts = e && e->getStartVertex() == gone;
        const bool ends = e && e->getEndVertex() == gone;
        if (!starts && !ends)
            Hb_ErrMgr::raise(kUnknown);
        // An edge that starts and ends at the absorbed vertex moves both of its ends.
        if (starts)
            e->setStartVertex(keep);
        if (ends)
            e->setEndVertex(keep);
        gone->removeEdge(e);
        keep->setEdge(e);
    }
}

/// A lone coedge closed on itself: its partner is none, itself, or a coedge alone in its ring.
bool partnerIsAlone(const IGES_CoedgeTag& c)
{
    const IGES_CoedgeTagHandle p = c.getPartner();
    return !p || p.get() == &c || (p->getNext() == p && p->getPrevious() == p);
}

/// The lone-coedge case of buildLoopCoedges: true with `result` filled when the coedge was
/// closed with a new vertex; false when the joints are merged as usual.
bool closeLoneCoedge(const Chain& chain, ZEMODynamicArray<IGES_CoedgeTagHandle>& result)
{
    // The caller guarantees a chain of one unit with one coedge, so the first junction's `second`
    // is that unit and own[0] exists.
    const ZEMODynamicArray<IGES_CoedgeTagHandle> own = chain[0]->second->unit()->getCoedges();
    const IGES_CoedgeTagHandle c = own[0];
    const IGES_EdgeTagHandle e = c->getEdge();
    IGES_CurveTag* curve = e ? IGES_CurveTag::getTagPointer(e->getCurve()) : nullptr;
    if (!curve || !curve->isClosed())
        Hb_ErrMgr::raise(kMalformed);
    const IGES_VertexTagHandle va = chain[0]->firstEnd();
    const IGES_VertexTagHandle vb = chain[0]->secondStart();
    // Ends that already agree within two FuzzPos need no new vertex; the ordinary merge joins
    // them.
    if (va && vb && ZEMOPoint(va->getPoint()).IsWithinTolerance(ZEMOPoint(vb->getPoint()), 2 * Hb_Def::FuzzPos))
        return false;
    if (!partnerIsAlone(*c))
        return false;
    const ZEMOPoint3D p = curve->eval(curve->getDomain().low());
    IGES_VertexTagHandle v(new IGES_VertexTag(e, iges_genpoint3(p.x(), p.y(), p.z())));
    // The edge is taken off its old vertices before either end is overwritten, since the handles
    // to those vertices are read from the edge itself.
    if (const IGES_VertexTagHandle s = e->getStartVertex())
        s->removeEdge(e);
    if (const IGES_VertexTagHandle t = e->getEndVertex())
        t->removeEdge(e);
    e->setStartVertex(v);
    e->setEndVertex(v);
    result.Add(c);
    return true;
}

// Turns a closed chain into the coedge list of the new cycle: it checks the joints, merges the two
// vertices of each, puts the coedges in chain order and links them into a ring. An open chain is
// refused.
ZEMODynamicArray<IGES_CoedgeTagHandle> buildLoopCoedges(const Chain& chain)
{
    ZEMODynamicArray<IGES_CoedgeTagHandle> result;
    const int n = chain.Count();
    if (!chain[0]->complete())
        Hb_ErrMgr::raise(kUnsupported);
    // Two junctions mean one unit. Only a single coedge can take the shortcut; a longer unit goes
    // through the general path, where its two ends are merged with each other.
    if (n == 2 && chain[0]->second->unit()->getNumberOfCoedges() == 1 && closeLoneCoedge(chain, result))
        return result;

    // Every joint is checked before anything changes: the gap spheres apart, every vertex
    // with an edge, every edge of a vertex that a merge may absorb ending at it.
    ZEMODynamicArray<Sphere> spheres;
    // The loops stop one short of the end because the last junction repeats the first after
    // closeChain.
    for (int i = 0; i + 1 < n; ++i)
        spheres.Add(junctionSphere(*chain[i]));
    // Joints closer than their radii allow could not be merged independently. Radii 2 and 3 with
    // centres 4 apart are refused, as 4 < 5. The test also keeps one vertex from taking part in
    // two joints, since it would lie in both spheres; the end vertices stored in the units
    // therefore stay current while other joints are merged.
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j + 1 < n; ++j)
            if ((spheres[i].centre - spheres[j].centre).Length() < spheres[i].radius + spheres[j].radius + Hb_Def::FuzzPos)
                Hb_ErrMgr::raise(kUnsupported);
    for (int i = 0; i + 1 < n; ++i) {
        const IGES_VertexTagHandle va = chain[i]->firstEnd();
        const IGES_VertexTagHandle vb = chain[i]->secondStart();
        if (va != vb && (!edgesEndAt(va) || !edgesEndAt(vb)))
            Hb_ErrMgr::raise(kUnknown);
    }

    for (int i = 0; i + 1 < n; ++i) {
        const Junction& j = *chain[i];
        const IGES_VertexTagHandle va = j.firstEnd();
        const IGES_VertexTagHandle vb = j.secondStart();
        if (va != vb)
            mergeVertices(va, vb, spheres[i].centre);
        // Taking the `second` unit of each joint visits every unit once: (C,A) (A,B) (B,C) yields
        // A, B, C.
        const ZEMODynamicArray<IGES_CoedgeTagHandle> own = j.second->unit()->getCoedges();
        if (!j.second->reversed()) {
            for (const IGES_CoedgeTagHandle& c : own)
                result.Add(c);
        } else {
            // A reversed unit is walked from its last coedge to its first, and each coedge is
            // flipped too. Coedges a, b, c enter the cycle as c, b, a, each running the other way;
            // doing only one of the two would break the end-to-start order.
            for (int k = own.Count() - 1; k >= 0; --k) {
                own[k]->reverse();
                result.Add(own[k]);
            }
        }
    }
    // The modulo links the last coedge to the first; a lone coedge becomes its own next and
    // previous.
    for (int i = 0; i < result.Count(); ++i) {
        const IGES_CoedgeTagHandle& next = result[(i + 1) % result.Count()];
        result[i]->setNext(next);
        next->setPrev(result[i]);
    }
    return result;
}

/// Runs `step`; an Hb_Exception is logged and answers false, anything else passes on.
bool logged(const std::function<bool()>& step)
{
    try {
        return step();
    } catch (const Hb_Exception& e) {
        IGES_System::getSink() << "Error during coedge repair : " << e.what() << ZEMOStreamFormatter::endl;
        return false;
    }
}

} // namespace

// The start is fixed by the first coedge and the end follows each new one. Nothing here checks
// that `c` continues the run; gatherCoalescedUnit does that before the call.
void IGES_RepairCoalescedUnit::append(const IGES_CoedgeTagHandle& c)
{
    if (m_coedges.IsEmpty())
        m_start = c->startVertex();
    m_coedges.Add(c);
    m_end = c->endVertex();
}

// A missing, invalid or degenerate loop gets no units, and reorderLoopUnits then returns true
// without touching it.
IGES_RepairLoop::IGES_RepairLoop(const IGES_LoopTagHandle& loop) : m_loop(loop)
{
    if (m_loop && m_loop->isValidLoop() && !m_loop->isDegenerate())
        m_units = buildCoalescedUnits(*m_loop, m_closed);
}

// Joins the open units into one cycle and stores it in the loop. The units are used up on the way,
// so an object serves for one repair; a second call finds none and returns true.
bool IGES_RepairLoop::reorderLoopUnits()
{
    if (m_units.IsEmpty())
        return true;
    // The unit with the most coedges, the earlier one on a tie, starts the chain unreversed. The
    // others are turned to fit it, which leaves the longest run in its own direction.
    int best = 0;
    for (int i = 1; i < m_units.Count(); ++i)
        if (m_units[i]->getNumberOfCoedges() > m_units[best]->getNumberOfCoedges())
            best = i;
    const UnitRefHandle first(new UnitRef(m_units[best], false));
    m_units.RemoveAt(best);
    Chain chain;
    chain.Add(JunctionHandle(new Junction(UnitRefHandle(), first)));
    chain.Add(JunctionHandle(new Junction(first, UnitRefHandle())));
    while (!m_units.IsEmpty()) {
        const ZEMODynamicArray<Candidate> cands = findNextUnits(chain, m_units);
        // Each round must place at least one unit, otherwise this loop would not end.
        if (cands.IsEmpty())
            Hb_ErrMgr::raise(kUnknown);
        for (const Candidate& cand : cands) {
            insertIntoChain(chain, cand);
            for (int i = 0; i < m_units.Count(); ++i)
                if (m_units[i] == cand.ref->unit()) {
                    m_units.RemoveAt(i);
                    break;
                }
        }
    }
    closeChain(chain);
    ZEMODynamicArray<IGES_CoedgeTagHandle> coedges = buildLoopCoedges(chain);
    if (coedges.IsEmpty())
        Hb_ErrMgr::raise(kUnknown);
    // Closed runs stay in the loop, after the new cycle and as they were: dropping them would
    // lose their coedges and leave them, linked to each other and to the loop, out of reach
    // of the release.
    for (const IGES_CoedgeTagHandle& c : m_closed)
        coedges.Add(c);
    // The loop's own list is replaced only here, so a raise in any earlier step leaves that list
    // as it was.
    m_loop->setCoedgeVector(std::move(coedges));
    return true;
}

bool IGES_RepairSolid::repairLoopsOf(const ZEMODynamicArray<IGES_FaceTagHandle>& faces)
{
    bool result = true;
    for (const IGES_FaceTagHandle& f : faces) {
        if (!f)
            continue;
        // logged() stands before `&& result` so that it runs for each loop even after a failure.
        // One loop that cannot be repaired makes the answer false but does not stop the rest.
        for (const IGES_LoopTagHandle& loop : f->getLoops())
            result = logged([&] {
                         IGES_RepairLoop repair(loop);
                         if (!repair.allUnitsClosed())
                             repair.reorderLoopUnits();
                         return true;
                     }) &&
                     result;
    }
    return result;
}

bool IGES_RepairSolid::repairCoedgesOf(const ZEMODynamicArray<IGES_FaceGroup>& groups)
{
    return logged([&] { return IGES_RepairBody().repairGroups(groups); });
}

bool IGES_RepairSolid::repairLoops()
{
    // Without a solid there is nothing to repair, and that counts as success.
    return m_solid ? repairLoopsOf(m_solid->getFaces()) : true;
}

bool IGES_RepairSolid::repairCoedges()
{
    return logged([&] { return IGES_RepairBody().repair(m_solid); });
}
