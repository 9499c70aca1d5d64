// Host surfaces: every kind evaluated and inverted on a grid, derivatives against finite
// differences, the exact B-spline nets sampled against the surface, poles, the IGES
// parametrisations the definitions stand for, and the services of the base surface.
#include "Hb_AnalyticSurfaces3.h"
#include "Hb_BSSurface3.h"
#include "Hb_BlendSurface3.h"
#include "Hb_DerivedSurfaces3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = Hb_Def::ZEMOPI;

// Works on its own copy, so the argument may be a temporary or a constant.
ZEMOPoint3D unit(ZEMOPoint3D v)
{
    v.Normalize();
    return v;
}

// A bicubic net over [0, 2] x [1, 3] with one rational point and an inner knot in u.
ZEMOBSplineNetDef3D wavyNet()
{
    // Nine knots in u fit five rows (5 + 3 + 1) and eight in v fit four columns (4 + 3 + 1).
    const std::vector<double> uk = {0, 0, 0, 0, 1, 2, 2, 2, 2};
    const std::vector<double> vk = {1, 1, 1, 1, 3, 3, 3, 3};
    ZEMOPolygonNetWeight3D net(5);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double z = std::sin(1.3 * i) * std::cos(0.9 * j);
            // Each row is shifted by 0.2 in y, so the parameter lines are not at right angles and
            // a mix-up of u and v derivatives shows. The one raised weight makes the net truly
            // rational.
            net[i].Add(ZEMOWeightPoint3D(ZEMOPoint3D(i, j + 0.2 * i, z), i == 2 && j == 1 ? 2.5 : 1.0));
        }
    }
    return ZEMOBSplineNetDef3D(Hb_Partition(uk, 3, false, Hb_Def::FuzzKnot), Hb_Partition(vk, 3, false, Hb_Def::FuzzKnot),
                               net);
}

// One entry of the table that the generic tests loop over. A new surface kind added to kinds() is
// thereby evaluated, inverted, differentiated, turned into a net and morphed without further test
// code.
struct Kind {
    std::string name;
    Hb_BaseSurface3Handle surface;
    Hb_Span span;             // where the grid is taken
    bool poleEdgesV = false;  // the v ends of the span are poles (parameters not unique there)
    double tolerance = 1e-8;  // of nets and derivatives: approximated kinds are looser
};

// A cubic space curve over [0, 3] off the z axis.
ZEMOBaseCurve3DHandle wavyCurve()
{
    const std::vector<double> knots = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
    ZEMOPolygonWeight3D poly;
    const double pts[6][3] = {{2, 0, 0}, {3, 0.5, 1}, {2.5, -0.5, 2}, {4, 0, 3}, {3, 1, 4}, {2, 0, 5}};
    for (const auto& q : pts)
        poly.Add(ZEMOWeightPoint3D(ZEMOPoint3D(q[0], q[1], q[2]), 1.0));
    return ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(ZEMOBSplineDef3D(Hb_Partition(knots, 3, false, Hb_Def::FuzzKnot), poly, false)));
}

// A quadratic B-spline over [0, 2] through the three control points offset by `shift`.
ZEMOBaseCurve3DHandle quadratic(const ZEMOPoint3D (&pts)[3], const ZEMOPoint3D& shift)
{
    // With a single span this is one Bezier arc. Moving all control points by shift moves the
    // curve by exactly shift at every parameter, which blendDef relies on.
    const std::vector<double> knots = {0, 0, 0, 2, 2, 2};
    ZEMOPolygonWeight3D poly;
    for (const ZEMOPoint3D& q : pts)
        poly.Add(ZEMOWeightPoint3D(q + shift, 1.0));
    return ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(ZEMOBSplineDef3D(Hb_Partition(knots, 2, false, Hb_Def::FuzzKnot), poly, false)));
}

// A rolling-ball blend of radius 1 along a bent spine: contacts one unit along y and along z.
ZEMOBlendEdgeSurfaceDef blendDef()
{
    // The three curves share these points, so at any u the contacts lie one unit from the spine in
    // perpendicular directions. The section is therefore a quarter circle of radius 1 all along.
    const ZEMOPoint3D spine[3] = {{0, 0, 0}, {2, 0.3, -0.2}, {4, 0, 0}};
    return ZEMOBlendEdgeSurfaceDef(quadratic(spine, ZEMOPoint3D()), quadratic(spine, ZEMOPoint3D(0, 1, 0)),
                                   quadratic(spine, ZEMOPoint3D(0, 0, 1)));
}

Hb_Span span(double u0, double u1, double v0, double v1)
{
    return Hb_Span(Hb_Domain(u0, u1, Hb_Def::FuzzKnot), Hb_Domain(v0, v1, Hb_Def::FuzzKnot));
}

