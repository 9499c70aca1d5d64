// Surface tags: each analytic kind converted into a host surface and sampled, through the
// tag's maps, against the entity's own definition; the tag's queries without a surface; a
// parameter curve on a plane surface landing on its model-space curve.
#include <gtest/gtest.h>

#include "Hb_ErrMgr.h"
#include "assertion_count.h"
#include "IGES_Def.h"
#include "ZEMOOption.h"
#include "curve_fixture.h"
#include "entity_fixture.h"
#include "iges_analytic_surfaces.h"
#include "iges_bsplinesurf_128.h"
#include "iges_crvparsurf_142.h"
#include "iges_curvetag.h"
#include "iges_factories.h"
#include "iges_pcurvetag.h"
#include "iges_offsetsurf_140.h"
#include "iges_parsplsurf_114.h"
#include "iges_plane_108.h"
#include "iges_revsurf_120.h"
#include "iges_ruledsurf_118.h"
#include "iges_surfacetag.h"
#include "iges_tabcyl_122.h"
#include "scan_fixture.h"

#include <cmath>
#include <functional>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

using P3 = ZEMOPoint3D;

// The point is taken by value, so normalising it leaves the caller's vector unchanged.
P3 unit(P3 p)
{
    p.Normalize();
    return p;
}

iges_genpoint3 g3(double x, double y, double z) { return iges_genpoint3(x, y, z); }

/// A point that outlives the entity constructors that copy it (they take pointers).
const iges_genpoint3* kept(double x, double y, double z)
{
    // A list keeps every node at its address while later calls append, so pointers handed out
    // earlier stay valid; a vector could move its elements as it grows. Being static, the points
    // last until the program ends.
    static std::list<iges_genpoint3> points;
    points.emplace_back(x, y, z);
    return &points.back();
}

// The raw pointer is wrapped in a new handle here. Most callers pass a fresh entity, but the 142
// test passes one that another handle already holds, so this relies on the reference count being
// shared between such handles. The false is the tag's simplify flag.
IGES_SurfaceTagHandle tagOf(iges_surface* s) { return IGES_SurfaceTagHandle(new IGES_SurfaceTag(iges_surfaceHandle(s), false)); }

/// An orthonormal frame (x, y = z x x, z) from an axis and a reference direction, as the IGES
/// definitions of the analytic surfaces use it.
struct Frame {
    P3 x, y, z;
    // The part of ref along the axis is removed before normalising, so ref needs neither unit
    // length nor a right angle to the axis. For axis (0, 1, 1) and ref (1, 1, 0) the remainder is
    // (1, 0.5, -0.5), then scaled to length 1. A ref parallel to the axis would leave a zero
    // vector, so callers must not pass one. The order z x x makes the frame right-handed.
    Frame(const P3& axis, const P3& ref)
    {
        z = unit(axis);
        x = unit(ref - z * ref.ScalarProduct(z));
        y = z.VectorProduct(x);
    }
    // Takes the cosine and sine rather than the angle, so callers choose degrees or radians
    // themselves; the result has length 1 when c and s belong to one angle, and callers multiply
    // it by the radius.
    P3 at(double c, double s) const { return x * c + y * s; }
};

// Compares by distance with a strict bound, and through EXPECT, so a miss is reported and the
// sampling loops carry on to the remaining points.
void expectNear(const P3& a, const P3& b, double tol, const std::string& what)
{
    EXPECT_LT((a - b).Length(), tol) << what << ": (" << a.x() << ", " << a.y() << ", " << a.z() << ") against ("
                                     << b.x() << ", " << b.y() << ", " << b.z() << ")";
}

using kiges_test::assertionsAfter;

// One analytic case: the entity, what the tag answers, and the entity's own point at IGES
// parameters (u, v) sampled over [u0, u1] x [v0, v1].
struct Analytic {
    const char* name;
    std::function<iges_surface*(const iges_xform_124Handle&)> make;  // placed by the given 124
    // The IGES-side answer of igesTypeId(), kept apart from kind, which is the type of the host
    // surface built from the entity.
    IGES_SurfaceTag::SurfaceType type;
    Hb_SurfaceType3::Enum kind;
    // The expected isAnalytic() answer cannot be deduced from the shape: the cylinder and sphere
    // cases expect false, while the plane, cone and torus cases expect true.
    bool analytic;
    // Units follow the entity: u is in degrees for 192 and 194, both parameters are radians for
    // 196 and 198, and planes use lengths. The boxes avoid points where u loses its meaning: the
    // apex cone starts at v = 0.2, and the spheres stop at 1.4, short of the poles at pi / 2 =
    // 1.5708.
    double u0, u1, v0, v1;
    // Gives the point before any 124 is applied; the tests add that movement separately through
    // `place`.
    std::function<P3(double, double)> iges;
};

