// Circular arc entity (100): reading, writing, transformation, reversal and copying, and the
// helpers shared with the other planar curves.
#include "iges_arc_100.h"

#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "iges_compcur_102.h"
#include "iges_entity_registry.h"
#include "iges_xform_124.h"

#include <cmath>
#include <utility>

namespace {

// Keeps a planar circular arc in two forms that have to agree: centre, start and end points, and a
// radius with start and end angles in radians about the centre. Arcs read from a record or built
// from three points pass through deriveFromPoints, which works out the second form from the first;
// the setters that take an angle go the other way. Coordinates are in the arc's own frame at
// height m_zt, and the attached transform places them. Scaling and reversal therefore have to
// update points, angles, height and transform together.
constexpr double kTwoPi = 2.0 * Hb_Def::ZEMOPI;

/// The angle that the unsupported point setters store: pi/2 for a point on the y axis,
/// otherwise atan(y/x) of the point itself.
double angleOfPoint(const iges_genpoint3& point)
{
    if (std::fabs(point.x()) < 1e-10)
        return Hb_Def::ZEMOPI / 2.0;
    return std::atan(point.y() / point.x());
}

/// The arc has no extent within `tol`: its start or end point lies on its centre in x and y,
/// or its length (radius times the angle span) is at most a tenth of the position tolerance.
bool arcIsDegenerate(iges_entity& curve, double tol)
{
    // The cast doubles as a type test, so an entity that is not an arc is reported as not
    // degenerate.
    const auto* arc = dynamic_cast<const iges_arc_100*>(&curve);
    if (!arc)
        return false;
    const iges_genpoint2 c = arc->getCenter();
    const iges_genpoint2 s = arc->getStart();
    const iges_genpoint2 e = arc->getEnd();
    // Each axis is compared on its own, so the tolerance zone round the centre is a square, not a
    // circle.
    const auto onCentre = [&](const iges_genpoint2& p) {
        return Hb_Func::equal(p.x(), c.x(), tol) && Hb_Func::equal(p.y(), c.y(), tol);
    };
    if (onCentre(s) || onCentre(e))
        return true;
    // The radius is measured from the start point. With radius 2 and angles 0 to pi/2 the length
    // is about 3.14.
    const double length =
        (s - c).length() * std::fabs(arc->getEndParam() - arc->getStartParam());
    return Hb_Func::lesseq(length, 0.0, 0.1 * Hb_Def::FuzzPos);
}

// Nothing in this file calls kRow; constructing it during static initialisation is what supplies
// the copy and degeneracy hooks.
const iges_entityRegistration kRow(iges_entityType::of<iges_arc_100>(iges_arc_100::kType,
                                                                     "iges_arc_100")
                                       .copyable<iges_arc_100>()
                                       .degenerate(&arcIsDegenerate));

} // namespace

// ---- Helpers of the planar curves --------------------------------------------------------------

void iges_addReflection(iges_entity& entity)
{
    const iges_xform_124Handle own = entity.get_xform();
    if (own.IsValid()) {
        own->reverse();
        return;
    }
    // Swaps x and y and negates z, so (1, 2, 3) becomes (2, 1, -3). The determinant is +1 and the
    // matrix is its own inverse, which lets reverse() cancel it by changing the coordinates in the
    // same way.
    static const double kReflection[3][4] = {
        {0.0, 1.0, 0.0, 0.0}, {1.0, 0.0, 0.0, 0.0}, {0.0, 0.0, -1.0, 0.0}};
    entity.setTransform(iges_xform_124Handle(new iges_xform_124(kReflection)));
}

// This is the in-plane half of the reflection; the caller has to negate the height itself, as
// reverse() does.
iges_genpoint2 iges_swapXY(const iges_genpoint2& point)
{
    return iges_genpoint2(point.y(), point.x());
}

// ---- Construction ------------------------------------------------------------------------------

iges_arc_100::iges_arc_100() = default;

iges_arc_100::iges_arc_100(int DE, iges_scan& scan) : iges_curve(DE, scan)
{
    // Reading uses the same walk as write_to_iges_file, so the two agree on the parameters. The
    // radius and angles can only be derived in the second callback, once the points have been
    // read.
    readParameters(scan, [this](auto& v) { walk(*this, v); },
                   [this](const iges_paramIn&) {
                       deriveFromPoints();
                       return true;
                   });
}

iges_arc_100::iges_arc_100(const iges_genpoint2& centre, const iges_genpoint2& start,
                           const iges_genpoint2& end, double zt, iges_xform_124Handle transform)
    : m_zt(zt), m_centre(centre), m_start(start), m_end(end)
{
    deriveFromPoints();
    setTransform(transform);
    setValidity(true);
}

// A full circle: radius and angles are set directly, and deriveFromPoints is not called because it
// would overwrite them from the points.
iges_arc_100::iges_arc_100(const iges_genpoint2& centre, double zt, double radius,
                           iges_xform_124Handle transform)
    : m_zt(zt), m_centre(centre), m_radius(radius), m_startAngle(0.0), m_endAngle(kTwoPi)
{
    setTransform(transform);
    setValidity(true);
}

