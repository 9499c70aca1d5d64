/*
 * Does the arithmetic on points, 3x3 matrices and placements. A ZEMOMorph3D maps p to t + s A p,
 * where A is a ZEMOAffine3D, a matrix without translation, and the Transform methods of
 * ZEMOPoint3D hand their work to these two. Points are treated as columns, so in a product the
 * right-hand factor acts first. Inverses throw std::domain_error where none exists, while
 * Normalize reports failure by its result. The tolerance tests are phrased so that NaN fails them.
 */
#include "ZEMOGeom.h"

#include "Hb_Def.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// ---- ZEMOPoint2D ---------------------------------------------------------------------------

double ZEMOPoint2D::Length() const
{
    return std::hypot(m_x, m_y);
}

bool ZEMOPoint2D::Normalize()
{
    const double length = Length();
    // A length below the limit, or NaN, leaves the point unchanged, so the result has to be
    // checked before the point is used as a direction.
    if (!(length >= Hb_Def::FuzzReal))
        return false;
    m_x /= length;
    m_y /= length;
    return true;
}

// ---- ZEMOPoint3D ---------------------------------------------------------------------------

bool ZEMOPoint3D::operator==(const ZEMOPoint3D& other) const
{
    // Exact comparison, for values that were copied; computed coordinates need IsEqual.
    return m_c[0] == other.m_c[0] && m_c[1] == other.m_c[1] && m_c[2] == other.m_c[2];
}

bool ZEMOPoint3D::IsEqual(const ZEMOPoint3D& other, double tolerance) const
{
    for (int i = 0; i < 3; ++i) {
        // Each coordinate is tested alone, so the tolerance spans a cube: an offset of (1, 1, 1)
        // passes with tolerance 1 although its length is about 1.73.
        if (!(std::fabs(m_c[i] - other.m_c[i]) <= tolerance))
            return false;
    }
    return true;
}

double ZEMOPoint3D::Length() const
{
    return std::hypot(m_c[0], m_c[1], m_c[2]);
}

bool ZEMOPoint3D::Normalize()
{
    const double length = Length();
    if (!(length >= Hb_Def::FuzzReal))
        return false;
    for (double& c : m_c)
        c /= length;
    return true;
}

ZEMOPoint3D ZEMOPoint3D::VectorProduct(const ZEMOPoint3D& other) const
{
    // Right-handed: (1,0,0) with (0,1,0) gives (0,0,1). Swapping the operands flips the sign.
    return {m_c[1] * other.m_c[2] - m_c[2] * other.m_c[1],
            m_c[2] * other.m_c[0] - m_c[0] * other.m_c[2],
            m_c[0] * other.m_c[1] - m_c[1] * other.m_c[0]};
}

void ZEMOPoint3D::Shift(const ZEMOPoint3D& offset)
{
    for (int i = 0; i < 3; ++i)
        m_c[i] += offset.m_c[i];
}

void ZEMOPoint3D::Transform(const ZEMOAffine3D& affine)
{
    *this = affine.Apply(*this);
}

void ZEMOPoint3D::Transform(const ZEMOMorph3D& morph, bool forward, bool isVector)
{
    // A vector is a direction or offset, so it takes the matrix and the scale but not the
    // translation.
    if (forward) {
        *this = isVector ? morph.ApplyVector(*this) : morph.Apply(*this);
        return;
    }
    // The inverse is worked out anew on each call and throws for a singular morph; for many points
    // it is cheaper to call Inverse() once and apply the result.
    const ZEMOMorph3D inverse = morph.Inverse();
    *this = isVector ? inverse.ApplyVector(*this) : inverse.Apply(*this);
}

// ---- ZEMOAffine3D --------------------------------------------------------------------------

ZEMOAffine3D::ZEMOAffine3D()
    : m_m{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}
{
}

ZEMOAffine3D::ZEMOAffine3D(const ZEMOPoint3D& row0, const ZEMOPoint3D& row1, const ZEMOPoint3D& row2)
{
    SetRow(0, row0);
    SetRow(1, row1);
    SetRow(2, row2);
}

ZEMOAffine3D ZEMOAffine3D::FromColumns(const ZEMOPoint3D& column0, const ZEMOPoint3D& column1,
                                       const ZEMOPoint3D& column2)
{
    ZEMOAffine3D a;
    a.SetColumn(0, column0);
    a.SetColumn(1, column1);
    a.SetColumn(2, column2);
    return a;
}

ZEMOPoint3D ZEMOAffine3D::GetRow(int row) const
{
    return {m_m[row][0], m_m[row][1], m_m[row][2]};
}

void ZEMOAffine3D::SetRow(int row, const ZEMOPoint3D& values)
{
    for (int j = 0; j < 3; ++j)
        m_m[row][j] = values[j];
}

ZEMOPoint3D ZEMOAffine3D::GetColumn(int column) const
{
    return {m_m[0][column], m_m[1][column], m_m[2][column]};
}

void ZEMOAffine3D::SetColumn(int column, const ZEMOPoint3D& values)
{
    for (int i = 0; i < 3; ++i)
        m_m[i][column] = values[i];
}

double ZEMOAffine3D::Determinant() const
{
    // Expansion along the first row. The sign is negative for a matrix that mirrors.
    return m_m[0][0] * (m_m[1][1] * m_m[2][2] - m_m[1][2] * m_m[2][1])
         - m_m[0][1] * (m_m[1][0] * m_m[2][2] - m_m[1][2] * m_m[2][0])
         + m_m[0][2] * (m_m[1][0] * m_m[2][1] - m_m[1][1] * m_m[2][0]);
}

