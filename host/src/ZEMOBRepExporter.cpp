/*
 * Derives geometry objects, distinct edge and vertex lists and an identifier-based interface from
 * a set of primitive queries on untyped topology pointers. Conversion runs downward, from body to
 * face to loop to coedge, each level collecting what the level below returns. The identifier
 * methods first check that an identifier belongs to this exporter and has the right type, then
 * call the same primitives. Body vertices are cached for the body last asked about; the other
 * lists are rebuilt on each call.
 */
#include "ZEMOBRepExporter.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

/// Topology pointers in the order first met, each once (null ones left out).
class Distinct {
public:
    void add(void* item)
    {
        // insert tells in second whether the pointer was new, so adding a, b, a and null leaves
        // the list at a, b.
        if (item && m_seen.insert(item).second)
            list.push_back(item);
    }
    std::vector<void*> list;

private:
    // Serves only the membership test; a hash set has no dependable order, hence the separate
    // list.
    std::unordered_set<void*> m_seen;
};

// Any index outside the list gives null. The sign is tested before the cast, which would turn -1
// into a huge index.
void* itemAt(const std::vector<void*>& list, int i)
{
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : nullptr;
}

/// Answers 0 with `out` set to `value` when `given`, else kBRepNotGiven with `out` untouched.
template <class T, class V>
ZEMIResult answer(bool given, T& out, const V& value)
{
    // The caller's value expression has been evaluated by now, even when given is false.
    // GetCoedgeDirection, for instance, calls CoedgeSense with null for a refused identifier, so
    // such primitives must accept null.
    if (!given)
        return ZEMOBRepExporter::kBRepNotGiven;
    out = value;
    return 0;
}

/// Adds make(0) ... make(count - 1) to `list`, skipping empty handles.
template <class H, class Make>
void addEach(ZEMODynamicArray<H>& list, int count, Make make)
{
    // A skipped handle closes the gap: if make(1) of three is empty, items 0 and 2 end up at
    // positions 0 and 1. Positions in the list therefore need not match topology indices.
    for (int i = 0; i < count; ++i)
        if (const H item = make(i))
            list.Add(item);
}

} // namespace

Hb_EnvelopeHandle ZEMODefaultBRepExporter::GetEnvelopeFromBody(void* body)
{
    if (!body)
        return Hb_EnvelopeHandle();
    ZEMODynamicArray<Hb_RegionHandle> regions;
    // A null face gives an empty region, which addEach drops. The body's own faces come before the
    // trim faces.
    addEach(regions, NumberOfFacesOfBody(body), [&](int i) { return GetRegionFromFace(FaceOfBodyAt(body, i)); });
    addEach(regions, NumberOfTrimFaces(body), [&](int i) { return GetRegionFromFace(TrimFaceAt(body, i)); });
    return Hb_EnvelopeHandle(new Hb_GivenEnvelope(regions));
}

Hb_RegionHandle ZEMODefaultBRepExporter::GetRegionFromFace(void* face)
{
    if (!face)
        return Hb_RegionHandle();
    ZEMODynamicArray<Hb_ContourHandle> contours;
    addEach(contours, NumberOfLoopsOfFace(face), [&](int i) { return GetContourFromLoop(LoopOfFaceAt(face, i)); });
    Hb_Span span;
    // Fills span as well as returning the surface, so it has to run before the region is built
    // from both.
    const Hb_Surface3Handle surface = GetWrappedSurface2(face, span);
    const Hb_RegionHandle region(new Hb_GivenRegion(surface, span, contours));
    // The face's address becomes the region's id, which ties the region to its face for as long as
    // that pointer stays in use.
    region->setProgenitorId(reinterpret_cast<std::uintptr_t>(face));
    return region;
}

