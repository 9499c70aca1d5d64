// The coedge tag: one use of an edge by a loop of the read-side B-rep.
//
// A coedge holds its loop, its edge (possibly empty), its parameter curve (the sequence-curve
// base of an IGES_PCurveTag, possibly empty), its next and previous coedge in the loop, its
// partner (the next coedge on the edge's partner ring), its sense (true when it runs with the
// edge's curve) and a validity flag.
//
// Effective sense: isForward answers the sense, but true for a coedge without an edge; every
// comparison of senses uses the effective sense.
//
// Links: setNext(c) also makes this coedge c's previous when c has none; setPrev(c) mirrors it
// (c's next); setPartner(c) makes this coedge c's partner when c has none. A link already set
// on the other side stays.
//
// Construction. A coedge hands handles of itself to the edge it builds, to its neighbours and
// to its partner, so it is made by the static make... functions: each makes the coedge, takes
// the first handle, then builds. The edge is one of:
// - made from a model-space curve (wire curves, trimming and boundary curves, the boundary of
//   a bare surface), its vertices at the curve's ends, shared by position;
// - the shared edge of a 504 edge-list entry (IGES_ShellTag::edgeListMap), the coedge inserted
//   into its partner ring next to a coedge of opposite sense where there is one;
// - a curve-free edge on one vertex of a 502 vertex list (an isolated vertex loop);
// - the straight line between two points;
// - without a model-space curve, an edge without curve whose vertices are the face surface's
//   points at the ends of the parameter curve, in the parameter curve's own direction.
//
// Virtual operations, in slot order: the destructor; the reference-count operations; getType
// (the base's); setAttribs (the base's); getIGESEntity (the parameter curve's IGES curve);
// getPcrvDomain; getPreferedForm.
#pragma once

#include "Hb_Domain.h"
#include "Hb_Region.h"
#include "IGES_EntityTag.h"
#include "IGES_TopolHandles.h"
#include "ZEMOCurve.h"
#include "ZEMOCurveSequencer.h"
#include "ZEMOGeom.h"
#include "iges_curve.h"
#include "iges_genpoint.h"

#include <functional>

class iges_edgelist_504Handle;
class iges_vertlist_502Handle;
struct IGES_TopolTestAccess;

/// A coedge of the read-side B-rep.
class IGES_CoedgeTag : public IGES_EntityTag {
public:
    /// Every handle empty, not valid, sense true (callers set it before use).
    IGES_CoedgeTag();
    /// Member-wise copy (handles shared).
    IGES_CoedgeTag(const IGES_CoedgeTag& other);
    IGES_CoedgeTag& operator=(const IGES_CoedgeTag&) = delete;
    ~IGES_CoedgeTag() override;

    /// A wire curve: an edge of `c3` when it is non-null (`makeG1` makes a 112 tangent-
    /// continuous), a parameter curve of `c2` when it is non-null (a 106 replaced by its
    /// spline), else an edge on the face's surface. Links: previous `prev`, no next, no partner.
    static IGES_CoedgeTagHandle makeFromIgesCurves(iges_curve* c3, iges_curve* c2, const IGES_LoopTagHandle& loop,
                                                   const IGES_CoedgeTagHandle& prev, bool sense, bool makeG1);
    /// A trimming or boundary curve: parameter curve `c2` as it is; an edge of `c3` when it is
    /// non-empty, else an edge on the face's surface. Exceptions pass.
    static IGES_CoedgeTagHandle makeFromCurves(ZEMOSequenceBaseCurveHandle c3, ZEMOSequenceBaseCurveHandle c2,
                                               const IGES_LoopTagHandle& loop, const IGES_CoedgeTagHandle& prev,
                                               bool sense, bool makeG1);
    /// A side of a bare surface's boundary: the edge as in makeFromCurves, the parameter curve
    /// made from `c2` as in makeFromIgesCurves.
    static IGES_CoedgeTagHandle makeOnSurfaceBoundary(ZEMOSequenceBaseCurveHandle c3, iges_curveHandle c2,
                                                      const IGES_LoopTagHandle& loop,
                                                      const IGES_CoedgeTagHandle& prev, bool sense, bool makeG1);
    /// An edge use of a 508 loop: the shared edge of entry `index` of `list`, a parameter curve
    /// of `c2` when it is non-empty, sense orientation != 0 (true without an edge). Writes the
    /// partner warning when the ring puts a coedge of the same sense next to this one.
    static IGES_CoedgeTagHandle makeFromEdgeUse(iges_curveHandle c2, const IGES_LoopTagHandle& loop,
                                                iges_edgelist_504Handle list, int index, int orientation,
                                                const IGES_CoedgeTagHandle& prev);
    /// A vertex use of a 508 loop: a curve-free edge whose start and end are the vertex of
    /// point `index` of `list` (not entered in the edge map); no previous and no next (`prev`
    /// is not used).
    static IGES_CoedgeTagHandle makeFromVertexUse(iges_curveHandle c2, const IGES_LoopTagHandle& loop,
                                                  iges_vertlist_502Handle list, int index, int orientation,
                                                  const IGES_CoedgeTagHandle& prev);
    /// The straight line from `a` to `b`, with the parameter line from `qa` to `qb` when both
    /// are given. Points closer than Hb_Def::FuzzPos give an invalid coedge without edge and
    /// links. The bool is not used.
    static IGES_CoedgeTagHandle makeFromPoints(iges_genpoint3 a, iges_genpoint3 b, iges_genpoint2Handle qa,
                                               iges_genpoint2Handle qb, const IGES_LoopTagHandle& loop,
                                               const IGES_CoedgeTagHandle& prev, bool);

