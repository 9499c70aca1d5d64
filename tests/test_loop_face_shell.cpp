// Loop 508, face 510 and shell 514: reading (uses, shared edge lists, vertex uses, parameter-
// space curves, refused records and wrong pointers, dropped loops and the outer-loop flag,
// dependent and free shells), the getters at both ends of their range, building from values,
// the transformation of shared objects, writing (the written text, members left out, refusals)
// and the read-write-read round trip, on a square face and on the real samples.
#include "iges_face_510.h"
#include "iges_loop_508.h"
#include "iges_shell_514.h"

#include "entity_fixture.h"
#include "iges_entity_registry.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_line_110.h"
#include "iges_plane_108.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "message_recorder.h"
#include "samples.h"
#include "scan_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::SinkCapture;

// Status number of a directory entry. Its second pair of digits, 01, marks the entity as
// physically dependent on another; the free shells further down use 00 there.
constexpr const char* kDependent = "00010000";

std::string num(int value)
{
    return std::to_string(value);
}

// Joins a parameter record by hand: the type number, a comma before each parameter, then the
// closing semicolon. rec(514, {"1", "7", "1"}) gives "514,1,7,1;". The parameters are not checked,
// so a test can also describe a record that the readers must refuse.
std::string rec(int type, const std::vector<std::string>& params)
{
    std::string text = std::to_string(type);
    for (const std::string& p : params)
        text += "," + p;
    return text + ";";
}

/// One use of a loop record.
struct Use {
    // 0 for an edge use, 1 for a vertex use. It decides whether list has to name an edge list
    // (504) or a vertex list (502).
    int type;
    // Directory entry number of the list, or 0 for a pointer that names nothing.
    int list;
    // Position in that list, counted from 1 as in the file, so 0 is out of range.
    int index;
    int orientation;
    std::vector<std::pair<int, int>> curves; // (ISOP, CURV)
};

// Writes N, then for each use its five fixed numbers followed by the curve pairs. One use {0, 11,
// 2, 1, {{1, 5}}} gives "508,1,0,11,2,1,1,1,5;". Both N and K are taken from the vector sizes and
// therefore agree with the content; tests that need a wrong count spell the record out themselves.
std::string loopRecord(const std::vector<Use>& uses)
{
    std::vector<std::string> params{num(static_cast<int>(uses.size()))};
    for (const Use& u : uses) {
        // The fifth number is K, the count of pairs that follow. A reader has to step over 2 * K
        // numbers to find the next use.
        for (int v : {u.type, u.list, u.index, u.orientation, static_cast<int>(u.curves.size())})
            params.push_back(num(v));
        for (const auto& c : u.curves) {
            params.push_back(num(c.first));
            params.push_back(num(c.second));
        }
    }
    return rec(508, params);
}

// The argument order differs from the record order: the loop count stands between the surface and
// the outer-loop flag. faceRecord(1, 1, {9, 11}) gives "510,1,2,1,9,11;".
std::string faceRecord(int surface, int outer, const std::vector<int>& loops)
{
    std::vector<std::string> params{num(surface), num(static_cast<int>(loops.size())), num(outer)};
    for (int l : loops)
        params.push_back(num(l));
    return rec(510, params);
}

/// The unit square in z = 0: four lines, a vertex list of the corners, an edge list of the
/// four sides and the plane, all physically dependent.
struct Square {
    // These members hold directory entry numbers in the builder's file. They stay valid in a copy
    // of the builder, which the tests use to add one more record to the same square.
    int lines[4];
    int vertices;
    int edges;
    int plane;
};

// Adds the entities from the bottom up, because each record needs the entry numbers that entity()
// returned for those it points to: lines and vertex list first, then the edge list.
Square addSquare(IgesFileBuilder& b)
{
    Square s{};
    // The same text goes into the lines and into the vertex list, so the end of each side matches
    // its vertex exactly.
    const char* const corners[] = {"0.,0.,0.", "1.,0.,0.", "1.,1.,0.", "0.,1.,0."};
    // Side i runs from corner i to the next one; the remainder closes the square, so side 3 goes
    // from corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i)
        s.lines[i] = b.entity(110, std::string("110,") + corners[i] + "," + corners[(i + 1) % 4] + ";",
                              0, kDependent);
    s.vertices = b.entity(502, std::string("502,4,") + corners[0] + "," + corners[1] + "," +
                                   corners[2] + "," + corners[3] + ";",
                          1, kDependent);
    std::vector<std::string> edges{"4"};
    // Five numbers for each edge: curve, start list, start index, end list, end index. Vertex
    // indices count from 1, so the last side (i = 3) ends with 4 as start index and (3 + 1) % 4 +
    // 1 = 1 as end index.
    for (int i = 0; i < 4; ++i)
        for (int v : {s.lines[i], s.vertices, i + 1, s.vertices, (i + 1) % 4 + 1})
            edges.push_back(num(v));
    s.edges = b.entity(504, rec(504, edges), 1, kDependent);
    // The coefficients 0, 0, 1, 0 describe the plane z = 0. The 0 after them is the pointer to a
    // bounding curve, so the plane is unbounded.
    s.plane = b.entity(108, "108,0.,0.,1.,0.,0,0.,0.,0.,0.;", 0, kDependent);
    return s;
}

// The four sides in boundary order, each used forwards and without parameter-space curves. Tests
// change single elements of the result to get variants.
std::vector<Use> sides(const Square& s)
{
    return {{0, s.edges, 1, 1, {}}, {0, s.edges, 2, 1, {}}, {0, s.edges, 3, 1, {}},
            {0, s.edges, 4, 1, {}}};
}

// The offsets stand in the last column of the 3 x 4 matrix. After apply(), the tests find the y
// offset at getElement(1, 3) and the z offset at getElement(2, 3).
iges_xform_124Handle translation(double x, double y, double z)
{
    const double rows[3][4] = {{1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z}};
    return iges_xform_124Handle(new iges_xform_124(rows));
}

// A directory entry takes two lines and is named by its first, odd line, while the scan counts
// entries from 0: entry 1 has slot 0, entry 7 has slot 3.
int slotIndex(int de)
{
    return (de - 1) / 2;
}

