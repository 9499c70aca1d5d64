// Boundary 141 and bounded surface 143: reading (values, the plane and degeneracy checks,
// refused and damaged records, bad pointers and pointers back to the entity itself), the
// getters out of range, writing (the written text, pointers of members not written), the
// transformation, copies, the read-write-read round trips, the registry rows and the 141 and
// 143 entities of the real samples.
#include "iges_bddsurf_143.h"
#include "iges_boundary_141.h"

#include "IGES_Def.h"
#include "curve_fixture.h"
#include "entity_fixture.h"
#include "surface_fixture.h"
#include "iges_abort.h"
#include "iges_abort_testing.h"
#include "iges_entity_registry.h"
#include "iges_file_builder.h"
#include "iges_line_110.h"
#include "iges_plane_108.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "message_recorder.h"
#include "samples.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::matrix;

/// The last record of the parameter text `data` (records end with ";").
std::string lastRecord(const std::string& data)
{
    // Without this check size() - 1 would wrap round for empty text. Returning "" also lets a test
    // expect "" when nothing at all was written.
    if (data.empty())
        return "";
    const std::size_t end = data.size() - 1;
    // The search starts before the closing ";" so that it finds the end of the record before. For
    // "a;b;" end is 3, the search starts at 2 and finds index 1, and the result is "b;".
    const std::size_t previous = data.rfind(';', end - 1);
    // With no earlier ";" the text is a single record and is returned whole.
    return previous == std::string::npos ? data : data.substr(previous + 1);
}

/// IGES_Def::geomtolerance set for the life of the object.
class ScopedGeomTolerance {
public:
    // The old value is saved in the initialiser list, before the body overwrites the global.
    explicit ScopedGeomTolerance(double value) : m_old(IGES_Def::geomtolerance)
    {
        IGES_Def::geomtolerance = value;
    }
    // The destructor also runs when an ASSERT leaves the test early, so the changed tolerance does
    // not leak into later tests.
    ~ScopedGeomTolerance() { IGES_Def::geomtolerance = m_old; }
    // A copy would restore the global a second time, possibly in the middle of another scope, so
    // copying is ruled out.
    ScopedGeomTolerance(const ScopedGeomTolerance&) = delete;
    ScopedGeomTolerance& operator=(const ScopedGeomTolerance&) = delete;

private:
    double m_old;
};

// Degree 1 in both directions with four unit weights and the corners (0,0,0), (1,0,0), (0,1,0) and
// (1,1,0): the unit square in z = 0. Both parameters run from 0 to 1.
const char* const kBilinear128 =
    "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.,0.,"
    "1.,1.,0.,0.,1.,0.,1.;";

// The members every fixture starts with, at fixed DE numbers.
constexpr int kPlane = 1;    // the plane z = 0 (physically dependent, so unbounded is accepted)
constexpr int kSpline = 3;   // a bilinear B-spline patch
// Lines A and B share the point (1,0,0) but have different end points, so sameLine() can tell
// which of them a getter returned.
constexpr int kLineA = 5;    // (0,0,0)-(1,0,0), on the plane
constexpr int kLineB = 7;    // (1,0,0)-(1,1,0), on the plane
constexpr int kLineOff = 9;  // (0,0,0)-(1,0,5), leaves the plane
constexpr int kLineTiny = 11; // (0,0,0)-(0.0005,0,0), degenerate within 0.001
constexpr int kPoint = 13;   // a point: not a curve
// Each entity takes two directory lines, so entity i counted from 0 is at DE 2 * i + 1. Seven
// members come first, which puts the next one at 2 * 7 + 1 = 15.
constexpr int kUnder = 15;   // the entity under test

// The order of these calls fixes the DE constants above and the pointers typed into the record
// texts. A member inserted or removed here shifts every later DE by 2 and also moves the entity
// under test away from 15.
void addMembers(IgesFileBuilder& b)
{
    b.entity(Entity(108, "108,0.,0.,1.,0.,0,0.,0.,0.,0.;").status("00010000"));
    b.entity(Entity(128, kBilinear128).status("00010000"));
    b.entity(Entity(110, "110,0.,0.,0.,1.,0.,0.;").status("00010000"));
    b.entity(Entity(110, "110,1.,0.,0.,1.,1.,0.;").status("00010000"));
    b.entity(Entity(110, "110,0.,0.,0.,1.,0.,5.;").status("00010000"));
    b.entity(Entity(110, "110,0.,0.,0.,5.E-4,0.,0.;").status("00010000"));
    b.entity(Entity(116, "116,1.,2.,3.;").status("00010000"));
}

/// A fixture of the members and `under` at DE 15 (and `more` after it), scanned with its
/// entity cache.
using Fixture = kiges_test::MembersFixture<&addMembers>;

// Gives false for an empty handle or for a curve that is not a 110, so a failed read shows up as a
// failed expectation and not as a null access. The direction counts: a line with its ends swapped
// does not match.
bool sameLine(const iges_curveHandle& curve, double x1, double y1, double z1, double x2,
              double y2, double z2)
{
    if (!curve.IsValid() || curve->entity_id() != 110)
        return false;
    return curve->getStartPoint() == iges_genpoint3(x1, y1, z1) &&
           curve->getEndPoint() == iges_genpoint3(x2, y2, z2);
}

