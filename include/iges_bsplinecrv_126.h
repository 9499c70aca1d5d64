// Rational B-spline curve entity, type 126 (forms 0 to 5; the form is carried by the directory
// entry and not interpreted).
//
// Parameters (index, name, type, meaning), with K the file's upper index of the control points
// (N = K + 1 points), M the degree and A = N + M + 1 knots:
//   1                  K          integer   N - 1
//   2                  M          integer   degree
//   3                  PROP1      integer   1 planar, 0 not
//   4                  PROP2      integer   1 closed, 0 open
//   5                  PROP3      integer   0 rational, 1 polynomial
//   6                  PROP4      integer   1 periodic, 0 not
//   7 .. 6+A           T(i)       real      knots, non-decreasing
//   7+A .. 6+A+N       W(i)       real      weights (taken as read)
//   7+A+N .. 6+A+4N    X Y Z(i)   real      control points
//   7+A+4N, 8+A+4N     V0, V1     real      parameter range; both default to the natural domain
//                                           T(M) .. T(N) when either is absent
//   9+A+4N .. 11+A+4N  XNORM ...  real      normal of a planar curve; each coordinate defaults
//                                           to (0, 0, 1); written only when PROP1 is not 0
// Refused without a message: the abort, a record that cannot be opened, one of the six
// integers absent or not a number, K or M below 1, M above K + 1, counts whose knots, weights
// and control points the record cannot hold, a missing or decreasing knot, a missing weight
// or coordinate, and a degree-1 curve of two equal control points.
//
// The range is brought into the domain: a periodic curve's V1 is moved by whole periods past
// V0, a whole period becomes the domain itself, and a V0 before the domain moves both ends by
// whole periods into it (the numbers of periods are computed, so no range can keep the reader
// turning; a period that is not positive, or a range that cannot be placed, gives the whole
// domain); a non-periodic range is clipped to the domain.
//
// Reversal keeps the data and makes the range (-V1, -V0): the curve is then to be read on the
// mirrored parameter. Such a curve is written as the same curve in the same direction: knots
// mirrored (T'(i) = -T(A-1-i)), weights and control points in reverse order, the range as held.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_curve.h"
#include "iges_genpoint.h"

class iges_bsplinecrv_126;
class iges_paramIn;

/// Handle on a rational B-spline curve entity.
class iges_bsplinecrv_126Handle : public iges_handle<iges_bsplinecrv_126> {
public:
    using iges_handle::iges_handle;
};

/// The rational B-spline curve entity (type 126).
class iges_bsplinecrv_126 : public iges_curve {
public:
    /// The IGES type number.
    static constexpr int kType = 126;

    /// The six integers 0, empty arrays, normal (0, 0, 0), range 0 to 0; not valid.
    iges_bsplinecrv_126();
    /// Reads the curve of entry DE (see the parameter table above).
    iges_bsplinecrv_126(int DE, iges_scan& scan);
    /// A curve from values: N control points, degree M, PROP1 to PROP4, the knots and weights
    /// copied, the control-point objects shared, the normal copied, the transformation object
    /// shared (none for an empty handle); valid. The range stays 0 to 0 until the builder sets
    /// it (setStartPoint(double) / setEndPoint(double)).
    iges_bsplinecrv_126(int n, int m, int prop1, int prop2, int prop3, int prop4,
                        ZEMODynamicArray<double> knots, ZEMODynamicArray<double> weights,
                        ZEMODynamicArray<iges_genpoint3Handle> points,
                        const iges_genpoint3& normal, iges_xform_124Handle transform);
    /// Default directory entry; the integers, the range, the normal, the arrays and the valid
    /// flag copied, the control-point objects shared; a new copy of the source's
    /// transformation (none when it has none); no colour definition.
    iges_bsplinecrv_126(const iges_bsplinecrv_126& other);
    ~iges_bsplinecrv_126() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer (the layout above, arrays as held; a reversed curve mirrored).
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Places the entity at M·T·p for `transform` M (iges_memberTransform): without a
    /// transformation of its own the distinct control points (and, without one, the normal its
    /// linear part) take M; with one, M is composed into it and they take only M's scale.
    void apply(const iges_xform_124& transform) override;
    /// Nothing to push down.
    void apply() override {}
    /// A new valid curve from values: new copies of the control points, the arrays, integers,
    /// normal and range copied, the source's transformation object shared; default directory
    /// entry, no colour definition.
    iges_entityHandle copy() override;

