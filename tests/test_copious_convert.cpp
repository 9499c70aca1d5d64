// Conversions of copious data and parametric splines: composites of lines and of degree-1
// B-splines for every path form, separate lines of the annotation forms, lines of parametric
// splines, the attributes and shared objects of the results, a transformation taken by a
// result afterwards, and the factories that call the conversions.
#include "iges_copious_convert.h"

#include "curve_fixture.h"
#include "entity_fixture.h"
#include "iges_bsplinecrv_126.h"
#include "iges_color_314.h"
#include "iges_compcur_102.h"
#include "iges_copsdata_106.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_line_110.h"
#include "iges_options.h"
#include "iges_parsplcrv_112.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "test_entity_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::exact::expectPoint;
using kiges_test::matrix;

/// A scanned fixture of one copious-data record (and a shift matrix at DE 1 and a colour at
/// DE 3 that it refers to), read by the factory into `entity`.
struct CopiousFixture {
    CopiousFixture(int form, const std::string& params)
    {
        // The order of the entities is fixed by the references below. A directory entry takes two
        // lines, so the matrix lands on DE 1 and the colour on DE 3. Another entity put in front
        // of them would make the references 1 and -3 point at the wrong records.
        IgesFileBuilder b;
        b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
        b.entity(314, "314,0.,0.,100.,4HBlue;");
        // In the directory entry a negative colour is a pointer to a colour definition, so -3
        // means the entity at DE 3, while a positive value would be a colour number. The status
        // string starts with the blank flag 01, which is what the later check for hidden() equal
        // to 1 relies on.
        de = b.entity(Entity(106, params)
                          .form(form)
                          .transformation(1)
                          .colour(-3)
                          .level(8)
                          .line_font(2)
                          .line_weight(4)
                          .label("PATH")
                          .status("01000000"));
        file = std::make_unique<ScannedFixture>(b);
        file->scan().create_entity_table();
        entity = iges_readCopious(de, file->scan());
    }

    int de = 0;
    // Declared before `entity`, so it is destroyed after it: the scan the entity was read from
    // outlives the fixture's handle to that entity.
    std::unique_ptr<ScannedFixture> file;
    iges_curveHandle entity;
};

/// Start and end points of every member of a composite.
std::vector<std::pair<iges_genpoint3, iges_genpoint3>> ends(const iges_curveHandle& curve)
{
    std::vector<std::pair<iges_genpoint3, iges_genpoint3>> out;
    const auto* composite = dynamic_cast<const iges_compcur_102*>(curve.get());
    // A curve that is not a composite yields an empty list, which the caller sees as a wrong
    // member count and not as a failed cast.
    if (!composite)
        return out;
    for (int i = 0; i < composite->GetCount(); ++i)
        out.emplace_back(composite->get_curve(i)->getStartPoint(),
                         composite->get_curve(i)->getEndPoint());
    return out;
}

using Segments = std::vector<std::vector<double>>; // x0 y0 z0 x1 y1 z1 per member

// Compares the members in order, so a composite with the right segments in another sequence fails.
// Each expected row must hold six numbers, the start point followed by the end point.
void expectSegments(const iges_curveHandle& curve, const Segments& expected)
{
    const auto got = ends(curve);
    // The assertion guards the indexing of `expected` below. It leaves only this helper, so a test
    // that calls it goes on running after a mismatch.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("member " + std::to_string(i));
        expectPoint(got[i].first, expected[i][0], expected[i][1], expected[i][2]);
        expectPoint(got[i].second, expected[i][3], expected[i][4], expected[i][5]);
    }
}

