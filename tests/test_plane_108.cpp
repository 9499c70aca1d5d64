// Plane entity 108: reading (bounded and unbounded planes, the bound option and message 834,
// damaged records), the trimmed-surface-base mode, the bounding curve taking the plane's
// transformation, transformation, copies, the point test, writing, round trips, the registry
// row and the planes of the real samples.
#include "iges_plane_108.h"

#include "Hb_ErrMgr.h"
#include "curve_fixture.h"
#include "entity_fixture.h"
#include "iges_color_314.h"
#include "iges_entity_registry.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_line_110.h"
#include "iges_options.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "message_recorder.h"
#include "samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::matrix;

// Parameter data of a 124 matrix in row order: the rows are (1,0,0,5), (0,1,0,0) and (0,0,1,0), so
// it moves by 5 along x and turns nothing. Read back, the 5 is element (0, 3).
const std::string kShift = "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;";

/// Sets ir_read_UnboundPlnBnd for the life of the object.
class ScopedPlaneBound {
public:
    // The old value is taken in the initialiser list, before the body overwrites it. The option is
    // global state, so a plane has to be constructed while this object lives for the value to
    // count.
    explicit ScopedPlaneBound(double value) : m_old(iges_options::get_ir_read_UnboundPlnBnd())
    {
        iges_options::set_ir_read_UnboundPlnBnd(value);
    }
    // Runs as well when an ASSERT leaves the test early, so one failing test does not change the
    // option for the tests after it.
    ~ScopedPlaneBound() { iges_options::set_ir_read_UnboundPlnBnd(m_old); }
    // Not copyable: a second object would put the old value back while the first one is still in
    // use.
    ScopedPlaneBound(const ScopedPlaneBound&) = delete;
    ScopedPlaneBound& operator=(const ScopedPlaneBound&) = delete;

private:
    double m_old;
};

// Answers the four results of getBounds in argument order. They are compared as {0, extent, 0,
// extent}, so the maxima sit at indices 1 and 3. The surface is not const because getBounds is
// called on it directly.
std::vector<double> bounds(iges_surface& s)
{
    // Filled with -1, a value no test expects, so an output that getBounds leaves untouched shows
    // up as a difference.
    std::vector<double> b(4, -1.0);
    s.getBounds(&b[0], &b[1], &b[2], &b[3]);
    return b;
}

// ---- Reading
// -------------------------------------------------------------------------------------

// The fixture: DE 1 a line, DE 3 a point (not a curve), DE 5 a transformation, DE 7 a colour
// definition; the plane under test is DE 9.
constexpr int kLineDE = 1;

// One plane record and what reading it must give. The row holds only what differs between cases;
// the transformation and the colour are added in the loop, alike for each case.
struct ReadCase {
    const char* name;
    Entity row;
    double option; // ir_read_UnboundPlnBnd
    bool valid;
    bool bounded;
    // Compared only when the plane is valid. It is 1 for a bounded plane or a pointer that leads
    // to no curve, and the option's value for an unbounded plane: 50 gives 0 to 50, and 0 gives an
    // empty range.
    double extent; // u and v maximum of getBounds
    bool message834;
};

