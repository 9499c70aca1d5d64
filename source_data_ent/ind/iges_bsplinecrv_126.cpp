// Rational B-spline curve entity (126): reading with its count and knot checks, the range
// normalisation, writing (a reversed curve mirrored), transformation and copying.
#include "iges_bsplinecrv_126.h"

#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "iges_compcur_102.h"
#include "iges_entity_registry.h"
#include "iges_xform_124.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

/// Reading visitor for parameters that the record may leave out: a parameter that is there
/// replaces the field, one that is absent leaves the field as it is.
class OptionalIn {
public:
    static constexpr bool reading = true;

    explicit OptionalIn(iges_paramIn& in) : m_in(in) {}

    // Reads into a local and compares the missing count before and after, because the value alone
    // cannot show whether the parameter was there. The field is assigned only when the count has
    // not risen.
    void real(double& value)
    {
        const int before = m_in.missing();
        double read = 0.0;
        m_in.real(read);
        if (m_in.missing() == before)
            value = read;
    }
    void point(iges_genpoint3& p)
    {
        // The present coordinates serve as defaults, each replaced on its own. With (0, 0, 1) in
        // the field and a record that gives only x = 1, the point becomes (1, 0, 1).
        double x = p.x();
        double y = p.y();
        double z = p.z();
        real(x);
        real(y);
        real(z);
        p.set_geometry(x, y, z);
    }

private:
    iges_paramIn& m_in;
};

/// Two coordinates are close within `tol`.
bool close(double a, double b, double tol)
{
    return Hb_Func::equal(a, b, tol);
}

/// The curve has no extent within `tol`: fewer than 2 control points, or every consecutive
/// pair close (all three coordinates within tol, or two within tol and the third within
/// 10 tol).
bool bsplineIsDegenerate(iges_entity& curve, double tol)
{
    auto* spline = dynamic_cast<iges_bsplinecrv_126*>(&curve);
    // An entity of another type is reported as not degenerate, so it is left alone.
    if (!spline)
        return false;
    const int n = spline->getNoCtrlPts();
    if (n < 2)
        return true;
    for (int i = 1; i < n; ++i) {
        const iges_genpoint3 a(spline->GetControlPointAt(i - 1));
        const iges_genpoint3 b(spline->GetControlPointAt(i));
        const bool cx = close(a.x(), b.x(), tol);
        const bool cy = close(a.y(), b.y(), tol);
        const bool cz = close(a.z(), b.z(), tol);
        // With tol 0.001, the points (0, 0, 0) and (0, 0, 0.005) are close: x and y agree and z is
        // within 0.01. Moving the second to x = 0.002 leaves only y within tol, and the pair
        // counts as apart.
        const double wide = 10.0 * tol;
        const bool pairClose = (cx && cy && cz) || (cx && cy && close(a.z(), b.z(), wide)) ||
                               (cx && cz && close(a.y(), b.y(), wide)) ||
                               (cy && cz && close(a.x(), b.x(), wide));
        // One pair that is apart is enough to give the curve extent.
        if (!pairClose)
            return false;
    }
    return true;
}

const iges_entityRegistration kRow(iges_entityType::of<iges_bsplinecrv_126>(
                                       iges_bsplinecrv_126::kType, "iges_bsplinecrv_126")
                                       .copyable<iges_bsplinecrv_126>()
                                       .degenerate(&bsplineIsDegenerate));

} // namespace

// ---- Construction -------------------------------------------------------------------------------

iges_bsplinecrv_126::iges_bsplinecrv_126() = default;

iges_bsplinecrv_126::iges_bsplinecrv_126(int DE, iges_scan& scan) : iges_curve(DE, scan)
{
    m_normal = iges_genpoint3();
    readRecord(
        scan,
        [this, &scan](iges_ParamReader& reader) {
            iges_paramIn in(reader, scan);
            return readRecordBody(in);
        },
        IGES_READ_POLL_ABORT);
}

