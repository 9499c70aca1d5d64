// Rational B-spline surface (128): reading, range adjustment, writing, transformation,
// copying and the array accessors.
#include "iges_bsplinesurf_128.h"

#include "Hb_Def.h"
#include "iges_curve.h"
#include "iges_entity_registry.h"
#include "iges_xform_124.h"

#include <cmath>
#include <unordered_set>

namespace {

/// False when every value equals the first one (also for a single value).
bool knotsSpread(const ZEMODynamicArray<double>& knots)
{
    for (int i = 1; i < knots.Count(); ++i)
        if (knots[i] != knots[0])
            return true;
    // An empty array ends here too, so it counts as not spread.
    return false;
}

// Drops the old contents and gives the array exactly n copies of value. The length is narrowed to
// int for the reservation, so callers must have limited n beforehand.
template <class T>
void fill(ZEMODynamicArray<T>& array, long long n, const T& value)
{
    array.Clear();
    array.Reserve(static_cast<int>(n));
    for (long long i = 0; i < n; ++i)
        array.Add(value);
}

// The caller owns the result and releases it with delete[]. An empty array still gives a pointer
// that has to be released.
template <class T>
T* newCopy(const ZEMODynamicArray<T>& array)
{
    T* out = new T[static_cast<std::size_t>(array.Count())];
    for (int i = 0; i < array.Count(); ++i)
        out[i] = array[i];
    return out;
}

const iges_entityRegistration kRow(iges_entityType::of<iges_bsplinesurf_128>(
    iges_bsplinesurf_128::kType, "iges_bsplinesurf_128"));

} // namespace

iges_bsplinesurf_128::iges_bsplinesurf_128() = default;

iges_bsplinesurf_128::iges_bsplinesurf_128(int DE, iges_scan& scan) : iges_surface(DE, scan)
{
    readRecord(
        scan, [&](iges_ParamReader& reader) { return readRecordBody(reader, scan); },
        IGES_READ_POLL_ABORT);
}

iges_bsplinesurf_128::iges_bsplinesurf_128(
    int countU, int countV, int degreeU, int degreeV, int prop1, int prop2, int prop3, int prop4,
    int prop5, const ZEMODynamicArray<double>& knotsU, const ZEMODynamicArray<double>& knotsV,
    const ZEMODynamicArray<double>& weights, const ZEMODynamicArray<iges_genpoint3Handle>& points,
    iges_xform_124Handle transform)
    : m_countU(countU), m_countV(countV), m_degreeU(degreeU), m_degreeV(degreeV), m_prop1(prop1),
      m_prop2(prop2), m_prop3(prop3), m_prop4(prop4), m_prop5(prop5), m_knotsU(knotsU),
      m_knotsV(knotsV), m_weights(weights), m_points(points)
{
    setTransform(transform);
    // Unlike a surface that is read, one built from values is judged only by its sizes; knot
    // values and the range are not looked at here.
    setValidity(consistent());
}

iges_bsplinesurf_128::iges_bsplinesurf_128(const iges_bsplinesurf_128& other)
    : iges_surface(), m_countU(other.m_countU), m_countV(other.m_countV),
      m_degreeU(other.m_degreeU), m_degreeV(other.m_degreeV), m_prop1(other.m_prop1),
      m_prop2(other.m_prop2), m_prop3(other.m_prop3), m_prop4(other.m_prop4),
      m_prop5(other.m_prop5), m_knotsU(other.m_knotsU), m_knotsV(other.m_knotsV),
      m_weights(other.m_weights), m_points(other.m_points), m_u0(other.m_u0), m_v0(other.m_v0),
      m_u1(other.m_u1), m_v1(other.m_v1)
{
    // The copy gets a matrix object of its own, so a later change to one surface's transform does
    // not reach the other.
    const iges_xform_124Handle transform = other.get_xform();
    if (transform.IsValid())
        setTransform(iges_xform_124Handle(new iges_xform_124(*transform)));
    setValidity(other.is_Valid());
}

