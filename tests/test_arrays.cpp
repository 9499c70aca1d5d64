// Arrays of subfigure instances 412 and 414: the positions they place (with the columns and
// rows where the file has them), the DO-DON'T selection, the singular instances they expand
// into, arrays too large to expand, writing, and the roots the read driver counts for them.
#include "iges_circular_subfiginst_414.h"
#include "iges_rectangular_subfiginst_412.h"

#include "entity_fixture.h"
#include "iges_api_read.h"
#include "iges_file_builder.h"
#include "iges_subfiginst_408.h"
#include "iges_subfigarray_base.h"
#include "iges_subfigdef_308.h"
#include "scan_fixture.h"
#include "temp_files.h"
#include "test_entity_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::ScopedReadOptions;
using kiges_test::SinkCapture;

// A quarter turn in radians, with the same digits as the angles in the parameter strings, so that
// positions computed from it meet the 1e-9 tolerance of expectPositions.
constexpr double kQuarter = 1.5707963267948966;

struct Position {
    double x, y, z;
};

/// A file with a definition (DE 1) of one line (DE 3) and the array record `params` at DE 5.
IgesFileBuilder arrayFile(int type, const std::string& params)
{
    // The order of these calls is fixed: entities get their DE numbers as they are added, two
    // apart. The parameter strings name the definition as 1, the tests build the array from 5, and
    // 3 serves as a DE that exists but is not a definition.
    IgesFileBuilder b;
    b.entity(308, "308,0,1HA,1,3;");
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    b.entity(type, params);
    return b;
}

// Scans the built file and fills its entity table, so that entities can be looked up by DE. It
// owns the scan, so it has to outlive the use of an array constructed on that scan.
class CachedFixture {
public:
    explicit CachedFixture(const IgesFileBuilder& builder) : m_file(builder)
    {
        m_file.scan().create_entity_table();
    }
    iges_scan& scan() { return m_file.scan(); }

private:
    ScannedFixture m_file;
};

/// The instances array entry 5 expands into.
ZEMODynamicArray<iges_entityHandle> expand(int type, const std::string& params)
{
    CachedFixture file(arrayFile(type, params));
    ZEMODynamicArray<iges_entityHandle> out;
    if (type == 412) {
        iges_rectangular_subfiginst_412 array(5, file.scan());
        EXPECT_TRUE(array.is_Valid());
        array.getInstances(out);
    } else {
        iges_circular_subfiginst_414 array(5, file.scan());
        EXPECT_TRUE(array.is_Valid());
        array.getInstances(out);
    }
    // The array and the scan end here while the returned handles live on, so callers examine the
    // instances without the file they came from.
    return out;
}

iges_subfiginst_408& instanceAt(const ZEMODynamicArray<iges_entityHandle>& out, int i)
{
    // The cast to a reference throws std::bad_cast when the entry is not a 408, so a wrong type
    // fails the test instead of being read through a null pointer.
    return dynamic_cast<iges_subfiginst_408&>(*out[i]);
}

void expectPositions(const ZEMODynamicArray<iges_entityHandle>& out,
                     const std::vector<Position>& expected)
{
    // A wrong count leaves the helper here, before the loop could index past the end of expected.
    // The calling test itself goes on to its next check.
    ASSERT_EQ(out.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < out.Count(); ++i) {
        SCOPED_TRACE(i);
        const iges_subfiginst_408& instance = instanceAt(out, i);
        EXPECT_NEAR(instance.get_x(), expected[i].x, 1e-9);
        EXPECT_NEAR(instance.get_y(), expected[i].y, 1e-9);
        EXPECT_NEAR(instance.get_z(), expected[i].z, 1e-9);
    }
}

// ---- Positions -------------------------------------------------------------------------------

