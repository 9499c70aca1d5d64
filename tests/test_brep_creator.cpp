// The B-rep creator over solids read by the stand-in host from small fixtures: each written
// body is saved, read back through the read-side tags and compared with the source body face
// by face (surface, orientation, edges and vertices sampled).
#include <gtest/gtest.h>

#include "Hb_ErrMgr.h"
#include "Hb_ImportContext.h"
#include "IGES_BodyTag.h"
#include "IGES_Def.h"
#include "IGES_Loader.h"
#include "IGES_ObserverUtil.h"
#include "ZEMOEvent.h"
#include "ZEMOIgesBRepCreator.h"
#include "assertion_count.h"
#include "body_fixture.h"
#include "exporter_fixture.h"
#include "iges_entity_attribs.h"
#include "iges_options.h"
#include "samples.h"
#include "writer_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using kiges_test::addSolid;
using kiges_test::BoxShell;
using kiges_test::IgesFileBuilder;
using Walk = kiges_test::ExporterWalk<>;

/// The body tag behind a body pointer of an exporter.
const IGES_BodyTag* tagOf(void* body) { return static_cast<IGES_BodyTag*>(static_cast<IGES_EntityTag*>(body)); }

bool near(const ZEMOPoint3D& a, const ZEMOPoint3D& b, double tol = 1e-6) { return (a - b).Length() <= tol; }

/// The fixture's exporter with a changed view of its bodies, for the creator's edge cases.
class VariantExporter : public kiges_test::FixtureExporter {
public:
    enum Variant {
        Plain,
        RepeatedVertex, ///< the body's vertex rows give the first vertex twice, before the others
        LateVertices,   ///< the body's vertex rows give only the first two vertices
        SameSensePartners, ///< every coedge runs forward, so partners agree
        ClosedEdgesBare,   ///< a closed edge answers no vertices
        FirstEdgeUncurved, ///< the body's first edge answers no curve
        FirstFaceBare,     ///< the loops of the body's first face answer no coedges
        FirstFaceUnwritten, ///< the body's first face answers no surface
    };
    using kiges_test::FixtureExporter::FixtureExporter;

    Variant variant = Plain;

    int GetNumberOfVerticesFromBody(void* body) override
    {
        const int n = FixtureExporter::GetNumberOfVerticesFromBody(body);
        switch (variant) {
        case RepeatedVertex:
            return n + 1;
        case LateVertices:
            return std::min(n, 2);
        default:
            return n;
        }
    }
    void* GetVertexFromBodyAt(void* body, int i) override
    {
        if (variant == RepeatedVertex)
            return FixtureExporter::GetVertexFromBodyAt(body, i <= 1 ? 0 : i - 1);
        return FixtureExporter::GetVertexFromBodyAt(body, i);
    }
    bool CoedgeSense(void* coedge) override
    {
        return variant == SameSensePartners || FixtureExporter::CoedgeSense(coedge);
    }
    ZEMOCurve3DHandle CurveOfEdge(void* edge) override
    {
        if (variant == FirstEdgeUncurved && edge == firstOfBody(&FixtureExporter::EdgeOfBodyAt))
            return ZEMOCurve3DHandle();
        return FixtureExporter::CurveOfEdge(edge);
    }
    Hb_Surface3Handle SurfaceOfFace(void* face) override
    {
        if (variant == FirstFaceUnwritten && face == firstOfBody(&FixtureExporter::FaceOfBodyAt))
            return Hb_Surface3Handle();
        return FixtureExporter::SurfaceOfFace(face);
    }
    int NumberOfCoedgesOfLoop(void* loop) override
    {
        if (variant == FirstFaceBare && FaceOfLoop(loop) == firstOfBody(&FixtureExporter::FaceOfBodyAt))
            return 0;
        return FixtureExporter::NumberOfCoedgesOfLoop(loop);
    }
    void* EdgeStartVertex(void* edge) override { return bare(edge) ? nullptr : FixtureExporter::EdgeStartVertex(edge); }
    void* EdgeEndVertex(void* edge) override { return bare(edge) ? nullptr : FixtureExporter::EdgeEndVertex(edge); }

private:
    /// Row 0 of the first body.
    void* firstOfBody(void* (FixtureExporter::*row)(void*, int)) { return (this->*row)(BodyAt(0), 0); }
    bool bare(void* edge)
    {
        return variant == ClosedEdgesBare &&
               FixtureExporter::EdgeStartVertex(edge) == FixtureExporter::EdgeEndVertex(edge);
    }
};

