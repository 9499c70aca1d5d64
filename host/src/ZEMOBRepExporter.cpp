#include "ZEMOBRepExporter.h"

#include <algorithm>

namespace {

void addOnce(std::vector<void*>& list, void* item)
{
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

void* itemAt(const std::vector<void*>& list, int i)
{
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : nullptr;
}

/// Answers 0 with `out` set to `value` when `given`, else kBRepNotGiven with `out` untouched.
template <class T, class V>
ZEMIResult answer(bool given, T& out, const V& value)
{
    if (!given)
        return ZEMOBRepExporter::kBRepNotGiven;
    out = value;
    return 0;
}

} // namespace

std::vector<void*> ZEMODefaultBRepExporter::bodyEdges(void* body)
{
    std::vector<void*> edges;
    if (!body)
        return edges;
    for (int i = 0; i < NumberOfEdgesOfBody(body); ++i)
        addOnce(edges, EdgeOfBodyAt(body, i));
    for (int f = 0; f < NumberOfTrimFaces(body); ++f) {
        void* face = TrimFaceAt(body, f);
        for (int i = 0; i < NumberOfEdgesOfFace(face); ++i)
            addOnce(edges, EdgeOfFaceAt(face, i));
    }
    return edges;
}

std::vector<void*> ZEMODefaultBRepExporter::faceVertices(void* face)
{
    std::vector<void*> vertices;
    for (int i = 0; i < NumberOfEdgesOfFace(face); ++i) {
        void* edge = EdgeOfFaceAt(face, i);
        addOnce(vertices, EdgeStartVertex(edge));
        addOnce(vertices, EdgeEndVertex(edge));
    }
    for (int i = 0; i < NumberOfLoopsOfFace(face); ++i) {
        void* loop = LoopOfFaceAt(face, i);
        if (loop && IsLoopDegenerate(loop))
            addOnce(vertices, VertexOfDegenerateLoop(loop));
    }
    return vertices;
}

std::vector<void*> ZEMODefaultBRepExporter::bodyVertices(void* body)
{
    std::vector<void*> vertices;
    if (!body)
        return vertices;
    for (void* edge : bodyEdges(body)) {
        addOnce(vertices, EdgeStartVertex(edge));
        addOnce(vertices, EdgeEndVertex(edge));
    }
    // Vertices of degenerate loops belong to no edge.
    for (int i = 0; i < GetNumberOfIsolatedLoopsFromBody(body); ++i)
        addOnce(vertices, VertexOfDegenerateLoop(GetIsolatedLoopFromBodyAt(body, i)));
    for (int i = 0; i < NumberOfWireVertices(body); ++i)
        addOnce(vertices, WireVertexAt(body, i));
    for (int i = 0; i < NumberOfWireEdges(body); ++i) {
        void* edge = WireEdgeAt(body, i);
        addOnce(vertices, EdgeStartVertex(edge));
        addOnce(vertices, EdgeEndVertex(edge));
    }
    for (int i = 0; i < NumberOfDotVertices(body); ++i)
        addOnce(vertices, DotVertexAt(body, i));
    return vertices;
}

std::vector<void*> ZEMODefaultBRepExporter::shellEdges(void* shell)
{
    std::vector<void*> edges;
    for (int f = 0; f < NumberOfFacesOfShell(shell); ++f) {
        void* face = FaceOfShellAt(shell, f);
        for (int i = 0; i < NumberOfEdgesOfFace(face); ++i)
            addOnce(edges, EdgeOfFaceAt(face, i));
    }
    return edges;
}

ZEMIResult ZEMODefaultBRepExporter::GetNumberOfBodies(int& count)
{
    count = NumberOfBodies();
    return 0;
}

ZEMIResult ZEMODefaultBRepExporter::GetBoundingBox(void* body, ZEMOBox3D& box)
{
    const std::vector<void*> vertices = bodyVertices(body);
    if (vertices.empty())
        return kBRepNotGiven;
    for (void* v : vertices)
        box.Add(PointOfVertex(v));
    return 0;
}

ZEMIResult ZEMODefaultBRepExporter::GetBoundingBoxOfLump(void* lump, ZEMOBox3D& box)
{
    std::vector<void*> vertices;
    for (int s = 0; s < NumberOfShellsOfLump(lump); ++s)
        for (void* edge : shellEdges(ShellOfLumpAt(lump, s))) {
            addOnce(vertices, EdgeStartVertex(edge));
            addOnce(vertices, EdgeEndVertex(edge));
        }
    if (vertices.empty())
        return kBRepNotGiven;
    for (void* v : vertices)
        box.Add(PointOfVertex(v));
    return 0;
}

void* ZEMODefaultBRepExporter::GetVertexFromBodyAt(void* body, int i) { return itemAt(bodyVertices(body), i); }
int ZEMODefaultBRepExporter::GetNumberOfVerticesFromBody(void* body) { return static_cast<int>(bodyVertices(body).size()); }

void* ZEMODefaultBRepExporter::GetIsolatedLoopFromBodyAt(void* body, int i)
{
    int seen = 0;
    for (int f = 0; body && f < NumberOfFacesOfBody(body) + NumberOfTrimFaces(body); ++f) {
        const int solidFaces = NumberOfFacesOfBody(body);
        void* face = f < solidFaces ? FaceOfBodyAt(body, f) : TrimFaceAt(body, f - solidFaces);
        for (int l = 0; l < NumberOfLoopsOfFace(face); ++l) {
            void* loop = LoopOfFaceAt(face, l);
            if (loop && IsLoopDegenerate(loop) && VertexOfDegenerateLoop(loop) && seen++ == i)
                return loop;
        }
    }
    return nullptr;
}

int ZEMODefaultBRepExporter::GetNumberOfIsolatedLoopsFromBody(void* body)
{
    int n = 0;
    while (GetIsolatedLoopFromBodyAt(body, n))
        ++n;
    return n;
}

void* ZEMODefaultBRepExporter::GetEdgeFromShellAt(void* shell, int i) { return itemAt(shellEdges(shell), i); }
int ZEMODefaultBRepExporter::GetNumberOfEdgesFromShell(void* shell) { return static_cast<int>(shellEdges(shell).size()); }

bool ZEMODefaultBRepExporter::IsMaterialOnLeft(void* coedge)
{
    void* face = coedge ? FaceOfLoop(LoopOfCoedge(coedge)) : nullptr;
    return face && FaceSense(face);
}

void* ZEMODefaultBRepExporter::GetVertexFromFaceAt(void* face, int i) { return itemAt(faceVertices(face), i); }
int ZEMODefaultBRepExporter::GetNumberOfVerticesFromFace(void* face) { return static_cast<int>(faceVertices(face).size()); }

Hb_Surface3Handle ZEMODefaultBRepExporter::GetWrappedSurface2(void* face, Hb_Span& box)
{
    box = ParameterBoxOfFace(face);
    return SurfaceOfFace(face);
}

void* ZEMODefaultBRepExporter::GetCoedgeStartVertex(void* coedge)
{
    void* edge = EdgeOfCoedge(coedge);
    return CoedgeSense(coedge) ? EdgeStartVertex(edge) : EdgeEndVertex(edge);
}

void* ZEMODefaultBRepExporter::GetCoedgeEndVertex(void* coedge)
{
    void* edge = EdgeOfCoedge(coedge);
    return CoedgeSense(coedge) ? EdgeEndVertex(edge) : EdgeStartVertex(edge);
}

bool ZEMODefaultBRepExporter::HasCurveSameSense(void* edge)
{
    const ZEMOCurve3DHandle curve = CurveOfEdge(edge);
    void* start = EdgeStartVertex(edge);
    void* end = EdgeEndVertex(edge);
    if (!curve.IsValid() || !start || !end || start == end)
        return true;
    const ZEMOPoint3D first = curve->eval(EdgeRange(edge).low());
    return (first - PointOfVertex(start)).Length() <= (first - PointOfVertex(end)).Length();
}

void* ZEMODefaultBRepExporter::GetTrimCoedgeFromLoopAt(void* loop, int i) { return CoedgeOfLoopAt(loop, i); }
int ZEMODefaultBRepExporter::GetNumberOfTrimCoedgesFromLoop(void* loop) { return NumberOfCoedgesOfLoop(loop); }

ZEMOCurve3DHandle ZEMODefaultBRepExporter::GetWrappedCurveFromWireEdge(void* edge) { return CurveOfEdge(edge); }
Hb_Domain ZEMODefaultBRepExporter::GetWireEdgeDomain(void* edge) { return EdgeRange(edge); }
ZEMOPoint3D ZEMODefaultBRepExporter::GetPointFromWireVertex(void* vertex) { return PointOfVertex(vertex); }
void* ZEMODefaultBRepExporter::GetEdgeFromWireVertexAt(void* vertex, int i) { return EdgeAtVertex(vertex, i); }
int ZEMODefaultBRepExporter::GetNumberOfEdgesFromWireVertex(void* vertex) { return NumberOfEdgesAtVertex(vertex); }
void* ZEMODefaultBRepExporter::GetWireEdgeStartVertex(void* edge) { return EdgeStartVertex(edge); }
void* ZEMODefaultBRepExporter::GetWireEdgeEndVertex(void* edge) { return EdgeEndVertex(edge); }

ZEMIResult ZEMODefaultBRepExporter::GetBody(int i, void*& body)
{
    void* b = BodyAt(i);
    return answer(b != nullptr, body, b);
}

ZEMIResult ZEMODefaultBRepExporter::GetNumberOfLumps(void* body, int& count) { return answer(body != nullptr, count, NumberOfLumps(body)); }

ZEMIResult ZEMODefaultBRepExporter::GetLump(void* body, int i, void*& lump)
{
    void* l = LumpAt(body, i);
    return answer(l != nullptr, lump, l);
}

ZEMIResult ZEMODefaultBRepExporter::GetNumberOfShells(void* lump, int& count) { return answer(lump != nullptr, count, NumberOfShellsOfLump(lump)); }

ZEMIResult ZEMODefaultBRepExporter::GetShell(void* lump, int i, void*& shell)
{
    void* s = ShellOfLumpAt(lump, i);
    return answer(s != nullptr, shell, s);
}

ZEMIResult ZEMODefaultBRepExporter::GetNumberOfFaces(void* shell, int& count) { return answer(shell != nullptr, count, NumberOfFacesOfShell(shell)); }

ZEMIResult ZEMODefaultBRepExporter::GetFace(void* shell, int i, void*& face)
{
    void* f = FaceOfShellAt(shell, i);
    return answer(f != nullptr, face, f);
}

ZEMIResult ZEMODefaultBRepExporter::GetNumberOfLoops(void* face, int& count) { return answer(face != nullptr, count, NumberOfLoopsOfFace(face)); }

ZEMIResult ZEMODefaultBRepExporter::GetLoop(void* face, int i, void*& loop)
{
    void* l = LoopOfFaceAt(face, i);
    return answer(l != nullptr, loop, l);
}

ZEMIResult ZEMODefaultBRepExporter::GetNumberOfCoedges(void* loop, int& count) { return answer(loop != nullptr, count, NumberOfCoedgesOfLoop(loop)); }

ZEMIResult ZEMODefaultBRepExporter::GetCoedge(void* loop, int i, void*& coedge)
{
    void* c = CoedgeOfLoopAt(loop, i);
    return answer(c != nullptr, coedge, c);
}

ZEMIResult ZEMODefaultBRepExporter::GetEdge(void* coedge, void*& edge)
{
    void* e = EdgeOfCoedge(coedge);
    return answer(e != nullptr, edge, e);
}

ZEMIResult ZEMODefaultBRepExporter::GetCoedgeDirection(void* coedge, bool& forward) { return answer(coedge != nullptr, forward, CoedgeSense(coedge)); }

ZEMIResult ZEMODefaultBRepExporter::GetEdgeVertices(void* edge, void*& start, void*& end)
{
    if (!edge)
        return kBRepNotGiven;
    start = EdgeStartVertex(edge);
    end = EdgeEndVertex(edge);
    return 0;
}

ZEMIResult ZEMODefaultBRepExporter::GetFaceSurface(void* face, Hb_Surface3Handle& surface)
{
    const Hb_Surface3Handle s = SurfaceOfFace(face);
    return answer(s.IsValid(), surface, s);
}

ZEMIResult ZEMODefaultBRepExporter::GetFaceOrientation(void* face, bool& forward) { return answer(face != nullptr, forward, FaceSense(face)); }

ZEMIResult ZEMODefaultBRepExporter::GetEdgeCurve(void* edge, ZEMOCurve3DHandle& curve)
{
    const ZEMOCurve3DHandle c = CurveOfEdge(edge);
    return answer(c.IsValid(), curve, c);
}

ZEMIResult ZEMODefaultBRepExporter::GetEdgeDirection(void* edge, bool& sameSense) { return answer(edge != nullptr, sameSense, HasCurveSameSense(edge)); }

ZEMIResult ZEMODefaultBRepExporter::GetVertexPoint(void* vertex, ZEMOPoint3D& point) { return answer(vertex != nullptr, point, PointOfVertex(vertex)); }
