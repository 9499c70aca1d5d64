// B-spline polygons whose control elements are whole rows of a net, the net with span and
// pole kinds, piecewise-polynomial surfaces, and the collapse test of polygons.
//
// Conventions:
// - A ZEMOBSplineDefPolygon3D is a B-spline in one parameter whose control elements are
//   weighted polygons of one length (the rows of a net, the u direction of the net). Its knot
//   operations act on every column alike: column j, the curve of element points j, goes
//   through the host curve's own knot insertion, periodic insertion and split, so the rows
//   stay one B-spline.
// - A piecewise-polynomial patch of degrees (du, dv) over [u0, u1] x [v0, v1] holds, per
//   coordinate, (du + 1)(dv + 1) coefficients c[i + (du + 1) j] of the local powers s^i t^j,
//   s = (u - u0) / (u1 - u0) and t = (v - v0) / (v1 - v0), the same local parameters as the
//   curve pieces of QLUX_PP_Arc.
#pragma once

#include "Hb_BSSurface3.h"
#include "ZEMOBSpline.h"

#include <vector>

/// A B-spline in one parameter with polygons as control elements.
class ZEMOBSplineDefPolygon3D {
public:
    ZEMOBSplineDefPolygon3D() = default;
    ZEMOBSplineDefPolygon3D(const Hb_Partition& knots, const ZEMOPolygonNetWeight3D& elements, bool periodic = false)
        : m_knots(knots), m_elements(elements), m_periodic(periodic)
    {
    }
    virtual ~ZEMOBSplineDefPolygon3D() = default;
    const Hb_Partition& getKnots() const { return m_knots; }
    const ZEMOPolygonNetWeight3D& getElements() const { return m_elements; }
    bool isPeriodic() const { return m_periodic; }
    int elementCount() const { return static_cast<int>(m_elements.size()); }
    /// The length of the elements (0 without elements).
    int elementSize() const { return m_elements.empty() ? 0 : m_elements.front().Count(); }
    /// Column j as a B-spline curve.
    ZEMOBSplineDef3D column(int j) const;
    /// The domain of the knots (empty without elements).
    Hb_Domain getDomain() const;

protected:
    /// Rebuilds the elements from curves of one knot vector (column j from curve j).
    void setColumns(const std::vector<ZEMOBSplineDef3D>& columns);

    Hb_Partition m_knots;
    ZEMOPolygonNetWeight3D m_elements;
    bool m_periodic = false;
};

/// The polygon B-spline with the knot operations.
class ZEMOBSplinePolygon3D : public ZEMOBSplineDefPolygon3D {
public:
    using ZEMOBSplineDefPolygon3D::ZEMOBSplineDefPolygon3D;
    /// Makes t a knot of multiplicity m (at most the degree); false outside the domain.
    bool insertKnot(double t, int multiplicity = 1);
    /// Periodic insertion: t is taken into the principal period and raised to the multiplicity
    /// on the cyclic knot sequence, the polygon staying periodic. Answers the knots inserted.
    int insertPeriodicKnots(double t, int multiplicity);
    /// The parts before and after t (false for a periodic polygon, outputs untouched).
    bool split(double t, ZEMOBSplinePolygon3D& left, ZEMOBSplinePolygon3D& right) const;
    /// The part over d (a periodic polygon is opened at d's low end first).
    ZEMOBSplinePolygon3D subset(const Hb_Domain& d) const;
    /// For a periodic polygon: the open polygon, clamped at both ends, over one period starting
    /// at t (its parameters run from t to t + T, T the domain's length), each column opened as
    /// the curve's openPeriodic opens it. An empty polygon for one that is not periodic or
    /// whose columns do not open onto one knot vector.
    ZEMOBSplinePolygon3D openPeriodic(double t) const;
    virtual void reverse();
};

/// The net as host B-spline object: knots in u and v, rows, periodic flags and pole kinds.
class ZEMOBSplineNetPoint3D : public ZEMOBSplineNetDef3D {
public:
    using ZEMOBSplineNetDef3D::ZEMOBSplineNetDef3D;
    ZEMOBSplineNetPoint3D(const ZEMOBSplineNetDef3D& net) : ZEMOBSplineNetDef3D(net) {} // NOLINT: implicit by design
    /// The net taken as a polygon B-spline in u (its rows as elements).
    ZEMOBSplinePolygon3D asPolygonU() const { return ZEMOBSplinePolygon3D(m_uKnots, m_net, m_periodicU); }
    /// The net restricted in u to d (d inside the u domain).
    ZEMOBSplineNetPoint3D uSubset(const Hb_Domain& d) const;
    /// The net restricted in v to d.
    ZEMOBSplineNetPoint3D vSubset(const Hb_Domain& d) const;
};

struct Hb_PolygonUtil {
    /// True when every point of the polygon lies within `tolerance` of the first (an empty
    /// polygon is collapsed).
    static bool isCollapsed(const ZEMOPolygonWeight3D& polygon, double tolerance);
};

/// One polynomial patch (see above).
class QLUX_PP_Patch {
public:
    /// Coefficient arrays of (du + 1)(dv + 1) values each (copied; null counts as zeros).
    /// `rational` must be false and `w` null: rational patches are not provided.
    QLUX_PP_Patch(int du, int dv, double u0, double u1, double v0, double v1, bool rational, const double* x,
                  const double* y, const double* z, const double* w);
    int uDegree() const { return m_du; }
    int vDegree() const { return m_dv; }
    double u0() const { return m_u0; }
    double u1() const { return m_u1; }
    double v0() const { return m_v0; }
    double v1() const { return m_v1; }
    bool isRational() const { return m_rational; }
    /// Coefficient of s^i t^j of coordinate c.
    double coefficient(int c, int i, int j) const { return m_c[c][i + (m_du + 1) * j]; }
    ZEMOPoint3D eval(double u, double v) const;

private:
    int m_du, m_dv;
    double m_u0, m_u1, m_v0, m_v1;
    bool m_rational;
    std::vector<double> m_c[3];
};

/// A grid of m patches in u by n in v; patch (i, j) is number i·n + j.
class QLUX_PP_Surf {
public:
    /// Takes ownership of the m·n patches (deleted with the surface).
    QLUX_PP_Surf(int m, int n, QLUX_PP_Patch** patches);
    ~QLUX_PP_Surf();
    QLUX_PP_Surf(const QLUX_PP_Surf&) = delete;
    QLUX_PP_Surf& operator=(const QLUX_PP_Surf&) = delete;
    int uCount() const { return m_m; }
    int vCount() const { return m_n; }
    const QLUX_PP_Patch* patch(int i, int j) const { return m_patches[i * m_n + j]; }
    /// The exact B-spline net over [u0 of the first, u1 of the last] x [v0, v1]: each patch a
    /// Bezier patch of the highest degrees (lower ones raised), the breakpoints as knots, of
    /// multiplicity the degree where the neighbouring patches meet along the whole grid line
    /// within `tolerance` (their boundary points averaged), one more where they do not. An
    /// empty net for rational patches, patches of no size or a grid whose breakpoints differ.
    /// `flag` is kept for the callers and changes nothing.
    ZEMOBSplineNetDef3D GetHbBsSurf(double tolerance, bool flag) const;

private:
    int m_m, m_n;
    std::vector<QLUX_PP_Patch*> m_patches;
};
