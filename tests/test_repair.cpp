// Coedge repair: loops of a box damaged through the tags (shuffled, reversed runs, gaps, joints
// whose gap spheres meet, three ways to go on), lone coedges on closed and open curves, and the
// orientation repair of shells (a turned face, two halves, three patches in a row).
#include <gtest/gtest.h>

#include "IGES_BodyTag.h"
#include "IGES_CoedgeTag.h"
#include "IGES_EdgeTag.h"
#include "IGES_FaceTag.h"
#include "IGES_LoopTag.h"
#include "IGES_Repair.h"
#include "IGES_VertexTag.h"
#include "body_fixture.h"
#include "reading_test.h"
#include "scan_fixture.h"
#include "iges_curvetag.h"

#include <algorithm>
#include <array>
#include <memory>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using kiges_test::addSolid;
using kiges_test::BoxShell;
using kiges_test::IgesFileBuilder;
using kiges_test::ReadFixture;
using kiges_test::xyz;

using Coedges = ZEMODynamicArray<IGES_CoedgeTagHandle>;

/// Collects what the engine's log sink receives.
class Repair : public kiges_test::ReadingTest {
protected:
    std::string log() const { return m_sink.text(); }

private:
    kiges_test::SinkCapture m_sink;
};

/// A read solid body; its faces in shell order.
struct Solid {
    // `de` is read once `b` is built (the callers fill it while building).
    Solid(const IgesFileBuilder& b, const int& de) : file(b), body(new IGES_BodyTag(file.at(de))) {}
    Iges_SolidBody* solid() const { return body->getSolid().get(); }
    IGES_FaceTagHandle face(int i) const { return solid()->getFaces()[i]; }
    IGES_LoopTagHandle loop(int i) const { return face(i)->getLoopAt(0); }
    /// Loop repair, then (when it answered true) orientation repair: what a client's
    /// refineTopology runs.
    bool refine() const
    {
        IGES_RepairSolid repair(solid());
        return repair.repairLoops() && repair.repairCoedges();
    }
    ReadFixture file;
    IGES_BodyTagHandle body;
};

/// A box of side 10 at the origin as a solid; `turned`: the face whose loop runs the wrong way.
struct Box {
    explicit Box(int turned = -1) : solid(build(turned), de) {}
    IgesFileBuilder build(int turned)
    {
        IgesFileBuilder b;
        de = addSolid(b, BoxShell(b, {0, 0, 0}, 10, turned).shell);
        return b;
    }
    int de = 0;
    Solid solid;
};

/// Every coedge ends where the next in the array starts (the last back to the first).
bool runsEndToEnd(const Coedges& ring)
{
    for (int i = 0; i < ring.Count(); ++i)
        if (ring[i]->endVertex() != ring[(i + 1) % ring.Count()]->startVertex())
            return false;
    return true;
}

/// The direction of a coedge around the shell: along its edge, turned over on a face that
/// lies against its surface.
bool shellForward(const IGES_CoedgeTagHandle& c)
{
    return c->isForward() == c->getFace()->isForward();
}

/// The solid passes the bad-topology test and every shared edge has two coedges of opposite
/// direction around the shell.
void expectSound(const Solid& s)
{
    s.solid()->checkTopology();
    EXPECT_FALSE(s.solid()->isTopologyBad());
    for (const IGES_EdgeTagHandle& e : s.solid()->getEdges()) {
        const Coedges uses = e->getCoedges();
        ASSERT_EQ(uses.Count(), 2);
        EXPECT_NE(shellForward(uses[0]), shellForward(uses[1]));
    }
}

/// The coedges of `loop` picked in the order `order`.
Coedges pick(const IGES_LoopTagHandle& loop, const std::vector<int>& order)
{
    const Coedges all = loop->getCoedges();
    Coedges out;
    for (int i : order)
        out.Add(all[i]);
    return out;
}

/// Gives `c` a new start vertex (in its own direction), `offset` away from the old one, which
/// forgets the edge.
IGES_VertexTagHandle moveStart(const IGES_CoedgeTagHandle& c, const ZEMOPoint3D& offset)
{
    const IGES_EdgeTagHandle e = c->getEdge();
    const ZEMOPoint3D p = c->startVertex()->getPoint() + offset;
    c->startVertex()->removeEdge(e);
    IGES_VertexTagHandle v(new IGES_VertexTag(e, iges_genpoint3(p.x(), p.y(), p.z())));
    if (c->isForward())
        e->setStartVertex(v);
    else
        e->setEndVertex(v);
    return v;
}

