// Boundary entity (141): reading with the degeneracy and plane checks, writing, transformation
// and copying.
#include "iges_boundary_141.h"

#include "IGES_Def.h"
#include "iges_entity_registry.h"
#include "iges_line_110.h"
#include "iges_plane_108.h"
#include "iges_read.h"
#include "iges_xform_124.h"

namespace {

// Only this value turns a curve round; any other sense, zero included, counts as running along the
// boundary.
constexpr int kSenseAgainst = 2;
constexpr int kTypeWithParameterCurves = 1;

const iges_entityRegistration kRow(
    iges_entityType::of<iges_boundary_141>(iges_boundary_141::kType, "iges_boundary_141"));

} // namespace

// ---- iges_141_data ---------------------------------------------------------------------------

iges_141_data::iges_141_data() = default;

iges_141_data::iges_141_data(iges_curveHandle curve, int sense) : m_curve(curve), m_sense(sense)
{
}

iges_141_data::~iges_141_data() = default;

// ---- iges_boundary_141 -----------------------------------------------------------------------

iges_boundary_141::iges_boundary_141() = default;

iges_boundary_141::iges_boundary_141(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    bool degenerate = false;
    const bool read = readParameters(
        scan, [this](auto& v) { walk(*this, v); },
        [this, &degenerate](const iges_paramIn& in) { return acceptRecord(in, degenerate); });
    // A record can be well formed and still describe a boundary without extent. Such an entity
    // keeps what was read and is marked invalid only after the read has succeeded.
    if (read && degenerate)
        setValidity(false);
}

iges_boundary_141::iges_boundary_141(const iges_boundary_141& other) = default;

iges_boundary_141::~iges_boundary_141() = default;

// Builds one empty entry for each of the m_count announced, so that there are objects for values
// to go into. Old entries are dropped first, and a count of zero or less leaves the list empty.
void iges_boundary_141::makeEntries()
{
    m_entries.Clear();
    for (int i = 0; i < m_count; ++i)
        m_entries.Add(iges_141_dataHandle(new iges_141_data()));
}

void iges_boundary_141::makeCurves(iges_141_data& entry)
{
    entry.m_curves.Clear();
    for (int j = 0; j < entry.m_count; ++j)
        entry.m_curves.Add(iges_curveHandle());
}

// The result says whether the record is acceptable, while lack of extent is reported apart through
// degenerate. A missing parameter ends the check before any curve is looked at.
bool iges_boundary_141::acceptRecord(const iges_paramIn& in, bool& degenerate)
{
    if (in.missing() != 0)
        return false;

    const double tol = IGES_Def::geomtolerance;
    // Both searches stop at the first curve that has extent, so later curves are not passed to the
    // helper. An entry without parameter curves leaves parameterDegenerate true: two entries with
    // collapsed model curves and no parameter curves make the whole boundary degenerate.
    bool modelDegenerate = true;
    for (int i = 0; i < m_entries.Count() && modelDegenerate; ++i)
        modelDegenerate = iges_removeDegenerateCompCurveMembers(m_entries[i]->m_curve, tol);
    bool parameterDegenerate = true;
    for (int i = 0; i < m_entries.Count() && parameterDegenerate; ++i) {
        const iges_141_data& e = *m_entries[i];
        for (int j = 0; j < e.m_curves.Count() && parameterDegenerate; ++j)
            parameterDegenerate = iges_removeDegenerateCompCurveMembers(e.m_curves[j], tol);
    }
    // The list is the authority from here on; a negative count in the record, for instance,
    // becomes 0.
    m_count = m_entries.Count();
    degenerate = m_count > 0 && modelDegenerate && parameterDegenerate;

    // The test for an empty list has to come first, because firstCurveOnSurface reads entry 0
    // without checking.
    return m_count == 0 || firstCurveOnSurface();
}

bool iges_boundary_141::firstCurveOnSurface() const
{
    const iges_curveHandle curve = m_entries[0]->m_curve;
    if (!m_surface.IsValid() || !curve.IsValid())
        return false;
    const auto* plane = dynamic_cast<const iges_plane_108*>(m_surface.get());
    const auto* line = dynamic_cast<const iges_line_110*>(curve.get());
    // Only a line on a plane is tested, by its two end points. Any other pairing passes untested.
    if (!plane || !line)
        return true;
    return plane->isPointOnPlane(line->getStartPoint()) &&
           plane->isPointOnPlane(line->getEndPoint());
}

int iges_boundary_141::write_to_iges_file(FILE* de, FILE* pd)
{
    return writeParameters(de, pd, kType, [this](auto& v) { walk(*this, v); });
}

void iges_boundary_141::apply(const iges_xform_124& transform)
{
    bool composed = false;
    const auto forMembers = iges_memberTransform(*this, transform, composed);
    // Without a transform for the members there is nothing to hand down to the curves.
    if (!forMembers)
        return;
    for (int i = 0; i < m_entries.Count(); ++i) {
        const iges_curveHandle curve = m_entries[i]->m_curve;
        if (curve.IsValid())
            curve->apply(*forMembers);
    }
}

void iges_boundary_141::apply()
{
    iges_pushDownTransform(*this);
}

iges_entityHandle iges_boundary_141::copy()
{
    return iges_entityHandle(new iges_boundary_141(*this));
}

void iges_boundary_141::addCurve(iges_curveHandle curve, int sense)
{
    m_entries.Add(iges_141_dataHandle(new iges_141_data(curve, sense)));
    // The count follows the list after every addition, since makeEntries and acceptRecord treat
    // the two as one size.
    m_count = m_entries.Count();
    setValidity(true);
}

const iges_141_data* iges_boundary_141::entry(int i) const
{
    // The range check for all the indexed getters is here; they turn the null pointer into their
    // own neutral answer.
    return i >= 0 && i < m_entries.Count() ? m_entries[i].get() : nullptr;
}

iges_curveHandle iges_boundary_141::get_3D_curve(int i) const
{
    const iges_141_data* e = entry(i);
    return e ? e->m_curve : iges_curveHandle();
}

bool iges_boundary_141::get_3D_curve_orientation(int i) const
{
    const iges_141_data* e = entry(i);
    // An index out of range answers true, the same as a curve that runs along the boundary.
    return !e || e->m_sense != kSenseAgainst;
}

int iges_boundary_141::get_no_2D_curves(int i) const
{
    const iges_141_data* e = entry(i);
    return e ? e->m_count : 0;
}

iges_curveHandle iges_boundary_141::get_2D_curve(int i, int j) const
{
    const iges_141_data* e = entry(i);
    // Parameter curves are handed out only when the boundary type is 1. For another type the
    // handle is empty even if the entry holds curves, so callers must test it whatever
    // get_no_2D_curves says.
    if (!e || m_type != kTypeWithParameterCurves || j < 0 || j >= e->m_curves.Count())
        return iges_curveHandle();
    return e->m_curves[j];
}
