// Rational B-splines of space and of the plane: the shared form behind the B-spline curve
// definitions and the host's B-spline objects.
//
// A form holds a knot partition (Hb_Partition: the full knot vector), a weighted control
// polygon (homogeneous points, ZEMOWeightPoint.h) and a periodic flag. Conventions:
// - n control points of degree p take n + p + 1 knots; the domain is [knot(p), knot(n)].
//   Evaluation outside the domain clamps to it, or, for a periodic form, wraps into it.
// - Periodic form. A spline flagged periodic keeps the data it is given, in one of two forms:
//   unwrapped (its first p control points repeated as its last p, its knots continued with
//   the period T = domain length: knot(j + n - p) = knot(j) + T), or clamped and closed (the
//   first and last control points within Hb_Def::FuzzPos). Periodic operations work on the
//   cyclic knot sequence behind either form and store the result back in the same form, so
//   the data always stays a valid open spline over the domain too, and a clamped closed
//   spline keeps its first and last control points together. A flagged spline that fits
//   neither form evaluates with wrapping, and the operations that need the periodic
//   structure treat it as open.
// - Knot insertion, splitting, cutting to a range, opening a periodic spline, degree
//   elevation and refinement never change the point set or the parametrisation.
// - An invalid form (fewer than p + 1 points, a knot count other than n + p + 1, decreasing
//   knots, an empty domain or a weight that is not positive) evaluates to the origin; curves
//   are never built over it.
#pragma once

#include "Hb_Domain.h"
#include "Hb_Partition.h"
#include "ZEMOWeightPoint.h"

#include <vector>

template <class WP>
class ZEMOBSplineForm {
public:
    using Point = decltype(WP().GetCoords());
    using Polygon = ZEMOPolygonWeightT<WP>;

    ZEMOBSplineForm() = default;
    ZEMOBSplineForm(const Hb_Partition& knots, const Polygon& polygon, bool periodic);
    virtual ~ZEMOBSplineForm() = default;

    bool isValid() const;
    int degree() const { return m_knots.degree(); }
    int controlCount() const { return m_polygon.Count(); }
    const Hb_Partition& getKnots() const { return m_knots; }
    const Polygon& getPolygon() const { return m_polygon; }
    bool isPeriodic() const { return m_periodic; }
    /// Sets the flag; the data is not changed.
    void setPeriodic(bool periodic);
    /// True when the data is in one of the two periodic forms described above.
    bool hasPeriodicStructure() const;
    /// [knot(p), knot(n)] with Hb_Def::FuzzKnot; empty for an invalid form.
    Hb_Domain getDomain() const;
    bool isRational() const { return m_polygon.isRational(); }
    /// Both domain ends carry at least p knots of the same value.
    bool isClampedEnds() const;

    /// Point and derivatives at t: out[0] the point, out[k] the k-th derivative, k <= order.
    void eval(double t, int order, Point* out) const;
    Point eval(double t) const;
    /// The parameter of the nearest point of the domain (or of one period for a periodic
    /// form): the curve is sampled span by span and the best samples seed a Newton iteration
    /// clamped to the domain, with steps bounded by a quarter of the domain.
    double invert(const Point& p) const;
    /// Newton iteration from `seed` restricted to [low, high] (periodic forms wrap instead).
    double newton(const Point& p, double seed, double low, double high) const;

    /// Parameters negated: the domain [a, b] becomes [-b, -a] and the point at -t is the old
    /// point at t.
    virtual void reverse();
    /// Maps the domain linearly onto [low, high].
    void reparametrize(double low, double high);
    void reparametrize(const Hb_Domain& d) { reparametrize(d.low(), d.high()); }
    /// Every knot t becomes map(t); a reversing map also reverses the polygon.
    void apply(const Hb_LinMap& map);
    /// Moves every control point p to map.Apply(p), weights kept.
    template <class Map>
    void transformPoints(const Map& map)
    {
        for (WP& q : m_polygon.points())
            q.SetCoords(map.Apply(q.GetCoords()));
    }

