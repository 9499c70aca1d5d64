/*
 * Implements the three kinds of body built from IGES entities: a solid made of lumps, a sheet made
 * of faces, and a wire made of edges and lone points. Source entities go into m_elements beside
 * the tags, and the first of them answers getElem. To apply a morph, a body moves its faces and
 * edges first and then their collected vertices, so that shared ones move once. Tags refer to each
 * other in cycles, which unHook has to break before they can be released.
 */
#include "Iges_BodyRepresentations.h"

#include "Hb_Def.h"
#include "IGES_BodyTag.h"
#include "IGES_CoedgeTag.h"
#include "IGES_DocumentTag.h"
#include "IGES_EdgeTag.h"
#include "IGES_FaceTag.h"
#include "IGES_LoopTag.h"
#include "IGES_LumpTag.h"
#include "IGES_OptionDoc.h"
#include "IGES_System.h"
#include "IGES_TagBuild.h"
#include "IGES_VertexTag.h"
#include "iges_bsplinecrv_126.h"
#include "iges_copious_convert.h"
#include "iges_crvparsurf_142.h"
#include "iges_curvetag.h"
#include "iges_parsplcrv_112.h"
#include "iges_point_116.h"
#include "ZEMOGeom.h"

#include <set>

namespace {

// Source of the assertion raised for an empty edge handle met while a morph is applied.
constexpr const char* kAssertSource = "iges_bodytag";
// The two numbers reach doAssert as its line argument, and being different they tell an empty
// sheet edge from an empty wire edge.
constexpr int kAssertEmptySheetEdge = 412;
constexpr int kAssertEmptyWireEdge = 436;

void logNotConverted(const iges_entityHandle& entity)
{
    // An empty handle is logged with DE 0.
    IGES_System::getSink() << "Entity failed to get converted. DE: " << (entity.IsValid() ? entity->DE_line() : 0)
                           << ZEMOStreamFormatter::endl;
}

iges_entityHandle firstOf(const ZEMODynamicArray<iges_entityHandle>& elements)
{
    return IGES_entryAt(elements, 0);
}

template <class Handle>
iges_ent_infoHandle infoOf(const Handle& tag)
{
    return tag.IsValid() ? tag->getIGESInfo() : iges_ent_infoHandle();
}

/// The edges of `edges` moved once each, then their vertices once each.
void applyToEdges(const ZEMODynamicArray<IGES_EdgeTagHandle>& edges, const ZEMOMorph3D& morph,
                  ZEMOHashList<IGES_VertexTagHandle>& vertices, int assertLine)
{
    IGES_applyToEdgesAndVertices(edges, morph, vertices, kAssertSource, assertLine);
    IGES_applyToVertices(vertices, morph);
}

} // namespace

// ---- Solid ---------------------------------------------------------------------------------

Iges_SolidBody::Iges_SolidBody(iges_entityHandle solid)
{
    addLump(solid);
}

Iges_SolidBody::~Iges_SolidBody() = default;

void Iges_SolidBody::addLump(iges_entityHandle solid)
{
    m_elements.Add(solid);
    iges_msbo_186Handle msbo;
    // The cast is made only for type 186. Anything else leaves msbo empty and yields a lump
    // without shells, so once make returns both lists have grown by one entry.
    if (solid.IsValid() && solid->entity_id() == 186)
        msbo = iges_msbo_186Handle(static_cast<iges_msbo_186*>(solid.get()));
    m_lumps.Add(IGES_LumpTag::make(msbo));
}

iges_entityHandle Iges_SolidBody::getElem() const
{
    return firstOf(m_elements);
}

void Iges_SolidBody::apply(const ZEMOMorph3D& morph)
{
    for (int i = 0; i < m_lumps.Count(); ++i)
        m_lumps[i]->apply(morph);
}

IGES_LumpTagHandle Iges_SolidBody::getLumpAt(int i) const
{
    return IGES_entryAt(m_lumps, i);
}