/// What a refused repair must leave as it was: each coedge's sense and vertices.
struct LoopState {
    explicit LoopState(const IGES_LoopTagHandle& loop) : coedges(loop->getCoedges())
    {
        for (const IGES_CoedgeTagHandle& c : coedges) {
            senses.push_back(c->isForward());
            ends.push_back({c->startVertex().get(), c->endVertex().get()});
            points.push_back(c->startVertex()->getPoint());
        }
    }
    void expectSame(const IGES_LoopTagHandle& loop) const
    {
        const Coedges now = loop->getCoedges();
        ASSERT_EQ(now.Count(), coedges.Count());
        for (int i = 0; i < now.Count(); ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            EXPECT_EQ(now[i], coedges[i]);
            EXPECT_EQ(now[i]->isForward(), senses[k]);
            EXPECT_EQ(now[i]->startVertex().get(), ends[k].first);
            EXPECT_EQ(now[i]->endVertex().get(), ends[k].second);
            EXPECT_TRUE(now[i]->startVertex()->getPoint().IsEqual(points[k], 0.0));
        }
    }
    Coedges coedges;
    std::vector<bool> senses;
    std::vector<std::pair<const IGES_VertexTag*, const IGES_VertexTag*>> ends;
    std::vector<ZEMOPoint3D> points;
};