/// The attributes of the copious fixture are on `entity`, with its transformation object
/// (`withMatrix`) or none (a member of the composite, which the composite's matrix places).
void expectFixtureAttributes(const iges_entity& entity, const iges_entity& source,
                             bool withMatrix = true)
{
    EXPECT_EQ(entity.level(), 8);
    EXPECT_EQ(entity.line_font(), 2);
    EXPECT_EQ(entity.line_weight(), 4);
    EXPECT_EQ(entity.hidden(), 1);
    // The label comes back as the eight-column field of the directory entry, filled with blanks on
    // the left: four blanks and then PATH.
    EXPECT_STREQ(entity.GetLabel(), "    PATH");
    // A result keeps the directory line of the record it was made from, so it can still be traced
    // back to the file.
    EXPECT_EQ(entity.DE_line(), source.DE_line());
    EXPECT_EQ(entity.color(), iges_entity_attribs::IGES_RGB_COLOR);
    // This and the transformation check below compare handles, so the result has to refer to the
    // very same colour and matrix objects. Equal copies would not pass.
    EXPECT_EQ(entity.get_colorEnt(), source.get_colorEnt());
    if (withMatrix) {
        EXPECT_EQ(entity.get_xform(), source.get_xform());
    }
    // Runs for both settings. With `withMatrix` false the handle must be empty, since a member
    // with a matrix of its own would be placed a second time by the composite's.
    EXPECT_EQ(entity.get_xform().IsValid(), withMatrix);
    EXPECT_TRUE(entity.is_Valid());
}

// ---- Paths into composites -------------------------------------------------------------------

struct PathCase {
    const char* name;
    int form;
    // The whole parameter record: the type number, the interpretation flag, the point count N and
    // the data. Flag 1 means one common z followed by x,y pairs, flag 2 means x,y,z triples, and
    // flag 3 means triples each followed by a vector.
    std::string params;
    Segments segments; // empty: the conversion answers an empty handle
};

