// Composite curve entity 102: reading (members, skipped pointers and the log line, counts the
// record cannot hold, cycles), pushing the transformation down, attributes, shared objects
// under a transformation, the member list, copies, writing, the round trip and the registry
// row; and the real samples' curves of types 100, 102, 104 and 126 read and written back.
#include "iges_compcur_102.h"

#include "IGES_Def.h"
#include "curve_fixture.h"
#include "entity_fixture.h"
#include "iges_arc_100.h"
#include "iges_bsplinecrv_126.h"
#include "iges_conicarc_104.h"
#include "iges_entity_registry.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_line_110.h"
#include "iges_parsplcrv_112.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "message_recorder.h"
#include "samples.h"
#include "scan_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::SinkCapture;
using kiges_test::matrix;

// Allows an absolute difference of 1e-12 per coordinate, because many expected points come out of
// matrix products and may carry rounding.
void expectPoint(const iges_genpoint3& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x(), x, 1e-12);
    EXPECT_NEAR(p.y(), y, 1e-12);
    EXPECT_NEAR(p.z(), z, 1e-12);
}

// Both ends lie in the plane z = 0 and no transformation is given. Two calls make two separate
// objects even for equal coordinates, so members built here are not shared unless the handle
// itself is reused.
iges_curveHandle line(double x0, double y0, double x1, double y1)
{
    return iges_curveHandle(
        new iges_line_110(iges_genpoint3(x0, y0, 0), iges_genpoint3(x1, y1, 0), nullptr));
}

/// A degree-1 B-spline from `a` to `b`, sharing their point objects.
iges_curveHandle spline(const iges_genpoint3Handle& a, const iges_genpoint3Handle& b)
{
    // Two points at degree 1 need 2 + 1 + 1 = 4 knots. Doubling 0 and 1 at the ends makes the
    // curve start exactly at `a` and end exactly at `b`.
    ZEMODynamicArray<double> knots;
    for (double k : {0.0, 0.0, 1.0, 1.0})
        knots.Add(k);
    ZEMODynamicArray<double> weights;
    weights.Add(1.0);
    weights.Add(1.0);
    // The array takes the handles, not the coordinates. A point passed to two calls is therefore
    // one object in both curves, which the shared-object test depends on.
    ZEMODynamicArray<iges_genpoint3Handle> points;
    points.Add(a);
    points.Add(b);
    auto* curve = new iges_bsplinecrv_126(2, 1, 0, 0, 1, 0, knots, weights, points,
                                          iges_genpoint3(0, 0, 1), iges_xform_124Handle());
    // The constructor call above passes no parameter range. The end is set to the last knot, 1.0,
    // so that the end point is `b`.
    curve->setEndParam(1.0);
    return iges_curveHandle(curve);
}

const std::string kLine = "110,0.,0.,0.,1.,0.,0.;";

// ---- Reading ------------------------------------------------------------------------------------

struct CompositeCase {
    // Shown by SCOPED_TRACE when a check of this row fails.
    const char* name;
    // Parameter record of the composite, with pointers that assume the DE numbers listed in the
    // test below.
    std::string params;
    // Whether the read succeeds. Skipped members do not make a composite invalid, and neither does
    // an empty list.
    bool valid;
    // Members left after the bad pointers are skipped.
    int members;
    // The whole text expected in the log sink, compared exactly; an empty string means that
    // nothing may be logged.
    std::string log;
};