namespace {

/// Calls `visit` with every shell of `lumps`, lump by lump, until it answers false.
template <class Visit>
void forEachShell(const ZEMODynamicArray<IGES_LumpTagHandle>& lumps, Visit visit)
{
    for (int l = 0; l < lumps.Count(); ++l) {
        const ZEMODynamicArray<IGES_ShellTagHandle> shells = lumps[l]->getShells();
        // The return leaves both loops, so a visitor that has its answer stops the walk over the
        // remaining lumps too.
        for (int s = 0; s < shells.Count(); ++s)
            if (!visit(*shells[s]))
                return;
    }
}

/// Entry `i` of the lists that `listOf` gives for each shell, taken one after the other.
template <class Handle, class ListOf>
Handle entryAcrossShells(const ZEMODynamicArray<IGES_LumpTagHandle>& lumps, int i, ListOf listOf)
{
    Handle found;
    if (i < 0)
        return found;
    forEachShell(lumps, [&](const IGES_ShellTag& shell) {
        const ZEMODynamicArray<Handle> list = listOf(shell);
        // The index is used up shell by shell. With lists of 6 and 4 entries and i = 7, the first
        // shell lowers i to 1 and the second answers its entry 1. If i outlasts all the lists,
        // found stays empty.
        if (i < list.Count()) {
            found = list[i];
            return false;
        }
        i -= list.Count();
        return true;
    });
    return found;
}

} // namespace

namespace {

/// The entries of the lists that `listOf` gives for each shell, each once, in shell order.
template <class Handle, class ListOf>
ZEMODynamicArray<Handle> distinctAcrossShells(const ZEMODynamicArray<IGES_LumpTagHandle>& lumps, ListOf listOf)
{
    ZEMODynamicArray<Handle> all;
    // The set outlives the single shell, so an entry that appears in two shells is kept only where
    // it is first met.
    ZEMOHashSet<Handle> seen;
    forEachShell(lumps, [&](const IGES_ShellTag& shell) {
        IGES_appendDistinct(listOf(shell), seen, all);
        return true;
    });
    return all;
}

/// The sum of `countOf` over every shell.
template <class CountOf>
int sumAcrossShells(const ZEMODynamicArray<IGES_LumpTagHandle>& lumps, CountOf countOf)
{
    int n = 0;
    forEachShell(lumps, [&](const IGES_ShellTag& shell) {
        n += countOf(shell);
        return true;
    });
    return n;
}

ZEMODynamicArray<IGES_FaceTagHandle> facesOf(const IGES_ShellTag& s)
{
    return s.getFaces();
}

ZEMODynamicArray<IGES_EdgeTagHandle> edgesOf(const IGES_ShellTag& s)
{
    return s.getEdges();
}

} // namespace

ZEMODynamicArray<IGES_FaceTagHandle> Iges_SolidBody::getFaces() const
{
    return distinctAcrossShells<IGES_FaceTagHandle>(m_lumps, facesOf);
}

int Iges_SolidBody::getNumberOfFaces() const
{
    // This count goes with getFaceAt, which also takes the shells' lists as they stand. A face
    // present in two shells counts twice here but appears once in getFaces.
    return sumAcrossShells(m_lumps, [](const IGES_ShellTag& s) { return s.getNumberOfFaces(); });
}

IGES_FaceTagHandle Iges_SolidBody::getFaceAt(int i) const
{
    return entryAcrossShells<IGES_FaceTagHandle>(m_lumps, i, facesOf);
}

ZEMODynamicArray<IGES_EdgeTagHandle> Iges_SolidBody::getEdges() const
{
    return distinctAcrossShells<IGES_EdgeTagHandle>(m_lumps, edgesOf);
}

int Iges_SolidBody::getNumberOfEdges() const
{
    // Counts per shell, to match getEdgeAt and getShellEdges. For shells with edges {a, b} and {b,
    // c} the count is 4 and getEdgeAt(2) is b, while getEdges lists three. Each call gathers the
    // shells' edge lists anew, so for a full pass getShellEdges is cheaper than getEdgeAt in a
    // loop.
    return sumAcrossShells(m_lumps, [](const IGES_ShellTag& s) { return s.getEdges().Count(); });
}

IGES_EdgeTagHandle Iges_SolidBody::getEdgeAt(int i) const
{
    return entryAcrossShells<IGES_EdgeTagHandle>(m_lumps, i, edgesOf);
}

