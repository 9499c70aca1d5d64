// Piecewise-polynomial arc of the host geometry library, reduced to what the translator uses:
// one polynomial piece in x, y and z over a parameter span, evaluated at a parameter.
//
// The piece of degree d over [t0, t1] has d + 1 coefficients per coordinate, c[0] to c[d],
// of the powers of the local parameter s = (t - t0) / (t1 - t0), so that s runs from 0 to 1
// over the span: x(t) = c_x[0] + c_x[1] s + ... + c_x[d] s^d, and likewise y and z. Rational
// pieces are not needed by the translator and not provided.
#pragma once

#include <vector>

/// A point of three coordinates, as the arc evaluates it.
struct QLUX_Point {
    double m_c[3] = {0.0, 0.0, 0.0};

    double x() const { return m_c[0]; }
    double y() const { return m_c[1]; }
    double z() const { return m_c[2]; }
    double operator[](int i) const { return m_c[i]; }
};

/// One polynomial piece in space over a parameter span.
class QLUX_PP_Arc {
public:
    /// A piece of `degree` (below 0 counts as 0) over [t0, t1]. `x`, `y` and `z` each hold
    /// degree + 1 coefficients (copied); a null array counts as zeros. `rational` must be
    /// false and `w` null: a rational piece never evaluates.
    QLUX_PP_Arc(int degree, double t0, double t1, bool rational, const double* x,
                const double* y, const double* z, const double* w);

    /// The piece at parameter t into `point`. Answers false, leaving `point` as it was, when
    /// the span is empty or the piece is rational.
    bool Eval(double t, QLUX_Point& point) const;

    int degree() const { return m_degree; }
    double t0() const { return m_t0; }
    double t1() const { return m_t1; }
    bool isRational() const { return m_rational; }
    /// Coefficient i (0 to degree) of coordinate c (0 to 2).
    double coefficient(int c, int i) const { return m_coefficients[c][i]; }

private:
    int m_degree;
    double m_t0;
    double m_t1;
    bool m_rational;
    /// The degree + 1 coefficients of x, y and z.
    std::vector<double> m_coefficients[3];
};