using VariantWalk = kiges_test::ExporterWalk<VariantExporter>;

/// Adds to the walk one body made of the roots of its bodies `indices`, as a read makes one
/// body of several solids, and answers it.
void* joined(VariantWalk& walk, const std::vector<int>& indices)
{
    ZEMODynamicArray<iges_entityHandle> entities;
    for (int i : indices)
        entities.Add(walk.exporter.bodies[static_cast<std::size_t>(i)].source);
    const IGES_Def::STATUS status = IGES_Def::current_status;
    IGES_Def::current_status = IGES_Def::STATUS_READING;
    walk.exporter.bodies.push_back({IGES_BodyTagHandle(new IGES_BodyTag(entities)), entities[0]});
    IGES_Def::current_status = status;
    return walk.exporter.BodyAt(walk.exporter.NumberOfBodies() - 1);
}

/// A closed cylinder of radius 5 and height 8 about the z axis: a surface of revolution
/// between two plane disks, bounded by two full circles (closed edges with one vertex each)
/// and, with `seam`, a seam line; without it the side has one loop per circle. Answers the
/// solid's DE.
int addCylinder(IgesFileBuilder& b, bool seam)
{
    using kiges_test::addLine;
    const std::array<double, 3> bottom{5, 0, 0};
    const std::array<double, 3> top{5, 0, 8};
    const std::string v = std::to_string(
        b.entity(502, "502,2," + kiges_test::xyz(bottom) + "," + kiges_test::xyz(top) + ";", 1, "00010001"));
    const auto edge = [&](int curve, int from, int to) {
        return "," + std::to_string(curve) + "," + v + "," + std::to_string(from) + "," + v + "," + std::to_string(to);
    };
    std::string edges = edge(b.entity(100, "100,0.,0.,0.,5.,0.,5.,0.;", 0, "00010000"), 1, 1) +
                        edge(b.entity(100, "100,8.,0.,0.,5.,0.,5.,0.;", 0, "00010000"), 2, 2);
    if (seam)
        edges += edge(addLine(b, bottom, top), 1, 2);
    const std::string e = std::to_string(b.entity(504, "504," + std::to_string(seam ? 3 : 2) + edges + ";", 1, "00010001"));
    // Edge `k` of the 504 used forward or not.
    const auto use = [&](int k, bool forward) { return ",0," + e + "," + std::to_string(k) + (forward ? ",1,0" : ",0,0"); };
    const auto loop = [&](const std::vector<std::string>& uses) {
        std::string text = "508," + std::to_string(uses.size());
        for (const std::string& u : uses)
            text += u;
        return std::to_string(b.entity(508, text + ";", 1, "00010001"));
    };
    const auto face = [&](int surface, const std::vector<std::string>& loops) {
        std::string text = "510," + std::to_string(surface) + "," + std::to_string(loops.size()) + ",1";
        for (const std::string& l : loops)
            text += "," + l;
        return std::to_string(b.entity(510, text + ";", 1, "00010000"));
    };
    // The generatrix runs down, so the surface's normal points out of the cylinder.
    const int axis = addLine(b, {0, 0, 0}, {0, 0, 1});
    const int generatrix = addLine(b, top, bottom);
    const int side = b.entity(120, "120," + std::to_string(axis) + "," + std::to_string(generatrix) + ",0.,6.283185307179586;",
                              0, "00010000");
    const std::string lateral = seam ? face(side, {loop({use(3, false), use(1, true), use(3, true), use(2, false)})})
                                     : face(side, {loop({use(1, true)}), loop({use(2, false)})});
    const std::string floor = face(b.entity(108, "108,0,0,-1,0,0,0.,0.,0.,0.;", 0, "00010000"), {loop({use(1, false)})});
    const std::string roof = face(b.entity(108, "108,0,0,1,8,0,0.,0.,0.,0.;", 0, "00010000"), {loop({use(2, true)})});
    const int shell = b.entity(514, "514,3," + lateral + ",1," + floor + ",1," + roof + ",1;", 1, "00010000");
    return addSolid(b, shell);
}

