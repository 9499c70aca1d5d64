/*
 * Runs curve operations on B-splines whose control values are whole polygons, and turns grids of
 * polynomial patches into one B-spline net. A polygon spline is handled as a bundle of ordinary
 * curves: column() takes one out, the curve operation runs on it and setColumns() writes the
 * results back, which works because the columns share one knot vector. uSubset goes that way,
 * while vSubset cuts the net's rows directly. GetHbBsSurf checks the patches, raises them to a
 * common Bezier degree, finds the seams that close within tolerance and builds points and knots
 * from the same join flags, so that their counts agree.
 */
#include "Hb_NetUtil.h"

#include <algorithm>
#include <cmath>

// ---- polygon B-splines ----------------------------------------------------------------------

ZEMOBSplineDef3D ZEMOBSplineDefPolygon3D::column(int j) const
{
    // Takes control value j of each element, so the column runs across the elements and keeps
    // their knots and periodicity.
    ZEMOPolygonWeight3D col;
    for (const ZEMOPolygonWeight3D& e : m_elements)
        col.Add(e[j]);
    return ZEMOBSplineDef3D(m_knots, col, m_periodic);
}

Hb_Domain ZEMOBSplineDefPolygon3D::getDomain() const
{
    // Column 0 can stand for the rest because the knots are shared; without elements or columns
    // there is no curve to ask.
    if (m_elements.empty() || elementSize() == 0)
        return Hb_Domain();
    return column(0).getDomain();
}

void ZEMOBSplineDefPolygon3D::setColumns(const std::vector<ZEMOBSplineDef3D>& columns)
{
    // An empty list carries no knots, so the spline is left as it was.
    if (columns.empty())
        return;
    m_knots = columns.front().getKnots();
    m_periodic = columns.front().isPeriodic();
    // Sized from the first column, so no later column may have more control points than that one.
    m_elements.assign(columns.front().controlCount(), ZEMOPolygonWeight3D());
    for (const ZEMOBSplineDef3D& c : columns)
        for (int i = 0; i < c.controlCount(); ++i)
            m_elements[i].Add(c.getPolygon()[i]);
}

namespace {

// Applies a curve operation to every column; answers the columns.
template <class Op>
std::vector<ZEMOBSplineDef3D> eachColumn(const ZEMOBSplineDefPolygon3D& p, Op op)
{
    std::vector<ZEMOBSplineDef3D> out;
    for (int j = 0; j < p.elementSize(); ++j) {
        ZEMOBSplineDef3D c = p.column(j);
        op(c);
        out.push_back(c);
    }
    return out;
}

} // namespace

bool ZEMOBSplinePolygon3D::insertKnot(double t, int multiplicity)
{
    bool inserted = true;
    // The call stands before && so that later columns are still processed after a refusal. The
    // results are written back only if no column refused, so a failed insertion leaves the spline
    // unchanged.
    const std::vector<ZEMOBSplineDef3D> cols =
        eachColumn(*this, [&](ZEMOBSplineDef3D& c) { inserted = c.insertKnot(t, multiplicity) && inserted; });
    if (!inserted)
        return false;
    setColumns(cols);
    return true;
}

int ZEMOBSplinePolygon3D::insertPeriodicKnots(double t, int multiplicity)
{
    // The columns share their knots, so the count from the last one answers for them; without
    // columns it stays 0.
    int count = 0;
    const std::vector<ZEMOBSplineDef3D> cols =
        eachColumn(*this, [&](ZEMOBSplineDef3D& c) { count = c.insertPeriodicKnots(t, multiplicity); });
    setColumns(cols);
    return count;
}

bool ZEMOBSplinePolygon3D::split(double t, ZEMOBSplinePolygon3D& left, ZEMOBSplinePolygon3D& right) const
{
    if (m_periodic || elementSize() == 0)
        return false;
    // The pieces are collected locally first: a column that cannot be split returns false before
    // left or right has been written.
    std::vector<ZEMOBSplineDef3D> ls, rs;
    for (int j = 0; j < elementSize(); ++j) {
        ZEMOBSplineDef3D l, r;
        if (!column(j).split(t, l, r))
            return false;
        ls.push_back(l);
        rs.push_back(r);
    }
    // A piece the split left untouched (t at a domain end) stays as the caller gave it.
    if (ls.front().isValid())
        left.setColumns(ls);
    if (rs.front().isValid())
        right.setColumns(rs);
    return true;
}