TEST_F(Repair, LoopsOfADamagedBox)
{
    // Face 0's loop runs (0,0,0) -> (0,10,0) -> (10,10,0) -> (10,0,0) -> back, as c0 to c3.
    struct Case {
        const char* name;
        std::function<void(const Solid&)> damage;
        bool repaired;   // the loop repair's answer
        const char* error; // the logged text of a refused repair
    };
    const Case cases[] = {
        {"in order", [](const Solid&) {}, true, nullptr},
        {"shuffled", [](const Solid& s) { s.loop(0)->setCoedgeVector(pick(s.loop(0), {0, 1, 3, 2})); }, true, nullptr},
        {"a run to reverse",
         [](const Solid& s) {
             const Coedges c = s.loop(0)->getCoedges();
             c[1]->reverse();
             c[2]->reverse();
             s.loop(0)->setCoedgeVector(pick(s.loop(0), {0, 2, 1, 3}));
         },
         true, nullptr},
        {"a small gap",
         [](const Solid& s) { moveStart(s.loop(0)->getCoedgeAt(0), ZEMOPoint3D(0.003, 0, 0)); }, true, nullptr},
        {"three ways to go on",
         [](const Solid& s) { s.loop(0)->setCoedgeVector(pick(s.loop(0), {0, 2, 1, 3})); }, false,
         "Unsupported_Operation"},
        {"gap spheres that meet",
         [](const Solid& s) {
             // c3 starts far beyond the corner where it ends, so its joint's sphere reaches
             // the next joint.
             s.loop(0)->setCoedgeVector(pick(s.loop(0), {0, 1, 3, 2}));
             moveStart(s.loop(0)->getCoedgeAt(2), ZEMOPoint3D(-15, 0, 0));
         },
         false, "Unsupported_Operation"},
        {"a joint's vertex with an edge that does not end there",
         [](const Solid& s) {
             // The first joint would merge; the last would fail on the stray edge.
             s.loop(0)->setCoedgeVector(pick(s.loop(0), {0, 1, 3, 2}));
             moveStart(s.loop(0)->getCoedgeAt(2), ZEMOPoint3D(0.002, 0, 0));
             moveStart(s.loop(0)->getCoedgeAt(3), ZEMOPoint3D(0, 0.002, 0))
                 ->setEdge(s.loop(1)->getCoedgeAt(0)->getEdge());
         },
         false, "Unknown_Error"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Box box;
        const Solid& s = box.solid;
        k.damage(s);
        const LoopState before(s.loop(0));
        ZEMODynamicArray<IGES_FaceTagHandle> first;
        first.Add(s.face(0));
        EXPECT_EQ(IGES_RepairSolid::repairLoopsOf(first), k.repaired);
        if (!k.repaired) {
            before.expectSame(s.loop(0));
            EXPECT_NE(log().find(std::string("Error during coedge repair : ") + k.error + "\n"), std::string::npos);
            continue;
        }
        const Coedges after = s.loop(0)->getCoedges();
        EXPECT_EQ(after.Count(), 4);
        EXPECT_TRUE(runsEndToEnd(after));
        for (int i = 0; i < after.Count(); ++i)
            EXPECT_EQ(after[i]->getNext(), after[(i + 1) % after.Count()]);
        if (std::string(k.name) == "in order")
            before.expectSame(s.loop(0));
        // The rest of the box is mended too (the other face of a moved edge, the orientation
        // of a loop that came out reversed), and then the whole is sound.
        EXPECT_TRUE(s.refine());
        expectSound(s);
    }
}

TEST_F(Repair, AMergedJointMeetsAtTheCentreWeightedByEdges)
{
    Box box;
    const Solid& s = box.solid;
    const IGES_CoedgeTagHandle c0 = s.loop(0)->getCoedgeAt(0);
    const IGES_VertexTagHandle corner = c0->startVertex(); // (0,0,0), three edges
    const IGES_VertexTagHandle loose = moveStart(c0, ZEMOPoint3D(0.004, 0, 0));
    ASSERT_EQ(corner->getNumberOfEdges(), 2);
    ZEMODynamicArray<IGES_FaceTagHandle> first;
    first.Add(s.face(0));
    EXPECT_TRUE(IGES_RepairSolid::repairLoopsOf(first));
    // The corner (two edges) keeps the joint and moves a third of the way to the loose vertex
    // (one edge), which every edge has left.
    EXPECT_EQ(c0->startVertex(), corner);
    EXPECT_EQ(corner->getNumberOfEdges(), 3);
    EXPECT_EQ(loose->getNumberOfEdges(), 0);
    EXPECT_TRUE(corner->getPoint().IsEqual(ZEMOPoint3D(0.004 / 3, 0, 0), 1e-12));
}

TEST_F(Repair, AnEdgeFromAndToTheAbsorbedVertexMovesBothEnds)
{
    Box box;
    const Solid& s = box.solid;
    const IGES_CoedgeTagHandle c0 = s.loop(0)->getCoedgeAt(0);
    const IGES_VertexTagHandle corner = c0->startVertex();
    const IGES_VertexTagHandle loose = moveStart(c0, ZEMOPoint3D(0.004, 0, 0));
    // A curve-free edge from the loose vertex to itself; both vertices now have two edges, so
    // the corner (the first of the joint) stays.
    const IGES_EdgeTagHandle ring(new IGES_EdgeTag());
    ring->setStartVertex(loose);
    ring->setEndVertex(loose);
    loose->setEdge(ring);
    ZEMODynamicArray<IGES_FaceTagHandle> first;
    first.Add(s.face(0));
    EXPECT_TRUE(IGES_RepairSolid::repairLoopsOf(first));
    EXPECT_EQ(ring->getStartVertex(), corner);
    EXPECT_EQ(ring->getEndVertex(), corner);
    EXPECT_EQ(loose->getNumberOfEdges(), 0);
    ring->unHook();
}

TEST_F(Repair, ClosedRunsStayInTheLoop)
{
    // Face 0's loop lists face 1's coedges out of order, then its own four in order (a closed
    // run): the open runs become one cycle, the closed run follows as it was.
    Box box;
    const Solid& s = box.solid;
    const Coedges own = s.loop(0)->getCoedges();
    Coedges mixed = pick(s.loop(1), {0, 1, 3, 2});
    for (const IGES_CoedgeTagHandle& c : own)
        mixed.Add(c);
    s.loop(0)->setCoedgeVector(mixed);
    ZEMODynamicArray<IGES_FaceTagHandle> first;
    first.Add(s.face(0));
    EXPECT_TRUE(IGES_RepairSolid::repairLoopsOf(first));
    const Coedges after = s.loop(0)->getCoedges();
    ASSERT_EQ(after.Count(), 8);
    Coedges cycle;
    for (int i = 0; i < 4; ++i) {
        cycle.Add(after[i]);
        EXPECT_EQ(after[i + 4], own[i]);
    }
    EXPECT_TRUE(runsEndToEnd(cycle));
    EXPECT_TRUE(runsEndToEnd(own));
    s.loop(0)->setCoedgeVector(own); // the release reaches every coedge through its own loop
}

/// A plane bounded by a circle of radius 5 about the origin, starting at (5, 0, 0), as one face;
/// beside it a line from the origin to (5, 0, 0).
struct BoundedPlane {
    BoundedPlane() : file(build()), face(IGES_FaceTag::make(file.at(de))) {}
    ~BoundedPlane()
    {
        face->unHook();
        IGES_ShellTag::clearSharingMaps();
    }
    IgesFileBuilder build()
    {
        IgesFileBuilder b;
        const int circle = b.entity(100, "100,0.,0.,0.,5.,0.,5.,0.;", 0, "00010000");
        de = b.entity(108, "108,0.,0.,1.,0.," + std::to_string(circle) + ",0.,0.,0.,0.;", 1);
        line = b.entity(110, "110,0.,0.,0.,5.,0.,0.;");
        return b;
    }
    int de = 0;
    int line = 0;
    ReadFixture file;
    IGES_FaceTagHandle face;
};

TEST_F(Repair, LoneCoedges)
{
    struct Case {
        const char* name;
        double gap;        // the end vertex moved by this much along y
        bool open;         // the edge's curve replaced by the line
        const char* error; // nullptr: repaired
    };
    const Case cases[] = {
        {"ends within the tolerance", 1.5e-6, false, nullptr},
        {"ends apart", 0.5, false, nullptr},
        {"open curve", 0.0, true, "Malformed_Data"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BoundedPlane f;
        ASSERT_TRUE(f.face->isValidFace());
        const IGES_LoopTagHandle loop = f.face->getLoopAt(0);
        ASSERT_EQ(loop->getNumberOfCoedges(), 1);
        const IGES_CoedgeTagHandle c = loop->getCoedgeAt(0);
        const IGES_EdgeTagHandle e = c->getEdge();
        if (k.gap > 0) {
            const ZEMOPoint3D p = c->endVertex()->getPoint() + ZEMOPoint3D(0, k.gap, 0);
            // The old vertex stays the start: it keeps the edge.
            const IGES_VertexTagHandle v(new IGES_VertexTag(e, iges_genpoint3(p.x(), p.y(), p.z())));
            if (c->isForward())
                e->setEndVertex(v);
            else
                e->setStartVertex(v);
        }
        if (k.open)
            e->setCurve(ZEMOSequenceBaseCurveHandle(
                new IGES_CurveTag(iges_curveHandle(f.file.at(f.line)), false, false)));
        const IGES_VertexTagHandle s0 = e->getStartVertex();
        const IGES_VertexTagHandle e0 = e->getEndVertex();
        ASSERT_NE(s0, e0);
        const LoopState before(loop);
        ZEMODynamicArray<IGES_FaceTagHandle> faces;
        faces.Add(f.face);
        EXPECT_EQ(IGES_RepairSolid::repairLoopsOf(faces), k.error == nullptr);
        if (k.error) {
            before.expectSame(loop);
            EXPECT_NE(log().find(std::string("Error during coedge repair : ") + k.error), std::string::npos);
            continue;
        }
        ASSERT_EQ(loop->getNumberOfCoedges(), 1);
        EXPECT_EQ(e->getStartVertex(), e->getEndVertex());
        const IGES_VertexTagHandle v = e->getStartVertex();
        if (k.gap < 2e-6) {
            // Merged: one of the two stays.
            EXPECT_TRUE(v == s0 || v == e0);
        } else {
            // A new vertex at the curve's start, the old ones forgotten by the edge.
            EXPECT_TRUE(v != s0 && v != e0);
            EXPECT_TRUE(v->getPoint().IsEqual(ZEMOPoint3D(5, 0, 0), 1e-9));
            EXPECT_EQ(s0->getNumberOfEdges() + e0->getNumberOfEdges(), 0);
        }
        EXPECT_EQ(v->getNumberOfEdges(), 1);
    }
}

/// A shell of unit squares in a row along x in z = 0 (faces 0 to n - 1), every inner edge shared
/// by two neighbours, as a solid.
struct Strip {
    explicit Strip(int n) : solid(build(n), de) {}
    IgesFileBuilder build(int n)
    {
        IgesFileBuilder b;
        std::string points = "502," + std::to_string(2 * (n + 1));
        for (int i = 0; i <= n; ++i)
            points += "," + xyz({double(i), 0, 0}) + "," + xyz({double(i), 1, 0});
        const int vlist = b.entity(502, points + ";", 1, "00010001");
        // Point of (i, row): 2i + row + 1. Edges: the bottom and top sides, then the rungs.
        std::vector<std::array<int, 2>> edges;
        std::string edgeText;
        auto addEdge = [&](int from, int to) {
            const auto at = [&](int k) {
                return std::array<double, 3>{double((k - 1) / 2), double((k - 1) % 2), 0};
            };
            const int line = kiges_test::addLine(b, at(from), at(to));
            edgeText += "," + std::to_string(line) + "," + std::to_string(vlist) + "," + std::to_string(from) + "," +
                        std::to_string(vlist) + "," + std::to_string(to);
            edges.push_back({from, to});
        };
        for (int i = 0; i < n; ++i) {
            addEdge(2 * i + 1, 2 * i + 3);
            addEdge(2 * i + 2, 2 * i + 4);
        }
        for (int i = 0; i <= n; ++i)
            addEdge(2 * i + 1, 2 * i + 2);
        const int elist = b.entity(504, "504," + std::to_string(edges.size()) + edgeText + ";", 1, "00010001");
        const int plane = b.entity(108, "108,0.,0.,1.,0.,0,0.,0.,0.,0.;", 0, "00010000");
        std::string shell = "514," + std::to_string(n);
        for (int i = 0; i < n; ++i) {
            // Counter-clockwise about +z.
            const int ring[4] = {2 * i + 1, 2 * i + 3, 2 * i + 4, 2 * i + 2};
            std::string loop = "508,4";
            for (int j = 0; j < 4; ++j)
                for (std::size_t k = 0; k < edges.size(); ++k) {
                    const int from = ring[j], to = ring[(j + 1) % 4];
                    if ((edges[k][0] == from && edges[k][1] == to) || (edges[k][0] == to && edges[k][1] == from))
                        loop += ",0," + std::to_string(elist) + "," + std::to_string(k + 1) + "," +
                                (edges[k][0] == from ? "1" : "0") + ",0";
                }
            const int loopDe = b.entity(508, loop + ";", 1, "00010001");
            shell += "," + std::to_string(b.entity(510, "510," + std::to_string(plane) + ",1,1," +
                                                            std::to_string(loopDe) + ";",
                                                    1, "00010000")) +
                     ",1";
        }
        de = addSolid(b, b.entity(514, shell + ";", 1, "00010000"));
        return b;
    }
    int de = 0;
    Solid solid;
};

/// Turns a face over through its tags, as a wrong orientation flag would have it.
void flip(const IGES_FaceTagHandle& f)
{
    f->setSense(!f->isForward());
}

/// Inner edges of `s` (used by two faces) whose coedges run the same way around the shell.
int sameSenseEdges(const Solid& s)
{
    int n = 0;
    for (const IGES_EdgeTagHandle& e : s.solid()->getEdges()) {
        const Coedges uses = e->getCoedges();
        if (uses.Count() == 2 && shellForward(uses[0]) == shellForward(uses[1]))
            ++n;
    }
    return n;
}

TEST_F(Repair, OrientationOfShells)
{
    struct Case {
        const char* name;
        int strip;                 // 0: the box; else a strip of this many faces
        int turned;                // the box's face read the wrong way
        std::vector<int> flipped;  // faces turned through the tags
        std::vector<int> changed;  // faces the repair turns back
    };
    const Case cases[] = {
        {"sound box", 0, -1, {}, {}},
        {"a turned face", 0, 3, {}, {3}},
        {"two halves", 0, -1, {1, 3, 4}, {1, 3, 4}},
        // A = 0 1 2, B = 3 4, C = 5: B is turned in the first pass, C joins as it is.
        {"patches in a row", 6, -1, {3, 4}, {3, 4}},
        {"free edges only", 1, -1, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<Box> box;
        std::unique_ptr<Strip> strip;
        if (k.strip)
            strip.reset(new Strip(k.strip));
        else
            box.reset(new Box(k.turned));
        const Solid& s = k.strip ? strip->solid : box->solid;
        for (int f : k.flipped)
            flip(s.face(f));
        std::vector<bool> senses;
        for (const IGES_FaceTagHandle& f : s.solid()->getFaces())
            senses.push_back(f->isForward());
        s.solid()->refineTopology();
        EXPECT_EQ(sameSenseEdges(s), 0);
        const ZEMODynamicArray<IGES_FaceTagHandle> faces = s.solid()->getFaces();
        for (int i = 0; i < faces.Count(); ++i) {
            const bool changed = std::find(k.changed.begin(), k.changed.end(), i) != k.changed.end();
            EXPECT_EQ(faces[i]->isForward() != senses[static_cast<std::size_t>(i)], changed) << "face " << i;
            EXPECT_TRUE(runsEndToEnd(faces[i]->getLoopAt(0)->getCoedges()));
        }
        if (!k.strip)
            expectSound(s);
    }
    EXPECT_EQ(log().find("Error during coedge repair"), std::string::npos) << log();
}

} // namespace
