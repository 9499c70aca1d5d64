// Parametric spline surface (114): reading, writing, transformation, copying, the patch and
// coefficient accessors and the exchange of directions.
#include "iges_parsplsurf_114.h"

#include "iges_entity_registry.h"
#include "iges_xform_124.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

/// Index of the first coefficient in the record (7 + M + N).
constexpr long long kFirstCoefficientBase = 7;

/// Patch order of a CTYPE: 1 linear, 2 quadratic, everything else cubic.
int orderOfCType(int ctype)
{
    if (ctype == 1)
        return 2;
    if (ctype == 2)
        return 3;
    return 4;
}

/// base^e for a small non-negative e.
double power(double base, int e)
{
    // For e = 0 the result is 1 even when the base is 0, which keeps the constant coefficient of a
    // patch without width.
    double result = 1.0;
    for (int i = 0; i < e; ++i)
        result *= base;
    return result;
}

/// The product of the factors when each is at least 0 and the product fits a vector of
/// doubles; -1 otherwise.
long long arraySize(std::initializer_list<long long> factors)
{
    const long long limit =
        static_cast<long long>(std::min<std::size_t>(std::vector<double>().max_size(),
                                                     std::numeric_limits<long long>::max()));
    long long product = 1;
    for (long long f : factors) {
        // A zero factor does not end the loop, so a negative factor after it still gives -1.
        if (f < 0)
            return -1;
        // Dividing the limit tests the product before it is formed, so the multiplication itself
        // cannot overflow. Zero is left out because it cannot be divided by.
        if (f != 0 && product > limit / f)
            return -1;
        product *= f;
    }
    return product;
}

/// True when the record of `available` parameters holds the breakpoints and every real
/// coefficient block of an M by N surface. Formed in 64 bits, the patch count first, so that
/// nothing overflows.
bool countsFit(int m, int n, long long available)
{
    if (m < 0 || n < 0)
        return false;
    // Four header values, then M + 1 and N + 1 breakpoints, counted from 1: M = 2 and N = 3 end at
    // parameter 11, and the coefficients start at 12.
    const long long lastBreakpoint = 6LL + m + n;
    if (lastBreakpoint > available)
        return false;
    if (m == 0 || n == 0)
        return true;
    const long long patches = static_cast<long long>(m) * n;
    // Each patch takes 48 values. Dividing the available count bounds the patches early and so
    // keeps the sums below small.
    if (patches > available / 48)
        return false;
    // Block of the last real patch (M - 1, N - 1) when each row has N + 1 blocks.
    const long long lastBlock = static_cast<long long>(m - 1) * (n + 1) + (n - 1);
    // With M = 2 and N = 3 the last real block is 1 * 4 + 2 = 6, so the last parameter needed is
    // 12 + 48 * 6 + 47 = 347. Blocks that follow the last real one may be absent.
    const long long lastParameter = kFirstCoefficientBase + m + n + 48 * lastBlock + 47;
    return lastParameter <= available;
}

// Equal neighbours pass, so patches without width are accepted; the divisions by a width elsewhere
// allow for them.
bool ascending(const std::vector<double>& breakpoints)
{
    for (std::size_t k = 1; k < breakpoints.size(); ++k)
        if (breakpoints[k] < breakpoints[k - 1])
            return false;
    return true;
}

// Reads as zero outside the array. The signed 64-bit index lets the -1 of coefficientIndex() come
// in unchanged.
template <class T>
T at(const std::vector<T>& array, long long k)
{
    return k >= 0 && k < static_cast<long long>(array.size()) ? array[static_cast<std::size_t>(k)]
                                                              : T();
}

// Outside the array the value is dropped without a report, so arrays have to be sized before they
// are filled.
template <class T>
void setAt(std::vector<T>& array, long long k, T value)
{
    if (k >= 0 && k < static_cast<long long>(array.size()))
        array[static_cast<std::size_t>(k)] = value;
}

/// A new array of `count` + 1 zeros (count taken as 0 when negative).
std::vector<double> breakpointArray(int count)
{
    return std::vector<double>(static_cast<std::size_t>(std::max(count, 0)) + 1u, 0.0);
}

const iges_entityRegistration kRow(
    iges_entityType::of<iges_parsplsurf_114>(iges_parsplsurf_114::kType, "iges_parsplsurf_114"));

} // namespace

iges_parsplsurf_114::iges_parsplsurf_114() = default;

