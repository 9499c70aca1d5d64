// Parametric spline curve entity (112): reading, writing and transformation.
#include "iges_parsplcrv_112.h"

#include "iges_compcur_102.h"
#include "iges_entity_registry.h"
#include "iges_xform_124.h"

#include <algorithm>
#include <cmath>

namespace {

/// Segment order of a CTYPE: 2 linear, 3 quadratic, 4 for any other value (cubic).
int orderOfType(int ctype)
{
    return ctype == 1 ? 2 : ctype == 2 ? 3 : 4;
}

// Takes the standard registry row for this type and replaces only its copy function.
iges_entityType splineRow()
{
    iges_entityType row = iges_entityType::of<iges_parsplcrv_112>(iges_parsplcrv_112::kType,
                                                                   "iges_parsplcrv_112");
    // A parametric spline is never copied: a duplicate asked for by type is an empty spline.
    row.m_copy = [](const iges_entity& source) {
        // The cast serves purely as a type test. Nothing is read from the source, and a source of
        // another type gives a null handle.
        return dynamic_cast<const iges_parsplcrv_112*>(&source)
                   ? iges_entityHandle(new iges_parsplcrv_112())
                   : iges_entityHandle();
    };
    return row;
}

const iges_entityRegistration kRow(splineRow());

} // namespace

iges_parsplcrv_112::iges_parsplcrv_112() = default;

iges_parsplcrv_112::iges_parsplcrv_112(int DE, iges_scan& scan) : iges_curve(DE, scan)
{
    // The parameters go into a local record first, so this object's arrays change only once the
    // record has been accepted.
    Record read;
    readParameters(
        scan, [&read](auto& v) { walk(read, v); },
        [this, &read](const iges_paramIn& in) {
            // Rejects a negative segment count and one larger than the record can hold, before
            // store() sizes its arrays by that count.
            if (read.m_n < 0 || !recordHolds(in, "segments", read.m_n, kParamsPerSegment))
                return false;
            store(read);
            return true;
        },
        IGES_READ_POLL_ABORT);
}

iges_parsplcrv_112::~iges_parsplcrv_112() = default;

// N segments have N + 1 breakpoints. Earlier orders and breakpoints are reset to zero. The
// coefficients are not resized here, so set_max_ord() has to follow.
void iges_parsplcrv_112::set_nseg(int n)
{
    m_nseg = n > 0 ? n : 0;
    m_orders.assign(static_cast<std::size_t>(m_nseg), 0);
    m_breakpoints.assign(static_cast<std::size_t>(m_nseg) + 1, 0.0);
}

// Sizes the coefficients from the current segment count: 5 segments of order 4 give 5 * 4 * 3 = 60
// values, all zero.
void iges_parsplcrv_112::set_max_ord(int m)
{
    m_maxOrder = m > 0 ? m : 0;
    m_coefficients.assign(static_cast<std::size_t>(m_nseg) * m_maxOrder * 3, 0.0);
}

void iges_parsplcrv_112::store(const Record& r)
{
    m_ndim = r.m_ndim;
    set_nseg(r.m_n);
    // Four places are kept per axis whatever the spline type, so a linear or quadratic spline has
    // zeros in the higher ones. The call must come after set_nseg(), whose count it uses.
    set_max_ord(4);
    const int order = orderOfType(r.m_ctype);
    std::fill(m_orders.begin(), m_orders.end(), order);
    // The target was sized to N + 1 by set_nseg(), so the record must not bring more breakpoints
    // than that.
    std::copy(r.m_breakpoints.begin(), r.m_breakpoints.end(), m_breakpoints.begin());
    for (int i = 0; i < m_nseg; ++i) {
        // The file's polynomials run over the distance from the segment's start, the kept ones
        // over 0 to 1, so coefficient k is multiplied by the length to the power k. Between
        // breakpoints 2 and 4 a square coefficient of 3 becomes 3 * 4 = 12; halfway, 12 * 0.25
        // equals the file's 3 * 1.
        const double d = m_breakpoints[i + 1] - m_breakpoints[i];
        for (int c = 0; c < 3; ++c) {
            double power = 1.0;
            for (int k = 0; k < order; ++k) {
                m_coefficients[(i * 3 + c) * m_maxOrder + k] =
                    r.m_coefficients[i * kFileCoefficients + c * 4 + k] * power;
                power *= d;
            }
        }
    }
}

