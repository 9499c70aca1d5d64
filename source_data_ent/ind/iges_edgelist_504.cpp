// Edge list (504) and its edges: reading with the vertex-list rule, the edge checks, writing,
// transformation and the getters.
#include "iges_edgelist_504.h"

#include "IGES_System.h"
#include "iges_entity_registry.h"
#include "iges_line_110.h"
#include "iges_paramwrite.h"
#include "iges_scan.h"

namespace {

// The factory goes through read() and not the constructor, because only read() enters the list in
// the scan's entity slot.
const iges_entityRegistration kRow(iges_entityType::withReader(
    iges_edgelist_504::kType, "iges_edgelist_504",
    [](int DE, iges_scan& scan) { return iges_entityHandle(iges_edgelist_504::read(DE, scan).get()); }));

bool listHolds(const iges_vertlist_502Handle& list, int index)
{
    // Vertex indices count from 1: with 8 vertices, 1 to 8 are held, while 0 and 9 are not. The
    // handle is tested first, so an empty one is never dereferenced.
    return list.IsValid() && list->is_Valid() && index >= 1 && index <= list->count();
}

iges_genpoint3Handle pointOf(const iges_vertlist_502Handle& list, int index)
{
    return listHolds(list, index) ? list->get_vertex(index) : iges_genpoint3Handle();
}

/// What keeps an edge from naming its two vertices, or null when nothing does.
const char* vertexProblem(const iges_504_edge* edge)
{
    // The first problem found is the one reported. Each list is checked before its index, so an
    // index message means that the list itself is usable.
    if (!edge)
        return "is missing";
    const iges_vertlist_502Handle start = edge->getStartVert();
    if (!start.IsValid() || !start->is_Valid())
        return "has no valid start vertex list";
    if (!listHolds(start, edge->getStartIndex()))
        return "names a start vertex that is not in its vertex list";
    const iges_vertlist_502Handle end = edge->getEndVert();
    if (!end.IsValid() || !end->is_Valid())
        return "has no valid end vertex list";
    if (!listHolds(end, edge->getEndIndex()))
        return "names an end vertex that is not in its vertex list";
    return nullptr;
}

/// What keeps an edge from being complete, or null when nothing does.
const char* edgeProblem(const iges_504_edge* edge)
{
    // The curve is looked at last, so "has no curve" also tells that both vertices can be found.
    if (const char* problem = vertexProblem(edge))
        return problem;
    return edge->get3dCurve().IsValid() ? nullptr : "has no curve";
}

} // namespace

// ---- iges_504_edge ---------------------------------------------------------------------------

iges_504_edge::iges_504_edge() = default;

// The one list serves both ends; an edge between two lists comes about only by reading or copying.
iges_504_edge::iges_504_edge(iges_curveHandle curve, iges_vertlist_502Handle list, int start,
                             int end)
    : m_curve(curve), m_startList(list), m_startIndex(start), m_endList(list), m_endIndex(end)
{
}

iges_504_edge::iges_504_edge(const iges_504_edge& other)
    : ZEMOReferenceCount(), m_curve(other.m_curve), m_startList(other.m_startList),
      m_startIndex(other.m_startIndex), m_endList(other.m_endList), m_endIndex(other.m_endIndex)
{
}

iges_504_edge::~iges_504_edge() = default;

iges_genpoint3Handle iges_504_edge::get_start_vert() const
{
    return pointOf(m_startList, m_startIndex);
}

iges_genpoint3Handle iges_504_edge::get_end_vert() const
{
    return pointOf(m_endList, m_endIndex);
}

bool iges_504_edge::isComplete() const
{
    return edgeProblem(this) == nullptr;
}

bool iges_504_edge::hasVertices() const
{
    return vertexProblem(this) == nullptr;
}

iges_curve* iges_504_edge::writtenCurve()
{
    if (m_curve.IsValid())
        return m_curve.get();
    // An edge without a curve is written with a straight line between its vertices. The line is
    // built once and kept, so that the record later names the same entity whose reference was
    // written. Null comes back when either vertex cannot be found.
    if (!m_standIn.IsValid()) {
        const iges_genpoint3Handle start = get_start_vert();
        const iges_genpoint3Handle end = get_end_vert();
        if (!start.IsValid() || !end.IsValid())
            return nullptr;
        m_standIn = iges_curveHandle(new iges_line_110(*start, *end, nullptr));
        m_standIn->set_iges_status(1);
        m_standIn->set_root(0);
    }
    return m_standIn.get();
}

