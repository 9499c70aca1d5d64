// Tabulated cylinder (122): reading its directrix, writing, transformation and copying.
#include "iges_tabcyl_122.h"

#include "iges_entity_registry.h"
#include "iges_ruledsurf_118.h"
#include "iges_xform_124.h"
#include "trax_mesg.h"

namespace {

constexpr int kTypeComposite = 102;
/// "Directrix for surface #%d is composite curve, not supported."
constexpr int kMessageCompositeDirectrix = 838;

const iges_entityRegistration kRow(
    iges_entityType::of<iges_tabcyl_122>(iges_tabcyl_122::kType, "iges_tabcyl_122"));

} // namespace

iges_tabcyl_122::iges_tabcyl_122() = default;

iges_tabcyl_122::iges_tabcyl_122(int DE, iges_scan& scan) : iges_surface(DE, scan)
{
    // The same walk() serves reading here and writing below, which keeps the parameter order
    // identical in both directions. acceptDirectrix() runs on the values read and decides whether
    // they are usable.
    readParameters(scan, [this](auto& v) { walk(*this, v); },
                   [this](const iges_paramIn&) { return acceptDirectrix(); });
}

iges_tabcyl_122::iges_tabcyl_122(iges_curveHandle directrix, const iges_genpoint3& terminate,
                                 iges_xform_124Handle transform)
    : m_directrix(directrix), m_terminate(terminate)
{
    setTransform(transform);
    // Set without looking at the directrix; a null or invalid one is caught when the surface is
    // written.
    setValidity(true);
}

iges_tabcyl_122::iges_tabcyl_122(const iges_tabcyl_122& other)
    : iges_surface(other), m_directrix(other.m_directrix), m_terminate(other.m_terminate)
{
}

iges_tabcyl_122::~iges_tabcyl_122() = default;

bool iges_tabcyl_122::acceptDirectrix() const
{
    // The handle is tested first because is_Valid() is called through it.
    if (!m_directrix.IsValid() || !m_directrix->is_Valid())
        return false;
    // A composite directrix is split per segment by the surface tags, which only see roots.
    if (m_directrix->entity_id() == kTypeComposite && isa_root() == 0) {
        trax_MesgMgr::PrintMesg(kMessageCompositeDirectrix, kType);
        return false;
    }
    return true;
}

int iges_tabcyl_122::write_to_iges_file(FILE* de, FILE* pd)
{
    // m_writingMembers guards the writing of the directrix: a call that comes back to this surface
    // meanwhile returns 0 instead of recursing.
    if (!is_Valid() || !de || !pd || m_writingMembers)
        return 0;
    // A surface shared by several entities is written once; later calls report success.
    if (isWritten())
        return 1;
    // Checked before any output, so a surface with an unusable directrix leaves no references of
    // its own behind.
    if (!iges_hasParamBuffer() || !iges_requiredMembersValid({m_directrix.get()}))
        return 0;
    writeOwnReferences(de, pd);
    if (!iges_writeRequiredMembers(m_writingMembers, {m_directrix.get()}, de, pd))
        return 0;
    return writeRecordText(de, pd, kType, [this](char*& cursor) {
        iges_paramOut out(cursor);
        walk(*this, out);
    });
}

void iges_tabcyl_122::apply(const iges_xform_124& transform)
{
    bool composed = false;
    const auto forMembers = iges_memberTransform(*this, transform, composed);
    // An empty result means the members have nothing to take over and stay as they are.
    if (!forMembers)
        return;
    // The terminate point is a position, not a direction, so it must move together with the
    // directrix; moving only one would change the sweep.
    m_terminate.apply(*forMembers);
    if (m_directrix.IsValid())
        m_directrix->apply(*forMembers);
}

iges_entityHandle iges_tabcyl_122::copy()
{
    return iges_entityHandle(new iges_tabcyl_122(*this));
}

// Both parameters run from 0 to 1 whatever the directrix's own range is. Any of the four pointers
// may be null if that bound is not wanted.
void iges_tabcyl_122::getBounds(double* uMin, double* uMax, double* vMin, double* vMax)
{
    if (uMin)
        *uMin = 0.0;
    if (uMax)
        *uMax = 1.0;
    if (vMin)
        *vMin = 0.0;
    if (vMax)
        *vMax = 1.0;
}
