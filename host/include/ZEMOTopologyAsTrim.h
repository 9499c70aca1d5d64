// A B-rep exporter that offers the solids of another exporter as sheets of their faces.
//
// The host wraps a source exporter in it when a solid is to be written as trimmed faces. Every
// row is answered by the source, except for the bodies the source calls solids: here such a
// body is a sheet (not a solid, wire or point body) without lumps, solid faces or solid edges,
// whose trimmed faces are the solid's faces in the source's order. Faces, loops, coedges,
// edges and vertices are the source's own pointers, so the envelope of a wrapped solid holds
// one region per face of the solid with the face as its progenitor, each contour with the
// source's outer flag. Bodies that are not solids pass through unchanged.
//
// The envelope operations are the default exporter's, built from these rows. The attribute
// exporter and the pre-process are the source's.
//
// The wrapper does not own the source, which must outlive it; it stands on the source's
// document.
#pragma once

#include "ZEMOBRepExporter.h"

class ZEMOTopologyAsTrim : public ZEMODefaultBRepExporter {
public:
    explicit ZEMOTopologyAsTrim(ZEMOBRepExporter& source);
    const char* GetName() const override { return "ZEMOTopologyAsTrim"; }

    ZEMOBRepExporter& getSource() const { return m_source; }

    ZEMIResult PreProcess() override { return m_source.PreProcess(); }
    ZEMIResult GetAttributeExporter(ZEMOAttributeExporter*& exporter) override
    {
        return m_source.GetAttributeExporter(exporter);
    }

    // Bodies: a solid of the source is a sheet of its faces.
    int NumberOfBodies() override { return m_source.NumberOfBodies(); }
    void* BodyAt(int i) override { return m_source.BodyAt(i); }
    void* CopyBody(void* body) override { return m_source.CopyBody(body); }
    void TransformBody(void* body, const ZEMOMorph3D& morph) override { m_source.TransformBody(body, morph); }
    bool IsSolidBody(void*) override { return false; }
    bool IsSheetBody(void* body) override { return solid(body) || m_source.IsSheetBody(body); }
    bool IsWireBody(void* body) override { return !solid(body) && m_source.IsWireBody(body); }
    bool IsPointBody(void* body) override { return !solid(body) && m_source.IsPointBody(body); }
    int BodyIdentifier(void* body) override { return m_source.BodyIdentifier(body); }
    int NumberOfLumps(void* body) override { return solid(body) ? 0 : m_source.NumberOfLumps(body); }
    void* LumpAt(void* body, int i) override { return solid(body) ? nullptr : m_source.LumpAt(body, i); }
    int NumberOfFacesOfBody(void* body) override { return solid(body) ? 0 : m_source.NumberOfFacesOfBody(body); }
    void* FaceOfBodyAt(void* body, int i) override { return solid(body) ? nullptr : m_source.FaceOfBodyAt(body, i); }
    void* EdgeOfBodyAt(void* body, int i) override { return solid(body) ? nullptr : m_source.EdgeOfBodyAt(body, i); }
    int NumberOfEdgesOfBody(void* body) override { return solid(body) ? 0 : m_source.NumberOfEdgesOfBody(body); }
    int NumberOfTrimFaces(void* body) override
    {
        return solid(body) ? m_source.NumberOfFacesOfBody(body) : m_source.NumberOfTrimFaces(body);
    }
    void* TrimFaceAt(void* body, int i) override
    {
        return solid(body) ? m_source.FaceOfBodyAt(body, i) : m_source.TrimFaceAt(body, i);
    }

