// Trimmed surface entity (144): reading its surface and boundaries, writing, transformation
// and copying.
#include "iges_trimsurf_144.h"

#include "iges_curve.h"
#include "iges_entity_registry.h"
#include "iges_scan.h"
#include "iges_xform_124.h"

namespace {

constexpr int kTypePlane = 108;
constexpr short kPhysicallyDependent = 1;

const iges_entityRegistration kRow(
    iges_entityType::of<iges_trimsurf_144>(iges_trimsurf_144::kType, "iges_trimsurf_144"));

bool isValidCurve(const iges_crvparsurf_142Handle& curve)
{
    return curve.IsValid() && curve->is_Valid();
}

} // namespace

iges_trimsurf_144::iges_trimsurf_144() = default;

iges_trimsurf_144::iges_trimsurf_144(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    readParameters(
        scan, [this](auto& v) { walk(*this, v); },
        [this](const iges_paramIn&) { return finishRead(); }, IGES_READ_POLL_ABORT);
}

iges_trimsurf_144::iges_trimsurf_144(const iges_trimsurf_144& other) = default;

iges_trimsurf_144::~iges_trimsurf_144() = default;

iges_surfaceHandle iges_trimsurf_144::readBaseSurface(int pointer, iges_scan& scan)
{
    // The entry type is looked up first because a plane used as the base has its own reader; other
    // types go to the general surface reader.
    if (iges_getEntityType(pointer, scan) == kTypePlane)
        return iges_readTrimBasePlane(pointer, scan);
    return iges_readSurface(pointer, scan);
}

// Creates one null slot for each announced inner boundary. Clearing first keeps a repeated call
// from adding to old slots, and slots still null after reading are removed by finishRead().
void iges_trimsurf_144::makeInner()
{
    m_inner.Clear();
    for (int i = 0; i < m_innerCount; ++i)
        m_inner.Add(iges_crvparsurf_142Handle());
}

// Only the base surface is essential. Unusable inner boundaries are dropped and the rest is kept:
// valid, null, valid becomes two boundaries with a count of 2.
bool iges_trimsurf_144::finishRead()
{
    if (!m_surface.IsValid() || !m_surface->is_Valid())
        return false;
    m_surface->set_iges_status(kPhysicallyDependent);

    // Runs backwards because RemoveAt shifts the later entries down; a forward loop would skip the
    // one after each removal.
    for (int i = m_inner.Count() - 1; i >= 0; --i)
        if (!isValidCurve(m_inner[i]))
            m_inner.RemoveAt(i);
    // The announced count has to follow the list, since get_inner_crv() checks its index against
    // both.
    m_innerCount = m_inner.Count();

    // A single inner boundary without an outer one is taken as the outer. With two or more there
    // is no telling which encloses the others, so they stay inner.
    if (!m_outer.IsValid() && m_innerCount == 1) {
        m_outer = m_inner[0];
        m_inner.Clear();
        m_innerCount = 0;
    }
    return true;
}

int iges_trimsurf_144::write_to_iges_file(FILE* de, FILE* pd)
{
    // The subordinate switch is written as held: a trimmed surface that a group holds
    // (logically dependent) stays a member of that group when the file is read again.
    return writeParameters(de, pd, kType, [this](auto& v) { walk(*this, v); });
}

void iges_trimsurf_144::apply(const iges_xform_124& transform)
{
    bool composed = false;
    const auto forMembers = iges_memberTransform(*this, transform, composed);
    if (!forMembers)
        return;
    // Surface and boundaries take the same transform, or the trimming curves would no longer lie
    // on the surface.
    if (m_surface.IsValid())
        m_surface->apply(*forMembers);
    if (m_outer.IsValid())
        m_outer->apply(*forMembers);
    for (int i = 0; i < m_inner.Count(); ++i)
        if (m_inner[i].IsValid())
            m_inner[i]->apply(*forMembers);
}

void iges_trimsurf_144::apply()
{
    iges_pushDownTransform(*this);
}

iges_entityHandle iges_trimsurf_144::copy()
{
    return iges_entityHandle(new iges_trimsurf_144(*this));
}

void iges_trimsurf_144::addLoop(iges_crvparsurf_142Handle curve, bool outer)
{
    // Only the first outer loop takes the outer place: a second one passed as outer joins the
    // inner list. A null curve passed as outer leaves the place free for the next.
    if (outer && !m_outer.IsValid()) {
        m_outer = curve;
    } else {
        m_inner.Add(curve);
        m_innerCount = m_inner.Count();
    }
    setValidity(true);
}

// Reaches only the loops present at this moment; addLoop() does not hand the surface to a loop
// added later.
void iges_trimsurf_144::setGeometry(iges_surfaceHandle surface)
{
    m_surface = surface;
    if (m_outer.IsValid())
        m_outer->setGeometry(surface);
    for (int i = 0; i < m_inner.Count(); ++i)
        if (m_inner[i].IsValid())
            m_inner[i]->setGeometry(surface);
}

iges_crvparsurf_142Handle iges_trimsurf_144::get_outer_crv() const
{
    return isValidCurve(m_outer) ? m_outer : iges_crvparsurf_142Handle();
}

iges_crvparsurf_142Handle iges_trimsurf_144::get_inner_crv(int i) const
{
    // Indices start at 0. An invalid curve also gives a null handle, so a null result does not
    // mark the end of the list.
    if (i < 0 || i >= m_inner.Count() || i >= m_innerCount || !isValidCurve(m_inner[i]))
        return iges_crvparsurf_142Handle();
    return m_inner[i];
}
