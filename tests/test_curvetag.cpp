// Curve tags: every curve entity kind converted into a host curve and sampled against the
// entity's own definition, the tag's queries and changes, and the free functions around it.
#include <gtest/gtest.h>

#include "Hb_ErrMgr.h"
#include "IGES_Def.h"
#include "QLUX_PP_Crv.h"
#include "curve_eval.h"
#include "curve_fixture.h"
#include "entity_fixture.h"
#include "iges_bsplinecrv_126.h"
#include "iges_conicarc_104.h"
#include "iges_curvetag.h"
#include "iges_factories.h"
#include "iges_line_110.h"
#include "iges_point_116.h"
#include "iges_splineutil.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using kiges_test::XYZ;

namespace {

constexpr double kPi = 3.14159265358979323846;

XYZ xyz(const ZEMOPoint3D& p) { return {p.x(), p.y(), p.z()}; }

class StatusScope {
public:
    explicit StatusScope(IGES_Def::STATUS s) : m_saved(IGES_Def::current_status) { IGES_Def::current_status = s; }
    ~StatusScope() { IGES_Def::current_status = m_saved; }

private:
    IGES_Def::STATUS m_saved;
};

IGES_CurveTagHandle tagOf(iges_curveHandle curve) { return IGES_CurveTagHandle(new IGES_CurveTag(curve, false, false)); }

// One conversion case: an entity record (with the records it refers to before it), what the
// tag must answer, and the entity's own curve at a tag parameter.
struct Conversion {
    const char* name;
    std::vector<std::pair<int, std::string>> before;  // referenced entities, DE 1, 3, ...
    int type;
    std::string params;
    CurveType curveType;
    int kind;
    double low, high;                        // expected domain (NAN: not checked)
    std::function<XYZ(double)> expected;     // the entity's point at a tag parameter
    std::function<double(const XYZ&)> onCurve;  // or: how far a point lies off the entity
};

double offConic(const double* k, double zt, const XYZ& p)
{
    return std::fabs(kiges_test::conicValue(k, p.x, p.y)) + std::fabs(p.z - zt);
}

}  // namespace