// The base is default-constructed rather than copied, so the transform and the validity have to be
// carried over by hand in the body.
iges_arc_100::iges_arc_100(const iges_arc_100& other)
    : iges_curve(),
      m_zt(other.m_zt),
      m_centre(other.m_centre),
      m_start(other.m_start),
      m_end(other.m_end),
      m_radius(other.m_radius),
      m_startAngle(other.m_startAngle),
      m_endAngle(other.m_endAngle)
{
    const iges_xform_124Handle transform = other.get_xform();
    // The copy gets a matrix of its own, because iges_addReflection reverses an existing transform
    // in place and a shared one would turn the original arc too.
    if (transform.IsValid())
        setTransform(iges_xform_124Handle(new iges_xform_124(*transform)));
    setValidity(other.is_Valid());
}

iges_arc_100::~iges_arc_100() = default;

void iges_arc_100::deriveFromPoints()
{
    // Only the start point fixes the radius; the end point contributes just its direction. With
    // centre (0, 0), start (2, 0) and end (0, 5), the radius is 2 and the end angle pi/2.
    m_radius = (m_start - m_centre).length();
    m_startAngle = Hb_Func::atan2(m_start.y() - m_centre.y(), m_start.x() - m_centre.x());
    m_endAngle = Hb_Func::atan2(m_end.y() - m_centre.y(), m_end.x() - m_centre.x());
    // Keeps the arc counter-clockwise with its end angle above its start angle. A start at pi/2
    // and an end at 0 become pi/2 to 2 pi; coinciding points give a full circle, and the fuzz
    // stops rounding from turning that into an empty arc.
    if (m_startAngle >= m_endAngle - Hb_Def::FuzzReal)
        m_endAngle += kTwoPi;
}

// ---- Writing and transformation ----------------------------------------------------------------

int iges_arc_100::write_to_iges_file(FILE* de, FILE* pd)
{
    return writeParameters(de, pd, kType, [this](auto& v) { walk(*this, v); });
}

void iges_arc_100::apply(const iges_xform_124& transform)
{
    iges_composeTransform(*this, transform);
    const double s = transform.getScale();
    if (s == 1.0)
        return;
    // Lengths and positions take the scale, while the angles stay, since uniform scaling does not
    // change them. Scale 2 turns centre (1, 0) and radius 3 into centre (2, 0) and radius 6.
    m_zt *= s;
    m_radius *= s;
    m_centre.scale(s);
    m_start.scale(s);
    m_end.scale(s);
}

iges_entityHandle iges_arc_100::copy()
{
    return iges_entityHandle(new iges_arc_100(*this));
}

// ---- Curve operations --------------------------------------------------------------------------

iges_genpoint3 iges_arc_100::getStartPoint() const
{
    return iges_genpoint3(m_start.x(), m_start.y(), m_zt);
}

iges_genpoint3 iges_arc_100::getEndPoint() const
{
    return iges_genpoint3(m_end.x(), m_end.y(), m_zt);
}

void iges_arc_100::setStartPoint(double t)
{
    m_start = iges_genpoint2(m_centre.x() + m_radius * std::cos(t),
                             m_centre.y() + m_radius * std::sin(t));
    // The end angle is not adjusted here as it is in deriveFromPoints, so the caller has to keep
    // the start below it.
    m_startAngle = t;
}

void iges_arc_100::setEndPoint(double t)
{
    m_end = iges_genpoint2(m_centre.x() + m_radius * std::cos(t),
                           m_centre.y() + m_radius * std::sin(t));
    m_endAngle = t;
}

void iges_arc_100::setStartPoint(const iges_genpoint3& point)
{
    Hb_ErrMgr::checkAbort();
    Hb_ErrMgr::doAssert("iges_arc_100", __LINE__);
    m_start = iges_genpoint2(point.x(), point.y());
    m_startAngle = angleOfPoint(point);
}

void iges_arc_100::setEndPoint(const iges_genpoint3& point)
{
    Hb_ErrMgr::checkAbort();
    Hb_ErrMgr::doAssert("iges_arc_100", __LINE__);
    m_end = iges_genpoint2(point.x(), point.y());
    m_endAngle = angleOfPoint(point);
}

iges_curveHandle iges_arc_100::make_copy() const
{
    return iges_curveHandle(new iges_arc_100(*this));
}

void iges_arc_100::reverse()
{
    iges_addReflection(*this);
    m_zt = -m_zt;
    m_centre = iges_swapXY(m_centre);
    // Held in a local because m_end is overwritten next, before m_start receives its new value.
    const iges_genpoint2 start = iges_swapXY(m_end);
    m_end = iges_swapXY(m_start);
    m_start = start;

    // Q maps the angle t about the centre to pi/2 - t and turns the sense of rotation, so the
    // mirrored arc runs counter-clockwise from the former end to the former start.
    double startAngle = Hb_Def::ZEMOPI / 2.0 - m_endAngle;
    double endAngle = Hb_Def::ZEMOPI / 2.0 - m_startAngle;
    if (std::isfinite(startAngle) && std::isfinite(endAngle)) {
        // Whole turns bring the start angle into (-pi, pi] and leave the span unchanged. An arc
        // from pi/2 to 2 pi mirrors to -3 pi/2 to 0; turns is ceil(0.25) = 1, giving pi/2 to 2 pi.
        const double turns = std::ceil((-Hb_Def::ZEMOPI - startAngle) / kTwoPi);
        if (turns != 0.0 && std::isfinite(turns)) {
            startAngle += turns * kTwoPi;
            endAngle += turns * kTwoPi;
        }
        // Covers the open lower bound: a start of exactly -pi gives zero turns above and is moved
        // to pi here.
        if (startAngle <= -Hb_Def::ZEMOPI) {
            startAngle += kTwoPi;
            endAngle += kTwoPi;
        }
    }
    m_startAngle = startAngle;
    m_endAngle = endAngle;
}
