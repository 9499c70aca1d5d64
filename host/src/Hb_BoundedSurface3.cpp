/*
 * Builds the boundary curves of a rectangular parameter patch. The surface is converted to one
 * B-spline net over the patch, each side is cut from that net as an iso curve, and sides that
 * shrink to a pole are left out. Hb_BoundedSurface3 pairs a surface with its span and hands the
 * work to Hb_IsoParametricRect.
 */
#include "Hb_BoundedSurface3.h"

#include <cmath>

namespace {

bool sameParam(double a, double b, const Hb_Domain& range)
{
    if (Hb_Func::equal(a, b, Hb_Def::FuzzReal))
        return true;
    // Parameters a whole period apart count as equal: over the range 0 to 4, the values 5 and 1
    // both reduce to 1.
    return range.isFinite() && Hb_Func::equal(range.principalParam(a), range.principalParam(b), Hb_Def::FuzzReal);
}

// The exact iso-parametric curve of the net along a side.
ZEMOCurve3DHandle sideCurve(const ZEMOBSplineNetDef3D& net, int side)
{
    const Hb_Span s = net.span();
    const ZEMOBSplineDef3D def = side == 0   ? net.isoCurve(true, s.v().low())
                                 : side == 1 ? net.isoCurve(false, s.u().high())
                                 : side == 2 ? net.isoCurve(true, s.v().high())
                                             : net.isoCurve(false, s.u().low());
    // Sides are numbered v low, u high, v high, u low. The last two are negated so that the four
    // run head to tail round the rectangle.
    ZEMOCurve3DHandle curve = ZEMOCurve3D::Make(ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(def)));
    if (curve && side >= 2)
        curve->negate();
    return curve;
}

} // namespace

bool Hb_IsoParametricRect::isPoleSide(const Hb_BaseSurface3& surface, int side) const
{
    const bool atV = side % 2 == 0; // sides 0 and 2 are v = const lines, collapsed by poles at a v value
    const double value = side == 0 ? m_span.v().low() : side == 1 ? m_span.u().high() : side == 2 ? m_span.v().high() : m_span.u().low();
    const Hb_Domain range = atV ? surface.vPrincipalRange() : surface.uPrincipalRange();
    const ZEMODynamicArray<Hb_SurfacePole> poles = surface.getPoles();
    for (int i = 0; i < poles.Count(); ++i)
        if (poles[i].isV() == atV && sameParam(poles[i].param(), value, range))
            return true;
    return false;
}

std::vector<Hb_Arc3> Hb_IsoParametricRect::getBoundary(const Hb_BaseSurface3& surface, std::vector<int>* sides) const
{
    std::vector<Hb_Arc3> out;
    if (sides)
        sides->clear();
    const ZEMOBSplineNetDef3D net = surface.bspline(m_span);
    if (!net.isValid())
        return out;
    for (int side = 0; side < 4; ++side) {
        if (isPoleSide(surface, side))
            continue;
        const ZEMOCurve3DHandle curve = sideCurve(net, side);
        if (!curve)
            continue;
        // out and sides grow together, so sides[k] names the side of out[k] even when poles leave
        // gaps; with side 0 a pole, sides starts at 1.
        out.emplace_back(curve, curve->principalRange());
        if (sides)
            sides->push_back(side);
    }
    return out;
}

Hb_BoundedSurface3::Hb_BoundedSurface3(const Hb_BaseSurface3Handle& surface, const Hb_Span& span)
    : m_surface(surface), m_span(span)
{
    // An empty or unbounded span is replaced as a whole by the principal ranges, even if just one
    // direction is unbounded.
    if (m_surface && (m_span.isEmpty() || !m_span.u().isFinite() || !m_span.v().isFinite()))
        m_span = Hb_Span(m_surface->uPrincipalRange(), m_surface->vPrincipalRange());
}

std::vector<Hb_Arc3> Hb_BoundedSurface3::getBoundary() const
{
    return m_surface ? getRect().getBoundary(*m_surface) : std::vector<Hb_Arc3>();
}
