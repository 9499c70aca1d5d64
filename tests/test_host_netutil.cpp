// Polygon B-splines of net rows, net subsets, the collapse test and piecewise-polynomial
// surfaces, checked by sampling the surfaces they stand for.
#include "Hb_AnalyticSurfaces3.h"
#include "Hb_NetUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = Hb_Def::ZEMOPI;

ZEMOBSplineNetDef3D wavyNet()
{
    // The number of control points is the number of knots less the degree less one: 9 - 3 - 1 = 5
    // in u and 8 - 3 - 1 = 4 in v. The sizes of the net below must match.
    const std::vector<double> uk = {0, 0, 0, 0, 1, 2, 2, 2, 2};
    const std::vector<double> vk = {1, 1, 1, 1, 3, 3, 3, 3};
    ZEMOPolygonNetWeight3D net(5);
    // One point, at i = 2 and j = 1, has weight 2.5. That makes the surface truly rational, so an
    // operation that handled the coordinates but not the weights would show up in the distances.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            net[i].Add(ZEMOWeightPoint3D(ZEMOPoint3D(i, j + 0.2 * i, std::sin(1.3 * i) * std::cos(0.9 * j)), i == 2 && j == 1 ? 2.5 : 1.0));
    return ZEMOBSplineNetDef3D(Hb_Partition(uk, 3, false, Hb_Def::FuzzKnot), Hb_Partition(vk, 3, false, Hb_Def::FuzzKnot), net);
}

// Compares on an 11 by 11 grid that includes the borders of s. Both surfaces are evaluated at the
// same parameters, so a changed parametrization counts as a difference even where the shape is the
// same.
double maxDistance(const ZEMOBSplineNetDef3D& a, const ZEMOBSplineNetDef3D& b, const Hb_Span& s)
{
    double worst = 0.0;
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) {
            const double u = s.u().low() + s.u().length() * i / 10, v = s.v().low() + s.v().length() * j / 10;
            worst = std::max(worst, (a.eval(u, v) - b.eval(u, v)).Length());
        }
    return worst;
}

TEST(HostNetUtil, PolygonKnotOperationsKeepTheSurface)
{
    const ZEMOBSplineNetPoint3D net(wavyNet());
    // The net is treated as a single curve in u whose elements are whole rows of points. Knot
    // operations then act on u alone, and a surface is rebuilt by pairing the result with the
    // untouched v knots.
    ZEMOBSplinePolygon3D poly = net.asPolygonU();
    // The u knots run from 0 to 2, so 5.0 lies outside and is refused.
    EXPECT_FALSE(poly.insertKnot(5.0, 1));
    ASSERT_TRUE(poly.insertKnot(0.5, 2));
    // Each insertion adds one row: 5 rows become 7.
    EXPECT_EQ(poly.elementCount(), net.uCount() + 2);
    const ZEMOBSplineNetDef3D refined(poly.getKnots(), net.getVKnots(), poly.getElements());
    EXPECT_LT(maxDistance(refined, net, net.span()), 1e-13);

    ZEMOBSplinePolygon3D left, right;
    // 1.3 lies between the knots 1 and 2, so the split has to create the new end knots itself.
    ASSERT_TRUE(net.asPolygonU().split(1.3, left, right));
    EXPECT_NEAR(left.getDomain().high(), 1.3, 1e-12);
    EXPECT_NEAR(right.getDomain().low(), 1.3, 1e-12);
    const Hb_Domain v = net.span().v();
    // Each half is compared over its own part of u, because beyond 1.3 it no longer stands for the
    // original surface.
    EXPECT_LT(maxDistance(ZEMOBSplineNetDef3D(left.getKnots(), net.getVKnots(), left.getElements()), net,
                          Hb_Span(Hb_Domain(0, 1.3, 0), v)), 1e-13);
    EXPECT_LT(maxDistance(ZEMOBSplineNetDef3D(right.getKnots(), net.getVKnots(), right.getElements()), net,
                          Hb_Span(Hb_Domain(1.3, 2, 0), v)), 1e-13);

    // Subsets in u and v, and both at once through the surface's bspline.
    const Hb_Domain du(0.4, 1.7, Hb_Def::FuzzKnot), dv(1.5, 2.2, Hb_Def::FuzzKnot);
    const ZEMOBSplineNetPoint3D cu = net.uSubset(du);
    const ZEMOBSplineNetPoint3D cv = net.vSubset(dv);
    EXPECT_NEAR(cu.span().u().low(), 0.4, 1e-12);
    EXPECT_NEAR(cv.span().v().high(), 2.2, 1e-12);
    EXPECT_LT(maxDistance(cu, net, Hb_Span(du, v)), 1e-12);
    EXPECT_LT(maxDistance(cv, net, Hb_Span(net.span().u(), dv)), 1e-12);
    EXPECT_LT(maxDistance(Hb_subsetNet(net, Hb_Span(du, dv)), net, Hb_Span(du, dv)), 1e-12);
}