iges_bsplinesurf_128::~iges_bsplinesurf_128() = default;

// Compares the array sizes with the counts and degrees. A surface of 4 by 3 points with degrees 3
// and 2 needs 8 and 6 knots, 12 weights and 12 points. The product is formed in 64 bits so that
// large counts cannot wrap round to a matching size.
bool iges_bsplinesurf_128::consistent() const
{
    if (m_countU < 1 || m_countV < 1 || m_degreeU < 1 || m_degreeV < 1)
        return false;
    const long long points = static_cast<long long>(m_countU) * m_countV;
    return m_knotsU.Count() == static_cast<long long>(m_countU) + m_degreeU + 1 &&
           m_knotsV.Count() == static_cast<long long>(m_countV) + m_degreeV + 1 &&
           m_weights.Count() == points && m_points.Count() == points;
}

bool iges_bsplinesurf_128::readRecordBody(iges_ParamReader& reader, iges_scan& scan)
{
    iges_paramIn in(reader, scan);
    walkHeader(*this, in);
    // The sizes below are computed from these four values, so an incomplete header or a value
    // under 1 stops the read before any array is touched.
    if (!in.complete() || m_countU < 1 || m_countV < 1 || m_degreeU < 1 || m_degreeV < 1)
        return false;

    // Every count is checked against the record before anything is allocated; the products
    // are formed in 64 bits, the point count first so that four times it cannot overflow.
    const long long knotsU = static_cast<long long>(m_countU) + m_degreeU + 1;
    const long long knotsV = static_cast<long long>(m_countV) + m_degreeV + 1;
    const long long points = static_cast<long long>(m_countU) * m_countV;
    const long long available = reader.paramCount();
    // For 4 by 4 points of degree 3 the need is 9 + 8 + 8 + 64 = 89 parameters. The report repeats
    // the same choice, so it names the figure that failed the test.
    if (points > available || 9 + knotsU + knotsV + 4 * points > available) {
        reportCountBeyondRecord("knots, weights and control points",
                                points > available ? points : 9 + knotsU + knotsV + 4 * points,
                                available);
        return false;
    }
    fill(m_knotsU, knotsU, 0.0);
    fill(m_knotsV, knotsV, 0.0);
    fill(m_weights, points, 0.0);
    fill(m_points, points, iges_genpoint3Handle());

    walkArrays(*this, in);
    // If all knots in a direction are equal the parameter domain has no length, and the surface is
    // refused.
    if (!in.complete() || !knotsSpread(m_knotsU) || !knotsSpread(m_knotsV))
        return false;

    const int missingBefore = in.missing();
    walkRange(*this, in);
    // One absent bound is enough to replace all four, including those that were read. With degree
    // 2, 4 points and knots 0, 0, 0, 0.5, 1, 1, 1 the range runs from knots[2] = 0 to knots[4] =
    // 1.
    if (in.missing() != missingBefore) {
        m_u0 = m_knotsU[m_degreeU];
        m_u1 = m_knotsU[m_countU];
        m_v0 = m_knotsV[m_degreeV];
        m_v1 = m_knotsV[m_countV];
    }
    // This runs for ranges that were read and for those taken from the knots; the latter already
    // match the domain and stay as they are.
    adjustRange(m_u0, m_u1, m_knotsU, m_degreeU, m_countU, m_prop1 != 0);
    adjustRange(m_v0, m_v1, m_knotsV, m_degreeV, m_countV, m_prop2 != 0);
    return true;
}