// Runs each record through the reading constructor and checks the plane, the recorded messages and
// the processed marks of the scan together, since a refusal must show in all three.
TEST(Plane108, ReadsBoundedAndUnboundedPlanes)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    const std::string dependent = "00010000";
    // Form 1 or -1 makes the plane follow its pointer; form 0 ignores it. A pointer of 0 under
    // form 1 counts as unbounded, while 3, 99 and -1 lead to no curve and still give a valid
    // plane. An unbounded plane is refused with message 834 unless the option is positive or the
    // status says physically dependent (01 in the third and fourth digits); 02 does not help. An
    // unreadable record is refused without that message.
    const ReadCase cases[] = {
        {"bounded", Entity(108, "108,0.,0.,1.,2.,1,3.,4.,5.,0.5;").form(1), 0.0, true, true, 1.0,
         false},
        {"bounded hole (form -1)", Entity(108, "108,0.,0.,1.,2.,1,3.,4.,5.,0.5;").form(-1), 0.0,
         true, true, 1.0, false},
        {"form 0 with a pointer is unbounded",
         Entity(108, "108,0.,0.,1.,2.,1,3.,4.,5.,0.5;").status(dependent), 0.0, true, false, 0.0,
         false},
        {"form 1 without a pointer is refused",
         Entity(108, "108,0.,0.,1.,2.,0,3.,4.,5.,0.5;").form(1), 0.0, false, false, 0.0, true},
        {"free unbounded plane is refused", Entity(108, "108,0.,0.,1.,2.,0,3.,4.,5.,0.5;"), 0.0,
         false, false, 0.0, true},
        {"negative bound option refuses", Entity(108, "108,0.,0.,1.,2.,0,3.,4.,5.,0.5;"), -5.0,
         false, false, 0.0, true},
        {"free unbounded plane with the bound option",
         Entity(108, "108,0.,0.,1.,2.,0,3.,4.,5.,0.5;"), 50.0, true, false, 50.0, false},
        {"dependent unbounded plane",
         Entity(108, "108,0.,0.,1.,2.,0,3.,4.,5.,0.5;").status(dependent), 0.0, true, false, 0.0,
         false},
        {"logically dependent is still free",
         Entity(108, "108,0.,0.,1.,2.,0,3.,4.,5.,0.5;").status("00020000"), 0.0, false, false, 0.0,
         true},
        {"pointer to a point", Entity(108, "108,0.,0.,1.,2.,3,3.,4.,5.,0.5;").form(1), 0.0, true,
         false, 1.0, false},
        {"pointer beyond the D section", Entity(108, "108,0.,0.,1.,2.,99,3.,4.,5.,0.5;").form(1),
         0.0, true, false, 1.0, false},
        {"negative pointer", Entity(108, "108,0.,0.,1.,2.,-1,3.,4.,5.,0.5;").form(1), 0.0, true,
         false, 1.0, false},
        {"record cannot be opened",
         Entity(108, "108,0.,0.,1.,2.,1,3.,4.,5.,0.5;").form(1).pd_pointer(99), 0.0, false, false,
         0.0, false},
        {"no record delimiter", Entity(108, "108,0.,0.,1.,2.,1,3.,4.,5.,0.5").form(1), 0.0, false,
         false, 0.0, false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the plane is constructed, because the decision to refuse falls in the
        // constructor.
        ScopedPlaneBound option(c.option);
        IgesFileBuilder b;
        // The order of these calls fixes the DE numbers. An entity takes two directory lines, so
        // the four fixtures get 1, 3, 5 and 7, and the pointers in the table rely on that.
        b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
        b.entity(116, "116,1.,1.,1.;");
        b.entity(124, kShift);
        b.entity(314, "314,0.,0.,100.,4HBlue;");
        // The row is copied because the table is const. A negative colour value is a pointer to a
        // definition, so -7 names the entity at DE 7, whereas the transformation is given as a
        // plain 5.
        const int de = b.entity(Entity(c.row).transformation(5).colour(-7));
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        file.scan().create_entity_table();
        // The recorder is shared by all the cases; without this, message 834 from an earlier row
        // would still be found in a later one.
        messages.clear();

        iges_plane_108 plane(de, file.scan());
        EXPECT_EQ(plane.entity_id(), 108);
        EXPECT_EQ(plane.is_Valid(), c.valid);
        // Processed marks are kept by entity index, not by DE number: DE 9 is index (9 - 1) / 2 =
        // 4. A refused plane leaves its entry unmarked.
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2) != 0, c.valid);
        EXPECT_EQ(plane.is_bounded(), c.bounded);
        EXPECT_EQ(plane.bounding_curve().IsValid(), c.bounded);
        EXPECT_EQ(messages.has(834), c.message834);
        if (c.message834) {
            EXPECT_EQ(messages.last(834)->text,
                      "Entity #108 (DE: " + std::to_string(de) +
                          ") Free unbounded plane surface is not supported. Ignored.");
        }
        // A refused plane holds neither transformation nor colour, nor its display symbol.
        EXPECT_EQ(plane.get_xform().IsValid(), c.valid);
        EXPECT_EQ(plane.get_colorEnt().IsValid(), c.valid);
        if (c.valid) {
            EXPECT_EQ(plane.get_A(), 0.0);
            EXPECT_EQ(plane.get_B(), 0.0);
            EXPECT_EQ(plane.get_C(), 1.0);
            EXPECT_EQ(plane.get_D(), 2.0);
            EXPECT_EQ(plane.get_location(1), 3.0);
            EXPECT_EQ(plane.get_location(2), 4.0);
            EXPECT_EQ(plane.get_location(3), 5.0);
            EXPECT_EQ(plane.get_size(), 0.5);
            // Exact comparison is right here, since the extents are set values and not computed
            // ones.
            EXPECT_EQ(bounds(plane), (std::vector<double>{0.0, c.extent, 0.0, c.extent}));
        } else if (c.message834) {
            // After a refusal with message 834 the display symbol reads as zeros although the
            // record holds 3, 4, 5 and 0.5. The unreadable records are left out of this check.
            EXPECT_EQ(plane.get_location(1), 0.0);
            EXPECT_EQ(plane.get_location(3), 0.0);
            EXPECT_EQ(plane.get_size(), 0.0);
        }
        // The curve is read only when the plane follows its pointer.
        EXPECT_EQ(file.scan().is_processed((kLineDE - 1) / 2) != 0, c.bounded);
    }
}

