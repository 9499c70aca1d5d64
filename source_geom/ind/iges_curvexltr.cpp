#include "iges_curvexltr.h"
#include "iges_pcurvexltr.h"

#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "IGES_OptionDoc.h"
#include "iges_arc_100.h"
#include "iges_bsplinecrv_126.h"
#include "iges_conicarc_104.h"
#include "iges_curvetag.h"
#include "iges_line_110.h"
#include "iges_morph.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 2.0 * Hb_Def::ZEMOPI;

/// The local frame of a plane curve: X the x direction normalised, Z the normal normalised,
/// Y = (Z x X) normalised. `map` takes local to model coordinates (columns X, Y, Z, the
/// origin as translation, scale 1); `inverse` is its inverse. Always answers 1.
int getMorphFromFrame(ZEMOPoint3D origin, ZEMOPoint3D xDirection, ZEMOPoint3D normal, ZEMOMorph3D& inverse,
                      ZEMOMorph3D& map)
{
    xDirection.Normalize();
    normal.Normalize();
    ZEMOPoint3D y = normal.VectorProduct(xDirection);
    y.Normalize();
    map = ZEMOMorph3D(ZEMOAffine3D::FromColumns(xDirection, y, normal), origin, 1.0);
    inverse = map.Inverse();
    return 1;
}

/// Either curve spline option; one that is not registered counts as off.
bool curvesAsSplines()
{
    bool asSplines = false;
    bool inSplineBody = false;
    IGES_OptionDoc::getOptWriteCurvesAsSplines(asSplines);
    IGES_OptionDoc::getOptWriteCurvesAsSplineinSplineBody(inSplineBody);
    return asSplines || inSplineBody;
}

/// A new 126 from a B-spline form already in the curve's parameter, with its points given
/// one by one by `point` (index, weight out) and the range (V0, V1).
template <class Form, class PointOf>
iges_curveHandle makeCurve126(const Form& spline, int planar, const iges_genpoint3& normal, double v0, double v1,
                              PointOf point)
{
    const int n = spline.controlCount();
    ZEMODynamicArray<iges_genpoint3Handle> points(n > 0 ? n : 1);
    ZEMODynamicArray<double> weights(n > 0 ? n : 1);
    for (int i = 0; i < n; ++i) {
        double w = 1.0;
        points.Add(iges_genpoint3Handle(new iges_genpoint3(point(i, w))));
        weights.Add(w);
    }
    const std::vector<double> knotList = spline.getKnots().knotList(true);
    ZEMODynamicArray<double> knots(static_cast<int>(knotList.size()) + 1);
    for (double k : knotList)
        knots.Add(k);
    const int periodic = spline.isPeriodic() ? 1 : 0;
    iges_bsplinecrv_126Handle curve(new iges_bsplinecrv_126(n, spline.degree(), planar, periodic,
                                                            spline.isRational() ? 0 : 1, periodic, knots, weights,
                                                            points, normal, iges_xform_124Handle()));
    curve->setStartPoint(v0);
    curve->setEndPoint(v1);
    return iges_curveHandle(curve);
}

/// A B-spline with points and a full knot vector for them (n + p + 1 knots); its weights are
/// not judged here.
template <class Form>
bool hasSplineStructure(const Form& spline)
{
    const int n = spline.controlCount();
    return n > 0 && spline.getKnots().knotCount() == n + spline.degree() + 1;
}

} // namespace

// ---- space curves ------------------------------------------------------------------------

IGES_CurveTranslator::IGES_CurveTranslator(const Hb_Domain& range) : m_range(range) {}

void IGES_CurveTranslator::preProcessMap(const Hb_LinMap& m)
{
    m_map = m_map.compose(m, false).inverse();
}

void IGES_CurveTranslator::normalizeMap()
{
    preProcessMap(Hb_LinMap());
}

void IGES_CurveTranslator::definitionParameters(double& s0, double& s1) const
{
    const Hb_LinMap toDefinition = m_map.inverse();
    s0 = toDefinition.apply(m_range.low());
    s1 = toDefinition.apply(m_range.high());
}

