// Surface tags of the surfaces built from curves: surfaces of revolution, tabulated cylinders
// (and the planes they may become), ruled and offset surfaces, each read from a small file,
// converted into a host surface and sampled, through the tag's maps, against the entity's own
// definition; their maps and spans; definitions that give no host surface; parameter curves
// of a 142 on each kind landing on their model-space curves.
#include <gtest/gtest.h>

#include "Hb_ErrMgr.h"
#include "curve_fixture.h"
#include "iges_analytic_surfaces.h"
#include "iges_crvparsurf_142.h"
#include "iges_curvetag.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_line_110.h"
#include "iges_offsetsurf_140.h"
#include "iges_pcurvetag.h"
#include "iges_point_116.h"
#include "iges_revsurf_120.h"
#include "iges_ruledsurf_118.h"
#include "iges_surfacetag.h"
#include "iges_tabcyl_122.h"
#include "entity_fixture.h"
#include "scan_fixture.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The 192 rows give u in degrees while the host surface takes radians, so this factor is also the
// u scale expected of their maps.
constexpr double kDeg = kPi / 180.0;

using P3 = ZEMOPoint3D;
using kiges_test::Entity;
using kiges_test::IgesFileBuilder;

// Seventeen significant digits bring a double back unchanged when the file is read. A value
// printed without a point or exponent gets a trailing point so that it stands in the file as a
// real: 2 becomes "2.", while 0.5 and 1e-09 stay as they are.
std::string num(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    std::string s(text);
    if (s.find_first_of(".eE") == std::string::npos)
        s += ".";
    return s;
}

// Each value brings its own leading comma, so the result is appended straight to an entity number
// or to another list, as in "110" + ",0.,0.,0.".
std::string join(std::initializer_list<double> values)
{
    std::string s;
    for (double v : values)
        s += "," + num(v);
    return s;
}

std::string xyz(const P3& p) { return join({p.x(), p.y(), p.z()}); }
// Entry numbers are integers and must not get the point that num() adds, hence a separate helper.
std::string ref(int de) { return "," + std::to_string(de); }

int line(IgesFileBuilder& b, const P3& a, const P3& e) { return b.entity(110, "110" + xyz(a) + xyz(e) + ";"); }

// ---- the entities' own definitions --------------------------------------------------------

/// A polynomial or rational B-spline, evaluated by the Cox-de Boor recursion.
struct Spline {
    int degree;
    std::vector<double> knots, weights;
    std::vector<P3> points;

    // The knot vector must hold points.size() + degree + 1 values, because the recursion for the
    // last point reads up to knots[i + p + 1].
    double basis(int i, int p, double t) const
    {
        if (p == 0) {
            // Knot intervals are half open, so the end of the range would belong to none of them
            // and every basis value there would be 0. The last interval of non-zero length
            // therefore takes its end in: with knots 0,0,0,1,1,1 and t = 1 that is i = 2. Without
            // it at(1) would divide by a zero weight sum.
            const bool last = t >= knots.back() && knots[i] < knots[i + 1] && knots[i + 1] == knots.back();
            return (knots[i] <= t && t < knots[i + 1]) || last ? 1.0 : 0.0;
        }
        double b = 0.0;
        // Repeated knots make either denominator zero. Such a term counts as zero, so it is
        // skipped rather than divided.
        if (knots[i + p] > knots[i])
            b += (t - knots[i]) / (knots[i + p] - knots[i]) * basis(i, p - 1, t);
        if (knots[i + p + 1] > knots[i + 1])
            b += (knots[i + p + 1] - t) / (knots[i + p + 1] - knots[i + 1]) * basis(i + 1, p - 1, t);
        return b;
    }
    // The curve is defined between these two knots only. For the cubic in cases(), with degree 3
    // and five points, they are knots[3] = 0 and knots[5] = 1.
    double low() const { return knots[degree]; }
    double high() const { return knots[points.size()]; }
    /// The point at the normalised parameter s in [0, 1].
    P3 at(double s) const
    {
        const double t = low() + (high() - low()) * s;
        P3 sum(0, 0, 0);
        double w = 0.0;
        for (size_t i = 0; i < points.size(); ++i) {
            // The weight enters both the sum and the divisor w. With weights 1 and 3 on the points
            // x = 0 and x = 2, the middle parameter gives (0.5 * 3 * 2) / (0.5 + 1.5) = 1.5, not
            // 1.
            const double n = basis(static_cast<int>(i), degree, t) * weights[i];
            sum = sum + points[i] * n;
            w += n;
        }
        return sum * (1.0 / w);
    }
    /// The 126 record over the spline's own parameter range.
    std::string record() const
    {
        // Equal weights cancel in the division of at(), so they count as polynomial even when they
        // are not 1.
        bool polynomial = true;
        for (double w : weights)
            polynomial = polynomial && w == weights.front();
        // The record states the highest point index, not the number of points, hence the minus
        // one.
        std::string s = "126," + std::to_string(points.size() - 1) + "," + std::to_string(degree) + ",0,0," +
                        (polynomial ? "1" : "0") + ",0";
        for (double k : knots)
            s += "," + num(k);
        for (double w : weights)
            s += "," + num(w);
        for (const P3& p : points)
            s += xyz(p);
        // The range written here is the full knot range, so the curve as read starts and ends
        // where at(0) and at(1) do.
        return s + join({low(), high(), 0.0, 0.0, 0.0}) + ";";
    }
    int add(IgesFileBuilder& b) const { return b.entity(126, record()); }
};

