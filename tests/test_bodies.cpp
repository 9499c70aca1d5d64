// Bodies: solids of lumps and shells from 186s, sheets of trimmed faces, wires of curves and
// dot vertices of points; their queries, boxes, the bad-topology test and the release of
// everything below a body, also when building is stopped half way.
#include <gtest/gtest.h>

#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "IGES_BodyTag.h"
#include "IGES_CoedgeTag.h"
#include "IGES_Def.h"
#include "IGES_DocumentTag.h"
#include "IGES_EdgeTag.h"
#include "IGES_FaceTag.h"
#include "IGES_Loader.h"
#include "IGES_LoopTag.h"
#include "IGES_LumpTag.h"
#include "IGES_ShellTag.h"
#include "IGES_VertexTag.h"
#include "ZEMOBox.h"
#include "body_fixture.h"
#include "iges_bsplinecrv_126.h"
#include "iges_copsdata_106.h"
#include "iges_crvparsurf_142.h"
#include "iges_entity_attribs.h"
#include "iges_associate_402.h"
#include "iges_options.h"
#include "iges_shell_514.h"
#include "iges_trimsurf_144.h"
#include "scan_fixture.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using kiges_test::addLine;
using kiges_test::addPolyline;
using kiges_test::addSolid;
using kiges_test::BoxShell;
using kiges_test::IgesFileBuilder;
using kiges_test::ReadFixture;

// Both the reader status and the abort request are global, so they are put back after each test; a
// value left behind would alter the next one.
class Bodies : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before the status is saved, so TearDown brings back whatever value this call
        // leaves.
        ZEMOIgesLoader();
        m_status = IGES_Def::current_status;
        IGES_Def::current_status = IGES_Def::STATUS_READING;
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT ends a test early, so a pending abort can't stop the
        // next test's build.
        Hb_ErrMgr::requestAbortAfterPolls(-1);
        Hb_ErrMgr::setAbortRequested(false);
        IGES_Def::current_status = m_status;
    }

private:
    IGES_Def::STATUS m_status = IGES_Def::STATUS_IDLE;
};

/// A root composite 102 holding one composite of lines through `points`; answers its DE.
int rootPolyline(IgesFileBuilder& b, const std::vector<std::array<double, 3>>& points)
{
    // The inner composite has to be written first, because its DE number goes into the parameters
    // of the outer one.
    return b.entity(102, "102,1," + std::to_string(addPolyline(b, points)) + ";");
}

/// The distinct vertices of `edges`.
std::set<const IGES_VertexTag*> verticesOf(const ZEMODynamicArray<IGES_EdgeTagHandle>& edges)
{
    // Vertices are told apart by address, not position: a box's 12 edges offer 24 ends but 8
    // entries, while two vertices built separately at one place count as two.
    std::set<const IGES_VertexTag*> vertices;
    for (const IGES_EdgeTagHandle& e : edges)
        for (const IGES_VertexTagHandle& v : {e->getStartVertex(), e->getEndVertex()})
            vertices.insert(v.get());
    return vertices;
}

/// The distinct edges of `body`'s coedges, walked shell by shell, face by face, loop by loop.
std::vector<const IGES_EdgeTag*> edgesFirstMet(const IGES_BodyTag& body)
{
    std::vector<const IGES_EdgeTag*> edges;
    // The set remembers what has been met and the vector keeps the order, because iterating a set
    // of pointers would follow addresses. A box's 24 coedges give 12 entries, each edge being met
    // twice. Coedges without an edge are skipped.
    std::set<const IGES_EdgeTag*> seen;
    for (int l = 0; l < body.getNumberOfLumps(); ++l)
        for (const IGES_ShellTagHandle& shell : body.getLumpAt(l)->getShells())
            for (const IGES_FaceTagHandle& face : shell->getFaces())
                for (const IGES_LoopTagHandle& loop : face->getLoops())
                    for (const IGES_CoedgeTagHandle& coedge : loop->getCoedges())
                        if (coedge->getEdge().IsValid() && seen.insert(coedge->getEdge().get()).second)
                            edges.push_back(coedge->getEdge().get());
    return edges;
}

/// A file of one solid: a box with `voids` small boxes inside, face `turned` of the outer box
/// running the other way and face `flagged` against its plane (-1: none).
struct SolidFile {
    explicit SolidFile(int voids = 0, int turned = -1, int flagged = -1, bool lone = false)
        : file(build(voids, turned, flagged, lone))
    {
    }
    IgesFileBuilder build(int voids, int turned, int flagged, bool lone)
    {
        IgesFileBuilder b;
        const int outer = BoxShell(b, {0, 0, 0}, 10, turned, flagged, lone).shell;
        std::vector<int> inner;
        // Void k is a box of side 2 from x = 1 + 4k: the first covers 1 to 3, the second 5 to 7,
        // so two fit inside the outer box of side 10 without touching it or each other.
        for (int k = 0; k < voids; ++k)
            inner.push_back(BoxShell(b, {1.0 + 4 * k, 1, 1}, 2).shell);
        solid = addSolid(b, outer, inner);
        return b;
    }
    // Must stay declared before `file`. Members are initialised in this order, and build() stores
    // the DE number here while `file` is being made; the other way round, the initialiser would
    // put 0 back over it.
    int solid = 0;
    ReadFixture file;
};

