/*
 * Evaluates planes, cones, ellipsoids and tori at (u, v), finds the parameters of a given point,
 * and rewrites patches of these surfaces as rational spline nets. A definition holds the geometry
 * and checks it; Make turns a valid one into a surface and answers a null handle otherwise, so the
 * surface code starts from checked geometry. The inversions lean on eval: the cone and the torus
 * measure two candidates with it, and a requested frame is filled by evaluating the answer. For
 * the three curved kinds the spline form is a unit arc in u times a planar profile in v, joined in
 * revolutionNet.
 */
#include "Hb_AnalyticSurfaces3.h"

#include "Hb_BSSurface3.h"
#include "Hb_SurfaceMath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using hb_surface::angle;
using hb_surface::isReflection;
using hb_surface::kTwoPi;
using hb_surface::periodRange;

ZEMOPoint3D position(const ZEMOMorph3D& morph, const ZEMOPoint3D& p)
{
    return morph.Apply(p);
}

// Axes take this route and centres the one above: a translation must move the centre but leave
// directions alone.
ZEMOPoint3D vector(const ZEMOMorph3D& morph, const ZEMOPoint3D& v)
{
    return morph.ApplyVector(v);
}

// The tensor product of a unit-circle arc in u (cos u, sin u) and a planar profile
// (ρ(v), z(v)) in v: the net of C + ρ(v)·(cos u·X + sin u·Y) + z(v)·Z. Exact: the rational
// blend of a product of rational curves is the product of their blends.
ZEMOBSplineNetDef3D revolutionNet(const ZEMOPoint3D& c, const ZEMOPoint3D& x, const ZEMOPoint3D& y, const ZEMOPoint3D& z,
                                  const Hb_Domain& angles, const ZEMOBSplineDef2D& profile)
{
    // The arc is built on the unit circle, and x and y carry the real size. They need be neither
    // of unit length nor square to each other, since they are only combined linearly below.
    const ZEMOBSplineDef2D circle =
        ZEMOEllipseDef2D(ZEMOPoint2D(), ZEMOPoint2D(1.0, 0.0), ZEMOPoint2D(0.0, 1.0)).bspline(angles);
    // An invalid arc or profile gives an empty net, which the bspline methods hand on to their
    // caller.
    if (!circle.isValid() || !profile.isValid())
        return ZEMOBSplineNetDef3D();
    ZEMOPolygonNetWeight3D net(circle.controlCount());
    for (int i = 0; i < circle.controlCount(); ++i) {
        const ZEMOWeightPoint2D& a = circle.getPolygon()[i];
        const ZEMOPoint2D ac = a.GetCoords();
        for (int j = 0; j < profile.controlCount(); ++j) {
            const ZEMOWeightPoint2D& b = profile.getPolygon()[j];
            const ZEMOPoint2D bc = b.GetCoords();
            // The profile's first coordinate is the radius factor and its second the height: ac =
            // (0, 1) with bc = (2, 3) gives c + 2·y + 3·z.
            const ZEMOPoint3D p = c + (x * ac.x() + y * ac.y()) * bc.x() + z * bc.y();
            // Multiplying the weights lets the net's denominator split into a u part and a v part,
            // which is what makes the product exact.
            net[i].Add(ZEMOWeightPoint3D(p, a.GetWeight() * b.GetWeight()));
        }
    }
    return ZEMOBSplineNetDef3D(circle.getKnots(), profile.getKnots(), net);
}

} // namespace

// ---- plane ----------------------------------------------------------------------------------

ZEMOPoint3D Hb_Plane3Def::normal() const
{
    // Axes that are parallel or null have no cross product to normalise; the answer is then a
    // default point instead of a unit vector.
    ZEMOPoint3D n = m_first.VectorProduct(m_second);
    if (!n.Normalize())
        return ZEMOPoint3D();
    return n;
}

