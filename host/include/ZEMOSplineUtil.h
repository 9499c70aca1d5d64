// B-spline utilities of the host geometry: cubic interpolation with end tangents, tangent
// continuity, cutting to a sub-domain, merging coincident control points, and the conic arc
// through two points with their tangents and a third point.
#pragma once

#include "ZEMOCurve.h"

/// Cubic interpolation of points with end tangents.
///
/// The polygon holds the points Q0 .. Q(m-1) to interpolate in the slots 0, 2, 3, ..., m - 1
/// and m + 1; slots 1 and m are left for the control points that carry the end tangents (m + 2
/// slots in all). The knots are the interpolation parameters t0 .. t(m-1): either the full
/// vector (t0 and t(m-1) four times each) or with the ends three times each (as the points'
/// parameters are usually listed); the inner knots are the inner parameters.
class ZEMOBInterpWeightPoint3D {
public:
    ZEMOBInterpWeightPoint3D(const Hb_Partition& knots, const ZEMOPolygonWeight3D& polygon, int flags = 0);

    /// Estimates the tangent at the first point from the parabola through the first three
    /// points (Bessel's end condition); answers it.
    ZEMOPoint3D computeBeginTangent();
    /// The same at the last point.
    ZEMOPoint3D computeEndTangent();
    /// Sets the end tangents explicitly (derivatives with respect to the knot parameter).
    void setTangents(const ZEMOPoint3D& begin, const ZEMOPoint3D& end);
    /// Places the tangent control points in slots 1 and m from the end tangents.
    void fixTangents();
    /// The interpolating cubic (an invalid definition when the data cannot be interpolated:
    /// fewer than two points, or parameters that do not increase).
    ZEMOBSplineDef3D bspline() const;

private:
    std::vector<double> m_params;
    std::vector<ZEMOPoint3D> m_points;
    ZEMOPolygonWeight3D m_polygon;
    ZEMOPoint3D m_begin;
    ZEMOPoint3D m_end;
    bool m_tangentsFixed = false;
};

/// Tangent continuity of a B-spline at its inner joints.
class ZEMOBSplineDiscUtil3D {
public:
    ZEMOBSplineDiscUtil3D(const ZEMOBSplineDef3D& def, double tolerance);
    /// At each inner knot of full multiplicity (a joint that is only position-continuous)
    /// whose one-sided tangents differ in direction by more than the tolerance (the sine of
    /// the angle) but by less than a right angle, the two neighbouring control points are
    /// turned about the joint onto the mean tangent line, each keeping its distance from the
    /// joint; corners of a right angle or more are kept. Answers the number of joints changed.
    int makeG1();
    const ZEMOBSplineDef3D& getDef() const { return m_def; }

private:
    ZEMOBSplineDef3D m_def;
    double m_tolerance;
};

/// Cutting a B-spline to a sub-domain (a periodic one is opened at the sub-domain's start).
template <class Spline>
class ZEMOBSplineSplitUtilWeightT {
public:
    explicit ZEMOBSplineSplitUtilWeightT(const Spline& spline) : m_spline(spline) {}
    /// The spline over d, clamped at both ends; d must be finite and lie in the domain (or,
    /// for a periodic spline, span at most one period). An invalid spline otherwise.
    Spline subset(const Hb_Domain& d) const { return Spline(m_spline.subset(d)); }

private:
    Spline m_spline;
};

using ZEMOBSplineSplitUtilWeight3D = ZEMOBSplineSplitUtilWeightT<ZEMOBSpline3D>;
using ZEMOBSplineSplitUtilWeight2D = ZEMOBSplineSplitUtilWeightT<ZEMOBSpline2D>;

struct Hb_SplineUtil {
    /// `out` becomes `in` without control points that lie within `tolerance` of the one
    /// before them (the end points are kept: of a coincident pair at the end the inner point
    /// goes); each removed point takes one knot with it, the inner knot of highest
    /// multiplicity under the removed point's support, so the knot vector stays valid. No
    /// point is removed when the spline would keep fewer than degree + 1. Answers true when
    /// points were removed.
    static bool correctCrvCoincidentVertices(ZEMOBSplineDef3D& out, const ZEMOBSplineDef3D& in, double tolerance);
};

/// The conic arc from p1 to p2 with the tangent directions t1 at p1 and t2 at p2 that passes
/// through m: a rational quadratic Bezier over [0, 1] whose middle control point is where the
/// tangent lines meet, with the weight that puts m on it (weight < 1 ellipse, 1 parabola,
/// > 1 hyperbola). An empty handle when the tangent lines do not meet in front of both ends
/// or m does not lie inside the triangle they make. `apex` and `weight`, when given, receive
/// the middle control point and its weight.
ZEMOBSCurve3DHandle Bola_2_Spline(const ZEMOPoint3D& p1, const ZEMOPoint3D& t1, const ZEMOPoint3D& p2,
                                  const ZEMOPoint3D& t2, const ZEMOPoint3D& m, ZEMOPoint3D* apex, double* weight);
