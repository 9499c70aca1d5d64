/*
 * Gives parametric 3D surfaces their shared fallback behaviour and wraps a base surface in a
 * parameter map. Most of the base class rests on point and derivative evaluation: a Hermite net is
 * sampled from it and refined until the deviation is small, and that net then serves cloning and
 * bounding boxes. Point inversion by Newton steps uses the same derivatives. The mapped surface
 * holds a base handle, two linear maps and a sense flag; it sends parameters through the map on
 * the way in and through its inverse on the way out.
 */
#include "Hb_BaseSurface3.h"

#include "Hb_AnalyticSurfaces3.h"
#include "Hb_BSSurface3.h"
#include "ZEMOStreamFormatter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

// ---- frame ----------------------------------------------------------------------------------

Hb_Flat3::Hb_Flat3(const ZEMOPoint3D& point, const ZEMOPoint3D& du, const ZEMOPoint3D& dv)
{
    set(point, du, dv);
}

// The unit normal comes from du x dv. When that product cannot be normalized, as with parallel or
// vanishing derivatives, the fallback direction is used, and if that fails too the normal is left
// as a default point, so callers must not count on unit length.
void Hb_Flat3::set(const ZEMOPoint3D& point, const ZEMOPoint3D& du, const ZEMOPoint3D& dv, const ZEMOPoint3D& fallback)
{
    m_point = point;
    m_du = du;
    m_dv = dv;
    m_normal = du.VectorProduct(dv);
    if (!m_normal.Normalize()) {
        m_normal = fallback;
        if (!m_normal.Normalize())
            m_normal = ZEMOPoint3D();
    }
}

void Hb_Flat3::flip()
{
    // Negating only one derivative reverses du x dv, so the frame stays consistent with the
    // negated normal.
    m_dv = -m_dv;
    m_normal = -m_normal;
}

// ---- base surface ---------------------------------------------------------------------------

Hb_Span Hb_BaseSurface3::resolve(const Hb_Span& span) const
{
    if (!span.isEmpty() && span.u().isFinite() && span.v().isFinite())
        return span;
    // The natural ranges may themselves be unbounded, so callers that need finite limits must test
    // the result again, as sampledBSpline does.
    return Hb_Span(uPrincipalRange(), vPrincipalRange());
}

Hb_BaseSurface3Handle Hb_BaseSurface3::clone() const
{
    // The copy is rebuilt from a net, so a kind that does not override this gets a B-spline
    // surface back, not its own type, and possibly an approximation.
    return Hb_BSSurface3::Make(Hb_BSSurface3Def(bspline(Hb_Span())));
}

bool Hb_BaseSurface3::isDefined() const
{
    const Hb_Domain u = uPrincipalRange();
    const Hb_Domain v = vPrincipalRange();
    if (!u.isFinite() || !v.isFinite())
        return false;
    // Only the four corners of the natural range are evaluated; one non-finite coordinate is
    // enough to reject the surface.
    for (double a : {u.low(), u.high()}) {
        for (double b : {v.low(), v.high()}) {
            const ZEMOPoint3D p = eval(ZEMOPoint2D(a, b));
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z()))
                return false;
        }
    }
    return true;
}

// The search is local: it descends from the seed, so the seed decides which of several near points
// is found. The parameters stay clamped to the span, and the last iterate is returned whether or
// not it converged; callers must measure the distance themselves.
ZEMOPoint2D Hb_BaseSurface3::invertNewton(const ZEMOPoint3D& p, const ZEMOPoint2D& seed, const Hb_Span& span) const
{
    const Hb_Span s = resolve(span);
    double u = s.u().clamp(seed.x());
    double v = s.v().clamp(seed.y());
    // A step may cover at most a quarter of the span, so a nearly flat derivative cannot throw the
    // iterate across the surface. With a u range of length 8, no step exceeds 2.
    const double maxStepU = 0.25 * s.u().length();
    const double maxStepV = 0.25 * s.v().length();
    for (int iteration = 0; iteration < 30; ++iteration) {
        Hb_Flat3 f;
        eval(ZEMOPoint2D(u, v), &f);
        const ZEMOPoint3D r = f.point() - p;
        // Gauss-Newton on the squared distance: the normal equations of the first derivatives.
        const double a = f.du().ScalarProduct(f.du());
        const double b = f.du().ScalarProduct(f.dv());
        const double c = f.dv().ScalarProduct(f.dv());
        const double gu = r.ScalarProduct(f.du());
        const double gv = r.ScalarProduct(f.dv());
        const double det = a * c - b * b;
        double du = 0.0;
        double dv = 0.0;
        // A tiny determinant means the derivatives are parallel or one has vanished, as at a pole.
        // The step then moves along one parameter only, u if its derivative is usable, otherwise
        // v. If both vanish the step is zero and the loop ends.
        if (std::fabs(det) > Hb_Def::FuzzReal * std::max(1.0, a * c)) {
            du = (-gu * c + gv * b) / det;
            dv = (-gv * a + gu * b) / det;
        } else if (a > Hb_Def::FuzzReal) {
            du = -gu / a;
        } else if (c > Hb_Def::FuzzReal) {
            dv = -gv / c;
        }
        du = std::max(-maxStepU, std::min(maxStepU, du));
        dv = std::max(-maxStepV, std::min(maxStepV, dv));
        const double nu = s.u().clamp(u + du);
        const double nv = s.v().clamp(v + dv);
        // The test compares clamped values, so an iterate held at a border of the span also counts
        // as finished.
        const bool done = std::fabs(nu - u) <= 1e-14 * std::max(1.0, std::fabs(u)) &&
                          std::fabs(nv - v) <= 1e-14 * std::max(1.0, std::fabs(v));
        u = nu;
        v = nv;
        if (done)
            break;
    }
    return {u, v};
}