// Keeps the coedges in loop order. A loop without coedges still gives a contour, with an empty
// list, and not an empty handle.
Hb_ContourHandle ZEMODefaultBRepExporter::GetContourFromLoop(void* loop)
{
    if (!loop)
        return Hb_ContourHandle();
    ZEMODynamicArray<Hb_JordonHandle> jordons;
    addEach(jordons, NumberOfCoedgesOfLoop(loop), [&](int i) { return GetJordonFromCoedge(CoedgeOfLoopAt(loop, i)); });
    return Hb_ContourHandle(new Hb_GivenContour(jordons, IsOuterLoop(loop)));
}

// Bundles the curve in the coedge's direction with its range, end points, surface and parameter
// curve.
Hb_JordonHandle ZEMODefaultBRepExporter::GetJordonFromCoedge(void* coedge)
{
    if (!coedge)
        return Hb_JordonHandle();
    ZEMOCurve3DHandle curve = CurveOfEdge(EdgeOfCoedge(coedge));
    // For a coedge that runs against its edge, negating the map's scale reverses the curve: with
    // scale 1 and offset 0 the new map takes 3 to -3. The range passed below has to be in that
    // reversed parameter. A new curve is made, so the edge's own handle stays as it is.
    if (curve && !CoedgeSense(coedge))
        curve = ZEMOCurve3D::Make(curve->getBase(), Hb_LinMap(-curve->getMap().scale(), curve->getMap().offset()));
    void* start = GetCoedgeStartVertex(coedge);
    void* end = GetCoedgeEndVertex(coedge);
    void* face = FaceOfLoop(LoopOfCoedge(coedge));
    // A missing vertex becomes a default point and a missing face an empty surface, so the object
    // is built in either case.
    return Hb_JordonHandle(new Hb_Jordon(curve, CoedgeRange(coedge), start ? PointOfVertex(start) : ZEMOPoint3D(),
                                         end ? PointOfVertex(end) : ZEMOPoint3D(), face ? SurfaceOfFace(face) : Hb_Surface3Handle(),
                                         PCurveOfCoedge(coedge), coedge));
}

Hb_Arc3 ZEMODefaultBRepExporter::GetArcFromEdge(void* edge)
{
    return edge ? Hb_Arc3(CurveOfEdge(edge), EdgeRange(edge)) : Hb_Arc3();
}

// Goes through the wire-edge accessors, which here answer with the same curve and range as for an
// ordinary edge.
Hb_Arc3 ZEMODefaultBRepExporter::GetArcFromWireEdge(void* edge)
{
    return edge ? Hb_Arc3(GetWrappedCurveFromWireEdge(edge), GetWireEdgeDomain(edge)) : Hb_Arc3();
}

// Lists the body's own edges first, then those of the trim faces not met before. Wire edges are
// not included; bodyVertices handles them itself.
std::vector<void*> ZEMODefaultBRepExporter::bodyEdges(void* body)
{
    Distinct edges;
    if (!body)
        return edges.list;
    const int count = NumberOfEdgesOfBody(body);
    for (int i = 0; i < count; ++i)
        edges.add(EdgeOfBodyAt(body, i));
    for (int f = 0; f < NumberOfTrimFaces(body); ++f) {
        void* face = TrimFaceAt(body, f);
        for (int i = 0; i < NumberOfEdgesOfFace(face); ++i)
            edges.add(EdgeOfFaceAt(face, i));
    }
    return edges.list;
}

// Takes both ends of each edge in turn, so edges ab, bc, ca give a, b, c. Degenerate loops come
// last, as their vertex may not be the end of an edge.
std::vector<void*> ZEMODefaultBRepExporter::faceVertices(void* face)
{
    Distinct vertices;
    for (int i = 0; i < NumberOfEdgesOfFace(face); ++i) {
        void* edge = EdgeOfFaceAt(face, i);
        vertices.add(EdgeStartVertex(edge));
        vertices.add(EdgeEndVertex(edge));
    }
    for (int i = 0; i < NumberOfLoopsOfFace(face); ++i) {
        void* loop = LoopOfFaceAt(face, i);
        if (loop && IsLoopDegenerate(loop))
            vertices.add(VertexOfDegenerateLoop(loop));
    }
    return vertices.list;
}

