// The host's envelope view of a body, built over the body's own face, loop and coedge tags.
//
// IGES_NativeEnvelope answers one IGES_NativeRegion per face: the faces of the solid, then the
// trimmed faces of the sheet (a sheet has no faces of its own to offer). The envelope holds
// its body through a handle, so the body lives at least as long as the envelope.
//
// IGES_NativeRegion keeps its face and, per loop of the face in order, a chain of jordons, one
// per coedge in order: the edge's host curve and the coedge's domain (the edge's; for a
// reversed coedge both turned round: the domain negated and the curve at t the edge's at -t,
// so that the piece runs from the coedge's start to its end), the positions of the coedge's start and end vertices, the face's host
// surface, the coedge's host parameter curve and the coedge tag as the jordon's user pointer.
// The region's surface is the face's host surface (none for a face without coedges) and its
// span the face's. Everything else keeps the host's defaults (Hb_Region.h).
//
// IGES_NativeContour carries one chain. Its outer flag is false, whatever loop it came from,
// and it has no single jordon.
#pragma once

#include "Hb_Region.h"
#include "IGES_TopolHandles.h"
#include "Iges_BodyRepresentations.h"

/// A body's regions.
class IGES_NativeEnvelope : public Hb_Envelope {
public:
    explicit IGES_NativeEnvelope(const IGES_BodyTagHandle& body) : m_body(body) {}
    IGES_NativeEnvelope(const IGES_NativeEnvelope& other) = default;
    const char* GetName() const override { return "IGES_NativeEnvelope"; }
    /// A new region of each face of the body, in face order.
    ZEMODynamicArray<Hb_RegionHandle> getRegionList() const override;
    const IGES_BodyTagHandle& getBody() const { return m_body; }

private:
    IGES_BodyTagHandle m_body;
};

/// One face as a region.
class IGES_NativeRegion : public Hb_Region {
public:
    explicit IGES_NativeRegion(const IGES_FaceTagHandle& face);
    const char* GetName() const override { return "IGES_NativeRegion"; }
    /// A new contour of each chain, in loop order.
    ZEMODynamicArray<Hb_ContourHandle> getContours() const override;
    /// The face's span.
    Hb_Span getSpan() const override;
    /// The stored surface when it is defined, else an empty handle.
    Hb_Surface3Handle getSurface() const override;
    const IGES_FaceTagHandle& getFace() const { return m_face; }

private:
    IGES_FaceTagHandle m_face;
    Hb_Surface3Handle m_surface;
    ZEMODynamicArray<ZEMODynamicArray<Hb_JordonHandle>> m_chains;
};

/// One loop's chain as a contour.
class IGES_NativeContour : public Hb_Contour {
public:
    explicit IGES_NativeContour(const ZEMODynamicArray<Hb_JordonHandle>& chain) : m_chain(chain) {}
    const char* GetName() const override { return "IGES_NativeContour"; }
    ZEMODynamicArray<Hb_JordonHandle> getJordons() const override { return m_chain; }
    bool isOuter() const override { return m_outer; }
    Hb_JordonHandle getJordon() const override { return m_single; }

private:
    bool m_outer = false;
    ZEMODynamicArray<Hb_JordonHandle> m_chain;
    Hb_JordonHandle m_single;
};
