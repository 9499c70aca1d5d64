// Vertex list 502 and edge list 504: reading (counts, the vertex-list rule, edges without a
// curve, a vertex list or a vertex, entries of the wrong type), the getters at both ends of
// their range, finding and adding, the transformation of shared objects, writing (the written
// text, refusals of incomplete lists) and the read-write-read round trip, on fixtures and on the
// real samples.
#include "iges_edgelist_504.h"
#include "iges_vertlist_502.h"

#include "Hb_ErrMgr.h"
#include "entity_fixture.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_line_110.h"
#include "iges_read.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "samples.h"
#include "scan_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::SinkCapture;

// Status number of a directory entry: the second pair of digits, 01, marks the entity as
// physically dependent on another, so the read driver does not hand it out as a root.
constexpr const char* kDependent = "00010000";

/// "type,p1,p2,...;" from the parameters given as texts.
std::string rec(int type, const std::vector<std::string>& params)
{
    // The comma goes in front of each parameter, so rec(504, {"1", "2"}) gives "504,1,2;" and an
    // empty vector gives "504;" with no stray comma.
    std::string text = std::to_string(type);
    for (const std::string& p : params)
        text += "," + p;
    return text + ";";
}

std::string num(int value)
{
    return std::to_string(value);
}

/// A dependent line from (x1, 0, 0) to (x2, 0, 0).
int addLine(IgesFileBuilder& b, int x1, int x2)
{
    return b.entity(110, rec(110, {num(x1), "0.", "0.", num(x2), "0.", "0."}), 0, kDependent);
}

/// A dependent vertex list of the points (i, 0, 0), i = 1..n.
int addVertices(IgesFileBuilder& b, int n)
{
    // n = 2 gives "502,2,1,0.,0.,2,0.,0.;" with the x values as integers, so the reader has to
    // take an integer where a real is expected. Written back, they appear as 1. and 2.
    std::vector<std::string> params{num(n)};
    for (int i = 1; i <= n; ++i) {
        params.push_back(num(i));
        params.push_back("0.");
        params.push_back("0.");
    }
    return b.entity(502, rec(502, params), 1, kDependent);
}

/// An edge record "CURV,SVP,SV,TVP,TV".
std::vector<std::string> edge(int curve, int startList, int start, int endList, int end)
{
    // Curve and lists are named by directory entry number, vertices by their position in the list
    // counted from 1. An edge takes five numbers, so the record of two edges holds the count and
    // ten more.
    return {num(curve), num(startList), num(start), num(endList), num(end)};
}

std::string edgeListRecord(const std::vector<std::vector<std::string>>& edges)
{
    std::vector<std::string> params{num(static_cast<int>(edges.size()))};
    for (const auto& e : edges)
        params.insert(params.end(), e.begin(), e.end());
    return rec(504, params);
}

iges_xform_124Handle translation(double x, double y, double z, double scale = 1.0)
{
    // The scale stays outside the matrix. A point is multiplied by it before the offset is added:
    // with x = 10 and scale 2, (1, 0, 0) goes to (12, 0, 0).
    const double rows[3][4] = {{1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z}};
    iges_xform_124Handle t(new iges_xform_124(rows));
    t->setScale(scale);
    return t;
}

void expectPoint(const iges_genpoint3Handle& p, double x, double y, double z)
{
    // A failed ASSERT leaves only this helper, not the test that called it; it is here to keep an
    // empty handle from being dereferenced below.
    ASSERT_TRUE(p.IsValid());
    EXPECT_DOUBLE_EQ(p->x(), x);
    EXPECT_DOUBLE_EQ(p->y(), y);
    EXPECT_DOUBLE_EQ(p->z(), z);
}

int slotIndex(int de)
{
    // A directory entry takes two lines and is named by the first, so the numbers are odd: 1 gives
    // slot 0, 3 gives slot 1, 7 gives slot 3.
    return (de - 1) / 2;
}

// ---- Vertex list ---------------------------------------------------------------------------