// The reverse of store(): divides the length powers out again and lays the values out as the file
// has them.
iges_parsplcrv_112::Record iges_parsplcrv_112::record() const
{
    Record r;
    r.m_ctype = getCTYPE();
    r.m_h = max_order();
    r.m_ndim = m_ndim;
    r.m_n = m_nseg;
    r.m_breakpoints = m_breakpoints;
    // Guarantees N + 1 breakpoints, so that the loop below can read i + 1 for the last segment.
    r.m_breakpoints.resize(static_cast<std::size_t>(m_nseg) + 1, 0.0);
    r.m_coefficients.assign(static_cast<std::size_t>(m_nseg) * kFileCoefficients, 0.0);
    for (int i = 0; i < m_nseg; ++i) {
        const double d = r.m_breakpoints[i + 1] - r.m_breakpoints[i];
        for (int c = 0; c < 3; ++c) {
            double power = 1.0;
            for (int k = 0; k < 4; ++k) {
                const double kept = getCoefficient(i, c, k);
                // A coefficient beyond the constant one cannot be divided back when the
                // segment has no length (or its power underflows): it is written as 0.0.
                double value = 0.0;
                if (k == 0)
                    value = kept;
                else if (power != 0.0 && std::isfinite(kept / power))
                    value = kept / power;
                r.m_coefficients[i * kFileCoefficients + c * 4 + k] = value;
                power *= d;
            }
        }
    }
    return r;
}

int iges_parsplcrv_112::write_to_iges_file(FILE* de, FILE* pd)
{
    Record r = record();
    return writeParameters(de, pd, kType, [&r](auto& v) { walk(r, v); });
}

// The coefficients stay as they are and the movement is kept in the matrix, which is made on first
// use. The visit test keeps a matrix with several holders from being composed twice in one pass.
void iges_parsplcrv_112::apply(const iges_xform_124& transform)
{
    iges_curveApplyPass pass;
    const iges_xform_124Handle own = get_xform();
    if (!own.IsValid())
        setTransform(iges_xform_124Handle(new iges_xform_124(transform)));
    else if (pass.firstVisit(own.get()))
        own->apply(transform, true);
}

double iges_parsplcrv_112::getStartParam() const
{
    return m_breakpoints.empty() ? 0.0 : m_breakpoints.front();
}

double iges_parsplcrv_112::getEndParam() const
{
    // The size test makes sure that element m_nseg exists, so a spline without breakpoints gives
    // 0.0.
    return m_breakpoints.size() > static_cast<std::size_t>(m_nseg) ? m_breakpoints[m_nseg] : 0.0;
}

int iges_parsplcrv_112::max_order() const
{
    // An empty range has no largest element to dereference, so it is answered here.
    if (m_orders.empty())
        return 0;
    if (m_orders.size() < 2)
        return m_orders.front();
    return *std::max_element(m_orders.begin(), m_orders.end());
}

int iges_parsplcrv_112::order(int i) const
{
    return i >= 0 && i < static_cast<int>(m_orders.size()) ? m_orders[i] : 0;
}

// The reverse of orderOfType(), judged by the first segment, as store() gives all segments one
// order. A spline without segments has order 0 there and reports 3.
int iges_parsplcrv_112::getCTYPE() const
{
    const int first = order(0);
    return first == 2 ? 1 : first == 3 ? 2 : 3;
}

double iges_parsplcrv_112::getBreakpoint(int k) const
{
    return k >= 0 && k < static_cast<int>(m_breakpoints.size()) ? m_breakpoints[k] : 0.0;
}

// The values are laid out by segment, then axis, then power. With 4 places per axis, segment 1,
// axis 2, power 3 is at (1 * 3 + 2) * 4 + 3 = 23. Anything out of range reads as 0.0, which lets
// record() ask for all four powers even when fewer are stored.
double iges_parsplcrv_112::getCoefficient(int i, int axis, int k) const
{
    if (i < 0 || i >= m_nseg || axis < 0 || axis > 2 || k < 0 || k >= m_maxOrder)
        return 0.0;
    const std::size_t at = (static_cast<std::size_t>(i) * 3 + axis) * m_maxOrder + k;
    return at < m_coefficients.size() ? m_coefficients[at] : 0.0;
}
