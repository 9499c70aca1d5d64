/*
 * Implements points of two and three coordinates that are compared within a tolerance, moved by a
 * transformation and written out as record parameters. A common base holds x and y and writes
 * coordinates through writeCoordinates, to which the classes pass their values as an array; the 3D
 * class adds z. Ordering goes through tolerantLess and transformation through
 * transformCoordinates, so both dimensions follow the same rules. Objects of the two derived
 * classes made with new come from a pool chosen by object size, and delete must repeat the same
 * size test.
 */
#include "iges_genpoint.h"

#include "iges_xform_124.h"

#include "iges_block_pool.h"
#include "iges_paramwrite.h"

#include <cmath>

namespace {

/// a < b in an order where differences below `tolerance` (or, with `inclusive`, of at most
/// `tolerance`) count as none; coordinates are compared in turn.
bool tolerantLess(const double* a, const double* b, int count, double tolerance, bool inclusive)
{
    // The first coordinate that really differs decides and later ones are not looked at. With
    // tolerance 0.1, (1.00, 5) against (1.05, 3) counts x as equal, then compares 5 with 3 and
    // returns false; with the arguments swapped it returns true.
    for (int i = 0; i < count; ++i) {
        const double difference = std::fabs(a[i] - b[i]);
        const bool same = inclusive ? difference <= tolerance : difference < tolerance;
        if (!same)
            return a[i] < b[i];
    }
    return false;
}

/// The memory of one object of class T from the pool of its size; another size (a class
/// derived from T) from the heap.
template <class T>
void* pooledNew(std::size_t size)
{
    // A derived class without its own operator new inherits this one and passes its larger size,
    // for which a pool block would be too small.
    return size == sizeof(T) ? iges_blockPool<sizeof(T), alignof(T)>::allocate() : ::operator new(size);
}

// Must mirror pooledNew: a block has to go back to where it came from, and the size is the only
// thing that tells pool from heap.
template <class T>
void pooledDelete(void* block, std::size_t size) noexcept
{
    if (size == sizeof(T))
        iges_blockPool<sizeof(T), alignof(T)>::release(block);
    else
        ::operator delete(block);
}

} // namespace

void* iges_genpoint2::operator new(std::size_t size)
{
    return pooledNew<iges_genpoint2>(size);
}

void iges_genpoint2::operator delete(void* block, std::size_t size) noexcept
{
    pooledDelete<iges_genpoint2>(block, size);
}

void* iges_genpoint3::operator new(std::size_t size)
{
    return pooledNew<iges_genpoint3>(size);
}

void iges_genpoint3::operator delete(void* block, std::size_t size) noexcept
{
    pooledDelete<iges_genpoint3>(block, size);
}

// ---- iges_genpoint -------------------------------------------------------------------------

iges_genpoint::iges_genpoint() : m_x(IGES_UNSET_COORDINATE), m_y(IGES_UNSET_COORDINATE) {}

iges_genpoint::iges_genpoint(double x, double y) : m_x(x), m_y(y) {}

iges_genpoint::iges_genpoint(const iges_genpoint& other)
    : ZEMOReferenceCount(other), m_x(other.m_x), m_y(other.m_y)
{
}

// Assigns the coordinates only. The ZEMOReferenceCount base is left alone, because a reference
// count belongs to this object and not to its value.
iges_genpoint& iges_genpoint::operator=(const iges_genpoint& other)
{
    m_x = other.m_x;
    m_y = other.m_y;
    return *this;
}

iges_genpoint::~iges_genpoint() = default;

int iges_genpoint::write_to_iges_file(char*& cursor)
{
    const double values[] = {m_x, m_y};
    return writeCoordinates(cursor, values, 2);
}

void iges_genpoint::write_to_iges_file(FILE* stream)
{
    const double values[] = {m_x, m_y};
    writeCoordinates(stream, values, 2);
}

// Returns the sum of what iges_paramReal reports for the values, or a failure result. The check
// runs over all values before the first one is written, so an infinite or NaN z also keeps x and y
// out.
int iges_genpoint::writeCoordinates(char*& cursor, const double* values, int count)
{
    // A coordinate that cannot be written spoils the whole record: append none of them.
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]))
            return iges_paramReal(cursor, values[i]);
    }
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const int n = iges_paramReal(cursor, values[i]);
        // Values before the failing one have already been passed on with the same cursor, so the
        // caller must discard the record on a negative result.
        if (n < 0)
            return -1;
        written += n;
    }
    return written;
}

