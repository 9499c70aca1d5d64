/*
 * Implements three surfaces derived from other geometry: a curve spun about an axis, a curve swept
 * along a vector, and a base surface offset along its normal. Each has a definition that can be
 * validated and morphed, and a surface class that evaluates it. Make() returns a null handle for
 * an invalid definition, and clone() copies the underlying geometry before going through Make()
 * again. The invert() methods find a start value from the simpler geometry and leave the last
 * digits to invertNewton().
 */
#include "Hb_DerivedSurfaces3.h"

#include "Hb_SurfaceMath.h"

#include <algorithm>
#include <cmath>

namespace {

using hb_surface::angle;
using hb_surface::periodRange;

// A curve or surface held by more than the definition is cloned before it is moved, so the
// other holders keep theirs.
template <class Handle>
void ownBeforeMoving(Handle& h)
{
    if (h && h->GetReferenceCount() > 1) {
        Handle copy = h->clone();
        if (copy)
            h = copy;
    }
}

// The axial frame of a spun surface: unit axis a, and the parts of q = x - P along and across.
struct Axis {
    ZEMOPoint3D p, a;
    void split(const ZEMOPoint3D& x, ZEMOPoint3D& along, ZEMOPoint3D& across) const
    {
        // along and across are offsets from p, not positions, so callers add p back. The split is
        // right only while a has unit length.
        const ZEMOPoint3D q = x - p;
        along = a * q.ScalarProduct(a);
        across = q - along;
    }
    // x turned by the angle t about the axis.
    ZEMOPoint3D turn(const ZEMOPoint3D& x, double t) const
    {
        ZEMOPoint3D along, across;
        split(x, along, across);
        // The part along the axis stays; the part across it turns in the plane of across and a x
        // across, which have equal length. About the z axis through the origin, (2,0,5) turned by
        // pi/2 becomes (0,2,5).
        return p + along + across * std::cos(t) + a.VectorProduct(across) * std::sin(t);
    }
    // Turns a direction rather than a position, so the axis point plays no part.
    ZEMOPoint3D turnVector(const ZEMOPoint3D& v, double t) const
    {
        const ZEMOPoint3D along = a * v.ScalarProduct(a);
        const ZEMOPoint3D across = v - along;
        return along + across * std::cos(t) + a.VectorProduct(across) * std::sin(t);
    }
    // The angle of x about the axis, measured from the direction `ref` (across the axis).
    double angleOf(const ZEMOPoint3D& x, const ZEMOPoint3D& ref) const
    {
        ZEMOPoint3D along, across;
        split(x, along, across);
        // ref has to be a unit vector perpendicular to a. A point at p + ref then has angle 0, and
        // one at p + a x ref has angle pi/2.
        return angle(across.ScalarProduct(a.VectorProduct(ref)), across.ScalarProduct(ref));
    }
};

Axis axisOf(const Hb_SpunSurface3Def& def)
{
    Axis ax{def.getAxisPoint(), def.getAxisVector()};
    if (!ax.a.Normalize())
        ax.a = ZEMOPoint3D(0.0, 0.0, 1.0);
    return ax;
}

// A unit direction across the axis.
ZEMOPoint3D acrossDirection(const Axis& ax)
{
    ZEMOPoint3D r = ZEMOPoint3D(0.0, 1.0, 0.0).VectorProduct(ax.a);
    // The first product is shorter than 0.5 when the axis is within 30 degrees of y. The x axis is
    // then at least 60 degrees away from it, so the second product has a length of at least 0.86.
    // An axis along z gives r = (1,0,0).
    if (r.Length() < 0.5)
        r = ZEMOPoint3D(1.0, 0.0, 0.0).VectorProduct(ax.a);
    r.Normalize();
    return r;
}

} // namespace

// ---- spun -----------------------------------------------------------------------------------

