// Manifold solid B-rep object (186): reading in both forms, the private read of a placed solid,
// colour propagation, the distinct edges and vertices, transformation, copying and writing.
#include "iges_msbo_186.h"

#include "IGES_OptionDoc.h"
#include "IGES_System.h"
#include "iges_curve.h"
#include "iges_entity_registry.h"
#include "iges_factories.h"
#include "iges_paramwrite.h"
#include "iges_scan.h"
#include "iges_xform_124.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Adapts the typed read to the signature the registry expects. The new handle takes hold of the
// solid while the temporary one still holds it, so the object outlives the expression. An invalid
// solid is handed back too; callers tell by is_Valid().
iges_entityHandle readSolidEntity(int DE, iges_scan& scan)
{
    return iges_entityHandle(iges_msbo_186::read(DE, scan).get());
}

/// The factory and the solids pass read a 186; the free-shell pass reads a 514 as a solid.
const iges_entityRegistration kRow(
    iges_entityType::withReader(iges_msbo_186::kType, "iges_msbo_186", &readSolidEntity)
        .freeShellReader(&readSolidEntity));

// The handle is tested first because is_Valid() is called through it. Both reading forms use this
// as their condition for accepting the outer shell.
bool isValidShell(const iges_shell_514Handle& shell)
{
    return shell.IsValid() && shell->is_Valid();
}

} // namespace

// ---- iges_186_void ---------------------------------------------------------------------------

iges_186_void::iges_186_void() = default;

iges_186_void::iges_186_void(iges_shell_514Handle shell, int flag) : m_shell(shell), m_flag(flag) {}

iges_186_void::~iges_186_void() = default;

// ---- Reading ---------------------------------------------------------------------------------

iges_shell_514Handle iges_msbo_186::OuterShellSource::operator()(int pointer,
                                                                 iges_scan& scan) const
{
    // A solid whose outer shell pointer names the solid itself is taken to mean the entry just
    // before it. Directory entries are numbered by odd lines, two lines each, so a solid at 7 that
    // points at 7 reads its shell from 5.
    if (pointer == m_self)
        pointer = m_self - 2;
    // A pointer that fails the check gives a null handle, which readSolid() turns into a failed
    // read of the whole solid.
    if (!iges_brepMemberPointer(pointer, scan, iges_shell_514::kType))
        return iges_shell_514Handle();
    return iges_shell_514::read(pointer, scan, true);
}

iges_shell_514Handle iges_msbo_186::VoidShellSource::operator()(int pointer,
                                                                iges_scan& scan) const
{
    // In contrast to the outer shell, an entry of another type gives an empty shell object and not
    // a null handle, so later code can still call into the shell of that void.
    if (!iges_brepEntryIsOfType(pointer, scan, iges_shell_514::kType))
        return iges_shell_514Handle(new iges_shell_514());
    return iges_shell_514::read(pointer, scan, true);
}

iges_msbo_186::iges_msbo_186() = default;

// Accepts two kinds of entry: a 186 record, or a 514 shell that is read as a solid of its own. Any
// other type, or an entry without parameter lines, ends the construction early, which is why
// read() looks at is_Valid() before it stores the result.
iges_msbo_186::iges_msbo_186(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    const bool freeShell = iges_getEntityType(DE, scan) == iges_shell_514::kType;
    if (!freeShell && !iges_brepEntryIsOfType(DE, scan, kType))
        return;
    if (getNumparlines() < 1)
        return;
    // A solid placed by a matrix of its own moves its geometry when the matrix is pushed down;
    // it must not share that geometry with anything else.
    iges_privateCacheScope scope(scan, get_xformPtr() != 0);
    // Both forms run inside readRecord(), whose result decides about the colour step. Only the 186
    // form takes its parameters from this reader; a free shell is read through the shell's own
    // read().
    const bool read = readRecord(scan, [&](iges_ParamReader& reader) {
        return freeShell ? readFreeShell(DE, scan) : readSolid(DE, reader, scan);
    });
    // Colours can be handed down only now, since the faces are reached through the shells that the
    // read has just filled in.
    if (read)
        propogateColor();
}

