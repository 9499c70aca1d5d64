/*
 * Turns one host surface definition into an IGES entity, kept in m_surface. Planes, cones,
 * ellipsoids and tori are written straight from their doCallback, while spline, offset, spun and
 * swept surfaces pass through wrapped to a convert overload, which IGES_TrimSurfaceTranslator also
 * calls for splines, spun and swept surfaces. The steps share m_map, m_sense and the two ranges:
 * senseStep settles m_sense before anything depends on it, and a convert running with a false
 * sense reverses what it writes and records any parameter change in m_map. A conversion that
 * cannot finish returns early without setting m_surface, so callers test the surface for validity.
 */
#include "iges_surfacexltr.h"

#include "Hb_Def.h"
#include "IGES_OptionDoc.h"
#include "iges_analytic_surfaces.h"
#include "iges_bsplinesurf_128.h"
#include "iges_line_110.h"
#include "iges_morph.h"
#include "iges_offsetsurf_140.h"
#include "iges_revsurf_120.h"
#include "iges_surfacetag.h"
#include "iges_tabcyl_122.h"
#include "iges_xform_124.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 2.0 * Hb_Def::ZEMOPI;

iges_genpoint3 gp(const ZEMOPoint3D& p)
{
    const IGES_Pt3 q(p);
    return iges_genpoint3(q.x(), q.y(), q.z());
}

// Takes its argument by value, so normalising leaves the caller's axis at its full length.
ZEMOPoint3D unit(ZEMOPoint3D p)
{
    p.Normalize();
    return p;
}

/// "iw_MSBO_param": reference directions are written only when it is on.
bool surfacesAsParam()
{
    bool value = false;
    IGES_OptionDoc::getWriteMSBOSurfAsParam(value);
    return value;
}

} // namespace

// The curve translator gets an empty domain here only to be constructed; the spun and swept
// conversions replace it with one over the real curve range before using it.
IGES_SurfaceTranslator::IGES_SurfaceTranslator(const Hb_Span& span)
    : m_curveTranslator(Hb_Domain(0.0, 0.0, Hb_Def::FuzzKnot)), m_uRange(span.u()), m_vRange(span.v())
{
}

// The axis is a line from the given point along the direction, whose sense alone decides which way
// the angle turns. The direction must have a length, since IGES_SurfaceTag::getSpunSurface refuses
// an axis shorter than FuzzReal. The entity covers the full turn whatever the face's angular range
// is, and an invalid generatrix gives an empty handle.
iges_surfaceHandle IGES_SurfaceTranslator::revolution(const iges_curveHandle& generatrix, const ZEMOPoint3D& from,
                                                      const ZEMOPoint3D& direction)
{
    if (!generatrix.IsValid())
        return iges_surfaceHandle();
    const iges_curveHandle axis(new iges_line_110(gp(from), gp(from + direction), nullptr));
    iges_revsurf_120Handle surface(new iges_revsurf_120(axis, generatrix, iges_xform_124Handle()));
    surface->setStartAngle(0.0);
    surface->setEndAngle(kTwoPi);
    return iges_surfaceHandle(surface);
}

Hb_BiLinMap IGES_SurfaceTranslator::identityMap()
{
    return forwardMap(Hb_LinMap(), Hb_LinMap());
}

// The flag of each Hb_LinMapExt tells which incoming parameter feeds it: true for u, false for v.
// Here each output keeps its own parameter.
Hb_BiLinMap IGES_SurfaceTranslator::forwardMap(const Hb_LinMap& u, const Hb_LinMap& v)
{
    return Hb_BiLinMap(Hb_LinMapExt(u, true), Hb_LinMapExt(v, false));
}

// Crosses the parameters: the first map makes u out of the incoming v, the second makes v out of
// the incoming u. With uFromV of scale -1 and offset 2 pi, an incoming v of pi/2 becomes u = 3
// pi/2.
Hb_BiLinMap IGES_SurfaceTranslator::swappedMap(const Hb_LinMap& uFromV, const Hb_LinMap& vFromU)
{
    return Hb_BiLinMap(Hb_LinMapExt(uFromV, false), Hb_LinMapExt(vFromU, true));
}