// The arrays must already agree with n and m, as nothing is checked here and the curve is marked
// valid at once. The parameter range is not an argument; copy() sets it afterwards.
iges_bsplinecrv_126::iges_bsplinecrv_126(int n, int m, int prop1, int prop2, int prop3,
                                         int prop4, ZEMODynamicArray<double> knots,
                                         ZEMODynamicArray<double> weights,
                                         ZEMODynamicArray<iges_genpoint3Handle> points,
                                         const iges_genpoint3& normal,
                                         iges_xform_124Handle transform)
    : m_n(n),
      m_m(m),
      m_prop1(prop1),
      m_prop2(prop2),
      m_prop3(prop3),
      m_prop4(prop4),
      m_knots(std::move(knots)),
      m_weights(std::move(weights)),
      m_points(std::move(points)),
      m_normal(normal)
{
    setTransform(transform);
    setValidity(true);
}

// The base is default constructed, so state kept there is not taken over except for the two things
// set in the body: the transform, as a new matrix object, and the validity.
iges_bsplinecrv_126::iges_bsplinecrv_126(const iges_bsplinecrv_126& other)
    : iges_curve(),
      m_n(other.m_n),
      m_m(other.m_m),
      m_prop1(other.m_prop1),
      m_prop2(other.m_prop2),
      m_prop3(other.m_prop3),
      m_prop4(other.m_prop4),
      m_knots(other.m_knots),
      m_weights(other.m_weights),
      m_points(other.m_points),
      m_v0(other.m_v0),
      m_v1(other.m_v1),
      m_normal(other.m_normal),
      m_reversed(other.m_reversed)
{
    const iges_xform_124Handle transform = other.get_xform();
    if (transform.IsValid())
        setTransform(iges_xform_124Handle(new iges_xform_124(*transform)));
    setValidity(other.is_Valid());
}

iges_bsplinecrv_126::~iges_bsplinecrv_126() = default;

// ---- Reading ------------------------------------------------------------------------------------

bool iges_bsplinecrv_126::readRecordBody(iges_paramIn& in)
{
    int k = 0;
    walkIntegers(*this, in, k);
    if (in.missing() != 0)
        return false;
    // Both integers are used below as sizes and as knot indices, so values under 1 end the read
    // here.
    if (k < 1 || m_m < 1)
        return false;
    // The record gives the highest point index, one less than the number of points. The sum is
    // formed in 64 bits so that the largest int cannot overflow. For k = 3 and degree 3 there are
    // 4 points and 8 knots, and the record must hold 6 + 8 + 16 = 30 parameters.
    const long long n = static_cast<long long>(k) + 1;
    if (m_m > n)
        return false;
    // Knots, weights and control points must fit in the record before anything is sized for
    // them: 6 integers, A = N + M + 1 knots, N weights and 3 N coordinates.
    const long long knots = n + m_m + 1;
    if (!recordHolds(in, "knots, weights and control points", 6 + knots + 4 * n))
        return false;
    m_n = static_cast<int>(n);
    m_knots.Reserve(static_cast<int>(knots));
    m_weights.Reserve(m_n);
    m_points.Reserve(m_n);
    // The arrays get their full length with placeholder values before walkArrays goes over them;
    // the point handles start out empty.
    for (long long i = 0; i < knots; ++i)
        m_knots.Add(0.0);
    for (int i = 0; i < m_n; ++i) {
        m_weights.Add(0.0);
        m_points.Add(iges_genpoint3Handle());
    }

    walkArrays(*this, in);
    if (in.missing() != 0)
        return false;
    // Knots may repeat but never fall. The range taken from the knots below and the period in
    // normaliseRange depend on this order.
    for (int i = 1; i < m_knots.Count(); ++i)
        if (m_knots[i - 1] > m_knots[i])
            return false;

    const int before = in.missing();
    walkRange(*this, in);
    // If either end of the range is absent, both are taken from the knots, even if one was read.
    // For degree 3, 4 points and knots 0, 0, 0, 0, 1, 1, 1, 1 this gives knots[3] = 0 and knots[4]
    // = 1.
    if (in.missing() != before) {
        m_v0 = m_knots[m_m];
        m_v1 = m_knots[m_n];
    }
    // The normal may be left out of the record without making it invalid, so the z direction is
    // set first and OptionalIn replaces just the coordinates that are present.
    m_normal.set_geometry(0.0, 0.0, 1.0);
    OptionalIn optional(in);
    walkNormal(*this, optional);
    normaliseRange();

    // A curve of degree 1 with two equal points is a line of no length and is refused.
    if (m_m == 1 && m_n == 2 && iges_genpoint3(m_points[0]) == iges_genpoint3(m_points[1]))
        return false;
    return true;
}

