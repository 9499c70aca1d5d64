/*
 * Computes plain numeric descriptions of lines, arcs, conics, offsets and parametric spline
 * segments from IGES entities, without building host curves. The line and ellipse functions work
 * in the entity's definition space first and apply its transformation last, so the angles are
 * found from the raw coordinates. Ellipses are held as a centre, two axis vectors and an angle
 * interval; circleThrough and parameterOf supply the angles, and iges_adjustArcInterval makes the
 * interval run forward. Functions returning bool write their output only on success.
 */
#include "iges_curvevalues.h"

#include "IGES_System.h"
#include "iges_arc_100.h"
#include "iges_conicarc_104.h"
#include "iges_line_110.h"
#include "iges_morph.h"
#include "iges_offsetcrv_130.h"
#include "iges_parsplcrv_112.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 2.0 * Hb_Def::ZEMOPI;

ZEMOPoint3D toPoint(const iges_genpoint3& p)
{
    return {p.x(), p.y(), p.z()};
}

/// The entity's morph applied to a position; the position itself without a transformation.
ZEMOPoint3D placed(iges_entity& e, const ZEMOPoint3D& p)
{
    ZEMOMorph3D morph;
    return getMorphFromEntity(&e, morph) ? morph.Apply(p) : p;
}

void placeLine(iges_entity& e, IGES_LineValues& line)
{
    ZEMOMorph3D morph;
    // The origin moves as a position and the direction as a vector, so a translation affects only
    // the origin.
    if (getMorphFromEntity(&e, morph)) {
        line.origin = morph.Apply(line.origin);
        line.direction = morph.ApplyVector(line.direction);
    }
}

void placeEllipse(iges_entity& e, IGES_EllipseValues& ellipse)
{
    ZEMOMorph3D morph;
    if (getMorphFromEntity(&e, morph))
        ellipse.apply(morph);
}

/// The line from p1 to p2; a degenerate one gets direction (1, 0, 0) and a log line naming
/// `de`.
IGES_LineValues lineBetween(const ZEMOPoint3D& p1, const ZEMOPoint3D& p2, int de)
{
    IGES_LineValues line;
    line.origin = p1;
    line.direction = p2 - p1;
    if (line.direction.Length() <= Hb_Def::FuzzReal) {
        line.direction = ZEMOPoint3D(1.0, 0.0, 0.0);
        IGES_System::getSink() << "Degenerate 3D line. DE: " << de << ZEMOStreamFormatter::endl;
    }
    return line;
}

/// The circle of centre c through `start` in the plane z = c.z of the definition space, over
/// the interval from `start` to `end`. `radius` below 0 takes the distance from c to `start`.
IGES_EllipseValues circleThrough(const ZEMOPoint3D& c, double radius, const ZEMOPoint3D& start,
                                 const ZEMOPoint3D& end)
{
    IGES_EllipseValues e;
    e.centre = c;
    e.first = ZEMOPoint3D(radius, 0.0, 0.0);
    e.second = ZEMOPoint3D(0.0, radius, 0.0);
    // With equal axes along x and y the parameter is the usual angle from +x. `end` contributes
    // only its angle; a point slightly off the circle does not change the radius.
    e.low = e.parameterOf(start);
    e.high = e.parameterOf(end);
    iges_adjustArcInterval(e.low, e.high);
    return e;
}

} // namespace

ZEMOPoint3D IGES_EllipseValues::at(double t) const
{
    return centre + first * std::cos(t) + second * std::sin(t);
}

