// Coedge and edge match correction of a loop.
//
// A trimmed or bounded surface gives each coedge two curves for one boundary piece: the edge's
// model-space curve and the coedge's parameter curve. Files often pair them wrongly, run them
// in opposite directions, or give a point for one of them. correctCoedgeEdgeMatch checks every
// coedge of the loop (IGES_CoedgeTag::correctCoedgeEdgeSense), fixes senses, re-pairs the
// curves that do not match and, when re-pairing fails, drops the curve kind the loop does not
// trust. The loop's trim-curve preference decides which side is trusted: 1 the model-space
// curves (parameter curves move between coedges), 0 the parameter curves (edges move between
// coedges); 2 behaves like 1 except that a sense is corrected by flipping the coedge.
//
// Log lines (the engine's sink): "New Coedge/Edge match done. DE:" before a re-pairing and
// "Bad Coedge/Edge match. DE:" for a curve that found no partner, each followed by the
// directory-entry numbers of the coedge's and the edge's IGES entities (-1 for a missing one).
#include "IGES_LoopTag.h"

#include "Hb_ErrMgr.h"
#include "IGES_CoedgeTag.h"
#include "IGES_EdgeTag.h"
#include "IGES_System.h"
#include "ZEMOStreamFormatter.h"
#include "iges_entity.h"

namespace {

int entityLine(const iges_entityHandle& e)
{
    return e.IsValid() ? e->DE_line() : -1;
}

void printCoedgeEdgeDE(const char* text, const IGES_CoedgeTagHandle& coedge, const IGES_EdgeTagHandle& edge)
{
    IGES_System::getSink() << text << ' ' << entityLine(coedge.IsValid() ? coedge->getIGESEntity() : iges_entityHandle())
                           << ' ' << entityLine(edge.IsValid() ? edge->getIGESEntity() : iges_entityHandle())
                           << ZEMOStreamFormatter::endl;
}

void reportBadCoedgeEdgeMatch(const IGES_CoedgeTagHandle& coedge, const IGES_EdgeTagHandle& edge)
{
    printCoedgeEdgeDE("Bad Coedge/Edge match. DE:", coedge, edge);
}

void reportNewCoedgeEdgeMatch(const IGES_CoedgeTagHandle& coedge, const IGES_EdgeTagHandle& edge)
{
    printCoedgeEdgeDE("New Coedge/Edge match done. DE:", coedge, edge);
}

bool hasModelCurve(const IGES_EdgeTagHandle& edge)
{
    return edge.IsValid() && edge->getCurve().IsValid();
}

template <class Handle>
void addOnce(ZEMODynamicArray<Handle>& list, const Handle& h)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list[i] == h)
            return;
    list.Add(h);
}

/// Whether the parameter curve of `c` runs along `e` (both non-empty entries of the working
/// lists); `senseWrong` as the match test sets it.
bool matches(const IGES_CoedgeTagHandle& c, const IGES_EdgeTagHandle& e, bool& senseWrong)
{
    bool pointLike = false;
    senseWrong = false;
    return c.IsValid() && e.IsValid() && c->correctCoedgeEdgeSense(e, pointLike, senseWrong);
}

/// The coedges keep their parameter curves; edges move to the coedge whose parameter curve
/// runs along them.
bool reassignEdgesByPCurve(ZEMODynamicArray<IGES_CoedgeTagHandle>& coedges, ZEMODynamicArray<IGES_EdgeTagHandle>& edges)
{
    int failures = 0;
    for (int i = 0; i < coedges.Count(); ++i) {
        const IGES_CoedgeTagHandle c = coedges[i];
        if (!c.IsValid()) {
            Hb_ErrMgr::doAssert(IGES_LoopTag::kAssertSource, IGES_LoopTag::kAssertEmptyCoedgeEntry);
            continue;
        }
        if (!c->getPCurve().IsValid())
            continue;
        bool found = false;
        for (int j = 0; j < edges.Count() && !found; ++j) {
            const IGES_EdgeTagHandle e = edges[j];
            bool senseWrong = false;
            if (!matches(c, e, senseWrong))
                continue;
            found = true;
            if (senseWrong)
                c->setSense(!c->isForward());
            if (c->getEdge() == e)
                continue;
            reportNewCoedgeEdgeMatch(c, e);
            const IGES_CoedgeTagHandle other = e->getCoedge();
            const IGES_EdgeTagHandle old = c->getEdge();
            if (other.IsValid())
                other->setEdge(old);
            if (old.IsValid())
                old->setCoedge(other);
            c->setEdge(e);
            e->setCoedge(c);
            edges[j] = IGES_EdgeTagHandle();
            coedges[i] = IGES_CoedgeTagHandle();
        }
        if (!found) {
            ++failures;
            reportBadCoedgeEdgeMatch(c, c->getEdge());
        }
    }
    return failures == 0;
}

