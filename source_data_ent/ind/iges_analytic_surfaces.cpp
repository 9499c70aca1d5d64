// Analytic surfaces (190 to 198): member entities, reading, writing, transformation and
// copying.
#include "iges_analytic_surfaces.h"

#include "Hb_Def.h"
#include "iges_curve.h"
#include "iges_entity_registry.h"
#include "iges_options.h"
#include "iges_xform_124.h"

namespace {

// Builds, checks and transforms five kinds of surface (plane, cylinder, cone, sphere and torus),
// each held as a location point, an axis, an optional reference direction and its own sizes. A
// surface comes either from a file record, through a constructor that calls readOwn, or from
// coordinates, in which case membersSound settles its validity once the members exist. The shared
// base carries a transformation to the members and the lengths, and answers parameter bounds from
// zero up to the uMax and vMax of the concrete class. Static registration objects enter each class
// in the registry under its type number.
constexpr double kTwoPi = 2.0 * Hb_Def::ZEMOPI;
/// Degrees to radians, for cone semi-angles of files that give them in degrees.
constexpr double kDegreesToRadians = 0.017453292519943295;

/// A direction that can orient a surface: read completely and not of zero length.
bool soundDirection(const iges_direction_123Handle& d)
{
    // The handle is tested first because is_Valid is called through it.
    if (!d.IsValid() || !d->is_Valid())
        return false;
    const iges_genpoint3 v(d->x(), d->y(), d->z());
    // Length is compared with zero within FuzzReal, so a nearly zero vector is refused as well.
    // The direction need not be a unit vector: (0, 0, 2) passes, (0, 0, 0) does not.
    return !Hb_Func::lesseq(v.length(), 0.0, Hb_Def::FuzzReal);
}

iges_direction_123Handle newDirection(const iges_genpoint3* v)
{
    // A null vector becomes an empty handle, which is how membersSound recognises a direction that
    // was not given.
    return v ? iges_direction_123Handle(new iges_direction_123(*v, iges_xform_124Handle()))
             : iges_direction_123Handle();
}

// This and the four objects below exist for the effect of their constructors, which run during
// static initialisation. Nothing refers to them by name afterwards, yet removing one drops its
// class from the registration done here.
const iges_entityRegistration kRow190(
    iges_entityType::of<iges_planesurf_190>(iges_planesurf_190::kType, "iges_planesurf_190"));
const iges_entityRegistration kRow192(
    iges_entityType::of<iges_cylsurf_192>(iges_cylsurf_192::kType, "iges_cylsurf_192"));
const iges_entityRegistration kRow194(
    iges_entityType::of<iges_conesurf_194>(iges_conesurf_194::kType, "iges_conesurf_194"));
const iges_entityRegistration kRow196(
    iges_entityType::of<iges_sphsurf_196>(iges_sphsurf_196::kType, "iges_sphsurf_196"));
const iges_entityRegistration kRow198(
    iges_entityType::of<iges_torsurf_198>(iges_torsurf_198::kType, "iges_torsurf_198"));

} // namespace

// ---- iges_analytic_surface ---------------------------------------------------------------------

iges_analytic_surface::iges_analytic_surface(const iges_genpoint3& location,
                                             const iges_genpoint3* axis,
                                             const iges_genpoint3* refdir,
                                             iges_xform_124Handle transform)
    : m_location(new iges_point_116(location, nullptr)), m_axis(newDirection(axis)),
      m_refdir(newDirection(refdir))
{
    // Form 1 means that a reference direction is present. membersSound relies on this: it demands
    // a sound one in form 1 and tolerates its absence otherwise.
    set_form(refdir ? 1 : 0);
    setTransform(transform);
}

iges_analytic_surface::~iges_analytic_surface() = default;

// The type of the referenced entry is checked before a point is built from it. A failed check
// gives an empty handle, which membersSound refuses, since a location is required.
iges_point_116Handle iges_analytic_surface::readPoint(int DE, iges_scan& scan)
{
    if (!checkDEPointer(DE, scan, iges_point_116::kType))
        return iges_point_116Handle();
    return iges_point_116Handle(new iges_point_116(DE, scan));
}