ZEMOBaseCurve3DHandle IGES_CurveTranslator::getData() const
{
    if (!m_curve.IsValid())
        return ZEMOBaseCurve3DHandle();
    IGES_CurveTagHandle tag(new IGES_CurveTag(m_curve, false, false));
    const ZEMOCurve3DHandle curve = tag->getHbCurve();
    // The tag's host curve carries the identity map: its base is the written geometry.
    return curve ? curve->getBase() : ZEMOBaseCurve3DHandle();
}

void IGES_CurveTranslator::doCallback(const ZEMOBSCurveDef3D& def)
{
    normalizeMap();
    ZEMOBSplineDef3D spline = def.getData().Copy();
    if (!hasSplineStructure(spline))
        return;
    spline.apply(m_map);

    // The range within the knot domain; the whole domain when they do not meet at all.
    const double d0 = spline.getKnots().knot(spline.degree());
    const double d1 = spline.getKnots().knot(spline.controlCount());
    const double t0 = m_range.low();
    const double t1 = m_range.high();
    double v0 = t0;
    double v1 = t1;
    if (!spline.isPeriodic()) {
        if (d0 > t1 || d1 < t0) {
            v0 = d0;
            v1 = d1;
        } else {
            v0 = std::max(d0, t0);
            v1 = std::min(d1, t1);
        }
    }
    const ZEMOPolygonWeight3D& polygon = spline.getPolygon();
    m_curve = makeCurve126(spline, 0, iges_genpoint3(0.0, 0.0, 0.0), v0, v1, [&](int i, double& w) {
        const ZEMOWeightPoint3D& q = polygon[i];
        w = q.GetWeight();
        if (std::fabs(w) > Hb_Def::FuzzReal)
            return iges_genpoint3(q.x() / w, q.y() / w, q.z() / w);
        return iges_genpoint3(q.x(), q.y(), q.z());
    });
}

void IGES_CurveTranslator::doCallback(const ZEMOEllipseDef3D& def)
{
    normalizeMap();
    if (!curvesAsSplines() || m_generator) {
        m_curve = std::fabs(def.radiusRatio() - 1.0) < Hb_Def::FuzzPos ? iwx_circle(def) : iwx_conic(def);
        return;
    }
    // As a B-spline: the ellipse's own B-spline over the definition parameters of the range,
    // handed to the B-spline operation with the host's map, which brings its knots to the
    // curve's parameter (and reverses it under a reversing map).
    if (m_range.length() <= Hb_Def::FuzzReal) {
        // A full turn from the range's start: 2 pi of the definition parameter.
        const double turn = kTwoPi * std::fabs(m_map.scale());
        m_range = Hb_Domain(m_range.low(), m_range.low() + turn, Hb_Def::FuzzKnot);
    }
    double s0 = 0.0;
    double s1 = 0.0;
    definitionParameters(s0, s1);
    const ZEMOEllipse3D ellipse(def);
    const ZEMOBSplineDef3D spline =
        ellipse.bspline(Hb_Domain(std::min(s0, s1), std::max(s0, s1), Hb_Def::FuzzKnot), 0.0, nullptr);
    m_map = m_map.inverse();
    doCallback(ZEMOBSCurveDef3D(spline));
}

void IGES_CurveTranslator::doCallback(const ZEMOLineDef3D& def)
{
    const bool asSplines = curvesAsSplines();
    normalizeMap();
    // The line in the curve's parameter: with s = m(t) = (t - b) / a for the held map
    // t = a s + b, point + s direction = (point - b direction') + t direction', where
    // direction' = direction / a.
    const ZEMOPoint3D direction = def.getDirection() * (1.0 / m_map.scale());
    const ZEMOPoint3D root = def.getPoint() - direction * m_map.offset();
    const ZEMOLine3D line(root, direction);
    if (asSplines) {
        if (m_range.length() == 0.0)
            return;
        ZEMOBSplineDef3D spline = line.bspline(m_range, 0.0, nullptr);
        m_range = Hb_Domain(0.0, 1.0, Hb_Def::FuzzKnot);
        spline.reparametrize(0.0, 1.0);
        // The spline is in the curve's parameter already: the B-spline operation gets the
        // identity map.
        m_map = Hb_LinMap();
        doCallback(ZEMOBSCurveDef3D(spline));
        return;
    }
    const ZEMOPoint3D p0 = line.eval(m_range.low());
    const ZEMOPoint3D p1 = line.eval(m_range.high());
    m_curve = iges_curveHandle(new iges_line_110(iges_genpoint3(p0.x(), p0.y(), p0.z()),
                                                 iges_genpoint3(p1.x(), p1.y(), p1.z()), nullptr));
}