// Brings the range into the knot domain from a to b. A curve that is not periodic is clipped; a
// periodic one is shifted by whole periods, which keeps the points it covers. The knots must be
// filled, since they are indexed without a check.
void iges_bsplinecrv_126::normaliseRange()
{
    const double a = m_knots[m_m];
    const double b = m_knots[m_n];
    if (m_prop4 == 0) {
        // With the domain 0 to 1, a range of -0.5 to 0.7 becomes 0 to 0.7.
        m_v0 = std::max(m_v0, a);
        m_v1 = std::min(m_v1, b);
        return;
    }
    const double period = b - a;
    const auto wholePeriod = [&] {
        m_v0 = a;
        m_v1 = b;
    };
    // The comparison is negated so that a NaN period is caught along with zero and negative ones.
    // The divisions below need a positive, finite period.
    if (!(period > 0.0) || !std::isfinite(period) || !std::isfinite(m_v0) ||
        !std::isfinite(m_v1)) {
        wholePeriod();
        return;
    }
    // V1 moves by the least number of whole periods that puts it past V0.
    if (m_v1 <= m_v0) {
        // With period 1, V0 = 0.8 and V1 = 0.3 give one step and V1 = 1.3. Equal ends also give
        // one step, so they stand for a full period.
        const double steps = std::floor((m_v0 - m_v1) / period) + 1.0;
        m_v1 += steps * period;
        // Rounding in the division can leave V1 one period short, hence the second try before the
        // whole domain is used.
        if (m_v1 <= m_v0)
            m_v1 += period;
        if (!(m_v1 > m_v0) || !std::isfinite(m_v1)) {
            wholePeriod();
            return;
        }
    }
    // A full period is set to exactly a and b wherever it started: 0.25 to 1.25 becomes 0 to 1.
    if (Hb_Func::equal(m_v1 - m_v0, period, Hb_Def::FuzzReal)) {
        wholePeriod();
        return;
    }
    // A start before the domain moves both ends by the least number of whole periods that
    // brings it in.
    if (m_v0 < a) {
        // With a = 0 and period 1, the range -1.25 to -0.75 takes two steps and becomes 0.75 to
        // 1.25. Both ends move together to keep the length, so V1 may lie beyond b.
        const double steps = std::ceil((a - m_v0) / period);
        m_v0 += steps * period;
        m_v1 += steps * period;
        if (m_v0 < a) {
            m_v0 += period;
            m_v1 += period;
        }
        if (m_v0 < a || !std::isfinite(m_v0) || !std::isfinite(m_v1) || !(m_v1 > m_v0))
            wholePeriod();
    }
}

// ---- Writing and transformation -----------------------------------------------------------------

void iges_bsplinecrv_126::mirrorData()
{
    // Replaces the parameter t by -t. Reversing the knots and then changing their signs keeps them
    // ascending: 0, 0, 1, 3 becomes -3, -1, 0, 0.
    const int count = m_knots.Count();
    for (int i = 0; i < count / 2; ++i)
        std::swap(m_knots[i], m_knots[count - 1 - i]);
    for (int i = 0; i < count; ++i)
        m_knots[i] = -m_knots[i];
    // Weights and points are reversed together so that each weight stays with its point. Only the
    // handles change places; the point objects are not modified.
    std::reverse(m_weights.begin(), m_weights.end());
    std::reverse(m_points.begin(), m_points.end());
}

int iges_bsplinecrv_126::write_to_iges_file(FILE* de, FILE* pd)
{
    if (!m_reversed)
        return writeParameters(de, pd, kType, [this](auto& v) { walkWritten(*this, v); });
    // The range is on the mirrored parameter: written on mirrored data it reads back as the
    // same curve in the same direction.
    iges_bsplinecrv_126 forward(*this);
    // The mirroring is done on a temporary copy, so writing leaves this curve's arrays and its
    // reversed flag as they were.
    forward.mirrorData();
    return writeParameters(de, pd, kType, [&forward](auto& v) { walkWritten(forward, v); });
}

