// Surface tags: IGES surface entities as host surfaces.
//
// IGES_SurfaceTag holds one IGES surface entity and builds from it, once, the host surface
// that stands for it, together with two parameter maps and a span. The maps take the entity's
// own parameters to the host surface's (host = scale * IGES + offset); the span is the host
// surface's parameter box that the entity covers. Face and loop tags relate the IGES
// parameter space to the host surface through them.
//
// Decided once for every caller:
// - Every conversion builds its host definition in the entity's own coordinates and places it
//   by the entity's 124 (getMorphFromEntity, iges_morph.h), so the host surface lies in model
//   space.
// - Axes and normals are used at unit length and reference directions lose their component
//   along them; a reference direction left without length takes the default one. A zero axis
//   or normal gives no host surface (the tag is then not defined).
// - The host's parameterisations (Hb_AnalyticSurfaces3.h) decide the maps and spans:
//     108, 190  plane O + u R + v (N x R), R and N unit: identity maps; span not extended.
//     192, 194  u map (pi/180, 0): the IGES u is the angle in degrees, the host's in radians;
//               v is the axial distance, identity, except for a cone whose location is its
//               apex, where the host cone starts at cos(angle) along the axis: v map
//               (1, -cos angle). Span: u [0, 2 pi] by the host's v principal range.
//     196       identity maps; u the longitude [0, 2 pi], v the latitude [-pi/2, pi/2]. A
//               sphere without reference direction gets a fixed frame: its axis (z when it has
//               none) and the default reference direction from it; its span is not extended.
//     198       identity maps; span [0, 2 pi] by [0, 2 pi].
//     120       identity maps: u the generatrix parameter over the generatrix's domain, v the
//               angle in radians, right-handed about the axis from its start to its end point;
//               span the domain by [0, 2 pi], a full turn whatever the start and terminate
//               angles (the face's boundary cuts it).
//     122       u map (hi - lo, lo) of the directrix domain [lo, hi], v map (|V|, 0) of the
//               sweep V from the directrix's start point to the terminate point, so that the
//               IGES u, v in [0, 1] land on the directrix parameter and the swept distance;
//               span [lo, hi] by [0, |V|]. A 122 over a line (or a two-point degree-1 126 of
//               equal weights, whose parameter runs uniformly) that is not flat becomes the
//               plane S + u D + v G over [0, 1] by [0, 1], D the directrix and G the sweep,
//               with identity maps.
//     118       identity maps: u runs along the rails, both taken to [0, 1] by their own
//               parameters, v from the first rail (0) to the second (1). With DIRFLG 1 the
//               second rail is reversed, so u keeps the first rail's direction and the normal
//               stays the IGES one. Span [0, 1] by [0, 1]. Rails of different weights give the
//               rulings' points exactly but not at the rails' linear v parameter.
//     140       the base surface's maps and span: the host offset takes the base's unit normal
//               in the host parameters, which is the IGES normal because every base map above
//               has a positive scale.
//   An offset, spun or swept definition whose base surface or curve is missing or has no host
//   counterpart, a zero sweep or axis, or a degenerate ruled net gives no host surface.
// - GetBoundingBox answers the host surface's box over the given span; without a host
//   surface the box stays as it is and the answer is 1.
// - Assertions report the source "iges_surfacetag" with the fixed lines given below, after
//   the host's abort test.
#pragma once

#include "Hb_AnalyticSurfaces3.h"
#include "Hb_BSSurface3.h"
#include "Hb_DerivedSurfaces3.h"
#include "IGES_EntityTag.h"
#include "ZEMOBox.h"
#include "iges_genpoint.h"
#include "iges_curve.h"
#include "iges_surface.h"

#include <vector>

class IGES_SurfaceTag;
class QLUX_PP_Surf;
class iges_ruledsurf_118;

class IGES_SurfaceTagHandle : public iges_handle<IGES_SurfaceTag> {
public:
    using iges_handle::iges_handle;
};