// Builds new surfaces at each call. Centres lie off the origin and several axes are tilted or not
// of unit length, so that a forgotten translation or normalisation shows up. Spans are chosen per
// kind to stay where inversion has one answer.
std::vector<Kind> kinds()
{
    const ZEMOPoint3D c(1, -2, 0.5);
    const ZEMOPoint3D x = unit(ZEMOPoint3D(1, 1, 0));
    const ZEMOPoint3D n = unit(ZEMOPoint3D(0, 0, -1));
    // With n pointing down, n x X runs clockwise seen from above: X is (1, 1, 0) and the minor
    // axis (1, -1, 0), both over sqrt(2).
    const ZEMOPoint3D minor = n.VectorProduct(x);
    std::vector<Kind> out;
    out.push_back({"plane", Hb_Plane3::Make(Hb_Plane3Def(c, ZEMOPoint3D(2, 0, 1), ZEMOPoint3D(0, 3, 0.5))), span(-2, 3, -1, 2)});
    // Cosine 1 and sine 0 of the half angle turn the cone definition into a cylinder.
    out.push_back({"cylinder", Hb_Cone3::Make(Hb_Cone3Def(ZEMOEllipseDef3D(c, x * 2.0, minor * 2.0), 1.0, 0.0)),
                   span(0, 2 * kPi, -3, 4)});
    const double a = kPi / 6;
    out.push_back({"cone", Hb_Cone3::Make(Hb_Cone3Def(ZEMOEllipseDef3D(c, x * 1.5, minor * 1.5), std::cos(a), std::sin(a))),
                   span(0, 2 * kPi, -2, 3)});
    out.push_back({"elliptic cone",
                   Hb_Cone3::Make(Hb_Cone3Def(ZEMOEllipseDef3D(c, x * 2.0, minor * 1.0), std::cos(a), std::sin(a), 2.0)),
                   span(0, 2 * kPi, -0.5, 1)});
    // The factor -3 turns X x Z round into Z x X, which makes the three axes right-handed. The v
    // range runs from pole to pole.
    out.push_back({"sphere",
                   Hb_Ellipsoid3::Make(Hb_Ellipsoid3Def(c, x * 3.0, x.VectorProduct(ZEMOPoint3D(0, 0, 1)) * -3.0,
                                                        ZEMOPoint3D(0, 0, 3))),
                   span(0, 2 * kPi, -kPi / 2, kPi / 2), true});
    // The semi-axes are 3, 2 and 1. The span stops at 1.2, short of the poles at half pi.
    out.push_back({"ellipsoid",
                   Hb_Ellipsoid3::Make(Hb_Ellipsoid3Def(c, ZEMOPoint3D(3, 0, 0), ZEMOPoint3D(0, 2, 0), ZEMOPoint3D(0, 0, 1))),
                   span(0, 2 * kPi, -1.2, 1.2)});
    out.push_back({"torus", Hb_Torus3::Make(Hb_Torus3Def(c, ZEMOPoint3D(0, 1, 1), ZEMOPoint3D(3, 0, 0), 1.0, true)),
                   span(0, 2 * kPi, 0, 2 * kPi)});
    // The distance from the axis is -2 + 3 cos v here, which reaches zero at cos v = 2/3, v about
    // 0.841. The span stops at 0.8, before the surface closes on its axis.
    out.push_back({"negative torus", Hb_Torus3::Make(Hb_Torus3Def(c, ZEMOPoint3D(0, 0, 2), ZEMOPoint3D(0, 2, 0), 3.0, false)),
                   span(0, 2 * kPi, -0.8, 0.8)});
    out.push_back({"bspline", Hb_BSSurface3::Make(Hb_BSSurface3Def(wavyNet())), span(0, 2, 1, 3)});
    out.push_back({"spun spline",
                   Hb_SpunSurface3::Make(Hb_SpunSurface3Def(wavyCurve(), c, ZEMOPoint3D(0, 0, 2), Hb_Domain(0, 3, Hb_Def::FuzzKnot))),
                   span(0, 3, 0, 2 * kPi)});
    // A circle of radius 1 whose centre is 4 from the axis: spinning it gives a torus, which here
    // is reached through the curve-based kind.
    out.push_back({"spun circle",
                   Hb_SpunSurface3::Make(Hb_SpunSurface3Def(
                       ZEMOEllipse3D::Make(ZEMOEllipseDef3D(ZEMOPoint3D(4, 0, 0), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 0, 1))),
                       ZEMOPoint3D(), ZEMOPoint3D(0, 0, 1), Hb_Domain(0, 2 * kPi, Hb_Def::FuzzKnot))),
                   span(0, 2 * kPi, 0, 2 * kPi)});
    out.push_back({"swept spline", Hb_SweptSurface3::Make(Hb_SweptSurface3Def(wavyCurve(), unit(ZEMOPoint3D(1, 2, -0.5)))),
                   span(0, 3, -1, 2)});
    // The sweep vector is not of unit length, and v counts multiples of it rather than distance.
    out.push_back({"swept ellipse",
                   Hb_SweptSurface3::Make(Hb_SweptSurface3Def(
                       ZEMOEllipse3D::Make(ZEMOEllipseDef3D(c, ZEMOPoint3D(2, 0, 0), ZEMOPoint3D(0, 1, 0))), ZEMOPoint3D(0, 0.5, 2))),
                   span(0, 2 * kPi, -1, 1)});
    const Hb_BaseSurface3Handle torus = Hb_Torus3::Make(Hb_Torus3Def(c, ZEMOPoint3D(0, 0, 1), ZEMOPoint3D(3, 0, 0), 1.0, true));
    // The net of an offset is approximated, so 2e-5 replaces the default 1e-8.
    out.push_back({"offset torus", Hb_OffsetSurface3::Make(Hb_OffsetSurface3Def(torus, 0.3)), span(0, 2 * kPi, 0, 2 * kPi),
                   false, 2e-5});
    out.push_back({"offset bspline", Hb_OffsetSurface3::Make(Hb_OffsetSurface3Def(Hb_BSSurface3::Make(Hb_BSSurface3Def(wavyNet())), -0.2)),
                   span(0.2, 1.8, 1.2, 2.8), false, 2e-5});
    // u follows the spine and stops short of its ends; v runs over the whole section from one
    // contact to the other.
    out.push_back({"blend", Hb_BlendEdgeSurface3::Make(blendDef()), span(0.1, 1.9, 0, 1), false, 2e-5});
    return out;
}

// Takes the middle of cell i out of n: for n = 9 the first value lies 1/18 of the length in and
// the last 17/18. The ends are not hit, which keeps the grids off poles and seams at the limits of
// the spans.
double gridParam(const Hb_Domain& d, int i, int n)
{
    return d.low() + d.length() * (i + 0.5) / n;
}

// Points are compared, not parameters: two parameter pairs can name the same point, and a correct
// inversion may return either.
TEST(HostSurfaces, EvalThenInvertGivesThePointBack)
{
    for (const Kind& k : kinds()) {
        ASSERT_TRUE(k.surface) << k.name;
        EXPECT_TRUE(k.surface->isDefined()) << k.name;
        const int n = 9;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const ZEMOPoint2D uv(gridParam(k.span.u(), i, n), gridParam(k.span.v(), j, n));
                const ZEMOPoint3D p = k.surface->eval(uv);
                Hb_Flat3 f;
                // invert also fills the frame at the nearest point found, so the frame's point has
                // to agree with the input as well.
                const ZEMOPoint2D back = k.surface->invert(p, &f);
                EXPECT_LT((k.surface->eval(back) - p).Length(), 1e-9) << k.name << " at " << uv.x() << ", " << uv.y();
                EXPECT_LT((f.point() - p).Length(), 1e-9) << k.name;
                // Off the surface along the normal the nearest point stays the same.
                Hb_Flat3 g;
                k.surface->eval(uv, &g);
                // eval may take another path when a frame is asked for; both paths must give the
                // same point.
                EXPECT_LT((g.point() - p).Length(), 1e-12) << k.name << ": the point alone and with its frame";
                // The offset has to stay smaller than the radius of curvature on the side it goes
                // to, otherwise another part of the surface could be nearer. A larger step would
                // break this check for sharply curved kinds.
                const ZEMOPoint2D off = k.surface->invert(p + g.normal() * 0.05);
                EXPECT_LT((k.surface->eval(off) - p).Length(), 1e-7) << k.name << " off at " << uv.x() << ", " << uv.y();
            }
        }
    }
}

