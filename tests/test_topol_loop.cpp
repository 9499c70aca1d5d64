// The coedge and loop tags: edge-list uses and their partner ring, vertex uses, links and
// senses; loops built from composites, boundaries and 508 loops; 3D ordering and closure; the
// trim-curve preference; loop orientation; and the freeing of loops, coedges, edges and
// vertices after unHook.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Hb_Def.h"
#include "IGES_CoedgeTag.h"
#include "IGES_Def.h"
#include "IGES_EdgeTag.h"
#include "IGES_FaceTag.h"
#include "IGES_LoopTag.h"
#include "IGES_OptionDoc.h"
#include "IGES_ShellTag.h"
#include "IGES_System.h"
#include "IGES_VertexTag.h"
#include "ZEMOEvent.h"
#include "ZEMOOption.h"
#include "ZEMOStreamFormatter.h"
#include "entity_fixture.h"
#include "iges_arc_100.h"
#include "iges_boundary_141.h"
#include "iges_compcur_102.h"
#include "iges_crvparsurf_142.h"
#include "iges_curvetag.h"
#include "iges_edgelist_504.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_genpoint.h"
#include "iges_line_110.h"
#include "iges_loop_508.h"
#include "iges_pcurvetag.h"
#include "iges_surfacetag.h"
#include "iges_vertlist_502.h"

#include <memory>

namespace {

using CurveArray = ZEMODynamicArray<ZEMOSequenceBaseCurveHandle>;

constexpr double kPi = 3.14159265358979323846;

class TopolFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        IGES_ShellTag::clearSharingMaps();
        m_sink.clear();
        IGES_System::getSink().installOutputStream(&m_sink);
    }
    void TearDown() override
    {
        IGES_System::getSink().installOutputStream();
        IGES_ShellTag::clearSharingMaps();
    }
    std::string sinkText() const { return m_sink.text(); }

private:
    ZEMOStringOutputStream m_sink;
};

using CoedgeTag = TopolFixture;
using LoopTag = TopolFixture;

iges_curveHandle line(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return iges_curveHandle(new iges_line_110(iges_genpoint3(x0, y0, z0), iges_genpoint3(x1, y1, z1), nullptr));
}

iges_curveHandle line2(double u0, double v0, double u1, double v1)
{
    return line(u0, v0, 0, u1, v1, 0);
}

ZEMOSequenceBaseCurveHandle curveTag(const iges_curveHandle& curve)
{
    return ZEMOSequenceBaseCurveHandle(new IGES_CurveTag(curve, false, false));
}

ZEMOSequenceBaseCurveHandle pcurveTag(const iges_curveHandle& curve)
{
    return ZEMOSequenceBaseCurveHandle(new IGES_PCurveTag(curve));
}

iges_curveHandle composite(const std::vector<iges_curveHandle>& members)
{
    iges_compcur_102* c = new iges_compcur_102();
    const iges_curveHandle handle(c);
    for (const iges_curveHandle& m : members)
        c->addCurve(m);
    return handle;
}