    /// N, the number of control points (the file's K plus one).
    int getIndex() const { return m_n; }
    int getDegree() const { return m_m; }
    int isPlanar() const { return m_prop1; }
    int isClosed() const { return m_prop2; }
    /// PROP3 as stored: 1 means polynomial.
    int isRational() const { return m_prop3; }
    int isPeriodic() const { return m_prop4; }
    int getNoKnots() const { return m_knots.Count(); }
    int getNoCtrlPts() const { return m_points.Count(); }
    /// A new array (new[]) of all knots; the caller deletes it with delete[].
    double* getKnots();
    /// A new array (new[]) of all weights; the caller deletes it with delete[].
    double* getWeights();
    /// A new array (new[]) of copies of all control points (an empty entry gives the unset
    /// point); the caller deletes it with delete[].
    iges_genpoint3* getCtrlPoint();
    /// Control point i (shared); an empty handle when i is negative or not below the count.
    iges_genpoint3Handle GetControlPointAt(int i) const;
    iges_genpoint3 getNormal() { return m_normal; }
    /// Sets V0.
    void setStartParam(double t) { m_v0 = t; }
    /// Sets V1.
    void setEndParam(double t) { m_v1 = t; }

    /// A copy of the first control point; the unset point when there is none.
    iges_genpoint3 getStartPoint() const override;
    /// A copy of the last control point; the unset point when there is none.
    iges_genpoint3 getEndPoint() const override;
    double getStartParam() const override { return m_v0; }
    double getEndParam() const override { return m_v1; }
    /// Sets V0.
    void setStartPoint(double t) override { m_v0 = t; }
    /// Not supported: reports an assertion failure (after the host's abort test); nothing
    /// changes.
    void setStartPoint(const iges_genpoint3& point) override;
    /// Sets V1.
    void setEndPoint(double t) override { m_v1 = t; }
    /// Not supported: reports an assertion failure (after the host's abort test); nothing
    /// changes.
    void setEndPoint(const iges_genpoint3& point) override;
    /// The copy constructor, in a curve handle.
    iges_curveHandle make_copy() const override;
    /// (V0, V1) becomes (-V1, -V0); knots, weights and control points stay.
    void reverse() override;

private:
    /// The parameters in file order, in four parts so that the reader can check between them:
    /// the six integers (K passed apart, as the class holds N = K + 1), the knots, weights and
    /// control points, the range, the normal. Self: iges_bsplinecrv_126 or
    /// const iges_bsplinecrv_126; V: iges_paramIn or iges_paramOut.
    template <class Self, class V>
    static void walkIntegers(Self& s, V& v, int& k)
    {
        v.integer(k);         // 1 K
        v.integer(s.m_m);     // 2 M
        v.integer(s.m_prop1); // 3 PROP1
        v.integer(s.m_prop2); // 4 PROP2
        v.integer(s.m_prop3); // 5 PROP3
        v.integer(s.m_prop4); // 6 PROP4
    }
    /// Every real of `values` in turn; a reader takes them in one call.
    template <class V, class A>
    static void walkReals(V& v, A& values)
    {
        for (int i = 0; i < values.Count(); ++i)
            v.real(values[i]);
    }
    static void walkReals(iges_paramIn& v, ZEMODynamicArray<double>& values) { v.reals(values); }
    template <class Self, class V>
    static void walkArrays(Self& s, V& v)
    {
        walkReals(v, s.m_knots);   // T(i)
        walkReals(v, s.m_weights); // W(i)
        for (int i = 0; i < s.m_points.Count(); ++i)
            v.point(s.m_points[i]); // X Y Z(i)
    }
    template <class Self, class V>
    static void walkRange(Self& s, V& v)
    {
        v.real(s.m_v0); // V0
        v.real(s.m_v1); // V1
    }
    template <class Self, class V>
    static void walkNormal(Self& s, V& v)
    {
        v.point(s.m_normal); // XNORM YNORM ZNORM
    }
    /// The whole record as written. V: iges_refWriter or iges_paramOut.
    template <class V>
    static void walkWritten(const iges_bsplinecrv_126& s, V& v)
    {
        int k = s.m_n - 1;
        walkIntegers(s, v, k);
        walkArrays(s, v);
        walkRange(s, v);
        if (s.m_prop1 != 0)
            walkNormal(s, v);
    }

    /// The reading after the record is open; false refuses it.
    bool readRecordBody(iges_paramIn& in);
    /// Brings V0 and V1 into the domain knot[M] .. knot[N].
    void normaliseRange();
    /// The same curve on the mirrored parameter: knots mirrored, weights and control points
    /// in reverse order.
    void mirrorData();

    int m_n = 0;
    int m_m = 0;
    int m_prop1 = 0;
    int m_prop2 = 0;
    int m_prop3 = 0;
    int m_prop4 = 0;
    ZEMODynamicArray<double> m_knots;
    ZEMODynamicArray<double> m_weights;
    ZEMODynamicArray<iges_genpoint3Handle> m_points;
    double m_v0 = 0.0;
    double m_v1 = 0.0;
    iges_genpoint3 m_normal{0.0, 0.0, 0.0};
    /// Reversed an odd number of times: the range is on the mirrored parameter.
    bool m_reversed = false;
};
