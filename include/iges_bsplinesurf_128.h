// Rational B-spline surface entity, type 128 (forms 0 to 9; the form plays no part in reading
// or writing).
//
// Parameters (index, name, type, meaning), with A = K1 + M1 + 2, B = K2 + M2 + 2 and
// C = (K1 + 1)(K2 + 1):
//   1-2                 K1 K2          int    upper indices of the control points in U and V
//   3-4                 M1 M2          int    degrees in U and V
//   5-9                 PROP1..PROP5   int    closed in U, closed in V, polynomial (1) or
//                                             rational (0), periodic in U, periodic in V
//   10 .. 9+A           S(-M1)..S(K1+1)  real  U knots
//   10+A .. 9+A+B       T(-M2)..T(K2+1)  real  V knots
//   10+A+B .. 9+A+B+C   W(0,0)..W(K1,K2) real  weights, U index running fastest
//   then 3C reals       X Y Z of the control points, in the same order
//   then 4 reals        U0 U1 V0 V1    the parameter range (optional)
//
// Every integer, knot, weight and coordinate is required. K1 or K2 below 0, M1 or M2 below 1,
// counts that the record cannot hold, or a knot array whose values are all equal refuse the
// record; the knot order, the weights and PROP3 are not examined. A missing range takes the
// natural range U knot [M1] .. U knot [K1 + 1] (V likewise). The range is then adjusted in
// each direction: an open one is clamped into its natural range; a closed one (PROP1 or PROP2
// not 0) is moved by whole periods P = U knot [K1 + 1] - U knot [M1] until it starts in the
// natural range, or snapped to it when it spans one period. A closed direction whose period
// is not positive is clamped as an open one.
//
// Storage: weights and control points are held with the V index running fastest (the entry of
// control point (u, v) is u (K2 + 1) + v); reader and writer translate from and to the file's
// order.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_genpoint.h"
#include "iges_surface.h"

class iges_bsplinesurf_128;

/// Handle on a rational B-spline surface.
class iges_bsplinesurf_128Handle : public iges_handle<iges_bsplinesurf_128> {
public:
    using iges_handle::iges_handle;
};

/// The rational B-spline surface entity (type 128).
class iges_bsplinesurf_128 : public iges_surface {
public:
    /// The IGES type number.
    static constexpr int kType = 128;

    /// Counts, degrees, properties and range 0, empty arrays; not valid.
    iges_bsplinesurf_128();
    /// Reads the surface of entry DE (see the parameter table above). An abort asked for by the
    /// client before reading leaves it invalid.
    iges_bsplinesurf_128(int DE, iges_scan& scan);
    /// From values: `countU` and `countV` control points, the degrees, PROP1 to PROP5, the
    /// knots, weights and control points in storage order (arrays copied, point objects
    /// shared) and the transformation; range 0 (set it with the setters). Valid when the
    /// arrays hold countU + degreeU + 1 U knots, countV + degreeV + 1 V knots and
    /// countU countV weights and points, with both counts and degrees at least 1.
    iges_bsplinesurf_128(int countU, int countV, int degreeU, int degreeV, int prop1, int prop2,
                         int prop3, int prop4, int prop5, const ZEMODynamicArray<double>& knotsU,
                         const ZEMODynamicArray<double>& knotsV,
                         const ZEMODynamicArray<double>& weights,
                         const ZEMODynamicArray<iges_genpoint3Handle>& points,
                         iges_xform_124Handle transform);
    /// A fresh entity (default directory entry, no colour definition) with the values, copies
    /// of the arrays (the same point objects) and a new copy of the transformation; the valid
    /// flag copied.
    iges_bsplinesurf_128(const iges_bsplinesurf_128& other);
    ~iges_bsplinesurf_128() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer (parameters as in the table above, the range always written); 0 also
    /// when the arrays do not agree with the counts and degrees.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Places the entity at M·T·p for `transform` M (iges_memberTransform): without a
    /// transformation of its own the distinct control points take M; with one, M is composed into
    /// it and they take only M's scale.
    void apply(const iges_xform_124& transform) override;
    /// Nothing to push down.
    void apply() override {}
    /// A new surface made by the copy constructor.
    iges_entityHandle copy() override;
    /// U0, U1, V0, V1.
    void getBounds(double* uMin, double* uMax, double* vMin, double* vMax) override;

    /// Number of control points in U (K1 + 1) and in V (K2 + 1).
    int getIndexU() const { return m_countU; }
    int getIndexV() const { return m_countV; }
    int getDegreeU() const { return m_degreeU; }
    int getDegreeV() const { return m_degreeV; }
    int isClosedU() const { return m_prop1; }
    int isClosedV() const { return m_prop2; }
    /// PROP3 as stored: 1 means polynomial.
    int isRational() const { return m_prop3; }
    int isPeriodicU() const { return m_prop4; }
    int isPeriodicV() const { return m_prop5; }
    int getNoUKnots() const { return m_knotsU.Count(); }
    int getNoVKnots() const { return m_knotsV.Count(); }