ZEMOBSplinePolygon3D ZEMOBSplinePolygon3D::subset(const Hb_Domain& d) const
{
    ZEMOBSplinePolygon3D out;
    std::vector<ZEMOBSplineDef3D> cols;
    for (int j = 0; j < elementSize(); ++j)
        cols.push_back(column(j).subset(d));
    out.setColumns(cols);
    return out;
}

ZEMOBSplinePolygon3D ZEMOBSplinePolygon3D::openPeriodic(double t) const
{
    if (!m_periodic || elementSize() == 0)
        return ZEMOBSplinePolygon3D();
    std::vector<ZEMOBSplineDef3D> cols;
    for (int j = 0; j < elementSize(); ++j) {
        ZEMOBSplineDef3D c = column(j).openPeriodic(t);
        // Columns of one polygon share their knots; a column that opened differently (one
        // without the periodic structure of the others) would tear the rows apart.
        if (!c.isValid() || (!cols.empty() && c.getKnots().knots() != cols.front().getKnots().knots()))
            return ZEMOBSplinePolygon3D();
        cols.push_back(c);
    }
    ZEMOBSplinePolygon3D out;
    out.setColumns(cols);
    return out;
}

void ZEMOBSplinePolygon3D::reverse()
{
    setColumns(eachColumn(*this, [](ZEMOBSplineDef3D& c) { c.reverse(); }));
}

// ---- net ------------------------------------------------------------------------------------

ZEMOBSplineNetPoint3D ZEMOBSplineNetPoint3D::uSubset(const Hb_Domain& d) const
{
    const ZEMOBSplinePolygon3D cut = asPolygonU().subset(d);
    // The cut piece is passed on as non-periodic in U, while the V knots and V periodicity are
    // carried over.
    return ZEMOBSplineNetPoint3D(cut.getKnots(), m_vKnots, cut.getElements(), false, m_periodicV, m_uPoleKind, m_vPoleKind,
                                 m_flag);
}

ZEMOBSplineNetPoint3D ZEMOBSplineNetPoint3D::vSubset(const Hb_Domain& d) const
{
    ZEMOPolygonNetWeight3D rows;
    Hb_Partition knots;
    for (int i = 0; i < uCount(); ++i) {
        const ZEMOBSplineDef3D r = row(i).subset(d);
        rows.push_back(r.getPolygon());
        // The rows share the V knots, so it does not matter that the last row's partition is the
        // one kept.
        knots = r.getKnots();
    }
    return ZEMOBSplineNetPoint3D(m_uKnots, knots, rows, m_periodicU, false, m_uPoleKind, m_vPoleKind, m_flag);
}

bool Hb_PolygonUtil::isCollapsed(const ZEMOPolygonWeight3D& polygon, double tolerance)
{
    // Points are compared with the first one, not with their neighbour, so small steps along the
    // polygon cannot add up unnoticed. A polygon of no points or one point counts as collapsed.
    for (int i = 1; i < polygon.Count(); ++i)
        if (!polygon[i].IsWithinTolerance(polygon[0], tolerance))
            return false;
    return true;
}

// ---- piecewise-polynomial surface -----------------------------------------------------------

QLUX_PP_Patch::QLUX_PP_Patch(int du, int dv, double u0, double u1, double v0, double v1, bool rational,
                             const double* x, const double* y, const double* z, const double*)
    : m_du(std::max(0, du)), m_dv(std::max(0, dv)), m_u0(u0), m_u1(u1), m_v0(v0), m_v1(v1), m_rational(rational)
{
    const double* src[3] = {x, y, z};
    // Each array given must hold this many values, counted after negative degrees are raised to 0.
    // A null array yields a coordinate that is zero throughout.
    const int count = (m_du + 1) * (m_dv + 1);
    for (int c = 0; c < 3; ++c)
        m_c[c] = src[c] ? std::vector<double>(src[c], src[c] + count) : std::vector<double>(count, 0.0);
}

