// Surface adapter: a surface tag used by the host as one of its own base surfaces.
//
// The adapter holds the tag and no geometry of its own. The queries that describe the surface
// (isAnalytic, eval, invert, the principal ranges, getPoles, traverse) are answered by the
// tag, in the host surface's parameters, with the tag's own behaviour without a host surface
// carried through (a default point, the closed range [0, 0], no poles). The host's base class
// answers the rest (clone, isForward, isDefined, invertNewton, the two bspline operations and
// the box taking the span by reference, snapToPoint, getSnapper, dump,
// GetPersistentIdentifier), through the forwarded eval and invert.
//
// Decided once:
// - apply does nothing: geometry moves through the tag (IGES_SurfaceTag::apply), never
//   through the adapter, so the tag's host surface is left as it is.
// - The adapter's own forms take the span by value: GetBoundingBox(Hb_Span, box), a new
//   virtual operation, answers the tag's box; bspline(Hb_Span) and bspline(Hb_Span, info,
//   result) answer the tag's net. They hide the host's forms of the same names for callers
//   that see an IGES_BaseSurface; a caller holding a host surface reaches the host's forms.
// - An adapter without a tag (the only one is the answer of copy, since a surface tag cannot
//   be copied) answers every forwarded query as a tag without a host surface does, and its
//   traverse calls nothing back.
#pragma once

#include "Hb_BaseSurface3.h"
#include "Hb_BSSurface3.h"
#include "iges_surfacetag.h"

class IGES_BaseSurface;

/// The reference-counting handle of an adapter.
class IGES_BaseSurfaceHandle : public ZEMOTypedHandle<IGES_BaseSurface> {
public:
    using ZEMOTypedHandle::ZEMOTypedHandle;
};

// The span-by-value forms below hide the host's by-reference ones on purpose (see above):
// declaring both in one class would make every call with a span ambiguous.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"

/// A surface tag as a host base surface.
class IGES_BaseSurface : public Hb_BaseSurface3 {
public:
    /// Holds `tag` (which may be empty).
    explicit IGES_BaseSurface(IGES_SurfaceTagHandle tag) : m_tag(tag) {}
    /// Copies the host base and shares the same tag.
    IGES_BaseSurface(const IGES_BaseSurface& other) : Hb_BaseSurface3(other), m_tag(other.m_tag) {}
    IGES_BaseSurface& operator=(const IGES_BaseSurface&) = delete;
    ~IGES_BaseSurface() override;

    const char* GetName() const override { return "IGES_BaseSurface"; }
    const IGES_SurfaceTagHandle& getTag() const { return m_tag; }

    bool isAnalytic() const override { return tag().isAnalytic(); }
    ZEMOPoint3D eval(const ZEMOPoint2D& uv, Hb_Flat3* frame = nullptr) const override { return tag().eval(uv, frame); }
    ZEMOPoint2D invert(const ZEMOPoint3D& p, Hb_Flat3* frame = nullptr) const override
    {
        return tag().invert(p, frame);
    }
    Hb_Domain uPrincipalRange() const override { return tag().uPrincipalRange(); }
    Hb_Domain vPrincipalRange() const override { return tag().vPrincipalRange(); }
    /// Nothing: the adapter is not transformed.
    void apply(const ZEMOMorph3D&) override {}
    /// The tag's traverse; nothing without a tag.
    void traverse(Hb_SurfaceCallback3* callback) const override;
    ZEMODynamicArray<Hb_SurfacePole> getPoles() const override { return tag().getPoles(); }

    /// The tag's box over a copy of the span.
    virtual ZEMIResult GetBoundingBox(Hb_Span span, ZEMOBox3D& box) const { return tag().GetBoundingBox(span, box); }
    /// The tag's net over a copy of the span (no approximation request).
    ZEMOBSplineNetDef3D bspline(Hb_Span span) const { return tag().bspline(span, nullptr, nullptr); }
    ZEMOBSplineNetDef3D bspline(Hb_Span span, const Hb_ApproxInfo* info, Hb_SurfApproxInfoHandle* result) const
    {
        return tag().bspline(span, info, result);
    }

    /// A new adapter holding the tag's copy, which is always empty (surface tags are not
    /// copied).
    Hb_BaseSurface3Handle copy() const;

private:
    /// The held tag, or a tag without entity and host surface when there is none.
    const IGES_SurfaceTag& tag() const;

    IGES_SurfaceTagHandle m_tag;
};

#pragma GCC diagnostic pop
