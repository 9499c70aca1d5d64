// Geometric value types of the host framework: points and vectors in the plane and in space,
// the linear map of space (3 x 3 matrix) and the affine map with translation and uniform scale.
//
// All of them are plain values, copied freely. A ZEMOPoint3D serves both as a position and as
// a direction vector; operations say which reading they take. Maps act on column vectors:
// a point p goes to A p for an affine (linear) map A, and to t + s A p for a morph with linear
// part A, translation t and scale s.
#pragma once

/// A point or vector of the plane.
class ZEMOPoint2D {
public:
    /// The origin.
    ZEMOPoint2D() = default;
    ZEMOPoint2D(double x, double y) : m_x(x), m_y(y) {}

    double x() const { return m_x; }
    double y() const { return m_y; }
    void Set(double x, double y)
    {
        m_x = x;
        m_y = y;
    }
    /// Coordinate 0 (x) or 1 (y); any other index is a caller error.
    double operator[](int i) const { return i == 0 ? m_x : m_y; }

    ZEMOPoint2D operator+(const ZEMOPoint2D& other) const { return {m_x + other.m_x, m_y + other.m_y}; }
    ZEMOPoint2D operator-(const ZEMOPoint2D& other) const { return {m_x - other.m_x, m_y - other.m_y}; }
    ZEMOPoint2D operator-() const { return {-m_x, -m_y}; }
    ZEMOPoint2D operator*(double factor) const { return {m_x * factor, m_y * factor}; }
    /// Exact comparison of the coordinates.
    bool operator==(const ZEMOPoint2D& other) const { return m_x == other.m_x && m_y == other.m_y; }
    bool operator!=(const ZEMOPoint2D& other) const { return !(*this == other); }

    /// Distance from the origin.
    double Length() const;
    /// Scales the vector to length 1 and answers true; a vector shorter than Hb_Def::FuzzReal
    /// cannot be normalised: it is left unchanged and the answer is false.
    bool Normalize();
    /// Dot product.
    double ScalarProduct(const ZEMOPoint2D& other) const { return m_x * other.m_x + m_y * other.m_y; }
    /// The z component of the cross product of the two vectors taken in the plane z = 0:
    /// positive when `other` lies counter-clockwise from this vector.
    double VectorProduct(const ZEMOPoint2D& other) const { return m_x * other.m_y - m_y * other.m_x; }

private:
    double m_x = 0.0;
    double m_y = 0.0;
};

class ZEMOAffine3D;
class ZEMOMorph3D;

/// A point or vector of space.
class ZEMOPoint3D {
public:
    /// The origin.
    ZEMOPoint3D() = default;
    ZEMOPoint3D(double x, double y, double z) : m_c{x, y, z} {}

    double x() const { return m_c[0]; }
    double y() const { return m_c[1]; }
    double z() const { return m_c[2]; }
    void Set(double x, double y, double z)
    {
        m_c[0] = x;
        m_c[1] = y;
        m_c[2] = z;
    }
    /// Coordinate 0 (x), 1 (y) or 2 (z); any other index is a caller error.
    double operator[](int i) const { return m_c[i]; }
    double& operator[](int i) { return m_c[i]; }

    ZEMOPoint3D operator+(const ZEMOPoint3D& other) const
    {
        return {m_c[0] + other.m_c[0], m_c[1] + other.m_c[1], m_c[2] + other.m_c[2]};
    }
    ZEMOPoint3D operator-(const ZEMOPoint3D& other) const
    {
        return {m_c[0] - other.m_c[0], m_c[1] - other.m_c[1], m_c[2] - other.m_c[2]};
    }
    ZEMOPoint3D operator-() const { return {-m_c[0], -m_c[1], -m_c[2]}; }
    ZEMOPoint3D operator*(double factor) const { return {m_c[0] * factor, m_c[1] * factor, m_c[2] * factor}; }
    /// Exact comparison of the coordinates.
    bool operator==(const ZEMOPoint3D& other) const;
    bool operator!=(const ZEMOPoint3D& other) const { return !(*this == other); }
    /// True when every coordinate differs from the other's by at most `tolerance`.
    bool IsEqual(const ZEMOPoint3D& other, double tolerance) const;

