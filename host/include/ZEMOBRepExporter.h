// The host's B-rep walk over the bodies of a reading translator.
//
// A reading translator derives from ZEMODefaultBRepExporter and overrides the row operations
// (pure virtual in ZEMOBRepExporter): each takes and answers untyped topology pointers (a body,
// lump, shell, face, loop, coedge, edge or vertex of the translator) and answers a null
// pointer, 0 or false for a null pointer. The default exporter answers every other operation
// of the host (the kept operations) through those rows only, so a translator gets them for
// free.
//
// Conventions of the kept operations:
// - The vertices of a body, face or shell are the distinct start and end vertices of its edges
//   (and the vertices of its degenerate loops), each once, in the order first met: edges in
//   the rows' order, the start vertex before the end vertex. A solid's edges are its
//   edge-of-body rows, a sheet's those of its trimmed faces; a wire adds its wire vertices and
//   a point body its dot vertices. The vertex rows of a body are gathered once and kept while
//   the same body is asked with the same numbers of edges, faces, trimmed faces, wire edges,
//   wire vertices and dot vertices, so a walk over them is linear; a body must not change its
//   topology between two vertex rows without one of those numbers changing.
// - A coedge starts at its edge's start vertex when it runs with the edge, else at its end.
// - Material lies on the left of a coedge (looking down the face normal) when its loop's face
//   runs with its surface.
// - An edge's curve has the edge's sense when the curve at the low end of the edge's range is
//   no nearer the end vertex than the start vertex (a closed edge runs with its curve).
// - The host's walk by identifier wraps the same pointers in identifiers; it answers 0 and
//   sets its out-arguments, or kBRepNotGiven for an unusable identifier or an index out of
//   range.
// - The translator gives no local coordinate systems and no layer filters.
// - The envelope of a body (Hb_Region.h) is built at once from the rows: one region per face
//   of the body (its solid faces, then its trimmed faces) holding the face's surface and
//   parameter box and the face pointer as its progenitor identifier; one contour per loop of
//   the face, outer when the loop is outer; one jordon per coedge of the loop: the edge's
//   curve over the coedge's range (for a reversed coedge the curve at t is the edge's at -t,
//   the range being the edge's negated, so the piece runs from the coedge's start to its end),
//   the coedge's start and end vertex points, the face's surface, the coedge's parameter curve
//   and the coedge as the user pointer. Null topology gives an empty handle.
#pragma once

#include "Hb_Domain.h"
#include "Hb_Region.h"
#include "ZEMIResult.h"
#include "Hb_BaseSurface3.h"
#include "ZEMOBox.h"
#include "ZEMOCurve.h"
#include "ZEMODocument.h"
#include "ZEMORepresentation.h"
#include <vector>
#include "ZEMOGeom.h"
#include "ZEMOIdentifier.h"

class ZEMOAttributeExporter;

class ZEMOBRepExporter : public ZEMOExportRepresentation {
public:
    static constexpr int kBRepNotGiven = 0x1000001;

    explicit ZEMOBRepExporter(ZEMODocument& document) : ZEMOExportRepresentation(document, ZEMORepType_BRep) {}
    ~ZEMOBRepExporter() override = default;
    ZEMOBRepExporter(const ZEMOBRepExporter&) = delete;
    ZEMOBRepExporter& operator=(const ZEMOBRepExporter&) = delete;
    const char* GetName() const override { return "ZEMOBRepExporter"; }

    // The read: the reader options (SetOptions) and the defaults (AddDefaultOptions) come
    // first, then pre-process runs the translation before any walk.
    ZEMIResult PreProcess() override = 0;
    /// The translator's attribute exporter, owned by the exporter (null when it has none).
    virtual ZEMIResult GetAttributeExporter(ZEMOAttributeExporter*& exporter) = 0;