bool Hb_Plane3Def::isValid() const
{
    // The length of the cross product is the area spanned by the axes, so this rejects null axes
    // as well as parallel ones.
    return m_first.VectorProduct(m_second).Length() > Hb_Def::FuzzReal;
}

void Hb_Plane3Def::apply(const ZEMOMorph3D& morph)
{
    m_origin = position(morph, m_origin);
    m_first = vector(morph, m_first);
    m_second = vector(morph, m_second);
}

Hb_BaseSurface3Handle Hb_Plane3::Make(const Hb_Plane3Def& def)
{
    return def.isValid() ? Hb_BaseSurface3Handle(new Hb_Plane3(def)) : Hb_BaseSurface3Handle();
}

ZEMOPoint3D Hb_Plane3::eval(const ZEMOPoint2D& uv, Hb_Flat3* frame) const
{
    const ZEMOPoint3D p = m_def.getOrigin() + m_def.getFirstAxis() * uv.x() + m_def.getSecondAxis() * uv.y();
    // The tangents are the axes themselves, constant and not parallel in a valid plane, so no
    // substitute normal is passed as the curved surfaces do.
    if (frame)
        frame->set(p, m_def.getFirstAxis(), m_def.getSecondAxis());
    return p;
}

ZEMOPoint2D Hb_Plane3::invert(const ZEMOPoint3D& p, Hb_Flat3* frame) const
{
    const ZEMOPoint3D& a1 = m_def.getFirstAxis();
    const ZEMOPoint3D& a2 = m_def.getSecondAxis();
    const ZEMOPoint3D d = p - m_def.getOrigin();
    // Least squares on the two axes, which may be skew and of any length; the part of d off the
    // plane drops out of the products. With a1 = (2, 0, 0), a2 = (0, 1, 0) and d = (4, 3, 7): a =
    // 4, b = 0, c = 1, r1 = 8, r2 = 3, so uv = (2, 3).
    const double a = a1.ScalarProduct(a1), b = a1.ScalarProduct(a2), c = a2.ScalarProduct(a2);
    const double det = a * c - b * b;
    ZEMOPoint2D uv;
    // The limit grows with a·c so that long axes are judged by their angle rather than by their
    // size. Below it uv keeps its default value and nothing is divided by a vanishing determinant.
    if (std::fabs(det) > Hb_Def::FuzzReal * std::max(1.0, a * c)) {
        const double r1 = d.ScalarProduct(a1), r2 = d.ScalarProduct(a2);
        uv = ZEMOPoint2D((r1 * c - r2 * b) / det, (r2 * a - r1 * b) / det);
    }
    if (frame)
        eval(uv, frame);
    return uv;
}

Hb_Domain Hb_Plane3::uPrincipalRange() const
{
    return Hb_Domain(-Hb_UnboundedRange, Hb_UnboundedRange, Hb_Def::FuzzKnot);
}

Hb_Domain Hb_Plane3::vPrincipalRange() const
{
    return Hb_Domain(-Hb_UnboundedRange, Hb_UnboundedRange, Hb_Def::FuzzKnot);
}

ZEMOBSplineNetDef3D Hb_Plane3::bspline(const Hb_Span& span) const
{
    const Hb_Span s = resolve(span);
    if (s.isDegenerate())
        return ZEMOBSplineNetDef3D();
    const double u[2] = {s.u().low(), s.u().high()};
    const double v[2] = {s.v().low(), s.v().high()};
    ZEMOPolygonNetWeight3D net(2);
    // A plane is bilinear in (u, v), so its four corner points with weight 1 reproduce the patch
    // exactly.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            net[i].Add(ZEMOWeightPoint3D(eval(ZEMOPoint2D(u[i], v[j])), 1.0));
    // Degree 1 with two control points needs 2 + 1 + 1 = 4 knots; doubling each end makes the
    // patch start and stop on its corners while keeping the plane's own parameters.
    const std::vector<double> uk = {u[0], u[0], u[1], u[1]};
    const std::vector<double> vk = {v[0], v[0], v[1], v[1]};
    return ZEMOBSplineNetDef3D(Hb_Partition(uk, 1, false, Hb_Def::FuzzKnot), Hb_Partition(vk, 1, false, Hb_Def::FuzzKnot),
                               net);
}

