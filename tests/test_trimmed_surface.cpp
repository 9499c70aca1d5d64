// Curve on a parametric surface 142 and trimmed surface 144: reading (values, refusals,
// damaged records, bad and self pointers, the guard around the model-space curve, the
// trimmed-surface base plane), the boundary rules of the 144, the getters out of range, the
// write-side test of 142, building from values, writing (the written text, pointers of
// members not written, the subordinate switch as held, for the bounded surface 143 too), the
// transformation, copies, the read-write-read round trips, the read driver's pass and the 142
// and 144 entities of the real samples.
#include "iges_bddsurf_143.h"
#include "iges_crvparsurf_142.h"
#include "iges_trimsurf_144.h"

#include "Hb_ErrMgr.h"
#include "curve_fixture.h"
#include "entity_fixture.h"
#include "surface_fixture.h"
#include "iges_abort.h"
#include "iges_abort_testing.h"
#include "iges_arc_100.h"
#include "iges_compcur_102.h"
#include "iges_entity_registry.h"
#include "iges_file_builder.h"
#include "iges_line_110.h"
#include "iges_options.h"
#include "iges_plane_108.h"
#include "iges_read.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "message_recorder.h"
#include "samples.h"
#include "test_entity_rows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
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
    if (data.empty())
        return "";
    // The search starts at size() - 2 so that it skips the ";" closing the last record and finds
    // the one before it. For "108,0.;142,1;" it stops after "0." and the result is "142,1;". With
    // no earlier ";" the text is a single record and comes back whole.
    const std::size_t previous = data.rfind(';', data.size() - 2);
    return previous == std::string::npos ? data : data.substr(previous + 1);
}

const char* const kBilinear128 =
    "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.,0.,"
    "1.,1.,0.,0.,1.,0.,1.;";

// The members every fixture starts with, at fixed DE numbers.
constexpr int kPlane = 1;   // the plane z = 0
// An entity takes two D lines, so the n-th one added sits at DE 2n - 1: the B-spline is the
// second, hence 3. These numbers hold only while addMembers keeps its order, and the record
// strings of the tests spell them out as literals.
constexpr int kSpline = 3;  // a bilinear B-spline patch
constexpr int kLineA = 5;   // (0,0,0)-(1,0,0)
constexpr int kLineB = 7;   // (1,0,0)-(1,1,0)
constexpr int kLineP = 9;   // (0,0,0)-(0.5,0.5,0), a parameter-space curve
constexpr int kPoint = 11;  // a point: not a curve
constexpr int kArc = 13;    // a quarter circle
// Seven members fill DE 1 to 13, which puts the next entity at 15. A member added before it would
// shift this number and the DE numbers of the entities that follow it.
constexpr int kUnder = 15;  // the entity under test

/// The members, physically dependent unless `status` says otherwise (line P is a
/// parameter-space curve either way).
void addMembers(IgesFileBuilder& b, const char* status = "00010000")
{
    // The order of these calls defines the DE constants above, from the plane at 1 to the arc at
    // 13.
    b.entity(Entity(108, "108,0.,0.,1.,0.,0,0.,0.,0.,0.;").status(status));
    b.entity(Entity(128, kBilinear128).status(status));
    b.entity(Entity(110, "110,0.,0.,0.,1.,0.,0.;").status(status));
    b.entity(Entity(110, "110,1.,0.,0.,1.,1.,0.;").status(status));
    // The status holds four pairs of digits: 01 in the second marks it physically dependent, 05 in
    // the third marks its use as a parameter-space curve.
    b.entity(Entity(110, "110,0.,0.,0.,0.5,0.5,0.;").status("00010500"));
    b.entity(Entity(116, "116,1.,2.,3.;").status(status));
    b.entity(Entity(100, "100,0.,0.,0.,1.,0.,0.,1.;").status(status));
}

/// The members at their default status.
void addDefaultMembers(IgesFileBuilder& b)
{
    // The fixture template takes the address of a function with one parameter. A default argument
    // is not part of a function's type, so addMembers itself would not match.
    addMembers(b);
}

/// A fixture of the members and `under` at DE 15 (and `more` after it), scanned with its
/// entity cache.
using Fixture = kiges_test::MembersFixture<&addDefaultMembers>;

template <class H>
int fixtureDE(const H& handle)
{
    // A null handle becomes 0, which is no DE number, so the expectation tables can use 0 for
    // "nothing held" and compare with a plain integer.
    return handle.IsValid() ? handle->DE_line() : 0;
}

// ---- Curve on a parametric surface 142 -------------------------------------------------------

struct CurveCase {
    const char* name;
    Entity row;
    bool valid;
    // Kept apart from `valid` because the two differ: a 142 with neither B nor C is marked
    // processed in the scan and is still invalid.
    bool processed;
    int surface;  // DE of the surface read, 0 for none
    int b;        // DE of B, 0 for none
    int c;        // DE of C, 0 for none
    int preference;
    // The pointers are those of the new file, not the ones read. Members go out first, in the
    // order surface, B, C, so "142,1,3,9,5,2;" becomes "142,1,1,3,5,2;" with the spline at 1, line
    // P at 3 and line A at 5. Without B, the curve C moves up to 3.
    const char* written;  // the 142 record a writer gives; "" when invalid
};

