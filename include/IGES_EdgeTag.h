// The edge tag: an edge of the read-side B-rep between a start and an end vertex, entered
// from the coedge that made it.
//
// The edge holds its first coedge (the entry into the ring of coedges that use it, built and
// kept by the coedges), its two vertices, shared through IGES_ShellTag::vertMap, and its
// curve: the sequence-curve base of an IGES_CurveTag, possibly empty. A curve is usable when
// it refers to a curve tag with a host curve; the queries that need geometry answer empty
// (or [0, 0]) otherwise. unHook breaks the edge/vertex cycle.
//
// Vertices at the ends of the curve: the curve tag evaluated at the low end of its domain
// gives the start vertex, at the high end the end vertex, both by position.
//
// Vertex sharing. An edge obtains each end vertex through get_IGES_VertexTag, called with
// the edge itself:
// - by position (a curve's end point): the vertex stored for a key within 1e-6 in every
//   coordinate, which then records the edge; or a new vertex recording the edge, stored under
//   the position;
// - by point object (a 502 vertex-list point, shared by identity): the vertex stored for that
//   very point object, which records the edge; or a new vertex recording the edge, stored for
//   the object.
// The two maps never see each other's vertices.
//
// Virtual operations, in slot order: the destructor; the reference-count operations;
// getType (edge); setAttribs (the base's); getIGESEntity (the curve tag's IGES curve);
// GetBoundingBox.
#pragma once

#include "IGES_EntityTag.h"
#include "IGES_TopolHandles.h"
#include "ZEMOCurve.h"
#include "ZEMOCurveSequencer.h"
#include "ZEMODynamicArray.h"
#include "iges_curve.h"

#include <functional>

class iges_genpoint3;
class iges_genpoint3Handle;
class IGES_CurveTag;
class ZEMOBox3D;
class ZEMOMorph3D;
struct IGES_TopolTestAccess;

/// The distinct nodes met walking from `first` along `partnerOf` (a node's partner handle),
/// in walk order; the walk stops at an empty partner, at `first` again or at a node already
/// met. Empty for an empty `first`.
template <class Handle, class PartnerOf>
ZEMODynamicArray<Handle> IGES_walkPartnerRing(const Handle& first, PartnerOf partnerOf)
{
    ZEMODynamicArray<Handle> ring;
    Handle c = first;
    while (c.IsValid()) {
        for (int i = 0; i < ring.Count(); ++i)
            if (ring[i] == c)
                return ring;
        ring.Add(c);
        c = partnerOf(c);
        if (c == first)
            break;
    }
    return ring;
}

/// Entry `i` of a walked ring; an empty handle outside 0 to count - 1.
template <class Handle>
Handle IGES_ringEntry(const ZEMODynamicArray<Handle>& ring, int i)
{
    return i >= 0 && i < ring.Count() ? ring[i] : Handle();
}

/// An edge of the read-side B-rep.
class IGES_EdgeTag : public IGES_EntityTag {
public:
    /// No coedge, no vertices.
    IGES_EdgeTag();
    /// First coedge `c`; a curve tag of `curve` when it is non-empty; vertices by position at
    /// `s` and `e`.
    IGES_EdgeTag(const IGES_CoedgeTagHandle& c, iges_curveHandle curve, const iges_genpoint3& s,
                 const iges_genpoint3& e);
    /// The same with vertices by vertex-list point object.
    IGES_EdgeTag(const IGES_CoedgeTagHandle& c, iges_curveHandle curve, iges_genpoint3Handle s,
                 iges_genpoint3Handle e);
    /// First coedge `c`; the straight line 110 from `a` to `b` (no transformation) as curve;
    /// vertices by position at `a` and `b`; the straight-line flag set. The bool is not used.
    IGES_EdgeTag(const iges_genpoint3& a, const iges_genpoint3& b, IGES_CoedgeTagHandle c, bool);
    /// First coedge `c`; a null `curve` gives no curve and no vertices. A copious-data 106 is
    /// replaced by its spline first; `makeG1` makes a 112 tangent-continuous. Vertices at the
    /// ends of the curve.
    IGES_EdgeTag(iges_curve* curve, const IGES_CoedgeTagHandle& c, bool makeG1);
    /// First coedge `c`; a usable `sc` becomes the curve, with vertices at its ends; otherwise
    /// no curve and no vertices. The bool is not used.
    IGES_EdgeTag(ZEMOSequenceBaseCurveHandle sc, const IGES_CoedgeTagHandle& c, bool);
    /// Write side: no coedge; a 106 is replaced by its spline; vertices at the curve's ends.
    IGES_EdgeTag(iges_curveHandle curve, bool makeG1);
    /// Member-wise copy (handles shared).
    IGES_EdgeTag(const IGES_EdgeTag& other);
    IGES_EdgeTag& operator=(const IGES_EdgeTag&) = delete;
    ~IGES_EdgeTag() override;