ZEMODynamicArray<IGES_EdgeTagHandle> Iges_SolidBody::getShellEdges() const
{
    // Repeats between shells are kept on purpose of order: entry i here is what getEdgeAt(i)
    // answers.
    ZEMODynamicArray<IGES_EdgeTagHandle> all;
    forEachShell(m_lumps, [&](const IGES_ShellTag& shell) {
        const ZEMODynamicArray<IGES_EdgeTagHandle> edges = shell.getEdges();
        for (int k = 0; k < edges.Count(); ++k)
            all.Add(edges[k]);
        return true;
    });
    return all;
}

iges_ent_infoHandle Iges_SolidBody::getIGESInfo(int) const
{
    // The index is ignored; the information is that of the first element.
    return infoOf(getElem());
}

namespace {

/// The sense of coedge `c` seen from the shell: its sense along the edge, turned over when its
/// face lies against its surface (the loops of such a face run around the surface's normal,
/// which points into the shell).
bool shellSense(const IGES_CoedgeTagHandle& c)
{
    const IGES_FaceTagHandle face = c->getFace();
    // Equal flags give true: a reversed coedge on a reversed face counts as forward, a forward
    // coedge on a reversed face as reversed. A coedge without a face is taken as if its face were
    // forward.
    return c->isForward() == (!face.IsValid() || face->isForward());
}

/// Whether coedge `c` breaks the pairing or the ring of its loop.
bool badCoedge(const IGES_CoedgeTagHandle& c)
{
    const IGES_CoedgeTagHandle p = c->getPartner();
    // The partner must exist, be another coedge, run the opposite way seen from the shell, and
    // name this coedge as its own partner. On two forward faces that means one forward and one
    // reversed coedge; if one of the faces is reversed, both coedges have the same sense along the
    // edge.
    if (!p.IsValid() || p == c || shellSense(p) == shellSense(c) || !(p->getPartner() == c))
        return true;
    const IGES_CoedgeTagHandle prev = c->getPrevious();
    // Neighbours are compared by vertex handle, not by position, so the ring holds only where
    // consecutive coedges share the vertex. A missing neighbour is accepted.
    if (prev.IsValid() && !(prev->endVertex() == c->startVertex()))
        return true;
    const IGES_CoedgeTagHandle next = c->getNext();
    return next.IsValid() && !(next->startVertex() == c->endVertex());
}

} // namespace

void Iges_SolidBody::checkTopology()
{
    // Reset first, so that the check can be run again and reports only the present state.
    m_topologyBad = false;
    const ZEMODynamicArray<IGES_FaceTagHandle> faces = getFaces();
    for (int f = 0; f < faces.Count(); ++f) {
        const ZEMODynamicArray<IGES_LoopTagHandle> loops = faces[f]->getLoops();
        for (int l = 0; l < loops.Count(); ++l) {
            // Isolated loops are left out of the check, as are empty loop handles; an empty coedge
            // inside an ordinary loop does count as bad.
            if (!loops[l].IsValid() || loops[l]->getIsolated())
                continue;
            const ZEMODynamicArray<IGES_CoedgeTagHandle> coedges = loops[l]->getCoedges();
            for (int c = 0; c < coedges.Count(); ++c) {
                if (!coedges[c].IsValid() || badCoedge(coedges[c])) {
                    m_topologyBad = true;
                    return;
                }
            }
        }
    }
}

void Iges_SolidBody::unHook()
{
    IGES_unHookAll(m_lumps);
}

// ---- Sheet ---------------------------------------------------------------------------------

Iges_SheetBody::Iges_SheetBody(iges_entityHandle entity)
{
    addFace(entity);
}

void Iges_SheetBody::addFace(iges_entityHandle entity)
{
    // The maps start empty for each face added this way, so it picks up no entry left by a face
    // built before it.
    IGES_ShellTag::clearSharingMaps();
    const IGES_FaceTagHandle face =
        IGES_buildHeld(IGES_FaceTagHandle(new IGES_FaceTag(entity, true)), [](IGES_FaceTag& f) { f.InitTrimFace(); });
    if (face->isValidFace()) {
        m_faces.Add(face);
        m_elements.Add(entity);
        return;
    }
    // IGES_buildHeld unhooks only when an exception leaves the build. A face that is built but
    // invalid has to be unhooked here, and it enters neither list.
    face->unHook();
    logNotConverted(entity);
}