    /// Distance from the origin.
    double Length() const;
    /// Scales the vector to length 1 and answers true; a vector shorter than Hb_Def::FuzzReal
    /// cannot be normalised: it is left unchanged and the answer is false.
    bool Normalize();
    /// Dot product.
    double ScalarProduct(const ZEMOPoint3D& other) const
    {
        return m_c[0] * other.m_c[0] + m_c[1] * other.m_c[1] + m_c[2] * other.m_c[2];
    }
    /// Cross product this x other.
    ZEMOPoint3D VectorProduct(const ZEMOPoint3D& other) const;
    /// Moves the point by the vector `offset` (adds it).
    void Shift(const ZEMOPoint3D& offset);

    /// Applies the linear map: this becomes A this.
    void Transform(const ZEMOAffine3D& affine);
    /// Applies the morph, or with `forward` false its inverse. A position (`isVector` false)
    /// takes the whole map, translation included; a vector (`isVector` true) takes the linear
    /// part and the scale only. The inverse of a morph that cannot be inverted throws
    /// std::domain_error and leaves the point unchanged.
    void Transform(const ZEMOMorph3D& morph, bool forward = true, bool isVector = false);

private:
    double m_c[3] = {0.0, 0.0, 0.0};
};

/// A linear map of space: a 3 x 3 matrix, element (row, column) counted from 0. The default is
/// the identity.
class ZEMOAffine3D {
public:
    /// The identity.
    ZEMOAffine3D();
    /// The matrix with the given rows.
    ZEMOAffine3D(const ZEMOPoint3D& row0, const ZEMOPoint3D& row1, const ZEMOPoint3D& row2);
    /// The matrix with the given columns.
    static ZEMOAffine3D FromColumns(const ZEMOPoint3D& column0, const ZEMOPoint3D& column1,
                                    const ZEMOPoint3D& column2);

    /// Element (row, column), both 0 to 2; other indices are a caller error.
    double GetElement(int row, int column) const { return m_m[row][column]; }
    void SetElement(int row, int column, double value) { m_m[row][column] = value; }
    ZEMOPoint3D GetRow(int row) const;
    void SetRow(int row, const ZEMOPoint3D& values);
    ZEMOPoint3D GetColumn(int column) const;
    void SetColumn(int column, const ZEMOPoint3D& values);

    double Determinant() const;
    ZEMOAffine3D Transposed() const;
    /// The inverse map. A matrix whose determinant is within Hb_Def::FuzzReal of 0 cannot be
    /// inverted: throws std::domain_error.
    ZEMOAffine3D Inverse() const;
    /// True when every element is within `tolerance` of the identity's.
    bool IsIdentity(double tolerance) const;

    /// The image A v of a vector (or of a point: the map has no translation).
    ZEMOPoint3D Apply(const ZEMOPoint3D& v) const;
    /// Composition: (this * other) applies `other` first, then this.
    ZEMOAffine3D operator*(const ZEMOAffine3D& other) const;

private:
    double m_m[3][3];
};

/// An affine map of space with a uniform scale: p goes to t + s A p, with A the linear part,
/// t the translation and s the scale factor. The default is the identity (A = I, t = 0,
/// s = 1).
class ZEMOMorph3D {
public:
    /// The identity morph.
    ZEMOMorph3D() = default;
    ZEMOMorph3D(const ZEMOAffine3D& affine, const ZEMOPoint3D& translation, double scale = 1.0)
        : m_affine(affine), m_translation(translation), m_scale(scale)
    {
    }

    const ZEMOAffine3D& GetAffine() const { return m_affine; }
    const ZEMOPoint3D& GetTranslation() const { return m_translation; }
    double scaleFactor() const { return m_scale; }
    void SetAffine(const ZEMOAffine3D& affine) { m_affine = affine; }
    void SetTranslation(const ZEMOPoint3D& translation) { m_translation = translation; }
    void SetScale(double scale) { m_scale = scale; }

    /// True when the map leaves every point in place: the linear part and the scale within
    /// Hb_Def::FuzzReal of the identity's, the translation within Hb_Def::FuzzPos of zero.
    bool isIdentity() const;