// ---- cone -----------------------------------------------------------------------------------

namespace {

// X and Y keep the full length of the base's axes, so radii are counted in multiples of the base:
// ρ = 1 + k·v is 1 on the base ellipse and 0 at the apex.
struct ConeFrame {
    ZEMOPoint3D c, x, y, a; // centre, angular axes X and Y = -minor, unit axis
    double k = 0.0;         // radius growth per unit v
    double h = 1.0;         // axial scale
};

ConeFrame coneFrame(const Hb_Cone3Def& def)
{
    ConeFrame f;
    f.c = def.getBase().getCentre();
    f.x = def.getBase().getMajorAxis();
    // The angle u runs towards minus the minor axis, and the unit axis is minus the normal. eval,
    // invert and bspline all read their axes from here, so a sign changed here changes the three
    // together.
    f.y = -def.getBase().getMinorAxis();
    f.a = -def.normal();
    f.k = def.growth();
    f.h = def.getScale();
    return f;
}

} // namespace

bool Hb_Cone3Def::isCylinder() const
{
    return std::fabs(m_sin) <= Hb_Def::FuzzReal;
}

double Hb_Cone3Def::growth() const
{
    const double r = m_base.majorRadius();
    // Written as negated comparisons so that a NaN also ends here; the division below then has a
    // usable cosine and radius.
    if (!(std::fabs(m_cos) > Hb_Def::FuzzReal) || !(r > Hb_Def::FuzzReal))
        return 0.0;
    // The growth is relative to the base radius: scale 2, sine equal to cosine and radius 4 give k
    // = 2·1/4 = 0.5.
    return m_scale * (m_sin / m_cos) / r;
}

double Hb_Cone3Def::apexParam() const
{
    const double k = growth();
    // Solves 1 + k·v = 0, so k = 0.5 gives v = -2. The 0 answered for a surface without an apex is
    // also a possible looking parameter, so callers test for a cylinder or zero growth first.
    return k != 0.0 && !isCylinder() ? -1.0 / k : 0.0;
}

ZEMOPoint3D Hb_Cone3Def::getApex() const
{
    // The same point as eval gives where ρ = 0, since the cone's axis is minus the normal. Without
    // an apex this is the base centre.
    return m_base.getCentre() - normal() * (apexParam() * m_scale);
}

bool Hb_Cone3Def::isValid() const
{
    // A vanishing cosine would leave the growth undefined, and a vanishing scale would stop v from
    // moving along the axis.
    return m_base.isValid() && m_base.getNormal().Length() > 0.5 && std::fabs(m_cos) > Hb_Def::FuzzReal &&
           std::fabs(m_scale) > Hb_Def::FuzzReal;
}

void Hb_Cone3Def::apply(const ZEMOMorph3D& morph)
{
    m_base.apply(morph);
    // A reflection turns the base's normal against the mapped axis: the signs of the axial
    // scale and the sine turn with it, so that every (u, v) keeps its image.
    if (isReflection(morph)) {
        // Both signs must turn together: growth() multiplies the scale by sine over cosine, so
        // turning one alone would flip its sign and put the apex on the other side of the base.
        m_scale = -m_scale;
        m_sin = -m_sin;
    }
}

Hb_BaseSurface3Handle Hb_Cone3::Make(const Hb_Cone3Def& def)
{
    return def.isValid() ? Hb_BaseSurface3Handle(new Hb_Cone3(def)) : Hb_BaseSurface3Handle();
}