TEST(VertexList502, ReadsPointsAndRefusesBadRecords)
{
    struct Case {
        const char* name;
        const char* record;
        bool valid;
        std::vector<double> coordinates;
    };
    // Three vertices need nine numbers and the record has six, so the count is refused. For
    // 2147483647 the product with 3 does not fit an int, which a length check has to survive.
    // Count 0 is valid and gives an empty list, and D is the Fortran exponent letter, so 4.5D0 is
    // 4.5.
    const Case cases[] = {
        {"two points", "502,2,1.,2.,3.,4.5D0,-5.,6.;", true, {1, 2, 3, 4.5, -5, 6}},
        {"empty coordinates read as 0", "502,1,,2.,;", true, {0, 2, 0}},
        {"no vertices", "502,0;", true, {}},
        {"count beyond the record", "502,3,1.,2.,3.,4.,5.,6.;", false, {}},
        {"huge count", "502,2147483647,1.,2.,3.;", false, {}},
        {"negative count", "502,-1,1.,2.,3.;", false, {}},
        {"coordinate that is not a number", "502,1,1.,abc,3.;", false, {}},
        {"no count", "502;", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        const int de = b.entity(502, c.record, 1, kDependent);
        ScannedFixture file(b);
        // read() keeps a good result in the slot of this table, so the table has to exist first.
        // Tests that call the reading constructor directly do without it.
        file.scan().create_entity_table();
        iges_vertlist_502Handle list = iges_vertlist_502::read(de, file.scan());
        // The handle is set even for a refused record, so validity is the sign to test. A refused
        // record also leaves its entry unprocessed and its cache slot empty.
        EXPECT_EQ(list->is_Valid(), c.valid);
        EXPECT_EQ(file.scan().is_processed(slotIndex(de)) != 0, c.valid);
        EXPECT_EQ(iges_getCachedEntity(file.scan(), de).get(), c.valid ? list.get() : nullptr);
        if (!c.valid)
            continue;
        ASSERT_EQ(list->count() * 3, static_cast<int>(c.coordinates.size()));
        for (int i = 1; i <= list->count(); ++i)
            expectPoint(list->get_vertex(i), c.coordinates[3 * (i - 1)],
                        c.coordinates[3 * (i - 1) + 1], c.coordinates[3 * (i - 1) + 2]);
    }
}

TEST(VertexList502, GettersCheckBothBoundsAndShareThePoints)
{
    IgesFileBuilder b;
    const int de = addVertices(b, 3);
    ScannedFixture file(b);
    iges_vertlist_502 list(de, file.scan());
    ASSERT_TRUE(list.is_Valid());
    EXPECT_EQ(list.get_vertex(2), list.get_vertex(2));
    EXPECT_EQ(list[3], list.get_vertex(3));

    struct Case {
        int index;
        bool bracket;
        int line;
    };
    // The last number tells which accessor reported: 61 for get_vertex and 51 for operator[].
    // Index 4 is one past the three vertices and 0 one before them, since positions start at 1.
    const Case cases[] = {{0, false, 61}, {4, false, 61}, {-1, false, 61}, {INT_MIN, false, 61},
                          {0, true, 51},  {4, true, 51}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Hb_ErrMgr::clearAssertionReports();
        const iges_genpoint3Handle p = c.bracket ? list[c.index] : list.get_vertex(c.index);
        // An index out of range gives a usable point at the origin and not an empty handle, so the
        // assertion report is what tells the failure from a real vertex.
        expectPoint(p, 0, 0, 0);
        ASSERT_EQ(Hb_ErrMgr::assertionReports().size(), 1u);
        EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].source, "source_data_ent/ind/iges_vertlist_502");
        EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].line, c.line);
        // A new point every time, never one of the list.
        for (int i = 1; i <= list.count(); ++i)
            EXPECT_NE(p, list.get_vertex(i));
    }
    Hb_ErrMgr::clearAssertionReports();
}