bool Hb_SpunSurface3Def::isValid() const
{
    return m_curve && m_curve->isDefined() && m_domain.isFinite() && m_domain.length() > Hb_Def::FuzzKnot &&
           m_vector.Length() > Hb_Def::FuzzReal;
}

void Hb_SpunSurface3Def::apply(const ZEMOMorph3D& morph)
{
    ownBeforeMoving(m_curve);
    if (m_curve)
        m_curve->apply(morph);
    m_point = morph.Apply(m_point);
    m_vector = morph.ApplyVector(m_vector);
    // A mirror reverses the sense of rotation, so the axis is turned round to keep each (u, v) on
    // the image of its old point. Mirroring z with the axis along z maps the vector to -z, and
    // this line brings it back to +z.
    if (hb_surface::isReflection(morph))
        m_vector = m_vector * -1.0;
}

Hb_BaseSurface3Handle Hb_SpunSurface3::Make(const Hb_SpunSurface3Def& def)
{
    return def.isValid() ? Hb_BaseSurface3Handle(new Hb_SpunSurface3(def)) : Hb_BaseSurface3Handle();
}

Hb_BaseSurface3Handle Hb_SpunSurface3::clone() const
{
    const ZEMOBaseCurve3DHandle curve = m_def.spinCurve() ? m_def.spinCurve()->clone() : ZEMOBaseCurve3DHandle();
    return Make(Hb_SpunSurface3Def(curve, m_def.getAxisPoint(), m_def.getAxisVector(), m_def.getSpinCurveDomain()));
}

Hb_Domain Hb_SpunSurface3::vPrincipalRange() const
{
    return periodRange();
}

ZEMOPoint3D Hb_SpunSurface3::eval(const ZEMOPoint2D& uv, Hb_Flat3* frame) const
{
    if (!m_def.spinCurve())
        return ZEMOPoint3D();
    const Axis ax = axisOf(m_def);
    ZEMOCurveDerivatives3D d(2);
    const ZEMOPoint3D c = m_def.spinCurve()->eval(uv.x(), &d);
    // u picks the point on the curve and v is the angle by which it is turned, so v = 0 reproduces
    // the curve itself.
    const ZEMOPoint3D p = ax.turn(c, uv.y());
    if (frame) {
        const ZEMOPoint3D su = ax.turnVector(d[1], uv.y());
        // The part of p - ax.p along the axis drops out of the product, so the length of sv is the
        // distance from the axis.
        const ZEMOPoint3D sv = ax.a.VectorProduct(p - ax.p);
        // On the axis the v derivative vanishes: the limit normal is that of the generatrix's
        // tangent turned about the axis.
        frame->set(p, su, sv, su.VectorProduct(ax.a.VectorProduct(su)));
    }
    return p;
}