TEST(CopiousConvert, PathsBecomeCompositesOfLinesAndOfBSplines)
{
    // In the first row z is 2 and the points are (0,0), (1,0), (1,1), (1,1), (0,1). The repeated
    // point makes a segment of no length, so five points give three members. In the form 2 row the
    // first two points lie 1e-7 apart and that segment is dropped. The remaining member starts at
    // the second point, z = 1e-7, so the start is not pulled back to the first point.
    const PathCase cases[] = {
        {"form 11 with a repeated point", 11,
         "106,1,5,2.,0.,0.,1.,0.,1.,1.,1.,1.,0.,1.;",
         {{0, 0, 2, 1, 0, 2}, {1, 0, 2, 1, 1, 2}, {1, 1, 2, 0, 1, 2}}},
        {"form 1 two points", 1, "106,1,2,-1.,0.,0.,3.,4.;", {{0, 0, -1, 3, 4, -1}}},
        {"form 63 closed", 63, "106,1,4,0.,0.,0.,1.,0.,0.,1.,0.,0.;",
         {{0, 0, 0, 1, 0, 0}, {1, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 0, 0}}},
        {"form 12 path", 12, "106,2,3,0.,0.,0.,0.,0.,1.,1.,0.,1.;",
         {{0, 0, 0, 0, 0, 1}, {0, 0, 1, 1, 0, 1}}},
        {"form 2 a point closer than the tolerance", 2,
         "106,2,3,0.,0.,0.,0.,0.,0.0000001,1.,1.,1.;", {{0, 0, 1e-7, 1, 1, 1}}},
        {"form 13 positions only", 13, "106,3,2,1.,2.,3.,9.,9.,9.,4.,5.,6.,9.,9.,9.;",
         {{1, 2, 3, 4, 5, 6}}},
        {"form 1 single point", 1, "106,1,1,0.,1.,1.;", {}},
        {"form 11 no points", 11, "106,1,0,0.;", {}},
        {"form 11 all points coincide", 11, "106,1,3,0.,1.,1.,1.,1.,1.,1.;", {}},
        {"form 20 is not a path", 20, "106,1,2,0.,0.,0.,1.,1.;", {}},
        {"form 40 is not a path", 40, "106,1,3,0.,0.,0.,1.,1.,2.,2.;", {}},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        CopiousFixture f(c.form, c.params);
        ASSERT_TRUE(f.entity.IsValid());
        ASSERT_TRUE(f.entity->is_Valid());
        const iges_curveHandle lines = iges_copiousToLineCompCurve(f.entity);
        const iges_curveHandle splines = iges_copiousToBSplineCompCurve(f.entity);
        // Too few points, coinciding points and forms that are not paths share one outcome: an
        // empty handle, not a composite without members. Both conversions must agree on it.
        if (c.segments.empty()) {
            EXPECT_FALSE(lines.IsValid());
            EXPECT_FALSE(splines.IsValid());
            continue;
        }
        ASSERT_TRUE(lines.IsValid());
        ASSERT_TRUE(splines.IsValid());
        EXPECT_EQ(lines->entity_id(), 102);
        expectFixtureAttributes(*lines, *f.entity);
        expectFixtureAttributes(*splines, *f.entity);
        expectSegments(lines, c.segments);
        expectSegments(splines, c.segments);
        const auto* lineComposite = dynamic_cast<const iges_compcur_102*>(lines.get());
        const auto* splineComposite = dynamic_cast<const iges_compcur_102*>(splines.get());
        for (int i = 0; i < lineComposite->GetCount(); ++i) {
            SCOPED_TRACE("member " + std::to_string(i));
            iges_curveHandle line = lineComposite->get_curve(i);
            EXPECT_NE(dynamic_cast<const iges_line_110*>(line.get()), nullptr);
            // Members take over level, font, weight, colour and label like the composite does, but
            // not the matrix, hence the false.
            expectFixtureAttributes(*line, *f.entity, false);
            auto* piece = dynamic_cast<iges_bsplinecrv_126*>(splineComposite->get_curve(i).get());
            ASSERT_NE(piece, nullptr);
            expectFixtureAttributes(*piece, *f.entity, false);
            // The index is the number of control points here. With 2 points and degree 1 the knot
            // vector has 2 + 1 + 1 = 4 values.
            EXPECT_EQ(piece->getIndex(), 2);
            EXPECT_EQ(piece->getDegree(), 1);
            // Adding the four flags checks them together: the sum is zero when none of them is
            // set. This holds for the closed form 63 path too, because each piece is a single open
            // segment.
            EXPECT_EQ(piece->isPlanar() + piece->isClosed() + piece->isRational() +
                          piece->isPeriodic(),
                      0);
            // Has to stop the test on a mismatch, because the knots are read below as an array of
            // exactly four values.
            ASSERT_EQ(piece->getNoKnots(), 4);
            // The arrays returned by getKnots() and getWeights() belong to the caller, so they go
            // straight into owners that release them with delete[].
            std::unique_ptr<double[]> knots(piece->getKnots());
            std::unique_ptr<double[]> weights(piece->getWeights());
            // The doubled end knots clamp the piece to its two control points, and with equal
            // weights it runs as a straight line from parameter 0 to 1.
            EXPECT_EQ(std::vector<double>(knots.get(), knots.get() + 4),
                      (std::vector<double>{0, 0, 1, 1}));
            EXPECT_EQ(std::vector<double>(weights.get(), weights.get() + 2),
                      (std::vector<double>{1, 1}));
            EXPECT_EQ(piece->getStartParam(), 0.0);
            EXPECT_EQ(piece->getEndParam(), 1.0);
            expectPoint(piece->getNormal(), 0, 0, 0);
        }
    }
}