// The record ends right after the curve pointer, so the location and the size are absent. They
// must read as 0 without making the record invalid, and the pointer before them must still be
// followed.
TEST(Plane108, AbsentParametersReadAsZero)
{
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    const int de = b.entity(Entity(108, "108,1.,0.,0.,5.,1;").form(1));
    ScannedFixture file(b);
    iges_plane_108 plane(de, file.scan());
    ASSERT_TRUE(plane.is_Valid());
    EXPECT_TRUE(plane.is_bounded());
    EXPECT_EQ(plane.get_location(1), 0.0);
    EXPECT_EQ(plane.get_location(2), 0.0);
    EXPECT_EQ(plane.get_location(3), 0.0);
    EXPECT_EQ(plane.get_size(), 0.0);
}

// A plane with a transformation of its own and a bounding curve without one: after reading, the
// shift of 5 must sit on the plane alone. If the curve took it in too, a consumer placing the
// curve by the plane's matrix would move it by 10.
TEST(Plane108, BoundingCurveStaysInThePlanesSpace)
{
    IgesFileBuilder b;
    const int lineDE = b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    const int xformDE = b.entity(124, kShift);
    const int de =
        b.entity(Entity(108, "108,0.,0.,1.,0.,1,0.,0.,0.,0.;").form(1).transformation(xformDE));
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_plane_108 plane(de, file.scan());
    ASSERT_TRUE(plane.is_Valid());
    ASSERT_TRUE(plane.get_xform().IsValid());
    EXPECT_EQ(plane.get_xform()->getElement(0, 3), 5.0);
    // The plane's matrix places its curve; the curve does not take it in as well.
    iges_curveHandle curve = plane.bounding_curve();
    // Stops the test before the handle is dereferenced below.
    ASSERT_TRUE(curve.IsValid());
    EXPECT_FALSE(curve->get_xform().IsValid());
    // The curve is the one the entity cache holds for its entry.
    EXPECT_TRUE(iges_readCurve(lineDE, file.scan()) == curve);
}

// With true as the third constructor argument the plane serves only as the base of a trimmed
// surface. It is then read without its curve, and an unbounded plane is accepted even though it is
// free and the option is 0.
TEST(Plane108, ReadsAsTrimmedSurfaceBase)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    ScopedPlaneBound option(0.0);
    IgesFileBuilder b;
    const int lineDE = b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    const int xformDE = b.entity(124, kShift);
    const int bounded =
        b.entity(Entity(108, "108,0.,1.,0.,2.,1,0.,0.,0.,0.;").form(1).transformation(xformDE));
    const int unbounded = b.entity(108, "108,0.,1.,0.,2.,0,0.,0.,0.,0.;");
    // The parameter pointer 99 lies past the few records of this file, so the record cannot be
    // opened. The trimmed-base mode does not excuse that.
    const int damaged = b.entity(Entity(108, "108,0.,1.,0.,2.,0,0.,0.,0.,0.;").pd_pointer(99));
    ScannedFixture file(b);
    file.scan().create_entity_table();

    // Both planes must come out the same, unbounded with bounds 0 to 1, although the first has
    // form 1 and a valid curve pointer. The 1 does not come from the option, which is 0 here.
    for (int de : {bounded, unbounded}) {
        SCOPED_TRACE(de);
        iges_plane_108 plane(de, file.scan(), true);
        ASSERT_TRUE(plane.is_Valid());
        EXPECT_FALSE(plane.is_bounded());
        EXPECT_TRUE(plane.conv_ok());
        EXPECT_EQ(plane.get_B(), 1.0);
        EXPECT_EQ(bounds(plane), (std::vector<double>{0.0, 1.0, 0.0, 1.0}));
    }
    // The unbounded record is of the kind that raises 834 in a normal read, so its absence shows
    // that the check was skipped.
    EXPECT_FALSE(messages.has(834));
    // The bounding curve was neither read nor transformed.
    EXPECT_EQ(file.scan().is_processed((lineDE - 1) / 2), 0);
    // This call reads the line itself, so the check of the processed mark has to come before it.
    EXPECT_FALSE(iges_readCurve(lineDE, file.scan())->get_xform().IsValid());

    iges_plane_108 broken(damaged, file.scan(), true);
    EXPECT_FALSE(broken.is_Valid());
    EXPECT_FALSE(broken.conv_ok());

    // The factory of trimmed-surface bases reads through this mode.
    iges_surfaceHandle base = iges_readTrimBasePlane(unbounded, file.scan());
    ASSERT_TRUE(base.IsValid());
    EXPECT_TRUE(base->is_Valid());
    EXPECT_TRUE(base->conv_ok());
    EXPECT_FALSE(messages.has(834));
}