// The derivatives in the frame are checked against central differences of eval alone, so an error
// in the derivative formulas cannot hide behind itself.
TEST(HostSurfaces, DerivativesMatchFiniteDifferencesAndTheNormalIsTheirCrossProduct)
{
    // A larger step adds truncation error, which grows with h squared; a smaller one adds
    // rounding, which grows with 1 / h.
    const double h = 1e-6;
    for (const Kind& k : kinds()) {
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 5; ++j) {
                const ZEMOPoint2D uv(gridParam(k.span.u(), i, 5), gridParam(k.span.v(), j, 5));
                Hb_Flat3 f;
                k.surface->eval(uv, &f);
                const ZEMOPoint3D du = (k.surface->eval(ZEMOPoint2D(uv.x() + h, uv.y())) -
                                        k.surface->eval(ZEMOPoint2D(uv.x() - h, uv.y()))) * (0.5 / h);
                const ZEMOPoint3D dv = (k.surface->eval(ZEMOPoint2D(uv.x(), uv.y() + h)) -
                                        k.surface->eval(ZEMOPoint2D(uv.x(), uv.y() - h))) * (0.5 / h);
                // The limit is relative for long derivatives and absolute for those shorter than
                // 1, where a relative one would be too strict.
                const double tol = std::max(1e-6, k.tolerance);
                EXPECT_LT((f.du() - du).Length(), tol * std::max(1.0, du.Length())) << k.name;
                EXPECT_LT((f.dv() - dv).Length(), tol * std::max(1.0, dv.Length())) << k.name;
                // The order du x dv also fixes the side the normal points to. Kinds with the
                // looser tolerance are held to 1e-4, the others to rounding.
                EXPECT_LT((f.normal() - unit(f.du().VectorProduct(f.dv()))).Length(), k.tolerance > 1e-8 ? 1e-4 : 1e-12) << k.name;
            }
        }
    }
}

// A net need not share the surface's parameters: a rational circle does not run by angle. Each
// point is therefore inverted on the other surface and the distance measured there, in both
// directions, so that the net neither leaves the surface nor misses a part of it.
TEST(HostSurfaces, BSplineNetsHaveTheSurfacesPointSet)
{
    for (const Kind& k : kinds()) {
        // The partial span runs from 0.1875 to 0.8125 of the length in u and to 0.9375 in v, so
        // that cutting is tested apart from the full range, unevenly in the two directions.
        const Hb_Span sub(Hb_Domain(gridParam(k.span.u(), 1, 8), gridParam(k.span.u(), 6, 8), Hb_Def::FuzzKnot),
                          Hb_Domain(gridParam(k.span.v(), 1, 8), gridParam(k.span.v(), 7, 8), Hb_Def::FuzzKnot));
        for (const Hb_Span& s : {k.span, sub}) {
            const ZEMOBSplineNetDef3D net = k.surface->bspline(s);
            ASSERT_TRUE(net.isValid()) << k.name;
            const Hb_BaseSurface3Handle ns = Hb_BSSurface3::Make(Hb_BSSurface3Def(net));
            // The net's own range, which may differ from the span asked for.
            const Hb_Span ownSpan = net.span();
            const int n = 7;
            for (int i = 0; i <= n; ++i) {
                for (int j = 0; j <= n; ++j) {
                    // Net points lie on the surface...
                    const ZEMOPoint3D q = net.eval(ownSpan.u().low() + ownSpan.u().length() * i / n,
                                                   ownSpan.v().low() + ownSpan.v().length() * j / n);
                    EXPECT_LT((k.surface->eval(k.surface->invert(q)) - q).Length(), k.tolerance) << k.name;
                    // ...and surface points over the span lie on the net.
                    const ZEMOPoint3D p = k.surface->eval(ZEMOPoint2D(s.u().low() + s.u().length() * i / n,
                                                                      s.v().low() + s.v().length() * j / n));
                    EXPECT_LT((ns->eval(ns->invert(p)) - p).Length(), k.tolerance) << k.name;
                }
            }
            // Corners meet.
            EXPECT_LT((net.eval(ownSpan.u().low(), ownSpan.v().low()) - k.surface->eval(ZEMOPoint2D(s.u().low(), s.v().low()))).Length(), 1e-9)
                << k.name;
            // Two opposite corners must match at matching ends. This catches a net that runs
            // backwards in both directions, which the inversion checks above cannot see.
            EXPECT_LT((net.eval(ownSpan.u().high(), ownSpan.v().high()) - k.surface->eval(ZEMOPoint2D(s.u().high(), s.v().high()))).Length(), 1e-9)
                << k.name;
            ZEMOBox3D box;
            // Code 0 means success.
            EXPECT_EQ(k.surface->GetBoundingBox(s, box).code(), 0);
            // The middle of the span is a cheap sign that the box belongs to this span and not to
            // another.
            EXPECT_TRUE(box.Contains(k.surface->eval(ZEMOPoint2D(s.u().mid(), s.v().mid())), 1e-9)) << k.name;
        }
    }
}

// A pole is a constant parameter line that shrinks to a point. The count is checked first, then
// each reported line is walked to see that it stays at the reported point.
TEST(HostSurfaces, PolesAreCollapsedParameterLines)
{
    struct PoleCase {
        const char* name;
        Hb_BaseSurface3Handle surface;
        int count;
    };
    const ZEMOPoint3D c(0, 0, 1);
    const double a = kPi / 5;
    ZEMOBSplineNetDef3D collapsed = wavyNet();
    // Gives all points of the first row the same place and keeps their weights, so the line at the
    // low end of u collapses.
    for (ZEMOWeightPoint3D& q : collapsed.getNet().front().points())
        q.SetCoords(ZEMOPoint3D(0, 0, 7));
    // For a torus with radii R and r the poles lie where R + r cos v is zero, or -R + r cos v when
    // the last flag is false. R = r = 2 gives v = pi alone, one pole. R = 1, r = 2 gives cos v =
    // -1/2 with the flag set and +1/2 without, two poles each. R = 3, r = 1 gives none.
    const PoleCase cases[] = {
        {"plane", Hb_Plane3::Make(Hb_Plane3Def()), 0},
        {"cylinder", Hb_Cone3::Make(Hb_Cone3Def(ZEMOEllipseDef3D(c, ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 1, 0)), 1, 0)), 0},
        {"cone apex", Hb_Cone3::Make(Hb_Cone3Def(ZEMOEllipseDef3D(c, ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 1, 0)), std::cos(a), std::sin(a))), 1},
        {"sphere", Hb_Ellipsoid3::Make(Hb_Ellipsoid3Def(c, ZEMOPoint3D(2, 0, 0), ZEMOPoint3D(0, 2, 0), ZEMOPoint3D(0, 0, 2))), 2},
        {"ring torus", Hb_Torus3::Make(Hb_Torus3Def(c, ZEMOPoint3D(0, 0, 1), ZEMOPoint3D(3, 0, 0), 1, true)), 0},
        {"horn torus", Hb_Torus3::Make(Hb_Torus3Def(c, ZEMOPoint3D(0, 0, 1), ZEMOPoint3D(2, 0, 0), 2, true)), 1},
        {"lemon torus", Hb_Torus3::Make(Hb_Torus3Def(c, ZEMOPoint3D(0, 0, 1), ZEMOPoint3D(1, 0, 0), 2, false)), 2},
        {"apple torus", Hb_Torus3::Make(Hb_Torus3Def(c, ZEMOPoint3D(0, 0, 1), ZEMOPoint3D(1, 0, 0), 2, true)), 2},
        {"bspline row", Hb_BSSurface3::Make(Hb_BSSurface3Def(collapsed)), 1},
    };
    for (const PoleCase& pc : cases) {
        ASSERT_TRUE(pc.surface) << pc.name;
        const ZEMODynamicArray<Hb_SurfacePole> poles = pc.surface->getPoles();
        ASSERT_EQ(poles.Count(), pc.count) << pc.name;
        for (int i = 0; i < poles.Count(); ++i) {
            const Hb_SurfacePole& pole = poles[i];
            // A pole at a fixed v is walked along u and the other way round. The cone's unbounded
            // direction is not needed, as its pole is at a fixed v.
            const Hb_Domain other = pole.isV() ? pc.surface->uPrincipalRange() : pc.surface->vPrincipalRange();
            // Five steps, both ends of the range included.
            for (int s = 0; s <= 4; ++s) {
                const double t = other.low() + other.length() * s / 4;
                const ZEMOPoint2D uv = pole.isV() ? ZEMOPoint2D(t, pole.param()) : ZEMOPoint2D(pole.param(), t);
                EXPECT_LT((pc.surface->eval(uv) - pole.point()).Length(), 1e-9) << pc.name;
            }
        }
    }
}