ZEMOPoint3D QLUX_PP_Patch::eval(double u, double v) const
{
    // The coefficients belong to local parameters from 0 to 1: u = 3 on a patch from 2 to 4
    // becomes s = 0.5. An interval of no length gives 0 instead of a division by zero.
    const double s = m_u1 != m_u0 ? (u - m_u0) / (m_u1 - m_u0) : 0.0;
    const double t = m_v1 != m_v0 ? (v - m_v0) / (m_v1 - m_v0) : 0.0;
    double out[3] = {0.0, 0.0, 0.0};
    for (int c = 0; c < 3; ++c) {
        // Horner in t over Horner in s.
        double acc = 0.0;
        for (int j = m_dv; j >= 0; --j) {
            double row = 0.0;
            for (int i = m_du; i >= 0; --i)
                row = row * s + coefficient(c, i, j);
            acc = acc * t + row;
        }
        out[c] = acc;
    }
    return {out[0], out[1], out[2]};
}

// Copies the pointers, not the patches, and the destructor deletes them, so they must come from
// new and have no other owner. The length of the range uses m_m and m_n, which therefore have to
// be declared before m_patches. A null array makes an empty 0 by 0 grid.
QLUX_PP_Surf::QLUX_PP_Surf(int m, int n, QLUX_PP_Patch** patches)
    : m_m(std::max(0, m)), m_n(std::max(0, n)), m_patches(patches ? std::vector<QLUX_PP_Patch*>(patches, patches + m_m * m_n)
                                                                   : std::vector<QLUX_PP_Patch*>())
{
    if (!patches)
        m_m = m_n = 0;
}

QLUX_PP_Surf::~QLUX_PP_Surf()
{
    for (QLUX_PP_Patch* p : m_patches)
        delete p;
}

