// Loop (508): reading with shared edge and vertex lists, the use checks, writing, transformation
// and the use getters.
#include "iges_loop_508.h"

#include "IGES_System.h"
#include "iges_entity_registry.h"
#include "iges_paramwrite.h"
#include "iges_scan.h"

namespace {

// Reads a loop as a sequence of uses, each naming an edge or a vertex by its number in a list
// entity, and writes, transforms and answers questions about them. While reading, the list sources
// look in the scan's cache first, so uses can share one list object. usesResolved then decides
// whether every use leads to an entry of a valid list, both after reading and before writing. The
// getters go through use(), which turns a bad index into null.
const iges_entityRegistration kRow(iges_entityType::withReader(
    iges_loop_508::kType, "iges_loop_508",
    [](int DE, iges_scan& scan) { return iges_entityHandle(iges_loop_508::read(DE, scan).get()); }));

/// The K of the first use: parameter 6 of the record.
constexpr int kFirstUseCurveCount = 6;

/// The list the cache holds for `pointer` when it is a T, else a new one read from it.
template <class T, class H>
H cachedOrRead(int pointer, iges_scan& scan)
{
    // The type is checked before the cache or the reader is tried, so a pointer to any other
    // entity gives an empty handle.
    if (!iges_brepEntryIsOfType(pointer, scan, T::kType))
        return H();
    const iges_entityHandle cached = iges_getCachedEntity(scan, pointer);
    // Returning the cached object keeps one identity for a shared list, which apply relies on to
    // move it once.
    if (T* list = dynamic_cast<T*>(cached.get()))
        return H(list);
    return T::read(pointer, scan);
}

} // namespace

// ---- Records ---------------------------------------------------------------------------------

iges_508_crvs::iges_508_crvs() = default;

iges_508_crvs::~iges_508_crvs() = default;

iges_508_data::iges_508_data() = default;

iges_508_data::iges_508_data(iges_edgelist_504Handle list, int index, int orientation)
    : m_edgeList(list), m_index(index), m_orientation(orientation)
{
}

// Type 1 marks a vertex use; the loop's code takes 0 as an edge and anything else as a vertex.
iges_508_data::iges_508_data(iges_vertlist_502Handle list, int index, int orientation)
    : m_type(1), m_vertexList(list), m_index(index), m_orientation(orientation)
{
}

iges_508_data::~iges_508_data() = default;

// ---- iges_loop_508 ---------------------------------------------------------------------------

iges_edgelist_504Handle iges_loop_508::EdgeListSource::operator()(int pointer,
                                                                  iges_scan& scan) const
{
    return cachedOrRead<iges_edgelist_504, iges_edgelist_504Handle>(pointer, scan);
}

iges_vertlist_502Handle iges_loop_508::VertexListSource::operator()(int pointer,
                                                                    iges_scan& scan) const
{
    return cachedOrRead<iges_vertlist_502, iges_vertlist_502Handle>(pointer, scan);
}

iges_loop_508::iges_loop_508()
{
    set_form(1);
}

iges_loop_508::iges_loop_508(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    if (!iges_brepEntryIsOfType(DE, scan, kType))
        return;
    UseReader reader;
    readParameters(scan, [this, &reader](auto& v) { walk(*this, v, reader); },
                   [this, &reader](const iges_paramIn& in) {
                       // Taken from the first use alone; later uses may have other curve counts.
                       m_2dCount = in.reader().getInt(kFirstUseCurveCount);
                       // One unresolved use refuses the whole loop, whereas a face drops its bad
                       // loops and goes on.
                       return in.missing() == 0 && usesResolved();
                   });
}

iges_loop_508::iges_loop_508(const iges_loop_508& other) = default;

iges_loop_508::~iges_loop_508() = default;

iges_loop_508Handle iges_loop_508::read(int DE, iges_scan& scan)
{
    iges_loop_508Handle loop(new iges_loop_508(DE, scan));
    // Only a valid loop enters the slot, (9 - 1) / 2 = 4 for DE 9. An invalid one is still
    // returned, so the caller has to test is_Valid.
    if (loop->is_Valid())
        iges_setEntitySlot(scan.entity_slot((DE - 1) / 2), iges_entityHandle(loop.get()));
    return loop;
}

void iges_loop_508::makeUses(int n)
{
    // Clearing first leaves exactly n blank uses however often this is called; with n at zero or
    // below the list ends up empty.
    m_uses.Clear();
    for (int i = 0; i < n; ++i)
        m_uses.Add(iges_508_dataHandle(new iges_508_data()));
}

void iges_loop_508::makeCurves(iges_508_data& use)
{
    use.m_curves.Clear();
    // The use's m_count must already be set, since it decides how many curve records are made.
    for (int j = 0; j < use.m_count; ++j)
        use.m_curves.Add(iges_508_crvsHandle(new iges_508_crvs()));
}

