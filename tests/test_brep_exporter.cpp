// The B-rep exporter's walk of a solid box, a sheet, a wire and a point through the host's rows
// and kept operations, its geometry sampled against the tags, and the attribute exporter's
// answers against the entities' display attributes.
#include <gtest/gtest.h>

#include "reading_test.h"

#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "ZEMOFilePath.h"
#include "IGES_BodyTag.h"
#include "IGES_Def.h"
#include "IGES_DocumentTag.h"
#include "IGES_EdgeTag.h"
#include "IGES_FaceTag.h"
#include "IGES_Loader.h"
#include "IGES_OptionDoc.h"
#include "IGES_VertexTag.h"
#include "ZEMOIgesAttributeExporter.h"
#include "ZEMOIgesBRepExporter.h"
#include "body_fixture.h"
#include "exporter_fixture.h"
#include "body_walk.h"
#include "iges_api_read.h"
#include "samples.h"
#include "iges_options.h"
#include "iges_surfacetag.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using kiges_test::addPolyline;
using kiges_test::addSolid;
using kiges_test::BoxShell;
using kiges_test::IgesFileBuilder;

using BRepExporter = kiges_test::ReadingTest;

using kiges_test::FixtureExporter;
using Walk = kiges_test::ExporterWalk<>;

// The bound is inclusive and measures straight distance, not each coordinate. The default of 1e-6
// suits points taken from the same curve or surface; comparisons that go through a parameter curve
// and its surface pass 1e-5 instead.
bool near(const ZEMOPoint3D& a, const ZEMOPoint3D& b, double tol = 1e-6) { return (a - b).Length() <= tol; }

/// Samples the edge's curve over its range: the ends are the edge's vertices (in the sense the
/// kept operation reports) and every sample lies where `onEdge` says.
template <class OnEdge>
void checkEdgeGeometry(ZEMODefaultBRepExporter& x, void* edge, OnEdge onEdge)
{
    const ZEMOCurve3DHandle curve = x.CurveOfEdge(edge);
    // A failed assertion here leaves only this helper, not the test that called it, so the
    // caller's loop goes on to its next edge. The check has to come before the curve is evaluated.
    ASSERT_TRUE(curve.IsValid());
    const Hb_Domain range = x.EdgeRange(edge);
    const ZEMOPoint3D start = x.PointOfVertex(x.EdgeStartVertex(edge));
    const ZEMOPoint3D end = x.PointOfVertex(x.EdgeEndVertex(edge));
    const bool same = x.HasCurveSameSense(edge);
    // The curve's low end belongs to the start vertex only when curve and edge run the same way.
    // With opposite senses the low parameter must land on the end vertex and the high one on the
    // start.
    EXPECT_TRUE(near(curve->eval(range.low()), same ? start : end));
    EXPECT_TRUE(near(curve->eval(range.high()), same ? end : start));
    // Five evenly spaced samples, both ends included: a range of 0 to 2 is sampled at 0, 0.5, 1,
    // 1.5 and 2. The edge's vertices go to the predicate in edge order, whatever the curve's
    // sense.
    for (int k = 0; k <= 4; ++k) {
        const ZEMOPoint3D p = curve->eval(range.low() + (range.high() - range.low()) * k / 4.0);
        EXPECT_TRUE(onEdge(p, start, end)) << p.x() << " " << p.y() << " " << p.z();
    }
}

/// On the straight segment from `a` to `b`.
bool onSegment(const ZEMOPoint3D& p, const ZEMOPoint3D& a, const ZEMOPoint3D& b)
{
    const ZEMOPoint3D d = b - a;
    // Projects p onto the line through a and b as a fraction of its length. For a = (0,0,0), b =
    // (10,0,0) and p = (2.5,0,0) this is 25 / 100 = 0.25. When a and b coincide the division is 0
    // / 0, and the NaN makes the range test below false, so an edge without length is refused.
    const double t = (p - a).ScalarProduct(d) / d.ScalarProduct(d);
    // The fraction tells only how far along the line p lies, so a point beside the segment could
    // still have a fraction within 0 to 1. Rebuilding the point from t and comparing it with p
    // catches that sideways offset.
    return t > -1e-9 && t < 1 + 1e-9 && near(a + d * t, p);
}

/// The coedge's parameter curve, mapped by its face's surface, runs along its edge's curve.
void checkCoedgeGeometry(ZEMODefaultBRepExporter& x, void* coedge)
{
    // A coedge is tied to its face through its loop, and the surface must be that face's, since
    // the parameter curve has meaning only in that surface's parameter space.
    void* face = x.FaceOfLoop(x.LoopOfCoedge(coedge));
    const Hb_Surface3Handle surface = x.SurfaceOfFace(face);
    const ZEMOCurve2DHandle pcurve = x.PCurveOfCoedge(coedge);
    const ZEMOCurve3DHandle curve = x.CurveOfEdge(x.EdgeOfCoedge(coedge));
    ASSERT_TRUE(surface.IsValid() && pcurve.IsValid() && curve.IsValid());
    // This is the range of the parameter curve, which need not match the range of the edge's 3D
    // curve. The two curves are therefore compared by position, not at equal parameters.
    const Hb_Domain range = x.CoedgeRange(coedge);
    const Hb_Span box = x.ParameterBoxOfFace(face);
    for (int k = 0; k <= 4; ++k) {
        const ZEMOPoint2D uv = pcurve->eval(range.low() + (range.high() - range.low()) * k / 4.0);
        // The samples must stay inside the face's own parameter box, which ties the trimming curve
        // to the region the face reports.
        EXPECT_TRUE(box.isInside(uv));
        const ZEMOPoint3D p = surface->eval(uv);
        // Inverting p on the edge curve gives a parameter, and evaluating there gives the curve's
        // point for it. If p is off the curve, the round trip does not come back to p. This works
        // whichever direction or speed the two curves have.
        EXPECT_TRUE(near(curve->eval(curve->invert(p)), p, 1e-5));
    }
    // The coedge's ends, in its sense, are the kept start and end vertices.
    const ZEMOPoint2D first = pcurve->eval(range.low());
    // Unlike the edge check, nothing is swapped for the sense here: the low end of the coedge's
    // range belongs to the coedge's start vertex and the high end to its end vertex.
    const ZEMOPoint2D last = pcurve->eval(range.high());
    EXPECT_TRUE(near(surface->eval(first), x.PointOfVertex(x.GetCoedgeStartVertex(coedge)), 1e-5));
    EXPECT_TRUE(near(surface->eval(last), x.PointOfVertex(x.GetCoedgeEndVertex(coedge)), 1e-5));
}