// One segment over [low, high], of a degree one below the number of points, with each end knot
// repeated once per point. Three points over [2, 5] give degree 2 and the knots 2,2,2,5,5,5. The
// list must not be empty.
Spline bezier(std::vector<P3> points, double low = 0.0, double high = 1.0)
{
    Spline s{static_cast<int>(points.size()) - 1, {}, std::vector<double>(points.size(), 1.0), points};
    s.knots.assign(points.size(), low);
    s.knots.insert(s.knots.end(), points.size(), high);
    return s;
}

P3 lerp(const P3& a, const P3& b, double t) { return a * (1.0 - t) + b * t; }

/// p turned by `angle` about the line through `at` along `axis`, right-handed.
P3 rotate(const P3& p, const P3& at, P3 axis, double angle)
{
    // The axis is a by-value copy and may be normalised here. The projection below is right only
    // for a unit vector, and callers pass directions such as (0, 1, 2).
    axis.Normalize();
    const P3 r = p - at;
    const P3 along = axis * r.ScalarProduct(axis);
    const P3 across = r - along;
    // The part along the axis stays put. The part across it turns in the plane spanned by itself
    // and its cross product with the axis, which has the same length and fixes the right-handed
    // sense.
    return at + along + across * std::cos(angle) + axis.VectorProduct(across) * std::sin(angle);
}

/// The 124 of the tests: a quarter turn about z and a shift by (10, 0, 0).
const char* const kTurn = "124,0.,-1.,0.,10.,1.,0.,0.,0.,0.,0.,1.,0.;";
// Must stay in step with the matrix in kTurn: its first row gives 10 - y, its second x, its third
// z. The point (2, 0, 0) goes to (10, 2, 0).
P3 turned(const P3& p) { return P3(10 - p.y(), p.x(), p.z()); }

// A miss is recorded without ending the test, so the remaining samples still run and show how far
// an error spreads.
void expectNear(const P3& a, const P3& b, double tol, const std::string& what)
{
    EXPECT_LT((a - b).Length(), tol) << what << ": (" << a.x() << ", " << a.y() << ", " << a.z() << ") against ("
                                     << b.x() << ", " << b.y() << ", " << b.z() << ")";
}

/// A tag of the surface at entry `de` of the file.
struct ReadTag {
    // All entities must be in the builder before this is constructed. If the surface cannot be
    // read the tag stays null, so tests check it before use. The file is declared ahead of the tag
    // and is therefore destroyed after it.
    explicit ReadTag(const IgesFileBuilder& b, int de) : file(b)
    {
        const iges_surfaceHandle s = iges_readSurface(de, file.scan());
        if (s.IsValid())
            tag = IGES_SurfaceTagHandle(new IGES_SurfaceTag(s, false));
    }
    kiges_test::ScannedFixture file;
    IGES_SurfaceTagHandle tag;
};

// One case: the file (answering the surface's entry), the host kind, the IGES parameter box
// sampled, the maps and span the tag must hold, and the entity's own point at (u, v).
struct Case {
    // The box and the iges function use the entity's own parameters, the span those of the host
    // surface. The maps join them as host = scale * iges + offset: the directrix over [2, 5] has
    // scale 3 and offset 2, which takes u = 0 to 2 and u = 1 to 5.
    const char* name;
    std::function<int(IgesFileBuilder&)> build;
    Hb_SurfaceType3::Enum kind;
    double u0, u1, v0, v1;
    double uScale, uOffset, vScale, vOffset;
    // A NaN in sv0 marks a host surface with no bounds of its own in v. The test then looks at the
    // nominal lower limit instead.
    double su0, su1, sv0, sv1;  // the span
    std::function<P3(double, double)> iges;
};