// The definitions that IGES 192 to 198 make, against the IGES parametrisations computed here:
// 192 L + r(cos u X + sin u Y) + v A; 194 L + (r + v tan α)(cos u X + sin u Y) + v A;
// 196 C + r cos v (cos u X + sin u Y) + r sin v Z; 198 C + (R + r cos v)(cos u X + sin u Y) + r sin v A.
TEST(HostSurfaces, DefinitionsDescribeTheIgesSurfacesWithTheirParameters)
{
    const ZEMOPoint3D l(1, 2, 3);
    const ZEMOPoint3D axis = unit(ZEMOPoint3D(1, -1, 2));
    const ZEMOPoint3D x = unit(ZEMOPoint3D(1, 1, 0));
    // X, y and the axis are right-handed, so u turns from X towards y about the IGES axis.
    const ZEMOPoint3D y = axis.VectorProduct(x);
    const double r = 2.5;
    // The cylinder and cone are built on the reversed axis n with minor axis n x X.
    const ZEMOPoint3D n = -axis;
    // n x X equals -y, so the definition's ellipse runs the other way round. The formulas below
    // still expect u towards +y and v along +axis, which means that the cone kind measures both
    // against the reversed normal.
    const ZEMOEllipseDef3D base(l, x * r, n.VectorProduct(x) * r);
    const double alpha = 0.4;
    const Hb_Cone3 cylinder(Hb_Cone3Def(base, 1.0, 0.0, 1.0));
    const Hb_Cone3 cone(Hb_Cone3Def(base, std::cos(alpha), std::sin(alpha), 1.0));
    const Hb_Ellipsoid3 sphere(Hb_Ellipsoid3Def(l, x * r, y * r, axis * r));
    const Hb_Torus3 torus(Hb_Torus3Def(l, axis, x * 4.0, 1.5, true));
    // The false flag selects the other branch, whose distance from the axis is -4 + 1.5 cos v.
    const Hb_Torus3 negative(Hb_Torus3Def(l, axis, x * 4.0, 1.5, false));
    for (double u : {0.0, 0.7, 2.0, 4.4}) {
        for (double v : {-1.3, 0.0, 0.9}) {
            // The unit vector from the axis outwards at angle u.
            const ZEMOPoint3D e = x * std::cos(u) + y * std::sin(u);
            EXPECT_LT((cylinder.eval(ZEMOPoint2D(u, v)) - (l + e * r + axis * v)).Length(), 1e-12);
            // The lowest v still leaves a positive radius: 2.5 - 1.3 * 0.423 is about 1.95, so the
            // samples stay on one side of the apex.
            EXPECT_LT((cone.eval(ZEMOPoint2D(u, v)) - (l + e * (r + v * std::tan(alpha)) + axis * v)).Length(), 1e-12);
            EXPECT_LT((sphere.eval(ZEMOPoint2D(u, v)) - (l + e * (r * std::cos(v)) + axis * (r * std::sin(v)))).Length(), 1e-12);
            EXPECT_LT((torus.eval(ZEMOPoint2D(u, v)) - (l + e * (4.0 + 1.5 * std::cos(v)) + axis * (1.5 * std::sin(v)))).Length(), 1e-12);
            // The factor of e is negative: at v = 0 it is -2.5, so the point lies across the axis
            // from the direction u.
            EXPECT_LT((negative.eval(ZEMOPoint2D(u, v)) - (l + e * (-4.0 + 1.5 * std::cos(v)) + axis * (1.5 * std::sin(v)))).Length(), 1e-12);
            // The IGES parameters come back from inversion (angles in [0, 2π)).
            const ZEMOPoint2D back = cone.invert(l + e * (r + v * std::tan(alpha)) + axis * v);
            // 4.4 is above pi, so an angle returned in (-pi, pi] would fail; so would a result
            // just under 2 pi for u = 0.
            EXPECT_NEAR(back.x(), u, 1e-12);
            EXPECT_NEAR(back.y(), v, 1e-12);
        }
    }
    // A 194 whose location is the apex: the base circle of radius sin α at distance cos α along
    // the IGES axis; its IGES v is v + cos α.
    const double ca = std::cos(alpha), sa = std::sin(alpha);
    // Traced for w = 2: v is 2 - 0.921 = 1.079, and the radius 0.389 + 1.079 * 0.423 comes to
    // 0.846, which is 2 tan(alpha) as the IGES form asks.
    const Hb_Cone3 apexCone(Hb_Cone3Def(ZEMOEllipseDef3D(l + axis * ca, x * sa, n.VectorProduct(x) * sa), ca, sa, 1.0));
    for (double u : {0.3, 2.5}) {
        // w = 0 is the apex itself, where the radius vanishes.
        for (double w : {0.0, 0.5, 2.0}) {
            const ZEMOPoint3D e = x * std::cos(u) + y * std::sin(u);
            EXPECT_LT((apexCone.eval(ZEMOPoint2D(u, w - ca)) - (l + e * (w * std::tan(alpha)) + axis * w)).Length(), 1e-12);
        }
    }
    EXPECT_LT((apexCone.getDef().getApex() - l).Length(), 1e-12);
    // The outward normal of the cylinder for the IGES parametrisation.
    Hb_Flat3 f;
    cylinder.eval(ZEMOPoint2D(0.0, 0.0), &f);
    // At u = 0 the u direction is y and the v direction the axis, and y x axis is X, pointing away
    // from the axis.
    EXPECT_LT((f.normal() - x).Length(), 1e-12);
    Hb_SurfaceType3Callback kind;
    // The one recorder is used for all three surfaces; each traverse overwrites the type of the
    // previous one.
    cylinder.traverse(&kind);
    EXPECT_EQ(kind.getType(), Hb_SurfaceType3::Cylinder);
    cone.traverse(&kind);
    EXPECT_EQ(kind.getType(), Hb_SurfaceType3::Cone);
    sphere.traverse(&kind);
    // An ellipsoid with three equal semi-axes is reported as a sphere.
    EXPECT_EQ(kind.getType(), Hb_SurfaceType3::Sphere);
    // Type 0 goes with the true flag, type 1 with the false one.
    EXPECT_EQ(torus.getDef().type(), 0);
    EXPECT_EQ(negative.getDef().type(), 1);
    // The apex lies r / tan(alpha), about 5.9, behind the base circle, where the radius has shrunk
    // to zero.
    EXPECT_LT((cone.getDef().getApex() - (l - axis * (r / std::tan(alpha)))).Length(), 1e-12);
}

