// An exporter that offers another exporter's bodies unchanged: every row is answered by the
// wrapped exporter, and the kept operations are computed from those rows as for any default
// exporter. A view that shows a body differently (a solid as a sheet of its faces, a solid as
// a wire of its edges) derives from it and overrides the rows it changes.
//
// The wrapped exporter is not owned and must outlive the wrapper; the wrapper is a
// representation of the wrapped exporter's document (of a document of no translator when the
// wrapped exporter has none left). Pre-processing the wrapper reads nothing (the wrapped
// exporter was prepared before it was wrapped).
#pragma once

#include "ZEMOBRepExporter.h"

class ZEMOBRepExporterWrapper : public ZEMODefaultBRepExporter {
public:
    explicit ZEMOBRepExporterWrapper(ZEMOBRepExporter& source);
    const char* GetName() const override { return "ZEMOBRepExporterWrapper"; }
    ZEMOBRepExporter& source() const { return m_source; }

    ZEMIResult PreProcess() override { return 0; }
    ZEMIResult GetAttributeExporter(ZEMOAttributeExporter*& exporter) override { return m_source.GetAttributeExporter(exporter); }
    int NumberOfBodies() override { return m_source.NumberOfBodies(); }
    void* BodyAt(int i) override { return m_source.BodyAt(i); }
    void* CopyBody(void* body) override { return m_source.CopyBody(body); }
    void TransformBody(void* body, const ZEMOMorph3D& morph) override { return m_source.TransformBody(body, morph); }
    bool IsSolidBody(void* body) override { return m_source.IsSolidBody(body); }
    bool IsSheetBody(void* body) override { return m_source.IsSheetBody(body); }
    bool IsWireBody(void* body) override { return m_source.IsWireBody(body); }
    bool IsPointBody(void* body) override { return m_source.IsPointBody(body); }
    int BodyIdentifier(void* body) override { return m_source.BodyIdentifier(body); }
    int NumberOfLumps(void* body) override { return m_source.NumberOfLumps(body); }
    void* LumpAt(void* body, int i) override { return m_source.LumpAt(body, i); }
    int NumberOfFacesOfBody(void* body) override { return m_source.NumberOfFacesOfBody(body); }
    void* FaceOfBodyAt(void* body, int i) override { return m_source.FaceOfBodyAt(body, i); }
    void* EdgeOfBodyAt(void* body, int i) override { return m_source.EdgeOfBodyAt(body, i); }
    int NumberOfEdgesOfBody(void* body) override { return m_source.NumberOfEdgesOfBody(body); }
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
    int NumberOfTrimFaces(void* body) override { return m_source.NumberOfTrimFaces(body); }
    void* TrimFaceAt(void* body, int i) override { return m_source.TrimFaceAt(body, i); }
    void* LoopOfTrimFaceAt(void* face, int i) override { return m_source.LoopOfTrimFaceAt(face, i); }
    int NumberOfLoopsOfTrimFace(void* face) override { return m_source.NumberOfLoopsOfTrimFace(face); }
    int TrimCurvePreference(void* face) override { return m_source.TrimCurvePreference(face); }
    void* WireEdgeAt(void* body, int i) override { return m_source.WireEdgeAt(body, i); }
    int NumberOfWireEdges(void* body) override { return m_source.NumberOfWireEdges(body); }
    void* WireVertexAt(void* body, int i) override { return m_source.WireVertexAt(body, i); }
    int NumberOfWireVertices(void* body) override { return m_source.NumberOfWireVertices(body); }
    void* DotVertexAt(void* body, int i) override { return m_source.DotVertexAt(body, i); }
    int NumberOfDotVertices(void* body) override { return m_source.NumberOfDotVertices(body); }
    /// The wrapped exporter's answer when it is a default exporter, the default's otherwise.
    bool IsSupplyingCorrectOrientations() override;

private:
    ZEMOBRepExporter& m_source;
};

/// A solid offered as a wire: its edges (the edge-of-body rows) are the wire edges, it has no
/// isolated points, and the body answers a wire body, not a solid. Any other body is offered
/// unchanged.
class ZEMOTopologyAsWire : public ZEMOBRepExporterWrapper {
public:
    using ZEMOBRepExporterWrapper::ZEMOBRepExporterWrapper;
    const char* GetName() const override { return "ZEMOTopologyAsWire"; }

    bool IsSolidBody(void*) override { return false; }
    bool IsWireBody(void* body) override { return source().IsSolidBody(body) || source().IsWireBody(body); }
    void* WireEdgeAt(void* body, int i) override
    {
        return source().IsSolidBody(body) ? source().EdgeOfBodyAt(body, i) : source().WireEdgeAt(body, i);
    }
    int NumberOfWireEdges(void* body) override
    {
        return source().IsSolidBody(body) ? source().NumberOfEdgesOfBody(body) : source().NumberOfWireEdges(body);
    }
    void* DotVertexAt(void* body, int i) override
    {
        return source().IsSolidBody(body) ? nullptr : source().DotVertexAt(body, i);
    }
    int NumberOfDotVertices(void* body) override
    {
        return source().IsSolidBody(body) ? 0 : source().NumberOfDotVertices(body);
    }
};

/// One body of another exporter offered alone: the body the host hands a translator as one
/// part of an assembly.
class ZEMOSingleBodyExporter : public ZEMOBRepExporterWrapper {
public:
    ZEMOSingleBodyExporter(ZEMOBRepExporter& source, void* body) : ZEMOBRepExporterWrapper(source), m_body(body) {}
    const char* GetName() const override { return "ZEMOSingleBodyExporter"; }
    int NumberOfBodies() override { return m_body ? 1 : 0; }
    void* BodyAt(int i) override { return i == 0 ? m_body : nullptr; }

private:
    void* m_body;
};