iges_parsplsurf_114::iges_parsplsurf_114(int DE, iges_scan& scan) : iges_surface(DE, scan)
{
    readRecord(
        scan, [&](iges_ParamReader& reader) { return readRecordBody(reader, scan); },
        IGES_READ_POLL_ABORT);
}

iges_parsplsurf_114::iges_parsplsurf_114(const iges_parsplsurf_114& other) = default;

iges_parsplsurf_114::~iges_parsplsurf_114() = default;

bool iges_parsplsurf_114::readRecordBody(iges_ParamReader& reader, iges_scan& scan)
{
    iges_paramIn in(reader, scan);
    int ctype = 0;
    int m = 0;
    int n = 0;
    walkHeader(in, ctype, m, n);
    // Nothing is allocated before the record is known to hold what the counts ask for.
    if (!in.complete() || !countsFit(m, n, reader.paramCount()))
        return false;

    // The s setters come before the t setters: only set_nseg_t() sizes the orders and only
    // set_max_ord_t() the coefficients, each from both directions.
    set_nseg_s(m);
    set_nseg_t(n);
    set_max_ord_s(kFileOrder);
    set_max_ord_t(kFileOrder);
    // The record has a single type for the whole surface, so every patch gets the same order in
    // both directions.
    const int order = orderOfCType(ctype);
    std::fill(m_orderS.begin(), m_orderS.end(), order);
    std::fill(m_orderT.begin(), m_orderT.end(), order);

    walkBreakpoints(*this, in);
    // The breakpoints are checked before the coefficients are read, because the kept coefficients
    // are scaled by the patch widths.
    if (!in.complete() || !ascending(m_breakS) || !ascending(m_breakT))
        return false;

    walkCoefficients(*this, in);
    return in.complete();
}

// Derives the file's type from the s order of patch 0 alone. A surface without patches has order 0
// there and gives 3.
int iges_parsplsurf_114::writtenCType() const
{
    const int order = order_s(0);
    if (order == 2)
        return 1;
    if (order == 3)
        return 2;
    return 3;
}

// Tells whether the arrays still match the counts, which the setters do not ensure: set_nseg()
// called after set_max_ord_t() leaves the coefficients at their old size. For 2 by 3 patches of
// order 4 by 4 there must be 3 * 6 * 16 = 288 coefficients. The -1 that arraySize() gives for
// impossible sizes equals no array size.
bool iges_parsplsurf_114::consistent() const
{
    if (m_countS < 0 || m_countT < 0 || m_maxOrderS < 1 || m_maxOrderS > kFileOrder ||
        m_maxOrderT < 1 || m_maxOrderT > kFileOrder)
        return false;
    const long long patches = static_cast<long long>(m_countS) * m_countT;
    const long long values = arraySize({3, patches, m_maxOrderS, m_maxOrderT});
    return static_cast<long long>(m_breakS.size()) == m_countS + 1LL &&
           static_cast<long long>(m_breakT.size()) == m_countT + 1LL &&
           static_cast<long long>(m_orderS.size()) == patches &&
           static_cast<long long>(m_orderT.size()) == patches &&
           static_cast<long long>(m_coefficients.size()) == values;
}

int iges_parsplsurf_114::write_to_iges_file(FILE* de, FILE* pd)
{
    if (!consistent())
        return 0;
    // The type and counts are copied to locals because the walk shared with the reader takes them
    // as variables it can fill.
    return writeParameters(de, pd, kType, [this](auto& v) {
        int ctype = writtenCType();
        int m = m_countS;
        int n = m_countT;
        walkHeader(v, ctype, m, n);
        walkBreakpoints(*this, v);
        walkCoefficients(*this, v);
    });
}

// The movement is gathered in the matrix alone; breakpoints and coefficients are unchanged.
void iges_parsplsurf_114::apply(const iges_xform_124& transform)
{
    const iges_xform_124Handle own = get_xform();
    if (own.IsValid())
        own->apply(transform, true);
    else
        setTransform(iges_xform_124Handle(new iges_xform_124(transform)));
}

iges_entityHandle iges_parsplsurf_114::copy()
{
    return iges_entityHandle(new iges_parsplsurf_114(*this));
}

// The range runs from the first to the last breakpoint in each direction. Null pointers are
// skipped, and a missing breakpoint reads as 0.0.
void iges_parsplsurf_114::getBounds(double* uMin, double* uMax, double* vMin, double* vMax)
{
    if (uMin)
        *uMin = param_s(0);
    if (uMax)
        *uMax = param_s(m_countS);
    if (vMin)
        *vMin = param_t(0);
    if (vMax)
        *vMax = param_t(m_countT);
}