// ---- Boundary 141: reading -------------------------------------------------------------------

struct BoundaryCase {
    const char* name;
    Entity row;
    // Validity and processing are separate results. A boundary whose curves are all degenerate is
    // read completely, and so is processed, yet is not valid. One real curve is enough to make it
    // valid, whether in another entry or among the parameter-space curves.
    bool valid;
    // Whether the scan marks the entry as processed after the read. It also decides whether the
    // fields below are compared at all.
    bool processed;
    int type;
    int preference;
    // For rows with processed false this list is not compared. It then only tells the reader which
    // pointers the record holds.
    std::vector<int> curves;   // DE of the model-space curve per entry, 0 for an empty one
    // Must be as long as `curves`: the test checks the count against `curves` alone and then
    // indexes both lists with it.
    std::vector<int> counts;   // K per entry
    const char* written;       // the 141 record a writer gives; "" when invalid
};

// Maps an empty handle to 0, the same value a record uses for a missing pointer, so the expected
// lists can be plain numbers.
int fixtureDE(const iges_curveHandle& curve)
{
    return curve.IsValid() ? curve->DE_line() : 0;
}

TEST(Boundary141, ReadsChecksAndRefuses)
{
    // The tolerance must lie above the 0.0005 length of kLineTiny for that line to count as
    // degenerate, and it must be set before the boundary is read.
    ScopedGeomTolerance tolerance(0.001);
    kiges_test::record_messages();
    const BoundaryCase cases[] = {
        {"two entries, one with a parameter-space curve", Entity(141, "141,1,2,1,2,5,1,1,7,7,2,0;"),
         true, true, 1, 2, {kLineA, kLineB}, {1, 0}, "141,1,2,1,2,3,1,1,5,5,2,0;"},
        {"TYPE 0 still reads its parameter-space curve", Entity(141, "141,0,0,1,1,5,1,1,7;"),
         true, true, 0, 0, {kLineA}, {1}, "141,0,0,1,1,3,1,1,5;"},
        {"no entries", Entity(141, "141,0,1,3,0;"), true, true, 0, 1, {}, {},
         "141,0,1,1,0;"},
        {"first line leaves the plane", Entity(141, "141,0,0,1,2,9,1,0,5,1,0;"), false, false, 0,
         0, {kLineOff, kLineA}, {0, 0}, ""},
        {"second line leaves the plane", Entity(141, "141,0,0,1,2,5,1,0,9,1,0;"), true, true, 0,
         0, {kLineA, kLineOff}, {0, 0}, "141,0,0,1,2,3,1,0,5,1,0;"},
        {"a line off the plane on a B-spline surface", Entity(141, "141,0,0,3,1,9,1,0;"), true,
         true, 0, 0, {kLineOff}, {0}, "141,0,0,1,1,3,1,0;"},
        {"no surface", Entity(141, "141,0,0,0,1,5,1,0;"), false, false, 0, 0, {kLineA}, {0}, ""},
        {"surface pointer to a line", Entity(141, "141,0,0,5,1,5,1,0;"), false, false, 0, 0,
         {kLineA}, {0}, ""},
        {"first curve pointer to a point", Entity(141, "141,0,0,1,2,13,1,0,5,1,0;"), false, false,
         0, 0, {0, kLineA}, {0, 0}, ""},
        // An even pointer names the second line of kLineA's entry.
        {"second curve pointer even, third beyond D", Entity(141, "141,0,0,1,3,5,1,0,6,1,0,99,1,0;"),
         true, true, 0, 0, {kLineA, kLineA, 0}, {0, 0, 0}, "141,0,0,1,3,3,1,0,3,1,0,0,1,0;"},
        {"pointers back to itself", Entity(141, "141,0,0,15,1,15,1,1,15;"), false, false, 0, 0,
         {0}, {1}, ""},
        {"only a degenerate curve", Entity(141, "141,0,0,3,1,11,1,0;"), false, true, 0, 0,
         {kLineTiny}, {0}, ""},
        {"degenerate curve, real parameter-space curve", Entity(141, "141,1,0,3,1,11,1,1,5;"),
         true, true, 1, 0, {kLineTiny}, {1}, "141,1,0,1,1,3,1,1,5;"},
        {"degenerate model and parameter-space curves", Entity(141, "141,1,0,3,1,11,1,1,11;"),
         false, true, 1, 0, {kLineTiny}, {1}, ""},
        {"degenerate first curve, real second one", Entity(141, "141,0,0,3,2,11,1,0,5,2,0;"),
         true, true, 0, 0, {kLineTiny, kLineA}, {0, 0}, "141,0,0,1,2,3,1,0,5,2,0;"},
        {"negative K", Entity(141, "141,0,0,1,2,5,1,-2,7,1,0;"), false, false, 0, 0, {}, {}, ""},
        {"K beyond the record", Entity(141, "141,0,0,1,1,5,1,4,7;"), false, false, 0, 0, {}, {},
         ""},
        {"negative N", Entity(141, "141,0,0,1,-1,5,1,0;"), false, false, 0, 0, {}, {}, ""},
        {"N beyond the record", Entity(141, "141,0,0,1,2000000000,5,1,0;"), false, false, 0, 0,
         {}, {}, ""},
        {"last entry cut short", Entity(141, "141,0,0,1,2,5,1,0,7,1;"), false, false, 0, 0, {}, {},
         ""},
        {"PD pointer beyond the P section", Entity(141, "141,0,0,1,1,5,1,0;").pd_pointer(90),
         false, false, 0, 0, {}, {}, ""},
    };
    for (const BoundaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is const, so it is copied before its status is set.
        Fixture f(Entity(c.row).status("00010000"));
        iges_boundary_141 boundary(kUnder, f.scan());
        EXPECT_EQ(boundary.entity_id(), 141);
        EXPECT_EQ(boundary.is_Valid(), c.valid);
        // The scan counts entities from 0, so DE 15 is index (15 - 1) / 2 = 7.
        EXPECT_EQ(f.scan().is_processed((kUnder - 1) / 2) != 0, c.processed);
        // A refused read makes no promise about what the getters return, so they are compared only
        // for processed records.
        if (c.processed) {
            EXPECT_EQ(boundary.get_boundary_type(), c.type);
            EXPECT_EQ(boundary.get_curve_preference(), c.preference);
            // This has to be an ASSERT, because the loop below indexes the expected lists with the
            // boundary's own count.
            ASSERT_EQ(boundary.get_no_of_curves(), static_cast<int>(c.curves.size()));
            for (int i = 0; i < boundary.get_no_of_curves(); ++i) {
                EXPECT_EQ(fixtureDE(boundary.get_3D_curve(i)), c.curves[i]) << "entry " << i;
                EXPECT_EQ(boundary.get_no_2D_curves(i), c.counts[i]) << "entry " << i;
            }
        }

        // A new session for each case restarts the DE numbering at 1, which the expected pointers
        // rely on.
        EntityWriteSession session;
        EXPECT_EQ(boundary.write_to_iges_file(session.de(), session.pd()), c.valid ? 1 : 0);
        // For an invalid boundary the expected "" means that the parameter section is empty: its
        // surface and curves must not have been written either.
        EXPECT_EQ(lastRecord(session.pdData()), c.written);
    }
}