// Make answers a degenerate definition with an empty handle, so callers have to test the result
// before use. The second half constructs the object directly, where that check does not stand in
// the way.
TEST(HostSurfaces, DegenerateDefinitionsMakeNoSurfaceAndNeverDivideByZero)
{
    const ZEMOEllipseDef3D base(ZEMOPoint3D(), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 1, 0));
    // With cosine 0 the cone opens flat and the tangent of its half angle has no value.
    EXPECT_FALSE(Hb_Cone3::Make(Hb_Cone3Def(base, 0.0, 1.0)));
    EXPECT_FALSE(Hb_Cone3::Make(Hb_Cone3Def(ZEMOEllipseDef3D(), 1.0, 0.0)));
    // The two directions are parallel and span no plane.
    EXPECT_FALSE(Hb_Plane3::Make(Hb_Plane3Def(ZEMOPoint3D(), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(2, 0, 0))));
    // A zero semi-axis flattens the ellipsoid.
    EXPECT_FALSE(Hb_Ellipsoid3::Make(Hb_Ellipsoid3Def(ZEMOPoint3D(), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 1, 0), ZEMOPoint3D())));
    // This torus has no axis direction; the next one has its major direction along the axis.
    EXPECT_FALSE(Hb_Torus3::Make(Hb_Torus3Def(ZEMOPoint3D(), ZEMOPoint3D(), ZEMOPoint3D(1, 0, 0), 1, true)));
    EXPECT_FALSE(Hb_Torus3::Make(Hb_Torus3Def(ZEMOPoint3D(), ZEMOPoint3D(0, 0, 1), ZEMOPoint3D(0, 0, 3), 1, true)));
    EXPECT_FALSE(Hb_BSSurface3::Make(Hb_BSSurface3Def()));
    // A cone held directly over a zero cosine or radius still evaluates to finite points.
    for (const Hb_Cone3Def& def : {Hb_Cone3Def(base, 0.0, 1.0), Hb_Cone3Def(ZEMOEllipseDef3D(), 0.5, 0.5)}) {
        // Point, derivative, normal and inverse all have to come out finite, so each division by
        // the cosine or the radius needs its own guard.
        const Hb_Cone3 cone(def);
        Hb_Flat3 f;
        const ZEMOPoint3D p = cone.eval(ZEMOPoint2D(1.0, 2.0), &f);
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(f.du().y()) && std::isfinite(f.normal().z()));
        const ZEMOPoint2D uv = cone.invert(ZEMOPoint3D(1, 2, 3));
        EXPECT_TRUE(std::isfinite(uv.x()) && std::isfinite(uv.y()));
        // Without a usable cosine or radius there is no apex to report.
        EXPECT_EQ(cone.getPoles().Count(), 0);
    }
}

TEST(HostSurfaces, MorphsMoveThePointSet)
{
    // A quarter turn about z with scale 2 and a translation. The mirror below turns handedness
    // over, which a rotation cannot test.
    const ZEMOMorph3D rotate(ZEMOAffine3D(ZEMOPoint3D(0, -1, 0), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 0, 1)), ZEMOPoint3D(5, 0, -1), 2.0);
    const ZEMOMorph3D mirror(ZEMOAffine3D(ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 1, 0), ZEMOPoint3D(0, 0, -1)), ZEMOPoint3D(0, 3, 0), 1.0);
    for (const ZEMOMorph3D& m : {rotate, mirror}) {
        for (const Kind& k : kinds()) {
            // apply changes the surface in place, so the clone is moved and the original stays to
            // compute the expected image.
            Hb_BaseSurface3Handle moved = k.surface->clone();
            ASSERT_TRUE(moved) << k.name;
            moved->apply(m);
            for (int i = 0; i < 4; ++i) {
                // Four samples along the diagonal, u rising while v falls.
                const ZEMOPoint2D uv(gridParam(k.span.u(), i, 4), gridParam(k.span.v(), 3 - i, 4));
                const ZEMOPoint3D image = m.Apply(k.surface->eval(uv));
                // Going through invert leaves a kind free to carry other parameters after the
                // morph, as long as the points are right.
                EXPECT_LT((moved->eval(moved->invert(image)) - image).Length(), 1e-8) << k.name;
                // Plane, sphere, ellipsoid and B-spline keep every parameter; so does a cone
                // under a reflection.
                if (k.name == "plane" || k.name == "sphere" || k.name == "ellipsoid" || k.name == "bspline" ||
                    (k.name == "cone" && &m == &mirror)) {
                    EXPECT_LT((moved->eval(uv) - image).Length(), 1e-9) << k.name;
                }
            }
        }
    }
}

} // namespace