/// The read-side tag of one IGES surface entity.
class IGES_SurfaceTag : public IGES_EntityTag {
public:
    /// Classification of a surface entity, as igesTypeId answers it (5 and 9 are never answered).
    enum SurfaceType : int {
        SURF_OTHER = 0,      ///< any other entity
        SURF_PLANE = 1,      ///< 108, 190
        SURF_CYLINDER = 2,   ///< 192
        SURF_CONE = 3,       ///< 194
        SURF_SPHERE = 4,     ///< 196
        SURF_TORUS = 6,      ///< 198
        SURF_SPUN = 7,       ///< 120
        SURF_OFFSET = 8,     ///< 140
        SURF_TABCYL = 10,    ///< 122
        SURF_RULED = 11,     ///< 118
        SURF_BSPLINE = 12,   ///< 128
        SURF_PARSPLINE = 13  ///< 114
    };

    /// Source name of the tag's assertions and their lines.
    static constexpr const char* kAssertSource = "iges_surfacetag";
    static constexpr int kAssertPlane = 518;
    static constexpr int kAssertSphere = 682;
    static constexpr int kAssertRuled = 1636;
    static constexpr int kAssertEvalIGES = 1857;

    /// The read side's switches (constants of the library).
    static const bool tabCylMayBePlane;
    static const bool tabCylNeverPlane;
    static const bool spunLineAsSpline;
    static const bool sweptLineAsSpline;
    static const bool splitLineAsSpline;

    /// Keeps the entity and the flag, identity maps, empty span, kind 0, and builds the host
    /// surface at once.
    IGES_SurfaceTag(iges_surfaceHandle surface, bool simplify);
    /// No entity, no host surface, identity maps, empty span, flag false, kind 0.
    IGES_SurfaceTag();
    /// Shares the entity and the host surface; copies maps, span, flag and kind.
    IGES_SurfaceTag(const IGES_SurfaceTag& other);
    ~IGES_SurfaceTag() override;

    void RaiseReference() override { ZEMOReferenceCount::RaiseReference(); }
    void LowerReference() override { ZEMOReferenceCount::LowerReference(); }
    const char* GetName() const override { return "IGES_SurfaceTag"; }

    iges_entityHandle getIGESEntity() const override;
    /// The host surface's box over `span` into `box` and its result; without a host surface
    /// the box stays as it is and the answer is 1.
    virtual ZEMIResult GetBoundingBox(Hb_Span span, ZEMOBox3D& box) const;
    /// The SurfaceType of the entity, from its type number.
    virtual SurfaceType igesTypeId() const;

    iges_surfaceHandle getSurface() const { return m_entity; }
    void setigSurface(iges_surfaceHandle surface) { m_entity = surface; }
    Hb_BaseSurface3Handle getHbSurface() const { return m_surface; }
    /// Stores `surface` and answers the previous host surface.
    Hb_BaseSurface3Handle setHbSurface(Hb_BaseSurface3Handle surface);
    Hb_SurfaceType3::Enum typeId() const { return static_cast<Hb_SurfaceType3::Enum>(m_kind); }
    void setSrfId(Hb_SurfaceType3::Enum kind) { m_kind = static_cast<int>(kind); }
    Hb_Span& getSpan() { return m_span; }
    Hb_Span getSpan() const { return m_span; }
    void setSpan(const Hb_Span& span) { m_span = span; }
    Hb_LinMap& getUMap() { return m_uMap; }
    Hb_LinMap& getVMap() { return m_vMap; }
    Hb_LinMap getUMap() const { return m_uMap; }
    Hb_LinMap getVMap() const { return m_vMap; }
    bool simplifyFlag() const { return m_simplify; }
    bool isForward() const { return true; }
    /// Both the entity and the host surface are there.
    bool isDefined() const { return m_entity.IsValid() && m_surface.IsValid(); }
    /// igesTypeId is 1, 3, 5 or 6 (cylinders and spheres answer false).
    bool isAnalytic() const;