/// The edges keep their coedges; parameter curves (with their senses) move to the coedge of
/// the edge they run along.
bool reassignPCurvesByEdge(ZEMODynamicArray<IGES_CoedgeTagHandle>& coedges, ZEMODynamicArray<IGES_EdgeTagHandle>& edges)
{
    int failures = 0;
    for (int j = 0; j < edges.Count(); ++j) {
        const IGES_EdgeTagHandle e = edges[j];
        if (!e.IsValid()) {
            Hb_ErrMgr::doAssert(IGES_LoopTag::kAssertSource, IGES_LoopTag::kAssertEmptyEdgeEntry);
            continue;
        }
        bool found = false;
        for (int i = 0; i < coedges.Count() && !found; ++i) {
            const IGES_CoedgeTagHandle c = coedges[i];
            bool senseWrong = false;
            if (!matches(c, e, senseWrong))
                continue;
            found = true;
            if (senseWrong && c->getPCurve().IsValid())
                c->getPCurve()->reverse();
            if (c->getEdge() == e)
                continue;
            reportNewCoedgeEdgeMatch(c, e);
            const IGES_CoedgeTagHandle other = e->getCoedge();
            if (other.IsValid()) {
                const ZEMOSequenceBaseCurveHandle otherCurve = other->getPCurve();
                const bool otherSense = other->isForward();
                other->setPCurve(c->getPCurve());
                other->setSense(c->isForward());
                c->setPCurve(otherCurve);
                c->setSense(otherSense);
            }
            edges[j] = IGES_EdgeTagHandle();
            for (int k = 0; k < coedges.Count(); ++k)
                if (coedges[k].IsValid() && coedges[k] == other) {
                    coedges[k] = IGES_CoedgeTagHandle();
                    break;
                }
        }
        if (!found) {
            ++failures;
            reportBadCoedgeEdgeMatch(e->getCoedge(), e);
        }
    }
    return failures == 0;
}

} // namespace

bool IGES_LoopTag::correctCoedgeEdgeMatch()
{
    const int pref = getTrimCrvPref();
    ZEMODynamicArray<IGES_CoedgeTagHandle> unmatchedCoedges;
    ZEMODynamicArray<IGES_EdgeTagHandle> unmatchedEdges;
    bool noEdgeCurve = true;
    const ZEMODynamicArray<IGES_CoedgeTagHandle> coedges = getCoedges();
    for (int i = 0; i < coedges.Count(); ++i) {
        const IGES_CoedgeTagHandle& c = coedges[i];
        const IGES_EdgeTagHandle e = c->getEdge();
        const bool hasCurve = hasModelCurve(e);
        // noEdgeCurve ends true only when no existing edge of the loop has a model-space curve.
        if (noEdgeCurve && e.IsValid())
            noEdgeCurve = !hasCurve;
        if (!c->getPCurve().IsValid()) {
            if (hasCurve)
                addOnce(unmatchedEdges, e);
            continue;
        }
        bool pointLike = false;
        bool senseWrong = false;
        if (!c->correctCoedgeEdgeSense(IGES_EdgeTagHandle(), pointLike, senseWrong)) {
            if (hasCurve)
                addOnce(unmatchedEdges, e);
            addOnce(unmatchedCoedges, c);
            continue;
        }
        if (senseWrong) {
            if (pref == 1)
                c->getPCurve()->reverse();
            else
                c->setSense(!c->isForward());
        }
        if (pointLike && hasCurve)
            e->setCurve(ZEMOSequenceBaseCurveHandle());
    }
    if (unmatchedCoedges.Count() == 0)
        return true;
    if (unmatchedCoedges.Count() == coedges.Count() && noEdgeCurve)
        return true;

    const bool ok = pref == 0 ? reassignEdgesByPCurve(unmatchedCoedges, unmatchedEdges)
                              : reassignPCurvesByEdge(unmatchedCoedges, unmatchedEdges);
    if (reject2D_or_3D_curves && !ok) {
        for (int i = 0; i < unmatchedCoedges.Count(); ++i) {
            const IGES_CoedgeTagHandle& c = unmatchedCoedges[i];
            if (!c.IsValid())
                continue;
            const IGES_EdgeTagHandle e = c->getEdge();
            if (pref == 1) {
                if (hasModelCurve(e))
                    c->setPCurve(ZEMOSequenceBaseCurveHandle());
            } else if (e.IsValid()) {
                e->setCurve(ZEMOSequenceBaseCurveHandle());
            }
        }
    }

    // Only the coedges that keep the preferred curve kind stay in the loop.
    ZEMODynamicArray<IGES_CoedgeTagHandle> kept;
    const ZEMODynamicArray<IGES_CoedgeTagHandle> current = getCoedges();
    for (int i = 0; i < current.Count(); ++i) {
        const IGES_CoedgeTagHandle& c = current[i];
        const bool stays = pref == 1 ? hasModelCurve(c->getEdge()) : c->getPCurve().IsValid();
        if (stays)
            addOnce(kept, c);
        else
            c->unHook();
    }
    setCoedgeVector(kept);
    return ok && kept.Count() > 0;
}