// A pointer that cannot be used costs just that member: a bad surface or a bad C reads as none,
// and the curve stays valid as long as B or C is left. An even pointer is taken as the second D
// line of an entity, so 8 leads to the line at 7. A wrong type number or a parameter record that
// cannot be reached stops the read before the entity is marked processed.
TEST(CurveOnSurface142, ReadsAndRefuses)
{
    kiges_test::record_messages();
    const CurveCase cases[] = {
        {"B and C", Entity(142, "142,1,3,9,5,2;"), true, true, kSpline, kLineP, kLineA, 2,
         "142,1,1,3,5,2;"},
        {"C only", Entity(142, "142,2,1,0,5,1;"), true, true, kPlane, 0, kLineA, 1,
         "142,2,1,0,3,1;"},
        {"B only", Entity(142, "142,3,3,9,0,3;"), true, true, kSpline, kLineP, 0, 3,
         "142,3,1,3,0,3;"},
        {"neither B nor C", Entity(142, "142,0,1,0,0,0;"), false, true, kPlane, 0, 0, 0, ""},
        {"C a point, B valid", Entity(142, "142,0,1,9,11,0;"), true, true, kPlane, kLineP, 0, 0,
         "142,0,1,3,0,0;"},
        {"pointers back to itself", Entity(142, "142,0,15,15,15,0;"), false, true, 0, 0, 0, 0,
         ""},
        // 8 is the second line of kLineB.
        {"B even, C beyond D", Entity(142, "142,0,1,8,99,0;"), true, true, kPlane, kLineB, 0, 0,
         "142,0,1,3,0,0;"},
        {"negative pointers", Entity(142, "142,0,-1,-9,5,0;"), true, true, 0, 0, kLineA, 0,
         "142,0,0,0,1,0;"},
        {"surface pointer to a line", Entity(142, "142,0,5,9,7,0;"), true, true, 0, kLineP,
         kLineB, 0, "142,0,0,1,3,0;"},
        {"record cut after CPTR", Entity(142, "142,1,1,9,5;"), true, true, kPlane, kLineP, kLineA,
         0, "142,1,1,3,5,0;"},
        {"type 144 in the record", Entity(142, "144,1,1,9,5,2;"), false, false, 0, 0, 0, 0, ""},
        {"PD pointer beyond the P section", Entity(142, "142,1,1,9,5,2;").pd_pointer(90), false,
         false, 0, 0, 0, 0, ""},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is copied because status() changes the entity and the case table is const.
        Fixture f(Entity(c.row).status("00010500"));
        // The null surface handle makes the constructor take the surface from SPTR in the record.
        // TakesTheSurfaceHandedIn covers the other way.
        iges_crvparsurf_142 curve(kUnder, f.scan(), iges_surfaceHandle());
        EXPECT_EQ(curve.entity_id(), 142);
        EXPECT_EQ(curve.is_Valid(), c.valid);
        // is_processed counts entities from 0, so DE 15 is index (15 - 1) / 2 = 7.
        EXPECT_EQ(f.scan().is_processed((kUnder - 1) / 2) != 0, c.processed);
        if (c.processed) {
            EXPECT_EQ(fixtureDE(curve.get_surface()), c.surface);
            EXPECT_EQ(fixtureDE(curve.get_2D_curve()), c.b);
            EXPECT_EQ(fixtureDE(curve.get_3D_curve()), c.c);
            EXPECT_EQ(curve.getPreference(), c.preference);
        }
        // Invalid curves go through the writer too. It must answer 0, and the empty expected
        // record shows that no member was written before the refusal, even where a surface had
        // been read.
        EntityWriteSession session;
        EXPECT_EQ(curve.write_to_iges_file(session.de(), session.pd()), c.valid ? 1 : 0);
        EXPECT_EQ(lastRecord(session.pdData()), c.written);
    }
}

TEST(CurveOnSurface142, TakesTheSurfaceHandedIn)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    // SPTR names the arc, which is not a surface: it is not read at all.
    Fixture f(Entity(142, "142,1,13,9,5,2;"));
    iges_surfaceHandle plane(new iges_plane_108(0, 0, 1, 0, iges_xform_124Handle(),
                                                iges_curveHandle(), iges_genpoint3Handle(), 0, 1));
    // The surface given here takes the place of SPTR. A trimmed surface relies on this to make its
    // boundaries share its own surface.
    iges_crvparsurf_142 curve(kUnder, f.scan(), plane);
    ASSERT_TRUE(curve.is_Valid());
    EXPECT_TRUE(curve.get_surface() == plane);
    // Message 830 must stay away even though SPTR 13 names an arc, as the pointer is not followed.
    EXPECT_FALSE(messages.has(830));
}

TEST(CurveOnSurface142, GuardsTheModelSpaceCurve)
{
    // Lines are read by a reader that throws; B is the arc, C line A.
    Fixture f(Entity(142, "142,1,1,13,5,2;"));
    {
        // The replaced row for type 110 lasts as long as this block. B is an arc, type 100, and so
        // is read normally while C runs into the failing reader.
        kiges_test::ScopedRows rows({iges_entityType::withReader(
            110, "Failing", [](int, iges_scan&) -> iges_entityHandle {
                throw std::runtime_error("no line today");
            })});
        iges_crvparsurf_142 curve(kUnder, f.scan(), iges_surfaceHandle());
        EXPECT_TRUE(curve.is_Valid());
        EXPECT_EQ(fixtureDE(curve.get_2D_curve()), kArc);
        // An ordinary exception while C is read is swallowed and leaves C null. The curve is still
        // valid through B.
        EXPECT_FALSE(curve.get_3D_curve().IsValid());
    }
    {
        kiges_test::ScopedRows rows({iges_entityType::withReader(
            110, "Aborting", [](int, iges_scan&) -> iges_entityHandle {
                throw ZEMOAbortException();
            })});
        // An abort request must pass through the same guard and leave the constructor. If it were
        // swallowed like the runtime_error above, a cancelled read would carry on.
        EXPECT_THROW({ iges_crvparsurf_142 curve(kUnder, f.scan(), iges_surfaceHandle()); },
                     ZEMOAbortException);
    }
}