// An empty part is found in every text. Case tables use this: an empty message means that only the
// refusal is checked, not its wording.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// ---- Loop: reading ---------------------------------------------------------------------------

TEST(Loop508, ReadsEdgeUsesAndSharesTheEdgeList)
{
    IgesFileBuilder b;
    const Square s = addSquare(b);
    const int first = b.entity(508, loopRecord(sides(s)), 1, kDependent);
    // The second loop uses edge 2 of the same list backwards. Reading it after the first shows
    // whether the list is taken from the cache or built again.
    const int second = b.entity(508, loopRecord({{0, s.edges, 2, 0, {}}}), 1, kDependent);
    ScannedFixture file(b);
    file.scan().create_entity_table();

    iges_loop_508Handle loop = iges_loop_508::read(first, file.scan());
    ASSERT_TRUE(loop->is_Valid());
    EXPECT_EQ(loop->form(), 1);
    EXPECT_EQ(loop->no_of_edges(), 4);
    EXPECT_EQ(loop->getType(), 0);
    EXPECT_EQ(loop->no_of_2dCurves(), 0);
    EXPECT_TRUE(loop->isEdge(3));
    // Uses are counted from 0 but list positions from 1, so use 2 names edge 3 of the list. The
    // curve of that edge is lines[2], as checked below.
    EXPECT_EQ(loop->listIndex(2), 3);
    EXPECT_EQ(loop->orientation_flag(0), 1);
    EXPECT_FALSE(loop->getVertexList(0).IsValid());
    EXPECT_EQ(loop->get_EdgeCurve(2)->DE_line(), s.lines[2]);
    // Reading puts the loop itself into the cache, so a lookup by entry number has to return the
    // same object and not an equal one.
    EXPECT_EQ(iges_getCachedEntity(file.scan(), first).get(), loop.get());
    const iges_edgelist_504Handle list = loop->getEdgeList(0);
    EXPECT_EQ(iges_getCachedEntity(file.scan(), s.edges).get(), list.get());

    iges_loop_508Handle other = iges_loop_508::read(second, file.scan());
    ASSERT_TRUE(other->is_Valid());
    // Comparing the handles proves that both loops hold one edge list object. This matters for
    // apply(), where a list that existed twice would no longer move for both loops.
    EXPECT_EQ(other->getEdgeList(0), list);
    EXPECT_EQ(other->orientation_flag(0), 0);
}

