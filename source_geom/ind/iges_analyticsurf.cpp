// The analytic conversions of IGES_SurfaceTag: planes 108 and 190, cylinders 192, cones 194,
// spheres 196 and tori 198 as host definitions, with the tag's maps and span.
#include "Hb_ErrMgr.h"
#include "IGES_Def.h"
#include "IGES_OptionDoc.h"
#include "IGES_System.h"
#include "ZEMOStreamFormatter.h"
#include "iges_analytic_surfaces.h"
#include "iges_morph.h"
#include "iges_plane_108.h"
#include "iges_surfacetag.h"

#include <cmath>

namespace {

constexpr double kPi = Hb_Def::ZEMOPI;
constexpr double kTwoPi = 2.0 * Hb_Def::ZEMOPI;

void assertAt(int line)
{
    Hb_ErrMgr::checkAbort();
    Hb_ErrMgr::doAssert(IGES_SurfaceTag::kAssertSource, line);
}

ZEMOPoint3D pointOf(const iges_point_116Handle& p)
{
    const iges_genpoint3 g = p->getPoint();
    return ZEMOPoint3D(g.x(), g.y(), g.z());
}

/// The direction as a unit vector; false for a missing or zero direction.
bool unitOf(const iges_direction_123Handle& d, ZEMOPoint3D& out)
{
    if (!d.IsValid())
        return false;
    out = ZEMOPoint3D(d->x(), d->y(), d->z());
    return out.Normalize();
}

/// The reference direction of `surface` made orthogonal to the unit vector n and unit; the
/// default one from n when there is none or nothing of it is left.
ZEMOPoint3D refDirFor(const iges_analytic_surface& surface, const ZEMOPoint3D& n)
{
    const iges_direction_123Handle d = surface.get_refdir();
    if (d.IsValid()) {
        ZEMOPoint3D r(d->x(), d->y(), d->z());
        r = r - n * r.ScalarProduct(n);
        if (r.Normalize())
            return r;
    }
    return IGES_SurfaceTag::defaultRefDir(n);
}

template <class Def>
void place(const iges_entity* entity, Def& def)
{
    ZEMOMorph3D morph;
    if (getMorphFromEntity(entity, morph))
        def.apply(morph);
}

Hb_Domain domain(double low, double high)
{
    return Hb_Domain(low, high, Hb_Def::FuzzKnot);
}

/// Location, unit axis n and unit reference direction R of a 192 or 194, with n the reversed
/// IGES axis (the normal of the host cone's base ellipse); false when a member is missing or
/// the axis has no length.
template <class S>
bool coneFrame(const S& s, ZEMOPoint3D& p, ZEMOPoint3D& n, ZEMOPoint3D& r)
{
    if (!s.get_location().IsValid() || !unitOf(s.get_axis(), n))
        return false;
    n = -n;
    p = pointOf(s.get_location());
    r = refDirFor(s, n);
    return true;
}

/// The v principal range of the host cone made from `def`: the axial extent the IGES surface
/// covers (the base's nappe for a cone); empty when the host refuses the definition.
Hb_Domain hostVRange(const Hb_Cone3Def& def)
{
    const Hb_BaseSurface3Handle cone = Hb_Cone3::Make(def);
    return cone.IsValid() ? cone->vPrincipalRange() : Hb_Domain();
}

/// The host cone of a 192 or 194, placed: base circle at p of radius `radius` in the plane of
/// (r, n x r), cosine c and sine s of the half-angle, v in model units.
Hb_Cone3Def placedCone(const iges_entity* entity, const ZEMOPoint3D& p, const ZEMOPoint3D& n, const ZEMOPoint3D& r,
                       double radius, double c, double s)
{
    Hb_Cone3Def def(ZEMOEllipseDef3D(p, r * radius, n.VectorProduct(r) * radius), c, s, 1.0);
    place(entity, def);
    return def;
}

} // namespace

ZEMOPoint3D IGES_SurfaceTag::defaultRefDir(const ZEMOPoint3D& n)
{
    ZEMOPoint3D r = ZEMOPoint3D(0.0, 1.0, 0.0).VectorProduct(n);
    if (r.Length() < 0.5)
        r = ZEMOPoint3D(1.0, 0.0, 0.0).VectorProduct(n);
    r.Normalize();
    return r;
}

Hb_Plane3Def IGES_SurfaceTag::getPlane(bool* ok)
{
    if (ok)
        *ok = false;
    if (igesTypeId() != SURF_PLANE) {
        assertAt(kAssertPlane);
        return Hb_Plane3Def();
    }
    ZEMOPoint3D origin, n;
    if (m_entity->entity_id() == 108) {
        const auto* plane = static_cast<const iges_plane_108*>(m_entity.get());
        const double a = plane->get_A(), b = plane->get_B(), c = plane->get_C(), d = plane->get_D();
        if (d != 0.0) {
            double l = std::fmax(a, std::fmax(b, c));
            const double smallest = std::fmin(a, std::fmin(b, c));
            if (std::fabs(smallest) > std::fabs(l))
                l = smallest;
            if (std::fabs(l) >= Hb_Def::FuzzReal) {
                if (l == a)
                    origin = ZEMOPoint3D(d / a, 0.0, 0.0);
                else if (l == b)
                    origin = ZEMOPoint3D(0.0, d / b, 0.0);
                else
                    origin = ZEMOPoint3D(0.0, 0.0, d / c);
            }
        }
        n = ZEMOPoint3D(a, b, c);
        if (!n.Normalize())
            return Hb_Plane3Def();
    } else {
        const auto* plane = static_cast<const iges_planesurf_190*>(m_entity.get());
        if (!plane->get_location().IsValid() || !unitOf(plane->get_normal(), n))
            return Hb_Plane3Def();
        origin = pointOf(plane->get_location());
    }
    ZEMOPoint3D r;
    if (m_entity->entity_id() == 190)
        r = refDirFor(*static_cast<const iges_planesurf_190*>(m_entity.get()), n);
    else
        r = defaultRefDir(n);
    Hb_Plane3Def def(origin, r, n.VectorProduct(r));
    place(m_entity.get(), def);
    if (ok)
        *ok = true;
    return def;
}