    /// The host surface's point at host parameters uv (and first derivatives in `frame`). The
    /// host's abort passes on; any other exception, and no host surface, answer a default point.
    ZEMOPoint3D eval(const ZEMOPoint2D& uv, Hb_Flat3* frame = nullptr) const;
    /// The host parameters of the nearest point; a default point without a host surface.
    ZEMOPoint2D invert(const ZEMOPoint3D& p, Hb_Flat3* frame = nullptr) const;
    /// The host surface's principal ranges; the closed domain [0, 0] without one.
    Hb_Domain uPrincipalRange() const;
    Hb_Domain vPrincipalRange() const;
    /// The host surface's B-spline over the span; an empty net without one.
    ZEMOBSplineNetDef3D bspline(Hb_Span span, const Hb_ApproxInfo* info, Hb_SurfApproxInfoHandle* result) const;
    /// The host surface's poles; an empty array without one.
    ZEMODynamicArray<Hb_SurfacePole> getPoles() const;
    void traverse(Hb_SurfaceCallback3* callback) const;
    void dump(ZEMOStreamFormatter& out) const;
    /// Moves the host surface; while a writer builds bodies (IGES_Def::STATUS_WRITING) the
    /// entity gets a new 124 made from the morph.
    void apply(const ZEMOMorph3D& morph);
    /// A new IGES point at host parameters uv; without a host surface an assertion (line 1857)
    /// and an empty handle.
    iges_genpoint3Handle evalIGES(const iges_genpoint2& uv);
    /// Not supported: an empty handle.
    IGES_SurfaceTagHandle copy() const { return IGES_SurfaceTagHandle(); }

    // The analytic conversions. Each answers a default definition when the entity is not of
    // its kind (the plane and the sphere after an assertion); otherwise it sets the maps,
    // extends the span where the header comment says, and places the definition by the
    // entity's transformation. `ok` (when given) tells whether the entity's axes allowed a
    // definition at all.
    Hb_Plane3Def getPlane(bool* ok = nullptr);
    Hb_Cone3Def getCylinder(bool* ok = nullptr);
    Hb_Cone3Def getCone(bool* ok = nullptr);
    Hb_Ellipsoid3Def getSphere(bool* ok = nullptr);
    Hb_Torus3Def getTorus(bool* ok = nullptr);

    // The spline conversions: the 128's net, repaired (knots of too high multiplicity lose
    // their extra copies and the control points they carried, unclamped ends are clamped by
    // knot insertion and the net cut to its domain, closed flags are checked against the net
    // while reading), placed by the entity's transformation; the span is extended by the
    // net's. An empty net for an entity of another kind or with decreasing knots.
    ZEMOBSplineNetDef3D getSplineSurface();
    /// The 114's exact net over its breakpoints, placed by the entity's transformation; the
    /// span is extended by the net's. An empty net for another kind or patches the host cannot
    /// join.
    ZEMOBSplineNetDef3D getParSplineSurface();
    /// The host's piecewise-polynomial surface of a 114 (the caller deletes it); null for
    /// another entity or one without patches.
    static QLUX_PP_Surf* makeQLUXSurfFromParSpline(iges_surfaceHandle surface);