TEST(Loop508, VertexUsesAndParameterCurves)
{
    IgesFileBuilder b;
    const Square s = addSquare(b);
    struct Case {
        const char* name;
        std::string record;
        bool valid;
        int uses;
        // What no_of_2dCurves() has to return: K of the first use, not the sum over all uses. The
        // case with a curve on its second use therefore expects 0, and the one with two curves on
        // its first use expects 2.
        int curveCount;
    };
    // All these records are valid. A pair whose pointer names no curve is still counted, and a
    // loop with N = 0 still takes K from parameter 6, the place where the K of a first use would
    // stand.
    const Case cases[] = {
        {"one vertex use", loopRecord({{1, s.vertices, 2, 1, {}}}), true, 1, 0},
        // An edge degenerated to a vertex stands among the edge uses.
        {"a vertex use first among two", loopRecord({{1, s.vertices, 2, 1, {}}, {0, s.edges, 1, 1, {}}}),
         true, 2, 0},
        {"a vertex use after an edge use", loopRecord({{0, s.edges, 1, 1, {}}, {1, s.vertices, 2, 1, {}}}),
         true, 2, 0},
        {"a vertex use with a parameter-space curve, then an edge use",
         loopRecord({{0, s.edges, 1, 1, {}}, {1, s.vertices, 2, 1, {{0, s.lines[0]}}},
                     {0, s.edges, 2, 1, {}}}),
         true, 3, 0},
        {"two parameter-space curves, then a use", loopRecord({{0, s.edges, 1, 1, {{1, s.lines[0]}, {0, s.lines[1]}}},
                                                                {0, s.edges, 2, 1, {}}}),
         true, 2, 2},
        {"a parameter-space curve that is no curve", loopRecord({{0, s.edges, 1, 1, {{0, s.vertices}}}}),
         true, 1, 1},
        {"no uses; K read from parameter 6", "508,0,0,0,0,0,3;", true, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds its loop to a fresh copy of the square, so no record of an earlier case
        // is present and the entry numbers in s still hold.
        IgesFileBuilder fb = b;
        const int de = fb.entity(508, c.record, 1, kDependent);
        ScannedFixture file(fb);
        file.scan().create_entity_table();
        iges_loop_508Handle loop = iges_loop_508::read(de, file.scan());
        EXPECT_EQ(loop->is_Valid(), c.valid);
        EXPECT_EQ(file.scan().is_processed(slotIndex(de)) != 0, c.valid);
        if (!c.valid) {
            EXPECT_FALSE(iges_getCachedEntity(file.scan(), de).IsValid());
            continue;
        }
        EXPECT_EQ(loop->no_of_edges(), c.uses);
        EXPECT_EQ(loop->no_of_2dCurves(), c.curveCount);
    }

    // The vertex use takes the vertex list the cache holds; the uses after the curve pairs are
    // read from the right place.
    IgesFileBuilder fb = b;
    const int vertexLoop = fb.entity(508, cases[0].record, 1, kDependent);
    const int curveLoop = fb.entity(508, cases[4].record, 1, kDependent);
    ScannedFixture file(fb);
    file.scan().create_entity_table();
    // The vertex list is read before the loop, so the loop finds it in the cache and must take
    // that very object.
    iges_vertlist_502Handle cached = iges_vertlist_502::read(s.vertices, file.scan());
    iges_loop_508Handle loop = iges_loop_508::read(vertexLoop, file.scan());
    EXPECT_EQ(loop->getType(), 1);
    EXPECT_FALSE(loop->isEdge(0));
    EXPECT_EQ(loop->getVertexList(0), cached);
    EXPECT_FALSE(loop->get_EdgeCurve(0).IsValid());
    iges_loop_508Handle curves = iges_loop_508::read(curveLoop, file.scan());
    // Use 0 fills parameters 2 to 6 and its two pairs fill 7 to 10, so use 1 starts at parameter
    // 11. A reader that did not step over the pairs would take its list index from the wrong
    // place.
    EXPECT_EQ(curves->listIndex(1), 2);
    EXPECT_EQ(curves->get_EdgeCurve(1)->DE_line(), s.lines[1]);
}

// One bad use makes the whole loop invalid. A refused loop must leave no trace in the scan: its
// slot is not marked as processed and the cache holds nothing for it.
TEST(Loop508, RefusesUsesThatNameNothing)
{
    struct Case {
        const char* name;
        // Index into the records array built inside the loop; the records need entry numbers that
        // exist only once the square has been added.
        int variant;
        const char* message;
    };
    const Case cases[] = {
        {"edge index beyond the list", 0, "use 1 names an edge that its edge list does not hold"},
        {"edge index 0", 1, "use 1 names an edge that its edge list does not hold"},
        {"edge-list pointer naming the plane", 2, "is not of type 504 (Edge List)"},
        {"edge-list pointer 0", 3, "use 1 names no valid edge list"},
        {"edge list with an edge without a vertex", 4, "use 1 names no valid edge list"},
        {"vertex index beyond the list", 5, "use 1 names a vertex that its vertex list does not hold"},
        {"vertex-list pointer naming the edge list", 6, "is not of type 502 (Vertex List)"},
        {"K beyond the record", 7, ""},
        {"N beyond the record", 8, ""},
        {"record ending inside a use", 9, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        const Square s = addSquare(b);
        // An edge list with one edge whose end vertex is 7, while the vertex list holds four. The
        // list is invalid by itself, so the loop has to refuse it although the edge index 1 is in
        // range.
        const int broken =
            b.entity(504, rec(504, {"1", num(s.lines[0]), num(s.vertices), "1", num(s.vertices), "7"}),
                     1, kDependent);
        // The order must match the variant numbers above. The last three records have counts that
        // do not fit: K = 99 with one pair, N = 9 with one use, and N = 2 where the second use
        // ends after its list index, without orientation and K.
        const std::string records[] = {
            loopRecord({{0, s.edges, 5, 1, {}}}),     loopRecord({{0, s.edges, 0, 1, {}}}),
            loopRecord({{0, s.plane, 1, 1, {}}}),     loopRecord({{0, 0, 1, 1, {}}}),
            loopRecord({{0, broken, 1, 1, {}}}),      loopRecord({{1, s.vertices, 9, 1, {}}}),
            loopRecord({{1, s.edges, 1, 1, {}}}),     "508,1,0," + num(s.edges) + ",1,1,99,0,1;",
            "508,9,0," + num(s.edges) + ",1,1,0;",
            "508,2,0," + num(s.edges) + ",1,1,2,0," + num(s.lines[0]) + ",0," + num(s.lines[1]) +
                ",0," + num(s.edges) + ",2;"};
        const int de = b.entity(508, records[c.variant], 1, kDependent);
        ScannedFixture file(b);
        file.scan().create_entity_table();
        // The capture has to exist before the read, since the messages are issued while the record
        // is read.
        SinkCapture sink;
        iges_loop_508Handle loop = iges_loop_508::read(de, file.scan());
        EXPECT_FALSE(loop->is_Valid());
        EXPECT_EQ(file.scan().is_processed(slotIndex(de)), 0);
        EXPECT_FALSE(iges_getCachedEntity(file.scan(), de).IsValid());
        EXPECT_TRUE(contains(sink.text(), c.message)) << sink.text();
        // An entity reached through a pointer of the wrong type must not be marked as processed,
        // because it was not read as what it is.
        if (c.variant == 2 || c.variant == 6) {
            EXPECT_EQ(file.scan().is_processed(slotIndex(c.variant == 2 ? s.plane : s.edges)), 0);
        }
    }
}

TEST(Loop508, GettersCheckBothBounds)
{
    // A loop without uses answers its getters with the defaults for use 0 and is not valid.
    iges_loop_508 empty;
    EXPECT_EQ(empty.form(), 1);
    EXPECT_EQ(empty.getType(), 0);
    EXPECT_EQ(empty.no_of_2dCurves(), 0);
    EXPECT_FALSE(empty.is_Valid());

    iges_edgelist_504Handle list(new iges_edgelist_504());
    iges_loop_508 loop;
    // One use with a list handle is enough for a valid loop here, even though the list is empty.
    // Whether index 1 exists in the list is checked later, by get_EdgeCurve() and by the writer.
    loop.addEdge(list, 1, 1);
    EXPECT_TRUE(loop.is_Valid());
    // With one use, only position 0 exists. -1 and 1 lie just outside it, and the two extreme
    // values would expose a bound check that computes with the index and overflows.
    for (int i : {-1, 1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(loop.isEdge(i));
        EXPECT_EQ(loop.listIndex(i), 0);
        EXPECT_EQ(loop.orientation_flag(i), 0);
        EXPECT_FALSE(loop.getEdgeList(i).IsValid());
        EXPECT_FALSE(loop.getVertexList(i).IsValid());
        EXPECT_FALSE(loop.get_EdgeCurve(i).IsValid());
    }
    // The edge list holds no edge 1: no curve, and element -1 is never read.
    EXPECT_FALSE(loop.get_EdgeCurve(0).IsValid());
    iges_vertlist_502Handle vertices(new iges_vertlist_502());
    iges_loop_508 point;
    point.addVertex(vertices, 1, 1);
    EXPECT_EQ(point.getType(), 1);
    EXPECT_EQ(point.getVertexList(0), vertices);
}

// Lists, lines and vertices are shared between uses, so a plain walk over the uses would move the
// same object several times. With an offset of 3 in y, a second pass would give 6 instead of 3.
TEST(Loop508, ApplyMovesEachListOnce)
{
    iges_vertlist_502Handle vertices(new iges_vertlist_502());
    vertices->addVertex(iges_genpoint3Handle(new iges_genpoint3(0, 0, 0)));
    vertices->addVertex(iges_genpoint3Handle(new iges_genpoint3(1, 0, 0)));
    iges_curveHandle line(new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0),
                                            nullptr));
    iges_edgelist_504Handle list(new iges_edgelist_504());
    list->addEdge(line, vertices, 1, 2);
    // The second edge runs along the same line in the opposite direction. Line and vertex list are
    // thus shared within the edge list as well as by the two uses of the loop.
    list->addEdge(line, vertices, 2, 1);
    iges_loop_508 loop;
    loop.addEdge(list, 1, 1);
    loop.addEdge(list, 2, 1);
    loop.apply(*translation(0, 3, 0));
    EXPECT_DOUBLE_EQ(vertices->get_vertex(2)->y(), 3.0);
    // The vertices get new coordinates, but the line takes the movement as a transformation
    // attached to it, so its offset is read from the matrix.
    EXPECT_DOUBLE_EQ(line->get_xform()->getElement(1, 3), 3.0);

    iges_loop_508 point;
    point.addVertex(vertices, 1, 1);
    // A loop made of a vertex use has no edge list through which its vertices could be reached, so
    // apply() has to move the vertex list directly.
    point.apply(*translation(0, 0, 2));
    EXPECT_DOUBLE_EQ(vertices->get_vertex(1)->z(), 2.0);
}

// ---- Loop: writing ---------------------------------------------------------------------------

TEST(Loop508, WritesTheRecordAndReadsBack)
{
    IgesFileBuilder b;
    const Square s = addSquare(b);
    std::vector<Use> uses = sides(s);
    // One pair names a line that the edge list also uses, the other names the vertex list, which
    // is no curve. The first tests that an entity is written once, the second that the pair keeps
    // its place.
    uses[0].curves = {{1, s.lines[1]}, {0, s.vertices}};
    const int de = b.entity(508, loopRecord(uses), 1, kDependent);
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_loop_508Handle loop = iges_loop_508::read(de, file.scan());
    ASSERT_TRUE(loop->is_Valid());

    // Restarts the numbering of written entities, so the expected text can name fixed entry
    // numbers starting at 1.
    iges_base_entity::startWriteNumbering();
    EntityWriteSession session;
    ASSERT_EQ(loop->write_to_iges_file(session.de(), session.pd()), 1);
    // Four lines, the vertex list, the edge list, then the loop; the parameter-space line is
    // one of the four, the pair that names no curve names 0.
    const std::string data = session.pdData();
    EXPECT_TRUE(contains(data, "508,4,0,11,1,1,2,1,5,0,0,0,11,2,1,0,0,11,3,1,0,0,11,4,1,0;"))
        << data;
    // Seven entities with two directory lines each. A parameter-space line written a second time
    // would make this 16.
    EXPECT_EQ(session.deLines().size(), 14u);

    ScannedFixture again(session.fileText());
    again.scan().create_entity_table();
    // Writing gives the loop a new entry number, so DE_line() now names it in the written file and
    // no longer in the file it was read from.
    iges_loop_508Handle second = iges_loop_508::read(loop->DE_line(), again.scan());
    ASSERT_TRUE(second->is_Valid());
    ASSERT_EQ(second->no_of_edges(), 4);
    // The pair that names 0 is still counted after reading back.
    EXPECT_EQ(second->no_of_2dCurves(), 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(second->listIndex(i), loop->listIndex(i));
        EXPECT_EQ(second->orientation_flag(i), loop->orientation_flag(i));
    }
}

TEST(Loop508, WriterRefusesUsesWithoutAWrittenList)
{
    iges_vertlist_502Handle vertices(new iges_vertlist_502());
    vertices->addVertex(iges_genpoint3Handle(new iges_genpoint3(0, 0, 0)));
    vertices->addVertex(iges_genpoint3Handle(new iges_genpoint3(1, 0, 0)));
    iges_curveHandle line(new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0),
                                            nullptr));
    iges_edgelist_504Handle good(new iges_edgelist_504());
    good->addEdge(line, vertices, 1, 2);
    iges_edgelist_504Handle noCurve(new iges_edgelist_504());
    // The end vertex is 3 but the vertex list holds two, so this list cannot be written. The loop
    // finds that out only when it asks the list to write itself, hence the different message in
    // its case.
    noCurve->addEdge(line, vertices, 1, 3);

    struct Case {
        const char* name;
        iges_edgelist_504Handle list;
        int index;
        bool vertexUse;
        const char* message;
    };
    const Case cases[] = {
        {"no edge list", iges_edgelist_504Handle(), 1, false, "use 1 names no valid edge list"},
        {"index 0 (an edge not in the list)", good, 0, false,
         "use 1 names an edge that its edge list does not hold"},
        {"an edge list that cannot be written", noCurve, 1, false,
         "cannot name the lists of all its uses"},
        {"a vertex use without a vertex list", iges_edgelist_504Handle(), 1, true,
         "use 1 names no valid vertex list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_loop_508 loop;
        // A vertex use ignores the list of the case and gets an empty vertex list handle.
        if (c.vertexUse)
            loop.addVertex(iges_vertlist_502Handle(), c.index, 1);
        else
            loop.addEdge(c.list, c.index, 1);
        iges_base_entity::startWriteNumbering();
        EntityWriteSession session;
        SinkCapture sink;
        EXPECT_EQ(loop.write_to_iges_file(session.de(), session.pd()), 0);
        EXPECT_TRUE(contains(sink.text(), c.message)) << sink.text();
        // Only the loop record must be absent. The check says nothing about lists or lines that
        // may have been written before the refusal.
        EXPECT_FALSE(contains(session.pdData(), "508,"));
    }
}