/// The unit box with an inner box as a void, the top face of the outer box with a lone vertex
/// loop at its corner 7 (a degenerate loop) when `lone`.
struct Fixture {
    IgesFileBuilder b;
    int cube = 0;
    int small = 0;
    int hollow = 0;
    int cylinder = 0;
    int seamless = 0;
    int flipped = 0;
    explicit Fixture(bool lone = false)
    {
        cube = addSolid(b, BoxShell(b, {0, 0, 0}, 10, -1, -1, lone).shell);
        small = addSolid(b, BoxShell(b, {20, 0, 0}, 2).shell);
        const int outer = BoxShell(b, {0, 20, 0}, 10).shell;
        const int inner = BoxShell(b, {3, 23, 3}, 4).shell;
        hollow = addSolid(b, outer, {inner});
        cylinder = addCylinder(b, true);
        seamless = addCylinder(b, false);
        flipped = addSolid(b, BoxShell(b, {40, 0, 0}, 10, 2, 2).shell);
    }
};

class BRepCreatorTest : public kiges_test::WriterTest {
protected:
    void SetUp() override
    {
        kiges_test::WriterTest::SetUp();
        ZEMOIgesLoader();
        m_status = IGES_Def::current_status;
        m_nmsbo = iges_options::iw_nmsbo;
        m_cmsbo = iges_options::iw_cmsbo;
    }
    void TearDown() override
    {
        IGES_Def::current_status = m_status;
        iges_options::iw_nmsbo = m_nmsbo;
        iges_options::iw_cmsbo = m_cmsbo;
        kiges_test::WriterTest::TearDown();
    }

    /// Runs a creator on `body` as a write does.
    static bool create(ZEMOIgesBRepCreator& creator, void* body)
    {
        IGES_Def::current_status = IGES_Def::STATUS_WRITING;
        const bool made = creator.create(body);
        IGES_Def::current_status = IGES_Def::STATUS_IDLE;
        return made;
    }

    /// Saves the creator's solids to `name` as roots, as the document's save does; the path.
    std::string save(const ZEMOIgesBRepCreator& creator, const std::string& name) const
    {
        const ZEMODynamicArray<iges_entityHandle> roots = creator.getBody()->getElements();
        for (int i = 0; i < roots.Count(); ++i) {
            roots[i]->set_root(1);
            roots[i]->set_iges_status(0);
        }
        return writeFileRoots(roots, name);
    }

private:
    IGES_Def::STATUS m_status = IGES_Def::STATUS_IDLE;
    int m_nmsbo = 0;
    int m_cmsbo = 0;
};

/// Every point of the edges of face `fa` lies on an edge of face `fb`, and every vertex of
/// `fa` is a vertex of `fb`.
void expectSameEdges(ZEMODefaultBRepExporter& xa, void* fa, ZEMODefaultBRepExporter& xb, void* fb)
{
    std::vector<ZEMOPoint3D> vertices;
    for (int j = 0; j < xb.GetNumberOfVerticesFromFace(fb); ++j)
        vertices.push_back(xb.PointOfVertex(xb.GetVertexFromFaceAt(fb, j)));
    ASSERT_EQ(xa.GetNumberOfVerticesFromFace(fa), static_cast<int>(vertices.size()));
    for (int j = 0; j < xa.GetNumberOfVerticesFromFace(fa); ++j) {
        const ZEMOPoint3D p = xa.PointOfVertex(xa.GetVertexFromFaceAt(fa, j));
        EXPECT_TRUE(std::any_of(vertices.begin(), vertices.end(), [&](const ZEMOPoint3D& q) { return near(p, q); }))
            << "vertex " << p.x() << " " << p.y() << " " << p.z();
    }
    ASSERT_EQ(xa.NumberOfEdgesOfFace(fa), xb.NumberOfEdgesOfFace(fb));
    for (int e = 0; e < xa.NumberOfEdgesOfFace(fa); ++e) {
        void* edge = xa.EdgeOfFaceAt(fa, e);
        const ZEMOCurve3DHandle curve = xa.CurveOfEdge(edge);
        if (!curve)
            continue; // the edge of a lone vertex
        const Hb_Domain range = xa.EdgeRange(edge);
        for (int k = 0; k <= 4; ++k) {
            const ZEMOPoint3D p = curve->eval(range.low() + (range.high() - range.low()) * k / 4.0);
            bool found = false;
            for (int g = 0; g < xb.NumberOfEdgesOfFace(fb) && !found; ++g) {
                const ZEMOCurve3DHandle other = xb.CurveOfEdge(xb.EdgeOfFaceAt(fb, g));
                found = other && near(other->eval(other->invert(p)), p);
            }
            EXPECT_TRUE(found) << "edge point " << p.x() << " " << p.y() << " " << p.z();
        }
    }
}