void Iges_SheetBody::addShell(const iges_shell_514Handle& shell)
{
    if (!shell.IsValid())
        return;
    const IGES_ShellTagHandle tag = IGES_ShellTag::make(shell, IGES_LumpTagHandle());
    // The shell tag is kept although its faces are copied out below: the faces it left out are
    // reachable only through it when unHook runs.
    m_shells.Add(tag);
    const ZEMODynamicArray<IGES_FaceTagHandle> faces = tag->getFaces();
    for (int i = 0; i < faces.Count(); ++i)
        addFreeSurfaceFace(faces[i], faces[i]->getIGESEntity());
}

void Iges_SheetBody::addFreeSurfaceFace(IGES_FaceTagHandle face, iges_entityHandle entity)
{
    m_faces.Add(face);
    m_elements.Add(entity);
}

void Iges_SheetBody::addMSBOFace(IGES_BodyTagHandle body)
{
    if (!body.IsValid())
        return;
    const ZEMODynamicArray<IGES_FaceTagHandle> faces = body->getFaces();
    // The sheet takes handles to the body's own faces, not copies, so moving or unhooking the
    // sheet acts on the faces the body holds.
    for (int i = 0; i < faces.Count(); ++i)
        addFreeSurfaceFace(faces[i], faces[i]->getIGESEntity());
}

iges_entityHandle Iges_SheetBody::getElem() const
{
    return firstOf(m_elements);
}

void Iges_SheetBody::apply(const ZEMOMorph3D& morph)
{
    for (int i = 0; i < m_faces.Count(); ++i)
        m_faces[i]->apply(morph);
    ZEMOHashList<IGES_VertexTagHandle> vertices;
    // getEdges lists an edge common to two faces once, so it is moved once.
    applyToEdges(getEdges(), morph, vertices, kAssertEmptySheetEdge);
}

IGES_FaceTagHandle Iges_SheetBody::getTrimFaceAt(int i) const
{
    return IGES_entryAt(m_faces, i);
}

ZEMODynamicArray<IGES_EdgeTagHandle> Iges_SheetBody::getEdges() const
{
    ZEMODynamicArray<IGES_EdgeTagHandle> edges;
    ZEMOHashSet<IGES_EdgeTagHandle> seen;
    for (int i = 0; i < m_faces.Count(); ++i)
        IGES_appendDistinct(m_faces[i]->getEdges(), seen, edges);
    return edges;
}

iges_ent_infoHandle Iges_SheetBody::getIGESInfo(int i) const
{
    // The index counts from 1: i = 1 asks for the first face, and i = 0 becomes -1 and gives empty
    // information.
    return infoOf(getTrimFaceAt(i - 1));
}

void Iges_SheetBody::unHook()
{
    // Faces that came in through addShell are held by m_faces and by their shell, so they are
    // unhooked twice, and a face's unHook must bear the second call.
    IGES_unHookAll(m_faces);
    IGES_unHookAll(m_shells);
}

// ---- Wire ----------------------------------------------------------------------------------

Iges_WireBody::Iges_WireBody(iges_entityHandle entity)
{
    // Nothing refers to the wire itself, but its edges sit in cycles: a failure half way
    // breaks them before the wire goes.
    try {
        addWire(entity);
    } catch (...) {
        unHook();
        throw;
    }
    bool fix = false;
    // Comes after addWire, when all edges of the wire are in place; a curve for which no tag is
    // found is passed over.
    IGES_OptionDoc::getFixCurveDegeneracy(fix);
    if (!fix)
        return;
    for (int i = 0; i < m_edges.Count(); ++i) {
        if (IGES_CurveTag* tag = IGES_CurveTag::getTagPointer(m_edges[i]->getCurve()))
            tag->fixCurvedegeneracy();
    }
}