ZEMOPoint2D Hb_SpunSurface3::invert(const ZEMOPoint3D& p, Hb_Flat3* frame) const
{
    if (!m_def.isValid())
        return ZEMOPoint2D();
    // The curve need not lie in a plane through the axis, so the angle to turn p to depends on the
    // foot, and the foot on that angle. The loop below alternates between the two. It runs once
    // for the curve's own side of the axis and once for the opposite side, which is needed where
    // the nearest surface point comes from a part of the curve across the axis.
    const Axis ax = axisOf(m_def);
    const ZEMOPoint3D ref = acrossDirection(ax);
    const ZEMOBaseCurve3D& curve = *m_def.spinCurve();
    const Hb_Domain& dom = m_def.getSpinCurveDomain();
    const double theta = ax.angleOf(p, ref);
    ZEMOPoint2D best;
    double bestD = 1e300;
    // The point turned into the generatrix's half-plane at the current foot, or the opposite one.
    for (double flip : {0.0, Hb_Def::ZEMOPI}) {
        double u = dom.mid();
        double phi = ax.angleOf(curve.eval(u), ref) + flip;
        for (int round = 0; round < 4; ++round) {
            // p stands at angle theta, so turning it by phi - theta brings it to angle phi, level
            // with the current foot. The curve's own invert() then gives the next u, held inside
            // the spin domain.
            u = dom.clamp(curve.invert(ax.turn(p, phi - theta)));
            const double next = ax.angleOf(curve.eval(u), ref) + flip;
            // Once the angle stops changing, another round would repeat the same u. A curve in one
            // half-plane through the axis settles at once.
            const bool same = std::fabs(next - phi) <= 1e-12;
            phi = next;
            if (same)
                break;
        }
        // phi still contains flip, so adding it back leaves theta minus the foot's own angle. With
        // theta = 2.0, a foot at 0.5 and flip = pi, phi is 0.5 + pi and v comes out as 1.5.
        ZEMOPoint2D uv(u, periodRange().principalParam(theta - phi + flip));
        // The window is one full turn centred on the guess, so Newton can cross the seam of the
        // period without being stopped there; v is folded back afterwards.
        const Hb_Span local(dom, Hb_Domain(uv.y() - Hb_Def::ZEMOPI, uv.y() + Hb_Def::ZEMOPI, Hb_Def::FuzzKnot));
        uv = invertNewton(p, uv, local);
        uv = ZEMOPoint2D(uv.x(), periodRange().principalParam(uv.y()));
        const double dist = (eval(uv) - p).Length();
        // The strict comparison keeps the result of the unflipped pass on a tie.
        if (dist < bestD) {
            bestD = dist;
            best = uv;
        }
    }
    if (frame)
        eval(best, frame);
    return best;
}

ZEMOBSplineNetDef3D Hb_SpunSurface3::bspline(const Hb_Span& span) const
{
    if (!m_def.isValid())
        return ZEMOBSplineNetDef3D();
    const Hb_Span s = resolve(span);
    const ZEMOBSplineDef3D gen = m_def.spinCurve()->bspline(s.u());
    // The unit circle over the v span, as a rational spline. Its control points serve as cosine
    // and sine factors for each control point of the generatrix.
    const ZEMOBSplineDef2D circle =
        ZEMOEllipseDef2D(ZEMOPoint2D(), ZEMOPoint2D(1.0, 0.0), ZEMOPoint2D(0.0, 1.0)).bspline(s.v());
    if (!gen.isValid() || !circle.isValid())
        return ZEMOBSplineNetDef3D();
    const Axis ax = axisOf(m_def);
    ZEMOPolygonNetWeight3D net(gen.controlCount());
    for (int i = 0; i < gen.controlCount(); ++i) {
        ZEMOPoint3D along, across;
        ax.split(gen.getPolygon()[i].GetCoords(), along, across);
        const ZEMOPoint3D turned = ax.a.VectorProduct(across);
        for (int j = 0; j < circle.controlCount(); ++j) {
            const ZEMOPoint2D cs = circle.getPolygon()[j].GetCoords();
            // Each row holds one generatrix control point carried round the circle, with the two
            // weights multiplied. That makes the net the exact product of curve and circle, not an
            // approximation.
            net[i].Add(ZEMOWeightPoint3D(ax.p + along + across * cs.x() + turned * cs.y(),
                                         gen.getPolygon()[i].GetWeight() * circle.getPolygon()[j].GetWeight()));
        }
    }
    return ZEMOBSplineNetDef3D(gen.getKnots(), circle.getKnots(), net);
}

void Hb_SpunSurface3::traverse(Hb_SurfaceCallback3* callback) const
{
    if (callback)
        callback->doCallback(m_def, true);
}

ZEMODynamicArray<Hb_SurfacePole> Hb_SpunSurface3::getPoles() const
{
    ZEMODynamicArray<Hb_SurfacePole> poles(10);
    if (!m_def.isValid())
        return poles;
    const Axis ax = axisOf(m_def);
    // Only the two ends of the spin domain are tested; an end that lies on the axis within FuzzPos
    // collapses the whole line u = t to one point. The pole is placed at the projection onto the
    // axis, which removes the small remaining distance.
    for (double t : {m_def.getSpinCurveDomain().low(), m_def.getSpinCurveDomain().high()}) {
        const ZEMOPoint3D c = m_def.spinCurve()->eval(t);
        ZEMOPoint3D along, across;
        ax.split(c, along, across);
        if (across.Length() <= Hb_Def::FuzzPos)
            poles.Add(Hb_SurfacePole(ax.p + along, t, false));
    }
    return poles;
}

