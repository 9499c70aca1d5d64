// The edge tag: its constructors from points, IGES curves and curve tags, the usable-curve
// queries, setCurve and setIgesCurve, the partner-ring walk, and the freeing of edges and
// vertices after unHook.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Hb_Def.h"
#include "IGES_EdgeTag.h"
#include "IGES_ShellTag.h"
#include "IGES_VertexTag.h"
#include "ZEMOGeom.h"
#include "entity_fixture.h"
#include "iges_arc_100.h"
#include "iges_curvetag.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_genpoint.h"
#include "iges_line_110.h"
#include "iges_pcurvetag.h"
#include "iges_scan.h"
#include "topol_test_access.h"

namespace {

using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;

constexpr double kPi = 3.14159265358979323846;

// Edges find existing vertices through static sharing maps. They are cleared on both sides of each
// test, because a vertex left at the origin by one test could otherwise be picked up by the next
// and upset its edge counts.
class EdgeTag : public ::testing::Test {
protected:
    void SetUp() override { IGES_ShellTag::clearSharingMaps(); }
    void TearDown() override { IGES_ShellTag::clearSharingMaps(); }
};

/// A copious-data record read from a small file.
struct CopiousFixture {
    CopiousFixture(int form, const std::string& params)
    {
        IgesFileBuilder b;
        const int de = b.entity(kiges_test::Entity(106, params).form(form));
        file = std::make_unique<ScannedFixture>(b);
        // The entity table is set up before the reader looks up the record by the directory entry
        // number that the builder returned.
        file->scan().create_entity_table();
        curve = iges_readCopious(de, file->scan());
    }
    // Members are destroyed in reverse order, so with the file declared first the curve is
    // released while the scan it was read from still exists.
    std::unique_ptr<ScannedFixture> file;
    iges_curveHandle curve;
};

// Three points of a path in space (form 2): converted to a degree-1 spline 126.
const char* const kCopiousPath = "106,2,3,0.,0.,0.,1.,0.,0.,1.,2.,0.;";
// A single point: no spline, so no host curve.
const char* const kCopiousPoint = "106,1,1,0.,1.,1.;";

iges_curveHandle line(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return iges_curveHandle(new iges_line_110(iges_genpoint3(x0, y0, z0), iges_genpoint3(x1, y1, z1), nullptr));
}

/// A full circle of radius 2 about (1, 0) at height 3: both ends at (3, 0, 3).
iges_curveHandle circle()
{
    // Start and end are the same point, which stands for a full turn and not for an empty arc. The
    // start lies 2 away from the centre, hence the radius.
    return iges_curveHandle(new iges_arc_100(iges_genpoint2(1, 0), iges_genpoint2(3, 0), iges_genpoint2(3, 0), 3.0,
                                             iges_xform_124Handle()));
}

void expectVertexAt(const IGES_VertexTagHandle& v, double x, double y, double z)
{
    // A failed ASSERT leaves only this helper, so it protects the three reads below, but the
    // calling test goes on.
    ASSERT_TRUE(v.IsValid());
    EXPECT_NEAR(v->getPoint().x(), x, 1e-12);
    EXPECT_NEAR(v->getPoint().y(), y, 1e-12);
    EXPECT_NEAR(v->getPoint().z(), z, 1e-12);
}

// Checks how an edge without a usable curve answers: empty handles and a domain from 0 to 0 with
// the default knot tolerance. It says nothing about vertices, since such an edge may still have
// them from given points.
void expectNoCurve(const IGES_EdgeTag& e)
{
    EXPECT_FALSE(e.getCurve().get());
    EXPECT_FALSE(e.wrappedCurve().IsValid());
    const Hb_Domain d = e.getDomain();
    EXPECT_EQ(d.low(), 0.0);
    EXPECT_EQ(d.high(), 0.0);
    EXPECT_EQ(d.endCondition(), 0);
    EXPECT_EQ(d.tolerance(), Hb_Def::FuzzKnot);
}

// ---- the partner-ring walk ----------------------------------------------------------------

// Nodes with a partner, standing in for coedges.
class Node;
// A class of its own and not an alias of Node's handle, so that the inherited constructors come
// with a distinct type that Node can hold as a member.
class NodeHandle : public iges_handle<Node> {
public:
    using iges_handle::iges_handle;
};
class Node : public IGES_EntityTag {
public:
    NodeHandle partner;
};

TEST(EdgeRing, WalksDistinctPartnersInOrderAndStops)
{
    struct Case {
        const char* name;
        int nodes;
        int partnerOfLast; // -1: none
        int expected;
    };
    const Case cases[] = {
        {"single node, no partner", 1, -1, 1},
        {"single node, its own partner", 1, 0, 1},
        {"two nodes partnering each other", 2, 0, 2},
        {"ring of three", 3, 0, 3},
        {"chain ending without partner", 3, -1, 3},
        {"chain running back into its middle", 4, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<NodeHandle> nodes;
        for (int i = 0; i < c.nodes; ++i)
            nodes.emplace_back(new Node());
        // Links each node to the next; the last one is left for partnerOfLast, which decides
        // whether the chain ends, closes or runs back into itself.
        for (int i = 0; i + 1 < c.nodes; ++i)
            nodes[i]->partner = nodes[i + 1];
        if (c.partnerOfLast >= 0)
            nodes.back()->partner = nodes[c.partnerOfLast];
        // The step to the partner is passed in as a function, which is why plain nodes can stand
        // in for coedges.
        const auto ring = IGES_walkPartnerRing(nodes[0], [](const NodeHandle& n) { return n->partner; });
        // The walk stops at any node it has already met, not just at the first. In the last case
        // it goes 0, 1, 2, 3 and then back to 1, so it ends with 4 entries; comparing with the
        // start alone would never end.
        ASSERT_EQ(ring.Count(), c.expected);
        for (int i = 0; i < ring.Count(); ++i)
            EXPECT_TRUE(ring[i] == nodes[i]) << i;
        EXPECT_TRUE(IGES_ringEntry(ring, 0) == nodes[0]);
        // An index below zero or equal to the count gives an empty handle.
        EXPECT_FALSE(IGES_ringEntry(ring, -1).IsValid());
        EXPECT_FALSE(IGES_ringEntry(ring, ring.Count()).IsValid());
        // Partners hold each other by handle, so a closed ring would keep itself alive after the
        // vector is gone. Clearing the links lets the nodes be freed.
        for (NodeHandle& n : nodes)
            n->partner = NodeHandle();
    }
    const auto none = IGES_walkPartnerRing(NodeHandle(), [](const NodeHandle& n) { return n->partner; });
    EXPECT_EQ(none.Count(), 0);
}

// ---- constructors -------------------------------------------------------------------------

TEST_F(EdgeTag, FromCurveAndPositionsKeepsTheCurveAndSharesVertices)
{
    const iges_curveHandle l = line(0, 0, 0, 4, 0, 0);
    IGES_EdgeTagHandle e(new IGES_EdgeTag(IGES_CoedgeTagHandle(), l, iges_genpoint3(0, 0, 0), iges_genpoint3(4, 0, 0)));
    EXPECT_EQ(e->getType(), IGES_EntityTag::EDGE_TYPE);
    // The curve is a line, yet the answer is false, so this query does not look at the shape of
    // the curve.
    EXPECT_FALSE(e->isStraightLine());
    ASSERT_TRUE(e->getCurve().get());
    EXPECT_TRUE(e->getIGESEntity().get() == l.get());
    EXPECT_TRUE(e->getIGESInfo().IsValid());
    expectVertexAt(e->getStartVertex(), 0, 0, 0);
    expectVertexAt(e->getEndVertex(), 4, 0, 0);
    // The link goes both ways: the vertex also records the edge. That cycle is why each edge must
    // be unhooked at the end.
    EXPECT_TRUE(e->getStartVertex()->getEdgeAt(0) == e);
    const Hb_Domain d = e->getDomain();
    EXPECT_DOUBLE_EQ(IGES_CurveTag::getTagPointer(e->getCurve())->getDomain().low(), d.low());

    // A second edge ending there shares the vertex.
    IGES_EdgeTagHandle f(new IGES_EdgeTag(IGES_CoedgeTagHandle(), iges_curveHandle(), iges_genpoint3(4, 0, 0),
                                          iges_genpoint3(4, 1, 0)));
    EXPECT_TRUE(f->getStartVertex() == e->getEndVertex());
    EXPECT_EQ(e->getEndVertex()->getNumberOfEdges(), 2);
    // Without a curve the edge still has both vertices, because they were made from the given
    // points.
    expectNoCurve(*f);
    EXPECT_FALSE(f->getIGESEntity().IsValid());
    EXPECT_FALSE(f->getIGESInfo().IsValid());

    // By vertex-list point object: the same object gives the same vertex, an equal one not.
    iges_genpoint3Handle p(new iges_genpoint3(0, 0, 0)), q(new iges_genpoint3(0, 0, 0));
    IGES_EdgeTagHandle g(new IGES_EdgeTag(IGES_CoedgeTagHandle(), l, p, p));
    // p and q have equal coordinates but are different objects, so this edge gets two vertices at
    // the same place.
    IGES_EdgeTagHandle h(new IGES_EdgeTag(IGES_CoedgeTagHandle(), l, p, q));
    EXPECT_TRUE(g->getStartVertex() == g->getEndVertex());
    // The two are g, recorded once although it both starts and ends here, and h, which starts
    // here.
    EXPECT_EQ(g->getStartVertex()->getNumberOfEdges(), 2);
    EXPECT_TRUE(h->getStartVertex() == g->getStartVertex());
    EXPECT_FALSE(h->getEndVertex() == g->getStartVertex());
    // Vertices found by point object are kept apart from those found by position, even at equal
    // coordinates.
    EXPECT_FALSE(h->getEndVertex() == e->getStartVertex());

    for (const IGES_EdgeTagHandle& x : {e, f, g, h})
        x->unHook();
}

TEST_F(EdgeTag, BetweenTwoPointsIsAStraightLine)
{
    IGES_EdgeTagHandle e(new IGES_EdgeTag(iges_genpoint3(1, 2, 3), iges_genpoint3(4, 6, 3), IGES_CoedgeTagHandle(), true));
    EXPECT_TRUE(e->isStraightLine());
    const auto* l = dynamic_cast<const iges_line_110*>(e->getIGESEntity().get());
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->get_xform().IsValid());
    expectVertexAt(e->getStartVertex(), 1, 2, 3);
    expectVertexAt(e->getEndVertex(), 4, 6, 3);
    const ZEMOCurve3DHandle w = e->wrappedCurve();
    ASSERT_TRUE(w.IsValid());
    const Hb_Domain d = e->getDomain();
    // The upper end of the edge's domain leads to the second point, (4, 6, 3).
    EXPECT_NEAR(w->eval(d.high()).y(), 6.0, 1e-12);

    // The copy shares the curve and the vertices with its source; nothing is cloned.
    const IGES_EdgeTag copy(*e);
    EXPECT_TRUE(copy.isStraightLine());
    EXPECT_TRUE(copy.getCurve().get() == e->getCurve().get());
    EXPECT_TRUE(copy.getStartVertex() == e->getStartVertex());
    e->unHook();
}

TEST_F(EdgeTag, FromAnIgesCurveTakesItsEnds)
{
    // Null: nothing at all.
    IGES_EdgeTagHandle none(new IGES_EdgeTag(static_cast<iges_curve*>(nullptr), IGES_CoedgeTagHandle(), false));
    expectNoCurve(*none);
    EXPECT_FALSE(none->getStartVertex().IsValid());
    EXPECT_FALSE(none->getEndVertex().IsValid());

    // A closed circle: one vertex, recording the edge once.
    const iges_curveHandle c = circle();
    // The plain pointer comes from a handle that stays alive in this test, so the curve exists
    // whatever the edge does with it.
    IGES_EdgeTagHandle round(new IGES_EdgeTag(c.get(), IGES_CoedgeTagHandle(), false));
    expectVertexAt(round->getStartVertex(), 3, 0, 3);
    EXPECT_TRUE(round->getStartVertex() == round->getEndVertex());
    EXPECT_EQ(round->getStartVertex()->getNumberOfEdges(), 1);
    EXPECT_NEAR(round->getDomain().high() - round->getDomain().low(), 2 * kPi, 1e-12);

    // Copious data becomes its spline first; the write-side constructor does the same.
    CopiousFixture path(2, kCopiousPath);
    ASSERT_TRUE(path.curve.IsValid());
    IGES_EdgeTagHandle read(new IGES_EdgeTag(path.curve.get(), IGES_CoedgeTagHandle(), false));
    IGES_EdgeTagHandle written(new IGES_EdgeTag(path.curve, false));
    for (const IGES_EdgeTagHandle& e : {read, written}) {
        ASSERT_TRUE(e->getIGESEntity().IsValid());
        // The edge holds the converted spline 126, not the copious record 106 it was given.
        EXPECT_EQ(e->getIGESEntity()->entity_id(), 126);
        expectVertexAt(e->getStartVertex(), 0, 0, 0);
        expectVertexAt(e->getEndVertex(), 1, 2, 0);
    }
    // Both edges were built separately, but their ends meet at (1, 2, 0), so the position lookup
    // gives them one vertex.
    EXPECT_TRUE(read->getEndVertex() == written->getEndVertex());

    // A curve without a host curve: its tag is kept, but the curve is not usable.
    CopiousFixture point(1, kCopiousPoint);
    IGES_EdgeTagHandle dead(new IGES_EdgeTag(point.curve, false));
    IGES_EdgeTagHandle empty(new IGES_EdgeTag(iges_curveHandle(), false));
    for (const IGES_EdgeTagHandle& e : {dead, empty}) {
        expectNoCurve(*e);
        EXPECT_FALSE(e->getIGESEntity().IsValid());
        EXPECT_FALSE(e->getStartVertex().IsValid());
        EXPECT_FALSE(e->getEndVertex().IsValid());
    }

    for (const IGES_EdgeTagHandle& e : {none, round, read, written, dead, empty})
        e->unHook();
}

TEST_F(EdgeTag, FromACurveTagOnlyWhenUsable)
{
    const ZEMOSequenceBaseCurveHandle usable(new IGES_CurveTag(line(0, 0, 0, 0, 5, 0), false, false));
    IGES_EdgeTagHandle e(new IGES_EdgeTag(usable, IGES_CoedgeTagHandle(), false));
    // The edge keeps the very tag it was given, not a copy.
    EXPECT_TRUE(e->getCurve().get() == usable.get());
    expectVertexAt(e->getStartVertex(), 0, 0, 0);
    expectVertexAt(e->getEndVertex(), 0, 5, 0);

    CopiousFixture point(1, kCopiousPoint);
    const ZEMOSequenceBaseCurveHandle unusable(new IGES_CurveTag(point.curve, false, false));
    // A tag without a host curve and an empty handle must lead to the same result: no curve, no
    // entity and no vertices.
    for (const ZEMOSequenceBaseCurveHandle& sc : {unusable, ZEMOSequenceBaseCurveHandle()}) {
        IGES_EdgeTagHandle f(new IGES_EdgeTag(sc, IGES_CoedgeTagHandle(), false));
        expectNoCurve(*f);
        EXPECT_FALSE(f->getIGESEntity().IsValid());
        EXPECT_FALSE(f->getStartVertex().IsValid());
        f->unHook();
    }
    e->unHook();
}

// ---- updates ------------------------------------------------------------------------------

TEST_F(EdgeTag, SetCurveMovesTheVerticesAndAnEmptyCurveDropsThem)
{
    IGES_EdgeTagHandle e(new IGES_EdgeTag(line(0, 0, 0, 1, 0, 0), false));
    // Keeps the first vertex alive, so that the comparison after the change is against a live
    // object and not a reused address.
    const IGES_VertexTagHandle oldStart = e->getStartVertex();
    e->setCurve(ZEMOSequenceBaseCurveHandle(new IGES_CurveTag(line(0, 0, 7, 0, 0, 9), false, false)));
    expectVertexAt(e->getStartVertex(), 0, 0, 7);
    expectVertexAt(e->getEndVertex(), 0, 0, 9);
    // The edge is given another vertex, and the point of the old one is left alone, since other
    // edges may share it.
    EXPECT_FALSE(e->getStartVertex() == oldStart);

    e->setCurve(ZEMOSequenceBaseCurveHandle());
    expectNoCurve(*e);
    EXPECT_FALSE(e->getStartVertex().IsValid());
    EXPECT_FALSE(e->getEndVertex().IsValid());
    // The edge no longer refers to this vertex, so the vertex is unhooked by itself.
    oldStart->unHook();
    e->unHook();
}

// An edge without a usable curve takes its vertices from a parameter curve on a surface, here
// the plane z = 2 scaled by 10, at the ends of the parameter curve in its own direction.
TEST_F(EdgeTag, VerticesFollowAParameterCurveOnASurface)
{
    // Maps (u, v) to (10u, 10v, 2), so the curve from (1, 1) to (0, 0.5) must give vertices at
    // (10, 10, 2) and (0, 5, 2).
    const auto plane = [](const ZEMOPoint2D& uv) { return ZEMOPoint3D(10 * uv.x(), 10 * uv.y(), 2); };
    IGES_EdgeTagHandle e(new IGES_EdgeTag());
    // Runs from larger to smaller parameters on purpose: if the ends were sorted, start and end
    // would be swapped.
    const iges_curveHandle reversed = iges_curveHandle(
        new iges_line_110(iges_genpoint3(1, 1, 0), iges_genpoint3(0, 0.5, 0), nullptr));
    ASSERT_TRUE(IGES_TopolTestAccess::verticesOnSurface(
        *e, ZEMOSequenceBaseCurveHandle(new IGES_PCurveTag(reversed)), plane));
    expectVertexAt(e->getStartVertex(), 10, 10, 2);
    expectVertexAt(e->getEndVertex(), 0, 5, 2);
    EXPECT_TRUE(e->getStartVertex()->getEdgeAt(0) == e);

    // Neither an empty handle, a parameter curve without host curve, nor a 3D curve tag.
    const IGES_VertexTagHandle start = e->getStartVertex();
    for (const ZEMOSequenceBaseCurveHandle& none :
         {ZEMOSequenceBaseCurveHandle(), ZEMOSequenceBaseCurveHandle(new IGES_PCurveTag(iges_curveHandle())),
          ZEMOSequenceBaseCurveHandle(new IGES_CurveTag(line(0, 0, 0, 1, 0, 0), false, false))}) {
        EXPECT_FALSE(IGES_TopolTestAccess::verticesOnSurface(*e, none, plane));
        // A refused curve leaves the vertices from the earlier call in place.
        EXPECT_TRUE(e->getStartVertex() == start);
    }
    e->unHook();
}

TEST_F(EdgeTag, SetIgesCurveConvertsCopiousDataInTheCallersHandle)
{
    IGES_EdgeTagHandle e(new IGES_EdgeTag(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0), IGES_CoedgeTagHandle(), false));
    const IGES_VertexTagHandle start = e->getStartVertex();