    double getStartParamU() const { return m_u0; }
    double getEndParamU() const { return m_u1; }
    double getStartParamV() const { return m_v0; }
    double getEndParamV() const { return m_v1; }
    void setStartParamU(double u) { m_u0 = u; }
    void setEndParamU(double u) { m_u1 = u; }
    void setStartParamV(double v) { m_v0 = v; }
    void setEndParamV(double v) { m_v1 = v; }

    ZEMODynamicArray<double> getUknotVec() const { return m_knotsU; }
    ZEMODynamicArray<double> getVknotVec() const { return m_knotsV; }
    ZEMODynamicArray<double> getWeightVec() const { return m_weights; }
    /// The control-point handles (the same point objects).
    ZEMODynamicArray<iges_genpoint3Handle> getControlPtVec() const { return m_points; }
    /// New arrays (array new; the caller frees them with delete[]) of the values in storage
    /// order.
    double* getKnotsU() const;
    double* getKnotsV() const;
    double* getWeights() const;
    /// A new array (array new) of copies of the control points in storage order; an empty
    /// handle gives the unset point.
    iges_genpoint3* getCtrlPoint() const;

private:
    /// The nine integers. Self: iges_bsplinesurf_128 or const iges_bsplinesurf_128; V:
    /// iges_paramIn, iges_refWriter or iges_paramOut.
    template <class Self, class V>
    static void walkHeader(Self& s, V& v)
    {
        int k1 = s.m_countU - 1;
        int k2 = s.m_countV - 1;
        v.integer(k1);          // 1 K1
        v.integer(k2);          // 2 K2
        v.integer(s.m_degreeU); // 3 M1
        v.integer(s.m_degreeV); // 4 M2
        v.integer(s.m_prop1);   // 5 PROP1
        v.integer(s.m_prop2);   // 6 PROP2
        v.integer(s.m_prop3);   // 7 PROP3
        v.integer(s.m_prop4);   // 8 PROP4
        v.integer(s.m_prop5);   // 9 PROP5
        if constexpr (V::reading) {
            s.m_countU = k1 >= 0 && k1 < kMaxCount ? k1 + 1 : 0;
            s.m_countV = k2 >= 0 && k2 < kMaxCount ? k2 + 1 : 0;
        }
    }
    /// Knots, weights and control points; the arrays are sized (and agree with the header)
    /// before this runs.
    template <class Self, class V>
    static void walkArrays(Self& s, V& v)
    {
        for (int i = 0; i < s.m_knotsU.Count(); ++i)
            v.real(s.m_knotsU[i]); // S(-M1) .. S(K1 + 1)
        for (int i = 0; i < s.m_knotsV.Count(); ++i)
            v.real(s.m_knotsV[i]); // T(-M2) .. T(K2 + 1)
        const int n = s.m_countU * s.m_countV;
        for (int i = 0; i < n; ++i)
            v.real(s.m_weights[s.storageIndex(i)]); // W(0,0) .. W(K1,K2)
        for (int i = 0; i < n; ++i)
            v.point(s.m_points[s.storageIndex(i)]); // X Y Z of each control point
    }
    template <class Self, class V>
    static void walkRange(Self& s, V& v)
    {
        v.real(s.m_u0); // U0
        v.real(s.m_u1); // U1
        v.real(s.m_v0); // V0
        v.real(s.m_v1); // V1
    }

    /// Largest K1 or K2 taken (so that K + 1 is an int).
    static constexpr int kMaxCount = 0x7fffffff;

    /// Storage position of the n-th weight or point of the file (U index fastest).
    int storageIndex(int n) const { return (n % m_countU) * m_countV + n / m_countU; }
    /// Counts and degrees at least 1, and the arrays of the sizes they give.
    bool consistent() const;
    /// The body of the reading constructor.
    bool readRecordBody(iges_ParamReader& reader, iges_scan& scan);
    /// The range adjustment of one direction.
    static void adjustRange(double& start, double& end, const ZEMODynamicArray<double>& knots,
                            int degree, int count, bool closed);

    int m_countU = 0;
    int m_countV = 0;
    int m_degreeU = 0;
    int m_degreeV = 0;
    int m_prop1 = 0;
    int m_prop2 = 0;
    int m_prop3 = 0;
    int m_prop4 = 0;
    int m_prop5 = 0;
    ZEMODynamicArray<double> m_knotsU;
    ZEMODynamicArray<double> m_knotsV;
    ZEMODynamicArray<double> m_weights;
    ZEMODynamicArray<iges_genpoint3Handle> m_points;
    double m_u0 = 0.0;
    double m_v0 = 0.0;
    double m_u1 = 0.0;
    double m_v1 = 0.0;
};
