// Circular arc entity 100: reading (values, refusals, damaged records, transformation and
// colour), the curve operations, transformation, reversal in model space, copies, writing, the
// read-write-read round trip and the registry row.
#include "iges_arc_100.h"

#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "curve_fixture.h"
#include "entity_fixture.h"
#include "iges_color_314.h"
#include "iges_entity_registry.h"
#include "iges_file_builder.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "message_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::expectPoint;
using kiges_test::matrix;

constexpr double kPi = Hb_Def::ZEMOPI;

/// The radius the arc uses when it places a point by angle.
double radiusOf(const iges_arc_100& arc)
{
    // The angle setter puts the start at the centre plus the radius along x, so the x difference
    // is the radius itself: centre (1, 1) and radius 2 give start (3, 1), and 3 - 1 = 2. Working
    // on a copy keeps the caller's start point and start angle unchanged.
    iges_arc_100 probe(arc);
    probe.setStartPoint(0.0);
    return probe.getStart().x() - probe.getCenter().x();
}

/// The arc's point at angle t mapped into the space of its holder by its transformation.
iges_genpoint3 modelPoint(const iges_arc_100& arc, double t)
{
    const double r = radiusOf(arc);
    // The point is built in the arc's own plane at height Z, before any placement. It uses the
    // radius rather than the stored end point, which may lie off the circle.
    const double p[3] = {arc.getCenter().x() + r * std::cos(t),
                         arc.getCenter().y() + r * std::sin(t), arc.getZ()};
    const iges_xform_124Handle x = arc.get_xform();
    if (!x.IsValid())
        return iges_genpoint3(p[0], p[1], p[2]);
    double q[3];
    // Row i of the 3 by 4 matrix gives coordinate i: columns 0 to 2 turn the point and column 3
    // shifts it.
    for (int i = 0; i < 3; ++i)
        q[i] = x->getElement(i, 0) * p[0] + x->getElement(i, 1) * p[1] +
               x->getElement(i, 2) * p[2] + x->getElement(i, 3);
    return iges_genpoint3(q[0], q[1], q[2]);
}

/// Points along the arc from start to end in model space.
std::vector<iges_genpoint3> modelTrace(const iges_arc_100& arc)
{
    std::vector<iges_genpoint3> trace;
    const double s = arc.getStartParam();
    const double e = arc.getEndParam();
    // Nine points at eight equal steps include both ends. The equal spacing matters to the
    // reversal test, which pairs point i of one trace with point 8 - i of the other.
    for (int i = 0; i <= 8; ++i)
        trace.push_back(modelPoint(arc, s + (e - s) * i / 8.0));
    return trace;
}

// The twelve values run row by row, so the fourth one is the x shift of 5 that the reading test
// looks for in element (0, 3).
const std::string kShift = "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;";

// ---- Reading ------------------------------------------------------------------------------------

struct ArcCase {
    const char* name;
    Entity row;
    bool valid;
    // Refused records leave these expectations empty or zero, since the test loop moves on before
    // it compares them.
    double zt, centre[2], start[2], end[2];
    double startAngle, endAngle, radius;
};

