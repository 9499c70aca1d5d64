// Curve on a parametric surface (142): reading, writing, transformation, copying and the
// write-side test of its model-space curve.
#include "iges_crvparsurf_142.h"

#include "Hb_ErrMgr.h"
#include "iges_compcur_102.h"
#include "iges_entity_registry.h"
#include "iges_line_110.h"
#include "iges_xform_124.h"

namespace {

/// The factory builds a curve on a surface with an empty surface: it reads its own.
iges_entityHandle readWithOwnSurface(int DE, iges_scan& scan)
{
    return iges_entityHandle(new iges_crvparsurf_142(DE, scan, iges_surfaceHandle()));
}

const iges_entityRegistration kRow(iges_entityType::withReader(
    iges_crvparsurf_142::kType, "iges_crvparsurf_142", &readWithOwnSurface));

bool isLine(const iges_curveHandle& curve)
{
    return curve.IsValid() && curve->entity_id() == iges_line_110::kType;
}

bool presentAndValid(const iges_curveHandle& curve)
{
    return curve.IsValid() && curve->is_Valid();
}

} // namespace

iges_crvparsurf_142::iges_crvparsurf_142() = default;

iges_crvparsurf_142::iges_crvparsurf_142(int DE, iges_scan& scan, iges_surfaceHandle surface)
    : iges_entity(DE, scan)
{
    const bool surfaceGiven = surface.IsValid();
    const bool read = readRecord(scan, [&](iges_ParamReader& reader) {
        // Field 0 must repeat the type number, so a record whose first value is not 142 is refused
        // before the surface or either curve is touched, and the validity below is left alone.
        if (reader.getRealScanf(0) != static_cast<double>(kType))
            return false;
        m_surface = surface;
        iges_paramIn in(reader, scan);
        walk(*this, in, surfaceGiven);
        return true;
    });
    // One usable curve is enough: a record whose model curve failed to read stays valid through
    // its parameter curve, and the other way round.
    if (read)
        setValidity(presentAndValid(m_parameterCurve) || presentAndValid(m_modelCurve));
}

iges_crvparsurf_142::iges_crvparsurf_142(const iges_crvparsurf_142& other) = default;

iges_crvparsurf_142::~iges_crvparsurf_142() = default;

iges_curveHandle iges_crvparsurf_142::readModelCurve(int pointer, iges_scan& scan)
{
    // An abort must reach the caller, but any other failure costs only this curve: the empty
    // handle lets the rest of the record be read and judged on the parameter curve.
    try {
        return iges_readCurve(pointer, scan);
    } catch (const ZEMOAbortException&) {
        throw;
    } catch (...) {
        return iges_curveHandle();
    }
}

int iges_crvparsurf_142::write_to_iges_file(FILE* de, FILE* pd)
{
    return writeParameters(de, pd, kType, [this](auto& v) { walk(*this, v, false); });
}

void iges_crvparsurf_142::apply(const iges_xform_124& transform)
{
    bool composed = false;
    // Without an own transformation the model curve gets the full matrix. With one, the matrix is
    // composed there and only its scale is left for the curve: scale 2 gives a pure scaling by 2,
    // scale 1 gives nothing to apply.
    const auto forMembers = iges_memberTransform(*this, transform, composed);
    if (forMembers && m_modelCurve.IsValid())
        m_modelCurve->apply(*forMembers);
}

void iges_crvparsurf_142::apply()
{
    // The own transformation is detached before its matrix comes back through apply(transform),
    // which then finds none to compose into and moves the model curve itself.
    iges_pushDownTransform(*this);
}

iges_entityHandle iges_crvparsurf_142::copy()
{
    return iges_entityHandle(new iges_crvparsurf_142(*this));
}

void iges_crvparsurf_142::setPreference(int preference)
{
    m_preference = preference;
    setValidity(true);
}

bool iges_crvparsurf_142::isValid() const
{
    // Refuses a composite made of a single line or of exactly two lines. A line with an arc
    // passes, as do three lines, a curve that is not a composite, and a missing model curve, for
    // which the cast gives null.
    const auto* composite = dynamic_cast<const iges_compcur_102*>(m_modelCurve.get());
    if (!composite)
        return true;
    const int members = composite->GetCount();
    if (members == 1)
        return !isLine(composite->get_curve(0));
    if (members == 2)
        return !(isLine(composite->get_curve(0)) && isLine(composite->get_curve(1)));
    return true;
}