namespace {

// The bicubic Hermite net of the surface on an n x n grid over the span: at every node the
// point, the first derivatives and the twist (by differences of Su along v) fix the 4 x 4
// control points around it, with triple inner knots (C1 across the grid lines).
ZEMOBSplineNetDef3D hermiteNet(const Hb_BaseSurface3& surface, const Hb_Span& s, int n)
{
    const double hu = s.u().length() / n;
    const double hv = s.v().length() / n;
    std::vector<ZEMOPoint3D> pt((n + 1) * (n + 1)), su(pt.size()), sv(pt.size());
    auto at = [n](int i, int j) { return i * (n + 1) + j; };
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            Hb_Flat3 f;
            surface.eval(ZEMOPoint2D(s.u().low() + hu * i, s.v().low() + hv * j), &f);
            pt[at(i, j)] = f.point();
            su[at(i, j)] = f.du();
            sv[at(i, j)] = f.dv();
        }
    }
    const int count = 3 * n + 1;
    ZEMOPolygonNetWeight3D net(count);
    for (int r = 0; r < count; ++r) {
        // Each row belongs to its nearest node i, with a = -1, 0 or 1 telling the side. Rows 2, 3
        // and 4 give i = 1 with a = -1, 0 and 1. The columns use j and b in the same way.
        const int i = (r + 1) / 3;
        const int a = r - 3 * i;
        for (int c = 0; c < count; ++c) {
            const int j = (c + 1) / 3;
            const int b = c - 3 * j;
            // Differences are central inside and one-sided at the borders, where j1 - j0 drops
            // from 2 to 1 and the divisor follows.
            const int j0 = std::max(0, j - 1), j1 = std::min(n, j + 1);
            const ZEMOPoint3D twist = (su[at(i, j1)] - su[at(i, j0)]) * (1.0 / ((j1 - j0) * hv));
            // A cubic's inner control points lie a third of a cell along the tangent, hence hu / 3
            // and hv / 3, and their product hu * hv / 9 for the twist.
            const ZEMOPoint3D q = pt[at(i, j)] + su[at(i, j)] * (a * hu / 3.0) + sv[at(i, j)] * (b * hv / 3.0) +
                                  twist * (a * b * hu * hv / 9.0);
            net[r].Add(ZEMOWeightPoint3D(q, 1.0));
        }
    }
    auto knots = [n](const Hb_Domain& d) {
        // Fourfold end knots make the net reach its border points. The length must equal the
        // control point count plus 4: for n = 4 that is 4 + 9 + 4 = 17 knots for 13 points.
        std::vector<double> k(4, d.low());
        for (int i = 1; i < n; ++i)
            k.insert(k.end(), 3, d.low() + d.length() * i / n);
        k.insert(k.end(), 4, d.high());
        return Hb_Partition(k, 3, false, Hb_Def::FuzzKnot);
    };
    return ZEMOBSplineNetDef3D(knots(s.u()), knots(s.v()), net);
}

} // namespace

ZEMOBSplineNetDef3D Hb_BaseSurface3::bspline(const Hb_Span& span) const
{
    return sampledBSpline(span, nullptr, nullptr);
}

