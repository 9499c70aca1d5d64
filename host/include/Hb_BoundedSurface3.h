// A surface bounded to a parameter box, the boundary of the box as curves, and the arc (a curve
// with a domain) that regions are made of.
//
// Hb_IsoParametricRect::getBoundary answers the four sides of the box as curves in space, in the
// order of the corners (umin, vmin), (umax, vmin), (umax, vmax), (umin, vmax): side i runs from
// corner i to corner i + 1 (corner 4 is corner 0). A side on a pole is left out: side i is a
// pole side when a pole of the surface at a v value (sides 0 and 2) or at a u value (sides 1
// and 3) lies at that side's parameter (corner i's v, or u), equal within Hb_Def::FuzzReal
// directly or after both are brought into the principal range. Each side is the exact
// iso-parametric boundary curve of the surface's B-spline net over the box (reversed for sides
// 2 and 3): the same point set as the surface's iso-parametric line; it runs over the
// box's own parameter where the net shares the surface's parameters (B-spline, plane, swept
// and the axial direction of cones), otherwise over the net's parameter.
#pragma once

#include "Hb_BSSurface3.h"
#include "ZEMOCurve.h"

#include <vector>

/// A curve and the domain of it that is used.
class Hb_Arc3 {
public:
    Hb_Arc3() = default;
    Hb_Arc3(const ZEMOCurve3DHandle& curve, const Hb_Domain& domain) : m_curve(curve), m_domain(domain) {}
    const ZEMOCurve3DHandle& getCurve() const { return m_curve; }
    const Hb_Domain& getDomain() const { return m_domain; }
    /// The same as getDomain, under the name the region readers use.
    const Hb_Domain& domain() const { return m_domain; }
    bool isDefined() const { return m_curve && m_curve->isDefined() && m_domain.isFinite(); }
    ZEMOPoint3D startPoint() const { return m_curve ? m_curve->eval(m_domain.low()) : ZEMOPoint3D(); }
    ZEMOPoint3D endPoint() const { return m_curve ? m_curve->eval(m_domain.high()) : ZEMOPoint3D(); }

private:
    ZEMOCurve3DHandle m_curve;
    Hb_Domain m_domain;
};

/// A parameter box of a surface.
class Hb_IsoParametricRect {
public:
    explicit Hb_IsoParametricRect(const Hb_Span& span) : m_span(span) {}
    const Hb_Span& getSpan() const { return m_span; }
    /// The sides of the box on the surface, pole sides left out (see above). `sides`, when
    /// given, receives the side number (0 to 3) of each arc.
    std::vector<Hb_Arc3> getBoundary(const Hb_BaseSurface3& surface, std::vector<int>* sides = nullptr) const;
    /// True when side i (0 to 3) lies on a pole of the surface.
    bool isPoleSide(const Hb_BaseSurface3& surface, int side) const;

private:
    Hb_Span m_span;
};

/// A surface bounded to a span (the principal ranges for an empty span).
class Hb_BoundedSurface3 : public ZEMOReferenceCount {
public:
    Hb_BoundedSurface3(const Hb_BaseSurface3Handle& surface, const Hb_Span& span);
    const char* GetName() const override { return "Hb_BoundedSurface3"; }
    const Hb_BaseSurface3Handle& getSurface() const { return m_surface; }
    const Hb_Span& getSpan() const { return m_span; }
    Hb_IsoParametricRect getRect() const { return Hb_IsoParametricRect(m_span); }
    /// The boundary curves of the box (empty without a surface).
    std::vector<Hb_Arc3> getBoundary() const;

private:
    Hb_BaseSurface3Handle m_surface;
    Hb_Span m_span;
};