// Each case gets its own file of four entities, so the pointers mean the same thing in every row.
// The rule checked is that a pointer which yields no usable curve is dropped and counted, while
// the remaining members are kept in a valid composite.
TEST(CompositeCurve102, ReadsMembersAndSkipsBadPointers)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    // DE 1 line, DE 3 point, DE 5 degenerate line, DE 7 the composite of each case.
    const CompositeCase cases[] = {
        {"a line, itself and a point", "102,3,1,7,3;", true, 1,
         "Composite Curve #7 contained 2 invalid curve(s).\n"},
        {"two lines", "102,2,1,1;", true, 2, ""},
        {"no member", "102,0;", true, 0, ""},
        {"a negative count", "102,-2,1;", true, 0, ""},
        {"the count absent", "102;", true, 0, ""},
        {"0, negative and beyond the D section", "102,4,0,-3,99,1;", true, 1,
         "Composite Curve #7 contained 3 invalid curve(s).\n"},
        {"the second line of itself", "102,2,8,1;", true, 1,
         "Composite Curve #7 contained 1 invalid curve(s).\n"},
        {"an invalid curve", "102,1,5;", true, 0,
         "Composite Curve #7 contained 1 invalid curve(s).\n"},
        // The pointers the record holds are kept; the missing ones are counted as skipped.
        {"more members than the record holds", "102,5,1,1;", true, 2,
         "Composite Curve #7 contained 3 invalid curve(s).\n"},
        {"a count far beyond the record", "102,2147483647,1;", true, 1,
         "Composite Curve #7 contained 2147483646 invalid curve(s).\n"},
    };
    for (const CompositeCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        // The order of these calls fixes the DE numbers. An entity takes two directory lines, so
        // the four of them get 1, 3, 5 and 7; inserting one would shift the pointers in the table.
        b.entity(110, kLine);
        b.entity(116, "116,1.,2.,3.;");
        b.entity(110, "110,1.,1.,1.,1.,1.,1.;");
        const int de = b.entity(102, c.params);
        // The expected log lines name #7, so another number would make the comparisons below
        // meaningless.
        ASSERT_EQ(de, 7);
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        file.scan().create_entity_table();
        messages.clear();
        // Created after the scan and just before the read, so that the text compared below is what
        // the constructor logged.
        SinkCapture sink;
        iges_compcur_102 composite(de, file.scan());
        EXPECT_EQ(composite.is_Valid(), c.valid);
        EXPECT_EQ(composite.entity_id(), 102);
        // is_processed takes the zero-based entity index, not the DE number: DE 7 is (7 - 1) / 2 =
        // 3.
        EXPECT_EQ(file.scan().is_processed(3) != 0, c.valid);
        EXPECT_EQ(composite.GetCount(), c.members);
        // The number logged is the stated count minus the members kept. For "102,5,1,1;" that is 5
        // - 2 = 3, and for the largest int with one pointer present it is 2147483647 - 1 =
        // 2147483646, which also shows that the read does not depend on the count being plausible.
        EXPECT_EQ(sink.text(), c.log);
        // Skipped members are reported through the log sink alone; no message is posted for them.
        EXPECT_TRUE(messages.ids().empty());
        for (int i = 0; i < composite.GetCount(); ++i)
            EXPECT_EQ(composite.get_curve(i)->entity_id(), 110);
    }

    IgesFileBuilder b;
    // The parameter pointer 9 lies beyond the single record of this file. Unlike a bad member
    // pointer, an unreadable record makes the composite itself invalid.
    const int de = b.entity(Entity(102, "102,1,1;").pd_pointer(9));
    ScannedFixture file(b);
    iges_compcur_102 damaged(de, file.scan());
    EXPECT_FALSE(damaged.is_Valid());
}

TEST(CompositeCurve102, MembersAreSharedThroughTheCache)
{
    IgesFileBuilder b;
    const int l = b.entity(110, kLine);
    // The same pointer is listed twice on purpose: a repeated member stays two entries in the list
    // and is not merged.
    const int first = b.entity(102, "102,2," + std::to_string(l) + "," + std::to_string(l) + ";");
    const int second = b.entity(102, "102,1," + std::to_string(l) + ";");
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_compcur_102Handle a(new iges_compcur_102(first, file.scan()));
    iges_compcur_102Handle c(new iges_compcur_102(second, file.scan()));
    ASSERT_EQ(a->GetCount(), 2);
    // The handles are compared, not the geometry. Both entries, and the entry of the second
    // composite, lead to one line object, so a change made through one composite is seen through
    // the other.
    EXPECT_TRUE(a->get_curve(0) == a->get_curve(1));
    EXPECT_TRUE(a->get_curve(0) == c->get_curve(0));
}