TEST(Boundary141, EntriesSenseAndParameterSpaceCurves)
{
    // TYPE 1, preference 3, the plane and two entries. The first is line A with sense 2 and the
    // parameter-space curves 7 and 5; the second is line B with sense 1 and none.
    Fixture f(Entity(141, "141,1,3,1,2,5,2,2,7,5,7,1,0;").status("00010000"));
    iges_boundary_141 boundary(kUnder, f.scan());
    ASSERT_TRUE(boundary.is_Valid());
    EXPECT_TRUE(boundary.get_surface().IsValid());
    EXPECT_EQ(boundary.get_surface()->entity_id(), 108);
    // Sense 2 is given out as false (reversed) and sense 1 as true.
    EXPECT_FALSE(boundary.get_3D_curve_orientation(0));
    EXPECT_TRUE(boundary.get_3D_curve_orientation(1));
    EXPECT_TRUE(sameLine(boundary.get_2D_curve(0, 0), 1, 0, 0, 1, 1, 0));
    EXPECT_TRUE(sameLine(boundary.get_2D_curve(0, 1), 0, 0, 0, 1, 0, 0));
    // Curves are shared through the entity cache.
    EXPECT_TRUE(boundary.get_2D_curve(0, 1) == boundary.get_3D_curve(0));

    // Out of range: empty handles and 0, never a read outside the entries.
    for (int i : {-1, 2, 1000}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(boundary.get_3D_curve(i).IsValid());
        // Out of range the orientation falls back to true, so it cannot be used to tell whether an
        // entry exists.
        EXPECT_TRUE(boundary.get_3D_curve_orientation(i));
        EXPECT_EQ(boundary.get_no_2D_curves(i), 0);
        EXPECT_FALSE(boundary.get_2D_curve(i, 0).IsValid());
    }
    // Entry 0 holds two parameter-space curves, so index 2 is the first one past its end. Entry 1
    // holds none, so even index 0 is out of range there.
    EXPECT_FALSE(boundary.get_2D_curve(0, 2).IsValid());
    EXPECT_FALSE(boundary.get_2D_curve(0, -1).IsValid());
    EXPECT_FALSE(boundary.get_2D_curve(1, 0).IsValid());

    // With TYPE 0 the parameter-space curves are held but not given out.
    boundary.setBoundaryType(0);
    // The count does not depend on TYPE, so callers cannot take a count above 0 as a promise that
    // get_2D_curve() gives a curve.
    EXPECT_EQ(boundary.get_no_2D_curves(0), 2);
    EXPECT_FALSE(boundary.get_2D_curve(0, 0).IsValid());
}

TEST(Boundary141, ReadsItsTransformation)
{
    IgesFileBuilder b;
    addMembers(b);
    // The seven members and this 141 fill DE 1 to 16, so the matrix added next is at 17. The
    // reference points forward in the file.
    b.entity(Entity(141, "141,0,0,1,1,5,1,0;").status("00010000").transformation(17));
    // The twelve values are three rows of four, with the translation last in each row. The first
    // row 1, 0, 0, 5 is a shift of 5 along x, read back as element (0, 3).
    b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
    ScannedFixture file(b);
    iges_boundary_141 boundary(kUnder, file.scan());
    ASSERT_TRUE(boundary.is_Valid());
    ASSERT_TRUE(boundary.get_xform().IsValid());
    EXPECT_EQ(boundary.get_xform()->getElement(0, 3), 5.0);
}