namespace {

double binomial(int n, int k)
{
    // After step i, r equals C(n - k + i, i), a whole number, so the division leaves no fraction:
    // C(4, 2) goes 1, 3, 6.
    double r = 1.0;
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

// The Bezier points of degree (du, dv) of a power-basis patch in its local parameters:
// s^i = sum over k >= i of C(k, i) / C(d, i) B_k(s), applied in s and then in t.
std::vector<ZEMOPoint3D> bezierOf(const QLUX_PP_Patch& p, int du, int dv)
{
    // du and dv must not be below the patch's own degrees, or its higher terms would be dropped.
    // Raising 2 + 4s to degree 2 gives the points 2, 4 and 6, the middle one from 2 + 4 * C(1, 1)
    // / C(2, 1). The V index runs fastest in the result.
    std::vector<ZEMOPoint3D> out((du + 1) * (dv + 1));
    for (int a = 0; a <= du; ++a) {
        for (int b = 0; b <= dv; ++b) {
            double acc[3] = {0.0, 0.0, 0.0};
            for (int i = 0; i <= std::min(a, p.uDegree()); ++i) {
                const double fu = binomial(a, i) / binomial(du, i);
                for (int j = 0; j <= std::min(b, p.vDegree()); ++j) {
                    const double f = fu * binomial(b, j) / binomial(dv, j);
                    for (int c = 0; c < 3; ++c)
                        acc[c] += f * p.coefficient(c, i, j);
                }
            }
            out[a * (dv + 1) + b] = ZEMOPoint3D(acc[0], acc[1], acc[2]);
        }
    }
    return out;
}

} // namespace

ZEMOBSplineNetDef3D QLUX_PP_Surf::GetHbBsSurf(double tolerance, bool) const
{
    if (m_m < 1 || m_n < 1 || static_cast<int>(m_patches.size()) != m_m * m_n)
        return ZEMOBSplineNetDef3D();
    int du = 1, dv = 1;
    for (const QLUX_PP_Patch* p : m_patches) {
        // One null, rational or non-ascending patch rejects the whole surface, since the net built
        // below has unit weights and needs growing breakpoints.
        if (!p || p->isRational() || !(p->u1() > p->u0()) || !(p->v1() > p->v0()))
            return ZEMOBSplineNetDef3D();
        du = std::max(du, p->uDegree());
        dv = std::max(dv, p->vDegree());
    }
    // A tolerance below FuzzPos is raised to it, so that rounding in the converted points does not
    // open a seam.
    const double tol = std::max(tolerance, Hb_Def::FuzzPos);
    // The grid: breakpoints from the first row and column, checked on every patch.
    std::vector<double> ub, vb;
    for (int i = 0; i < m_m; ++i)
        ub.push_back(patch(i, 0)->u0());
    ub.push_back(patch(m_m - 1, 0)->u1());
    for (int j = 0; j < m_n; ++j)
        vb.push_back(patch(0, j)->v0());
    vb.push_back(patch(0, m_n - 1)->v1());
    for (int i = 0; i < m_m; ++i)
        for (int j = 0; j < m_n; ++j)
            if (std::fabs(patch(i, j)->u0() - ub[i]) > Hb_Def::FuzzKnot || std::fabs(patch(i, j)->u1() - ub[i + 1]) > Hb_Def::FuzzKnot ||
                std::fabs(patch(i, j)->v0() - vb[j]) > Hb_Def::FuzzKnot || std::fabs(patch(i, j)->v1() - vb[j + 1]) > Hb_Def::FuzzKnot)
                return ZEMOBSplineNetDef3D();
    std::vector<std::vector<ZEMOPoint3D>> bez(m_patches.size());
    for (std::size_t k = 0; k < m_patches.size(); ++k)
        bez[k] = bezierOf(*m_patches[k], du, dv);
    // Point (a, b) of patch (i, j); this relies on the patches being stored with j running
    // fastest.
    auto B = [&](int i, int j, int a, int b) -> ZEMOPoint3D& { return bez[i * m_n + j][a * (dv + 1) + b]; };
    // Which grid lines join: every boundary point of the two sides within the tolerance.
    std::vector<bool> joinU(m_m, false), joinV(m_n, false);
    for (int i = 1; i < m_m; ++i) {
        bool join = true;
        for (int j = 0; j < m_n && join; ++j)
            for (int b = 0; b <= dv && join; ++b)
                join = (B(i - 1, j, du, b) - B(i, j, 0, b)).Length() <= tol;
        joinU[i] = join;
    }
    for (int j = 1; j < m_n; ++j) {
        bool join = true;
        for (int i = 0; i < m_m && join; ++i)
            for (int a = 0; a <= du && join; ++a)
                join = (B(i, j - 1, a, dv) - B(i, j, a, 0)).Length() <= tol;
        joinV[j] = join;
    }
    // Global rows and columns: (patch, local index) pairs, a joined boundary taken once.
    struct Index {
        int patch, local;
    };
    // A joined patch starts at local index 1, as its first line is already the last line of the
    // patch before. Two cubic patches give 4 + 3 = 7 lines when joined and 8 when not.
    auto indices = [](int count, int d, const std::vector<bool>& join) {
        std::vector<Index> out;
        for (int i = 0; i < count; ++i)
            for (int a = i > 0 && join[i] ? 1 : 0; a <= d; ++a)
                out.push_back({i, a});
        return out;
    };
    const std::vector<Index> rows = indices(m_m, du, joinU);
    const std::vector<Index> cols = indices(m_n, dv, joinV);
    ZEMOPolygonNetWeight3D net(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (const Index& c : cols) {
            // The point and, on a joined line, its twin of the neighbouring patch averaged.
            ZEMOPoint3D sum;
            int count = 0;
            const int i = rows[r].patch, a = rows[r].local;
            // -1 stands for no twin. The twin's matching line has local index 0, and where a
            // joined U line crosses a joined V line, four corner points go into the mean.
            for (int ii : {i, (a == du && i + 1 < m_m && joinU[i + 1]) ? i + 1 : -1}) {
                if (ii < 0)
                    continue;
                const int aa = ii == i ? a : 0;
                for (int jj : {c.patch, (c.local == dv && c.patch + 1 < m_n && joinV[c.patch + 1]) ? c.patch + 1 : -1}) {
                    if (jj < 0)
                        continue;
                    sum = sum + B(ii, jj, aa, jj == c.patch ? c.local : 0);
                    ++count;
                }
            }
            net[r].Add(ZEMOWeightPoint3D(sum * (1.0 / count), 1.0));
        }
    }
    // The ends get d + 1 copies. An inner break gets d when joined and d + 1 when open, which lets
    // the surface jump there. Two joined cubics give 4 + 3 + 4 = 11 knots for 7 points, matching
    // points + d + 1.
    auto knots = [](const std::vector<double>& breaks, int d, const std::vector<bool>& join) {
        std::vector<double> k(d + 1, breaks.front());
        for (std::size_t i = 1; i + 1 < breaks.size(); ++i)
            k.insert(k.end(), join[i] ? d : d + 1, breaks[i]);
        k.insert(k.end(), d + 1, breaks.back());
        return Hb_Partition(k, d, false, Hb_Def::FuzzKnot);
    };
    return ZEMOBSplineNetDef3D(knots(ub, du, joinU), knots(vb, dv, joinV), net);
}