// The lambdas capture the frames and points by value, so they stay usable after this function
// returns. An &ref inside a make lambda is the address of that lambda's own copy. Every call of
// make creates a new entity, so the tests do not share one.
std::vector<Analytic> analyticCases()
{
    const P3 l(1, 2, 3);
    const iges_genpoint3 ref(1, 1, 0);  // not unit, not orthogonal to the axes used below
    // 192: L + r (cos u X + sin u Y) + v Z, u in degrees.
    const Frame cyl(P3(0, 0, 2), P3(1, 1, 0));
    // 194 about a tilted axis; the IGES angle 30 (degrees).
    const Frame cone(P3(0, 1, 1), P3(1, 1, 0));
    // Radius gained per unit of v along the cone axis, about 0.577. With radius 1.5 at v = 0 the
    // apex lies at v = -1.5 / 0.577 = -2.6, so a box starting at v = -2 stays on one side of it,
    // where the radius is still about 0.35.
    const double t30 = std::tan(30 * kDeg);
    const Frame sph(P3(0, 0, 3), P3(1, 1, 0));
    // Used with both signs of the major radius. For -5 the factor -5 + cos v stays between -6 and
    // -4, so u = 0 lands on the side of the axis opposite to tor.x.
    const Frame tor(P3(1, 0, 0), P3(0, 1, 1));
    const Frame plane(P3(0, 0, 1), P3(1, 1, 0));
    const Frame zx(P3(0, 0, 1), P3(1, 0, 0));
    return {
        {"190 with a reference direction", [=](const iges_xform_124Handle& x) { return new iges_planesurf_190(g3(1, 2, 3), g3(0, 0, 5), &ref, x); },
         IGES_SurfaceTag::SURF_PLANE, Hb_SurfaceType3::Plane, true, -3, 4, -2, 5,
         [=](double u, double v) { return l + plane.x * u + plane.y * v; }},
        {"190 without a reference direction", [=](const iges_xform_124Handle& x) { return new iges_planesurf_190(g3(1, 2, 3), g3(0, 0, -1), nullptr, x); },
         IGES_SurfaceTag::SURF_PLANE, Hb_SurfaceType3::Plane, true, -3, 4, -2, 5,
         // the default reference direction (0, 1, 0) x n
         [=](double u, double v) {
             // The product is (-1, 0, 0), which makes f.y = (0, 1, 0): with this downward normal u
             // runs towards negative x while v still runs towards positive y.
             const Frame f(P3(0, 0, -1), P3(0, 1, 0).VectorProduct(P3(0, 0, -1)));
             return l + f.x * u + f.y * v;
         }},
        {"108 a x + b y + c z = d", [](const iges_xform_124Handle& x) { return new iges_plane_108(0, -2, 1, 4, x, {}, {}, 0, 0); },
         IGES_SurfaceTag::SURF_PLANE, Hb_SurfaceType3::Plane, true, -3, 4, -2, 5,
         [](double u, double v) {
             // origin (0, -2, 0): the smallest coefficient has the larger magnitude; (0, 1, 0) x n
             // is shorter than 0.5, so the reference direction is (1, 0, 0) x n
             const P3 n = unit(P3(0, -2, 1));
             // Here n = (0, -0.894, 0.447), and (0, 1, 0) x n = (0.447, 0, 0) has length 0.447,
             // under the 0.5 limit. The fallback product is (0, -0.447, -0.894), already of unit
             // length, and it gives f.y = (1, 0, 0).
             const Frame f(n, P3(1, 0, 0).VectorProduct(n));
             return P3(0, -2, 0) + f.x * u + f.y * v;
         }},
        {"192", [=](const iges_xform_124Handle& x) { return new iges_cylsurf_192(g3(1, 2, 3), g3(0, 0, 2), 2.0, &ref, x); },
         IGES_SurfaceTag::SURF_CYLINDER, Hb_SurfaceType3::Cylinder, false, 0, 360, -4, 6,
         [=](double u, double v) { return l + cyl.at(std::cos(u * kDeg), std::sin(u * kDeg)) * 2.0 + cyl.z * v; }},
        {"194", [=](const iges_xform_124Handle& x) { return new iges_conesurf_194(g3(1, 2, 3), g3(0, 1, 1), 1.5, 30.0, &ref, x); },
         IGES_SurfaceTag::SURF_CONE, Hb_SurfaceType3::Cone, true, 0, 360, -2, 6,
         [=](double u, double v) {
             return l + cone.at(std::cos(u * kDeg), std::sin(u * kDeg)) * (1.5 + v * t30) + cone.z * v;
         }},
        {"194 at its apex", [=](const iges_xform_124Handle& x) { return new iges_conesurf_194(g3(1, 2, 3), g3(0, 1, 1), 0.0, 30.0, &ref, x); },
         IGES_SurfaceTag::SURF_CONE, Hb_SurfaceType3::Cone, true, 0, 360, 0.2, 6,
         [=](double u, double v) { return l + cone.at(std::cos(u * kDeg), std::sin(u * kDeg)) * (v * t30) + cone.z * v; }},
        {"196", [=](const iges_xform_124Handle& x) { return new iges_sphsurf_196(g3(1, 2, 3), 2.5, kept(0, 0, 3), &ref, x); },
         IGES_SurfaceTag::SURF_SPHERE, Hb_SurfaceType3::Sphere, false, 0, 2 * kPi, -1.4, 1.4,
         [=](double u, double v) {
             // v is a latitude: the circle at height 2.5 sin v has radius 2.5 cos v, which is
             // about 0.42 at the box edge v = 1.4.
             return l + sph.at(std::cos(u), std::sin(u)) * (2.5 * std::cos(v)) + sph.z * (2.5 * std::sin(v));
         }},
        {"196 without a reference direction", [](const iges_xform_124Handle& x) { return new iges_sphsurf_196(g3(1, 2, 3), 2.5, nullptr, nullptr, x); },
         IGES_SurfaceTag::SURF_SPHERE, Hb_SurfaceType3::Sphere, false, 0, 2 * kPi, -1.4, 1.4,
         // the fixed frame: axis z, reference direction (0, 1, 0) x z = x
         [=](double u, double v) {
             return l + zx.at(std::cos(u), std::sin(u)) * (2.5 * std::cos(v)) + zx.z * (2.5 * std::sin(v));
         }},
        {"198", [=](const iges_xform_124Handle& x) { return new iges_torsurf_198(g3(1, 2, 3), g3(2, 0, 0), 5.0, 1.0, kept(0, 1, 1), x); },
         IGES_SurfaceTag::SURF_TORUS, Hb_SurfaceType3::Torus, true, 0, 2 * kPi, 0, 2 * kPi,
         [=](double u, double v) { return l + tor.at(std::cos(u), std::sin(u)) * (5.0 + std::cos(v)) + tor.z * std::sin(v); }},
        {"198 with a negative major radius",
         [=](const iges_xform_124Handle& x) { return new iges_torsurf_198(g3(1, 2, 3), g3(2, 0, 0), -5.0, 1.0, kept(0, 1, 1), x); },
         IGES_SurfaceTag::SURF_TORUS, Hb_SurfaceType3::Torus, true, 0, 2 * kPi, 0, 2 * kPi,
         [=](double u, double v) { return l + tor.at(std::cos(u), std::sin(u)) * (-5.0 + std::cos(v)) + tor.z * std::sin(v); }},
    };
}

}  // namespace