/// Face `fb` lies where face `fa` lies, with the same material side: its surface holds the
/// points of `fa`'s surface near `fa`'s vertices and near their middle, with the same face
/// normal there.
void expectSameFace(ZEMODefaultBRepExporter& xa, void* fa, ZEMODefaultBRepExporter& xb, void* fb)
{
    const Hb_Surface3Handle sa = xa.SurfaceOfFace(fa);
    const Hb_Surface3Handle sb = xb.SurfaceOfFace(fb);
    ASSERT_TRUE(sa && sb);
    std::vector<ZEMOPoint3D> probes;
    ZEMOPoint3D middle;
    const int n = xa.GetNumberOfVerticesFromFace(fa);
    for (int j = 0; j < n; ++j) {
        probes.push_back(xa.PointOfVertex(xa.GetVertexFromFaceAt(fa, j)));
        middle = middle + probes.back() * (1.0 / n);
    }
    probes.push_back(middle);
    for (const ZEMOPoint3D& probe : probes) {
        Hb_Flat3 fra;
        Hb_Flat3 frb;
        const ZEMOPoint3D p = sa->eval(sa->invert(probe), &fra);
        const ZEMOPoint3D q = sb->eval(sb->invert(p), &frb);
        EXPECT_TRUE(near(p, q)) << p.x() << " " << p.y() << " " << p.z();
        const ZEMOPoint3D na = xa.FaceSense(fa) ? fra.normal() : fra.normal() * -1.0;
        const ZEMOPoint3D nb = xb.FaceSense(fb) ? frb.normal() : frb.normal() * -1.0;
        EXPECT_GT(na.ScalarProduct(nb), 0.999) << "the face turned over";
    }
    ASSERT_EQ(xa.NumberOfLoopsOfFace(fa), xb.NumberOfLoopsOfFace(fb));
    expectSameEdges(xa, fa, xb, fb);
}

/// Lump `lb` has the shells and faces of lump `la`, in order, each face as the source's.
void expectSameLump(ZEMODefaultBRepExporter& xa, void* la, ZEMODefaultBRepExporter& xb, void* lb)
{
    ASSERT_EQ(xa.NumberOfShellsOfLump(la), xb.NumberOfShellsOfLump(lb));
    for (int s = 0; s < xa.NumberOfShellsOfLump(la); ++s) {
        void* sa = xa.ShellOfLumpAt(la, s);
        void* sb = xb.ShellOfLumpAt(lb, s);
        ASSERT_EQ(xa.NumberOfFacesOfShell(sa), xb.NumberOfFacesOfShell(sb));
        for (int f = 0; f < xa.NumberOfFacesOfShell(sa); ++f) {
            SCOPED_TRACE("shell " + std::to_string(s) + " face " + std::to_string(f));
            expectSameFace(xa, xa.FaceOfShellAt(sa, f), xb, xb.FaceOfShellAt(sb, f));
        }
    }
}

/// Every 504 record names vertices of the creator's 502 at its curve's two ends.
void expectEdgeRecordsSound(const ZEMOIgesBRepCreator& creator)
{
    const iges_vertlist_502Handle vertices = creator.getVertexList();
    const iges_edgelist_504Handle edges = creator.getEdgeList();
    for (int k = 0; k < edges->count(); ++k) {
        const iges_504_edgeHandle e = edges->get_edge(k);
        SCOPED_TRACE("504 record " + std::to_string(k + 1));
        ASSERT_TRUE(e->getStartIndex() >= 1 && e->getStartIndex() <= vertices->count());
        ASSERT_TRUE(e->getEndIndex() >= 1 && e->getEndIndex() <= vertices->count());
        EXPECT_EQ(e->getStartVert(), vertices);
        EXPECT_EQ(e->getEndVert(), vertices);
    }
}

// ---- Solids written, saved and read back -----------------------------------------------------