// Toggles m_sense rather than setting it, so a second call with the same map and flag undoes the
// first. It reads m_map, and therefore has to run before a conversion composes a reversal into
// that map.
void IGES_SurfaceTranslator::senseStep(bool forward)
{
    if (m_map.isForward() != forward)
        m_sense = !m_sense;
}

// In the conversions m_map leads from the definition to the face, hence the inverse here. Under
// wrapped the map is the identity at this point and the ranges, already converted there, stay as
// they are.
void IGES_SurfaceTranslator::rangesToDefinition()
{
    const Hb_Span span = Hb_Span(m_uRange, m_vRange).apply(m_map.inverse());
    m_uRange = span.u();
    m_vRange = span.v();
}

// The result is rebuilt from the written entity by a surface tag, so it shows the surface as a
// reader of the IGES data would get it, not the definition that was handed in.
Hb_BaseSurface3Handle IGES_SurfaceTranslator::getData() const
{
    if (!m_surface.IsValid())
        return Hb_BaseSurface3Handle();
    IGES_SurfaceTagHandle tag(new IGES_SurfaceTag(m_surface, false));
    return tag->getHbSurface();
}

template <class Def>
void IGES_SurfaceTranslator::wrapped(const Def& def, bool forward)
{
    // Has to come before m_map is replaced below, because the step compares the handed map's
    // orientation with the flag.
    senseStep(forward);
    const bool sense = m_sense;
    const Hb_BiLinMap map = m_map;
    // The face's box goes into the definition's parameters with the map the host handed
    // (face to definition) before the conversion runs in the definition's own parameters.
    const Hb_Span definition = Hb_Span(m_uRange, m_vRange).apply(m_map);
    m_uRange = definition.u();
    m_vRange = definition.v();
    // The conversion starts from a true sense and an identity map, so it writes the definition in
    // its own direction. Sense and map are put back afterwards; m_surface and the two ranges keep
    // what the conversion left.
    m_sense = true;
    m_map = identityMap();
    convert(def, true);
    m_sense = sense;
    m_map = map;
}

void IGES_SurfaceTranslator::doCallback(const Hb_OffsetSurface3Def& def, bool forward) { wrapped(def, forward); }
void IGES_SurfaceTranslator::doCallback(const Hb_SweptSurface3Def& def, bool forward) { wrapped(def, forward); }
void IGES_SurfaceTranslator::doCallback(const Hb_SpunSurface3Def& def, bool forward) { wrapped(def, forward); }
void IGES_SurfaceTranslator::doCallback(const Hb_BSSurface3Def& def, bool forward) { wrapped(def, forward); }

// ---- analytic surfaces ----------------------------------------------------------------------

void IGES_SurfaceTranslator::doCallback(const Hb_Plane3Def& def, bool forward)
{
    senseStep(forward);
    const iges_genpoint3 refdir = gp(def.getFirstAxis());
    // The plane entity is unbounded, so the face's ranges play no part. The reference direction is
    // passed as a null pointer when the option is off.
    m_surface = iges_surfaceHandle(new iges_planesurf_190(gp(def.getOrigin()), gp(def.normal()),
                                                          surfacesAsParam() ? &refdir : nullptr,
                                                          iges_xform_124Handle()));
}