// DE 3 lists DE 5 and DE 5 lists DE 3, so a reader that simply followed pointers would recurse
// without end. The test reads through the outer composite and then runs operations that walk the
// members, since a cycle left in memory would hang those as well.
TEST(CompositeCurve102, ACycleThroughAnotherCompositeEnds)
{
    IgesFileBuilder b;
    const int l = b.entity(110, kLine);                 // DE 1
    b.entity(102, "102,2,1,5;");                        // DE 3 -> line, DE 5
    b.entity(102, "102,2,3," + std::to_string(l) + ";"); // DE 5 -> DE 3, line
    ScannedFixture file(b);
    file.scan().create_entity_table();
    SinkCapture sink;
    // Reading starts at DE 3. While it is still being read, DE 5 is read as its second member and
    // asks for DE 3 again; that request is the one that must come back empty.
    iges_curveHandle outer = iges_readCurve(3, file.scan());
    ASSERT_TRUE(outer.IsValid());
    auto* a = dynamic_cast<iges_compcur_102*>(outer.get());
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetCount(), 2);
    // Index 1 is DE 5, as the outer list is line, DE 5.
    auto* inner = dynamic_cast<iges_compcur_102*>(a->get_curve(1).get());
    ASSERT_NE(inner, nullptr);
    // The way back to the outer composite is an empty reference: the inner one keeps the line.
    ASSERT_EQ(inner->GetCount(), 1);
    EXPECT_EQ(inner->get_curve(0)->entity_id(), 110);
    // Two separate reports are expected: one for the self-reference found at DE 3, and one from
    // the inner composite, which counts the empty result as an invalid curve.
    EXPECT_NE(sink.text().find("(DE: 3) refers to itself"), std::string::npos);
    EXPECT_NE(sink.text().find("Composite Curve #5 contained 1 invalid curve(s)."),
              std::string::npos);
    // Operations over the members end.
    expectPoint(a->getEndPoint(), 1, 0, 0);
    a->apply(*matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0));
    EXPECT_FALSE(a->isParametric());
    EntityWriteSession session;
    EXPECT_EQ(a->write_to_iges_file(session.de(), session.pd()), 1);
    // Eight directory lines are four entities at two lines each; a finite number here means that
    // writing the nested members ended too.
    EXPECT_EQ(session.deLines().size(), 8u);
}

// ---- Transformation -----------------------------------------------------------------------------

TEST(CompositeCurve102, PushesItsTransformationIntoTheMembers)
{
    IgesFileBuilder b;
    // A shift by 5 along x. The record lists the matrix by rows of four, with the translation as
    // the last value of each row.
    const int xf = b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
    const int arc = b.entity(100, "100,0.,0.,0.,1.,0.,0.,1.;");
    // Runs from (1, 0, 0) to (2, 0, 0), which the shift turns into 6 and 7.
    const int spl = b.entity(126, "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,1.,0.,0.,2.,0.,0.;");
    const int inner = b.entity(102, "102,1," + std::to_string(arc) + ";");
    // The arc is reachable by two paths, directly and through the nested composite. The push must
    // therefore recognise objects it has already handled.
    const int de = b.entity(Entity(102, "102,3," + std::to_string(arc) + "," +
                                            std::to_string(spl) + "," + std::to_string(inner) + ";")
                                .transformation(xf));
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_compcur_102 composite(de, file.scan());
    ASSERT_TRUE(composite.is_Valid());
    ASSERT_EQ(composite.GetCount(), 3);
    // The constructor has handed the matrix to the members and dropped its own. Keeping it would
    // place the geometry twice.
    EXPECT_FALSE(composite.get_xform().IsValid());
    // The arc, also reached through the nested composite, holds one copy of the matrix.
    const iges_curveHandle arcMember = composite.get_curve(0);
    ASSERT_TRUE(arcMember->get_xform().IsValid());
    // An arc keeps its own data and takes the placement as a matrix. The value is 5; a second push
    // through the nested composite would have made it 10.
    EXPECT_EQ(arcMember->get_xform()->getElement(0, 3), 5.0);
    // The B-spline's control points moved.
    expectPoint(composite.get_curve(1)->getStartPoint(), 6, 0, 0);
    expectPoint(composite.get_curve(1)->getEndPoint(), 7, 0, 0);
    // The nested composite must still refer to the same arc object, so the single push reached it
    // without splitting the sharing.
    EXPECT_TRUE(dynamic_cast<iges_compcur_102*>(composite.get_curve(2).get())->get_curve(0) ==
                arcMember);
}

