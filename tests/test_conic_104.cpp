// Conic arc entity 104: reading (values, the real-points test, damaged records), the curve
// operations, transformation (scaling of the coefficients, refused scales), reversal in model
// space, copies, writing, the read-write-read round trip and the registry row.
#include "iges_conicarc_104.h"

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
#include <limits>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::matrix;

void expectPoint(const iges_genpoint3& p, double x, double y, double z)
{
    EXPECT_DOUBLE_EQ(p.x(), x);
    EXPECT_DOUBLE_EQ(p.y(), y);
    EXPECT_DOUBLE_EQ(p.z(), z);
}

// `expected` must hold six values. The empty lists of refused cases must not get here, and the
// reading test skips them beforehand.
void expectCoefficients(const iges_conicarc_104& conic, const std::vector<double>& expected)
{
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(conic.getCoeff()[i], expected[static_cast<std::size_t>(i)])
            << "coefficient " << i;
}

/// p mapped by the rotation and translation of `x` (none: p itself).
iges_genpoint3 placed(const iges_xform_124Handle& x, double px, double py, double pz)
{
    // The matrix's separate scale factor is not applied, since a conic takes a scale into its own
    // data.
    if (!x.IsValid())
        return iges_genpoint3(px, py, pz);
    const double p[3] = {px, py, pz};
    double q[3];
    // Row i times p plus the translation in column 3. With the rows (0, -1, 0, 1), (1, 0, 0, 2)
    // and (0, 0, 1, 3), the point (1, 2, 1.5) goes to (-1, 3, 4.5).
    for (int i = 0; i < 3; ++i)
        q[i] = x->getElement(i, 0) * p[0] + x->getElement(i, 1) * p[1] +
               x->getElement(i, 2) * p[2] + x->getElement(i, 3);
    return iges_genpoint3(q[0], q[1], q[2]);
}

/// The conic's equation at (x, y).
double equationAt(const iges_conicarc_104& conic, double x, double y)
{
    // The order is x squared, xy, y squared, x, y and the constant. Zero means that the point lies
    // on the curve; other values still serve to compare two forms of one equation.
    const double* c = conic.getCoeff();
    return c[0] * x * x + c[1] * x * y + c[2] * y * y + c[3] * x + c[4] * y + c[5];
}

const std::string kShift = "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;";

// ---- Reading ------------------------------------------------------------------------------------

struct ConicCase {
    const char* name;
    // Holds the conic alone; the loop adds the pointers to the transformation and the colour to a
    // copy.
    Entity row;
    bool valid;
    // Left empty where the conic is refused, as no values are compared then.
    std::vector<double> coefficients;
    double zt, start[2], end[2];
};

