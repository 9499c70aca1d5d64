// Vertex and edge sharing: the edge-list map, the vertex map by position and by point object,
// the vertex tag and the edge's vertex lookups, and the breaking of the edge/vertex cycle.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "IGES_EdgeTag.h"
#include "IGES_ShellTag.h"
#include "IGES_VertexTag.h"
#include "ZEMOGeom.h"
#include "iges_edgelist_504.h"
#include "iges_genpoint.h"
#include "iges_line_110.h"
#include "iges_point_116.h"
#include "topol_test_access.h"


namespace {

// The maps are static members of IGES_ShellTag, so what one test stores would be found by the
// next. Clearing before and after each test gives every test empty maps, whichever order they run
// in.
class SharingMaps : public ::testing::Test {
protected:
    void SetUp() override { IGES_ShellTag::clearSharingMaps(); }
    // Static maps outlive the test body; without this their handles would keep the stored tags
    // alive after the test's own handles are gone.
    void TearDown() override { IGES_ShellTag::clearSharingMaps(); }
};

// Each call makes a new tag, so comparing handles tells which vertex a map returned even when two
// sit at the same position. The empty edge handle means no edge is tied to the vertex, so no
// reference cycle can arise here.
IGES_VertexTagHandle vertexAt(double x, double y, double z)
{
    return IGES_VertexTagHandle(new IGES_VertexTag(IGES_EdgeTagHandle(), iges_genpoint3(x, y, z)));
}

TEST_F(SharingMaps, EdgeListEntriesAreKeyedByListObjectAndIndex)
{
    // A reference is needed: the calls below must act on the shared map itself, not on a copy.
    IGES_edgelist_map& map = IGES_ShellTag::edgeListMap;
    iges_edgelist_504Handle list(new iges_edgelist_504());
    iges_edgelist_504Handle other(new iges_edgelist_504());
    IGES_EdgeTagHandle e3(new IGES_EdgeTag()), e4(new IGES_EdgeTag()), e5(new IGES_EdgeTag());
    EXPECT_FALSE(map.find(list, 3).IsValid());
    map.add(list, e3, 3);
    map.add(list, e4, 4);
    EXPECT_TRUE(map.find(list, 3) == e3);
    EXPECT_TRUE(map.find(list, 4) == e4);
    EXPECT_FALSE(map.find(other, 3).IsValid()) << "an equal but distinct list is another key";
    map.add(list, e5, 3);
    EXPECT_TRUE(map.find(list, 3) == e5) << "a present key has its edge replaced";
    // Three adds but two keys, (list, 3) and (list, 4): the add of e5 reused the first key.
    EXPECT_EQ(map.count(), 2);
}

// Pairs of positions: whether they share one key. The pairs straddling a multiple of the
// grid's cell side lie in different cells.
TEST_F(SharingMaps, PositionsWithinTheToleranceShareOneVertex)
{
    struct Case {
        const char* name;
        double a[3];
        double b[3];
        bool shared;
    };
    // Coordinates just below and just above one cell side fall in neighbouring cells, so a lookup
    // that searched only the query's own cell would miss the match.
    const double border = IGES_VertexRefMap::kCellSide;
    // Two positions share a key when the difference in each coordinate is strictly below 1e-6.
    // Across borders in all three, for example, the differences are 2e-7, 2e-7 and 1e-7, so the
    // pair matches; a difference of exactly 1e-6 does not.
    const Case cases[] = {
        {"5e-7 apart in x", {0, 0, 0}, {5e-7, 0, 0}, true},
        {"2e-6 apart in x", {0, 0, 0}, {2e-6, 0, 0}, false},
        {"across a cell border in x", {border - 2.5e-7, 0, 0}, {border + 2.5e-7, 0, 0}, true},
        {"across a cell border in y", {1, border - 4e-7, 3}, {1, border + 1e-7, 3}, true},
        {"across a cell border in z, negative", {-1, 2, -border - 3e-7}, {-1, 2, -border + 3e-7}, true},
        {"across borders in all three", {border - 1e-7, -border + 1e-7, border}, {border + 1e-7, -border - 1e-7, border - 1e-7}, true},
        {"2e-6 apart across a border", {border - 1e-6, 0, 0}, {border + 1e-6, 0, 0}, false},
        {"far from the origin", {123456.789, -98765.4321, 1e5}, {123456.789 + 6e-7, -98765.4321 - 6e-7, 1e5 + 6e-7}, true},
        {"far, across a border", {1e5 - 3e-7, 0, 0}, {1e5 + 3e-7, 0, 0}, true},
        {"very far, where rounding blurs the border", {3e9, -3e9, 0}, {3e9 + 4e-7, -3e9 - 4e-7, 0}, true},
        {"far, 2e-6 apart in z", {123456.789, -98765.4321, 1e5}, {123456.789, -98765.4321, 1e5 + 2e-6}, false},
        {"1e-6 apart exactly", {0, 0, 0}, {0, 0, 1e-6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each case must empty the maps itself; otherwise
        // keys of earlier cases would enter the position count and the lookups.
        IGES_ShellTag::clearSharingMaps();
        IGES_VertexRefMap& map = IGES_ShellTag::vertMap;
        const iges_genpoint3 a(c.a[0], c.a[1], c.a[2]), b(c.b[0], c.b[1], c.b[2]);
        IGES_VertexTagHandle va = vertexAt(c.a[0], c.a[1], c.a[2]);
        map.add(a, va);
        EXPECT_TRUE(map.find(a) == va);
        // Only va is stored at this point, so the lookup gives either va or an empty handle, and
        // comparing with va settles which.
        EXPECT_EQ(map.find(b) == va, c.shared);
        IGES_VertexTagHandle vb = vertexAt(c.b[0], c.b[1], c.b[2]);
        map.add(b, vb);
        // When b matches a's key, the add replaces the vertex under that key and the count stays
        // 1; otherwise b gets a key of its own.
        EXPECT_EQ(map.positionCount(), c.shared ? 1 : 2);
        // Holds in both outcomes: vb has either taken va's place under the shared key or been
        // stored under its own.
        EXPECT_TRUE(map.find(b) == vb);
    }
}

TEST_F(SharingMaps, AddOnAMatchReplacesTheVertexAndKeepsTheFirstCoordinates)
{
    IGES_VertexRefMap& map = IGES_ShellTag::vertMap;
    IGES_VertexTagHandle first = vertexAt(0, 0, 0), second = vertexAt(5e-7, 0, 0);
    map.add(iges_genpoint3(0, 0, 0), first);
    map.add(iges_genpoint3(5e-7, 0, 0), second);
    EXPECT_EQ(map.positionCount(), 1);
    // The key is still at 0: -6e-7 lies within the tolerance of it, not of 5e-7.
    EXPECT_TRUE(map.find(iges_genpoint3(-6e-7, 0, 0)) == second);
}

TEST_F(SharingMaps, TheEarliestStoredMatchWins)
{
    IGES_VertexRefMap& map = IGES_ShellTag::vertMap;
    IGES_VertexTagHandle a = vertexAt(0, 0, 0), b = vertexAt(1.5e-6, 0, 0);
    // The keys lie 1.5e-6 apart, beyond the tolerance, so the second add makes a new key instead
    // of replacing b. The query at 8e-7 is 7e-7 from b and 8e-7 from a, within reach of both.
    map.add(iges_genpoint3(1.5e-6, 0, 0), b);
    map.add(iges_genpoint3(0, 0, 0), a);
    ASSERT_EQ(map.positionCount(), 2);
    // 8e-7 matches both keys: b was stored first.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(map.find(iges_genpoint3(8e-7, 0, 0)) == b);
    // This query is 2e-7 from a but 1.7e-6 from b, so only a matches, although b was stored
    // earlier.
    EXPECT_TRUE(map.find(iges_genpoint3(-2e-7, 0, 0)) == a);
}

// Against a plain scan of every key: a cloud of points a few tolerances apart, so that many
// queries have several matches, about cell borders in all three coordinates (1000 and 0 are
// multiples of the cell side).
TEST_F(SharingMaps, PositionLookupAgreesWithAScanOfEveryKey)
{
    IGES_VertexRefMap& map = IGES_ShellTag::vertMap;
    // The fixed seed makes the query sequence the same on each run, so a reported query number can
    // be reproduced.
    std::mt19937 random(23);
    std::uniform_real_distribution<double> coordinate(-8e-6, 8e-6);
    struct Key {
        double c[3];
        IGES_VertexTagHandle vertex;
    };
    std::vector<Key> keys;
    // Keys are scanned in the order they were stored and the first match is returned, which is the
    // earliest-match rule the map has to follow. Capturing by reference lets the scan see keys
    // added later in the loop.
    auto scan = [&keys](const double* q) {
        for (const Key& k : keys) {
            bool match = true;
            for (int i = 0; i < 3; ++i)
                match = match && std::fabs(k.c[i] - q[i]) < 1e-6;
            if (match)
                return k.vertex;
        }
        return IGES_VertexTagHandle();
    };
    for (int n = 0; n < 3000; ++n) {
        // Braces evaluate the three draws from left to right, so the sequence is well defined. The
        // rounded sums are kept in q and used for the scan, the map and the stored key alike, so
        // both sides compare the same numbers.
        const double q[3] = {1000.0 + coordinate(random), -coordinate(random), coordinate(random)};
        const iges_genpoint3 p(q[0], q[1], q[2]);
        IGES_VertexTagHandle expected = scan(q);
        // The assertion ends the test at the first disagreement; from there on the two key sets
        // could differ and later mismatches would say little.
        ASSERT_TRUE(map.find(p) == expected) << "query " << n;
        // Only a point that matches no key is added, so no add replaces a vertex and each one
        // raises the position count by one. That is why the final count must equal the size of
        // keys.
        if (!expected.IsValid()) {
            IGES_VertexTagHandle v = vertexAt(q[0], q[1], q[2]);
            keys.push_back(Key{{q[0], q[1], q[2]}, v});
            map.add(p, v);
        }
    }
    EXPECT_EQ(map.positionCount(), static_cast<int>(keys.size()));
}

TEST_F(SharingMaps, PointObjectsAreKeyedByIdentityApartFromPositions)
{
    IGES_VertexRefMap& map = IGES_ShellTag::vertMap;
    iges_genpoint3Handle p(new iges_genpoint3(1, 2, 3)), q(new iges_genpoint3(1, 2, 3));
    IGES_VertexTagHandle vp = vertexAt(1, 2, 3), vq = vertexAt(1, 2, 3);
    // Passing the handle selects the lookup by object; passing an iges_genpoint3 value selects the
    // one by position.
    map.add(p, vp);
    EXPECT_TRUE(map.find(p) == vp);
    EXPECT_FALSE(map.find(q).IsValid()) << "same position, another point object";
    EXPECT_FALSE(map.find(iges_genpoint3(1, 2, 3)).IsValid()) << "the maps are independent";
    map.add(q, vq);
    // p already has an entry, so its vertex is replaced. Both points now lead to vq, yet there are
    // still two keys.
    map.add(p, vq);
    EXPECT_TRUE(map.find(p) == vq);
    EXPECT_EQ(map.pointCount(), 2);
}

TEST_F(SharingMaps, ClearingEmptiesEveryMapAndReleasesTheTags)
{
    iges_edgelist_504Handle list(new iges_edgelist_504());
    iges_genpoint3Handle p(new iges_genpoint3(0, 0, 0));
    IGES_VertexTagHandle v = vertexAt(0, 0, 0);
    IGES_EdgeTagHandle e(new IGES_EdgeTag());
    IGES_ShellTag::edgeListMap.add(list, e, 0);
    IGES_ShellTag::vertMap.add(iges_genpoint3(0, 0, 0), v);
    IGES_ShellTag::vertMap.add(p, v);
    // The three references are the local handle, the position entry and the point entry.
    EXPECT_EQ(v->GetReferenceCount(), 3);
    IGES_ShellTag::clearSharingMaps();
    EXPECT_FALSE(IGES_ShellTag::edgeListMap.find(list, 0).IsValid());
    EXPECT_FALSE(IGES_ShellTag::vertMap.find(iges_genpoint3(0, 0, 0)).IsValid());
    EXPECT_FALSE(IGES_ShellTag::vertMap.find(p).IsValid());
    EXPECT_EQ(v->GetReferenceCount(), 1);
    EXPECT_EQ(e->GetReferenceCount(), 1);
}

// ---- the vertex tag ----------------------------------------------------------------------

TEST(VertexTag, EdgeListQueriesAndUpdates)
{
    IGES_EdgeTagHandle e1(new IGES_EdgeTag()), e2(new IGES_EdgeTag());
    IGES_VertexTag v(e1, iges_genpoint3(1, 2, 3));
    EXPECT_EQ(v.getType(), IGES_EntityTag::OTHER_TYPE);
    EXPECT_EQ(v.getNumberOfEdges(), 1);
    v.setEdge(e1);
    v.setEdge(IGES_EdgeTagHandle());
    EXPECT_EQ(v.getNumberOfEdges(), 1) << "an edge recorded already, or none, changes nothing";
    v.setEdge(e2);
    ASSERT_EQ(v.getNumberOfEdges(), 2);
    EXPECT_TRUE(v.getEdgeAt(1) == e2);
    // An index outside the list, above or below, gives an empty handle.
    EXPECT_FALSE(v.getEdgeAt(2).IsValid());
    EXPECT_FALSE(v.getEdgeAt(-1).IsValid());
    EXPECT_EQ(v.getEdges().Count(), 2);
    EXPECT_EQ(v.getIncidentEdges().Count(), 2);
    EXPECT_EQ(v.getFaces().Count(), 0);
    IGES_EdgeTagHandle stranger(new IGES_EdgeTag());
    EXPECT_FALSE(v.removeEdge(stranger));
    EXPECT_FALSE(v.removeEdge(IGES_EdgeTagHandle()));
    EXPECT_TRUE(v.removeEdge(e1));
    ASSERT_EQ(v.getNumberOfEdges(), 1);
    // Removal closes the gap: e2 moves from index 1 to index 0, so indices held across a
    // removeEdge call may no longer fit.
    EXPECT_TRUE(v.getEdgeAt(0) == e2);
    EXPECT_EQ(e1->GetReferenceCount(), 1) << "the removed entry let go of its edge";

    // The constructor differs from setEdge here: setEdge ignores an empty handle, while the
    // constructor stores it as an entry that counts.
    IGES_VertexTag lone(IGES_EdgeTagHandle(), iges_genpoint3(0, 0, 0));
    EXPECT_EQ(lone.getNumberOfEdges(), 1) << "the constructor records even an empty edge";
    EXPECT_FALSE(lone.getEdgeAt(0).IsValid());
}

TEST(VertexTag, PositionsMoveTogetherUnderApplyAndApartUnderSetPoint)
{
    iges_genpoint3Handle source(new iges_genpoint3(1, 2, 3));
    IGES_VertexTag v(IGES_EdgeTagHandle(), source);
    ASSERT_TRUE(v.getIgesPoint().IsValid());
    EXPECT_FALSE(v.getIgesPoint() == source) << "the point is copied, not shared";

    // Only the position behind getPoint moves; the point behind getIgesPoint stays at (1, 2, 3).
    // The two therefore enter apply with different values, which shows that both are transformed.
    v.setPoint(ZEMOPoint3D(7, 8, 9));
    EXPECT_EQ(v.getPoint(), ZEMOPoint3D(7, 8, 9));
    EXPECT_DOUBLE_EQ(v.getIgesPoint()->x(), 1.0);

    // A quarter turn about z, doubled, then moved by (10, 0, 0).
    const ZEMOAffine3D rotation(ZEMOPoint3D(0, -1, 0), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 0, 1));
    // The rotation's points act as rows, so (x, y, z) turns to (-y, x, z). (7, 8, 9) becomes (-8,
    // 7, 9), doubled (-16, 14, 18), moved (-6, 14, 18); (1, 2, 3) becomes (-2, 1, 3), then (-4, 2,
    // 6), then (6, 2, 6).
    const ZEMOMorph3D m(rotation, ZEMOPoint3D(10, 0, 0), 2.0);
    v.apply(m);
    EXPECT_TRUE(v.getPoint().IsEqual(ZEMOPoint3D(10 - 16, 14, 18), 1e-12));
    EXPECT_NEAR(v.getIgesPoint()->x(), 10 - 4, 1e-12);
    EXPECT_NEAR(v.getIgesPoint()->y(), 2, 1e-12);
    EXPECT_NEAR(v.getIgesPoint()->z(), 6, 1e-12);
    EXPECT_DOUBLE_EQ(source->x(), 1.0);
}

TEST(VertexTag, PointEntityVertexKeepsOnlyAPoint116)
{
    iges_entityHandle point(new iges_point_116());
    IGES_VertexTag ofPoint(point);
    EXPECT_TRUE(ofPoint.getIGESEntity() == point);
    // Built from an entity, the vertex starts with no edge entry at all, unlike one built from an
    // edge handle.
    EXPECT_EQ(ofPoint.getNumberOfEdges(), 0);
    EXPECT_FALSE(ofPoint.getIgesPoint().IsValid());
    IGES_VertexTag ofLine(iges_entityHandle(new iges_line_110()));
    EXPECT_FALSE(ofLine.getIGESEntity().IsValid());
    // With parentheses in place of the outer braces this would declare a function instead of a
    // variable.
    IGES_VertexTag ofNothing{iges_entityHandle()};
    EXPECT_FALSE(ofNothing.getIGESEntity().IsValid());

    IGES_VertexTag copy(ofPoint);
    EXPECT_TRUE(copy.getIGESEntity() == point);
}

// ---- the edge's vertex lookups -----------------------------------------------------------

TEST_F(SharingMaps, EdgesEndingTogetherShareAVertexThatRecordsEachOnce)
{
    IGES_EdgeTagHandle a(new IGES_EdgeTag()), b(new IGES_EdgeTag()), closed(new IGES_EdgeTag());
    IGES_VertexTagHandle va = IGES_TopolTestAccess::byPosition(*a, iges_genpoint3(0, 0, 0));
    // The position is 5e-7 from the key that edge a's lookup stored, so the same vertex comes back
    // and b is appended to its edges after a.
    IGES_VertexTagHandle vb = IGES_TopolTestAccess::byPosition(*b, iges_genpoint3(5e-7, 0, 0));
    EXPECT_TRUE(va == vb);
    ASSERT_EQ(va->getNumberOfEdges(), 2);
    EXPECT_TRUE(va->getEdgeAt(0) == a);
    EXPECT_TRUE(va->getEdgeAt(1) == b);
    IGES_VertexTagHandle apart = IGES_TopolTestAccess::byPosition(*b, iges_genpoint3(2e-6, 0, 0));
    EXPECT_FALSE(apart == va);

    // A closed curve reaches one vertex at both ends.
    IGES_VertexTagHandle s = IGES_TopolTestAccess::byPosition(*closed, iges_genpoint3(5, 5, 5));
    IGES_VertexTagHandle e = IGES_TopolTestAccess::byPosition(*closed, iges_genpoint3(5, 5, 5 + 1e-7));
    EXPECT_TRUE(s == e);
    // Both lookups came from the same edge, and an edge already recorded is not added again.
    EXPECT_EQ(s->getNumberOfEdges(), 1);

    // Vertex-list points share by object: two list points at one place give two vertices.
    iges_genpoint3Handle p(new iges_genpoint3(0, 0, 0)), q(new iges_genpoint3(0, 0, 0));
    IGES_VertexTagHandle vp = IGES_TopolTestAccess::byPoint(*a, p);
    EXPECT_TRUE(IGES_TopolTestAccess::byPoint(*b, p) == vp);
    EXPECT_FALSE(IGES_TopolTestAccess::byPoint(*b, q) == vp);
    EXPECT_FALSE(vp == va) << "a vertex by object is not found by position";
    EXPECT_EQ(vp->getNumberOfEdges(), 2);
    // The three keys are at 0, at 2e-6 and at (5, 5, 5); the lookups by point object added none.
    EXPECT_EQ(IGES_ShellTag::vertMap.positionCount(), 3);

    for (const IGES_EdgeTagHandle& edge : {a, b, closed})
        edge->unHook();
}

// An edge and its two vertices hold each other. Dropping every outside handle frees them all
// once unHook has run; without it the cycle stays (the sanitizer build's leak check reports
// any tag left behind).
TEST_F(SharingMaps, EdgesAndVerticesAreFreedAfterUnHook)
{
    IGES_EdgeTag* edge = new IGES_EdgeTag();
    IGES_EdgeTagHandle held(edge);
    // The lookup records the edge in the vertex and the setter stores the vertex in the edge;
    // together they close the cycle.
    edge->setStartVertex(IGES_TopolTestAccess::byPosition(*edge, iges_genpoint3(0, 0, 0)));
    edge->setEndVertex(IGES_TopolTestAccess::byPosition(*edge, iges_genpoint3(1, 0, 0)));
    IGES_EdgeTagHandle other(new IGES_EdgeTag());
    other->setStartVertex(IGES_TopolTestAccess::byPosition(*other, iges_genpoint3(1, 0, 0)));
    // The map's own handles have to go first, or they would keep the vertices alive and the final
    // count of 1 could not be reached.
    IGES_ShellTag::clearSharingMaps();

    IGES_VertexTagHandle shared = edge->getEndVertex();
    EXPECT_EQ(shared->getNumberOfEdges(), 2);
    EXPECT_EQ(edge->GetReferenceCount(), 3) << "held here and by both vertices";

    // Unhooking takes the edge out of the lists of both its vertices, so its count falls from 3 to
    // 1. The raw pointer does not count as a reference, so held must stay set until the last use
    // of edge.
    held->unHook();
    other->unHook();
    EXPECT_EQ(shared->getNumberOfEdges(), 0);
    EXPECT_EQ(edge->GetReferenceCount(), 1);
    // The edges go with their last handles and release the vertex.
    held = IGES_EdgeTagHandle();
    other = IGES_EdgeTagHandle();
    EXPECT_EQ(shared->GetReferenceCount(), 1);
}

} // namespace