TEST(CompositeCurve102, TransformsEachSharedObjectOnce)
{
    // Two B-splines that share their joint and are listed twice, two arcs that share one
    // transformation object, a nested composite holding the first spline again.
    iges_genpoint3Handle a(new iges_genpoint3(0, 0, 0));
    // The end of the first spline and the start of the second. If each spline moved its own points
    // without regard to sharing, a scale of 2 would take x from 1 to 4 instead of 2.
    iges_genpoint3Handle joint(new iges_genpoint3(1, 0, 0));
    iges_genpoint3Handle c(new iges_genpoint3(1, 1, 0));
    iges_curveHandle first = spline(a, joint);
    iges_curveHandle second = spline(joint, c);
    // An identity matrix used by both arcs. It starts with no translation, so what is found in it
    // later was put there by the composite.
    iges_xform_124Handle shared = matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
    iges_curveHandle arc1(new iges_arc_100(iges_genpoint2(0, 0), iges_genpoint2(1, 0),
                                           iges_genpoint2(0, 1), 0.0, shared));
    iges_curveHandle arc2(new iges_arc_100(iges_genpoint2(0, 0), iges_genpoint2(0, 1),
                                           iges_genpoint2(-1, 0), 0.0, shared));
    // The first spline is reached three times in total: twice from the outer list and once through
    // this composite.
    iges_compcur_102Handle nested(new iges_compcur_102());
    nested->addCurve(first);
    iges_compcur_102 composite;
    for (const iges_curveHandle& member :
         {first, second, first, arc1, arc2, iges_curveHandle(nested.get())})
        composite.addCurve(member);
    // The composite's own matrix T, a shift by 1 along each axis. Its presence decides how the
    // next call behaves.
    composite.setTransform(matrix({1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1}));

    // The composite holds a matrix: M is composed after it (M·T) and the members take the
    // scale only, each shared object once.
    composite.apply(*matrix({1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0));
    // Only the factor 2 reaches the points: the joint goes from 1 to 2, without the shift of 10,
    // which is kept in the composite's matrix.
    expectPoint(*a, 0, 0, 0);
    expectPoint(*joint, 2, 0, 0);
    expectPoint(*c, 2, 2, 0);
    // The arcs' matrix had translation 0 and 0 · 2 is still 0. A value of 10 would mean that the
    // shift was handed down too early.
    EXPECT_EQ(shared->getElement(0, 3), 0.0);
    // M·T applies T first: x becomes 2 · (x + 1) + 10 = 2x + 12. The factor 2 already sits in the
    // members, so the matrix keeps the translation 12, and in y it keeps 2 · 1 + 0 = 2.
    EXPECT_EQ(composite.get_xform()->getElement(0, 3), 12.0);
    EXPECT_EQ(composite.get_xform()->getElement(1, 3), 2.0);
    // Each arc scales its own data once.
    expectPoint(arc1->getStartPoint(), 2, 0, 0);
    expectPoint(arc2->getEndPoint(), -2, 0, 0);

    // Pushing down hands the composite's own matrix to the members once and drops it.
    composite.apply();
    // Having no matrix left is what stops a later push from placing the members again.
    EXPECT_FALSE(composite.get_xform().IsValid());
    // The joint at (2, 0, 0) receives the shift (12, 2, 2). Applying the factor again would give
    // 16 in x, and moving the joint once per spline would give 26.
    expectPoint(*joint, 14, 2, 2);
    // Both arcs point at this one object; composing it once for each arc would leave 24.
    EXPECT_EQ(shared->getElement(0, 3), 12.0);
    EXPECT_EQ(shared->getElement(1, 3), 2.0);
}

// Level 0 counts as having none, so that member takes the composite's 5. A member with a level of
// its own, here 3, keeps it.
TEST(CompositeCurve102, PassesItsLevelToMembersWithout)
{
    IgesFileBuilder b;
    const int l0 = b.entity(Entity(110, kLine).level(0));
    const int l3 = b.entity(Entity(110, "110,1.,0.,0.,2.,0.,0.;").level(3));
    const int de = b.entity(
        Entity(102, "102,2," + std::to_string(l0) + "," + std::to_string(l3) + ";").level(5));
    ScannedFixture file(b);
    iges_compcur_102 composite(de, file.scan());
    ASSERT_EQ(composite.GetCount(), 2);
    EXPECT_EQ(composite.get_curve(0)->level(), 5);
    EXPECT_EQ(composite.get_curve(1)->level(), 3);
}

// ---- Member list and curve operations -----------------------------------------------------------

TEST(CompositeCurve102, MemberListAndCurveOperations)
{
    iges_compcur_102 composite;
    // A composite made without a file is invalid until it receives a member, while one read from a
    // record with count 0 is valid. An empty list and an invalid composite are therefore different
    // things.
    EXPECT_FALSE(composite.is_Valid());
    EXPECT_FALSE(composite.isParametric());
    // Without members: the unset point, not a read out of bounds.
    expectPoint(composite.getStartPoint(), -11111.0, -11111.0, -11111.0);
    expectPoint(composite.getEndPoint(), -11111.0, -11111.0, -11111.0);
    // An index outside the list gives an empty handle, so callers can test the result instead of
    // checking the range first.
    EXPECT_FALSE(composite.get_curve(0).IsValid());
    EXPECT_FALSE(composite.get_curve(-1).IsValid());

    // An empty handle is not stored and does not make the composite valid; the count of 2 below
    // confirms it.
    composite.addCurve(iges_curveHandle());
    EXPECT_FALSE(composite.is_Valid());
    composite.addCurve(line(0, 0, 1, 0));
    composite.addCurve(line(1, 0, 1, 1));
    EXPECT_TRUE(composite.is_Valid());
    EXPECT_EQ(composite.GetCount(), 2);
    expectPoint(composite.getStartPoint(), 0, 0, 0);
    expectPoint(composite.getEndPoint(), 1, 1, 0);
    // The parameter range is fixed at 0 to 1, although the composite has two members.
    EXPECT_EQ(composite.getStartParam(), 0.0);
    EXPECT_EQ(composite.getEndParam(), 1.0);
    // Neither the setters nor reverse change a composite: the checks after them expect the ends
    // and the order of the members as they were.
    composite.setStartPoint(0.5);
    composite.setEndPoint(iges_genpoint3(9, 9, 9));
    composite.reverse();
    expectPoint(composite.getStartPoint(), 0, 0, 0);
    expectPoint(composite.getEndPoint(), 1, 1, 0);
    EXPECT_FALSE(composite.isParametric());

    // A cycle cannot be built.
    iges_compcur_102Handle outer(new iges_compcur_102());
    iges_compcur_102Handle inner(new iges_compcur_102());
    // This direction is allowed. The handle is built from the raw pointer held by another handle,
    // so both must share the count kept in the object itself.
    outer->addCurve(iges_curveHandle(inner.get()));
    // Refused, because outer already reaches inner. A cycle of counted handles would never be
    // released, and recursive walks over the members would not end. Adding outer to itself is
    // refused for the same reason.
    inner->addCurve(iges_curveHandle(outer.get()));
    outer->addCurve(iges_curveHandle(outer.get()));
    EXPECT_EQ(inner->GetCount(), 0);
    EXPECT_EQ(outer->GetCount(), 1);

    // Indices outside 0 to 1 are ignored here; the list shrinks only through the valid index 0.
    composite.removeCurve(5);
    composite.removeCurve(-1);
    composite.removeCurve(0);
    EXPECT_EQ(composite.GetCount(), 1);
    // The second line has moved to the front, so the start point is now that line's start.
    expectPoint(composite.getStartPoint(), 1, 0, 0);
    composite.ClearCurveList();
    EXPECT_EQ(composite.GetCount(), 0);

    iges_compcur_102 splines;
    splines.addCurve(iges_curveHandle(new iges_parsplcrv_112()));
    splines.addCurve(iges_curveHandle(new iges_parsplcrv_112()));
    // True requires that all members are parametric splines, since the one line added next turns
    // it to false. With no members the answer is false too.
    EXPECT_TRUE(splines.isParametric());
    splines.addCurve(line(0, 0, 1, 0));
    EXPECT_FALSE(splines.isParametric());
}

TEST(CompositeCurve102, Copies)
{
    iges_compcur_102 composite;
    composite.addCurve(line(0, 0, 1, 0));
    // A default-built spline that yields no usable copy. It stands between two lines, so the
    // copies must pass over it and carry on with the next member.
    composite.addCurve(iges_curveHandle(new iges_parsplcrv_112()));
    composite.addCurve(line(1, 0, 2, 0));
    composite.setTransform(matrix({1, 0, 0, 4, 0, 1, 0, 0, 0, 0, 1, 0}));
    composite.SetLabel("WIRE");

    // copy and make_copy: the members' make_copy, the spline left out, no transformation.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        // make_copy returns a handle of another type. Its temporary lives until the end of the
        // full expression, so the new handle has taken its share before the temporary lets go.
        iges_entityHandle copied =
            way == 0 ? composite.copy() : iges_entityHandle(composite.make_copy().get());
        auto* c = dynamic_cast<iges_compcur_102*>(copied.get());
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->is_Valid());
        // Three members less the spline give two.
        EXPECT_EQ(c->GetCount(), 2);
        EXPECT_FALSE(c->get_xform().IsValid());
        EXPECT_STREQ(c->GetLabel(), "");
        // The copy has member objects of its own, so transforming it leaves the source alone.
        EXPECT_FALSE(c->get_curve(0) == composite.get_curve(0));
    }
    // The copy constructor clones each member and copies the transformation.
    const iges_compcur_102 cloned(composite);
    EXPECT_TRUE(cloned.is_Valid());
    ASSERT_TRUE(cloned.get_xform().IsValid());
    // The same values in a different object: a later change to the clone's matrix does not reach
    // the source.
    EXPECT_FALSE(cloned.get_xform() == composite.get_xform());
    EXPECT_EQ(cloned.get_xform()->getElement(0, 3), 4.0);
    // A lower bound, because this test leaves open whether the empty spline is cloned along with
    // the two lines.
    EXPECT_GE(cloned.GetCount(), 2);
    EXPECT_FALSE(cloned.get_curve(0) == composite.get_curve(0));
    // The end point is the last member's own, without the matrix the composite holds: 2 in x and
    // not 2 + 4 = 6.
    expectPoint(cloned.getEndPoint(), 2, 0, 0);

    iges_compcur_102 onlySplines;
    onlySplines.addCurve(iges_curveHandle(new iges_parsplcrv_112()));
    // When nothing can be copied the result is still an object, but an invalid one. Callers have
    // to test is_Valid and not just the handle.
    iges_entityHandle none = onlySplines.copy();
    ASSERT_TRUE(none.IsValid());
    EXPECT_FALSE(none->is_Valid());
}