// ---- Face ------------------------------------------------------------------------------------

TEST(Face510, ReadsItsSurfaceAndLoops)
{
    IgesFileBuilder b;
    const Square s = addSquare(b);
    const int loop = b.entity(508, loopRecord(sides(s)), 1, kDependent);
    const int de = b.entity(510, faceRecord(s.plane, 1, {loop}), 1, kDependent);
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_face_510Handle face = iges_face_510::read(de, file.scan());
    ASSERT_TRUE(face->is_Valid());
    EXPECT_EQ(face->form(), 1);
    EXPECT_EQ(face->get_surface()->DE_line(), s.plane);
    EXPECT_EQ(face->no_of_loops(), 1);
    EXPECT_TRUE(face->getOuterLoopFlag());
    EXPECT_EQ(face->get_loop(0)->DE_line(), loop);
    // The index operator must return the same loop object as get_loop().
    EXPECT_EQ((*face)[0], face->get_loop(0));
    for (int i : {-1, 1, INT_MIN})
        EXPECT_FALSE(face->get_loop(i).IsValid());
    EXPECT_EQ(iges_getCachedEntity(file.scan(), de).get(), face.get());

    // Faces read their loops anew: a second read makes another loop object.
    iges_face_510Handle again = iges_face_510::read(de, file.scan());
    EXPECT_NE(again->get_loop(0), face->get_loop(0));
    // The two loop objects are different, but both take their edge list from the cache. Geometry
    // stays shared even where the topology above it is duplicated.
    EXPECT_EQ(again->get_loop(0)->getEdgeList(0), face->get_loop(0)->getEdgeList(0));
}