// ---- Values, transformation and copies --------------------------------------------------------

TEST(Plane108, DefaultAndFromValues)
{
    // A plane without values is invalid, yet its getters must still answer, with zeros.
    const iges_plane_108 none;
    EXPECT_FALSE(none.is_Valid());
    EXPECT_FALSE(none.is_bounded());
    EXPECT_EQ(none.get_A(), 0.0);
    EXPECT_EQ(none.get_D(), 0.0);
    EXPECT_EQ(none.get_location(2), 0.0);
    EXPECT_EQ(none.get_size(), 0.0);
    // A second object, because bounds() needs one that is not const. Invalid as it is, a default
    // plane still has the extent 1.
    iges_plane_108 defaults;
    EXPECT_EQ(bounds(defaults), (std::vector<double>{0.0, 1.0, 0.0, 1.0}));

    iges_curveHandle line(
        new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0), nullptr));
    iges_xform_124Handle x = matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0});
    // The arguments are A, B, C, D, the transformation, the bounding curve, the display location,
    // the display size and the extent. A plane built this way is valid at once and has form 0 even
    // with a curve; a writer wanting another form must call set_form.
    iges_plane_108 plane(1, 2, 3, 4, x, line, iges_genpoint3Handle(new iges_genpoint3(5, 6, 7)),
                         0.25, 8.0);
    EXPECT_TRUE(plane.is_Valid());
    EXPECT_EQ(plane.form(), 0);
    // Handles compare equal when they hold the same object, so the plane keeps the given matrix
    // and curve and does not clone them.
    EXPECT_TRUE(plane.get_xform() == x);
    EXPECT_TRUE(plane.bounding_curve() == line);
    EXPECT_EQ(plane.get_location(1), 5.0);
    EXPECT_EQ(plane.get_location(3), 7.0);
    EXPECT_EQ(plane.get_size(), 0.25);
    EXPECT_EQ(bounds(plane), (std::vector<double>{0.0, 8.0, 0.0, 8.0}));
    // An empty handle takes the curve away, and is_bounded() follows that.
    plane.setBoundingCurve(iges_curveHandle());
    EXPECT_FALSE(plane.is_bounded());

    // An empty location handle must read as 0, not as the unset value -11111 that a default point
    // carries.
    iges_plane_108 bare(0, 0, 1, 0, iges_xform_124Handle(), iges_curveHandle(),
                        iges_genpoint3Handle(), 0.0, 1.0);
    EXPECT_EQ(bare.get_location(1), 0.0);
}

// Location indices run from 1 to 3. The values tried are the neighbours at both ends and a
// negative one; each must answer 0 and add one report instead of stopping the program.
TEST(Plane108, LocationIndexOutOfRangeReportsAnAssertion)
{
    // The reports are global to the process. They are cleared first so that the count of 3 is this
    // test's own, and again at the end so that later tests do not see them.
    Hb_ErrMgr::clearAssertionReports();
    const iges_plane_108 plane;
    for (int i : {0, 4, -1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plane.get_location(i), 0.0);
    }
    const std::vector<Hb_AssertReport>& reports = Hb_ErrMgr::assertionReports();
    ASSERT_EQ(reports.size(), 3u);
    // The source name and the line are fixed values of the report, not taken from where the header
    // stands now, so editing the header must not change them.
    EXPECT_EQ(reports[0].source, "include\\iges_plane_108");
    EXPECT_EQ(reports[0].line, 88);
    Hb_ErrMgr::clearAssertionReports();
}