// Goes down from body to lump, shell, face, loop, coedge and edge by pointer, repeats part of the
// way by identifier, and moves the body last, because that changes the coordinates the earlier
// checks rely on.
TEST_F(BRepExporter, BoxWalksThroughEveryRowWithSharedVerticesOnce)
{
    IgesFileBuilder b;
    // The number returned for the solid is the key by which the walk later finds the body made
    // from it.
    const int solid = addSolid(b, BoxShell(b, {0, 0, 0}, 10).shell);
    Walk w(b);
    ASSERT_EQ(w.result, 0);
    ZEMODefaultBRepExporter& x = w.exporter;

    // Starts at a value that no count can have, so the check for 1 also shows that the call wrote
    // its out-argument.
    int count = -1;
    EXPECT_EQ(x.GetNumberOfBodies(count).code(), 0);
    EXPECT_EQ(count, 1);
    void* body = x.BodyAt(0);
    ASSERT_EQ(body, w.bodyOf(solid));
    EXPECT_EQ(x.BodyAt(1), nullptr);
    EXPECT_EQ(x.BodyAt(-1), nullptr);
    EXPECT_EQ(x.CopyBody(body), nullptr);
    EXPECT_TRUE(x.IsSolidBody(body));
    EXPECT_FALSE(x.IsSheetBody(body) || x.IsWireBody(body) || x.IsPointBody(body));
    // A solid answers 0 here, as the wire body does in the next test, while the sheet there
    // answers with the number of its entity.
    EXPECT_EQ(x.BodyIdentifier(body), 0);

    ASSERT_EQ(x.NumberOfLumps(body), 1);
    void* lump = x.LumpAt(body, 0);
    EXPECT_TRUE(x.IsLump(lump));
    ASSERT_EQ(x.NumberOfShellsOfLump(lump), 1);
    void* shell = x.ShellOfLumpAt(lump, 0);
    ASSERT_EQ(x.NumberOfFacesOfShell(shell), 6);
    EXPECT_EQ(x.NumberOfFacesOfBody(body), 6);
    // Six faces with four sides each make 24 coedges, and two coedges share each edge, which
    // leaves 12.
    EXPECT_EQ(x.NumberOfEdgesOfBody(body), 12);
    EXPECT_EQ(x.GetNumberOfEdgesFromShell(shell), 12);
    // Eight corners, each once, each at three edges.
    ASSERT_EQ(x.GetNumberOfVerticesFromBody(body), 8);
    // Corners are compared by pointer, not by position. Two separate vertex objects at the same
    // place would pass the coordinate check but would give the set too few distinct corners to go
    // with eight rows, or more rows than eight.
    std::set<void*> corners;
    for (int i = 0; i < 8; ++i) {
        void* v = x.GetVertexFromBodyAt(body, i);
        corners.insert(v);
        EXPECT_EQ(x.NumberOfEdgesAtVertex(v), 3);
        const ZEMOPoint3D p = x.PointOfVertex(v);
        for (int a = 0; a < 3; ++a)
            EXPECT_TRUE(std::fabs(p[a]) < 1e-9 || std::fabs(p[a] - 10) < 1e-9);
    }
    EXPECT_EQ(corners.size(), 8u);
    // The rows run from 0 to 7, so 8 is the first index past the end and gives null.
    EXPECT_EQ(x.GetVertexFromBodyAt(body, 8), nullptr);
    EXPECT_EQ(x.GetNumberOfIsolatedLoopsFromBody(body), 0);

    ZEMOBox3D box;
    ASSERT_EQ(x.GetBoundingBox(body, box).code(), 0);
    EXPECT_TRUE(near(box.GetMin(), ZEMOPoint3D(0, 0, 0)) && near(box.GetMax(), ZEMOPoint3D(10, 10, 10)));
    ZEMOBox3D lumpBox;
    ASSERT_EQ(x.GetBoundingBoxOfLump(lump, lumpBox).code(), 0);
    EXPECT_TRUE(near(lumpBox.GetMax(), ZEMOPoint3D(10, 10, 10)));

    // Gathers the edge of each coedge met in the face loop. The 24 visits must end in 12 distinct
    // pointers, which holds only if neighbouring faces share the same edge object.
    std::set<void*> edges;
    for (int i = 0; i < 6; ++i) {
        void* face = x.FaceOfShellAt(shell, i);
        // The body's face rows and the shell's face rows must agree in order as well as in
        // content.
        EXPECT_EQ(face, x.FaceOfBodyAt(body, i));
        EXPECT_FALSE(x.IsFaceFree(face));
        EXPECT_EQ(x.GetNumberOfVerticesFromFace(face), 4);
        // The face's corners lie on its surface, and so does the surface point over their
        // middle, on one side of the box.
        Hb_Span span;
        const Hb_Surface3Handle surface = x.GetWrappedSurface2(face, span);
        ASSERT_TRUE(surface.IsValid());
        // The sum starts from a default point, which has to be the origin for the average to come
        // out right. Four corners at a quarter each, such as (0,0,0), (10,0,0), (10,10,0) and
        // (0,10,0), give (5,5,0).
        ZEMOPoint3D middle;
        for (int k = 0; k < 4; ++k) {
            const ZEMOPoint3D p = x.PointOfVertex(x.GetVertexFromFaceAt(face, k));
            EXPECT_TRUE(near(surface->eval(surface->invert(p)), p));
            middle = middle + p * 0.25;
        }
        const ZEMOPoint3D mid = surface->eval(surface->invert(middle));
        EXPECT_TRUE(near(mid, middle));
        // Counts the coordinates that sit at 0 or 10. The middle of a side such as (5,5,0) counts
        // 1, a point on a box edge would count 2, a corner 3 and the centre of the box 0, so only
        // 1 is right.
        int onSides = 0;
        for (int a = 0; a < 3; ++a)
            onSides += std::fabs(mid[a]) < 1e-9 || std::fabs(mid[a] - 10) < 1e-9;
        EXPECT_EQ(onSides, 1);
        ASSERT_EQ(x.NumberOfLoopsOfFace(face), 1);
        void* loop = x.LoopOfFaceAt(face, 0);
        EXPECT_TRUE(x.IsOuterLoop(loop));
        EXPECT_FALSE(x.IsLoopDegenerate(loop));
        EXPECT_EQ(x.FaceOfLoop(loop), face);
        ASSERT_EQ(x.NumberOfCoedgesOfLoop(loop), 4);
        EXPECT_EQ(x.GetNumberOfTrimCoedgesFromLoop(loop), 4);
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE("face " + std::to_string(i) + " coedge " + std::to_string(c));
            void* coedge = x.CoedgeOfLoopAt(loop, c);
            EXPECT_EQ(x.GetTrimCoedgeFromLoopAt(loop, c), coedge);
            EXPECT_EQ(x.LoopOfCoedge(coedge), loop);
            void* next = x.NextCoedge(coedge);
            EXPECT_EQ(x.PreviousCoedge(next), coedge);
            // The end vertex must be the very object the next coedge starts from, not just a point
            // at the same place. With four coedges checked in turn, this closes the loop.
            EXPECT_EQ(x.GetCoedgeEndVertex(coedge), x.GetCoedgeStartVertex(next));
            void* partner = x.PartnerCoedge(coedge);
            ASSERT_NE(partner, nullptr);
            EXPECT_EQ(x.EdgeOfCoedge(partner), x.EdgeOfCoedge(coedge));
            // The two coedges of an edge run it in opposite directions, as faces on either side of
            // a closed shell with consistent orientation do.
            EXPECT_NE(x.CoedgeSense(partner), x.CoedgeSense(coedge));
            void* edge = x.EdgeOfCoedge(coedge);
            edges.insert(edge);
            EXPECT_EQ(x.NumberOfCoedgesOfEdge(edge), 2);
            // The edge lists both of its coedges, but their order is left open, so either row may
            // be the one at hand.
            EXPECT_TRUE(x.CoedgeOfEdgeAt(edge, 0) == coedge || x.CoedgeOfEdgeAt(edge, 1) == coedge);
            // Each edge comes by twice, once from either face, and its geometry is checked both
            // times.
            checkEdgeGeometry(x, edge, onSegment);
            // The box's loops give no parameter curves.
            EXPECT_FALSE(x.PCurveOfCoedge(coedge).IsValid());
            EXPECT_EQ(x.IsMaterialOnLeft(coedge), x.FaceSense(face));
        }
    }
    EXPECT_EQ(edges.size(), 12u);

    // The walk by identifier gives the same objects, and refuses identifiers of another kind
    // or from elsewhere.
    ZEMOIdentifier id, lumpId, shellId, faceId, loopId, coedgeId, edgeId, startId, endId;
    // Index 1 is past the single body. The call must refuse it and also leave the identifier
    // invalid, so the valid one made two lines later cannot be a leftover.
    EXPECT_EQ(x.GetBody(1, id).code(), ZEMOBRepExporter::kBRepNotGiven);
    EXPECT_FALSE(id.IsValid());
    ASSERT_EQ(x.GetBody(0, id).code(), 0);
    EXPECT_EQ(id.GetObject(), body);
    ASSERT_EQ(x.GetLump(id, 0, lumpId).code(), 0);
    EXPECT_EQ(lumpId.GetObject(), lump);
    ASSERT_EQ(x.GetShell(lumpId, 0, shellId).code(), 0);
    EXPECT_EQ(x.GetNumberOfFaces(shellId, count).code(), 0);
    EXPECT_EQ(count, 6);
    ASSERT_EQ(x.GetFace(shellId, 2, faceId).code(), 0);
    ASSERT_EQ(x.GetLoop(faceId, 0, loopId).code(), 0);
    ASSERT_EQ(x.GetCoedge(loopId, 3, coedgeId).code(), 0);
    ASSERT_EQ(x.GetEdge(coedgeId, edgeId).code(), 0);
    // Takes the same path as the identifiers above, face 2, loop 0, coedge 3, but by pointer, so
    // both ways must meet at one edge object.
    void* edge = x.EdgeOfCoedge(x.CoedgeOfLoopAt(x.LoopOfFaceAt(x.FaceOfShellAt(shell, 2), 0), 3));
    EXPECT_EQ(edgeId.GetObject(), edge);
    ASSERT_EQ(x.GetEdgeVertices(edgeId, startId, endId).code(), 0);
    ZEMOPoint3D start, end;
    EXPECT_EQ(x.GetVertexPoint(startId, start).code(), 0);
    EXPECT_EQ(x.GetVertexPoint(endId, end).code(), 0);
    // Compared exactly, without a tolerance, because both calls report the point of the same
    // vertex and no computation should lie between them.
    EXPECT_EQ(start, x.PointOfVertex(x.EdgeStartVertex(edge)));
    EXPECT_EQ(end, x.PointOfVertex(x.EdgeEndVertex(edge)));
    // Names the real body and the right type, and differs from a usable identifier in its null
    // last argument. Its refusal below shows that a matching pointer and type are not enough.
    const ZEMOIdentifier foreign(body, ZEMODefaultBRepExporter::kBodyType, nullptr);
    // A marker that the refused calls must leave alone. It is checked once after both of them, so
    // a write by either would show.
    count = -3;
    EXPECT_EQ(x.GetNumberOfLumps(foreign, count).code(), ZEMOBRepExporter::kBRepNotGiven);
    EXPECT_EQ(x.GetNumberOfLumps(faceId, count).code(), ZEMOBRepExporter::kBRepNotGiven);
    EXPECT_EQ(x.GetVertexPoint(edgeId, start).code(), ZEMOBRepExporter::kBRepNotGiven);
    EXPECT_EQ(count, -3);
    EXPECT_EQ(x.GetNumberLayerFilters() + x.GetNumberOfLocalCoordinateSystems(), 0);

    // A morph moves the whole body once.
    ZEMOMorph3D shift;
    shift.SetTranslation(ZEMOPoint3D(1, 2, 3));
    // Faces, edges and vertices share their points, so a morph applied through each user would
    // move a corner more than once. One application takes the lowest corner to (1,2,3); two would
    // take it to (2,4,6).
    x.TransformBody(body, shift);
    ZEMOBox3D moved;
    x.GetBoundingBox(body, moved);
    EXPECT_TRUE(near(moved.GetMin(), ZEMOPoint3D(1, 2, 3)) && near(moved.GetMax(), ZEMOPoint3D(11, 12, 13)));
}

