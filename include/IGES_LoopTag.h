// The loop tag: one boundary loop of a face of the read-side B-rep.
//
// A face makes one loop per boundary entity: the outer or an inner boundary of a 144 (a 142
// or a plain curve), a boundary 141 of a 143, a loop 508 of a 510, or the bounding curve of a
// 108; the loop of a bare surface is filled by its face. The loop turns its entity into an
// ordered, closed ring of coedges whose edges carry the model-space (3D) curves and whose
// coedges carry the parameter-space (2D) curves, and decides which of the two kinds the host
// should trust (the trim-curve preference, Hb_Region::preferedCurve).
//
// Building by entity type: a single curve (100, 104, 106, 112, 126, 130) or a composite 102
// gives model-space curves only; a 142 both kinds; a 141 its model-space curves with their
// senses and, for boundary type 1, its parameter-space curves; a 508 the shared edges of its
// edge uses (no parameter curves) or one vertex coedge. Composites are expanded into their
// members (nested composites too, each composite once on the way down; a 106 becomes its
// spline). Trim loops are then ordered and closed (3D and 2D separately), screened when the
// option IgnoreInvalidfaces is on, and paired by position into coedges.
//
// Ordering and closure work on arrays of sequence-curve handles (curve tags or parameter-curve
// tags) with tol = max(IGES_Def::tolerance, 1e-4); the host's curve sequencer reorders what is
// not already a ring. EnsureLoopDirection sums the signed turning of the parameter curves'
// tangents and reverses a loop that runs the wrong way (outer counter-clockwise, inner
// clockwise in the surface's parameter plane).
//
// Construction. The loop hands handles of itself to the coedges it builds, so a loop of an
// entity is made by make(): it makes the loop, takes the first handle, then builds.
//
// Virtual operations: those of IGES_EntityTag, unchanged (kind 3, no entity: the boundary
// entity is reached through getEnt).
#pragma once

#include "Hb_Region.h"
#include "IGES_EntityTag.h"
#include "IGES_TopolHandles.h"
#include "ZEMOCurveSequencer.h"
#include "ZEMODynamicArray.h"
#include "iges_curve.h"

struct IGES_TopolTestAccess;

/// A boundary loop of a face.
class IGES_LoopTag : public IGES_EntityTag {
public:
    /// The orientation asked of EnsureLoopDirection.
    enum Order : int {
        ORDER_ASIS = 0,  ///< leave as is
        ORDER_INNER = 1, ///< clockwise in the surface's parameter plane
        ORDER_OUTER = 2  ///< counter-clockwise
    };

    /// Source name of the loop's assertions and their lines.
    static constexpr const char* kAssertSource = "iges_looptag";
    static constexpr int kAssertInvalidCoedge = 651;
    static constexpr int kAssertNotBuilt = 678;
    static constexpr int kAssertEmptyCoedgeEntry = 940;
    static constexpr int kAssertEmptyEdgeEntry = 1005;

    /// Enables the rejection step of correctCoedgeEdgeMatch; true, never changed by the library.
    static bool reject2D_or_3D_curves;

    /// No face, no coedges, outer, not valid, not built, preference PREFER_NONE.
    IGES_LoopTag();
    /// The loop of a bare surface, filled later through setCoedgeVector and setTrimCrvPref:
    /// outer, valid, not built, preference PREFER_NONE.
    explicit IGES_LoopTag(const IGES_FaceTagHandle& face);
    /// The loop of `entity` on `face`: valid, not built, preference PREFER_NONE, then the
    /// coedges by the entity's type (see the header comment). A 508 that cannot be built gives
    /// an invalid loop; a type without a builder (110, 114, ...) a valid loop without coedges.
    static IGES_LoopTagHandle make(const iges_entityHandle& entity, const IGES_FaceTagHandle& face, bool outer);
    /// Member-wise copy: the coedge array is copied, the coedges shared.
    IGES_LoopTag(const IGES_LoopTag& other);
    IGES_LoopTag& operator=(const IGES_LoopTag&) = delete;
    ~IGES_LoopTag() override;