TEST(VertexList502, FindAndAddVertex)
{
    iges_vertlist_502 list;
    // A list built in memory starts invalid and is valid once vertices have been added, whereas a
    // record with count 0 is valid when read.
    EXPECT_EQ(list.form(), 1);
    EXPECT_FALSE(list.is_Valid());
    iges_genpoint3Handle a(new iges_genpoint3(1, 2, 3));
    iges_genpoint3Handle b(new iges_genpoint3(4, 5, 6));
    list.addVertex(a);
    list.addVertex(b);
    EXPECT_TRUE(list.is_Valid());
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.get_vertex(1), a);
    // The first probe is off by 5e-7 in x and y and still matches; the second is off by 2e-6 in x
    // alone and does not. The tolerance lies between these. The result is a position counted from
    // 1, and 0 means not found.
    iges_genpoint3 near(4 + 5e-7, 5 - 5e-7, 6);
    iges_genpoint3 far(4 + 2e-6, 5, 6);
    EXPECT_EQ(list.find(near), 2);
    EXPECT_EQ(list.find(far), 0);
    // A copied list holds the same point objects, so moving a point through one list shows in the
    // other.
    iges_vertlist_502 copy(list);
    EXPECT_EQ(copy.get_vertex(2), b);
}

TEST(VertexList502, ApplyMovesEachPointOnce)
{
    iges_vertlist_502 list;
    iges_genpoint3Handle p(new iges_genpoint3(1, 0, 0));
    list.addVertex(p);
    // The same handle twice: moved once, its x is 1 * 2 + 10 = 12; moved once per entry it would
    // be 12 * 2 + 10 = 34. The list must therefore go by distinct objects and not by entries.
    list.addVertex(p);
    list.addVertex(iges_genpoint3Handle(new iges_genpoint3(0, 1, 0)));
    list.apply(*translation(10, 0, 0, 2.0));
    expectPoint(list.get_vertex(1), 12, 0, 0);
    expectPoint(list.get_vertex(3), 10, 2, 0);
    EXPECT_FALSE(list.get_xform().IsValid());
}

// ---- Entries of the wrong type -------------------------------------------------------------

TEST(BrepLists, ReadersRefuseEntriesOfAnotherType)
{
    // A free line is pointed at as a vertex list and as an edge list: neither reader reads it,
    // marks it processed or puts anything into its cache slot, and the line stays a root.
    IgesFileBuilder b;
    const int line = b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    // The line is entry 1 and this list entry 3. The edge names the line as its curve and as both
    // vertex lists, so only the first use is of the right type.
    const int list = b.entity(504, edgeListRecord({edge(line, line, 1, line, 1)}), 1, kDependent);
    ScannedFixture file(b);
    file.scan().create_entity_table();
    SinkCapture sink;

    iges_vertlist_502Handle vertices = iges_vertlist_502::read(line, file.scan());
    EXPECT_FALSE(vertices->is_Valid());
    iges_edgelist_504Handle edges = iges_edgelist_504::read(line, file.scan());
    EXPECT_FALSE(edges->is_Valid());
    // Checked before the edge list is read, because that read takes the line as a curve and marks
    // its entry processed.
    EXPECT_EQ(file.scan().is_processed(slotIndex(line)), 0);
    EXPECT_FALSE(iges_getCachedEntity(file.scan(), line).IsValid());
    EXPECT_NE(sink.text().find("Entity #110 (DE: 1) is not of type 502 (Vertex List). Ignored."),
              std::string::npos);
    EXPECT_NE(sink.text().find("Entity #110 (DE: 1) is not of type 504 (Edge List). Ignored."),
              std::string::npos);

    // The edge list itself reads its record but its edge has no vertex list: invalid.
    iges_edgelist_504Handle read = iges_edgelist_504::read(list, file.scan());
    EXPECT_FALSE(read->is_Valid());
    EXPECT_FALSE(read->get_start_vert(1).IsValid());
    EXPECT_NE(sink.text().find("Edge List (DE: 3) edge 1 has no valid start vertex list."),
              std::string::npos);
    EXPECT_EQ(file.scan().is_processed(slotIndex(line)), 1); // taken as the edge's curve

    // The read driver still hands the line out.
    kiges_test::ScannedText again(b.str());
    // A fresh scan of the same text is needed, since the line is already marked processed in the
    // first. The edge list is dependent, so the line is the one root expected.
    ASSERT_EQ(again.checkAndScan(), 1);
    int roots = 0;
    ZEMODynamicArray<iges_entityHandle> out;
    ASSERT_EQ(iges_readEntities(again.scan(), roots, out), 1);
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out[0]->DE_line(), line);
}

// ---- Edge list: reading ----------------------------------------------------------------------