// ---- swept ----------------------------------------------------------------------------------

bool Hb_SweptSurface3Def::isValid() const
{
    // The sweep must not vanish because invert() divides by its squared length.
    return m_curve && m_curve->isDefined() && m_curve->principalRange().isFinite() && m_sweep.Length() > Hb_Def::FuzzReal;
}

void Hb_SweptSurface3Def::apply(const ZEMOMorph3D& morph)
{
    ownBeforeMoving(m_curve);
    if (m_curve)
        m_curve->apply(morph);
    // The sweep is a direction and is morphed as a vector, separately from the curve, so that both
    // describe the moved surface.
    m_sweep = morph.ApplyVector(m_sweep);
}

Hb_BaseSurface3Handle Hb_SweptSurface3::Make(const Hb_SweptSurface3Def& def)
{
    return def.isValid() ? Hb_BaseSurface3Handle(new Hb_SweptSurface3(def)) : Hb_BaseSurface3Handle();
}

Hb_BaseSurface3Handle Hb_SweptSurface3::clone() const
{
    const ZEMOBaseCurve3DHandle curve = m_def.getCurve() ? m_def.getCurve()->clone() : ZEMOBaseCurve3DHandle();
    return Make(Hb_SweptSurface3Def(curve, m_def.getSweepVector()));
}

Hb_Domain Hb_SweptSurface3::uPrincipalRange() const
{
    return m_def.getCurve() ? m_def.getCurve()->principalRange() : Hb_Domain();
}

Hb_Domain Hb_SweptSurface3::vPrincipalRange() const
{
    return Hb_Domain(-Hb_UnboundedRange, Hb_UnboundedRange, Hb_Def::FuzzKnot);
}

ZEMOPoint3D Hb_SweptSurface3::eval(const ZEMOPoint2D& uv, Hb_Flat3* frame) const
{
    if (!m_def.getCurve())
        return ZEMOPoint3D();
    ZEMOCurveDerivatives3D d(2);
    // The sweep vector is not normalized, so v counts whole sweeps: with a sweep of (0,0,5), v =
    // 0.4 lifts the curve point by 2.
    const ZEMOPoint3D p = m_def.getCurve()->eval(uv.x(), &d) + m_def.getSweepVector() * uv.y();
    if (frame)
        frame->set(p, d[1], m_def.getSweepVector());
    return p;
}

ZEMOPoint2D Hb_SweptSurface3::invert(const ZEMOPoint3D& p, Hb_Flat3* frame) const
{
    if (!m_def.isValid())
        return ZEMOPoint2D();
    const ZEMOBaseCurve3D& curve = *m_def.getCurve();
    const ZEMOPoint3D& sweep = m_def.getSweepVector();
    // Dividing a projection onto the sweep by this square gives v directly in sweep units.
    const double ss = sweep.ScalarProduct(sweep);
    const Hb_Domain dom = uPrincipalRange();
    double u = dom.clamp(curve.invert(p));
    double v = (p - curve.eval(u)).ScalarProduct(sweep) / ss;
    for (int round = 0; round < 6; ++round) {
        // Sliding p back by v sweeps brings it level with the curve, where the curve's invert()
        // finds a better u; the new foot then gives a better v. The first guess above used p
        // unshifted, which can be far off for a point high above the curve.
        const double nu = dom.clamp(curve.invert(p - sweep * v));
        const double nv = (p - curve.eval(nu)).ScalarProduct(sweep) / ss;
        // Convergence is judged on u alone, since v follows from it. The limit grows with the
        // curve's range but does not drop below 1e-13.
        const bool same = std::fabs(nu - u) <= 1e-13 * std::max(1.0, dom.length());
        u = nu;
        v = nv;
        if (same)
            break;
    }
    ZEMOPoint2D uv = invertNewton(p, ZEMOPoint2D(u, v), Hb_Span(dom, vPrincipalRange()));
    if (frame)
        eval(uv, frame);
    return uv;
}