TEST(Arc100, ReadsAndRefuses)
{
    kiges_test::record_messages();
    // Parameters are Z, then the centre, start and end as x, y pairs. The end angle must exceed
    // the start angle, so a full turn is added when it does not: start (0, 1) gives pi/2 and end
    // (1, 0) gives 0, raised to 2 pi. Equal points give 0 and 0, hence a full circle. In the row
    // with the end off the circle, (1, 5) is kept as read, while the radius 2 comes from the
    // start.
    const ArcCase cases[] = {
        {"quarter", Entity(100, "100,0.,0.,0.,1.,0.,0.,1.;"), true, 0, {0, 0}, {1, 0}, {0, 1}, 0,
         kPi / 2, 1},
        {"three quarters: the end angle 0 is raised", Entity(100, "100,0.,0.,0.,0.,1.,1.,0.;"),
         true, 0, {0, 0}, {0, 1}, {1, 0}, kPi / 2, 2 * kPi, 1},
        {"equal points: a full circle", Entity(100, "100,2.,1.,1.,3.,1.,3.,1.;"), true, 2, {1, 1},
         {3, 1}, {3, 1}, 0, 2 * kPi, 2},
        {"from pi to three halves pi", Entity(100, "100,0.,0.,0.,-1.,0.,0.,-1.;"), true, 0, {0, 0},
         {-1, 0}, {0, -1}, kPi, 1.5 * kPi, 1},
        {"D exponents, end off the circle", Entity(100, "100,1.5D0,1.,0.,3.D0,0.,1.,5.;"), true,
         1.5, {1, 0}, {3, 0}, {1, 5}, 0, kPi / 2, 2},
        {"absent parameters are 0", Entity(100, "100;"), true, 0, {0, 0}, {0, 0}, {0, 0}, 0,
         2 * kPi, 0},
        {"PD pointer beyond the P section", Entity(100, "100,0.,0.,0.,1.,0.,0.,1.;").pd_pointer(9),
         false, 0, {}, {}, {}, 0, 0, 0},
        {"no record delimiter", Entity(100, "100,0.,0.,0.,1.,0.,0.,1."), false, 0, {}, {}, {}, 0,
         0, 0},
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        b.entity(124, kShift);
        b.entity(314, "314,0.,0.,100.,4HBlue;");
        // Each entity takes two directory lines, so the matrix is entry 1, the colour entry 3 and
        // the arc entry 5. A colour entity is referred to by its negated entry number, hence -3.
        // The row is copied because the table is const and the two references are added to it
        // here.
        const int de = b.entity(Entity(c.row).transformation(1).colour(-3));
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        iges_arc_100 arc(de, file.scan());
        EXPECT_EQ(arc.is_Valid(), c.valid);
        EXPECT_EQ(arc.entity_id(), 100);
        // Entry numbers are odd and the scan counts entities from 0, so entry 5 is index 2. A
        // refused record must stay unmarked, and the next two checks require that it holds neither
        // transformation nor colour.
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2) != 0, c.valid);
        EXPECT_EQ(arc.get_xform().IsValid(), c.valid);
        EXPECT_EQ(arc.get_colorEnt().IsValid(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(arc.getZ(), c.zt);
        EXPECT_EQ(arc.getCenter(), iges_genpoint2(c.centre[0], c.centre[1]));
        // The 2D points of the record come back with the arc's Z as their third coordinate.
        expectPoint(arc.getStartPoint(), c.start[0], c.start[1], c.zt);
        expectPoint(arc.getEndPoint(), c.end[0], c.end[1], c.zt);
        EXPECT_NEAR(arc.getStartParam(), c.startAngle, 1e-12);
        EXPECT_NEAR(arc.getEndParam(), c.endAngle, 1e-12);
        EXPECT_NEAR(radiusOf(arc), c.radius, 1e-12);
        EXPECT_FALSE(arc.isParametric());
        EXPECT_EQ(arc.get_xform()->getElement(0, 3), 5.0);
    }
}

// ---- Curve operations ---------------------------------------------------------------------------