namespace {

// Samples the case's IGES parameter box through the tag's maps: each point lies where the
// entity puts it (moved by `place`, the model-space effect of the 124 the entity was given),
// inside the span, and inverts back onto itself.
void expectLandsWhereTheEntityPutsIt(const Analytic& c, const IGES_SurfaceTag& tag, const std::function<P3(const P3&)>& place)
{
    // Read once before the loops because it belongs to the tag as a whole. It is in host
    // parameters, so it may be compared with mapped values but not with the raw u and v of the
    // case.
    const Hb_Span span = tag.getSpan();
    // Seven steps each way include both ends of the box. For a full turn the first and last u give
    // the same point, so the seam is sampled from both sides.
    for (int i = 0; i <= 6; ++i) {
        for (int j = 0; j <= 6; ++j) {
            const double u = c.u0 + (c.u1 - c.u0) * i / 6.0, v = c.v0 + (c.v1 - c.v0) * j / 6.0;
            // The tag evaluates in host parameters, so IGES values must go through the maps first:
            // u = 90 on a 192 becomes 1.5708. Passing u directly would go wrong wherever the map
            // is not the identity.
            const ZEMOPoint2D host(tag.getUMap().apply(u), tag.getVMap().apply(v));
            const P3 p = tag.eval(host);
            expectNear(p, place(c.iges(u, v)), 1e-9, "point at (" + std::to_string(u) + ", " + std::to_string(v) + ")");
            // Planes, and the sphere without a reference direction, answer an empty span, which
            // has no bounds to test against.
            if (!span.isEmpty()) {
                EXPECT_TRUE(span.isInside(host)) << u << ", " << v;
            }
            // Back through the inversion onto the same point.
            expectNear(tag.eval(tag.invert(p)), p, 1e-8, "inverted");
        }
    }
}

}  // namespace

TEST(SurfaceTag, AnalyticKindsThroughTheMapsLandWhereTheEntityPutsThem)
{
    for (const Analytic& c : analyticCases()) {
        SCOPED_TRACE(c.name);
        // The empty handle means no 124, so the entity's own definition is already the model-space
        // position and `place` can be the identity.
        const IGES_SurfaceTagHandle tag = tagOf(c.make({}));
        ASSERT_TRUE(tag->isDefined());
        EXPECT_EQ(tag->igesTypeId(), c.type);
        EXPECT_EQ(tag->typeId(), c.kind);
        EXPECT_EQ(tag->isAnalytic(), c.analytic);
        expectLandsWhereTheEntityPutsIt(c, *tag, [](const P3& p) { return p; });
    }
}

// A 124 that reflects (it swaps x and y, then moves): a definition that builds a right-handed
// frame from its moved vectors would run one of its angles the other way.
TEST(SurfaceTag, ReflectedKindsKeepTheImagesOfTheirParameters)
{
    // Three rows of four, each ending in its shift: x' = y + 4, y' = x, z' = z - 2, so (1, 2, 3)
    // goes to (6, 1, 1). The determinant of the rotation part is -1. The lambda given as `place`
    // below repeats this mapping by hand and must change with it.
    const iges_xform_124Handle mirror = kiges_test::matrix({0, 1, 0, 4, 1, 0, 0, 0, 0, 0, 1, -2});
    for (const Analytic& c : analyticCases()) {
        SCOPED_TRACE(c.name);
        const IGES_SurfaceTagHandle tag = tagOf(c.make(mirror));
        ASSERT_TRUE(tag->isDefined());
        // The same IGES (u, v) must reach the mirrored image of its original point, so a host
        // surface that merely covers the right shape with a reversed angle would fail here.
        expectLandsWhereTheEntityPutsIt(c, *tag, [](const P3& p) { return P3(p.y() + 4, p.x(), p.z() - 2); });
    }
}

