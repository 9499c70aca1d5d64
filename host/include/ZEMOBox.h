// Axis-aligned boxes of space and of the plane.
//
// A new box is empty. Its first virtual operation, Check(), answers the box's state as a
// result: 0 when it holds at least one point, 1 when it is empty. A curve or surface that has
// no geometry answers Check() of the untouched (empty) box from GetBoundingBox, so such a
// request fails with code 1.
#pragma once

#include "ZEMIResult.h"
#include "ZEMOGeom.h"

#include <algorithm>
#include <limits>

template <class P, int D>
class ZEMOBoxT {
public:
    ZEMOBoxT() { Reset(); }
    virtual ~ZEMOBoxT() = default;

    /// 0 for a box holding a point, 1 for an empty box.
    virtual ZEMIResult Check() const { return IsEmpty() ? 1 : 0; }

    void Reset()
    {
        for (int i = 0; i < D; ++i) {
            m_min[i] = std::numeric_limits<double>::infinity();
            m_max[i] = -std::numeric_limits<double>::infinity();
        }
    }
    bool IsEmpty() const { return !(m_min[0] <= m_max[0]); }
    void Add(const P& p)
    {
        for (int i = 0; i < D; ++i) {
            m_min[i] = std::min(m_min[i], p[i]);
            m_max[i] = std::max(m_max[i], p[i]);
        }
    }
    void Add(const ZEMOBoxT& other)
    {
        if (other.IsEmpty())
            return;
        Add(other.GetMin());
        Add(other.GetMax());
    }
    /// Grows the box by `delta` in every direction (a non-empty box only).
    void Enlarge(double delta)
    {
        if (IsEmpty())
            return;
        for (int i = 0; i < D; ++i) {
            m_min[i] -= delta;
            m_max[i] += delta;
        }
    }
    /// True when p lies in the box grown by `tolerance`.
    bool Contains(const P& p, double tolerance = 0.0) const
    {
        for (int i = 0; i < D; ++i) {
            if (!(p[i] >= m_min[i] - tolerance && p[i] <= m_max[i] + tolerance))
                return false;
        }
        return true;
    }
    /// Length of the diagonal (0 for an empty box).
    double Diagonal() const { return IsEmpty() ? 0.0 : (GetMax() - GetMin()).Length(); }
    P GetMin() const { return make(m_min); }
    P GetMax() const { return make(m_max); }

private:
    static P make(const double* c);
    double m_min[D];
    double m_max[D];
};

template <>
inline ZEMOPoint3D ZEMOBoxT<ZEMOPoint3D, 3>::make(const double* c)
{
    return {c[0], c[1], c[2]};
}
template <>
inline ZEMOPoint2D ZEMOBoxT<ZEMOPoint2D, 2>::make(const double* c)
{
    return {c[0], c[1]};
}

class ZEMOBox3D : public ZEMOBoxT<ZEMOPoint3D, 3> {};
class ZEMOBox2D : public ZEMOBoxT<ZEMOPoint2D, 2> {};