// ---- Boundary 141: writing, transformation, copies ---------------------------------------------

TEST(Boundary141, BuiltFromValuesWritesAndRoundTrips)
{
    // The coefficients 0, 0, 1, 0 describe the plane z = 0, as in the fixture.
    iges_surfaceHandle plane(new iges_plane_108(0, 0, 1, 0, iges_xform_124Handle(),
                                                iges_curveHandle(), iges_genpoint3Handle(), 0, 1));
    iges_curveHandle a(
        new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(2, 0, 0), nullptr));
    iges_curveHandle b(
        new iges_line_110(iges_genpoint3(2, 0, 0), iges_genpoint3(0, 0, 0), nullptr));

    // A default boundary is not valid and becomes valid as it is filled. No tolerance or plane
    // check from the reader is exercised here, since the values come through the setters.
    iges_boundary_141 boundary;
    EXPECT_FALSE(boundary.is_Valid());
    boundary.setBoundaryType(0);
    boundary.setCurvePreference(1);
    boundary.setGeometry(plane);
    // The second argument is the sense as it stands in the record: 1 along the curve, 2 against
    // it. Entries added this way start without parameter-space curves.
    boundary.addCurve(a, 1);
    EXPECT_TRUE(boundary.is_Valid());
    boundary.addCurve(b, 2);
    EXPECT_EQ(boundary.get_no_of_curves(), 2);
    EXPECT_EQ(boundary.get_no_2D_curves(1), 0);

    EntityWriteSession session;
    ASSERT_EQ(boundary.write_to_iges_file(session.de(), session.pd()), 1);
    // The surface and the curves come first, each written once.
    EXPECT_EQ(session.pdData(),
              "108,0.,0.,1.,0.,0,0.,0.,0.,0.;110,0.,0.,0.,2.,0.,0.;110,2.,0.,0.,0.,0.,0.;"
              "141,0,1,1,2,3,1,0,5,2,0;");
    // The plane and the two lines take two directory lines each, so index 6 is the first directory
    // line of the boundary, at DE 7.
    EXPECT_EQ(session.deLines()[6].substr(0, 8), "     141");
    // A second write in the same session reports success but adds nothing: the four entities still
    // take 4 * 2 = 8 directory lines.
    EXPECT_EQ(boundary.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.deLines().size(), 8u);

    ScannedFixture again(session.fileText());
    // After writing, DE_line() is the boundary's place in the new file, so it can be used directly
    // to read the entity back.
    iges_boundary_141 second(boundary.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    EXPECT_EQ(second.get_boundary_type(), 0);
    EXPECT_EQ(second.get_curve_preference(), 1);
    ASSERT_EQ(second.get_no_of_curves(), 2);
    EXPECT_TRUE(sameLine(second.get_3D_curve(0), 0, 0, 0, 2, 0, 0));
    EXPECT_TRUE(sameLine(second.get_3D_curve(1), 2, 0, 0, 0, 0, 0));
    EXPECT_TRUE(second.get_3D_curve_orientation(0));
    EXPECT_FALSE(second.get_3D_curve_orientation(1));
}

TEST(Boundary141, EntryWithoutCurveWritesAZeroPointer)
{
    iges_boundary_141 boundary;
    // An entry with an empty curve is enough for the boundary to be accepted by the writer. The
    // missing surface also becomes a 0, and N still counts the entry.
    boundary.addCurve(iges_curveHandle(), 1);
    EntityWriteSession session;
    ASSERT_EQ(boundary.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData(), "141,0,0,0,1,0,1,0;");
}

TEST(Boundary141, TransformationMovesModelSpaceCurvesOnly)
{
    iges_curveHandle model(new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0),
                                             nullptr));
    iges_boundary_141 boundary;
    boundary.addCurve(model, 1);
    // The empty entry makes sure that both forms of apply() pass over entries without a curve.
    boundary.addCurve(iges_curveHandle(), 1);
    // The boundary's own transformation is a shift of 4 along x.
    boundary.setTransform(matrix({1, 0, 0, 4, 0, 1, 0, 0, 0, 0, 1, 0}));

    // The matrix has a shift of 1 along x and a scale of 2. At this point the shift stays with the
    // boundary, while the scale goes straight into the coordinates of the line.
    boundary.apply(*matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0));
    // M·T·p: the matrix is composed after the boundary's own one (2 * 4 + 1); the line takes
    // only the scale.
    ASSERT_TRUE(model->get_xform().IsValid());
    // The line has a matrix now but no shift yet. That follows only when apply() is called without
    // an argument.
    EXPECT_EQ(model->get_xform()->getElement(0, 3), 0.0);
    EXPECT_TRUE(sameLine(model, 0, 0, 0, 2, 0, 0));
    EXPECT_EQ(boundary.get_xform()->getElement(0, 3), 9.0);

    // apply() hands the own transformation down and then holds none.
    boundary.apply();
    EXPECT_FALSE(boundary.get_xform().IsValid());
    EXPECT_EQ(model->get_xform()->getElement(0, 3), 9.0);
    // With no own transformation left, a further call must change nothing. If the old one were
    // applied again, the shift would be 18 and not 9.
    boundary.apply();
    EXPECT_EQ(model->get_xform()->getElement(0, 3), 9.0);
}