// Covers the three body kinds that have no lumps. Each has its own rows: trim faces for the sheet,
// wire edges and wire vertices for the wire, and dot vertices for the point.
TEST_F(BRepExporter, SheetWireAndPointBodies)
{
    IgesFileBuilder b;
    const int trim = kiges_test::addSquareTrim(b, kiges_test::TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 1);
    // A composite curve with one member, an open polyline of four points. It should become a wire
    // with three edges and four vertices.
    const int wire = b.entity(102, "102,1," + std::to_string(addPolyline(b, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})) + ";");
    const int dot = b.entity(116, "116,1.,2.,3.,0;");
    // The option is global, so its old value is kept and put back for the tests that run after
    // this one.
    const int freePoints = iges_options::get_ir_read_FreePoint();
    iges_options::set_ir_read_FreePoint(1);
    Walk w(b);
    // Put back right after the walk is built and before the first assertion, because a failed
    // ASSERT returns from the test at once and would skip a later restore.
    iges_options::set_ir_read_FreePoint(freePoints);
    ZEMODefaultBRepExporter& x = w.exporter;
    ASSERT_EQ(x.NumberOfBodies(), 3);

    void* sheet = w.bodyOf(trim);
    EXPECT_TRUE(x.IsSheetBody(sheet));
    EXPECT_FALSE(x.IsSolidBody(sheet));
    EXPECT_EQ(x.BodyIdentifier(sheet), trim);
    // A sheet has faces but no lumps, so a caller that goes down through lumps and shells finds
    // nothing and has to use the trim face rows.
    EXPECT_EQ(x.NumberOfLumps(sheet), 0);
    ASSERT_EQ(x.NumberOfTrimFaces(sheet), 1);
    void* face = x.TrimFaceAt(sheet, 0);
    EXPECT_EQ(x.TrimFaceAt(sheet, 1), nullptr);
    // A trim face is the same object as a face, so both families of loop calls must give the same
    // answers for it.
    ASSERT_EQ(x.NumberOfLoopsOfTrimFace(face), x.NumberOfLoopsOfFace(face));
    EXPECT_EQ(x.LoopOfTrimFaceAt(face, 0), x.LoopOfFaceAt(face, 0));
    // The void pointer is turned back into an entity tag first and only then into a face tag. A
    // direct cast from void would not adjust the address if the base did not sit at the start of
    // the derived object.
    EXPECT_EQ(x.TrimCurvePreference(face), static_cast<IGES_FaceTag*>(static_cast<IGES_EntityTag*>(face))->getTrimCrvPref());
    EXPECT_EQ(x.GetNumberOfVerticesFromBody(sheet), 4);
    void* loop = x.LoopOfFaceAt(face, 0);
    ASSERT_EQ(x.NumberOfCoedgesOfLoop(loop), 4);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        void* coedge = x.CoedgeOfLoopAt(loop, c);
        // This check needs a valid parameter curve on each coedge, which the sheet's loop has and
        // the box's loops do not.
        checkCoedgeGeometry(x, coedge);
        checkEdgeGeometry(x, x.EdgeOfCoedge(coedge), onSegment);
    }

    void* polyline = w.bodyOf(wire);
    EXPECT_TRUE(x.IsWireBody(polyline));
    EXPECT_EQ(x.BodyIdentifier(polyline), 0);
    ASSERT_EQ(x.NumberOfWireEdges(polyline), 3);
    ASSERT_EQ(x.NumberOfWireVertices(polyline), 4);
    EXPECT_EQ(x.GetNumberOfVerticesFromBody(polyline), 4);
    const ZEMOPoint3D corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i) {
        void* edge = x.WireEdgeAt(polyline, i);
        EXPECT_TRUE(x.GetWrappedCurveFromWireEdge(edge).IsValid());
        checkEdgeGeometry(x, edge, onSegment);
        // Edge i must run from corner i to corner i + 1, so this fixes both the order of the edges
        // and the direction of each one.
        const ZEMOPoint3D a = x.GetPointFromWireVertex(x.GetWireEdgeStartVertex(edge));
        const ZEMOPoint3D c = x.GetPointFromWireVertex(x.GetWireEdgeEndVertex(edge));
        EXPECT_TRUE(near(a, corners[i]) && near(c, corners[i + 1]));
    }
    // The inner corners join two edges.
    for (int i = 0; i < 4; ++i) {
        void* v = x.WireVertexAt(polyline, i);
        // The expected count comes from the vertex's position, not from its row, so the order of
        // the vertices is not assumed. The two ends have one edge and the inner corners two: 1 + 2
        // + 2 + 1 = 6, twice the three edges.
        EXPECT_EQ(x.GetNumberOfEdgesFromWireVertex(v), near(x.PointOfVertex(v), corners[0]) || near(x.PointOfVertex(v), corners[3]) ? 1 : 2);
    }

    void* point = w.bodyOf(dot);
    EXPECT_TRUE(x.IsPointBody(point));
    ASSERT_EQ(x.NumberOfDotVertices(point), 1);
    EXPECT_TRUE(near(x.PointOfVertex(x.DotVertexAt(point, 0)), ZEMOPoint3D(1, 2, 3)));
    EXPECT_EQ(x.GetNumberOfVerticesFromBody(point), 1);
    ZEMOBox3D box;
    EXPECT_EQ(x.GetBoundingBox(point, box).code(), 0);
}