    // Bodies.
    virtual int NumberOfBodies() = 0;
    virtual void* BodyAt(int i) = 0;
    virtual void* CopyBody(void* body) = 0;
    virtual void TransformBody(void* body, const ZEMOMorph3D& morph) = 0;
    virtual bool IsSolidBody(void* body) = 0;
    virtual bool IsSheetBody(void* body) = 0;
    virtual bool IsWireBody(void* body) = 0;
    virtual bool IsPointBody(void* body) = 0;
    virtual int BodyIdentifier(void* body) = 0;
    virtual int NumberOfLumps(void* body) = 0;
    virtual void* LumpAt(void* body, int i) = 0;
    virtual int NumberOfFacesOfBody(void* body) = 0;
    virtual void* FaceOfBodyAt(void* body, int i) = 0;
    virtual void* EdgeOfBodyAt(void* body, int i) = 0;
    virtual int NumberOfEdgesOfBody(void* body) = 0;
    /// Body i as the host hands it out (BodyAt), its type recorded for the host's body-type
    /// query (ZEMOMILBody.h); null outside the bodies.
    void* GetBodyAt(int i);

    // Lumps and shells.
    virtual void* ShellOfLumpAt(void* lump, int i) = 0;
    virtual int NumberOfShellsOfLump(void* lump) = 0;
    virtual bool IsLump(void* lump) = 0;
    virtual void* FaceOfShellAt(void* shell, int i) = 0;
    virtual int NumberOfFacesOfShell(void* shell) = 0;

    // Faces.
    virtual bool FaceSense(void* face) = 0;
    virtual bool IsFaceFree(void* face) = 0;
    virtual void* LoopOfFaceAt(void* face, int i) = 0;
    virtual int NumberOfLoopsOfFace(void* face) = 0;
    virtual void* EdgeOfFaceAt(void* face, int i) = 0;
    virtual int NumberOfEdgesOfFace(void* face) = 0;
    virtual Hb_Surface3Handle SurfaceOfFace(void* face) = 0;
    virtual Hb_Span ParameterBoxOfFace(void* face) = 0;

    // Loops.
    virtual void* CoedgeOfLoopAt(void* loop, int i) = 0;
    virtual int NumberOfCoedgesOfLoop(void* loop) = 0;
    virtual bool IsLoopDegenerate(void* loop) = 0;
    virtual bool IsOuterLoop(void* loop) = 0;
    virtual void* VertexOfDegenerateLoop(void* loop) = 0;
    virtual void* FaceOfLoop(void* loop) = 0;

    // Coedges.
    virtual bool CoedgeSense(void* coedge) = 0;
    virtual void* EdgeOfCoedge(void* coedge) = 0;
    virtual void* LoopOfCoedge(void* coedge) = 0;
    virtual ZEMOCurve2DHandle PCurveOfCoedge(void* coedge) = 0;
    virtual Hb_Domain CoedgeRange(void* coedge) = 0;
    virtual void* PartnerCoedge(void* coedge) = 0;
    virtual void* NextCoedge(void* coedge) = 0;
    virtual void* PreviousCoedge(void* coedge) = 0;

    // Edges and vertices.
    virtual void* CoedgeOfEdgeAt(void* edge, int i) = 0;
    virtual int NumberOfCoedgesOfEdge(void* edge) = 0;
    virtual void* EdgeStartVertex(void* edge) = 0;
    virtual void* EdgeEndVertex(void* edge) = 0;
    virtual Hb_Domain EdgeRange(void* edge) = 0;
    virtual ZEMOCurve3DHandle CurveOfEdge(void* edge) = 0;
    virtual ZEMOPoint3D PointOfVertex(void* vertex) = 0;
    virtual void* EdgeAtVertex(void* vertex, int i) = 0;
    virtual int NumberOfEdgesAtVertex(void* vertex) = 0;

    // Sheets, wires and points.
    virtual int NumberOfTrimFaces(void* body) = 0;
    virtual void* TrimFaceAt(void* body, int i) = 0;
    virtual void* LoopOfTrimFaceAt(void* face, int i) = 0;
    virtual int NumberOfLoopsOfTrimFace(void* face) = 0;
    virtual int TrimCurvePreference(void* face) = 0;
    virtual void* WireEdgeAt(void* body, int i) = 0;
    virtual int NumberOfWireEdges(void* body) = 0;
    virtual void* WireVertexAt(void* body, int i) = 0;
    virtual int NumberOfWireVertices(void* body) = 0;
    virtual void* DotVertexAt(void* body, int i) = 0;
    virtual int NumberOfDotVertices(void* body) = 0;

    /// Every operation the translator does not support.
    virtual ZEMIResult NotSupported() { return kBRepNotGiven; }
};