// ---- Counts and orders ------------------------------------------------------------------------

void iges_parsplsurf_114::get_nseg(int& M, int& N) const
{
    M = m_countS;
    N = m_countT;
}

void iges_parsplsurf_114::max_order(int& s, int& t) const
{
    s = m_maxOrderS;
    t = m_maxOrderT;
}

// The highest order that a patch really has, not the stored places per direction that the
// two-argument max_order() reports.
int iges_parsplsurf_114::max_order_s() const
{
    return m_orderS.empty() ? 0 : *std::max_element(m_orderS.begin(), m_orderS.end());
}

int iges_parsplsurf_114::max_order_t() const
{
    return m_orderT.empty() ? 0 : *std::max_element(m_orderT.begin(), m_orderT.end());
}

int iges_parsplsurf_114::order_s(int p) const
{
    return at(m_orderS, p);
}

int iges_parsplsurf_114::order_t(int p) const
{
    return at(m_orderT, p);
}

// ---- Breakpoints -----------------------------------------------------------------------------

bool iges_parsplsurf_114::segments(int p, int& i, int& j) const
{
    i = 0;
    j = 0;
    // The t count is tested before it divides. Comparing the quotient with the s count avoids
    // forming the patch total, which might not fit an int.
    if (p < 0 || m_countT < 1 || p / m_countT >= m_countS)
        return false;
    // Patches are numbered with t running fastest: with N = 3, patch 5 is i = 1, j = 2.
    i = p / m_countT;
    j = p % m_countT;
    return true;
}

double iges_parsplsurf_114::param_s(int k) const
{
    return at(m_breakS, k);
}

double iges_parsplsurf_114::param_t(int k) const
{
    return at(m_breakT, k);
}

double iges_parsplsurf_114::start_par_s(int p) const
{
    int i = 0;
    int j = 0;
    return segments(p, i, j) ? param_s(i) : 0.0;
}

double iges_parsplsurf_114::end_par_s(int p) const
{
    int i = 0;
    int j = 0;
    return segments(p, i, j) ? param_s(i + 1) : 0.0;
}

double iges_parsplsurf_114::start_par_t(int p) const
{
    int i = 0;
    int j = 0;
    return segments(p, i, j) ? param_t(j) : 0.0;
}

double iges_parsplsurf_114::end_par_t(int p) const
{
    int i = 0;
    int j = 0;
    return segments(p, i, j) ? param_t(j + 1) : 0.0;
}

// ---- Coefficients ----------------------------------------------------------------------------

long long iges_parsplsurf_114::coefficientIndex(int p, int c, int n) const
{
    const long long block = static_cast<long long>(m_maxOrderS) * m_maxOrderT;
    // The index n covers both powers, so its limit is the block size, the product of the two
    // stored orders.
    if (p < 0 || c < 0 || c > 2 || n < 0 || block <= 0 || n >= block)
        return -1;
    // Ordered by patch, then axis, then term. With blocks of 16, patch 1, axis 2, term 5 is at (3
    // + 2) * 16 + 5 = 85.
    const long long index = (3LL * p + c) * block + n;
    return index < static_cast<long long>(m_coefficients.size()) ? index : -1;
}

double iges_parsplsurf_114::coefficient(int p, int c, int n) const
{
    return at(m_coefficients, coefficientIndex(p, c, n));
}

void iges_parsplsurf_114::setCoefficient(int p, int c, int n, double value)
{
    setAt(m_coefficients, coefficientIndex(p, c, n), value);
}

// The scale between the file's coefficients, which run over real distances, and the kept ones,
// which run over 0 to 1. Widths 2 and 3 with powers m = 2 and k = 1 give 4 * 3 = 12.
double iges_parsplsurf_114::localFactor(int i, int j, int m, int k) const
{
    const double ds = param_s(i + 1) - param_s(i);
    const double dt = param_t(j + 1) - param_t(j);
    return power(ds, m) * power(dt, k);
}