    /// The parameter curve's IGES curve when it is a valid parameter-curve tag; else empty.
    iges_entityHandle getIGESEntity() const override;
    /// The parameter curve's domain; [0, 0] with end condition 0 and Hb_Def::FuzzKnot without.
    virtual Hb_Domain getPcrvDomain() const;
    /// The loop's trim-curve preference; PREFER_NONE without a loop.
    virtual Hb_Region::preferedCurve getPreferedForm() const;

    IGES_LoopTagHandle getLoop() const { return m_loop; }
    IGES_EdgeTagHandle getEdge() const { return m_edge; }
    ZEMOSequenceBaseCurveHandle getPCurve() const { return m_pcurve; }
    IGES_CoedgeTagHandle getNext() const { return m_next; }
    IGES_CoedgeTagHandle getPrevious() const { return m_prev; }
    IGES_CoedgeTagHandle getPartner() const { return m_partner; }
    /// Always an empty handle.
    IGES_CoedgeTagHandle inPartner() const { return IGES_CoedgeTagHandle(); }
    IGES_CoedgeTagHandle outPartner() const { return IGES_CoedgeTagHandle(); }

    /// Edge := `e` when `e` is non-empty; an empty `e` changes nothing.
    void setEdge(IGES_EdgeTagHandle e);
    /// Parameter curve := `c` (empty allowed).
    void setPCurve(ZEMOSequenceBaseCurveHandle c) { m_pcurve = c; }
    void setSense(bool sense) { m_sense = sense; }
    /// See Links in the header comment.
    void setNext(const IGES_CoedgeTagHandle& c);
    void setPrev(const IGES_CoedgeTagHandle& c);
    void setPartner(const IGES_CoedgeTagHandle& c);

    /// The effective sense.
    bool isForward() const { return m_edge.IsValid() ? m_sense : true; }
    /// The effective sense with the face's sense taken in (a face without loop or face counts
    /// as forward): partners of a sound shell differ in it.
    bool senseInShell() const;
    bool isCoedgeValid() const { return m_valid; }
    /// The loop's face; empty without a loop.
    IGES_FaceTagHandle getFace() const;
    /// The edge's start (end) vertex in the coedge's direction; an edge on the face's surface
    /// is made first when there is none. Empty without an edge.
    IGES_VertexTagHandle startVertex() const;
    IGES_VertexTagHandle endVertex() const;
    /// The edge's domain, negated for a reversed coedge, when the edge has a usable curve;
    /// otherwise getPcrvDomain().
    Hb_Domain getDomain() const;
    /// The parameter curve at the low (high) end of getDomain(); the default point without a
    /// parameter-curve tag.
    ZEMOPoint2D getStartPoint() const;
    ZEMOPoint2D getEndPoint() const;
    /// Flips the sense and reverses the parameter-curve tag.
    void reverse();
    /// Gives the parameter-curve tag the edge's range (negated for a reversed coedge) when the
    /// edge has a usable curve with a non-empty domain.
    void reparamPCurve();
    /// A new host 2D curve over the parameter-curve tag with the identity map; else empty.
    ZEMOCurve2DHandle wrappedPCurve() const;
    /// The entity information of getIGESEntity()'s answer; empty without one.
    iges_ent_infoHandle getIGESInfo() const;
    /// Drops loop, next, previous and partner, then unhooks the edge; the edge and the
    /// parameter curve stay.
    void unHook();

    /// Whether the parameter curve, carried onto the face's surface, runs along the curve of
    /// `e` (the coedge's own edge when `e` is empty). `pointLike`: the parameter curve collapses
    /// to a point on the surface (true is then answered only when the edge collapses too).
    /// `senseWrong`: the sense must be flipped for the parameter curve to follow the edge.
    bool correctCoedgeEdgeSense(const IGES_EdgeTagHandle& e, bool& pointLike, bool& senseWrong);

private:
    friend struct IGES_TopolTestAccess;

    /// Loop, sense, valid true, every other handle empty.
    IGES_CoedgeTag(const IGES_LoopTagHandle& loop, bool sense);

    /// The handle of this coedge (it is held while it builds).
    IGES_CoedgeTagHandle self() const;
    /// Without an edge and with a parameter-curve tag that has a host curve: an edge without
    /// curve whose vertices are the face surface's points at the parameter curve's ends.
    void makeEdgeIfNone() const;
    /// The edge of entry `index` of `list`: the shared one, this coedge entered in its partner
    /// ring, or a new one stored in the edge map.
    IGES_EdgeTagHandle get_IGES_EdgeTag(iges_edgelist_504Handle list, int index);
    /// A new curve-free edge on the vertex of point `index` of `list`.
    IGES_EdgeTagHandle get_IGES_VertexTag(iges_vertlist_502Handle list, int index);
    /// A use of a 508 loop: a new coedge whose edge `edgeOf` gives, a parameter curve of `c2`
    /// when it is non-empty, and the sense orientation != 0 (true without an edge).
    static IGES_CoedgeTagHandle makeUse(iges_curveHandle c2, const IGES_LoopTagHandle& loop, int orientation,
                                        const std::function<IGES_EdgeTagHandle(IGES_CoedgeTag&)>& edgeOf);
    /// A parameter-curve tag of `c2`, a 106 first replaced by its spline.
    static ZEMOSequenceBaseCurveHandle pcurveOf(iges_curveHandle c2, bool convertCopious);

    IGES_LoopTagHandle m_loop;
    mutable IGES_EdgeTagHandle m_edge; // made on demand by makeEdgeIfNone
    ZEMOSequenceBaseCurveHandle m_pcurve;
    IGES_CoedgeTagHandle m_next;
    IGES_CoedgeTagHandle m_prev;
    IGES_CoedgeTagHandle m_partner;
    bool m_sense = true;
    bool m_valid = false;
};