TEST(Arc100, FullCircleIsCutByAngle)
{
    iges_xform_124Handle placement = matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 7});
    // This constructor takes centre, Z, radius and placement. It keeps the given handle rather
    // than a copy, so a later change through the arc is also visible to the caller.
    iges_arc_100 circle(iges_genpoint2(1, 1), 0.0, 2.0, placement);
    EXPECT_TRUE(circle.is_Valid());
    EXPECT_TRUE(circle.get_xform() == placement);
    EXPECT_EQ(circle.getStartParam(), 0.0);
    EXPECT_EQ(circle.getEndParam(), 6.283185307179586);
    // The points are unset until the angles place them.
    expectPoint(circle.getStartPoint(), -11111.0, -11111.0, 0.0);
    expectPoint(circle.getEndPoint(), -11111.0, -11111.0, 0.0);

    // The points have to be placed before writing, because the record stores points and not
    // angles. Angle 0 gives (1 + 2, 1) = (3, 1), and 2 pi comes back to the same place.
    circle.setStartPoint(0.0);
    circle.setEndPoint(2 * kPi);
    expectPoint(circle.getStartPoint(), 3, 1, 0);
    expectPoint(circle.getEndPoint(), 3, 1, 0);

    EntityWriteSession session;
    ASSERT_EQ(circle.write_to_iges_file(session.de(), session.pd()), 1);
    const std::vector<std::string> d = session.deLines();
    // Two entities at two directory lines each make four. The matrix goes out first, as entry 1,
    // so that the arc's directory line can refer to it in columns 49 to 56.
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].substr(0, 8), "     124");
    EXPECT_EQ(d[2].substr(0, 8), "     100");
    EXPECT_EQ(d[2].substr(48, 8), "       1");
    // The sine of 2 pi is not exactly zero in double arithmetic, yet the end ordinate has to
    // appear as a plain 1.
    EXPECT_NE(session.pdData().find("100,0.,1.,1.,3.,1.,3.,1.;"), std::string::npos);

    // The angles alone can be changed; the points stay.
    circle.setStartParam(1.0);
    circle.setEndParam(2.0);
    EXPECT_EQ(circle.getStartParam(), 1.0);
    EXPECT_EQ(circle.getEndParam(), 2.0);
    expectPoint(circle.getStartPoint(), 3, 1, 0);
}

TEST(Arc100, PointSettersReportAndStore)
{
    iges_arc_100 arc(iges_genpoint2(0, 0), iges_genpoint2(1, 0), iges_genpoint2(0, 1), 0.0,
                     iges_xform_124Handle());
    // The reports are kept in a list shared by the whole process, so it is emptied first to make
    // the count below depend on these two calls alone.
    Hb_ErrMgr::clearAssertionReports();
    arc.setStartPoint(iges_genpoint3(2, 2, 9));
    arc.setEndPoint(iges_genpoint3(0, 3, 9));
    ASSERT_EQ(Hb_ErrMgr::assertionReports().size(), 2u);
    EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].source, "iges_arc_100");
    // A reported point is stored all the same. Only x and y are taken: the 9 is dropped and the
    // arc's own Z of 0 is returned. The angles follow the new points, (2, 2) giving pi/4 and (0,
    // 3) giving pi/2.
    expectPoint(arc.getStartPoint(), 2, 2, 0);
    expectPoint(arc.getEndPoint(), 0, 3, 0);
    EXPECT_NEAR(arc.getStartParam(), kPi / 4, 1e-12);
    EXPECT_NEAR(arc.getEndParam(), kPi / 2, 1e-12);

    // A pending host abort leaves before the report.
    Hb_ErrMgr::clearAssertionReports();
    Hb_ErrMgr::setAbortRequested(true);
    EXPECT_THROW(arc.setStartPoint(iges_genpoint3(5, 5, 5)), ZEMOAbortException);
    // The abort flag is global and must be cleared before anything else runs, or later calls that
    // test it would throw too. The stored start is still (2, 2), which shows that the exception
    // leaves before the point is changed.
    Hb_ErrMgr::setAbortRequested(false);
    EXPECT_TRUE(Hb_ErrMgr::assertionReports().empty());
    expectPoint(arc.getStartPoint(), 2, 2, 0);
    Hb_ErrMgr::clearAssertionReports();
}

// ---- Transformation -----------------------------------------------------------------------------