namespace {

// A surface that gives only what every kind must give: the base class answers the rest.
class WrappedSurface : public Hb_BaseSurface3 {
public:
    explicit WrappedSurface(const Hb_BaseSurface3Handle& inner) : m_inner(inner) {}
    ZEMOPoint3D eval(const ZEMOPoint2D& uv, Hb_Flat3* frame) const override { return m_inner->eval(uv, frame); }
    ZEMOPoint2D invert(const ZEMOPoint3D& p, Hb_Flat3* frame) const override { return m_inner->invert(p, frame); }
    Hb_Domain uPrincipalRange() const override { return m_inner->uPrincipalRange(); }
    Hb_Domain vPrincipalRange() const override { return m_inner->vPrincipalRange(); }
    // Does nothing, because the inner surface is shared with the test and must not move.
    void apply(const ZEMOMorph3D&) override {}

private:
    Hb_BaseSurface3Handle m_inner;
};

// Has slots for two kinds; a cone ends in the default slot, as tested further down. The default
// slot leaves forward as it was, so forward says something only after a plane or B-spline.
struct KindRecorder : Hb_SurfaceCallback3 {
    std::string seen;
    bool forward = false;
    void doCallback(const Hb_Plane3Def&, bool f) override { seen = "plane", forward = f; }
    void doCallback(const Hb_BSSurface3Def&, bool f) override { seen = "bspline", forward = f; }
    void doDefaultCallback() override { seen = "default"; }
};

TEST(HostSurfaces, BaseServicesWorkThroughEvalAndInvert)
{
    const Hb_BaseSurface3Handle torus =
        Hb_Torus3::Make(Hb_Torus3Def(ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 0, 1), ZEMOPoint3D(2, 0, 0), 0.5, true));
    // The handle takes the new object over. The torus stays available on its own as the exact
    // reference for the wrapper's answers.
    const Hb_BaseSurface3Handle wrapped(new WrappedSurface(torus));
    EXPECT_TRUE(wrapped->isForward());
    EXPECT_TRUE(wrapped->isDefined());
    EXPECT_FALSE(wrapped->isAnalytic());
    EXPECT_EQ(wrapped->getPoles().Count(), 0);
    // An identifier stays the same between calls, yet the wrapper does not pass on that of the
    // surface it wraps.
    EXPECT_EQ(wrapped->GetPersistentIdentifier(), wrapped->GetPersistentIdentifier());
    EXPECT_NE(wrapped->GetPersistentIdentifier(), torus->GetPersistentIdentifier());

    // The approximating net reports its deviation, keeps it and shares the parameters.
    Hb_SurfApproxInfoHandle info;
    const Hb_Span quarter = span(0, kPi / 2, 0, kPi);
    const ZEMOBSplineNetDef3D net = wrapped->bspline(quarter, nullptr, &info);
    ASSERT_TRUE(info && net.isValid());
    // The deviation the net reports is tested here, and the loops below measure it independently.
    EXPECT_LT(info->error(), 1e-5);
    for (double u : {0.1, 0.7, 1.5})
        for (double v : {0.2, 1.9, 3.0})
            EXPECT_LT((net.eval(u, v) - torus->eval(ZEMOPoint2D(u, v))).Length(), 1e-5);
    // A wider tolerance must give a smaller net in u, which shows that the request is used and not
    // just accepted.
    const Hb_ApproxInfo coarse(1e-3);
    EXPECT_LT(wrapped->bspline(quarter, &coarse, &info).uCount(), net.uCount());
    EXPECT_LT(info->error(), 1e-3);

    // The box holds the surface (the torus's exact box is [1-2.5, 1+2.5] x [-2.5, 2.5] x [-.5, .5]).
    ZEMOBox3D box;
    // An empty span stands for the whole surface: the box reaches x = 1 + 2 + 0.5 = 3.5.
    EXPECT_EQ(wrapped->GetBoundingBox(Hb_Span(), box).code(), 0);
    EXPECT_NEAR(box.GetMax().x(), 3.5, 1e-3);
    EXPECT_NEAR(box.GetMin().z(), -0.5, 1e-3);

    // clone gives a B-spline surface of the same points.
    const Hb_BaseSurface3Handle copy = wrapped->clone();
    // The base class cannot know how to copy a derived kind, so its clone is the approximating
    // net, and points agree to 1e-5, not to rounding.
    ASSERT_TRUE(copy);
    Hb_SurfaceType3Callback kind;
    copy->traverse(&kind);
    EXPECT_EQ(kind.getType(), Hb_SurfaceType3::BSpline);
    wrapped->traverse(&kind);
    // The recorder held BSpline before, so Unknown shows that the default slot really overwrote
    // it.
    EXPECT_EQ(kind.getType(), Hb_SurfaceType3::Unknown);
    const ZEMOPoint3D p = torus->eval(ZEMOPoint2D(2.0, 1.0));
    EXPECT_LT((copy->eval(copy->invert(p)) - p).Length(), 1e-5);

    // Newton from a nearby seed, and snapping onto the ends of the principal ranges.
    const ZEMOPoint2D uv = wrapped->invertNewton(p + ZEMOPoint3D(0, 0, 0.01), ZEMOPoint2D(2.2, 0.8), Hb_Span(torus->uPrincipalRange(), torus->vPrincipalRange()));
    // The answer is compared with the torus's own inversion of the same lifted point.
    EXPECT_LT((wrapped->eval(uv) - torus->eval(torus->invert(p + ZEMOPoint3D(0, 0, 0.01)))).Length(), 1e-9);
    ZEMOPoint2D snapped;
    // At u = 1e-8 the point is about 2.3e-8 from the seam, well within 1e-6, so u has to come back
    // as exactly 0.
    EXPECT_TRUE(wrapped->snapToPoint(torus->eval(ZEMOPoint2D(1e-8, 1.0)), snapped, 1e-6));
    EXPECT_EQ(snapped.x(), 0.0);
    // A point on the axis, 3 above the centre, is about 3.1 from the surface and is refused.
    EXPECT_FALSE(wrapped->snapToPoint(ZEMOPoint3D(1, 0, 3), snapped, 1e-6));
}