// The order of these steps fixes the index by which GetVertexFromBodyAt finds a vertex, so
// reordering them renumbers the vertices.
std::vector<void*> ZEMODefaultBRepExporter::bodyVertices(void* body)
{
    Distinct vertices;
    if (!body)
        return vertices.list;
    for (void* edge : bodyEdges(body)) {
        vertices.add(EdgeStartVertex(edge));
        vertices.add(EdgeEndVertex(edge));
    }
    // Vertices of degenerate loops belong to no edge.
    for (void* loop : isolatedLoops(body))
        vertices.add(VertexOfDegenerateLoop(loop));
    // Wire vertices come before the ends of wire edges; a vertex found both ways keeps its first
    // place.
    for (int i = 0; i < NumberOfWireVertices(body); ++i)
        vertices.add(WireVertexAt(body, i));
    for (int i = 0; i < NumberOfWireEdges(body); ++i) {
        void* edge = WireEdgeAt(body, i);
        vertices.add(EdgeStartVertex(edge));
        vertices.add(EdgeEndVertex(edge));
    }
    for (int i = 0; i < NumberOfDotVertices(body); ++i)
        vertices.add(DotVertexAt(body, i));
    return vertices.list;
}

// An edge shared by two faces is listed once: a cube's 6 faces visit 24 edges and leave 12.
std::vector<void*> ZEMODefaultBRepExporter::shellEdges(void* shell)
{
    Distinct edges;
    for (int f = 0; f < NumberOfFacesOfShell(shell); ++f) {
        void* face = FaceOfShellAt(shell, f);
        for (int i = 0; i < NumberOfEdgesOfFace(face); ++i)
            edges.add(EdgeOfFaceAt(face, i));
    }
    return edges.list;
}

ZEMIResult ZEMODefaultBRepExporter::GetNumberOfBodies(int& count)
{
    count = NumberOfBodies();
    return 0;
}

// Grows the box from vertex points alone. The box is not reset first, so a caller can gather
// several bodies in one; without vertices it stays untouched and the answer is kBRepNotGiven.
ZEMIResult ZEMODefaultBRepExporter::GetBoundingBox(void* body, ZEMOBox3D& box)
{
    const std::vector<void*> vertices = bodyVertices(body);
    if (vertices.empty())
        return kBRepNotGiven;
    for (void* v : vertices)
        box.Add(PointOfVertex(v));
    return 0;
}

// Uses only the ends of edges in the lump's shells, and adds to the caller's box as GetBoundingBox
// does.
ZEMIResult ZEMODefaultBRepExporter::GetBoundingBoxOfLump(void* lump, ZEMOBox3D& box)
{
    Distinct vertices;
    for (int s = 0; s < NumberOfShellsOfLump(lump); ++s)
        for (void* edge : shellEdges(ShellOfLumpAt(lump, s))) {
            vertices.add(EdgeStartVertex(edge));
            vertices.add(EdgeEndVertex(edge));
        }
    if (vertices.list.empty())
        return kBRepNotGiven;
    for (void* v : vertices.list)
        box.Add(PointOfVertex(v));
    return 0;
}

// Spares a loop over GetVertexFromBodyAt from collecting all vertices again for each index. The
// reference is to the cache itself, so a call for another body replaces what it shows; copy the
// rows to keep them.
const std::vector<void*>& ZEMODefaultBRepExporter::vertexRows(void* body)
{
    // Together with the body pointer these six counts form the cache key; a difference in any of
    // them causes a rebuild.
    const std::vector<int> stamp = {NumberOfEdgesOfBody(body), NumberOfFacesOfBody(body), NumberOfTrimFaces(body),
                                    NumberOfWireEdges(body),   NumberOfWireVertices(body), NumberOfDotVertices(body)};
    if (body != m_vertexBody || stamp != m_vertexStamp) {
        // The rows are replaced before the key, so an exception while collecting leaves the old
        // rows with their old key.
        m_vertexRows = bodyVertices(body);
        m_vertexBody = body;
        m_vertexStamp = stamp;
    }
    return m_vertexRows;
}

