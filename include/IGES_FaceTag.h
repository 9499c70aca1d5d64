// The face tag: a face of the read-side B-rep, made from one IGES entity.
//
// A face comes from a trimmed surface 144, a bounded surface 143, a B-rep face 510, a plane
// 108 or a bare surface (114, 118, 120, 122, 128, 140). Building it (InitTrimFace) makes the
// surface tag of the entity, the loops of the face by entity type, the list of distinct edges,
// cuts a surface of revolution to the side of the axis that the face uses, pushes the surface
// tag's parameter maps into the parameter curves, optionally re-pairs mismatched coedges and
// edges (IGES_LoopTag::correctCoedgeEdgeMatch) and reparametrises the parameter curves.
//
// A face hands handles to itself to the loops it builds, so it is built on the heap by make()
// or makeOnSurface(), which take the first handle before anything refers to the face.
//
// Loops by entity type:
// - 108: a bounded plane (form 1, a bounding curve) gets one outer loop of that curve (a
//   copious-data 106 first turned into a composite of lines); an unbounded plane gets the
//   free-surface loop when the free-plane bound option is above 0, else the face is invalid.
//   Every 108 but form 1 is a free face.
// - bare surfaces: the free-surface loop; free face.
// - 143: one loop per boundary with curves; none gives the free-surface loop of the base.
// - 144: the outer loop (outer orientation enforced unless the surface is one of revolution)
//   and the inner loops (inner orientation); any invalid loop makes the face invalid. Without
//   an outer boundary, the free-surface loop of the base surface and then the inner loops.
// - 510: one loop per 508, the first outer when the 510 says so; loop validity is not looked at.
//
// The free-surface loop is the boundary of the surface's parameter box: one coedge per side of
// the box that is not on a pole (the host's iso-parametric boundary, corners (umin, vmin),
// (umax, vmin), (umax, vmax), (umin, vmax)), each with the side as a parameter line and the
// surface's boundary curve of that side as its edge curve. The ring closes at the last coedge
// built. Its trim-curve preference is 0 (parameter curves).
//
// Virtual operations, in slot order: the destructor; the reference-count operations; getType
// (face); setAttribs (the base's); getIGESEntity (the entity); GetBoundingBox.
#pragma once

#include "Hb_BaseSurface3.h"
#include "Hb_Domain.h"
#include "IGES_EntityTag.h"
#include "IGES_TopolHandles.h"
#include "ZEMIResult.h"
#include "ZEMOCurveSequencer.h"
#include "ZEMODynamicArray.h"
#include "ZEMOGeom.h"
#include "iges_curve.h"
#include "iges_surface.h"
#include "iges_surfacetag.h"

class ZEMOBox3D;
struct IGES_TopolTestAccess;

/// A face of the read-side B-rep.
class IGES_FaceTag : public IGES_EntityTag {
public:
    /// Entity `e`, no loops, no edges, no surface, sense from `sense`, valid, not free.
    /// InitTrimFace follows (make() does both).
    IGES_FaceTag(const iges_entityHandle& e, bool sense);
    /// A face over the ready surface tag `s` for entity `e`: sense true, valid, not free. Its
    /// loop is the free-surface loop, built by buildOnSurface (makeOnSurface() does both).
    IGES_FaceTag(const IGES_SurfaceTagHandle& s, const iges_entityHandle& e);
    /// Write side: everything empty, sense true, not valid, not free.
    IGES_FaceTag();
    /// Copies every field: handles shared, lists copied.
    IGES_FaceTag(const IGES_FaceTag& other);
    IGES_FaceTag& operator=(const IGES_FaceTag&) = delete;
    ~IGES_FaceTag() override;

    /// A new face of `e` with sense `sense`, held, then built by InitTrimFace.
    static IGES_FaceTagHandle make(const iges_entityHandle& e, bool sense = true);
    /// A new face over the ready surface tag `s` for `e`, held, then built by buildOnSurface.
    static IGES_FaceTagHandle makeOnSurface(const IGES_SurfaceTagHandle& s, const iges_entityHandle& e);

    /// FACE_TYPE.
    TypeEnm getType() const override;
    /// The entity the face is made from.
    iges_entityHandle getIGESEntity() const override;
    /// Adds nothing to `box` and answers success.
    virtual ZEMIResult GetBoundingBox(ZEMOBox3D& box) const;

    /// Builds the face from its entity (see the header comment). The face must be held.
    void InitTrimFace();
    /// Write side: entity := e; without a surface tag yet, the surface tag of e is made.
    void setIGESEnttity(iges_entityHandle e);
    /// Does nothing and answers false.
    bool addLoop(IGES_LoopTagHandle loop);

    // Surfaces and queries.