TEST(EdgeList504, ThreeEdgesOnOneVertexListShareOneObject)
{
    IgesFileBuilder b;
    const int l1 = addLine(b, 1, 2);
    const int l2 = addLine(b, 2, 3);
    const int l3 = addLine(b, 3, 4);
    const int vl = addVertices(b, 4);
    const int de = b.entity(504,
                            edgeListRecord({edge(l1, vl, 1, vl, 2), edge(l2, vl, 2, vl, 3),
                                            edge(l3, vl, 3, vl, 4)}),
                            1, kDependent);
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_edgelist_504Handle list = iges_edgelist_504::read(de, file.scan());
    ASSERT_TRUE(list->is_Valid());
    EXPECT_EQ(list->form(), 1);
    ASSERT_EQ(list->count(), 3);
    // get_edge counts from 0, while get_curve, get_start_vert, get_end_vert and get_vertex count
    // from 1, so get_edge(0) and get_start_vert(1) speak of the same edge.
    const iges_vertlist_502Handle shared = list->get_edge(0)->getStartVert();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(list->get_edge(k)->getStartVert(), shared);
        EXPECT_EQ(list->get_edge(k)->getEndVert(), shared);
    }
    EXPECT_EQ(iges_getCachedEntity(file.scan(), vl).get(), shared.get());
    EXPECT_EQ(iges_getCachedEntity(file.scan(), de).get(), list.get());
    // Edges reach the very points of the list.
    EXPECT_EQ(list->get_start_vert(2), shared->get_vertex(2));
    EXPECT_EQ(list->get_end_vert(3), shared->get_vertex(4));
    expectPoint(list->get_end_vert(1), 2, 0, 0);
    EXPECT_EQ(list->get_curve(2)->entity_id(), 110);
}

TEST(EdgeList504, AChangeOfVertexListPointerReadsTheListAnew)
{
    IgesFileBuilder b;
    const int l1 = addLine(b, 1, 2);
    const int l2 = addLine(b, 2, 3);
    const int a = addVertices(b, 2);
    const int c = addVertices(b, 2);
    // The four list pointers run a, c, a, a. Each change reads a list anew and an unchanged
    // pointer reuses the last object, so three objects come out: one for each end of the first
    // edge and one for both ends of the second.
    const int de =
        b.entity(504, edgeListRecord({edge(l1, a, 1, c, 2), edge(l2, a, 1, a, 2)}), 1, kDependent);
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_edgelist_504Handle list = iges_edgelist_504::read(de, file.scan());
    ASSERT_TRUE(list->is_Valid());
    const iges_504_edgeHandle first = list->get_edge(0);
    const iges_504_edgeHandle second = list->get_edge(1);
    EXPECT_NE(first->getStartVert(), first->getEndVert());
    EXPECT_NE(first->getStartVert(), second->getStartVert());
    EXPECT_EQ(second->getStartVert(), second->getEndVert());
    // List a was read twice; the slot holds the later object, the one of the second edge.
    EXPECT_EQ(iges_getCachedEntity(file.scan(), a).get(), second->getStartVert().get());
}