TEST(CopiousConvert, SpatialMembersShareThePointObjects)
{
    CopiousFixture f(12, "106,2,3,0.,0.,0.,1.,0.,0.,1.,1.,0.;");
    const auto* copious = dynamic_cast<const iges_copsdata_106_form12*>(f.entity.get());
    ASSERT_NE(copious, nullptr);
    const iges_curveHandle splines = iges_copiousToBSplineCompCurve(f.entity);
    const auto* composite = dynamic_cast<const iges_compcur_102*>(splines.get());
    ASSERT_NE(composite, nullptr);
    ASSERT_EQ(composite->GetCount(), 2);
    const auto* first = dynamic_cast<const iges_bsplinecrv_126*>(composite->get_curve(0).get());
    const auto* second = dynamic_cast<const iges_bsplinecrv_126*>(composite->get_curve(1).get());
    // These compare point handles, not coordinates. Point 1 is the end of the first member and the
    // start of the second, so three points serve both members without a copy.
    EXPECT_EQ(first->GetControlPointAt(0), copious->getPoint(0));
    EXPECT_EQ(first->GetControlPointAt(1), copious->getPoint(1));
    EXPECT_EQ(second->GetControlPointAt(0), copious->getPoint(1));

    // The lines hold the same objects: moving a point of the entity moves both lines' ends.
    const iges_curveHandle lines = iges_copiousToLineCompCurve(f.entity);
    const auto* lineComposite = dynamic_cast<const iges_compcur_102*>(lines.get());
    ASSERT_NE(lineComposite, nullptr);
    // Changes the point object in place after the lines were built. The new position can only show
    // up in both lines if they refer to that object and did not copy its coordinates.
    copious->getPoint(1)->set_geometry(7, 8, 9);
    expectPoint(lineComposite->get_curve(0)->getEndPoint(), 7, 8, 9);
    expectPoint(lineComposite->get_curve(1)->getStartPoint(), 7, 8, 9);

    // Planar members get points of their own.
    CopiousFixture planar(11, "106,1,3,4.,0.,0.,1.,0.,1.,1.;");
    // Flag 1 data has x,y pairs and one common z, here 4, so spatial points must be made for the
    // members. The joint at (1, 0, 4) then exists twice: equal in position, but as two objects.
    const iges_curveHandle flat = iges_copiousToBSplineCompCurve(planar.entity);
    const auto* flatComposite = dynamic_cast<const iges_compcur_102*>(flat.get());
    ASSERT_NE(flatComposite, nullptr);
    const auto* a = dynamic_cast<const iges_bsplinecrv_126*>(flatComposite->get_curve(0).get());
    const auto* b = dynamic_cast<const iges_bsplinecrv_126*>(flatComposite->get_curve(1).get());
    EXPECT_NE(a->GetControlPointAt(1), b->GetControlPointAt(0));
    expectPoint(*b->GetControlPointAt(0), 1, 0, 4);
}

TEST(CopiousConvert, ResultsTakeATransformationOnce)
{
    // Members share the entity's points; the composite holds its transformation. A matrix
    // taken by the composite composes into that transformation once (M·T) and scales each
    // point object once, whatever the kind of member.
    struct ApplyCase {
        const char* name;
        iges_curveHandle (*convert)(iges_curveHandle);
        // The middle point (1,0,0) is shared by both members and must end at x = 2. Scaling it
        // once per member would give 4.
        Segments moved;
        double translation; // of the shared transformation afterwards
    };
    const ApplyCase cases[] = {
        {"B-splines", &iges_copiousToBSplineCompCurve, {{0, 0, 0, 2, 0, 0}, {2, 0, 0, 2, 2, 0}},
         11.0},
        // 5 * 2 + 1.
        {"lines", &iges_copiousToLineCompCurve, {{0, 0, 0, 2, 0, 0}, {2, 0, 0, 2, 2, 0}}, 11.0},
    };
    // Scales by 2 and then shifts x by 1. The point at x = 1 lies at 1 + 5 = 6 in model space,
    // which this takes to 2 * 6 + 1 = 13. Afterwards the point holds 2 and the shared matrix
    // shifts by 11, again 13.
    const iges_xform_124Handle doubling = matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0);
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        CopiousFixture f(12, "106,2,3,0.,0.,0.,1.,0.,0.,1.,1.,0.;");
        const iges_curveHandle composite = c.convert(f.entity);
        ASSERT_TRUE(composite.IsValid());
        // Taken before the matrix is applied, so the checks below show that this same object was
        // updated and not replaced by a new one.
        const iges_xform_124Handle shared = composite->get_xform();
        ASSERT_TRUE(shared.IsValid());
        composite->apply(*doubling);
        expectSegments(composite, c.moved);
        EXPECT_EQ(shared->getElement(0, 3), c.translation);
        // The factor 2 has gone into the points, so the matrix must keep scale 1. Otherwise the
        // geometry would be enlarged twice.
        EXPECT_EQ(shared->getScale(), 1.0);
    }
}

