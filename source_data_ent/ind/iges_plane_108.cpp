// Plane entity (108): reading in both modes, writing, transformation and copying.
#include "iges_plane_108.h"

#include "Hb_ErrMgr.h"
#include "iges_entity_registry.h"
#include "iges_options.h"
#include "iges_xform_124.h"
#include "trax_mesg.h"

#include <cmath>

namespace {

/// "Entity #108 (DE: %d) Free unbounded plane surface is not supported. Ignored."
constexpr int kMessageFreeUnboundedPlane = 834;

/// Points closer to the plane than this (in model units, whatever the length of (A, B, C))
/// lie on it.
constexpr double kOnPlaneTolerance = 0.01;

const iges_entityRegistration kRow(
    iges_entityType::of<iges_plane_108>(iges_plane_108::kType, "iges_plane_108")
        .trimBaseReader([](int DE, iges_scan& scan) {
            return iges_entityHandle(new iges_plane_108(DE, scan, true));
        }));

} // namespace

iges_plane_108::iges_plane_108() = default;

iges_plane_108::iges_plane_108(int DE, iges_scan& scan) : iges_surface(DE, scan)
{
    read(scan, false);
}

iges_plane_108::iges_plane_108(int DE, iges_scan& scan, bool) : iges_surface(DE, scan)
{
    read(scan, true);
}

iges_plane_108::iges_plane_108(double a, double b, double c, double d,
                               iges_xform_124Handle transform, iges_curveHandle boundingCurve,
                               iges_genpoint3Handle location, double size, double boundSize)
    : m_a(a), m_b(b), m_c(c), m_d(d), m_boundingCurve(boundingCurve), m_size(size),
      m_boundSize(boundSize)
{
    if (location.IsValid())
        m_location = *location;
    setTransform(transform);
    setValidity(true);
}

iges_plane_108::iges_plane_108(const iges_plane_108& other) = default;

iges_plane_108::~iges_plane_108() = default;

void iges_plane_108::read(iges_scan& scan, bool trimBase)
{
    const bool accepted = readParameters(
        scan, [this](auto& v) { walk(*this, v); },
        [&](const iges_paramIn&) {
            if (trimBase)
                return true;
            if (m_boundingPtr != 0 && form() != 0) {
                m_boundingCurve = iges_readCurve(m_boundingPtr, scan);
                return true;
            }
            m_boundSize = iges_options::get_ir_read_UnboundPlnBnd();
            if (!is_physically_dependent() && !(m_boundSize > 0.0)) {
                trax_MesgMgr::PrintMesg(kMessageFreeUnboundedPlane, DE_line());
                m_location.set_geometry(0.0, 0.0, 0.0);
                m_size = 0.0;
                return false;
            }
            return true;
        });
    if (!accepted)
        return;
    // The bounding curve stays in the plane's definition space, placed by the plane's matrix
    // like the plane itself (taking the matrix into it as well would place it twice).
    if (trimBase)
        set_status(1);
}

int iges_plane_108::write_to_iges_file(FILE* de, FILE* pd)
{
    return writeParameters(de, pd, kType, [this](auto& v) { walk(*this, v); });
}

void iges_plane_108::apply(const iges_xform_124& transform)
{
    const iges_xform_124Handle own = get_xform();
    if (own.IsValid()) {
        own->apply(transform, false);
    } else {
        iges_xform_124Handle composed(new iges_xform_124(transform));
        composed->setScale(1.0);
        setTransform(composed);
    }
    // Scaling space by s turns A x = D into (A / s) x' = D. A scale of 0 collapses space and
    // leaves no plane to describe: the coefficients stay.
    const double s = transform.getScale();
    if (s == 1.0 || s == 0.0)
        return;
    m_a /= s;
    m_b /= s;
    m_c /= s;
    // The bounding curve shares the plane's definition space: its lengths take the scale that
    // the composed matrix does not carry.
    if (m_boundingCurve.IsValid()) {
        iges_xform_124 scaling;
        scaling.setScale(s);
        m_boundingCurve->apply(scaling);
    }
}

iges_entityHandle iges_plane_108::copy()
{
    return iges_entityHandle(new iges_plane_108(*this));
}

void iges_plane_108::getBounds(double* uMin, double* uMax, double* vMin, double* vMax)
{
    if (uMin)
        *uMin = 0.0;
    if (uMax)
        *uMax = m_boundSize;
    if (vMin)
        *vMin = 0.0;
    if (vMax)
        *vMax = m_boundSize;
}

double iges_plane_108::get_location(int i) const
{
    switch (i) {
    case 1:
        return m_location.x();
    case 2:
        return m_location.y();
    case 3:
        return m_location.z();
    default:
        Hb_ErrMgr::checkAbort();
        Hb_ErrMgr::doAssert("include\\iges_plane_108", 88);
        return 0.0;
    }
}

bool iges_plane_108::isPointOnPlane(const iges_genpoint3& p) const
{
    return std::fabs(m_d - (m_a * p.x() + m_b * p.y() + m_c * p.z())) < kOnPlaneTolerance;
}
