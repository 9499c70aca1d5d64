// The spline conversion of IGES_SurfaceTag: the rational B-spline surface 128 as a host net,
// with the repairs of its knots and closed flags, and the net utilities it uses.
#include "Hb_NetUtil.h"
#include "IGES_Def.h"
#include "IGES_System.h"
#include "ZEMOStreamFormatter.h"
#include "iges_bsplinesurf_128.h"
#include "iges_curvetag.h"
#include "iges_morph.h"
#include "iges_parsplsurf_114.h"
#include "iges_splineutil.h"
#include "iges_surfacetag.h"

#include <algorithm>
#include <memory>

namespace {

/// Raises break b of `knots` to multiplicity m on every row (inRows) or every column of the
/// net, each taken as a B-spline polygon over a copy of the knots.
bool raiseOnPolygons(ZEMOPolygonNetWeight3D& net, Hb_Partition& knots, int b, int m, bool inRows)
{
    // False also means that there was nothing to raise, as when the break already has multiplicity
    // m. The net and knots are assigned only after the last polygon has succeeded, so a failure
    // midway does not leave them half refined.
    if (net.empty() || b < knots.begin() || b > knots.end() || knots.getMltp(b) >= m)
        return false;
    const int rows = static_cast<int>(net.size()), columns = net.front().Count();
    const int count = inRows ? rows : columns;
    std::vector<ZEMOPolygonWeight3D> raised(count);
    Hb_Partition last = knots;
    for (int k = 0; k < count; ++k) {
        ZEMOPolygonWeight3D polygon;
        if (inRows) {
            polygon = net[k];
        } else {
            for (int i = 0; i < rows; ++i)
                polygon.Add(net[i][k]);
        }
        // Each polygon needs the unraised knots; with a shared partition the second one would find
        // the break already raised and gain no points. All copies end up alike, so the last one
        // can stand for them.
        Hb_Partition copy = knots;
        if (!IGES_CurveTag::addKnot(polygon, copy, b, m))
            return false;
        raised[k] = polygon;
        last = copy;
    }
    if (inRows) {
        net = raised;
    } else {
        // The raised columns are turned back into rows: with 3 columns that grow from 4 to 5
        // points, the 3 polygons of 5 become 5 rows of 3.
        const int newRows = raised.front().Count();
        ZEMOPolygonNetWeight3D out(newRows);
        for (int i = 0; i < newRows; ++i)
            for (int k = 0; k < count; ++k)
                out[i].Add(raised[k][i]);
        net = out;
    }
    knots = last;
    return true;
}

/// Drops knots of `knots` beyond the allowed multiplicities; `drop(index)` removes the
/// control points of the given index in that direction.
template <class Drop>
void limitOne(std::vector<double>& knots, int degree, Drop drop)
{
    // The number of equal knots counted so far, ending at knot i.
    int run = 1;
    int i = 0;
    while (i + 1 < static_cast<int>(knots.size())) {
        if (knots[i + 1] - knots[i] >= Hb_Def::FuzzKnot) {
            run = 1;
            ++i;
            continue;
        }
        const int m = run + 1;
        const int count = static_cast<int>(knots.size());
        // Inside, a knot may occur degree times; degree + 1 is allowed only for a run that starts
        // at the first knot or ends at the last. With degree 2, 0 0 0 1 1 1 2 2 2 loses one of its
        // 1s.
        const bool allowed = m <= degree || (m == degree + 1 && (i < degree || i == count - 2));
        if (allowed) {
            run = m;
            ++i;
            continue;
        }
        // The index i stays, so the next knot is measured against the same one. With degree 2, 0 0
        // 0 0 1 1 1 reaches i = 2 with a run of 3, loses the fourth 0 and drops control index 0.
        // One knot and one index go together, which keeps their counts in step.
        knots.erase(knots.begin() + i + 1);
        drop(std::max(0, i - degree));
    }
}

/// The polygon of the net's column j (isColumn) or row j.
ZEMOPolygonWeight3D lineOf(const ZEMOPolygonNetWeight3D& net, int j, bool isColumn)
{
    if (!isColumn)
        return net[j];
    ZEMOPolygonWeight3D polygon;
    for (const ZEMOPolygonWeight3D& row : net)
        polygon.Add(row[j]);
    return polygon;
}

/// Every row (or column) of degree d closes: its first point is its last, or the first is
/// point n - d and point d - 1 the last.
bool closesAlong(const ZEMOPolygonNetWeight3D& net, int d, bool columns)
{
    const double tol = std::min(Hb_Def::FuzzPos, IGES_Def::geomtolerance);
    const int lines = columns ? (net.empty() ? 0 : net.front().Count()) : static_cast<int>(net.size());
    for (int j = 0; j < lines; ++j) {
        const ZEMOPolygonWeight3D p = lineOf(net, j, columns);
        const int n = p.Count();
        // Degree 1 and polygons shorter than twice the degree never count as closed.
        if (d < 2 || n < 2 * d)
            return false;
        const bool same = p[0].IsWithinTolerance(p[n - 1], tol);
        // In a wrapped polygon the last d points repeat the first d, and only the outer pairs are
        // compared: for degree 3 and 7 points, 0 with 4 and 2 with 6.
        const bool wrapped = p[0].IsWithinTolerance(p[n - d], tol) && p[d - 1].IsWithinTolerance(p[n - 1], tol);
        if (!same && !wrapped)
            return false;
    }
    return lines > 0;
}

/// The break that holds knot j.
int breakOfKnot(const Hb_Partition& p, int j)
{
    return p.bsearch(p.knot(j));
}

bool isClamped(const Hb_Partition& p, int degree)
{
    // The domain runs from knot degree to knot n - degree - 1, so 2 * degree + 2 knots are the
    // fewest that hold a span: 8 for degree 3, with the domain between knots 3 and 4. Multiplicity
    // degree at both ends is enough here; the extra end knot is not asked for.
    const int n = p.knotCount();
    if (n < 2 * degree + 2)
        return false;
    return p.getMltp(breakOfKnot(p, degree)) >= degree && p.getMltp(breakOfKnot(p, n - degree - 1)) >= degree;
}

/// Clamps one direction: raises the breaks of knots degree and (count - degree - 1) to the
/// degree.
template <class Raise>
void clampEnds(ZEMOPolygonNetWeight3D& net, Hb_Partition& p, int degree, Raise raise)
{
    raise(net, p, breakOfKnot(p, degree), degree);
    // The index is worked out afresh because the first raise has lengthened the knots. For 0 to 7
    // with degree 3, raising 3 gives 0 1 2 3 3 3 4 5 6 7, and the upper end 4 moves from index 4
    // to index 6.
    raise(net, p, breakOfKnot(p, p.knotCount() - degree - 1), degree);
}

} // namespace