    /// Moves the centres of circular edges onto the axis of the face's cylinder (a 192 face
    /// only): an arc whose centre lies off the axis is replaced by one centred on the axis.
    void fixCylindricalFace();
    bool isForward() const { return m_sense; }
    void setSense(bool sense) { m_sense = sense; }
    bool isValidFace() const { return m_valid; }
    bool IsFaceFree() const { return m_free; }
    IGES_SurfaceTagHandle getSurface() const { return m_surface; }
    /// The surface tag's parameter span; an empty span without a defined surface tag.
    Hb_Span getSpan() const;
    /// A new copy of the loop list.
    ZEMODynamicArray<IGES_LoopTagHandle> getLoops() const { return m_loops; }
    /// Loop `i`; empty outside 0 to count - 1.
    IGES_LoopTagHandle getLoopAt(int i) const;
    int getNumberOfLoops() const { return m_loops.Count(); }
    ZEMODynamicArray<IGES_EdgeTagHandle> getEdges() const { return m_edges; }
    IGES_EdgeTagHandle getEdgeAt(int i) const;
    int getNumberOfEdges() const { return m_edges.Count(); }
    /// Always a new empty list (the host finds vertices through the edges).
    ZEMODynamicArray<IGES_VertexTagHandle> getVertices() const { return ZEMODynamicArray<IGES_VertexTagHandle>(); }
    /// The first loop's trim-curve preference; 2 without a loop.
    int getTrimCrvPref() const;
    /// The entity information of the entity; empty without one.
    iges_ent_infoHandle getIGESInfo() const;
    /// Always 0.0.
    double getDistance(const ZEMOPoint3D&) const { return 0.0; }
    /// A new host surface over the surface tag's host surface with identity maps (u map
    /// marked u, v map marked v), its sense the face's; empty without a host surface.
    Hb_Surface3Handle wrappedSurface() const;
    /// Moves the surface tag.
    void apply(const ZEMOMorph3D& m);
    /// Releases the surface tag.
    void ReleaseGeometry() { m_surface = IGES_SurfaceTagHandle(); }
    /// Unhooks every loop in order; the host's abort passes on, any other exception ends the
    /// walk quietly.
    void unHook();

protected:
    /// The surface tag of the entity; empty when there is no valid surface or the tag is not
    /// defined.
    IGES_SurfaceTagHandle createSurface();
    /// Whether the surface tag may simplify the surface: only when no trimming curve is given
    /// in its parameter space.
    bool shouldWeSimplify() const;
    /// Loop sets of a 108, 143, 144 and 510.
    void setFreePlaneSurf();
    void setBddLoopTagVector();
    void setTrimLoopTagVector();
    void setMSBOLoopTagVector();
    /// Adds the free-surface loop of `s`, or of the face's entity when `s` is empty.
    void setFreeSurfTagVector(iges_surfaceHandle s);
    /// The parameter lines of the sides of the box of `s` that are not on a pole, in side order.
    ZEMODynamicArray<iges_curveHandle> get2DCurvesForFreeSurf(iges_surfaceHandle s);
    /// The boundary curves of the surface tag's host surface over the box of `s` (mapped into
    /// the host's parameters), pole sides left out, in side order.
    ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> get3DCurvesForFreeSurf(iges_surfaceHandle s);
    /// Collects the distinct edges of all loops, in first-met order.
    void setEdgeTagVactor();
    /// Applies `map` to every parameter curve of every loop.
    void apply(const Hb_BiLinMap& map);
    /// Reparametrises the parameter curves of every loop.
    void reparamPCurves();
    /// Cuts a surface of revolution to the side of its axis that holds the start vertex of the
    /// face's first edge.
    void subsetSurface();

private:
    friend struct IGES_TopolTestAccess;

    /// The rest of the second constructor, once the face is held.
    void buildOnSurface();
    /// The surface tag's maps into the parameter curves, the match correction where the
    /// entity type and the options ask for it, then the reparametrisation.
    void finishParameterCurves(int type);
    /// Whether the surface tag is one of a surface of revolution 120.
    bool isOnSurfaceOfRevolution() const;
    /// A new loop of the boundary entity `boundary` on this face.
    IGES_LoopTagHandle newLoop(const iges_entityHandle& boundary, bool outer);
    /// Appends `loop` unless the same loop handle is there already; answers whether it was new.
    bool addLoopOnce(const IGES_LoopTagHandle& loop);

    iges_entityHandle m_entity;
    ZEMODynamicArray<IGES_LoopTagHandle> m_loops;
    ZEMODynamicArray<IGES_EdgeTagHandle> m_edges;
    IGES_SurfaceTagHandle m_surface;
    bool m_sense = true;
    bool m_valid = false;
    bool m_free = false;
};