// ---- Writing ------------------------------------------------------------------------------------

TEST(CompositeCurve102, WritesItsMembersFirst)
{
    iges_compcur_102 composite;
    composite.addCurve(line(0, 0, 1, 0));
    composite.addCurve(line(1, 0, 1, 1));
    EntityWriteSession session;
    // An invalid composite returns 0 and adds nothing to the session, which the exact text
    // comparison below would reveal.
    EXPECT_EQ(iges_compcur_102().write_to_iges_file(session.de(), session.pd()), 0);
    ASSERT_EQ(composite.write_to_iges_file(session.de(), session.pd()), 1);
    // Writing again reports success without adding records: the parameter data below holds each of
    // them once.
    EXPECT_EQ(composite.write_to_iges_file(session.de(), session.pd()), 1);
    // The composite's record needs the DE numbers of its members, here 1 and 3. They exist only
    // once the members have been written, hence the order.
    EXPECT_EQ(session.pdData(), "110,0.,0.,0.,1.,0.,0.;110,1.,0.,0.,1.,1.,0.;102,2,1,3;");
    const std::vector<std::string> d = session.deLines();
    ASSERT_EQ(d.size(), 6u);
    // The first directory field is eight columns wide and right-justified.
    EXPECT_EQ(d[4].substr(0, 8), "     102");
    EXPECT_EQ(composite.DE_line(), 5);

    // A valid composite without members writes an empty list.
    IgesFileBuilder b;
    const int de = b.entity(102, "102,0;");
    ScannedFixture file(b);
    iges_compcur_102 empty(de, file.scan());
    ASSERT_TRUE(empty.is_Valid());
    ASSERT_EQ(empty.write_to_iges_file(session.de(), session.pd()), 1);
    // The session still holds the records written above, so the text is searched and not compared
    // whole.
    EXPECT_NE(session.pdData().find("102,0;"), std::string::npos);
}