bool IGES_SurfaceTag::addKnot(ZEMOPolygonNetWeight3D& net, Hb_Partition& knots, int breakIndex, int multiplicity)
{
    // A break in u adds rows to the net, so the polygons to refine are the columns.
    return raiseOnPolygons(net, knots, breakIndex, multiplicity, false);
}

bool IGES_SurfaceTag::ClampV(ZEMOPolygonNetWeight3D& net, Hb_Partition& knots, int breakIndex, int multiplicity)
{
    // A break in v lengthens each row, so the rows are refined.
    return raiseOnPolygons(net, knots, breakIndex, multiplicity, true);
}

void IGES_SurfaceTag::limitKnotMultiplicity(std::vector<double>& uKnots, std::vector<double>& vKnots,
                                            std::vector<ZEMOPoint3D>& points, std::vector<double>& weights,
                                            int& uSize, int& vSize, int uDegree, int vDegree)
{
    // Points and weights lie row after row, point (i, j) at i * vSize + j. Dropping a u index cuts
    // out one whole row; this pass runs first, so the v pass already works with the reduced uSize.
    limitOne(uKnots, uDegree, [&](int row) {
        // With more knots than the points call for, the index can lie past the last row; the knot
        // goes but no points do, and getSplineSurface compares the counts afterwards.
        if (row >= uSize)
            return;
        points.erase(points.begin() + row * vSize, points.begin() + (row + 1) * vSize);
        weights.erase(weights.begin() + row * vSize, weights.begin() + (row + 1) * vSize);
        --uSize;
    });
    limitOne(vKnots, vDegree, [&](int column) {
        if (column >= vSize)
            return;
        // Going from the last row backwards keeps the earlier offsets valid: for 2 rows of 3 and
        // column 1, entry 4 goes first and then entry 1.
        for (int i = uSize - 1; i >= 0; --i) {
            points.erase(points.begin() + i * vSize + column);
            weights.erase(weights.begin() + i * vSize + column);
        }
        --vSize;
    });
}

void IGES_SurfaceTag::isNetClosed(const Hb_Partition& pu, const Hb_Partition& pv, const ZEMOPolygonNetWeight3D& net,
                                  bool& closedU, bool& closedV)
{
    // Running along a row varies v, so closed rows mean closed in v, and closed columns closed in
    // u.
    closedV = closesAlong(net, pv.degree(), false);
    closedU = closesAlong(net, pu.degree(), true);
}

