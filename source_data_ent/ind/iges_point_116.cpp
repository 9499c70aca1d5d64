// Point entity (116): reading, writing, transformation and copying.
#include "iges_point_116.h"

#include "iges_curve.h"
#include "iges_entity_registry.h"
#include "iges_xform_124.h"

namespace {

// Keeps a single point together with its optional transformation matrix: one walk over the
// parameters serves both reading and writing, so the two directions share the same field order.
const iges_entityRegistration kRow(
    iges_entityType::of<iges_point_116>(iges_point_116::kType, "iges_point_116"));

} // namespace

iges_point_116::iges_point_116() = default;

iges_point_116::iges_point_116(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    readParameters(scan, [this](auto& v) { walk(*this, v); });
}

iges_point_116::iges_point_116(const iges_genpoint3& point, iges_xform_124* transform)
    : m_point(point)
{
    setTransform(iges_xform_124Handle(transform));
    setValidity(true);
}

iges_point_116::iges_point_116(const iges_point_116& other) = default;

iges_point_116::~iges_point_116() = default;

int iges_point_116::write_to_iges_file(FILE* de, FILE* pd)
{
    return writeParameters(de, pd, kType, [this](auto& v) { walk(*this, v); });
}

void iges_point_116::apply(const iges_xform_124& transform)
{
    // The coordinates move only if iges_memberTransform hands back a transformation for them; with
    // none, m_point keeps its value. The composed flag is filled by the call but not consulted
    // here.
    bool composed = false;
    if (const auto forPoint = iges_memberTransform(*this, transform, composed))
        m_point.apply(*forPoint);
}

iges_entityHandle iges_point_116::copy()
{
    return iges_entityHandle(new iges_point_116(*this));
}