// isValid() is the test made on the writing side, separate from the is_Valid() state left by
// reading. The refused cases are composites of one or two members that are all lines. A third line
// or an arc among the members lifts the refusal, and an empty composite or no C at all passes.
TEST(CurveOnSurface142, WriteSideTest)
{
    // line(0), line(1) and line(2) are unit segments along X that join end to end, so the
    // composites built from them are connected chains.
    auto line = [](double x) {
        return iges_curveHandle(
            new iges_line_110(iges_genpoint3(x, 0, 0), iges_genpoint3(x + 1, 0, 0), nullptr));
    };
    // A quarter circle about the origin from (1,0) to (0,1).
    auto arc = [] {
        return iges_curveHandle(new iges_arc_100(iges_genpoint2(0, 0), iges_genpoint2(1, 0),
                                                 iges_genpoint2(0, 1), 0.0,
                                                 iges_xform_124Handle()));
    };
    auto composite = [](std::vector<iges_curveHandle> members) {
        // The concrete pointer is needed for addCurve; the handle made at the return then takes it
        // over.
        iges_compcur_102* c = new iges_compcur_102();
        for (const iges_curveHandle& m : members)
            c->addCurve(m);
        return iges_curveHandle(c);
    };
    struct TestCase {
        const char* name;
        iges_curveHandle c;
        bool valid;
    };
    const TestCase cases[] = {
        {"no C", iges_curveHandle(), true},
        {"a line", line(0), true},
        {"composite of one line", composite({line(0)}), false},
        {"composite of two lines", composite({line(0), line(1)}), false},
        {"composite of line, arc, line", composite({line(0), arc(), line(1)}), true},
        {"composite of line and arc", composite({line(0), arc()}), true},
        {"composite of one arc", composite({arc()}), true},
        {"composite of three lines", composite({line(0), line(1), line(2)}), true},
        {"composite without members", composite({}), true},
    };
    for (const TestCase& c : cases) {
        SCOPED_TRACE(c.name);
        iges_crvparsurf_142 curve;
        // Surface and B stay empty, so the answer depends on C alone.
        curve.set3DCurve(c.c);
        EXPECT_EQ(curve.isValid(), c.valid);
    }
}

TEST(CurveOnSurface142, BuiltFromValuesWritesAndRoundTrips)
{
    iges_surfaceHandle plane(new iges_plane_108(0, 0, 1, 0, iges_xform_124Handle(),
                                                iges_curveHandle(), iges_genpoint3Handle(), 0, 1));
    iges_curveHandle model(new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(2, 0, 0),
                                             nullptr));
    iges_curveHandle param(new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0),
                                             nullptr));
    iges_crvparsurf_142 curve;
    // A default-constructed curve starts invalid and becomes valid through its setters, without
    // any read.
    EXPECT_FALSE(curve.is_Valid());
    curve.setGeometry(plane);
    curve.set2DCurve(param);
    curve.set3DCurve(model);
    curve.setPreference(2);
    EXPECT_TRUE(curve.is_Valid());

    EntityWriteSession session;
    ASSERT_EQ(curve.write_to_iges_file(session.de(), session.pd()), 1);
    // The members come before the curve that points to them: plane at DE 1, B at 3, C at 5, and
    // the 142 itself at 7.
    EXPECT_EQ(session.pdData(),
              "108,0.,0.,1.,0.,0,0.,0.,0.,0.;110,0.,0.,0.,1.,0.,0.;110,0.,0.,0.,2.,0.,0.;"
              "142,1,1,3,5,2;");
    ScannedFixture again(session.fileText());
    // Writing gave the curve its DE number in the new file, here 7, so DE_line() tells where to
    // read it back.
    iges_crvparsurf_142 second(curve.DE_line(), again.scan(), iges_surfaceHandle());
    ASSERT_TRUE(second.is_Valid());
    EXPECT_EQ(second.getPreference(), 2);
    ASSERT_TRUE(second.get_surface().IsValid());
    EXPECT_EQ(second.get_surface()->entity_id(), 108);
    EXPECT_EQ(second.get_3D_curve()->getEndPoint(), iges_genpoint3(2, 0, 0));
    EXPECT_EQ(second.get_2D_curve()->getEndPoint(), iges_genpoint3(1, 0, 0));

    // Nothing but a preference: every pointer 0.
    iges_crvparsurf_142 bare;
    // With no surface and no curve the write still succeeds, unlike for a 142 read from a record
    // without B and C, which is invalid and refused. The leading 1 in the written record is the
    // default of its first field.
    bare.setPreference(0);
    EntityWriteSession session2;
    ASSERT_EQ(bare.write_to_iges_file(session2.de(), session2.pd()), 1);
    EXPECT_EQ(session2.pdData(), "142,1,0,0,0,0;");
}

TEST(CurveOnSurface142, TransformationMovesTheModelSpaceCurveOnly)
{
    Fixture f(Entity(142, "142,1,1,9,5,2;"));
    iges_crvparsurf_142 curve(kUnder, f.scan(), iges_surfaceHandle());
    ASSERT_TRUE(curve.is_Valid());
    // The twelve values are a 3x4 matrix by rows, so the fourth is element (0,3), a shift of 2
    // along X.
    curve.setTransform(matrix({1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0}));
    curve.apply();
    // apply() without an argument hands the transformation over to C and clears it on the curve
    // itself, so it cannot take effect twice.
    EXPECT_FALSE(curve.get_xform().IsValid());
    ASSERT_TRUE(curve.get_3D_curve()->get_xform().IsValid());
    EXPECT_EQ(curve.get_3D_curve()->get_xform()->getElement(0, 3), 2.0);
    // B lies in the parameter space of the surface, where a shift in model space has no meaning.
    // The surface is left alone too, since a trimmed surface shares it and moves it itself.
    EXPECT_FALSE(curve.get_2D_curve()->get_xform().IsValid());
    EXPECT_FALSE(curve.get_surface()->get_xform().IsValid());

    curve.setTransform(matrix({1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0}));
    curve.apply(*matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 3.0));
    // The form with an argument works on the transformation held and keeps it on the curve: the
    // scale 3 turns the shift of 2 into 2 * 3 = 6.
    EXPECT_EQ(curve.get_xform()->getElement(0, 3), 6.0);
    EXPECT_EQ(curve.get_3D_curve()->getEndPoint(), iges_genpoint3(3, 0, 0));
}