const iges_curve* iges_504_edge::writtenCurve() const
{
    // This overload builds nothing: for an edge without a curve it gives null until the non-const
    // one has run. That is why write_504_edge must come before the record is formatted.
    return m_curve.IsValid() ? m_curve.get() : m_standIn.get();
}

void iges_504_edge::apply(const iges_xform_124& transform)
{
    // Both ends often name the same list. The pass lets each object be moved once; without it a
    // shift by 10 would move a shared list by 20.
    iges_curveApplyPass pass;
    if (m_curve.IsValid() && pass.firstVisit(m_curve.get()))
        m_curve->apply(transform);
    if (m_startList.IsValid() && pass.firstVisit(m_startList.get()))
        m_startList->apply(transform);
    if (m_endList.IsValid() && pass.firstVisit(m_endList.get()))
        m_endList->apply(transform);
}

int iges_504_edge::write_504_edge(FILE* de, FILE* pd)
{
    // The three results are taken separately and not chained with &&, so a failed curve does not
    // keep the vertex lists from being written.
    const bool curve = iges_base_entity::writeReference(writtenCurve(), de, pd) != 0;
    const bool start = iges_base_entity::writeReference(m_startList.get(), de, pd) != 0;
    const bool end = iges_base_entity::writeReference(m_endList.get(), de, pd) != 0;
    return curve && start && end ? 1 : 0;
}

void iges_504_edge::write_to_iges_file(char*& cursor) const
{
    // Five fields per edge: curve, start list, start index, end list, end index. With the curve at
    // entry 7, one list at entry 3 and vertices 1 and 2, the text is ",7,3,1,3,2".
    iges_paramPrintf(cursor, ",%d,%d,%d,%d,%d", iges_base_entity::writtenDE(writtenCurve()),
                     iges_base_entity::writtenDE(m_startList.get()), m_startIndex,
                     iges_base_entity::writtenDE(m_endList.get()), m_endIndex);
}

void iges_504_edge::write_to_iges_file(FILE* stream) const
{
    if (!stream)
        return;
    std::fprintf(stream, ",%d,%d,%d,%d,%d", iges_base_entity::writtenDE(writtenCurve()),
                 iges_base_entity::writtenDE(m_startList.get()), m_startIndex,
                 iges_base_entity::writtenDE(m_endList.get()), m_endIndex);
}

// ---- iges_edgelist_504 -----------------------------------------------------------------------

iges_vertlist_502Handle iges_edgelist_504::VertexListReader::operator()(int pointer,
                                                                        iges_scan& scan)
{
    // Only the last pointer is remembered, which suits runs of edges on one list: pointers 5, 5, 9
    // cause two lookups, but 5, 9, 5 cause three. An entry of the wrong type is remembered as an
    // empty list.
    if (pointer != m_lastPointer) {
        m_lastPointer = pointer;
        m_lastList = iges_brepEntryIsOfType(pointer, scan, iges_vertlist_502::kType)
                         ? iges_vertlist_502::read(pointer, scan)
                         : iges_vertlist_502Handle();
    }
    return m_lastList;
}

iges_edgelist_504::iges_edgelist_504()
{
    set_form(1);
}

iges_edgelist_504::iges_edgelist_504(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    if (!iges_brepEntryIsOfType(DE, scan, kType))
        return;
    // One reader serves the whole record, so neighbouring edges that name the same entry share one
    // list object.
    VertexListReader lists;
    m_recordRead = readParameters(scan, [this, &lists](auto& v) { walk(*this, v, lists); },
                                  [](const iges_paramIn& in) { return in.missing() == 0; });
    // This can only lower the validity. m_recordRead stays true, so read() still enters a list
    // with faulty edges in its slot.
    if (m_recordRead && !edgesComplete())
        setValidity(false);
}

iges_edgelist_504::iges_edgelist_504(const iges_edgelist_504& other) = default;

iges_edgelist_504::~iges_edgelist_504() = default;

iges_edgelist_504Handle iges_edgelist_504::read(int DE, iges_scan& scan)
{
    iges_edgelist_504Handle list(new iges_edgelist_504(DE, scan));
    // A directory entry takes two lines, so entry 1 belongs to slot 0 and entry 7 to slot 3.
    if (list->m_recordRead)
        iges_setEntitySlot(scan.entity_slot((DE - 1) / 2), iges_entityHandle(list.get()));
    return list;
}

