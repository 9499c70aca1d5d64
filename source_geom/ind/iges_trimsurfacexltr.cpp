#include "iges_trimsurfacexltr.h"

#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "IGES_System.h"
#include "iges_line_110.h"
#include "iges_offsetsurf_140.h"
#include "iges_plane_108.h"
#include "iges_surfacetag.h"
#include "iges_tabcyl_122.h"

#include <cmath>

namespace {

constexpr double kPi = Hb_Def::ZEMOPI;
constexpr double kTwoPi = 2.0 * Hb_Def::ZEMOPI;

iges_genpoint3 gp(const ZEMOPoint3D& p)
{
    return iges_genpoint3(p.x(), p.y(), p.z());
}

ZEMOPoint3D unit(ZEMOPoint3D p)
{
    p.Normalize();
    return p;
}

Hb_Domain domain(double a, double b)
{
    return Hb_Domain(a, b, Hb_Def::FuzzKnot);
}

void logLine(const char* text)
{
    IGES_System::getSink() << text << ZEMOStreamFormatter::endl;
}

void coneAssert(const Hb_Cone3Def& def, int line)
{
    if (def.getCos() < 0.0 || def.getSin() < 0.0) {
        Hb_ErrMgr::checkAbort();
        Hb_ErrMgr::doAssert(IGES_TrimSurfaceTranslator::kAssertSource, line);
    }
}

/// The cone's point at the angle `angle` and the axial parameter `axial`.
ZEMOPoint3D evalOnCone(const Hb_Cone3Def& def, double angle, double axial)
{
    coneAssert(def, IGES_TrimSurfaceTranslator::kAssertConeEval);
    return Hb_Cone3(def).eval(ZEMOPoint2D(angle, axial));
}

/// Cylindrical coordinates of p about the cone's axis: the angle of its projection on the base
/// plane (0 on the axis) and its axial parameter (the distance along the axis from the base
/// plane, in units of the cone's axial scale).
ZEMOPoint2D invertOnCone(const Hb_Cone3Def& def, const ZEMOPoint3D& p)
{
    coneAssert(def, IGES_TrimSurfaceTranslator::kAssertConeInvert);
    const ZEMOEllipseDef3D& base = def.getBase();
    const ZEMOPoint3D c = base.getCentre();
    const ZEMOPoint3D a = -def.normal();
    const ZEMOPoint3D x = unit(base.getMajorAxis());
    const ZEMOPoint3D y = unit(a.VectorProduct(x));
    const ZEMOPoint3D d = p - c;
    const double h = def.getScale();
    const double axial = std::fabs(h) > Hb_Def::FuzzReal ? d.ScalarProduct(a) / h : 0.0;
    const ZEMOPoint3D q = d - a * d.ScalarProduct(a);
    double angle = 0.0;
    if (q.Length() > Hb_Def::FuzzPos) {
        angle = std::atan2(q.ScalarProduct(y), q.ScalarProduct(x));
        if (angle < 0.0)
            angle += kTwoPi;
    }
    return ZEMOPoint2D(angle, axial);
}

} // namespace

IGES_TrimSurfaceTranslator::IGES_TrimSurfaceTranslator(const Hb_Span& span, const ZEMOBox3D& box)
    : m_curveTranslator(Hb_Domain(0, 0.0, 0.0, Hb_Def::FuzzKnot)), m_uRange(span.u()), m_vRange(span.v())
{
    setSpan(span);
    m_box.Reset();
    if (!box.IsEmpty()) {
        m_box.Add(box.GetMin());
        m_box.Add(box.GetMax());
    }
}

Hb_BaseSurface3Handle IGES_TrimSurfaceTranslator::getData() const
{
    if (!m_surface.IsValid())
        return Hb_BaseSurface3Handle();
    IGES_SurfaceTagHandle tag(new IGES_SurfaceTag(m_surface, false));
    return tag->getHbSurface();
}

void IGES_TrimSurfaceTranslator::senseStep(bool forward)
{
    if (m_map.isForward() != forward)
        m_sense = !m_sense;
}

Hb_Span IGES_TrimSurfaceTranslator::definitionSpan() const
{
    return Hb_Span(m_uRange, m_vRange).apply(m_map);
}

template <class Invert>
void IGES_TrimSurfaceTranslator::widenFromBox(Hb_Span& span, Invert invert) const
{
    if (m_box.IsEmpty())
        return;
    const ZEMOPoint3D lo = m_box.GetMin();
    const ZEMOPoint3D hi = m_box.GetMax();
    for (int corner = 0; corner < 8; ++corner) {
        const ZEMOPoint3D p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(),
                            (corner & 4) ? hi.z() : lo.z());
        span.extend(invert(p));
    }
}

// ---- plane ------------------------------------------------------------------------------------

