// Manifold solid B-rep object 186 over a cube (one 186, one 514, six 510, six 508, one 504 of
// twelve edges, one 502 of eight points): reading directly and through the read driver, the
// free-shell form, refused solids, pointers to entries of the wrong type at every level, void
// shells, colour propagation, the distinct edges and vertices, the transformation (once per
// object, each solid by its own matrix also when solids share a shell), copies, writing and the
// read-write-read round trip; the solids of the real samples.
#include "iges_msbo_186.h"

#include "IGES_OptionDoc.h"
#include "entity_fixture.h"
#include "iges_api_read.h"
#include "iges_api_write.h"
#include "iges_color_314.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_file_info.h"
#include "iges_line_110.h"
#include "iges_plane_108.h"
#include "iges_read.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "samples.h"
#include "scan_fixture.h"
#include "writer_fixture.h"

#include "ZEMOFilePath.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::SinkCapture;

// Status number of eight digits read in pairs. The second pair is 01, physically dependent: the
// entry belongs to the entity that points to it. Cube rows use this value unless a test or the
// solid's row sets another.
constexpr const char* kDependent = "00010000";
// The second pair is 00, so the entry stands on its own. The 186 row carries it, and a 514 row
// given this status is handed out as a root by the read driver even when a refused solid names it.
constexpr const char* kIndependent = "00000000";

std::string num(int value)
{
    return std::to_string(value);
}

// ---- The cube --------------------------------------------------------------------------------