// The lambdas capture by value because the splines and points are locals here, while the returned
// cases are run after this function has ended.
std::vector<Case> cases()
{
    const Spline arch = bezier({P3(2, 0, 0), P3(3, 1, 1), P3(1, 2, 3)});
    const Spline over25 = bezier({P3(0, 0, 0), P3(1, 2, 0), P3(3, 1, 1)}, 2.0, 5.0);
    // A cubic with an inner knot against the quadratic arch: the ruled net needs both the
    // degree raised and the knots merged.
    const Spline cubic{3, {0, 0, 0, 0, 0.3, 1, 1, 1, 1}, {1, 1, 1, 1, 1},
                       {P3(0, 0, 5), P3(1, 0, 6), P3(2, 1, 5), P3(3, 0, 4), P3(4, 1, 5)}};
    // Straight in shape but not evenly run through: the middle parameter lies at x = 1.5 of 2. A
    // plane's parameters run evenly along its sides and no linear map could make up for that, so a
    // 122 over this curve is expected to stay swept.
    const Spline weighted{1, {0, 0, 1, 1}, {1.0, 3.0}, {P3(0, 0, 0), P3(2, 0, 0)}};
    const P3 loc(1, 2, 3);
    const double nan = std::nan("");
    return {
        {"120 about a tilted axis, quadratic generatrix",
         [=](IgesFileBuilder& b) {
             // The record's start and end angles, 0.5 and 2, do not appear in the expected values:
             // the host surface covers the full turn in v, and the samples go all the way round.
             const int axis = line(b, P3(0, 0, 0), P3(0, 1, 2));
             return b.entity(120, "120" + ref(axis) + ref(arch.add(b)) + ",0.5,2.;");
         },
         Hb_SurfaceType3::Spun, 0, 1, 0, 2 * kPi, 1, 0, 1, 0, 0, 1, 0, 2 * kPi,
         [=](double t, double a) { return rotate(arch.at(t), P3(0, 0, 0), P3(0, 1, 2), a); }},
        {"120 of a line generatrix, placed by a 124",
         [=](IgesFileBuilder& b) {
             // This axis passes through (1, 0, 0) and not the origin, so a rotation about a wrong
             // base point would show.
             const int axis = line(b, P3(1, 0, 0), P3(1, 0, 2));
             const int gen = line(b, P3(2, 0, 0), P3(3, 1, 4));
             const int x = b.entity(124, kTurn);
             return b.entity(Entity(120, "120" + ref(axis) + ref(gen) + ",0.,1.;").transformation(x));
         },
         Hb_SurfaceType3::Spun, 0, 1, 0, 2 * kPi, 1, 0, 1, 0, 0, 1, 0, 2 * kPi,
         [=](double t, double a) {
             // The rotation happens in the entity's own space and the 124 is applied to its
             // result. Swapping the two would turn the point about the untransformed axis.
             return turned(rotate(lerp(P3(2, 0, 0), P3(3, 1, 4), t), P3(1, 0, 0), P3(0, 0, 1), a));
         }},
        {"122 of a curved directrix over [2, 5]",
         [=](IgesFileBuilder& b) { return b.entity(122, "122" + ref(over25.add(b)) + ",0.,0.,4.;"); },
         Hb_SurfaceType3::Swept, 0, 1, 0, 1, 3, 2, 4, 0, 2, 5, 0, 4,
         [=](double u, double v) { return over25.at(u) + P3(0, 0, 4) * v; }},
        {"122 of a two-point 126 of unequal weights stays swept, placed by a 124",
         [=](IgesFileBuilder& b) {
             // The sweep runs from the directrix start (0, 0, 0) to (0, 3, 1). A swept host
             // measures v as a length, so the v scale and the upper end of the span are the square
             // root of 10.
             const int d = weighted.add(b);
             const int x = b.entity(124, kTurn);
             return b.entity(Entity(122, "122" + ref(d) + ",0.,3.,1.;").transformation(x));
         },
         Hb_SurfaceType3::Swept, 0, 1, 0, 1, 1, 0, std::sqrt(10.0), 0, 0, 1, 0, std::sqrt(10.0),
         [=](double u, double v) { return turned(weighted.at(u) + P3(0, 3, 1) * v); }},
        {"122 of a line becomes a plane",
         [=](IgesFileBuilder& b) { return b.entity(122, "122" + ref(line(b, P3(0, 0, 0), P3(2, 0, 0))) + ",0.,3.,0.;"); },
         Hb_SurfaceType3::Plane, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1,
         [=](double u, double v) { return P3(2 * u, 3 * v, 0); }},
        {"122 of a two-point degree-1 126 becomes a plane, placed by a 124",
         [=](IgesFileBuilder& b) {
             // With equal weights the two-point curve runs evenly, so a plane can stand for it.
             // The record names the end point (4, 1, 0) of the sweep; less the start (1, 1, 0)
             // that leaves the (3, 0, 0) of the expected point.
             const int d = bezier({P3(1, 1, 0), P3(1, 3, 1)}).add(b);
             const int x = b.entity(124, kTurn);
             return b.entity(Entity(122, "122" + ref(d) + ",4.,1.,0.;").transformation(x));
         },
         Hb_SurfaceType3::Plane, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1,
         [=](double u, double v) { return turned(lerp(P3(1, 1, 0), P3(1, 3, 1), u) + P3(3, 0, 0) * v); }},
        {"118 between a cubic and a quadratic",
         [=](IgesFileBuilder& b) { return b.entity(118, "118" + ref(cubic.add(b)) + ref(arch.add(b)) + ",0,0;"); },
         Hb_SurfaceType3::BSpline, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1,
         [=](double u, double v) { return lerp(cubic.at(u), arch.at(u), v); }},
        {"118 with DIRFLG 1, placed by a 124",
         [=](IgesFileBuilder& b) {
             // Here u = 0 joins the start of the first rail to the end of the second, so the
             // expected second rail runs backwards from (3, 0, 5) to (0, 0, 4).
             const int r1 = arch.add(b), r2 = line(b, P3(0, 0, 4), P3(3, 0, 5));
             const int x = b.entity(124, kTurn);
             return b.entity(Entity(118, "118" + ref(r1) + ref(r2) + ",1,0;").transformation(x));
         },
         Hb_SurfaceType3::BSpline, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1,
         [=](double u, double v) { return turned(lerp(arch.at(u), lerp(P3(3, 0, 5), P3(0, 0, 4), u), v)); }},
        {"118 to a point",
         [=](IgesFileBuilder& b) {
             // The point takes the place of the second rail, so every ruling ends at (0, 0, 7) and
             // v = 1 is a single point whatever u is.
             return b.entity(118, "118" + ref(arch.add(b)) + ref(b.entity(116, "116,0.,0.,7.,0;")) + ",0,0;");
         },
         Hb_SurfaceType3::BSpline, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1,
         [=](double u, double v) { return lerp(arch.at(u), P3(0, 0, 7), v); }},
        {"140 outside a 192",
         [=](IgesFileBuilder& b) {
             const int l = b.entity(116, "116,1.,2.,3.,0;");
             const int a = b.entity(123, "123,0.,0.,1.;");
             const int r = b.entity(123, "123,1.,0.,0.;");
             const int cyl = b.entity(Entity(192, "192" + ref(l) + ref(a) + ",2." + ref(r) + ";").form(1));
             // The radius 2 and the distance 0.5 give the 2.5 of the expected point: a positive
             // distance leads away from the cylinder's axis.
             return b.entity(140, "140,0.,0.,0.,0.5" + ref(cyl) + ";");
         },
         Hb_SurfaceType3::Offset, 0, 360, -4, 6, kDeg, 0, 1, 0, 0, 2 * kPi, nan, nan,
         [=](double u, double v) { return loc + P3(std::cos(u * kDeg), std::sin(u * kDeg), 0) * 2.5 + P3(0, 0, v); }},
        {"140 below a 122 plane, placed by its own 124",
         [=](IgesFileBuilder& b) {
             // The line along x and the sweep along y give a normal along +z, so the distance -1
             // puts the offset at z = -1. The 124 belongs to the 140 and acts after the offset.
             const int plane = b.entity(122, "122" + ref(line(b, P3(0, 0, 0), P3(2, 0, 0))) + ",0.,3.,0.;");
             const int x = b.entity(124, kTurn);
             return b.entity(Entity(140, "140,0.,0.,0.,-1." + ref(plane) + ";").transformation(x));
         },
         Hb_SurfaceType3::Offset, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1,
         [=](double u, double v) { return turned(P3(2 * u, 3 * v, -1)); }},
    };
}

}  // namespace