bool IGES_TrimSurfaceTranslator::planeSpan(const Hb_Plane3Def& def, bool forward, Hb_Span& span)
{
    const Hb_BiLinMap toFace = definitionToFace();
    span = definitionSpan();
    if (span.u().length() <= Hb_Def::FuzzReal || span.v().length() <= Hb_Def::FuzzReal) {
        const Hb_Plane3 plane(def);
        widenFromBox(span, [&](const ZEMOPoint3D& p) { return plane.invert(p); });
        span.u().expand(0.5 * span.u().length());
        span.v().expand(0.5 * span.v().length());
    }
    m_uRange = span.u();
    m_vRange = span.v();
    if (span.u().length() <= Hb_Def::FuzzReal || span.v().length() <= Hb_Def::FuzzReal) {
        logLine("Plane face with zero width rejected");
        return false;
    }
    senseStep(forward);
    const Hb_Domain unitRange = domain(0.0, 1.0);
    const Hb_Domain uTarget = m_sense ? unitRange : domain(1.0, 0.0);
    m_map = toFace.compose(IGES_SurfaceTranslator::forwardMap(uTarget.mapTo(span.u()), unitRange.mapTo(span.v())), true);
    return true;
}

void IGES_TrimSurfaceTranslator::doCallback(const Hb_Plane3Def& def, bool forward)
{
    Hb_Span span;
    if (!planeSpan(def, forward, span))
        return;
    const Hb_Plane3 plane(def);
    const double ulo = span.u().low();
    const double uhi = span.u().high();
    const double vlo = span.v().low();
    const double vhi = span.v().high();
    const double u0 = m_sense ? ulo : uhi;
    const double u1 = m_sense ? uhi : ulo;
    const ZEMOPoint3D p0 = plane.eval(ZEMOPoint2D(u0, vlo));
    const ZEMOPoint3D p1 = plane.eval(ZEMOPoint2D(u1, vlo));
    const ZEMOPoint3D p2 = plane.eval(ZEMOPoint2D(u0, vhi));
    if ((p1 - p0).Length() < Hb_Def::FuzzPos) {
        logLine("Plane face with zero width rejected");
        return;
    }
    const iges_curveHandle directrix(new iges_line_110(gp(p0), gp(p1), nullptr));
    m_surface = iges_surfaceHandle(new iges_tabcyl_122(directrix, gp(p2), iges_xform_124Handle()));
}

void IGES_TrimSurfaceTranslator::doCallbackPlaneAsPlane(const Hb_Plane3Def& def, bool forward)
{
    Hb_Span span;
    if (!planeSpan(def, forward, span))
        return;
    const ZEMOPoint3D a1 = def.getFirstAxis();
    const ZEMOPoint3D a2 = def.getSecondAxis();
    const ZEMOPoint3D n = unit(m_sense ? a1.VectorProduct(a2) : a2.VectorProduct(a1));
    const double d = n.ScalarProduct(def.getOrigin());
    iges_genpoint3Handle symbol;
    if (std::fabs(n.x()) > Hb_Def::FuzzReal)
        symbol = iges_genpoint3Handle(new iges_genpoint3(d / n.x(), 0.0, 0.0));
    else if (std::fabs(n.y()) > Hb_Def::FuzzReal)
        symbol = iges_genpoint3Handle(new iges_genpoint3(0.0, d / n.y(), 0.0));
    else if (std::fabs(n.z()) > Hb_Def::FuzzReal)
        symbol = iges_genpoint3Handle(new iges_genpoint3(0.0, 0.0, d / n.z()));
    iges_plane_108Handle plane(
        new iges_plane_108(n.x(), n.y(), n.z(), d, iges_xform_124Handle(), iges_curveHandle(), symbol, 1.0, 1.0));
    plane->set_iges_status(1);
    m_surface = iges_surfaceHandle(plane);
}

// ---- cone ---------------------------------------------------------------------------------------