TEST(HostNetUtil, PeriodicInsertionKeepsAClosedSurfacePeriodic)
{
    // The exact net of a full torus is closed in u: flagged periodic, its rows are one ring.
    const Hb_Torus3 torus(Hb_Torus3Def(ZEMOPoint3D(), ZEMOPoint3D(0, 0, 1), ZEMOPoint3D(3, 0, 0), 1, true));
    // Both ranges span a full turn of 2 pi, which makes the first and last rows coincide.
    const ZEMOBSplineNetDef3D net = torus.bspline(Hb_Span(Hb_Domain(0, 2 * kPi, 0), Hb_Domain(0, 2 * kPi, 0)));
    ZEMOBSplinePolygon3D poly(net.getUKnots(), net.getNet(), true);
    // Rebuilt from the polygon and not taken from net, so that both sides of the comparison are in
    // the same periodic form.
    const ZEMOBSplineNetDef3D before(poly.getKnots(), net.getVKnots(), poly.getElements(), true);
    // The return value is the number of knots inserted, here the full multiplicity asked for.
    const int inserted = poly.insertPeriodicKnots(1.0, 2);
    EXPECT_EQ(inserted, 2);
    EXPECT_TRUE(poly.isPeriodic());
    const ZEMOBSplineNetDef3D after(poly.getKnots(), net.getVKnots(), poly.getElements(), true);
    EXPECT_LT(maxDistance(after, before, before.span()), 1e-12);
    // The point set is still the torus's.
    const Hb_Span s = after.span();
    for (int i = 0; i < 8; ++i) {
        const ZEMOPoint3D p = after.eval(s.u().low() + s.u().length() * i / 8, 0.3 * i);
        // The net's parameters need not be the angles of the torus, so the point is not compared
        // at equal parameters. It is inverted onto the torus and evaluated again, which gives the
        // same point back only if it lies on the torus.
        EXPECT_LT((torus.eval(torus.invert(p)) - p).Length(), 1e-12);
    }
}

TEST(HostNetUtil, CollapseTest)
{
    ZEMOPolygonWeight3D poly;
    // An empty polygon counts as collapsed.
    EXPECT_TRUE(Hb_PolygonUtil::isCollapsed(poly, 1e-6));
    poly.Add(ZEMOWeightPoint3D(ZEMOPoint3D(1, 1, 1), 1.0));
    // The points are 5e-7 apart, within the tolerance of 1e-6. Their weights, 1 and 3, play no
    // part in the result.
    poly.Add(ZEMOWeightPoint3D(ZEMOPoint3D(1, 1, 1 + 5e-7), 3.0));
    EXPECT_TRUE(Hb_PolygonUtil::isCollapsed(poly, 1e-6));
    // This point is 1e-5 away from the first, ten times the tolerance, and one such point is
    // enough to end the collapse.
    poly.Add(ZEMOWeightPoint3D(ZEMOPoint3D(1, 1.00001, 1), 1.0));
    EXPECT_FALSE(Hb_PolygonUtil::isCollapsed(poly, 1e-6));
}

// z = u^3 - 2 u v^2 + v on patches: the local coefficients of the powers of s and t for the
// patch [u0, u0 + hu] x [v0, v0 + hv] of a global polynomial sum c[i][j] u^i v^j.
std::vector<double> localCoefficients(const double global[4][4], double u0, double hu, double v0, double hv, double shift)
{
    // Sixteen coefficients for powers 0 to 3 in both directions, stored at k + 4 * l, so the power
    // of s runs fastest.
    std::vector<double> out(16, 0.0);
    // Binomial coefficient as a running product. For n = 3 and k = 2 it goes 1, 2, 3; for k = 0
    // the loop doesn't run and the result is 1.
    auto choose = [](int n, int k) {
        double r = 1;
        for (int i = 1; i <= k; ++i)
            r = r * (n - k + i) / i;
        return r;
    };
    // Puts u = u0 + hu * s and v = v0 + hv * t into each term and expands by the binomial theorem.
    // On the patch [0.5, 1.5], u^3 becomes 0.125 + 0.75 s + 1.5 s^2 + s^3. Patches that start at 0
    // rely on std::pow(0, 0) being 1, which keeps the highest power.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k <= i; ++k)
                for (int l = 0; l <= j; ++l)
                    out[k + 4 * l] += global[i][j] * choose(i, k) * std::pow(u0, i - k) * std::pow(hu, k) * choose(j, l) *
                                      std::pow(v0, j - l) * std::pow(hv, l);
    // The shift belongs to the constant term alone, so it moves the patch without changing its
    // shape.
    out[0] += shift;
    return out;
}