// The outer-loop flag says that the first loop is the outer boundary. When that loop is dropped,
// the next one moves to the front and would be taken for the boundary, so the flag has to be
// cleared. Dropping a later loop leaves it alone.
TEST(Face510, DropsInvalidLoopsAndNeverMakesAHoleTheBoundary)
{
    struct Case {
        const char* name;
        int variant;
        int loops;
        bool outer;
    };
    const Case cases[] = {
        {"second loop names an edge its list does not hold", 0, 2, true},
        {"first loop is invalid", 1, 2, false},
        {"first loop pointer names a line", 2, 2, false},
        {"a loop pointer of 0", 3, 2, true},
        {"a loop pointer beyond the D section", 4, 2, true},
        {"first loop dropped, flag 0 as read", 5, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        const Square s = addSquare(b);
        const int good = b.entity(508, loopRecord(sides(s)), 1, kDependent);
        const int hole = b.entity(508, loopRecord({{0, s.edges, 1, 1, {}}}), 1, kDependent);
        // The first use is good and the second names edge 99 of four. The loop must be dropped as
        // a whole, not shortened to its good use.
        const int mixed = b.entity(
            508, loopRecord({{0, s.edges, 1, 1, {}}, {0, s.edges, 99, 1, {}}}), 1, kDependent);
        // One list of loop pointers for each variant. Variant 1 loses its first loop, so two loops
        // stay with the flag cleared; variant 0 loses the middle one and keeps the flag.
        const std::vector<std::vector<int>> loops = {
            {good, mixed, hole}, {mixed, good, hole}, {s.lines[0], good, hole},
            {good, 0, hole},     {good, 9999, hole},  {mixed, hole}};
        const int de = b.entity(
            510, faceRecord(s.plane, c.variant == 5 ? 0 : 1, loops[static_cast<std::size_t>(c.variant)]),
            1, kDependent);
        ScannedFixture file(b);
        // Built straight through the constructor, without create_entity_table() or the static
        // read() that the other tests use.
        iges_face_510 face(de, file.scan());
        ASSERT_TRUE(face.is_Valid());
        EXPECT_EQ(face.no_of_loops(), c.loops);
        EXPECT_EQ(face.getOuterLoopFlag(), c.outer);
        for (int k = 0; k < face.no_of_loops(); ++k)
            EXPECT_TRUE(face.get_loop(k)->is_Valid());
        // The hole is last in each list, so finding it last again shows that the remaining loops
        // keep their order and close the gap.
        EXPECT_EQ(face.get_loop(face.no_of_loops() - 1)->DE_line(), hole);
    }
}

TEST(Face510, RefusesFacesWithoutASurfaceOrACompleteRecord)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    IgesFileBuilder b;
    const Square s = addSquare(b);
    const int loop = b.entity(508, loopRecord(sides(s)), 1, kDependent);
    // In turn: no surface, a line as surface, a loop count of 5 with one loop, a negative count,
    // and a count of 2 with one loop. Unlike a bad loop pointer, which costs one loop, each of
    // these makes the face invalid.
    const std::string records[] = {
        faceRecord(0, 1, {loop}),          faceRecord(s.lines[0], 1, {loop}),
        "510," + num(s.plane) + ",5,1," + num(loop) + ";", "510," + num(s.plane) + ",-1,1;",
        "510," + num(s.plane) + ",2,1," + num(loop) + ";"};
    for (const std::string& record : records) {
        SCOPED_TRACE(record);
        IgesFileBuilder fb = b;
        const int de = fb.entity(510, record, 1, kDependent);
        ScannedFixture file(fb);
        file.scan().create_entity_table();
        iges_face_510Handle face = iges_face_510::read(de, file.scan());
        EXPECT_FALSE(face->is_Valid());
        EXPECT_EQ(file.scan().is_processed(slotIndex(de)), 0);
        EXPECT_FALSE(iges_getCachedEntity(file.scan(), de).IsValid());
    }
    // Checked once after all records, so it shows that at least one of them gave this message, not
    // that each did.
    EXPECT_TRUE(messages.has(830));
}

TEST(Face510, AddLoopPutsTheOuterLoopFirst)
{
    iges_face_510 face;
    EXPECT_EQ(face.form(), 1);
    EXPECT_FALSE(face.getOuterLoopFlag());
    iges_loop_508Handle l1(new iges_loop_508());
    iges_loop_508Handle l2(new iges_loop_508());
    face.addLoop(l1, 0);
    // Added second but flagged as outer, so it must go in front of l1. Position 0 is the only mark
    // of the outer loop, which is why adding cannot simply append.
    face.addLoop(l2, 1);
    EXPECT_TRUE(face.is_Valid());
    EXPECT_EQ(face.get_loop(0), l2);
    EXPECT_EQ(face.get_loop(1), l1);
    EXPECT_TRUE(face.getOuterLoopFlag());
    EXPECT_EQ(face.no_of_loops(), 2);
    iges_face_510 copy(face);
    // The copy holds the same loop objects, not copies of them.
    EXPECT_EQ(copy.get_loop(0), l2);
    EXPECT_TRUE(copy.getOuterLoopFlag());
}