TEST(CurveOnSurface142, CopyAndRegistryRow)
{
    Fixture f(Entity(142, "142,2,3,9,5,1;").level(3));
    iges_crvparsurf_142 curve(kUnder, f.scan(), iges_surfaceHandle());
    iges_entityHandle copied = curve.copy();
    // This pointer does not own the copy; `copied` has to stay alive while it is used.
    auto* copy = dynamic_cast<iges_crvparsurf_142*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->is_Valid());
    EXPECT_EQ(copy->level(), 3);
    // The copy shares surface and curves with the original instead of duplicating them, so a
    // change made to a member through one is seen through the other.
    EXPECT_TRUE(copy->get_surface() == curve.get_surface());
    EXPECT_TRUE(copy->get_2D_curve() == curve.get_2D_curve());
    EXPECT_TRUE(copy->get_3D_curve() == curve.get_3D_curve());
    EXPECT_EQ(copy->getPreference(), 1);

    // The factory reads a 142 with the surface its record names.
    const iges_entityType* row = iges_entityRegistry::find(142, 0);
    ASSERT_NE(row, nullptr);
    // A second fixture gives the factory a fresh scan, with nothing marked processed or cached by
    // the read above.
    Fixture g(Entity(142, "142,2,3,9,5,1;"));
    iges_entityHandle read = iges_readEntity(kUnder, g.scan());
    ASSERT_TRUE(read.IsValid());
    auto* byFactory = dynamic_cast<iges_crvparsurf_142*>(read.get());
    ASSERT_NE(byFactory, nullptr);
    EXPECT_EQ(fixtureDE(byFactory->get_surface()), kSpline);
}

// ---- Trimmed surface 144 -----------------------------------------------------------------------

// Boundaries after the 144 at DE 15: DE 17 valid (B and C); DE 19 invalid (neither); DE 21
// valid (C only); DE 23 valid (B only).
const std::vector<Entity> kLoops = {
    Entity(142, "142,1,1,9,5,2;").status("00010500"),
    Entity(142, "142,0,1,0,0,0;").status("00010500"),
    Entity(142, "142,0,1,0,7,2;").status("00010500"),
    Entity(142, "142,3,1,9,0,1;").status("00010500"),
};

struct TrimCase {
    const char* name;
    Entity row;
    bool valid;
    int surface;             // DE of the surface read, 0 for none
    // Compared only when outerValid is true. Otherwise the getter must give a null handle, and
    // this number just records which pointer the case is about.
    int outer;               // DE of the outer boundary held (valid or not), 0 for none
    bool outerValid;         // get_outer_crv answers it
    std::vector<int> inner;  // DE of each inner boundary held
    // Members shared by several boundaries are written once. For "144,1,1,2,17,21,23;" the plane
    // goes to 1, line P to 3, line A to 5 and the outer boundary to 7; line B takes 9 and its
    // boundary 11. The last boundary needs line P again, already at 3, so it lands at 13.
    const char* written;     // the 144 record a writer gives; "" when invalid
};