TEST(CopiousConvert, PushingTheCompositeMatrixDownPlacesEachMemberOnce)
{
    // The composite and its members carry the entity's matrix (a translation by 5 in x); after
    // the push-down every member is placed by it exactly once in model space.
    for (auto convert : {&iges_copiousToLineCompCurve, &iges_copiousToBSplineCompCurve}) {
        CopiousFixture f(12, "106,2,3,0.,0.,0.,1.,0.,0.,1.,1.,0.;");
        const iges_curveHandle composite = convert(f.entity);
        ASSERT_TRUE(composite.IsValid());
        // Without an argument, apply() hands the composite's own matrix down to the members and
        // leaves the composite with none.
        composite->apply();
        EXPECT_FALSE(composite->get_xform().IsValid());
        Segments model;
        for (const auto& segment : ends(composite)) {
            iges_genpoint3 a = segment.first, b = segment.second;
            model.push_back({a.x(), a.y(), a.z(), b.x(), b.y(), b.z()});
        }
        const auto* c = dynamic_cast<const iges_compcur_102*>(composite.get());
        ASSERT_NE(c, nullptr);
        for (std::size_t i = 0; i < model.size(); ++i) {
            // A member may have the shift worked into its points or still carry it as a matrix.
            // Any matrix left on a member is applied to the copied coordinates here, so both ways
            // are measured in model space. The start x = 0 must come out as 5; a shift taken twice
            // would give 10.
            const iges_xform_124Handle x = c->get_curve(static_cast<int>(i))->get_xform();
            if (x.IsValid())
                for (int k : {0, 3}) {
                    iges_genpoint3 p(model[i][k], model[i][k + 1], model[i][k + 2]);
                    p.apply(*x);
                    model[i][k] = p.x();
                    model[i][k + 1] = p.y();
                    model[i][k + 2] = p.z();
                }
        }
        const Segments expected = {{5, 0, 0, 6, 0, 0}, {6, 0, 0, 6, 1, 0}};
        for (std::size_t i = 0; i < expected.size(); ++i)
            for (int k = 0; k < 6; ++k)
                EXPECT_DOUBLE_EQ(model[i][k], expected[i][k]) << "member " << i << " value " << k;
    }
}

// ---- Annotation lines ------------------------------------------------------------------------

struct AnnotCase {
    const char* name;
    int form;
    std::string params;
    Segments lines;
};