bool Iges_WireBody::addCurveEdge(iges_curve* curve, const iges_entityHandle& logAs, bool needCurve)
{
    // The coedge belongs to no loop and serves only to produce the edge, which is what the wire
    // keeps.
    const IGES_CoedgeTagHandle coedge =
        IGES_CoedgeTag::makeFromIgesCurves(curve, nullptr, IGES_LoopTagHandle(), IGES_CoedgeTagHandle(), true, true);
    const IGES_EdgeTagHandle edge = coedge.IsValid() ? coedge->getEdge() : IGES_EdgeTagHandle();
    if (edge.IsValid() && (!needCurve || edge->getCurve().IsValid())) {
        m_edges.Add(edge);
        return true;
    }
    // A valid edge gets here only when needCurve is set and it has no curve, which is the case of
    // a lone curve; members of a composite are kept without one.
    if (edge.IsValid()) {
        // Break this edge's own cycles only: its vertices may be shared with kept edges.
        edge->setCoedge(IGES_CoedgeTagHandle());
        for (const IGES_VertexTagHandle& v : {edge->getStartVertex(), edge->getEndVertex()})
            if (v.IsValid())
                v->removeEdge(edge);
    }
    logNotConverted(logAs);
    return false;
}

void Iges_WireBody::addComposite(const iges_compcur_102Handle& composite, const iges_entityHandle& element)
{
    ZEMODynamicArray<iges_curveHandle> curves;
    flattenWireCurve(composite, curves);
    // A member that gives no edge is logged and the rest go on. The element is recorded in any
    // case, and it may differ from the composite, as when a 112 was turned into lines.
    for (int i = 0; i < curves.Count(); ++i)
        addCurveEdge(curves[i].get(), iges_entityHandle(curves[i].get()), false);
    m_elements.Add(element);
}

void Iges_WireBody::addWire(iges_entityHandle entity)
{
    // Emptied once for the whole wire and not between the members of a composite, so what one
    // member enters is still there for the next.
    IGES_ShellTag::clearSharingMaps();
    if (!entity.IsValid())
        return;
    switch (entity->entity_id()) {
    case 102:
        addComposite(iges_compcur_102Handle(static_cast<iges_compcur_102*>(entity.get())), entity);
        return;
    case 142:
        // The 142 is replaced by its 3D curve, which also becomes the recorded element. If there
        // is no such curve, the call ends at the validity test with nothing added.
        addWire(iges_entityHandle(static_cast<iges_crvparsurf_142*>(entity.get())->get_3D_curve().get()));
        return;
    case 116: {
        const iges_genpoint3 p = static_cast<iges_point_116*>(entity.get())->getPoint();
        m_dots.Add(IGES_VertexTagHandle(new IGES_VertexTag(IGES_EdgeTagHandle(), p)));
        m_elements.Add(entity);
        return;
    }
    case 112:
        // Such a spline is converted into a composite of lines and enters as several edges, with
        // the 112 itself recorded as the element. Other 112 splines go on as a single curve.
        if (static_cast<iges_parsplcrv_112*>(entity.get())->order(0) == 2) {
            const iges_curveHandle lines = iges_parsplcrvToLineCompCurve(entity);
            if (lines.IsValid() && lines->is_Valid() && lines->entity_id() == 102)
                addComposite(iges_compcur_102Handle(static_cast<iges_compcur_102*>(lines.get())), entity);
            return;
        }
        break;
    case 126:
        // Has to come before the edge is made, so that the edge is built from the separated poles.
        fixCoincidentBSplinePoles(entity);
        break;
    default:
        break;
    }
    // Any entity type can arrive here through the default case, so the cast is checked at run time
    // and a non-curve is logged.
    auto* curve = dynamic_cast<iges_curve*>(entity.get());
    if (!curve) {
        logNotConverted(entity);
        return;
    }
    // Unlike a composite, a lone curve is recorded as an element only when its edge was kept.
    if (addCurveEdge(curve, entity, true))
        m_elements.Add(entity);
}

namespace {

void flattenInto(const iges_compcur_102Handle& composite, ZEMODynamicArray<iges_curveHandle>& out,
                 std::set<const iges_entity*>& expanding)
{
    // The set holds the composites now being expanded, from the outermost down to this one. One
    // that contains itself, directly or through others, is refused on the second entry, which ends
    // the recursion.
    if (!composite.IsValid() || !expanding.insert(composite.get()).second)
        return;
    const int n = composite->GetCount();
    for (int i = 0; i < n; ++i) {
        const iges_curveHandle member = composite->get_curve(i);
        if (!member.IsValid())
            continue;
        const int type = member->entity_id();
        if (type == 106 && !copiousHasTwoPoints(iges_entityHandle(member.get())))
            continue;
        if (type == 102)
            flattenInto(iges_compcur_102Handle(static_cast<iges_compcur_102*>(member.get())), out, expanding);
        else
            out.Add(member);
    }
    // Taken out again so that only nesting is refused: a composite listed twice side by side in
    // its parent is expanded both times.
    expanding.erase(composite.get());
}

} // namespace

