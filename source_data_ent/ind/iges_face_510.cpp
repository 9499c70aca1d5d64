// Face (510): reading with the loop checks, writing, transformation and the loop getters.
#include "iges_face_510.h"

#include "IGES_System.h"
#include "iges_entity_registry.h"
#include "iges_paramwrite.h"
#include "iges_scan.h"

namespace {

// Reads a face as one surface plus a list of loops, drops the loops that are not valid, and
// writes, transforms and hands out what remains. Reading goes through read(), which builds the
// face from the scan and enters it in the scan's slot if it turned out valid. The outer flag
// speaks for the loop at index 0, so code that removes or inserts loops must keep flag and
// position together. Writing sends out the surface and the loops first, then the record that
// refers to them.
const iges_entityRegistration kRow(iges_entityType::withReader(
    iges_face_510::kType, "iges_face_510",
    [](int DE, iges_scan& scan) { return iges_entityHandle(iges_face_510::read(DE, scan).get()); }));

bool isValid(const iges_loop_508Handle& loop)
{
    return loop.IsValid() && loop->is_Valid();
}

} // namespace

iges_loop_508Handle iges_face_510::LoopSource::operator()(int pointer, iges_scan& scan) const
{
    if (!iges_brepEntryIsOfType(pointer, scan, iges_loop_508::kType))
        return iges_loop_508Handle();
    return iges_loop_508::read(pointer, scan);
}

iges_face_510::iges_face_510()
{
    set_form(1);
}

iges_face_510::iges_face_510(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    if (!iges_brepEntryIsOfType(DE, scan, kType))
        return;
    readParameters(scan, [this](auto& v) { walk(m_surface, m_outer, m_loops, v); },
                   [this](const iges_paramIn& in) {
                       // Missing parameters or an absent surface refuse the whole face, while a
                       // bad loop only costs that loop.
                       if (in.missing() != 0 || !m_surface.IsValid())
                           return false;
                       dropInvalidLoops();
                       return true;
                   });
}

iges_face_510::iges_face_510(const iges_face_510& other) = default;

iges_face_510::~iges_face_510() = default;

iges_face_510Handle iges_face_510::read(int DE, iges_scan& scan)
{
    iges_face_510Handle face(new iges_face_510(DE, scan));
    // A directory entry takes two lines and starts on an odd one, so DE 7 gives slot 3.
    if (face->is_Valid())
        iges_setEntitySlot(scan.entity_slot((DE - 1) / 2), iges_entityHandle(face.get()));
    return face;
}

void iges_face_510::dropInvalidLoops()
{
    // The flag must be cleared before the removal: afterwards another loop stands at index 0 and
    // would inherit it.
    if (m_loops.Count() > 0 && !isValid(m_loops[0]))
        m_outer = 0;
    // Going backwards keeps the indexes still to be visited unchanged by RemoveAt.
    for (int k = m_loops.Count() - 1; k >= 0; --k)
        if (!isValid(m_loops[k]))
            m_loops.RemoveAt(k);
}

int iges_face_510::write_to_iges_file(FILE* de, FILE* pd)
{
    if (!de || !pd || !iges_hasParamBuffer() || !is_Valid())
        return 0;
    if (isWritten())
        return 1;
    iges_surfaceHandle surface = m_surface;
    if (iges_base_entity::writeReference(surface.get(), de, pd) == 0) {
        IGES_System::getSink() << "Face (DE: " << DE_line()
                               << ") has no surface that can be written. Not written."
                               << ZEMOStreamFormatter::endl;
        return 0;
    }
    ZEMODynamicArray<iges_loop_508Handle> loops;
    for (int k = 0; k < m_loops.Count(); ++k)
        if (iges_base_entity::writeReference(m_loops[k].get(), de, pd) != 0)
            loops.Add(m_loops[k]);
    // If loops A and B are held and A cannot be written, B comes first in the record and differs
    // from m_loops[0], so 0 is written for the flag.
    int outer = loops.Count() > 0 && loops[0] == m_loops[0] ? m_outer : 0;
    return writeParameters(de, pd, kType,
                           [&surface, &outer, &loops](auto& v) { walk(surface, outer, loops, v); });
}

void iges_face_510::apply(const iges_xform_124& transform)
{
    iges_curveApplyPass pass;
    if (m_surface.IsValid() && pass.firstVisit(m_surface.get()))
        m_surface->apply(transform);
    for (int k = 0; k < m_loops.Count(); ++k)
        if (m_loops[k].IsValid() && pass.firstVisit(m_loops[k].get()))
            m_loops[k]->apply(transform);
}

void iges_face_510::addLoop(iges_loop_508Handle loop, int outer)
{
    // An outer loop goes to the front because the flag covers index 0 only.
    if (outer != 0) {
        m_outer = 1;
        m_loops.InsertAt(0, loop);
    } else {
        m_loops.Add(loop);
    }
    setValidity(true);
}

iges_loop_508Handle iges_face_510::get_loop(int i) const
{
    return i >= 0 && i < m_loops.Count() ? m_loops[i] : iges_loop_508Handle();
}