ZEMOBSplineNetDef3D Hb_BaseSurface3::bspline(const Hb_Span& span, const Hb_ApproxInfo* info,
                                             Hb_SurfApproxInfoHandle* result) const
{
    // A kind that reports an exact net must also override the one-argument bspline, since the base
    // version samples. The requested tolerance plays no part on the exact path.
    if (!hasExactNet())
        return sampledBSpline(span, info, result);
    if (result)
        *result = Hb_SurfApproxInfoHandle(new Hb_SurfApproxInfo());
    return bspline(span);
}

ZEMOBSplineNetDef3D Hb_BaseSurface3::sampledBSpline(const Hb_Span& span, const Hb_ApproxInfo* info,
                                                    Hb_SurfApproxInfoHandle* result) const
{
    const Hb_Span s = resolve(span);
    // On this early return the net is a default one and *result is not written.
    if (!s.u().isFinite() || !s.v().isFinite() || s.isDegenerate())
        return ZEMOBSplineNetDef3D();
    ZEMOBSplineNetDef3D net;
    double error = 0.0;
    // The grid doubles from 4 to 128 cells a side, rebuilding the net each time. If even 128
    // misses the tolerance, that last net is still returned, so the error in the result is the
    // only sign of it.
    for (int n = 4; n <= 128; n *= 2) {
        net = hermiteNet(*this, s, n);
        ZEMOBox3D box;
        for (const ZEMOPolygonWeight3D& row : net.getNet())
            for (const ZEMOWeightPoint3D& q : row.points())
                box.Add(q.GetCoords());
        const double diagonal = (box.GetMax() - box.GetMin()).Length();
        // Without a positive requested tolerance the limit scales with size: a diagonal of 500
        // allows 5e-4, while anything below 1 is held to 1e-6.
        const double tolerance = info && info->tolerance() > 0.0 ? info->tolerance() : 1e-6 * std::max(diagonal, 1.0);
        // The net shares the surface's parameters: compare at the cell centres and edge middles.
        error = 0.0;
        for (int i = 0; i < 2 * n; ++i) {
            for (int j = 0; j < 2 * n; ++j) {
                // The samples avoid the grid nodes, where the net matches the surface by
                // construction and would show no error. For n = 4 they fall at 1/16, 3/16 and so
                // on, a quarter and three quarters through each cell.
                const double u = s.u().low() + s.u().length() * (i + 0.5) / (2 * n);
                const double v = s.v().low() + s.v().length() * (j + 0.5) / (2 * n);
                error = std::max(error, (net.eval(u, v) - eval(ZEMOPoint2D(u, v))).Length());
            }
        }
        if (error <= tolerance)
            break;
    }
    if (result) {
        Hb_SurfApproxInfoHandle h(new Hb_SurfApproxInfo());
        h->setError(error);
        *result = h;
    }
    return net;
}

// Bounds the surface by its control points, whose hull encloses a B-spline with positive weights,
// so the box can be larger than the surface itself.
ZEMIResult Hb_BaseSurface3::GetBoundingBox(const Hb_Span& span, ZEMOBox3D& box) const
{
    Hb_SurfApproxInfoHandle info;
    const ZEMOBSplineNetDef3D net = bspline(span, nullptr, &info);
    // Exact kinds report no deviation.
    ZEMOBox3D own;
    for (const ZEMOPolygonWeight3D& row : net.getNet())
        for (const ZEMOWeightPoint3D& q : row.points())
            own.Add(q.GetCoords());
    // A sampled net may lie off the surface, so the box grows by the measured deviation.
    if (info)
        own.Enlarge(info->error());
    // The caller's box is extended, not replaced, and the returned status describes the merged
    // box.
    box.Add(own);
    return box.Check();
}

void Hb_BaseSurface3::traverse(Hb_SurfaceCallback3* callback) const
{
    if (callback)
        callback->doDefaultCallback();
}

// The distance is measured after snapping, so a snap that moves the point too far fails the test.
// uv is overwritten even when the answer is false.
bool Hb_BaseSurface3::snapToPoint(const ZEMOPoint3D& p, ZEMOPoint2D& uv, double tolerance) const
{
    uv = invert(p);
    ZEMOSnapper3D* snapper = getSnapper();
    const double u = snapper ? snapper->snapParameter(uv.x(), uPrincipalRange()) : uv.x();
    const double v = snapper ? snapper->snapParameter(uv.y(), vPrincipalRange()) : uv.y();
    // The snapper is owned here and must be freed on each call; a null one leaves the parameters
    // unsnapped.
    delete snapper;
    uv = ZEMOPoint2D(u, v);
    return (eval(uv) - p).Length() <= tolerance;
}