void Iges_WireBody::flattenWireCurve(const iges_compcur_102Handle& composite, ZEMODynamicArray<iges_curveHandle>& out)
{
    std::set<const iges_entity*> expanding;
    flattenInto(composite, out, expanding);
}

bool Iges_WireBody::fixCoincidentBSplinePoles(iges_entityHandle entity)
{
    if (!entity.IsValid() || entity->entity_id() != 126)
        return false;
    auto* spline = static_cast<iges_bsplinecrv_126*>(entity.get());
    if (spline->getNoCtrlPts() != 4)
        return false;
    iges_genpoint3Handle p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = spline->GetControlPointAt(i);
        if (!p[i].IsValid())
            return false;
    }
    auto gap = [](const iges_genpoint3& a, const iges_genpoint3& b) { return (a - b).length(); };
    // Both pairs, first with second and third with fourth, must coincide within FuzzReal. All
    // tests come before the first write, so an answer of false leaves the poles untouched.
    if (!Hb_Func::lesseq(gap(*p[1], *p[0]), 0.0, Hb_Def::FuzzReal) ||
        !Hb_Func::lesseq(gap(*p[3], *p[2]), 0.0, Hb_Def::FuzzReal))
        return false;
    const double d = Hb_Def::FuzzPos;
    // Only the second pole of each pair moves, by d along each axis. Poles at x = 0, 0, 1, 1 on
    // the x axis become (0, 0, 0), (d, d, d), (1, 0, 0) and (1 + d, d, d).
    for (int i : {1, 3})
        p[i]->set_geometry(p[i]->x() + d, p[i]->y() + d, p[i]->z() + d);
    return true;
}

iges_entityHandle Iges_WireBody::getElem() const
{
    return firstOf(m_elements);
}

void Iges_WireBody::apply(const ZEMOMorph3D& morph)
{
    // Dots belong to no edge, so the vertex pass below does not reach them.
    for (int i = 0; i < m_dots.Count(); ++i)
        m_dots[i]->apply(morph);
    ZEMOHashList<IGES_VertexTagHandle> vertices;
    applyToEdges(m_edges, morph, vertices, kAssertEmptyWireEdge);
}

IGES_EdgeTagHandle Iges_WireBody::getWireEdgeAt(int i) const
{
    return IGES_entryAt(m_edges, i);
}

IGES_VertexTagHandle Iges_WireBody::getDotVertexAt(int i) const
{
    return IGES_entryAt(m_dots, i);
}

int Iges_WireBody::FillWireVertexList() const
{
    // Once filled, the list is not rebuilt, so edges added after the first query do not show in
    // it. An empty list is searched for again on each call.
    if (m_vertexList.Count() > 0)
        return m_vertexList.Count();
    // The list keeps plain pointers; the vertices stay alive through the edges' handles, not
    // through this list. A closed edge, or two edges that meet, give their common vertex once, and
    // dots are not included.
    ZEMOHashSet<IGES_VertexTag*> seen;
    for (int i = 0; i < m_edges.Count(); ++i) {
        if (!m_edges[i].IsValid())
            continue;
        for (const IGES_VertexTagHandle& v : {m_edges[i]->getStartVertex(), m_edges[i]->getEndVertex()})
            if (v.IsValid() && seen.Add(v.get()))
                m_vertexList.Add(v.get());
    }
    return m_vertexList.Count();
}

int Iges_WireBody::GetNumberOfWireVertices() const
{
    return FillWireVertexList();
}

IGES_VertexTag* Iges_WireBody::GetWireVertexAt(int i) const
{
    FillWireVertexList();
    return i >= 0 && i < m_vertexList.Count() ? m_vertexList[i] : nullptr;
}

iges_ent_infoHandle Iges_WireBody::getIGESInfo(int i) const
{
    // Counts from 1 like the sheet's version, but over the edges; dots cannot be asked for here.
    return infoOf(getWireEdgeAt(i - 1));
}

void Iges_WireBody::unHook()
{
    IGES_unHookAll(m_edges);
}