// Works as readPoint does, but an empty result need not invalidate the surface: membersSound
// accepts it where the direction is optional.
iges_direction_123Handle iges_analytic_surface::readDirection(int DE, iges_scan& scan)
{
    if (!checkDEPointer(DE, scan, iges_direction_123::kType))
        return iges_direction_123Handle();
    return iges_direction_123Handle(new iges_direction_123(DE, scan));
}

bool iges_analytic_surface::membersSound() const
{
    if (!m_location.IsValid() || !m_location->is_Valid())
        return false;
    // An optional direction may be absent, but one that is present must be sound. The reference
    // direction below follows the same rule: in form 0 a missing one passes and a zero-length one
    // fails, while in form 1 both fail.
    if ((needsAxis() || m_axis.IsValid()) && !soundDirection(m_axis))
        return false;
    if ((form() == 1 || m_refdir.IsValid()) && !soundDirection(m_refdir))
        return false;
    return true;
}

void iges_analytic_surface::apply(const iges_xform_124& transform)
{
    bool composed = false;
    const auto forMembers = iges_memberTransform(*this, transform, composed);
    // With no transformation to hand on, the members and the lengths stay as they are.
    if (!forMembers)
        return;
    if (m_location.IsValid())
        m_location->apply(*forMembers);
    // Directions get a copy with its scale set to 1, so that scaling does not stretch them.
    // Working on a copy keeps the real scale in forMembers for scaleLengths: with a scale of 2,
    // the directions see 1 and the lengths get 2.
    iges_xform_124 rotation(*forMembers);
    rotation.setScale(1.0);
    if (m_axis.IsValid())
        m_axis->apply(rotation);
    // Both handles may refer to one direction object. Without this comparison it would be rotated
    // twice, a turn of 30 degrees becoming 60.
    if (m_refdir.IsValid() && m_refdir != m_axis)
        m_refdir->apply(rotation);
    scaleLengths(forMembers->getScale());
}

// Each output pointer may be null, and that bound is then skipped. For a torus, the results are 0
// to two pi in both parameters.
void iges_analytic_surface::getBounds(double* uMin, double* uMaximum, double* vMin,
                                      double* vMaximum)
{
    if (uMin)
        *uMin = 0.0;
    if (uMaximum)
        *uMaximum = uMax();
    if (vMin)
        *vMin = 0.0;
    if (vMaximum)
        *vMaximum = vMax();
}

// ---- iges_planesurf_190 ------------------------------------------------------------------------

iges_planesurf_190::iges_planesurf_190() = default;

iges_planesurf_190::iges_planesurf_190(int DE, iges_scan& scan) : iges_analytic_surface_of(DE, scan)
{
    readOwn(scan);
}

iges_planesurf_190::iges_planesurf_190(const iges_genpoint3& location,
                                       const iges_genpoint3& normal, const iges_genpoint3* refdir,
                                       iges_xform_124Handle transform)
    : iges_analytic_surface_of(location, &normal, refdir, transform)
{
    // A zero-length normal still yields an object, but one marked invalid.
    setValidity(membersSound());
}

iges_planesurf_190::iges_planesurf_190(const iges_planesurf_190& other) = default;

iges_planesurf_190::~iges_planesurf_190() = default;

// ---- iges_cylsurf_192 --------------------------------------------------------------------------

iges_cylsurf_192::iges_cylsurf_192() = default;

iges_cylsurf_192::iges_cylsurf_192(int DE, iges_scan& scan) : iges_analytic_surface_of(DE, scan)
{
    // Reading happens in this body because the class's own fields, such as m_radius, are
    // initialised after the base constructor has finished.
    readOwn(scan);
}

iges_cylsurf_192::iges_cylsurf_192(const iges_genpoint3& location, const iges_genpoint3& axis,
                                   double radius, const iges_genpoint3* refdir,
                                   iges_xform_124Handle transform)
    : iges_analytic_surface_of(location, &axis, refdir, transform), m_radius(radius)
{
    // The verdict rests on the point and the directions; the radius plays no part in it.
    setValidity(membersSound());
}