TEST(Boundary141, CopySharesEntries)
{
    // A level and non-default TYPE and preference values are used so that a field left out of the
    // copy would show.
    Fixture f(Entity(141, "141,1,2,1,1,5,1,1,7;").status("00010000").level(4));
    iges_boundary_141 boundary(kUnder, f.scan());
    ASSERT_TRUE(boundary.is_Valid());
    iges_entityHandle copied = boundary.copy();
    ASSERT_TRUE(copied.IsValid());
    // A borrowed pointer: `copied` owns the object and has to outlive `copy`.
    auto* copy = dynamic_cast<iges_boundary_141*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->is_Valid());
    EXPECT_EQ(copy->level(), 4);
    EXPECT_EQ(copy->DE_line(), kUnder);
    EXPECT_EQ(copy->get_boundary_type(), 1);
    EXPECT_EQ(copy->get_curve_preference(), 2);
    EXPECT_TRUE(copy->get_surface() == boundary.get_surface());
    // The handles are compared, not the geometry, so both boundaries refer to the same curve
    // object and a change to it is seen through either one.
    EXPECT_TRUE(copy->get_3D_curve(0) == boundary.get_3D_curve(0));
    EXPECT_TRUE(copy->get_2D_curve(0, 0) == boundary.get_2D_curve(0, 0));
    // The copy has an entry list of its own holding the same entries.
    copy->addCurve(iges_curveHandle(), 1);
    EXPECT_EQ(boundary.get_no_of_curves(), 1);
}