// Fills the shell, its orientation and the voids in one walk, the same walk that
// write_to_iges_file() uses, so both directions keep one field order. The read fails when a
// parameter is missing or the outer shell is absent or invalid. The validity of a void is not a
// condition.
bool iges_msbo_186::readSolid(int DE, iges_ParamReader& reader, iges_scan& scan)
{
    iges_paramIn in(reader, scan);
    OuterShellSource outer;
    // Must be set before the walk, because the source compares each outer shell pointer with it to
    // recognise a solid that points at itself.
    outer.m_self = DE;
    walk(m_shell, m_orientation, m_voids, in, outer);
    if (in.missing() != 0 || !isValidShell(m_shell))
        return false;
    // After this loop every void holds a shell object, an empty one where none was read, so a void
    // read from a file has no null shell.
    for (int j = 0; j < m_voids.Count(); ++j)
        if (!m_voids[j]->m_shell.IsValid())
            m_voids[j]->m_shell = iges_shell_514Handle(new iges_shell_514());
    return true;
}

// DE is the shell's own entry here, so there is no orientation or void list to read. The solid
// gets orientation 1 and no voids, and its validity depends on the shell alone.
bool iges_msbo_186::readFreeShell(int DE, iges_scan& scan)
{
    m_shell = iges_shell_514::read(DE, scan, false);
    if (!isValidShell(m_shell))
        return false;
    m_orientation = 1;
    m_voids.Clear();
    return true;
}

// The shells and voids are taken over as handles, so the copy refers to the same shell objects as
// the source. The base is default constructed, hence the attributes are carried over one by one
// below. The lists of distinct edges and vertices are not carried over; getUniqueEdges() and
// getUniqueVertices() fill them again.
iges_msbo_186::iges_msbo_186(const iges_msbo_186& other)
    : iges_entity(), m_shell(other.m_shell), m_orientation(other.m_orientation),
      m_voids(other.m_voids)
{
    SetLabel(other.GetLabel());
    set_form(other.form());
    set_level(other.level());
    set_blank_status(other.hidden());
    set_iges_status(other.getIgesStatus());
    set_entity_use(other.entity_use());
    set_line_font(other.line_font());
    set_line_weight(other.line_weight());
    set_root(other.isa_root());
    // Turns the three conversion queries back into one status number. They are asked in this
    // order, so the first that holds wins: a partly converted source gives 2, and a source for
    // which none holds gives 0.
    set_status(other.conv_ok() ? 1 : other.conv_partial() ? 2 : other.conv_failed() ? 3 : 0);
    set_xformPtr(other.get_xformPtr());
    set_colorEntityPtr(other.get_colorEntityPtr());
    setInlist(other.isInList());
    setAttribflag(other.isAttribSet());
    const iges_color_314Handle colour = other.get_colorEnt();
    if (colour.IsValid())
        setColorEnt(colour);
    // Set after the colour definition, so the copy ends with the source's colour number whatever
    // setColorEnt() does to it.
    set_color(other.color());
    const iges_xform_124Handle transform = other.get_xform();
    // The matrix is duplicated, not shared, so that composing another transform into the copy's
    // matrix leaves the source where it is.
    if (transform.IsValid())
        setTransform(iges_xform_124Handle(new iges_xform_124(*transform)));
    setValidity(other.is_Valid());
}

iges_msbo_186::~iges_msbo_186() = default;

// The solid is returned whether or not it is valid, but only a valid one is entered in the scan's
// entity slots. The slot index comes from the odd entry number: entry 1 gives 0 and entry 7 gives
// 3. For a free shell this is the slot of the shell's own entry.
iges_msbo_186Handle iges_msbo_186::read(int DE, iges_scan& scan)
{
    iges_msbo_186Handle solid(new iges_msbo_186(DE, scan));
    if (solid->is_Valid())
        iges_setEntitySlot(scan.entity_slot((DE - 1) / 2), iges_entityHandle(solid.get()));
    return solid;
}

iges_entityHandle iges_msbo_186::copy()
{
    return iges_entityHandle(new iges_msbo_186(*this));
}

// ---- Shells ----------------------------------------------------------------------------------

void iges_msbo_186::setShell(iges_shell_514Handle shell)
{
    // Setting the outer shell is also what makes a solid built by hand valid, and
    // write_to_iges_file() refuses a solid that is not.
    m_shell = shell;
    setValidity(true);
}

// Appends without looking for duplicates and leaves the validity alone, so a solid built by hand
// still needs setShell().
void iges_msbo_186::addVoidShell(iges_shell_514Handle shell, int orientation)
{
    m_voids.Add(iges_186_voidHandle(new iges_186_void(shell, orientation)));
}

// An index out of range, a null void and a void without a shell all give a null handle, so callers
// need a single test.
iges_shell_514Handle iges_msbo_186::get_void_shell(int i) const
{
    return i >= 0 && i < m_voids.Count() && m_voids[i].IsValid() ? m_voids[i]->m_shell
                                                                 : iges_shell_514Handle();
}