    iges_curveHandle empty;
    e->setIgesCurve(empty);
    EXPECT_EQ(e->getIGESEntity()->entity_id(), 110);

    CopiousFixture path(2, kCopiousPath);
    // A handle of its own, because the call replaces the curve in the handle it is passed.
    iges_curveHandle c = path.curve;
    e->setIgesCurve(c);
    ASSERT_TRUE(c.IsValid());
    EXPECT_EQ(c->entity_id(), 126);
    EXPECT_TRUE(e->getIGESEntity().get() == c.get());
    EXPECT_TRUE(e->getStartVertex() == start) << "the vertices stay";
    // The spline ends at (1, 2, 0), but the end vertex stays at (1, 0, 0). Unlike setCurve, this
    // call does not derive the vertices from the new curve.
    expectVertexAt(e->getEndVertex(), 1, 0, 0);
    e->unHook();
}

TEST_F(EdgeTag, ApplyMovesTheCurve)
{
    IGES_EdgeTagHandle e(new IGES_EdgeTag(line(0, 0, 0, 1, 0, 0), false));
    // A pure shift by 10 in z. The tag must show the new height, while the x of the end point
    // stays 1.
    e->apply(ZEMOMorph3D(ZEMOAffine3D(), ZEMOPoint3D(0, 0, 10)));
    const IGES_CurveTag* tag = IGES_CurveTag::getTagPointer(e->getCurve());
    EXPECT_NEAR(tag->eval(e->getDomain().low()).z(), 10.0, 1e-12);
    EXPECT_NEAR(e->wrappedCurve()->eval(e->getDomain().high()).x(), 1.0, 1e-12);

    IGES_EdgeTag bare;
    bare.apply(ZEMOMorph3D(ZEMOAffine3D(), ZEMOPoint3D(0, 0, 10))); // no curve: nothing to move
    ZEMOBox3D box;
    EXPECT_TRUE(e->GetBoundingBox(box).succeeded());
    e->unHook();
}