ZEMOPoint3D Hb_Cone3::eval(const ZEMOPoint2D& uv, Hb_Flat3* frame) const
{
    const ConeFrame f = coneFrame(m_def);
    const double cu = std::cos(uv.x()), su = std::sin(uv.x());
    const ZEMOPoint3D e = f.x * cu + f.y * su;
    const ZEMOPoint3D de = f.y * cu - f.x * su;
    const double rho = 1.0 + f.k * uv.y();
    const ZEMOPoint3D p = f.c + e * rho + f.a * (uv.y() * f.h);
    if (frame) {
        const ZEMOPoint3D sv = e * f.k + f.a * f.h;
        // At the apex ρ is 0 and the u tangent vanishes. The fourth argument is built from de
        // without the factor ρ, so it still gives a normal direction there.
        frame->set(p, de * rho, sv, de.VectorProduct(sv));
    }
    return p;
}

ZEMOPoint2D Hb_Cone3::invert(const ZEMOPoint3D& p, Hb_Flat3* frame) const
{
    const ConeFrame f = coneFrame(m_def);
    const ZEMOPoint3D d = p - f.c;
    const double xx = f.x.ScalarProduct(f.x), yy = f.y.ScalarProduct(f.y);
    // Dividing by the squared length gives coordinates in units of the axes, so on an elliptical
    // base the angle found is the parameter u and not the geometric angle.
    const double x = xx > 0.0 ? d.ScalarProduct(f.x) / xx : 0.0;
    const double y = yy > 0.0 ? d.ScalarProduct(f.y) / yy : 0.0;
    // On the axis every angle is equally good, and 0 is taken.
    const double u0 = std::fabs(x) + std::fabs(y) > 0.0 ? angle(y, x) : 0.0;
    const Hb_Domain vr = vPrincipalRange();
    ZEMOPoint2D best;
    double bestD = 1e300;
    // The generator through the point's own angle, and the opposite one (nearer beyond the apex).
    for (double u : {u0, u0 < Hb_Def::ZEMOPI ? u0 + Hb_Def::ZEMOPI : u0 - Hb_Def::ZEMOPI}) {
        const ZEMOPoint3D e = f.x * std::cos(u) + f.y * std::sin(u);
        const ZEMOPoint3D dir = e * f.k + f.a * f.h;
        const double dd = dir.ScalarProduct(dir);
        // Projects onto the generator e + v·dir, then holds v on this side of the apex. With X =
        // (1, 0, 0), axis (0, 0, 1), k = h = 1 and d = (3, 0, 2): e = (1, 0, 0), dir = (1, 0, 1),
        // and v = 4/2 = 2, the point itself.
        const double v = vr.clamp(dd > 0.0 ? (d - e).ScalarProduct(dir) / dd : 0.0);
        const double dist = (eval(ZEMOPoint2D(u, v)) - p).Length();
        // The strict test keeps the first candidate on a tie, so a point on a cylinder's axis gets
        // u = 0 and not π.
        if (dist < bestD) {
            bestD = dist;
            best = ZEMOPoint2D(u, v);
        }
    }
    // The projection above is exact only if the base is a circle: axes of equal length and square
    // to each other. xx and yy are squared lengths, hence the relative tolerance.
    const bool circular = std::fabs(xx - yy) <= Hb_Def::FuzzReal * std::max(xx, yy) &&
                          std::fabs(f.x.ScalarProduct(f.y)) <= Hb_Def::FuzzReal * std::max(xx, yy);
    if (!circular) {
        // A window of one period centred on the seed lets the search cross the end of the
        // principal period, for instance from 0.1 down to -0.08; the result is brought back
        // afterwards.
        const Hb_Span local(Hb_Domain(best.x() - Hb_Def::ZEMOPI, best.x() + Hb_Def::ZEMOPI, Hb_Def::FuzzKnot), vr);
        const ZEMOPoint2D r = invertNewton(p, best, local);
        best = ZEMOPoint2D(periodRange().principalParam(r.x()), r.y());
    }
    if (frame)
        eval(best, frame);
    return best;
}

Hb_Domain Hb_Cone3::uPrincipalRange() const
{
    return periodRange();
}