TEST_F(Bodies, BoxIsASoundSolidOfOneLump)
{
    SolidFile f;
    const IGES_BodyTagHandle body(new IGES_BodyTag(f.file.at(f.solid)));
    EXPECT_EQ(body->getType(), IGES_EntityTag::BODY_TYPE);
    EXPECT_EQ(body->getIgesEntType(), IGES_BodyTag::SOLID);
    EXPECT_TRUE(body->IsTopologyBody());
    EXPECT_FALSE(body->IsSheetBody() || body->IsWireBody() || body->IsVertexBody() || body->isEmpty());
    EXPECT_FALSE(body->isTopolBad());
    ASSERT_EQ(body->getNumberOfLumps(), 1);
    const IGES_LumpTagHandle lump = body->getLumpAt(0);
    EXPECT_EQ(lump->getIGESEntity(), f.file.at(f.solid));
    EXPECT_TRUE(lump->isSolid());
    ASSERT_EQ(lump->getNumberOfShells(), 1);
    const IGES_ShellTagHandle shell = lump->getShellAt(0);
    EXPECT_EQ(shell->getLump(), lump);
    EXPECT_FALSE(shell->getNext().IsValid());
    EXPECT_FALSE(lump->getShellAt(1).IsValid());
    EXPECT_EQ(body->getNumberOfFaces(), 6);
    EXPECT_EQ(body->getFaces().Count(), 6);
    EXPECT_TRUE(body->getFaceAt(5).IsValid());
    EXPECT_FALSE(body->getFaceAt(6).IsValid());
    EXPECT_EQ(body->getNumberOfEdges(), 12);
    ASSERT_EQ(body->getEdges().Count(), 12);
    EXPECT_EQ(body->getEdgeAt(11), body->getEdges()[11]);
    // Neighbouring faces share what they have in common: 24 coedges make 12 edges, two to an edge,
    // and the 24 edge ends make 8 vertices, three to a corner.
    EXPECT_EQ(verticesOf(body->getEdges()).size(), 8u);
    EXPECT_EQ(body->getIGESEntity(), f.file.at(f.solid));
    EXPECT_EQ(body->getElements().Count(), 1);
    // Info number 7 answers although this solid has a single element; the sheet of one face in
    // SheetAndWireInOneBody already answers none for number 2.
    ASSERT_TRUE(body->getIGESInfo(7).IsValid());
    // The sheet and wire queries answer their neutral values.
    EXPECT_EQ(body->getNumberOfTrimFaces() + body->getNumberOfWireEdges() + body->GetNumberOfWireVertices(), 0);
    EXPECT_EQ(body->GetWireVertexAt(0), nullptr);
    EXPECT_FALSE(body->Copy().IsValid());

    ZEMOBox3D box;
    EXPECT_EQ(body->GetBoundingBox(box).code(), 0);
    EXPECT_TRUE(box.Contains(ZEMOPoint3D(0, 0, 0)) && box.Contains(ZEMOPoint3D(10, 10, 10)));
    EXPECT_FALSE(box.Contains(ZEMOPoint3D(10.1, 5, 5)));

    // Every face is one loop of four coedges whose partners run the other way.
    for (const IGES_FaceTagHandle& face : body->getFaces()) {
        ASSERT_EQ(face->getNumberOfLoops(), 1);
        EXPECT_EQ(face->getLoopAt(0)->getNumberOfCoedges(), 4);
    }

    // Release cuts the shell's link up to its lump, but the links down stay: a shell still held
    // keeps its six faces.
    body->release();
    EXPECT_FALSE(shell->getLump().IsValid());
    EXPECT_EQ(shell->getNumberOfFaces(), 6);
}

