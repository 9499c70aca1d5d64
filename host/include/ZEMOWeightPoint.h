// Weighted control points, control polygons and curve derivatives.
//
// A weighted point is held in homogeneous form: for the point p with weight w it keeps
// (w·p, w). x(), y(), z() answer the homogeneous coordinates w·p; GetCoords() answers p
// itself. Rational B-splines blend the homogeneous form, so knot insertion and splitting are
// exact for them.
#pragma once

#include "Hb_Def.h"
#include "ZEMOGeom.h"

#include <cmath>
#include <vector>

/// Weighted point over a point type P (ZEMOPoint3D or ZEMOPoint2D).
template <class P>
class ZEMOWeightPointT {
public:
    /// The origin with weight 1.
    ZEMOWeightPointT() = default;
    /// The point p with weight w.
    ZEMOWeightPointT(const P& p, double w) : m_h(p * w), m_w(w) {}
    /// From homogeneous coordinates (w·p, w).
    static ZEMOWeightPointT FromHomogeneous(const P& h, double w)
    {
        ZEMOWeightPointT q;
        q.m_h = h;
        q.m_w = w;
        return q;
    }

    double x() const { return m_h[0]; }
    double y() const { return m_h[1]; }
    /// The homogeneous part w·p.
    const P& GetHomogeneous() const { return m_h; }
    double GetWeight() const { return m_w; }
    /// The point p (the homogeneous part divided by the weight; undivided for a weight within
    /// Hb_Def::FuzzReal of 0).
    P GetCoords() const { return std::fabs(m_w) > Hb_Def::FuzzReal ? m_h * (1.0 / m_w) : m_h; }
    void SetCoords(const P& p) { m_h = p * m_w; }
    /// Changes the weight and keeps the point p.
    void SetWeight(double w)
    {
        const P p = GetCoords();
        m_w = w;
        m_h = p * w;
    }

    /// True when the points p lie within `tolerance` of each other (weights not compared).
    bool IsWithinTolerance(const ZEMOWeightPointT& other, double tolerance) const
    {
        return (GetCoords() - other.GetCoords()).Length() <= tolerance;
    }

    /// Homogeneous blend (1 - a)·this + a·other.
    ZEMOWeightPointT blend(const ZEMOWeightPointT& other, double a) const
    {
        return FromHomogeneous(m_h * (1.0 - a) + other.m_h * a, m_w * (1.0 - a) + other.m_w * a);
    }

private:
    P m_h;
    double m_w = 1.0;
};

class ZEMOWeightPoint3D : public ZEMOWeightPointT<ZEMOPoint3D> {
public:
    using ZEMOWeightPointT::ZEMOWeightPointT;
    ZEMOWeightPoint3D(const ZEMOWeightPointT& p) : ZEMOWeightPointT(p) {} // NOLINT: implicit by design
    ZEMOWeightPoint3D(double x, double y, double z, double w) : ZEMOWeightPointT(ZEMOPoint3D(x, y, z), w) {}
    double z() const { return GetHomogeneous()[2]; }
};

class ZEMOWeightPoint2D : public ZEMOWeightPointT<ZEMOPoint2D> {
public:
    using ZEMOWeightPointT::ZEMOWeightPointT;
    ZEMOWeightPoint2D(const ZEMOWeightPointT& p) : ZEMOWeightPointT(p) {} // NOLINT: implicit by design
    ZEMOWeightPoint2D(double x, double y, double w) : ZEMOWeightPointT(ZEMOPoint2D(x, y), w) {}
};

/// A control polygon: weighted points in order.
template <class WP>
class ZEMOPolygonWeightT {
public:
    ZEMOPolygonWeightT() = default;
    explicit ZEMOPolygonWeightT(std::vector<WP> points) : m_points(std::move(points)) {}

    int Count() const { return static_cast<int>(m_points.size()); }
    bool IsEmpty() const { return m_points.empty(); }
    const WP& operator[](int i) const { return m_points[i]; }
    WP& operator[](int i) { return m_points[i]; }
    int Add(const WP& p)
    {
        m_points.push_back(p);
        return Count() - 1;
    }
    void InsertAt(int i, const WP& p) { m_points.insert(m_points.begin() + i, p); }
    void RemoveAt(int i) { m_points.erase(m_points.begin() + i); }
    void Clear() { m_points.clear(); }
    /// True when some weight differs from the first by more than Hb_Def::FuzzReal.
    bool isRational() const
    {
        for (const WP& p : m_points) {
            if (std::fabs(p.GetWeight() - m_points.front().GetWeight()) > Hb_Def::FuzzReal)
                return true;
        }
        return false;
    }
    std::vector<WP>& points() { return m_points; }
    const std::vector<WP>& points() const { return m_points; }

private:
    std::vector<WP> m_points;
};

using ZEMOPolygonWeight3D = ZEMOPolygonWeightT<ZEMOWeightPoint3D>;
using ZEMOPolygonWeight2D = ZEMOPolygonWeightT<ZEMOWeightPoint2D>;

/// The point of a curve and its derivatives: entry 0 is the point, entry k the k-th
/// derivative. An evaluation fills as many entries as the record holds.
template <class P>
class ZEMOCurveDerivativesT {
public:
    /// `count` entries (at least 1): 2 asks for the point and the first derivative.
    explicit ZEMOCurveDerivativesT(int count = 2) : m_entries(count > 0 ? count : 1) {}
    int count() const { return static_cast<int>(m_entries.size()); }
    const P& operator[](int k) const { return m_entries[k]; }
    P& operator[](int k) { return m_entries[k]; }
    const P& point() const { return m_entries[0]; }
    /// The first derivative (zero when the record holds only the point).
    P firstDerivative() const { return count() > 1 ? m_entries[1] : P(); }
    P* data() { return m_entries.data(); }

private:
    std::vector<P> m_entries;
};

using ZEMOCurveDerivatives3D = ZEMOCurveDerivativesT<ZEMOPoint3D>;
using ZEMOCurveDerivatives2D = ZEMOCurveDerivativesT<ZEMOPoint2D>;
