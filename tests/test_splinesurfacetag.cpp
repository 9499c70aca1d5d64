// Surface tags of rational B-spline surfaces (128): the repairs of the knots and closed flags,
// each checked against the entity's own surface, and the net utilities behind them.
#include <gtest/gtest.h>

#include "Hb_BSSurface3.h"
#include "IGES_Def.h"
#include "curve_fixture.h"
#include "iges_bsplinesurf_128.h"
#include "iges_parsplsurf_114.h"
#include "iges_surfacetag.h"
#include "scan_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

template <class T>
ZEMODynamicArray<T> arrayOf(const std::vector<T>& values)
{
    ZEMODynamicArray<T> a;
    for (const T& v : values)
        a.Add(v);
    return a;
}

/// A 128 with the given knots and degrees, control point (i, j) at (i, j, f(i, j)) and weight
/// 1 + 0.1 (i + j) (ignored when polynomial).
struct Spline {
    std::vector<double> ku, kv;
    int du, dv;
    int prop1 = 0, prop2 = 0, prop3 = 0;
    int nu() const { return static_cast<int>(ku.size()) - du - 1; }
    int nv() const { return static_cast<int>(kv.size()) - dv - 1; }
    double z(int i, int j) const { return std::sin(0.7 * i) + 0.3 * j * j - 0.2 * i * j; }
    double w(int i, int j) const { return 1.0 + 0.1 * (i + j); }
    iges_surfaceHandle entity() const
    {
        std::vector<double> weights;
        std::vector<iges_genpoint3Handle> points;
        for (int i = 0; i < nu(); ++i)
            for (int j = 0; j < nv(); ++j) {
                weights.push_back(w(i, j));
                points.emplace_back(new iges_genpoint3(i, j, z(i, j)));
            }
        return iges_surfaceHandle(new iges_bsplinesurf_128(nu(), nv(), du, dv, prop1, prop2, prop3, 0, 0, arrayOf(ku),
                                                           arrayOf(kv), arrayOf(weights), arrayOf(points), {}));
    }
    /// The entity's surface as the host evaluates an untouched net.
    Hb_BaseSurface3Handle reference() const
    {
        ZEMOPolygonNetWeight3D net(nu());
        for (int i = 0; i < nu(); ++i)
            for (int j = 0; j < nv(); ++j)
                net[i].Add(ZEMOWeightPoint3D(i, j, z(i, j), prop3 ? 1.0 : w(i, j)));
        return Hb_BSSurface3::Make(Hb_BSSurface3Def(ZEMOBSplineNetDef3D(
            Hb_Partition(ku, du, false, Hb_Def::FuzzKnot), Hb_Partition(kv, dv, false, Hb_Def::FuzzKnot), net)));
    }
};

std::vector<double> knotsOf(const Hb_Partition& p) { return p.knotList(true); }

}  // namespace

TEST(SplineSurfaceTag, RepairedNetsKeepTheEntitysSurface)
{
    struct Row {
        const char* name;
        Spline s;
        std::vector<double> uKnots;  // expected u knots of the host net
        int uCount;                  // expected rows
        double u0, u1;               // where to compare with the untouched net
    };
    const std::vector<double> cubicV = {0, 0, 0, 0, 1, 1, 1, 1};
    const Row rows[] = {
        {"clamped", {{0, 0, 0, 0, 0.5, 1, 1, 1, 1}, cubicV, 3, 3}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 5, 0, 1},
        {"polynomial", {{0, 0, 0, 1, 1, 1}, cubicV, 2, 3, 0, 0, 1}, {0, 0, 0, 1, 1, 1}, 3, 0, 1},
        // the unclamped cubic: 3 and 4 raised to multiplicity 3, the net cut to [3, 4]
        {"unclamped", {{0, 1, 2, 3, 4, 5, 6, 7}, cubicV, 3, 3}, {3, 3, 3, 3, 4, 4, 4, 4}, 4, 3, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const IGES_SurfaceTagHandle tag(new IGES_SurfaceTag(r.s.entity(), false));
        ASSERT_TRUE(tag->isDefined());
        EXPECT_EQ(tag->typeId(), Hb_SurfaceType3::BSpline);
        const auto* host = static_cast<const Hb_BSSurface3*>(tag->getHbSurface().get());
        const ZEMOBSplineNetDef3D& net = host->getDef().getNet();
        EXPECT_EQ(knotsOf(net.getUKnots()), r.uKnots);
        EXPECT_EQ(net.uCount(), r.uCount);
        EXPECT_NEAR(tag->getSpan().u().low(), r.u0, 1e-12);
        EXPECT_NEAR(tag->getSpan().u().high(), r.u1, 1e-12);
        const Hb_BaseSurface3Handle ref = r.s.reference();
        ASSERT_TRUE(ref);
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) {
                const ZEMOPoint2D uv(r.u0 + (r.u1 - r.u0) * i / 4.0, j / 4.0);
                EXPECT_LT((tag->eval(uv) - ref->eval(uv)).Length(), 1e-12) << uv.x() << ", " << uv.y();
            }
    }
}

