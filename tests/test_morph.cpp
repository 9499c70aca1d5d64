// The corrected linear part of transformation matrices, and the host maps it is used with.
#include <gtest/gtest.h>

#include <cmath>

#include "ZEMOGeom.h"
#include "curve_fixture.h"
#include "iges_line_110.h"
#include "iges_morph.h"

namespace {

// Checks four things against matrices worked out by hand: the correction of a 3 x 3 linear part,
// the vector and matrix arithmetic, the morph (rotation, translation and one scale), and the
// conversion between morphs and entity matrices. Linear parts are spelled row by row through one
// helper and compared element by element or coordinate by coordinate with an absolute tolerance.
// The entity tests attach a matrix to a line, read it back as a morph and compare where the two
// send the same points. The tests share only constants and helpers, so they can run in any order.
ZEMOAffine3D rows(double a00, double a01, double a02, double a10, double a11, double a12, double a20,
                  double a21, double a22)
{
    return ZEMOAffine3D(ZEMOPoint3D(a00, a01, a02), ZEMOPoint3D(a10, a11, a12), ZEMOPoint3D(a20, a21, a22));
}

// The tolerance is absolute and applies to each of the nine elements; passing 0.0 turns the check
// into exact equality.
void expectSameAffine(const ZEMOAffine3D& actual, const ZEMOAffine3D& expected, double tolerance = 1e-12)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(actual.GetElement(i, j), expected.GetElement(i, j), tolerance) << "element " << i << "," << j;
    }
}

void expectSamePoint(const ZEMOPoint3D& actual, const ZEMOPoint3D& expected, double tolerance = 1e-12)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

// Length of the cross product of (1,0,0) and (1,1,0)/sqrt2, which is why it appears in the skewed
// cases below.
const double kHalfRoot2 = std::sqrt(0.5);
// Paired with 0.5 as the sine, this gives a 30 degree rotation whose determinant is 1 up to
// rounding.
const double kCos30 = std::sqrt(3.0) / 2.0;

}  // namespace

TEST(CorrectedAffine, ByKindOfMatrix)
{
    struct Case {
        const char* name;
        ZEMOAffine3D input;
        ZEMOAffine3D expected;
    };
    // A determinant of 1 returns the input as it is, shear included. Otherwise the expected
    // columns follow from normalizing c0 and c1, taking c2 = c0 x c1 and then c1 = c2 x c0, so
    // scale disappears. With a negative determinant c2 is negated after c1 is rebuilt: the skewed
    // mirror has c0 x c1 = (0,0,1/sqrt2), giving c1 = (0,1/sqrt2,0) and c2 = (0,0,-1/sqrt2). A
    // determinant of -1 does not pass through, as the mirror with columns of length 2, 0.5 and 1
    // shows.
    const Case cases[] = {
        {"identity", ZEMOAffine3D(), ZEMOAffine3D()},
        {"rotation about z", rows(kCos30, -0.5, 0, 0.5, kCos30, 0, 0, 0, 1), rows(kCos30, -0.5, 0, 0.5, kCos30, 0, 0, 0, 1)},
        {"determinant 1 passes unchanged, shear included", rows(1, 1, 0, 0, 1, 0, 0, 0, 1), rows(1, 1, 0, 0, 1, 0, 0, 0, 1)},
        {"uniform scale", rows(2, 0, 0, 0, 2, 0, 0, 0, 2), ZEMOAffine3D()},
        {"scaled rotation", rows(3 * kCos30, -1.5, 0, 1.5, 3 * kCos30, 0, 0, 0, 3), rows(kCos30, -0.5, 0, 0.5, kCos30, 0, 0, 0, 1)},
        {"non-uniform scale", rows(2, 0, 0, 0, 3, 0, 0, 0, 4), ZEMOAffine3D()},
        {"scaled mirror in z", rows(2, 0, 0, 0, 2, 0, 0, 0, -2), rows(1, 0, 0, 0, 1, 0, 0, 0, -1)},
        {"scaled mirror in x", rows(-2, 0, 0, 0, 2, 0, 0, 0, 2), rows(-1, 0, 0, 0, 1, 0, 0, 0, 1)},
        {"skewed mirror", rows(2, 1, 0, 0, 1, 0, 0, 0, -1), rows(1, 0, 0, 0, kHalfRoot2, 0, 0, 0, -kHalfRoot2)},
        {"mirror in z", rows(1, 0, 0, 0, 1, 0, 0, 0, -1), rows(1, 0, 0, 0, 1, 0, 0, 0, -1)},
        {"mirror in x with non-unit columns", rows(-2, 0, 0, 0, 0.5, 0, 0, 0, 1), rows(-1, 0, 0, 0, 1, 0, 0, 0, 1)},
        {"exchange of x and y", rows(0, 1, 0, 1, 0, 0, 0, 0, 1), rows(0, 1, 0, 1, 0, 0, 0, 0, 1)},
        // c0 = (1,0,0), c1 = (1,1,0)/sqrt2: c2 = c0 x c1 = (0,0,1/sqrt2), c1 = c2 x c0 = (0,1/sqrt2,0).
        {"skewed", rows(2, 1, 0, 0, 1, 0, 0, 0, 1), rows(1, 0, 0, 0, kHalfRoot2, 0, 0, 0, kHalfRoot2)},
    };
    const short form = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The form can be passed by pointer or by value, and both overloads must agree.
        expectSameAffine(getCorrectedAffine(c.input, &form), c.expected);
        expectSameAffine(getCorrectedAffine(c.input, form), c.expected);
    }
}