// The kept operations the walks above leave out: the identifier walk's counts and geometry on a
// box, the wire operations by vertex and domain on a polyline, and their null answers.
TEST_F(BRepExporter, KeptIdentifierAndWireOperationsAnswerThroughTheRows)
{
    IgesFileBuilder b;
    addSolid(b, BoxShell(b, {0, 0, 0}, 10).shell);
    const int wire = b.entity(102, "102,1," + std::to_string(addPolyline(b, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})) + ";");
    Walk w(b);
    ZEMODefaultBRepExporter& x = w.exporter;
    void* body = x.BodyAt(0);
    // The file holds a solid and a wire, so the rest of the test depends on body 0 being the
    // solid.
    ASSERT_TRUE(x.IsSolidBody(body));

    ZEMOIdentifier bodyId, lumpId, shellId, faceId, loopId, coedgeId, edgeId;
    ASSERT_EQ(x.GetBody(0, bodyId).code(), 0);
    ASSERT_EQ(x.GetLump(bodyId, 0, lumpId).code(), 0);
    int count = -1;
    EXPECT_EQ(x.GetNumberOfShells(lumpId, count).code(), 0);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(x.GetShell(lumpId, 0, shellId).code(), 0);
    ASSERT_EQ(x.GetFace(shellId, 0, faceId).code(), 0);
    EXPECT_EQ(x.GetNumberOfLoops(faceId, count).code(), 0);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(x.GetLoop(faceId, 0, loopId).code(), 0);
    EXPECT_EQ(x.GetNumberOfCoedges(loopId, count).code(), 0);
    EXPECT_EQ(count, 4);
    ASSERT_EQ(x.GetCoedge(loopId, 1, coedgeId).code(), 0);
    ASSERT_EQ(x.GetEdge(coedgeId, edgeId).code(), 0);
    void* face = faceId.GetObject();
    void* edge = edgeId.GetObject();

    // The flag starts as the opposite of the expected answer. A call that returned success without
    // writing would leave the wrong value and be caught, whichever sense the face has. The
    // direction checks below do the same.
    bool flag = !x.FaceSense(face);
    EXPECT_EQ(x.GetFaceOrientation(faceId, flag).code(), 0);
    EXPECT_EQ(flag, x.FaceSense(face));
    flag = !x.CoedgeSense(coedgeId.GetObject());
    EXPECT_EQ(x.GetCoedgeDirection(coedgeId, flag).code(), 0);
    EXPECT_EQ(flag, x.CoedgeSense(coedgeId.GetObject()));
    flag = !x.HasCurveSameSense(edge);
    EXPECT_EQ(x.GetEdgeDirection(edgeId, flag).code(), 0);
    EXPECT_EQ(flag, x.HasCurveSameSense(edge));
    // The identifier's geometry is the row's: the same points.
    Hb_Surface3Handle surface;
    ASSERT_EQ(x.GetFaceSurface(faceId, surface).code(), 0);
    ASSERT_TRUE(surface.IsValid());
    // The two parameters differ, so a surface that mixed up u and v would not be likely to give
    // the same point by chance.
    const ZEMOPoint2D uv(0.25, 0.75);
    EXPECT_TRUE(near(surface->eval(uv), x.SurfaceOfFace(face)->eval(uv)));
    ZEMOCurve3DHandle curve;
    ASSERT_EQ(x.GetEdgeCurve(edgeId, curve).code(), 0);
    const Hb_Domain range = x.EdgeRange(edge);
    EXPECT_TRUE(near(curve->eval(range.high()), x.CurveOfEdge(edge)->eval(range.high())));
    // Identifiers of another kind are refused and leave the out-arguments.
    Hb_Surface3Handle untouchedSurface;
    ZEMOCurve3DHandle untouchedCurve;
    EXPECT_EQ(x.GetFaceSurface(edgeId, untouchedSurface).code(), ZEMOBRepExporter::kBRepNotGiven);
    EXPECT_EQ(x.GetEdgeCurve(faceId, untouchedCurve).code(), ZEMOBRepExporter::kBRepNotGiven);
    EXPECT_FALSE(untouchedSurface.IsValid() || untouchedCurve.IsValid());
    // Both refused calls share this marker: one gets an identifier of the wrong kind, the other a
    // default one that names nothing.
    count = -2;
    EXPECT_EQ(x.GetNumberOfCoedges(faceId, count).code(), ZEMOBRepExporter::kBRepNotGiven);
    EXPECT_EQ(x.GetNumberOfShells(ZEMOIdentifier(), count).code(), ZEMOBRepExporter::kBRepNotGiven);
    EXPECT_EQ(count, -2);

    // The wire: each edge's domain is its range, and each vertex's edges end at it.
    void* polyline = w.bodyOf(wire);
    ASSERT_EQ(x.NumberOfWireEdges(polyline), 2);
    for (int i = 0; i < 2; ++i) {
        void* e = x.WireEdgeAt(polyline, i);
        const Hb_Domain domain = x.GetWireEdgeDomain(e);
        EXPECT_EQ(domain.low(), x.EdgeRange(e).low());
        EXPECT_EQ(domain.high(), x.EdgeRange(e).high());
    }
    for (int i = 0; i < x.NumberOfWireVertices(polyline); ++i) {
        void* v = x.WireVertexAt(polyline, i);
        const int edges = x.GetNumberOfEdgesFromWireVertex(v);
        ASSERT_GE(edges, 1);
        for (int k = 0; k < edges; ++k) {
            void* e = x.GetEdgeFromWireVertexAt(v, k);
            // Looks at the relation from the vertex's side: an edge listed at a vertex must have
            // that very object as its start or its end.
            EXPECT_TRUE(x.GetWireEdgeStartVertex(e) == v || x.GetWireEdgeEndVertex(e) == v);
        }
        // The count itself is the first index past the last edge, so it must give null.
        EXPECT_EQ(x.GetEdgeFromWireVertexAt(v, edges), nullptr);
    }

    // Null pointers and what the exporter never gives.
    const std::vector<void*> nulls = {x.GetCoedgeEndVertex(nullptr),         x.GetVertexFromFaceAt(nullptr, 0),
                                      x.GetTrimCoedgeFromLoopAt(nullptr, 0),  x.GetEdgeFromWireVertexAt(nullptr, 0),
                                      x.GetWireEdgeStartVertex(nullptr),      x.GetWireEdgeEndVertex(nullptr),
                                      x.GetGeometryExporter(),                x.GetLocalCoordinateSystemAt(0)};
    for (void* p : nulls)
        EXPECT_EQ(p, nullptr);
    // The counts are added up, so one comparison covers them all, on the understanding that a
    // count is not negative.
    EXPECT_EQ(x.GetNumberOfVerticesFromFace(nullptr) + x.GetNumberOfEdgesFromShell(nullptr) +
                  x.GetNumberOfTrimCoedgesFromLoop(nullptr) + x.GetNumberOfEdgesFromWireVertex(nullptr) +
                  x.GetNumberOfIsolatedLoopsFromBody(nullptr),
              0);
    EXPECT_FALSE(x.GetWrappedCurveFromWireEdge(nullptr).IsValid());
    EXPECT_EQ(x.GetPointFromWireVertex(nullptr), ZEMOPoint3D());
    const Hb_Domain none = x.GetWireEdgeDomain(nullptr);
    EXPECT_EQ(none.low(), 0.0);
    EXPECT_EQ(none.high(), 0.0);
    Hb_Span span;
    EXPECT_FALSE(x.GetWrappedSurface2(nullptr, span).IsValid());
    // A refused surface must not leave a parameter box behind that a caller could take for a real
    // one.
    EXPECT_TRUE(span.isEmpty());
    ZEMOBox3D box;
    EXPECT_EQ(x.GetBoundingBoxOfLump(nullptr, box).code(), ZEMOBRepExporter::kBRepNotGiven);
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_TRUE(x.IsSupplyingCorrectOrientations() && x.SupportsProperBRepAPI());
    // The face passed here is a real one from the walk above, so the refusal concerns the
    // operation and not its argument.
    EXPECT_EQ(x.GetIsoParameterLinesDataFromFace(face).code(), ZEMOBRepExporter::kBRepNotGiven);
}