TEST(EdgeList504, IncompleteEdgesAreReported)
{
    // A vertex problem makes the list invalid; an edge that only lacks a usable curve keeps
    // the list (and its loops) valid, with an empty curve.
    struct Case {
        const char* name;
        int edgeIndex; // 0: the edge below replaces the first edge
        std::string message;
        bool startPoint;
        bool endPoint;
        bool valid = false;
    };
    // Entries: line 1, line 3, vertex list 5 of 2 points, plane-less filler; the edge list
    // comes last.
    const Case cases[] = {
        {"start vertex-list pointer 0", 0, "edge 1 has no valid start vertex list", false, true},
        {"end vertex-list pointer 0", 1, "edge 1 has no valid end vertex list", true, false},
        {"start index 0", 2, "edge 1 names a start vertex that is not in its vertex list", false,
         true},
        {"end index beyond the list", 3, "edge 1 names an end vertex that is not in its vertex list",
         true, false},
        {"curve pointer naming a vertex list", 4, "edge 1 has no curve", true, true, true},
        {"curve pointer 0", 5, "edge 1 has no curve", true, true, true},
        {"vertex list of a bad count", 6, "edge 1 has no valid start vertex list", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        const int l1 = addLine(b, 1, 2);
        const int l2 = addLine(b, 2, 3);
        const int vl = addVertices(b, 2);
        // Claims five vertices but holds the numbers of one, so its own reader refuses it and the
        // edge that names it is left without a list.
        const int bad = b.entity(502, "502,5,1.,2.,3.;", 1, kDependent);
        const std::vector<std::vector<std::string>> firsts = {
            edge(l1, 0, 1, vl, 2),  edge(l1, vl, 1, 0, 2),  edge(l1, vl, 0, vl, 2),
            edge(l1, vl, 1, vl, 3), edge(vl, vl, 1, vl, 2), edge(0, vl, 1, vl, 2),
            edge(l1, bad, 1, bad, 2)};
        const int de = b.entity(
            504, edgeListRecord({firsts[static_cast<std::size_t>(c.edgeIndex)], edge(l2, vl, 1, vl, 2)}),
            1, kDependent);
        ScannedFixture file(b);
        file.scan().create_entity_table();
        SinkCapture sink;
        iges_edgelist_504Handle list = iges_edgelist_504::read(de, file.scan());
        EXPECT_EQ(list->is_Valid(), c.valid);
        EXPECT_NE(sink.text().find("Edge List (DE: " + num(de) + ") " + c.message + "."),
                  std::string::npos)
            << sink.text();
        // The record was read: the list keeps both edges, its entry is processed and the loops
        // that name it find it in the cache.
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(file.scan().is_processed(slotIndex(de)), 1);
        EXPECT_EQ(iges_getCachedEntity(file.scan(), de).get(), list.get());
        EXPECT_EQ(list->get_start_vert(1).IsValid(), c.startPoint);
        EXPECT_EQ(list->get_end_vert(1).IsValid(), c.endPoint);
        EXPECT_TRUE(list->get_edge(1)->isComplete());
        // isComplete is stricter than validity: in the two rows without a curve the list is valid
        // and its first edge still incomplete.
        EXPECT_FALSE(list->get_edge(0)->isComplete());
    }
}

TEST(EdgeList504, RefusesCountsTheRecordCannotHold)
{
    // The pointers name a real line (1) and a real vertex list (3), so the count is what gets
    // refused: two edges need ten numbers and the record has five, one edge needs five and the
    // record has four.
    const char* const records[] = {"504,2,1,3,1,3,2;", "504,-1,1,3,1,3,2;", "504,1,1,3,1,3;",
                                   "504,99999999,1,3,1,3,2;", "504;"};
    for (const char* record : records) {
        SCOPED_TRACE(record);
        IgesFileBuilder b;
        addLine(b, 1, 2);
        addVertices(b, 2);
        const int de = b.entity(504, record, 1, kDependent);
        ScannedFixture file(b);
        file.scan().create_entity_table();
        iges_edgelist_504Handle list = iges_edgelist_504::read(de, file.scan());
        EXPECT_FALSE(list->is_Valid());
        // A count the record cannot hold stops the reading: the entry stays unprocessed and
        // uncached, unlike a list whose record was read but whose edges have missing parts.
        EXPECT_EQ(file.scan().is_processed(slotIndex(de)), 0);
        EXPECT_FALSE(iges_getCachedEntity(file.scan(), de).IsValid());
    }
}

// ---- Edge list: getters, building, transformation --------------------------------------------

TEST(EdgeList504, GettersCheckBothBounds)
{
    iges_edgelist_504 empty;
    EXPECT_EQ(empty.form(), 1);
    EXPECT_FALSE(empty.get_curve(1).IsValid());
    EXPECT_FALSE(empty.get_edge(0).IsValid());

    IgesFileBuilder b;
    const int l1 = addLine(b, 1, 2);
    const int l2 = addLine(b, 2, 3);
    const int vl = addVertices(b, 3);
    const int de = b.entity(504, edgeListRecord({edge(l1, vl, 1, vl, 2), edge(l2, vl, 2, vl, 3)}),
                            1, kDependent);
    ScannedFixture file(b);
    iges_edgelist_504 list(de, file.scan());
    ASSERT_TRUE(list.is_Valid());
    EXPECT_EQ(list.get_curve(1), list.get_edge(0)->get3dCurve());
    EXPECT_EQ(list.get_curve(1)->DE_line(), l1);
    Hb_ErrMgr::clearAssertionReports();
    // With two edges, 1 and 2 are the positions in range here. INT_MIN is there because taking 1
    // from it before the bounds check would overflow.
    for (int i : {0, -1, 3, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(list.get_curve(i).IsValid());
        EXPECT_FALSE(list.get_start_vert(i).IsValid());
        EXPECT_FALSE(list.get_end_vert(i).IsValid());
    }
    for (int i : {-1, 2, INT_MIN, INT_MAX})
        EXPECT_FALSE(list.get_edge(i).IsValid());
    // These getters answer a bad index with an empty handle and no assertion report, unlike those
    // of the vertex list.
    EXPECT_TRUE(Hb_ErrMgr::assertionReports().empty());
}

TEST(EdgeList504, FindAndAddEdge)
{
    iges_vertlist_502Handle vertices(new iges_vertlist_502());
    for (int i = 0; i < 4; ++i)
        vertices->addVertex(iges_genpoint3Handle(new iges_genpoint3(i, 0, 0)));
    iges_curveHandle curve(new iges_line_110(iges_genpoint3(2, 0, 0), iges_genpoint3(3, 0, 0),
                                             nullptr));
    iges_edgelist_504 list;
    // One list serves both ends of the edge. Positions 3 and 4 are the points at x = 2 and x = 3,
    // where the line starts and ends.
    list.addEdge(curve, vertices, 3, 4);
    EXPECT_TRUE(list.is_Valid());
    const iges_504_edgeHandle made = list.get_edge(0);
    EXPECT_EQ(made->getStartVert(), made->getEndVert());
    EXPECT_EQ(made->get_start_vert(), vertices->get_vertex(3));
    EXPECT_EQ(made->get_end_vert(), vertices->get_vertex(4));

    iges_504_edgeHandle other(new iges_504_edge(*made));
    list.addEdge(other);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.find(made), 1);
    EXPECT_EQ(list.find(other), 2);
    // find compares handles, not contents: this copy has the same curve, list and indices as the
    // first edge and is still not found. Positions count from 1, and 0 means absent.
    EXPECT_EQ(list.find(iges_504_edgeHandle(new iges_504_edge(*made))), 0);
    EXPECT_EQ(other->get3dCurve(), curve);
}

TEST(EdgeList504, ApplyMovesEverySharedObjectOnce)
{
    // Two edges share one line and one vertex list; a point is the end of the first edge and
    // the start of the second.
    iges_vertlist_502Handle vertices(new iges_vertlist_502());
    for (int i = 0; i < 3; ++i)
        vertices->addVertex(iges_genpoint3Handle(new iges_genpoint3(i, 0, 0)));
    iges_curveHandle line(new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0),
                                            nullptr));
    iges_edgelist_504 list;
    list.addEdge(line, vertices, 1, 2);
    list.addEdge(line, vertices, 2, 3);
    // Each point moves by 5 once. Point 2 belongs to both edges, starts at x = 1 and would end at
    // 11 if the points were moved once per edge.
    list.apply(*translation(5, 0, 0));
    expectPoint(vertices->get_vertex(1), 5, 0, 0);
    expectPoint(vertices->get_vertex(2), 6, 0, 0);
    expectPoint(vertices->get_vertex(3), 7, 0, 0);
    // The line records the move in its transformation. Element (0, 3) is the x offset, so 5 means
    // it was moved once although two edges use it.
    ASSERT_TRUE(line->get_xform().IsValid());
    EXPECT_DOUBLE_EQ(line->get_xform()->getElement(0, 3), 5.0);

    // An edge moves its curve and its one list once as well.
    list.get_edge(0)->apply(*translation(1, 0, 0));
    expectPoint(vertices->get_vertex(1), 6, 0, 0);
    EXPECT_DOUBLE_EQ(line->get_xform()->getElement(0, 3), 6.0);
}

