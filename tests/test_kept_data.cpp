// Nothing the file holds is dropped by a read and write: an edge without a usable curve keeps
// its solid, an even pointer (an entry's second D line) names that entry everywhere, groups
// keep physically dependent members that nothing else reads, rails and surfaces take only the
// member kinds they can use, and a record whose type is not its entry's is refused.
#include "iges_api_read.h"
#include "iges_api_write.h"

#include "ZEMOFilePath.h"
#include "iges_associate_402.h"
#include "entity_fixture.h"
#include "iges_color_314.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_line_110.h"
#include "iges_msbo_186.h"
#include "iges_xform_124.h"
#include "samples.h"
#include "scan_fixture.h"
#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::IgesFileBuilder;
using kiges_test::read_file;

/// The number of directory entries of each type in an IGES text (from the D lines).
std::map<int, int> entryTypes(const std::string& text)
{
    std::map<int, int> types;
    bool first = true;
    for (const std::string& line : kiges_test::splitLines(text)) {
        if (line.size() < 73 || line[72] != 'D')
            continue;
        if (first)
            ++types[std::stoi(line.substr(0, 8))];
        first = !first;
    }
    return types;
}

class KeptData : public kiges_test::WriterTest {
protected:
    ZEMODynamicArray<iges_entityHandle> read(const std::string& path) { return readFileRoots(path); }
    /// The roots of `path` written to a new file; its text.
    std::string copy(const std::string& path, const std::string& name = "copy.igs")
    {
        return read_file(writeFileRoots(read(path), name));
    }
    std::string write(const IgesFileBuilder& b, const std::string& name = "input.igs")
    {
        return b.write(dir(), name);
    }
};