TEST(SplineSurfaceTag, KnotsOfTooHighMultiplicityLoseTheirPoints)
{
    // Degree 3 with five leading zeros: one knot and the first row go.
    std::vector<double> ku = {0, 0, 0, 0, 0, 1, 1, 1, 1}, kv = {0, 0, 1, 1};
    std::vector<ZEMOPoint3D> points;
    std::vector<double> weights;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 2; ++j) {
            points.emplace_back(i, j, 0);
            weights.push_back(1.0);
        }
    int nu = 5, nv = 2;
    IGES_SurfaceTag::limitKnotMultiplicity(ku, kv, points, weights, nu, nv, 3, 1);
    EXPECT_EQ(ku, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(nu, 4);
    ASSERT_EQ(points.size(), 8u);
    EXPECT_EQ(points[0].x(), 1.0);

    // Degree 2 in v with an inner knot of multiplicity 3: multiplicity 2, one column fewer.
    ku = {0, 0, 1, 1};
    kv = {0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1};
    points.clear();
    weights.clear();
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 6; ++j) {
            points.emplace_back(i, j, 0);
            weights.push_back(1.0);
        }
    nu = 2;
    nv = 6;
    IGES_SurfaceTag::limitKnotMultiplicity(ku, kv, points, weights, nu, nv, 1, 2);
    EXPECT_EQ(kv, (std::vector<double>{0, 0, 0, 0.5, 0.5, 1, 1, 1}));
    EXPECT_EQ(nv, 5);
    EXPECT_EQ(points.size(), 10u);
}