// Projects p onto each axis vector and takes the angle of the two scaled components, which
// presumes perpendicular axes. With first (2, 0, 0) and second (0, 1, 0) about the origin, the
// point (0, -1, 0) gives u = 0 and v = -1, hence -π/2, returned as 3π/2.
double IGES_EllipseValues::parameterOf(const ZEMOPoint3D& p) const
{
    const ZEMOPoint3D d = p - centre;
    const double f2 = first.ScalarProduct(first);
    const double s2 = second.ScalarProduct(second);
    // A zero-length axis contributes 0 instead of a division by zero.
    const double u = f2 > 0.0 ? d.ScalarProduct(first) / f2 : 0.0;
    const double v = s2 > 0.0 ? d.ScalarProduct(second) / s2 : 0.0;
    double t = std::atan2(v, u);
    if (t < 0.0)
        t += kTwoPi;
    // Adding a full turn to a tiny negative angle can round to exactly 2π; folding that back to 0
    // keeps the result in [0, 2π).
    return t >= kTwoPi ? t - kTwoPi : t;
}

// Since a point is a fixed mix of centre, first and second, moving these three keeps each point at
// its old parameter. low and high therefore stay valid.
void IGES_EllipseValues::apply(const ZEMOMorph3D& morph)
{
    centre = morph.Apply(centre);
    first = morph.ApplyVector(first);
    second = morph.ApplyVector(second);
}

// Makes the interval run forward. From 4.712 to 1.571 the end becomes 7.854, and equal ends become
// a full turn, so coinciding start and end points mean a closed circle.
void iges_adjustArcInterval(double t1, double& t2)
{
    if (t2 <= t1 + Hb_Def::FuzzReal)
        t2 += kTwoPi;
    // Catches the same point seen from both sides of the seam: t1 just under 2π with t2 = 0 gives
    // t2 = 2π after the first step, almost no sweep, and is stretched to a full turn.
    if (std::fabs(t2 - t1) <= Hb_Def::FuzzReal)
        t2 = t1 + kTwoPi;
}

IGES_LineValues iges_lineValues(iges_line_110& line)
{
    IGES_LineValues values =
        lineBetween(toPoint(line.getStartPoint()), toPoint(line.getEndPoint()), line.DE_line());
    placeLine(line, values);
    return values;
}

IGES_EllipseValues iges_arcValues(iges_arc_100& arc)
{
    const double zt = arc.getZ();
    const ZEMOPoint3D c(arc.getCenter().x(), arc.getCenter().y(), zt);
    const ZEMOPoint3D s(arc.getStart().x(), arc.getStart().y(), zt);
    const ZEMOPoint3D e(arc.getEnd().x(), arc.getEnd().y(), zt);
    // The radius is the distance from centre to start, both lifted to the same z so that it is
    // measured within the plane.
    IGES_EllipseValues values = circleThrough(c, (s - c).Length(), s, e);
    placeEllipse(arc, values);
    return values;
}

