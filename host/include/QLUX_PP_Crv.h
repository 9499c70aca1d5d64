// Piecewise-polynomial curve of the host geometry: polynomial pieces (QLUX_PP_Arc) one after
// the other, and its B-spline form.
//
// The B-spline form takes the highest degree d of the pieces (at least 1); each piece becomes
// one Bezier segment of degree d over its own span (lower-degree pieces are raised exactly),
// joined with inner knots of multiplicity d where the pieces meet within Hb_Def::FuzzPos (the
// two end points averaged) and d + 1 where they do not. Pieces of no length or rational
// pieces are left out.
#pragma once

#include "QLUX_PP_Arc.h"
#include "ZEMOBSpline.h"

#include <vector>

class QLUX_PP_Crv {
public:
    /// The curve of `count` pieces (copied) in `dimension` (2 or 3; a 2D curve ignores z).
    QLUX_PP_Crv(int count, const QLUX_PP_Arc* const* arcs, int dimension = 3);
    QLUX_PP_Crv(std::vector<QLUX_PP_Arc> arcs, int dimension = 3);

    int arcCount() const { return static_cast<int>(m_arcs.size()); }
    const QLUX_PP_Arc& arc(int i) const { return m_arcs[i]; }
    int dimension() const { return m_dimension; }
    /// The point at t from the piece whose span holds it (the first or last piece outside).
    bool Eval(double t, QLUX_Point& point) const;
    /// The B-spline form (an invalid definition for a curve without usable pieces).
    ZEMOBSplineDef3D GetHbBs3() const;

private:
    std::vector<QLUX_PP_Arc> m_arcs;
    int m_dimension;
};