// Each case goes from builder to scanned file to tag. Kind, maps and span are compared with the
// table first; the points then prove that these fit together, as each sample passes through the
// maps before the host surface is evaluated.
TEST(SweptSurfaceTag, KindsThroughTheMapsLandWhereTheEntityPutsThem)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        const int de = c.build(b);
        const ReadTag read(b, de);
        // A failed ASSERT leaves the whole test, so the cases after it do not run; the trace names
        // the one that failed.
        ASSERT_TRUE(read.tag);
        const IGES_SurfaceTag& tag = *read.tag;
        ASSERT_TRUE(tag.isDefined());
        EXPECT_EQ(tag.typeId(), c.kind);
        EXPECT_DOUBLE_EQ(tag.getUMap().scale(), c.uScale);
        EXPECT_DOUBLE_EQ(tag.getUMap().offset(), c.uOffset);
        EXPECT_DOUBLE_EQ(tag.getVMap().scale(), c.vScale);
        EXPECT_DOUBLE_EQ(tag.getVMap().offset(), c.vOffset);
        const Hb_Span span = tag.getSpan();
        EXPECT_NEAR(span.u().low(), c.su0, 1e-12);
        EXPECT_NEAR(span.u().high(), c.su1, 1e-12);
        // NaN has to be asked for explicitly, since a comparison with it fails whatever the span
        // holds.
        if (std::isnan(c.sv0)) {
            EXPECT_NEAR(span.v().low(), -1e6, 1e-6);  // the host cylinder's nominal range
        } else {
            EXPECT_NEAR(span.v().low(), c.sv0, 1e-12);
            EXPECT_NEAR(span.v().high(), c.sv1, 1e-12);
        }
        for (int i = 0; i <= 8; ++i) {
            for (int j = 0; j <= 8; ++j) {
                // Nine samples each way, both ends included. The ends reach the closing knots of
                // the splines and the full turn of the spun surfaces, and the inner ones fall on
                // both sides of the cubic's knot at 0.3.
                const double u = c.u0 + (c.u1 - c.u0) * i / 8.0, v = c.v0 + (c.v1 - c.v0) * j / 8.0;
                const ZEMOPoint2D host(tag.getUMap().apply(u), tag.getVMap().apply(v));
                const P3 p = tag.eval(host);
                expectNear(p, c.iges(u, v), 1e-9, "point at (" + std::to_string(u) + ", " + std::to_string(v) + ")");
                // The outermost samples lie on the bounds, so the span has to count its ends as
                // inside. The inversion is then judged by the point it leads to and not by its
                // parameters, which need not be unique, as at the tip of the 118 to a point.
                EXPECT_TRUE(span.isInside(host)) << u << ", " << v;
                // Back through the inversion onto the same point.
                expectNear(tag.eval(tag.invert(p)), p, 1e-7, "inverted");
            }
        }
    }
}