void iges_edgelist_504::makeEdges(int n)
{
    // Old edges are dropped and n separate empty ones are made, ready to be filled; an n of 0 or
    // less leaves the list empty.
    m_edges.Clear();
    for (int i = 0; i < n; ++i)
        m_edges.Add(iges_504_edgeHandle(new iges_504_edge()));
}

bool iges_edgelist_504::edgesComplete() const
{
    // The loop does not stop at the first fault, so each faulty edge gets its message, numbered
    // from 1. An edge that lacks only its curve is reported but does not fail the list.
    bool complete = true;
    for (int k = 0; k < m_edges.Count(); ++k) {
        if (const char* problem = edgeProblem(m_edges[k].get())) {
            IGES_System::getSink() << "Edge List (DE: " << DE_line() << ") edge " << k + 1 << " "
                                   << problem << "." << ZEMOStreamFormatter::endl;
            // A missing curve leaves the edge its vertices: the list and its loops stay.
            if (!m_edges[k].IsValid() || !m_edges[k]->hasVertices())
                complete = false;
        }
    }
    return complete;
}

int iges_edgelist_504::write_to_iges_file(FILE* de, FILE* pd)
{
    if (!de || !pd || !iges_hasParamBuffer() || !is_Valid())
        return 0;
    // A list reached again through another reference counts as a success without a second record.
    if (isWritten())
        return 1;
    // The curves and vertex lists go out before the list's own record, because that record names
    // them by their entry numbers. The loop ends at the first edge that fails.
    bool written = edgesComplete();
    for (int k = 0; k < m_edges.Count() && written; ++k)
        written = m_edges[k]->write_504_edge(de, pd) == 1;
    if (!written) {
        IGES_System::getSink() << "Edge List (DE: " << DE_line()
                               << ") cannot name every curve and vertex list of its edges. Not written."
                               << ZEMOStreamFormatter::endl;
        return 0;
    }
    VertexListReader unused;
    return writeParameters(de, pd, kType, [this, &unused](auto& v) { walk(*this, v, unused); });
}

void iges_edgelist_504::apply(const iges_xform_124& transform)
{
    // This outer pass keeps the visited set alive across the loop. With only the pass inside each
    // edge, the set would be cleared after every edge, and a vertex list shared by neighbours
    // would be moved once per edge.
    iges_curveApplyPass pass;
    for (int k = 0; k < m_edges.Count(); ++k)
        if (m_edges[k].IsValid())
            m_edges[k]->apply(transform);
}

iges_504_edgeHandle iges_edgelist_504::get_edge(int i) const
{
    // Indices count from 0 here, unlike in get_curve, get_start_vert and get_end_vert; an index
    // out of range gives an empty handle.
    return i >= 0 && i < m_edges.Count() ? m_edges[i] : iges_504_edgeHandle();
}

iges_curveHandle iges_edgelist_504::get_curve(int i) const
{
    // Counts from 1, so get_curve(1) looks at get_edge(0); 0 and negative numbers give an empty
    // handle.
    const iges_504_edgeHandle edge = i >= 1 ? get_edge(i - 1) : iges_504_edgeHandle();
    return edge.IsValid() ? edge->get3dCurve() : iges_curveHandle();
}

iges_genpoint3Handle iges_edgelist_504::get_start_vert(int i) const
{
    const iges_504_edgeHandle edge = i >= 1 ? get_edge(i - 1) : iges_504_edgeHandle();
    return edge.IsValid() ? edge->get_start_vert() : iges_genpoint3Handle();
}

iges_genpoint3Handle iges_edgelist_504::get_end_vert(int i) const
{
    const iges_504_edgeHandle edge = i >= 1 ? get_edge(i - 1) : iges_504_edgeHandle();
    return edge.IsValid() ? edge->get_end_vert() : iges_genpoint3Handle();
}

int iges_edgelist_504::find(const iges_504_edgeHandle& edge) const
{
    // The answer counts from 1, with 0 for an edge that is not in the list. It fits get_curve as
    // it is, but needs 1 taken off for get_edge.
    for (int k = 0; k < m_edges.Count(); ++k)
        if (m_edges[k] == edge)
            return k + 1;
    return 0;
}

void iges_edgelist_504::addEdge(iges_504_edgeHandle edge)
{
    // The edge is not checked here; edgesComplete does that when the list is written.
    m_edges.Add(edge);
    setValidity(true);
}

void iges_edgelist_504::addEdge(iges_curveHandle curve, iges_vertlist_502Handle list, int start,
                                int end)
{
    m_edges.Add(iges_504_edgeHandle(new iges_504_edge(curve, list, start, end)));
    setValidity(true);
}