TEST(CopiousConvert, AnnotationFormsBecomeSeparateLines)
{
    // Points are taken in fixed pairs: 0-1, 2-3 and so on, with an unpaired last one ignored. Form
    // 40 leaves out point 0 and pairs 1-2, 3-4. In the form 38 row the first pair is only 1e-7
    // long and is skipped, yet the next line still starts at the third point, so a dropped pair
    // does not shift the pairing.
    const AnnotCase cases[] = {
        {"section lines, an odd last point ignored", 31,
         "106,1,5,3.,0.,0.,1.,0.,0.,1.,1.,1.,9.,9.;", {{0, 0, 3, 1, 0, 3}, {0, 1, 3, 1, 1, 3}}},
        {"centre line", 20, "106,1,4,0.,0.,0.,0.,2.,1.,1.,2.,1.;",
         {{0, 0, 0, 0, 2, 0}, {1, 1, 0, 2, 1, 0}}},
        {"form 21", 21, "106,1,2,0.,0.,0.,0.,2.;", {{0, 0, 0, 0, 2, 0}}},
        {"form 38, a short pair skipped", 38, "106,1,4,0.,1.,1.,1.,1.0000001,0.,0.,2.,0.;",
         {{0, 0, 0, 2, 0, 0}}},
        {"witness line skips its first point", 40, "106,1,3,5.,9.,9.,1.,0.,2.,0.;",
         {{1, 0, 5, 2, 0, 5}}},
        {"witness line of five points", 40, "106,1,5,0.,9.,9.,1.,0.,2.,0.,3.,0.,4.,0.;",
         {{1, 0, 0, 2, 0, 0}, {3, 0, 0, 4, 0, 0}}},
        {"witness line of one point", 40, "106,1,1,0.,9.,9.;", {}},
        {"no points", 33, "106,1,0,0.;", {}},
        {"a path form", 11, "106,1,2,0.,0.,0.,1.,0.;", {}},
        {"a spatial form", 12, "106,2,2,0.,0.,0.,1.,0.,0.;", {}},
    };
    for (const AnnotCase& c : cases) {
        SCOPED_TRACE(c.name);
        CopiousFixture f(c.form, c.params);
        ASSERT_TRUE(f.entity.IsValid());
        ZEMODynamicArray<iges_entityHandle> lines = iges_copiousAnnotToLines(f.entity);
        ASSERT_EQ(lines.Count(), static_cast<int>(c.lines.size()));
        for (int i = 0; i < lines.Count(); ++i) {
            const auto* line = dynamic_cast<const iges_line_110*>(lines[i].get());
            ASSERT_NE(line, nullptr);
            // These lines have no composite above them to place them, so each one must carry the
            // source's matrix itself.
            expectFixtureAttributes(*line, *f.entity);
            const std::vector<double>& e = c.lines[i];
            expectPoint(line->getStartPoint(), e[0], e[1], e[2]);
            expectPoint(line->getEndPoint(), e[3], e[4], e[5]);
        }
    }
}

TEST(CopiousConvert, EmptyInputsAndValuesBeyondThePoints)
{
    EXPECT_FALSE(iges_copiousToLineCompCurve(iges_curveHandle()).IsValid());
    EXPECT_FALSE(iges_copiousToBSplineCompCurve(iges_curveHandle()).IsValid());
    EXPECT_FALSE(iges_parsplcrvToLineCompCurve(iges_entityHandle()).IsValid());
    EXPECT_EQ(iges_copiousAnnotToLines(iges_curveHandle()).Count(), 0);

    // A line is not copious data, nor a parametric spline.
    iges_curveHandle line(new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0),
                                            nullptr));
    // Gives the line the number of a path form, so the refusal has to come from the kind of entity
    // and not from its form.
    line->set_form(11);
    EXPECT_FALSE(iges_copiousToLineCompCurve(line).IsValid());
    EXPECT_FALSE(iges_parsplcrvToLineCompCurve(iges_entityHandle(line.get())).IsValid());

    // An N larger than the points held stops at the points held.
    ZEMODynamicArray<iges_genpoint3Handle> points;
    // Two points are held while the N passed below is the largest int. The loop bound must come
    // from the points, and arithmetic such as N + 1 would overflow.
    points.Add(iges_genpoint3Handle(new iges_genpoint3(0, 0, 0)));
    points.Add(iges_genpoint3Handle(new iges_genpoint3(1, 0, 0)));
    iges_curveHandle overstated(new iges_copsdata_106_form12(2, 2147483647, points, {}));
    expectSegments(iges_copiousToLineCompCurve(overstated), {{0, 0, 0, 1, 0, 0}});
    ZEMODynamicArray<iges_genpoint2Handle> flat;
    flat.Add(iges_genpoint2Handle(new iges_genpoint2(0, 0)));
    flat.Add(iges_genpoint2Handle(new iges_genpoint2(1, 0)));
    flat.Add(iges_genpoint2Handle(new iges_genpoint2(2, 0)));
    iges_curveHandle witness(new iges_copsdata_106_form40(1, 2147483647, flat, 0.0, {}));
    witness->set_form(40);
    // Of the three points held, form 40 skips the first, which leaves one pair.
    EXPECT_EQ(iges_copiousAnnotToLines(witness).Count(), 1);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so the
    // plain negative literal would have a wider type. A negative N must give no lines.
    iges_curveHandle negative(new iges_copsdata_106_form40(1, -2147483647 - 1, flat, 0.0, {}));
    negative->set_form(40);
    EXPECT_EQ(iges_copiousAnnotToLines(negative).Count(), 0);
}