// A 122 whose directrix is straight becomes a plane only when the sweep leaves the line.
TEST(SweptSurfaceTag, TabulatedCylinderOverALineMayBeAPlane)
{
    struct Row {
        const char* name;
        P3 terminate;
        Hb_SurfaceType3::Enum kind;
    };
    // The directrix starts at the origin, so each end point is also the sweep vector. (5, 0, 0) is
    // parallel to the line and spans no area with it; (1, 1, 1) is not perpendicular to it but
    // still spans a plane.
    const Row rows[] = {
        {"across the line", P3(0, 3, 0), Hb_SurfaceType3::Plane},
        {"along its extension", P3(5, 0, 0), Hb_SurfaceType3::Swept},
        {"slanted", P3(1, 1, 1), Hb_SurfaceType3::Plane},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        IgesFileBuilder b;
        const int de = b.entity(122, "122" + ref(line(b, P3(0, 0, 0), P3(2, 0, 0))) + xyz(r.terminate) + ";");
        const ReadTag read(b, de);
        ASSERT_TRUE(read.tag && read.tag->isDefined());
        EXPECT_EQ(read.tag->typeId(), r.kind);
        // Either way the IGES parameters land on the parallelogram.
        for (double u : {0.0, 0.5, 1.0})
            for (double v : {0.0, 0.25, 1.0}) {
                // The two kinds measure v differently, so host parameters could not be shared
                // between the rows. Going through the maps lets one formula serve for both.
                const ZEMOPoint2D host(read.tag->getUMap().apply(u), read.tag->getVMap().apply(v));
                expectNear(read.tag->eval(host), P3(2 * u, 0, 0) + r.terminate * v, 1e-12, "parallelogram");
            }
    }
}