// The plane is 2z = 2, that is z = 1. The point 1.004 is 0.004 away and has the residual 2z - 2 =
// 0.008, and it is accepted; 1.006, with 0.006 and 0.012, is not. The same holds below the plane.
// As A and B are 0, the x and y of the points play no part.
TEST(Plane108, PointOnPlane)
{
    const iges_plane_108 plane(0, 0, 2, 2, iges_xform_124Handle(), iges_curveHandle(),
                               iges_genpoint3Handle(), 0, 1);
    const struct {
        double z;
        bool on;
    } cases[] = {{1.0, true}, {1.004, true}, {1.006, false}, {0.996, true}, {0.994, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        EXPECT_EQ(plane.isPointOnPlane(iges_genpoint3(7, -3, c.z)), c.on);
    }
}

// The scale of a matrix goes into the coefficients and the rest into the plane's transformation.
// The three matrices are applied to one plane in turn, so each check builds on the state left by
// the one before.
TEST(Plane108, TakesATransformation)
{
    iges_curveHandle line(
        new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0), nullptr));
    iges_plane_108 plane(1, 2, 4, 5, iges_xform_124Handle(), line,
                         iges_genpoint3Handle(new iges_genpoint3(1, 1, 1)), 3, 10);
    // A shift of 3 along x with scale 2.
    iges_xform_124Handle m = matrix({1, 0, 0, 3, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0);
    plane.apply(*m);
    ASSERT_TRUE(plane.get_xform().IsValid());
    // The plane had no transformation and takes a matrix of its own with the scale set to 1.
    // Sharing the caller's object would keep its scale of 2 and count it twice.
    EXPECT_FALSE(plane.get_xform() == m);
    EXPECT_EQ(plane.get_xform()->getScale(), 1.0);
    EXPECT_EQ(plane.get_xform()->getElement(0, 3), 3.0);
    // Scale 2 halves A, B and C; D, the display symbol, the bound and the curve stay.
    EXPECT_EQ(plane.get_A(), 0.5);
    EXPECT_EQ(plane.get_B(), 1.0);
    EXPECT_EQ(plane.get_C(), 2.0);
    // Points grow by 2 while A, B and C are halved, so Ax + By + Cz keeps its value and D need not
    // change.
    EXPECT_EQ(plane.get_D(), 5.0);
    EXPECT_EQ(plane.get_location(1), 1.0);
    EXPECT_EQ(plane.get_size(), 3.0);
    EXPECT_EQ(bounds(plane)[1], 10.0);
    // The bounding curve shares the plane's space: it takes the scale only.
    EXPECT_EQ(line->getEndPoint().x(), 2.0);

    // With a transformation of its own the matrix is composed into it.
    plane.apply(*matrix({1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0}));
    // The shifts add up: 3 + 10 = 13. The second matrix does not replace the first, and as it
    // scales nothing, A stays 0.5.
    EXPECT_EQ(plane.get_xform()->getElement(0, 3), 13.0);
    EXPECT_EQ(plane.get_A(), 0.5);

    // A scale of 0 leaves the coefficients (no division by zero).
    plane.apply(*matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 0.0));
    EXPECT_EQ(plane.get_A(), 0.5);
    EXPECT_EQ(plane.get_C(), 2.0);

    // The plane x = 5 becomes 0.5 x = 5.
    iges_plane_108 x5(1, 0, 0, 5, iges_xform_124Handle(), iges_curveHandle(),
                      iges_genpoint3Handle(), 0, 1);
    // A point at x = 5 moves to x = 10, and 0.5 * 10 is still 5.
    x5.apply(*matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0));
    EXPECT_EQ(x5.get_A(), 0.5);
    EXPECT_EQ(x5.get_D(), 5.0);
}