TEST(Boundary141, RoundTripKeepsEveryField)
{
    // TYPE 1, preference 3 and the B-spline at DE 3. The first entry is line A reversed with one
    // parameter-space curve; the second is line B with two. Every count and sense differs between
    // the entries, so values swapped between them would be noticed.
    Fixture f(Entity(141, "141,1,3,3,2,5,2,1,7,7,1,2,5,7;").status("00010000").label("LOOP"));
    iges_boundary_141 first(kUnder, f.scan());
    ASSERT_TRUE(first.is_Valid());
    EntityWriteSession session;
    ASSERT_EQ(first.write_to_iges_file(session.de(), session.pd()), 1);

    ScannedFixture again(session.fileText());
    again.scan().create_entity_table();
    iges_boundary_141 second(first.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    // The label comes back right-justified in its eight columns, so "LOOP" gains four leading
    // blanks.
    EXPECT_STREQ(second.GetLabel(), "    LOOP");
    EXPECT_EQ(second.getIgesStatus(), 1);
    EXPECT_EQ(second.get_boundary_type(), 1);
    EXPECT_EQ(second.get_curve_preference(), 3);
    ASSERT_TRUE(second.get_surface().IsValid());
    EXPECT_EQ(second.get_surface()->entity_id(), 128);
    ASSERT_EQ(second.get_no_of_curves(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(second.get_3D_curve_orientation(i), first.get_3D_curve_orientation(i));
        EXPECT_EQ(second.get_3D_curve(i)->getStartPoint(), first.get_3D_curve(i)->getStartPoint());
        EXPECT_EQ(second.get_3D_curve(i)->getEndPoint(), first.get_3D_curve(i)->getEndPoint());
        // The counts must agree before the loop, because the handles returned for an index past
        // the end are empty and are dereferenced below.
        ASSERT_EQ(second.get_no_2D_curves(i), first.get_no_2D_curves(i));
        for (int j = 0; j < second.get_no_2D_curves(i); ++j)
            EXPECT_EQ(second.get_2D_curve(i, j)->getEndPoint(),
                      first.get_2D_curve(i, j)->getEndPoint());
    }

    // Comparing the whole text of a second generation also covers the directory fields that have
    // no expectation of their own above.
    EntityWriteSession session2;
    ASSERT_EQ(second.write_to_iges_file(session2.de(), session2.pd()), 1);
    EXPECT_EQ(session2.fileText(), session.fileText());
}

// ---- Bounded surface 143 ---------------------------------------------------------------------

// Boundaries after the 143 at DE 15: DE 17 on the plane along line A; DE 19 invalid (the first
// line leaves the plane); DE 21 on the plane, TYPE 1, against line A with line A as its
// parameter-space curve.
constexpr int kBoundaryGood = 17;
// The fixture places these right after the 143, so they take DE 17, 19 and 21. New ones belong at
// the end, or the pointers in the cases below change their meaning.
const std::vector<Entity> kBoundaries = {
    Entity(141, "141,0,0,1,1,5,1,0;").status("00010000"),
    Entity(141, "141,0,0,1,1,9,1,0;").status("00010000"),
    Entity(141, "141,1,0,1,1,5,2,1,5;").status("00010000"),
};

struct BoundedCase {
    const char* name;
    Entity row;
    // Dropped boundaries or a missing surface do not make a 143 invalid, so here this flag also
    // stands for the processed state.
    bool valid;
    int surface;                  // DE of the surface read, 0 for none
    std::vector<int> boundaries;  // DE of each boundary held
    const char* written;          // the 143 record a writer gives; "" when invalid
};

// Each row is read, compared through the getters and written to a session of its own. Unlike a
// 141, which is refused for a damaged N, a 143 keeps what it could read and loses only its
// boundaries.
TEST(BoundedSurface143, ReadsAndDropsBoundaries)
{
    kiges_test::record_messages();
    // In the first row the plane is written at 1, line A at 3 and the boundaries at 5 and 7, as
    // both share the same plane and line. Dropped boundaries leave no gap: N is written as the
    // number kept, so three pointers with one invalid boundary give "2,5,7". Even pointers such as
    // 18 are dropped here, while the 141 accepts them for its curves. Without a surface of its own
    // the 143 still writes the plane of its boundary, which keeps that boundary at 5.
    const BoundedCase cases[] = {
        {"two boundaries", Entity(143, "143,1,1,2,17,21;"), true, kPlane, {17, 21},
         "143,1,1,2,5,7;"},
        {"the second of three invalid", Entity(143, "143,0,1,3,17,19,21;"), true, kPlane,
         {17, 21}, "143,0,1,2,5,7;"},
        {"pointers below 1", Entity(143, "143,0,1,3,0,-17,21;"), true, kPlane, {21},
         "143,0,1,1,5;"},
        // 18 is the second line of boundary 17.
        {"pointers to a line, to itself, even, beyond D", Entity(143, "143,0,1,4,5,15,18,99;"),
         true, kPlane, {17}, "143,0,1,1,5;"},
        {"no surface", Entity(143, "143,0,0,1,17;"), true, 0, {17}, "143,0,0,1,5;"},
        {"surface pointer to a point", Entity(143, "143,0,13,1,17;"), true, 0, {17},
         "143,0,0,1,5;"},
        {"N above the pointers given", Entity(143, "143,0,1,3,17;"), true, kPlane, {17},
         "143,0,1,1,5;"},
        {"N beyond the record", Entity(143, "143,0,1,2000000000,17;"), true, kPlane, {},
         "143,0,1,0;"},
        {"negative N", Entity(143, "143,0,1,-3,17;"), true, kPlane, {}, "143,0,1,0;"},
        {"PD pointer beyond the P section", Entity(143, "143,0,1,1,17;").pd_pointer(90), false, 0,
         {}, ""},
    };
    for (const BoundedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.row, kBoundaries);
        iges_bddsurf_143 bounded(kUnder, f.scan());
        EXPECT_EQ(bounded.entity_id(), 143);
        EXPECT_EQ(bounded.is_Valid(), c.valid);
        EXPECT_EQ(f.scan().is_processed((kUnder - 1) / 2) != 0, c.valid);
        EXPECT_EQ(bounded.get_surface().IsValid() ? bounded.get_surface()->DE_line() : 0,
                  c.surface);
        // The loop below indexes the expected list with this count, so a mismatch has to end the
        // test.
        ASSERT_EQ(bounded.get_no_of_boundaries(), static_cast<int>(c.boundaries.size()));
        for (int k = 0; k < bounded.get_no_of_boundaries(); ++k) {
            ASSERT_TRUE(bounded.get_boundary(k).IsValid());
            EXPECT_TRUE(bounded.get_boundary(k)->is_Valid());
            EXPECT_EQ(bounded.get_boundary(k)->DE_line(), c.boundaries[k]);
        }
        // The count itself is the first index past the end, and for an empty list it is 0.
        for (int k : {-1, bounded.get_no_of_boundaries(), 1000})
            EXPECT_FALSE(bounded.get_boundary(k).IsValid());

        EntityWriteSession session;
        EXPECT_EQ(bounded.write_to_iges_file(session.de(), session.pd()), c.valid ? 1 : 0);
        EXPECT_EQ(lastRecord(session.pdData()), c.written);
    }
}

TEST(BoundedSurface143, BoundariesAreReadAnewForEachReader)
{
    // The same boundary is named twice on purpose, which gives two separate objects and not one
    // shared handle.
    Fixture f(Entity(143, "143,0,1,2,17,17;"), kBoundaries);
    iges_bddsurf_143 bounded(kUnder, f.scan());
    ASSERT_EQ(bounded.get_no_of_boundaries(), 2);
    EXPECT_FALSE(bounded.get_boundary(0) == bounded.get_boundary(1));
    // Their curves and surface come through the cache and are shared.
    EXPECT_TRUE(bounded.get_boundary(0)->get_3D_curve(0) ==
                bounded.get_boundary(1)->get_3D_curve(0));
    EXPECT_TRUE(bounded.get_boundary(0)->get_surface() == bounded.get_surface());
    // Neither the boundary nor the 143 itself is put into the cache by this read, so reading them
    // again makes new objects.
    EXPECT_FALSE(iges_getCachedEntity(f.scan(), kBoundaryGood).IsValid());
    EXPECT_FALSE(iges_getCachedEntity(f.scan(), kUnder).IsValid());
}

TEST(BoundedSurface143, AbortLeavesItInvalid)
{
    // Clears any abort state left by an earlier test before this one starts.
    iges_testing_resetAbort();
    Fixture f(Entity(143, "143,0,1,1,17;"), kBoundaries);
    // Set only after the fixture has been scanned, so that the abort request, a non-zero return
    // value, meets the read of the 143 and not the scan.
    iges_set_callback_function([] { return 1; });
    iges_bddsurf_143 bounded(kUnder, f.scan());
    // Reset before the expectations, so that the abort does not reach the checks or the tests that
    // follow.
    iges_testing_resetAbort();
    EXPECT_FALSE(bounded.is_Valid());
    EXPECT_EQ(bounded.get_no_of_boundaries(), 0);
    // The read stopped before the boundary was taken up, so its entry is still unprocessed.
    EXPECT_EQ(f.scan().is_processed((kBoundaryGood - 1) / 2), 0);
}

TEST(BoundedSurface143, BuiltFromValuesWritesAndRoundTrips)
{
    iges_surfaceHandle plane(new iges_plane_108(0, 0, 1, 0, iges_xform_124Handle(),
                                                iges_curveHandle(), iges_genpoint3Handle(), 0, 1));
    iges_curveHandle edge(new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0),
                                            nullptr));
    iges_boundary_141Handle boundary(new iges_boundary_141());
    boundary->setBoundaryType(0);
    boundary->setCurvePreference(1);
    // The boundary and the bounded surface below hold the same plane object. That is why only one
    // 108 record is expected, with both the 141 and the 143 pointing to DE 1.
    boundary->setGeometry(plane);
    boundary->addCurve(edge, 1);

    iges_bddsurf_143 bounded;
    EXPECT_FALSE(bounded.is_Valid());
    bounded.setBoundaryType(0);
    bounded.setGeometry(plane);
    bounded.addBoundary(boundary);
    EXPECT_TRUE(bounded.is_Valid());
    EXPECT_EQ(bounded.get_no_of_boundaries(), 1);

    EntityWriteSession session;
    ASSERT_EQ(bounded.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData(),
              "108,0.,0.,1.,0.,0,0.,0.,0.,0.;110,0.,0.,0.,1.,0.,0.;141,0,1,1,1,3,1,0;"
              "143,0,1,1,5;");

    ScannedFixture again(session.fileText());
    again.scan().create_entity_table();
    iges_bddsurf_143 second(bounded.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    ASSERT_EQ(second.get_no_of_boundaries(), 1);
    EXPECT_TRUE(sameLine(second.get_boundary(0)->get_3D_curve(0), 0, 0, 0, 1, 0, 0));
    // The two records name the same DE, so after reading both must hold the same surface object,
    // as they did before writing.
    EXPECT_TRUE(second.get_boundary(0)->get_surface() == second.get_surface());
}