TEST(SplineSurfaceTag, ClosedFlagsCheckedWhileReading)
{
    Spline open{{0, 0, 0, 0.5, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, 2, 2};
    open.prop1 = 1;  // marked closed in u, rows differ
    {
        kiges_test::StatusScope reading(IGES_Def::STATUS_READING);
        kiges_test::SinkCapture sink;
        const IGES_SurfaceTagHandle tag(new IGES_SurfaceTag(open.entity(), false));
        ASSERT_TRUE(tag->isDefined());
        EXPECT_FALSE(static_cast<const Hb_BSSurface3*>(tag->getHbSurface().get())->getDef().getNet().isPeriodicU());
        EXPECT_EQ(sink.text().rfind("Incorrect closed flag for bspline in input file. DE: ", 0), 0u) << sink.text();
    }
    {
        kiges_test::StatusScope idle(IGES_Def::STATUS_IDLE);
        kiges_test::SinkCapture sink;
        const IGES_SurfaceTagHandle tag(new IGES_SurfaceTag(open.entity(), false));
        ASSERT_TRUE(tag->isDefined());
        EXPECT_TRUE(static_cast<const Hb_BSSurface3*>(tag->getHbSurface().get())->getDef().getNet().isPeriodicU());
        EXPECT_EQ(sink.text(), "");
    }
    // Degree 1 is never found closed, even when the rows end where they start.
    ZEMOPolygonNetWeight3D net(2);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            net[i].Add(ZEMOWeightPoint3D(j == 2 ? 0 : j, i, 0, 1));
    bool cu = true, cv = true;
    IGES_SurfaceTag::isNetClosed(Hb_Partition(std::vector<double>{0, 0, 1, 1}, 1, false, Hb_Def::FuzzKnot),
                                 Hb_Partition(std::vector<double>{0, 0, 0.5, 1, 1}, 1, false, Hb_Def::FuzzKnot), net, cu,
                                 cv);
    EXPECT_FALSE(cu);
    EXPECT_FALSE(cv);
}

TEST(SplineSurfaceTag, DecreasingKnotsAndDegenerateNetsGiveNoSurface)
{
    Spline decreasing{{0, 0, 1, 0.5, 1, 1}, {0, 0, 1, 1}, 1, 1};
    const IGES_SurfaceTagHandle bad(new IGES_SurfaceTag(decreasing.entity(), false));
    EXPECT_FALSE(bad->isDefined());
    EXPECT_EQ(bad->typeId(), Hb_SurfaceType3::Unknown);

    // Fewer points than the order.
    Spline tooFew{{0, 0, 0, 1, 1, 1}, {0, 0, 1, 1}, 3, 1};
    EXPECT_FALSE(IGES_SurfaceTag(tooFew.entity(), false).isDefined());

    // A bilinear net whose two rows coincide.
    ZEMOPolygonNetWeight3D net(2);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            net[i].Add(ZEMOWeightPoint3D(j, 0, 0, 1));
    const Hb_Partition p(std::vector<double>{0, 0, 1, 1}, 1, false, Hb_Def::FuzzKnot);
    EXPECT_TRUE(IGES_SurfaceTag::isDegenerateNet(ZEMOBSplineNetDef3D(p, p, net)));
    net[1][0] = ZEMOWeightPoint3D(0, 1, 0, 1);
    net[1][1] = ZEMOWeightPoint3D(1, 1, 0, 1);
    EXPECT_FALSE(IGES_SurfaceTag::isDegenerateNet(ZEMOBSplineNetDef3D(p, p, net)));
}

// A 114 of 2 x 1 patches, quadratic in s and linear in t, in a store of the file's orders
// (4 x 4): one host net over the breakpoints, on the patches where the entity puts them.
TEST(SplineSurfaceTag, ParametricSplineGivesOneNetOverItsBreakpoints)
{
    auto* s = new iges_parsplsurf_114();
    s->set_nseg(2, 1);
    s->set_max_ord_s(4);
    s->set_max_ord_t(4);
    const double ts[] = {0.0, 1.5, 4.0}, tt[] = {-1.0, 2.0};
    for (int k = 0; k < 3; ++k)
        s->set_param_s(k, ts[k]);
    for (int k = 0; k < 2; ++k)
        s->set_param_t(k, tt[k]);
    for (int p = 0; p < 2; ++p) {
        s->set_ord_s(p, 3);
        s->set_ord_t(p, 2);
        const double ds = ts[p + 1] - ts[p], dt = tt[1] - tt[0];
        // Local coefficients: x = s, y = t and a z of its own per patch; s^m t^k at 4 k + m.
        s->set_x_coeff(p, 0, ts[p]);
        s->set_x_coeff(p, 1, ds);
        s->set_y_coeff(p, 0, tt[0]);
        s->set_y_coeff(p, 4, dt);
        s->set_z_coeff(p, 0, 1.0 + p);
        s->set_z_coeff(p, 1, 0.5);
        s->set_z_coeff(p, 2, -0.25 * (p + 1));
        s->set_z_coeff(p, 4, 0.75);
        s->set_z_coeff(p, 5, 0.3);
    }
    const iges_surfaceHandle entity(s);
    const IGES_SurfaceTagHandle tag(new IGES_SurfaceTag(entity, false));
    ASSERT_TRUE(tag->isDefined());
    EXPECT_EQ(tag->typeId(), Hb_SurfaceType3::BSpline);
    EXPECT_NEAR(tag->getSpan().u().low(), 0.0, 1e-12);
    EXPECT_NEAR(tag->getSpan().u().high(), 4.0, 1e-12);
    EXPECT_NEAR(tag->getSpan().v().low(), -1.0, 1e-12);
    EXPECT_NEAR(tag->getSpan().v().high(), 2.0, 1e-12);
    for (double u : {0.2, 1.0, 2.0, 3.9})
        for (double v : {-0.8, 0.5, 1.9}) {
            const int p = s->patch_id(u, v);
            double sl = 0, tl = 0;
            s->get_loc_param(p, u, v, sl, tl);
            double x = 0, y = 0, z = 0;
            for (int k = 0; k < 2; ++k)
                for (int m = 0; m < 3; ++m) {
                    const double f = std::pow(sl, m) * std::pow(tl, k);
                    x += s->x_coeff(p, 4 * k + m) * f;
                    y += s->y_coeff(p, 4 * k + m) * f;
                    z += s->z_coeff(p, 4 * k + m) * f;
                }
            EXPECT_LT((tag->eval(ZEMOPoint2D(u, v)) - ZEMOPoint3D(x, y, z)).Length(), 1e-12) << u << ", " << v;
        }
    // Not a 114: no piecewise surface.
    EXPECT_EQ(IGES_SurfaceTag::makeQLUXSurfFromParSpline(iges_surfaceHandle()), nullptr);
}

TEST(SplineSurfaceTag, PlacedByTheEntityTransformation)
{
    const Spline s{{0, 0, 0, 1, 1, 1}, {0, 0, 1, 1}, 2, 1};
    const iges_surfaceHandle entity = s.entity();
    // A quarter turn about z and a shift by (10, 0, 0).
    entity->setTransform(kiges_test::matrix({0, -1, 0, 10, 1, 0, 0, 0, 0, 0, 1, 0}));
    const IGES_SurfaceTagHandle tag(new IGES_SurfaceTag(entity, false));
    ASSERT_TRUE(tag->isDefined());
    const Hb_BaseSurface3Handle ref = s.reference();
    for (double u : {0.0, 0.4, 1.0})
        for (double v : {0.0, 0.7}) {
            const ZEMOPoint3D local = ref->eval(ZEMOPoint2D(u, v));
            const ZEMOPoint3D model(10 - local.y(), local.x(), local.z());
            EXPECT_LT((tag->eval(ZEMOPoint2D(u, v)) - model).Length(), 1e-12) << u << ", " << v;
        }
}