// Stream counterpart of the function above, without a result. A null stream is ignored.
void iges_genpoint::writeCoordinates(FILE* stream, const double* values, int count)
{
    if (stream == nullptr)
        return;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) {
            // Here the value goes out without the leading comma, and the other coordinates are
            // dropped.
            iges_writeRealToFile(stream, values[i]);
            return;
        }
    }
    for (int i = 0; i < count; ++i) {
        // The comma comes before each value, not between values, because the point continues a
        // record that already has content: two coordinates produce two commas.
        std::fputc(',', stream);
        iges_writeRealToFile(stream, values[i]);
    }
}

// The limit is inclusive: a difference of exactly kBaseTolerance still counts as equal, unlike in
// the derived classes, which compare strictly with kTolerance.
bool iges_genpoint::operator==(const iges_genpoint& other) const
{
    return std::fabs(m_x - other.m_x) <= kBaseTolerance && std::fabs(m_y - other.m_y) <= kBaseTolerance;
}

bool iges_genpoint::operator<(const iges_genpoint& other) const
{
    const double a[] = {m_x, m_y};
    const double b[] = {other.m_x, other.m_y};
    // The inclusive flag matches operator==, so that of two points equal by that operator neither
    // is less than the other.
    return tolerantLess(a, b, 2, kBaseTolerance, true);
}

// ---- iges_genpoint2 ------------------------------------------------------------------------

iges_genpoint2::iges_genpoint2() = default;

iges_genpoint2::iges_genpoint2(double x, double y) : iges_genpoint(x, y) {}

iges_genpoint2::iges_genpoint2(const iges_genpoint2& other) = default;

iges_genpoint2& iges_genpoint2::operator=(const iges_genpoint2& other)
{
    iges_genpoint::operator=(other);
    return *this;
}

iges_genpoint2::~iges_genpoint2() = default;

double iges_genpoint2::length() const
{
    // std::hypot avoids the overflow or underflow that squaring very large or very small
    // coordinates could cause.
    return std::hypot(m_x, m_y);
}

void iges_genpoint2::scale(double factor)
{
    m_x *= factor;
    m_y *= factor;
}

iges_genpoint2 iges_genpoint2::operator+(const iges_genpoint2& other) const
{
    return iges_genpoint2(m_x + other.m_x, m_y + other.m_y);
}

iges_genpoint2 iges_genpoint2::operator-(const iges_genpoint2& other) const
{
    return iges_genpoint2(m_x - other.m_x, m_y - other.m_y);
}

bool iges_genpoint2::operator==(const iges_genpoint2& other) const
{
    return std::fabs(m_x - other.m_x) < kTolerance && std::fabs(m_y - other.m_y) < kTolerance;
}

bool iges_genpoint2::operator<(const iges_genpoint2& other) const
{
    const double a[] = {m_x, m_y};
    const double b[] = {other.m_x, other.m_y};
    // Exclusive, to agree with the strict comparison in operator== of this class.
    return tolerantLess(a, b, 2, kTolerance, false);
}

// ---- iges_genpoint3 ------------------------------------------------------------------------

iges_genpoint3::iges_genpoint3() : m_z(IGES_UNSET_COORDINATE) {}

iges_genpoint3::iges_genpoint3(double x, double y, double z) : iges_genpoint(x, y), m_z(z) {}

iges_genpoint3::iges_genpoint3(const iges_genpoint3& other) = default;

// Places the 2D point in the plane z = 0. With a null handle all three coordinates stay at
// IGES_UNSET_COORDINATE, z included.
iges_genpoint3::iges_genpoint3(const iges_genpoint2Handle& point) : iges_genpoint3()
{
    if (point.IsValid())
        set_geometry(point->x(), point->y(), 0.0);
}

iges_genpoint3::iges_genpoint3(const iges_genpoint3Handle& point) : iges_genpoint3()
{
    if (point.IsValid())
        set_geometry(point->x(), point->y(), point->z());
}

