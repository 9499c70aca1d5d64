// The "BRep" representation of a reader document: the host walks the document's bodies
// through it. Every row answers from the topology tags; the exporter holds none of its own.
//
// Topology pointers: each pointer handed out or taken is the address of a tag converted to
// IGES_EntityTag* (IGES_BodyTag for a body, IGES_LumpTag, IGES_ShellTag, IGES_FaceTag for a
// face or a trimmed face, IGES_LoopTag, IGES_CoedgeTag, IGES_EdgeTag for an edge or a wire
// edge, IGES_VertexTag for any vertex). The tag's owner keeps it alive; handing out a pointer
// adds no reference.
//
// The one thing the exporter keeps is the edge list of the body whose edges were asked last: a
// body gathers its edges from its shells on every call, and the host walks them by index, so
// that each walk would otherwise gather them once per edge. The topology of a read document
// does not change once read; the list holds its body, so that no other body can take its
// address meanwhile.
#pragma once

#include "IGES_BodyTag.h"
#include "ZEMOBRepExporter.h"

class IGES_DocumentTag;
class ZEMOIgesAttributeExporter;

class ZEMOIgesBRepExporter : public ZEMODefaultBRepExporter {
public:
    /// `document` is the reader IGES_DocumentTag; it is not owned.
    explicit ZEMOIgesBRepExporter(ZEMODocument& document);
    ~ZEMOIgesBRepExporter() override;
    const char* GetName() const override { return "ZEMOIgesBRepExporter"; }

    /// The host's reader options of this representation into the option document and the
    /// entity masks; 0.
    ZEMIResult SetOptions() override;
    /// The translator's default reader options added to `options`; 0.
    ZEMIResult AddDefaultOptions(ZEMOOptions* options) override;
    /// The document's full read (which reads only the first time); its result.
    ZEMIResult PreProcess() override;
    ZEMIResult GetAttributeExporter(ZEMOAttributeExporter*& exporter) override;

    int NumberOfBodies() override;
    void* BodyAt(int i) override;
    /// Bodies are not copied: always null.
    void* CopyBody(void* body) override;
    void TransformBody(void* body, const ZEMOMorph3D& morph) override;
    bool IsSolidBody(void* body) override;
    bool IsSheetBody(void* body) override;
    bool IsWireBody(void* body) override;
    bool IsPointBody(void* body) override;
    /// The DE line of the entity of the body's first trimmed face; 0 without trimmed faces.
    int BodyIdentifier(void* body) override;
    int NumberOfLumps(void* body) override;
    void* LumpAt(void* body, int i) override;
    int NumberOfFacesOfBody(void* body) override;
    void* FaceOfBodyAt(void* body, int i) override;
    void* EdgeOfBodyAt(void* body, int i) override;
    int NumberOfEdgesOfBody(void* body) override;

    void* ShellOfLumpAt(void* lump, int i) override;
    int NumberOfShellsOfLump(void* lump) override;
    bool IsLump(void* lump) override { return lump != nullptr; }
    void* FaceOfShellAt(void* shell, int i) override;
    int NumberOfFacesOfShell(void* shell) override;

    /// True for a null face.
    bool FaceSense(void* face) override;
    bool IsFaceFree(void* face) override;
    void* LoopOfFaceAt(void* face, int i) override;
    int NumberOfLoopsOfFace(void* face) override;
    void* EdgeOfFaceAt(void* face, int i) override;
    int NumberOfEdgesOfFace(void* face) override;
    Hb_Surface3Handle SurfaceOfFace(void* face) override;
    Hb_Span ParameterBoxOfFace(void* face) override;

    void* CoedgeOfLoopAt(void* loop, int i) override;
    int NumberOfCoedgesOfLoop(void* loop) override;
    /// True for a null loop.
    bool IsLoopDegenerate(void* loop) override;
    bool IsOuterLoop(void* loop) override;
    void* VertexOfDegenerateLoop(void* loop) override;
    void* FaceOfLoop(void* loop) override;

    bool CoedgeSense(void* coedge) override;
    void* EdgeOfCoedge(void* coedge) override;
    void* LoopOfCoedge(void* coedge) override;
    ZEMOCurve2DHandle PCurveOfCoedge(void* coedge) override;
    /// For a null coedge: end condition 0, both ends 0 and the knot tolerance.
    Hb_Domain CoedgeRange(void* coedge) override;
    void* PartnerCoedge(void* coedge) override;
    void* NextCoedge(void* coedge) override;
    void* PreviousCoedge(void* coedge) override;

    void* CoedgeOfEdgeAt(void* edge, int i) override;
    int NumberOfCoedgesOfEdge(void* edge) override;
    void* EdgeStartVertex(void* edge) override;
    void* EdgeEndVertex(void* edge) override;
    /// For a null edge the null coedge's range.
    Hb_Domain EdgeRange(void* edge) override;
    ZEMOCurve3DHandle CurveOfEdge(void* edge) override;
    ZEMOPoint3D PointOfVertex(void* vertex) override;
    void* EdgeAtVertex(void* vertex, int i) override;
    int NumberOfEdgesAtVertex(void* vertex) override;

    int NumberOfTrimFaces(void* body) override;
    void* TrimFaceAt(void* body, int i) override;
    /// The loop rows of a face, asked virtually.
    void* LoopOfTrimFaceAt(void* face, int i) override;
    int NumberOfLoopsOfTrimFace(void* face) override;
    /// 2 for a null face.
    int TrimCurvePreference(void* face) override;
    void* WireEdgeAt(void* body, int i) override;
    int NumberOfWireEdges(void* body) override;
    void* WireVertexAt(void* body, int i) override;
    int NumberOfWireVertices(void* body) override;
    void* DotVertexAt(void* body, int i) override;
    int NumberOfDotVertices(void* body) override;

private:
    /// The edges of `body` as EdgeOfBodyAt indexes them (IGES_BodyTag::getShellEdges).
    const ZEMODynamicArray<IGES_EdgeTagHandle>& edgesOf(void* body);

    IGES_DocumentTag* m_document;
    ZEMOIgesAttributeExporter* m_attributes;
    IGES_BodyTagHandle m_edgeBody;
    ZEMODynamicArray<IGES_EdgeTagHandle> m_bodyEdges;
};