// Both loops name the same edge list, so it is not enough that each loop moves its lists once: the
// face has to keep track across its loops. Moved by each loop, z would be 8 instead of 4.
TEST(Face510, ApplyMovesTheSurfaceAndEachListOnce)
{
    IgesFileBuilder b;
    const Square s = addSquare(b);
    const int outer = b.entity(508, loopRecord(sides(s)), 1, kDependent);
    const int inner = b.entity(508, loopRecord({{0, s.edges, 1, 1, {}}}), 1, kDependent);
    const int de = b.entity(510, faceRecord(s.plane, 1, {outer, inner}), 1, kDependent);
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_face_510Handle face = iges_face_510::read(de, file.scan());
    ASSERT_EQ(face->no_of_loops(), 2);
    face->apply(*translation(0, 0, 4));
    EXPECT_DOUBLE_EQ(face->get_surface()->get_xform()->getElement(2, 3), 4.0);
    const iges_edgelist_504Handle list = face->get_loop(0)->getEdgeList(0);
    EXPECT_DOUBLE_EQ(list->get_start_vert(3)->z(), 4.0);
    EXPECT_DOUBLE_EQ(list->get_curve(1)->get_xform()->getElement(2, 3), 4.0);
}

TEST(Face510, WriterLeavesOutLoopsNotWritten)
{
    iges_vertlist_502Handle vertices(new iges_vertlist_502());
    vertices->addVertex(iges_genpoint3Handle(new iges_genpoint3(0, 0, 0)));
    vertices->addVertex(iges_genpoint3Handle(new iges_genpoint3(1, 0, 0)));
    iges_curveHandle line(new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0),
                                            nullptr));
    iges_edgelist_504Handle list(new iges_edgelist_504());
    list->addEdge(line, vertices, 1, 2);
    // The list holds a single edge, so loopOf(1) can be written while any other index gives a loop
    // that the writer refuses.
    auto loopOf = [&](int index) {
        iges_loop_508Handle loop(new iges_loop_508());
        loop->addEdge(list, index, 1);
        return loop;
    };
    iges_surfaceHandle plane(new iges_plane_108(0, 0, 1, 0, iges_xform_124Handle(), iges_curveHandle(), iges_genpoint3Handle(), 0.0, 1.0));

    struct Case {
        const char* name;
        std::vector<iges_loop_508Handle> loops; // the first added as the outer loop
        const char* record;
    };
    // The plane is written first as 1, then line, vertex list and edge list take 3, 5 and 7, so
    // the first written loop is 9 and the second 11. The count covers written loops only, and the
    // flag becomes 0 when the outer loop is left out.
    const Case cases[] = {
        {"all loops written", {loopOf(1), loopOf(1)}, "510,1,2,1,9,11;"},
        {"outer loop not written", {loopOf(2), loopOf(1)}, "510,1,1,0,9;"},
        {"inner loop empty", {loopOf(1), iges_loop_508Handle()}, "510,1,1,1,9;"},
        {"no loop written", {loopOf(5)}, "510,1,0,0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_face_510 face;
        face.setGeometry(plane);
        // The inner loops go in first and the outer one last, so the expected order in the record
        // also depends on addLoop() putting the outer loop in front.
        for (std::size_t k = 1; k < c.loops.size(); ++k)
            face.addLoop(c.loops[k], 0);
        face.addLoop(c.loops[0], 1);
        iges_base_entity::startWriteNumbering();
        EntityWriteSession session;
        ASSERT_EQ(face.write_to_iges_file(session.de(), session.pd()), 1);
        EXPECT_TRUE(contains(session.pdData(), c.record)) << session.pdData();
    }

    // A face without a surface is not written.
    iges_face_510 bare;
    bare.addLoop(loopOf(1), 1);
    iges_base_entity::startWriteNumbering();
    EntityWriteSession session;
    SinkCapture sink;
    EXPECT_EQ(bare.write_to_iges_file(session.de(), session.pd()), 0);
    EXPECT_TRUE(contains(sink.text(), "has no surface that can be written. Not written."));
    // Nothing at all may be written, not even the loop and its lists: the surface has to be
    // settled before the loops are started.
    EXPECT_TRUE(session.deLines().empty());
}

// ---- Shell -----------------------------------------------------------------------------------

TEST(Shell514, ReadsFacesAndTheirFlags)
{
    IgesFileBuilder b;
    const Square s = addSquare(b);
    const int loop = b.entity(508, loopRecord(sides(s)), 1, kDependent);
    const int face = b.entity(510, faceRecord(s.plane, 1, {loop}), 1, kDependent);
    const int line = b.entity(110, "110,5.,5.,5.,6.,6.,6.;");
    // The same face twice with opposite flags, then a line, then a pointer beyond the directory.
    // The pairs have to stay aligned even when a pointer is bad, since the flag belongs to the
    // face before it.
    const int de = b.entity(514,
                            rec(514, {"4", num(face), "1", num(face), "0", num(line), "1", "9999", "0"}),
                            1, kDependent);
    ScannedFixture file(b);
    file.scan().create_entity_table();
    SinkCapture sink;
    iges_shell_514Handle shell = iges_shell_514::read(de, file.scan(), true);
    ASSERT_TRUE(shell->is_Valid());
    EXPECT_EQ(shell->form(), 1);
    // All four pairs are counted, in contrast to a face, which drops its invalid loops.
    EXPECT_EQ(shell->no_of_faces(), 4);
    EXPECT_EQ(shell->get_orientation_flag(0), 1);
    EXPECT_EQ(shell->get_orientation_flag(1), 0);
    EXPECT_TRUE(shell->get_face(0)->is_Valid());
    EXPECT_NE(shell->get_face(0), shell->get_face(1)); // faces are read anew for every use
    // Faces that name nothing stay, as invalid faces.
    EXPECT_FALSE(shell->get_face(2)->is_Valid());
    EXPECT_FALSE(shell->get_face(3)->is_Valid());
    EXPECT_TRUE(contains(sink.text(), "Entity #110 (DE: " + num(line) +
                                          ") is not of type 510 (Face). Ignored."));
    EXPECT_EQ(file.scan().is_processed(slotIndex(line)), 0);
    for (int i : {-1, 4, INT_MIN}) {
        EXPECT_FALSE(shell->get_face(i).IsValid());
        // -1 cannot be mistaken for a flag read from the record, where 0 and 1 occur. A loop, by
        // contrast, answers 0 for a use that does not exist.
        EXPECT_EQ(shell->get_orientation_flag(i), -1);
    }
    EXPECT_EQ((*shell)[1], shell->get_face(1));
    EXPECT_EQ(iges_getCachedEntity(file.scan(), de).get(), shell.get());

    // The face count set from outside does not make the getters read past the faces held.
    shell->initialize(9);
    EXPECT_EQ(shell->no_of_faces(), 9);
    EXPECT_FALSE(shell->get_face(5).IsValid());
    EXPECT_EQ(shell->get_orientation_flag(5), -1);
}