// A copy is an object of its own, but its curve, transformation and colour are the same objects as
// the original's. A change made through one of these handles is therefore seen by both planes.
TEST(Plane108, CopiesShareCurveAndTransformation)
{
    iges_curveHandle line(
        new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0), nullptr));
    iges_plane_108Handle plane(
        new iges_plane_108(0, 0, 1, 2, matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}), line,
                           iges_genpoint3Handle(new iges_genpoint3(1, 2, 3)), 0.5, 4));
    plane->SetLabel("FLOOR");
    plane->set_form(1);
    plane->setColorEnt(iges_color_314Handle(new iges_color_314()));
    iges_entityHandle copied = plane->copy();
    // copy() answers a handle to the base entity, so the cast is needed to reach the plane's own
    // members. The pointer owns nothing; the handle keeps the copy alive.
    auto* copy = dynamic_cast<iges_plane_108*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->is_Valid());
    EXPECT_STREQ(copy->GetLabel(), "FLOOR");
    EXPECT_EQ(copy->form(), 1);
    EXPECT_TRUE(copy->bounding_curve() == line);
    EXPECT_TRUE(copy->get_xform() == plane->get_xform());
    EXPECT_TRUE(copy->get_colorEnt() == plane->get_colorEnt());
    EXPECT_EQ(copy->get_D(), 2.0);
    EXPECT_EQ(copy->get_location(2), 2.0);
    EXPECT_EQ(copy->get_size(), 0.5);
    EXPECT_EQ(bounds(*copy)[3], 4.0);
}

// ---- Writing ---------------------------------------------------------------------------------

TEST(Plane108, Writes)
{
    {
        // The session lives in a block of its own, so that the write is over before the last part
        // tries to write without one.
        EntityWriteSession session;
        iges_plane_108 unbounded(0, 0, 1, 2.5, iges_xform_124Handle(), iges_curveHandle(),
                                 iges_genpoint3Handle(new iges_genpoint3(1, 2, 3)), 0.5, 1);
        EXPECT_EQ(unbounded.write_to_iges_file(session.de(), session.pd()), 1);
        EXPECT_EQ(session.pdData(), "108,0.,0.,1.,2.5,0,1.,2.,3.,0.5;");
        // Writing the same plane again answers success but adds nothing: the directory keeps its
        // two lines.
        EXPECT_EQ(unbounded.write_to_iges_file(session.de(), session.pd()), 1);
        EXPECT_EQ(session.deLines().size(), 2u);

        // The bounding curve first, named by its new DE number; the form is written as held.
        iges_curveHandle line(
            new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0), nullptr));
        iges_plane_108 bounded(1, 0, 0, 0, iges_xform_124Handle(), line, iges_genpoint3Handle(), 0,
                               1);
        bounded.set_form(-1);
        EXPECT_EQ(bounded.write_to_iges_file(session.de(), session.pd()), 1);
        const std::vector<std::string> d = session.deLines();
        // Two lines for the first plane, two for the bounding line and two for the bounded plane.
        // The curve starts at index 2, which is DE 3, and the plane at index 4, which is DE 5.
        ASSERT_EQ(d.size(), 6u);
        EXPECT_EQ(d[2].substr(0, 8), "     110");
        EXPECT_EQ(d[4].substr(0, 8), "     108");
        // The form number stands in columns 33 to 40 of an entry's second directory line,
        // right-aligned.
        EXPECT_EQ(d[5].substr(32, 8), "      -1");
        EXPECT_EQ(line->DE_line(), 3);
        const std::string data = session.pdData();
        // The fifth value after the entity number is the curve pointer, here the 3 that the line
        // has just been given. The empty location is written as zeros.
        EXPECT_NE(data.find("108,1.,0.,0.,0.,3,0.,0.,0.,0.;"), std::string::npos) << data;

        // An invalid bounding curve is not written and is named 0.
        iges_curveHandle broken(new iges_line_110());
        iges_plane_108 withBroken(1, 0, 0, 0, iges_xform_124Handle(), broken,
                                  iges_genpoint3Handle(), 0, 1);
        EXPECT_EQ(withBroken.write_to_iges_file(session.de(), session.pd()), 1);
        EXPECT_NE(session.pdData().find("108,1.,0.,0.,0.,0,0.,0.,0.,0.;"), std::string::npos);

        iges_plane_108 invalid;
        EXPECT_EQ(invalid.write_to_iges_file(session.de(), session.pd()), 0);
        // Only the plane with the broken curve added lines, 6 + 2 = 8. Neither the broken curve
        // nor the invalid plane left a partial entry.
        EXPECT_EQ(session.deLines().size(), 8u);
    }

    FILE* de = std::tmpfile();
    FILE* pd = std::tmpfile();
    iges_plane_108 unwritten(0, 0, 1, 0, iges_xform_124Handle(), iges_curveHandle(),
                             iges_genpoint3Handle(), 0, 1);
    // The plane is valid and both streams are open, so the 0 comes from the missing write session
    // alone.
    EXPECT_EQ(unwritten.write_to_iges_file(de, pd), 0); // no write under way
    std::fclose(de);
    std::fclose(pd);
}