    /// Raises break `breakIndex` of the u knots to `multiplicity` by knot insertion on every
    /// column of `net` (the surface does not change); false when the break is out of range,
    /// already has that many copies or the columns do not fit the knots.
    static bool addKnot(ZEMOPolygonNetWeight3D& net, Hb_Partition& knots, int breakIndex, int multiplicity);
    /// The same in v, on every row.
    static bool ClampV(ZEMOPolygonNetWeight3D& net, Hb_Partition& knots, int breakIndex, int multiplicity);
    /// Drops knots beyond degree + 1 copies at the ends and beyond the degree inside, with the
    /// control points (u-major, uSize x vSize) and weights they carried: a row for a u knot, a
    /// column for a v knot.
    static void limitKnotMultiplicity(std::vector<double>& uKnots, std::vector<double>& vKnots,
                                      std::vector<ZEMOPoint3D>& points, std::vector<double>& weights, int& uSize,
                                      int& vSize, int uDegree, int vDegree);
    /// Whether the net closes on itself in u and in v (degree 2 or more, at least 2 degree
    /// points, every column or row ending where it starts, or wrapping degree points).
    static void isNetClosed(const Hb_Partition& pu, const Hb_Partition& pv, const ZEMOPolygonNetWeight3D& net,
                            bool& closedU, bool& closedV);
    /// A net that does not span a surface: collapsed in every u or v polygon of a degree-1 or
    /// periodic direction, or a bilinear patch with two collapsed sides meeting at right angles.
    static bool isDegenerateNet(const ZEMOBSplineNetDef3D& net);

    // The conversions of the surfaces built from curves (see the header comment for their maps
    // and spans). Each answers a default definition (an empty net) when the entity is not of
    // its kind, the ruled one after an assertion (line 1636), and places the definition by the
    // entity's transformation. The callbacks are not used.
    Hb_SpunSurface3Def getSpunSurface(ZEMOCurveCallback3D* callback = nullptr);
    Hb_SweptSurface3Def getSweptSurface(ZEMOCurveCallback3D* callback = nullptr);
    ZEMOBSplineNetDef3D getRuledSurface(ZEMOCurveCallback3D* callback = nullptr);
    /// A nested tag (simplify false) converts the base surface; this tag takes its maps and
    /// span. The definition shares the nested tag's host surface (empty when it has none).
    Hb_OffsetSurface3Def getOffsetSurface(Hb_SurfaceCallback3* callback = nullptr);

    /// The ruled net between the two rails of a 118 (either may be a point 116): an empty net
    /// for null, two points or a rail that is neither a curve nor a point.
    static ZEMOBSplineNetDef3D ruledNetFromEntity(const iges_ruledsurf_118* ruled);
    /// The ruled net between two curves, through their host B-splines over their domains;
    /// with `direction` 1 the second curve is reversed. Empty when either has no host curve.
    static ZEMOBSplineNetDef3D ruledNetFromCurves(iges_curveHandle first, iges_curveHandle second, int direction);
    /// The ruled net between two B-splines: the lower degree raised, both taken to [0, 1] and
    /// given each other's knots; one row per control point pair, degree 1 in v over [0, 1].
    /// Empty when either is invalid.
    static ZEMOBSplineNetDef3D ruledNetFromBSplines(const ZEMOBSpline3D& first, const ZEMOBSpline3D& second);

    /// The reference direction made for an axis or normal n: (0, 1, 0) x n, or (1, 0, 0) x n
    /// when that is shorter than 0.5, normalised.
    static ZEMOPoint3D defaultRefDir(const ZEMOPoint3D& n);

protected:
    /// Builds the host surface once (see the class comment) and answers it.
    Hb_BaseSurface3Handle makeHbSurface();

private:
    /// For a 122 whose directrix is straight: the host surface becomes the plane of its
    /// parallelogram (see the header comment); false, and nothing changed, otherwise.
    bool simplifySweep();
    /// simplifySweep for a 122; false for any other kind.
    bool simplifySurface();
    /// Extends the span by the net's and places the net by the entity's transformation (the
    /// forward morph: the control points go from the entity's coordinates to the model's).
    ZEMOBSplineNetDef3D spannedAndPlaced(ZEMOBSplineNetDef3D net);
    /// A line 110, or a 126 of degree 1 with two control points of equal weights.
    static bool isLineOrDeg1Spline(iges_curveHandle curve);

    iges_surfaceHandle m_entity;
    Hb_BaseSurface3Handle m_surface;
    Hb_LinMap m_uMap;
    Hb_LinMap m_vMap;
    Hb_Span m_span;
    bool m_simplify = false;
    int m_kind = 0;
};
