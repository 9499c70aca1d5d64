// Orientation repair of the shells of a solid (see IGES_Repair.h).
#include "IGES_Repair.h"

#include "Hb_ErrMgr.h"
#include "IGES_CoedgeTag.h"
#include "IGES_EdgeTag.h"
#include "IGES_FaceTag.h"
#include "IGES_LoopTag.h"
#include "IGES_LumpTag.h"
#include "IGES_ShellTag.h"
#include "Iges_BodyRepresentations.h"

#include <cstdlib>

namespace {

const char* const kUnknown = "Unknown_Error";
const char* const kUnsupported = "Unsupported_Operation";

template <class H>
int indexIn(const ZEMODynamicArray<H>& list, const H& h)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list[i] == h)
            return i;
    return -1;
}

template <class H>
bool contains(const ZEMODynamicArray<H>& list, const H& h)
{
    return indexIn(list, h) >= 0;
}

/// Removes the first entry that is `h`, when there is one.
template <class H>
void removeFirst(ZEMODynamicArray<H>& list, const H& h)
{
    const int i = indexIn(list, h);
    if (i >= 0)
        list.RemoveAt(i);
}

/// A patch of faces within which every shared edge is used in opposite senses.
class OrderUnit : public ZEMOReferenceCount {
public:
    ZEMODynamicArray<IGES_FaceTagHandle> faces;
    /// Edges used by one face of the patch whose partner face is not in it yet.
    ZEMODynamicArray<IGES_EdgeTagHandle> openEdges;
    /// The open edges whose coedges run the same way.
    ZEMODynamicArray<IGES_EdgeTagHandle> sameSenseEdges;
};
using OrderHandle = ZEMOTypedHandle<OrderUnit>;

/// Edges along which `best` meets `other`.
struct Contact {
    ZEMODynamicArray<IGES_EdgeTagHandle> edges;
    OrderHandle best;
    OrderHandle other;
};

/// The direction of `c` along its edge as the shell sees it: a face that lies against its
/// surface (sense false) has loops that run around the surface's normal, which points into the
/// shell, so its coedges count the other way round. Two faces agree along an edge when their
/// coedges' shell directions are opposite.
bool shellForward(const IGES_CoedgeTag& c)
{
    const IGES_FaceTagHandle face = c.getFace();
    return c.isForward() == (!face || face->isForward());
}

/// Whether the coedges of `e` run the same way around the shell (more than one apart in
/// forward and reversed counts); more than two coedges that far apart are refused.
bool edgeSenseConflict(const IGES_EdgeTag& e)
{
    int fwd = 0;
    int rev = 0;
    for (const IGES_CoedgeTagHandle& c : e.getCoedges())
        (shellForward(*c) ? fwd : rev) += 1;
    const int d = std::abs(fwd - rev);
    if (fwd + rev > 2 && d > 1)
        Hb_ErrMgr::raise(kUnsupported);
    return d > 1;
}

/// Takes `e` into the open edges of `o`, or closes it there when it is open already.
void takeEdge(OrderUnit& o, const IGES_EdgeTagHandle& e, bool sameSense)
{
    if (contains(o.openEdges, e)) {
        if (sameSense)
            Hb_ErrMgr::raise(kUnknown);
        removeFirst(o.openEdges, e);
        removeFirst(o.sameSenseEdges, e);
        return;
    }
    o.openEdges.Add(e);
    if (sameSense && !contains(o.sameSenseEdges, e))
        o.sameSenseEdges.Add(e);
}

void addFaceToOrder(OrderUnit& o, const IGES_FaceTagHandle& f)
{
    if (contains(o.faces, f))
        return;
    o.faces.Add(f);
    for (const IGES_LoopTagHandle& loop : f->getLoops())
        for (const IGES_CoedgeTagHandle& c : loop->getCoedges()) {
            const IGES_CoedgeTagHandle p = c ? c->getPartner() : IGES_CoedgeTagHandle();
            if (!p || p == c || !c->getEdge())
                continue;
            const IGES_EdgeTagHandle e = c->getEdge();
            takeEdge(o, e, edgeSenseConflict(*e));
        }
}

IGES_FaceTagHandle faceOfEdgeAmong(const IGES_EdgeTag& e, const ZEMODynamicArray<IGES_FaceTagHandle>& faces)
{
    for (const IGES_CoedgeTagHandle& c : e.getCoedges()) {
        const IGES_LoopTagHandle loop = c->getLoop();
        const IGES_FaceTagHandle g = loop ? loop->getFace() : IGES_FaceTagHandle();
        if (g && contains(faces, g))
            return g;
    }
    return IGES_FaceTagHandle();
}

bool usesAnyOf(const IGES_FaceTag& g, const ZEMODynamicArray<IGES_EdgeTagHandle>& edges)
{
    for (const IGES_LoopTagHandle& loop : g.getLoops())
        for (const IGES_CoedgeTagHandle& c : loop->getCoedges())
            if (c && contains(edges, c->getEdge()))
                return true;
    return false;
}