void IGES_TrimSurfaceTranslator::doCallback(const Hb_Cone3Def& def, bool forward)
{
    // The host cone's u is the angle and its v the axial parameter (Hb_AnalyticSurfaces3.h);
    // the 120's u runs along the generatrix line and its v is the angle about the axis from C
    // to C + N, which turns against the host's angle.
    const Hb_BiLinMap toFace = definitionToFace();
    const Hb_Span span = definitionSpan();
    m_uRange = span.u();
    m_vRange = span.v();
    Hb_Domain generatrix = domain(span.v().low(), span.v().high());
    if (generatrix.length() <= Hb_Def::FuzzReal) {
        Hb_Span fromBox;
        widenFromBox(fromBox, [&](const ZEMOPoint3D& p) { return invertOnCone(def, p); });
        Hb_Domain w = fromBox.v();
        w.expand(0.5 * w.length());
        if (!def.isCylinder() && !w.isEmpty()) {
            // A box reaching past the apex: the generatrix starts at the apex, on the base's
            // nappe.
            const double apex = def.apexParam();
            if (w.isInside(apex)) {
                if (def.growth() > 0.0)
                    w.setLow(apex);
                else
                    w.setHigh(apex);
            }
        }
        if (!w.isEmpty())
            generatrix = domain(w.low(), w.high());
    }
    ZEMOPoint3D p0 = evalOnCone(def, 0.0, generatrix.low());
    ZEMOPoint3D p1 = evalOnCone(def, 0.0, generatrix.high());
    senseStep(forward);
    Hb_Domain target = domain(0.0, 1.0);
    if (!m_sense) {
        std::swap(p0, p1);
        target = domain(1.0, 0.0);
    }
    m_map = toFace.compose(IGES_SurfaceTranslator::swappedMap(Hb_LinMap(-1.0, kTwoPi), target.mapTo(generatrix)), true);
    const iges_curveHandle line(new iges_line_110(gp(p0), gp(p1), nullptr));
    const ZEMOPoint3D c = def.getBase().getCentre();
    m_surface = IGES_SurfaceTranslator::revolution(line, c, def.normal());
}

// ---- sphere and torus -------------------------------------------------------------------------

iges_curveHandle IGES_TrimSurfaceTranslator::writeArc(const ZEMOEllipseDef3D& arc, double end)
{
    IGES_CurveTranslator xl(domain(0.0, end));
    xl.doCallback(arc);
    return xl.getCurve();
}

void IGES_TrimSurfaceTranslator::doCallback(const Hb_Ellipsoid3Def& def, bool forward)
{
    const Hb_BiLinMap toFace = definitionToFace();
    const Hb_Span span = definitionSpan();
    m_uRange = span.u();
    m_vRange = span.v();
    senseStep(forward);
    const Hb_Domain arcTarget = m_sense ? domain(0.0, kPi) : domain(kPi, 0.0);
    m_map = toFace.compose(IGES_SurfaceTranslator::swappedMap(Hb_LinMap(), arcTarget.mapTo(domain(0.5 * kPi, -0.5 * kPi))),
                           true);
    const ZEMOPoint3D c = def.getCentre();
    const ZEMOPoint3D a1 = def.getAxis(0);
    const ZEMOPoint3D a3 = def.getAxis(2);
    // The meridian from the pole at the third axis (its negation when the face runs against
    // the surface) through the first axis to the other pole.
    const iges_curveHandle arc = writeArc(ZEMOEllipseDef3D(c, m_sense ? a3 : -a3, a1), kPi);
    // The longitude turns from the first axis towards the second: about the third axis for a
    // right-handed frame, about its negation for a mirrored one.
    const bool rightHanded = a1.VectorProduct(def.getAxis(1)).ScalarProduct(a3) >= 0.0;
    m_surface = IGES_SurfaceTranslator::revolution(arc, c, rightHanded ? a3 : -a3);
}

void IGES_TrimSurfaceTranslator::doCallback(const Hb_Torus3Def& def, bool forward)
{
    const Hb_BiLinMap toFace = definitionToFace();
    const Hb_Span span = definitionSpan();
    m_uRange = span.u();
    m_vRange = span.v();
    const ZEMOEllipseDef3D base = def.base();
    const double r = def.minorRadius();
    const double R = base.majorRadius();
    if (r <= 0.0 || R <= 0.0) {
        Hb_ErrMgr::checkAbort();
        Hb_ErrMgr::doAssert(kAssertSource, kAssertTorus);
        // No tube circle or no frame for it: nothing can be written.
        return;
    }
    // Half the tube angle the generatrix covers: the whole tube for an ordinary torus, and
    // for the self-intersecting kinds the part whose distance from the axis stays positive.
    const int type = def.type();
    double alpha = kPi;
    if (type == 1 && R < r)
        alpha = std::acos(R / r);
    else if (type == 2 && r > 0.0)
        alpha = kPi - std::acos(std::min(R / r, 1.0));
    senseStep(forward);
    const Hb_Domain arcTarget = m_sense ? domain(0.0, 2.0 * alpha) : domain(2.0 * alpha, 0.0);
    m_map = toFace.compose(IGES_SurfaceTranslator::swappedMap(Hb_LinMap(), arcTarget.mapTo(domain(alpha, -alpha))), true);

    const ZEMOPoint3D c = base.getCentre();
    // The generatrix turns about the base circle's normal n, which keeps the host's angle about
    // the axis (n is the axis negated for a mirrored torus); its tube angle rises towards the
    // host's axis a.
    const ZEMOPoint3D n = unit(base.getNormal());
    ZEMOPoint3D x, y, a;
    def.frame(x, y, a);
    const ZEMOPoint3D t = type == 1 ? c - x * R : c + x * R;
    // The arc starts at the tube angle alpha (sense true) or -alpha (false) and runs to the
    // other end: the tube angle is alpha - phi or phi - alpha at the arc's parameter phi.
    const double beta = m_sense ? alpha - 0.5 * kPi : 0.5 * kPi - alpha;
    const double startSine = m_sense ? std::sin(alpha) : -std::sin(alpha);
    const ZEMOPoint3D major = (x * std::cos(alpha) + a * startSine) * r;
    const ZEMOPoint3D minor = (x * std::cos(beta) + a * std::sin(beta)) * r;
    m_surface = IGES_SurfaceTranslator::revolution(writeArc(ZEMOEllipseDef3D(t, major, minor), 2.0 * alpha), c, n);
}