class ZEMODefaultBRepExporter : public ZEMOBRepExporter {
public:
    using ZEMOBRepExporter::ZEMOBRepExporter;
    const char* GetName() const override { return "ZEMODefaultBRepExporter"; }

    // Bodies.
    virtual ZEMIResult GetNumberOfBodies(int& count);
    /// Extends `box` by every vertex of the body; kBRepNotGiven (box untouched) for a null
    /// body or one without vertices.
    virtual ZEMIResult GetBoundingBox(void* body, ZEMOBox3D& box);
    /// Extends `box` by the vertices of the lump's shells.
    virtual ZEMIResult GetBoundingBoxOfLump(void* lump, ZEMOBox3D& box);
    virtual void* GetVertexFromBodyAt(void* body, int i);
    virtual int GetNumberOfVerticesFromBody(void* body);
    /// The degenerate loops (single-vertex loops) of the body's faces.
    virtual void* GetIsolatedLoopFromBodyAt(void* body, int i);
    virtual int GetNumberOfIsolatedLoopsFromBody(void* body);

    // Shells and faces.
    virtual void* GetEdgeFromShellAt(void* shell, int i);
    virtual int GetNumberOfEdgesFromShell(void* shell);
    virtual bool IsMaterialOnLeft(void* coedge);
    virtual void* GetVertexFromFaceAt(void* face, int i);
    virtual int GetNumberOfVerticesFromFace(void* face);
    /// The face's surface and its parameter box; an empty handle and span for a null face.
    virtual Hb_Surface3Handle GetWrappedSurface2(void* face, Hb_Span& box);

    // Coedges and edges.
    virtual void* GetCoedgeStartVertex(void* coedge);
    virtual void* GetCoedgeEndVertex(void* coedge);
    virtual bool HasCurveSameSense(void* edge);
    virtual void* GetTrimCoedgeFromLoopAt(void* loop, int i);
    virtual int GetNumberOfTrimCoedgesFromLoop(void* loop);

    // Wires.
    virtual ZEMOCurve3DHandle GetWrappedCurveFromWireEdge(void* edge);
    virtual Hb_Domain GetWireEdgeDomain(void* edge);
    virtual ZEMOPoint3D GetPointFromWireVertex(void* vertex);
    virtual void* GetEdgeFromWireVertexAt(void* vertex, int i);
    virtual int GetNumberOfEdgesFromWireVertex(void* vertex);
    virtual void* GetWireEdgeStartVertex(void* edge);
    virtual void* GetWireEdgeEndVertex(void* edge);
    virtual bool IsSupplyingCorrectOrientations() { return true; }

    // The envelope view (see the header comment).
    virtual Hb_EnvelopeHandle GetEnvelopeFromBody(void* body);
    virtual Hb_RegionHandle GetRegionFromFace(void* face);
    virtual Hb_ContourHandle GetContourFromLoop(void* loop);
    virtual Hb_JordonHandle GetJordonFromCoedge(void* coedge);
    /// The edge's curve over the edge's range (an empty arc for a null edge).
    virtual Hb_Arc3 GetArcFromEdge(void* edge);
    /// The wire edge's curve over its domain (an empty arc for a null edge).
    virtual Hb_Arc3 GetArcFromWireEdge(void* edge);

    // Local coordinate systems and layer filters: none.
    virtual int GetNumberOfLocalCoordinateSystems() { return 0; }
    virtual void* GetLocalCoordinateSystemAt(int) { return nullptr; }
    virtual ZEMIResult GetMorphFromLocalCoordinateSystem(void*, ZEMOMorph3D&) { return kBRepNotGiven; }
    virtual ZEMIResult GetStateFromLocalCoordinateSystem(void*, bool&) { return kBRepNotGiven; }
    virtual int GetNumberLayerFilters() { return 0; }
    virtual ZEMIResult GetIthLayerFilter(int, int&) { return kBRepNotGiven; }
    virtual ZEMIResult GetCurrentLayer(int&) { return kBRepNotGiven; }
    /// The exporter gives no separate geometry exporter.
    virtual void* GetGeometryExporter() { return nullptr; }
    virtual bool SupportsProperBRepAPI() { return true; }
    /// Iso-parameter lines are not given.
    virtual ZEMIResult GetIsoParameterLinesDataFromFace(void*) { return kBRepNotGiven; }