TEST(Arrays, RectangularPositionsGoUpEachColumnAndTurnAboutTheLowerLeft)
{
    struct Case {
        const char* name;
        const char* params;
        std::vector<Position> positions;
    };
    // Rows vary fastest: with 2 rows and spacings 20 and 10, position i lies at (20 * (i / 2), 10
    // * (i % 2)), so position 3 is (20, 10). A quarter turn takes (x, y) to (-y, x), which puts
    // that position at (-10, 20).
    const Case cases[] = {
        {"three columns, two rows", "412,1,1.,0.,0.,0.,3,2,20.,10.,0.,0;",
         {{0, 0, 0}, {0, 10, 0}, {20, 0, 0}, {20, 10, 0}, {40, 0, 0}, {40, 10, 0}}},
        {"turned a quarter", "412,1,1.,0.,0.,0.,3,2,20.,10.,1.5707963267948966,0;",
         {{0, 0, 0}, {-10, 0, 0}, {0, 20, 0}, {-10, 20, 0}, {0, 40, 0}, {-10, 40, 0}}},
        {"moved lower left", "412,1,1.,1.,2.,3.,1,2,0.,5.,0.,0;", {{1, 2, 3}, {1, 7, 3}}},
        {"no rows", "412,1,1.,0.,0.,0.,3,0,20.,10.,0.,0;", {}},
        {"negative columns", "412,1,1.,0.,0.,0.,-3,2,20.,10.,0.,0;", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row or column count of zero or below still passes the validity check in expand; such
        // an array just has no positions.
        expectPositions(expand(412, c.params), c.positions);
    }

    // Columns differ from rows and the two spacings differ as well, so getters that swapped a pair
    // would show.
    CachedFixture file(arrayFile(412, "412,1,2.5,1.,2.,3.,3,2,20.,10.,0.25,0;"));
    iges_rectangular_subfiginst_412 array(5, file.scan());
    EXPECT_EQ(array.numberOfColumns(), 3);
    EXPECT_EQ(array.numberOfRows(), 2);
    EXPECT_DOUBLE_EQ(array.deltaColumns(), 20.0);
    EXPECT_DOUBLE_EQ(array.deltaRows(), 10.0);
    EXPECT_DOUBLE_EQ(array.rotationAngle(), 0.25);
    EXPECT_DOUBLE_EQ(array.get_scale(), 2.5);
    EXPECT_DOUBLE_EQ(array.get_lz(), 3.0);
}

TEST(Arrays, CircularPositionsStepAroundTheCentre)
{
    // Centre (1, 2, 3), radius 5, first angle 0 and a quarter turn per step: position 0 is (1 + 5,
    // 2, 3) and position 1 is (1, 2 + 5, 3).
    expectPositions(expand(414, "414,1,4,1.,2.,3.,5.,0.,1.5707963267948966,0;"),
                    {{6, 2, 3}, {1, 7, 3}, {-4, 2, 3}, {1, -3, 3}});
    expectPositions(expand(414, "414,1,0,1.,2.,3.,5.,0.,1.,0;"), {});
    expectPositions(expand(414, "414,1,-2,1.,2.,3.,5.,0.,1.,0;"), {});
}

// ---- DO-DON'T --------------------------------------------------------------------------------

TEST(Arrays, DoDontListSelectsPositionsOnceEach)
{
    struct Case {
        const char* name;
        // The same tail goes on both records, so one list is tried on both array types. After the
        // count come the flag and the listed positions, numbered from 0.
        const char* tail; // from the DO-DON'T count on
        // What the array reports once read, which may differ from the record: the count is cut to
        // the entries present, and a negative count becomes 0.
        int count, flag;
        std::vector<int> positions;
    };
    // Without a list the whole array is placed. Flag 0 keeps the listed positions, flag 1 leaves
    // them out, and flag 2 places nothing. Results come in position order whatever the order of
    // the list: the entries 2, 0, 2, 99, -1 give 0 and then 2, with the repeat and the two numbers
    // outside 0 to 5 dropped.
    const Case cases[] = {
        {"every position", "0", 0, 0, {0, 1, 2, 3, 4, 5}},
        {"do", "2,0,0,2", 2, 0, {0, 2}},
        {"don't", "2,1,0,2", 2, 1, {1, 3, 4, 5}},
        {"neither", "2,2,0,2", 2, 2, {}},
        {"do with repeats and strangers", "5,0,2,0,2,99,-1", 5, 0, {0, 2}},
        {"don't with a repeat", "2,1,0,0", 2, 1, {1, 2, 3, 4, 5}},
        {"count beyond the record", "5,0,1", 1, 0, {1}},
        {"negative count", "-4,0,1", 0, 0, {0, 1, 2, 3, 4, 5}},
    };
    // Position i of the rectangular test array lies at x = 10 i; of the circular one at the
    // angle i (in quarters of a turn from the +x axis, radius 1) around the origin.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rect = std::string("412,1,1.,0.,0.,0.,6,1,10.,0.,0.,") + c.tail + ";";
        const std::string circ =
            std::string("414,1,6,0.,0.,0.,1.,0.,1.5707963267948966,") + c.tail + ";";
        CachedFixture rectFile(arrayFile(412, rect));
        iges_rectangular_subfiginst_412 r(5, rectFile.scan());
        EXPECT_EQ(r.dodontCount(), c.count);
        EXPECT_EQ(r.dodontFlag(), c.flag);
        CachedFixture circFile(arrayFile(414, circ));
        iges_circular_subfiginst_414 o(5, circFile.scan());
        EXPECT_EQ(o.dodontCount(), c.count);
        EXPECT_EQ(o.dodontFlag(), c.flag);

        std::vector<Position> rectExpected;
        std::vector<Position> circExpected;
        for (int i : c.positions) {
            rectExpected.push_back({10.0 * i, 0, 0});
            // Six quarter steps go past a full turn, so positions 4 and 5 coincide with 0 and 1.
            // They are still separate positions and are counted as such.
            circExpected.push_back({std::cos(kQuarter * i), std::sin(kQuarter * i), 0});
        }
        expectPositions(expand(412, rect), rectExpected);
        expectPositions(expand(414, circ), circExpected);
    }
}

