// Evaluators of the IGES surface entities the surface translators write (108 aside), written
// from the IGES definitions independently of the library's conversions: each answers the
// model-space point at the entity's own parameters.
//   110, 100, 104, 126 curves: their own parameter (line [0, 1], arc and conic the angle of
//     the local frame, B-spline the knots), placed by their 124;
//   120: the generatrix at u turned by the angle v about the axis line;
//   122: u in [0, 1] along the directrix's range, v in [0, 1] towards the terminate point;
//   128: the rational tensor product at (u, v);
//   190 with a reference direction R: P + u R + v (N x R), N and R at unit length;
//   140: the base point moved by the distance along the base's unit normal (Su x Sv).
#pragma once

#include "curve_eval.h"
#include "iges_analytic_surfaces.h"
#include "iges_arc_100.h"
#include "iges_direction_123.h"
#include "iges_point_116.h"
#include "iges_bsplinecrv_126.h"
#include "iges_bsplinesurf_128.h"
#include "iges_conicarc_104.h"
#include "iges_line_110.h"
#include "iges_offsetsurf_140.h"
#include "iges_revsurf_120.h"
#include "iges_tabcyl_122.h"
#include "iges_xform_124.h"

#include <cmath>
#include <functional>
#include <vector>

namespace kiges_test {

inline XYZ add(const XYZ& a, const XYZ& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline XYZ sub(const XYZ& a, const XYZ& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline XYZ mul(const XYZ& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(const XYZ& a, const XYZ& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline XYZ cross(const XYZ& a, const XYZ& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline XYZ normalized(const XYZ& a)
{
    const double l = std::sqrt(dot(a, a));
    return l > 0.0 ? mul(a, 1.0 / l) : a;
}

/// p placed by the entity's 124 (T + s R p), or p itself without one.
inline XYZ placedBy(const iges_entity& e, const XYZ& p)
{
    const iges_xform_124Handle x = e.get_xform();
    if (!x.IsValid())
        return p;
    const double s = x->getScale();
    const double q[3] = {p.x, p.y, p.z};
    double out[3];
    for (int r = 0; r < 3; ++r)
        out[r] = x->getElement(r, 3) + s * (x->getElement(r, 0) * q[0] + x->getElement(r, 1) * q[1] + x->getElement(r, 2) * q[2]);
    return {out[0], out[1], out[2]};
}

/// The definition of a 126 as read: degree, knots, weights, points and its range V0, V1.
struct Spline126 {
    int degree = 0;
    std::vector<double> knots, weights;
    std::vector<XYZ> points;
    double t0 = 0.0, t1 = 0.0;
    /// The point at t in the entity's own coordinates (without its 124).
    XYZ at(double t) const { return deBoor(degree, knots, points, weights, t); }
};

inline Spline126 spline126(iges_bsplinecrv_126& bs)
{
    Spline126 s;
    double* k = bs.getKnots();
    s.knots.assign(k, k + bs.getNoKnots());
    delete[] k;
    double* w = bs.getWeights();
    s.weights.assign(w, w + bs.getNoCtrlPts());
    delete[] w;
    iges_genpoint3* p = bs.getCtrlPoint();
    for (int i = 0; i < bs.getNoCtrlPts(); ++i)
        s.points.push_back({p[i].x(), p[i].y(), p[i].z()});
    delete[] p;
    s.degree = bs.getDegree();
    s.t0 = bs.getStartParam();
    s.t1 = bs.getEndParam();
    return s;
}

/// A curve at its own parameter, with the parameter range it is written over.
struct OwnCurve {
    std::function<XYZ(double)> at;
    double t0 = 0.0, t1 = 1.0;
    int type = 0;
};

inline OwnCurve ownCurve(iges_entity* e)
{
    OwnCurve c;
    if (!e)
        return c;
    c.type = e->entity_id();
    if (auto* line = dynamic_cast<iges_line_110*>(e)) {
        const iges_genpoint3 a = line->getStartPoint();
        const iges_genpoint3 b = line->getEndPoint();
        c.at = [=](double t) {
            return placedBy(*line, {a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y()), a.z() + t * (b.z() - a.z())});
        };
    } else if (auto* arc = dynamic_cast<iges_arc_100*>(e)) {
        const iges_genpoint2 m = arc->getCenter();
        const iges_genpoint2 s = arc->getStart();
        const iges_genpoint2 f = arc->getEnd();
        const double r = std::hypot(s.x() - m.x(), s.y() - m.y());
        c.t0 = std::atan2(s.y() - m.y(), s.x() - m.x());
        c.t1 = std::atan2(f.y() - m.y(), f.x() - m.x());
        while (c.t1 <= c.t0 + 1e-12)
            c.t1 += 2.0 * M_PI;
        const double z = arc->getZ();
        c.at = [=](double t) { return placedBy(*arc, circlePoint(m.x(), m.y(), z, r, t)); };
    } else if (auto* conic = dynamic_cast<iges_conicarc_104*>(e)) {
        const double* k = conic->getCoeff();
        const double a = std::sqrt(-k[5] / k[0]);
        const double b = std::sqrt(-k[5] / k[2]);
        const iges_genpoint2 s = conic->getStart();
        const iges_genpoint2 f = conic->getEnd();
        c.t0 = std::atan2(s.y() / b, s.x() / a);
        c.t1 = std::atan2(f.y() / b, f.x() / a);
        while (c.t1 <= c.t0 + 1e-12)
            c.t1 += 2.0 * M_PI;
        const double z = conic->getZ();
        c.at = [=](double t) { return placedBy(*conic, {a * std::cos(t), b * std::sin(t), z}); };
    } else if (auto* bs = dynamic_cast<iges_bsplinecrv_126*>(e)) {
        const Spline126 spline = spline126(*bs);
        c.t0 = spline.t0;
        c.t1 = spline.t1;
        c.at = [=](double t) { return placedBy(*bs, spline.at(t)); };
    }
    return c;
}

/// p turned by the angle a about the line through `o` along the unit `axis`.
inline XYZ turnAbout(const XYZ& p, const XYZ& o, const XYZ& axis, double a)
{
    const XYZ q = sub(p, o);
    const XYZ along = mul(axis, dot(q, axis));
    const XYZ across = sub(q, along);
    return add(o, add(along, add(mul(across, std::cos(a)), mul(cross(axis, across), std::sin(a)))));
}

using SurfaceEval = std::function<XYZ(double, double)>;

inline SurfaceEval surfaceEval(iges_entity* e)
{
    if (auto* rev = dynamic_cast<iges_revsurf_120*>(e)) {
        const OwnCurve axis = ownCurve(rev->get_axis().get());
        const OwnCurve gen = ownCurve(rev->get_directrix().get());
        if (!axis.at || !gen.at)
            return nullptr;
        const XYZ o = axis.at(0.0);
        const XYZ d = normalized(sub(axis.at(1.0), o));
        return [=](double u, double v) { return placedBy(*rev, turnAbout(gen.at(u), o, d, v)); };
    }
    if (auto* tab = dynamic_cast<iges_tabcyl_122*>(e)) {
        const OwnCurve dir = ownCurve(tab->get_directrix().get());
        if (!dir.at)
            return nullptr;
        const iges_genpoint3 l = tab->get_term_Pt();
        const XYZ sweep = sub({l.x(), l.y(), l.z()}, dir.at(dir.t0));
        return [=](double u, double v) {
            return placedBy(*tab, add(dir.at(dir.t0 + u * (dir.t1 - dir.t0)), mul(sweep, v)));
        };
    }
    if (auto* bs = dynamic_cast<iges_bsplinesurf_128*>(e)) {
        const int p = bs->getDegreeU();
        const int q = bs->getDegreeV();
        std::vector<double> ku, kv;
        for (double k : bs->getUknotVec())
            ku.push_back(k);
        for (double k : bs->getVknotVec())
            kv.push_back(k);
        const int nu = static_cast<int>(ku.size()) - p - 1;
        const int nv = static_cast<int>(kv.size()) - q - 1;
        std::vector<double> w;
        for (double x : bs->getWeightVec())
            w.push_back(x);
        std::vector<XYZ> pts;
        for (const iges_genpoint3Handle& h : bs->getControlPtVec())
            pts.push_back({h->x(), h->y(), h->z()});
        return [=](double u, double v) {
            // Each row (one u index) blended in v in homogeneous form, then the rows in u.
            std::vector<XYZ> rows;
            std::vector<double> rowWeights;
            for (int i = 0; i < nu; ++i) {
                std::vector<XYZ> row(pts.begin() + i * nv, pts.begin() + (i + 1) * nv);
                std::vector<double> rw(w.begin() + i * nv, w.begin() + (i + 1) * nv);
                std::vector<XYZ> wAsPoints;
                for (double x : rw)
                    wAsPoints.push_back({x, 0.0, 0.0});
                rows.push_back(deBoor(q, kv, row, rw, v));
                rowWeights.push_back(deBoor(q, kv, wAsPoints, std::vector<double>(nv, 1.0), v).x);
            }
            return placedBy(*bs, deBoor(p, ku, rows, rowWeights, u));
        };
    }
    if (auto* plane = dynamic_cast<iges_planesurf_190*>(e)) {
        if (!plane->get_refdir().IsValid())
            return nullptr;
        const iges_genpoint3 o = plane->get_location()->getPoint();
        const iges_direction_123Handle nd = plane->get_normal();
        const iges_direction_123Handle rd = plane->get_refdir();
        const XYZ n = normalized({nd->x(), nd->y(), nd->z()});
        const XYZ r = normalized({rd->x(), rd->y(), rd->z()});
        const XYZ s2 = cross(n, r);
        const XYZ origin{o.x(), o.y(), o.z()};
        return [=](double u, double v) { return placedBy(*plane, add(origin, add(mul(r, u), mul(s2, v)))); };
    }
    if (auto* off = dynamic_cast<iges_offsetsurf_140*>(e)) {
        const SurfaceEval base = surfaceEval(off->get_orig_surface().get());
        if (!base)
            return nullptr;
        const double d = off->getOffsetDist();
        return [=](double u, double v) {
            const double h = 1e-5;
            const XYZ su = mul(sub(base(u + h, v), base(u - h, v)), 0.5 / h);
            const XYZ sv = mul(sub(base(u, v + h), base(u, v - h)), 0.5 / h);
            return add(base(u, v), mul(normalized(cross(su, sv)), d));
        };
    }
    return nullptr;
}

/// The unit normal Su x Sv of an evaluator by central differences.
inline XYZ normalOf(const SurfaceEval& s, double u, double v)
{
    const double h = 1e-5;
    const XYZ su = mul(sub(s(u + h, v), s(u - h, v)), 0.5 / h);
    const XYZ sv = mul(sub(s(u, v + h), s(u, v - h)), 0.5 / h);
    return normalized(cross(su, sv));
}

} // namespace kiges_test