    // The walk by identifier. Each identifier this exporter hands out holds the row's pointer,
    // the type text of its kind (kBodyType ... kVertexType) and this exporter; an identifier
    // without an object, of another kind or from another representation is refused with
    // kBRepNotGiven and the out-arguments are left.
    static constexpr const char* kBodyType = "Body";
    static constexpr const char* kLumpType = "Lump";
    static constexpr const char* kShellType = "Shell";
    static constexpr const char* kFaceType = "Face";
    static constexpr const char* kLoopType = "Loop";
    static constexpr const char* kCoedgeType = "Coedge";
    static constexpr const char* kEdgeType = "Edge";
    static constexpr const char* kVertexType = "Vertex";
    virtual ZEMIResult GetBody(int i, ZEMOIdentifier& body);
    virtual ZEMIResult GetNumberOfLumps(const ZEMOIdentifier& body, int& count);
    virtual ZEMIResult GetLump(const ZEMOIdentifier& body, int i, ZEMOIdentifier& lump);
    virtual ZEMIResult GetNumberOfShells(const ZEMOIdentifier& lump, int& count);
    virtual ZEMIResult GetShell(const ZEMOIdentifier& lump, int i, ZEMOIdentifier& shell);
    virtual ZEMIResult GetNumberOfFaces(const ZEMOIdentifier& shell, int& count);
    virtual ZEMIResult GetFace(const ZEMOIdentifier& shell, int i, ZEMOIdentifier& face);
    virtual ZEMIResult GetNumberOfLoops(const ZEMOIdentifier& face, int& count);
    virtual ZEMIResult GetLoop(const ZEMOIdentifier& face, int i, ZEMOIdentifier& loop);
    virtual ZEMIResult GetNumberOfCoedges(const ZEMOIdentifier& loop, int& count);
    virtual ZEMIResult GetCoedge(const ZEMOIdentifier& loop, int i, ZEMOIdentifier& coedge);
    virtual ZEMIResult GetEdge(const ZEMOIdentifier& coedge, ZEMOIdentifier& edge);
    virtual ZEMIResult GetCoedgeDirection(const ZEMOIdentifier& coedge, bool& forward);
    virtual ZEMIResult GetEdgeVertices(const ZEMOIdentifier& edge, ZEMOIdentifier& start, ZEMOIdentifier& end);
    virtual ZEMIResult GetFaceSurface(const ZEMOIdentifier& face, Hb_Surface3Handle& surface);
    virtual ZEMIResult GetFaceOrientation(const ZEMOIdentifier& face, bool& forward);
    virtual ZEMIResult GetEdgeCurve(const ZEMOIdentifier& edge, ZEMOCurve3DHandle& curve);
    virtual ZEMIResult GetEdgeDirection(const ZEMOIdentifier& edge, bool& sameSense);
    virtual ZEMIResult GetVertexPoint(const ZEMOIdentifier& vertex, ZEMOPoint3D& point);

private:
    /// The object of `id` when it is of `type` and from this exporter, else null.
    void* objectOf(const ZEMOIdentifier& id, const char* type) const;
    /// Sets `out` to an identifier of `object` of `type` (answer 0); kBRepNotGiven for null.
    ZEMIResult give(void* object, const char* type, ZEMOIdentifier& out);
    /// The count row `rows` of the object of `id` (of `type`) into `count`.
    ZEMIResult countOf(const ZEMOIdentifier& id, const char* type, int (ZEMOBRepExporter::*rows)(void*), int& count);
    // The edges of a body (its solid rows or its trimmed faces' edges), each once.
    std::vector<void*> bodyEdges(void* body);
    std::vector<void*> bodyVertices(void* body);
    /// The body's vertices as the vertex rows answer them (see the header comment).
    const std::vector<void*>& vertexRows(void* body);
    std::vector<void*> isolatedLoops(void* body);
    std::vector<void*> faceVertices(void* face);
    std::vector<void*> shellEdges(void* shell);

    // The vertex rows of the body asked last and the row counts they were made from.
    void* m_vertexBody = nullptr;
    std::vector<int> m_vertexStamp;
    std::vector<void*> m_vertexRows;
};