// Invalid inner boundaries are dropped first; then, if there is no outer pointer and a single
// inner one is left, that one becomes the outer. So 0 with inner 19 and 21 ends with 21 as outer
// and no inner, while 0 with 21 and 23 keeps both inner. A positive outer pointer that leads to
// nothing valid still fills the place: with outer 19 and inner 21, 21 stays inner, the getter
// gives null and 0 is written for the outer.
TEST(TrimmedSurface144, ReadsAndArrangesBoundaries)
{
    kiges_test::record_messages();
    // An N2 somewhat above the pointers given keeps those present, but one far beyond the record,
    // or a negative one, yields no inner boundary at all. Unlike for a 142, a surface pointer that
    // cannot be used makes the whole entity invalid.
    const TrimCase cases[] = {
        {"outer and two inner", Entity(144, "144,1,1,2,17,21,23;"), true, kPlane, 17, true,
         {21, 23}, "144,1,1,2,7,11,13;"},
        {"an invalid inner dropped", Entity(144, "144,3,1,3,17,21,19,23;"), true, kSpline, 17,
         true, {21, 23}, "144,1,1,2,7,11,13;"},
        {"an invalid outer kept", Entity(144, "144,1,1,1,19,21;"), true, kPlane, 19, false, {21},
         "144,1,1,1,0,5;"},
        {"no outer, one inner", Entity(144, "144,1,0,1,0,21;"), true, kPlane, 21, true, {},
         "144,1,0,0,5;"},
        {"no outer, one of two inner left", Entity(144, "144,1,0,2,0,19,21;"), true, kPlane, 21,
         true, {}, "144,1,0,0,5;"},
        {"no outer, two inner", Entity(144, "144,1,0,2,0,21,23;"), true, kPlane, 0, false,
         {21, 23}, "144,1,0,2,0,5,9;"},
        {"outer pointer to a line", Entity(144, "144,1,1,0,5;"), true, kPlane, 5, false, {},
         "144,1,1,0,0;"},
        {"outer pointer even (the second line of 17)", Entity(144, "144,1,1,0,18;"), true, kPlane,
         17, true, {}, "144,1,1,0,7;"},
        {"outer pointer beyond D", Entity(144, "144,1,1,0,999;"), true, kPlane, 999, false, {},
         "144,1,1,0,0;"},
        {"outer pointer to itself", Entity(144, "144,1,1,0,15;"), true, kPlane, 15, false, {},
         "144,1,1,0,0;"},
        {"inner pointers bad", Entity(144, "144,1,1,4,17,0,-21,6,15;"), true, kPlane, 17, true, {},
         "144,1,1,0,7;"},
        {"negative outer pointer", Entity(144, "144,1,1,1,-17,21;"), true, kPlane, 21, true, {},
         "144,1,1,0,5;"},
        {"N2 above the pointers given", Entity(144, "144,1,1,3,17,21;"), true, kPlane, 17, true,
         {21}, "144,1,1,1,7,11;"},
        {"N2 beyond the record", Entity(144, "144,1,1,2000000000,17,21;"), true, kPlane, 17, true,
         {}, "144,1,1,0,7;"},
        {"negative N2", Entity(144, "144,1,1,-1,17,21;"), true, kPlane, 17, true, {},
         "144,1,1,0,7;"},
        {"surface pointer 12", Entity(144, "144,12,1,0,17;"), false, 0, 0, false, {}, ""},
        {"surface pointer 0", Entity(144, "144,0,1,0,17;"), false, 0, 0, false, {}, ""},
        {"surface pointer negative", Entity(144, "144,-1,1,0,17;"), false, 0, 0, false, {}, ""},
        {"surface pointer beyond D", Entity(144, "144,101,1,0,17;"), false, 0, 0, false, {}, ""},
        {"surface pointer to a line", Entity(144, "144,5,1,0,17;"), false, 0, 0, false, {}, ""},
        {"surface pointer to itself", Entity(144, "144,15,1,0,17;"), false, 0, 0, false, {}, ""},
        {"PD pointer beyond the P section", Entity(144, "144,1,1,0,17;").pd_pointer(90), false, 0,
         0, false, {}, ""},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.row, kLoops);
        iges_trimsurf_144 trimmed(kUnder, f.scan());
        EXPECT_EQ(trimmed.entity_id(), 144);
        EXPECT_EQ(trimmed.is_Valid(), c.valid);
        // Here the processed mark goes with validity: a 144 refused for its surface is left
        // unmarked, whereas a 142 may be marked and invalid.
        EXPECT_EQ(f.scan().is_processed((kUnder - 1) / 2) != 0, c.valid);
        if (c.valid) {
            EXPECT_EQ(fixtureDE(trimmed.get_surface()), c.surface);
            EXPECT_EQ(fixtureDE(trimmed.get_outer_crv()), c.outerValid ? c.outer : 0);
            // Fatal on a mismatch, because the loop below indexes c.inner by the count the entity
            // reports.
            ASSERT_EQ(trimmed.get_n_inner_crvs(), static_cast<int>(c.inner.size()));
            for (int i = 0; i < trimmed.get_n_inner_crvs(); ++i) {
                EXPECT_EQ(fixtureDE(trimmed.get_inner_crv(i)), c.inner[i]);
                // The boundaries share the trimmed surface's surface.
                EXPECT_TRUE(trimmed.get_inner_crv(i)->get_surface() == trimmed.get_surface());
            }
            // The boundaries in kLoops all name the plane at DE 1, yet one case trims the spline
            // at DE 3. The handles can be equal there only because the trimmed surface hands its
            // own surface down, whatever SPTR says.
            if (c.outerValid) {
                EXPECT_TRUE(trimmed.get_outer_crv()->get_surface() == trimmed.get_surface());
            }
        }
        // Just below the range, just past its end and far outside must each give a null handle.
        // This runs for the invalid entities as well.
        for (int i : {-1, trimmed.get_n_inner_crvs(), 1000})
            EXPECT_FALSE(trimmed.get_inner_crv(i).IsValid());

        EntityWriteSession session;
        EXPECT_EQ(trimmed.write_to_iges_file(session.de(), session.pd()), c.valid ? 1 : 0);
        EXPECT_EQ(lastRecord(session.pdData()), c.written);
    }
}

TEST(TrimmedSurface144, InvalidOuterLeavesNoStaleDENumber)
{
    // The outer boundary at DE 19 is invalid: it is not written, and its DE number as read
    // (19) appears nowhere in the written file.
    Fixture f(Entity(144, "144,1,1,0,19;"), kLoops);
    iges_trimsurf_144 trimmed(kUnder, f.scan());
    ASSERT_TRUE(trimmed.is_Valid());
    EXPECT_FALSE(trimmed.get_outer_crv().IsValid());
    EntityWriteSession session;
    ASSERT_EQ(trimmed.write_to_iges_file(session.de(), session.pd()), 1);
    // The outer flag stays 1 as read while its pointer becomes 0.
    EXPECT_EQ(session.pdData(), "108,0.,0.,1.,0.,0,0.,0.,0.,0.;144,1,1,0,0;");
    // Two D lines for the plane and two for the 144: the invalid boundary left nothing in the
    // file.
    EXPECT_EQ(session.deLines().size(), 4u);
}

TEST(TrimmedSurface144, PlaneIsReadAsTrimmedSurfaceBase)
{
    Fixture f(Entity(144, "144,1,1,0,17;"), kLoops);
    iges_trimsurf_144 trimmed(kUnder, f.scan());
    ASSERT_TRUE(trimmed.is_Valid());
    iges_surfaceHandle plane = trimmed.get_surface();
    ASSERT_TRUE(plane.IsValid());
    EXPECT_EQ(plane->entity_id(), 108);
    EXPECT_TRUE(plane->conv_ok());
    // 1 is the value for physically dependent.
    EXPECT_EQ(plane->getIgesStatus(), 1);
    // The cache must hold this very plane, so that another entity naming DE 1 gets the same object
    // and not a second one.
    EXPECT_TRUE(iges_getCachedEntity(f.scan(), kPlane) == iges_entityHandle(plane.get()));
    // Neither the trimmed surface nor its boundaries enter the cache.
    EXPECT_FALSE(iges_getCachedEntity(f.scan(), kUnder).IsValid());
    EXPECT_FALSE(iges_getCachedEntity(f.scan(), 17).IsValid());

    // An independent plane becomes physically dependent; as a trimmed-surface base it is
    // never refused as a free unbounded plane.
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    // The plane under test is the second entity after the 144 and so sits at DE 19; the 142 before
    // it is at 17.
    Fixture g(Entity(144, "144,19,1,0,17;"),
              {Entity(142, "142,1,1,9,5,2;"), Entity(108, "108,0.,0.,1.,0.,0,0.,0.,0.,0.;")});
    iges_trimsurf_144 other(kUnder, g.scan());
    ASSERT_TRUE(other.is_Valid());
    EXPECT_EQ(other.get_surface()->DE_line(), 19);
    // The switch rises from 0 to 1 as the plane is taken as a base.
    EXPECT_EQ(other.get_surface()->getIgesStatus(), 1);
    EXPECT_TRUE(other.get_surface()->conv_ok());
    EXPECT_FALSE(messages.has(834));
}