iges_genpoint3& iges_genpoint3::operator=(const iges_genpoint3& other)
{
    iges_genpoint::operator=(other);
    m_z = other.m_z;
    return *this;
}

iges_genpoint3::~iges_genpoint3() = default;

void iges_genpoint3::set_geometry(double x, double y, double z)
{
    m_x = x;
    m_y = y;
    m_z = z;
}

int iges_genpoint3::write_to_iges_file(char*& cursor)
{
    const double values[] = {m_x, m_y, m_z};
    return writeCoordinates(cursor, values, 3);
}

void iges_genpoint3::write_to_iges_file(FILE* stream)
{
    const double values[] = {m_x, m_y, m_z};
    writeCoordinates(stream, values, 3);
}

double iges_genpoint3::length() const
{
    return std::hypot(m_x, m_y, m_z);
}

void iges_genpoint3::scale(double factor)
{
    m_x *= factor;
    m_y *= factor;
    m_z *= factor;
}

iges_genpoint3 iges_genpoint3::operator+(const iges_genpoint3& other) const
{
    return iges_genpoint3(m_x + other.m_x, m_y + other.m_y, m_z + other.m_z);
}

iges_genpoint3 iges_genpoint3::operator-(const iges_genpoint3& other) const
{
    return iges_genpoint3(m_x - other.m_x, m_y - other.m_y, m_z - other.m_z);
}

bool iges_genpoint3::operator==(const iges_genpoint3& other) const
{
    return std::fabs(m_x - other.m_x) < kTolerance && std::fabs(m_y - other.m_y) < kTolerance
        && std::fabs(m_z - other.m_z) < kTolerance;
}

bool iges_genpoint3::operator<(const iges_genpoint3& other) const
{
    const double a[] = {m_x, m_y, m_z};
    const double b[] = {other.m_x, other.m_y, other.m_z};
    return tolerantLess(a, b, 3, kTolerance, false);
}

namespace {

// new c(i) = [t(i)] + s * sum_j R(i, j) c(j) over the first `dimension` rows and columns.
template <int dimension>
void transformCoordinates(double* c, const iges_xform_124& transform, bool translate)
{
    // Each row needs all the old coordinates, so results are collected here first; writing
    // straight into c would feed the new x into the sum for y.
    double moved[dimension];
    for (int i = 0; i < dimension; ++i) {
        double rotated = 0.0;
        for (int j = 0; j < dimension; ++j)
            rotated += transform.getElement(i, j) * c[j];
        // The scale acts on the rotated part and not on the translation, which sits in column 3
        // for both dimensions. With no rotation, scale 2 and translation (10, 0), the point (1, 3)
        // becomes (12, 6), or (2, 6) when translate is false.
        moved[i] = (translate ? transform.getElement(i, 3) : 0.0) + transform.getScale() * rotated;
    }
    for (int i = 0; i < dimension; ++i)
        c[i] = moved[i];
}

} // namespace

void iges_genpoint2::apply(const iges_xform_124& transform)
{
    double c[2] = {m_x, m_y};
    transformCoordinates<2>(c, transform, true);
    m_x = c[0];
    m_y = c[1];
}

// Leaves out the translation, as is right for directions and differences of points, which do not
// depend on the origin. The scale still applies, so the length can change.
void iges_genpoint2::applyLinear(const iges_xform_124& transform)
{
    double c[2] = {m_x, m_y};
    transformCoordinates<2>(c, transform, false);
    m_x = c[0];
    m_y = c[1];
}

void iges_genpoint3::apply(const iges_xform_124& transform)
{
    double c[3] = {m_x, m_y, m_z};
    transformCoordinates<3>(c, transform, true);
    set_geometry(c[0], c[1], c[2]);
}

// A null handle means no transformation: the point stays as it is.
void iges_genpoint3::apply(iges_xform_124Handle transform)
{
    if (transform.IsValid())
        apply(*transform);
}

void iges_genpoint3::applyLinear(const iges_xform_124& transform)
{
    double c[3] = {m_x, m_y, m_z};
    transformCoordinates<3>(c, transform, false);
    set_geometry(c[0], c[1], c[2]);
}