TEST(SurfaceTag, SpansAndMapsFollowTheHostParameters)
{
    const iges_genpoint3 ref(1, 0, 0);
    struct Row {
        const char* name;
        // Held as a bare pointer until the loop passes it to tagOf, which puts it in a handle.
        iges_surface* surface;
        double uScale, uOffset, vScale, vOffset;
        double uLow, uHigh, vLow, vHigh;  // NAN: the span stays empty
    };
    // For the apex cone, c30 = 0.866 is how far the host base circle lies from the apex along the
    // axis. IGES v = 0 therefore maps to host v = -0.866, which is also the low end of the span.
    const double c30 = std::cos(30 * kDeg), nan = std::nan("");
    // The u scale is kDeg, about 0.01745, where IGES measures in degrees, and 1 where it already
    // uses radians. The 45 degree cone of radius 1 closes at v = -1 / tan 45 = -1, hence its low
    // bound; its other end, like both ends of the cylinder, is unbounded.
    const Row rows[] = {
        {"190", new iges_planesurf_190(g3(0, 0, 0), g3(0, 0, 1), &ref, {}), 1, 0, 1, 0, nan, nan, nan, nan},
        {"192", new iges_cylsurf_192(g3(0, 0, 0), g3(0, 0, 1), 1.0, &ref, {}), kDeg, 0, 1, 0, 0, 2 * kPi,
         -Hb_UnboundedRange, Hb_UnboundedRange},
        {"194", new iges_conesurf_194(g3(0, 0, 0), g3(0, 0, 1), 1.0, 45.0, &ref, {}), kDeg, 0, 1, 0, 0, 2 * kPi, -1.0,
         Hb_UnboundedRange},
        {"194 at its apex", new iges_conesurf_194(g3(0, 0, 0), g3(0, 0, 1), 0.0, 30.0, &ref, {}), kDeg, 0, 1, -c30, 0,
         2 * kPi, -c30, Hb_UnboundedRange},
        {"196", new iges_sphsurf_196(g3(0, 0, 0), 1.0, kept(0, 0, 1), &ref, {}), 1, 0, 1, 0, 0, 2 * kPi,
         -kPi / 2, kPi / 2},
        {"196 without a reference direction", new iges_sphsurf_196(g3(0, 0, 0), 1.0, nullptr, nullptr, {}), 1, 0, 1, 0,
         nan, nan, nan, nan},
        {"198", new iges_torsurf_198(g3(0, 0, 0), g3(0, 0, 1), 3.0, 1.0, &ref, {}), 1, 0, 1, 0, 0, 2 * kPi, 0, 2 * kPi},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const IGES_SurfaceTagHandle tag = tagOf(r.surface);
        ASSERT_TRUE(tag->isDefined());
        EXPECT_NEAR(tag->getUMap().scale(), r.uScale, 1e-15);
        EXPECT_NEAR(tag->getUMap().offset(), r.uOffset, 1e-15);
        EXPECT_NEAR(tag->getVMap().scale(), r.vScale, 1e-15);
        EXPECT_NEAR(tag->getVMap().offset(), r.vOffset, 1e-15);
        const Hb_Span span = tag->getSpan();
        // NAN never equals itself, so the marker has to be found with isnan. The row ends here,
        // before the bounds of an empty span are read.
        if (std::isnan(r.uLow)) {
            EXPECT_TRUE(span.isEmpty());
            continue;
        }
        EXPECT_NEAR(span.u().low(), r.uLow, 1e-9);
        EXPECT_NEAR(span.u().high(), r.uHigh, 1e-9);
        EXPECT_NEAR(span.v().low(), r.vLow, 1e-9);
        EXPECT_NEAR(span.v().high(), r.vHigh, 1e-9);
    }
}

TEST(SurfaceTag, PlaneOriginsAndNormalsOf108)
{
    struct Row {
        double a, b, c, d;
        P3 origin, normal;
    };
    // A non-zero d is divided by the chosen coefficient and placed on that coefficient's axis: 4 /
    // -2 = -2 on y, 6 / 2 = 3 on z, 4 / 2 = 2 on x, 7 / 1 = 7 on y. Each result satisfies a x + b
    // y + c z = d.
    const Row rows[] = {
        {3, 4, 5, 0, P3(0, 0, 0), unit(P3(3, 4, 5))},        // d = 0: origin at 0 whatever a, b, c
        {0, -2, 1, 4, P3(0, -2, 0), unit(P3(0, -2, 1))},     // the smallest has the larger magnitude
        {0, 0, 2, 6, P3(0, 0, 3), P3(0, 0, 1)},              // normalised normal
        {2, -2, 0, 4, P3(2, 0, 0), unit(P3(2, -2, 0))},      // equal magnitudes: the largest
        {0, 1, 0, 7, P3(0, 7, 0), P3(0, 1, 0)},              // reference direction from (1, 0, 0) x n
    };
    for (const Row& r : rows) {
        // Packs the coefficients into one number to identify the row in a failure message: (3, 4,
        // 5, 0) shows as 543 and (0, -2, 1, 4) as 4080.
        SCOPED_TRACE(r.a + r.b * 10 + r.c * 100 + r.d * 1000);
        IGES_SurfaceTag tag(iges_surfaceHandle(new iges_plane_108(r.a, r.b, r.c, r.d, {}, {}, {}, 0, 0)), false);
        const Hb_Plane3Def def = tag.getPlane();
        expectNear(def.getOrigin(), r.origin, 1e-12, "origin");
        expectNear(def.normal(), r.normal, 1e-12, "normal");
        // For the general rows the first axis is checked for unit length and a right angle to the
        // normal; its actual direction is checked after the loop for one plane.
        EXPECT_NEAR(def.getFirstAxis().Length(), 1.0, 1e-12);
        EXPECT_NEAR(def.getFirstAxis().ScalarProduct(r.normal), 0.0, 1e-12);
    }
    // With normal (0, 1, 0) the product (0, 1, 0) x n would be zero, so this plane needs the other
    // reference. The expected axis is (0, 0, 1).
    IGES_SurfaceTag tag(iges_surfaceHandle(new iges_plane_108(0, 1, 0, 7, {}, {}, {}, 0, 0)), false);
    expectNear(tag.getPlane().getFirstAxis(), P3(1, 0, 0).VectorProduct(P3(0, 1, 0)), 1e-12, "reference");
}

