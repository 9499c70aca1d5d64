/*
 * Evaluates a surface whose section at each u is a circular arc. The spine gives the centre, the
 * left curve the start point and radius, and the right curve the direction in which the arc ends.
 * section() turns the three curves at one u into a centre, two perpendicular unit vectors, a
 * radius and an angle; eval() then walks that arc as v goes from 0 to 1, and invert() searches
 * over eval(). section() uses the curves unchecked, so isValid() has to hold before it is called.
 */
#include "Hb_BlendSurface3.h"

#include "Hb_Def.h"

#include <cmath>

namespace {

void ownBeforeMoving(ZEMOBaseCurve3DHandle& h)
{
    if (h && h->GetReferenceCount() > 1) {
        ZEMOBaseCurve3DHandle copy = h->clone();
        if (copy)
            h = copy;
    }
}

bool defined(const ZEMOBaseCurve3DHandle& c)
{
    return c && c->isDefined();
}

} // namespace

bool ZEMOBlendEdgeSurfaceDef::isValid() const
{
    if (!defined(m_spine) || !defined(m_left) || !defined(m_right))
        return false;
    const Hb_Domain range = m_spine->principalRange();
    return range.isFinite() && range.length() > Hb_Def::FuzzKnot;
}

void ZEMOBlendEdgeSurfaceDef::apply(const ZEMOMorph3D& morph)
{
    for (ZEMOBaseCurve3DHandle* c : {&m_spine, &m_left, &m_right}) {
        // If two members hold the same curve, the first gets a clone and the second then owns the
        // original alone, so neither is morphed twice.
        ownBeforeMoving(*c);
        if (*c)
            (*c)->apply(morph);
    }
}

void ZEMOBlendEdgeSurfaceDef::section(double u, ZEMOPoint3D& centre, ZEMOPoint3D& e0, ZEMOPoint3D& e1, double& radius,
                                      double& sweep) const
{
    centre = m_spine->eval(u);
    const ZEMOPoint3D d0 = m_left->eval(u) - centre;
    const ZEMOPoint3D d1 = m_right->eval(u) - centre;
    // The left curve alone sets the radius; the right one only gives a direction. With d0 =
    // (2,0,0) and d1 = (0,3,0) the radius is 2, the sweep is pi/2 and the arc ends at (0,2,0) from
    // the centre.
    radius = d0.Length();
    e0 = d0;
    if (!e0.Normalize())
        e0 = ZEMOPoint3D(1.0, 0.0, 0.0);
    const double along = d1.ScalarProduct(e0);
    e1 = d1 - e0 * along;
    const double across = e1.Length();
    if (across > Hb_Def::FuzzReal) {
        e1 = e1 * (1.0 / across);
    } else {
        // No plane of the arc: any direction normal to e0.
        e1 = ZEMOPoint3D(0.0, 0.0, 1.0).VectorProduct(e0);
        // The product is shorter than 0.5 when e0 lies within 30 degrees of the z axis; crossing
        // with y then gives a long enough vector to normalize.
        if (e1.Length() < 0.5)
            e1 = ZEMOPoint3D(0.0, 1.0, 0.0).VectorProduct(e0);
        e1.Normalize();
    }
    // across is a length and so not negative, which keeps the sweep between 0 and pi: the arc
    // takes the shorter way round.
    sweep = std::atan2(across, along);
}

Hb_BaseSurface3Handle Hb_BlendEdgeSurface3::Make(const ZEMOBlendEdgeSurfaceDef& def)
{
    return def.isValid() ? Hb_BaseSurface3Handle(new Hb_BlendEdgeSurface3(def)) : Hb_BaseSurface3Handle();
}

Hb_Domain Hb_BlendEdgeSurface3::uPrincipalRange() const
{
    return m_def.isValid() ? m_def.getSpine()->principalRange() : Hb_Domain(0.0, 0.0, Hb_Def::FuzzKnot);
}

Hb_Domain Hb_BlendEdgeSurface3::vPrincipalRange() const
{
    return Hb_Domain(0.0, 1.0, Hb_Def::FuzzKnot);
}

ZEMOPoint3D Hb_BlendEdgeSurface3::eval(const ZEMOPoint2D& uv, Hb_Flat3* frame) const
{
    if (!m_def.isValid())
        return ZEMOPoint3D();
    const auto at = [this](double u, double v, ZEMOPoint3D* dv) {
        ZEMOPoint3D c, e0, e1;
        double r = 0.0;
        double theta = 0.0;
        m_def.section(u, c, e0, e1, r, theta);
        const double a = theta * v;
        if (dv)
            *dv = (e1 * std::cos(a) - e0 * std::sin(a)) * (r * theta);
        return c + (e0 * std::cos(a) + e1 * std::sin(a)) * r;
    };
    ZEMOPoint3D dv;
    const ZEMOPoint3D p = at(uv.x(), uv.y(), &dv);
    if (frame) {
        // The step scales with the u range, which isValid() keeps finite and above zero. At the
        // ends of the range the central difference reads the curves up to h outside it.
        const double h = 1e-6 * uPrincipalRange().length();
        const ZEMOPoint3D du = (at(uv.x() + h, uv.y(), nullptr) - at(uv.x() - h, uv.y(), nullptr)) * (0.5 / h);
        frame->set(p, du, dv);
    }
    return p;
}

ZEMOPoint2D Hb_BlendEdgeSurface3::invert(const ZEMOPoint3D& p, Hb_Flat3* frame) const
{
    const Hb_Span span(uPrincipalRange(), vPrincipalRange());
    ZEMOPoint2D best(span.u().low(), 0.0);
    double bestDistance = -1.0;
    // Newton needs a start near the right foot, so 17 by 9 grid points, borders included, are
    // tried first.
    const int nu = 16;
    const int nv = 8;
    for (int i = 0; i <= nu; ++i) {
        for (int j = 0; j <= nv; ++j) {
            const ZEMOPoint2D uv(span.u().low() + span.u().length() * i / nu, double(j) / nv);
            const double d = (eval(uv) - p).Length();
            if (bestDistance < 0.0 || d < bestDistance) {
                bestDistance = d;
                best = uv;
            }
        }
    }
    const ZEMOPoint2D uv = invertNewton(p, best, span);
    if (frame)
        eval(uv, frame);
    return uv;
}

void Hb_BlendEdgeSurface3::traverse(Hb_SurfaceCallback3* callback) const
{
    if (callback)
        callback->doCallback(m_def, true);
}