bool iges_conicEllipseValues(iges_conicarc_104& conic, IGES_EllipseValues& out)
{
    const double* k = conic.getCoeff();
    const double a = k[0], b = k[1], c = k[2], d = k[3], e = k[4], f = k[5];
    double theta = 0.0;
    double ca = a, cc = c, cd = d, ce = e; // A', C', D', E'
    double xs = conic.getStart().x(), ys = conic.getStart().y();
    double xe = conic.getEnd().x(), ye = conic.getEnd().y();
    if (b != 0.0) {
        // Rotating by this angle removes the xy term. For equal a and c the quotient is undefined
        // and 45 degrees is right: a = b = c = 1 gives ca = 1.5 and cc = 0.5.
        theta = std::fabs(a - c) >= Hb_Def::FuzzReal ? 0.5 * std::atan(b / (a - c)) : Hb_Def::ZEMOPI / 4.0;
        const double co = std::cos(theta), si = std::sin(theta);
        ca = co * co * a + co * si * b + si * si * c;
        cc = si * si * a - co * si * b + co * co * c;
        cd = co * d + si * e;
        ce = co * e - si * d;
        const double xs2 = co * xs + si * ys, ys2 = co * ys - si * xs;
        const double xe2 = co * xe + si * ye, ye2 = co * ye - si * xe;
        xs = xs2;
        ys = ys2;
        xe = xe2;
        ye = ye2;
    }
    // Completing the squares gives the centre and the remaining constant. For x² + 4y² - 4 = 0 the
    // centre is (0, 0), fc = -4, p = -4 and q = -1, so the half axes are 2 and 1.
    const double cx = cd / (-2.0 * ca);
    const double cy = ce / (-2.0 * cc);
    const double fc = f - ca * cx * cx - cc * cy * cy;
    const double p = fc / ca;
    const double q = fc / cc;
    // Both squared half axes must be positive. Written as a negated comparison, the test also
    // rejects NaN.
    if (!(-p > 0.0) || !(-q > 0.0)) {
        IGES_System::getSink() << "Warning: degenerate or bad ellipse data" << ZEMOStreamFormatter::endl;
        return false;
    }
    const double ra = std::sqrt(-p);
    const double rb = std::sqrt(-q);
    const double zt = conic.getZ();
    IGES_EllipseValues values;
    values.centre = ZEMOPoint3D(cx, cy, zt);
    // The longer half axis becomes `first`. When that is y, `second` points along -x, which keeps
    // the pair counterclockwise so that growing parameters run the same way in both cases.
    if (ra < rb) {
        values.first = ZEMOPoint3D(0.0, rb, 0.0);
        values.second = ZEMOPoint3D(-ra, 0.0, 0.0);
    } else {
        values.first = ZEMOPoint3D(ra, 0.0, 0.0);
        values.second = ZEMOPoint3D(0.0, rb, 0.0);
    }
    // Start and end were turned into the principal frame above, so the angles have to be taken
    // here, before the axes are turned back.
    values.low = values.parameterOf(ZEMOPoint3D(xs, ys, zt));
    values.high = values.parameterOf(ZEMOPoint3D(xe, ye, zt));
    iges_adjustArcInterval(values.low, values.high);
    if (theta != 0.0) {
        // Back from the principal frame: (x', y') -> (c x' - s y', s x' + c y').
        const double co = std::cos(theta), si = std::sin(theta);
        const ZEMOAffine3D turn(ZEMOPoint3D(co, -si, 0.0), ZEMOPoint3D(si, co, 0.0), ZEMOPoint3D(0.0, 0.0, 1.0));
        values.apply(ZEMOMorph3D(turn, ZEMOPoint3D()));
    }
    placeEllipse(conic, values);
    out = values;
    return true;
}