TEST(SurfaceTag, ConeAnglesByFlavourAndSendingSystem)
{
    const iges_genpoint3 ref(1, 0, 0);
    // Builds a new entity and tag on each call, so the angle is interpreted under the option and
    // sending system in force at that moment. Sine and cosine are combined with atan2, which
    // returns a value between -pi and pi.
    const auto halfAngle = [&] {
        IGES_SurfaceTag tag(iges_surfaceHandle(new iges_conesurf_194(g3(0, 0, 0), g3(0, 0, 1), 1.0, 30.0, &ref, {})),
                            false);
        const Hb_Cone3Def def = tag.getCone();
        return std::atan2(def.getSin(), def.getCos());
    };
    EXPECT_NEAR(halfAngle(), kPi / 6, 1e-12);

    Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_AutoCADFlavor, true);
    // Thirty radians is nearest to five full turns, so the remainder is 30 - 31.416 = -1.416, the
    // same range that atan2 answers in.
    EXPECT_NEAR(halfAngle(), std::remainder(30.0, 2 * kPi), 1e-12);  // 30 radians
    // The option is global: left on, it would hide whether the sending system alone switches the
    // cone to radians, and it would reach later tests.
    Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_AutoCADFlavor, false);

    // The sending system is global state too, so it is saved and put back below. The check in
    // between is an EXPECT, which does not leave the function when it fails, so the restoring line
    // is still reached.
    const IGES_Def::SENDING_SYSTEM saved = IGES_Def::sending_system_id;
    IGES_Def::sending_system_id = IGES_Def::SENDING_AUTODESK;
    kiges_test::SinkCapture sink;
    EXPECT_NEAR(halfAngle(), std::remainder(30.0, 2 * kPi), 1e-12);
    IGES_Def::sending_system_id = saved;
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test;
    // what follows "DE: " is left open.
    EXPECT_EQ(sink.text().rfind("AutoCAD flavour used to interpret cone (#194) angles in radian. DE: ", 0), 0u)
        << sink.text();
}

TEST(SurfaceTag, ApexConePassesThroughItsLocation)
{
    const iges_genpoint3 ref(1, 0, 0);
    const IGES_SurfaceTagHandle tag = tagOf(new iges_conesurf_194(g3(1, 1, 1), g3(0, 0, 1), 0.0, 30.0, &ref, {}));
    // The cast is unchecked and relies on a 194 being built as an Hb_Cone3. The tag keeps the
    // surface, so it must outlive this pointer.
    const auto* cone = static_cast<const Hb_Cone3*>(tag->getHbSurface().get());
    const Hb_Cone3Def& def = cone->getDef();
    // The base circle of radius sin 30 at cos 30 along the IGES axis from the apex.
    expectNear(def.getBase().getCentre(), P3(1, 1, 1 + std::cos(30 * kDeg)), 1e-12, "base centre");
    // Equal to sin 30. Together with the height cos 30 this puts the base circle at slant distance
    // 1 from the apex, giving the host cone a circle of non-zero radius although the entity's
    // radius is 0.
    EXPECT_NEAR(def.getBase().getMajorAxis().Length(), 0.5, 1e-12);
    expectNear(def.getApex(), P3(1, 1, 1), 1e-12, "apex");
    // At the apex the radius is zero, so the u of 1.0 is arbitrary. The v map turns 0 into -cos
    // 30, back from the base circle to the apex.
    expectNear(tag->eval(ZEMOPoint2D(1.0, tag->getVMap().apply(0.0))), P3(1, 1, 1), 1e-12, "IGES v = 0");
}

TEST(SurfaceTag, DegenerateAxesGiveNoHostSurface)
{
    const iges_genpoint3 ref(1, 0, 0), parallel(0, 0, 4);
    struct Row {
        const char* name;
        iges_surface* surface;
    };
    const Row rows[] = {
        {"108 without normal", new iges_plane_108(0, 0, 0, 1, {}, {}, {}, 0, 0)},
        {"190 zero normal", new iges_planesurf_190(g3(0, 0, 0), g3(0, 0, 0), &ref, {})},
        {"192 zero axis", new iges_cylsurf_192(g3(0, 0, 0), g3(0, 0, 0), 1.0, &ref, {})},
        {"194 zero axis", new iges_conesurf_194(g3(0, 0, 0), g3(0, 0, 0), 1.0, 30.0, &ref, {})},
        {"196 zero axis", new iges_sphsurf_196(g3(0, 0, 0), 1.0, kept(0, 0, 0), &ref, {})},
        {"198 zero axis", new iges_torsurf_198(g3(0, 0, 0), g3(0, 0, 0), 3.0, 1.0, &ref, {})},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const IGES_SurfaceTagHandle tag = tagOf(r.surface);
        // A direction of length zero cannot be normalised into an axis. The tag then holds an
        // empty surface handle, and isDefined() and typeId() must agree with that.
        EXPECT_FALSE(tag->getHbSurface());
        EXPECT_FALSE(tag->isDefined());
        EXPECT_EQ(tag->typeId(), Hb_SurfaceType3::Unknown);
    }
    // A reference direction along the axis keeps nothing: the default one is used.
    const IGES_SurfaceTagHandle cyl = tagOf(new iges_cylsurf_192(g3(0, 0, 0), g3(0, 0, 1), 1.0, &parallel, {}));
    ASSERT_TRUE(cyl->isDefined());
    // The product is (-1, 0, 0). With radius 1 and the location at the origin, that first axis is
    // also the point at host (0, 0), so evaluating there reveals which reference direction was
    // used.
    expectNear(cyl->eval(ZEMOPoint2D(0, 0)), unit(P3(0, 1, 0).VectorProduct(P3(0, 0, -1))), 1e-12, "default");
}