TEST(Arc100, TakesATransformation)
{
    // No transformation of its own: a copy of the matrix with scale 1; lengths scaled.
    iges_arc_100 arc(iges_genpoint2(1, 0), iges_genpoint2(2, 0), iges_genpoint2(1, 1), 0.5,
                     iges_xform_124Handle());
    // A quarter turn about z with an x shift of 3 and a scale of 10.
    iges_xform_124Handle m = matrix({0, -1, 0, 3, 1, 0, 0, 0, 0, 0, 1, 0}, 10.0);
    arc.apply(*m);
    ASSERT_TRUE(arc.get_xform().IsValid());
    EXPECT_FALSE(arc.get_xform() == m);
    EXPECT_EQ(arc.get_xform()->getScale(), 1.0);
    EXPECT_EQ(arc.get_xform()->getElement(1, 0), 1.0);
    // Only the scale reaches the arc's data: Z 0.5 becomes 5, centre (1, 0) becomes (10, 0) and
    // end (1, 1) becomes (10, 10). The turn and the shift stay in the matrix, so the angles do not
    // change.
    EXPECT_EQ(arc.getZ(), 5.0);
    EXPECT_EQ(radiusOf(arc), 10.0);
    EXPECT_EQ(arc.getCenter(), iges_genpoint2(10, 0));
    expectPoint(arc.getStartPoint(), 20, 0, 5);
    expectPoint(arc.getEndPoint(), 10, 10, 5);
    EXPECT_EQ(arc.getStartParam(), 0.0);
    EXPECT_NEAR(arc.getEndParam(), kPi / 2, 1e-12);

    // With one, the matrix is composed into it; scale 1 leaves the data.
    arc.apply(*matrix({1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0}));
    // The new matrix acts after the existing one, so the shifts add up: 3 + 10 = 13. In the
    // opposite order the quarter turn would carry the shift of 10 into y and leave 3 here.
    EXPECT_EQ(arc.get_xform()->getElement(0, 3), 13.0);
    EXPECT_EQ(arc.getZ(), 5.0);
    arc.apply();
    EXPECT_EQ(arc.get_xform()->getElement(0, 3), 13.0);
}

// ---- Reversal -----------------------------------------------------------------------------------

struct ReverseCase {
    const char* name;
    double centre[2], start[2], end[2], zt;
    iges_xform_124Handle placement;
};