TEST(CompositeCurve102, RoundTrip)
{
    IgesFileBuilder b;
    // A quarter turn about z with a shift of 1 in x: (x, y) becomes (1 - y, x). The line from (0,
    // 0) to (1, 0) is thus moved to run from (1, 0) to (1, 1).
    const int xf = b.entity(124, "124,0.,-1.,0.,1.,1.,0.,0.,0.,0.,0.,1.,0.;");
    const int l = b.entity(110, kLine);
    const int a = b.entity(100, "100,0.,1.,1.,2.,1.,1.,2.;");
    const int s = b.entity(126, "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,1.,2.,0.,3.,2.,0.;");
    const int de = b.entity(Entity(102, "102,3," + std::to_string(l) + "," + std::to_string(a) +
                                            "," + std::to_string(s) + ";")
                                .transformation(xf)
                                .label("PATH"));
    ScannedFixture file(b);
    iges_compcur_102 first(de, file.scan());
    ASSERT_TRUE(first.is_Valid());
    EntityWriteSession session;
    ASSERT_EQ(first.write_to_iges_file(session.de(), session.pd()), 1);
    ScannedFixture again(session.fileText());
    ASSERT_TRUE(again.ok());
    // The composite has a new DE number in the written file, so the one recorded by the write is
    // used and not `de`.
    iges_compcur_102 second(first.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    ASSERT_EQ(second.GetCount(), 3);
    // The first read already moved the matrix into the members, so the file written from it gives
    // the composite none. Writing it as well would place the members twice on the next read.
    EXPECT_FALSE(second.get_xform().IsValid());
    // The label field has eight columns: four spaces and the four letters of PATH.
    EXPECT_STREQ(second.GetLabel(), "    PATH");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(second.get_curve(i)->entity_id(), first.get_curve(i)->entity_id());
        EXPECT_EQ(second.get_curve(i)->getStartPoint(), first.get_curve(i)->getStartPoint());
        EXPECT_EQ(second.get_curve(i)->getEndPoint(), first.get_curve(i)->getEndPoint());
        // The members take a placement in different ways, some in their points and some as a
        // matrix, and that choice must survive the writing.
        EXPECT_EQ(second.get_curve(i)->get_xform().IsValid(),
                  first.get_curve(i)->get_xform().IsValid());
    }
    // The arc carries the shift of 1 in its matrix. A second application during the round trip
    // would have changed it.
    EXPECT_EQ(second.get_curve(1)->get_xform()->getElement(0, 3), 1.0);
}