TEST(CorrectedAffine, FormDoesNotChangeTheAnswer)
{
    // The determinant is 6, so the input takes the correcting path instead of being returned
    // unchanged.
    const ZEMOAffine3D skewed = rows(2, 1, 0, 0, 1, 0, 0, 0.5, 3);
    const ZEMOAffine3D reference = getCorrectedAffine(skewed, nullptr);
    for (short form : {short(0), short(1), short(2), short(-1)}) {
        SCOPED_TRACE(form);
        // Zero tolerance: the result must match the one for a null form exactly, even for the form
        // -1.
        expectSameAffine(getCorrectedAffine(skewed, &form), reference, 0.0);
        expectSameAffine(getCorrectedAffine(skewed, form), reference, 0.0);
    }
}

TEST(CorrectedAffine, DegenerateMatricesGiveFiniteAnswers)
{
    // All three have determinant 0. Normalizing a zero column, or the zero cross product of
    // parallel columns, could divide by zero, so only finiteness is required here and no
    // particular values.
    const ZEMOAffine3D cases[] = {
        rows(0, 0, 0, 0, 0, 0, 0, 0, 0),
        rows(0, 1, 0, 0, 0, 0, 0, 0, 1),  // column 0 zero
        rows(1, 2, 0, 1, 2, 0, 0, 0, 1),  // parallel columns 0 and 1
    };
    for (const ZEMOAffine3D& a : cases) {
        const ZEMOAffine3D corrected = getCorrectedAffine(a, nullptr);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                EXPECT_TRUE(std::isfinite(corrected.GetElement(i, j)));
        }
    }
}

