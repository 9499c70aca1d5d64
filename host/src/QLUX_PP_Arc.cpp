// Piecewise-polynomial arc: one polynomial piece evaluated by Horner's rule.
#include "QLUX_PP_Arc.h"

QLUX_PP_Arc::QLUX_PP_Arc(int degree, double t0, double t1, bool rational, const double* x,
                         const double* y, const double* z, const double*)
    : m_degree(degree > 0 ? degree : 0), m_t0(t0), m_t1(t1), m_rational(rational)
{
    const double* sources[3] = {x, y, z};
    for (int c = 0; c < 3; ++c) {
        // Copies degree + 1 values, constant term first; a null array gives a zero coordinate.
        if (sources[c])
            m_coefficients[c].assign(sources[c], sources[c] + m_degree + 1);
        else
            m_coefficients[c].assign(static_cast<std::size_t>(m_degree) + 1, 0.0);
    }
}

bool QLUX_PP_Arc::Eval(double t, QLUX_Point& point) const
{
    const double span = m_t1 - m_t0;
    // A zero span would divide by zero, and rational arcs are refused because their weights are
    // not kept. The point stays untouched.
    if (span == 0.0 || m_rational)
        return false;
    const double s = (t - m_t0) / span;
    for (int c = 0; c < 3; ++c) {
        // Coefficients 1, 2, 3 at s = 0.5 go 3, 3.5, 2.75.
        double v = 0.0;
        for (int i = m_degree; i >= 0; --i)
            v = v * s + m_coefficients[c][i];
        point.m_c[c] = v;
    }
    return true;
}