void Hb_BaseSurface3::dump(ZEMOStreamFormatter& out) const
{
    const Hb_Domain u = uPrincipalRange();
    const Hb_Domain v = vPrincipalRange();
    out << GetName() << " over [" << u.low() << ", " << u.high() << "] x [" << v.low() << ", " << v.high() << "]"
        << ZEMOStreamFormatter::endl;
}

long long Hb_BaseSurface3::GetPersistentIdentifier() const
{
    return static_cast<long long>(reinterpret_cast<std::uintptr_t>(this));
}

// ---- kind callback --------------------------------------------------------------------------

void Hb_SurfaceType3Callback::doCallback(const Hb_Cone3Def& def, bool)
{
    // Cylinders arrive as cone definitions, so the definition itself has to be asked which of the
    // two it is.
    m_type = def.isCylinder() ? Hb_SurfaceType3::Cylinder : Hb_SurfaceType3::Cone;
}

void Hb_SurfaceType3Callback::doCallback(const Hb_Ellipsoid3Def& def, bool)
{
    m_type = def.isSphere() ? Hb_SurfaceType3::Sphere : Hb_SurfaceType3::Ellipsoid;
}

// ---- surface with a map ---------------------------------------------------------------------

Hb_Surface3::Hb_Surface3(const Hb_BaseSurface3Handle& base, const Hb_LinMapExt& first, const Hb_LinMapExt& second,
                         bool sense)
    : m_base(base), m_first(first), m_second(second), m_sense(sense)
{
}

Hb_Surface3::Hb_Surface3(const Hb_BaseSurface3Handle& base)
    : m_base(base), m_first(Hb_LinMap(), true), m_second(Hb_LinMap(), false)
{
}

ZEMOPoint3D Hb_Surface3::eval(const ZEMOPoint2D& uv, Hb_Flat3* frame) const
{
    // Without a base the frame is left untouched.
    if (!m_base)
        return ZEMOPoint3D();
    const Hb_BiLinMap map = getMap();
    const ZEMOPoint2D st = map.apply(uv);
    if (!frame)
        return m_base->eval(st);
    Hb_Flat3 f;
    const ZEMOPoint3D p = m_base->eval(st, &f);
    // The chain rule: forward, the base is taken at (first(u), second(v)); swapped, at
    // (first(v), second(u)).
    ZEMOPoint3D du, dv;
    if (map.isForward()) {
        du = f.du() * m_first.scale();
        dv = f.dv() * m_second.scale();
    } else {
        // (u, v) -> (first(v), second(u)): base s depends on v, base t on u.
        du = f.dv() * m_second.scale();
        dv = f.du() * m_first.scale();
    }
    // The normal is the base's, turned over by a swap of the parameters and by a false sense
    // (a reversing scale does not turn it).
    frame->set(p, du, dv);
    // This must follow set, which would overwrite the normal with one computed from du and dv. A
    // swap together with a false sense cancels out, so the base normal is then kept.
    frame->setNormal(m_sense == map.isForward() ? f.normal() : -f.normal());
    return p;
}

ZEMOPoint2D Hb_Surface3::invert(const ZEMOPoint3D& p, Hb_Flat3* frame) const
{
    if (!m_base)
        return ZEMOPoint2D();
    const ZEMOPoint2D st = m_base->invert(p);
    ZEMOPoint2D uv;
    try {
        uv = getMap().inverse().apply(st);
    } catch (const std::domain_error&) {
        // A map that cannot be inverted gives a default point, and the frame is not filled.
        return ZEMOPoint2D();
    }
    if (frame)
        eval(uv, frame);
    return uv;
}

Hb_Span Hb_Surface3::principalSpan() const
{
    if (!m_base)
        return Hb_Span();
    try {
        // The base ranges are in base parameters and must go back through the inverse map. If the
        // unswapped first map is 2u + 1, a base range of [1, 5] becomes [0, 2].
        return Hb_Span(m_base->uPrincipalRange(), m_base->vPrincipalRange()).apply(getMap().inverse());
    } catch (const std::domain_error&) {
        return Hb_Span();
    }
}

void Hb_Surface3::traverse(Hb_SurfaceCallback3* callback) const
{
    if (!callback || !m_base)
        return;
    // Map and sense are handed over before the base is visited, so they are already in place when
    // its definition reaches the callback.
    callback->setMap(getMap());
    callback->setSense(m_sense);
    m_base->traverse(callback);
}