const double kCorners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
/// Edges k = 1..12 by their corners (from 1).
const int kEdgeCorners[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                                 {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
/// Faces: the edges of their loop and their plane A, B, C, D.
const int kFaceEdges[6][4] = {{1, 2, 3, 4},  {5, 6, 7, 8},   {1, 10, 5, 9},
                              {2, 11, 6, 10}, {3, 12, 7, 11}, {4, 9, 8, 12}};
// Each plane is A*x + B*y + C*z = D, in the same order as kFaceEdges. Face 3, for example, has {1,
// 0, 0, 1}, which is x = 1, and its edges 2, 11, 6 and 10 join corners 2, 3, 7 and 6, which all
// have x = 1.
const int kFacePlanes[6][4] = {{0, 0, 1, 0}, {0, 0, 1, 1}, {0, 1, 0, 0},
                               {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 0, 0, 0}};

/// One directory entry with its parameters, before it goes into a builder.
struct Row {
    Row() = default;
    // The defaults suit the topology rows 514, 510, 508, 504 and 502, which are dependent and of
    // form 1. The 186, 108, 110 and 406 rows have to pass form 0 explicitly.
    Row(int t, std::vector<std::string> p, std::string s = kDependent, int f = 1)
        : type(t), params(std::move(p)), status(std::move(s)), form(f)
    {
    }

    int type = 0;
    std::vector<std::string> params;
    std::string status = kDependent;
    int form = 1;
    // DE number of a matrix 124 entry, or 0 for none.
    int transformation = 0;
    // A positive value is a colour number and 0 means no colour. A negative value is the DE number
    // of a 314 colour definition with its sign turned, as PropagatesItsColourToTheFaces uses it.
    int colour = 0;
    std::string label;
    /// Damage: the parameter line count written instead of the real one (-1 for none).
    int pdLines = -1;
};

/// The rows of a cube whose first row gets DE number `base`: the 186 (or, with `shellFirst`,
/// the 514) first, then the 514 (186), the faces, loops, edge list, vertex list, lines and
/// planes. Tests change rows before adding them.
struct Cube {
    // Pointers are written into the parameter texts here, from `base`, so the rows are only right
    // when they go into a builder standing at that DE number. Each row is filled in at the
    // position its DE number gives, which lets the rows be set in any order. With `shellFirst`
    // just the first two entries change places.
    explicit Cube(int base, bool shellFirst = false) : m_base(base), m_shellFirst(shellFirst)
    {
        // Parameters of the 186: outer shell, its orientation flag, number of void shells. Tests
        // change them by position: params[0] is the shell pointer and params[2] the void count.
        Row solid{186, {num(shell()), "1", "0"}, kIndependent, 0};
        // The face count comes first, followed by a pair of face pointer and orientation flag per
        // face, so params[1] is the pointer to face 0.
        Row shellRow{514, {"6"}};
        for (int f = 0; f < 6; ++f) {
            shellRow.params.push_back(num(face(f)));
            shellRow.params.push_back("1");
        }
        // One solid, one shell, six faces, six loops, one edge list, one vertex list, twelve lines
        // and six planes make 34 entries. With two directory lines each they take 68 DE numbers,
        // which is the offset next() returns.
        rows.resize(34);
        // `this->` is needed because the local row `solid` hides the method of the same name.
        rows[index(this->solid())] = solid;
        rows[index(shell())] = shellRow;
        for (int f = 0; f < 6; ++f) {
            // Parameters of the face: surface, number of loops, outer loop flag, then the loop
            // pointers. The pointer to its only loop is therefore params[3].
            rows[index(face(f))] = Row{510, {num(plane(f)), "1", "1", num(loop(f))}};
            // After the count of 4, each edge use takes five values: type 0 for an edge, the edge
            // list, the edge's number in that list from 1, the orientation and a count of 0
            // parameter curves. The edge list pointer of the first use is params[2].
            Row l{508, {"4"}};
            for (int k : kFaceEdges[f])
                for (int v : {0, edges(), k, 1, 0})
                    l.params.push_back(num(v));
            rows[index(loop(f))] = l;
            const int* p = kFacePlanes[f];
            rows[index(plane(f))] = Row{108,
                                        {num(p[0]), num(p[1]), num(p[2]), num(p[3]), "0", "0.",
                                         "0.", "0.", "0."},
                                        kDependent,
                                        0};
        }
        // After the count of 12, each edge takes five values: curve, start vertex list, start
        // index, end vertex list, end index. Edge k (from 0) begins at params[1 + 5 * k], so
        // params[2] is the start vertex list of the first edge and params[6] the curve of the
        // second.
        Row e{504, {"12"}};
        for (int k = 0; k < 12; ++k)
            for (int v : {line(k), vertices(), kEdgeCorners[k][0], vertices(), kEdgeCorners[k][1]})
                e.params.push_back(num(v));
        rows[index(edges())] = e;
        // The vertex list holds the count and then 24 coordinates. The added point makes each of
        // them a real number in the file, such as "1.".
        Row v{502, {"8"}};
        for (const auto& c : kCorners)
            for (double x : c)
                v.params.push_back(num(static_cast<int>(x)) + ".");
        rows[index(vertices())] = v;
        for (int k = 0; k < 12; ++k) {
            // The end points are taken from the same corner table as the vertex list, so curve
            // ends and vertices agree exactly. Corner numbers count from 1, hence the - 1: edge 9
            // joins corners 1 and 5 and becomes the line from 0,0,0 to 0,0,1.
            Row l{110, {}, kDependent, 0};
            for (int end = 0; end < 2; ++end)
                for (double x : kCorners[kEdgeCorners[k][end] - 1])
                    l.params.push_back(num(static_cast<int>(x)) + ".");
            rows[index(line(k))] = l;
        }
    }

    int solid() const { return m_base + (m_shellFirst ? 2 : 0); }
    int shell() const { return m_base + (m_shellFirst ? 0 : 2); }
    // `f` counts from 0, as does `k` in line(). An entry takes two directory lines, so DE numbers
    // go up by 2: with base 1 the faces are 5, 7, 9, 11, 13 and 15 and the first loop is 17.
    int face(int f) const { return m_base + 4 + 2 * f; }
    int loop(int f) const { return m_base + 16 + 2 * f; }
    int edges() const { return m_base + 28; }
    int vertices() const { return m_base + 30; }
    int line(int k) const { return m_base + 32 + 2 * k; }
    int plane(int f) const { return m_base + 56 + 2 * f; }
    /// DE number of the first entry after the cube.
    int next() const { return m_base + 68; }

    // `de` has to be a DE number of this cube, as there is no range check. The reference stays
    // good because `rows` is not resized after construction.
    Row& at(int de) { return rows[index(de)]; }

    /// Adds the rows to `b`, which must be at DE number `base`.
    void addTo(IgesFileBuilder& b) const
    {
        // If the builder stood elsewhere, the pointers already written into the rows would name
        // other entries and a test would fail far from the cause.
        EXPECT_EQ(b.next_de(), m_base);
        for (const Row& r : rows) {
            std::string text = num(r.type);
            for (const std::string& p : r.params)
                text += "," + p;
            Entity row(r.type, text + ";");
            row.status(r.status).form(r.form).transformation(r.transformation).colour(r.colour).label(
                r.label);
            // A count of 0 is damage a test can ask for, so the test is for >= 0 and only the -1
            // of an untouched row keeps the real count.
            if (r.pdLines >= 0)
                row.pd_line_count(r.pdLines);
            b.entity(row);
        }
    }

    std::vector<Row> rows;

private:
    // Inverse of the DE number methods: with base 1, DE 5 (face 0) gives (5 - 1) / 2 = 2, the
    // third row.
    std::size_t index(int de) const { return static_cast<std::size_t>((de - m_base) / 2); }

    int m_base;
    bool m_shellFirst;
};

/// A translation matrix 124 row text.
std::string translationRecord(double x, double y, double z)
{
    char text[160];
    std::snprintf(text, sizeof text, "124,1.,0.,0.,%g,0.,1.,0.,%g,0.,0.,1.,%g;", x, y, z);
    return text;
}

iges_xform_124Handle translation(double x, double y, double z)
{
    // Three rows of four values: the rotation part is the identity and the fourth column holds the
    // translation, which the tests read back as getElement(row, 3).
    const double rows[3][4] = {{1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z}};
    return iges_xform_124Handle(new iges_xform_124(rows));
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

int slotIndex(int de)
{
    // DE numbers are odd and count from 1 while slots count from 0: DE 1 is slot 0, DE 3 slot 1
    // and DE 69 slot 34.
    return (de - 1) / 2;
}

/// The roots the read driver hands out for `text`.
ZEMODynamicArray<iges_entityHandle> readRoots(const std::string& text)
{
    // The text is scanned afresh on each call, so the entities returned are other objects than
    // those a ScannedFixture over the same builder reads, and neither read marks entries as
    // processed for the other. The scan ends with this function while the returned handles live
    // on.
    kiges_test::ScannedText scanned(text);
    EXPECT_EQ(scanned.checkAndScan(), 1);
    int roots = 0;
    ZEMODynamicArray<iges_entityHandle> out;
    EXPECT_EQ(iges_readEntities(scanned.scan(), roots, out), 1);
    EXPECT_EQ(roots, out.Count());
    return out;
}

iges_msbo_186Handle asSolid(const iges_entityHandle& entity)
{
    // An entity of another class makes the cast give null, so callers can check the handle with
    // IsValid() to learn whether the root was a solid.
    return iges_msbo_186Handle(dynamic_cast<iges_msbo_186*>(entity.get()));
}

/// The structure of a solid: per shell, per face the number of uses of each loop.
std::vector<std::vector<std::vector<int>>> structure(const iges_msbo_186& solid)
{
    // Index 0 is the outer shell and index j + 1 is void shell j. The cube gives one shell of six
    // faces, each {4}. Only counts are kept, no DE numbers, so the result can be compared between
    // a solid and its copy read from a written file, where the numbering differs.
    std::vector<std::vector<std::vector<int>>> shells;
    std::vector<iges_shell_514Handle> all{solid.getShell()};
    for (int j = 0; j < solid.get_n_void_shells(); ++j)
        all.push_back(solid.get_void_shell(j));
    for (const iges_shell_514Handle& shell : all) {
        std::vector<std::vector<int>> faces;
        for (int f = 0; f < shell->no_of_faces(); ++f) {
            std::vector<int> loops;
            const iges_face_510Handle face = shell->get_face(f);
            for (int k = 0; k < face->no_of_loops(); ++k)
                loops.push_back(face->get_loop(k)->no_of_edges());
            faces.push_back(loops);
        }
        shells.push_back(faces);
    }
    return shells;
}

/// The distinct vertex points of a solid, as gathered.
std::vector<std::vector<double>> vertexPoints(iges_msbo_186& solid)
{
    // The distinct edges and vertices are gathered on request. Repeating this adds nothing, as
    // ReadsTheCube checks, so this function can also be used on a solid that has been gathered
    // before.
    solid.getUniqueEdges();
    solid.getUniqueVertices();
    std::vector<std::vector<double>> points;
    for (int v = 0; v < solid.get_no_of_vertices(); ++v) {
        const iges_genpoint3Handle p = solid.getVertex(v);
        points.push_back({p->x(), p->y(), p->z()});
    }
    return points;
}

/// The option OverrideFaceColorWithBodyColor replaced for the life of the object: absent
/// (null), or an option holding `value`.
class ScopedOverrideOption {
public:
    // The global holds a pointer, so replacing the option means saving the old pointer and aiming
    // the global at a member of this object. The object must outlive the reads that are to see the
    // option.
    ScopedOverrideOption(bool exists, bool value) : m_saved(IGES_OptionDoc::OverrideFaceColorWithBodyColor)
    {
        m_option.SetValue(value);
        IGES_OptionDoc::OverrideFaceColorWithBodyColor = exists ? &m_option : nullptr;
    }
    // The destructor body runs before m_option is destroyed, so the global does not point at a
    // dead option in between. It also runs when an ASSERT leaves the test early, which keeps the
    // setting from reaching later tests.
    ~ScopedOverrideOption() { IGES_OptionDoc::OverrideFaceColorWithBodyColor = m_saved; }
    // A copy would leave the global aimed at the first object's m_option and put the saved pointer
    // back a second time.
    ScopedOverrideOption(const ScopedOverrideOption&) = delete;
    ScopedOverrideOption& operator=(const ScopedOverrideOption&) = delete;

private:
    Hb_Option* m_saved;
    Hb_Option m_option;
};

// ---- Reading ---------------------------------------------------------------------------------

TEST(Msbo186, ReadsTheCube)
{
    IgesFileBuilder b;
    Cube cube(b.next_de());
    cube.addTo(b);
    ScannedFixture file(b);
    // Tests that look up entities in the cache create this table before they read. Those that only
    // construct an entity from the scan do without it.
    file.scan().create_entity_table();
    iges_msbo_186Handle solid = iges_msbo_186::read(cube.solid(), file.scan());
    ASSERT_TRUE(solid->is_Valid());
    EXPECT_EQ(solid->entity_id(), 186);
    // A successful read leaves two marks, the processed flag of the slot and the cached entity.
    // RefusedSolidsStayUnprocessed checks that a refused one leaves neither.
    EXPECT_EQ(file.scan().is_processed(slotIndex(cube.solid())), 1);
    EXPECT_EQ(iges_getCachedEntity(file.scan(), cube.solid()).get(), solid.get());
    EXPECT_EQ(solid->get_n_void_shells(), 0);
    const iges_shell_514Handle shell = solid->getShell();
    ASSERT_EQ(shell->no_of_faces(), 6);
    // Taken once from the first face and compared by handle below, so a reader that built a new
    // edge list per loop would fail even if the contents were equal.
    const iges_edgelist_504Handle list = shell->get_face(0)->get_loop(0)->getEdgeList(0);
    ASSERT_EQ(list->count(), 12);
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        const iges_face_510Handle face = shell->get_face(f);
        EXPECT_EQ(face->get_surface()->DE_line(), cube.plane(f));
        ASSERT_EQ(face->no_of_loops(), 1);
        EXPECT_TRUE(face->getOuterLoopFlag());
        const iges_loop_508Handle loop = face->get_loop(0);
        ASSERT_EQ(loop->no_of_edges(), 4);
        for (int u = 0; u < 4; ++u) {
            EXPECT_EQ(loop->getEdgeList(u), list); // one edge list for the whole solid
            // kFaceEdges counts edges from 1 and line() from 0. For face 2 the first use is edge
            // 1, whose curve must be line(0).
            EXPECT_EQ(loop->get_EdgeCurve(u)->DE_line(), cube.line(kFaceEdges[f][u] - 1));
        }
    }
    solid->getUniqueEdges();
    solid->getUniqueVertices();
    EXPECT_EQ(solid->get_no_of_edges(), 12);
    EXPECT_EQ(solid->get_no_of_vertices(), 8);
    // Gathering again adds nothing.
    solid->getUniqueEdges();
    solid->getUniqueVertices();
    EXPECT_EQ(solid->get_no_of_edges(), 12);
    EXPECT_EQ(solid->get_no_of_vertices(), 8);
    // getVertex counts from 0 and get_start_vert from 1: the first vertex gathered is the very
    // object that starts edge 1, not a point with equal coordinates.
    EXPECT_EQ(solid->getVertex(0), list->get_start_vert(1));
    // 8 is the first index past the eight vertices, as 12 is for the edges below. An index outside
    // the range gives an empty handle.
    for (int i : {-1, 8, INT_MIN})
        EXPECT_FALSE(solid->getVertex(i).IsValid());
    for (int i : {-1, 12, INT_MAX})
        EXPECT_FALSE(solid->getEdge(i).IsValid());
    // Without void shells 0 is already out of range, for the method and for operator[] alike.
    for (int i : {-1, 0, INT_MIN}) {
        EXPECT_FALSE(solid->get_void_shell(i).IsValid());
        EXPECT_FALSE((*solid)[i].IsValid());
    }

    // The read driver hands the solid out, and nothing below it.
    ZEMODynamicArray<iges_entityHandle> roots = readRoots(b.str());
    // A count of 1 out of 34 entries shows that shells, faces, loops, lists, lines and planes used
    // by the solid are not handed out as roots of their own.
    ASSERT_EQ(roots.Count(), 1);
    EXPECT_EQ(roots[0]->entity_id(), 186);
    EXPECT_EQ(roots[0]->DE_line(), cube.solid());
}

TEST(Msbo186, RefusedSolidsStayUnprocessed)
{
    struct Case {
        const char* name;
        int variant;
        const char* message;
    };
    const Case cases[] = {
        {"no parameter lines", 0, ""},
        {"shell pointer naming a face", 1, "is not of type 514 (Shell)"},
        {"shell pointer beyond the D section", 2, "cannot be accessed"},
        {"outer shell refused (count beyond its record)", 3, ""},
        {"outer shell that is not physically dependent", 4, ""},
        {"void count beyond the record", 5, ""},
        {"record ending before its voids", 6, ""},
        {"shell pointer 0", 7, ""},
    };
    // The recorder is shared by all the cases, so it is cleared before each read. Otherwise a
    // message number from one case could satisfy the check of a later one.
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        Cube cube(b.next_de());
        Row& solid = cube.at(cube.solid());
        Row& shell = cube.at(cube.shell());
        switch (c.variant) {
        case 1: solid.params[0] = num(cube.face(0)); break;
        case 2: solid.params[0] = "9999"; break;
        // The record holds six pairs of face and flag, 12 values, where a count of 60 would need
        // 120.
        case 3: shell.params[0] = "60"; break;
        case 4: shell.status = kIndependent; break;
        case 5: solid.params[2] = "40"; break;
        // Two voids need four values after the count, but only one pointer without its flag
        // follows.
        case 6: solid.params[2] = "2"; solid.params.push_back(num(cube.shell())); break;
        case 7: solid.params[0] = "0"; break;
        default: break;
        }
        if (c.variant == 0)
            solid.pdLines = 0;
        cube.addTo(b);
        ScannedFixture file(b);
        file.scan().create_entity_table();
        SinkCapture sink;
        messages.clear();
        iges_msbo_186Handle read = iges_msbo_186::read(cube.solid(), file.scan());
        EXPECT_FALSE(read->is_Valid());
        EXPECT_EQ(file.scan().is_processed(slotIndex(cube.solid())), 0);
        EXPECT_FALSE(iges_getCachedEntity(file.scan(), cube.solid()).IsValid());
        // This case is checked by the number of the recorded message; the others look in the text
        // that the sink caught.
        if (c.variant == 2) {
            EXPECT_TRUE(messages.has(824));
        } else {
            EXPECT_TRUE(contains(sink.text(), c.message)) << sink.text();
        }
        // The read driver hands out no solid; a shell that is free is handed out on its own,
        // wrapped as a solid.
        ZEMODynamicArray<iges_entityHandle> roots = readRoots(b.str());
        // Only this variant makes the shell independent. The solid refuses it for that reason, and
        // the free-shell reading then takes it. In the other variants the shell is still marked
        // dependent, so nothing is handed out although no solid owns it.
        if (c.variant == 4) {
            ASSERT_EQ(roots.Count(), 1);
            EXPECT_EQ(roots[0]->DE_line(), cube.shell());
        } else {
            EXPECT_EQ(roots.Count(), 0);
        }
    }
}

TEST(Msbo186, ASolidNamingItselfTakesTheEntryBefore)
{
    IgesFileBuilder b;
    // With the shell first, base 1 gives the shell DE 1 and the solid DE 3. The solid's pointer is
    // then set to 3, its own number, and the shell expected below is DE 1.
    Cube cube(b.next_de(), true);
    cube.at(cube.solid()).params[0] = num(cube.solid());
    cube.addTo(b);
    ScannedFixture file(b);
    iges_msbo_186 solid(cube.solid(), file.scan());
    ASSERT_TRUE(solid.is_Valid());
    EXPECT_EQ(solid.getShell()->DE_line(), cube.shell());
    EXPECT_EQ(solid.getShell()->no_of_faces(), 6);
}

TEST(Msbo186, FreeShellsAreReadAsSolids)
{
    // A free shell: the 514 is independent and nothing names it (the 186 row is replaced by
    // an entity nothing reads).
    IgesFileBuilder b;
    Cube cube(b.next_de());
    // The row is replaced, not removed, so the entries after it keep their DE numbers and the
    // pointers stay right.
    cube.at(cube.solid()) = Row{406, {"0"}, kDependent, 0};
    cube.at(cube.shell()).status = kIndependent;
    cube.addTo(b);
    ZEMODynamicArray<iges_entityHandle> roots = readRoots(b.str());
    ASSERT_EQ(roots.Count(), 1);
    iges_msbo_186Handle solid = asSolid(roots[0]);
    ASSERT_TRUE(solid.IsValid());
    EXPECT_TRUE(solid->is_Valid());
    // The solid has no directory entry of its own in this file, so both it and its shell report
    // the DE number of the 514.
    EXPECT_EQ(solid->DE_line(), cube.shell());
    EXPECT_EQ(solid->getShell()->DE_line(), cube.shell());
    EXPECT_EQ(solid->get_n_void_shells(), 0);
    iges_base_entity::startWriteNumbering();
    {
        EntityWriteSession session;
        ASSERT_EQ(solid->write_to_iges_file(session.de(), session.pd()), 1);
        // Writing gives the shell a new DE number, so it is asked for after the write. The
        // wrapping solid becomes a real 186 with orientation 1 and no voids.
        EXPECT_TRUE(contains(session.pdData(), "186," + num(solid->getShell()->DE_line()) + ",1,0;"));
    }

    // The wrapping solid takes the shell's slot in the entity cache.
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_msbo_186Handle direct = iges_msbo_186::read(cube.shell(), file.scan());
    ASSERT_TRUE(direct->is_Valid());
    EXPECT_EQ(iges_getCachedEntity(file.scan(), cube.shell()).get(), direct.get());

    // A dependent shell named by a solid: the free-shell pass leaves it to the solids pass.
    IgesFileBuilder normal;
    Cube named(normal.next_de());
    named.addTo(normal);
    kiges_test::ScannedText text(normal.str());
    // The passes are called one by one here, on a scan of their own, so that the state between
    // them can be checked. readRoots would show only the final result.
    ASSERT_EQ(text.checkAndScan(), 1);
    text.scan().create_entity_table();
    int count = 0;
    ZEMODynamicArray<iges_entityHandle> out;
    ASSERT_EQ(iges_readFreeShellsPass(text.scan(), count, out), 1);
    EXPECT_EQ(out.Count(), 0);
    // The slot must still be unprocessed at this point, because the solids pass that follows has
    // to read this shell as part of its solid.
    EXPECT_EQ(text.scan().is_processed(slotIndex(named.shell())), 0);
    ASSERT_EQ(iges_readSolidsPass(text.scan(), count, out), 1);
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out[0]->DE_line(), named.solid());
}