// The caller states whether it expects a dependent shell, and the status in the directory must
// agree in both directions. The last two cases fail for reasons in the record itself.
TEST(Shell514, SubordinateSwitchAndTypeMustMatch)
{
    struct Case {
        const char* name;
        const char* status;
        bool dependent;
        const char* first; // the start of the record
        bool valid;
    };
    const Case cases[] = {
        {"dependent shell read as dependent", kDependent, true, "514", true},
        {"free shell read as free", "00000000", false, "514", true},
        {"dependent shell read as free", kDependent, false, "514", false},
        {"free shell read as dependent", "00000000", true, "514", false},
        {"parameter 0 is not 514", kDependent, true, "510", false},
        {"count beyond the record", kDependent, true, "514,5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        const Square s = addSquare(b);
        const int loop = b.entity(508, loopRecord(sides(s)), 1, kDependent);
        const int face = b.entity(510, faceRecord(s.plane, 1, {loop}), 1, kDependent);
        const std::string first = c.first;
        // "514,5" claims five faces but lists one. The other starts get a correct count of 1; the
        // start "510" contradicts the type 514 in the directory entry.
        const std::string record =
            first == "514,5" ? "514,5," + num(face) + ",1;" : first + ",1," + num(face) + ",1;";
        const int de = b.entity(kiges_test::Entity(514, record).form(1).status(c.status));
        ScannedFixture file(b);
        file.scan().create_entity_table();
        iges_shell_514Handle shell = iges_shell_514::read(de, file.scan(), c.dependent);
        EXPECT_EQ(shell->is_Valid(), c.valid);
        EXPECT_EQ(file.scan().is_processed(slotIndex(de)) != 0, c.valid);
        EXPECT_EQ(iges_getCachedEntity(file.scan(), de).IsValid(), c.valid);
        // A refused shell reads nothing below it.
        EXPECT_EQ(file.scan().is_processed(slotIndex(face)) != 0, c.valid);
    }
}

TEST(Shell514, WriterLeavesOutFacesNotWritten)
{
    iges_vertlist_502Handle vertices(new iges_vertlist_502());
    vertices->addVertex(iges_genpoint3Handle(new iges_genpoint3(0, 0, 0)));
    vertices->addVertex(iges_genpoint3Handle(new iges_genpoint3(1, 0, 0)));
    iges_curveHandle line(new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0),
                                            nullptr));
    iges_edgelist_504Handle list(new iges_edgelist_504());
    list->addEdge(line, vertices, 1, 2);
    iges_loop_508Handle loop(new iges_loop_508());
    loop->addEdge(list, 1, 1);
    iges_face_510Handle good(new iges_face_510());
    good->setGeometry(iges_surfaceHandle(new iges_plane_108(0, 0, 1, 0, iges_xform_124Handle(), iges_curveHandle(), iges_genpoint3Handle(), 0.0, 1.0)));
    good->addLoop(loop, 1);
    iges_face_510Handle bare(new iges_face_510());
    bare->addLoop(loop, 1);

    iges_shell_514 shell;
    EXPECT_EQ(shell.form(), 1);
    // Of the four faces only the second can be written: the first has no surface, the third is an
    // empty handle and the fourth is an empty face. The shell still counts four and is valid, so
    // the selection happens only while writing.
    shell.addFace(bare, 1);
    shell.addFace(good, 0);
    shell.addFace(iges_face_510Handle(), 1);
    shell.addFace(iges_face_510Handle(new iges_face_510()), 1);
    EXPECT_TRUE(shell.is_Valid());
    EXPECT_EQ(shell.no_of_faces(), 4);
    iges_base_entity::startWriteNumbering();
    EntityWriteSession session;
    ASSERT_EQ(shell.write_to_iges_file(session.de(), session.pd()), 1);
    const std::string data = session.pdData();
    // The entry number of good is known only after the write. Its flag 0 differs from the 1 of the
    // other faces, so a flag taken from the wrong face would show.
    EXPECT_TRUE(contains(data, "514,1," + num(good->DE_line()) + ",0;")) << data;

    // A record prints its own text at a cursor of the shared buffer.
    iges_514_data record(good, 0);
    char* cursor = iges_beginParamRecord();
    ASSERT_NE(cursor, nullptr);
    record.write_to_iges_file(cursor);
    EXPECT_EQ(std::string(iges_paramBufferText()), "," + num(good->DE_line()) + ",0");
}