// The outer shell comes first, then the voids in their order. Null shells are left out, so a
// position here is not a void index: with an outer shell and a first void that has no shell,
// position 1 is the second void's shell.
ZEMODynamicArray<iges_shell_514Handle> iges_msbo_186::shells() const
{
    ZEMODynamicArray<iges_shell_514Handle> all;
    if (m_shell.IsValid())
        all.Add(m_shell);
    for (int j = 0; j < m_voids.Count(); ++j) {
        const iges_shell_514Handle shell = get_void_shell(j);
        if (shell.IsValid())
            all.Add(shell);
    }
    return all;
}

// ---- Colour ----------------------------------------------------------------------------------

void iges_msbo_186::propogateColor()
{
    // A solid without a colour number hands nothing down, so its faces keep what they have.
    const iges_entity_attribs::IGES_COLOR colour = color();
    if (colour == iges_entity_attribs::IGES_NO_COLOR)
        return;
    // Stays false when the option object does not exist, in which case only faces without a colour
    // of their own are changed.
    bool override = false;
    if (IGES_OptionDoc::OverrideFaceColorWithBodyColor)
        IGES_OptionDoc::OverrideFaceColorWithBodyColor->GetValue(override);
    const iges_color_314Handle definition = get_colorEnt();

    const ZEMODynamicArray<iges_shell_514Handle> all = shells();
    for (int s = 0; s < all.Count(); ++s) {
        for (int i = 0; i < all[s]->no_of_faces(); ++i) {
            const iges_face_510Handle face = all[s]->get_face(i);
            if (!face.IsValid())
                continue;
            const bool uncoloured = face->color() == iges_entity_attribs::IGES_NO_COLOR;
            // Without a colour definition on the solid the plain number is handed down; with one,
            // the definition is. In the second case a face must be valid, and without override it
            // must have neither a number nor a definition.
            if (!definition.IsValid()) {
                if (override || uncoloured) {
                    // The face's definition is cleared before the number is set, so that an
                    // overridden face does not keep a definition that disagrees with its new
                    // number.
                    face->setColorEnt(iges_color_314Handle());
                    face->set_color(colour);
                }
            } else if (face->is_Valid() &&
                       (override || (uncoloured && !face->get_colorEnt().IsValid()))) {
                face->setColorEnt(definition);
            }
        }
    }
}

// ---- Distinct edges and vertices -------------------------------------------------------------

void iges_msbo_186::getUniqueEdges()
{
    // Seeded with the edges already listed, so a second call adds only edges that are new since
    // the first. Edges are told apart by address: two edge objects with equal geometry both stay.
    std::unordered_set<const iges_504_edge*> held;
    for (int e = 0; e < m_edges.Count(); ++e)
        held.insert(m_edges[e].get());
    const ZEMODynamicArray<iges_shell_514Handle> all = shells();
    for (int s = 0; s < all.Count(); ++s) {
        for (int i = 0; i < all[s]->no_of_faces(); ++i) {
            const iges_face_510Handle face = all[s]->get_face(i);
            for (int k = 0; face.IsValid() && k < face->no_of_loops(); ++k) {
                const iges_loop_508Handle loop = face->get_loop(k);
                for (int u = 0; loop.IsValid() && u < loop->no_of_edges(); ++u) {
                    // A loop member that is not an edge has no edge list to offer. The null handle
                    // then makes the loop below run zero times.
                    const iges_edgelist_504Handle list = loop->isEdge(u) ? loop->getEdgeList(u)
                                                                         : iges_edgelist_504Handle();
                    // The whole list is taken, not just the edge that this loop member uses. Faces
                    // that share a list meet the same edges again, and the set filters them out.
                    for (int e = 0; list.IsValid() && e < list->count(); ++e) {
                        const iges_504_edgeHandle edge = list->get_edge(e);
                        if (edge.IsValid() && held.insert(edge.get()).second)
                            m_edges.Add(edge);
                    }
                }
            }
        }
    }
}

// Works from m_edges and not from the shells, so getUniqueEdges() has to run first or no vertices
// are found. As with edges, identity is the address, so coincident points held as separate objects
// remain separate.
void iges_msbo_186::getUniqueVertices()
{
    std::unordered_set<const iges_genpoint3*> held;
    for (int v = 0; v < m_vertices.Count(); ++v)
        held.insert(m_vertices[v].get());
    for (int e = 0; e < m_edges.Count(); ++e) {
        if (!m_edges[e].IsValid())
            continue;
        const iges_genpoint3Handle ends[2] = {m_edges[e]->get_start_vert(),
                                              m_edges[e]->get_end_vert()};
        for (const iges_genpoint3Handle& p : ends)
            if (p.IsValid() && held.insert(p.get()).second)
                m_vertices.Add(p);
    }
}