TEST(Arc100, ReversalKeepsTheArcInPlaceAndTurnsItsDirection)
{
    // The rows cover an arc without placement, an end angle that needs a full turn added, a placed
    // arc, and a full circle whose plane is stood upright by a quarter turn about x.
    const ReverseCase cases[] = {
        {"quarter about (5, 0)", {5, 0}, {6, 0}, {5, 1}, 0.0, iges_xform_124Handle()},
        {"three quarters, raised, no transformation", {1, 2}, {1, 4}, {3, 2}, 1.5,
         iges_xform_124Handle()},
        {"placed by a rotation and translation", {5, 0}, {6, 0}, {5, 1}, 2.0,
         matrix({0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3})},
        {"full circle about (2, -1)", {2, -1}, {4, -1}, {4, -1}, -1.0,
         matrix({1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0})},
    };
    for (const ReverseCase& c : cases) {
        SCOPED_TRACE(c.name);
        iges_arc_100 arc(iges_genpoint2(c.centre[0], c.centre[1]),
                         iges_genpoint2(c.start[0], c.start[1]),
                         iges_genpoint2(c.end[0], c.end[1]), c.zt, c.placement);
        // The copy and the trace must be taken before the reversal. The copy owns its matrix,
        // whereas the arc shares the one in the table and changes it in place.
        const iges_arc_100 before(arc);
        const std::vector<iges_genpoint3> trace = modelTrace(before);

        arc.reverse();
        // Reversal needs a matrix to hold the turned frame, so an arc that had none gains one.
        ASSERT_TRUE(arc.get_xform().IsValid());
        // The start angle is kept within one turn, above -pi and up to pi, and the end angle stays
        // above it, so the reversed arc still runs in the direction of increasing angle.
        EXPECT_GT(arc.getEndParam(), arc.getStartParam());
        EXPECT_GT(arc.getStartParam(), -kPi - 1e-12);
        EXPECT_LE(arc.getStartParam(), kPi + 1e-12);
        // The frame is turned over, so the same height in model space has the opposite sign in the
        // arc's own coordinates.
        EXPECT_NEAR(arc.getZ(), -c.zt, 0.0);
        // The same points in model space, traversed the other way.
        const std::vector<iges_genpoint3> reversed = modelTrace(arc);
        ASSERT_EQ(reversed.size(), trace.size());
        for (std::size_t i = 0; i < trace.size(); ++i) {
            const iges_genpoint3& expected = trace[trace.size() - 1 - i];
            expectPoint(reversed[i], expected.x(), expected.y(), expected.z(), 1e-9);
        }

        // Twice restores the data and the effective matrix.
        arc.reverse();
        EXPECT_EQ(arc.getCenter(), before.getCenter());
        EXPECT_EQ(arc.getStart(), before.getStart());
        EXPECT_EQ(arc.getEnd(), before.getEnd());
        EXPECT_EQ(arc.getZ(), before.getZ());
        EXPECT_NEAR(arc.getStartParam(), before.getStartParam(), 1e-12);
        EXPECT_NEAR(arc.getEndParam(), before.getEndParam(), 1e-12);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column) {
                // An arc that began without a matrix keeps the one it gained, so after two
                // reversals that matrix must equal the identity.
                const double expected =
                    before.get_xform().IsValid() ? before.get_xform()->getElement(row, column)
                                                 : (row == column ? 1.0 : 0.0);
                EXPECT_EQ(arc.get_xform()->getElement(row, column), expected);
            }
    }
}

TEST(Arc100, ReversedWritingSideCircleIsTheReflectedCircle)
{
    // The writing side builds a circle at the origin, positioned by a matrix, and cuts it once
    // reversed: the result is the circle in the reflected frame, traversed clockwise in the
    // former one.
    iges_xform_124Handle placement = matrix({1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 6});
    iges_arc_100 circle(iges_genpoint2(0, 0), 0.0, 2.0, placement);
    circle.reverse();
    // The points are placed only now, since the constructor left them unset. The angles are
    // therefore measured in the reflected frame.
    circle.setStartPoint(0.0);
    circle.setEndPoint(2 * kPi);
    EXPECT_EQ(circle.getCenter(), iges_genpoint2(0, 0));
    expectPoint(circle.getStartPoint(), 2, 0, 0);
    expectPoint(circle.getEndPoint(), 2, 0, 0);
    // The first two columns of the placement have changed places and the third is negated. The
    // matrix is read through the caller's own handle, which shows that the reversal changed the
    // shared object.
    const double expected[3][4] = {{0, 1, 0, 4}, {1, 0, 0, 5}, {0, 0, -1, 6}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(placement->getElement(row, column), expected[row][column]);
    // Clockwise about the centre (4, 5) seen in the former frame.
    const iges_genpoint3 a = modelPoint(circle, 0.0);
    const iges_genpoint3 b = modelPoint(circle, 0.1);
    // This is the z component of the cross product of the two radius vectors, negative for a
    // clockwise step. Angle 0 maps to (4, 7), an offset of (0, 2), and angle 0.1 gives an offset
    // of about (0.2, 1.99), so the result is about -0.4.
    const double cross = (a.x() - 4) * (b.y() - 5) - (a.y() - 5) * (b.x() - 4);
    EXPECT_LT(cross, 0.0);
}

// ---- Copies -------------------------------------------------------------------------------------

TEST(Arc100, CopiesTakeANewTransformationAndNoColour)
{
    iges_xform_124Handle placement = matrix({0, -1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0});
    iges_arc_100 arc(iges_genpoint2(0, 0), iges_genpoint2(1, 0), iges_genpoint2(0, 1), 2.0,
                     placement);
    EXPECT_TRUE(arc.get_xform() == placement);
    arc.SetLabel("ARC");
    arc.setColorEnt(iges_color_314Handle(new iges_color_314()));

    // The virtual copy, the typed copy and the copy constructor must all give the same result, so
    // each is brought to the base handle and put through the same checks.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        iges_entityHandle copied = way == 0 ? arc.copy()
                                   : way == 1
                                       ? iges_entityHandle(arc.make_copy().get())
                                       : iges_entityHandle(new iges_arc_100(arc));
        auto* c = dynamic_cast<iges_arc_100*>(copied.get());
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->is_Valid());
        EXPECT_STREQ(c->GetLabel(), "");
        EXPECT_FALSE(c->get_colorEnt().IsValid());
        ASSERT_TRUE(c->get_xform().IsValid());
        // The copy has equal matrix values in an object of its own. Sharing the matrix would let a
        // reversal or transformation of the copy move the original.
        EXPECT_FALSE(c->get_xform() == placement);
        EXPECT_EQ(c->get_xform()->getElement(1, 0), 1.0);
        EXPECT_EQ(c->getZ(), 2.0);
        EXPECT_NEAR(c->getEndParam(), kPi / 2, 1e-12);
        // Scaling by 3 changes the copy's own lengths, while the original must keep its Z of 2.
        c->apply(*matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 3.0));
        EXPECT_EQ(arc.getZ(), 2.0);
    }
    // Copying does not make an arc without data valid.
    EXPECT_FALSE(iges_arc_100(iges_arc_100()).is_Valid());
    expectPoint(iges_arc_100().getStartPoint(), -11111.0, -11111.0, 0.0);
}