// ---- breaking the cycle -------------------------------------------------------------------

// Edges made from curves hold their vertices, which hold the edges. Once unHook has run, the
// last outside handles free them all (the sanitizer build's leak check reports any left).
TEST_F(EdgeTag, EdgesFromCurvesAreFreedAfterUnHook)
{
    IGES_EdgeTag* first = new IGES_EdgeTag(line(0, 0, 0, 1, 0, 0), false);
    IGES_EdgeTagHandle a(first);
    IGES_EdgeTagHandle b(new IGES_EdgeTag(iges_genpoint3(1, 0, 0), iges_genpoint3(1, 1, 0), IGES_CoedgeTagHandle(), false));
    // The handle returned by circle() is gone after this statement, so the edge must take its own
    // reference to the curve during construction.
    IGES_EdgeTagHandle c(new IGES_EdgeTag(circle().get(), IGES_CoedgeTagHandle(), false));
    // Emptied before the counts are read, so that the numbers below depend only on the handles in
    // this test and the links between edges and vertices.
    IGES_ShellTag::clearSharingMaps();
    const IGES_VertexTagHandle shared = a->getEndVertex();
    EXPECT_TRUE(shared == b->getStartVertex());
    // One reference is the handle a, the other two come from its start and end vertices.
    EXPECT_EQ(first->GetReferenceCount(), 3);

    // The braces hold copies of the handles, which raise the counts during the loop. They are gone
    // once it ends, so the count of 1 below is that of a alone.
    for (const IGES_EdgeTagHandle& e : {a, b, c})
        e->unHook();
    EXPECT_EQ(first->GetReferenceCount(), 1);
    EXPECT_EQ(shared->getNumberOfEdges(), 0);
    // Releases the edges. The plain pointer first is invalid from here on, and only the shared
    // vertex may still be looked at.
    a = b = c = IGES_EdgeTagHandle();
    EXPECT_EQ(shared->GetReferenceCount(), 1);
}

} // namespace