// Uses an exporter whose document has read nothing, so there are no rows to lean on, and asks its
// operations about null. The answers are fixed defaults that callers can depend on, and they are
// not all zero or false.
TEST_F(BRepExporter, NullPointersGiveTheNullAnswers)
{
    IGES_DocumentTag document(true, false);
    // The exporter hands back the address of this same document further down, so the document is
    // declared first and is destroyed after the exporter.
    ZEMOIgesBRepExporter x(document);
    EXPECT_EQ(x.NumberOfBodies(), 0);
    EXPECT_EQ(x.BodyAt(0), nullptr);
    // A document without a file fails its read.
    EXPECT_EQ(x.PreProcess().code(), 0x1000002);
    // The defaults differ by query: a null face has the sense true and a null loop counts as
    // degenerate, while a null coedge's sense, below, is false. Changing one to match the others
    // would change what callers see.
    EXPECT_TRUE(x.FaceSense(nullptr));
    EXPECT_TRUE(x.IsLoopDegenerate(nullptr));
    EXPECT_EQ(x.TrimCurvePreference(nullptr), 2);
    EXPECT_FALSE(x.IsLump(nullptr) || x.IsSolidBody(nullptr) || x.IsSheetBody(nullptr) || x.IsWireBody(nullptr) ||
                 x.IsPointBody(nullptr) || x.IsFaceFree(nullptr) || x.IsOuterLoop(nullptr) || x.CoedgeSense(nullptr));
    for (const Hb_Domain& d : {x.CoedgeRange(nullptr), x.EdgeRange(nullptr)}) {
        EXPECT_EQ(d.low(), 0.0);
        EXPECT_EQ(d.high(), 0.0);
        // A null range is empty at zero but still carries the usual knot tolerance, not a
        // tolerance of zero.
        EXPECT_EQ(d.tolerance(), Hb_Def::FuzzKnot);
    }
    EXPECT_FALSE(x.SurfaceOfFace(nullptr).IsValid() || x.CurveOfEdge(nullptr).IsValid() || x.PCurveOfCoedge(nullptr).IsValid());
    EXPECT_TRUE(x.ParameterBoxOfFace(nullptr).isEmpty());
    EXPECT_EQ(x.PointOfVertex(nullptr), ZEMOPoint3D());
    const std::vector<void*> nulls = {x.LumpAt(nullptr, 0), x.FaceOfBodyAt(nullptr, 0), x.EdgeOfBodyAt(nullptr, 0),
                                      x.ShellOfLumpAt(nullptr, 0), x.FaceOfShellAt(nullptr, 0), x.LoopOfFaceAt(nullptr, 0),
                                      x.EdgeOfFaceAt(nullptr, 0), x.CoedgeOfLoopAt(nullptr, 0), x.VertexOfDegenerateLoop(nullptr),
                                      x.FaceOfLoop(nullptr), x.EdgeOfCoedge(nullptr), x.LoopOfCoedge(nullptr),
                                      x.PartnerCoedge(nullptr), x.NextCoedge(nullptr), x.PreviousCoedge(nullptr),
                                      x.CoedgeOfEdgeAt(nullptr, 0), x.EdgeStartVertex(nullptr), x.EdgeEndVertex(nullptr),
                                      x.EdgeAtVertex(nullptr, 0), x.TrimFaceAt(nullptr, 0), x.LoopOfTrimFaceAt(nullptr, 0),
                                      x.WireEdgeAt(nullptr, 0), x.WireVertexAt(nullptr, 0), x.DotVertexAt(nullptr, 0),
                                      x.CopyBody(nullptr), x.GetCoedgeStartVertex(nullptr), x.GetVertexFromBodyAt(nullptr, 0),
                                      x.GetEdgeFromShellAt(nullptr, 0), x.GetIsolatedLoopFromBodyAt(nullptr, 0)};
    for (void* p : nulls)
        EXPECT_EQ(p, nullptr);
    EXPECT_EQ(x.NumberOfLumps(nullptr) + x.NumberOfFacesOfBody(nullptr) + x.NumberOfEdgesOfBody(nullptr) +
                  x.NumberOfShellsOfLump(nullptr) + x.NumberOfFacesOfShell(nullptr) + x.NumberOfLoopsOfFace(nullptr) +
                  x.NumberOfEdgesOfFace(nullptr) + x.NumberOfCoedgesOfLoop(nullptr) + x.NumberOfCoedgesOfEdge(nullptr) +
                  x.NumberOfEdgesAtVertex(nullptr) + x.NumberOfTrimFaces(nullptr) + x.NumberOfLoopsOfTrimFace(nullptr) +
                  x.NumberOfWireEdges(nullptr) + x.NumberOfWireVertices(nullptr) + x.NumberOfDotVertices(nullptr) +
                  x.BodyIdentifier(nullptr) + x.GetNumberOfVerticesFromBody(nullptr),
              0);
    ZEMOBox3D box;
    EXPECT_EQ(x.GetBoundingBox(nullptr, box).code(), ZEMOBRepExporter::kBRepNotGiven);
    EXPECT_TRUE(box.IsEmpty());
    // There is no result to compare. Coming back from the call is the whole check.
    x.TransformBody(nullptr, ZEMOMorph3D());
    bool flag = false;
    EXPECT_EQ(x.GetCoedgeDirection(ZEMOIdentifier(), flag).code(), ZEMOBRepExporter::kBRepNotGiven);
    EXPECT_EQ(x.NotSupported().code(), ZEMOBRepExporter::kBRepNotGiven);
    ZEMOAttributeExporter* attributes = nullptr;
    // The attribute exporter is there even though the document was not read.
    EXPECT_EQ(x.GetAttributeExporter(attributes).code(), 0);
    EXPECT_NE(attributes, nullptr);

    // The representation's own answers: its type, its document and the reader's defaults.
    EXPECT_EQ(x.GetType(), ZEMORepType_BRep);
    EXPECT_EQ(x.GetDocument(), &document);
    ZEMOOptions defaults;
    // Fills a separate options object, so the count of the defaults is known on its own before the
    // exporter's own options are set up and compared with it.
    EXPECT_EQ(x.AddDefaultOptions(&defaults).code(), 0);
    EXPECT_GT(defaults.GetCount(), 0);
    EXPECT_EQ(x.InitializeOptions().code(), 0);
    EXPECT_EQ(x.GetOptions().GetCount(), defaults.GetCount());
    EXPECT_EQ(x.SetOptions().code(), 0);
}

} // namespace