TEST(HostNetUtil, PiecewisePolynomialSurfaceBecomesAnExactNet)
{
    // The first index is the power of u and the second that of v: [0][1] = 1 gives v, [1][2] = -2
    // gives -2 u v^2 and [3][0] = 1 gives u^3. In the same way the next two tables give x = u and
    // y = v.
    const double zc[4][4] = {{0, 1, 0, 0}, {0, 0, -2, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}};
    const double xc[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    const double yc[4][4] = {{0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    const double us[4] = {0.0, 0.5, 1.5, 2.0};
    const double vs[3] = {-1.0, 0.0, 1.0};
    // With jump 0 the patches join continuously; with jump 1 the surface breaks at u = 1.5.
    for (double jump : {0.0, 1.0}) {
        std::vector<QLUX_PP_Patch*> patches;
        for (int i = 0; i < 3; ++i) {
            // The v index runs fastest in the patch array, and patch(i, j) below depends on this
            // order.
            for (int j = 0; j < 2; ++j) {
                const double hu = us[i + 1] - us[i], hv = vs[j + 1] - vs[j];
                const double shift = i == 2 ? jump : 0.0; // the last column of patches lifted
                const std::vector<double> x = localCoefficients(xc, us[i], hu, vs[j], hv, 0.0);
                const std::vector<double> y = localCoefficients(yc, us[i], hu, vs[j], hv, 0.0);
                const std::vector<double> z = localCoefficients(zc, us[i], hu, vs[j], hv, shift);
                patches.push_back(new QLUX_PP_Patch(3, 3, us[i], us[i + 1], vs[j], vs[j + 1], false, x.data(), y.data(), z.data(), nullptr));
            }
        }
        QLUX_PP_Surf surf(3, 2, patches.data());
        const ZEMOBSplineNetDef3D net = surf.GetHbBsSurf(Hb_Def::FuzzKnot, true);
        ASSERT_TRUE(net.isValid());
        // The tolerance is 0: the ends of the span must be the patch limits themselves, without
        // rounding.
        EXPECT_NEAR(net.span().u().low(), 0.0, 0);
        EXPECT_NEAR(net.span().u().high(), 2.0, 0);
        EXPECT_NEAR(net.span().v().low(), -1.0, 0);
        // Three cubic pieces that share their end rows need 3 * 3 + 1 = 10 rows. At the jump the
        // two pieces cannot share a row, which makes 11.
        EXPECT_EQ(net.uCount(), jump == 0.0 ? 10 : 11);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 2; ++j) {
                // The samples stay inside the patches. On the line u = 1.5 the lifted surface has
                // two possible values, so no expected point could be named there.
                for (double a : {0.1, 0.5, 0.9}) {
                    for (double b : {0.2, 0.7}) {
                        const double u = us[i] + a * (us[i + 1] - us[i]), v = vs[j] + b * (vs[j + 1] - vs[j]);
                        const ZEMOPoint3D expected(u, v, u * u * u - 2 * u * v * v + v + (i == 2 ? jump : 0.0));
                        EXPECT_LT((net.eval(u, v) - expected).Length(), 1e-12);
                        // The patch is evaluated with the global u and v, not with the local s and
                        // t that its coefficients are written in.
                        EXPECT_LT((surf.patch(i, j)->eval(u, v) - expected).Length(), 1e-12);
                    }
                }
            }
        }
    }
    // A rational patch gives no net.
    const double c[4] = {0, 1, 0, 1};
    QLUX_PP_Patch* rational[1] = {new QLUX_PP_Patch(1, 1, 0, 1, 0, 1, true, c, c, c, c)};
    EXPECT_FALSE(QLUX_PP_Surf(1, 1, rational).GetHbBsSurf(1e-10, true).isValid());
}

} // namespace

#include "Hb_BoundedSurface3.h"