    // Everything below the body is the source's.
    void* ShellOfLumpAt(void* lump, int i) override { return m_source.ShellOfLumpAt(lump, i); }
    int NumberOfShellsOfLump(void* lump) override { return m_source.NumberOfShellsOfLump(lump); }
    bool IsLump(void* lump) override { return m_source.IsLump(lump); }
    void* FaceOfShellAt(void* shell, int i) override { return m_source.FaceOfShellAt(shell, i); }
    int NumberOfFacesOfShell(void* shell) override { return m_source.NumberOfFacesOfShell(shell); }
    bool FaceSense(void* face) override { return m_source.FaceSense(face); }
    bool IsFaceFree(void* face) override { return m_source.IsFaceFree(face); }
    void* LoopOfFaceAt(void* face, int i) override { return m_source.LoopOfFaceAt(face, i); }
    int NumberOfLoopsOfFace(void* face) override { return m_source.NumberOfLoopsOfFace(face); }
    void* EdgeOfFaceAt(void* face, int i) override { return m_source.EdgeOfFaceAt(face, i); }
    int NumberOfEdgesOfFace(void* face) override { return m_source.NumberOfEdgesOfFace(face); }
    Hb_Surface3Handle SurfaceOfFace(void* face) override { return m_source.SurfaceOfFace(face); }
    Hb_Span ParameterBoxOfFace(void* face) override { return m_source.ParameterBoxOfFace(face); }
    void* CoedgeOfLoopAt(void* loop, int i) override { return m_source.CoedgeOfLoopAt(loop, i); }
    int NumberOfCoedgesOfLoop(void* loop) override { return m_source.NumberOfCoedgesOfLoop(loop); }
    bool IsLoopDegenerate(void* loop) override { return m_source.IsLoopDegenerate(loop); }
    bool IsOuterLoop(void* loop) override { return m_source.IsOuterLoop(loop); }
    void* VertexOfDegenerateLoop(void* loop) override { return m_source.VertexOfDegenerateLoop(loop); }
    void* FaceOfLoop(void* loop) override { return m_source.FaceOfLoop(loop); }
    bool CoedgeSense(void* coedge) override { return m_source.CoedgeSense(coedge); }
    void* EdgeOfCoedge(void* coedge) override { return m_source.EdgeOfCoedge(coedge); }
    void* LoopOfCoedge(void* coedge) override { return m_source.LoopOfCoedge(coedge); }
    ZEMOCurve2DHandle PCurveOfCoedge(void* coedge) override { return m_source.PCurveOfCoedge(coedge); }
    Hb_Domain CoedgeRange(void* coedge) override { return m_source.CoedgeRange(coedge); }
    void* PartnerCoedge(void* coedge) override { return m_source.PartnerCoedge(coedge); }
    void* NextCoedge(void* coedge) override { return m_source.NextCoedge(coedge); }
    void* PreviousCoedge(void* coedge) override { return m_source.PreviousCoedge(coedge); }
    void* CoedgeOfEdgeAt(void* edge, int i) override { return m_source.CoedgeOfEdgeAt(edge, i); }
    int NumberOfCoedgesOfEdge(void* edge) override { return m_source.NumberOfCoedgesOfEdge(edge); }
    void* EdgeStartVertex(void* edge) override { return m_source.EdgeStartVertex(edge); }
    void* EdgeEndVertex(void* edge) override { return m_source.EdgeEndVertex(edge); }
    Hb_Domain EdgeRange(void* edge) override { return m_source.EdgeRange(edge); }
    ZEMOCurve3DHandle CurveOfEdge(void* edge) override { return m_source.CurveOfEdge(edge); }
    ZEMOPoint3D PointOfVertex(void* vertex) override { return m_source.PointOfVertex(vertex); }
    void* EdgeAtVertex(void* vertex, int i) override { return m_source.EdgeAtVertex(vertex, i); }
    int NumberOfEdgesAtVertex(void* vertex) override { return m_source.NumberOfEdgesAtVertex(vertex); }
    void* LoopOfTrimFaceAt(void* face, int i) override { return m_source.LoopOfTrimFaceAt(face, i); }
    int NumberOfLoopsOfTrimFace(void* face) override { return m_source.NumberOfLoopsOfTrimFace(face); }
    int TrimCurvePreference(void* face) override { return m_source.TrimCurvePreference(face); }
    void* WireEdgeAt(void* body, int i) override { return m_source.WireEdgeAt(body, i); }
    int NumberOfWireEdges(void* body) override { return m_source.NumberOfWireEdges(body); }
    void* WireVertexAt(void* body, int i) override { return m_source.WireVertexAt(body, i); }
    int NumberOfWireVertices(void* body) override { return m_source.NumberOfWireVertices(body); }
    void* DotVertexAt(void* body, int i) override { return m_source.DotVertexAt(body, i); }
    int NumberOfDotVertices(void* body) override { return m_source.NumberOfDotVertices(body); }
    bool IsSupplyingCorrectOrientations() override;

private:
    /// A body the source calls a solid.
    bool solid(void* body) { return body && m_source.IsSolidBody(body); }

    ZEMOBRepExporter& m_source;
};
