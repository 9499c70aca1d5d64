// Knot partitions of B-splines.
//
// A partition is the knot vector of a B-spline of a given degree held as its distinct values
// (the breaks) with their multiplicities. Conventions:
// - The knot vector is the full one: a spline of n control points and degree p has
//   n + p + 1 knots (knotCount), a clamped end has multiplicity p + 1. Knot j counts from 0
//   over the full vector (knot(j)); break i counts the distinct values from begin() (0) to
//   end() (breakCount() - 1).
// - Two knot values closer than the tolerance are one break.
// - The domain of a spline of n control points is [knot(p), knot(n)].
#pragma once

#include <vector>

class Hb_Partition {
public:
    /// An empty partition of degree 0.
    Hb_Partition() = default;
    /// An empty partition of the degree.
    Hb_Partition(int degree, double tolerance);
    /// The partition of a knot vector (`count` non-decreasing values). With `clipMultiplicity`
    /// set, no break keeps more than degree + 1 knots at the ends of the vector and more than
    /// the degree inside.
    Hb_Partition(const double* knots, int count, int degree, bool clipMultiplicity, double tolerance);
    Hb_Partition(const std::vector<double>& knots, int degree, bool clipMultiplicity, double tolerance);

    int degree() const { return m_degree; }
    void setDegree(int degree) { m_degree = degree; }
    double tolerance() const { return m_tolerance; }

    int begin() const { return 0; }
    int end() const { return static_cast<int>(m_breaks.size()) - 1; }
    int breakCount() const { return static_cast<int>(m_breaks.size()); }
    /// Value of break i (begin() to end()).
    double operator[](int i) const { return m_breaks[i]; }
    double breakValue(int i) const { return m_breaks[i]; }
    int getMltp(int i) const { return m_multiplicities[i]; }
    /// The break index of value t (within the tolerance), or -1.
    int bsearch(double t) const;
    /// The index of the last break not above t (0 for t below the first break).
    int locate(double t) const;
    /// Raises the multiplicity of break i by `by`; false for an index out of range.
    bool raiseMltp(int i, int by = 1);
    /// Lowers the multiplicity of break i by one, dropping the break at 0.
    bool lowerMltp(int i);
    /// Adds `multiplicity` copies of t: raises an existing break or inserts a new one; answers
    /// the break index.
    int insert(double t, int multiplicity = 1);

    /// Number of knots of the full vector.
    int knotCount() const { return static_cast<int>(m_knots.size()); }
    /// Knot j of the full vector.
    double knot(int j) const { return m_knots[j]; }
    const std::vector<double>& knots() const { return m_knots; }
    /// The knot list: with `full` every knot repeated by its multiplicity, else the breaks.
    std::vector<double> knotList(bool full) const { return full ? m_knots : m_breaks; }
    /// Index in the full vector of the first knot of break i.
    int firstKnotOfBreak(int i) const;

    /// Every knot t becomes scale·t + offset (order and multiplicities reversed for a negative
    /// scale).
    void apply(double scale, double offset);

private:
    void rebuild();

    int m_degree = 0;
    double m_tolerance = 1e-10;
    std::vector<double> m_breaks;
    std::vector<int> m_multiplicities;
    std::vector<double> m_knots;
};