ZEMOBSplineNetDef3D Hb_SweptSurface3::bspline(const Hb_Span& span) const
{
    if (!m_def.isValid())
        return ZEMOBSplineNetDef3D();
    const Hb_Span s = resolve(span);
    const ZEMOBSplineDef3D dir = m_def.getCurve()->bspline(s.u());
    // Written as a negated comparison so that a NaN length is rejected along with a flat span.
    if (!dir.isValid() || !(s.v().length() > Hb_Def::FuzzKnot))
        return ZEMOBSplineNetDef3D();
    ZEMOPolygonNetWeight3D net(dir.controlCount());
    for (int i = 0; i < dir.controlCount(); ++i) {
        const ZEMOWeightPoint3D& q = dir.getPolygon()[i];
        // The surface is straight in v, so two control points per row are enough. Both take the
        // weight of the curve's control point, which keeps v linear along each ruling.
        for (double v : {s.v().low(), s.v().high()})
            net[i].Add(ZEMOWeightPoint3D(q.GetCoords() + m_def.getSweepVector() * v, q.GetWeight()));
    }
    // Degree 1 with two control points needs four knots, here each end doubled so that the net
    // starts and ends exactly on the span.
    const std::vector<double> vk = {s.v().low(), s.v().low(), s.v().high(), s.v().high()};
    return ZEMOBSplineNetDef3D(dir.getKnots(), Hb_Partition(vk, 1, false, Hb_Def::FuzzKnot), net, dir.isPeriodic());
}

void Hb_SweptSurface3::traverse(Hb_SurfaceCallback3* callback) const
{
    if (callback)
        callback->doCallback(m_def, true);
}

// ---- offset ---------------------------------------------------------------------------------

void Hb_OffsetSurface3Def::apply(const ZEMOMorph3D& morph)
{
    ownBeforeMoving(m_base);
    if (!m_base)
        return;
    // Whether the base's normal follows the geometry under a reflection depends on its kind:
    // compare it before and after, and keep the offset on the side it was.
    const ZEMOPoint2D mid(m_base->uPrincipalRange().mid(), m_base->vPrincipalRange().mid());
    Hb_Flat3 before, after;
    m_base->eval(mid, &before);
    m_base->apply(morph);
    m_base->eval(mid, &after);
    if (morph.ApplyVector(before.normal()).ScalarProduct(after.normal()) < 0.0)
        m_distance = -m_distance;
    // The sign was settled by comparing normals, so only the size of the scale counts here. A
    // distance of 2 under a scale of -3 becomes 6 or -6, depending on that comparison.
    m_distance *= std::fabs(morph.scaleFactor());
}

Hb_BaseSurface3Handle Hb_OffsetSurface3::Make(const Hb_OffsetSurface3Def& def)
{
    return def.isValid() ? Hb_BaseSurface3Handle(new Hb_OffsetSurface3(def)) : Hb_BaseSurface3Handle();
}

Hb_BaseSurface3Handle Hb_OffsetSurface3::clone() const
{
    const Hb_BaseSurface3Handle base = m_def.getBaseSurface() ? m_def.getBaseSurface()->clone() : Hb_BaseSurface3Handle();
    return Make(Hb_OffsetSurface3Def(base, m_def.getDistance()));
}

Hb_Domain Hb_OffsetSurface3::uPrincipalRange() const
{
    return m_def.getBaseSurface() ? m_def.getBaseSurface()->uPrincipalRange() : Hb_Domain();
}