iges_curveHandle IGES_CurveTranslator::iwx_circle(const ZEMOEllipseDef3D& def)
{
    const bool reversed = m_map.isReversed();
    const ZEMOPoint3D normal = reversed ? -def.getNormal() : def.getNormal();
    ZEMOMorph3D toLocal;
    ZEMOMorph3D toModel;
    getMorphFromFrame(def.getCentre(), def.getMajorAxis(), normal, toLocal, toModel);
    iges_arc_100Handle arc(
        new iges_arc_100(iges_genpoint2(0.0, 0.0), 0.0, def.majorRadius(), getXformFromMorph(toModel)));
    // About the negated normal the angle runs against the definition parameter.
    double s0 = 0.0;
    double s1 = 0.0;
    definitionParameters(s0, s1);
    const double a0 = reversed ? -s0 : s0;
    const double a1 = reversed ? -s1 : s1;
    arc->setStartPoint(a0);
    arc->setEndPoint(a1);
    if (m_range.length() <= Hb_Def::FuzzReal)
        arc->setEndPoint(a0 + kTwoPi);
    return iges_curveHandle(arc);
}

iges_curveHandle IGES_CurveTranslator::iwx_conic(const ZEMOEllipseDef3D& def)
{
    const double a = def.majorRadius();
    const double b = def.minorRadius();
    const ZEMOPoint3D normal = m_map.isReversed() ? -def.getNormal() : def.getNormal();
    ZEMOMorph3D toLocal;
    ZEMOMorph3D toModel;
    getMorphFromFrame(def.getCentre(), def.getMajorAxis(), normal, toLocal, toModel);
    const double coefficients[6] = {b * b, 0.0, a * a, 0.0, 0.0, -a * a * b * b};
    iges_conicarc_104Handle conic(new iges_conicarc_104(coefficients, 0.0, getXformFromMorph(toModel)));
    conic->set_form(1);

    double s0 = 0.0;
    double s1 = 0.0;
    definitionParameters(s0, s1);
    const ZEMOEllipse3D ellipse(def);
    ZEMOPoint3D start = ellipse.eval(s0);
    ZEMOPoint3D end = ellipse.eval(s1);
    start.Transform(toModel, false, false);
    end.Transform(toModel, false, false);
    conic->setStartPoint(iges_genpoint3(start.x(), start.y(), start.z()));
    conic->setEndPoint(iges_genpoint3(end.x(), end.y(), end.z()));
    return iges_curveHandle(conic);
}

// ---- parameter-space curves ------------------------------------------------------------

IGES_PCurveTranslator::IGES_PCurveTranslator(const Hb_Domain& range, const Hb_BiLinMap& surfaceMap)
    : m_range(range), m_surfaceMap(surfaceMap)
{
}

void IGES_PCurveTranslator::preProcessMap(const Hb_LinMap& m)
{
    m_map = m_map.compose(m, false);
}

void IGES_PCurveTranslator::doCallback(const ZEMOBSCurveDef2D& def)
{
    preProcessMap(Hb_LinMap());
    ZEMOBSplineDef2D spline = def.getData().Copy();
    if (!hasSplineStructure(spline))
        return;
    // The held map goes from curve to definition parameter; the knots take its inverse.
    spline.apply(m_map.inverse());
    const ZEMOPolygonWeight2D& polygon = spline.getPolygon();
    m_curve = makeCurve126(spline, 1, iges_genpoint3(0.0, 0.0, 1.0), m_range.low(), m_range.high(),
                           [&](int i, double& w) {
                               const ZEMOPoint2D uv = m_surfaceMap.apply(polygon[i].GetCoords());
                               w = polygon[i].GetWeight();
                               return iges_genpoint3(uv.x(), uv.y(), 0.0);
                           });
}

void IGES_PCurveTranslator::doCallback(const ZEMOEllipseDef2D&)
{
    Hb_ErrMgr::checkAbort();
    Hb_ErrMgr::doAssert(kAssertSource, kAssertEllipse);
}

void IGES_PCurveTranslator::doCallback(const ZEMOLineDef2D&)
{
    Hb_ErrMgr::checkAbort();
    Hb_ErrMgr::doAssert(kAssertSource, kAssertLine);
}