TEST(SurfaceTag, WithoutHostSurfaceEveryQueryAnswersItsDefault)
{
    // Built with neither an entity nor a host surface. Point queries answer the origin, ranges
    // answer zeros and the maps stay at the identity.
    IGES_SurfaceTag none;
    EXPECT_FALSE(none.isDefined());
    EXPECT_EQ(none.igesTypeId(), IGES_SurfaceTag::SURF_OTHER);
    EXPECT_TRUE(none.isForward());
    EXPECT_EQ(none.getUMap().scale(), 1.0);
    EXPECT_EQ(none.getVMap().offset(), 0.0);
    EXPECT_TRUE(none.getSpan().isEmpty());
    EXPECT_EQ(none.eval(ZEMOPoint2D(1, 1)).Length(), 0.0);
    EXPECT_EQ(none.invert(P3(1, 2, 3)).x(), 0.0);
    EXPECT_EQ(none.uPrincipalRange().low(), 0.0);
    EXPECT_EQ(none.vPrincipalRange().high(), 0.0);
    EXPECT_EQ(none.getPoles().Count(), 0);
    ZEMOBox3D box;
    // A non-zero code reports that no box could be given; the torus test below gets 0 when one is.
    EXPECT_EQ(none.GetBoundingBox(Hb_Span(), box).code(), 1);
    EXPECT_FALSE(none.copy().IsValid());
    // Here the empty answer comes with one raised assertion, unlike eval() above, whose result
    // alone is checked.
    EXPECT_EQ(assertionsAfter([&] { EXPECT_FALSE(none.evalIGES(iges_genpoint2(0, 0)).IsValid()); }), 1u);
    EXPECT_EQ(assertionsAfter([&] { none.getPlane(); }), 1u);
    EXPECT_EQ(assertionsAfter([&] { none.getSphere(); }), 1u);
    // These three are counted together and must stay silent, whereas getPlane() and getSphere()
    // raise one assertion each.
    EXPECT_EQ(assertionsAfter([&] { none.getCylinder(); none.getCone(); none.getTorus(); }), 0u);
}

TEST(SurfaceTag, BuildsOnceSharesOnCopyAndAnswersTheHostBox)
{
    const iges_genpoint3 ref(1, 0, 0);
    // Inherits the constructors and makes makeHbSurface callable from the test, so that a second
    // build can be requested directly.
    struct Probe : IGES_SurfaceTag {
        using IGES_SurfaceTag::IGES_SurfaceTag;
        using IGES_SurfaceTag::makeHbSurface;
    };
    Probe tag(iges_surfaceHandle(new iges_torsurf_198(g3(1, 2, 3), g3(0, 0, 1), 3.0, 1.0, &ref, {})), false);
    const Hb_BaseSurface3Handle first = tag.getHbSurface();
    ASSERT_TRUE(first);
    // A repeated build must return the surface already held. Building anew would break the
    // identity between tags and copies, and could extend the span a second time.
    EXPECT_EQ(tag.makeHbSurface(), first);
    EXPECT_NEAR(tag.getSpan().v().high(), 2 * kPi, 1e-12);  // not extended twice

    const IGES_SurfaceTag copy(tag);
    // Handles are compared, so this proves that the copy shares the same host surface and does not
    // merely own an equal one.
    EXPECT_EQ(copy.getHbSurface(), first);
    EXPECT_EQ(copy.getSurface(), tag.getSurface());
    EXPECT_EQ(copy.typeId(), Hb_SurfaceType3::Torus);

    ZEMOBox3D box;
    EXPECT_EQ(tag.GetBoundingBox(tag.getSpan(), box).code(), 0);
    // The torus reaches 3 + 1 = 4 from its centre (1, 2, 3) in x and y, and 1 in z, which gives
    // the corners (-3, -2, 2) and (5, 6, 4).
    expectNear(box.GetMin(), P3(-3, -2, 2), 1e-6, "box low");
    expectNear(box.GetMax(), P3(5, 6, 4), 1e-6, "box high");

    // evalIGES answers a new point at host parameters.
    const iges_genpoint3Handle p = tag.evalIGES(iges_genpoint2(0, 0));
    ASSERT_TRUE(p.IsValid());
    // Host (0, 0) is the outermost point along the reference direction: x = 1 + 3 + 1 = 5, with y
    // and z those of the centre.
    expectNear(P3(p->x(), p->y(), p->z()), P3(5, 2, 3), 1e-12, "evalIGES");

    const Hb_BaseSurface3Handle other = Hb_Plane3::Make(Hb_Plane3Def());
    // The setter hands back the surface it replaces.
    EXPECT_EQ(tag.setHbSurface(other), first);
    EXPECT_EQ(tag.getHbSurface(), other);
}