TEST(HostSurfaces, MappedSurfacesCarryTheChainRuleTheSwapAndTheSense)
{
    const Hb_BaseSurface3Handle base = Hb_BSSurface3::Make(Hb_BSSurface3Def(wavyNet()));
    struct MapCase {
        const char* name;
        // The flag tells whether a map belongs to u. First true and second false keep the order;
        // first false and second true swap the parameters.
        Hb_LinMapExt first, second;
        bool sense;
    };
    const MapCase cases[] = {
        {"identity", Hb_LinMapExt(Hb_LinMap(), true), Hb_LinMapExt(Hb_LinMap(), false), true},
        {"scaled", Hb_LinMapExt(Hb_LinMap(2.0, -1.0), true), Hb_LinMapExt(Hb_LinMap(-0.5, 3.0), false), true},
        {"swapped", Hb_LinMapExt(Hb_LinMap(0.5, 0.2), false), Hb_LinMapExt(Hb_LinMap(1.5, -0.3), true), true},
        {"reversed", Hb_LinMapExt(Hb_LinMap(), true), Hb_LinMapExt(Hb_LinMap(), false), false},
        {"swapped and reversed", Hb_LinMapExt(Hb_LinMap(0.5, 0.2), false), Hb_LinMapExt(Hb_LinMap(1.5, -0.3), true), false},
    };
    for (const MapCase& mc : cases) {
        const Hb_Surface3 s(base, mc.first, mc.second, mc.sense);
        // The range of the base carried back through the map. Both cases with mixed signs need its
        // ends put in order, or the span would be empty.
        const Hb_Span ps = s.principalSpan();
        ASSERT_FALSE(ps.isEmpty()) << mc.name;
        const double h = 1e-6;
        for (double a : {0.3, 0.6}) {
            for (double b : {0.25, 0.8}) {
                const ZEMOPoint2D uv(ps.u().low() + a * ps.u().length(), ps.v().low() + b * ps.v().length());
                Hb_Flat3 f;
                const ZEMOPoint3D p = s.eval(uv, &f);
                // The mapped surface adds nothing of its own to the point: it is the base at the
                // mapped parameters.
                EXPECT_LT((p - base->eval(s.getMap().apply(uv))).Length(), 1e-14) << mc.name;
                const ZEMOPoint3D du = (s.eval(ZEMOPoint2D(uv.x() + h, uv.y())) - s.eval(ZEMOPoint2D(uv.x() - h, uv.y()))) * (0.5 / h);
                const ZEMOPoint3D dv = (s.eval(ZEMOPoint2D(uv.x(), uv.y() + h)) - s.eval(ZEMOPoint2D(uv.x(), uv.y() - h))) * (0.5 / h);
                // By the chain rule each derivative is scaled by its map's slope, and a swap also
                // exchanges du and dv.
                EXPECT_LT((f.du() - du).Length(), 1e-6) << mc.name;
                EXPECT_LT((f.dv() - dv).Length(), 1e-6) << mc.name;
                Hb_Flat3 g;
                base->eval(s.getMap().apply(uv), &g);
                // A swap turns the normal over as a false sense does; a reversing scale does not.
                const bool turned = mc.sense != s.getMap().isForward();
                EXPECT_LT((f.normal() - (turned ? -g.normal() : g.normal())).Length(), 1e-14) << mc.name;
                const ZEMOPoint2D back = s.invert(p);
                // The maps are one to one, so here the parameters themselves must return, not just
                // the point.
                EXPECT_NEAR(back.x(), uv.x(), 1e-9) << mc.name;
                EXPECT_NEAR(back.y(), uv.y(), 1e-9) << mc.name;
            }
        }
        KindRecorder rec;
        s.traverse(&rec);
        EXPECT_EQ(rec.seen, "bspline");
        // The forward argument describes the base definition. Sense and map of the mapped surface
        // reach the visitor through getSense and getMap instead.
        EXPECT_TRUE(rec.forward);
        EXPECT_EQ(rec.getSense(), mc.sense);
        EXPECT_EQ(rec.getMap().isForward(), mc.first.isU()) << mc.name;
    }
    KindRecorder rec;
    Hb_Plane3(Hb_Plane3Def()).traverse(&rec);
    EXPECT_EQ(rec.seen, "plane");
    // Passing the same recorder on shows that the default slot replaces the earlier "plane".
    Hb_Cone3(Hb_Cone3Def()).traverse(&rec);
    EXPECT_EQ(rec.seen, "default");
}

TEST(HostSurfaces, CurveSurfacesKeepTheirCurvesParameters)
{
    // A spun line: the generatrix parameter and the angle; an empty curve makes no surface.
    const ZEMOBaseCurve3DHandle line = ZEMOLine3D::Make(ZEMOLineDef3D(ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(1, 0, 1)));
    // The axis has length 3, but its direction alone counts: the angle and the height are not
    // scaled by it.
    const Hb_BaseSurface3Handle spun =
        Hb_SpunSurface3::Make(Hb_SpunSurface3Def(line, ZEMOPoint3D(), ZEMOPoint3D(0, 0, 3), Hb_Domain(-1, 2, Hb_Def::FuzzKnot)));
    ASSERT_TRUE(spun);
    for (double t : {-1.0, 0.5, 2.0}) {
        for (double a : {0.0, 1.0, 4.0}) {
            // The line is (1 + t, 0, t), so t is both the height and the radius less one.
            const ZEMOPoint3D expected((1 + t) * std::cos(a), (1 + t) * std::sin(a), t);
            EXPECT_LT((spun->eval(ZEMOPoint2D(t, a)) - expected).Length(), 1e-14);
        }
    }
    const ZEMODynamicArray<Hb_SurfacePole> poles = spun->getPoles();
    ASSERT_EQ(poles.Count(), 1);
    // The radius 1 + t vanishes at t = -1, so the pole belongs to the curve parameter u; at the
    // other end the radius is 3 and there is none.
    EXPECT_EQ(poles[0].param(), -1.0);
    EXPECT_FALSE(poles[0].isV());
    EXPECT_FALSE(Hb_SpunSurface3::Make(Hb_SpunSurface3Def(ZEMOBaseCurve3DHandle(), ZEMOPoint3D(), ZEMOPoint3D(0, 0, 1), Hb_Domain(0, 1, 0))));
    EXPECT_FALSE(Hb_SweptSurface3::Make(Hb_SweptSurface3Def(ZEMOBaseCurve3DHandle(), ZEMOPoint3D(0, 0, 1))));
    EXPECT_FALSE(Hb_SweptSurface3::Make(Hb_SweptSurface3Def(line, ZEMOPoint3D(0, 0, 1)))); // an infinite directrix
    EXPECT_FALSE(Hb_OffsetSurface3::Make(Hb_OffsetSurface3Def(Hb_BaseSurface3Handle(), 1.0)));

    // A swept ellipse: S(u, v) = C(u) + v V; the definition moved by a morph leaves the
    // original curve to its other holder.
    const ZEMOBaseCurve3DHandle ellipse = ZEMOEllipse3D::Make(ZEMOEllipseDef3D(ZEMOPoint3D(), ZEMOPoint3D(2, 0, 0), ZEMOPoint3D(0, 1, 0)));
    Hb_BaseSurface3Handle swept = Hb_SweptSurface3::Make(Hb_SweptSurface3Def(ellipse, ZEMOPoint3D(0, 0, 4)));
    // C(pi / 2) is (0, 1, 0), and a quarter of (0, 0, 4) adds 1 in z.
    EXPECT_LT((swept->eval(ZEMOPoint2D(kPi / 2, 0.25)) - ZEMOPoint3D(0, 1, 1)).Length(), 1e-14);
    swept->apply(ZEMOMorph3D(ZEMOAffine3D(), ZEMOPoint3D(0, 0, 10)));
    EXPECT_LT((swept->eval(ZEMOPoint2D(0, 0)) - ZEMOPoint3D(2, 0, 10)).Length(), 1e-14);
    // The ellipse handle is still held here. Had the sweep moved the shared curve instead of its
    // own, this point would be at z = 10.
    EXPECT_LT((ellipse->eval(0.0) - ZEMOPoint3D(2, 0, 0)).Length(), 1e-14);
    // An offset plane.
    const Hb_BaseSurface3Handle plane = Hb_Plane3::Make(Hb_Plane3Def());
    const Hb_BaseSurface3Handle offset = Hb_OffsetSurface3::Make(Hb_OffsetSurface3Def(plane, 2.0));
    // The default plane is z = 0 with its normal along +z, so the offset lifts it to z = 2.
    EXPECT_LT((offset->eval(ZEMOPoint2D(3, 4)) - ZEMOPoint3D(3, 4, 2)).Length(), 1e-14);
    // The point is 5 above the offset plane; its foot keeps x and y as the parameters.
    const ZEMOPoint2D uv = offset->invert(ZEMOPoint3D(-1, 5, 7));
    EXPECT_NEAR(uv.x(), -1.0, 1e-9);
    EXPECT_NEAR(uv.y(), 5.0, 1e-9);
}

} // namespace