iges_cylsurf_192::iges_cylsurf_192(const iges_cylsurf_192& other) = default;

iges_cylsurf_192::~iges_cylsurf_192() = default;

double iges_cylsurf_192::vMax() const
{
    return kTwoPi;
}

// ---- iges_conesurf_194 -------------------------------------------------------------------------

iges_conesurf_194::iges_conesurf_194() = default;

iges_conesurf_194::iges_conesurf_194(int DE, iges_scan& scan) : iges_analytic_surface_of(DE, scan)
{
    // The conversion depends on a successful read, so a failed one leaves the angle untouched.
    // With the option on, a stored 45 becomes about 0.7854; with it off, the value is kept as
    // read.
    if (readOwn(scan) &&
        iges_options::get_ir_read_for_AutoCAD() != 0)
        m_angle *= kDegreesToRadians;
}

// The angle is stored as given, without the degree conversion of the reading constructor, so
// callers pass radians.
iges_conesurf_194::iges_conesurf_194(const iges_genpoint3& location, const iges_genpoint3& axis,
                                     double radius, double angle, const iges_genpoint3* refdir,
                                     iges_xform_124Handle transform)
    : iges_analytic_surface_of(location, &axis, refdir, transform), m_radius(radius), m_angle(angle)
{
    setValidity(membersSound());
}

iges_conesurf_194::iges_conesurf_194(const iges_conesurf_194& other) = default;

iges_conesurf_194::~iges_conesurf_194() = default;

double iges_conesurf_194::vMax() const
{
    return kTwoPi;
}

// ---- iges_sphsurf_196 --------------------------------------------------------------------------

iges_sphsurf_196::iges_sphsurf_196() = default;

iges_sphsurf_196::iges_sphsurf_196(int DE, iges_scan& scan) : iges_analytic_surface_of(DE, scan)
{
    readOwn(scan);
}

namespace {

/// The axis of a sphere built without one.
const iges_genpoint3& defaultSphereAxis()
{
    // A function-local static is built on first use and lives until the program ends, so the
    // constructor can pass its address even during static initialisation.
    static const iges_genpoint3 axis(0.0, 0.0, 1.0);
    return axis;
}

} // namespace

// A null axis is replaced by the default, so the base receives one in either case. The reference
// direction has no such default: a null one leaves the surface in form 0.
iges_sphsurf_196::iges_sphsurf_196(const iges_genpoint3& centre, double radius,
                                   const iges_genpoint3* axis, const iges_genpoint3* refdir,
                                   iges_xform_124Handle transform)
    : iges_analytic_surface_of(centre, axis ? axis : &defaultSphereAxis(), refdir, transform),
      m_radius(radius)
{
    setValidity(membersSound());
}

iges_sphsurf_196::iges_sphsurf_196(const iges_sphsurf_196& other) = default;

iges_sphsurf_196::~iges_sphsurf_196() = default;

double iges_sphsurf_196::uMax() const
{
    return kTwoPi;
}

double iges_sphsurf_196::vMax() const
{
    return kTwoPi;
}

// ---- iges_torsurf_198 --------------------------------------------------------------------------

iges_torsurf_198::iges_torsurf_198() = default;

iges_torsurf_198::iges_torsurf_198(int DE, iges_scan& scan) : iges_analytic_surface_of(DE, scan)
{
    readOwn(scan);
}

iges_torsurf_198::iges_torsurf_198(const iges_genpoint3& centre, const iges_genpoint3& axis,
                                   double majorRadius, double minorRadius,
                                   const iges_genpoint3* refdir, iges_xform_124Handle transform)
    : iges_analytic_surface_of(centre, &axis, refdir, transform), m_majorRadius(majorRadius),
      m_minorRadius(minorRadius)
{
    setValidity(membersSound());
}

iges_torsurf_198::iges_torsurf_198(const iges_torsurf_198& other) = default;

iges_torsurf_198::~iges_torsurf_198() = default;

// Both torus parameters are angles, one around the axis and one around the tube, so each covers a
// full turn.
double iges_torsurf_198::uMax() const
{
    return kTwoPi;
}

double iges_torsurf_198::vMax() const
{
    return kTwoPi;
}