TEST(SurfaceTag, PlacedByTheEntityTransformation)
{
    const iges_genpoint3 ref(1, 0, 0);
    // A quarter turn about z and a shift by (10, 0, 0).
    const iges_xform_124Handle x = kiges_test::matrix({0, -1, 0, 10, 1, 0, 0, 0, 0, 0, 1, 0});
    const IGES_SurfaceTagHandle tag = tagOf(new iges_cylsurf_192(g3(1, 0, 0), g3(0, 0, 1), 2.0, &ref, x));
    for (double u : {0.0, 90.0, 200.0})
        for (double v : {-1.0, 3.0}) {
            const P3 local(1 + 2 * std::cos(u * kDeg), 2 * std::sin(u * kDeg), v);
            // The matrix above written out by hand: x' = 10 - y, y' = x. At u = 90 the local point
            // (1, 2, v) becomes (8, 1, v).
            const P3 model(10 - local.y(), local.x(), local.z());
            // v goes in unmapped because the v map of a 192 has scale 1 and offset 0; u still
            // needs its change from degrees to radians.
            expectNear(tag->eval(ZEMOPoint2D(tag->getUMap().apply(u), v)), model, 1e-12, "placed");
        }
}

// A 142 on a 190 whose reference direction is not of unit length, or not at right angles to
// the normal: its parameter curve, taken through the tag's maps, lies on its model-space curve.
TEST(SurfaceTag, ParameterCurveOnPlaneSurfaceLandsOnItsModelCurve)
{
    struct Row {
        const char* name;
        const char* refdir;
    };
    // Both directions must reduce to the same x axis: (3, 0, 0) by scaling, and (2, 0, 1) by first
    // dropping its part along the normal (0, 0, 1). One pair of curves therefore serves both rows.
    const Row rows[] = {{"long", "123,3.,0.,0.;"}, {"slanted", "123,2.,0.,1.;"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        kiges_test::IgesFileBuilder b;
        // Each call returns the number by which later records refer to the entity, so the
        // location, directions and curves are added before the records that point to them.
        const int loc = b.entity(116, "116,1.,1.,1.,0;");
        const int normal = b.entity(123, "123,0.,0.,1.;");
        const int ref = b.entity(123, r.refdir);
        const int plane = b.entity(kiges_test::Entity(190, "190," + std::to_string(loc) + "," + std::to_string(normal) +
                                                               "," + std::to_string(ref) + ";")
                                       .form(1));
        // In the plane's frame (x, y) = ((1, 0, 0), (0, 1, 0)): from (0, 0) to (1, 2).
        const int pcurve = b.entity(110, "110,0.,0.,0.,1.,2.,0.;");
        // The plane's location (1, 1, 1) plus the parameter line's ends (0, 0) and (1, 2), giving
        // (1, 1, 1) to (2, 3, 1).
        const int mcurve = b.entity(110, "110,1.,1.,1.,2.,3.,1.;");
        const int cps = b.entity(142, "142,1," + std::to_string(plane) + "," + std::to_string(pcurve) + "," +
                                          std::to_string(mcurve) + ",1;");
        kiges_test::ScannedFixture file(b);
        const iges_surfaceHandle surface = iges_readSurface(plane, file.scan());
        ASSERT_TRUE(surface.IsValid());
        iges_crvparsurf_142 onSurface(cps, file.scan(), surface);
        const IGES_SurfaceTagHandle tag = tagOf(surface.get());
        const IGES_PCurveTagHandle pc(new IGES_PCurveTag(onSurface.get_2D_curve()));
        const IGES_CurveTagHandle mc(new IGES_CurveTag(onSurface.get_3D_curve(), false, false));
        ASSERT_TRUE(tag->isDefined());
        ASSERT_TRUE(pc->getHbCurve());
        ASSERT_TRUE(mc->getHbCurve());
        // A step of 0.125 is exact in binary, so t reaches 1.0 without rounding error and both
        // curve ends are among the nine samples. At t = 0.5 the parameters (0.5, 1) should land on
        // (1.5, 2, 1).
        for (double t = 0.0; t <= 1.0; t += 0.125) {
            const ZEMOPoint2D uv = pc->eval(t);
            const ZEMOPoint2D host(tag->getUMap().apply(uv.x()), tag->getVMap().apply(uv.y()));
            expectNear(tag->eval(host), mc->eval(t), 1e-12, "t = " + std::to_string(t));
        }
    }
}

TEST(SurfaceTag, TypeOfEverySurfaceEntity)
{
    struct Row {
        iges_surface* surface;
        IGES_SurfaceTag::SurfaceType type;
    };
    // The entities are default-constructed without geometry, so the loop asks only for types and
    // flags and never requests a host surface.
    const Row rows[] = {
        {new iges_parsplsurf_114(), IGES_SurfaceTag::SURF_PARSPLINE}, {new iges_ruledsurf_118(), IGES_SurfaceTag::SURF_RULED},
        {new iges_revsurf_120(), IGES_SurfaceTag::SURF_SPUN},         {new iges_tabcyl_122(), IGES_SurfaceTag::SURF_TABCYL},
        {new iges_bsplinesurf_128(), IGES_SurfaceTag::SURF_BSPLINE},  {new iges_offsetsurf_140(), IGES_SurfaceTag::SURF_OFFSET},
    };
    for (const Row& r : rows) {
        const IGES_SurfaceTagHandle tag = tagOf(r.surface);
        EXPECT_EQ(tag->igesTypeId(), r.type) << r.surface->entity_id();
        EXPECT_FALSE(tag->isAnalytic());
        // A tabulated cylinder may always become a plane, whatever the constructor was given.
        EXPECT_EQ(tag->simplifyFlag(), r.type == IGES_SurfaceTag::SURF_TABCYL);
    }
}

namespace {

/// A host surface whose evaluation throws what it is given.
template <class E>
class Throwing : public Hb_BaseSurface3 {
public:
    explicit Throwing(E e) : m_e(e) {}
    // Throws a copy of the member with static type E, so the tag sees precisely the exception type
    // named in the template argument.
    ZEMOPoint3D eval(const ZEMOPoint2D&, Hb_Flat3*) const override { throw m_e; }
    // The remaining overrides make the class concrete. The unit ranges below place (0.5, 0.5),
    // where the test evaluates, inside the surface's domain.
    ZEMOPoint2D invert(const ZEMOPoint3D&, Hb_Flat3*) const override { return {}; }
    Hb_Domain uPrincipalRange() const override { return Hb_Domain(0, 1, 0); }
    Hb_Domain vPrincipalRange() const override { return Hb_Domain(0, 1, 0); }
    void apply(const ZEMOMorph3D&) override {}

private:
    E m_e;
};

}  // namespace

TEST(SurfaceTag, EvalPassesOnlyTheAbort)
{
    // No entity is needed, since a host surface that has been set is enough for eval().
    IGES_SurfaceTag tag;
    tag.setHbSurface(Hb_BaseSurface3Handle(new Throwing<std::runtime_error>(std::runtime_error("bad"))));
    EXPECT_EQ(tag.eval(ZEMOPoint2D(0.5, 0.5)).Length(), 0.0);
    // The library's own exception gets the same treatment as a standard one: it is swallowed and
    // the origin is answered.
    tag.setHbSurface(Hb_BaseSurface3Handle(new Throwing<Hb_Exception>(Hb_Exception("Unknown_Error"))));
    EXPECT_EQ(tag.eval(ZEMOPoint2D(0.5, 0.5)).Length(), 0.0);
    tag.setHbSurface(Hb_BaseSurface3Handle(new Throwing<ZEMOAbortException>(ZEMOAbortException())));
    // An abort must reach the caller. Turning it into the origin like the other two would let work
    // continue after a request to stop.
    EXPECT_THROW(tag.eval(ZEMOPoint2D(0.5, 0.5)), ZEMOAbortException);
}

TEST(SurfaceTag, ApplyWhileWritingPutsAChangeOfUnitsIntoTheEntity)
{
    // A written 124 keeps only its matrix, so a morph's scale must reach the surface's own
    // data: read back on its own, the entity lies where the moved host surface lies.
    const iges_genpoint3 ref(1, 0, 0);
    // The scale acts before the shift: a point at x = 4 goes to 101.6, while the 5 in z is added
    // unscaled.
    const ZEMOMorph3D toMillimetres(ZEMOAffine3D(), ZEMOPoint3D(0, 0, 5), 25.4);
    // Kept in a handle of its own so that the entity outlives the temporary tag below and can be
    // read again through a second one.
    iges_surfaceHandle entity(new iges_torsurf_198(g3(0, 0, 0), g3(0, 0, 1), 3.0, 1.0, &ref, {}));
    {
        // The writing status lasts for this block alone, so the later read does not run under it.
        kiges_test::StatusScope scope(IGES_Def::STATUS_WRITING);
        IGES_SurfaceTagHandle(new IGES_SurfaceTag(entity, false))->apply(toMillimetres);
    }
    ASSERT_TRUE(entity->get_xform().IsValid());
    // A scale of 1 shows that the factor did not stay in the 124, where it would be lost on
    // writing; the next check shows that it reached the torus data.
    EXPECT_EQ(entity->get_xform()->getScale(), 1.0);
    kiges_test::StatusScope scope(IGES_Def::STATUS_READING);
    // A new tag has to build its surface from the entity alone, without help from the one that was
    // moved. The outermost point was 3 + 1 = 4, now 4 * 25.4 = 101.6.
    expectNear(IGES_SurfaceTagHandle(new IGES_SurfaceTag(entity, false))->eval(ZEMOPoint2D(0, 0)), P3(4 * 25.4, 0, 5), 1e-9, "read back");
}

TEST(SurfaceTag, ApplyMovesTheSurfaceAndWhileWritingTheEntity)
{
    const iges_genpoint3 ref(1, 0, 0);
    const ZEMOMorph3D shift = [] {
        ZEMOMorph3D m;
        m.SetTranslation(ZEMOPoint3D(0, 0, 5));
        return m;
    }();
    // The host surface must move under both statuses, but the entity may receive a 124 only while
    // writing; while reading, its transformation handle stays empty.
    for (const IGES_Def::STATUS status : {IGES_Def::STATUS_READING, IGES_Def::STATUS_WRITING}) {
        kiges_test::StatusScope scope(status);
        const IGES_SurfaceTagHandle tag = tagOf(new iges_torsurf_198(g3(0, 0, 0), g3(0, 0, 1), 3.0, 1.0, &ref, {}));
        tag->apply(shift);
        expectNear(tag->eval(ZEMOPoint2D(0, 0)), P3(4, 0, 5), 1e-12, "moved");
        EXPECT_EQ(tag->getSurface()->get_xform().IsValid(), status == IGES_Def::STATUS_WRITING);
        Hb_SurfaceType3Callback kind;
        // The callback learns the type by visiting the surface, which checks that a moved torus is
        // still a torus.
        tag->traverse(&kind);
        EXPECT_EQ(kind.getType(), Hb_SurfaceType3::Torus);
    }
}