// ---- Registry -----------------------------------------------------------------------------------

TEST(CompositeCurve102, RegistryRowRemovesDegenerateMembers)
{
    const iges_entityType* row = iges_entityRegistry::find(102, 0);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->m_copy, nullptr);
    ASSERT_NE(row->m_degenerate, nullptr);
    // The tolerance is global and is put back further down. Between the two assignments only
    // EXPECT checks are used; an ASSERT that fails there would return early and leave 0.001 in
    // force for later tests.
    const double tolerance = IGES_Def::geomtolerance;
    IGES_Def::geomtolerance = 0.001;

    iges_compcur_102 composite;
    composite.addCurve(iges_curveHandle(new iges_line_110(
        iges_genpoint3(0, 0, 0), iges_genpoint3(0, 0, 0.0005), nullptr)));
    composite.addCurve(line(0, 0, 1, 0));
    // The call changes its argument: it removes degenerate members and answers true only when none
    // remain. The first line has length 0.0005, above the 1e-9 passed in but below the global
    // 0.001, so the global value is the one that decides.
    EXPECT_FALSE(row->m_degenerate(composite, 1e-9));
    EXPECT_EQ(composite.GetCount(), 1);
    iges_compcur_102 allDegenerate;
    allDegenerate.addCurve(line(0, 0, 0.0001, 0));
    // Its single line of length 0.0001 is removed, which leaves nothing and makes the whole
    // composite degenerate.
    EXPECT_TRUE(row->m_degenerate(allDegenerate, 1e-9));
    EXPECT_EQ(allDegenerate.GetCount(), 0);
    IGES_Def::geomtolerance = tolerance;

    iges_entityHandle copy = row->m_copy(composite);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(copy->entity_id(), 102);
}

// ---- Real samples -------------------------------------------------------------------------------

/// Everything a curve of one of the four classes holds, as numbers, for comparing two reads.
std::vector<double> fieldsOf(iges_curve& curve)
{
    // Values are appended in a fixed order, so equal positions in two results mean the same field.
    // Optional parts change the length, which is why callers compare sizes first.
    std::vector<double> f;
    const auto point = [&f](const iges_genpoint3& p) {
        f.push_back(p.x());
        f.push_back(p.y());
        f.push_back(p.z());
    };
    f.push_back(curve.entity_id());
    f.push_back(curve.form());
    const iges_xform_124Handle x = curve.get_xform();
    // The flag goes before the elements so that a missing matrix and an identity matrix give
    // different results.
    f.push_back(x.IsValid() ? 1 : 0);
    if (x.IsValid())
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                f.push_back(x->getElement(row, column));
    if (auto* arc = dynamic_cast<iges_arc_100*>(&curve)) {
        f.push_back(arc->getZ());
        // The centre has two coordinates; z is filled with 0 because the height of the arc's plane
        // was added just before.
        point(iges_genpoint3(arc->getCenter().x(), arc->getCenter().y(), 0));
        point(arc->getStartPoint());
        point(arc->getEndPoint());
    } else if (auto* conic = dynamic_cast<iges_conicarc_104*>(&curve)) {
        for (int i = 0; i < 6; ++i)
            f.push_back(conic->getCoeff()[i]);
        point(conic->getStartPoint());
        point(conic->getEndPoint());
    } else if (auto* spline = dynamic_cast<iges_bsplinecrv_126*>(&curve)) {
        for (int v : {spline->getIndex(), spline->getDegree(), spline->isPlanar(),
                      spline->isClosed(), spline->isRational(), spline->isPeriodic()})
            f.push_back(v);
        // The array returned belongs to the caller: its values are copied into the result before
        // it is released, and the same holds for the weights below.
        double* knots = spline->getKnots();
        f.insert(f.end(), knots, knots + spline->getNoKnots());
        delete[] knots;
        double* weights = spline->getWeights();
        f.insert(f.end(), weights, weights + spline->getIndex());
        delete[] weights;
        for (int i = 0; i < spline->getNoCtrlPts(); ++i)
            point(iges_genpoint3(spline->GetControlPointAt(i)));
        f.push_back(spline->getStartParam());
        f.push_back(spline->getEndParam());
        // The normal is compared only for a planar curve.
        if (spline->isPlanar())
            point(spline->getNormal());
    } else if (auto* composite = dynamic_cast<iges_compcur_102*>(&curve)) {
        // Members are described by type and end points alone. Those of the four types are also
        // read and compared in full as entries of their own in the sample test.
        f.push_back(composite->GetCount());
        for (int i = 0; i < composite->GetCount(); ++i) {
            f.push_back(composite->get_curve(i)->entity_id());
            point(composite->get_curve(i)->getStartPoint());
            point(composite->get_curve(i)->getEndPoint());
        }
    }
    return f;
}