IGES_FaceTagHandle nextOrderFace(const OrderUnit& o, const ZEMODynamicArray<IGES_FaceTagHandle>& faces)
{
    if (o.faces.IsEmpty() || o.openEdges.IsEmpty())
        return faces[0];
    for (const IGES_EdgeTagHandle& e : o.openEdges) {
        if (contains(o.sameSenseEdges, e))
            continue;
        const IGES_FaceTagHandle g = faceOfEdgeAmong(*e, faces);
        if (g && !usesAnyOf(*g, o.sameSenseEdges))
            return g;
    }
    return IGES_FaceTagHandle();
}

void growOrderUnit(OrderUnit& o, ZEMODynamicArray<IGES_FaceTagHandle>& faces)
{
    while (!faces.IsEmpty()) {
        const IGES_FaceTagHandle f = nextOrderFace(o, faces);
        if (!f)
            return;
        addFaceToOrder(o, f);
        removeFirst(faces, f);
    }
}

ZEMODynamicArray<Contact> findOrderContacts(const OrderHandle& best, const ZEMODynamicArray<OrderHandle>& orders)
{
    ZEMODynamicArray<Contact> contacts;
    if (best->faces.IsEmpty() || best->openEdges.IsEmpty())
        return contacts;
    for (const IGES_EdgeTagHandle& e : best->openEdges) {
        OrderHandle other;
        for (const OrderHandle& o : orders)
            if (o != best && contains(o->openEdges, e)) {
                other = o;
                break;
            }
        if (!other)
            Hb_ErrMgr::raise(kUnknown);
        Contact* found = nullptr;
        for (Contact& c : contacts)
            if (c.other == other)
                found = &c;
        if (found) {
            if (!contains(found->edges, e))
                found->edges.Add(e);
        } else {
            Contact c;
            c.edges.Add(e);
            c.best = best;
            c.other = other;
            contacts.Add(c);
        }
    }
    return contacts;
}

/// Turns every face of `o` over: its sense is negated. Its loops stay as they are, running
/// around the surface's normal in the surface's own parameters; the shell direction of each of
/// their coedges turns with the sense.
void flipOrderFaces(const OrderUnit& o)
{
    for (const IGES_FaceTagHandle& f : o.faces)
        f->setSense(!f->isForward());
}

void mergeOrderUnits(OrderUnit& best, const Contact& contact)
{
    const OrderHandle other = contact.best.get() != &best ? contact.best : contact.other;
    const ZEMODynamicArray<IGES_EdgeTagHandle> edges = other->openEdges;
    for (const IGES_EdgeTagHandle& e : edges)
        takeEdge(best, e, edgeSenseConflict(*e));
    for (const IGES_FaceTagHandle& f : other->faces)
        best.faces.Add(f);
}

void repairGroup(const IGES_FaceGroup& group)
{
    ZEMODynamicArray<IGES_FaceTagHandle> faces;
    for (const IGES_FaceTagHandle& f : group)
        if (f)
            faces.Add(f);
    ZEMODynamicArray<OrderHandle> orders;
    while (!faces.IsEmpty()) {
        OrderHandle o(new OrderUnit);
        growOrderUnit(*o, faces);
        if (!o->openEdges.IsEmpty())
            orders.Add(o);
    }
    while (orders.Count() > 1) {
        OrderHandle best;
        for (const OrderHandle& o : orders)
            if (!o->openEdges.IsEmpty() && (!best || o->faces.Count() > best->faces.Count()))
                best = o;
        if (!best)
            Hb_ErrMgr::raise(kUnknown);
        bool flip = true;
        while (orders.Count() > 1 && !best->openEdges.IsEmpty()) {
            const ZEMODynamicArray<Contact> contacts = findOrderContacts(best, orders);
            if (contacts.IsEmpty())
                Hb_ErrMgr::raise(kUnknown);
            for (const Contact& contact : contacts) {
                if (flip)
                    flipOrderFaces(*contact.other);
                mergeOrderUnits(*best, contact);
                removeFirst(orders, contact.other);
            }
            flip = !flip;
        }
        if (!best->openEdges.IsEmpty())
            Hb_ErrMgr::raise(kUnknown);
        removeFirst(orders, best);
    }
}

} // namespace

bool IGES_RepairBody::repairGroups(const ZEMODynamicArray<IGES_FaceGroup>& groups)
{
    for (const IGES_FaceGroup& group : groups)
        repairGroup(group);
    return true;
}

bool IGES_RepairBody::repair(Iges_SolidBody* solid)
{
    // One group of faces per shell, lump by lump.
    ZEMODynamicArray<IGES_FaceGroup> groups;
    if (solid)
        for (int i = 0; i < solid->getNumberOfLumps(); ++i)
            if (const IGES_LumpTagHandle lump = solid->getLumpAt(i))
                for (const IGES_ShellTagHandle& shell : lump->getShells())
                    if (shell)
                        groups.Add(shell->getFaces());
    return repairGroups(groups);
}

void Iges_SolidBody::refineTopology()
{
    IGES_RepairSolid repair(this);
    if (repair.repairLoops())
        repair.repairCoedges();
}