bool IGES_SurfaceTag::isDegenerateNet(const ZEMOBSplineNetDef3D& n)
{
    const ZEMOPolygonNetWeight3D& net = n.getNet();
    const int uSize = n.uCount(), vSize = n.vCount();
    const auto allCollapsed = [&](bool columns, int lines) {
        for (int j = 0; j < lines; ++j)
            if (!Hb_PolygonUtil::isCollapsed(lineOf(net, j, columns), Hb_Def::FuzzPos))
                return false;
        return true;
    };
    // The columns run in u; if all of them shrink to a point, the net has no extent in that
    // direction. A single column with some length is enough to pass.
    if (n.isPeriodicU() || n.uDegree() == 1) {
        if (vSize < 1 || allCollapsed(true, vSize))
            return true;
    }
    if (n.isPeriodicV() || n.vDegree() == 1) {
        if (uSize < 1 || allCollapsed(false, uSize))
            return true;
    }
    if (n.uDegree() == 1 && n.vDegree() == 1 && uSize == 2 && vSize == 2) {
        const ZEMOPoint3D p00 = net[0][0].GetCoords(), p10 = net[1][0].GetCoords();
        const ZEMOPoint3D p11 = net[1][1].GetCoords(), p01 = net[0][1].GetCoords();
        // The four edges in order around the patch. Where two of them meet at a right angle, the
        // product of their lengths is twice the area of the corner triangle, so the test finds
        // both triangles, at p10 and at p01, without area.
        const ZEMOPoint3D a = p10 - p00, b = p11 - p10, c = p01 - p11, d = p00 - p01;
        if (a.ScalarProduct(b) == 0.0 && c.ScalarProduct(d) == 0.0 && a.Length() * b.Length() <= Hb_Def::FuzzReal &&
            c.Length() * d.Length() <= Hb_Def::FuzzReal)
            return true;
    }
    return false;
}

ZEMOBSplineNetDef3D IGES_SurfaceTag::getSplineSurface()
{
    if (igesTypeId() != SURF_BSPLINE)
        return ZEMOBSplineNetDef3D();
    const auto& s = *static_cast<const iges_bsplinesurf_128*>(m_entity.get());
    // The getters hand over arrays that are freed here on every return path.
    const std::unique_ptr<double[]> ku(s.getKnotsU()), kv(s.getKnotsV()), w(s.getWeights());
    const std::unique_ptr<iges_genpoint3[]> cp(s.getCtrlPoint());
    int uSize = s.getIndexU(), vSize = s.getIndexV();
    const int m1 = s.getDegreeU(), m2 = s.getDegreeV();
    if (!ku || !kv || !w || !cp || uSize < 1 || vSize < 1 || m1 < 1 || m2 < 1)
        return ZEMOBSplineNetDef3D();
    std::vector<double> uKnots(ku.get(), ku.get() + s.getNoUKnots()), vKnots(kv.get(), kv.get() + s.getNoVKnots());
    // Equal neighbours are fine, but a descending knot in either direction refuses the surface.
    for (const std::vector<double>* k : {&uKnots, &vKnots})
        for (size_t i = 0; i + 1 < k->size(); ++i)
            if ((*k)[i] > (*k)[i + 1])
                return ZEMOBSplineNetDef3D();
    std::vector<ZEMOPoint3D> points;
    std::vector<double> weights(w.get(), w.get() + uSize * vSize);
    for (int i = 0; i < uSize * vSize; ++i)
        points.emplace_back(cp[i].x(), cp[i].y(), cp[i].z());
    // Has to come before the size checks below, since it shortens the knots, the points and both
    // sizes.
    limitKnotMultiplicity(uKnots, vKnots, points, weights, uSize, vSize, m1, m2);
    // Fewer points than the order, or knots that do not fit the points, make no B-spline.
    if (uSize <= m1 || vSize <= m2 || static_cast<int>(uKnots.size()) != uSize + m1 + 1 ||
        static_cast<int>(vKnots.size()) != vSize + m2 + 1)
        return ZEMOBSplineNetDef3D();

    ZEMOPolygonNetWeight3D net(uSize);
    for (int i = 0; i < uSize; ++i)
        for (int j = 0; j < vSize; ++j) {
            const ZEMOPoint3D& p = points[i * vSize + j];
            net[i].Add(ZEMOWeightPoint3D(p.x(), p.y(), p.z(), s.isRational() ? 1.0 : weights[i * vSize + j]));
        }
    Hb_Partition pu(uKnots, m1, false, Hb_Def::FuzzKnot), pv(vKnots, m2, false, Hb_Def::FuzzKnot);
    // Noted before clampEnds changes the partitions, because the answer decides further down
    // whether the net is cut to its span.
    const bool clampedU = isClamped(pu, m1), clampedV = isClamped(pv, m2);
    // Only a direction flagged as open is clamped here; a closed one keeps its knots.
    if (!clampedU && s.isClosedU() == 0)
        clampEnds(net, pu, m1, addKnot);
    if (!clampedV && s.isClosedV() == 0)
        clampEnds(net, pv, m2, ClampV);
    pu = Hb_Partition(pu.knotList(true), m1, true, Hb_Def::FuzzKnot);
    pv = Hb_Partition(pv.knotList(true), m2, true, Hb_Def::FuzzKnot);

    bool closedU = s.isClosedU() != 0, closedV = s.isClosedV() != 0;
    // While reading, closure is judged from the control points and replaces the entity's flags,
    // with a message when the two disagree. In other states the flags are taken as they stand.
    if (IGES_Def::current_status == IGES_Def::STATUS_READING) {
        isNetClosed(pu, pv, net, closedU, closedV);
        if (closedU != (s.isClosedU() == 1) || closedV != (s.isClosedV() == 1))
            IGES_System::getSink() << "Incorrect closed flag for bspline in input file. DE: " << s.DE_line()
                                   << ZEMOStreamFormatter::endl;
    }
    ZEMOBSplineNetPoint3D result(pu, pv, net, closedU, closedV, 4, 4);
    // Raising the end breaks leaves the knots outside them in place, so a direction that was not
    // clamped at first is cut to the net's span.
    if (!clampedU)
        result = IGES_BSplineNet::uSubset(result, result.span().u());
    if (!clampedV)
        result = IGES_BSplineNet::vSubset(result, result.span().v());
    return spannedAndPlaced(result);
}