/// Every value of a plane, the bounding curve's end points included.
std::vector<double> valuesOf(const iges_plane_108& p)
{
    // The order is fixed, since two results are compared index by index. Form and flags are stored
    // as numbers so that one vector holds everything.
    std::vector<double> v = {p.get_A(),
                             p.get_B(),
                             p.get_C(),
                             p.get_D(),
                             p.get_location(1),
                             p.get_location(2),
                             p.get_location(3),
                             p.get_size(),
                             double(p.form()),
                             double(p.is_bounded()),
                             double(p.get_xform().IsValid())};
    // A bounded plane gives 11 + 7 = 18 values, an unbounded one 11, so a curve lost on the way
    // already shows in the length.
    if (p.is_bounded()) {
        v.push_back(p.bounding_curve()->entity_id());
        for (const iges_genpoint3& e :
             {p.bounding_curve()->getStartPoint(), p.bounding_curve()->getEndPoint()}) {
            v.push_back(e.x());
            v.push_back(e.y());
            v.push_back(e.z());
        }
    }
    return v;
}

/// The values agree to the precision of the written reals (14 decimals).
void expectSameValues(const std::vector<double>& a, const std::vector<double>& b)
{
    // A fatal failure here returns from this helper only, not from the calling test; it keeps the
    // loop from indexing past the shorter vector.
    ASSERT_EQ(a.size(), b.size());
    // The margin is relative above 1 and absolute below: a value of -150 may differ by 1.5e-11, a
    // value of 0.001 by 1e-13.
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 1e-13 * std::max(1.0, std::fabs(a[i]))) << i;
}

/// Writes `plane` in a write of its own and reads the written file back into `again`;
/// answers the parameter data written.
std::string writeAndReadBack(iges_plane_108& plane, std::unique_ptr<ScannedFixture>& file,
                             std::unique_ptr<iges_plane_108>& again)
{
    EntityWriteSession session;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void.
    EXPECT_EQ(plane.write_to_iges_file(session.de(), session.pd()), 1);
    // The text is taken while the session still exists. The scanned file goes to the caller, who
    // keeps it for as long as the plane read from it.
    file.reset(new ScannedFixture(session.fileText()));
    file->scan().create_entity_table();
    // DE_line() names the entry in the new file only after the write above, so the read has to
    // follow it.
    again.reset(new iges_plane_108(plane.DE_line(), file->scan()));
    return session.pdData();
}