TEST_F(BRepCreatorTest, SolidsReadBackAsTheSourceBodies)
{
    struct Case {
        const char* name;
        int Fixture::*root;
        VariantExporter::Variant variant;
        int shells;
        int vertices; ///< 502 entries written
        int edges;
    };
    const Case cases[] = {
        {"cube", &Fixture::cube, VariantExporter::Plain, 1, 8, 12},
        {"two shells", &Fixture::hollow, VariantExporter::Plain, 2, 16, 24},
        // Its face 2 runs against its plane: the 514 flags it so.
        {"cube with a face against its surface", &Fixture::flipped, VariantExporter::Plain, 1, 8, 12},
        {"cylinder", &Fixture::cylinder, VariantExporter::Plain, 1, 2, 3},
        // Each circle gets a 502 entry of its own at the start of its range.
        {"seamless cylinder", &Fixture::seamless, VariantExporter::Plain, 1, 2, 2},
        {"seamless cylinder of bare circles", &Fixture::seamless, VariantExporter::ClosedEdgesBare, 1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fixture;
        VariantWalk source(fixture.b);
        void* body = source.bodyOf(fixture.*c.root);
        ASSERT_NE(body, nullptr);
        source.exporter.variant = c.variant;
        ZEMOIgesBRepCreator creator(&source.exporter, nullptr);
        const int made = iges_options::iw_cmsbo;
        ASSERT_TRUE(create(creator, body));
        source.exporter.variant = VariantExporter::Plain;
        EXPECT_EQ(iges_options::iw_cmsbo, made + 1);
        EXPECT_EQ(creator.getVertexList()->count(), c.vertices);
        EXPECT_EQ(creator.getEdgeList()->count(), c.edges);
        expectEdgeRecordsSound(creator);
        const ZEMODynamicArray<iges_entityHandle> solids = creator.getBody()->getElements();
        ASSERT_EQ(solids.Count(), 1);
        const auto* solid = static_cast<const iges_msbo_186*>(solids[0].get());
        // No empty void after the last shell.
        EXPECT_EQ(solid->get_n_void_shells(), c.shells - 1);
        EXPECT_EQ(solid->get_no_of_vertices(), c.vertices);

        Walk back(save(creator, "solid.igs"));
        ASSERT_EQ(back.exporter.NumberOfBodies(), 1);
        void* again = back.exporter.BodyAt(0);
        EXPECT_EQ(tagOf(again)->isTopolBad(), tagOf(body)->isTopolBad());
        ASSERT_EQ(back.exporter.NumberOfLumps(again), 1);
        EXPECT_EQ(back.exporter.NumberOfEdgesOfBody(again), c.edges);
        expectSameLump(source.exporter, source.exporter.LumpAt(body, 0), back.exporter,
                       back.exporter.LumpAt(again, 0));
    }
}

TEST_F(BRepCreatorTest, TwoLumpsShareOneVertexListAndOneEdgeList)
{
    Fixture fixture;
    VariantWalk source(fixture.b);
    void* body = joined(source, {0, 1});
    ASSERT_EQ(source.exporter.NumberOfLumps(body), 2);
    ZEMOIgesBRepCreator creator(&source.exporter, nullptr);
    ASSERT_TRUE(create(creator, body));
    const ZEMODynamicArray<iges_entityHandle> solids = creator.getBody()->getElements();
    ASSERT_EQ(solids.Count(), 2);
    EXPECT_EQ(creator.getVertexList()->count(), 16);
    EXPECT_EQ(creator.getEdgeList()->count(), 24);
    for (int j = 0; j < 2; ++j) {
        const auto* solid = static_cast<const iges_msbo_186*>(solids[j].get());
        // Each 186 receives every vertex of the shared 502.
        EXPECT_EQ(solid->get_no_of_vertices(), 16);
        const iges_loop_508Handle loop = solid->getShell()->get_face(0)->get_loop(0);
        EXPECT_EQ(loop->getEdgeList(0), creator.getEdgeList());
    }
    expectEdgeRecordsSound(creator);

    Walk back(save(creator, "lumps.igs"));
    ASSERT_EQ(back.exporter.NumberOfBodies(), 2);
    for (int j = 0; j < 2; ++j) {
        SCOPED_TRACE("lump " + std::to_string(j));
        void* again = back.exporter.BodyAt(j);
        EXPECT_FALSE(tagOf(again)->isTopolBad());
        expectSameLump(source.exporter, source.exporter.LumpAt(body, j), back.exporter,
                       back.exporter.LumpAt(again, 0));
    }
}

// An edge without a curve is left out and its coedges add nothing; a loop without coedges that
// is not degenerate gives its face no loop.
TEST_F(BRepCreatorTest, EdgesWithoutCurvesAndLoopsWithoutCoedgesAreLeftOut)
{
    struct Case {
        const char* name;
        VariantExporter::Variant variant;
        int edges;
        int loops; ///< loops written over the six faces
        int uses;  ///< edge uses in them
        int surfaces; ///< faces with a surface
        int readBack; ///< faces read back from the file
    };
    const Case cases[] = {
        {"edge without curve", VariantExporter::FirstEdgeUncurved, 11, 6, 22, 6, 6},
        // A face without loops does not read back as a face.
        {"loop without coedges", VariantExporter::FirstFaceBare, 12, 5, 20, 6, 5},
        // The writer leaves out a face without surface.
        {"face without surface", VariantExporter::FirstFaceUnwritten, 12, 6, 24, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fixture;
        VariantWalk source(fixture.b);
        source.exporter.variant = c.variant;
        ZEMOIgesBRepCreator creator(&source.exporter, nullptr);
        ASSERT_TRUE(create(creator, source.exporter.BodyAt(0)));
        EXPECT_EQ(creator.getEdgeList()->count(), c.edges);
        expectEdgeRecordsSound(creator);
        const auto* solid = static_cast<const iges_msbo_186*>(creator.getBody()->getElements()[0].get());
        const iges_shell_514Handle shell = solid->getShell();
        ASSERT_EQ(shell->no_of_faces(), 6);
        int loops = 0;
        int uses = 0;
        int surfaces = 0;
        for (int f = 0; f < 6; ++f) {
            const iges_face_510Handle face = shell->get_face(f);
            surfaces += face->get_surface().IsValid();
            loops += face->no_of_loops();
            for (int l = 0; l < face->no_of_loops(); ++l)
                uses += face->get_loop(l)->no_of_edges();
        }
        EXPECT_EQ(loops, c.loops);
        EXPECT_EQ(uses, c.uses);
        EXPECT_EQ(surfaces, c.surfaces);
        Walk back(save(creator, "left-out.igs"));
        ASSERT_EQ(back.exporter.NumberOfBodies(), 1);
        EXPECT_EQ(back.exporter.NumberOfFacesOfBody(back.exporter.BodyAt(0)), c.readBack);
    }
}

// The vertex rows may repeat a vertex or leave vertices to be met on the edges: each vertex is
// still written once and named by its position in the 502. Partners of one sense are reported
// and written as they are.
TEST_F(BRepCreatorTest, VertexIndicesAreTheVerticesPositions)
{
    struct Case {
        const char* name;
        VariantExporter::Variant variant;
        bool lone;
        std::size_t assertions;
        long vertexMaximum;
    };
    const Case cases[] = {
        {"plain", VariantExporter::Plain, false, 0, 8},
        {"repeated vertex", VariantExporter::RepeatedVertex, false, 0, 9},
        {"vertices first met on edges", VariantExporter::LateVertices, false, 0, 2},
        {"lone vertex loop", VariantExporter::Plain, true, 0, 9},
        {"partners of one sense", VariantExporter::SameSensePartners, false, 24, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fixture(c.lone);
        VariantWalk source(fixture.b);
        source.exporter.variant = c.variant;
        void* body = source.exporter.BodyAt(0);
        ASSERT_NE(body, nullptr);
        ZEMOIgesBRepCreator creator(&source.exporter, nullptr);
        bool made = false;
        EXPECT_EQ(kiges_test::assertionsAfter([&] { made = create(creator, body); }), c.assertions);
        ASSERT_TRUE(made);
        const Hb_Observable* vertexPhase = IGES_ObserverUtil::IgesVerticesTranslationPhase.observable();
        ASSERT_NE(vertexPhase, nullptr);
        EXPECT_EQ(vertexPhase->maximum, c.vertexMaximum);
        EXPECT_TRUE(vertexPhase->over);

        // Eight corners, each once, in the 502 order; every record at its curve's ends.
        const iges_vertlist_502Handle vertices = creator.getVertexList();
        ASSERT_EQ(vertices->count(), 8);
        std::set<std::string> distinct;
        for (int i = 1; i <= 8; ++i) {
            const iges_genpoint3Handle p = vertices->get_vertex(i);
            distinct.insert(std::to_string(p->x()) + " " + std::to_string(p->y()) + " " + std::to_string(p->z()));
        }
        EXPECT_EQ(distinct.size(), 8u);
        expectEdgeRecordsSound(creator);
        if (c.variant == VariantExporter::SameSensePartners)
            continue;

        Walk back(save(creator, "indices.igs"));
        ASSERT_EQ(back.exporter.NumberOfBodies(), 1);
        void* again = back.exporter.BodyAt(0);
        EXPECT_FALSE(tagOf(again)->isTopolBad());
        source.exporter.variant = VariantExporter::Plain;
        expectSameLump(source.exporter, source.exporter.LumpAt(body, 0), back.exporter,
                       back.exporter.LumpAt(again, 0));
        if (c.lone) {
            // The lone vertex loop names corner 7, (10, 10, 10).
            void* top = back.exporter.FaceOfShellAt(back.exporter.ShellOfLumpAt(back.exporter.LumpAt(again, 0), 0), 1);
            ASSERT_EQ(back.exporter.NumberOfLoopsOfFace(top), 2);
            void* lone = back.exporter.LoopOfFaceAt(top, 1);
            ASSERT_TRUE(back.exporter.IsLoopDegenerate(lone));
            EXPECT_TRUE(near(back.exporter.PointOfVertex(back.exporter.VertexOfDegenerateLoop(lone)),
                             ZEMOPoint3D(10, 10, 10)));
        }
    }
}

// ---- Calls without a body or an exporter; progress ------------------------------------------

TEST_F(BRepCreatorTest, NothingIsWrittenWithoutABodyOrAnExporter)
{
    Fixture fixture;
    Walk source(fixture.b);
    ZEMOIgesBRepCreator noBody(&source.exporter, nullptr);
    EXPECT_FALSE(create(noBody, nullptr));
    ZEMOIgesBRepCreator noExporter(nullptr, nullptr);
    EXPECT_FALSE(create(noExporter, source.bodyOf(fixture.cube)));
    EXPECT_EQ(noExporter.getAttributeExporter(), nullptr);
    EXPECT_FALSE(noExporter.getVertexList().IsValid());
    EXPECT_EQ(noExporter.getBody()->getElements().Count(), 0);
    // The exporter hands over its attribute exporter.
    EXPECT_NE(noBody.getAttributeExporter(), nullptr);
}

TEST_F(BRepCreatorTest, StagesAndEntitiesAreReportedWithTheirWeights)
{
    Fixture fixture;
    Walk source(fixture.b);
    std::vector<std::string> seen;
    const int token = ZEMOEventBus::GetEventBus().Subscribe([&](const ZEMOEvent& e) {
        if (const auto* stage = dynamic_cast<const ZEMOStartConversionStageEvent*>(&e))
            seen.push_back(stage->GetStage() + " " + std::to_string(stage->GetCount()) + " " +
                           std::to_string(stage->GetWeight()).substr(0, 3) + (stage->IsFirst() ? " first" : "") +
                           (stage->IsFinished() ? " finished" : ""));
        if (const auto* entity = dynamic_cast<const ZEMOStartTranslateEntityEvent*>(&e))
            if (entity->GetIndex() == 1 || entity->GetEntityKind() == "Lump")
                seen.push_back(entity->GetEntityKind() + "/" + entity->GetRepType() + " 1");
    });
    Hb_ImportContext context(nullptr, nullptr);
    ZEMOIgesBRepCreator creator(&source.exporter, &context);
    const bool made = create(creator, source.bodyOf(fixture.hollow));
    ZEMOEventBus::GetEventBus().Unsubscribe(token);
    ASSERT_TRUE(made);
    const std::vector<std::string> expected = {
        "Edge 24 0.2 first", "Edge/BRep 1", "Edge 24 0.2 first finished", "Lump 1 0.8",
        "Face 6 1.0 first",  "Face/BRep 1", "Face 6 1.0 first finished", "Face 6 1.0 first",
        "Face/BRep 1",       "Face 6 1.0 first finished", "Lump/BRep 1", "Lump 1 0.8 finished"};
    EXPECT_EQ(seen, expected);

    // Every written edge and face is registered against its host entity.
    const Hb_Observable* edges = Hb_ImportMachine::fetchCallbackForEntity("Edge", "", "", false).observable();
    ASSERT_NE(edges, nullptr);
    ASSERT_GE(edges->entityCallbacks.size(), 24u);
    const auto& last = edges->entityCallbacks.back();
    EXPECT_EQ(last.first, source.exporter.EdgeOfBodyAt(source.bodyOf(fixture.hollow), 23));
}

} // namespace

namespace {

// With the write options on, the attributes of the host's faces, edges and body reach the
// written 510s, curves and 186, the layers apart from the rest.
TEST_F(BRepCreatorTest, AttributesAndLayersReachTheWrittenEntities)
{
    bool attributes = false;
    bool layers = false;
    IGES_OptionDoc::getOptTransferAttribToIges(attributes);
    IGES_OptionDoc::getOptTransferLayer(layers);
    Fixture fixture;
    Walk source(fixture.b);
    auto& x = source.exporter;
    void* body = source.bodyOf(fixture.cube);
    void* face = x.FaceOfBodyAt(body, 2);
    void* edge = x.EdgeOfBodyAt(body, 4);
    const auto entityOf = [](void* tag) { return static_cast<IGES_EntityTag*>(tag)->getIGESEntity(); };
    entityOf(face)->set_color(iges_entity_attribs::IGES_RED);
    entityOf(face)->set_level(5);
    entityOf(edge)->set_level(7);
    entityOf(body)->set_level(9);

    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "transferred" : "not transferred");
        IGES_OptionDoc::setOptTransferAttribToIges(on);
        IGES_OptionDoc::setOptTransferLayer(on);
        ZEMOIgesBRepCreator creator(&x, nullptr);
        ASSERT_TRUE(create(creator, body));
        const auto* solid = static_cast<const iges_msbo_186*>(creator.getBody()->getElements()[0].get());
        const iges_face_510Handle written = solid->getShell()->get_face(2);
        EXPECT_EQ(written->color(), on ? iges_entity_attribs::IGES_RED : iges_entity_attribs::IGES_NO_COLOR);
        EXPECT_EQ(written->level(), on ? 5 : 0);
        EXPECT_EQ(creator.getEdgeList()->get_curve(5)->level(), on ? 7 : 0);
        EXPECT_EQ(solid->level(), on ? 9 : 0);
        // An untouched face keeps no colour.
        EXPECT_EQ(solid->getShell()->get_face(0)->color(), iges_entity_attribs::IGES_NO_COLOR);
    }
    IGES_OptionDoc::setOptTransferAttribToIges(attributes);
    IGES_OptionDoc::setOptTransferLayer(layers);
}

} // namespace