// Goes through all uses even after a failure, so the sink gets a message for each bad one. A loop
// without uses counts as resolved.
bool iges_loop_508::usesResolved() const
{
    bool resolved = true;
    for (int i = 0; i < m_uses.Count(); ++i) {
        const iges_508_data* u = use(i);
        const char* problem = nullptr;
        if (!u) {
            problem = "is missing";
        } else if (u->m_type == 0) {
            const iges_edgelist_504Handle& list = u->m_edgeList;
            // Indexes count from 1: a list of 4 edges accepts 1 to 4 and refuses 0 and 5. The list
            // itself is tested first because count() needs one.
            if (!list.IsValid() || !list->is_Valid())
                problem = "names no valid edge list";
            else if (u->m_index < 1 || u->m_index > list->count())
                problem = "names an edge that its edge list does not hold";
        } else {
            const iges_vertlist_502Handle& list = u->m_vertexList;
            if (!list.IsValid() || !list->is_Valid())
                problem = "names no valid vertex list";
            else if (u->m_index < 1 || u->m_index > list->count())
                problem = "names a vertex that its vertex list does not hold";
        }
        if (problem) {
            IGES_System::getSink() << "Loop (DE: " << DE_line() << ") use " << i + 1 << " "
                                   << problem << "." << ZEMOStreamFormatter::endl;
            resolved = false;
        }
    }
    return resolved;
}

int iges_loop_508::write_to_iges_file(FILE* de, FILE* pd)
{
    if (!de || !pd || !iges_hasParamBuffer() || !is_Valid())
        return 0;
    if (isWritten())
        return 1;
    // Checked again here because addEdge and addVertex mark the loop valid without looking at the
    // list or index. It also ensures that no use is null when dereferenced below.
    bool written = usesResolved();
    for (int i = 0; i < m_uses.Count() && written; ++i) {
        const iges_508_data& u = *m_uses[i];
        // The lists go out before the loop's own record, which has to name them. The cast gives
        // both branches a common pointer type.
        iges_base_entity* list = u.m_type == 0 ? static_cast<iges_base_entity*>(u.m_edgeList.get())
                                               : u.m_vertexList.get();
        written = iges_base_entity::writeReference(list, de, pd) != 0;
    }
    if (!written) {
        IGES_System::getSink() << "Loop (DE: " << DE_line()
                               << ") cannot name the lists of all its uses. Not written."
                               << ZEMOStreamFormatter::endl;
        return 0;
    }
    // The walk is shared with reading and expects a reader argument, so writing passes a fresh
    // one.
    UseReader unused;
    return writeParameters(de, pd, kType, [this, &unused](auto& v) { walk(*this, v, unused); });
}

void iges_loop_508::apply(const iges_xform_124& transform)
{
    iges_curveApplyPass pass;
    for (int i = 0; i < m_uses.Count(); ++i) {
        const iges_508_data* u = use(i);
        if (!u)
            continue;
        iges_entity* list = u->m_type == 0 ? static_cast<iges_entity*>(u->m_edgeList.get())
                                           : u->m_vertexList.get();
        // Four uses of the same edge list would otherwise transform it four times.
        if (list && pass.firstVisit(list))
            list->apply(transform);
    }
}

// `index` counts from 1 within `list`; it is not checked until the loop is written.
void iges_loop_508::addEdge(iges_edgelist_504Handle list, int index, int orientation)
{
    m_uses.Add(iges_508_dataHandle(new iges_508_data(list, index, orientation)));
    setValidity(true);
}

void iges_loop_508::addVertex(iges_vertlist_502Handle list, int index, int orientation)
{
    m_uses.Add(iges_508_dataHandle(new iges_508_data(list, index, orientation)));
    setValidity(true);
}

const iges_508_data* iges_loop_508::use(int i) const
{
    // Null stands for an index out of range as well as for an empty handle, so callers need a
    // single test.
    return i >= 0 && i < m_uses.Count() ? m_uses[i].get() : nullptr;
}

// Speaks for the first use only. An empty loop gives 0, the same as an edge; isEdge(0) tells the
// two apart.
int iges_loop_508::getType() const
{
    const iges_508_data* u = use(0);
    return u ? u->m_type : 0;
}

bool iges_loop_508::isEdge(int i) const
{
    const iges_508_data* u = use(i);
    return u && u->m_type == 0;
}

int iges_loop_508::listIndex(int i) const
{
    const iges_508_data* u = use(i);
    // Entries count from 1, so 0 can stand for a use that does not exist.
    return u ? u->m_index : 0;
}

int iges_loop_508::orientation_flag(int i) const
{
    const iges_508_data* u = use(i);
    return u ? u->m_orientation : 0;
}

iges_edgelist_504Handle iges_loop_508::getEdgeList(int i) const
{
    const iges_508_data* u = use(i);
    return u ? u->m_edgeList : iges_edgelist_504Handle();
}

iges_vertlist_502Handle iges_loop_508::getVertexList(int i) const
{
    const iges_508_data* u = use(i);
    return u ? u->m_vertexList : iges_vertlist_502Handle();
}

iges_curveHandle iges_loop_508::get_EdgeCurve(int i) const
{
    const iges_508_data* u = use(i);
    // A vertex use has no curve, and an edge use without a list has nowhere to look; both give an
    // empty handle. Otherwise the index is passed on as stored, counting from 1.
    if (!u || u->m_type != 0 || !u->m_edgeList.IsValid())
        return iges_curveHandle();
    return u->m_edgeList->get_curve(u->m_index);
}
