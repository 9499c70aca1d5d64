// Direction entity (123): reading, writing and transformation.
#include "iges_direction_123.h"

#include "iges_entity_registry.h"
#include "iges_xform_124.h"

namespace {

const iges_entityRegistration kRow(
    iges_entityType::of<iges_direction_123>(iges_direction_123::kType, "iges_direction_123"));

} // namespace

iges_direction_123::iges_direction_123()
{
    set_iges_status(1);
    set_entity_use(IGES_USE_DEFINITION);
}

iges_direction_123::iges_direction_123(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    // Reading and writing go through the same walk, so a field added or moved there changes both
    // directions together and the order of the record cannot drift apart.
    readParameters(scan, [this](auto& v) { walk(*this, v); }, iges_acceptRecord(),
                   IGES_READ_NO_COLOUR);
}

iges_direction_123::iges_direction_123(const iges_genpoint3& vector,
                                       iges_xform_124Handle transform)
    : m_vector(vector)
{
    set_iges_status(1);
    set_entity_use(IGES_USE_DEFINITION);
    // The transformation is only attached; the vector keeps the components it was given.
    setTransform(transform);
    setValidity(true);
}

iges_direction_123::iges_direction_123(const iges_direction_123& other) = default;

iges_direction_123::~iges_direction_123() = default;

int iges_direction_123::write_to_iges_file(FILE* de, FILE* pd)
{
    return writeParameters(de, pd, kType, [this](auto& v) { walk(*this, v); });
}

void iges_direction_123::apply(const iges_xform_124& transform)
{
    // A direction has no position, so the vector is not handled as a point. The matrix goes
    // straight into the components and is not composed into the entity's own transformation.
    m_vector.applyLinear(transform);
}