Hb_Domain Hb_Cone3::vPrincipalRange() const
{
    const double k = m_def.growth();
    if (m_def.isCylinder() || k == 0.0)
        return Hb_Domain(-Hb_UnboundedRange, Hb_UnboundedRange, Hb_Def::FuzzKnot);
    const double apex = m_def.apexParam();
    // Only the side of the apex where ρ is positive belongs to the surface: k = 0.5 keeps v from
    // -2 upwards, k = -0.5 keeps v up to 2.
    return k > 0.0 ? Hb_Domain(apex, Hb_UnboundedRange, Hb_Def::FuzzKnot)
                   : Hb_Domain(-Hb_UnboundedRange, apex, Hb_Def::FuzzKnot);
}

ZEMOBSplineNetDef3D Hb_Cone3::bspline(const Hb_Span& span) const
{
    const Hb_Span s = resolve(span);
    if (s.isDegenerate())
        return ZEMOBSplineNetDef3D();
    const ConeFrame f = coneFrame(m_def);
    // Profile (ρ, z) = (1 + k v, v) with z along h·a.
    const ZEMOBSplineDef2D profile = ZEMOLineDef2D(ZEMOPoint2D(1.0, 0.0), ZEMOPoint2D(f.k, 1.0)).bspline(s.v());
    // The axial scale goes in with the axis vector, so the profile's height can stay plain v.
    return revolutionNet(f.c, f.x, f.y, f.a * f.h, s.u(), profile);
}

ZEMODynamicArray<Hb_SurfacePole> Hb_Cone3::getPoles() const
{
    ZEMODynamicArray<Hb_SurfacePole> poles(10);
    if (!m_def.isCylinder() && m_def.growth() != 0.0)
        poles.Add(Hb_SurfacePole(m_def.getApex(), m_def.apexParam(), true));
    return poles;
}

// ---- ellipsoid ------------------------------------------------------------------------------

bool Hb_Ellipsoid3Def::isSphere() const
{
    const double r = m_axes[0].Length();
    // Products of two axes grow with the square of their length, so the squareness test scales
    // with r² where the length tests scale with r.
    const double tol = Hb_Def::FuzzReal * std::max(1.0, r * r);
    return std::fabs(m_axes[1].Length() - r) <= Hb_Def::FuzzReal * std::max(1.0, r) &&
           std::fabs(m_axes[2].Length() - r) <= Hb_Def::FuzzReal * std::max(1.0, r) &&
           std::fabs(m_axes[0].ScalarProduct(m_axes[1])) <= tol && std::fabs(m_axes[0].ScalarProduct(m_axes[2])) <= tol &&
           std::fabs(m_axes[1].ScalarProduct(m_axes[2])) <= tol;
}

bool Hb_Ellipsoid3Def::isValid() const
{
    // The triple product is the volume spanned by the axes; it is near zero when they lie in one
    // plane, and invert could not then invert their matrix.
    return std::fabs(m_axes[0].VectorProduct(m_axes[1]).ScalarProduct(m_axes[2])) > Hb_Def::FuzzReal;
}

void Hb_Ellipsoid3Def::apply(const ZEMOMorph3D& morph)
{
    m_centre = position(morph, m_centre);
    for (ZEMOPoint3D& a : m_axes)
        a = vector(morph, a);
}

Hb_BaseSurface3Handle Hb_Ellipsoid3::Make(const Hb_Ellipsoid3Def& def)
{
    return def.isValid() ? Hb_BaseSurface3Handle(new Hb_Ellipsoid3(def)) : Hb_BaseSurface3Handle();
}