    /// Raises the multiplicity of the knot value t (snapped to a knot within the partition's
    /// tolerance) up to `multiplicity`, at most the degree. False when t is outside the domain.
    /// A periodic form inserts periodically (insertPeriodicKnots).
    bool insertKnot(double t, int multiplicity = 1);
    /// Periodic knot insertion: t is taken into the principal period and raised to
    /// `multiplicity` (at most the degree) on the cyclic knot sequence, so the form stays
    /// periodic. A form without periodic structure inserts as an open one. Answers the number
    /// of knots inserted (-1, nothing changed, for an invalid form or a t that is not a
    /// finite number).
    int insertPeriodicKnots(double t, int multiplicity);
    /// Inserts each value once (knot refinement).
    void refine(const std::vector<double>& values);
    /// Raises the degree by `by` (at least 1); every knot gains one copy per step, so the
    /// continuity at each knot stays. The result is clamped (a periodic form comes out closed
    /// and clamped, flagged periodic and brought back into the periodic form).
    void elevateDegree(int by = 1);

    /// The clamped open form over [low, high] (inside the domain).
    ZEMOBSplineForm extract(double low, double high) const;
    /// For a periodic form: the open clamped form over one period starting at t (the
    /// parameters of the result run from t to t + T). An open form, or a t that is not a
    /// finite number, answers an invalid one.
    ZEMOBSplineForm openPeriodic(double t) const;
    /// Splits an open form at t: the pieces before and after. A t at a domain end leaves that
    /// piece untouched and false is never answered for it; false for a periodic form or
    /// fewer than two control points.
    bool split(double t, ZEMOBSplineForm& left, ZEMOBSplineForm& right) const;
    /// The curve over the sub-domain d: a periodic form is opened at d's low end first.
    ZEMOBSplineForm subset(const Hb_Domain& d) const;

protected:
    Hb_Partition& knots() { return m_knots; }
    Polygon& polygon() { return m_polygon; }
    int findSpan(double t) const;
    bool isEvaluable() const;
    bool insertKnotOpen(double t, int multiplicity);
    int periodicInsert(double t, int multiplicity, bool addOne);
    /// The blossom of the piece of span s at x[0 .. p-1], homogeneous, into `out`.
    Point homogeneousBlossom(int s, const double* x, WP& out) const;
    double wrap(double t) const;

    Hb_Partition m_knots;
    Polygon m_polygon;
    bool m_periodic = false;
};

extern template class ZEMOBSplineForm<ZEMOWeightPoint3D>;
extern template class ZEMOBSplineForm<ZEMOWeightPoint2D>;

class ZEMOMorph3D;

/// A B-spline curve definition of space.
class ZEMOBSplineDef3D : public ZEMOBSplineForm<ZEMOWeightPoint3D> {
public:
    using ZEMOBSplineForm::ZEMOBSplineForm;
    ZEMOBSplineDef3D(const ZEMOBSplineForm& form) : ZEMOBSplineForm(form) {} // NOLINT: implicit by design
    /// An independent copy (definitions never share control points).
    ZEMOBSplineDef3D Copy() const { return *this; }
    /// Moves the control points by the morph, or by its inverse with `forward` false; the
    /// weights stay.
    void Transform(const ZEMOMorph3D& morph, bool forward = true);
};

/// A B-spline curve definition of the plane.
class ZEMOBSplineDef2D : public ZEMOBSplineForm<ZEMOWeightPoint2D> {
public:
    using ZEMOBSplineForm::ZEMOBSplineForm;
    ZEMOBSplineDef2D(const ZEMOBSplineForm& form) : ZEMOBSplineForm(form) {} // NOLINT: implicit by design
    ZEMOBSplineDef2D Copy() const { return *this; }
    void Transform(const class ZEMOMorph2D& morph);
};

/// The host's B-spline object of space (knot operations work on it in place).
class ZEMOBSpline3D : public ZEMOBSplineForm<ZEMOWeightPoint3D> {
public:
    using ZEMOBSplineForm::ZEMOBSplineForm;
    ZEMOBSpline3D(const ZEMOBSplineForm& form) : ZEMOBSplineForm(form) {} // NOLINT: implicit by design
    virtual void dump(class ZEMOStreamFormatter& out) const;
};

class ZEMOBSpline2D : public ZEMOBSplineForm<ZEMOWeightPoint2D> {
public:
    using ZEMOBSplineForm::ZEMOBSplineForm;
    ZEMOBSpline2D(const ZEMOBSplineForm& form) : ZEMOBSplineForm(form) {} // NOLINT: implicit by design
};