// ---- Writing ------------------------------------------------------------------------------------

TEST(Arc100, WritesOnceAndRefusesWithoutAWrite)
{
    iges_arc_100 arc(iges_genpoint2(0, 0), iges_genpoint2(1, 0), iges_genpoint2(0, 1), 0.25,
                     iges_xform_124Handle());
    FILE* de = std::tmpfile();
    FILE* pd = std::tmpfile();
    // The files are open but no write session exists yet, so the call returns 0. The arc must stay
    // unwritten, otherwise the real write further down would be skipped.
    EXPECT_EQ(arc.write_to_iges_file(de, pd), 0);
    EXPECT_FALSE(arc.isWritten());
    std::fclose(de);
    std::fclose(pd);

    EntityWriteSession session;
    // An arc without data is refused even inside a session and leaves no trace: the next arc still
    // gets directory entry 1.
    EXPECT_EQ(iges_arc_100().write_to_iges_file(session.de(), session.pd()), 0);
    ASSERT_EQ(arc.write_to_iges_file(session.de(), session.pd()), 1);
    // The second call reports success without adding anything, so an entity referred to several
    // times appears once in the file.
    EXPECT_EQ(arc.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData(), "100,0.25,0.,0.,1.,0.,0.,1.;");
    EXPECT_EQ(session.deLines().size(), 2u);
    EXPECT_EQ(arc.DE_line(), 1);
}