namespace {

using kiges_test::Entity;

// A flat bilinear patch with corners (0,0,0), (10,0,0), (0,10,0) and (10,10,0) over parameters 0
// to 1 both ways, so (u, v) lies at (10u, 10v, 0).
const char* const kFlat =
    "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,10.,0.,0.,0.,10.,0.,10.,10.,0.,0.,1.,0.,1.;";

/// A root 144 bounded by the unit square on the surface `surface`, its directory fields
/// dressed by `dress`.
template <class Dress>
int addTrimOn(IgesFileBuilder& b, int surface, Dress dress)
{
    // The same loop in model space and in parameter space, corner by corner and in the same
    // direction, with the first point repeated to close it. Parameter (1,0) belongs to model point
    // (10,0,0), which fits the patch above. Changing one polyline means changing the other.
    const int model = addPolyline(b, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
    const int param = addPolyline(b, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    // The status marks the curve on surface as dependent on its parent, so that it does not count
    // as a root beside the 144.
    const int cps = b.entity(142,
                             "142,1," + std::to_string(surface) + "," + std::to_string(param) + "," +
                                 std::to_string(model) + ",1;",
                             0, "00010000");
    return b.entity(dress(Entity(144, "144," + std::to_string(surface) + ",1,0," + std::to_string(cps) + ";")));
}

// Each fixture entity sets a different mix of directory fields, and the queries are then checked
// against tables. Refused queries must leave their out-arguments as they were, with the B-spline
// query as the exception.
TEST_F(BRepExporter, AttributesOfFacesEdgesAndSurfaces)
{
    IgesFileBuilder b;
    // The components are percentages, so 100, 50 and 0 are expected back as 1, 0.5 and 0.
    const int orange = b.entity(314, "314,100.,50.,0.,6HOrange;");
    const int green = b.entity(Entity(128, kFlat).status("00010000").colour(3));
    // A negative colour field points to a colour definition, while a positive one is a colour
    // number. This surface therefore takes its colour from the 314 above.
    const int defined = b.entity(Entity(128, kFlat).status("00010000").colour(-orange));
    const int bare = b.entity(Entity(128, kFlat).status("00010000"));
    const int onGreen = addTrimOn(b, green, [](Entity e) { return e; });
    const int onDefined = addTrimOn(b, defined, [](Entity e) { return e; });
    // The label fills all eight characters of the directory field, so there is no padding to tell
    // apart from the text.
    const int onBare = addTrimOn(b, bare, [](Entity e) { return e.level(0).label("FULLNAME"); });
    // Lies on the green surface but has a colour of its own, which must win. The leading 01 of the
    // status marks the entity as blanked, which is why its row in the value table expects it not
    // to be visible.
    const int red = addTrimOn(b, green, [](Entity e) { return e.colour(2).level(7).line_font(3).line_weight(4).status("01000000"); });
    const int line = b.entity(Entity(110, "110,0.,0.,0.,1.,0.,0.;").level(5).label("EDGE"));
    // The last two bytes are the UTF-8 form of one accented letter. The label is thus five bytes
    // but four characters, a difference the encoding check below depends on.
    const int accented = b.entity(Entity(110, "110,0.,0.,1.,1.,0.,1.;").label("CAF\xC3\x89"));
    Walk w(b);
    ZEMOIgesBRepExporter& x = w.exporter;
    ZEMOAttributeExporter* attributes = nullptr;
    ASSERT_EQ(x.GetAttributeExporter(attributes).code(), 0);
    ASSERT_NE(attributes, nullptr);
    const int roots[4] = {onGreen, onDefined, onBare, red};
    auto faceOf = [&](int k) { return x.TrimFaceAt(w.bodyOf(roots[k]), 0); };
    void* edge = x.WireEdgeAt(w.bodyOf(line), 0);
    ASSERT_NE(edge, nullptr);
    constexpr int kNo = ZEMOAttributeExporter::kAttributeNotGiven;

    // Colour: a face without its own takes its surface's; an edge looks nowhere else.
    const ZEMORGBColor untouched(0.25f, 0.25f, 0.25f, 0.25f);
    struct ColorCase {
        const char* name;
        void* entity;
        int result;
        ZEMORGBColor color;
    };
    const ColorCase colors[] = {
        {"surface colour 3", faceOf(0), 0, ZEMORGBColor(0, 1, 0, 0)},
        {"surface colour definition", faceOf(1), 0, ZEMORGBColor(1, 0.5f, 0, 0)},
        {"no colour anywhere", faceOf(2), kNo, untouched},
        {"own colour 2", faceOf(3), 0, ZEMORGBColor(1, 0, 0, 0)},
        {"edge", edge, kNo, untouched},
        {"null", nullptr, kNo, untouched},
    };
    for (const ColorCase& c : colors) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so that the colour of one case cannot pass for the answer of the
        // next.
        ZEMORGBColor got = untouched;
        EXPECT_EQ(attributes->GetColor(c.entity, got).code(), c.result);
        float rgba[4];
        got.GetRGB(rgba);
        EXPECT_EQ(got, c.color) << rgba[0] << " " << rgba[1] << " " << rgba[2] << " " << rgba[3];
    }

    // The one-value queries, straight from the directory entry.
    struct ValueCase {
        const char* name;
        void* entity;
        int result, layer, font, weight;
        bool visible;
    };
    const ValueCase values[] = {
        {"level 0", faceOf(2), 0, 0, 0, 0, true},
        {"dressed", faceOf(3), 0, 7, 3, 4, false},
        {"edge", edge, 0, 5, 0, 0, true},
        {"null", nullptr, kNo, -9, -9, -9, true},
    };
    for (const ValueCase& c : values) {
        SCOPED_TRACE(c.name);
        int layer = -9, font = -9, weight = -9;
        double thickness = -9;
        bool visible = true;
        // One expected result serves all five queries: they either all answer for an entity or all
        // refuse it.
        EXPECT_EQ(attributes->GetLayer(c.entity, layer).code(), c.result);
        EXPECT_EQ(attributes->GetLineFont(c.entity, font).code(), c.result);
        EXPECT_EQ(attributes->GetLineWeight(c.entity, weight).code(), c.result);
        EXPECT_EQ(attributes->GetLineThickness(c.entity, thickness).code(), c.result);
        EXPECT_EQ(attributes->GetVisibility(c.entity, visible).code(), c.result);
        EXPECT_EQ(layer, c.layer);
        EXPECT_EQ(font, c.font);
        EXPECT_EQ(weight, c.weight);
        // The thickness is expected to be the weight number as it stands, so weight 4 gives 4.0,
        // with no scaling. A refused query leaves the -9.
        EXPECT_EQ(thickness, c.result == 0 ? c.weight : -9.0);
        EXPECT_EQ(visible, c.visible);
    }

    // Labels (eight characters come back whole; none is not given) and names from the DE.
    ZEMOString text = ZEMOString::fromUtf8("old");
    EXPECT_EQ(attributes->GetLabel(faceOf(2), text).code(), 0);
    EXPECT_EQ(text.toUtf8(), "FULLNAME");
    EXPECT_EQ(attributes->GetLabel(edge, text).code(), 0);
    // The directory entry's label field is right-justified; the record keeps its blanks.
    EXPECT_EQ(text.toUtf8(), "    EDGE");
    // With strings in the locale's encoding (UTF-8 here) the two bytes are one character.
    void* accentedEdge = x.WireEdgeAt(w.bodyOf(accented), 0);
    // The setting is static and outlives the test, so it is saved here and put back after the
    // loop. The loop uses only EXPECT checks, which do not return early and so cannot skip the
    // restore.
    const bool locale = IGES_OptionDoc::getReadStringsAreLocale();
    for (const bool inLocale : {false, true}) {
        IGES_OptionDoc::setReadStringsAreLocale(inLocale);
        // The file was read before the setting changed, yet the two passes differ, so the label's
        // bytes are converted when it is asked for and not when the file is read.
        EXPECT_EQ(attributes->GetLabel(accentedEdge, text).code(), 0);
        // Five bytes right-justified in eight columns leave three blanks. Byte by byte that makes
        // 3 + 5 = 8 characters; read as UTF-8 the last two bytes join and it makes 3 + 4 = 7.
        EXPECT_EQ(text.length(), inLocale ? 7 : 8) << inLocale;
        // Looks at the last character: index 6 holds the whole accented letter, or index 7 holds
        // the second byte alone, 0x89, taken as a character.
        EXPECT_EQ(text.charAt(inLocale ? 6 : 7), inLocale ? u'\u00C9' : u'\u0089');
    }
    IGES_OptionDoc::setReadStringsAreLocale(locale);
    text = ZEMOString::fromUtf8("old");
    EXPECT_EQ(attributes->GetLabel(faceOf(0), text).code(), kNo);
    EXPECT_EQ(attributes->GetLabel(nullptr, text).code(), kNo);
    EXPECT_EQ(text.toUtf8(), "old");
    EXPECT_EQ(attributes->GetEntityName(faceOf(3), text).code(), 0);
    EXPECT_EQ(text.toUtf8(), "DE:" + std::to_string(red));
    // A tag with no directory entry behind it. It is not null, yet the name and the layer must be
    // refused as they are for null.
    IGES_EntityTag bareTag;
    EXPECT_EQ(attributes->GetEntityName(&bareTag, text).code(), kNo);
    int level = 4;
    EXPECT_EQ(attributes->GetLayer(&bareTag, level).code(), kNo);
    EXPECT_EQ(level, 4);

    // The B-spline test looks at the tag's own entity: a face's is its 144, its surface's the 128.
    bool isBSpline = true;
    EXPECT_EQ(attributes->IsBSplineSurface(faceOf(0), isBSpline).code(), kNo);
    // Here the out-argument is written even though the query is refused, unlike the other queries,
    // which leave theirs alone. It starts as true so that the write can be seen.
    EXPECT_FALSE(isBSpline);
    IGES_SurfaceTag* surface = static_cast<IGES_FaceTag*>(static_cast<IGES_EntityTag*>(faceOf(0)))->getSurface().get();
    ASSERT_NE(surface, nullptr);
    // The exporter takes a void pointer, so the surface is first cast to the entity tag base.
    // Passing the derived pointer could hand over a different address.
    EXPECT_EQ(attributes->IsBSplineSurface(static_cast<IGES_EntityTag*>(surface), isBSpline).code(), 0);
    EXPECT_TRUE(isBSpline);
    isBSpline = true;
    EXPECT_EQ(attributes->IsBSplineSurface(nullptr, isBSpline).code(), kNo);
    EXPECT_FALSE(isBSpline);

    // The queries the translator does not answer.
    double real = 3;
    EXPECT_EQ(attributes->GetTransparency(faceOf(3), real).code(), kNo);
    EXPECT_EQ(attributes->GetLineStyleName(faceOf(3), text).code(), kNo);
    EXPECT_EQ(attributes->GetMaterialName(faceOf(3), text).code(), kNo);
    EXPECT_EQ(real, 3);
}

} // namespace

namespace {

/// On an edge of the box: two of the three coordinates at a side.
bool onBoxEdge(const ZEMOBox3D& box, const ZEMOPoint3D& p)
{
    int atSide = 0;
    for (int a = 0; a < 3; ++a) {
        // Points outside the box are turned away first. Without this, (0, 0, 15) would pass for a
        // box from 0 to 10, because two of its coordinates are at a side.
        if (p[a] < box.GetMin()[a] - 1e-6 || p[a] > box.GetMax()[a] + 1e-6)
            return false;
        atSide += std::fabs(p[a] - box.GetMin()[a]) < 1e-6 || std::fabs(p[a] - box.GetMax()[a]) < 1e-6;
    }
    // For a box from 0 to 10, (10, 0, 5) has two coordinates at a side and is on an edge, a corner
    // has three, and (5, 5, 0) has one and is only on a face.
    return atSide >= 2;
}

// The vertex and edge rows of one body stay that body's while other bodies are asked in
// between.
TEST_F(BRepExporter, VertexAndEdgeRowsFollowTheBodyAsked)
{
    IgesFileBuilder b;
    const int first = addSolid(b, BoxShell(b, {0, 0, 0}, 1).shell);
    // The second unit box lies 100 away along x, so x above 50 tells which body a vertex belongs
    // to.
    const int second = addSolid(b, BoxShell(b, {100, 0, 0}, 1).shell);
    Walk w(b);
    ZEMODefaultBRepExporter& x = w.exporter;
    void* bodies[2] = {w.bodyOf(first), w.bodyOf(second)};
    for (int i = 0; i < 8; ++i) {
        // The bodies alternate inside the row loop, so each row is asked right after the other
        // body was. Rows kept only for the last body asked, and not renewed when the body changes,
        // would give a vertex of the wrong box.
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(x.GetNumberOfVerticesFromBody(bodies[k]), 8);
            const ZEMOPoint3D p = x.PointOfVertex(x.GetVertexFromBodyAt(bodies[k], i));
            EXPECT_EQ(p.x() > 50, k == 1);
        }
    }
    // Asking about null between two real bodies must give 0 and must not disturb the rows of the
    // body asked next.
    EXPECT_EQ(x.GetNumberOfVerticesFromBody(nullptr), 0);
    EXPECT_EQ(x.GetVertexFromBodyAt(bodies[0], 8), nullptr);
    for (int i = 0; i < 12; ++i) {
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(x.NumberOfEdgesOfBody(bodies[k]), 12);
            void* edge = x.EdgeOfBodyAt(bodies[k], i);
            // The body's edge rows and those of its only shell must give the same edge at the same
            // index.
            EXPECT_EQ(edge, x.GetEdgeFromShellAt(x.ShellOfLumpAt(x.LumpAt(bodies[k], 0), 0), i));
            EXPECT_EQ(x.PointOfVertex(x.EdgeStartVertex(edge)).x() > 50, k == 1);
        }
    }
    EXPECT_EQ(x.EdgeOfBodyAt(bodies[1], 12), nullptr);
    EXPECT_EQ(x.EdgeOfBodyAt(bodies[1], -1), nullptr);
}