TEST(TrimmedSurface144, AbortLeavesItInvalid)
{
    // The abort state is global to the process, so anything left by an earlier test is cleared
    // first.
    iges_testing_resetAbort();
    Fixture f(Entity(144, "144,1,1,0,17;"), kLoops);
    // A callback that returns nonzero asks for the abort.
    iges_set_callback_function([] { return 1; });
    iges_trimsurf_144 trimmed(kUnder, f.scan());
    // Reset before the checks, so that the request does not reach later tests.
    iges_testing_resetAbort();
    EXPECT_FALSE(trimmed.is_Valid());
    EXPECT_FALSE(trimmed.get_surface().IsValid());
    // The read stopped before the boundary at DE 17 was taken up. In contrast to the 142 above,
    // the constructor returns normally and reports the abort through is_Valid().
    EXPECT_EQ(f.scan().is_processed((17 - 1) / 2), 0);
}

/// Reads the entity under test as a T and, when it is valid, writes it in a new write
/// session: the writer's answer in `answer`, the written D lines in `deLines`; false for an
/// entity read invalid.
template <class T>
bool readThenWrite(iges_scan& scan, int& answer, std::vector<std::string>& deLines)
{
    T entity(kUnder, scan);
    // `answer` and `deLines` stay untouched on this path, so callers must look at the result
    // first.
    if (!entity.is_Valid())
        return false;
    EntityWriteSession session;
    answer = entity.write_to_iges_file(session.de(), session.pd());
    // Copied out because the session ends with this function.
    deLines = session.deLines();
    return true;
}

// The bounded surface 143 (over the plane, one boundary of line A at DE 17) and the trimmed
// surface 144 (over the plane, the loop at DE 21) write the subordinate switch they were read
// with.
TEST(BoundedAndTrimmedSurface, WritesSubordinateSwitchAsHeld)
{
    struct SwitchCase {
        // Digits 3 and 4 are the subordinate switch and must come out as they went in. The last
        // pair is written as 01 where 00 was read, and the first pair is kept, as "01030000" to
        // "01030001" shows.
        const char* status;
        const char* written;
    };
    struct SurfaceRow {
        const char* name;
        int type;
        const char* record;
        std::vector<Entity> more;  // the entities after the one under test, from DE 17
        // The two entity classes are tried by one loop through this pointer to the matching
        // readThenWrite instance.
        bool (*readThenWrite)(iges_scan&, int&, std::vector<std::string>&);
        const char* typeField;
        std::vector<SwitchCase> cases;
    };
    const SurfaceRow rows[] = {
        {"bounded 143", 143, "143,0,1,1,17;",
         {Entity(141, "141,0,0,1,1,5,1,0;").status("00010000")}, &readThenWrite<iges_bddsurf_143>,
         "     143",
         {{"00000000", "00000001"}, {"00010000", "00010001"}, {"00020000", "00020001"},
          {"00030000", "00030001"}}},
        {"trimmed 144", 144, "144,1,1,0,21;", kLoops, &readThenWrite<iges_trimsurf_144>,
         "     144",
         {{"00000000", "00000001"}, {"00010000", "00010001"}, {"00020000", "00020001"},
          {"01030000", "01030001"}}},
    };
    for (const SurfaceRow& row : rows) {
        SCOPED_TRACE(row.name);
        for (const SwitchCase& c : row.cases) {
            SCOPED_TRACE(c.status);
            Fixture f(Entity(row.type, row.record).status(c.status), row.more);
            int answer = 0;
            std::vector<std::string> d;
            ASSERT_TRUE(row.readThenWrite(f.scan(), answer, d));
            ASSERT_EQ(answer, 1);
            // Four entities at two lines each: plane, line, boundary and the surface under test.
            // The last one written starts at index 6, which the checks below depend on.
            ASSERT_EQ(d.size(), 8u);
            // A D line has fields of eight characters: the type number is in the first field, and
            // the status is in the ninth, at offset 64.
            EXPECT_EQ(d[6].substr(0, 8), row.typeField);
            EXPECT_EQ(d[6].substr(64, 8), c.written);
        }
    }
}