TEST_F(KeptData, AnEdgeWithoutACurveKeepsItsSolid)
{
    // The cube with the curve pointer of its first edge set to 0: the edge keeps its vertices,
    // the edge list and every loop stay, and the writer names a line between the vertices.
    std::string cube = read_file(kiges_test::test_data_path("Cube_10x10.igs"));
    const std::string edges = "504,12,29,";
    const std::size_t at = cube.find(edges);
    ASSERT_NE(at, std::string::npos);
    cube.replace(at, edges.size(), "504,12, 0,");
    const std::string input = dir().file("cube.igs");
    {
        FILE* f = std::fopen(input.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(cube.data(), 1, cube.size(), f);
        std::fclose(f);
    }
    const ZEMODynamicArray<iges_entityHandle> roots = read(input);
    ASSERT_EQ(roots.Count(), 1);
    const auto* solid = dynamic_cast<const iges_msbo_186*>(roots[0].get());
    ASSERT_NE(solid, nullptr);
    EXPECT_TRUE(solid->is_Valid());

    const std::map<int, int> whole =
        entryTypes(copy(kiges_test::test_data_path("Cube_10x10.igs"), "whole.igs"));
    std::map<int, int> got = entryTypes(copy(input));
    // The dropped curve (a 126 of the file, 29 no longer names it) becomes a line.
    std::map<int, int> expected = whole;
    expected[110] += 1;
    EXPECT_EQ(got[126], whole.at(126) - 1);
    got[126] = expected[126];
    EXPECT_EQ(got, expected);
}

TEST_F(KeptData, EvenPointersNameTheirEntryEverywhere)
{
    // A line whose matrix and colour fields name the second D lines of the 124 and the 314.
    IgesFileBuilder b;
    b.entity(124, "124,1.,0.,0.,10.,0.,1.,0.,0.,0.,0.,1.,0.;");
    b.entity(314, "314,0.,0.,100.,4HBlue;");
    b.entity(Entity(110, "110,0.,0.,0.,1.,0.,0.;").transformation(2).colour(-4));
    const ZEMODynamicArray<iges_entityHandle> roots = read(write(b));
    ASSERT_EQ(roots.Count(), 1);
    ASSERT_TRUE(roots[0]->get_xform().IsValid());
    EXPECT_EQ(roots[0]->get_xform()->getElement(0, 3), 10.0);
    ASSERT_TRUE(roots[0]->get_colorEnt().IsValid());
    EXPECT_EQ(roots[0]->color(), iges_entity_attribs::IGES_RGB_COLOR);

    const std::map<int, int> types = entryTypes(copy(write(b)));
    EXPECT_EQ(types, (std::map<int, int>{{110, 1}, {124, 1}, {314, 1}}));
    const std::string written = read_file(dir().file("copy.igs"));
    // The line's colour field names the written 314 (its DE number, negated).
    EXPECT_NE(written.find("     110       0      -3"), std::string::npos) << written;
}

/// A triangular face on a bilinear surface at DE numbers from `b`'s next one; answers the
/// face's DE number. Every entry is physically dependent.
int addFace(IgesFileBuilder& b)
{
    const char* dependent = "00010000";
    const int surface = b.entity(
        Entity(128, "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,0.,"
                    "0.,0.,1.,0.,1.,1.,0.,0.,1.,0.,1.;")
            .status(dependent));
    const int l0 = b.entity(Entity(110, "110,0.,0.,0.,1.,0.,0.;").status(dependent));
    const int l1 = b.entity(Entity(110, "110,1.,0.,0.,0.,1.,0.;").status(dependent));
    const int l2 = b.entity(Entity(110, "110,0.,1.,0.,0.,0.,0.;").status(dependent));
    const int v = b.entity(
        Entity(502, "502,3,0.,0.,0.,1.,0.,0.,0.,1.,0.;").form(1).status(dependent));
    const std::string vs = std::to_string(v);
    auto edge = [&](int line, int from, int to) {
        return "," + std::to_string(line) + "," + vs + "," + std::to_string(from) + "," + vs +
               "," + std::to_string(to);
    };
    const std::string e = std::to_string(b.entity(
        Entity(504, "504,3" + edge(l0, 1, 2) + edge(l1, 2, 3) + edge(l2, 3, 1) + ";")
            .form(1)
            .status(dependent)));
    const int loop = b.entity(
        Entity(508, "508,3,0," + e + ",1,1,0,0," + e + ",2,1,0,0," + e + ",3,1,0;")
            .form(1)
            .status(dependent));
    return b.entity(Entity(510, "510," + std::to_string(surface) + ",1,1," +
                                    std::to_string(loop) + ";")
                        .form(1)
                        .status(dependent));
}

int addShell(IgesFileBuilder& b, int face)
{
    return b.entity(
        Entity(514, "514,1," + std::to_string(face) + ",1;").form(1).status("00010000"));
}

/// The types of the roots and, for a group, of its members ("402[510]").
std::vector<std::string> rootsAndMembers(const ZEMODynamicArray<iges_entityHandle>& roots)
{
    std::vector<std::string> out;
    for (int i = 0; i < roots.Count(); ++i) {
        std::string text = std::to_string(roots[i]->entity_id());
        if (const auto* group = dynamic_cast<const iges_associate_402*>(roots[i].get())) {
            text += "[";
            for (int m = 0; m < group->count(); ++m)
                text += (m ? " " : "") + std::to_string(group->get_entity(m)->entity_id());
            text += "]";
        }
        out.push_back(text);
    }
    return out;
}

TEST_F(KeptData, GroupsKeepDependentMembersNothingElseReads)
{
    struct Case {
        const char* name;
        IgesFileBuilder (*build)();
        std::vector<std::string> roots;
        std::map<int, int> written; // entries of some types in the copy
    };
    const Case cases[] = {
        {"a group of faces without a shell",
         [] {
             IgesFileBuilder b;
             const int f1 = addFace(b);
             const int f2 = addFace(b);
             b.entity(402, "402,2," + std::to_string(f1) + "," + std::to_string(f2) + ";", 7);
             return b;
         },
         {"402[510 510]"},
         {{402, 1}, {510, 2}, {508, 2}}},
        {"a group of shells",
         [] {
             IgesFileBuilder b;
             const int s1 = addShell(b, addFace(b));
             const int s2 = addShell(b, addFace(b));
             b.entity(402, "402,2," + std::to_string(s1) + "," + std::to_string(s2) + ";", 7);
             return b;
         },
         {"402[514 514]"},
         {{402, 1}, {514, 2}, {510, 2}}},
        {"a group whose shell a solid reads",
         [] {
             IgesFileBuilder b;
             const int shell = addShell(b, addFace(b));
             const int line = b.entity(110, "110,5.,5.,5.,6.,5.,5.;");
             b.entity(186, "186," + std::to_string(shell) + ",1,0;");
             b.entity(402, "402,2," + std::to_string(shell) + "," + std::to_string(line) + ";",
                      7);
             return b;
         },
         {"402[110]", "186"},
         {{402, 1}, {186, 1}, {514, 1}, {510, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = write(c.build());
        EXPECT_EQ(rootsAndMembers(read(input)), c.roots);
        const std::map<int, int> types = entryTypes(copy(input));
        for (const auto& t : c.written)
            EXPECT_EQ(types.count(t.first) ? types.at(t.first) : 0, t.second) << t.first;
        // Written and read again, the copy is the same model.
        EXPECT_EQ(rootsAndMembers(read(dir().file("copy.igs"))), c.roots);
    }
}

TEST_F(KeptData, EqualColourDefinitionsAreWrittenOnce)
{
    // Three lines name one 314, a fourth names an equal one, a fifth one of another name: the
    // copy holds two definitions, and every line names the one of its components and name.
    IgesFileBuilder b;
    b.entity(314, "314,0.,0.,100.,4HBlue;");
    b.entity(314, "314,0.,0.,100.,4HBlue;");
    b.entity(314, "314,0.,0.,100.,4HNavy;");
    for (int colour : {-1, -1, -1, -3, -5})
        b.entity(Entity(110, "110,0.,0.,0.,1.,0.,0.;").colour(colour));
    const std::string text = copy(write(b));
    EXPECT_EQ(entryTypes(text), (std::map<int, int>{{110, 5}, {314, 2}}));
    const ZEMODynamicArray<iges_entityHandle> again = read(dir().file("copy.igs"));
    ASSERT_EQ(again.Count(), 5);
    std::vector<std::string> names;
    for (int i = 0; i < again.Count(); ++i) {
        ASSERT_TRUE(again[i]->get_colorEnt().IsValid());
        names.push_back(again[i]->get_colorEnt()->get_color_name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Blue", "Blue", "Blue", "Blue", "Navy"}));
    // Written again under the same name, the same bytes.
    kiges_test::TempDir other;
    const std::string second = other.file("copy.igs");
    int written = 0;
    ASSERT_EQ(api_iges_write(ZEMOFilePath(second), again, written, 0), 1);
    EXPECT_EQ(read_file(second), read_file(dir().file("copy.igs")));
}

TEST(RecordChecks, RefusedRecordsNameTheirEntry)
{
    // Each record is refused, with one line on the log sink naming the entry: a record of
    // another type than its entry's, or counts the record cannot hold.
    struct Case {
        const char* name;
        int type;
        std::string params;
        std::string line;
    };
    const char* const bilinear =
        "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.,0.,"
        "1.,1.,0.,0.,1.,0.,1.;";
    const Case cases[] = {
        {"a 128 record under a 118 entry", 118, bilinear,
         "Entity #118 (DE: 3) has a parameter record of type 128. Ignored."},
        {"a 100 record under a 110 entry", 110, "100,0.,0.,0.,1.,0.,0.,1.;",
         "Entity #110 (DE: 3) has a parameter record of type 100. Ignored."},
        {"a 102 record under a 402 entry", 402, "102,1,1;",
         "Entity #402 (DE: 3) has a parameter record of type 102. Ignored."},
        {"126 counts beyond the record", 126, "126,1000,1,0,0,1,0,0.,0.,1.,1.;",
         "Entity #126 (DE: 3) needs 5013 parameters for its knots, weights and control "
         "points; its record holds 10. Ignored."},
        {"128 counts beyond the record", 128, "128,1,1,1,1,0,0,1,0,0,0.,0.;",
         "Entity #128 (DE: 3) needs 33 parameters for its knots, weights and control points; "
         "its record holds 11. Ignored."},
        {"106 points beyond the record", 106, "106,2,400,0.,0.,0.;",
         "Entity #106 (DE: 3) needs 1200 parameters for its points; its record holds 5. "
         "Ignored."},
        {"112 segments beyond the record", 112, "112,3,1,3,1000,0.,1.;",
         "Entity #112 (DE: 3) needs 13000 parameters for its segments; its record holds 6. "
         "Ignored."},
        {"214 tail points beyond the record", 214, "214,300,1.,1.,0.,0.,0.;",
         "Entity #214 (DE: 3) needs 606 parameters for its tail points; its record holds 6. "
         "Ignored."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
        const int de = b.entity(Entity(c.type, c.params).form(c.type == 106 ? 12 : c.type == 402 ? 7 : 0));
        kiges_test::ScannedFixture file(b);
        file.scan().create_entity_table();
        kiges_test::SinkCapture sink;
        const iges_entityHandle entity = iges_readEntity(de, file.scan());
        EXPECT_FALSE(entity.IsValid() && entity->is_Valid());
        EXPECT_NE(sink.text().find(c.line), std::string::npos) << sink.text();
    }
}

} // namespace
