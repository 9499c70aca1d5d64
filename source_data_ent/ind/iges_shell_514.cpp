// Shell (514): reading as a dependent or a free shell, writing, transformation and the face
// getters.
#include "iges_shell_514.h"

#include "iges_entity_registry.h"
#include "iges_paramwrite.h"
#include "iges_scan.h"

namespace {

/// The entity factory builds a shell as physically dependent.
const iges_entityRegistration kRow(iges_entityType::withReader(
    iges_shell_514::kType, "iges_shell_514", [](int DE, iges_scan& scan) {
        // The handle from read lives until the end of the expression, so the shell stays
        // referenced while the entity handle takes it over.
        return iges_entityHandle(iges_shell_514::read(DE, scan, true).get());
    }));

} // namespace

// ---- iges_514_data ---------------------------------------------------------------------------

iges_514_data::iges_514_data() = default;

iges_514_data::iges_514_data(iges_face_510Handle face, int flag) : m_flag(flag), m_face(face) {}

// The reference count starts afresh: holders of the source do not hold the copy. The face itself
// is shared.
iges_514_data::iges_514_data(const iges_514_data& other)
    : ZEMOReferenceCount(), m_flag(other.m_flag), m_face(other.m_face)
{
}

iges_514_data::~iges_514_data() = default;

void iges_514_data::apply(const iges_xform_124& transform)
{
    iges_curveApplyPass pass;
    // A face the pass has already seen is skipped, since a second visit would move it twice.
    if (m_face.IsValid() && pass.firstVisit(m_face.get()))
        m_face->apply(transform);
}

int iges_514_data::write_face_data(FILE* de, FILE* pd)
{
    return m_face.IsValid() ? m_face->write_to_iges_file(de, pd) : 0;
}

// The face must be written beforehand, as its written number goes into the text: number 7 with
// flag 1 gives ",7,1".
void iges_514_data::write_to_iges_file(char*& cursor) const
{
    iges_paramPrintf(cursor, ",%d,%d", iges_base_entity::writtenDE(m_face.get()), m_flag);
}

void iges_514_data::write_to_iges_file(FILE* stream) const
{
    if (stream)
        std::fprintf(stream, ",%d,%d", iges_base_entity::writtenDE(m_face.get()), m_flag);
}

// ---- iges_shell_514 --------------------------------------------------------------------------

iges_face_510Handle iges_shell_514::FaceSource::operator()(int pointer, iges_scan& scan) const
{
    // An entry of the wrong type yields a default face instead of an empty handle, so the shell
    // keeps the entry and its flag in place.
    if (!iges_brepEntryIsOfType(pointer, scan, iges_face_510::kType))
        return iges_face_510Handle(new iges_face_510());
    return iges_face_510::read(pointer, scan);
}

iges_shell_514::iges_shell_514()
{
    set_form(1);
}

iges_shell_514::iges_shell_514(int DE, iges_scan& scan, bool dependent) : iges_entity(DE, scan)
{
    // A wrong type or dependence leaves the record unread.
    if (!iges_brepEntryIsOfType(DE, scan, kType) || is_physically_dependent() != dependent)
        return;
    readRecord(scan, [this, &scan](iges_ParamReader& reader) {
        if (reader.getInt(0) != kType)
            return false;
        iges_paramIn in(reader, scan);
        walk(m_faces, in);
        // A record with missing values is refused as a whole, not kept with part of its faces.
        if (in.missing() != 0)
            return false;
        // Entries whose face could not be supplied get a default one, so code walking the list
        // finds a face behind each entry.
        for (int k = 0; k < m_faces.Count(); ++k)
            if (!m_faces[k]->m_face.IsValid())
                m_faces[k]->m_face = iges_face_510Handle(new iges_face_510());
        m_count = m_faces.Count();
        return true;
    });
}

iges_shell_514::iges_shell_514(const iges_shell_514& other) = default;

iges_shell_514::~iges_shell_514() = default;

iges_shell_514Handle iges_shell_514::read(int DE, iges_scan& scan, bool dependent)
{
    iges_shell_514Handle shell(new iges_shell_514(DE, scan, dependent));
    // Directory entries take two lines each and have odd numbers, so DE 1 maps to slot 0 and DE 7
    // to slot 3. Only a valid shell is entered.
    if (shell->is_Valid())
        iges_setEntitySlot(scan.entity_slot((DE - 1) / 2), iges_entityHandle(shell.get()));
    return shell;
}

int iges_shell_514::write_to_iges_file(FILE* de, FILE* pd)
{
    if (!de || !pd || !iges_hasParamBuffer() || !is_Valid())
        return 0;
    if (isWritten())
        return 1;
    // Collects the faces that really reached the output, so the record's list matches them: if one
    // of three fails, two are listed. The shell's own list is unchanged.
    ZEMODynamicArray<iges_514_dataHandle> faces;
    for (int k = 0; k < m_faces.Count(); ++k) {
        iges_514_data* f = m_faces[k].get();
        if (f && f->write_face_data(de, pd) == 1 && writtenDE(f->m_face.get()) != 0)
            faces.Add(m_faces[k]);
    }
    return writeParameters(de, pd, kType, [&faces](auto& v) { walk(faces, v); });
}

void iges_shell_514::apply(const iges_xform_124& transform)
{
    iges_curveApplyPass pass;
    for (int k = 0; k < m_faces.Count(); ++k)
        if (m_faces[k].IsValid())
            m_faces[k]->apply(transform);
}

// The count grows together with the list, since record checks both. Adding a face also makes the
// shell valid, which writing requires.
void iges_shell_514::addFace(iges_face_510Handle face, int flag)
{
    m_faces.Add(iges_514_dataHandle(new iges_514_data(face, flag)));
    ++m_count;
    setValidity(true);
}

const iges_514_data* iges_shell_514::record(int i) const
{
    return i >= 0 && i < m_count && i < m_faces.Count() ? m_faces[i].get() : nullptr;
}

iges_face_510Handle iges_shell_514::get_face(int i) const
{
    const iges_514_data* f = record(i);
    return f ? f->m_face : iges_face_510Handle();
}

// An index without an entry gives -1.
int iges_shell_514::get_orientation_flag(int i) const
{
    const iges_514_data* f = record(i);
    return f ? f->m_flag : -1;
}