TEST(SweptSurfaceTag, DefinitionsWithoutTheirCurvesOrBasesGiveNoHostSurface)
{
    const iges_genpoint3 o(0, 0, 0), x(2, 0, 0), z(0, 0, 3);
    const auto lineOf = [](const iges_genpoint3& a, const iges_genpoint3& e) {
        return iges_curveHandle(new iges_line_110(a, e, nullptr));
    };
    const iges_curveHandle axis = lineOf(o, z), gen = lineOf(x, iges_genpoint3(3, 0, 3));
    struct Row {
        const char* name;
        iges_surface* surface;
    };
    // These entities are built directly and not read from a file. Some rows fail through geometry
    // and not through a missing part: the axis from o to o has no direction, and the 122 of no
    // sweep ends at (2, 0, 0), the very start of its directrix.
    const Row rows[] = {
        {"140 without a base", new iges_offsetsurf_140(o, 1.0, nullptr, nullptr)},
        {"140 over a base of no host surface", new iges_offsetsurf_140(o, 1.0, new iges_revsurf_120(), nullptr)},
        {"120 without a generatrix", new iges_revsurf_120(axis, iges_curveHandle(), {})},
        {"120 without an axis", new iges_revsurf_120(iges_curveHandle(), gen, {})},
        {"120 of an axis of no length", new iges_revsurf_120(lineOf(o, o), gen, {})},
        {"122 without a directrix", new iges_tabcyl_122(iges_curveHandle(), z, {})},
        {"122 of no sweep", new iges_tabcyl_122(gen, x, {})},
        {"118 of coincident rails", new iges_ruledsurf_118(iges_entityHandle(gen.get()), iges_entityHandle(gen.get()), 0, 0, {})},
        {"118 of two points",
         new iges_ruledsurf_118(iges_entityHandle(new iges_point_116(o, nullptr)),
                                iges_entityHandle(new iges_point_116(x, nullptr)), 0, 0, {})},
        {"118 without a second rail", new iges_ruledsurf_118(iges_entityHandle(gen.get()), iges_entityHandle(), 0, 0, {})},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // This is where each raw pointer from the table gets its owning handle. The checks below
        // are EXPECTs so that the loop goes on to hand over the remaining ones.
        const IGES_SurfaceTagHandle tag(new IGES_SurfaceTag(iges_surfaceHandle(r.surface), false));
        EXPECT_FALSE(tag->isDefined());
        EXPECT_EQ(tag->typeId(), Hb_SurfaceType3::Unknown);
    }
}

TEST(SweptSurfaceTag, RuledNetOfTheWrongEntityAsserts)
{
    // Reports are shared by the whole process, so any left by earlier tests must go before the
    // count below means anything.
    Hb_ErrMgr::clearAssertionReports();
    IGES_SurfaceTag tag(iges_surfaceHandle(new iges_tabcyl_122()), false);
    EXPECT_TRUE(tag.getRuledSurface().isEmpty());
    // Counted straight after the call on the 122, so that the single report cannot come from the
    // calls that follow. For those only the empty results are checked.
    ASSERT_EQ(Hb_ErrMgr::assertionReports().size(), 1u);
    EXPECT_TRUE(IGES_SurfaceTag::ruledNetFromEntity(nullptr).isEmpty());
    EXPECT_EQ(tag.getSpunSurface().spinCurve(), ZEMOBaseCurve3DHandle());
    EXPECT_FALSE(tag.getOffsetSurface().getBaseSurface());
}