TEST(HostGeometry, VectorsAndLinearMaps)
{
    const ZEMOPoint3D x(1, 0, 0);
    const ZEMOPoint3D y(0, 1, 0);
    expectSamePoint(x.VectorProduct(y), ZEMOPoint3D(0, 0, 1));
    // In two dimensions the product is a single number, the z component of the 3D one.
    EXPECT_DOUBLE_EQ(ZEMOPoint2D(1, 0).VectorProduct(ZEMOPoint2D(0, 1)), 1.0);
    EXPECT_DOUBLE_EQ(ZEMOPoint2D(3, 4).Length(), 5.0);

    ZEMOPoint3D v(0, 3, 4);
    EXPECT_TRUE(v.Normalize());
    expectSamePoint(v, ZEMOPoint3D(0, 0.6, 0.8));
    ZEMOPoint3D zero;
    // A zero vector has no direction: the call reports false and leaves the zeros in place instead
    // of producing NaN.
    EXPECT_FALSE(zero.Normalize());
    expectSamePoint(zero, ZEMOPoint3D());
    ZEMOPoint2D zero2;
    EXPECT_FALSE(zero2.Normalize());

    const ZEMOAffine3D a = rows(2, 1, 0, 0, 1, 3, 1, 0, 1);
    EXPECT_DOUBLE_EQ(a.Determinant(), 5.0);
    // The inverse is tested on both sides, with a matrix that is neither symmetric nor orthogonal,
    // so a transposed result would show.
    expectSameAffine(a * a.Inverse(), ZEMOAffine3D());
    expectSameAffine(a.Inverse() * a, ZEMOAffine3D());
    expectSamePoint(a.GetColumn(1), ZEMOPoint3D(1, 1, 0));
    expectSamePoint(a.Apply(ZEMOPoint3D(1, 1, 1)), ZEMOPoint3D(3, 4, 2));
    expectSameAffine(a.Transposed().Transposed(), a, 0.0);
    // The second row is twice the first, so the determinant is 0 and inversion must throw.
    EXPECT_THROW(rows(1, 2, 0, 2, 4, 0, 0, 0, 1).Inverse(), std::domain_error);
}

TEST(HostGeometry, MorphApplyComposeAndInvert)
{
    const ZEMOMorph3D identity;
    EXPECT_TRUE(identity.isIdentity());
    // Rotation by 90 degrees about z, translation (1, 0, 0), scale 2: p -> t + s R p.
    const ZEMOMorph3D m(rows(0, -1, 0, 1, 0, 0, 0, 0, 1), ZEMOPoint3D(1, 0, 0), 2.0);
    EXPECT_FALSE(m.isIdentity());
    // R turns (1,1,1) into (-1,1,1), the scale gives (-2,2,2) and the translation, added last and
    // unscaled, gives (-1,2,2).
    expectSamePoint(m.Apply(ZEMOPoint3D(1, 1, 1)), ZEMOPoint3D(-1, 2, 2));
    // Vectors are rotated and scaled but not translated.
    expectSamePoint(m.ApplyVector(ZEMOPoint3D(1, 1, 1)), ZEMOPoint3D(-2, 2, 2));
    EXPECT_TRUE((m * m.Inverse()).isIdentity());
    EXPECT_TRUE((m.Inverse() * m).isIdentity());

    const ZEMOMorph3D shift(ZEMOAffine3D(), ZEMOPoint3D(0, 0, 5));
    const ZEMOPoint3D p(1, 2, 3);
    // In a product the right-hand morph acts first; the next check swaps the factors to pin that
    // order down.
    expectSamePoint((shift * m).Apply(p), shift.Apply(m.Apply(p)));
    expectSamePoint((m * shift).Apply(p), m.Apply(shift.Apply(p)));

    ZEMOPoint3D q = p;
    q.Transform(m);
    expectSamePoint(q, m.Apply(p));
    // A false second argument applies the inverse, taking (-3,2,6) back to (1,2,3).
    q.Transform(m, false);
    expectSamePoint(q, p);
    ZEMOPoint3D direction(1, 0, 0);
    // The third argument treats the value as a direction, so the translation (1,0,0) is left out.
    direction.Transform(m, true, true);
    expectSamePoint(direction, ZEMOPoint3D(0, 2, 0));

    EXPECT_FALSE(ZEMOMorph3D(ZEMOAffine3D(), ZEMOPoint3D(), 1.5).isIdentity());
    EXPECT_FALSE(ZEMOMorph3D(ZEMOAffine3D(), ZEMOPoint3D(0, 1e-3, 0)).isIdentity());
    EXPECT_THROW(ZEMOMorph3D(ZEMOAffine3D(), ZEMOPoint3D(), 0.0).Inverse(), std::domain_error);
    ZEMOPoint3D unchanged(1, 2, 3);
    // Scale 0 cannot be inverted. The throw must come before the point is modified, which the last
    // check confirms.
    EXPECT_THROW(unchanged.Transform(ZEMOMorph3D(ZEMOAffine3D(), ZEMOPoint3D(), 0.0), false), std::domain_error);
    expectSamePoint(unchanged, ZEMOPoint3D(1, 2, 3));
}