// The corners of the unit square, counter-clockwise.
const double kSquare[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Side i of the unit square, counter-clockwise from corner i, as a 3D line at z = 0.
iges_curveHandle side(int i, bool reversed = false)
{
    const double* a = kSquare[i % 4];
    const double* b = kSquare[(i + 1) % 4];
    return reversed ? line(b[0], b[1], 0, a[0], a[1], 0) : line(a[0], a[1], 0, b[0], b[1], 0);
}

ZEMOPoint3D startOf(const ZEMOSequenceBaseCurveHandle& c)
{
    const IGES_CurveTag* t = IGES_CurveTag::getTagPointer(c);
    return t->eval(t->getDomain().low());
}

ZEMOPoint3D endOf(const ZEMOSequenceBaseCurveHandle& c)
{
    const IGES_CurveTag* t = IGES_CurveTag::getTagPointer(c);
    return t->eval(t->getDomain().high());
}

// Whether the curves meet end to start, the last back to the first, within `tol`.
bool isRing(const CurveArray& curves, double tol)
{
    for (int i = 0; i < curves.Count(); ++i)
        if ((startOf(curves[(i + 1) % curves.Count()]) - endOf(curves[i])).Length() > tol)
            return false;
    return curves.Count() > 0;
}

// Whether the coedges of a loop run end vertex to start vertex and are linked as a cycle.
void expectCoedgeRing(const IGES_LoopTag& loop, int count)
{
    ASSERT_EQ(loop.getNumberOfCoedges(), count);
    for (int i = 0; i < count; ++i) {
        const IGES_CoedgeTagHandle c = loop.getCoedgeAt(i);
        const IGES_CoedgeTagHandle next = loop.getCoedgeAt((i + 1) % count);
        EXPECT_TRUE(c->endVertex().IsValid()) << "coedge " << i;
        EXPECT_TRUE(c->endVertex() == next->startVertex()) << "joint after coedge " << i;
        EXPECT_TRUE(c->getNext() == next) << "next of coedge " << i;
        EXPECT_TRUE(next->getPrevious() == c) << "previous of coedge " << (i + 1) % count;
    }
}

// A vertex list of the square's corners (z = 0), addressed from 1.
iges_vertlist_502Handle squareVertices()
{
    iges_vertlist_502* list = new iges_vertlist_502();
    const iges_vertlist_502Handle handle(list);
    for (const auto& p : kSquare)
        list->addVertex(iges_genpoint3Handle(new iges_genpoint3(p[0], p[1], 0)));
    return handle;
}

// An edge list of the square's four sides, edge i from vertex i to vertex i + 1 (from 1).
iges_edgelist_504Handle squareEdges(const iges_vertlist_502Handle& vertices)
{
    iges_edgelist_504* list = new iges_edgelist_504();
    const iges_edgelist_504Handle handle(list);
    for (int i = 0; i < 4; ++i)
        list->addEdge(side(i), vertices, i + 1, (i + 1) % 4 + 1);
    return handle;
}

// A 508 loop using the four edges of `edges` forward (1 to 4) or backward (4 to 1, against
// their curves).
iges_entityHandle squareLoop508(const iges_edgelist_504Handle& edges, bool backward)
{
    iges_loop_508* loop = new iges_loop_508();
    const iges_entityHandle handle(loop);
    for (int k = 0; k < 4; ++k)
        loop->addEdge(edges, backward ? 4 - k : k + 1, backward ? 0 : 1);
    return handle;
}

// ---- Coedges ---------------------------------------------------------------------------------

// Uses of one edge-list entry share its edge and stand next to each other on its partner ring;
// a partner of the same sense is reported.
TEST_F(CoedgeTag, EdgeListUsesShareOneEdge)
{
    struct Case {
        const char* name;
        std::vector<int> orientations;
        bool warning;
    };
    const Case cases[] = {
        {"opposite senses", {1, 0}, false},
        {"same sense", {1, 1}, true},
        {"three uses", {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const iges_edgelist_504Handle edges = squareEdges(squareVertices());
        std::vector<IGES_CoedgeTagHandle> uses;
        for (int o : c.orientations)
            uses.push_back(IGES_CoedgeTag::makeFromEdgeUse(iges_curveHandle(), IGES_LoopTagHandle(), edges, 2, o,
                                                           IGES_CoedgeTagHandle()));
        const IGES_EdgeTagHandle edge = uses[0]->getEdge();
        ASSERT_TRUE(edge.IsValid());
        ASSERT_EQ(edge->getNumberOfCoedges(), static_cast<int>(uses.size()));
        for (size_t i = 0; i < uses.size(); ++i) {
            EXPECT_TRUE(uses[i]->getEdge() == edge);
            EXPECT_EQ(uses[i]->isForward(), c.orientations[i] != 0);
            EXPECT_TRUE(edge->getCoedgeAt(static_cast<int>(i)).IsValid());
            EXPECT_TRUE(uses[i]->getPartner().IsValid());
        }
        EXPECT_TRUE(edge->getCoedgeAt(0) == uses[0]);
        EXPECT_FALSE(edge->getCoedgeAt(static_cast<int>(uses.size())).IsValid());
        EXPECT_FALSE(edge->getCoedgeAt(-1).IsValid());
        EXPECT_TRUE(uses[0]->getPartner() == uses[1]);
        EXPECT_TRUE(uses[1]->getPartner() == uses.back() || uses[1]->getPartner() == uses[0]);
        EXPECT_EQ(edge->getCoedges().Count(), static_cast<int>(uses.size()));
        // The edge runs from corner 2 to corner 3 (entry 2 counted from 1).
        EXPECT_TRUE(uses[0]->startVertex() == edge->getStartVertex());
        EXPECT_TRUE(uses[1]->startVertex() == (c.orientations[1] ? edge->getStartVertex() : edge->getEndVertex()));
        const std::string warning = "Warning: Coedge and its partner have the same sense, EdgeList index 2....";
        EXPECT_EQ(sinkText().find(warning) != std::string::npos, c.warning) << sinkText();
        for (const IGES_CoedgeTagHandle& u : uses)
            u->unHook();
        TearDown();
    }
}

// Partners are compared with their faces' senses taken in: a face that lies against its
// surface runs its loops the other way round the shell, so the same 508 orientation on such a
// face is sound, and the opposite one is the fault.
TEST_F(CoedgeTag, PartnerWarningTakesTheFaceSenseIn)
{
    struct Case {
        bool secondFaceForward;
        bool secondLoopBackward;
        bool warning;
    };
    const Case cases[] = {
        {true, true, false},
        {true, false, true},
        {false, false, false},
        {false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "face forward " << c.secondFaceForward << ", loop backward "
                                        << c.secondLoopBackward);
        SetUp();
        const iges_edgelist_504Handle edges = squareEdges(squareVertices());
        const IGES_FaceTagHandle first(new IGES_FaceTag(iges_entityHandle(), true));
        const IGES_FaceTagHandle second(new IGES_FaceTag(iges_entityHandle(), c.secondFaceForward));
        const IGES_LoopTagHandle a = IGES_LoopTag::make(squareLoop508(edges, false), first, true);
        const IGES_LoopTagHandle b = IGES_LoopTag::make(squareLoop508(edges, c.secondLoopBackward), second, true);
        ASSERT_EQ(b->getNumberOfCoedges(), 4);
        EXPECT_TRUE(b->getCoedgeAt(0)->getPartner().IsValid());
        EXPECT_EQ(sinkText().find("Warning: Coedge and its partner have the same sense") != std::string::npos,
                  c.warning)
            << sinkText();
        a->unHook();
        b->unHook();
        TearDown();
    }
}

// A vertex use: an edge without curve that starts and ends at one vertex.
TEST_F(CoedgeTag, VertexUseHasOneVertexAtBothEnds)
{
    const iges_vertlist_502Handle vertices = squareVertices();
    const IGES_CoedgeTagHandle c = IGES_CoedgeTag::makeFromVertexUse(iges_curveHandle(), IGES_LoopTagHandle(),
                                                                    vertices, 3, 1, IGES_CoedgeTagHandle());
    const IGES_EdgeTagHandle e = c->getEdge();
    ASSERT_TRUE(e.IsValid());
    EXPECT_FALSE(e->getCurve().IsValid());
    ASSERT_TRUE(e->getStartVertex().IsValid());
    EXPECT_TRUE(e->getStartVertex() == e->getEndVertex());
    EXPECT_TRUE(c->startVertex() == c->endVertex());
    EXPECT_EQ(c->startVertex()->getPoint().x(), 1.0);
    EXPECT_EQ(c->startVertex()->getPoint().y(), 1.0);
    EXPECT_FALSE(c->getPrevious().IsValid());
    EXPECT_FALSE(c->getNext().IsValid());
    c->unHook();
}

// The domain of a coedge follows its edge, negated when it runs against it; reparamPCurve
// gives the parameter curve that range.
TEST_F(CoedgeTag, DomainFollowsEdgeAndSense)
{
    for (bool sense : {true, false}) {
        SCOPED_TRACE(sense ? "forward" : "reversed");
        const IGES_CoedgeTagHandle c = IGES_CoedgeTag::makeFromCurves(
            curveTag(line(0, 0, 0, 2, 0, 0)), pcurveTag(line2(0, 0, 1, 0)), IGES_LoopTagHandle(),
            IGES_CoedgeTagHandle(), sense, false);
        const Hb_Domain edgeDomain = c->getEdge()->getDomain();
        ASSERT_LT(edgeDomain.low(), edgeDomain.high());
        const Hb_Domain d = c->getDomain();
        EXPECT_DOUBLE_EQ(d.low(), sense ? edgeDomain.low() : -edgeDomain.high());
        EXPECT_DOUBLE_EQ(d.high(), sense ? edgeDomain.high() : -edgeDomain.low());
        c->reparamPCurve();
        EXPECT_DOUBLE_EQ(c->getPcrvDomain().low(), d.low());
        EXPECT_DOUBLE_EQ(c->getPcrvDomain().high(), d.high());
        // The parameter line still runs from (0, 0) to (1, 0) over its new range.
        EXPECT_NEAR(c->getStartPoint().x(), 0.0, 1e-12);
        EXPECT_NEAR(c->getEndPoint().x(), 1.0, 1e-12);
        c->unHook();
    }
}

// Links are set on the other side only when it has none; a coedge without an edge runs
// forward whatever its sense; two coincident points give an invalid coedge.
TEST_F(CoedgeTag, LinksSensesAndPoints)
{
    const IGES_CoedgeTagHandle a(new IGES_CoedgeTag());
    const IGES_CoedgeTagHandle b(new IGES_CoedgeTag());
    const IGES_CoedgeTagHandle c(new IGES_CoedgeTag());
    a->setNext(b);
    EXPECT_TRUE(b->getPrevious() == a);
    c->setNext(b); // b keeps a as its previous
    EXPECT_TRUE(b->getPrevious() == a);
    a->setPartner(c);
    EXPECT_TRUE(c->getPartner() == a);
    a->setSense(false);
    EXPECT_TRUE(a->isForward());
    a->setEdge(IGES_EdgeTagHandle());
    EXPECT_FALSE(a->getEdge().IsValid());
    for (const IGES_CoedgeTagHandle& x : {a, b, c})
        x->unHook();

    const IGES_CoedgeTagHandle same = IGES_CoedgeTag::makeFromPoints(
        iges_genpoint3(1, 2, 3), iges_genpoint3(1, 2, 3 + 1e-7), iges_genpoint2Handle(), iges_genpoint2Handle(),
        IGES_LoopTagHandle(), IGES_CoedgeTagHandle(), false);
    EXPECT_FALSE(same->isCoedgeValid());
    EXPECT_FALSE(same->getEdge().IsValid());

    const IGES_CoedgeTagHandle straight = IGES_CoedgeTag::makeFromPoints(
        iges_genpoint3(0, 0, 0), iges_genpoint3(2, 0, 0), iges_genpoint2Handle(new iges_genpoint2(0, 0)),
        iges_genpoint2Handle(new iges_genpoint2(1, 1)), IGES_LoopTagHandle(), IGES_CoedgeTagHandle(), false);
    ASSERT_TRUE(straight->isCoedgeValid());
    ASSERT_TRUE(straight->getEdge().IsValid());
    EXPECT_TRUE(straight->getEdge()->isStraightLine());
    EXPECT_NEAR(straight->getEndPoint().y(), 1.0, 1e-12);
    straight->unHook();
}

// ---- 3D ordering and closure -------------------------------------------------------------------

TEST_F(LoopTag, ThreeDCurveSequence)
{
    const double tol = std::max(IGES_Def::tolerance, 1e-4);
    struct Case {
        const char* name;
        std::vector<iges_curveHandle> curves;
        bool closed;
        bool unchanged; // the input comes back as it was: same curves, same order, same directions
    };
    const double g = 3.0 * tol; // between tol and 5 tol
    const Case cases[] = {
        {"in order", {side(0), side(1), side(2), side(3)}, true, true},
        {"small gaps in order",
         {line(0, 0, 0, 1, 0, 0), line(1 + g, 0, 0, 1, 1, 0), line(1, 1, 0, 0, 1, 0), line(0, 1, 0, 0, 0, 0)},
         true,
         true},
        {"out of order", {side(0), side(2), side(1), side(3)}, true, false},
        {"one reversed", {side(0), side(1, true), side(2), side(3)}, true, false},
        {"small gap, one reversed",
         {line(0, 0, 0, 1, 0, 0), line(1, 1, 0, 1 + g, 0, 0), line(1, 1, 0, 0, 1, 0), line(0, 1, 0, 0, 0, 0)},
         true,
         false},
        {"open", {side(0), side(1), side(2)}, false, true},
        {"two chains far apart", {side(0), line(10, 0, 0, 11, 0, 0)}, false, true},
    };
    IGES_LoopTagHandle loop(new IGES_LoopTag());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurveArray in;
        std::vector<ZEMOPoint3D> starts;
        for (const iges_curveHandle& curve : c.curves) {
            in.Add(curveTag(curve));
            starts.push_back(startOf(in[in.Count() - 1]));
        }
        bool closed = true;
        double gap = 1000.0;
        const CurveArray out = loop->correctThreeDCurveSequence(in, closed, gap);
        EXPECT_EQ(closed, c.closed);
        ASSERT_EQ(out.Count(), in.Count());
        bool same = true;
        for (int i = 0; i < in.Count(); ++i)
            same = same && out[i] == in[i] && startOf(out[i]) == starts[i];
        EXPECT_EQ(same, c.unchanged);
        if (c.closed) {
            EXPECT_TRUE(isRing(out, 5.0 * tol));
        }
    }
}

// A joint whose two end distances agree does not undo what an earlier joint found out of order.
TEST_F(LoopTag, InOrderIsNotRestoredByAnAgreeingJoint)
{
    IGES_LoopTagHandle loop(new IGES_LoopTag());
    const double d = 1e-12;
    CurveArray curves;
    curves.Add(curveTag(line(0, 0, 0, 1, 0, 0)));
    curves.Add(curveTag(line(2, 0, 0, 1, 0, 0)));       // starts away from the joint: out of order
    curves.Add(curveTag(line(1, 0, 0, 0.5 + d, 1, 0))); // ends as near curve 0's end as its start
    double maxGap = 0.0;
    bool inOrder = true;
    loop->is3dLoopClosed(curves, 0.01, maxGap, inOrder);
    EXPECT_FALSE(inOrder);
    EXPECT_NEAR(maxGap, std::hypot(0.5, 1.0), 1e-9);

    CurveArray one;
    one.Add(curveTag(line(0, 0, 0, 1, 0, 0)));
    EXPECT_FALSE(loop->is3dLoopClosed(one, 0.01, maxGap, inOrder));
    EXPECT_TRUE(inOrder);
    EXPECT_FALSE(loop->is3dLoopClosed(CurveArray(), 0.01, maxGap, inOrder));
}

// ---- Loops by entity ---------------------------------------------------------------------------

// Composite boundaries given out of order or reversed become a ring of coedges on shared
// vertices; a nested composite repeated in its parent is expanded each time.
TEST_F(LoopTag, CompositeLoopsBecomeRings)
{
    struct Case {
        const char* name;
        iges_curveHandle curve;
        int coedges;
    };
    const iges_curveHandle there = line(0, 0, 0, 1, 0, 0);
    const iges_curveHandle back = line(1, 0, 0, 1, 1, 0);
    const iges_curveHandle up = line(1, 1, 0, 0, 0, 0);
    const iges_curveHandle nested = composite({there, back});
    const Case cases[] = {
        {"in order", composite({side(0), side(1), side(2), side(3)}), 4},
        {"out of order", composite({side(2), side(0), side(3), side(1)}), 4},
        {"reversed member", composite({side(0), side(1), side(2, true), side(3)}), 4},
        {"nested", composite({side(0), composite({side(1), side(2)}), side(3)}), 4},
        {"nested composite repeated", composite({nested, up, nested, up}), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const IGES_LoopTagHandle loop = IGES_LoopTag::make(iges_entityHandle(c.curve), IGES_FaceTagHandle(), true);
        EXPECT_TRUE(loop->isValidLoop());
        EXPECT_TRUE(loop->isOuterLoop());
        EXPECT_FALSE(loop->isDegenerate());
        EXPECT_EQ(loop->getTrimCrvPref(), Hb_Region::PREFER_3DCURVES);
        expectCoedgeRing(*loop, c.coedges);
        loop->unHook();
        TearDown();
    }
}

// A 141 whose entry is a composite with sense 2: each member reversed in place, the ordering
// makes a ring of them again.
TEST_F(LoopTag, ReversedCompositeInABoundary)
{
    iges_boundary_141* boundary = new iges_boundary_141();
    const iges_entityHandle entity(boundary);
    boundary->addCurve(composite({side(0), side(1), side(2), side(3)}), 2);
    const IGES_LoopTagHandle loop = IGES_LoopTag::make(entity, IGES_FaceTagHandle(), false);
    expectCoedgeRing(*loop, 4);
    // Clockwise now: coedge 0 runs along side 0 backwards or is another reversed side.
    const ZEMOPoint3D s = loop->getCoedgeAt(0)->startVertex()->getPoint();
    const ZEMOPoint3D e = loop->getCoedgeAt(0)->endVertex()->getPoint();
    EXPECT_LT((e - s).VectorProduct(ZEMOPoint3D(0.5, 0.5, 0) - s).z(), 0.0);
    loop->unHook();
}

// A single open line is open (ensureClosed reports no gap): with invalid faces screened out,
// such a loop is invalid; without screening it keeps its one coedge.
TEST_F(LoopTag, SingleOpenLineCountsAsOpen)
{
    IGES_OptionDoc::initialize();
    ASSERT_NE(IGES_OptionDoc::IgnoreInvalidfaces, nullptr);
    for (bool screen : {false, true}) {
        SCOPED_TRACE(screen ? "screened" : "not screened");
        IGES_OptionDoc::IgnoreInvalidfaces->SetValue(screen);
        iges_boundary_141* boundary = new iges_boundary_141();
        const iges_entityHandle entity(boundary);
        boundary->addCurve(line(0, 0, 0, 1, 0, 0), 1);
        const IGES_LoopTagHandle loop = IGES_LoopTag::make(entity, IGES_FaceTagHandle(), true);
        EXPECT_EQ(loop->isValidLoop(), !screen);
        EXPECT_EQ(loop->getNumberOfCoedges(), screen ? 0 : 1);
        loop->unHook();

        // A full circle closes alone and passes.
        iges_boundary_141* round = new iges_boundary_141();
        const iges_entityHandle roundEntity(round);
        round->addCurve(iges_curveHandle(new iges_arc_100(iges_genpoint2(0, 0), iges_genpoint2(1, 0),
                                                          iges_genpoint2(1, 0), 0.0, iges_xform_124Handle())),
                        1);
        const IGES_LoopTagHandle closed = IGES_LoopTag::make(roundEntity, IGES_FaceTagHandle(), true);
        EXPECT_TRUE(closed->isValidLoop());
        EXPECT_EQ(closed->getNumberOfCoedges(), 1);
        closed->unHook();
    }
    IGES_OptionDoc::IgnoreInvalidfaces->SetValue(false);
}

// 508 loops: edge loops share the edges of their list and prefer their model-space curves;
// a vertex loop is one isolated coedge; a vertex use later in an edge loop is one more coedge;
// a loop without uses, or with a later use whose edge has no curve, is invalid.
TEST_F(LoopTag, Loops508)
{
    const iges_vertlist_502Handle vertices = squareVertices();
    const iges_edgelist_504Handle edges = squareEdges(vertices);

    const iges_entityHandle outerEntity = squareLoop508(edges, false);
    const IGES_LoopTagHandle a = IGES_LoopTag::make(outerEntity, IGES_FaceTagHandle(), true);
    EXPECT_TRUE(a->isValidLoop());
    EXPECT_EQ(a->getTrimCrvPref(), Hb_Region::PREFER_3DCURVES);
    EXPECT_FALSE(a->isDegenerate());
    expectCoedgeRing(*a, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(a->getCoedgeAt(i)->getPCurve().IsValid());

    // The same edges used the other way round by a second loop: partners of opposite sense.
    const iges_entityHandle innerEntity = squareLoop508(edges, true);
    const IGES_LoopTagHandle b = IGES_LoopTag::make(innerEntity, IGES_FaceTagHandle(), false);
    expectCoedgeRing(*b, 4);
    EXPECT_TRUE(b->getCoedgeAt(0)->getEdge() == a->getCoedgeAt(3)->getEdge());
    EXPECT_TRUE(b->getCoedgeAt(0)->getPartner() == a->getCoedgeAt(3));
    EXPECT_EQ(sinkText().find("Warning"), std::string::npos);

    iges_loop_508* dot = new iges_loop_508();
    const iges_entityHandle dotEntity(dot);
    dot->addVertex(vertices, 2, 1);
    const IGES_LoopTagHandle c = IGES_LoopTag::make(dotEntity, IGES_FaceTagHandle(), false);
    EXPECT_TRUE(c->isValidLoop());
    EXPECT_TRUE(c->getIsolated());
    EXPECT_TRUE(c->isDegenerate());
    EXPECT_EQ(c->getTrimCrvPref(), Hb_Region::PREFER_NONE);
    ASSERT_TRUE(c->getVertex().IsValid());
    EXPECT_TRUE(c->getVertex() == c->getCoedgeAt(0)->startVertex());
    EXPECT_EQ(c->getVertex()->getPoint().x(), 1.0);

    // A vertex use among the edge uses (a degenerate edge at a pole or an apex) is a coedge of
    // the ring like the others, and the uses after it are kept.
    iges_loop_508* pinched = new iges_loop_508();
    const iges_entityHandle pinchedEntity(pinched);
    pinched->addEdge(edges, 1, 1);
    pinched->addEdge(edges, 2, 1);
    pinched->addVertex(vertices, 3, 1);
    pinched->addEdge(edges, 3, 1);
    pinched->addEdge(edges, 4, 1);
    const IGES_LoopTagHandle p = IGES_LoopTag::make(pinchedEntity, IGES_FaceTagHandle(), true);
    EXPECT_TRUE(p->isValidLoop());
    EXPECT_FALSE(p->getIsolated());
    EXPECT_EQ(p->getTrimCrvPref(), Hb_Region::PREFER_3DCURVES);
    expectCoedgeRing(*p, 5);
    const IGES_EdgeTagHandle point = p->getCoedgeAt(2)->getEdge();
    ASSERT_TRUE(point.IsValid());
    EXPECT_FALSE(point->getCurve().IsValid());
    EXPECT_TRUE(point->getStartVertex() == point->getEndVertex());
    EXPECT_TRUE(point->getStartVertex() == p->getCoedgeAt(1)->getEdge()->getEndVertex());

    const IGES_LoopTagHandle empty =
        IGES_LoopTag::make(iges_entityHandle(new iges_loop_508()), IGES_FaceTagHandle(), true);
    EXPECT_FALSE(empty->isValidLoop());

    iges_edgelist_504* bare = new iges_edgelist_504();
    const iges_edgelist_504Handle bareEdges(bare);
    bare->addEdge(side(0), vertices, 1, 2);
    bare->addEdge(iges_curveHandle(), vertices, 2, 1);
    iges_loop_508* broken = new iges_loop_508();
    const iges_entityHandle brokenEntity(broken);
    broken->addEdge(bareEdges, 1, 1);
    broken->addEdge(bareEdges, 2, 1);
    const IGES_LoopTagHandle d = IGES_LoopTag::make(brokenEntity, IGES_FaceTagHandle(), true);
    EXPECT_FALSE(d->isValidLoop());

    for (const IGES_LoopTagHandle& l : {a, b, c, p, empty, d})
        l->unHook();
}

// A line or a surface gives a valid loop that is not built.
TEST_F(LoopTag, EntityWithoutBuilder)
{
    const IGES_LoopTagHandle loop = IGES_LoopTag::make(iges_entityHandle(line(0, 0, 0, 1, 0, 0)), IGES_FaceTagHandle(), true);
    EXPECT_TRUE(loop->isValidLoop());
    EXPECT_EQ(loop->getNumberOfCoedges(), 0);
    EXPECT_FALSE(loop->isDegenerate());
    EXPECT_FALSE(loop->getVertex().IsValid());
    EXPECT_FALSE(loop->getCoedgeAt(0).IsValid());
    EXPECT_FALSE(loop->getCoedgeAt(-1).IsValid());
    EXPECT_FALSE(IGES_LoopTagHandle(new IGES_LoopTag())->isValidLoop());
}

// ---- Trim-curve preference ---------------------------------------------------------------------

TEST_F(LoopTag, TrimCurvePreferenceTable)
{
    enum Kind { CURVE_142, BOUNDARY_141, NONE };
    struct Case {
        const char* name;
        Kind kind;
        int entityPref; // PREF of the 142, curve preference of the 141
        int option;
        bool usable2D, usable3D;
        bool catia, checkData;
        int expected;
    };
    const Case cases[] = {
        {"142 B, option 0", CURVE_142, 1, 0, true, true, false, false, 0},
        {"142 B, option 0, no 2D", CURVE_142, 1, 0, false, true, false, false, 1},
        {"142 B, option 0, nothing usable", CURVE_142, 1, 0, false, false, false, false, 0},
        {"142 C, option 0", CURVE_142, 2, 0, true, true, false, false, 1},
        {"142 C, option 0, no 3D", CURVE_142, 2, 0, true, false, false, false, 0},
        {"142 B, option 0, CATIA", CURVE_142, 1, 0, true, true, true, false, 1},
        {"141 pref 2, option 0", BOUNDARY_141, 2, 0, true, true, false, false, 0},
        {"141 pref 2, option 0, no 2D", BOUNDARY_141, 2, 0, false, true, false, false, 1},
        {"141 pref 2, option 0, nothing", BOUNDARY_141, 2, 0, false, false, false, false, 0},
        {"141 pref 1, option 0", BOUNDARY_141, 1, 0, true, true, false, false, 1},
        {"option 1", CURVE_142, 2, 1, true, true, false, false, 0},
        {"option 2", CURVE_142, 1, 2, true, true, false, false, 1},
        {"option 2, only 2D, checked", CURVE_142, 1, 2, true, false, false, true, 0},
        {"option 2, only 2D, not checked", CURVE_142, 1, 2, true, false, false, false, 1},
        {"option 3 takes the entity's", CURVE_142, 2, 3, false, false, false, false, 1},
        {"option 3, 142 B", CURVE_142, 1, 3, false, true, false, false, 0},
        {"no boundary entity", NONE, 0, 0, true, true, false, false, 2},
    };
    const IGES_Def::SENDING_SYSTEM system = IGES_Def::sending_system_id;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_entityHandle entity;
        if (c.kind == CURVE_142) {
            iges_crvparsurf_142* cos = new iges_crvparsurf_142();
            entity = cos;
            cos->setPreference(c.entityPref);
        } else if (c.kind == BOUNDARY_141) {
            iges_boundary_141* boundary = new iges_boundary_141();
            entity = boundary;
            boundary->setCurvePreference(c.entityPref);
        }
        IGES_OptionDoc::setTrimCurvesPrefRead(c.option);
        IGES_OptionDoc::CheckReadTrmCrvData = c.checkData;
        IGES_Def::sending_system_id = c.catia ? IGES_Def::SENDING_CATIA : IGES_Def::SENDING_UNKNOWN;
        const IGES_LoopTagHandle loop = entity.IsValid() ? IGES_LoopTag::make(entity, IGES_FaceTagHandle(), true)
                                                         : IGES_LoopTagHandle(new IGES_LoopTag(IGES_FaceTagHandle()));
        ASSERT_EQ(loop->getNumberOfCoedges(), 0);
        loop->findTrCrvPreference(c.usable2D, c.usable3D);
        EXPECT_EQ(loop->getTrimCrvPref(), c.expected);
    }

    // Coedge 0 with one curve kind decides whatever the options.
    IGES_OptionDoc::setTrimCurvesPrefRead(2);
    for (bool only2D : {true, false}) {
        SCOPED_TRACE(only2D ? "only 2D" : "only 3D");
        const IGES_LoopTagHandle loop(new IGES_LoopTag(IGES_FaceTagHandle()));
        ZEMODynamicArray<IGES_CoedgeTagHandle> coedges;
        coedges.Add(IGES_CoedgeTag::makeFromCurves(
            only2D ? ZEMOSequenceBaseCurveHandle() : curveTag(side(0)),
            only2D ? pcurveTag(line2(0, 0, 1, 0)) : ZEMOSequenceBaseCurveHandle(), loop, IGES_CoedgeTagHandle(),
            true, false));
        loop->setCoedgeVector(coedges);
        loop->findTrCrvPreference(!only2D, only2D);
        EXPECT_EQ(loop->getTrimCrvPref(), only2D ? Hb_Region::PREFER_PCURVES : Hb_Region::PREFER_3DCURVES);
        loop->unHook();
    }
    IGES_OptionDoc::setTrimCurvesPrefRead(0);
    IGES_OptionDoc::CheckReadTrmCrvData = false;
    IGES_Def::sending_system_id = system;
}

// ---- Orientation -------------------------------------------------------------------------------

// A loop of parameter curves only (no face: no edges are made for them).
IGES_LoopTagHandle pcurveLoop(const std::vector<iges_curveHandle>& pcurves)
{
    const IGES_LoopTagHandle loop(new IGES_LoopTag(IGES_FaceTagHandle()));
    ZEMODynamicArray<IGES_CoedgeTagHandle> coedges;
    for (const iges_curveHandle& p : pcurves) {
        const IGES_CoedgeTagHandle previous =
            coedges.Count() > 0 ? coedges[coedges.Count() - 1] : IGES_CoedgeTagHandle();
        coedges.Add(IGES_CoedgeTag::makeFromCurves(ZEMOSequenceBaseCurveHandle(), pcurveTag(p), loop, previous, true,
                                                   false));
    }
    coedges[0]->setPrev(coedges[coedges.Count() - 1]);
    loop->setCoedgeVector(coedges);
    return loop;
}

TEST_F(LoopTag, EnsureLoopDirection)
{
    const std::vector<iges_curveHandle> ccw = {line2(0, 0, 1, 0), line2(1, 0, 1, 1), line2(1, 1, 0, 1),
                                               line2(0, 1, 0, 0)};
    const std::vector<iges_curveHandle> cw = {line2(0, 0, 0, 1), line2(0, 1, 1, 1), line2(1, 1, 1, 0),
                                              line2(1, 0, 0, 0)};
    const std::vector<iges_curveHandle> circle = {iges_curveHandle(new iges_arc_100(
        iges_genpoint2(0, 0), iges_genpoint2(1, 0), iges_genpoint2(1, 0), 0.0, iges_xform_124Handle()))};
    // A figure eight: the turns cancel.
    const std::vector<iges_curveHandle> eight = {line2(0, 0, 1, 1), line2(1, 1, 1, 0), line2(1, 0, 0, 1),
                                                 line2(0, 1, 0, 0)};
    struct Case {
        const char* name;
        const std::vector<iges_curveHandle>* curves;
        IGES_LoopTag::Order order;
        bool reversed;
    };
    const Case cases[] = {
        {"square ccw, outer", &ccw, IGES_LoopTag::ORDER_OUTER, false},
        {"square ccw, inner", &ccw, IGES_LoopTag::ORDER_INNER, true},
        {"square cw, outer", &cw, IGES_LoopTag::ORDER_OUTER, true},
        {"square cw, inner", &cw, IGES_LoopTag::ORDER_INNER, false},
        {"square cw, as is", &cw, IGES_LoopTag::ORDER_ASIS, false},
        {"circle ccw, outer", &circle, IGES_LoopTag::ORDER_OUTER, false},
        {"circle ccw, inner", &circle, IGES_LoopTag::ORDER_INNER, true},
        {"figure eight", &eight, IGES_LoopTag::ORDER_OUTER, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IGES_LoopTagHandle loop = pcurveLoop(*c.curves);
        const ZEMODynamicArray<IGES_CoedgeTagHandle> before = loop->getCoedges();
        const int n = before.Count();
        const ZEMOPoint2D start = before[0]->getStartPoint();
        loop->EnsureLoopDirection(c.order);
        if (!c.reversed) {
            for (int i = 0; i < n; ++i)
                EXPECT_TRUE(loop->getCoedgeAt(i) == before[i]);
            EXPECT_TRUE(before[0]->getStartPoint() == start);
            loop->unHook();
            continue;
        }
        // Reversed: the array runs backwards, each coedge reversed, the links follow.
        for (int i = 0; i < n; ++i) {
            const IGES_CoedgeTagHandle c0 = loop->getCoedgeAt(i);
            EXPECT_TRUE(c0 == before[n - 1 - i]);
            EXPECT_TRUE(c0->getNext() == loop->getCoedgeAt((i + 1) % n));
            EXPECT_TRUE(c0->getPrevious() == loop->getCoedgeAt((i + n - 1) % n));
        }
        // The old first coedge now ends where it started.
        EXPECT_NEAR(before[0]->getEndPoint().x(), start.x(), 1e-9);
        EXPECT_NEAR(before[0]->getEndPoint().y(), start.y(), 1e-9);
        // Asked again, the loop is left as it is now.
        const ZEMODynamicArray<IGES_CoedgeTagHandle> after = loop->getCoedges();
        loop->EnsureLoopDirection(c.order);
        EXPECT_TRUE(loop->getCoedgeAt(0) == after[0]);
        loop->unHook();
    }

    // A loop without parameter curves is left alone.
    const IGES_LoopTagHandle plain = IGES_LoopTag::make(
        iges_entityHandle(composite({side(0), side(1), side(2), side(3)})), IGES_FaceTagHandle(), true);
    const IGES_CoedgeTagHandle first = plain->getCoedgeAt(0);
    plain->EnsureLoopDirection(IGES_LoopTag::ORDER_INNER);
    EXPECT_TRUE(plain->getCoedgeAt(0) == first);
    EXPECT_TRUE(first->isForward());
    plain->unHook();
}

// ---- Breaking the cycles -----------------------------------------------------------------------

// Loops hold coedges, coedges their loop, neighbours, partners and edges, edges their first
// coedge and vertices, vertices their edges. After unHook the last outside handles free them
// all (the sanitizer build's leak check reports any left); before it the loop is still held.
TEST_F(LoopTag, FreedOnlyAfterUnHook)
{
    const iges_vertlist_502Handle vertices = squareVertices();
    const iges_edgelist_504Handle edges = squareEdges(vertices);
    const iges_entityHandle outerEntity = squareLoop508(edges, false);
    const iges_entityHandle innerEntity = squareLoop508(edges, true);

    IGES_LoopTag* a = nullptr;
    IGES_LoopTag* b = nullptr;
    IGES_LoopTag* c = nullptr;
    {
        const IGES_LoopTagHandle ha = IGES_LoopTag::make(outerEntity, IGES_FaceTagHandle(), true);
        const IGES_LoopTagHandle hb = IGES_LoopTag::make(innerEntity, IGES_FaceTagHandle(), false);
        const IGES_LoopTagHandle hc = IGES_LoopTag::make(
            iges_entityHandle(composite({side(0), side(1), side(2), side(3)})), IGES_FaceTagHandle(), true);
        a = ha.get();
        b = hb.get();
        c = hc.get();
        IGES_ShellTag::clearSharingMaps();
        EXPECT_GT(a->GetReferenceCount(), 1);
        EXPECT_GT(c->GetReferenceCount(), 1);
        a->unHook();
        b->unHook();
        c->unHook();
        EXPECT_EQ(a->GetReferenceCount(), 1);
        EXPECT_EQ(b->GetReferenceCount(), 1);
        EXPECT_EQ(c->GetReferenceCount(), 1);
        // The forward structure is still readable.
        EXPECT_EQ(a->getNumberOfCoedges(), 4);
        EXPECT_TRUE(a->getCoedgeAt(0)->getEdge().IsValid());
    }
}

// ---- On a face ---------------------------------------------------------------------------------

// A face over the last entity of `rows` (a surface), its surface tag made without
// simplification, and an empty loop on the face for coedges made by a test.
struct SurfaceFace {
    explicit SurfaceFace(const std::vector<kiges_test::Entity>& rows)
    {
        kiges_test::IgesFileBuilder b;
        int de = 0;
        for (const kiges_test::Entity& row : rows)
            de = b.entity(row);
        file = std::make_unique<kiges_test::ScannedFixture>(b);
        file->scan().create_entity_table();
        surface = iges_readSurface(de, file->scan());
        tag = IGES_SurfaceTagHandle(new IGES_SurfaceTag(surface, false));
        face = IGES_FaceTag::makeOnSurface(tag, iges_entityHandle(surface));
        loop = IGES_LoopTagHandle(new IGES_LoopTag(face));
    }
    ~SurfaceFace()
    {
        loop->unHook();
        face->unHook();
    }
    // A coedge of the loop with a model-space line and a parameter line (either may be left out).
    IGES_CoedgeTagHandle coedge(const iges_curveHandle& c3, const iges_curveHandle& c2, bool sense = true) const
    {
        return IGES_CoedgeTag::makeFromCurves(c3.IsValid() ? curveTag(c3) : ZEMOSequenceBaseCurveHandle(),
                                              c2.IsValid() ? pcurveTag(c2) : ZEMOSequenceBaseCurveHandle(), loop,
                                              IGES_CoedgeTagHandle(), sense, false);
    }
    std::unique_ptr<kiges_test::ScannedFixture> file;
    iges_surfaceHandle surface;
    IGES_SurfaceTagHandle tag;
    IGES_FaceTagHandle face;
    IGES_LoopTagHandle loop;
};

// The plane z = 0 as a bilinear B-spline patch over [0, 1] x [0, 1]: (u, v) -> (u, v, 0).
const kiges_test::Entity kUnitPatch(128, "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,"
                                         "0.,0.,0.,1.,0.,0.,0.,1.,0.,1.,1.,0.,0.,1.,0.,1.;");
// A tabulated cylinder over the half circle from (1, 0, 0) to (-1, 0, 0) about the z axis,
// swept by (0, 0, 5): the entity's (u, v) in [0, 1] x [0, 1] is the host surface's (pi u, 5 v),
// the point (cos(pi u), sin(pi u), 5 v).
const std::vector<kiges_test::Entity> kSweptRows = {kiges_test::Entity(100, "100,0.,0.,0.,1.,0.,-1.,0.;"),
                                                    kiges_test::Entity(122, "122,1,1.,0.,5.;")};

// Parameter loops on a surface: closed as given, closed once ordered, or open; end points
// outside the surface's box by more than 0.001 are refused.
TEST_F(LoopTag, TwoDCurveSequence)
{
    SurfaceFace patch({kUnitPatch});
    struct Case {
        const char* name;
        std::vector<iges_curveHandle> pcurves;
        bool inSurface;
        bool closed;
    };
    const Case cases[] = {
        {"in order", {line2(0, 0, 1, 0), line2(1, 0, 1, 1), line2(1, 1, 0, 1), line2(0, 1, 0, 0)}, true, true},
        {"out of order", {line2(0, 0, 1, 0), line2(1, 1, 0, 1), line2(1, 0, 1, 1), line2(0, 1, 0, 0)}, true, true},
        {"one reversed", {line2(0, 0, 1, 0), line2(1, 1, 1, 0), line2(1, 1, 0, 1), line2(0, 1, 0, 0)}, true, true},
        {"open", {line2(0, 0, 1, 0), line2(1, 0, 1, 1), line2(1, 1, 0, 1)}, true, false},
        {"just outside the box", {line2(-0.0009, 0, 1, 0), line2(1, 0, 1, 1), line2(1, 1, -0.0009, 0)}, true, true},
        {"outside the box", {line2(-0.002, 0, 1, 0), line2(1, 0, 1, 1), line2(1, 1, -0.002, 0)}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurveArray in;
        for (const iges_curveHandle& p : c.pcurves)
            in.Add(pcurveTag(p));
        EXPECT_EQ(patch.loop->is2dLoopCntdInSrf(in), c.inSurface);
        bool closed = !c.closed;
        const CurveArray out = patch.loop->correctTwoDCurveSequence(in, closed);
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(out.Count(), in.Count());
        for (int i = 0; closed && i < out.Count(); ++i) {
            const IGES_PCurveTag* a = IGES_PCurveTag::getTagPointer(out[i]);
            const IGES_PCurveTag* b = IGES_PCurveTag::getTagPointer(out[(i + 1) % out.Count()]);
            const ZEMOPoint2D end = a->eval(a->getDomain().high());
            const ZEMOPoint2D start = b->eval(b->getDomain().low());
            EXPECT_LT((start - end).Length(), 0.01) << "joint " << i;
        }
    }
    EXPECT_FALSE(patch.loop->is2dLoopCntdInSrf(CurveArray()));

    // Without a surface to measure on, an open parameter loop is not taken for closed.
    CurveArray open;
    for (const iges_curveHandle& p : {line2(0, 0, 1, 0), line2(1, 0, 1, 1), line2(1, 1, 0, 1)})
        open.Add(pcurveTag(p));
    const IGES_LoopTagHandle faceless(new IGES_LoopTag());
    double gap = 7.0;
    EXPECT_FALSE(faceless->is2dLoopClosed(open, 0.01, gap));
    EXPECT_EQ(gap, 7.0);
    bool closed = true;
    faceless->correctTwoDCurveSequence(open, closed);
    EXPECT_FALSE(closed);
}

// With invalid faces screened out: loop curves must start within 125.0 of a B-spline face
// surface, and no curve may be as short as the gap the ordering left; a file from sending
// system 6 is not screened.
TEST_F(LoopTag, ScreeningOfInvalidLoops)
{
    SurfaceFace patch({kUnitPatch});
    IGES_OptionDoc::initialize();
    IGES_OptionDoc::IgnoreInvalidfaces->SetValue(true);
    const IGES_Def::SENDING_SYSTEM system = IGES_Def::sending_system_id;
    auto lifted = [](double z) {
        return composite({line(0, 0, z, 1, 0, z), line(1, 0, z, 1, 1, z), line(1, 1, z, 0, 1, z), line(0, 1, z, 0, 0, z)});
    };
    struct Case {
        const char* name;
        iges_curveHandle curve;
        IGES_Def::SENDING_SYSTEM system;
        bool valid;
        bool warning;
    };
    const Case cases[] = {
        {"on the surface", lifted(0.0), IGES_Def::SENDING_UNKNOWN, true, false},
        {"125.0 away", lifted(125.0), IGES_Def::SENDING_UNKNOWN, true, false},
        {"farther away", lifted(125.5), IGES_Def::SENDING_UNKNOWN, false, true},
        {"farther away, system 6", lifted(125.5), static_cast<IGES_Def::SENDING_SYSTEM>(6), true, false},
        // Two curves leaving a gap of 0.5: as long as the shorter one (gap / length 1.0) fails.
        {"gap as long as a curve", composite({line(0, 0, 0, 1, 0, 0), line(1, 0, 0, 0.5, 0, 0)}),
         IGES_Def::SENDING_UNKNOWN, false, false},
        {"gap shorter than the curves", composite({line(0, 0, 0, 1, 0, 0), line(1, 0, 0, 0.2, 0, 0)}),
         IGES_Def::SENDING_UNKNOWN, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        IGES_Def::sending_system_id = c.system;
        std::vector<std::string> warnings;
        const int token = ZEMOEventBus::GetEventBus().Subscribe([&](const ZEMOEvent& e) {
            if (const auto* w = dynamic_cast<const ZEMOWarningEvent*>(&e))
                warnings.push_back(w->GetText());
        });
        const IGES_LoopTagHandle loop = IGES_LoopTag::make(iges_entityHandle(c.curve), patch.face, true);
        ZEMOEventBus::GetEventBus().Unsubscribe(token);
        EXPECT_EQ(loop->isValidLoop(), c.valid);
        EXPECT_EQ(loop->getNumberOfCoedges() > 0, c.valid);
        EXPECT_EQ(warnings, c.warning ? std::vector<std::string>{"Face with loop curves not lying on the surface. Deleted."}
                                      : std::vector<std::string>{});
        loop->unHook();
        TearDown();
    }
    IGES_Def::sending_system_id = system;
    IGES_OptionDoc::IgnoreInvalidfaces->SetValue(false);
}

// A 142 pairs its ordered lists by position: the surplus of the longer one makes coedges with
// one curve kind only.
TEST_F(LoopTag, CurveListsPairedByPosition)
{
    SurfaceFace patch({kUnitPatch});
    iges_crvparsurf_142* cos = new iges_crvparsurf_142();
    const iges_entityHandle entity(cos);
    cos->set3DCurve(composite({line(0, 0, 0, 1, 0, 0), line(1, 0, 0, 0, 1, 0), line(0, 1, 0, 0, 0, 0)}));
    cos->set2DCurve(composite({line2(0, 0, 1, 0), line2(1, 0, 0, 1)}));
    cos->setPreference(2);
    const IGES_LoopTagHandle loop = IGES_LoopTag::make(entity, patch.face, true);
    ASSERT_EQ(loop->getNumberOfCoedges(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(loop->getCoedgeAt(i)->getEdge()->getCurve().IsValid()) << i;
        EXPECT_EQ(loop->getCoedgeAt(i)->getPCurve().IsValid(), i < 2) << i;
    }
    loop->unHook();
}

// The sense test: a parameter curve along the edge, against it, off the surface's box, or
// collapsed to a point. The sample past the middle stays on the parameter curve.
TEST_F(LoopTag, CoedgeEdgeSense)
{
    SurfaceFace patch({kUnitPatch});
    struct Case {
        const char* name;
        iges_curveHandle pcurve;
        iges_curveHandle edge;
        bool sense;
        double tolerance;
        bool match, pointLike, senseWrong;
    };
    const double tol = IGES_Def::tolerance;
    const Case cases[] = {
        {"along", line2(0, 0.5, 1, 0.5), line(0, 0.5, 0, 1, 0.5, 0), true, tol, true, false, false},
        {"along, coedge reversed", line2(0, 0.5, 1, 0.5), line(0, 0.5, 0, 1, 0.5, 0), false, tol, true, false, true},
        {"against", line2(1, 0.5, 0, 0.5), line(0, 0.5, 0, 1, 0.5, 0), true, tol, true, false, true},
        {"another edge", line2(0, 0.5, 1, 0.5), line(0, 0.2, 0, 1, 0.2, 0), true, tol, false, false, false},
        {"off the box", line2(0, 0.5, 1.01, 0.5), line(0, 0.5, 0, 1.01, 0.5, 0), true, tol, false, false, false},
        {"point-like, edge not", line2(0.5, 0.5, 0.5 + 1e-5, 0.5), line(0, 0.5, 0, 1, 0.5, 0), true, tol, false,
         true, false},
        {"point-like, edge too", line2(0.5, 0.5, 0.5 + 1e-5, 0.5), line(0.5, 0.5, 0, 0.5 + 1e-5, 0.5, 0), true, tol,
         true, true, false},
        // With a tolerance past half the domain the fourth sample is clamped to the curve's end.
        {"large tolerance", line2(0, 0.5, 1, 0.5), line(0, 0.5, 0, 1, 0.5, 0), true, 0.6, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const double keep = IGES_Def::tolerance;
        IGES_Def::tolerance = c.tolerance;
        const IGES_CoedgeTagHandle coedge = patch.coedge(c.edge, c.pcurve, c.sense);
        bool pointLike = !c.pointLike;
        bool senseWrong = false;
        EXPECT_EQ(coedge->correctCoedgeEdgeSense(IGES_EdgeTagHandle(), pointLike, senseWrong), c.match);
        EXPECT_EQ(pointLike, c.pointLike);
        EXPECT_EQ(senseWrong, c.senseWrong);
        IGES_Def::tolerance = keep;
        coedge->unHook();
        TearDown();
    }
}

// On a surface whose maps are not the identity, the parameter curves the face has mapped are
// tested against the entity's box taken through the maps.
TEST_F(LoopTag, CoedgeEdgeSenseThroughSurfaceMaps)
{
    SurfaceFace swept(kSweptRows);
    ASSERT_TRUE(swept.tag->isDefined());
    ASSERT_NEAR(swept.tag->getUMap().scale(), kPi, 1e-12);
    ASSERT_DOUBLE_EQ(swept.tag->getVMap().scale(), 5.0);
    // Host (1, v) runs up the line x = cos 1, y = sin 1; host v 4.5 is the entity's v 0.9.
    const ZEMOPoint3D p = swept.tag->eval(ZEMOPoint2D(1.0, 4.5));
    EXPECT_NEAR(p.x(), std::cos(1.0), 1e-9);
    EXPECT_NEAR(p.z(), 4.5, 1e-9);
    const double c = std::cos(1.0), s = std::sin(1.0);
    const IGES_CoedgeTagHandle coedge = swept.coedge(line(c, s, 0.5, c, s, 4.5), line2(1.0, 0.5, 1.0, 4.5));
    bool pointLike = false;
    bool senseWrong = true;
    EXPECT_TRUE(coedge->correctCoedgeEdgeSense(IGES_EdgeTagHandle(), pointLike, senseWrong));
    EXPECT_FALSE(senseWrong);
    coedge->unHook();
}

// Parameter-space curves alone: the edges are made on the face's surface, the parameter curves
// (still in the entity's parameters) taken through its maps.
TEST_F(LoopTag, EdgesOnTheSurfaceFromParameterCurves)
{
    SurfaceFace swept(kSweptRows);
    iges_crvparsurf_142* cos = new iges_crvparsurf_142();
    const iges_entityHandle entity(cos);
    cos->set2DCurve(composite({line2(0, 0, 1, 0), line2(1, 0, 1, 1), line2(1, 1, 0, 1), line2(0, 1, 0, 0)}));
    cos->setPreference(1);
    const IGES_LoopTagHandle loop = IGES_LoopTag::make(entity, swept.face, true);
    expectCoedgeRing(*loop, 4);
    EXPECT_EQ(loop->getTrimCrvPref(), Hb_Region::PREFER_PCURVES);
    // The entity's corner (1, 1) is the host's (pi, 5).
    const ZEMOPoint3D corner = loop->getCoedgeAt(2)->startVertex()->getPoint();
    EXPECT_NEAR(corner.x(), -1.0, 1e-9);
    EXPECT_NEAR(corner.y(), 0.0, 1e-9);
    EXPECT_NEAR(corner.z(), 5.0, 1e-9);
    loop->unHook();
}

// An edge that loses its curve takes its vertices from its first coedge's parameter curve on
// the face's surface; the old vertices forget it.
TEST_F(LoopTag, SetCurveFallsBackOnTheParameterCurve)
{
    SurfaceFace swept(kSweptRows);
    const IGES_CoedgeTagHandle coedge = swept.coedge(line(0, 7, 0, 1, 7, 0), line2(1, 2.5, 0, 2.5));
    // Host (1, 2.5) and (0, 2.5): the points (cos 1, sin 1, 2.5) and (1, 0, 2.5).
    const IGES_EdgeTagHandle edge = coedge->getEdge();
    const IGES_VertexTagHandle oldStart = edge->getStartVertex();
    ASSERT_EQ(oldStart->getNumberOfEdges(), 1);
    edge->setCurve(ZEMOSequenceBaseCurveHandle());
    EXPECT_FALSE(edge->getCurve().IsValid());
    ASSERT_TRUE(edge->getStartVertex().IsValid());
    EXPECT_NEAR(edge->getStartVertex()->getPoint().x(), std::cos(1.0), 1e-9);
    EXPECT_NEAR(edge->getStartVertex()->getPoint().y(), std::sin(1.0), 1e-9);
    EXPECT_NEAR(edge->getStartVertex()->getPoint().z(), 2.5, 1e-9);
    EXPECT_NEAR(edge->getEndVertex()->getPoint().x(), 1.0, 1e-9);
    EXPECT_EQ(oldStart->getNumberOfEdges(), 0);
    EXPECT_EQ(edge->getStartVertex()->getNumberOfEdges(), 1);

    coedge->setPCurve(ZEMOSequenceBaseCurveHandle());
    edge->setCurve(ZEMOSequenceBaseCurveHandle());
    EXPECT_FALSE(edge->getStartVertex().IsValid());
    EXPECT_FALSE(edge->getEndVertex().IsValid());
    coedge->unHook();
}

// A face, its loop, coedges, edges and vertices refer to each other: after unHook on the face
// they go with the last outside handles.
TEST_F(LoopTag, FaceAndBelowFreedAfterUnHook)
{
    IGES_FaceTag* face = nullptr;
    {
        SurfaceFace patch({kUnitPatch});
        face = patch.face.get();
        ASSERT_EQ(face->getNumberOfLoops(), 1);
        EXPECT_GT(face->getLoopAt(0)->getNumberOfCoedges(), 0);
        EXPECT_GT(face->GetReferenceCount(), 2);
        patch.face->unHook();
        patch.loop->unHook();
        EXPECT_EQ(face->GetReferenceCount(), 1);
    }
}

} // namespace