void iges_parsplsurf_114::storeFileCoefficient(int i, int j, int c, int m, int k, double value)
{
    // A term beyond the stored orders is dropped. Without this test, m past the s order would land
    // on a term of the next t power.
    if (m >= m_maxOrderS || k >= m_maxOrderT)
        return;
    // The breakpoints must already be in place, since the factor comes from them. The s power runs
    // fastest within a block: with order 4, m = 1 and k = 2 is term 4 * 2 + 1 = 9.
    setCoefficient(patch_id(i, j), c, m_maxOrderS * k + m, value * localFactor(i, j, m, k));
}

// The reverse of storeFileCoefficient(): terms beyond the stored orders are 0.0, and the others
// have the width powers divided out.
double iges_parsplsurf_114::fileCoefficient(int i, int j, int c, int m, int k) const
{
    if (m >= m_maxOrderS || k >= m_maxOrderT)
        return 0.0;
    const double factor = localFactor(i, j, m, k);
    // A patch without width in a direction holds nothing for that direction's powers.
    if (factor == 0.0)
        return 0.0;
    return coefficient(patch_id(i, j), c, m_maxOrderS * k + m) / factor;
}

// ---- Patch lookup and parameters --------------------------------------------------------------

int iges_parsplsurf_114::patch_id(double s, double t) const
{
    // Searching from the top gives a value on an inner breakpoint to the patch that starts there.
    // With breakpoints 0, 1, 2, 3 the value 1 gives 1, the value 9 the last patch, 2, and a
    // negative value stays at 0.
    int i = 0;
    for (int k = m_countS - 1; k > 0; --k) {
        if (s >= param_s(k)) {
            i = k;
            break;
        }
    }
    int j = 0;
    for (int k = m_countT - 1; k > 0; --k) {
        if (t >= param_t(k)) {
            j = k;
            break;
        }
    }
    return patch_id(i, j);
}

// Maps 0 to 1 within the patch to the surface's parameters, without clamping: between breakpoints
// 2 and 6, 0.25 becomes 3. An unknown patch gives 0.0 for both.
void iges_parsplsurf_114::get_glob_param(int p, double sl, double tl, double& s, double& t) const
{
    int i = 0;
    int j = 0;
    if (!segments(p, i, j)) {
        s = 0.0;
        t = 0.0;
        return;
    }
    s = param_s(i) + (param_s(i + 1) - param_s(i)) * sl;
    t = param_t(j) + (param_t(j + 1) - param_t(j)) * tl;
}

void iges_parsplsurf_114::get_loc_param(int p, double s, double t, double& sl, double& tl) const
{
    // Set first, so that the results are defined for an unknown patch and for a direction in which
    // the patch has no width.
    sl = 0.0;
    tl = 0.0;
    int i = 0;
    int j = 0;
    if (!segments(p, i, j))
        return;
    const double ds = param_s(i + 1) - param_s(i);
    const double dt = param_t(j + 1) - param_t(j);
    if (ds != 0.0)
        sl = (s - param_s(i)) / ds;
    if (dt != 0.0)
        tl = (t - param_t(j)) / dt;
}

// ---- Building by hand ------------------------------------------------------------------------

void iges_parsplsurf_114::resizeOrders()
{
    // Earlier orders are discarded, not carried over. A patch total that cannot be held leaves
    // both arrays empty.
    const long long patches = arraySize({std::max(m_countS, 0), std::max(m_countT, 0)});
    const std::size_t size = patches > 0 ? static_cast<std::size_t>(patches) : 0u;
    m_orderS.assign(size, 0);
    m_orderT.assign(size, 0);
}

void iges_parsplsurf_114::resizeCoefficients()
{
    // All coefficients return to zero, so values set before a change of size are lost.
    const long long values = arraySize({3, std::max(m_countS, 0), std::max(m_countT, 0),
                                        std::max(m_maxOrderS, 0), std::max(m_maxOrderT, 0)});
    m_coefficients.assign(values > 0 ? static_cast<std::size_t>(values) : 0u, 0.0);
}

// Resets the orders and both breakpoint arrays but not the coefficients; set_max_ord_t() has to be
// called afterwards to size those.
void iges_parsplsurf_114::set_nseg(int M, int N)
{
    m_countS = std::max(M, 0);
    m_countT = std::max(N, 0);
    resizeOrders();
    m_breakS = breakpointArray(m_countS);
    m_breakT = breakpointArray(m_countT);
}

// Leaves the orders as they are until set_nseg_t() sizes them from both counts, so this call comes
// first.
void iges_parsplsurf_114::set_nseg_s(int M)
{
    m_countS = std::max(M, 0);
    m_breakS = breakpointArray(m_countS);
}

