// Points and vectors of the entity model.
//
// iges_genpoint2 is a point or vector in the plane (a definition plane or parameter space),
// iges_genpoint3 one in space; both derive from iges_genpoint, which holds x and y. They are
// small reference-counted objects that entities hold through handles, and they write
// themselves as real parameters of a parameter-data record.
//
// Points made with new come from a pool of equal blocks that keeps released blocks for the
// next points (a read makes them by the hundred thousand); see iges_block_pool.h.
//
// Unset point: -11111.0 in every coordinate marks a point that nothing has set; the default
// constructors give it.
//
// Tolerant comparison: 2D and 3D points are equal when every coordinate differs by less than
// 1e-6 and are ordered coordinate by coordinate, a difference below 1e-6 counting as none, so
// that coincident vertices can share one key of an ordered map. The base class compares x and
// y with the tolerance 1e-10 (a difference of at most 1e-10 counts as none). Such an order is
// not transitive for chains of points closer than the tolerance; it serves to find points
// that coincide, not to sort clouds of nearly equal points.
#pragma once

#include "ZEMOReferenceCount.h"
#include "iges_entityHandle.h"

#include <cstddef>
#include <cstdio>

/// Coordinate value of a point that was never set.
constexpr double IGES_UNSET_COORDINATE = -11111.0;

/// Base of the 2D and 3D points: x and y.
class iges_genpoint : public ZEMOReferenceCount {
public:
    /// Tolerance of operator== and operator< of the base class.
    static constexpr double kBaseTolerance = 1e-10;

    /// The unset point (-11111.0, -11111.0).
    iges_genpoint();
    iges_genpoint(const iges_genpoint& other);
    /// Copies x and y.
    iges_genpoint& operator=(const iges_genpoint& other);
    ~iges_genpoint() override;

    virtual double x() const = 0;
    virtual double y() const = 0;
    /// Appends "," and x, then "," and y, to the parameter record at `cursor` in the real
    /// format (iges_paramReal) and answers the number of characters appended. A coordinate
    /// that is not finite appends nothing at all, marks the record failed and answers -1, as
    /// does a cursor outside the record being written.
    virtual int write_to_iges_file(char*& cursor);
    /// Prints the same text on `stream` (nothing for a null stream; nothing but the record
    /// failure mark for a coordinate that is not finite).
    virtual void write_to_iges_file(FILE* stream);
    /// Distance from the origin.
    virtual double length() const = 0;
    /// Multiplies every coordinate by `factor`.
    virtual void scale(double factor) = 0;
    /// Moves the point by the matrix: each new coordinate i is t(i) + s * sum_j R(i, j) c(j),
    /// from the old coordinates (R the rotation part, t the translation, s the scale).
    virtual void apply(const iges_xform_124& transform) = 0;
    /// The same without the translation (s * R c): for vectors and directions.
    virtual void applyLinear(const iges_xform_124& transform) = 0;

    /// x and y each differ by at most 1e-10.
    bool operator==(const iges_genpoint& other) const;
    /// Order by x, then y; differences of at most 1e-10 count as none.
    bool operator<(const iges_genpoint& other) const;

protected:
    /// A point at (x, y).
    iges_genpoint(double x, double y);
    /// Appends the given coordinates as iges_genpoint::write_to_iges_file describes.
    static int writeCoordinates(char*& cursor, const double* values, int count);
    static void writeCoordinates(FILE* stream, const double* values, int count);

    double m_x;
    double m_y;
};

/// Reference-counted handle on a point of either kind.
class iges_genpointHandle : public iges_handle<iges_genpoint> {
public:
    using iges_handle::iges_handle;
};

/// A point or vector of the plane.
class iges_genpoint2 : public iges_genpoint {
public:
    /// Tolerance of operator== and operator<.
    static constexpr double kTolerance = 1e-6;

    /// The unset point (-11111.0, -11111.0).
    iges_genpoint2();
    iges_genpoint2(double x, double y);
    iges_genpoint2(const iges_genpoint2& other);
    /// Copies x and y.
    iges_genpoint2& operator=(const iges_genpoint2& other);
    ~iges_genpoint2() override;

    /// One point's memory from the pool of points (another size, as of a derived class,
    /// from the heap).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    /// Construction in place, as arrays of points do it.
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}

    double x() const override { return m_x; }
    double y() const override { return m_y; }
    /// sqrt(x^2 + y^2).
    double length() const override;
    void scale(double factor) override;
    /// Rows and columns 0 and 1 of the matrix only.
    void apply(const iges_xform_124& transform) override;
    void applyLinear(const iges_xform_124& transform) override;

    /// Coordinate-wise sum, a new point.
    iges_genpoint2 operator+(const iges_genpoint2& other) const;
    /// Coordinate-wise difference, a new point.
    iges_genpoint2 operator-(const iges_genpoint2& other) const;
    /// x and y each differ by less than 1e-6.
    bool operator==(const iges_genpoint2& other) const;
    /// Order by x, then y; differences below 1e-6 count as none.
    bool operator<(const iges_genpoint2& other) const;
};

/// Reference-counted handle on a 2D point.
class iges_genpoint2Handle : public iges_handle<iges_genpoint2> {
public:
    using iges_handle::iges_handle;
};

class iges_genpoint3Handle;

/// A point or vector of space.
class iges_genpoint3 : public iges_genpoint {
public:
    /// Tolerance of operator== and operator<.
    static constexpr double kTolerance = 1e-6;

    /// The unset point (-11111.0, -11111.0, -11111.0).
    iges_genpoint3();
    iges_genpoint3(double x, double y, double z);
    iges_genpoint3(const iges_genpoint3& other);
    /// The 2D point held by `point` at z = 0; the unset point when the handle is empty.
    explicit iges_genpoint3(const iges_genpoint2Handle& point);
    /// A copy of the point held by `point`; the unset point when the handle is empty.
    explicit iges_genpoint3(const iges_genpoint3Handle& point);
    /// Copies x, y and z.
    iges_genpoint3& operator=(const iges_genpoint3& other);
    ~iges_genpoint3() override;

    /// One point's memory from the pool of points (another size, as of a derived class,
    /// from the heap).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    /// Construction in place, as arrays of points do it.
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}

    /// Sets all three coordinates.
    void set_geometry(double x, double y, double z);

    double x() const override { return m_x; }
    double y() const override { return m_y; }
    /// Appends "," x, "," y, "," z (see iges_genpoint::write_to_iges_file).
    int write_to_iges_file(char*& cursor) override;
    void write_to_iges_file(FILE* stream) override;
    /// sqrt(x^2 + y^2 + z^2).
    double length() const override;
    void scale(double factor) override;
    void apply(const iges_xform_124& transform) override;
    void applyLinear(const iges_xform_124& transform) override;
    /// apply(*transform); nothing for an empty handle.
    void apply(iges_xform_124Handle transform);
    virtual double z() const { return m_z; }

    /// Coordinate-wise sum, a new point.
    iges_genpoint3 operator+(const iges_genpoint3& other) const;
    /// Coordinate-wise difference, a new point.
    iges_genpoint3 operator-(const iges_genpoint3& other) const;
    /// x, y and z each differ by less than 1e-6.
    bool operator==(const iges_genpoint3& other) const;
    /// Order by x, then y, then z; differences below 1e-6 count as none. The key order of the
    /// map through which the topology shares vertex points.
    bool operator<(const iges_genpoint3& other) const;

private:
    double m_z;
};

/// Reference-counted handle on a 3D point.
class iges_genpoint3Handle : public iges_handle<iges_genpoint3> {
public:
    using iges_handle::iges_handle;
};