bool iges_generalConicPoints(iges_conicarc_104& conic, IGES_ConicArcPoints& out)
{
    const double* k = conic.getCoeff();
    const double a = k[0], b = k[1], c = k[2], d = k[3], e = k[4], f = k[5];
    auto value = [&](double x, double y) { return a * x * x + b * x * y + c * y * y + d * x + e * y + f; };
    const double x1 = conic.getStart().x(), y1 = conic.getStart().y();
    const double x2 = conic.getEnd().x(), y2 = conic.getEnd().y();
    // Both ends must satisfy the equation to about 0.1. This measures the value of the left-hand
    // side, not a distance, so scaling the coefficients changes how strict it is.
    if (!Hb_Func::lesseq(std::fabs(value(x1, y1)), 0.0, 0.1) || !Hb_Func::lesseq(std::fabs(value(x2, y2)), 0.0, 0.1))
        return false;

    // Partial derivatives at the ends. The tangent is perpendicular to the gradient, giving slope
    // -fx / fy: on xy = 1 at (1, 1) both are 1 and the tangent is (1, -1). Where fy vanishes the
    // tangent is vertical and the quotient is avoided.
    const double fx1 = 2.0 * a * x1 + b * y1 + d, fy1 = 2.0 * c * y1 + b * x1 + e;
    const double fx2 = 2.0 * a * x2 + b * y2 + d, fy2 = 2.0 * c * y2 + b * x2 + e;
    const bool vertical1 = std::fabs(fy1) < Hb_Def::FuzzReal;
    const bool vertical2 = std::fabs(fy2) < Hb_Def::FuzzReal;
    const bool negative = vertical2 && ((fx2 < 0.0 && fy2 < 0.0) || (fx2 > 0.0 && fy2 > 0.0));
    const ZEMOPoint3D up(0.0, negative ? -1.0 : 1.0, 0.0);
    const ZEMOPoint3D t1 = vertical1 ? up : ZEMOPoint3D(1.0, -fx1 / fy1, 0.0);
    const ZEMOPoint3D t2 = vertical2 ? up : ZEMOPoint3D(1.0, -fx2 / fy2, 0.0);

    // The third point: on the conic, on the line through the chord's middle across the
    // chord's longer extent.
    const double xm = 0.5 * (x1 + x2), ym = 0.5 * (y1 + y2);
    // Fixing the coordinate with the longer extent leaves a quadratic in the other. For xy = 1
    // from (1, 1) to (2, 0.5), x is fixed at 1.5, so qa = 0, qb = 1.5, qc = -1 and the point is
    // (1.5, 0.667).
    const bool acrossX = std::fabs(x2 - x1) > std::fabs(y2 - y1);
    double qa, qb, qc;
    if (acrossX) {
        qa = c;
        qb = b * xm + e;
        qc = a * xm * xm + d * xm + f;
    } else {
        qa = a;
        qb = b * ym + d;
        qc = c * ym * ym + e * ym + f;
    }
    auto pointAt = [&](double r) { return acrossX ? ZEMOPoint3D(xm, r, 0.0) : ZEMOPoint3D(r, ym, 0.0); };
    const ZEMOPoint3D p1(x1, y1, 0.0), p2(x2, y2, 0.0);
    ZEMOPoint3D m;
    // Without a square term the equation is linear, and with no linear term either there is no
    // single point to choose.
    if (std::fabs(qa) < Hb_Def::FuzzReal) {
        if (std::fabs(qb) < Hb_Def::FuzzReal)
            return false;
        m = pointAt(-qc / qb);
    } else {
        const double disc = qb * qb - 4.0 * qa * qc;
        if (disc < 0.0)
            return false;
        const ZEMOPoint3D m1 = pointAt((std::sqrt(disc) - qb) / (2.0 * qa));
        const ZEMOPoint3D m2 = pointAt((-qb - std::sqrt(disc)) / (2.0 * qa));
        // The line may cut the conic twice. The crossing with the smaller summed distance to both
        // ends is taken; a tie within FuzzReal goes to m2.
        const double s1 = (m1 - p1).Length() + (m1 - p2).Length();
        const double s2 = (m2 - p1).Length() + (m2 - p2).Length();
        m = s2 - Hb_Def::FuzzReal < s1 ? m2 : m1;
    }

    // Parallel end tangents meet nowhere: only a straight arc could join the ends then.
    const bool parallel = std::fabs(t1.VectorProduct(t2).z()) <= Hb_Def::FuzzReal * t1.Length() * t2.Length();
    // Twice the signed area of the triangle p1, m, p2, so zero means m lies on the chord. The
    // tolerance grows with the lengths to keep the test usable on large coordinates.
    const double bend = (m - p1).VectorProduct(p2 - p1).z();
    if (parallel && std::fabs(bend) > Hb_Def::FuzzReal * (p2 - p1).Length() * ((m - p1).Length() + 1.0))
        return false;

    const double zt = conic.getZ();
    out.p1 = ZEMOPoint3D(x1, y1, zt);
    out.p2 = ZEMOPoint3D(x2, y2, zt);
    out.m = ZEMOPoint3D(m.x(), m.y(), zt);
    out.t1 = t1;
    out.t2 = t2;
    return true;
}

void iges_offsetDistances(const iges_offsetcrv_130& offset, double& d1, double& d2)
{
    // Flag 2 alone allows different distances at the two ends; flag 3 yields none, and other
    // values use D1 throughout.
    switch (offset.getFlag()) {
    case 3:
        d1 = d2 = 0.0;
        break;
    case 2:
        d1 = offset.getD1();
        d2 = offset.getD2();
        break;
    default:
        d1 = d2 = offset.getD1();
        break;
    }
}