// ---- Instances -------------------------------------------------------------------------------

TEST(Arrays, InstancesShareTheDefinitionAndCarryTheArrayMarks)
{
    struct Case {
        const char* name;
        int type;
        const char* params;
        double scale;
    };
    // An empty scale field reads as 1. The 414 record has no scale field, so its instances get 1
    // too.
    const Case cases[] = {
        {"rectangular", 412, "412,1,2.5,0.,0.,0.,2,1,1.,1.,0.,0;", 2.5},
        {"rectangular, empty scale", 412, "412,1,,0.,0.,0.,2,1,1.,1.,0.,0;", 1.0},
        {"circular", 414, "414,1,2,0.,0.,0.,1.,0.,1.,0;", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CachedFixture file(arrayFile(c.type, c.params));
        ZEMODynamicArray<iges_entityHandle> out;
        // The array is a temporary that is gone after this statement, so the instances must not
        // depend on it. The scan in file stays alive for the definition check below.
        if (c.type == 412)
            iges_rectangular_subfiginst_412(5, file.scan()).getInstances(out);
        else
            iges_circular_subfiginst_414(5, file.scan()).getInstances(out);
        ASSERT_EQ(out.Count(), 2);
        for (int i = 0; i < 2; ++i) {
            const iges_subfiginst_408& instance = instanceAt(out, i);
            EXPECT_TRUE(instance.is_Valid());
            EXPECT_TRUE(instance.isInList());
            EXPECT_TRUE(instance.is_independent());
            EXPECT_EQ(instance.form(), 0); // a 408 has no other form
            EXPECT_DOUBLE_EQ(instance.get_scale(), c.scale);
            // Comparing pointers shows that the instances refer to the one cached definition and
            // not to copies of it.
            EXPECT_EQ(instance.get_subfigdef().get(), iges_getCachedEntity(file.scan(), 1).get());
        }
    }
}

TEST(Arrays, WithoutAUsableDefinitionTheArrayIsReadButItsInstancesAreInvalid)
{
    // The first record has no definition at all (0); the second points at the line of DE 3, which
    // exists but is no 308.
    for (const char* params : {"412,0,1.,0.,0.,0.,2,1,1.,1.,0.,0;",
                               "412,3,1.,0.,0.,0.,2,1,1.,1.,0.,0;"}) {
        SCOPED_TRACE(params);
        CachedFixture file(arrayFile(412, params));
        iges_rectangular_subfiginst_412 array(5, file.scan());
        EXPECT_TRUE(array.is_Valid());
        ZEMODynamicArray<iges_entityHandle> out;
        array.getInstances(out);
        ASSERT_EQ(out.Count(), 2);
        EXPECT_FALSE(out[0]->is_Valid());
    }
}

TEST(Arrays, HugeArraysAreNotExpandedButListedPositionsAre)
{
    {
        SinkCapture sink;
        // 100000 * 100000 is 10^10, beyond a 32-bit int, so the full number in the message also
        // shows that the product is formed in a wider type.
        EXPECT_EQ(expand(412, "412,1,1.,0.,0.,0.,100000,100000,1.,1.,0.,0;").Count(), 0);
        EXPECT_NE(sink.text().find("10000000000 positions"), std::string::npos) << sink.text();
        // The product of the largest counts does not overflow.
        EXPECT_EQ(expand(412, "412,1,1.,0.,0.,0.,2147483647,2147483647,1.,1.,0.,2,1,0;").Count(),
                  0);
        // 2147483647 squared stays below 2^63. The record holds a don't list here, and the message
        // still gives the size of the whole grid, without subtracting the listed position.
        EXPECT_NE(sink.text().find("4611686014132420609 positions"), std::string::npos);
        EXPECT_EQ(expand(414, "414,1,2000000000,0.,0.,0.,1.,0.,1.,0;").Count(), 0);
    }
    // A do list is measured by its entries, not by the grid, so it is placed even in a huge array.
    // Position 2147483647 with 100000 rows is column 21474, row 83647; position 7 comes first
    // although it is listed last.
    expectPositions(expand(412, "412,1,1.,0.,0.,0.,100000,100000,1.,1.,0.,2,0,2147483647,7;"),
                    {{0, 7, 0}, {21474, 83647, 0}});
    expectPositions(expand(412, "412,1,1.,0.,0.,0.,2147483647,2147483647,1.,1.,0.,1,0,5;"),
                    {{0, 5, 0}});
}

TEST(Arrays, OneReadPlacesAtMostTheCapOfInstancesInAll)
{
    // The cap counts across the arrays of a read (and the reads nested in it).
    SinkCapture sink;
    // The budget is shared static state: takes add up between open and close, whichever array
    // asks.
    iges_arrayInstanceBudget::open();
    EXPECT_TRUE(iges_arrayInstanceBudget::take(600000, 5));
    EXPECT_TRUE(iges_arrayInstanceBudget::take(400000, 7));
    // 600000 + 400000 reaches the cap exactly and is allowed. One more would make 1000001, and
    // this running total is the number the message reports, not the single position asked for.
    EXPECT_FALSE(iges_arrayInstanceBudget::take(1, 9));
    EXPECT_NE(sink.text().find("Array of subfigure instances (DE: 9) has 1000001 positions, "
                               "more than 1000000. Not expanded."),
              std::string::npos)
        << sink.text();
    // Once closed, the earlier takes no longer count, so a request for the full cap succeeds
    // again.
    iges_arrayInstanceBudget::close();
    EXPECT_TRUE(iges_arrayInstanceBudget::take(1000000, 9));
}

TEST(Arrays, AreNeitherWrittenNorTransformed)
{
    CachedFixture file(arrayFile(412, "412,1,1.,0.,0.,0.,2,1,1.,1.,0.,0;"));
    iges_rectangular_subfiginst_412 rect(5, file.scan());
    iges_circular_subfiginst_414 circ;
    EntityWriteSession session;
    // Writing answers 1 although it adds no directory or parameter lines, so the return value does
    // not tell that something was written.
    EXPECT_EQ(rect.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(circ.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_TRUE(session.deLines().empty());
    EXPECT_TRUE(session.pdLines().empty());
    EXPECT_FALSE(rect.copy().IsValid());
    EXPECT_FALSE(circ.copy().IsValid());
}

// ---- Read driver -----------------------------------------------------------------------------

TEST(Arrays, ReadDriverHandsOutTheInstancesItPlaces)
{
    struct Case {
        const char* name;
        int type;
        const char* params;
        int instances;
    };
    // Expected counts are distinct positions: leaving out position 0 twice removes one of six, and
    // the circle loses position 4 of five. Without a usable definition no instance is handed out,
    // unlike getInstances, which returns invalid ones.
    const Case cases[] = {
        {"every position", 412, "412,1,1.,0.,0.,0.,3,2,1.,1.,0.,0;", 6},
        {"don't two", 412, "412,1,1.,0.,0.,0.,3,2,1.,1.,0.,2,1,0,2;", 4},
        {"don't one twice", 412, "412,1,1.,0.,0.,0.,3,2,1.,1.,0.,2,1,0,0;", 5},
        {"do one twice", 412, "412,1,1.,0.,0.,0.,3,2,1.,1.,0.,2,0,1,1;", 1},
        {"circle", 414, "414,1,5,0.,0.,0.,1.,0.,1.,1,1,4;", 4},
        {"no definition", 412, "412,0,1.,0.,0.,0.,3,2,1.,1.,0.,0;", 0},
        {"not a definition", 414, "414,3,5,0.,0.,0.,1.,0.,1.,0;", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedReadOptions options;
        kiges_test::TempDir dir;
        const std::string path = arrayFile(c.type, c.params).write(dir, "array.igs");
        ZEMODynamicArray<iges_entityHandle> out;
        int roots = 0;
        ASSERT_EQ(api_iges_read(ZEMOFilePath(path), 0, roots, out), 1);
        // A definition that is never read leaves its line free: it is a root of its own.
        EXPECT_EQ(roots, out.Count());
        int instances = 0;
        // The list can also hold the free line, so the 408s are picked out before they are
        // counted.
        for (int i = 0; i < out.Count(); ++i)
            if (out[i]->entity_id() == 408) {
                EXPECT_TRUE(out[i]->is_Valid());
                ++instances;
            }
        EXPECT_EQ(instances, c.instances);
    }
}

} // namespace