TEST(Arc100, RoundTripKeepsEveryField)
{
    IgesFileBuilder b;
    b.entity(124, "124,0.,-1.,0.,2.5,1.,0.,0.,0.,0.,0.,1.,-7.;");
    b.entity(314, "314,100.,65.,0.,6HOrange;");
    // A quarter of radius 1 about (1.25, -3) at Z -0.5. The second digit pair of the status, 01,
    // marks it as physically dependent.
    const int de = b.entity(Entity(100, "100,-0.5,1.25,-3.,2.25,-3.,1.25,-2.;")
                                .transformation(1)
                                .colour(-3)
                                .level(4)
                                .label("CIRC")
                                .status("00010000"));
    ScannedFixture file(b);
    iges_arc_100 first(de, file.scan());
    ASSERT_TRUE(first.is_Valid());

    EntityWriteSession session;
    ASSERT_EQ(first.write_to_iges_file(session.de(), session.pd()), 1);
    ScannedFixture again(session.fileText());
    ASSERT_TRUE(again.ok());
    // After the write the arc's directory number refers to the new file, so it is used here in
    // place of the number from the builder.
    iges_arc_100 second(first.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    EXPECT_EQ(second.getZ(), -0.5);
    EXPECT_EQ(second.getCenter(), first.getCenter());
    EXPECT_EQ(second.getStart(), first.getStart());
    EXPECT_EQ(second.getEnd(), first.getEnd());
    EXPECT_EQ(second.getStartParam(), first.getStartParam());
    EXPECT_EQ(second.getEndParam(), first.getEndParam());
    EXPECT_EQ(second.level(), 4);
    // The label comes back right-aligned in its eight-column field, with the leading blanks kept.
    EXPECT_STREQ(second.GetLabel(), "    CIRC");
    EXPECT_TRUE(second.is_physically_dependent());
    ASSERT_TRUE(second.get_colorEnt().IsValid());
    ASSERT_TRUE(second.get_xform().IsValid());
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(second.get_xform()->getElement(row, column),
                      first.get_xform()->getElement(row, column));
}

// ---- Registry -----------------------------------------------------------------------------------

TEST(Arc100, RegistryRowReadsCopiesAndTestsDegeneracy)
{
    const iges_entityType* row = iges_entityRegistry::find(100, 0);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->m_copy, nullptr);
    ASSERT_NE(row->m_degenerate, nullptr);

    struct Case {
        const char* name;
        double centre[2], start[2], end[2];
        double tol;
        bool degenerate;
    };
    // An arc is degenerate when either point lies within the tolerance of the centre, the limit
    // included, as the end at distance 0.001 shows. The last two rows use a tolerance below their
    // radius so that length alone decides: a quarter of radius 1e-8 is about 1.6e-8 long and
    // counts as degenerate, one of 1e-7 is about 1.6e-7 long and does not.
    const Case cases[] = {
        {"quarter of radius 1", {0, 0}, {1, 0}, {0, 1}, 0.001, false},
        {"start on the centre", {0, 0}, {0.0005, 0}, {0, 1}, 0.001, true},
        {"end on the centre", {0, 0}, {1, 0}, {0, -0.001}, 0.001, true},
        {"shorter than a tenth of the position tolerance", {0, 0}, {1e-8, 0}, {0, 1e-8}, 1e-9,
         true},
        {"just longer", {0, 0}, {1e-7, 0}, {0, 1e-7}, 1e-9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_arc_100 arc(iges_genpoint2(c.centre[0], c.centre[1]),
                         iges_genpoint2(c.start[0], c.start[1]),
                         iges_genpoint2(c.end[0], c.end[1]), 0.0, iges_xform_124Handle());
        EXPECT_EQ(row->m_degenerate(arc, c.tol), c.degenerate);
    }

    iges_arc_100 arc(iges_genpoint2(0, 0), iges_genpoint2(1, 0), iges_genpoint2(0, 1), 0.0,
                     iges_xform_124Handle());
    // The registry functions work on base types, so the entity number is what shows that an arc
    // came back.
    iges_entityHandle copy = row->m_copy(arc);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(copy->entity_id(), 100);

    IgesFileBuilder b;
    const int de = b.entity(100, "100,0.,0.,0.,1.,0.,0.,1.;");
    ScannedFixture file(b);
    // Reading through the row takes the same directory number and scan as the arc's own reading
    // constructor.
    iges_entityHandle read = row->m_read(de, file.scan());
    ASSERT_TRUE(read.IsValid());
    EXPECT_TRUE(read->is_Valid());
}

} // namespace