// ---- Edge list: writing ----------------------------------------------------------------------

TEST(EdgeList504, WritesTheRecordAndReadsBack)
{
    IgesFileBuilder b;
    const int l1 = addLine(b, 1, 2);
    const int l2 = addLine(b, 2, 3);
    const int vl = addVertices(b, 3);
    const int de = b.entity(504, edgeListRecord({edge(l1, vl, 1, vl, 2), edge(l2, vl, 2, vl, 3)}),
                            1, kDependent);
    ScannedFixture file(b);
    iges_edgelist_504Handle list(new iges_edgelist_504(de, file.scan()));
    ASSERT_TRUE(list->is_Valid());

    // Called before each write session so that entries are numbered from 1 again; the record texts
    // checked below depend on it.
    iges_base_entity::startWriteNumbering();
    EntityWriteSession session;
    ASSERT_EQ(list->write_to_iges_file(session.de(), session.pd()), 1);
    // The second call in the same session succeeds and adds nothing: four entities at two
    // directory lines each make the 8 lines counted next.
    EXPECT_EQ(list->write_to_iges_file(session.de(), session.pd()), 1);
    // Line, vertex list, line, edge list: the vertex list is written once.
    EXPECT_EQ(session.deLines().size(), 8u);
    const std::string data = session.pdData();
    EXPECT_NE(data.find("502,3,1.,0.,0.,2.,0.,0.,3.,0.,0.;"), std::string::npos) << data;
    EXPECT_NE(data.find("504,2,1,3,1,3,2,5,3,2,3,3;"), std::string::npos) << data;
    EXPECT_EQ(list->DE_line(), 7);

    ScannedFixture again(session.fileText());
    iges_edgelist_504 second(7, again.scan());
    ASSERT_TRUE(second.is_Valid());
    ASSERT_EQ(second.count(), 2);
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(second.get_edge(i - 1)->getStartIndex(), list->get_edge(i - 1)->getStartIndex());
        EXPECT_EQ(second.get_edge(i - 1)->getEndIndex(), list->get_edge(i - 1)->getEndIndex());
        expectPoint(second.get_start_vert(i), list->get_start_vert(i)->x(), 0, 0);
        expectPoint(second.get_end_vert(i), list->get_end_vert(i)->x(), 0, 0);
        EXPECT_EQ(second.get_curve(i)->entity_id(), 110);
    }
}