void IGES_SurfaceTranslator::doCallback(const Hb_Cone3Def& def, bool forward)
{
    senseStep(forward);
    const ZEMOEllipseDef3D& base = def.getBase();
    const iges_genpoint3 location = gp(base.getCentre());
    // The IGES axis is the direction in which the radius grows (the host's axis a, or its
    // negation for the cone a reflection leaves with a negative sine).
    const ZEMOPoint3D a = -def.normal();
    // A sine of -0.6 with a cosine of 0.8 gives a negative product, so the negated axis is
    // written.
    const iges_genpoint3 axis = gp(def.getSin() * def.getCos() < 0.0 ? -a : a);
    // The written cone's normal points away from the axis; the host's does so for a positive
    // axial scale only.
    if (def.getScale() < 0.0)
        m_sense = !m_sense;
    const iges_genpoint3 refdir = gp(unit(base.getMajorAxis()));
    const iges_genpoint3* ref = surfacesAsParam() ? &refdir : nullptr;
    const double radius = base.majorRadius();
    // The clamp keeps a cosine that rounding has pushed just above 1 from making acos return NaN.
    // The absolute value brings the half angle into 0 to pi/2: a cosine of -0.8 gives about
    // 0.6435, the same as 0.8.
    double angle = std::acos(std::min(std::fabs(def.getCos()), 1.0));
    if (std::fabs(angle - 0.5 * Hb_Def::ZEMOPI) <= Hb_Def::FuzzReal)
        angle = 0.0;
    if (std::fabs(angle) > Hb_Def::FuzzReal) {
        IGES_OptionDoc::Flavor flavor = IGES_OptionDoc::NoFlavor;
        IGES_OptionDoc::getWriteFlavor(flavor);
        // The AutoCAD flavour takes the half angle in radians, any other in degrees: pi/6 goes out
        // as about 0.5236 or as 30.
        const double written = flavor == IGES_OptionDoc::AutoCAD ? angle : angle * 180.0 / Hb_Def::ZEMOPI;
        m_surface = iges_surfaceHandle(new iges_conesurf_194(location, axis, radius, written, ref, iges_xform_124Handle()));
    } else {
        m_surface = iges_surfaceHandle(new iges_cylsurf_192(location, axis, radius, ref, iges_xform_124Handle()));
    }
}

void IGES_SurfaceTranslator::doCallback(const Hb_Ellipsoid3Def& def, bool forward)
{
    senseStep(forward);
    // The written sphere's normal points outwards; the host's does so for a right-handed frame.
    if (def.getAxis(0).VectorProduct(def.getAxis(1)).ScalarProduct(def.getAxis(2)) < 0.0)
        m_sense = !m_sense;
    const iges_genpoint3 axis(0.0, 0.0, 1.0);
    const iges_genpoint3 refdir(1.0, 0.0, 0.0);
    const bool param = surfacesAsParam();
    // The radius is read from the first axis alone, which relies on the three axes having equal
    // length.
    m_surface = iges_surfaceHandle(new iges_sphsurf_196(gp(def.getCentre()), def.getAxis(0).Length(),
                                                        param ? &axis : nullptr, param ? &refdir : nullptr,
                                                        iges_xform_124Handle()));
}

void IGES_SurfaceTranslator::doCallback(const Hb_Torus3Def& def, bool forward)
{
    senseStep(forward);
    // The base circle's normal is the axis the angle about the axis turns right-handed about:
    // the host's axis, or its negation for a mirrored torus. The tube angle of the written
    // torus then runs against the host's, which turns its normal over.
    if (def.isMirrored())
        m_sense = !m_sense;
    const ZEMOEllipseDef3D base = def.base();
    const iges_genpoint3 refdir = gp(unit(base.getMajorAxis()));
    // A type 1 torus carries its major radius with a minus sign, so a radius of 2 is written as
    // -2. IGES_TrimSurfaceTranslator expresses the same case by putting the tube centre at c - x *
    // R instead of c + x * R.
    double major = base.majorRadius();
    if (def.type() == 1)
        major = -major;
    m_surface = iges_surfaceHandle(new iges_torsurf_198(gp(base.getCentre()), gp(base.getNormal()), major,
                                                        def.minorRadius(), surfacesAsParam() ? &refdir : nullptr,
                                                        iges_xform_124Handle()));
}

// ---- conversions ----------------------------------------------------------------------------