// ---- Pointers to entries of the wrong type ---------------------------------------------------

TEST(Msbo186, ReadersAtEveryLevelRefuseEntriesOfAnotherType)
{
    struct Case {
        const char* name;
        int variant;
        const char* type;
    };
    const Case cases[] = {
        {"vertex list of the first edge", 0, "502 (Vertex List)"},
        {"edge list of the first loop", 1, "504 (Edge List)"},
        {"loop of the first face", 2, "508 (Loop)"},
        {"first face of the shell", 3, "510 (Face)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        Cube cube(b.next_de());
        // The first DE number after the cube: 1 + 68 = 69. The cube's pointer is set before the
        // line exists, and the ASSERT after addTo makes sure that the line really gets this
        // number.
        const int line = cube.next(); // a free line after the cube
        switch (c.variant) {
        case 0: cube.at(cube.edges()).params[2] = num(line); break;
        case 1: cube.at(cube.loop(0)).params[2] = num(line); break;
        case 2: cube.at(cube.face(0)).params[3] = num(line); break;
        default: cube.at(cube.shell()).params[1] = num(line); break;
        }
        cube.addTo(b);
        ASSERT_EQ(b.entity(110, "110,5.,5.,5.,6.,6.,6.;"), line);

        ScannedFixture file(b);
        file.scan().create_entity_table();
        SinkCapture sink;
        iges_msbo_186Handle solid = iges_msbo_186::read(cube.solid(), file.scan());
        // A wrong pointer below the shell does not refuse the solid. The damage stays at the level
        // above the bad pointer, as the checks on the face show.
        ASSERT_TRUE(solid->is_Valid());
        EXPECT_TRUE(contains(sink.text(), "Entity #110 (DE: " + num(line) + ") is not of type " +
                                              c.type + ". Ignored."))
            << sink.text();
        // The refused entry must not be marked or cached by the attempt, or the read driver could
        // no longer hand it out as the root expected at the end of this loop.
        EXPECT_EQ(file.scan().is_processed(slotIndex(line)), 0);
        EXPECT_FALSE(iges_getCachedEntity(file.scan(), line).IsValid());
        const iges_face_510Handle face = solid->getShell()->get_face(0);
        // A face that cannot be read keeps its place in the shell as an invalid object, unlike a
        // refused loop, which is dropped from its face. Face numbers therefore do not shift.
        if (c.variant == 3) {
            EXPECT_FALSE(face->is_Valid());
        } else {
            EXPECT_EQ(face->no_of_loops(), 0); // its loop was refused and dropped
        }
        if (c.variant == 0) {
            // The edge list is invalid, so every loop is: no face keeps a loop.
            for (int f = 0; f < 6; ++f)
                EXPECT_EQ(solid->getShell()->get_face(f)->no_of_loops(), 0);
        }

        // The line is still a root of the file.
        ZEMODynamicArray<iges_entityHandle> roots = readRoots(b.str());
        ASSERT_EQ(roots.Count(), 2);
        EXPECT_EQ(roots[0]->DE_line(), cube.solid());
        EXPECT_EQ(roots[1]->DE_line(), line);
    }

    // The colour factory asked for a line.
    IgesFileBuilder b;
    const int line = b.entity(110, "110,5.,5.,5.,6.,6.,6.;");
    ScannedFixture file(b);
    SinkCapture sink;
    // The two ways of reading fail differently: the factory gives an empty handle, the constructor
    // an object that is not valid.
    EXPECT_FALSE(iges_readColor(line, file.scan()).IsValid());
    EXPECT_FALSE(iges_color_314(line, file.scan()).is_Valid());
    EXPECT_TRUE(contains(sink.text(), "Entity #110 (DE: 1) is not of type 314 (Color Definition). Ignored."));
    EXPECT_EQ(file.scan().is_processed(0), 0);
}

// ---- Void shells -----------------------------------------------------------------------------

/// A cube with void shells: a valid one (a small square face of its own at z = 0.5, with its
/// own plane, loop, edge list of one line and vertex list), one naming a face (refused) and
/// one beyond the D section.
struct CubeWithVoids {
    IgesFileBuilder b;
    Cube cube{1};
    // DE numbers of the seven entries that follow the cube. They stay members so that tests can
    // compare them with what was read.
    int voidShell = 0, voidFace = 0, voidLoop = 0, voidEdges = 0, voidVertices = 0, voidLine = 0,
        voidPlane = 0;

    // `cube` is built with base 1 because `b` is still empty, and addTo checks that. `solidColour`
    // goes into the directory entry of the 186, with 0 for no colour.
    explicit CubeWithVoids(int solidColour = 0)
    {
        const int base = cube.next();
        voidShell = base;
        voidFace = base + 2;
        voidLoop = base + 4;
        voidEdges = base + 6;
        voidVertices = base + 8;
        voidLine = base + 10;
        voidPlane = base + 12;
        Row& solid = cube.at(cube.solid());
        // Shell and its flag, the void count 3, then three pairs of pointer and flag: the good
        // shell, a face of the cube and a number far beyond the 41 entries of the file.
        solid.params = {num(cube.shell()), "1", "3", num(voidShell), "0", num(cube.face(1)), "0",
                        "9999", "0"};
        solid.colour = solidColour;
        cube.addTo(b);
        b.entity(514, "514,1," + num(voidFace) + ",0;", 1, kDependent);
        b.entity(510, "510," + num(voidPlane) + ",1,1," + num(voidLoop) + ";", 1, kDependent);
        b.entity(508, "508,1,0," + num(voidEdges) + ",1,1,0;", 1, kDependent);
        // One edge from vertex 1 to vertex 2 of the void's own vertex list, so the void adds
        // exactly one edge and two vertices to those of the cube.
        b.entity(504, "504,1," + num(voidLine) + "," + num(voidVertices) + ",1," +
                          num(voidVertices) + ",2;",
                 1, kDependent);
        b.entity(502, "502,2,0.2,0.2,0.5,0.4,0.2,0.5;", 1, kDependent);
        b.entity(110, "110,0.2,0.2,0.5,0.4,0.2,0.5;", 0, kDependent);
        b.entity(108, "108,0.,0.,1.,0.5,0,0.,0.,0.,0.;", 0, kDependent);
    }
};

TEST(Msbo186, VoidShellsAreReadTransformedColouredAndWritten)
{
    CubeWithVoids fixture(3);
    ScannedFixture file(fixture.b);
    file.scan().create_entity_table();
    SinkCapture sink;
    iges_msbo_186Handle solid = iges_msbo_186::read(fixture.cube.solid(), file.scan());
    ASSERT_TRUE(solid->is_Valid());
    // All three voids count, including the two that could not be read, so void j keeps the
    // position it has in the record.
    ASSERT_EQ(solid->get_n_void_shells(), 3);
    const iges_shell_514Handle cavity = solid->get_void_shell(0);
    ASSERT_TRUE(cavity->is_Valid());
    EXPECT_EQ(cavity->DE_line(), fixture.voidShell);
    // Voids that fail stay as invalid shells, never as empty handles.
    ASSERT_TRUE(solid->get_void_shell(1).IsValid());
    EXPECT_FALSE(solid->get_void_shell(1)->is_Valid());
    EXPECT_TRUE(contains(sink.text(), "is not of type 514 (Shell)"));
    ASSERT_TRUE(solid->get_void_shell(2).IsValid());
    EXPECT_FALSE(solid->get_void_shell(2)->is_Valid());
    EXPECT_FALSE(solid->get_void_shell(3).IsValid());

    // Colour 3 reached the faces of the void shell too.
    EXPECT_EQ(cavity->get_face(0)->color(), 3);
    EXPECT_EQ(solid->getShell()->get_face(5)->color(), 3);

    // The distinct edges and vertices include the void's.
    solid->getUniqueEdges();
    solid->getUniqueVertices();
    // 12 edges and 8 vertices of the cube plus 1 edge and 2 vertices of the void.
    EXPECT_EQ(solid->get_no_of_edges(), 13);
    EXPECT_EQ(solid->get_no_of_vertices(), 10);

    // A transformation moves the void's own geometry as well.
    solid->apply(*translation(0, 0, 10));
    const iges_face_510Handle face = cavity->get_face(0);
    // Vertices are moved in place, 0.5 + 10 = 10.5, while surfaces and curves keep their own
    // values and receive the movement as a matrix. Both forms have to be checked to see that the
    // void has moved as a whole.
    EXPECT_DOUBLE_EQ(face->get_loop(0)->getEdgeList(0)->get_start_vert(1)->z(), 10.5);
    EXPECT_DOUBLE_EQ(face->get_surface()->get_xform()->getElement(2, 3), 10.0);
    EXPECT_DOUBLE_EQ(face->get_loop(0)->get_EdgeCurve(0)->get_xform()->getElement(2, 3), 10.0);

    // Only the valid void is written.
    iges_base_entity::startWriteNumbering();
    EntityWriteSession session;
    ASSERT_EQ(solid->write_to_iges_file(session.de(), session.pd()), 1);
    const std::string data = session.pdData();
    // Outer shell with flag 1, one void, its pointer and its flag 0. The count has dropped from 3
    // to 1 because the invalid shells are skipped, and it must match the number of pairs written.
    EXPECT_TRUE(contains(data, "186," + num(solid->getShell()->DE_line()) + ",1,1," +
                                   num(cavity->DE_line()) + ",0;"))
        << data;
    // Reading back uses solid->DE_line(), which since the write is the number in the new file and
    // not the one it was read from.
    ScannedFixture again(session.fileText());
    again.scan().create_entity_table();
    iges_msbo_186Handle second = iges_msbo_186::read(solid->DE_line(), again.scan());
    ASSERT_TRUE(second->is_Valid());
    EXPECT_EQ(second->get_n_void_shells(), 1);
    // Index 1 is the void shell: one face with one loop of one edge use.
    EXPECT_EQ(structure(*second)[1], (std::vector<std::vector<int>>{{1}}));
}

// ---- Colour ----------------------------------------------------------------------------------

TEST(Msbo186, PropagatesItsColourToTheFaces)
{
    // Face 0 has no colour, face 1 colour 5, face 2 a colour definition of its own; the
    // others none.
    struct Case {
        const char* name;
        int solidColour;  // a number, or -1 for the solid's own colour definition
        int option;       // -1 no option, 0 off, 1 on
        // In these cases a face that holds a colour definition, its own or the solid's, is
        // expected to report 9. That is why a definition taken from the solid is told apart by the
        // `definition` flags and not by the number.
        int expected[3];  // colour numbers of faces 0 to 2 after reading
        bool definition[3]; // whether faces 0 to 2 hold the solid's colour definition
    };
    const Case cases[] = {
        {"colour 3, option off", 3, 0, {3, 5, 9}, {false, false, false}},
        {"colour 3, no option", 3, -1, {3, 5, 9}, {false, false, false}},
        {"colour 3, option on", 3, 1, {3, 3, 3}, {false, false, false}},
        {"no colour", 0, 1, {0, 5, 9}, {false, false, false}},
        {"definition, option off", -1, 0, {9, 5, 9}, {true, false, false}},
        {"definition, option on", -1, 1, {9, 9, 9}, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        Cube cube(b.next_de());
        // The two 314 entries are added right after the cube, the solid's first and the face's
        // second, so they get DE next() and next() + 2.
        const int solidColour = cube.next();
        const int faceColour = cube.next() + 2;
        // -1 in the table stands for the pointer form: with base 1 the colour field becomes -69,
        // the DE number of the solid's definition with its sign turned.
        cube.at(cube.solid()).colour = c.solidColour == -1 ? -solidColour : c.solidColour;
        cube.at(cube.face(1)).colour = 5;
        cube.at(cube.face(2)).colour = -faceColour;
        cube.addTo(b);
        b.entity(314, "314,10.,20.,30.,4HBody;");
        b.entity(314, "314,90.,80.,70.,4HFace;");
        // This has to be in place before the solid is constructed, because the colours are passed
        // to the faces while reading. It is undone at the end of each pass through the loop.
        ScopedOverrideOption option(c.option >= 0, c.option == 1);
        ScannedFixture file(b);
        iges_msbo_186 solid(cube.solid(), file.scan());
        ASSERT_TRUE(solid.is_Valid());
        for (int f = 0; f < 3; ++f) {
            SCOPED_TRACE(f);
            const iges_face_510Handle face = solid.getShell()->get_face(f);
            EXPECT_EQ(face->color(), c.expected[f]);
            // The validity test is needed because a solid and a face without a definition both
            // hold empty handles, which could compare equal and look like a shared definition.
            const bool shared = face->get_colorEnt().IsValid() &&
                                face->get_colorEnt() == solid.get_colorEnt();
            EXPECT_EQ(shared, c.definition[f]);
        }
        // A face that took a numbered colour lets go of its own definition.
        if (c.option == 1 && c.solidColour == 3) {
            EXPECT_FALSE(solid.getShell()->get_face(2)->get_colorEnt().IsValid());
        }
    }
}

// ---- Transformation --------------------------------------------------------------------------

TEST(Msbo186, ApplyPlacesEveryObjectOnce)
{
    // Every corner of the cube ends three edges and one curve is made to serve two edges, so
    // moving things once per use would show up as 20 or 30 instead of 10.
    IgesFileBuilder b;
    Cube cube(b.next_de());
    const int matrix = cube.next();
    cube.at(cube.solid()).transformation = matrix;
    // Edge 2 uses the curve of edge 1 as well: one curve, two edges.
    cube.at(cube.edges()).params[6] = num(cube.line(0));
    cube.addTo(b);
    b.entity(124, translationRecord(10, 0, 0));
    ZEMODynamicArray<iges_entityHandle> roots = readRoots(b.str());
    ASSERT_EQ(roots.Count(), 1);
    iges_msbo_186Handle solid = asSolid(roots[0]);
    ASSERT_TRUE(solid->get_xform().IsValid());
    solid->apply();
    // apply() uses up the matrix of the solid. This is what makes a further call without an
    // argument harmless.
    EXPECT_FALSE(solid->get_xform().IsValid());

    const std::vector<std::vector<double>> points = vertexPoints(*solid);
    ASSERT_EQ(points.size(), 8u);
    const iges_edgelist_504Handle list = solid->getShell()->get_face(0)->get_loop(0)->getEdgeList(0);
    for (int v = 1; v <= 8; ++v) {
        SCOPED_TRACE(v);
        // Vertices are read through the list itself, from 1, so each can be compared with its own
        // corner whatever order they were gathered in.
        const iges_genpoint3Handle p = list->get_edge(0)->getStartVert()->get_vertex(v);
        EXPECT_DOUBLE_EQ(p->x(), kCorners[v - 1][0] + 10);
        EXPECT_DOUBLE_EQ(p->y(), kCorners[v - 1][1]);
    }
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(list->get_curve(k)->get_xform()->getElement(0, 3), 10.0);
    }
    // The curve must still be one shared object after the move. Had each edge been given a copy,
    // the check of 10 above would pass as well.
    EXPECT_EQ(list->get_curve(1), list->get_curve(2));
    for (int f = 0; f < 6; ++f)
        EXPECT_DOUBLE_EQ(solid->getShell()->get_face(f)->get_surface()->get_xform()->getElement(0, 3),
                         10.0);

    // apply() without a transformation does nothing; apply(t) scales a held matrix's
    // translation.
    solid->apply();
    EXPECT_DOUBLE_EQ(list->get_start_vert(1)->x(), 10.0);
    // A second solid over the shell that has already been moved, holding a matrix of its own with
    // translation 1, 2, 3.
    iges_msbo_186 built;
    built.setShell(solid->getShell());
    built.setTransform(translation(1, 2, 3));
    iges_xform_124Handle scaled = translation(0, 0, 0);
    scaled->setScale(2.0);
    // Scaling by 2 turns the held translation's y from 2 into 4 and the vertex from x = 10 into
    // 20. The vertex is not 21 or 22, so the held matrix is only adjusted here and not applied to
    // the geometry.
    built.apply(*scaled);
    EXPECT_DOUBLE_EQ(built.get_xform()->getElement(1, 3), 4.0);
    EXPECT_DOUBLE_EQ(list->get_start_vert(1)->x(), 20.0);
}

TEST(Msbo186, SolidsSharingAShellAreEachPlacedByTheirOwnMatrix)
{
    // Three solids name one shell: A moved by +10 in x, B by +20 in y, C not placed.
    IgesFileBuilder b;
    Cube cube(b.next_de());
    // The entries follow the cube in the order matrix A, matrix B, solid B, solid C. With base 1
    // they are DE 69, 71, 73 and 75, and the ASSERTs below check the two solids.
    const int matrixA = cube.next();
    const int matrixB = matrixA + 2;
    const int solidB = matrixA + 4;
    const int solidC = matrixA + 6;
    cube.at(cube.solid()).transformation = matrixA;
    cube.addTo(b);
    b.entity(124, translationRecord(10, 0, 0));
    b.entity(124, translationRecord(0, 20, 0));
    ASSERT_EQ(b.entity(Entity(186, "186," + num(cube.shell()) + ",1,0;").transformation(matrixB)),
              solidB);
    ASSERT_EQ(b.entity(186, "186," + num(cube.shell()) + ",1,0;"), solidC);
    ZEMODynamicArray<iges_entityHandle> roots = readRoots(b.str());
    ASSERT_EQ(roots.Count(), 3);
    iges_msbo_186Handle a = asSolid(roots[0]);
    iges_msbo_186Handle c = asSolid(roots[2]);
    iges_msbo_186Handle bb = asSolid(roots[1]);
    // Makes sure that the second root is solid B, as the expected offsets depend on which solid
    // has which matrix.
    ASSERT_EQ(bb->DE_line(), solidB);
    a->apply();
    bb->apply();
    c->apply();

    // The points are taken only after all three solids have been placed. If they still shared
    // vertices, the later calls would have moved the points of the earlier solids and the
    // differences below would be wrong.
    const std::vector<std::vector<double>> pa = vertexPoints(*a);
    const std::vector<std::vector<double>> pb = vertexPoints(*bb);
    const std::vector<std::vector<double>> pc = vertexPoints(*c);
    ASSERT_EQ(pa.size(), 8u);
    ASSERT_EQ(pb.size(), 8u);
    ASSERT_EQ(pc.size(), 8u);
    for (std::size_t v = 0; v < 8; ++v) {
        SCOPED_TRACE(v);
        // Solid C has no matrix and serves as the reference, so the test does not depend on the
        // order in which vertices are gathered, only on its being the same for all three.
        EXPECT_DOUBLE_EQ(pa[v][0], pc[v][0] + 10);
        EXPECT_DOUBLE_EQ(pa[v][1], pc[v][1]);
        EXPECT_DOUBLE_EQ(pb[v][0], pc[v][0]);
        EXPECT_DOUBLE_EQ(pb[v][1], pc[v][1] + 20);
    }
    const auto surface = [](const iges_msbo_186Handle& s) {
        return s->getShell()->get_face(0)->get_surface();
    };
    // The surfaces must be separate objects, since each one carries the matrix of its solid. A
    // shared surface could not hold +10 in x for A, +20 in y for B and nothing for C.
    EXPECT_NE(surface(a), surface(bb));
    EXPECT_NE(surface(a), surface(c));
    EXPECT_FALSE(surface(c)->get_xform().IsValid());
    EXPECT_DOUBLE_EQ(surface(a)->get_xform()->getElement(0, 3), 10.0);
    EXPECT_DOUBLE_EQ(surface(bb)->get_xform()->getElement(1, 3), 20.0);
    EXPECT_DOUBLE_EQ(surface(bb)->get_xform()->getElement(0, 3), 0.0);
}

// ---- Building, copying, writing --------------------------------------------------------------

TEST(Msbo186, BuildsFromValues)
{
    iges_msbo_186 solid;
    EXPECT_FALSE(solid.is_Valid());
    EXPECT_EQ(solid.get_n_void_shells(), 0);
    EXPECT_EQ(solid.get_no_of_edges(), 0);
    iges_shell_514Handle outer(new iges_shell_514());
    iges_shell_514Handle inner(new iges_shell_514());
    solid.setShell(outer);
    // Setting a shell is enough to make the solid valid, even one just constructed and without
    // faces. Whether the shell can be written is decided by the writer, as
    // WriterNeverNamesWhatIsNotInTheFile shows.
    EXPECT_TRUE(solid.is_Valid());
    // Cleared on purpose before the void is added: addVoidShell must store the shell without
    // making the solid valid again.
    solid.setValidity(false);
    solid.addVoidShell(inner, 0);
    EXPECT_FALSE(solid.is_Valid());
    EXPECT_EQ(solid.getShell(), outer);
    EXPECT_EQ(solid.get_void_shell(0), inner);
    EXPECT_EQ(solid[0], inner);
    iges_genpoint3Handle p(new iges_genpoint3(1, 2, 3));
    // The same point given twice is stored once, and the empty handle given last is not stored at
    // all.
    solid.setVertex(p);
    solid.setVertex(p);
    solid.setVertex(iges_genpoint3Handle());
    EXPECT_EQ(solid.get_no_of_vertices(), 1);
    EXPECT_EQ(solid.getVertex(0), p);
}

TEST(Msbo186, CopiesKeepTheDirectoryEntryButNotTheWrittenState)
{
    IgesFileBuilder b;
    Cube cube(b.next_de());
    const int matrix = cube.next();
    Row& row = cube.at(cube.solid());
    row.transformation = matrix;
    row.colour = 4;
    row.label = "CUBE";
    cube.addTo(b);
    b.entity(124, translationRecord(1, 2, 3));
    ScannedFixture file(b);
    iges_msbo_186Handle solid(new iges_msbo_186(cube.solid(), file.scan()));
    ASSERT_TRUE(solid->is_Valid());

    // The solid is written before it is copied, so that it has a DE number and a written mark
    // which the copy must not take over. With them the copy would count as already in the file and
    // would not be written.
    iges_base_entity::startWriteNumbering();
    EntityWriteSession session;
    ASSERT_EQ(solid->write_to_iges_file(session.de(), session.pd()), 1);
    // Baseline for the growth check at the end. The solid, its shell and its matrix are all in the
    // session by now.
    const std::size_t lines = session.deLines().size();
    iges_entityHandle copied = solid->copy();
    iges_msbo_186Handle copy = asSolid(copied);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_TRUE(copy->is_Valid());
    EXPECT_EQ(copy->DE_line(), 0);
    EXPECT_FALSE(copy->isWritten());
    // The label field of a directory entry is eight characters wide and the label is set to the
    // right, so "CUBE" comes back with four blanks before it.
    EXPECT_STREQ(copy->GetLabel(), "    CUBE");
    EXPECT_EQ(copy->color(), 4);
    EXPECT_EQ(copy->isa_root(), solid->isa_root());
    EXPECT_EQ(copy->getIgesStatus(), solid->getIgesStatus());
    EXPECT_EQ(copy->getShell(), solid->getShell());
    ASSERT_TRUE(copy->get_xform().IsValid());
    // The copy shares the shell but has a matrix object of its own, so changing the placement of
    // one leaves the other's matrix as it is.
    EXPECT_NE(copy->get_xform(), solid->get_xform());
    EXPECT_DOUBLE_EQ(copy->get_xform()->getElement(2, 3), 3.0);
    EXPECT_EQ(copy->get_no_of_edges(), 0);
    // The copy is written as an entity of its own, naming the shell already written.
    ASSERT_EQ(copy->write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.deLines().size(), lines + 4); // its matrix and itself
    EXPECT_NE(copy->DE_line(), solid->DE_line());
}

TEST(Msbo186, WriterNeverNamesWhatIsNotInTheFile)
{
    iges_base_entity::startWriteNumbering();
    EntityWriteSession session;
    SinkCapture sink;
    // An empty shell handle and a shell object that is not valid are two ways of having no outer
    // shell to write. Both must return 0.
    iges_msbo_186 empty;
    empty.setShell(iges_shell_514Handle());
    EXPECT_EQ(empty.write_to_iges_file(session.de(), session.pd()), 0);
    iges_msbo_186 invalidShell;
    invalidShell.setShell(iges_shell_514Handle(new iges_shell_514()));
    EXPECT_EQ(invalidShell.write_to_iges_file(session.de(), session.pd()), 0);
    EXPECT_TRUE(contains(sink.text(), "has no outer shell that can be written. Not written."));
    // A refused solid must not leave a half-written entry behind. The DE number 1 expected for the
    // next shell also relies on this.
    EXPECT_TRUE(session.deLines().empty());

    // A shell without faces is written; voids that are empty or invalid are left out; a
    // logically dependent solid (a group member) stays logically dependent.
    iges_shell_514Handle shell(new iges_shell_514());
    // Unlike the shell refused above, this one has had addFace called and is accepted. The empty
    // face itself is left out, which gives the record "514,0;".
    shell->addFace(iges_face_510Handle(), 1);
    iges_msbo_186 solid;
    solid.setShell(shell);
    solid.setOrientation(0);
    solid.addVoidShell(iges_shell_514Handle(), 1);
    solid.addVoidShell(iges_shell_514Handle(new iges_shell_514()), 1);
    solid.set_iges_status(2);
    ASSERT_EQ(solid.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(solid.getIgesStatus(), 2);
    // An entry takes two lines, so index 2 is the first line of the second entry, the solid. Its
    // last field but one, columns 65 to 72, is the status number, where the second pair 02 means
    // logically dependent.
    EXPECT_EQ(session.deLines()[2].substr(64, 8), "00020001");
    EXPECT_TRUE(contains(session.pdData(), "514,0;"));
    // Shell at DE 1, orientation 0 as set above and no voids, although two were added.
    EXPECT_TRUE(contains(session.pdData(), "186,1,0,0;")) << session.pdData();
    // A second write of an entity already in the session reports success but adds nothing: there
    // are still four lines, two for the shell and two for the solid.
    EXPECT_EQ(solid.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.deLines().size(), 4u);
}

TEST(Msbo186, RoundTripOfTheCube)
{
    IgesFileBuilder b;
    Cube cube(b.next_de());
    cube.addTo(b);
    ZEMODynamicArray<iges_entityHandle> first = readRoots(b.str());
    ASSERT_EQ(first.Count(), 1);
    // Numbering starts again before each session, so DE numbers count from 1 in both files.
    // Without this the pointers in the second text would differ and the comparison at the end
    // would fail.
    iges_base_entity::startWriteNumbering();
    EntityWriteSession once;
    ASSERT_EQ(first[0]->write_to_iges_file(once.de(), once.pd()), 1);
    // Every entity of the cube is written once: 34 entries.
    EXPECT_EQ(once.deLines().size(), 68u);

    ZEMODynamicArray<iges_entityHandle> second = readRoots(once.fileText());
    ASSERT_EQ(second.Count(), 1);
    iges_msbo_186Handle a = asSolid(first[0]);
    iges_msbo_186Handle c = asSolid(second[0]);
    ASSERT_TRUE(c.IsValid());
    EXPECT_EQ(structure(*c), structure(*a));
    // The comparison is exact, without a tolerance, as the cube's coordinates are only 0 and 1. It
    // also gathers the edges of both solids, which the loop below needs for getEdge.
    EXPECT_EQ(vertexPoints(*c), vertexPoints(*a));
    for (int k = 1; k <= 12; ++k) {
        // getEdge counts from 0. Comparing edge by edge also requires that both solids gather
        // their edges in the same order.
        const iges_curveHandle ca = a->getEdge(k - 1)->get3dCurve();
        const iges_curveHandle cc = c->getEdge(k - 1)->get3dCurve();
        EXPECT_DOUBLE_EQ(cc->getStartPoint().x(), ca->getStartPoint().x());
        EXPECT_DOUBLE_EQ(cc->getEndPoint().z(), ca->getEndPoint().z());
    }

    iges_base_entity::startWriteNumbering();
    EntityWriteSession twice;
    ASSERT_EQ(second[0]->write_to_iges_file(twice.de(), twice.pd()), 1);
    EXPECT_EQ(twice.fileText(), once.fileText());
}

// ---- Real samples ----------------------------------------------------------------------------

class Msbo186Samples : public kiges_test::WriterTest {};

TEST_F(Msbo186Samples, ReadWriteAndReadBack)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    const char* const names[] = {"occt-import-js__Cube_10x10.igs", "occt-pr946__OCC8842_cone_Ideas.igs",
                                 "occt-pr946__OCC8842_cylinder_Ideas.igs",
                                 "occt-pr946__bug22869_Spring.igs",
                                 "elmergui__rectangle_in_channel.iges"};
    // Expected number of faces of the outer shell for each file, in the order of `names`. A new
    // file needs an entry in both arrays.
    const int faces[] = {6, 2, 3, 6, 7};
    for (std::size_t n = 0; n < sizeof names / sizeof names[0]; ++n) {
        const std::string path = kiges_test::sample_path(names[n]);
        // A sample that is not there is passed over and the others are still checked.
        if (path.empty())
            continue;
        SCOPED_TRACE(names[n]);
        int count = 0;
        ZEMODynamicArray<iges_entityHandle> roots;
        ASSERT_EQ(api_iges_read(ZEMOFilePath(path.c_str()), nullptr, 0, count, roots), 1);
        ASSERT_EQ(roots.Count(), 1);
        iges_msbo_186Handle solid = asSolid(roots[0]);
        ASSERT_TRUE(solid.IsValid());
        ASSERT_TRUE(solid->is_Valid());
        EXPECT_EQ(solid->getShell()->no_of_faces(), faces[n]);
        for (int f = 0; f < solid->getShell()->no_of_faces(); ++f) {
            const iges_face_510Handle face = solid->getShell()->get_face(f);
            EXPECT_TRUE(face->is_Valid());
            EXPECT_GE(face->no_of_loops(), 1);
        }

        // `dir()` belongs to the fixture, so each sample writes over the file of the one before.
        // It is read back before the next round begins.
        const std::string written = dir().file("once.igs");
        int entities = 0;
        ASSERT_EQ(api_iges_write(ZEMOFilePath(written.c_str()), roots, entities, 0), 1);
        ZEMODynamicArray<iges_entityHandle> again;
        ASSERT_EQ(api_iges_read(ZEMOFilePath(written.c_str()), nullptr, 0, count, again), 1);
        ASSERT_EQ(again.Count(), 1);
        iges_msbo_186Handle second = asSolid(again[0]);
        ASSERT_TRUE(second.IsValid());
        // Voids are compared as well, since structure() covers all shells of the solid. The points
        // follow separately with a tolerance, because coordinates of real files go through decimal
        // text.
        EXPECT_EQ(structure(*second), structure(*solid));
        const std::vector<std::vector<double>> pa = vertexPoints(*solid);
        const std::vector<std::vector<double>> pb = vertexPoints(*second);
        ASSERT_EQ(pa.size(), pb.size());
        for (std::size_t v = 0; v < pa.size(); ++v)
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(pa[v][static_cast<std::size_t>(i)], pb[v][static_cast<std::size_t>(i)], 1e-9);

        // Written once more and read back, the file is stable (the first write may differ
        // from the second: a value printed as "-0." reads back as 0).
        std::string texts[2];
        // Starts from the entities read back from the first write, so the two texts compared are
        // those of the second and third writes.
        ZEMODynamicArray<iges_entityHandle> generation = again;
        for (std::string& text : texts) {
            kiges_test::TempDir other;
            // The directory is new each time but the file name is the same, so a name recorded in
            // the file cannot make the two texts differ. The directory lasts for one round only,
            // so the text and the entities are both read before it ends.
            const std::string next = other.file("once.igs");
            ASSERT_EQ(api_iges_write(ZEMOFilePath(next.c_str()), generation, entities, 0), 1);
            text = kiges_test::read_file(next);
            generation = ZEMODynamicArray<iges_entityHandle>();
            ASSERT_EQ(api_iges_read(ZEMOFilePath(next.c_str()), nullptr, 0, count, generation), 1);
        }
        EXPECT_TRUE(texts[0] == texts[1]) << "the second and third writes differ";
    }
}

} // namespace