Hb_Cone3Def IGES_SurfaceTag::getCylinder(bool* ok)
{
    if (ok)
        *ok = false;
    if (igesTypeId() != SURF_CYLINDER)
        return Hb_Cone3Def();
    const auto& s = *static_cast<const iges_cylsurf_192*>(m_entity.get());
    ZEMOPoint3D p, n, r;
    if (!coneFrame(s, p, n, r))
        return Hb_Cone3Def();
    const Hb_Cone3Def def = placedCone(m_entity.get(), p, n, r, s.get_radius(), 1.0, 0.0);
    m_uMap = Hb_LinMap(kPi / 180.0, 0.0);
    m_vMap = Hb_LinMap();
    m_span.extend(Hb_Span(domain(0.0, kTwoPi), hostVRange(def)));
    if (ok)
        *ok = true;
    return def;
}

Hb_Cone3Def IGES_SurfaceTag::getCone(bool* ok)
{
    if (ok)
        *ok = false;
    if (igesTypeId() != SURF_CONE)
        return Hb_Cone3Def();
    const auto& s = *static_cast<const iges_conesurf_194*>(m_entity.get());
    ZEMOPoint3D p, n, r;
    if (!coneFrame(s, p, n, r))
        return Hb_Cone3Def();
    double radius = s.get_radius();
    double angle = s.get_angle();
    IGES_OptionDoc::Flavor flavor = IGES_OptionDoc::NoFlavor;
    IGES_OptionDoc::getReadFlavor(flavor);
    if (IGES_Def::sending_system_id == IGES_Def::SENDING_AUTODESK) {
        IGES_System::getSink() << "AutoCAD flavour used to interpret cone (#194) angles in radian. DE: "
                               << s.DE_line() << ZEMOStreamFormatter::endl;
    } else if (flavor != IGES_OptionDoc::AutoCAD) {
        angle = angle * kPi / 180.0;
    }
    const double c = std::cos(angle), sn = std::sin(angle);
    m_vMap = Hb_LinMap();
    if (std::fabs(radius) <= Hb_Def::FuzzReal) {
        // The location is the apex: the base circle of radius sin goes cos along the IGES axis
        // (against n), so the host's v starts cos later than the IGES v.
        p = p - n * c;
        radius = sn;
        m_vMap = Hb_LinMap(1.0, -c);
    }
    const Hb_Cone3Def def = placedCone(m_entity.get(), p, n, r, radius, c, sn);
    m_uMap = Hb_LinMap(kPi / 180.0, 0.0);
    m_span.extend(Hb_Span(domain(0.0, kTwoPi), hostVRange(def)));
    if (ok)
        *ok = true;
    return def;
}

Hb_Ellipsoid3Def IGES_SurfaceTag::getSphere(bool* ok)
{
    if (ok)
        *ok = false;
    if (igesTypeId() != SURF_SPHERE) {
        assertAt(kAssertSphere);
        return Hb_Ellipsoid3Def();
    }
    const auto& s = *static_cast<const iges_sphsurf_196*>(m_entity.get());
    if (!s.get_location().IsValid())
        return Hb_Ellipsoid3Def();
    ZEMOPoint3D axis(0.0, 0.0, 1.0);
    if (s.get_axis().IsValid() && !unitOf(s.get_axis(), axis))
        return Hb_Ellipsoid3Def();
    const ZEMOPoint3D r = refDirFor(s, axis);
    const double radius = s.get_radius();
    Hb_Ellipsoid3Def def(pointOf(s.get_location()), r * radius, axis.VectorProduct(r) * radius, axis * radius);
    place(m_entity.get(), def);
    if (s.get_refdir().IsValid())
        m_span.extend(Hb_Span(domain(0.0, kTwoPi), domain(-0.5 * kPi, 0.5 * kPi)));
    if (ok)
        *ok = true;
    return def;
}

Hb_Torus3Def IGES_SurfaceTag::getTorus(bool* ok)
{
    if (ok)
        *ok = false;
    if (igesTypeId() != SURF_TORUS)
        return Hb_Torus3Def();
    const auto& s = *static_cast<const iges_torsurf_198*>(m_entity.get());
    ZEMOPoint3D axis;
    if (!s.get_location().IsValid() || !unitOf(s.get_axis(), axis))
        return Hb_Torus3Def();
    const ZEMOPoint3D d = refDirFor(s, axis);
    const double major = s.get_maj_rad();
    Hb_Torus3Def def(pointOf(s.get_location()), axis, d * std::fabs(major), s.get_min_rad(), major >= 0.0);
    place(m_entity.get(), def);
    m_span.extend(Hb_Span(domain(0.0, kTwoPi), domain(0.0, kTwoPi)));
    if (ok)
        *ok = true;
    return def;
}
