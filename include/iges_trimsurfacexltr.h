// Trimmed-surface translator: the untrimmed parametric surface under a trimmed face.
//
// Like the surface translator it is a visitor over the host surface kinds, built with the
// face's parameter box and its 3D bounding box. It writes every kind as a parametric surface
// that covers the face, and leaves in the callback's map the map from the written entity's
// parameters to the face's, so that the sheet creator can take the face's trimming curves into
// the entity's parameter space through the map's inverse.
//
// Entities written (none has a transformation):
//   plane              122 of a 110 directrix over the face's box (108 by
//                      doCallbackPlaneAsPlane)
//   cone, cylinder     120 of a 110 generatrix about the axis from the base centre C to C + N
//                      (N the base ellipse's normal)
//   ellipsoid          120 of a meridian arc (an ellipse written by the curve translator: a
//                      100, 104 or, under the spline options, 126) about its third axis
//   torus              120 of a tube arc about the axis
//   spun, swept,       the surface translator's 120, 122 and 128
//   B-spline
//   offset surface     140 over the base written by a second trimmed-surface translator
// Every 120 runs from angle 0 to 2 pi.
//
// Maps. The host hands the callback the map from face to definition parameters. Each
// operation takes the face box into the definition's parameters with it, writes the entity,
// and leaves the map definition-to-face composed with entity-to-definition. The entity's
// parameters are those of the read side: a 120's u is its generatrix's own parameter ([0, 1]
// for a line, the angle of an arc or conic, the knots of a 126) and its v the angle; a 122's u
// runs over [0, 1] along the directrix and its v over [0, 1] along the sweep.
//
// Orientation. The sense step of the surface translator applies (a swap of u and v inverts the
// sense flag). The entity runs with the definition when the sense flag is then true and
// against it when it is false (the normal of the entity in its own parameters is the
// definition's, or its negation).
//
// Zero width. A face whose box has no width in a direction the entity needs is widened from
// its 3D box (the box corners inverted onto the host surface); one that stays without width is
// rejected with "Plane face with zero width rejected", "Spun face with zero width rejected" or
// "Sweep face with zero width rejected" on the engine's sink, and nothing is written.
//
// Assertions (source "iges_trimsurfacexltr"): a cone with a negative cosine or sine at lines
// 306 (evaluation) and 335 (inversion), a torus without a positive major or minor radius at
// line 705; each after the host's abort test, and the operation goes on.
#pragma once

#include "ZEMOBox.h"
#include "iges_surfacexltr.h"

class IGES_TrimSurfaceTranslator : public Hb_SurfaceCallback3 {
public:
    static constexpr const char* kAssertSource = "iges_trimsurfacexltr";
    static constexpr int kAssertConeEval = 306;
    static constexpr int kAssertConeInvert = 335;
    static constexpr int kAssertTorus = 705;

    /// Empty written surface; the u and v ranges and the callback's own box from the span; the
    /// bounding box from the given box's low and high corners.
    IGES_TrimSurfaceTranslator(const Hb_Span& span, const ZEMOBox3D& box);
    IGES_TrimSurfaceTranslator(const IGES_TrimSurfaceTranslator& other) = default;
    IGES_TrimSurfaceTranslator& operator=(const IGES_TrimSurfaceTranslator& other) = default;
    ~IGES_TrimSurfaceTranslator() override = default;

    void doCallback(const Hb_OffsetSurface3Def& def, bool forward) override;
    void doCallback(const Hb_SweptSurface3Def& def, bool forward) override;
    void doCallback(const Hb_SpunSurface3Def& def, bool forward) override;
    void doCallback(const Hb_Torus3Def& def, bool forward) override;
    void doCallback(const Hb_Cone3Def& def, bool forward) override;
    void doCallback(const Hb_Ellipsoid3Def& def, bool forward) override;
    void doCallback(const Hb_BSSurface3Def& def, bool forward) override;
    void doCallback(const Hb_Plane3Def& def, bool forward) override;
    using Hb_SurfaceCallback3::doCallback;

    /// The plane as an unbounded 108 (physically dependent) in place of a 122; the map as for
    /// the 122.
    void doCallbackPlaneAsPlane(const Hb_Plane3Def& def, bool forward);

    /// The written surface (an empty handle when nothing was written).
    iges_surfaceHandle getSurface() const { return m_surface; }
    /// The written surface as the reader sees it (see IGES_SurfaceTranslator::getData).
    Hb_BaseSurface3Handle getData() const;

    const Hb_Domain& getURange() const { return m_uRange; }
    const Hb_Domain& getVRange() const { return m_vRange; }
    const ZEMOBox3D& getBox() const { return m_box; }

private:
    void senseStep(bool forward);
    /// The map from definition to face parameters (the inverse of the map the host handed).
    Hb_BiLinMap definitionToFace() const { return m_map.inverse(); }
    /// The ranges in the definition's parameters.
    Hb_Span definitionSpan() const;
    /// Extends `span` by the box corners inverted with `invert`.
    template <class Invert>
    void widenFromBox(Hb_Span& span, Invert invert) const;
    /// Plane steps up to the map: the definition span (widened when flat) and the map;
    /// false (and the log line) for a face that stays without width.
    bool planeSpan(const Hb_Plane3Def& def, bool forward, Hb_Span& span);
    /// Spun and swept faces without width: widened and their generatrix range chosen by its
    /// kind; false (and `message` logged) when the face stays without width.
    bool curveSurfaceSpan(const Hb_BaseSurface3& host, const ZEMOBaseCurve3DHandle& curve, bool swept,
                          const char* message);
    /// Runs one of the surface translator's conversions on the ranges with this map and
    /// takes over its surface, map and sense.
    template <class Def>
    void convertWith(const Def& def, bool forward);
    /// The curve translator's ellipse operation over [0, end] with the identity map.
    iges_curveHandle writeArc(const ZEMOEllipseDef3D& arc, double end);

    iges_surfaceHandle m_surface;
    IGES_CurveTranslator m_curveTranslator;
    Hb_Domain m_uRange;
    Hb_Domain m_vRange;
    ZEMOBox3D m_box;
};