void iges_parsplsurf_114::set_nseg_t(int N)
{
    m_countT = std::max(N, 0);
    resizeOrders();
    m_breakT = breakpointArray(m_countT);
}

// Only records the number; set_max_ord_t() does the allocation and therefore has to follow.
void iges_parsplsurf_114::set_max_ord_s(int order)
{
    m_maxOrderS = std::max(order, 0);
}

void iges_parsplsurf_114::set_max_ord_t(int order)
{
    m_maxOrderT = std::max(order, 0);
    resizeCoefficients();
}

void iges_parsplsurf_114::set_ord_s(int p, int order)
{
    setAt(m_orderS, p, order);
}

void iges_parsplsurf_114::set_ord_t(int p, int order)
{
    setAt(m_orderT, p, order);
}

void iges_parsplsurf_114::set_param_s(int k, double value)
{
    setAt(m_breakS, k, value);
}

void iges_parsplsurf_114::set_param_t(int k, double value)
{
    setAt(m_breakT, k, value);
}

// Moves a breakpoint that belongs to every patch with the same i, and that is also the end of the
// patches with i - 1.
void iges_parsplsurf_114::set_start_par_s(int p, double value)
{
    int i = 0;
    int j = 0;
    if (segments(p, i, j))
        set_param_s(i, value);
}

// The end of patch i is breakpoint i + 1, so this also moves the start of the next patches in s.
void iges_parsplsurf_114::set_end_par_s(int p, double value)
{
    int i = 0;
    int j = 0;
    if (segments(p, i, j))
        set_param_s(i + 1, value);
}

void iges_parsplsurf_114::set_start_par_t(int p, double value)
{
    int i = 0;
    int j = 0;
    if (segments(p, i, j))
        set_param_t(j, value);
}

void iges_parsplsurf_114::set_end_par_t(int p, double value)
{
    int i = 0;
    int j = 0;
    if (segments(p, i, j))
        set_param_t(j + 1, value);
}

// Exchanges s and t: counts, stored orders, breakpoints and patch orders change places, and each
// coefficient moves to its mirrored patch and term. The result is always true.
bool iges_parsplsurf_114::negate()
{
    const int oldM = m_countS;
    const int oldN = m_countT;
    const int oldS = m_maxOrderS;
    const int oldT = m_maxOrderT;
    // Copied beforehand because resizeOrders() below sets both order arrays to zero.
    const std::vector<int> oldOrderS = m_orderS;
    const std::vector<int> oldOrderT = m_orderT;
    std::vector<double> oldCoefficients;
    // Takes the values over without copying them; resizeCoefficients() then fills the emptied
    // member with zeros.
    oldCoefficients.swap(m_coefficients);

    m_countS = oldN;
    m_countT = oldM;
    m_maxOrderS = oldT;
    m_maxOrderT = oldS;
    std::swap(m_breakS, m_breakT);
    // Both calls size their arrays from the members, so the counts and stored orders have to be
    // exchanged before them.
    resizeOrders();
    resizeCoefficients();

    const long long oldBlock = static_cast<long long>(std::max(oldS, 0)) * std::max(oldT, 0);
    for (int i = 0; i < oldM; ++i) {
        for (int j = 0; j < oldN; ++j) {
            const long long oldPatch = static_cast<long long>(oldN) * i + j;
            // The new number depends on the exchanged counts, the old one on oldN. With M = 2 and
            // N = 3, patch (0, 2) was number 2 and becomes (2, 0), number 4.
            const int newPatch = patch_id(j, i);
            // The old s order becomes the new t order of the moved patch.
            set_ord_s(newPatch, at(oldOrderT, oldPatch));
            set_ord_t(newPatch, at(oldOrderS, oldPatch));
            for (int c = 0; c < 3; ++c) {
                for (int k = 0; k < oldT; ++k) {
                    for (int m = 0; m < oldS; ++m) {
                        // The old term is found with the old stride, and the new one with
                        // m_maxOrderS, which now holds the old t order. At order 4 by 4, the term
                        // with m = 1 and k = 2 moves from 4 * 2 + 1 = 9 to 4 * 1 + 2 = 6.
                        const long long from = (3 * oldPatch + c) * oldBlock + oldS * k + m;
                        setCoefficient(newPatch, c, m_maxOrderS * m + k,
                                       at(oldCoefficients, from));
                    }
                }
            }
        }
    }
    return true;
}