IGES_LineValues iges_offsetLineValues(iges_offsetcrv_130& offset)
{
    auto* base = static_cast<iges_line_110*>(offset.getCurve().get());
    // The base line is placed by its own transformation before offsetting; the offset entity's
    // transformation follows at the end.
    ZEMOPoint3D p1 = placed(*base, toPoint(base->getStartPoint()));
    ZEMOPoint3D p2 = placed(*base, toPoint(base->getEndPoint()));
    double d1 = 0.0, d2 = 0.0;
    iges_offsetDistances(offset, d1, d2);
    ZEMOPoint3D tangent = p2 - p1;
    tangent.Normalize();
    // For a line from (0, 0, 0) to (10, 0, 0) with normal (0, 0, 1) this is (0, 1, 0), so
    // distances 2 and 3 give a line from (0, 2, 0) to (10, 3, 0).
    const ZEMOPoint3D across = toPoint(offset.getNormal()).VectorProduct(tangent);
    p1.Shift(across * d1);
    p2.Shift(across * d2);
    IGES_LineValues values = lineBetween(p1, p2, base->DE_line());
    placeLine(offset, values);
    return values;
}

IGES_EllipseValues iges_offsetArcValues(iges_offsetcrv_130& offset)
{
    auto* base = static_cast<iges_arc_100*>(offset.getCurve().get());
    const double zt = base->getZ();
    const ZEMOPoint3D c = placed(*base, ZEMOPoint3D(base->getCenter().x(), base->getCenter().y(), zt));
    ZEMOPoint3D s = placed(*base, ZEMOPoint3D(base->getStart().x(), base->getStart().y(), zt));
    ZEMOPoint3D e = placed(*base, ZEMOPoint3D(base->getEnd().x(), base->getEnd().y(), zt));
    // Unit tangents of the base arc (as placed) at the two ends of its interval.
    const IGES_EllipseValues arc = iges_arcValues(*base);
    // The derivative of centre + first cos t + second sin t, taken at both interval ends. The axes
    // come from the placed arc, so the tangents match the placed points s and e.
    ZEMOPoint3D t1 = arc.second * std::cos(arc.low) - arc.first * std::sin(arc.low);
    ZEMOPoint3D t2 = arc.second * std::cos(arc.high) - arc.first * std::sin(arc.high);
    t1.Normalize();
    t2.Normalize();
    double d1 = 0.0, d2 = 0.0;
    iges_offsetDistances(offset, d1, d2);
    const ZEMOPoint3D n = toPoint(offset.getNormal());
    // On a counterclockwise arc with normal +z, a positive distance moves inwards: (5, 0) with
    // tangent (0, 1) and distance 1 goes to (4, 0).
    s.Shift(n.VectorProduct(t1) * d1);
    e.Shift(n.VectorProduct(t2) * d2);
    // The centre stays put and the shifted start gives the new radius, while the shifted end
    // contributes only its angle.
    IGES_EllipseValues values = circleThrough(c, (s - c).Length(), s, e);
    placeEllipse(offset, values);
    return values;
}

std::vector<IGES_PolySegment> iges_parSplineSegments(const iges_parsplcrv_112& spline)
{
    std::vector<IGES_PolySegment> segments;
    for (int i = 0; i < spline.get_nseg(); ++i) {
        IGES_PolySegment seg;
        seg.t0 = spline.getBreakpoint(i);
        seg.t1 = spline.getBreakpoint(i + 1);
        // Segments no longer than FuzzReal are dropped, so breakpoints 0, 1, 1, 2 give two
        // segments. The result may thus be shorter than get_nseg, or empty.
        if (seg.t0 + Hb_Def::FuzzReal >= seg.t1)
            continue;
        const int order = spline.order(i);
        seg.degree = order - 1;
        for (int axis = 0; axis < 3; ++axis) {
            for (int j = 0; j < order; ++j)
                seg.coefficients[axis].push_back(spline.getCoefficient(i, axis, j));
        }
        segments.push_back(std::move(seg));
    }
    return segments;
}