// ---- Parametric splines ----------------------------------------------------------------------

struct SplineCase {
    const char* name;
    std::string params;
    Segments lines;
};

TEST(CopiousConvert, ParametricSplinesBecomeLines)
{
    // Each segment has four coefficients per coordinate, evaluated at the distance from its own
    // start breakpoint. In the first row the breakpoints are 0, 2, 3, so segment one ends at 2: x
    // = 1 * 2 = 2, y = 0.5 * 2 = 1, z = 1. Segment two ends at 1: x = 2 + 1 = 3, y = 1, z = 1 + 2
    // = 3. The cubic is not subdivided: x runs from 1 to 1 + 1 + 1 + 1 = 4 in one line.
    const SplineCase cases[] = {
        {"linear, two segments",
         "112,1,0,3,2,0.,2.,3.,0.,1.,0.,0.,0.,0.5,0.,0.,1.,0.,0.,0.,"
         "2.,1.,0.,0.,1.,0.,0.,0.,1.,2.,0.,0.;",
         {{0, 0, 1, 2, 1, 1}, {2, 1, 1, 3, 1, 3}}},
        {"cubic: the segment's ends", "112,3,0,3,1,1.,2.,1.,1.,1.,1.,0.,0.,0.,2.,0.,0.,0.,0.;",
         {{1, 0, 0, 4, 2, 0}}},
        {"a segment shorter than the tolerance is dropped",
         "112,1,0,3,2,0.,1.,2.,0.,1.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,"
         "1.,0.0000001,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.;",
         {{0, 0, 0, 1, 0, 0}}},
        {"equal breakpoints collapse every segment",
         "112,1,0,3,2,1.,1.,1.,0.,1.,0.,0.,0.,1.,0.,0.,0.,0.,0.,0.,"
         "1.,1.,0.,0.,1.,1.,0.,0.,0.,0.,0.,0.;",
         {}},
        {"no segments", "112,1,0,3,0,0.;", {}},
    };
    for (const SplineCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
        const int de = b.entity(Entity(112, c.params).transformation(1).level(6).label("SPL"));
        ScannedFixture file(b);
        iges_entityHandle spline(new iges_parsplcrv_112(de, file.scan()));
        ASSERT_TRUE(spline->is_Valid());
        const iges_curveHandle composite = iges_parsplcrvToLineCompCurve(spline);
        if (c.lines.empty()) {
            EXPECT_FALSE(composite.IsValid());
            continue;
        }
        ASSERT_TRUE(composite.IsValid());
        expectSegments(composite, c.lines);
        // The composite carries the spline's attributes, the lines none.
        EXPECT_EQ(composite->level(), 6);
        EXPECT_STREQ(composite->GetLabel(), "     SPL");
        // The composite shares the spline's matrix object, and its lines must have none, so the
        // shift by 5 acts on them once.
        EXPECT_EQ(composite->get_xform(), spline->get_xform());
        const auto* members = dynamic_cast<const iges_compcur_102*>(composite.get());
        for (int i = 0; i < members->GetCount(); ++i) {
            iges_curveHandle line = members->get_curve(i);
            EXPECT_NE(dynamic_cast<const iges_line_110*>(line.get()), nullptr);
            EXPECT_EQ(line->level(), 0);
            EXPECT_STREQ(line->GetLabel(), "");
            EXPECT_FALSE(line->get_xform().IsValid());
            EXPECT_TRUE(line->is_Valid());
        }
    }
}

// ---- The factories ---------------------------------------------------------------------------

