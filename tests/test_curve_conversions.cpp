// Conversions of curve entities into the curves the host geometry is built from.
#include <gtest/gtest.h>

#include "curve_fixture.h"
#include "iges_bsplinecrv_126.h"
#include "iges_copsdata_106.h"
#include "iges_curvetag.h"
#include "scan_fixture.h"

#include <vector>

namespace {

struct P3 {
    double x, y, z;
};

ZEMODynamicArray<iges_genpoint3Handle> points3(const std::vector<P3>& pts)
{
    ZEMODynamicArray<iges_genpoint3Handle> a;
    for (const P3& p : pts)
        a.Add(iges_genpoint3Handle(new iges_genpoint3(p.x, p.y, p.z)));
    return a;
}

ZEMODynamicArray<iges_genpoint2Handle> points2(const std::vector<P3>& pts)
{
    ZEMODynamicArray<iges_genpoint2Handle> a;
    for (const P3& p : pts)
        a.Add(iges_genpoint2Handle(new iges_genpoint2(p.x, p.y)));
    return a;
}

}  // namespace

TEST(CopiousToSpline, PointsKnotsAndClosure)
{
    struct Case {
        const char* name;
        int form;
        std::vector<P3> points;  // z ignored for the planar forms, which sit at ZT 2.5
        std::vector<P3> expected;
        bool closed;
    };
    const Case cases[] = {
        {"path in space", 12, {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}}, false},
        {"three points, first and third equal", 12, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}, false},
        {"repeated points skipped", 2, {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1e-9}, {2, 0, 0}},
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false},
        {"closed path", 12, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, true},
        {"planar path at ZT", 11, {{0, 0, 0}, {3, 4, 0}}, {{0, 0, 2.5}, {3, 4, 2.5}}, false},
        {"closed planar curve", 63, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
         {{0, 0, 2.5}, {1, 0, 2.5}, {0, 1, 2.5}, {0, 0, 2.5}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.points.size());
        iges_curveHandle copious;
        if (c.form == 11 || c.form == 63) {
            copious = iges_curveHandle(new iges_copsdata_106_form11_63(1, n, points2(c.points), 2.5, iges_xform_124Handle()));
        } else {
            copious = iges_curveHandle(new iges_copsdata_106_form12(2, n, points3(c.points), iges_xform_124Handle()));
        }
        copious->set_form(c.form);
        copious->setTransform(kiges_test::matrix({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0}));
        copious->set_level(7);

        const iges_curveHandle result = makeSplineFromCopious(copious.get());
        ASSERT_TRUE(result.IsValid());
        ASSERT_EQ(result->entity_id(), 126);
        auto* spline = static_cast<iges_bsplinecrv_126*>(result.get());
        const int kept = static_cast<int>(c.expected.size());
        ASSERT_EQ(spline->getNoCtrlPts(), kept);
        EXPECT_EQ(spline->getDegree(), 1);
        EXPECT_EQ(spline->isClosed(), c.closed ? 1 : 0);
        EXPECT_EQ(spline->isPeriodic(), c.closed ? 1 : 0);
        EXPECT_EQ(spline->isRational(), 0);
        EXPECT_EQ(spline->isPlanar(), 0);
        std::vector<double> expectedKnots = {0};
        for (int i = 0; i < kept; ++i)
            expectedKnots.push_back(i);
        expectedKnots.push_back(kept - 1);
        double* knots = spline->getKnots();
        EXPECT_EQ(std::vector<double>(knots, knots + spline->getNoKnots()), expectedKnots);
        delete[] knots;
        EXPECT_EQ(spline->getStartParam(), 0.0);
        EXPECT_EQ(spline->getEndParam(), kept - 1.0);
        for (int i = 0; i < kept; ++i)
            kiges_test::expectPoint(*spline->GetControlPointAt(i), c.expected[i].x, c.expected[i].y, c.expected[i].z);
        EXPECT_EQ(spline->get_xform(), copious->get_xform());
        EXPECT_EQ(spline->level(), 7);
    }
}

TEST(CopiousToSpline, NothingToBuild)
{
    EXPECT_FALSE(makeSplineFromCopious(nullptr).IsValid());

    iges_curveHandle duplicates(new iges_copsdata_106_form12(2, 3, points3({{1, 1, 1}, {1, 1, 1}, {1, 1, 1 + 1e-8}}), iges_xform_124Handle()));
    kiges_test::SinkCapture sink;
    EXPECT_FALSE(makeSplineFromCopious(duplicates.get()).IsValid());
    EXPECT_EQ(sink.text(), "");

    iges_curveHandle centreLine(new iges_copsdata_106_form20_38(1, 2, points2({{0, 0, 0}, {1, 0, 0}}), 0.0, iges_xform_124Handle()));
    centreLine->set_form(20);
    centreLine->set_DE(41);
    EXPECT_FALSE(makeSplineFromCopious(centreLine.get()).IsValid());
    EXPECT_EQ(sink.text(), "Unsupported Form, #106:DE 41, Form: 20\n");
}
