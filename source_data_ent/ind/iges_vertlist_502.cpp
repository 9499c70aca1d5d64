// Vertex list (502): reading, writing, transformation and the vertex getters; the pointer checks
// shared by the boundary-representation entities.
#include "iges_vertlist_502.h"

#include "Hb_ErrMgr.h"
#include "IGES_System.h"
#include "iges_curve.h"
#include "iges_entity_registry.h"
#include "iges_factories.h"
#include "iges_paramwrite.h"
#include "iges_scan.h"
#include "iges_scan_info.h"

namespace {

/// The source named in the assertion reports of the vertex getters, with their lines.
constexpr const char* kAssertSource = "source_data_ent/ind/iges_vertlist_502";
constexpr int kAssertLineGetVertex = 61;
constexpr int kAssertLineIndex = 51;

// Registered with its own reader because read() also stores a valid list in the scan's slot. The
// handle returned by read() lives to the end of the expression, so the list stays held while the
// base handle takes it over.
const iges_entityRegistration kRow(iges_entityType::withReader(
    iges_vertlist_502::kType, "iges_vertlist_502",
    [](int DE, iges_scan& scan) { return iges_entityHandle(iges_vertlist_502::read(DE, scan).get()); }));

} // namespace

// ---- Pointer checks of the B-rep entities ----------------------------------------------------

bool iges_brepEntryIsOfType(int DE, const iges_scan& scan, int type)
{
    // True here means only that there is nothing to compare with, not that the type is confirmed.
    if (!scan.has_de_table() || DE < 1)
        return true;
    // Two lines per entry: DE 5 gives index (5 - 1) / 2 = 2.
    const int found = scan.get_entity_type((DE - 1) / 2);
    if (found == type)
        return true;
    IGES_System::getSink() << "Entity #" << found << " (DE: " << DE << ") is not of type " << type
                           << " (" << iges_scan_info::type_name(type) << "). Ignored."
                           << ZEMOStreamFormatter::endl;
    return false;
}

bool iges_brepMemberPointer(int pointer, const iges_scan& scan, int type)
{
    // The type is looked up only for a pointer that has passed the first check, so a rejected
    // pointer gets no type message as well.
    return iges_base_entity::checkDEPointer(pointer, scan) &&
           iges_brepEntryIsOfType(pointer, scan, type);
}

// ---- iges_vertlist_502 -----------------------------------------------------------------------

iges_vertlist_502::iges_vertlist_502()
{
    set_form(1);
}

iges_vertlist_502::iges_vertlist_502(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    if (!iges_brepEntryIsOfType(DE, scan, kType))
        return;
    // A single missing parameter rejects the whole list, since vertices are addressed by their
    // place in it.
    readParameters(scan, [this](auto& v) { walk(*this, v); },
                   [](const iges_paramIn& in) { return in.missing() == 0; });
}

iges_vertlist_502::iges_vertlist_502(const iges_vertlist_502& other) = default;

iges_vertlist_502::~iges_vertlist_502() = default;

iges_vertlist_502Handle iges_vertlist_502::read(int DE, iges_scan& scan)
{
    iges_vertlist_502Handle list(new iges_vertlist_502(DE, scan));
    // Only a valid list is stored in the slot; the caller still receives an invalid one and has to
    // test it.
    if (list->is_Valid())
        iges_setEntitySlot(scan.entity_slot((DE - 1) / 2), iges_entityHandle(list.get()));
    return list;
}

void iges_vertlist_502::makeVertices(int n)
{
    m_vertices.Clear();
    for (int i = 0; i < n; ++i)
        m_vertices.Add(iges_genpoint3Handle());
}

int iges_vertlist_502::write_to_iges_file(FILE* de, FILE* pd)
{
    // All points are checked before output begins, so an incomplete list leaves no partial record.
    // Invalid or already written lists go straight to writeParameters(). The message numbers
    // vertices from 1, as the getters do.
    if (is_Valid() && !isWritten()) {
        for (int i = 0; i < m_vertices.Count(); ++i) {
            if (!m_vertices[i].IsValid()) {
                IGES_System::getSink() << "Vertex List (DE: " << DE_line() << ") vertex " << i + 1
                                       << " has no point. Not written."
                                       << ZEMOStreamFormatter::endl;
                return 0;
            }
        }
    }
    return writeParameters(de, pd, kType, [this](auto& v) { walk(*this, v); });
}

void iges_vertlist_502::apply(const iges_xform_124& transform)
{
    iges_curveApplyPass pass;
    for (int i = 0; i < m_vertices.Count(); ++i) {
        const iges_genpoint3Handle& p = m_vertices[i];
        // Points are changed in place, so one that stands in the list twice must be moved once: a
        // shift of 5 would otherwise become 10.
        if (p.IsValid() && pass.firstVisit(p.get()))
            p->apply(transform);
    }
}

iges_genpoint3Handle iges_vertlist_502::get_vertex(int i) const
{
    // Vertices count from 1: get_vertex(1) is the first entry, and 0 is out of range. An entry in
    // range may still be a null handle.
    if (i >= 1 && i <= m_vertices.Count())
        return m_vertices[i - 1];
    Hb_ErrMgr::checkAbort();
    Hb_ErrMgr::doAssert(kAssertSource, kAssertLineGetVertex);
    // If the assertion returns, the caller gets a new point at the origin that is not part of the
    // list, so changes to it do not reach the vertices.
    return iges_genpoint3Handle(new iges_genpoint3(0.0, 0.0, 0.0));
}

iges_genpoint3Handle iges_vertlist_502::operator[](int i) const
{
    if (i >= 1 && i <= m_vertices.Count())
        return m_vertices[i - 1];
    Hb_ErrMgr::checkAbort();
    Hb_ErrMgr::doAssert(kAssertSource, kAssertLineIndex);
    return iges_genpoint3Handle(new iges_genpoint3(0.0, 0.0, 0.0));
}

// Returns the number of the first equal point, counted from 1 so that it can be passed to
// get_vertex(); 0 means not found. Null entries are skipped but still counted.
int iges_vertlist_502::find(iges_genpoint3& point) const
{
    for (int i = 0; i < m_vertices.Count(); ++i)
        if (m_vertices[i].IsValid() && *m_vertices[i] == point)
            return i + 1;
    return 0;
}

void iges_vertlist_502::addVertex(iges_genpoint3Handle point)
{
    // The new vertex gets the number Count(). A null point is accepted here, but the list cannot
    // be written while it holds one.
    m_vertices.Add(point);
    setValidity(true);
}