TEST(CopiousConvert, CurveFactoryConvertsByTheOptions)
{
    kiges_test::ScopedReadOptions options;
    struct FactoryCase {
        const char* name;
        int toMany;
        int toStraight;
        int form;
        std::string params;
        int type; // of the answer; 0 for an empty handle
    };
    // The first option decides whether a path is converted at all and the second picks lines or
    // B-splines. The last row shows that the second has no effect while the first is 0.
    const FactoryCase cases[] = {
        {"lines", 1, 1, 11, "106,1,3,0.,0.,0.,1.,0.,1.,1.;", 102},
        {"B-splines", 1, 0, 12, "106,2,2,0.,0.,0.,1.,0.,0.;", 102},
        {"nothing to convert: the empty result is cached", 1, 1, 1, "106,1,1,0.,0.,0.;", 0},
        {"annotation forms are not converted", 1, 1, 31, "106,1,2,0.,0.,0.,1.,0.;", 106},
        {"conversion off", 0, 1, 11, "106,1,3,0.,0.,0.,1.,0.,1.,1.;", 106},
    };
    for (const FactoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The options are set through static functions and outlast a single row, so every row sets
        // both before it reads.
        iges_options::set_ir_copious_to_many(c.toMany);
        iges_options::set_ir_copious_to_str(c.toStraight);
        IgesFileBuilder b;
        const int de = b.entity(Entity(106, c.params).form(c.form));
        ScannedFixture file(b);
        file.scan().create_entity_table();
        const iges_curveHandle curve = iges_readCurve(de, file.scan());
        EXPECT_EQ(curve.IsValid() ? curve->entity_id() : 0, c.type);
        const iges_entityHandle cached = iges_getCachedEntity(file.scan(), de);
        // The cache must hold what the factory answered: the composite for a converted path, and
        // nothing when the conversion came out empty. The cast brings both pointers to the same
        // base type for the comparison.
        EXPECT_EQ(cached.get(), static_cast<iges_entity*>(curve.get()));
        if (c.type == 102) {
            const auto* composite = dynamic_cast<const iges_compcur_102*>(curve.get());
            ASSERT_NE(composite, nullptr);
            ASSERT_GE(composite->GetCount(), 1);
            EXPECT_EQ(composite->get_curve(0)->entity_id(), c.toStraight ? 110 : 126);
            EXPECT_EQ(composite->DE_line(), de);
        }
    }
}

TEST(CopiousConvert, AnyEntityFactoryPrefersTheLines)
{
    kiges_test::ScopedReadOptions options;
    // With this option off the curve factory answers a plain 106 for a path. The general factory
    // is expected to build the composite of lines regardless.
    iges_options::set_ir_copious_to_many(0);
    IgesFileBuilder b;
    const int path = b.entity(Entity(106, "106,2,2,0.,0.,0.,1.,0.,0.;").form(12));
    const int centre = b.entity(Entity(106, "106,1,2,0.,0.,0.,1.,0.;").form(20));
    // A path of one point has no segment to convert. The general factory then falls back to the
    // copious entity itself, whereas the curve factory with conversion on answers an empty handle
    // for such data.
    const int single = b.entity(Entity(106, "106,1,1,0.,0.,0.;").form(11));
    ScannedFixture file(b);
    file.scan().create_entity_table();
    const iges_entityHandle composite = iges_readEntity(path, file.scan());
    ASSERT_TRUE(composite.IsValid());
    EXPECT_EQ(composite->entity_id(), 102);
    EXPECT_EQ(dynamic_cast<iges_compcur_102*>(composite.get())->get_curve(0)->entity_id(), 110);
    const iges_entityHandle annotation = iges_readEntity(centre, file.scan());
    ASSERT_TRUE(annotation.IsValid());
    EXPECT_EQ(annotation->entity_id(), 106);
    const iges_entityHandle point = iges_readEntity(single, file.scan());
    ASSERT_TRUE(point.IsValid());
    EXPECT_EQ(point->entity_id(), 106);
}

} // namespace