// A conic is refused when its record cannot be read or its equation has no usable real curve. In
// the case with a cross term, 4 · 2 · 2 - 1 · 1 = 15 is positive and so is the constant 3, so the
// left side is above zero everywhere. x^2 + y^2 = 0 holds in a single point and is refused too.
TEST(ConicArc104, ReadsAndRefuses)
{
    kiges_test::record_messages();
    const ConicCase cases[] = {
        {"unit circle", Entity(104, "104,1.,0.,1.,0.,0.,-1.,0.,1.,0.,0.,1.;").form(1), true,
         {1, 0, 1, 0, 0, -1}, 0, {1, 0}, {0, 1}},
        {"ellipse of negative coefficients",
         Entity(104, "104,-1.,0.,-4.,0.,0.,4.,2.5,2.,0.,0.,1.;"), true, {-1, 0, -4, 0, 0, 4}, 2.5,
         {2, 0}, {0, 1}},
        {"hyperbola", Entity(104, "104,1.,0.,-1.,0.,0.,-1.,0.,1.,0.,1.4142135623731,1.;").form(2),
         true, {1, 0, -1, 0, 0, -1}, 0, {1, 0}, {1.4142135623731, 1}},
        {"parabola", Entity(104, "104,0.,0.,1.,-4.,0.,0.,0.,0.,0.,1.,2.;").form(3), true,
         {0, 0, 1, -4, 0, 0}, 0, {0, 0}, {1, 2}},
        {"absent parameters are 0", Entity(104, "104,1.,0.,-1.;"), true, {1, 0, -1, 0, 0, 0}, 0,
         {0, 0}, {0, 0}},
        {"no real points: x^2 + y^2 + 1 = 0", Entity(104, "104,1.,0.,1.,0.,0.,1.,0.,1.,0.,0.,1.;"),
         false, {}, 0, {}, {}},
        {"no real points: x^2 + y^2 = 0", Entity(104, "104,1.,0.,1.,0.,0.,0.,0.,0.,0.,0.,0.;"),
         false, {}, 0, {}, {}},
        {"no real points with a cross term", Entity(104, "104,2.,1.,2.,0.,0.,3.;"), false, {}, 0,
         {}, {}},
        {"PD pointer beyond the P section",
         Entity(104, "104,1.,0.,1.,0.,0.,-1.,0.,1.,0.,0.,1.;").pd_pointer(9), false, {}, 0, {},
         {}},
        {"no record delimiter", Entity(104, "104,1.,0.,1.,0.,0.,-1.,0.,1.,0.,0.,1."), false, {}, 0,
         {}, {}},
    };
    for (const ConicCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        b.entity(124, kShift);
        b.entity(314, "314,0.,0.,100.,4HBlue;");
        // The transformation is DE 1, the colour DE 3 and the conic DE 5. A negative colour field
        // is a pointer to a colour entity, so -3 means DE 3.
        const int de = b.entity(Entity(c.row).transformation(1).colour(-3));
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        iges_conicarc_104 conic(de, file.scan());
        EXPECT_EQ(conic.is_Valid(), c.valid);
        EXPECT_EQ(conic.entity_id(), 104);
        // DE 5 has entity index 2; a refused conic leaves its entity unmarked.
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2) != 0, c.valid);
        // A refused conic reads neither its transformation nor its colour.
        EXPECT_EQ(conic.get_xform().IsValid(), c.valid);
        EXPECT_EQ(conic.get_colorEnt().IsValid(), c.valid);
        if (!c.valid)
            continue;
        expectCoefficients(conic, c.coefficients);
        EXPECT_EQ(conic.getZ(), c.zt);
        // The record stores the end points with two coordinates, and z comes from the height of
        // the conic's plane.
        expectPoint(conic.getStartPoint(), c.start[0], c.start[1], c.zt);
        expectPoint(conic.getEndPoint(), c.end[0], c.end[1], c.zt);
        EXPECT_EQ(conic.getStart(), iges_genpoint2(c.start[0], c.start[1]));
        EXPECT_EQ(conic.getEnd(), iges_genpoint2(c.end[0], c.end[1]));
    }
}

TEST(ConicArc104, KeepsTheFormOfTheFile)
{
    IgesFileBuilder b;
    // The coefficients describe a hyperbola while the directory says form 1, used above for the
    // circle. The form is taken over as it stands and not derived from the equation.
    const int de = b.entity(Entity(104, "104,1.,0.,-1.,0.,0.,-1.,0.,1.,0.,1.,0.;").form(1));
    ScannedFixture file(b);
    iges_conicarc_104 conic(de, file.scan());
    EXPECT_TRUE(conic.is_Valid());
    EXPECT_EQ(conic.form(), 1);
}

// ---- Curve operations ---------------------------------------------------------------------------