namespace {

// Every solid of the real files is written, read back and found face by face where the first
// read put it.
TEST_F(BRepCreatorTest, SampleSolidsReadBackAsTheFirstRead)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    int solids = 0;
    for (const std::string& path : kiges_test::sample_files()) {
        SCOPED_TRACE(path);
        Walk source(path);
        for (int i = 0; i < source.exporter.NumberOfBodies(); ++i) {
            void* body = source.exporter.BodyAt(i);
            if (!source.exporter.IsSolidBody(body))
                continue;
            ZEMOIgesBRepCreator creator(&source.exporter, nullptr);
            ASSERT_TRUE(create(creator, body));
            Walk back(save(creator, "sample.igs"));
            ASSERT_EQ(back.exporter.NumberOfBodies(), source.exporter.NumberOfLumps(body));
            for (int j = 0; j < back.exporter.NumberOfBodies(); ++j) {
                SCOPED_TRACE("lump " + std::to_string(j));
                void* again = back.exporter.BodyAt(j);
                EXPECT_EQ(tagOf(again)->isTopolBad(), tagOf(body)->isTopolBad());
                expectSameLump(source.exporter, source.exporter.LumpAt(body, j), back.exporter,
                               back.exporter.LumpAt(again, 0));
            }
            ++solids;
        }
    }
    EXPECT_GT(solids, 0);
}

} // namespace
