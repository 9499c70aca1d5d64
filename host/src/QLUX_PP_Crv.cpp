/*
 * Evaluates a curve made of polynomial arcs and converts it to a single B-spline. Both methods
 * rely on the arcs standing in ascending parameter order. The conversion raises the usable arcs to
 * one degree, joins or separates their ends and grows the knots alongside the points.
 */
#include "QLUX_PP_Crv.h"

#include "Hb_Def.h"

#include <algorithm>

QLUX_PP_Crv::QLUX_PP_Crv(int count, const QLUX_PP_Arc* const* arcs, int dimension) : m_dimension(dimension)
{
    for (int i = 0; i < count; ++i) {
        if (arcs && arcs[i])
            m_arcs.push_back(*arcs[i]);
    }
}

QLUX_PP_Crv::QLUX_PP_Crv(std::vector<QLUX_PP_Arc> arcs, int dimension) : m_arcs(std::move(arcs)), m_dimension(dimension) {}

bool QLUX_PP_Crv::Eval(double t, QLUX_Point& point) const
{
    if (m_arcs.empty())
        return false;
    // The first arc ending at or after t is used, so a shared boundary belongs to the earlier arc.
    // Beyond either end of the curve, the first or last arc is extended.
    for (const QLUX_PP_Arc& a : m_arcs) {
        if (t <= a.t1())
            return a.Eval(t, point);
    }
    return m_arcs.back().Eval(t, point);
}

ZEMOBSplineDef3D QLUX_PP_Crv::GetHbBs3() const
{
    std::vector<const QLUX_PP_Arc*> usable;
    int d = 1;
    for (const QLUX_PP_Arc& a : m_arcs) {
        // Rational or empty arcs are left out, and the rest are still converted.
        if (a.isRational() || !(a.t1() > a.t0()))
            continue;
        usable.push_back(&a);
        d = std::max(d, a.degree());
    }
    if (usable.empty())
        return ZEMOBSplineDef3D();
    // Power basis in s = (t - t0)/(t1 - t0) to Bernstein of degree d:
    // b_i = sum_{j <= i} C(i, j) / C(d, j) a_j.
    const auto choose = [](int n, int k) {
        double c = 1.0;
        for (int i = 1; i <= k; ++i)
            c = c * (n - k + i) / i;
        return c;
    };
    std::vector<double> knots(d + 1, usable.front()->t0());
    std::vector<ZEMOWeightPoint3D> points;
    for (std::size_t piece = 0; piece < usable.size(); ++piece) {
        const QLUX_PP_Arc& a = *usable[piece];
        std::vector<ZEMOPoint3D> bernstein(d + 1);
        for (int i = 0; i <= d; ++i) {
            double c[3] = {0.0, 0.0, 0.0};
            // Raising 1 + 2s to degree 2 gives 1, 2, 3.
            for (int j = 0; j <= std::min(i, a.degree()); ++j) {
                const double f = choose(i, j) / choose(d, j);
                for (int k = 0; k < 3; ++k)
                    c[k] += f * a.coefficient(k, j);
            }
            bernstein[i] = ZEMOPoint3D(c[0], c[1], m_dimension == 2 ? 0.0 : c[2]);
        }
        // Ends within FuzzPos share one point, set to their midpoint.
        if (piece == 0)
            points.emplace_back(bernstein[0], 1.0);
        else if ((points.back().GetCoords() - bernstein[0]).Length() <= Hb_Def::FuzzPos)
            points.back() = ZEMOWeightPoint3D((points.back().GetCoords() + bernstein[0]) * 0.5, 1.0);
        else {
            // Not continuous: the previous piece's end knot gets one more copy.
            knots.push_back(knots.back());
            points.emplace_back(bernstein[0], 1.0);
        }
        for (int i = 1; i <= d; ++i)
            points.emplace_back(bernstein[i], 1.0);
        // Every piece starts where the previous one ended; a piece whose span does not follow
        // on keeps its length.
        const double end = a.t1() > knots.back() ? a.t1() : knots.back() + (a.t1() - a.t0());
        // An inner end gets d copies and the last d + 1, so two joined cubics have 4 + 3 + 4 = 11
        // knots for 7 points. A gap adds one knot and one point, which keeps the counts matched.
        knots.insert(knots.end(), piece + 1 == usable.size() ? d + 1 : d, end);
    }
    return ZEMOBSplineDef3D(Hb_Partition(knots, d, false, Hb_Def::FuzzKnot), ZEMOPolygonWeight3D(std::move(points)), false);
}