void* ZEMODefaultBRepExporter::GetVertexFromBodyAt(void* body, int i) { return itemAt(vertexRows(body), i); }
int ZEMODefaultBRepExporter::GetNumberOfVerticesFromBody(void* body) { return static_cast<int>(vertexRows(body).size()); }

// Finds degenerate loops that have a vertex, on the body's own faces and on its trim faces.
std::vector<void*> ZEMODefaultBRepExporter::isolatedLoops(void* body)
{
    std::vector<void*> loops;
    if (!body)
        return loops;
    const int solidFaces = NumberOfFacesOfBody(body);
    const int faces = solidFaces + NumberOfTrimFaces(body);
    for (int f = 0; f < faces; ++f) {
        // One index runs over both groups: with 6 solid faces, f = 7 is trim face 1.
        void* face = f < solidFaces ? FaceOfBodyAt(body, f) : TrimFaceAt(body, f - solidFaces);
        for (int l = 0; l < NumberOfLoopsOfFace(face); ++l) {
            void* loop = LoopOfFaceAt(face, l);
            if (loop && IsLoopDegenerate(loop) && VertexOfDegenerateLoop(loop))
                loops.push_back(loop);
        }
    }
    return loops;
}

// Walks all faces again for each call, so the cost of fetching every loop this way grows with the
// square of their number.
void* ZEMODefaultBRepExporter::GetIsolatedLoopFromBodyAt(void* body, int i) { return itemAt(isolatedLoops(body), i); }
int ZEMODefaultBRepExporter::GetNumberOfIsolatedLoopsFromBody(void* body) { return static_cast<int>(isolatedLoops(body).size()); }

void* ZEMODefaultBRepExporter::GetEdgeFromShellAt(void* shell, int i) { return itemAt(shellEdges(shell), i); }
int ZEMODefaultBRepExporter::GetNumberOfEdgesFromShell(void* shell) { return static_cast<int>(shellEdges(shell).size()); }

// The answer is the sense of the face that owns the coedge's loop; the coedge's own sense plays no
// part. Without a coedge or face it is false.
bool ZEMODefaultBRepExporter::IsMaterialOnLeft(void* coedge)
{
    void* face = coedge ? FaceOfLoop(LoopOfCoedge(coedge)) : nullptr;
    return face && FaceSense(face);
}

void* ZEMODefaultBRepExporter::GetVertexFromFaceAt(void* face, int i) { return itemAt(faceVertices(face), i); }
int ZEMODefaultBRepExporter::GetNumberOfVerticesFromFace(void* face) { return static_cast<int>(faceVertices(face).size()); }

// The box is written whether or not the face has a surface, so test the returned handle.
Hb_Surface3Handle ZEMODefaultBRepExporter::GetWrappedSurface2(void* face, Hb_Span& box)
{
    box = ParameterBoxOfFace(face);
    return SurfaceOfFace(face);
}

// On an edge from a to b, a coedge with the edge starts at a, and one against it starts at b.
void* ZEMODefaultBRepExporter::GetCoedgeStartVertex(void* coedge)
{
    void* edge = EdgeOfCoedge(coedge);
    return CoedgeSense(coedge) ? EdgeStartVertex(edge) : EdgeEndVertex(edge);
}

// The mirror of GetCoedgeStartVertex; change the two together, or a coedge could start and end at
// the same vertex.
void* ZEMODefaultBRepExporter::GetCoedgeEndVertex(void* coedge)
{
    void* edge = EdgeOfCoedge(coedge);
    return CoedgeSense(coedge) ? EdgeEndVertex(edge) : EdgeStartVertex(edge);
}