ZEMOBSplineNetDef3D IGES_SurfaceTag::spannedAndPlaced(ZEMOBSplineNetDef3D net)
{
    // The tag's span grows to take in this net, in addition to what it already covers.
    m_span.extend(net.span());
    ZEMOMorph3D morph;
    // Without a usable transformation entity the net stays in its own coordinates.
    if (getMorphFromEntity(m_entity.get(), morph))
        net.Transform(morph, true);
    return net;
}

QLUX_PP_Surf* IGES_SurfaceTag::makeQLUXSurfFromParSpline(iges_surfaceHandle surface)
{
    if (!surface.IsValid() || surface->entity_id() != 114)
        return nullptr;
    const auto& s = *static_cast<const iges_parsplsurf_114*>(surface.get());
    int m = 0, n = 0, storedS = 0, storedT = 0;
    s.get_nseg(m, n);
    s.max_order(storedS, storedT);
    const int os = s.max_order_s(), ot = s.max_order_t();
    if (m < 1 || n < 1 || os < 1 || ot < 1)
        return nullptr;
    std::vector<QLUX_PP_Patch*> patches;
    patches.reserve(static_cast<size_t>(m) * n);
    std::vector<double> c[3];
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            const int p = s.patch_id(i, j);
            // The buffers are reused and patches may have lower orders than the maximum, so they
            // are cleared each time and the missing higher terms count as zero.
            for (std::vector<double>& v : c)
                v.assign(static_cast<size_t>(os) * ot, 0.0);
            // The entity's block holds s^a t^b at storedS b + a; the patch wants a + os b.
            for (int b = 0; b < s.order_t(p); ++b)
                for (int a = 0; a < s.order_s(p); ++a) {
                    // With storedS = 4 and os = 3, the term a = 1, b = 2 moves from 9 to 7.
                    const int from = storedS * b + a, to = a + os * b;
                    c[0][to] = s.x_coeff(p, from);
                    c[1][to] = s.y_coeff(p, from);
                    c[2][to] = s.z_coeff(p, from);
                }
            // The patch takes degrees, one less than the orders, and the breaks on both sides of
            // its segment. Patch (i, j) ends up at position i * n + j.
            patches.push_back(new QLUX_PP_Patch(os - 1, ot - 1, s.param_s(i), s.param_s(i + 1), s.param_t(j),
                                                s.param_t(j + 1), false, c[0].data(), c[1].data(), c[2].data(),
                                                nullptr));
        }
    return new QLUX_PP_Surf(m, n, patches.data());
}

ZEMOBSplineNetDef3D IGES_SurfaceTag::getParSplineSurface()
{
    if (igesTypeId() != SURF_PARSPLINE)
        return ZEMOBSplineNetDef3D();
    // The surface comes back as a raw pointer that the caller owns; here it is freed when the net
    // has been taken from it.
    const std::unique_ptr<QLUX_PP_Surf> pp(makeQLUXSurfFromParSpline(m_entity));
    if (!pp)
        return ZEMOBSplineNetDef3D();
    ZEMOBSplineNetDef3D net = pp->GetHbBsSurf(Hb_Def::FuzzKnot, true);
    // An empty net is returned directly, so that it does not extend the tag's span.
    return net.isEmpty() ? net : spannedAndPlaced(net);
}