TEST(BoundedSurface143, InvalidMembersWriteZeroPointers)
{
    // A boundary that is not valid and a missing surface: no record of theirs, pointers 0.
    iges_bddsurf_143 bounded;
    // Built entries are kept and counted even if they are invalid or empty, so N is 2. The reader
    // would drop both pointers again, as it does with any pointer below 1.
    bounded.addBoundary(iges_boundary_141Handle(new iges_boundary_141()));
    bounded.addBoundary(iges_boundary_141Handle());
    EntityWriteSession session;
    ASSERT_EQ(bounded.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData(), "143,0,0,2,0,0;");
}

TEST(BoundedSurface143, TransformationReachesSurfaceAndBoundaries)
{
    Fixture f(Entity(143, "143,0,1,1,17;"), kBoundaries);
    iges_bddsurf_143 bounded(kUnder, f.scan());
    ASSERT_EQ(bounded.get_no_of_boundaries(), 1);
    // A shift of 3 along z, to be found in element (2, 3) of the matrices below.
    bounded.setTransform(matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 3}));
    // The handles are taken before apply() and refer to the shared objects, so the changes can be
    // followed through them afterwards.
    const iges_curveHandle line = bounded.get_boundary(0)->get_3D_curve(0);
    const iges_surfaceHandle surface = bounded.get_surface();
    ASSERT_TRUE(surface.IsValid());
    ASSERT_TRUE(line.IsValid());
    EXPECT_FALSE(surface->get_xform().IsValid());

    // The surface is moved once by the bounded surface (the boundary leaves its surface
    // alone), the line by the boundary.
    bounded.apply();
    // The surface is one object held by both the 143 and its boundary. Moved by both, it would end
    // up at 6 and not at 3.
    EXPECT_FALSE(bounded.get_xform().IsValid());
    ASSERT_TRUE(surface->get_xform().IsValid());
    EXPECT_EQ(surface->get_xform()->getElement(2, 3), 3.0);
    ASSERT_TRUE(line->get_xform().IsValid());
    EXPECT_EQ(line->get_xform()->getElement(2, 3), 3.0);

    // With a scale: the bounded surface's own translation is scaled.
    bounded.setTransform(matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 3}));
    bounded.apply(*matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0));
    // The new matrix has no shift, so the result is 2 * 3 + 0 = 6. As with the 141, the composed
    // shift stays with the bounded surface until it is handed down.
    EXPECT_EQ(bounded.get_xform()->getElement(2, 3), 6.0);
}

TEST(BoundedSurface143, CopySharesBoundaries)
{
    Fixture f(Entity(143, "143,1,1,1,17;").level(9), kBoundaries);
    iges_bddsurf_143 bounded(kUnder, f.scan());
    iges_entityHandle copied = bounded.copy();
    auto* copy = dynamic_cast<iges_bddsurf_143*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->is_Valid());
    EXPECT_EQ(copy->level(), 9);
    EXPECT_TRUE(copy->get_surface() == bounded.get_surface());
    ASSERT_EQ(copy->get_no_of_boundaries(), 1);
    // The boundary is the same object in both, so editing it through the copy also changes the
    // original.
    EXPECT_TRUE(copy->get_boundary(0) == bounded.get_boundary(0));
}