// The index counts in the list that getUniqueEdges() fills; before that call, and for an index out
// of range, the result is a null handle.
iges_504_edgeHandle iges_msbo_186::getEdge(int i) const
{
    return i >= 0 && i < m_edges.Count() ? m_edges[i] : iges_504_edgeHandle();
}

iges_genpoint3Handle iges_msbo_186::getVertex(int i) const
{
    return i >= 0 && i < m_vertices.Count() ? m_vertices[i] : iges_genpoint3Handle();
}

// Adds a vertex and never replaces one. A null point or a handle that is already listed is
// ignored, so the list stays free of duplicates at the cost of a linear search.
void iges_msbo_186::setVertex(iges_genpoint3Handle point)
{
    if (!point.IsValid())
        return;
    for (int v = 0; v < m_vertices.Count(); ++v)
        if (m_vertices[v] == point)
            return;
    m_vertices.Add(point);
}

// ---- Transformation --------------------------------------------------------------------------

void iges_msbo_186::apply(const iges_xform_124& transform)
{
    // Covers the whole call, so that the shells, curves and points visited below are each moved
    // once even when several owners hold them.
    iges_curveApplyPass pass;
    bool composed = false;
    // Decides what the members have to be moved by. When it yields nothing, the shells, edges and
    // vertices are left as they are.
    const auto forMembers = iges_memberTransform(*this, transform, composed);
    if (!forMembers)
        return;
    // Both lists are brought up to date before anything moves, the edges first because the
    // vertices are collected from them.
    getUniqueEdges();
    getUniqueVertices();
    const ZEMODynamicArray<iges_shell_514Handle> all = shells();
    for (int s = 0; s < all.Count(); ++s)
        if (pass.firstVisit(all[s].get()))
            all[s]->apply(*forMembers);
    // Edges and vertices the shells do not reach (a solid built from values may hold them).
    for (int e = 0; e < m_edges.Count(); ++e) {
        const iges_curveHandle curve = m_edges[e].IsValid() ? m_edges[e]->get3dCurve()
                                                            : iges_curveHandle();
        if (curve.IsValid() && pass.firstVisit(curve.get()))
            curve->apply(*forMembers);
    }
    for (int v = 0; v < m_vertices.Count(); ++v)
        if (m_vertices[v].IsValid() && pass.firstVisit(m_vertices[v].get()))
            m_vertices[v]->apply(*forMembers);
}

void iges_msbo_186::apply()
{
    iges_pushDownTransform(*this);
}

// ---- Writing ---------------------------------------------------------------------------------

int iges_msbo_186::write_to_iges_file(FILE* de, FILE* pd)
{
    // Result 0 means nothing usable was written, 1 that the solid is already in the file. The
    // second lets several owners refer to one solid without writing it twice.
    if (!de || !pd || !iges_hasParamBuffer() || !is_Valid())
        return 0;
    if (isWritten())
        return 1;
    iges_shell_514Handle shell = m_shell;
    // The shell has to be written before the solid, because the solid's parameters refer to the
    // shell by its entry. Without it there is no record to write.
    if (iges_base_entity::writeReference(shell.get(), de, pd) == 0) {
        IGES_System::getSink() << "Manifold Solid B-Rep Object (DE: " << DE_line()
                               << ") has no outer shell that can be written. Not written."
                               << ZEMOStreamFormatter::endl;
        return 0;
    }
    // Only voids whose shell could be written go into the record; the solid's own list is
    // unchanged. With three voids of which the second fails, the record names two.
    ZEMODynamicArray<iges_186_voidHandle> voids;
    for (int j = 0; j < m_voids.Count(); ++j)
        if (iges_base_entity::writeReference(get_void_shell(j).get(), de, pd) != 0)
            voids.Add(m_voids[j]);
    // The subordinate switch is written as held: a solid that a group holds is logically
    // dependent, and written as physically dependent the group would drop it when read.
    int orientation = m_orientation;
    // The walk asks for an outer shell source in both directions, though there are no pointers to
    // resolve when writing.
    const OuterShellSource unused;
    return writeParameters(de, pd, kType, [&](auto& v) {
        walk(shell, orientation, voids, v, unused);
    });
}
