// Offset surface (140): reading its base surface, writing, transformation, copying and the
// bounds of the base.
#include "iges_offsetsurf_140.h"

#include "iges_curve.h"
#include "iges_entity_registry.h"
#include "iges_ruledsurf_118.h"
#include "iges_xform_124.h"

namespace {

const iges_entityRegistration kRow(
    iges_entityType::of<iges_offsetsurf_140>(iges_offsetsurf_140::kType, "iges_offsetsurf_140"));

} // namespace

iges_offsetsurf_140::iges_offsetsurf_140() = default;

iges_offsetsurf_140::iges_offsetsurf_140(int DE, iges_scan& scan) : iges_surface(DE, scan)
{
    // The second function is the condition for accepting the record: the parameters alone are not
    // enough, the base surface must also have been read and be valid.
    readParameters(scan, [this](auto& v) { walk(*this, v); },
                   [this](const iges_paramIn&) { return m_base.IsValid() && m_base->is_Valid(); });
}

// The raw pointers go straight into handles, and the surface counts as valid without a look at the
// base.
iges_offsetsurf_140::iges_offsetsurf_140(const iges_genpoint3& indicator, double distance,
                                         iges_surface* base, iges_xform_124* transform)
    : m_indicator(indicator), m_distance(distance), m_base(base)
{
    setTransform(iges_xform_124Handle(transform));
    setValidity(true);
}

// The base is taken over as a handle, so both offset surfaces refer to one base surface object.
iges_offsetsurf_140::iges_offsetsurf_140(const iges_offsetsurf_140& other)
    : iges_surface(other), m_indicator(other.m_indicator), m_distance(other.m_distance),
      m_base(other.m_base)
{
}

iges_offsetsurf_140::~iges_offsetsurf_140() = default;

int iges_offsetsurf_140::write_to_iges_file(FILE* de, FILE* pd)
{
    // m_writingMembers is set while the base is being written, so a chain of references that leads
    // back here ends with 0 instead of recursing.
    if (!is_Valid() || !de || !pd || m_writingMembers)
        return 0;
    if (isWritten())
        return 1;
    // The base is checked before the first write, so an unusable base ends the call with nothing
    // written.
    if (!iges_hasParamBuffer() || !iges_requiredMembersValid({m_base.get()}))
        return 0;
    // Everything the record refers to is written first, this entity's own references and then the
    // base, since the record text needs their entries.
    writeOwnReferences(de, pd);
    if (!iges_writeRequiredMembers(m_writingMembers, {m_base.get()}, de, pd))
        return 0;
    return writeRecordText(de, pd, kType, [this](char*& cursor) {
        iges_paramOut out(cursor);
        walk(*this, out);
    });
}

void iges_offsetsurf_140::apply(const iges_xform_124& transform)
{
    bool composed = false;
    const auto forMembers = iges_memberTransform(*this, transform, composed);
    if (!forMembers)
        return;
    // A direction: the rotation part only, neither translated nor scaled.
    iges_xform_124 rotation(*forMembers);
    rotation.setScale(1.0);
    m_indicator.applyLinear(rotation);

    if (m_base.IsValid())
        m_base->apply(*forMembers);
    // The distance is a length and follows the scale of the same transform the base received: 0.5
    // under a scale of 2 becomes 1.0.
    const double s = forMembers->getScale();
    if (s != 1.0)
        m_distance *= s;
}

iges_entityHandle iges_offsetsurf_140::copy()
{
    return iges_entityHandle(new iges_offsetsurf_140(*this));
}

// With a base the pointers are passed on as they come. Without one the range is 0 to 1 in both
// directions, and a null pointer skips that value.
void iges_offsetsurf_140::getBounds(double* uMin, double* uMax, double* vMin, double* vMax)
{
    if (m_base.IsValid()) {
        m_base->getBounds(uMin, uMax, vMin, vMax);
        return;
    }
    if (uMin)
        *uMin = 0.0;
    if (uMax)
        *uMax = 1.0;
    if (vMin)
        *vMin = 0.0;
    if (vMax)
        *vMax = 1.0;
}