iges_curveHandle readByClass(int type, int de, iges_scan& scan)
{
    // Types other than 100, 102 and 104 end up as B-splines, so callers must filter the type
    // first, as the sample test does.
    switch (type) {
    case 100:
        return iges_curveHandle(new iges_arc_100(de, scan));
    case 102:
        return iges_curveHandle(new iges_compcur_102(de, scan));
    case 104:
        return iges_curveHandle(new iges_conicarc_104(de, scan));
    default:
        return iges_curveHandle(new iges_bsplinecrv_126(de, scan));
    }
}

TEST(CurveSamples, ReadAndWrittenBackUnchanged)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    kiges_test::record_messages();
    // Counts the compared curves per type, so that the test cannot pass without having compared
    // anything.
    int compared[4] = {};
    const int kTypes[4] = {100, 102, 104, 126};
    for (const std::string& path : kiges_test::sample_files()) {
        SCOPED_TRACE(path);
        // Binary mode keeps the line ends of the sample as they are on disk.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        kiges_test::ScannedText file(text.str());
        if (file.checkAndScan() != 1)
            continue;
        file.scan().create_entity_table();
        SinkCapture sink;
        std::vector<iges_curveHandle> read;
        iges_scan& scan = file.scan();
        for (int index = 0; index < scan.get_no_of_entities(); ++index) {
            const int type = scan.get_entity_type(index);
            if (type != 100 && type != 102 && type != 104 && type != 126)
                continue;
            // Entity index to DE number: index 0 is DE 1 and index 3 is DE 7.
            iges_curveHandle curve = readByClass(type, 2 * index + 1, scan);
            if (curve->is_Valid())
                read.push_back(curve);
        }
        if (read.empty())
            continue;
        // Members shared by several composites take every composite's transformation: the
        // fields are taken once all are read.
        std::vector<std::vector<double>> before;
        for (const iges_curveHandle& curve : read)
            before.push_back(fieldsOf(*curve));

        // One session serves all curves of a file, so a member shared by several composites is
        // written once and the composites refer to the same entry.
        EntityWriteSession session;
        for (const iges_curveHandle& curve : read)
            ASSERT_EQ(curve->write_to_iges_file(session.de(), session.pd()), 1);
        kiges_test::ScannedText written(session.fileText());
        ASSERT_EQ(written.checkAndScan(), 1);
        written.scan().create_entity_table();
        for (std::size_t i = 0; i < read.size(); ++i) {
            const int type = read[i]->entity_id();
            SCOPED_TRACE(type);
            // Curves are paired by the DE number each one got when it was written, not by their
            // position in the old file.
            iges_curveHandle again = readByClass(type, read[i]->DE_line(), written.scan());
            ASSERT_TRUE(again->is_Valid());
            const std::vector<double> after = fieldsOf(*again);
            // Stops here on a difference in length, as the loop below indexes both vectors with
            // one counter.
            ASSERT_EQ(after.size(), before[i].size());
            // The bound has a fixed part and a part that grows with the value: at 1000 it is 1e-13
            // + 1e-12 = 1.1e-12. This leaves room for rounding in the text form of large
            // coordinates.
            for (std::size_t k = 0; k < after.size(); ++k)
                ASSERT_NEAR(after[k], before[i][k], 1e-13 + 1e-15 * std::fabs(before[i][k]))
                    << "field " << k;
            for (int t = 0; t < 4; ++t)
                compared[t] += type == kTypes[t] ? 1 : 0;
        }
    }
    // A run over samples in which one of the types does not occur fails instead of passing
    // unnoticed.
    for (int t = 0; t < 4; ++t)
        EXPECT_GT(compared[t], 0) << "no sample curve of type " << kTypes[t];
}

} // namespace