// ---- conversions of the surface translator -----------------------------------------------------

template <class Def>
void IGES_TrimSurfaceTranslator::convertWith(const Def& def, bool forward)
{
    IGES_SurfaceTranslator inner(Hb_Span(m_uRange, m_vRange));
    inner.setMap(inner.getMap().compose(definitionToFace(), true));
    if (!m_sense)
        inner.setSense(!inner.getSense());
    inner.convert(def, forward);
    m_surface = inner.getSurface();
    m_map = inner.getMap();
    m_sense = inner.getSense();
}

void IGES_TrimSurfaceTranslator::doCallback(const Hb_BSSurface3Def& def, bool forward)
{
    convertWith(def, forward);
}

bool IGES_TrimSurfaceTranslator::curveSurfaceSpan(const Hb_BaseSurface3& host, const ZEMOBaseCurve3DHandle& curve,
                                                  bool swept, const char* message)
{
    const Hb_BiLinMap toFace = definitionToFace();
    Hb_Span span = definitionSpan();
    const bool flat = span.u().length() <= Hb_Def::FuzzReal || (swept && span.v().length() <= Hb_Def::FuzzReal);
    if (flat) {
        widenFromBox(span, [&](const ZEMOPoint3D& p) { return host.invert(p); });
        Hb_Domain g = span.u();
        ZEMOCurveTypeCallback3D kind;
        if (curve)
            curve->traverse(&kind);
        switch (kind.getType()) {
        case ZEMOCurveType::Ellipse:
            g = domain(0.0, kTwoPi);
            break;
        case ZEMOCurveType::BSpline: {
            const Hb_Domain principal = curve->principalRange();
            if (principal.length() > Hb_Def::FuzzReal)
                g = principal;
            break;
        }
        case ZEMOCurveType::Line:
            g.expand(0.5 * g.length());
            break;
        default:
            break;
        }
        Hb_Domain v = swept ? span.v() : domain(0.0, kTwoPi);
        if (swept)
            v.expand(0.5 * v.length());
        const Hb_Span face = Hb_Span(g, v).apply(toFace);
        m_uRange = face.u();
        m_vRange = face.v();
    }
    if (m_uRange.length() > Hb_Def::FuzzReal && m_vRange.length() > Hb_Def::FuzzReal)
        return true;
    logLine(message);
    return false;
}

void IGES_TrimSurfaceTranslator::doCallback(const Hb_SpunSurface3Def& def, bool forward)
{
    if (curveSurfaceSpan(Hb_SpunSurface3(def), def.spinCurve(), false, "Spun face with zero width rejected"))
        convertWith(def, forward);
}

void IGES_TrimSurfaceTranslator::doCallback(const Hb_SweptSurface3Def& def, bool forward)
{
    if (curveSurfaceSpan(Hb_SweptSurface3(def), def.getCurve(), true, "Sweep face with zero width rejected"))
        convertWith(def, forward);
}

void IGES_TrimSurfaceTranslator::doCallback(const Hb_OffsetSurface3Def& def, bool forward)
{
    const Hb_BaseSurface3Handle& base = def.getBaseSurface();
    // The second translator makes the sense step of its own from the sense the host handed,
    // so that base and distance agree.
    const bool handed = m_sense;
    senseStep(forward);
    if (!base)
        return;
    IGES_TrimSurfaceTranslator inner(Hb_Span(m_uRange, m_vRange), m_box);
    inner.setMap(m_map);
    inner.setSense(handed);
    base->traverse(&inner);
    m_map = inner.getMap();
    if (!inner.getSurface().IsValid())
        return;
    Hb_Flat3 frame{ZEMOPoint3D(), ZEMOPoint3D(), ZEMOPoint3D()};
    base->eval(ZEMOPoint2D(base->uPrincipalRange().mid(), base->vPrincipalRange().mid()), &frame);
    const double distance = m_sense ? def.getDistance() : -def.getDistance();
    m_surface = iges_surfaceHandle(
        new iges_offsetsurf_140(gp(frame.normal()), distance, inner.getSurface().get(), nullptr));
}