TEST(EdgeList504, WriterNamesOnlyEntriesOfTheFile)
{
    iges_curveHandle line(new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0),
                                            nullptr));
    auto vertices = [](int n, bool nullPoint) {
        iges_vertlist_502Handle list(new iges_vertlist_502());
        // With nullPoint the first vertex is an empty handle but still counts, so the indices 1
        // and 2 stay in range.
        for (int i = 0; i < n; ++i)
            list->addVertex(nullPoint && i == 0 ? iges_genpoint3Handle()
                                                : iges_genpoint3Handle(new iges_genpoint3(i, 0, 0)));
        return list;
    };
    struct Case {
        const char* name;
        iges_curveHandle curve;
        iges_vertlist_502Handle list;
        int start, end;
        bool nullEdge;
        const char* message;
    };
    // The first three are seen in the edges themselves. In the last the edge looks whole and its
    // vertex list is what refuses to be written, so the message speaks of the edge list and not of
    // one edge.
    const Case cases[] = {
        {"no vertex list", line, iges_vertlist_502Handle(), 1, 2, false,
         "edge 1 has no valid start vertex list"},
        {"index beyond the list", line, vertices(2, false), 1, 3, false,
         "edge 1 names an end vertex that is not in its vertex list"},
        {"an empty edge handle", line, vertices(2, false), 1, 2, true, "edge 1 is missing"},
        {"a vertex without a point", line, vertices(2, true), 1, 2, false,
         "cannot name every curve and vertex list of its edges"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_edgelist_504 list;
        if (c.nullEdge)
            list.addEdge(iges_504_edgeHandle());
        else
            list.addEdge(c.curve, c.list, c.start, c.end);
        list.addEdge(line, vertices(2, false), 1, 2);
        iges_base_entity::startWriteNumbering();
        EntityWriteSession session;
        SinkCapture sink;
        EXPECT_EQ(list.write_to_iges_file(session.de(), session.pd()), 0);
        EXPECT_NE(sink.text().find(c.message), std::string::npos) << sink.text();
        EXPECT_FALSE(list.isWritten());
        EXPECT_EQ(session.pdData().find("504,"), std::string::npos);
    }

    // An edge without a curve is written with a line between its vertices in its place, the
    // same one on every write; the edge keeps no curve.
    {
        iges_edgelist_504 list;
        // The two points are at x = 0 and x = 1, which gives the line "110,0.,0.,0.,1.,0.,0.;". It
        // takes entry 1 and the vertex list entry 3, hence "504,1,1,3,1,3,2;".
        list.addEdge(iges_curveHandle(), vertices(2, false), 1, 2);
        std::string first;
        for (int write = 0; write < 2; ++write) {
            iges_base_entity::startWriteNumbering();
            EntityWriteSession session;
            EXPECT_EQ(list.write_to_iges_file(session.de(), session.pd()), 1);
            EXPECT_FALSE(list.get_curve(1).IsValid());
            const std::string data = session.pdData();
            EXPECT_NE(data.find("110,0.,0.,0.,1.,0.,0.;"), std::string::npos) << data;
            EXPECT_NE(data.find("504,1,1,3,1,3,2;"), std::string::npos) << data;
            if (write == 0)
                first = data;
            else
                EXPECT_EQ(data, first);
        }
    }

    // Without a write under way, or for an invalid list, nothing is written.
    iges_edgelist_504 list;
    list.addEdge(line, vertices(2, false), 1, 2);
    FILE* none = nullptr;
    EXPECT_EQ(list.write_to_iges_file(none, none), 0);
    // The edge is still complete; the flag alone is enough to stop the write, even with a session
    // open.
    list.setValidity(false);
    EntityWriteSession session;
    EXPECT_EQ(list.write_to_iges_file(session.de(), session.pd()), 0);
}