TEST(TrimmedSurface144, BuiltFromValues)
{
    iges_surfaceHandle plane(new iges_plane_108(0, 0, 1, 0, iges_xform_124Handle(),
                                                iges_curveHandle(), iges_genpoint3Handle(), 0, 1));
    // A boundary with C alone, a unit segment along Y at the given x. It has no surface until the
    // trimmed surface hands one over.
    auto loop = [](double x) {
        iges_crvparsurf_142Handle c(new iges_crvparsurf_142());
        c->set3DCurve(iges_curveHandle(
            new iges_line_110(iges_genpoint3(x, 0, 0), iges_genpoint3(x, 1, 0), nullptr)));
        c->setPreference(2);
        return c;
    };
    const iges_crvparsurf_142Handle c1 = loop(0);
    const iges_crvparsurf_142Handle c2 = loop(1);

    iges_trimsurf_144 trimmed;
    EXPECT_FALSE(trimmed.is_Valid());
    EXPECT_EQ(trimmed.get_n_inner_crvs(), 0);
    trimmed.addLoop(c1, true);
    EXPECT_TRUE(trimmed.is_Valid());
    // Also offered as outer, but that place is taken by c1, so c2 joins the inner boundaries and
    // c1 is not replaced.
    trimmed.addLoop(c2, true);
    EXPECT_TRUE(trimmed.get_outer_crv() == c1);
    EXPECT_EQ(trimmed.get_n_inner_crvs(), 1);
    EXPECT_TRUE(trimmed.get_inner_crv(0) == c2);

    // Set after the loops were added, the surface must still reach the boundaries already held,
    // outer and inner alike.
    trimmed.setGeometry(plane);
    EXPECT_TRUE(trimmed.get_surface() == plane);
    EXPECT_TRUE(c1->get_surface() == plane);
    EXPECT_TRUE(c2->get_surface() == plane);

    EntityWriteSession session;
    ASSERT_EQ(trimmed.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData(),
              "108,0.,0.,1.,0.,0,0.,0.,0.,0.;110,0.,0.,0.,0.,1.,0.;142,1,1,0,3,2;"
              "110,1.,0.,0.,1.,1.,0.;142,1,1,0,7,2;144,1,1,1,5,9;");

    ScannedFixture again(session.fileText());
    // The table is built before the 144 is read, so that members named more than once are shared.
    again.scan().create_entity_table();
    iges_trimsurf_144 second(trimmed.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    ASSERT_TRUE(second.get_outer_crv().IsValid());
    EXPECT_EQ(second.get_outer_crv()->get_3D_curve()->getEndPoint(), iges_genpoint3(0, 1, 0));
    ASSERT_EQ(second.get_n_inner_crvs(), 1);
    EXPECT_EQ(second.get_inner_crv(0)->get_3D_curve()->getEndPoint(), iges_genpoint3(1, 1, 0));

    // Without surface or boundaries every pointer is 0.
    iges_trimsurf_144 bare;
    // A null boundary is accepted and counted: N2 is written as 1 with a pointer of 0. The outer
    // flag is 1 although no outer boundary was given.
    bare.addLoop(iges_crvparsurf_142Handle(), false);
    EntityWriteSession session2;
    ASSERT_EQ(bare.write_to_iges_file(session2.de(), session2.pd()), 1);
    EXPECT_EQ(session2.pdData(), "144,0,1,1,0,0;");
}

TEST(TrimmedSurface144, TransformationReachesSurfaceAndModelSpaceCurves)
{
    Fixture f(Entity(144, "144,1,1,1,17,21;"), kLoops);
    iges_trimsurf_144 trimmed(kUnder, f.scan());
    ASSERT_TRUE(trimmed.is_Valid());
    // The last value is element (2,3), a shift of 4 along Z.
    trimmed.setTransform(matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 4}));
    trimmed.apply();
    EXPECT_FALSE(trimmed.get_xform().IsValid());
    const iges_surfaceHandle plane = trimmed.get_surface();
    ASSERT_TRUE(plane->get_xform().IsValid());
    // The surface is shared with both boundaries but moved once. Had each boundary passed the
    // shift on to it as well, this would be more than 4.
    EXPECT_EQ(plane->get_xform()->getElement(2, 3), 4.0);
    const iges_crvparsurf_142Handle outer = trimmed.get_outer_crv();
    ASSERT_TRUE(outer->get_3D_curve()->get_xform().IsValid());
    EXPECT_EQ(outer->get_3D_curve()->get_xform()->getElement(2, 3), 4.0);
    EXPECT_FALSE(outer->get_2D_curve()->get_xform().IsValid());
    const iges_curveHandle inner = trimmed.get_inner_crv(0)->get_3D_curve();
    ASSERT_TRUE(inner->get_xform().IsValid());
    EXPECT_EQ(inner->get_xform()->getElement(2, 3), 4.0);

    trimmed.setTransform(matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 4}));
    trimmed.apply(*matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 0.5));
    // The scale acts on the shift still held: 4 * 0.5 = 2.
    EXPECT_EQ(trimmed.get_xform()->getElement(2, 3), 2.0);
}

TEST(TrimmedSurface144, CopyAndRoundTrip)
{
    Fixture f(Entity(144, "144,3,1,2,17,21,23;").label("FACE").level(7), kLoops);
    iges_trimsurf_144 first(kUnder, f.scan());
    ASSERT_TRUE(first.is_Valid());

    iges_entityHandle copied = first.copy();
    auto* copy = dynamic_cast<iges_trimsurf_144*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->is_Valid());
    EXPECT_EQ(copy->level(), 7);
    EXPECT_TRUE(copy->get_surface() == first.get_surface());
    EXPECT_TRUE(copy->get_outer_crv() == first.get_outer_crv());
    ASSERT_EQ(copy->get_n_inner_crvs(), 2);
    EXPECT_TRUE(copy->get_inner_crv(1) == first.get_inner_crv(1));

    EntityWriteSession session;
    ASSERT_EQ(first.write_to_iges_file(session.de(), session.pd()), 1);
    ScannedFixture again(session.fileText());
    again.scan().create_entity_table();
    iges_trimsurf_144 second(first.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    // The label field is eight characters wide and filled from the left, so "FACE" reads back with
    // four blanks in front.
    EXPECT_STREQ(second.GetLabel(), "    FACE");
    EXPECT_EQ(second.level(), 7);
    EXPECT_EQ(second.get_surface()->entity_id(), 128);
    ASSERT_EQ(second.get_n_inner_crvs(), 2);
    ASSERT_TRUE(second.get_outer_crv().IsValid());
    EXPECT_EQ(second.get_outer_crv()->getPreference(), 2);
    EXPECT_EQ(second.get_outer_crv()->get_2D_curve()->getEndPoint(), iges_genpoint3(0.5, 0.5, 0));
    // The inner boundaries keep their order: the first comes from DE 21, which has C only, the
    // second from DE 23, which has B only.
    EXPECT_FALSE(second.get_inner_crv(0)->get_2D_curve().IsValid());
    EXPECT_FALSE(second.get_inner_crv(1)->get_3D_curve().IsValid());

    EntityWriteSession session2;
    ASSERT_EQ(second.write_to_iges_file(session2.de(), session2.pd()), 1);
    // Equal text covers the numbering and order of the entities as well as their values.
    EXPECT_EQ(session2.fileText(), session.fileText());
}

