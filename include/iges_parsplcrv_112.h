// Parametric spline curve entity, type 112: N polynomial segments of degree up to 3 in x, y
// and z, joined at the breakpoints T(1) to T(N+1).
//
// Parameters (index, name, type, meaning):
//   1             CTYPE   int    1 linear, 2 quadratic, any other value cubic: the order of
//                                every segment (2, 3 or 4)
//   2             H       int    not kept; written as the largest segment order
//   3             NDIM    int    2 planar, 3 non-planar; kept as read
//   4             N       int    number of segments; below 0 refuses the record
//   5 .. 5+N      T(i)    real   the N + 1 breakpoints (their order is not tested)
//   N+6+12i ..    AX BX CX DX AY .. DZ of segment i (from 0), twelve reals whatever the order
//   the twelve terminal values after the last segment are neither read nor written
// Absent reals read as 0.0. A segment count that the record's parameters cannot hold (thirteen
// per segment) refuses the record, as an abort of the client does; nothing is reported.
//
// The coefficients are kept normalised to the segment: with d = T(i+2) - T(i+1) the length of
// segment i, coefficient k of an axis is kept multiplied by d^k, so that each segment is the
// polynomial in s = (t - T(i+1)) / d over s from 0 to 1; the writer divides them back (a
// segment whose breakpoints coincide writes 0.0 for every coefficient but the constant one).
// Coefficients beyond the segment's order are 0.0. A spline without segments writes CTYPE 3
// and H 0.
//
// Parametric splines are read only and never copied.
#pragma once

#include "iges_curve.h"

#include <vector>

class iges_parsplcrv_112;

/// Handle on a parametric spline curve.
class iges_parsplcrv_112Handle : public iges_handle<iges_parsplcrv_112> {
public:
    using iges_handle::iges_handle;
};

/// The parametric spline curve entity (type 112).
class iges_parsplcrv_112 : public iges_curve {
public:
    /// The IGES type number.
    static constexpr int kType = 112;

    /// No segments and no arrays; not valid.
    iges_parsplcrv_112();
    /// Reads the spline of entry DE (see the parameter table above).
    iges_parsplcrv_112(int DE, iges_scan& scan);
    iges_parsplcrv_112(const iges_parsplcrv_112&) = delete;
    iges_parsplcrv_112& operator=(const iges_parsplcrv_112&) = delete;
    ~iges_parsplcrv_112() override;

    int entity_id() const override { return kType; }
    int read_from_iges_file(FILE*) override { return 1; }
    /// The common writer; 0 for an invalid spline.
    int write_to_iges_file(FILE* de, FILE* pd) override;
    int convert() override { return 1; }

    /// Composes `transform` into the spline's own transformation, scales included: a copy of it
    /// when the spline has none, else iges_xform_124::apply(transform, true) (once per
    /// iges_curveApplyPass for a shared transformation object). The spline data
    /// never change.
    void apply(const iges_xform_124& transform) override;
    /// Nothing to push down.
    void apply() override {}
    /// An empty handle: parametric splines are never copied.
    iges_entityHandle copy() override { return iges_entityHandle(); }

    /// The unset point: the spline is not evaluated.
    iges_genpoint3 getStartPoint() const override { return iges_genpoint3(); }
    /// The unset point.
    iges_genpoint3 getEndPoint() const override { return iges_genpoint3(); }
    /// T(1); 0.0 without breakpoints.
    double getStartParam() const override;
    /// T(N+1); 0.0 without breakpoints.
    double getEndParam() const override;
    void setStartPoint(double) override {}
    void setStartPoint(const iges_genpoint3&) override {}
    void setEndPoint(double) override {}
    void setEndPoint(const iges_genpoint3&) override {}
    /// An empty handle.
    iges_curveHandle make_copy() const override { return iges_curveHandle(); }
    /// Does nothing.
    void reverse() override {}
    /// True exactly when the spline has no segments.
    bool isParametric() const override { return m_nseg == 0; }

    /// N, the number of segments.
    int get_nseg() const { return m_nseg; }
    /// The stride of the coefficient block of one axis (4 after reading; 0 without segments).
    int get_max_ord() const { return m_maxOrder; }
    /// The largest segment order (the first segment's when there are fewer than 2); 0 without
    /// segments.
    int max_order() const;
    /// Order (degree + 1) of segment i from 0; 0 outside 0 to N - 1.
    int order(int i) const;
    /// CTYPE as derived from the first segment's order (1, 2 or 3); 3 without segments.
    int getCTYPE() const;
    /// NDIM as read.
    int getNDIM() const { return m_ndim; }
    /// Breakpoint k from 0 (T(k+1)); 0.0 outside 0 to N.
    double getBreakpoint(int k) const;
    /// The kept coefficient of s^k of axis `axis` (0 x, 1 y, 2 z) of segment i, all from 0; 0.0
    /// for any index out of range.
    double getCoefficient(int i, int axis, int k) const;

private:
    /// The record as the file lays it out, walked by the reader and the writer.
    struct Record {
        int m_ctype = 0;
        int m_h = 0;
        int m_ndim = 0;
        int m_n = 0;
        std::vector<double> m_breakpoints;
        /// Twelve per segment: AX BX CX DX AY .. DZ.
        std::vector<double> m_coefficients;
    };

    /// Self: Record or const Record; V: iges_paramIn, iges_refWriter or iges_paramOut. Reading
    /// stops before the reals when N is negative or the record cannot hold N segments.
    template <class Self, class V>
    static void walk(Self& r, V& v)
    {
        v.integer(r.m_ctype); // 1 CTYPE
        v.integer(r.m_h);     // 2 H
        v.integer(r.m_ndim);  // 3 NDIM
        v.integer(r.m_n);     // 4 N
        if constexpr (V::reading) {
            if (r.m_n < 0 || !v.fits(r.m_n, kParamsPerSegment))
                return;
        }
        v.size(r.m_breakpoints, r.m_n + 1);
        v.size(r.m_coefficients, kFileCoefficients * r.m_n);
        for (auto& t : r.m_breakpoints) // 5 .. 5+N breakpoints
            v.real(t);
        for (auto& c : r.m_coefficients) // N+6 .. coefficients, twelve per segment
            v.real(c);
    }

    /// Parameters of one segment: its twelve coefficients and a breakpoint.
    static constexpr int kParamsPerSegment = 13;
    /// Coefficients of one segment in the file: four for each axis.
    static constexpr int kFileCoefficients = 12;

    /// Stores n as the segment count and sizes the order (n) and breakpoint (n + 1) arrays.
    void set_nseg(int n);
    /// Stores m as the stride and sizes the coefficient array to N m 3 zeros.
    void set_max_ord(int m);
    /// Takes a checked record in: orders, breakpoints and the normalised coefficients.
    void store(const Record& record);
    /// The record of the spline as held, coefficients divided back.
    Record record() const;

    int m_nseg = 0;
    int m_maxOrder = 0;
    std::vector<int> m_orders;
    std::vector<double> m_breakpoints;
    /// Element i 3 m + c m + k: the coefficient of s^k of axis c of segment i.
    std::vector<double> m_coefficients;
    int m_ndim = 0;
};