// A 142 on each kind: points of its parameter curve, taken through the tag's maps onto the
// host surface, lie on its model-space curve.
TEST(SweptSurfaceTag, ParameterCurvesLandOnTheirModelCurves)
{
    struct Row {
        const char* name;
        // Adds the surface and answers its entry; `pcurve` and `mcurve` get the curves' entries.
        std::function<int(IgesFileBuilder&, int& pcurve, int& mcurve)> build;
    };
    // The parameter curves below are 110 lines whose x and y are the u and v of the surface as
    // IGES defines them, with z left at 0.
    const Spline arch = bezier({P3(2, 0, 0), P3(3, 1, 1), P3(1, 2, 3)});
    const Spline over25 = bezier({P3(0, 0, 0), P3(1, 2, 0), P3(3, 1, 1)}, 2.0, 5.0);
    const Row rows[] = {
        {"120: a parallel circle of a cone",
         [](IgesFileBuilder& b, int& pc, int& mc) {
             const int s = b.entity(120, "120" + ref(line(b, P3(0, 0, 0), P3(0, 0, 1))) +
                                             ref(line(b, P3(2, 0, 0), P3(3, 0, 4))) + ",0.,1.5707963267948966;");
             // t = 0.5 is (2.5, 0, 2): a quarter circle of radius 2.5 at z = 2
             pc = line(b, P3(0.5, 0, 0), P3(0.5, kPi / 2, 0));
             // Halfway along the generatrix the radius is (2 + 3) / 2 = 2.5 and the height 4 / 2 =
             // 2. The arc runs about (0, 0) from (2.5, 0) to (0, 2.5) at that height.
             mc = b.entity(100, "100,2.,0.,0.,2.5,0.,0.,2.5;");
             return s;
         }},
        {"122: the directrix moved half the sweep",
         [=](IgesFileBuilder& b, int& pc, int& mc) {
             const int s = b.entity(122, "122" + ref(over25.add(b)) + ",0.,0.,4.;");
             // u runs over [0, 1] although the directrix is defined over [2, 5]; the tag's u map
             // makes up the difference.
             pc = line(b, P3(0, 0.5, 0), P3(1, 0.5, 0));
             // Half of the sweep (0, 0, 4) is (0, 0, 2). Moving the control points moves the whole
             // curve by the same amount.
             Spline moved = over25;
             for (P3& p : moved.points)
                 p = p + P3(0, 0, 2);
             mc = moved.add(b);
             return s;
         }},
        {"118 with DIRFLG 1: a ruling",
         [=](IgesFileBuilder& b, int& pc, int& mc) {
             const int s = b.entity(118, "118" + ref(arch.add(b)) + ref(line(b, P3(0, 0, 4), P3(3, 0, 5))) + ",1,0;");
             pc = line(b, P3(0.25, 0, 0), P3(0.25, 1, 0));
             // The second rail is run backwards, so at u = 0.25 the ruling ends at (2.25, 0,
             // 4.75), a quarter of the way from (3, 0, 5) to (0, 0, 4).
             mc = line(b, arch.at(0.25), lerp(P3(3, 0, 5), P3(0, 0, 4), 0.25));
             return s;
         }},
        {"140: a parallel circle outside a 192",
         [](IgesFileBuilder& b, int& pc, int& mc) {
             const int l = b.entity(116, "116,0.,0.,0.,0;");
             const int a = b.entity(123, "123,0.,0.,1.;");
             const int r = b.entity(123, "123,1.,0.,0.;");
             const int cyl = b.entity(Entity(192, "192" + ref(l) + ref(a) + ",2." + ref(r) + ";").form(1));
             const int s = b.entity(140, "140,0.,0.,0.,0.5" + ref(cyl) + ";");
             // u is in degrees here, so 0 to 90 is the quarter circle of the model curve, and v =
             // 1 is its height z = 1.
             pc = line(b, P3(0, 1, 0), P3(90, 1, 0));
             mc = b.entity(100, "100,1.,0.,0.,2.5,0.,0.,2.5;");
             return s;
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        IgesFileBuilder b;
        int pcurve = 0, mcurve = 0;
        const int surface = r.build(b, pcurve, mcurve);
        const int cps = b.entity(142, "142,1" + ref(surface) + ref(pcurve) + ref(mcurve) + ",1;");
        // Scanned only once the 142 has been added, since the 142 needs the entries of the surface
        // and of both curves.
        kiges_test::ScannedFixture file(b);
        const iges_surfaceHandle s = iges_readSurface(surface, file.scan());
        ASSERT_TRUE(s.IsValid());
        // The 142 gets the same surface handle the tag is built from, so its curves and the tag
        // refer to one surface.
        iges_crvparsurf_142 onSurface(cps, file.scan(), s);
        const IGES_SurfaceTagHandle tag(new IGES_SurfaceTag(s, false));
        const IGES_PCurveTagHandle pc(new IGES_PCurveTag(onSurface.get_2D_curve()));
        const IGES_CurveTagHandle mc(new IGES_CurveTag(onSurface.get_3D_curve(), false, false));
        ASSERT_TRUE(tag->isDefined());
        ASSERT_TRUE(pc->getHbCurve());
        ASSERT_TRUE(mc->getHbCurve());
        const Hb_Domain d = pc->getDomain();
        for (int i = 0; i <= 8; ++i) {
            const ZEMOPoint2D uv = pc->eval(d.low() + d.length() * i / 8.0);
            // The parameter curve gives IGES parameters, whereas eval() takes host ones. Leaving
            // out the maps would put the 140 row at 90 radians instead of a quarter turn.
            const P3 p = tag->eval(ZEMOPoint2D(tag->getUMap().apply(uv.x()), tag->getVMap().apply(uv.y())));
            // Compared with the point the model curve's own inversion finds for p, because the two
            // curves may run at different speeds. This shows that p lies on the model curve, not
            // that the parameters agree.
            expectNear(p, mc->eval(mc->invert(p)), 1e-9, "i = " + std::to_string(i));
        }
    }
}

namespace {

// The curve reports its kind to the callback during traverse(), so the callback can be asked only
// afterwards. The handle must not be null.
ZEMOCurveType::Enum kindOfCurve(const ZEMOBaseCurve3DHandle& curve)
{
    ZEMOCurveTypeCallback3D kind;
    curve->traverse(&kind);
    return kind.getType();
}

}  // namespace

// Line generatrices and directrices are taken as B-splines; a circle stays a circle.
TEST(SweptSurfaceTag, LineCurvesOfSpunAndSweptSurfacesBecomeBSplines)
{
    IgesFileBuilder b;
    const int axis = line(b, P3(0, 0, 0), P3(0, 0, 1));
    const int spunLine = b.entity(120, "120" + ref(axis) + ref(line(b, P3(2, 0, 0), P3(3, 0, 4))) + ",0.,1.;");
    // A half circle of radius 1 about (5, 0), from (6, 0) to (4, 0).
    const int spunArc = b.entity(120, "120" + ref(axis) + ref(b.entity(100, "100,0.,5.,0.,6.,0.,4.,0.;")) + ",0.,1.;");
    // The sweep runs along the line's extension: no plane.
    const int swept = b.entity(122, "122" + ref(line(b, P3(0, 0, 0), P3(2, 0, 0))) + ",5.,0.,0.;");
    kiges_test::ScannedFixture file(b);
    // The tag is a temporary that goes away when the lambda returns; the returned handle is what
    // keeps the host surface.
    const auto host = [&](int de) {
        return IGES_SurfaceTagHandle(new IGES_SurfaceTag(iges_readSurface(de, file.scan()), false))->getHbSurface();
    };
    // Named handles, because the plain pointers cast from them below are valid only while these
    // hold the surfaces.
    const Hb_BaseSurface3Handle h1 = host(spunLine), h2 = host(spunArc), h3 = host(swept);
    const auto* s1 = dynamic_cast<const Hb_SpunSurface3*>(h1.get());
    const auto* s2 = dynamic_cast<const Hb_SpunSurface3*>(h2.get());
    const auto* s3 = dynamic_cast<const Hb_SweptSurface3*>(h3.get());
    // A host surface of another kind makes its cast null, so this has to stop the test before the
    // pointers are used.
    ASSERT_TRUE(s1 && s2 && s3);
    EXPECT_EQ(kindOfCurve(s1->getDef().spinCurve()), ZEMOCurveType::BSpline);
    // A circle is held as an ellipse, so this is the kind that shows it was not turned into a
    // B-spline.
    EXPECT_EQ(kindOfCurve(s2->getDef().spinCurve()), ZEMOCurveType::Ellipse);
    EXPECT_EQ(kindOfCurve(s3->getDef().getCurve()), ZEMOCurveType::BSpline);
}

// Two full circles, one above the other: the ruled net runs once round a band of a cone.
TEST(SweptSurfaceTag, RuledSurfaceBetweenFullCircles)
{
    IgesFileBuilder b;
    // Start and end coincide, which makes the arc a full circle and not an empty one.
    const int low = b.entity(100, "100,0.,0.,0.,1.,0.,1.,0.;");
    const int high = b.entity(100, "100,2.,0.,0.,2.,0.,2.,0.;");
    const int de = b.entity(118, "118" + ref(low) + ref(high) + ",0,0;");
    const ReadTag read(b, de);
    ASSERT_TRUE(read.tag && read.tag->isDefined());
    for (int i = 0; i <= 16; ++i)
        for (double v : {0.0, 0.3, 1.0}) {
            // The samples are used as host parameters without the maps, as those of a 118 change
            // nothing.
            const P3 p = read.tag->eval(ZEMOPoint2D(i / 16.0, v));
            // On the cone through the two circles, at the height v gives.
            EXPECT_NEAR(p.z(), 2 * v, 1e-12);
            // The radius grows from 1 to 2 as v goes from 0 to 1, so v = 0.3 gives 1.3 at height
            // 0.6. This holds only if both circles are at the same angle for the same u; a ruling
            // between different angles would pass inside the cone.
            EXPECT_NEAR(std::hypot(p.x(), p.y()), 1 + v, 1e-12);
        }
    // Both ends of u lie on the seam at angle 0. These two points fix where the net starts, which
    // the height and radius checks leave open.
    expectNear(read.tag->eval(ZEMOPoint2D(0, 0)), P3(1, 0, 0), 1e-12, "start");
    expectNear(read.tag->eval(ZEMOPoint2D(1, 1)), P3(2, 0, 2), 1e-12, "end");
}