TEST(VertexList502, WriterRefusesAVertexWithoutAPoint)
{
    iges_vertlist_502 list;
    list.addVertex(iges_genpoint3Handle(new iges_genpoint3(1, 2, 3)));
    list.addVertex(iges_genpoint3Handle());
    iges_base_entity::startWriteNumbering();
    EntityWriteSession session;
    SinkCapture sink;
    EXPECT_EQ(list.write_to_iges_file(session.de(), session.pd()), 0);
    EXPECT_NE(sink.text().find("vertex 2 has no point. Not written."), std::string::npos);
    // No directory line at all, not even for the good first vertex: the refusal comes before the
    // entry is begun.
    EXPECT_TRUE(session.deLines().empty());
}

// ---- Real samples ----------------------------------------------------------------------------

TEST(BrepListSamples, ReadAndWriteBackUnchanged)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    const int vertexLists = kiges_test::roundTripSampleEntries<iges_vertlist_502>(
        502, [](const iges_vertlist_502& a, const iges_vertlist_502& b) {
            // A fatal assertion needs a function returning void, as this lambda does; it stops the
            // comparison before positions beyond the shorter list are used.
            ASSERT_EQ(a.count(), b.count());
            for (int i = 1; i <= a.count(); ++i) {
                EXPECT_NEAR(a.get_vertex(i)->x(), b.get_vertex(i)->x(), 1e-9);
                EXPECT_NEAR(a.get_vertex(i)->y(), b.get_vertex(i)->y(), 1e-9);
                EXPECT_NEAR(a.get_vertex(i)->z(), b.get_vertex(i)->z(), 1e-9);
            }
        });
    const int edgeLists = kiges_test::roundTripSampleEntries<iges_edgelist_504>(
        504, [](const iges_edgelist_504& a, const iges_edgelist_504& b) {
            ASSERT_EQ(a.count(), b.count());
            for (int k = 0; k < a.count(); ++k) {
                EXPECT_EQ(a.get_edge(k)->getStartIndex(), b.get_edge(k)->getStartIndex());
                EXPECT_EQ(a.get_edge(k)->getEndIndex(), b.get_edge(k)->getEndIndex());
                EXPECT_EQ(a.get_curve(k + 1)->entity_id(), b.get_curve(k + 1)->entity_id());
                EXPECT_NEAR(a.get_start_vert(k + 1)->x(), b.get_start_vert(k + 1)->x(), 1e-9);
                EXPECT_NEAR(a.get_end_vert(k + 1)->z(), b.get_end_vert(k + 1)->z(), 1e-9);
            }
        });
    // The helper returns how many entries it compared; the lower bounds keep the test from passing
    // on samples where it found nothing to compare.
    EXPECT_GE(vertexLists, 7);
    EXPECT_GE(edgeLists, 7);
}

} // namespace