TEST(EntityMorph, MatrixOfAnEntityBecomesTheMorphThatPlacesItsPoints)
{
    struct Case {
        const char* name;
        iges_xform_124Handle xform;
    };
    const Case cases[] = {
        {"rotation and translation", kiges_test::matrix({0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3})},
        {"rotation with scale", kiges_test::matrix({kCos30, -0.5, 0, 5, 0.5, kCos30, 0, 0, 0, 0, 1, -1}, 2.5)},
        {"reflection", kiges_test::matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_entityHandle line(new iges_line_110(iges_genpoint3(1, 2, 3), iges_genpoint3(4, 5, 6), nullptr));
        line->setTransform(c.xform);
        ZEMOMorph3D morph;
        ASSERT_TRUE(getMorphFromEntity(line, morph));
        for (const iges_genpoint3& p : {iges_genpoint3(1, 2, 3), iges_genpoint3(-4, 0.5, 7)}) {
            iges_genpoint3 placed(p);
            // Placing the point through the matrix itself gives an expected value that does not
            // pass through the morph code.
            placed.apply(*c.xform);
            expectSamePoint(morph.Apply(ZEMOPoint3D(p.x(), p.y(), p.z())),
                            ZEMOPoint3D(placed.x(), placed.y(), placed.z()));
        }
    }
}

TEST(EntityMorph, NoMatrixLeavesTheMorphAlone)
{
    // A translation and scale far from the defaults, so that a reset to identity on the false path
    // would be noticed.
    const ZEMOMorph3D given(ZEMOAffine3D(), ZEMOPoint3D(7, 8, 9), 3.0);
    ZEMOMorph3D morph = given;
    iges_entityHandle line(new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0), nullptr));
    EXPECT_FALSE(getMorphFromEntity(line, morph));
    // A null entity handle is accepted and also answers false.
    EXPECT_FALSE(getMorphFromEntity(iges_entityHandle(), morph));
    expectSamePoint(morph.GetTranslation(), given.GetTranslation(), 0.0);
    EXPECT_EQ(morph.scaleFactor(), 3.0);
}

TEST(EntityMorph, MorphToMatrixAndBack)
{
    // An identity morph still yields a real matrix, not a null handle.
    const iges_xform_124Handle identity = getXformFromMorph(ZEMOMorph3D());
    ASSERT_TRUE(identity.IsValid());
    EXPECT_TRUE(identity->is_Valid());
    EXPECT_EQ(identity->getScale(), 1.0);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(identity->getElement(r, c), r == c ? 1.0 : 0.0) << r << "," << c;
    }

    const ZEMOMorph3D morph(rows(0, -1, 0, 1, 0, 0, 0, 0, 1), ZEMOPoint3D(1, -2, 3), 2.0);
    const iges_xform_124Handle xform = getXformFromMorph(morph);
    // The scale is kept apart from the elements: this stays -1 rather than becoming -2, and the
    // factor 2 is read through getScale. Column 3 holds the translation.
    EXPECT_EQ(xform->getElement(0, 1), -1.0);
    EXPECT_EQ(xform->getElement(1, 3), -2.0);
    EXPECT_EQ(xform->getScale(), 2.0);
    EXPECT_EQ(xform->get_xformPtr(), 0);

    iges_entityHandle line(new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0), nullptr));
    line->setTransform(xform);
    ZEMOMorph3D back;
    ASSERT_TRUE(getMorphFromEntity(line, back));
    expectSameAffine(back.GetAffine(), morph.GetAffine());
    expectSamePoint(back.GetTranslation(), morph.GetTranslation());
    EXPECT_EQ(back.scaleFactor(), 2.0);
}