// Decides by distance which vertex the curve's low end belongs to. Where that cannot tell, for a
// closed edge, a missing vertex or no curve, it answers true.
bool ZEMODefaultBRepExporter::HasCurveSameSense(void* edge)
{
    const ZEMOCurve3DHandle curve = CurveOfEdge(edge);
    void* start = EdgeStartVertex(edge);
    void* end = EdgeEndVertex(edge);
    if (!curve.IsValid() || !start || !end || start == end)
        return true;
    // With the curve starting at 0, the start vertex at 10 and the end vertex at 0, the test is 10
    // <= 0, so the senses differ. A tie counts as the same sense.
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

// The gate for the identifier methods: the object is an untyped pointer, so one of another type or
// from another exporter would be misread by the primitives.
void* ZEMODefaultBRepExporter::objectOf(const ZEMOIdentifier& id, const char* type) const
{
    // Validity comes first, so the other fields of an invalid identifier are not consulted. strcmp
    // compares the text, so equal type names match even when stored at different addresses.
    const bool usable = id.IsValid() && id.GetRepresentation() == this && std::strcmp(id.GetType(), type) == 0;
    return usable ? id.GetObject() : nullptr;
}

// Stamps the identifier with this exporter, which objectOf later requires. Without an object, out
// keeps its old value.
ZEMIResult ZEMODefaultBRepExporter::give(void* object, const char* type, ZEMOIdentifier& out)
{
    if (!object)
        return kBRepNotGiven;
    out = ZEMOIdentifier(object, type, this);
    return 0;
}

// Lets one body serve the count methods, which differ only in type name and primitive. The
// primitive is not called for a refused identifier.
ZEMIResult ZEMODefaultBRepExporter::countOf(const ZEMOIdentifier& id, const char* type, int (ZEMOBRepExporter::*rows)(void*),
                                            int& count)
{
    void* object = objectOf(id, type);
    return answer(object != nullptr, count, object ? (this->*rows)(object) : 0);
}

ZEMIResult ZEMODefaultBRepExporter::GetBody(int i, ZEMOIdentifier& body) { return give(BodyAt(i), kBodyType, body); }

ZEMIResult ZEMODefaultBRepExporter::GetNumberOfLumps(const ZEMOIdentifier& body, int& count)
{
    return countOf(body, kBodyType, &ZEMOBRepExporter::NumberOfLumps, count);
}

// A refused identifier reaches the primitive as a null parent, and a null item becomes
// kBRepNotGiven. The shell, face, loop, coedge and edge getters below depend on this too.
ZEMIResult ZEMODefaultBRepExporter::GetLump(const ZEMOIdentifier& body, int i, ZEMOIdentifier& lump)
{
    return give(LumpAt(objectOf(body, kBodyType), i), kLumpType, lump);
}

ZEMIResult ZEMODefaultBRepExporter::GetNumberOfShells(const ZEMOIdentifier& lump, int& count)
{
    return countOf(lump, kLumpType, &ZEMOBRepExporter::NumberOfShellsOfLump, count);
}

ZEMIResult ZEMODefaultBRepExporter::GetShell(const ZEMOIdentifier& lump, int i, ZEMOIdentifier& shell)
{
    return give(ShellOfLumpAt(objectOf(lump, kLumpType), i), kShellType, shell);
}

ZEMIResult ZEMODefaultBRepExporter::GetNumberOfFaces(const ZEMOIdentifier& shell, int& count)
{
    return countOf(shell, kShellType, &ZEMOBRepExporter::NumberOfFacesOfShell, count);
}

ZEMIResult ZEMODefaultBRepExporter::GetFace(const ZEMOIdentifier& shell, int i, ZEMOIdentifier& face)
{
    return give(FaceOfShellAt(objectOf(shell, kShellType), i), kFaceType, face);
}

ZEMIResult ZEMODefaultBRepExporter::GetNumberOfLoops(const ZEMOIdentifier& face, int& count)
{
    return countOf(face, kFaceType, &ZEMOBRepExporter::NumberOfLoopsOfFace, count);
}

ZEMIResult ZEMODefaultBRepExporter::GetLoop(const ZEMOIdentifier& face, int i, ZEMOIdentifier& loop)
{
    return give(LoopOfFaceAt(objectOf(face, kFaceType), i), kLoopType, loop);
}

ZEMIResult ZEMODefaultBRepExporter::GetNumberOfCoedges(const ZEMOIdentifier& loop, int& count)
{
    return countOf(loop, kLoopType, &ZEMOBRepExporter::NumberOfCoedgesOfLoop, count);
}

ZEMIResult ZEMODefaultBRepExporter::GetCoedge(const ZEMOIdentifier& loop, int i, ZEMOIdentifier& coedge)
{
    return give(CoedgeOfLoopAt(objectOf(loop, kLoopType), i), kCoedgeType, coedge);
}

ZEMIResult ZEMODefaultBRepExporter::GetEdge(const ZEMOIdentifier& coedge, ZEMOIdentifier& edge)
{
    return give(EdgeOfCoedge(objectOf(coedge, kCoedgeType)), kEdgeType, edge);
}

ZEMIResult ZEMODefaultBRepExporter::GetCoedgeDirection(const ZEMOIdentifier& coedge, bool& forward)
{
    void* c = objectOf(coedge, kCoedgeType);
    return answer(c != nullptr, forward, CoedgeSense(c));
}

// Gives both vertices or neither: the outputs are written only after both are known to exist.
ZEMIResult ZEMODefaultBRepExporter::GetEdgeVertices(const ZEMOIdentifier& edge, ZEMOIdentifier& start, ZEMOIdentifier& end)
{
    void* e = objectOf(edge, kEdgeType);
    void* s = EdgeStartVertex(e);
    void* t = EdgeEndVertex(e);
    if (!s || !t)
        return kBRepNotGiven;
    give(s, kVertexType, start);
    return give(t, kVertexType, end);
}

// Judged by the surface, not the face, so a valid face without a surface is also reported as not
// given.
ZEMIResult ZEMODefaultBRepExporter::GetFaceSurface(const ZEMOIdentifier& face, Hb_Surface3Handle& surface)
{
    const Hb_Surface3Handle s = SurfaceOfFace(objectOf(face, kFaceType));
    return answer(s.IsValid(), surface, s);
}

ZEMIResult ZEMODefaultBRepExporter::GetFaceOrientation(const ZEMOIdentifier& face, bool& forward)
{
    void* f = objectOf(face, kFaceType);
    return answer(f != nullptr, forward, FaceSense(f));
}

ZEMIResult ZEMODefaultBRepExporter::GetEdgeCurve(const ZEMOIdentifier& edge, ZEMOCurve3DHandle& curve)
{
    const ZEMOCurve3DHandle c = CurveOfEdge(objectOf(edge, kEdgeType));
    return answer(c.IsValid(), curve, c);
}

// An edge without a curve still gets an answer here, namely true from HasCurveSameSense.
ZEMIResult ZEMODefaultBRepExporter::GetEdgeDirection(const ZEMOIdentifier& edge, bool& sameSense)
{
    void* e = objectOf(edge, kEdgeType);
    return answer(e != nullptr, sameSense, HasCurveSameSense(e));
}

ZEMIResult ZEMODefaultBRepExporter::GetVertexPoint(const ZEMOIdentifier& vertex, ZEMOPoint3D& point)
{
    void* v = objectOf(vertex, kVertexType);
    return answer(v != nullptr, point, PointOfVertex(v));
}