TEST_F(Bodies, BadTopologyAndVoidShells)
{
    struct Case {
        const char* name;
        int voids, turned, flagged;
        bool lone, bad;
        int shells, faces, edges;
    };
    // A loop that runs the wrong way and a flag against the plane each spoil the body, but on the
    // same face they cancel out, so that row is sound. Two voids bring 3 shells of 6 faces and 12
    // edges, hence 18 and 36.
    const Case cases[] = {
        {"sound box", 0, -1, -1, false, false, 1, 6, 12},
        {"bottom turned", 0, 0, -1, false, true, 1, 6, 12},
        {"side turned", 0, 3, -1, false, true, 1, 6, 12},
        {"side against its plane", 0, -1, 3, false, true, 1, 6, 12},
        {"side turned and against its plane", 0, 3, 3, false, false, 1, 6, 12},
        {"lone vertex loop", 0, -1, -1, true, false, 1, 6, 13}, // the vertex use is an edge too
        {"two voids", 2, -1, -1, false, false, 3, 18, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidFile f(c.voids, c.turned, c.flagged, c.lone);
        const IGES_BodyTagHandle body(new IGES_BodyTag(f.file.at(f.solid)));
        EXPECT_EQ(body->isTopolBad(), c.bad);
        ASSERT_EQ(body->getNumberOfLumps(), 1);
        if (c.lone) {
            ASSERT_EQ(body->getFaceAt(1)->getNumberOfLoops(), 2);
            EXPECT_TRUE(body->getFaceAt(1)->getLoopAt(1)->getIsolated());
        }
        if (c.flagged >= 0) {
            EXPECT_FALSE(body->getFaceAt(c.flagged)->isForward());
        }
        EXPECT_EQ(body->getLumpAt(0)->getNumberOfShells(), c.shells);
        EXPECT_EQ(body->getNumberOfFaces(), c.faces);
        EXPECT_EQ(body->getNumberOfEdges(), c.edges);
        // Shells share nothing: each has its own 8 vertices.
        EXPECT_EQ(verticesOf(body->getEdges()).size(), 8u * c.shells);
        // The edges come in the order first met, whatever their addresses: the writer numbers
        // them in this order, so it must not change from run to run.
        const std::vector<const IGES_EdgeTag*> firstMet = edgesFirstMet(*body);
        ASSERT_EQ(static_cast<int>(firstMet.size()), c.edges);
        for (int i = 0; i < c.edges; ++i) {
            EXPECT_EQ(body->getEdges()[i].get(), firstMet[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(body->getEdgeAt(i).get(), firstMet[static_cast<std::size_t>(i)]) << i;
        }
        if (c.shells == 3) {
            // Outer first, then the voids in order: face 7 is the first face of shell 1.
            EXPECT_EQ(body->getFaceAt(7), body->getLumpAt(0)->getShellAt(1)->getFaceAt(1));
            // Faces are numbered through the shells: two shells of 6 come before, so 12 is the
            // first face of shell 2, the one getFace() answers.
            EXPECT_EQ(body->getFaceAt(12), body->getLumpAt(0)->getShellAt(2)->getFace());
            ZEMOBox3D box;
            body->GetBoundingBox(box);
            EXPECT_TRUE(box.Contains(ZEMOPoint3D(10, 10, 10)));
        }
    }
}

TEST_F(Bodies, SecondSolidIsALumpAndTheBadSolidBecomesASheet)
{
    SolidFile sound, turned(0, 2);
    ZEMODynamicArray<iges_entityHandle> both;
    // The turned solid goes in first because the topology test looks at that one alone: with the
    // order swapped the body would count as sound.
    both.Add(turned.file.at(turned.solid));
    both.Add(sound.file.at(sound.solid));
    const IGES_BodyTagHandle body(new IGES_BodyTag(both));
    EXPECT_EQ(body->getNumberOfLumps(), 2);
    EXPECT_EQ(body->getNumberOfFaces(), 12);
    EXPECT_TRUE(body->isTopolBad()); // only the first 186 is tested
    // Attributes go to the solid's first 186 only.
    const int level = both[1]->level();
    iges_entity_attribs attribs;
    attribs.setLevel(level + 42);
    body->setAttribs(attribs);
    EXPECT_EQ(both[0]->level(), level + 42);
    EXPECT_EQ(both[1]->level(), level);
    const IGES_BodyTagHandle sheet(new IGES_BodyTag());
    sheet->addTopolFaceasTrim(body);
    EXPECT_EQ(sheet->getIgesEntType(), IGES_BodyTag::SHEET);
    EXPECT_EQ(sheet->getNumberOfTrimFaces(), 12);
    // The sheet takes over the very face of the solid, not a copy, and lists the face's own entity
    // as an element where the solid listed its 186.
    EXPECT_EQ(sheet->getTrimFaceAt(0), body->getFaceAt(0));
    EXPECT_EQ(sheet->getElements()[0], body->getFaceAt(0)->getIGESEntity());
}

TEST_F(Bodies, ReleaseFreesEverythingBelowTheBody)
{
    IgesFileBuilder b;
    const int outer = BoxShell(b, {0, 0, 0}, 1).shell;
    const int solid = addSolid(b, outer);
    const int trim = kiges_test::addSquareTrim(b, kiges_test::TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 1);
    const int wire = rootPolyline(b, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    ReadFixture f(b);
    for (const int de : {solid, trim}) {
        SCOPED_TRACE(de);
        IGES_FaceTagHandle face;
        IGES_EdgeTagHandle edge;
        IGES_VertexTagHandle vertex;
        {
            // The braces bound the body's life: the handles declared outside outlive it, so the
            // counts below are taken after the release.
            const IGES_BodyTagHandle body(new IGES_BodyTag(f.at(de)));
            face = de == solid ? body->getFaceAt(0) : body->getTrimFaceAt(0);
            ASSERT_TRUE(face.IsValid());
            edge = face->getEdgeAt(0);
            ASSERT_TRUE(edge.IsValid());
            vertex = edge->getStartVertex();
        }
        // Only the test's own handles are left, and what they hold forward: no cycle keeps
        // anything once the body is gone.
        EXPECT_EQ(face->GetReferenceCount(), 1);
        EXPECT_FALSE(edge->getCoedge().IsValid());
        // Order matters: the face holds the edge and the edge its vertex, so a count of 1 can only
        // appear after the holder above it has been dropped.
        face = IGES_FaceTagHandle();
        EXPECT_EQ(edge->GetReferenceCount(), 1);
        edge = IGES_EdgeTagHandle();
        EXPECT_EQ(vertex->GetReferenceCount(), 1);
    }
    IGES_EdgeTagHandle edge;
    {
        const IGES_BodyTagHandle body(new IGES_BodyTag(f.at(wire)));
        ASSERT_EQ(body->getNumberOfWireEdges(), 2);
        // Edge 1 starts at the vertex where edge 0 ends, so two edges met there while the body
        // lived. After the release the vertex lists none, though edge 1 itself is still held.
        edge = body->getWireEdgeAt(1);
    }
    EXPECT_EQ(edge->GetReferenceCount(), 1);
    EXPECT_EQ(edge->getStartVertex()->getNumberOfEdges(), 0);
}

TEST_F(Bodies, FaceThatFailsIsLeftOutOfItsShell)
{
    IgesFileBuilder b;
    const int solid = addSolid(b, BoxShell(b, {0, 0, 0}, 1, -1, -1, false, 2).shell);
    ReadFixture f(b);
    IGES_VertexTagHandle corner;
    {
        const IGES_BodyTagHandle body(new IGES_BodyTag(f.at(solid)));
        const IGES_ShellTagHandle shell = body->getLumpAt(0)->getShellAt(0);
        ASSERT_EQ(shell->getNumberOfFaces(), 5);
        // Faces 0, 1, 3, 4 and 5 of the shell, in order.
        const int kept[5] = {0, 1, 3, 4, 5};
        // The entity still has its six faces, so the survivors are matched against it by index:
        // face 2 of the tag comes from face 3 of the entity, while those before the gap keep their
        // number.
        const iges_shell_514Handle entity = static_cast<iges_msbo_186*>(f.at(solid).get())->getShell();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(shell->getFaceAt(i)->getIGESEntity().get(), entity->get_face(kept[i]).get()) << i;
        // The open box: the 4 edges of the missing face have one coedge each.
        EXPECT_TRUE(body->isTopolBad());
        corner = body->getEdgeAt(0)->getStartVertex();
    }
    // Released with the rest: nothing keeps the vertex's edges.
    EXPECT_EQ(corner->getNumberOfEdges(), 0);
    EXPECT_EQ(corner->GetReferenceCount(), 1);
}

TEST_F(Bodies, AbortWhileTheShellsBuildLeavesNothingBehind)
{
    // The host's abort is raised at every poll in turn, from the outer shell's first face on;
    // each stopped build must unhook what it made (the sanitizer build checks for leaks).
    SolidFile f(1);
    int stopped = 0;
    for (long polls = 0; polls < 10000; ++polls) {
        // Each round lets the build go one poll further than the last. The first round that
        // finishes without an abort ends the loop; 10000 is only a bound in case that never
        // happens.
        Hb_ErrMgr::requestAbortAfterPolls(polls);
        bool aborted = false;
        try {
            // When a constructor throws, C++ doesn't run that object's destructor, so a half-built
            // body has to undo its links during the build itself.
            const IGES_BodyTagHandle body(new IGES_BodyTag(f.file.at(f.solid)));
        } catch (const ZEMOAbortException&) {
            aborted = true;
        }
        // Counter and flag are both cleared before the next build, or the abort just raised would
        // stop it too.
        Hb_ErrMgr::requestAbortAfterPolls(-1);
        Hb_ErrMgr::setAbortRequested(false);
        if (!aborted)
            break;
        ++stopped;
    }
    EXPECT_GE(stopped, 12); // at least one poll per face of both shells
    // After all those stops the same entities still build in full: 6 faces for the outer shell and
    // 6 for the void.
    const IGES_BodyTagHandle body(new IGES_BodyTag(f.file.at(f.solid)));
    EXPECT_EQ(body->getNumberOfFaces(), 12);
}

TEST_F(Bodies, SheetAndWireInOneBody)
{
    IgesFileBuilder b;
    const int trim = kiges_test::addSquareTrim(b, kiges_test::TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 1);
    const int line = b.entity(110, "110,0.,0.,5.,20.,0.,5.;");
    ReadFixture f(b);
    ZEMODynamicArray<iges_entityHandle> entities;
    entities.Add(f.at(trim));
    entities.Add(f.at(line));
    const IGES_BodyTagHandle body(new IGES_BodyTag(entities));
    // With both kinds present the sheet decides the type and the element list, which leaves the
    // line out, while getNumEnt still counts both entities.
    EXPECT_EQ(body->getIgesEntType(), IGES_BodyTag::SHEET);
    EXPECT_TRUE(body->IsSheetBody() && body->IsWireBody());
    ASSERT_EQ(body->getElements().Count(), 1);
    EXPECT_EQ(body->getElements()[0], f.at(trim));
    EXPECT_EQ(body->getNumEnt(), 2);
    EXPECT_EQ(body->getNumberOfTrimFaces(), 1);
    EXPECT_TRUE(body->getTrimFaceAt(0)->isForward());
    EXPECT_EQ(body->getNumberOfWireEdges(), 1);
    EXPECT_EQ(body->GetNumberOfWireVertices(), 2);
    EXPECT_EQ(body->getNumberOfFaces(), 0); // faces are the solid's
    // The sheet's info numbers start at 1: 1 is its only face, 2 is past the end.
    ASSERT_TRUE(body->getIGESInfo(1).IsValid());
    EXPECT_EQ(body->getIGESInfo(1)->DE_line(), trim);
    EXPECT_FALSE(body->getIGESInfo(2).IsValid());
    // A second face of the sheet builds edges of its own, listed after the first face's.
    body->addEnt(f.at(trim));
    ASSERT_EQ(body->getNumberOfTrimFaces(), 2);
    const ZEMODynamicArray<IGES_EdgeTagHandle> edges = body->getSheet()->getEdges();
    ASSERT_EQ(edges.Count(), 8);
    // Four edges per face, so i / 4 picks the face and i % 4 the edge in it: edge 5 is edge 1 of
    // the second face.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(edges[i], body->getTrimFaceAt(i / 4)->getEdgeAt(i % 4)) << i;
    // The box takes the sheet's edges and the wire's vertices.
    ZEMOBox3D box;
    body->GetBoundingBox(box);
    EXPECT_TRUE(box.Contains(ZEMOPoint3D(10, 10, 0), 1e-9));
    EXPECT_TRUE(box.Contains(ZEMOPoint3D(20, 0, 5), 1e-9));
}

TEST_F(Bodies, FreeShellIsASheetOfItsFacesWithTheShellsFlags)
{
    // Two free box shells in a group, no solid: face 2 of the first lies against its plane
    // (flag 0), and face 4 of the second gives no face.
    IgesFileBuilder b;
    const int first = BoxShell(b, {0, 0, 0}, 10, -1, 2).shell;
    const int second = BoxShell(b, {20, 0, 0}, 1, -1, -1, false, 4).shell;
    const int group = b.entity(402, "402,2," + std::to_string(first) + "," + std::to_string(second) + ";", 7);
    ReadFixture f(b);
    const auto* members = static_cast<const iges_associate_402*>(f.at(group).get());
    ASSERT_TRUE(members && members->count() == 2);
    const iges_entityHandle firstShell = members->get_entity(0), secondShell = members->get_entity(1);
    ASSERT_EQ(firstShell->DE_line(), first);
    IGES_VertexTagHandle corner;
    {
        const IGES_BodyTagHandle body(new IGES_BodyTag(firstShell));
        EXPECT_EQ(body->getIgesEntType(), IGES_BodyTag::SHEET);
        EXPECT_FALSE(body->IsTopologyBody() || body->isEmpty());
        const auto* shell = static_cast<const iges_shell_514*>(firstShell.get());
        ASSERT_EQ(body->getNumberOfTrimFaces(), 6);
        // The elements are the six faces, not the shell they came from.
        ASSERT_EQ(body->getElements().Count(), 6);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(body->getTrimFaceAt(i)->isForward(), i != 2) << i;
            EXPECT_EQ(body->getTrimFaceAt(i)->getIGESEntity().get(), shell->get_face(i).get()) << i;
            EXPECT_EQ(body->getElements()[i].get(), shell->get_face(i).get()) << i;
        }
        // The faces of one shell share their edges and vertices; a second shell shares none.
        EXPECT_EQ(body->getSheet()->getEdges().Count(), 12);
        EXPECT_EQ(verticesOf(body->getSheet()->getEdges()).size(), 8u);
        body->addEnt(secondShell);
        EXPECT_EQ(body->getNumberOfTrimFaces(), 11);
        // The second shell lacks one face, but each of that face's four edges also belongs to a
        // neighbour, so five faces still bring all 12 edges.
        EXPECT_EQ(body->getSheet()->getEdges().Count(), 24);
        ZEMOBox3D box;
        body->GetBoundingBox(box);
        EXPECT_TRUE(box.Contains(ZEMOPoint3D(0, 0, 0), 1e-9) && box.Contains(ZEMOPoint3D(21, 1, 1), 1e-9));
        corner = body->getTrimFaceAt(0)->getEdgeAt(0)->getStartVertex();
        ASSERT_TRUE(corner.IsValid());
    }
    // Released with the body.
    EXPECT_EQ(corner->getNumberOfEdges(), 0);
    EXPECT_EQ(corner->GetReferenceCount(), 1);
}

TEST_F(Bodies, EntitiesNoRepresentationTakesAndFailedFaces)
{
    IgesFileBuilder b;
    const int xform = b.entity(124, "124,1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.;");
    // A trimmed surface whose surface pointer is not a surface.
    const int bad = b.entity(144, "144," + std::to_string(xform) + ",1,0,0;");
    ReadFixture f(b);
    {
        const IGES_BodyTagHandle body(new IGES_BodyTag(f.at(xform)));
        // A 124 is a matrix without geometry of its own, so the body stays empty, with type NONE,
        // no element and an empty box.
        EXPECT_TRUE(body->isEmpty());
        EXPECT_EQ(body->getIgesEntType(), IGES_BodyTag::NONE);
        EXPECT_FALSE(body->getIGESEntity().IsValid());
        EXPECT_EQ(body->getElements().Count(), 0);
        ZEMOBox3D box;
        body->GetBoundingBox(box);
        EXPECT_TRUE(box.IsEmpty());
    }
    // Whether the read keeps this 144 is left open; both outcomes pass and only a kept one has
    // more to check.
    if (!f.at(bad).IsValid())
        return; // the read refused the 144 outright
    // Has to exist before the body is built, since the message is sent during building.
    kiges_test::SinkCapture sink;
    const IGES_BodyTagHandle body(new IGES_BodyTag(f.at(bad)));
    // The body is a sheet and empty at once: the kind of entity settles the type even when its
    // face fails.
    EXPECT_TRUE(body->IsSheetBody());
    EXPECT_TRUE(body->isEmpty());
    EXPECT_NE(sink.text().find("Entity failed to get converted. DE: " + std::to_string(bad)), std::string::npos);
}

TEST_F(Bodies, WiresAndDotVertices)
{
    IgesFileBuilder b;
    const int three = rootPolyline(b, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    // The last point repeats the first, so three lines share three vertices instead of four.
    const int closed = rootPolyline(b, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}});
    const int pair = addPolyline(b, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // Both members are the same composite of two lines: four edges are built, yet only three
    // vertices, since ends at the same place are shared.
    const int twice = b.entity(102, "102,2," + std::to_string(pair) + "," + std::to_string(pair) + ";");
    const int dot = b.entity(116, "116,1.,2.,3.,0;");
    // Its two points lie 1e-7 apart. In the composite below it gives no edge and no failure
    // message, so withTiny counts just the three lines of its other member.
    const int tiny = b.entity(106, "106,2,2,0.,0.,0.,0.0000001,0.,0.;", 12, "00010000");
    const std::string terminal = ",0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.";
    // Two linear pieces, (0, 0, 0) to (1, 0, 0) to (1, 1, 0), become one edge each and share the
    // middle vertex. The cubic has a single piece, so one edge and two vertices.
    const int linear = b.entity(112, "112,1,0,3,2,0.,1.,2.,0.,1.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,"
                                     "1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,0.,0." + terminal + ";");
    const int cubic = b.entity(112, "112,3,2,3,1,0.,1.,0.,1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,0." + terminal + ";");
    const int threeMember = addPolyline(b, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const int withTiny = b.entity(102, "102,2," + std::to_string(tiny) + "," + std::to_string(threeMember) + ";");
    // A root 142 is not kept by a read: the one bounding a trimmed surface stands in.
    const int trim = kiges_test::addSquareTrim(b, kiges_test::TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 1);
    const int freePoints = iges_options::get_ir_read_FreePoint();
    // The option is global and matters during the read, so it is set just before and put back
    // straight after.
    iges_options::set_ir_read_FreePoint(1);
    ReadFixture f(b);
    iges_options::set_ir_read_FreePoint(freePoints);
    ASSERT_TRUE(f.at(trim).IsValid());
    const iges_crvparsurf_142Handle boundary = static_cast<iges_trimsurf_144*>(f.at(trim).get())->get_outer_crv();
    ASSERT_TRUE(boundary.IsValid());
    struct Case {
        const char* name;
        iges_entityHandle entity;
        int edges, vertices, dots;
        iges_entityHandle element;
    };
    // The last column is the element the body lists. It is the entity passed in, except for the
    // curve on surface, which is replaced by its 3D curve.
    const Case cases[] = {
        {"three lines", f.at(three), 3, 4, 0, f.at(three)},
        {"closed triangle", f.at(closed), 3, 3, 0, f.at(closed)},
        {"composite twice", f.at(twice), 4, 3, 0, f.at(twice)},
        {"point", f.at(dot), 0, 0, 1, f.at(dot)},
        {"linear spline", f.at(linear), 2, 3, 0, f.at(linear)},
        {"cubic spline", f.at(cubic), 1, 2, 0, f.at(cubic)},
        {"copious without length", f.at(withTiny), 3, 4, 0, f.at(withTiny)},
        {"curve on surface", iges_entityHandle(boundary.get()), 4, 4, 0,
         iges_entityHandle(boundary->get_3D_curve().get())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.entity.IsValid());
        kiges_test::SinkCapture sink;
        const IGES_BodyTagHandle body(new IGES_BodyTag(c.entity));
        EXPECT_EQ(body->getIgesEntType(), IGES_BodyTag::WIRE);
        EXPECT_EQ(body->getNumberOfWireEdges(), c.edges);
        EXPECT_EQ(body->GetNumberOfWireVertices(), c.vertices);
        EXPECT_EQ(body->GetWireVertexAt(c.vertices), nullptr);
        EXPECT_EQ(body->getNumberOfDotVertices(), c.dots);
        EXPECT_EQ(body->IsVertexBody(), c.dots > 0);
        EXPECT_EQ(body->IsWireBody(), c.dots == 0);
        EXPECT_FALSE(body->isEmpty());
        ASSERT_EQ(body->getElements().Count(), 1);
        EXPECT_EQ(body->getElements()[0], c.element);
        EXPECT_EQ(sink.text().find("failed"), std::string::npos) << sink.text();
        ZEMOBox3D box;
        body->GetBoundingBox(box);
        // The box of every wire above takes in (1, 0, 0), so one point serves them all. The dot's
        // box is a single point, tried exactly and then from 1e-9 away with a tolerance.
        if (c.dots)
            EXPECT_TRUE(box.Contains(ZEMOPoint3D(1, 2, 3)) && box.Contains(ZEMOPoint3D(1, 2, 3 - 1e-9), 1e-6));
        else
            EXPECT_TRUE(box.Contains(ZEMOPoint3D(1, 0, 0), 1e-9));
    }
}

TEST_F(Bodies, MorphMovesEveryFaceEdgeAndVertexOnce)
{
    IgesFileBuilder b;
    const int solid = addSolid(b, BoxShell(b, {0, 0, 0}, 1).shell);
    const int trim = kiges_test::addSquareTrim(b, kiges_test::TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 1);
    const int wire = rootPolyline(b, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    const int dot = b.entity(116, "116,2.,2.,2.,0;");
    const int freePoints = iges_options::get_ir_read_FreePoint();
    iges_options::set_ir_read_FreePoint(1);
    ReadFixture f(b);
    iges_options::set_ir_read_FreePoint(freePoints);
    const ZEMOMorph3D shift(ZEMOAffine3D(), ZEMOPoint3D(5, 0, 0));
    for (const int de : {solid, trim, wire}) {
        SCOPED_TRACE(de);
        ZEMODynamicArray<iges_entityHandle> entities;
        entities.Add(f.at(de));
        // The dot joins the wire in one body, so that round also covers a vertex that no edge
        // reaches.
        if (de == wire)
            entities.Add(f.at(dot));
        const IGES_BodyTagHandle body(new IGES_BodyTag(entities));
        const ZEMODynamicArray<IGES_EdgeTagHandle> edges =
            de == solid ? body->getEdges() : de == trim ? body->getTrimFaceAt(0)->getEdges() : body->getWireEdges();
        // Keyed by address, so a shared vertex is recorded once with its place before the move. A
        // solid's corner has three edges; moved once per edge it would end at +15 instead of +5.
        std::map<IGES_VertexTag*, ZEMOPoint3D> points;
        for (const IGES_EdgeTagHandle& e : edges)
            for (const IGES_VertexTagHandle& v : {e->getStartVertex(), e->getEndVertex()})
                points[v.get()] = v->getPoint();
        for (const IGES_VertexTagHandle& v : body->getDotVertices())
            points[v.get()] = v->getPoint();
        ASSERT_GE(points.size(), 3u);
        ZEMOBox3D before, after;
        body->GetBoundingBox(before);
        body->apply(shift);
        body->GetBoundingBox(after);
        // Every vertex, however many edges share it, moved by the shift exactly once.
        for (const auto& [vertex, p] : points) {
            EXPECT_NEAR(vertex->getPoint().x(), p.x() + 5, 1e-9);
            EXPECT_NEAR(vertex->getPoint().y(), p.y(), 1e-9);
        }
        EXPECT_NEAR(after.GetMin().x(), before.GetMin().x() + 5, 1e-9);
        EXPECT_NEAR(after.GetMax().x(), before.GetMax().x() + 5, 1e-9);
    }
}

TEST_F(Bodies, BSplineWithRepeatedEndPolesIsShiftedApart)
{
    IgesFileBuilder b;
    // Eight knots, four 0 and four 1, followed by the four weights of 1: both curves are cubics
    // with four poles over one span.
    const std::string knots = "0.,0.,0.,0.,1.,1.,1.,1.,1.,1.,1.,1.";
    const int repeated =
        b.entity(126, "126,3,3,0,0,1,0," + knots + ",0.,0.,0.,0.,0.,0.,5.,0.,0.,5.,0.,0.,0.,1.,0.,0.,0.;");
    const int plain = b.entity(126, "126,3,3,0,0,1,0," + knots + ",0.,0.,0.,1.,1.,0.,4.,1.,0.,5.,0.,0.,0.,1.,0.,0.,0.;");
    ReadFixture f(b);
    const double d = Hb_Def::FuzzPos;
    for (const int de : {repeated, plain}) {
        SCOPED_TRACE(de);
        auto* spline = static_cast<iges_bsplinecrv_126*>(f.at(de).get());
        // Copied by value, because building the body shifts the poles inside the entity itself.
        const iges_genpoint3 before[4] = {*spline->GetControlPointAt(0), *spline->GetControlPointAt(1),
                                          *spline->GetControlPointAt(2), *spline->GetControlPointAt(3)};
        const IGES_BodyTagHandle body(new IGES_BodyTag(f.at(de)));
        EXPECT_EQ(body->getNumberOfWireEdges(), 1);
        for (int i = 0; i < 4; ++i) {
            // The repeated curve has its poles at x = 0, 0, 5, 5. The later one of each equal pair
            // moves by d on all three axes: pole 1 to (d, d, d), pole 3 to (5 + d, d, d).
            const double shift = de == repeated && (i == 1 || i == 3) ? d : 0.0;
            const iges_genpoint3 after = *spline->GetControlPointAt(i);
            EXPECT_DOUBLE_EQ(after.x(), before[i].x() + shift) << i;
            EXPECT_DOUBLE_EQ(after.y(), before[i].y() + shift) << i;
            EXPECT_DOUBLE_EQ(after.z(), before[i].z() + shift) << i;
        }
    }
    // The function answers false both for a null handle and for a curve whose poles are already
    // apart, as the plain one's are.
    EXPECT_FALSE(Iges_WireBody::fixCoincidentBSplinePoles(iges_entityHandle()));
    EXPECT_FALSE(Iges_WireBody::fixCoincidentBSplinePoles(f.at(plain)));
}

TEST_F(Bodies, CopiousDataWithTwoDistinctPoints)
{
    // Only x varies, so the distance between two points is the difference of their x values.
    auto spatial = [](std::vector<double> xs, int form) {
        ZEMODynamicArray<iges_genpoint3Handle> points;
        for (double x : xs)
            points.Add(iges_genpoint3Handle(new iges_genpoint3(x, 1, 2)));
        auto* c = new iges_copsdata_106_form12(1, static_cast<int>(xs.size()), points, iges_xform_124Handle());
        c->set_form(static_cast<short>(form));
        return iges_entityHandle(c);
    };
    auto planar = [](std::vector<double> xs, int form) {
        ZEMODynamicArray<iges_genpoint2Handle> points;
        for (double x : xs)
            points.Add(iges_genpoint2Handle(new iges_genpoint2(x, 1)));
        auto* c = new iges_copsdata_106_form11_63(1, static_cast<int>(xs.size()), points, 0.0, iges_xform_124Handle());
        // Set apart from the constructor, so the same class can be tried under several forms, as
        // in the row with form 20.
        c->set_form(static_cast<short>(form));
        return iges_entityHandle(c);
    };
    struct Case {
        const char* name;
        iges_entityHandle entity;
        bool answer;
    };
    // Points 1e-7 apart, and even the outer two at 2e-7, count as one. The repeat in {0, 0, 1}
    // doesn't matter because a second place remains. Form 20 answers false for the same points
    // that pass under form 11.
    const Case cases[] = {
        {"two spatial points", spatial({0, 1}, 12), true},
        {"spatial points together", spatial({0, 1e-7, 2e-7}, 12), false},
        {"three with one repeat", spatial({0, 0, 1}, 2), true},
        {"one point", spatial({0}, 13), false},
        {"planar path", planar({0, 1}, 11), true},
        {"planar closed curve together", planar({0, 1e-8}, 63), false},
        {"another form", planar({0, 1}, 20), false},
        {"no entity", iges_entityHandle(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(copiousHasTwoPoints(c.entity), c.answer) << c.name;
}

TEST_F(Bodies, ComponentDefinitionNameAndUserData)
{
    const IGES_BodyTagHandle body(new IGES_BodyTag());
    EXPECT_FALSE(body->IsAssembly());
    EXPECT_EQ(body->SetName(ZEMOString::fromUtf8("bracket")).code(), 0);
    ZEMOString name;
    body->GetName(name);
    EXPECT_EQ(name.toUtf8(), "bracket");
    body->SetUserData(-7);
    int value = 0;
    body->GetUserData(value);
    EXPECT_EQ(value, -7);
    void* data = nullptr;
    // The argument's type picks between the int and the pointer overload, here and in the getters,
    // so `data` must be a void* and `value` an int.
    body->SetUserData(static_cast<void*>(&value));
    body->GetUserData(data);
    EXPECT_EQ(data, &value);
    // A name and user data don't count as content.
    EXPECT_TRUE(body->isEmpty());
}

} // namespace