void IGES_SurfaceTranslator::convert(const Hb_BSSurface3Def& def, bool forward)
{
    rangesToDefinition();
    ZEMOBSplineNetDef3D net = def.getNet();
    senseStep(forward);
    if (!m_sense) {
        net.reverseU();
        // Reversing the net negates its u parameter, and the map has to follow: a written u of -3
        // stands for 3 in the definition. Without this step the trimming parameters would no
        // longer match the surface.
        m_map = m_map.compose(forwardMap(Hb_LinMap(-1.0, 0.0), Hb_LinMap(1.0, 0.0)), true);
    }
    if (!net.isValid())
        return;
    // Taken after the possible reversal, so that the start and end parameters set below agree with
    // the knots being written. They cover the net's whole span, not the face's ranges.
    const Hb_Span span = net.span();
    const int nu = net.uCount();
    const int nv = net.vCount();
    ZEMODynamicArray<iges_genpoint3Handle> points(nu * nv);
    ZEMODynamicArray<double> weights(nu * nv);
    // Each row holds nv poles, so v runs fastest. Points and weights are appended in the same pass
    // and must stay in step, as they are matched by index.
    for (const ZEMOPolygonWeight3D& row : net.getNet()) {
        for (int j = 0; j < nv; ++j) {
            // GetCoords divides by the weight unless its magnitude is within Hb_Def::FuzzReal.
            points.Add(iges_genpoint3Handle(new iges_genpoint3(gp(row[j].GetCoords()))));
            weights.Add(row[j].GetWeight());
        }
    }
    const auto knotsOf = [](const Hb_Partition& p) {
        const std::vector<double> list = p.knotList(true);
        ZEMODynamicArray<double> knots(static_cast<int>(list.size()) + 1);
        for (double k : list)
            knots.Add(k);
        return knots;
    };
    const int periodicU = net.isPeriodicU() ? 1 : 0;
    const int periodicV = net.isPeriodicV() ? 1 : 0;
    // The first pair of flags means closed, the last pair periodic, and a periodic direction sets
    // both. The flag between them is 1 for a polynomial surface and 0 for a rational one.
    iges_bsplinesurf_128Handle surface(new iges_bsplinesurf_128(
        nu, nv, net.uDegree(), net.vDegree(), periodicU, periodicV, net.isRational() ? 0 : 1, periodicU, periodicV,
        knotsOf(net.getUKnots()), knotsOf(net.getVKnots()), weights, points, iges_xform_124Handle()));
    surface->setStartParamU(span.u().low());
    surface->setEndParamU(span.u().high());
    surface->setStartParamV(span.v().low());
    surface->setEndParamV(span.v().high());
    m_surface = iges_surfaceHandle(surface);
}

void IGES_SurfaceTranslator::convert(const Hb_OffsetSurface3Def& def, bool forward)
{
    senseStep(forward);
    const Hb_BaseSurface3Handle& base = def.getBaseSurface();
    if (!base)
        return;
    // The base is translated by a second translator with the same ranges, map and sense, so that
    // its parameters and direction fit those of the offset. Its map is taken back even when it
    // produces no surface.
    IGES_SurfaceTranslator inner(Hb_Span(m_uRange, m_vRange));
    inner.setMap(inner.getMap().compose(m_map, true));
    if (!m_sense)
        inner.setSense(!inner.getSense());
    base->traverse(&inner);
    m_map = inner.getMap();
    if (!inner.getSurface().IsValid())
        return;
    Hb_Flat3 frame(2);
    base->eval(ZEMOPoint2D(base->uPrincipalRange().mid(), base->vPrincipalRange().mid()), &frame);
    // The distance is measured along the base's normal, so it changes sign with the sense: 2 is
    // written as -2 when m_sense is false.
    const double distance = m_sense ? def.getDistance() : -def.getDistance();
    m_surface = iges_surfaceHandle(
        new iges_offsetsurf_140(gp(frame.normal()), distance, inner.getSurface().get(), nullptr));
}