namespace {

TEST(HostNetUtil, IsoParametricBoundaryRunsCornerToCornerAndLeavesOutPoleSides)
{
    ZEMOBSplineNetDef3D collapsed = wavyNet();
    // Moves the whole first row to one point, so the side at low u has no length. That is side 3,
    // which the case using this net leaves out.
    for (ZEMOWeightPoint3D& q : collapsed.getNet().front().points())
        q.SetCoords(ZEMOPoint3D(0, 0, 7));
    // Half angle of the cone. Its radius is 1 at v = 0 and falls to 0 at v = -1 / tan(a), about
    // -1.376, which is where the cone's span begins.
    const double a = kPi / 5;
    struct Case {
        const char* name;
        Hb_BaseSurface3Handle surface;
        Hb_Span span;
        // The sides expected to yield an arc: 0 is low v, 1 high u, 2 high v and 3 low u.
        std::vector<int> sides;
    };
    // The plane keeps all four sides. The whole sphere loses 0 and 2, which shrink to its poles.
    // The second sphere starts at v = -pi / 2 but ends at 0.3, so it loses only side 0, and so
    // does the cone, which starts at its apex.
    const Case cases[] = {
        {"plane", Hb_Plane3::Make(Hb_Plane3Def(ZEMOPoint3D(1, 2, 3), ZEMOPoint3D(1, 1, 0), ZEMOPoint3D(0, 1, 2))),
         Hb_Span(Hb_Domain(-1, 2, 0), Hb_Domain(0.5, 1.5, 0)), {0, 1, 2, 3}},
        {"sphere", Hb_Ellipsoid3::Make(Hb_Ellipsoid3Def(ZEMOPoint3D(), ZEMOPoint3D(2, 0, 0), ZEMOPoint3D(0, 2, 0), ZEMOPoint3D(0, 0, 2))),
         Hb_Span(), {1, 3}},
        {"sphere seam moved by a period",
         Hb_Ellipsoid3::Make(Hb_Ellipsoid3Def(ZEMOPoint3D(), ZEMOPoint3D(2, 0, 0), ZEMOPoint3D(0, 2, 0), ZEMOPoint3D(0, 0, 2))),
         Hb_Span(Hb_Domain(1, 2, 0), Hb_Domain(-kPi / 2, 0.3, 0)), {1, 2, 3}},
        {"cone from its apex",
         Hb_Cone3::Make(Hb_Cone3Def(ZEMOEllipseDef3D(ZEMOPoint3D(), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 1, 0)), std::cos(a), std::sin(a))),
         Hb_Span(Hb_Domain(0, 2 * kPi, 0), Hb_Domain(-1 / std::tan(a), 1, 0)), {1, 2, 3}},
        {"bspline with a collapsed row", Hb_BSSurface3::Make(Hb_BSSurface3Def(collapsed)), Hb_Span(), {0, 1, 2}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.surface) << c.name;
        const Hb_BoundedSurface3 bounded(c.surface, c.span);
        std::vector<int> sides;
        // The sides are returned in step with the arcs: sides[k] names the side of arcs[k], which
        // is needed as soon as one is left out.
        const std::vector<Hb_Arc3> arcs = bounded.getRect().getBoundary(*c.surface, &sides);
        EXPECT_EQ(sides, c.sides) << c.name;
        EXPECT_EQ(bounded.getBoundary().size(), arcs.size());
        // Taken from the bounded surface and not from the case, because some cases pass a
        // default-constructed span that holds no usable limits of its own.
        const Hb_Span& s = bounded.getSpan();
        // The corners follow the boundary round, and the first is repeated at the end, so side n
        // runs from corners[n] to corners[n + 1] for side 3 as well.
        const ZEMOPoint2D corners[5] = {{s.u().low(), s.v().low()}, {s.u().high(), s.v().low()}, {s.u().high(), s.v().high()},
                                        {s.u().low(), s.v().high()}, {s.u().low(), s.v().low()}};
        for (std::size_t k = 0; k < arcs.size(); ++k) {
            const int side = sides[k];
            ASSERT_TRUE(arcs[k].isDefined()) << c.name;
            EXPECT_LT((arcs[k].startPoint() - c.surface->eval(corners[side])).Length(), 1e-9) << c.name << side;
            EXPECT_LT((arcs[k].endPoint() - c.surface->eval(corners[side + 1])).Length(), 1e-9) << c.name << side;
            // Inner points lie on the surface's iso-parametric line of the side.
            const Hb_Domain d = arcs[k].getDomain();
            for (double f : {0.25, 0.5, 0.8}) {
                const ZEMOPoint3D p = arcs[k].getCurve()->eval(d.low() + f * d.length());
                const ZEMOPoint2D uv = c.surface->invert(p);
                EXPECT_LT((c.surface->eval(uv) - p).Length(), 1e-9) << c.name << side;
                // The parameter that stays constant along the side: v on the even sides, u on the
                // odd ones.
                const double fixed = side == 0 ? s.v().low() : side == 1 ? s.u().high() : side == 2 ? s.v().high() : s.u().low();
                const double got = side % 2 == 0 ? uv.y() : uv.x();
                const Hb_Domain range = side % 2 == 0 ? c.surface->vPrincipalRange() : c.surface->uPrincipalRange();
                // Periodic directions compare modulo the period.
                double diff = got - fixed;
                // Takes away the nearest whole number of periods. If a side at u = 2 pi is
                // inverted to u = 0, diff is -2 pi, the rounded quotient is -1 and diff becomes 0.
                // On a range that isn't periodic such a difference must remain an error.
                if (range.endCondition() == Hb_Domain::HighOpen)
                    diff -= std::round(diff / range.length()) * range.length();
                EXPECT_NEAR(diff, 0.0, 1e-7) << c.name << side;
            }
        }
    }
}

} // namespace