    /// The image t + s A p of a position.
    ZEMOPoint3D Apply(const ZEMOPoint3D& p) const;
    /// The image s A v of a vector (no translation).
    ZEMOPoint3D ApplyVector(const ZEMOPoint3D& v) const;
    /// The inverse map. A linear part that cannot be inverted or a scale within
    /// Hb_Def::FuzzReal of 0 throws std::domain_error.
    ZEMOMorph3D Inverse() const;
    /// Composition: (this * other) applies `other` first, then this. With this = (A, t, s) and
    /// other = (A', t', s') the product maps p to t + s A (t' + s' A' p): linear part A A',
    /// translation t + s A t', scale s s'.
    ZEMOMorph3D operator*(const ZEMOMorph3D& other) const;
    /// Composes in place exactly as operator* does: this becomes this * other, so
    /// a.multiply(b) applies b first, then a.
    void multiply(const ZEMOMorph3D& other) { *this = *this * other; }
    /// Uniform scaling by `factor` about the origin after this map: every image t + s A p
    /// becomes f (t + s A p), so the translation is scaled along with the scale factor (t
    /// becomes f t, s becomes f s; the linear part stays).
    void Scale(double factor)
    {
        m_translation = m_translation * factor;
        m_scale *= factor;
    }

private:
    ZEMOAffine3D m_affine;
    ZEMOPoint3D m_translation;
    double m_scale = 1.0;
};

/// A point of two or three coordinates, used where one interface serves curves of both
/// dimensions (curve sequences, tolerance tests). A two-dimensional point has z = 0.
class ZEMOPoint {
public:
    ZEMOPoint() = default;
    ZEMOPoint(const ZEMOPoint3D& p) : m_p(p), m_dimension(3) {} // NOLINT: implicit by design
    ZEMOPoint(const ZEMOPoint2D& p) : m_p(p.x(), p.y(), 0.0), m_dimension(2) {} // NOLINT
    ZEMOPoint(double x, double y) : m_p(x, y, 0.0), m_dimension(2) {}
    ZEMOPoint(double x, double y, double z) : m_p(x, y, z), m_dimension(3) {}

    /// 2 or 3.
    int dimension() const { return m_dimension; }
    double x() const { return m_p.x(); }
    double y() const { return m_p.y(); }
    double z() const { return m_p.z(); }
    double operator[](int i) const { return m_p[i]; }
    ZEMOPoint3D to3D() const { return m_p; }
    ZEMOPoint2D to2D() const { return {m_p.x(), m_p.y()}; }

    /// Distance to `other` over the coordinates both have.
    double Distance(const ZEMOPoint& other) const;
    /// True when the distance to `other` is at most `tolerance`.
    bool IsWithinTolerance(const ZEMOPoint& other, double tolerance) const;
    /// True when x differs by at most `toleranceX` and y by at most `toleranceY` (and, for two
    /// points in space, z by at most the larger of the two).
    bool IsWithinTolerance(const ZEMOPoint& other, double toleranceX, double toleranceY) const;

private:
    ZEMOPoint3D m_p;
    int m_dimension = 3;
};

/// An affine map of the plane with a uniform scale: p goes to t + s A p, as ZEMOMorph3D does
/// in space. The default is the identity.
class ZEMOMorph2D {
public:
    ZEMOMorph2D() = default;
    /// Linear part with rows (a00, a01) and (a10, a11).
    ZEMOMorph2D(double a00, double a01, double a10, double a11, const ZEMOPoint2D& translation, double scale = 1.0)
        : m_a{{a00, a01}, {a10, a11}}, m_translation(translation), m_scale(scale)
    {
    }
    ZEMOPoint2D ApplyVector(const ZEMOPoint2D& v) const
    {
        return {m_scale * (m_a[0][0] * v.x() + m_a[0][1] * v.y()), m_scale * (m_a[1][0] * v.x() + m_a[1][1] * v.y())};
    }
    ZEMOPoint2D Apply(const ZEMOPoint2D& p) const { return m_translation + ApplyVector(p); }

private:
    double m_a[2][2] = {{1.0, 0.0}, {0.0, 1.0}};
    ZEMOPoint2D m_translation;
    double m_scale = 1.0;
};