    /// Coedge `i`; empty outside 0 to count - 1.
    IGES_CoedgeTagHandle getCoedgeAt(int i) const;
    /// A copy of the coedge array.
    ZEMODynamicArray<IGES_CoedgeTagHandle> getCoedges() const { return m_coedges; }
    int getNumberOfCoedges() const { return m_coedges.Count(); }
    /// Replaces the coedge array.
    void setCoedgeVector(ZEMODynamicArray<IGES_CoedgeTagHandle> coedges) { m_coedges = std::move(coedges); }
    iges_entityHandle getEnt() const { return m_entity; }
    IGES_FaceTagHandle getFace() const { return m_face; }
    bool isOuterLoop() const { return m_outer; }
    void setIsOuterLoop(bool outer) { m_outer = outer; }
    bool isValidLoop() const { return m_valid; }
    bool getIsolated() const { return m_isolated; }
    /// True only for a built, isolated (vertex) loop.
    bool isDegenerate() const;
    /// The start vertex of coedge 0 of a built degenerate loop; empty otherwise.
    IGES_VertexTagHandle getVertex() const;
    Hb_Region::preferedCurve getTrimCrvPref() const { return m_trimPref; }
    void setTrimCrvPref(Hb_Region::preferedCurve pref) { m_trimPref = pref; }
    /// Always 0.0.
    double getLoopArea() const { return m_area; }
    /// Always true.
    bool is2dLoopCorrect() const { return true; }
    /// IGES_CoedgeTag::reparamPCurve on every coedge in order.
    void reparamPCurves();
    /// Drops the face, then unhooks every coedge (the coedge array stays).
    void unHook();

    // ---- Trim-curve preference and surface checks ----------------------------------------------

    /// Sets the trim-curve preference from the options, the boundary entity and which curve
    /// kinds came out usable.
    void findTrCrvPreference(bool usable2D, bool usable3D);
    /// On a 128 face surface: whether every curve starts within 125.0 of the surface; true on
    /// any other surface.
    bool are3dCurvesLyingOnSurface(ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> curves);

    // ---- Ordering, closure and orientation -----------------------------------------------------

    /// Whether consecutive curves (the last back to the first) meet within `tolerance` +
    /// FuzzReal; `maxGap` the largest joint gap (-1.0 without a joint), `inOrder` false when
    /// a curve's end is nearer the next curve's end than its start.
    bool is3dLoopClosed(ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> curves, double tolerance, double& maxGap,
                        bool& inOrder);
    /// The same for parameter curves, measured on the face's surface; joints within 1e-6 of the
    /// surface's parameter ranges do not count.
    bool is2dLoopClosed(ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> pcurves, double tolerance, double& maxGap);
    /// Whether the parameter curves' end points lie in the surface's parameter box grown by
    /// 0.001.
    bool is2dLoopCntdInSrf(ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> pcurves);
    /// The 3D curves as a ring: unchanged when already one (or `gap` <= 5 tol), else ordered by
    /// the sequencer. `closed` and `gap` go in and come back.
    ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> correctThreeDCurveSequence(
        ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> curves, bool& closed, double& gap);
    /// The parameter curves as a ring; `closed` comes back.
    ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> correctTwoDCurveSequence(
        ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> pcurves, bool& closed);
    /// Closes the model-space curve of a one-coedge loop within `tolerance`.
    void correctLoop(double tolerance);
    /// Reverses the loop when its parameter curves turn the wrong way for `order`.
    void EnsureLoopDirection(Order order);
    /// Reverses every coedge and the coedge order.
    void reverse();

    // ---- Coedge and edge match correction (built with the face) ---------------------------------

    /// Checks every coedge's parameter curve against the edges, fixes senses, re-pairs what
    /// does not match and drops the curve kind the loop does not prefer where re-pairing
    /// fails. True when nothing needed re-pairing, or re-pairing succeeded with coedges left.
    bool correctCoedgeEdgeMatch();

protected:
    /// Loop of `entity` on `face`, nothing built yet.
    IGES_LoopTag(const iges_entityHandle& entity, const IGES_FaceTagHandle& face, bool outer);

    // The builders by entity type.
    void setSingleClosedCurveTagVector();
    void setCompCurCoedgeTagvector();
    void setBddCoedgeTagVector();
    void setTrimCoedgeTagVector();
    bool setMSBOCoedgeTagVector();
    /// Tags, closure, screening, pairing into coedges and the preference of a trim loop.
    void makeTrimLoop(ZEMODynamicArray<iges_curveHandle> curves3D, ZEMODynamicArray<iges_curveHandle> curves2D,
                      ZEMODynamicArray<int> senses);
    /// False only when every curve is straight and the face's surface is a 128 curved in u or v.
    bool DoThreeDCrvsLieOnSurf(const ZEMODynamicArray<iges_curveHandle>& curves);

private:
    friend struct IGES_TopolTestAccess;

    /// The handle of this loop (it is held while it builds).
    IGES_LoopTagHandle self() const;
    /// Runs the builder of the boundary entity's type.
    void build();

    IGES_FaceTagHandle m_face;
    ZEMODynamicArray<IGES_CoedgeTagHandle> m_coedges{10};
    bool m_built = false;
    bool m_outer = true;
    iges_entityHandle m_entity;
    bool m_valid = false;
    bool m_isolated = false;
    double m_area = 0.0;
    Hb_Region::preferedCurve m_trimPref = Hb_Region::PREFER_NONE;
};
