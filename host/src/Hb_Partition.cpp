/*
 * Stores a knot vector as distinct breaks with multiplicities, next to the flat list of repeated
 * knots. m_breaks and m_multiplicities run in parallel and are what the methods edit; m_knots is
 * derived from them, so each change has to end in rebuild(). The breaks must stay ascending, since
 * the searches are binary.
 */
#include "Hb_Partition.h"

#include <algorithm>
#include <cmath>

Hb_Partition::Hb_Partition(int degree, double tolerance) : m_degree(degree), m_tolerance(tolerance) {}

Hb_Partition::Hb_Partition(const double* knots, int count, int degree, bool clipMultiplicity, double tolerance)
    : m_degree(degree), m_tolerance(tolerance)
{
    m_breaks.reserve(count > 0 ? count : 0);
    m_multiplicities.reserve(count > 0 ? count : 0);
    for (int j = 0; j < count; ++j) {
        // Merges a knot into the latest break if it lies within tolerance, so the input must be
        // ascending. 0, 0, 0, 1, 2, 2, 2 becomes breaks 0, 1, 2 with multiplicities 3, 1, 3.
        if (!m_breaks.empty() && std::fabs(knots[j] - m_breaks.back()) <= tolerance)
            ++m_multiplicities.back();
        else {
            m_breaks.push_back(knots[j]);
            m_multiplicities.push_back(1);
        }
    }
    if (clipMultiplicity) {
        for (int i = 0; i < breakCount(); ++i) {
            // End breaks may keep degree + 1 copies and inner ones degree; the lower bound of 1
            // below keeps inner breaks alive at degree 0.
            const int limit = (i == 0 || i == end()) ? degree + 1 : degree;
            m_multiplicities[i] = std::min(m_multiplicities[i], std::max(limit, 1));
        }
    }
    rebuild();
}

Hb_Partition::Hb_Partition(const std::vector<double>& knots, int degree, bool clipMultiplicity, double tolerance)
    : Hb_Partition(knots.data(), static_cast<int>(knots.size()), degree, clipMultiplicity, tolerance)
{
}

int Hb_Partition::bsearch(double t) const
{
    // Searching from t - m_tolerance also finds a break slightly below t.
    const auto it = std::lower_bound(m_breaks.begin(), m_breaks.end(), t - m_tolerance);
    if (it != m_breaks.end() && std::fabs(*it - t) <= m_tolerance)
        return static_cast<int>(it - m_breaks.begin());
    return -1;
}

int Hb_Partition::locate(double t) const
{
    // Index of the last break not above t, without tolerance: for breaks 0, 1, 3, t = 2 gives 1
    // and t = 3 gives 2. A t before the first break gives 0.
    const auto it = std::upper_bound(m_breaks.begin(), m_breaks.end(), t);
    const int i = static_cast<int>(it - m_breaks.begin()) - 1;
    return std::max(i, 0);
}

bool Hb_Partition::raiseMltp(int i, int by)
{
    if (i < 0 || i > end())
        return false;
    m_multiplicities[i] += by;
    rebuild();
    return true;
}

bool Hb_Partition::lowerMltp(int i)
{
    if (i < 0 || i > end())
        return false;
    // Removing the last copy erases the break, which shifts the indices of later breaks down by
    // one.
    if (--m_multiplicities[i] <= 0) {
        m_breaks.erase(m_breaks.begin() + i);
        m_multiplicities.erase(m_multiplicities.begin() + i);
    }
    rebuild();
    return true;
}

int Hb_Partition::insert(double t, int multiplicity)
{
    const int found = bsearch(t);
    // A break within tolerance keeps its own value and only gains copies; t itself is not stored.
    if (found >= 0) {
        raiseMltp(found, multiplicity);
        return found;
    }
    const auto it = std::upper_bound(m_breaks.begin(), m_breaks.end(), t);
    // Taken before the insertion, which invalidates the iterator.
    const int i = static_cast<int>(it - m_breaks.begin());
    m_breaks.insert(it, t);
    m_multiplicities.insert(m_multiplicities.begin() + i, multiplicity);
    rebuild();
    return i;
}

int Hb_Partition::firstKnotOfBreak(int i) const
{
    // With multiplicities 3, 1, 3, break 2 starts at knot 4.
    int j = 0;
    for (int k = 0; k < i && k < breakCount(); ++k)
        j += m_multiplicities[k];
    return j;
}

void Hb_Partition::apply(double scale, double offset)
{
    for (double& b : m_breaks)
        b = scale * b + offset;
    // A negative scale turns the order round, so both arrays are reversed together: breaks 0, 1, 3
    // under -t + 3 become 3, 2, 0 and then 0, 2, 3.
    if (scale < 0.0) {
        std::reverse(m_breaks.begin(), m_breaks.end());
        std::reverse(m_multiplicities.begin(), m_multiplicities.end());
    }
    rebuild();
}

void Hb_Partition::rebuild()
{
    m_knots.clear();
    int total = 0;
    for (int i = 0; i < breakCount(); ++i)
        total += std::max(m_multiplicities[i], 0);
    m_knots.reserve(total);
    for (int i = 0; i < breakCount(); ++i)
        m_knots.insert(m_knots.end(), m_multiplicities[i], m_breaks[i]);
}