TEST(LoopFaceShell, RoundTripOfTheSquareShell)
{
    IgesFileBuilder b;
    const Square s = addSquare(b);
    const int outer = b.entity(508, loopRecord(sides(s)), 1, kDependent);
    // The inner loop is a single vertex use of corner 3, so the round trip covers both kinds of
    // use in one face.
    const int inner = b.entity(508, loopRecord({{1, s.vertices, 3, 1, {}}}), 1, kDependent);
    const int face = b.entity(510, faceRecord(s.plane, 1, {outer, inner}), 1, kDependent);
    const int de = b.entity(514, rec(514, {"2", num(face), "1", num(face), "0"}), 1, kDependent);
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_shell_514Handle shell = iges_shell_514::read(de, file.scan(), true);
    ASSERT_TRUE(shell->is_Valid());

    iges_base_entity::startWriteNumbering();
    EntityWriteSession session;
    ASSERT_EQ(shell->write_to_iges_file(session.de(), session.pd()), 1);
    ScannedFixture again(session.fileText());
    again.scan().create_entity_table();
    // The shell is looked up under the number it received while being written, and is again
    // expected to be dependent, so its status has to survive the writing.
    iges_shell_514Handle second = iges_shell_514::read(shell->DE_line(), again.scan(), true);
    ASSERT_TRUE(second->is_Valid());
    ASSERT_EQ(second->no_of_faces(), 2);
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        const iges_face_510Handle a = shell->get_face(f);
        const iges_face_510Handle c = second->get_face(f);
        EXPECT_EQ(second->get_orientation_flag(f), shell->get_orientation_flag(f));
        EXPECT_EQ(c->get_surface()->entity_id(), 108);
        ASSERT_EQ(c->no_of_loops(), a->no_of_loops());
        EXPECT_EQ(c->getOuterLoopFlag(), a->getOuterLoopFlag());
        for (int k = 0; k < a->no_of_loops(); ++k) {
            // The counts are asserted before the inner loop runs, since the getters return empty
            // handles past the end and the comparison would then dereference one.
            ASSERT_EQ(c->get_loop(k)->no_of_edges(), a->get_loop(k)->no_of_edges());
            for (int u = 0; u < a->get_loop(k)->no_of_edges(); ++u) {
                EXPECT_EQ(c->get_loop(k)->isEdge(u), a->get_loop(k)->isEdge(u));
                EXPECT_EQ(c->get_loop(k)->listIndex(u), a->get_loop(k)->listIndex(u));
            }
        }
    }
    // The faces of the written shell share one edge list and one vertex list.
    EXPECT_EQ(second->get_face(0)->get_loop(0)->getEdgeList(0),
              second->get_face(1)->get_loop(0)->getEdgeList(0));
    // The vertex use and the edges reach their corners by different ways, one directly and one
    // through the edge list. Both must end at the same object, or moving one would leave the other
    // behind.
    EXPECT_EQ(second->get_face(0)->get_loop(1)->getVertexList(0),
              second->get_face(0)->get_loop(0)->getEdgeList(0)->get_edge(0)->getStartVert());
}

// iges_readEntity() picks the class from the entity type. The casts check the concrete class, and
// an empty handle would fail them as well.
TEST(LoopFaceShell, RegistryRows)
{
    IgesFileBuilder b;
    const Square s = addSquare(b);
    const int loop = b.entity(508, loopRecord(sides(s)), 1, kDependent);
    const int face = b.entity(510, faceRecord(s.plane, 1, {loop}), 1, kDependent);
    const int shell = b.entity(514, rec(514, {"1", num(face), "1"}), 1, kDependent);
    // Same record as the dependent shell but without a status, so the subordinate switch alone
    // makes the difference in the last check.
    const int free = b.entity(kiges_test::Entity(514, rec(514, {"1", num(face), "1"})).form(1));
    ScannedFixture file(b);
    file.scan().create_entity_table();
    EXPECT_NE(dynamic_cast<iges_loop_508*>(iges_readEntity(loop, file.scan()).get()), nullptr);
    EXPECT_NE(dynamic_cast<iges_face_510*>(iges_readEntity(face, file.scan()).get()), nullptr);
    EXPECT_NE(dynamic_cast<iges_edgelist_504*>(iges_readEntity(s.edges, file.scan()).get()), nullptr);
    iges_entityHandle dependent = iges_readEntity(shell, file.scan());
    ASSERT_NE(dynamic_cast<iges_shell_514*>(dependent.get()), nullptr);
    EXPECT_TRUE(dependent->is_Valid());
    // The factory reads a shell as physically dependent: a free one is refused there.
    EXPECT_FALSE(iges_readEntity(free, file.scan())->is_Valid());
}

// ---- Real samples ----------------------------------------------------------------------------

TEST(LoopFaceShellSamples, ReadAndWriteBackUnchanged)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    int compared = 0;
    // Runs once for each sample, with the entry numbers of its faces. A failed ASSERT in here
    // leaves only this function, so the failure is recorded while the remaining samples are still
    // tried.
    kiges_test::forEachSampleEntry(510, [&](iges_scan& scan, const std::vector<int>& entries) {
        scan.create_entity_table();
        // Keeps the faces alive until the comparison, which needs both their content and the entry
        // numbers they received in the written file.
        std::vector<iges_face_510Handle> written;
        // Restarted for each sample but not for each face: all faces of a sample go into one
        // written file and need distinct numbers.
        iges_base_entity::startWriteNumbering();
        EntityWriteSession session;
        for (int de : entries) {
            iges_face_510Handle face = iges_face_510::read(de, scan);
            ASSERT_TRUE(face->is_Valid()) << de;
            ASSERT_EQ(face->write_to_iges_file(session.de(), session.pd()), 1);
            written.push_back(face);
        }
        if (written.empty())
            return;
        ScannedFixture again(session.fileText());
        again.scan().create_entity_table();
        for (const iges_face_510Handle& a : written) {
            // The number now refers to the written file, so each face is compared with its own
            // written form, whatever its place in the original.
            iges_face_510Handle c = iges_face_510::read(a->DE_line(), again.scan());
            ASSERT_TRUE(c->is_Valid());
            EXPECT_EQ(c->get_surface()->entity_id(), a->get_surface()->entity_id());
            ASSERT_EQ(c->no_of_loops(), a->no_of_loops());
            EXPECT_EQ(c->getOuterLoopFlag(), a->getOuterLoopFlag());
            for (int k = 0; k < a->no_of_loops(); ++k) {
                ASSERT_EQ(c->get_loop(k)->no_of_edges(), a->get_loop(k)->no_of_edges());
                for (int u = 0; u < a->get_loop(k)->no_of_edges(); ++u) {
                    EXPECT_EQ(c->get_loop(k)->listIndex(u), a->get_loop(k)->listIndex(u));
                    EXPECT_EQ(c->get_loop(k)->orientation_flag(u),
                              a->get_loop(k)->orientation_flag(u));
                }
            }
            // Reached only after all comparisons of a face have run without a fatal failure.
            ++compared;
        }
    });
    // A lower bound on the faces compared. Without it the test would pass if the samples yielded
    // no faces and the comparison never ran.
    EXPECT_GE(compared, 28);
}

} // namespace