// Repeats the main checks of the built box on a file read from disk, where the entity numbers in
// the file are known and can be compared with the reported names.
TEST_F(BRepExporter, CubeSampleWalksAsOneSoundSolid)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    Walk w(kiges_test::samples_dir() + "/occt-import-js__Cube_10x10.igs");
    ASSERT_EQ(w.result, 0);
    ZEMOIgesBRepExporter& x = w.exporter;
    ASSERT_EQ(x.NumberOfBodies(), 1);
    void* body = x.BodyAt(0);
    ASSERT_TRUE(x.IsSolidBody(body));
    ASSERT_EQ(x.NumberOfLumps(body), 1);
    void* shell = x.ShellOfLumpAt(x.LumpAt(body, 0), 0);
    EXPECT_EQ(x.NumberOfFacesOfShell(shell), 6);
    EXPECT_EQ(x.GetNumberOfEdgesFromShell(shell), 12);
    EXPECT_EQ(x.GetNumberOfVerticesFromBody(body), 8);
    ZEMOBox3D box;
    ASSERT_EQ(x.GetBoundingBox(body, box).code(), 0);
    // Ten units along each axis give a diagonal of the square root of 100 + 100 + 100, about
    // 17.32.
    EXPECT_NEAR(box.Diagonal(), std::sqrt(300.0), 1e-6);

    ZEMOAttributeExporter* attributes = nullptr;
    x.GetAttributeExporter(attributes);
    ZEMOString name;
    EXPECT_EQ(attributes->GetEntityName(body, name).code(), 0);
    EXPECT_EQ(name.toUtf8(), "DE:1");
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        void* face = x.FaceOfShellAt(shell, i);
        // The file's six 510s, in order, each on a 128.
        EXPECT_EQ(attributes->GetEntityName(face, name).code(), 0);
        // A directory entry takes two lines, so consecutive entities are numbered two apart: the
        // faces are 5, 7, 9, 11, 13 and 15.
        EXPECT_EQ(name.toUtf8(), "DE:" + std::to_string(5 + 2 * i));
        bool isBSpline = false;
        IGES_SurfaceTag* surface = static_cast<IGES_FaceTag*>(static_cast<IGES_EntityTag*>(face))->getSurface().get();
        EXPECT_EQ(attributes->IsBSplineSurface(static_cast<IGES_EntityTag*>(surface), isBSpline).code(), 0);
        EXPECT_TRUE(isBSpline);
        void* loop = x.LoopOfFaceAt(face, 0);
        ASSERT_EQ(x.NumberOfCoedgesOfLoop(loop), 4);
        for (int c = 0; c < 4; ++c) {
            void* coedge = x.CoedgeOfLoopAt(loop, c);
            EXPECT_EQ(x.GetCoedgeEndVertex(coedge), x.GetCoedgeStartVertex(x.NextCoedge(coedge)));
            // The predicate ignores the two vertices it is given and asks only whether a sample
            // lies on some edge of the bounding box. The helper still checks that the ends of the
            // curve meet the edge's vertices.
            checkEdgeGeometry(x, x.EdgeOfCoedge(coedge), [&](const ZEMOPoint3D& p, const ZEMOPoint3D&, const ZEMOPoint3D&) { return onBoxEdge(box, p); });
        }
    }
}

} // namespace