ZEMOPoint3D Hb_Ellipsoid3::eval(const ZEMOPoint2D& uv, Hb_Flat3* frame) const
{
    const double cu = std::cos(uv.x()), su = std::sin(uv.x());
    const double cv = std::cos(uv.y()), sv = std::sin(uv.y());
    const ZEMOPoint3D e = m_def.getAxis(0) * cu + m_def.getAxis(1) * su;
    const ZEMOPoint3D de = m_def.getAxis(1) * cu - m_def.getAxis(0) * su;
    const ZEMOPoint3D p = m_def.getCentre() + e * cv + m_def.getAxis(2) * sv;
    if (frame) {
        const ZEMOPoint3D dv = e * -sv + m_def.getAxis(2) * cv;
        // At v = ±π/2 the factor cos v removes the u tangent, while de × dv keeps a direction for
        // the normal.
        frame->set(p, de * cv, dv, de.VectorProduct(dv));
    }
    return p;
}

ZEMOPoint2D Hb_Ellipsoid3::invert(const ZEMOPoint3D& p, Hb_Flat3* frame) const
{
    ZEMOPoint2D uv;
    try {
        const ZEMOAffine3D m = ZEMOAffine3D::FromColumns(m_def.getAxis(0), m_def.getAxis(1), m_def.getAxis(2));
        // Maps the ellipsoid onto the unit sphere, where longitude and latitude can be read off
        // directly.
        const ZEMOPoint3D q = m.Inverse().Apply(p - m_def.getCentre());
        const double planar = std::hypot(q.x(), q.y());
        // planar is never negative, so the arc tangent stays within ±π/2, the principal range of
        // v. On the polar axis u is free and set to 0.
        uv = ZEMOPoint2D(planar > 0.0 ? angle(q.y(), q.x()) : 0.0, std::atan2(q.z(), planar));
    } catch (const std::domain_error&) {
        return ZEMOPoint2D();
    }
    // For a sphere the angles already give the nearest point. Otherwise they are only a seed: with
    // axes 2, 1, 1 and p = (2, 1, 0) from the centre, q = (1, 1, 0) gives u = π/4, yet the offset
    // from that surface point is not square to the surface.
    if (!m_def.isSphere()) {
        const Hb_Span local(Hb_Domain(uv.x() - Hb_Def::ZEMOPI, uv.x() + Hb_Def::ZEMOPI, Hb_Def::FuzzKnot), vPrincipalRange());
        const ZEMOPoint2D r = invertNewton(p, uv, local);
        uv = ZEMOPoint2D(periodRange().principalParam(r.x()), r.y());
    }
    if (frame)
        eval(uv, frame);
    return uv;
}

Hb_Domain Hb_Ellipsoid3::uPrincipalRange() const
{
    return periodRange();
}

Hb_Domain Hb_Ellipsoid3::vPrincipalRange() const
{
    return Hb_Domain(-0.5 * Hb_Def::ZEMOPI, 0.5 * Hb_Def::ZEMOPI, Hb_Def::FuzzKnot);
}

ZEMOBSplineNetDef3D Hb_Ellipsoid3::bspline(const Hb_Span& span) const
{
    const Hb_Span s = resolve(span);
    if (s.isDegenerate())
        return ZEMOBSplineNetDef3D();
    // The profile is (cos v, sin v): the radius factor shrinks to 0 at the poles and the height
    // runs along the third axis.
    const ZEMOBSplineDef2D profile =
        ZEMOEllipseDef2D(ZEMOPoint2D(), ZEMOPoint2D(1.0, 0.0), ZEMOPoint2D(0.0, 1.0)).bspline(s.v());
    return revolutionNet(m_def.getCentre(), m_def.getAxis(0), m_def.getAxis(1), m_def.getAxis(2), s.u(), profile);
}

ZEMODynamicArray<Hb_SurfacePole> Hb_Ellipsoid3::getPoles() const
{
    ZEMODynamicArray<Hb_SurfacePole> poles(10);
    poles.Add(Hb_SurfacePole(m_def.getCentre() - m_def.getAxis(2), -0.5 * Hb_Def::ZEMOPI, true));
    poles.Add(Hb_SurfacePole(m_def.getCentre() + m_def.getAxis(2), 0.5 * Hb_Def::ZEMOPI, true));
    return poles;
}

// ---- torus ----------------------------------------------------------------------------------

