// Bounded surface entity (143): reading its boundaries, writing, transformation and copying.
#include "iges_bddsurf_143.h"

#include "iges_curve.h"
#include "iges_entity_registry.h"
#include "iges_xform_124.h"

namespace {

// Holds a surface together with the list of boundaries that trim it. While a record is read,
// makeBoundaries provides empty slots, readBoundary yields a boundary or a null handle, and
// dropUnread then removes the slots still null, so that m_count matches the list. Transformations
// are handed on to the surface and to each boundary.
const iges_entityRegistration kRow(
    iges_entityType::of<iges_bddsurf_143>(iges_bddsurf_143::kType, "iges_bddsurf_143"));

} // namespace

iges_bddsurf_143::iges_bddsurf_143() = default;

iges_bddsurf_143::iges_bddsurf_143(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    readParameters(
        scan, [this](auto& v) { walk(*this, v); },
        [this](const iges_paramIn&) {
            // Must wait until the parameters are read, since removing slots earlier would shift
            // those still to be filled. Losing boundaries does not make the read fail.
            dropUnread();
            return true;
        },
        IGES_READ_POLL_ABORT);
}

iges_bddsurf_143::iges_bddsurf_143(const iges_bddsurf_143& other) = default;

iges_bddsurf_143::~iges_bddsurf_143() = default;

iges_boundary_141Handle iges_bddsurf_143::readBoundary(int pointer, iges_scan& scan)
{
    // The pointer must lead to an entity of type 141 before one is constructed from it; a boundary
    // that reads as invalid also becomes a null handle.
    if (!checkDEPointer(pointer, scan, iges_boundary_141::kType))
        return iges_boundary_141Handle();
    iges_boundary_141Handle boundary(new iges_boundary_141(pointer, scan));
    return boundary->is_Valid() ? boundary : iges_boundary_141Handle();
}

void iges_bddsurf_143::makeBoundaries()
{
    m_boundaries.Clear();
    for (int k = 0; k < m_count; ++k)
        m_boundaries.Add(iges_boundary_141Handle());
}

void iges_bddsurf_143::dropUnread()
{
    // Runs backwards because RemoveAt moves later entries down. Slots A, null, B end as A, B with
    // a count of 2.
    for (int k = m_boundaries.Count() - 1; k >= 0; --k)
        if (!m_boundaries[k].IsValid())
            m_boundaries.RemoveAt(k);
    m_count = m_boundaries.Count();
}

int iges_bddsurf_143::write_to_iges_file(FILE* de, FILE* pd)
{
    // The subordinate switch is written as held: a trimmed surface that a group holds
    // (logically dependent) stays a member of that group when the file is read again.
    return writeParameters(de, pd, kType, [this](auto& v) { walk(*this, v); });
}

void iges_bddsurf_143::apply(const iges_xform_124& transform)
{
    bool composed = false;
    const auto forMembers = iges_memberTransform(*this, transform, composed);
    // An empty result means there is nothing to pass down, so the members stay as they are.
    if (!forMembers)
        return;
    if (m_surface.IsValid())
        m_surface->apply(*forMembers);
    for (int k = 0; k < m_boundaries.Count(); ++k)
        if (m_boundaries[k].IsValid())
            m_boundaries[k]->apply(*forMembers);
}

void iges_bddsurf_143::apply()
{
    iges_pushDownTransform(*this);
}

iges_entityHandle iges_bddsurf_143::copy()
{
    return iges_entityHandle(new iges_bddsurf_143(*this));
}

void iges_bddsurf_143::addBoundary(iges_boundary_141Handle boundary)
{
    m_boundaries.Add(boundary);
    m_count = m_boundaries.Count();
    setValidity(true);
}

iges_boundary_141Handle iges_bddsurf_143::get_boundary(int i) const
{
    // Checked against the list itself; an index outside it gives a null handle.
    return i >= 0 && i < m_boundaries.Count() ? m_boundaries[i] : iges_boundary_141Handle();
}