TEST(BoundedSurface143, RegistryRows)
{
    for (int type : {141, 143}) {
        SCOPED_TRACE(type);
        // Looked up by type and form 0. The row and its reader are asserted because the calls
        // below go through that pointer.
        const iges_entityType* row = iges_entityRegistry::find(type, 0);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->m_read, nullptr);
    }
    Fixture f(Entity(143, "143,0,1,1,17;"), kBoundaries);
    iges_entityHandle read = iges_entityRegistry::find(143, 0)->m_read(kUnder, f.scan());
    ASSERT_TRUE(read.IsValid());
    EXPECT_TRUE(read->is_Valid());
    EXPECT_EQ(read->entity_id(), 143);
    // This goes through the general read function, which has to find the 141 by its type and
    // return it as a valid boundary.
    iges_entityHandle boundary = iges_readEntity(kBoundaryGood, f.scan());
    ASSERT_TRUE(boundary.IsValid());
    EXPECT_EQ(boundary->entity_id(), 141);
    EXPECT_TRUE(boundary->is_Valid());
}

// ---- Real samples ------------------------------------------------------------------------------

std::string fileText(const std::string& path)
{
    // Binary mode keeps the line ends as they are in the file. If the file cannot be opened, the
    // result is empty text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The 141 or 143 of entry `de`, read.
iges_entityHandle readBounded(int de, iges_scan& scan)
{
    // Whatever is not a 143 is read as a 141, so callers must pass only entries of these two
    // types.
    if (scan.get_entity_type((de - 1) / 2) == 143)
        return iges_entityHandle(new iges_bddsurf_143(de, scan));
    return iges_entityHandle(new iges_boundary_141(de, scan));
}

/// One generation of a read and write: every 141 and 143 of `des` read from `scan`; the valid
/// ones written in order into `session`.
std::vector<iges_entityHandle> readAndWrite(iges_scan& scan, const std::vector<int>& des,
                                            EntityWriteSession& session)
{
    scan.create_entity_table();
    std::vector<iges_entityHandle> written;
    for (int de : des) {
        iges_entityHandle e = readBounded(de, scan);
        // Invalid entities are left out, as are those the writer refuses. The result therefore
        // matches the written records one to one and in order.
        if (e->is_Valid() && e->write_to_iges_file(session.de(), session.pd()) == 1)
            written.push_back(e);
    }
    return written;
}

std::vector<int> writtenDEs(const std::vector<iges_entityHandle>& entities)
{
    std::vector<int> des;
    for (const iges_entityHandle& e : entities)
        des.push_back(e->DE_line());
    return des;
}

/// Number of boundaries of a 143, of entries of a 141.
int members(const iges_entityHandle& e)
{
    // The pointer cast tests for a 143. The reference cast below takes the rest to be a 141 and
    // throws std::bad_cast for any other type.
    if (const auto* bounded = dynamic_cast<const iges_bddsurf_143*>(e.get()))
        return bounded->get_no_of_boundaries();
    return dynamic_cast<const iges_boundary_141&>(*e).get_no_of_curves();
}

TEST(BoundedSurface143, SamplesReadAndWriteBack)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    int read = 0;
    for (const std::string& path : kiges_test::sample_files()) {
        ScannedFixture file(fileText(path));
        // A sample that does not scan is passed over and does not fail the test.
        if (!file.ok())
            continue;
        std::vector<int> entries;
        for (int i = 0; i < file.scan().get_no_of_entities(); ++i) {
            const int type = file.scan().get_entity_type(i);
            if (type == 141 || type == 143)
                entries.push_back(2 * i + 1);
        }
        if (entries.empty())
            continue;
        SCOPED_TRACE(path);

        // Every valid 141 and 143 is written and reads back as valid with as many members. The
        // second and third generations are the same text (the first may differ from the
        // second: a value printed as "-0." reads back as 0).
        EntityWriteSession first;
        const std::vector<iges_entityHandle> a = readAndWrite(file.scan(), entries, first);
        // Summed over all samples, so the test can tell at the end whether it checked anything.
        read += static_cast<int>(a.size());
        ScannedFixture fileA(first.fileText());
        ASSERT_TRUE(fileA.ok());
        EntityWriteSession second;
        const std::vector<iges_entityHandle> b = readAndWrite(fileA.scan(), writtenDEs(a), second);
        // Everything written must read back as valid. The sizes have to match before the loop
        // pairs the two lists by index.
        ASSERT_EQ(b.size(), a.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(b[i]->entity_id(), a[i]->entity_id());
            EXPECT_EQ(members(b[i]), members(a[i]));
        }
        ScannedFixture fileB(second.fileText());
        ASSERT_TRUE(fileB.ok());
        EntityWriteSession third;
        const std::vector<iges_entityHandle> c = readAndWrite(fileB.scan(), writtenDEs(b), third);
        EXPECT_EQ(c.size(), b.size());
        EXPECT_EQ(third.fileText(), second.fileText());
    }
    // With no valid entity the loop above has compared nothing, so the test reports itself as
    // skipped and not as passed.
    if (read == 0)
        GTEST_SKIP() << "no 141 or 143 of the samples reads as valid yet";
}

} // namespace