void IGES_SurfaceTranslator::convert(const Hb_SpunSurface3Def& def, bool forward)
{
    rangesToDefinition();
    senseStep(forward);
    const Hb_Domain generatrixRange(m_uRange.low(), m_uRange.high(), Hb_Def::FuzzKnot);
    const Hb_Domain angles(0.0, kTwoPi, Hb_Def::FuzzKnot);
    // With a false sense the angle runs backwards: the written angle v stands for 2 pi - v, so
    // pi/2 maps to 3 pi/2. The axis is negated at the end to match; changing one without the other
    // would misplace the trimming curves.
    const Hb_Domain angleTarget = m_sense ? angles : Hb_Domain(kTwoPi, 0.0, Hb_Def::FuzzKnot);
    const ZEMOBaseCurve3DHandle& generatrix = def.spinCurve();
    if (!generatrix)
        return;
    m_curveTranslator = IGES_CurveTranslator(generatrixRange);
    m_curveTranslator.SetGenerator(true);
    generatrix->traverse(&m_curveTranslator);
    const iges_curveHandle written = m_curveTranslator.getCurve();
    if (!written.IsValid())
        return;
    // A line generatrix is written over [0, 1] (as a 110, or as a 126 under the spline
    // options); every other kind keeps the host curve's parameter.
    ZEMOCurveTypeCallback3D kind;
    generatrix->traverse(&kind);
    // For a line over [2, 5] the written parameter 0.5 maps to 3.5. For other curves the two
    // domains are equal and the u map is the identity.
    const Hb_Domain own = kind.getType() == ZEMOCurveType::Line ? Hb_Domain(0.0, 1.0, Hb_Def::FuzzKnot) : generatrixRange;
    m_map = m_map.compose(forwardMap(own.mapTo(generatrixRange), angleTarget.mapTo(angles)), true);

    const ZEMOLineDef3D axisLine = def.getAxis();
    m_surface = revolution(written, axisLine.getPoint(), m_sense ? axisLine.getDirection() : -axisLine.getDirection());
}

void IGES_SurfaceTranslator::convert(const Hb_SweptSurface3Def& def, bool forward)
{
    // The ranges must be in the definition's parameters before the map, the directrix domain and
    // the evaluated terminate point are derived from them.
    rangesToDefinition();
    senseStep(forward);
    const Hb_Domain unitRange(0.0, 1.0, Hb_Def::FuzzKnot);
    const Hb_Domain vTarget = m_sense ? unitRange : Hb_Domain(1.0, 0.0, Hb_Def::FuzzKnot);
    m_map = m_map.compose(forwardMap(unitRange.mapTo(m_uRange), vTarget.mapTo(m_vRange)), true);
    const ZEMOBaseCurve3DHandle& directrix = def.getCurve();
    if (!directrix)
        return;
    m_curveTranslator = IGES_CurveTranslator(Hb_Domain(m_uRange.low(), m_uRange.high(), Hb_Def::FuzzKnot));
    m_curveTranslator.SetGenerator(true);
    directrix->traverse(&m_curveTranslator);
    const iges_curveHandle written = m_curveTranslator.getCurve();
    if (!written.IsValid())
        return;
    const ZEMOPoint3D sweep = def.getSweepVector();
    // The written v = 0 lies at the low end of the range, or at the high end for a false sense.
    // For a v range of [2, 6] and a true sense the directrix moves by 2 sweep vectors and the
    // terminate point lies at v = 6; for a false sense it moves by 6 and the terminate point lies
    // at v = 2.
    const double shift = m_sense ? m_vRange.low() : m_vRange.high();
    const Hb_SweptSurface3 host(def);
    // A 122 takes its sweep from the directrix's start point to this point, so it is evaluated at
    // the low end of u, where the directrix starts.
    const ZEMOPoint3D terminate =
        host.eval(ZEMOPoint2D(m_uRange.low(), m_sense ? m_vRange.high() : m_vRange.low()));
    // The directrix moves to the first v line of the range by a 124 of the translation.
    const ZEMOMorph3D translation(ZEMOAffine3D(), sweep * shift, 1.0);
    written->apply(*getXformFromMorph(translation));
    m_surface = iges_surfaceHandle(new iges_tabcyl_122(written, gp(terminate), iges_xform_124Handle()));
}