TEST(HostSurfaces, BlendSectionsAreArcsBetweenTheContactCurvesAndTheVisitorGetsTheBlendSlot)
{
    const ZEMOBlendEdgeSurfaceDef def = blendDef();
    const Hb_BaseSurface3Handle blend = Hb_BlendEdgeSurface3::Make(def);
    ASSERT_TRUE(blend);
    for (int i = 0; i <= 8; ++i) {
        // Nine values from 0 to 2, both ends of the spine included.
        const double u = 0.25 * i;
        const ZEMOPoint3D c = def.getSpine()->eval(u);
        EXPECT_LT((blend->eval(ZEMOPoint2D(u, 0.0)) - def.getLeftContact()->eval(u)).Length(), 1e-12);
        // The right contact is at the ball's radius here, so v = 1 lies on it.
        EXPECT_LT((blend->eval(ZEMOPoint2D(u, 1.0)) - def.getRightContact()->eval(u)).Length(), 1e-12);
        for (int j = 0; j <= 4; ++j) {
            const ZEMOPoint3D p = blend->eval(ZEMOPoint2D(u, 0.25 * j));
            // Distance 1 from the spine point at five section parameters makes the section an arc
            // and not a chord.
            EXPECT_NEAR((p - c).Length(), 1.0, 1e-12);
        }
        // The quarter point bisects the right angle between the contacts.
        const ZEMOPoint3D mid = blend->eval(ZEMOPoint2D(u, 0.5)) - c;
        // The contacts lie along +y and +z, so halfway both parts equal cos 45 degrees.
        EXPECT_NEAR(mid.y(), std::sqrt(0.5), 1e-12);
        EXPECT_NEAR(mid.z(), std::sqrt(0.5), 1e-12);
    }
    // A blend lacking one of its contact curves is refused.
    EXPECT_FALSE(Hb_BlendEdgeSurface3::Make(ZEMOBlendEdgeSurfaceDef(def.getSpine(), ZEMOBaseCurve3DHandle(), def.getRightContact())));

    // A morph moves the point set; the definition's curves are not shared with the copy.
    Hb_BaseSurface3Handle moved = blend->clone();
    const ZEMOPoint3D shift(1, 2, 3);
    moved->apply(ZEMOMorph3D(ZEMOAffine3D(), shift, 1.0));
    // Subtracting both the original point and the shift shows that the copy moved and the original
    // stayed.
    EXPECT_LT((moved->eval(ZEMOPoint2D(0.7, 0.3)) - blend->eval(ZEMOPoint2D(0.7, 0.3)) - shift).Length(), 1e-12);

    struct Slots : Hb_SurfaceCallback3 {
        int blends = 0, defaults = 0;
        // A forward call adds 1 and a reversed one 100, so a total of 1 proves a single call with
        // the right sense.
        void doCallback(const ZEMOBlendEdgeSurfaceDef&, bool forward) override { blends += forward ? 1 : 100; }
        void doDefaultCallback() override { ++defaults; }
    } slots;
    blend->traverse(&slots);
    EXPECT_EQ(slots.blends, 1);
    Hb_SurfaceType3Callback kind;
    blend->traverse(&kind);
    // The type recorder does not name blends, so code that asks for the type alone sees Unknown.
    EXPECT_EQ(kind.getType(), Hb_SurfaceType3::Unknown);
}

TEST(HostSurfaces, BilinearMapsComposeLikeFunctionsThroughSwaps)
{
    // One map keeps the order of the parameters and two swap them, so the nine pairs below cover
    // no swap, one swap on either side and two.
    const Hb_BiLinMap maps[] = {
        Hb_BiLinMap(Hb_LinMapExt(Hb_LinMap(2.0, 1.0), true), Hb_LinMapExt(Hb_LinMap(-0.5, 3.0), false)),
        Hb_BiLinMap(Hb_LinMapExt(Hb_LinMap(-1.0, 0.5), false), Hb_LinMapExt(Hb_LinMap(3.0, -2.0), true)),
        Hb_BiLinMap(Hb_LinMapExt(Hb_LinMap(0.25, 0.0), false), Hb_LinMapExt(Hb_LinMap(1.0, 4.0), true)),
    };
    // An affine map of the plane is fixed by three points not on one line, and these three are
    // not, so agreement here is agreement everywhere.
    const ZEMOPoint2D samples[] = {{0.0, 0.0}, {1.5, -2.0}, {-3.0, 0.75}};
    for (const Hb_BiLinMap& f : maps) {
        for (const Hb_BiLinMap& g : maps) {
            // The flag sets the order, and for most pairs the two orders differ; both are compared
            // with applying the maps one after the other.
            const Hb_BiLinMap fg = f.compose(g, true);  // f after g
            const Hb_BiLinMap gf = f.compose(g, false); // g after f
            // Two swaps cancel, so the composition is forward exactly when both maps swap or
            // neither does.
            EXPECT_EQ(fg.isForward(), f.isForward() == g.isForward());
            for (const ZEMOPoint2D& uv : samples) {
                const ZEMOPoint2D a = fg.apply(uv);
                const ZEMOPoint2D b = f.apply(g.apply(uv));
                EXPECT_NEAR(a.x(), b.x(), 1e-12);
                EXPECT_NEAR(a.y(), b.y(), 1e-12);
                const ZEMOPoint2D c = gf.apply(uv);
                const ZEMOPoint2D d = g.apply(f.apply(uv));
                EXPECT_NEAR(c.x(), d.x(), 1e-12);
                EXPECT_NEAR(c.y(), d.y(), 1e-12);
            }
        }
    }
}