Hb_Domain Hb_OffsetSurface3::vPrincipalRange() const
{
    return m_def.getBaseSurface() ? m_def.getBaseSurface()->vPrincipalRange() : Hb_Domain();
}

ZEMOPoint3D Hb_OffsetSurface3::eval(const ZEMOPoint2D& uv, Hb_Flat3* frame) const
{
    const Hb_BaseSurface3Handle& base = m_def.getBaseSurface();
    if (!base)
        return ZEMOPoint3D();
    const double d = m_def.getDistance();
    Hb_Flat3 f;
    base->eval(uv, &f);
    const ZEMOPoint3D p = f.point() + f.normal() * d;
    if (frame) {
        // The difference step is 1e-6 of the range, with the range held between 1 and 1e6. A range
        // of 2 pi gives about 6.3e-6, and an unbounded direction gives a step of at most 1.
        const double hu = 1e-6 * std::max(1.0, std::min(uPrincipalRange().length(), 1e6));
        const double hv = 1e-6 * std::max(1.0, std::min(vPrincipalRange().length(), 1e6));
        auto normalAt = [&](double u, double v) {
            Hb_Flat3 g;
            base->eval(ZEMOPoint2D(u, v), &g);
            return g.normal();
        };
        // The offset point is P + N d, so its derivatives are those of the base plus d times the
        // change of the normal. The change of the normal is taken by central differences.
        const ZEMOPoint3D nu = (normalAt(uv.x() + hu, uv.y()) - normalAt(uv.x() - hu, uv.y())) * (0.5 / hu);
        const ZEMOPoint3D nv = (normalAt(uv.x(), uv.y() + hv) - normalAt(uv.x(), uv.y() - hv)) * (0.5 / hv);
        frame->set(p, f.du() + nu * d, f.dv() + nv * d, f.normal());
        // Past a focal distance the offset turns over; its normal stays the base's.
        frame->setNormal(f.normal());
    }
    return p;
}

ZEMOPoint2D Hb_OffsetSurface3::invert(const ZEMOPoint3D& p, Hb_Flat3* frame) const
{
    const Hb_BaseSurface3Handle& base = m_def.getBaseSurface();
    if (!base)
        return ZEMOPoint2D();
    // A point on the offset lies on the base's normal at the same (u, v), so the foot on the base
    // is a good start. Newton then corrects it against the offset itself.
    const ZEMOPoint2D seed = base->invert(p);
    Hb_Span s(uPrincipalRange(), vPrincipalRange());
    const ZEMOPoint2D uv = invertNewton(p, seed, s);
    if (frame)
        eval(uv, frame);
    return uv;
}

void Hb_OffsetSurface3::traverse(Hb_SurfaceCallback3* callback) const
{
    if (callback)
        callback->doCallback(m_def, true);
}

ZEMODynamicArray<Hb_SurfacePole> Hb_OffsetSurface3::getPoles() const
{
    ZEMODynamicArray<Hb_SurfacePole> poles(10);
    const Hb_BaseSurface3Handle& base = m_def.getBaseSurface();
    if (!base)
        return poles;
    const ZEMODynamicArray<Hb_SurfacePole> own = base->getPoles();
    for (int i = 0; i < own.Count(); ++i) {
        const Hb_SurfacePole& pole = own[i];
        const Hb_Domain other = pole.isV() ? uPrincipalRange() : vPrincipalRange();
        // A pole fixes one parameter and leaves the other free, so the middle of the other range
        // stands in for it when the normal is read.
        const ZEMOPoint2D uv = pole.isV() ? ZEMOPoint2D(other.mid(), pole.param()) : ZEMOPoint2D(pole.param(), other.mid());
        Hb_Flat3 f;
        base->eval(uv, &f);
        // The pole keeps its parameter and direction; only its point moves along the normal by the
        // signed distance.
        poles.Add(Hb_SurfacePole(pole.point() + f.normal() * m_def.getDistance(), pole.param(), pole.isV()));
    }
    return poles;
}