// Changes start and end in place. A closed direction is shifted by whole periods; an open one, or
// one whose period is zero or not finite, is clipped to the domain.
void iges_bsplinesurf_128::adjustRange(double& start, double& end,
                                       const ZEMODynamicArray<double>& knots, int degree,
                                       int count, bool closed)
{
    const double low = knots[degree];
    const double high = knots[count];
    const double period = high - low;

    if (closed && period > 0.0 && std::isfinite(period)) {
        // The range is moved by whole periods, the number of steps computed, not counted out.
        double s = start;
        // The work is done on local values, so a result that is not finite can be dropped and the
        // original bounds clipped instead.
        double e = end;
        if (s >= e) {
            // For the domain 0 to 1, a start of 0.75 and an end of 0.25 take one step and the end
            // becomes 1.25. Equal ends also take one step and so become a full period.
            const double steps = std::floor((s - e) / period) + 1.0;
            e += steps * period;
            // Covers rounding that leaves the end still at or before the start.
            if (e <= s)
                e += period;
        }
        // A range one period long is set to the exact domain bounds, which removes rounding and
        // any offset of the start.
        if (Hb_Func::equal(e - s, period, Hb_Def::FuzzReal)) {
            s = low;
            e = high;
        } else if (low > s) {
            // With the domain 0 to 1, the range -0.25 to 0.25 moves one step to 0.75 to 1.25. The
            // end may pass the upper bound; it is not clipped on this path.
            double steps = std::ceil((low - s) / period);
            s += steps * period;
            e += steps * period;
            if (low > s) {
                s += period;
                e += period;
            }
        }
        if (std::isfinite(s) && std::isfinite(e)) {
            start = s;
            end = e;
            return;
        }
    }
    if (low > start)
        start = low;
    if (high < end)
        end = high;
}

int iges_bsplinesurf_128::write_to_iges_file(FILE* de, FILE* pd)
{
    // The walks go over the arrays by the counts, so a surface whose sizes disagree is not written
    // at all and the answer is 0.
    if (!consistent())
        return 0;
    return writeParameters(de, pd, kType, [this](auto& v) {
        // The order of the three walks must stay the same as in readRecordBody, or the written
        // record would not read back.
        walkHeader(*this, v);
        walkArrays(*this, v);
        walkRange(*this, v);
    });
}

void iges_bsplinesurf_128::apply(const iges_xform_124& transform)
{
    // A point object listed more than once (points built from values may be shared) moves
    // once.
    bool composed = false;
    const auto forPoints = iges_memberTransform(*this, transform, composed);
    if (!forPoints)
        return;
    std::unordered_set<const iges_genpoint3*> moved;
    for (int i = 0; i < m_points.Count(); ++i) {
        iges_genpoint3* p = m_points[i].get();
        // The null test comes first so that empty handles never enter the set; insert reports
        // false for a point already moved.
        if (p && moved.insert(p).second)
            p->apply(*forPoints);
    }
}

iges_entityHandle iges_bsplinesurf_128::copy()
{
    return iges_entityHandle(new iges_bsplinesurf_128(*this));
}

// Each pointer may be null, so a caller can ask for just the bounds it needs.
void iges_bsplinesurf_128::getBounds(double* uMin, double* uMax, double* vMin, double* vMax)
{
    if (uMin)
        *uMin = m_u0;
    if (uMax)
        *uMax = m_u1;
    if (vMin)
        *vMin = m_v0;
    if (vMax)
        *vMax = m_v1;
}

// Returns an array separate from the surface, to be released by the caller with delete[]; the same
// holds for the other array getters.
double* iges_bsplinesurf_128::getKnotsU() const
{
    return newCopy(m_knotsU);
}

double* iges_bsplinesurf_128::getKnotsV() const
{
    return newCopy(m_knotsV);
}

double* iges_bsplinesurf_128::getWeights() const
{
    return newCopy(m_weights);
}

iges_genpoint3* iges_bsplinesurf_128::getCtrlPoint() const
{
    // The points are stored as handles, so newCopy would return handles; this loop copies the
    // point values instead.
    iges_genpoint3* out = new iges_genpoint3[static_cast<std::size_t>(m_points.Count())];
    for (int i = 0; i < m_points.Count(); ++i)
        out[i] = iges_genpoint3(m_points[i]);
    return out;
}