ZEMOAffine3D ZEMOAffine3D::Transposed() const
{
    // Handing the rows over as columns swaps element (i, j) with (j, i).
    return FromColumns(GetRow(0), GetRow(1), GetRow(2));
}

ZEMOAffine3D ZEMOAffine3D::Inverse() const
{
    const double det = Determinant();
    // The limit is absolute, while the determinant goes with the cube of a uniform scale: a
    // diagonal of 0.1 gives 0.001. The negated test also catches NaN.
    if (!(std::fabs(det) > Hb_Def::FuzzReal))
        throw std::domain_error("ZEMOAffine3D: singular matrix has no inverse");
    // The inverse is the adjugate (the transposed cofactor matrix) over the determinant; row i
    // of the adjugate is the cross product of columns i+1 and i+2.
    const ZEMOPoint3D c0 = GetColumn(0);
    const ZEMOPoint3D c1 = GetColumn(1);
    const ZEMOPoint3D c2 = GetColumn(2);
    const double f = 1.0 / det;
    // For the diagonal 2, 4, 5 the determinant is 40 and c1 x c2 is (20, 0, 0), so row 0 becomes
    // (0.5, 0, 0). The cyclic order of the columns gives the cofactors their signs.
    return ZEMOAffine3D(c1.VectorProduct(c2) * f, c2.VectorProduct(c0) * f, c0.VectorProduct(c1) * f);
}

bool ZEMOAffine3D::IsIdentity(double tolerance) const
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (!(std::fabs(m_m[i][j] - (i == j ? 1.0 : 0.0)) <= tolerance))
                return false;
        }
    }
    return true;
}

ZEMOPoint3D ZEMOAffine3D::Apply(const ZEMOPoint3D& v) const
{
    return {GetRow(0).ScalarProduct(v), GetRow(1).ScalarProduct(v), GetRow(2).ScalarProduct(v)};
}

ZEMOAffine3D ZEMOAffine3D::operator*(const ZEMOAffine3D& other) const
{
    // Starts as the identity, but all nine elements are overwritten below.
    ZEMOAffine3D product;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            product.m_m[i][j] = GetRow(i).ScalarProduct(other.GetColumn(j));
    }
    return product;
}

// ---- ZEMOMorph3D ---------------------------------------------------------------------------

bool ZEMOMorph3D::isIdentity() const
{
    // The parts are tested one by one, not their product, and the translation is measured with the
    // tolerance for positions.
    return m_affine.IsIdentity(Hb_Def::FuzzReal) && std::fabs(m_scale - 1.0) <= Hb_Def::FuzzReal
        && m_translation.IsEqual(ZEMOPoint3D(), Hb_Def::FuzzPos);
}

ZEMOPoint3D ZEMOMorph3D::Apply(const ZEMOPoint3D& p) const
{
    return m_translation + ApplyVector(p);
}

ZEMOPoint3D ZEMOMorph3D::ApplyVector(const ZEMOPoint3D& v) const
{
    // The result carries the scale, so a unit vector does not stay one unless the scale is 1 or -1
    // and the matrix keeps lengths.
    return m_affine.Apply(v) * m_scale;
}

ZEMOMorph3D ZEMOMorph3D::Inverse() const
{
    if (!(std::fabs(m_scale) > Hb_Def::FuzzReal))
        throw std::domain_error("ZEMOMorph3D: a morph of scale 0 has no inverse");
    // p' = t + s A p  gives  p = (1/s) A^-1 p' - (1/s) A^-1 t.
    const ZEMOAffine3D inverse = m_affine.Inverse();
    const double scale = 1.0 / m_scale;
    // With A the identity, s = 2 and t = (4,0,0) the inverse has scale 0.5 and translation
    // (-2,0,0): (1,0,0) goes to (6,0,0) and back to (1,0,0).
    return ZEMOMorph3D(inverse, -(inverse.Apply(m_translation) * scale), scale);
}

ZEMOMorph3D ZEMOMorph3D::operator*(const ZEMOMorph3D& other) const
{
    // this(other(p)) = t + s A (t' + s' A' p) = (t + s A t') + s s' (A A') p.
    return ZEMOMorph3D(m_affine * other.m_affine, Apply(other.m_translation), m_scale * other.m_scale);
}

// ---- ZEMOPoint -----------------------------------------------------------------------------

double ZEMOPoint::Distance(const ZEMOPoint& other) const
{
    const ZEMOPoint3D d = m_p - other.m_p;
    // As soon as one of the points is two-dimensional, z is left out for both.
    if (m_dimension == 2 || other.m_dimension == 2)
        return std::hypot(d.x(), d.y());
    return d.Length();
}

bool ZEMOPoint::IsWithinTolerance(const ZEMOPoint& other, double tolerance) const
{
    return Distance(other) <= tolerance;
}

bool ZEMOPoint::IsWithinTolerance(const ZEMOPoint& other, double toleranceX, double toleranceY) const
{
    if (!(std::fabs(x() - other.x()) <= toleranceX) || !(std::fabs(y() - other.y()) <= toleranceY))
        return false;
    if (m_dimension == 2 || other.m_dimension == 2)
        return true;
    // There is no separate tolerance for z, so it gets the larger of the two.
    return std::fabs(z() - other.z()) <= std::max(toleranceX, toleranceY);
}