TEST(ConicArc104, CurveOperations)
{
    const double ellipse[6] = {0.25, 0, 1, 0, 0, -1};
    iges_xform_124Handle placement = matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 3});
    iges_conicarc_104 conic(ellipse, 0.5, placement);
    EXPECT_TRUE(conic.is_Valid());
    // The constructor keeps the matrix object it is given, so the caller and the conic share it;
    // copies of a conic behave differently.
    EXPECT_TRUE(conic.get_xform() == placement);
    EXPECT_EQ(conic.form(), 0);
    expectCoefficients(conic, {0.25, 0, 1, 0, 0, -1});
    // Without end points the coordinates hold the unset value, while z already comes from the
    // plane.
    expectPoint(conic.getStartPoint(), -11111.0, -11111.0, 0.5);
    EXPECT_EQ(conic.getStartParam(), 0.0);
    EXPECT_EQ(conic.getEndParam(), 1.0);
    EXPECT_FALSE(conic.isParametric());

    conic.setStartPoint(iges_genpoint3(1, 2, 3));
    conic.setEndPoint(iges_genpoint3(-2, 0, 9));
    // The z of the point passed in, 3, is dropped for the plane's 0.5. The point is not checked
    // against the equation either: (1, 2) gives 0.25 + 4 - 1 = 3.25 and is accepted.
    expectPoint(conic.getStartPoint(), 1, 2, 0.5);
    expectPoint(conic.getEndPoint(), -2, 0, 0.5);
    // The overloads that take a parameter value do nothing on a conic.
    conic.setStartPoint(0.3);
    conic.setEndPoint(0.7);
    expectPoint(conic.getStartPoint(), 1, 2, 0.5);
    expectPoint(conic.getEndPoint(), -2, 0, 0.5);

    // A null coefficient array is allowed and gives six zeros.
    iges_conicarc_104 none(nullptr, 1.0, iges_xform_124Handle());
    expectCoefficients(none, {0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(iges_conicarc_104().is_Valid());
}

// ---- Transformation -----------------------------------------------------------------------------

TEST(ConicArc104, ScalingKeepsTheEquationAndZeroIsRefused)
{
    const double circle[6] = {1, 0, 1, 0, 0, -1};
    iges_conicarc_104 conic(circle, 1.0, iges_xform_124Handle());
    conic.setStartPoint(iges_genpoint3(1, 0, 0));
    conic.setEndPoint(iges_genpoint3(0, 1, 0));

    // With scale 1 only the placement changes: the conic had no matrix and now holds one, and its
    // equation stays as it was.
    conic.apply(*matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
    expectCoefficients(conic, {1, 0, 1, 0, 0, -1});
    ASSERT_TRUE(conic.get_xform().IsValid());
    EXPECT_EQ(conic.get_xform()->getScale(), 1.0);

    conic.apply(*matrix({1, 0, 0, 7, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0));
    // Doubling the size replaces x by x / 2, so the squared terms are divided by 4 and the
    // constant stays. The plane's height and the end points are multiplied by 2, and the factor
    // does not remain in the matrix.
    expectCoefficients(conic, {0.25, 0, 0.25, 0, 0, -1});
    EXPECT_EQ(conic.getZ(), 2.0);
    expectPoint(conic.getStartPoint(), 2, 0, 2);
    expectPoint(conic.getEndPoint(), 0, 2, 2);
    EXPECT_EQ(conic.get_xform()->getElement(0, 3), 7.0);
    // The scaled point satisfies the scaled equation: 0.25 · 4 - 1 = 0.
    EXPECT_DOUBLE_EQ(equationAt(conic, 2, 0), 0.0);

    // Linear terms are divided by the scale.
    const double shifted[6] = {1, 0, 1, -2, 4, 1};
    iges_conicarc_104 offCentre(shifted, 0.0, iges_xform_124Handle());
    offCentre.apply(*matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 4.0));
    // With scale 4 the squared terms are divided by 16 and the linear ones by 4: -2 becomes -0.5
    // and 4 becomes 1.
    expectCoefficients(offCentre, {1.0 / 16, 0, 1.0 / 16, -0.5, 1.0, 1});

    // A scale that would divide by zero changes nothing at all.
    for (double bad : {0.0, 1e-200, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        // The value 1e-200 is not zero itself, but its square is too small for a double and
        // becomes 0, so the test has to look at the square as well.
        SCOPED_TRACE(bad);
        iges_conicarc_104 untouched(circle, 1.0, iges_xform_124Handle());
        untouched.apply(*matrix({1, 0, 0, 3, 0, 1, 0, 0, 0, 0, 1, 0}, bad));
        expectCoefficients(untouched, {1, 0, 1, 0, 0, -1});
        EXPECT_EQ(untouched.getZ(), 1.0);
        // The shift by 3 is not taken either: the refusal comes before anything is changed, so no
        // half-applied state is left.
        EXPECT_FALSE(untouched.get_xform().IsValid());
    }
}

// ---- Reversal -----------------------------------------------------------------------------------

TEST(ConicArc104, ReversalKeepsTheConicInPlaceAndTurnsItsDirection)
{
    struct Case {
        const char* name;
        std::vector<double> coefficients;
        double zt, start[2], end[2];
        // May be empty; reversal then has to create a matrix.
        iges_xform_124Handle placement;
    };
    // The start of the hyperbola does not lie on it, as its equation gives 1 at (0, 0). The checks
    // therefore compare values before and after the reversal and not with zero.
    const Case cases[] = {
        {"ellipse quarter", {0.25, 0, 1, 0, 0, -1}, 0.0, {2, 0}, {0, 1}, iges_xform_124Handle()},
        {"parabola, placed", {0, 0, 1, -4, 0, 0}, 1.5, {1, -2}, {1, 2},
         matrix({0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3})},
        {"hyperbola with linear terms", {1, 0, -1, 2, -3, 1}, -2.0, {0, 0}, {1, 1},
         matrix({1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_conicarc_104 conic(c.coefficients.data(), c.zt, c.placement);
        conic.setStartPoint(iges_genpoint3(c.start[0], c.start[1], 0));
        conic.setEndPoint(iges_genpoint3(c.end[0], c.end[1], 0));
        // A copy with its own coefficients and matrix, which stays unchanged while the conic is
        // reversed.
        const iges_conicarc_104 before(conic);

        // Reversal swaps x and y in the conic's plane, exchanges the end points and puts the
        // opposite mirroring into the matrix. The parabola y^2 - 4x = 0 becomes x^2 - 4y = 0 in
        // its own plane, yet stays in place in model space.
        conic.reverse();
        ASSERT_TRUE(conic.get_xform().IsValid());
        // In model space the start is the former end and the other way round.
        const iges_genpoint3 s = conic.getStartPoint();
        const iges_genpoint3 e = conic.getEndPoint();
        const iges_genpoint3 oldS = before.getStartPoint();
        const iges_genpoint3 oldE = before.getEndPoint();
        // For the placed parabola the old end (1, 2, 1.5) lies at (-1, 3, 4.5) in model space, and
        // the new start has to be there as well.
        EXPECT_EQ(placed(conic.get_xform(), s.x(), s.y(), s.z()),
                  placed(before.get_xform(), oldE.x(), oldE.y(), oldE.z()));
        EXPECT_EQ(placed(conic.get_xform(), e.x(), e.y(), e.z()),
                  placed(before.get_xform(), oldS.x(), oldS.y(), oldS.z()));
        // The mirrored equation holds for the mirrored points, as it did before.
        EXPECT_NEAR(equationAt(conic, s.x(), s.y()), equationAt(before, oldE.x(), oldE.y()), 1e-12);
        // A point of the curve stays on it in model space: (x, y) maps to (y, x).
        EXPECT_NEAR(equationAt(conic, 0.7, -1.3), equationAt(before, -1.3, 0.7), 1e-12);

        // Two reversals cancel out, so the coefficients, the height and the end points must return
        // exactly.
        conic.reverse();
        expectCoefficients(conic, c.coefficients);
        EXPECT_EQ(conic.getZ(), c.zt);
        EXPECT_EQ(conic.getStart(), before.getStart());
        EXPECT_EQ(conic.getEnd(), before.getEnd());
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column) {
                // A conic that had no matrix ends with an identity and not with none. The test row
                // == column also covers the translation, as column 3 never equals a row from 0 to
                // 2 and gives 0.
                const double expected =
                    before.get_xform().IsValid() ? before.get_xform()->getElement(row, column)
                                                 : (row == column ? 1.0 : 0.0);
                EXPECT_EQ(conic.get_xform()->getElement(row, column), expected);
            }
    }
}

// ---- Copies -------------------------------------------------------------------------------------

TEST(ConicArc104, CopiesTakeANewTransformationAndNoColour)
{
    const double circle[6] = {1, 0, 1, 0, 0, -1};
    iges_xform_124Handle placement = matrix({0, -1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0});
    iges_conicarc_104 conic(circle, 2.0, placement);
    conic.setStartPoint(iges_genpoint3(1, 0, 0));
    conic.SetLabel("CON");
    conic.setColorEnt(iges_color_314Handle(new iges_color_314()));
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        iges_entityHandle copied =
            way == 0 ? conic.copy() : iges_entityHandle(conic.make_copy().get());
        auto* c = dynamic_cast<iges_conicarc_104*>(copied.get());
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->is_Valid());
        EXPECT_STREQ(c->GetLabel(), "");
        EXPECT_FALSE(c->get_colorEnt().IsValid());
        ASSERT_TRUE(c->get_xform().IsValid());
        // The copy has a matrix object of its own, unlike a conic built directly from `placement`.
        EXPECT_FALSE(c->get_xform() == placement);
        expectCoefficients(*c, {1, 0, 1, 0, 0, -1});
        expectPoint(c->getStartPoint(), 1, 0, 2);
        // The coefficients are the copy's own.
        c->apply(*matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0));
        // The copy was just scaled to 0.25; had it shared the coefficient array, the change would
        // show up here.
        expectCoefficients(conic, {1, 0, 1, 0, 0, -1});
    }
    // Copying does not turn an invalid conic into a valid one.
    EXPECT_FALSE(iges_conicarc_104(iges_conicarc_104()).is_Valid());
}

// ---- Writing ------------------------------------------------------------------------------------

TEST(ConicArc104, WritesAndRoundTrips)
{
    IgesFileBuilder b;
    b.entity(124, "124,0.,-1.,0.,2.5,1.,0.,0.,0.,0.,0.,1.,-7.;");
    const int de = b.entity(Entity(104, "104,0.25,0.,1.,0.,0.,-1.,-0.5,2.,0.,0.,1.;")
                                .form(1)
                                .transformation(1)
                                .level(9)
                                .label("ELL"));
    ScannedFixture file(b);
    iges_conicarc_104 first(de, file.scan());
    ASSERT_TRUE(first.is_Valid());

    EntityWriteSession session;
    // An invalid conic returns 0 and leaves the session empty, as the line count below confirms.
    EXPECT_EQ(iges_conicarc_104().write_to_iges_file(session.de(), session.pd()), 0);
    ASSERT_EQ(first.write_to_iges_file(session.de(), session.pd()), 1);
    // A repeated write succeeds without adding a second entry.
    EXPECT_EQ(first.write_to_iges_file(session.de(), session.pd()), 1);
    // The text is searched because the record of the transformation is in the same data.
    EXPECT_NE(session.pdData().find("104,0.25,0.,1.,0.,0.,-1.,-0.5,2.,0.,0.,1.;"),
              std::string::npos);
    // The conic and its transformation take two directory lines each.
    EXPECT_EQ(session.deLines().size(), 4u);

    ScannedFixture again(session.fileText());
    ASSERT_TRUE(again.ok());
    // The write assigned a new DE number, which differs from `de` if the entities are laid out in
    // another order.
    iges_conicarc_104 second(first.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    expectCoefficients(second, {0.25, 0, 1, 0, 0, -1});
    EXPECT_EQ(second.getZ(), -0.5);
    EXPECT_EQ(second.getStart(), first.getStart());
    EXPECT_EQ(second.getEnd(), first.getEnd());
    EXPECT_EQ(second.form(), 1);
    EXPECT_EQ(second.level(), 9);
    // The label comes back filled to the eight columns of its field: five spaces and ELL.
    EXPECT_STREQ(second.GetLabel(), "     ELL");
    ASSERT_TRUE(second.get_xform().IsValid());
    EXPECT_EQ(second.get_xform()->getElement(0, 3), 2.5);
}

TEST(ConicArc104, RegistryRow)
{
    const iges_entityType* row = iges_entityRegistry::find(104, 1);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->m_copy, nullptr);
    // Conics have no degenerate function, so code that uses a registry row must test this pointer
    // before calling it.
    EXPECT_EQ(row->m_degenerate, nullptr);
    const double circle[6] = {1, 0, 1, 0, 0, -1};
    iges_conicarc_104 conic(circle, 0.0, iges_xform_124Handle());
    iges_entityHandle copy = row->m_copy(conic);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(copy->entity_id(), 104);
}

} // namespace