// Every optional part is set: form, transformation, colour, level, label and status. The fixtures
// take DE 1, 3 and 5, which the plane names as 1, 3 and -5.
TEST(Plane108, RoundTripKeepsEveryField)
{
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,10.,0.,0.;");
    b.entity(124, "124,0.,-1.,0.,2.5,1.,0.,0.,0.,0.,0.,1.,-7.;");
    b.entity(314, "314,100.,65.,0.,6HOrange;");
    // The record mixes number styles on purpose: -1.5D2 is a double precision exponent and reads
    // as -150, and 1.E-3 is 0.001. The writer may choose another spelling, but the values must be
    // equal.
    const int de = b.entity(Entity(108, "108,0.6,0.8,0.,-1.5D2,1,0.125,-2.,1.E-3,7.5;")
                                .form(1)
                                .transformation(3)
                                .colour(-5)
                                .level(4)
                                .label("BASE")
                                .status("00010000"));
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_plane_108 first(de, file.scan());
    ASSERT_TRUE(first.is_Valid());
    ASSERT_TRUE(first.is_bounded());

    EntityWriteSession session;
    ASSERT_EQ(first.write_to_iges_file(session.de(), session.pd()), 1);
    ScannedFixture again(session.fileText());
    ASSERT_TRUE(again.ok());
    again.scan().create_entity_table();
    // The number to read is the one given by the write, not the `de` of the first file.
    iges_plane_108 second(first.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    EXPECT_EQ(valuesOf(second), valuesOf(first));
    EXPECT_EQ(second.get_D(), -150.0);
    EXPECT_EQ(second.level(), 4);
    // The label field is eight characters wide and right-aligned, so BASE comes back with four
    // leading blanks.
    EXPECT_STREQ(second.GetLabel(), "    BASE");
    EXPECT_TRUE(second.is_physically_dependent());
    ASSERT_TRUE(second.get_colorEnt().IsValid());
    EXPECT_STREQ(second.get_colorEnt()->get_color_name(), "Orange");
    ASSERT_TRUE(second.get_xform().IsValid());
    EXPECT_EQ(second.get_xform()->getElement(2, 3), -7.0);
}

// Looks the plane up by type 108 and form 0 and reads one entry through both functions of the row.
// The entry is a free unbounded plane, so only the trimmed-base function may give a valid result.
TEST(Plane108, RegistryRow)
{
    const iges_entityType* row = iges_entityRegistry::find(108, 0);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->m_readTrimBase, nullptr);
    ScopedPlaneBound option(0.0);
    IgesFileBuilder b;
    const int de = b.entity(108, "108,0.,0.,1.,0.,0,0.,0.,0.,0.;");
    ScannedFixture file(b);
    iges_entityHandle free = row->m_read(de, file.scan());
    // A refusal still answers a handle that holds an entity; it is the entity that is invalid.
    // Callers therefore have to test both.
    ASSERT_TRUE(free.IsValid());
    EXPECT_FALSE(free->is_Valid());
    iges_entityHandle base = row->m_readTrimBase(de, file.scan());
    ASSERT_TRUE(base.IsValid());
    EXPECT_TRUE(base->is_Valid());
    EXPECT_EQ(base->entity_id(), 108);
}

// ---- Real files --------------------------------------------------------------------------------

TEST(Plane108Samples, ReadAndWriteBackUnchanged)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    // With a positive bound, free unbounded planes are accepted too, so each plane found can be
    // required to be valid.
    ScopedPlaneBound option(1.0);
    int planes = 0;
    for (const std::string& path : kiges_test::sample_files()) {
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        iges_scan scan(f);
        iges_scan_infoHandle info;
        int roots = 0;
        // A file that does not scan is closed and passed over; this test is about planes, not
        // about scanning.
        if (scan.check_and_scan_file(info, roots, nullptr) != 1) {
            std::fclose(f);
            continue;
        }
        scan.create_entity_table();
        for (int index = 0; index < scan.get_no_of_entities(); ++index) {
            if (scan.get_entity_type(index) != 108)
                continue;
            // The inverse of (de - 1) / 2: index 0 is DE 1 and index 4 is DE 9.
            const int de = 2 * index + 1;
            SCOPED_TRACE(path + " DE " + std::to_string(de));
            iges_plane_108 first(de, scan);
            ASSERT_TRUE(first.is_Valid());
            ++planes;

            // Read, written and read back: the same values; written again: the same text.
            std::unique_ptr<ScannedFixture> file1, file2;
            // Declared after the files, so the planes are destroyed before the scans they were
            // read from.
            std::unique_ptr<iges_plane_108> second, third;
            writeAndReadBack(first, file1, second);
            ASSERT_TRUE(second->is_Valid());
            // The first writing may round a value to the decimals of the text, so this comparison
            // has a margin.
            expectSameValues(valuesOf(first), valuesOf(*second));
            const std::string written = writeAndReadBack(*second, file2, third);
            ASSERT_TRUE(third->is_Valid());
            // From here on the values have already been through the text form, and a further round
            // must reproduce them exactly.
            EXPECT_EQ(valuesOf(*third), valuesOf(*second));
            std::unique_ptr<ScannedFixture> file3;
            std::unique_ptr<iges_plane_108> fourth;
            // The fourth plane is not looked at; what counts is that the third gives the same
            // parameter data as the second.
            EXPECT_EQ(writeAndReadBack(*third, file3, fourth), written);
        }
        scan.release_entity_table();
        std::fclose(f);
    }
    // Keeps the test from passing without having read a single plane.
    EXPECT_GT(planes, 0);
}

} // namespace