TEST(TrimmedSurface144, ReadDriverTakesTheMembersOfTrimmedSurfaces)
{
    // The read options are global; this object puts them back when the test ends.
    kiges_test::ScopedReadOptions options;
    iges_options::set_ir_read_TrimSurf(1);
    iges_options::set_ir_read_FreeSurf(1);
    iges_options::set_ir_read_FreeCrv(1);
    iges_options::set_ir_read_Wires(1);
    // Points are switched off, which is why the free point at DE 11 is absent from the result.
    iges_options::set_ir_read_FreePoint(0);
    // Independent members: the plane, line A and line P that the 144 uses are not handed out
    // again; the B-spline surface, line B and the arc are free.
    IgesFileBuilder b;
    // Independent status is what makes a member a candidate to be handed out by itself. Line P
    // keeps its dependent status regardless.
    addMembers(b, "00000000");
    b.entity(Entity(144, "144,1,1,0,17;"));
    b.entity(kLoops[0]);
    kiges_test::ScannedText text(b.str());
    ASSERT_EQ(text.checkAndScan(), 1);
    int roots = 0;
    ZEMODynamicArray<iges_entityHandle> out;
    ASSERT_EQ(iges_readEntities(text.scan(), roots, out), 1);
    std::vector<int> des;
    for (int i = 0; i < out.Count(); ++i)
        des.push_back(out[i]->DE_line());
    // The order is by kind and not by DE number: the trimmed surface first, then the free surface,
    // then the curves. The plane, line A, line P and the boundary at DE 17 belong to the 144 and
    // do not appear.
    EXPECT_EQ(des, (std::vector<int>{kUnder, kSpline, kLineB, kArc}));
    EXPECT_EQ(roots, 4);
}

// ---- Real samples ------------------------------------------------------------------------------

std::string fileText(const std::string& path)
{
    // Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an
    // empty text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// One generation of a read and write: every 144 of `des` read from `scan`; the valid ones
/// written in order into `session`.
std::vector<iges_trimsurf_144Handle> readAndWrite(iges_scan& scan, const std::vector<int>& des,
                                                  EntityWriteSession& session)
{
    scan.create_entity_table();
    std::vector<iges_trimsurf_144Handle> written;
    for (int de : des) {
        iges_trimsurf_144Handle t(new iges_trimsurf_144(de, scan));
        // An invalid entity is passed over without a write, so the result can be shorter than
        // `des`. The DE numbers of the entities returned are those in the session's text.
        if (t->is_Valid() && t->write_to_iges_file(session.de(), session.pd()) == 1)
            written.push_back(t);
    }
    return written;
}

std::vector<int> writtenDEs(const std::vector<iges_trimsurf_144Handle>& entities)
{
    // To be called after readAndWrite has written the entities, so that the numbers fit the new
    // file and not the one they were read from.
    std::vector<int> des;
    for (const iges_trimsurf_144Handle& t : entities)
        des.push_back(t->DE_line());
    return des;
}

TEST(TrimmedSurface144, SamplesReadAndWriteBack)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    int read = 0;
    for (const std::string& path : kiges_test::sample_files()) {
        ScannedFixture file(fileText(path));
        if (!file.ok())
            continue;
        std::vector<int> entries;
        // The scan counts entities from 0, so index i lies at DE 2 * i + 1.
        for (int i = 0; i < file.scan().get_no_of_entities(); ++i)
            if (file.scan().get_entity_type(i) == 144)
                entries.push_back(2 * i + 1);
        if (entries.empty())
            continue;
        SCOPED_TRACE(path);

        // Every valid 144 is written and reads back as valid with the same boundaries. The
        // second and third generations are the same text (the first may differ from the
        // second: a value printed as "-0." reads back as 0).
        EntityWriteSession first;
        const std::vector<iges_trimsurf_144Handle> a = readAndWrite(file.scan(), entries, first);
        read += static_cast<int>(a.size());
        ScannedFixture fileA(first.fileText());
        ASSERT_TRUE(fileA.ok());
        EntityWriteSession second;
        const std::vector<iges_trimsurf_144Handle> b =
            readAndWrite(fileA.scan(), writtenDEs(a), second);
        // Fatal on a mismatch: the comparison below walks both vectors with one index. Equal sizes
        // also mean that nothing valid in the first generation was refused in the second.
        ASSERT_EQ(b.size(), a.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(b[i]->get_n_inner_crvs(), a[i]->get_n_inner_crvs());
            EXPECT_EQ(b[i]->get_outer_crv().IsValid(), a[i]->get_outer_crv().IsValid());
            EXPECT_EQ(b[i]->get_surface()->entity_id(), a[i]->get_surface()->entity_id());
        }
        ScannedFixture fileB(second.fileText());
        ASSERT_TRUE(fileB.ok());
        EntityWriteSession third;
        const std::vector<iges_trimsurf_144Handle> c =
            readAndWrite(fileB.scan(), writtenDEs(b), third);
        EXPECT_EQ(c.size(), b.size());
        EXPECT_EQ(third.fileText(), second.fileText());
    }
    // If no sample gave a valid 144, the checks above compared nothing, so the test reports itself
    // skipped instead of passed.
    if (read == 0)
        GTEST_SKIP() << "no 144 of the samples reads as valid yet";
}

} // namespace