    /// EDGE_TYPE.
    TypeEnm getType() const override;
    /// The IGES curve of the curve tag; empty without one.
    iges_entityHandle getIGESEntity() const override;
    /// Adds nothing to `box` and answers success.
    virtual ZEMIResult GetBoundingBox(ZEMOBox3D& box) const;

    IGES_CoedgeTagHandle getCoedge() const { return m_coedge; }
    void setCoedge(const IGES_CoedgeTagHandle& coedge) { m_coedge = coedge; }
    IGES_VertexTagHandle getStartVertex() const { return m_start; }
    IGES_VertexTagHandle getEndVertex() const { return m_end; }
    /// Replace a vertex handle; nothing else changes.
    void setStartVertex(const IGES_VertexTagHandle& vertex) { m_start = vertex; }
    void setEndVertex(const IGES_VertexTagHandle& vertex) { m_end = vertex; }

    /// The coedges of the partner ring (each coedge's partner, from the first coedge),
    /// distinct, in walk order; empty without a first coedge.
    ZEMODynamicArray<IGES_CoedgeTagHandle> getCoedges() const;
    int getNumberOfCoedges() const;
    /// Coedge `i` of the ring (0 is the first coedge); empty outside 0 to count - 1.
    IGES_CoedgeTagHandle getCoedgeAt(int i) const;

    /// The curve when it is usable, else an empty handle.
    ZEMOSequenceBaseCurveHandle getCurve() const;
    /// Whether the edge was made as the straight line between two points.
    bool isStraightLine() const { return m_straightLine; }
    /// The domain of the usable curve; [0, 0] with end condition 0 and Hb_Def::FuzzKnot
    /// without one.
    Hb_Domain getDomain() const;
    /// Replaces the curve and takes both vertices anew (the old ones forget the edge): at the
    /// ends of a usable curve; otherwise at the face surface's points of the ends of the first
    /// coedge's parameter curve (in host parameters, its own direction deciding the start);
    /// without either, both empty.
    void setCurve(const ZEMOSequenceBaseCurveHandle& c);
    /// Write side: a 106 in `c` is replaced, in the caller's handle too, by its spline; then
    /// the curve becomes a new curve tag of `c`. An empty `c` changes nothing; the vertices
    /// are not touched.
    void setIgesCurve(iges_curveHandle& c);
    /// Moves the curve tag of a usable curve.
    void apply(const ZEMOMorph3D& m);
    /// The entity information of the IGES curve; empty without one.
    iges_ent_infoHandle getIGESInfo() const;
    /// A new host curve over the curve tag with the identity parameter map; empty for an
    /// unusable curve.
    ZEMOCurve3DHandle wrappedCurve() const;

    /// Drops the first coedge, then unhooks both vertices (each empties its edge list).
    void unHook();

private:
    friend struct IGES_TopolTestAccess; // lets the tests take vertices as the constructors do

    /// The shared vertex at `p` by position, recording this edge (see the header comment).
    IGES_VertexTagHandle get_IGES_VertexTag(const iges_genpoint3& p);
    /// The shared vertex of the point object `p`, recording this edge.
    IGES_VertexTagHandle get_IGES_VertexTag(iges_genpoint3Handle p);
    /// The curve tag of a usable curve, else null.
    IGES_CurveTag* usableTag() const;
    /// A new curve tag of `curve` (a 106 first replaced by its spline) becomes the curve.
    void takeIgesCurve(iges_curveHandle curve, bool makeG1);
    /// Start and end vertex by position at the ends of a usable curve's domain; both empty
    /// otherwise.
    void verticesAtCurveEnds();
    /// Start and end vertex by position at `s` and `e`.
    void verticesAt(const ZEMOPoint3D& s, const ZEMOPoint3D& e);
    /// When `pcurve` is a parameter-curve tag with a host curve: start and end vertex by
    /// position at `surfacePoint` of its points at the low and the high end of its domain (its
    /// own direction decides the start), and true. Otherwise nothing changes and false.
    bool verticesOnSurface(const ZEMOSequenceBaseCurveHandle& pcurve,
                           const std::function<ZEMOPoint3D(const ZEMOPoint2D&)>& surfacePoint);

    IGES_CoedgeTagHandle m_coedge;
    IGES_VertexTagHandle m_start;
    IGES_VertexTagHandle m_end;
    ZEMOSequenceBaseCurveHandle m_curve;
    bool m_straightLine = false;
};