void iges_bsplinecrv_126::apply(const iges_xform_124& transform)
{
    iges_curveApplyPass pass;
    bool composed = false;
    // This call also sets composed, which the test for the normal needs, so it must come first.
    const auto forPoints = iges_memberTransform(*this, transform, composed);
    // With a matrix of its own the curve keeps its definition space: its normal stays.
    if (!composed)
        m_normal.applyLinear(transform);
    // The normal is dealt with before this return because it depends on composed and not on
    // whether the points have a transform.
    if (!forPoints)
        return;
    for (int i = 0; i < m_points.Count(); ++i) {
        const iges_genpoint3Handle& p = m_points[i];
        // A point object may be listed more than once, for example as both ends of a closed curve.
        // The pass lets it move once; a second visit would transform it twice.
        if (p.IsValid() && pass.firstVisit(p.get()))
            p->apply(*forPoints);
    }
}

// ---- Copies and accessors -----------------------------------------------------------------------

iges_entityHandle iges_bsplinecrv_126::copy()
{
    // Every control point gets a new object, so that transforming the copy leaves this curve's
    // points in place. The transform handle is passed on as it is, whereas the copy constructor
    // makes a new matrix.
    ZEMODynamicArray<iges_genpoint3Handle> points;
    for (int i = 0; i < m_points.Count(); ++i)
        points.Add(iges_genpoint3Handle(new iges_genpoint3(m_points[i])));
    auto* curve = new iges_bsplinecrv_126(m_n, m_m, m_prop1, m_prop2, m_prop3, m_prop4, m_knots,
                                          m_weights, std::move(points), m_normal, get_xform());
    // The constructor takes neither the range nor the reversed flag, so they are carried over
    // here.
    curve->m_v0 = m_v0;
    curve->m_v1 = m_v1;
    curve->m_reversed = m_reversed;
    return iges_entityHandle(curve);
}

iges_curveHandle iges_bsplinecrv_126::make_copy() const
{
    return iges_curveHandle(new iges_bsplinecrv_126(*this));
}

// The caller owns the returned array and must release it with delete[]. The knots come in stored
// order, also after reverse(), which does not touch them.
double* iges_bsplinecrv_126::getKnots()
{
    double* knots = new double[static_cast<std::size_t>(m_knots.Count())];
    std::copy(m_knots.begin(), m_knots.end(), knots);
    return knots;
}

double* iges_bsplinecrv_126::getWeights()
{
    double* weights = new double[static_cast<std::size_t>(m_weights.Count())];
    std::copy(m_weights.begin(), m_weights.end(), weights);
    return weights;
}

// Returns point values in a new array that the caller releases with delete[]; changing them does
// not affect the curve.
iges_genpoint3* iges_bsplinecrv_126::getCtrlPoint()
{
    auto* points = new iges_genpoint3[static_cast<std::size_t>(m_points.Count())];
    for (int i = 0; i < m_points.Count(); ++i)
        points[i] = iges_genpoint3(m_points[i]);
    return points;
}

iges_genpoint3Handle iges_bsplinecrv_126::GetControlPointAt(int i) const
{
    // An index out of range gives an empty handle, so the result has to be tested before use.
    if (i < 0 || i >= m_points.Count())
        return iges_genpoint3Handle();
    return m_points[i];
}

// ---- Curve operations ---------------------------------------------------------------------------

iges_genpoint3 iges_bsplinecrv_126::getStartPoint() const
{
    return m_points.Count() > 0 ? iges_genpoint3(m_points[0]) : iges_genpoint3();
}

iges_genpoint3 iges_bsplinecrv_126::getEndPoint() const
{
    const int last = m_points.Count() - 1;
    return last >= 0 ? iges_genpoint3(m_points[last]) : iges_genpoint3();
}

// Moving an end point is not supported for this curve: the argument is ignored, no data changes
// and the call ends in an assertion.
void iges_bsplinecrv_126::setStartPoint(const iges_genpoint3&)
{
    Hb_ErrMgr::checkAbort();
    Hb_ErrMgr::doAssert("iges_bsplinecrv_126", __LINE__);
}

void iges_bsplinecrv_126::setEndPoint(const iges_genpoint3&)
{
    Hb_ErrMgr::checkAbort();
    Hb_ErrMgr::doAssert("iges_bsplinecrv_126", __LINE__);
}

// Reverses the direction by changing the range and the flag alone, leaving knots, weights and
// points for mirrorData to turn round at writing. A range of 0.2 to 0.7 becomes -0.7 to -0.2, and
// a second call restores it. The old start is saved because the first assignment overwrites it.
void iges_bsplinecrv_126::reverse()
{
    const double v0 = m_v0;
    m_v0 = -m_v1;
    m_v1 = -v0;
    m_reversed = !m_reversed;
}