void Hb_Torus3Def::frame(ZEMOPoint3D& x, ZEMOPoint3D& y, ZEMOPoint3D& a) const
{
    a = m_axis;
    if (!a.Normalize())
        a = ZEMOPoint3D(0.0, 0.0, 1.0);
    // Removes the part of the major axis that lies along the torus axis, so x is square to a even
    // if the stored vectors are not.
    x = m_major - a * m_major.ScalarProduct(a);
    if (!x.Normalize())
        x = ZEMOPoint3D();
    // A cross product fixes y, so the frame's handedness is not in the stored vectors and needs
    // the mirrored flag.
    y = m_mirrored ? x.VectorProduct(a) : a.VectorProduct(x);
}

int Hb_Torus3Def::type() const
{
    if (!m_flag)
        return 1;
    return majorRadius() < m_minor ? 2 : 0;
}

ZEMOEllipseDef3D Hb_Torus3Def::base() const
{
    ZEMOPoint3D x, y, a;
    frame(x, y, a);
    const double r = majorRadius();
    return ZEMOEllipseDef3D(m_centre, x * r, y * r);
}

bool Hb_Torus3Def::isValid() const
{
    if (!(m_axis.Length() > Hb_Def::FuzzReal) || !(m_minor > Hb_Def::FuzzReal))
        return false;
    ZEMOPoint3D a = m_axis;
    a.Normalize();
    // A major axis parallel to the torus axis would leave no direction for u = 0.
    return (m_major - a * m_major.ScalarProduct(a)).Length() > Hb_Def::FuzzReal;
}

void Hb_Torus3Def::apply(const ZEMOMorph3D& morph)
{
    m_centre = position(morph, m_centre);
    m_axis = vector(morph, m_axis);
    m_major = vector(morph, m_major);
    m_minor *= std::fabs(morph.scaleFactor());
    // A mirror in z = 0 turns a = z into -z and leaves x alone; y must stay too, and only x × a
    // still gives it, as a × x is now -y.
    if (isReflection(morph))
        m_mirrored = !m_mirrored;
}

Hb_BaseSurface3Handle Hb_Torus3::Make(const Hb_Torus3Def& def)
{
    return def.isValid() ? Hb_BaseSurface3Handle(new Hb_Torus3(def)) : Hb_BaseSurface3Handle();
}

ZEMOPoint3D Hb_Torus3::eval(const ZEMOPoint2D& uv, Hb_Flat3* frame) const
{
    ZEMOPoint3D x, y, a;
    m_def.frame(x, y, a);
    // A clear flag puts the tube centre at -R along e. The same points are met under other
    // parameters: with R = 3 and r = 1, (0, 0) then gives ρ = -2, the point that a set flag gives
    // at (π, π).
    const double sigma = m_def.getFlag() ? 1.0 : -1.0;
    const double big = sigma * m_def.majorRadius(), r = m_def.minorRadius();
    const double cu = std::cos(uv.x()), su = std::sin(uv.x());
    const double cv = std::cos(uv.y()), sv = std::sin(uv.y());
    const ZEMOPoint3D e = x * cu + y * su;
    const ZEMOPoint3D de = y * cu - x * su;
    const double rho = big + r * cv;
    const ZEMOPoint3D p = m_def.getCentre() + e * rho + a * (r * sv);
    if (frame) {
        const ZEMOPoint3D dv = e * (-r * sv) + a * (r * cv);
        // ρ can reach 0 where the tube meets the axis; the fourth argument leaves that factor out
        // and keeps a normal direction.
        frame->set(p, de * rho, dv, de.VectorProduct(dv));
    }
    return p;
}