TEST(CurveTag, EveryKindSampledAgainstItsEntity)
{
    const double nan = std::nan("");
    static const double ellipse[6] = {1.0 / 9, 0, 0.25, 0, 0, -1};
    static const double parabola[6] = {1, 0, 0, 0, -1, 0};
    static const double hyperbola[6] = {0, 1, 0, 0, 0, -1};
    // de Boor references of the 126 cases.
    const std::vector<XYZ> seven = {{0, 0, 0}, {1, 2, 0}, {2, 3, 1}, {4, 3, 2}, {5, 1, 1}, {6, 0, 3}, {7, 2, 2}};
    const std::vector<double> clampedKnots = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
    const std::vector<double> weights = {1, 0.5, 2, 1, 1.5, 1, 0.8};
    const std::vector<double> uniformKnots = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::vector<double> ones(7, 1.0);
    // A closed uniform cubic: the last three control points repeat the first three.
    const std::vector<XYZ> ring = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0.5}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    auto spline126 = [](int prop2, int prop3, const std::vector<double>& knots, const std::vector<double>& w,
                        const std::vector<XYZ>& pts, double v0, double v1) {
        std::string s = "126,6,3,0," + std::to_string(prop2) + "," + std::to_string(prop3) + ",0";
        for (double k : knots)
            s += "," + std::to_string(k);
        for (double x : w)
            s += "," + std::to_string(x);
        for (const XYZ& p : pts)
            s += "," + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
        return s + "," + std::to_string(v0) + "," + std::to_string(v1) + ";";
    };

    const std::vector<Conversion> cases = {
        {"line", {}, 110, "110,1.,2.,3.,4.,6.,3.;", CURVE_LINE, 1, 0, 1, [](double t) { return XYZ{1 + 3 * t, 2 + 4 * t, 3}; }, {}},
        {"quarter arc", {}, 100, "100,0.5,1.,-1.,3.,-1.,1.,1.;", CURVE_CIRCLE, 2, 0, kPi / 2,
         [](double t) { return kiges_test::circlePoint(1, -1, 0.5, 2, t); }, {}},
        {"arc across zero", {}, 100,
         "100,0.,0.,0.," + std::to_string(std::cos(kPi / 18)) + "," + std::to_string(-std::sin(kPi / 18)) + "," +
             std::to_string(std::cos(kPi / 18)) + "," + std::to_string(std::sin(kPi / 18)) + ";",
         CURVE_CIRCLE, 2, 35 * kPi / 18, 37 * kPi / 18, [](double t) { return kiges_test::circlePoint(0, 0, 0, 1, t); }, {}},
        {"full circle", {}, 100, "100,0.,0.,0.,2.,0.,2.,0.;", CURVE_CIRCLE, 2, 0, 2 * kPi,
         [](double t) { return kiges_test::circlePoint(0, 0, 0, 2, t); }, {}},
        {"conic ellipse", {}, 104, "104,0.1111111111111111,0.,0.25,0.,0.,-1.,1.5,3.,0.,0.,2.;", CURVE_CONIC_ELLIPSE, 2, 0,
         kPi / 2, {}, [](const XYZ& p) { return offConic(ellipse, 1.5, p); }},
        {"parabola", {}, 104, "104,1.,0.,0.,0.,-1.,0.,0.,-1.,1.,2.,4.;", CURVE_CONIC_GENERAL, 3, nan, nan, {},
         [](const XYZ& p) { return offConic(parabola, 0, p); }},
        {"hyperbola", {}, 104, "104,0.,1.,0.,0.,0.,-1.,2.,0.5,2.,2.,0.5;", CURVE_CONIC_GENERAL, 3, nan, nan, {},
         [](const XYZ& p) { return offConic(hyperbola, 2, p); }},
        {"clamped rational B-spline", {}, 126, spline126(0, 0, clampedKnots, weights, seven, 0, 1), CURVE_BSPLINE, 3, 0, 1,
         [&](double t) { return kiges_test::deBoor(3, clampedKnots, seven, weights, t); }, {}},
        {"unclamped B-spline", {}, 126, spline126(0, 1, uniformKnots, ones, seven, 3, 7), CURVE_BSPLINE, 3, 3, 7,
         [&](double t) { return kiges_test::deBoor(3, uniformKnots, seven, ones, t); }, {}},
        {"periodic B-spline", {}, 126, spline126(1, 1, uniformKnots, ones, ring, 3, 7), CURVE_BSPLINE, 3, 3, 7,
         [&](double t) { return kiges_test::deBoor(3, uniformKnots, ring, ones, t); }, {}},
        // x = 1 + t + t^2, y = 2 t, z = t^3 on [0, 1]; then x = 3 + 3 (t - 1), y = 2, z = 1 on [1, 3].
        {"parametric spline", {}, 112,
         "112,3,4,3,2,0.,1.,3.,1.,1.,1.,0.,0.,2.,0.,0.,0.,0.,0.,1.,3.,3.,0.,0.,2.,0.,0.,0.,1.,0.,0.,0.;", CURVE_PARSPLINE, 3, 0,
         3,
         [](double t) {
             return t <= 1 ? XYZ{1 + t + t * t, 2 * t, t * t * t} : XYZ{3 + 3 * (t - 1), 2, 1};
         },
         {}},
        {"offset line", {{110, "110,0.,0.,0.,2.,0.,0.;"}}, 130, "130,1,1,0,0,0,1.,0.,0.,0.,0.,0.,1.,0.,1.;", CURVE_OFFSET, 1, 0, 1,
         [](double t) { return XYZ{2 * t, 1, 0}; }, {}},
        {"offset arc", {{100, "100,0.,0.,0.,2.,0.,0.,2.;"}}, 130, "130,1,1,0,0,0,0.5,0.,0.,0.,0.,0.,1.,0.,1.;", CURVE_OFFSET, 2, 0,
         kPi / 2, [](double t) { return kiges_test::circlePoint(0, 0, 0, 1.5, t); }, {}},
        {"offset spline", {{126, "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,4.,0.,0.,0.,1.;"}}, 130,
         "130,1,1,0,0,0,1.,0.,0.,0.,0.,0.,1.,0.,1.;", CURVE_OFFSET, 3, 0, 1, {},
         [](const XYZ& p) { return std::fabs(p.y - 1) + std::fabs(p.z) + (p.x < -1e-9 || p.x > 4 + 1e-9 ? 1 : 0); }},
        {"copious path", {}, 106, "106,2,3,0.,0.,0.,1.,0.,0.,1.,2.,0.;", CURVE_COPIOUS, 3, 0, 2,
         [](double t) { return t <= 1 ? XYZ{t, 0, 0} : XYZ{1, 2 * (t - 1), 0}; }, {}},
    };
    const StatusScope reading(IGES_Def::STATUS_READING);
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.name);
        kiges_test::IgesFileBuilder b;
        for (const auto& [type, params] : c.before)
            b.entity(type, params);
        const int de = b.entity(c.type, c.params, c.type == 106 ? 12 : 0);
        kiges_test::ScannedFixture file(b);
        const iges_curveHandle entity = iges_readCurve(de, file.scan());
        ASSERT_TRUE(entity.IsValid());
        const IGES_CurveTagHandle tag = tagOf(entity);
        EXPECT_EQ(tag->igesTypeId(), c.curveType);
        ASSERT_TRUE(tag->getHbCurve());
        EXPECT_EQ(tag->typeId(), c.kind);
        const Hb_Domain d = tag->getDomain();
        if (!std::isnan(c.low)) {
            EXPECT_NEAR(d.low(), c.low, 1e-6);
            EXPECT_NEAR(d.high(), c.high, 1e-6);
        }
        EXPECT_GT(d.high(), d.low());
        for (int i = 0; i <= 24; ++i) {
            const double t = d.low() + (d.high() - d.low()) * i / 24.0;
            const XYZ p = xyz(tag->eval(t));
            if (c.expected)
                EXPECT_LT(kiges_test::distance(p, c.expected(t)), 1e-6) << "t = " << t;
            else
                EXPECT_LT(c.onCurve(p), 1e-6) << "t = " << t;
        }
    }
}