ZEMOPoint2D Hb_Torus3::invert(const ZEMOPoint3D& p, Hb_Flat3* frame) const
{
    ZEMOPoint3D x, y, a;
    m_def.frame(x, y, a);
    const double sigma = m_def.getFlag() ? 1.0 : -1.0;
    const double big = sigma * m_def.majorRadius();
    const ZEMOPoint3D d = p - m_def.getCentre();
    const double z = d.ScalarProduct(a);
    const double px = d.ScalarProduct(x), py = d.ScalarProduct(y);
    const double phi = std::fabs(px) + std::fabs(py) > 0.0 ? angle(py, px) : 0.0;
    ZEMOPoint2D best;
    double bestD = 1e300;
    // The tube circle in the point's own half-plane and the one opposite.
    for (double u : {phi, phi < Hb_Def::ZEMOPI ? phi + Hb_Def::ZEMOPI : phi - Hb_Def::ZEMOPI}) {
        const double radial = px * std::cos(u) + py * std::sin(u);
        // The angle around the tube centre (big, 0) in this half-plane. With the flag clear, R =
        // 3, r = 1 and a point at px = 5: u = 0 gives v = 0 and distance 7, u = π gives v = π and
        // distance 1, so the opposite half-plane wins.
        const double v = std::fabs(radial - big) + std::fabs(z) > 0.0 ? angle(z, radial - big) : 0.0;
        const double dist = (eval(ZEMOPoint2D(u, v)) - p).Length();
        if (dist < bestD) {
            bestD = dist;
            best = ZEMOPoint2D(u, v);
        }
    }
    if (frame)
        eval(best, frame);
    return best;
}

Hb_Domain Hb_Torus3::uPrincipalRange() const
{
    return periodRange();
}

Hb_Domain Hb_Torus3::vPrincipalRange() const
{
    return periodRange();
}

ZEMOBSplineNetDef3D Hb_Torus3::bspline(const Hb_Span& span) const
{
    const Hb_Span s = resolve(span);
    if (s.isDegenerate())
        return ZEMOBSplineNetDef3D();
    ZEMOPoint3D x, y, a;
    m_def.frame(x, y, a);
    const double sigma = m_def.getFlag() ? 1.0 : -1.0;
    const double r = m_def.minorRadius();
    // The signed radius goes into the profile's centre, which keeps the net's parameters in step
    // with eval.
    const ZEMOBSplineDef2D profile =
        ZEMOEllipseDef2D(ZEMOPoint2D(sigma * m_def.majorRadius(), 0.0), ZEMOPoint2D(r, 0.0), ZEMOPoint2D(0.0, r))
            .bspline(s.v());
    return revolutionNet(m_def.getCentre(), x, y, a, s.u(), profile);
}

ZEMODynamicArray<Hb_SurfacePole> Hb_Torus3::getPoles() const
{
    ZEMODynamicArray<Hb_SurfacePole> poles(10);
    const double sigma = m_def.getFlag() ? 1.0 : -1.0;
    const double r = m_def.minorRadius();
    // Poles lie where ρ = 0, that is cos v = -σR/r. A ratio beyond 1 in size means that the tube
    // does not reach the axis.
    const double ratio = -sigma * m_def.majorRadius() / r;
    if (std::fabs(ratio) > 1.0 + Hb_Def::FuzzReal)
        return poles;
    ZEMOPoint3D x, y, a;
    m_def.frame(x, y, a);
    // With σ = 1, R = 1 and r = 2 the ratio is -0.5, so v1 = 2π/3 and v2 = 4π/3. The clamp keeps a
    // ratio just past ±1 from giving NaN.
    const double v1 = std::acos(std::max(-1.0, std::min(1.0, ratio)));
    const double v2 = kTwoPi - v1;
    poles.Add(Hb_SurfacePole(m_def.getCentre() + a * (r * std::sin(v1)), v1, true));
    // If the tube only touches the axis both angles name one pole: either v1 = v2 = π, or v1 = 0
    // and v2 = 2π, the same place one period on.
    if (std::fabs(v2 - v1) > Hb_Def::FuzzReal && v2 < kTwoPi - Hb_Def::FuzzReal)
        poles.Add(Hb_SurfacePole(m_def.getCentre() + a * (r * std::sin(v2)), v2, true));
    return poles;
}
