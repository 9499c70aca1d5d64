// Axis crossings of the generatrix of a surface of revolution: which pieces of the span are
// found, and which side of a crossing is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Hb_Def.h"
#include "Hb_SpunSurface3Sanity.h"
#include "ZEMOCurve.h"

namespace {

constexpr double kPi = Hb_Def::ZEMOPI;
const ZEMOLineDef3D kZAxis(ZEMOPoint3D(0, 0, 0), ZEMOPoint3D(0, 0, 3));
const Hb_Domain kFullTurn(0.0, 2 * kPi, Hb_Def::FuzzKnot);

// A quarter turn about the z axis: a point of the surface off the generatrix's own plane.
ZEMOPoint3D turned(const ZEMOPoint3D& p)
{
    return ZEMOPoint3D(-p.y(), p.x(), p.z());
}

struct Walk {
    Hb_Span first, second;
    std::vector<Hb_Span> list;
    bool closed = false;
};

// Walks `curve` about the z axis over `domain`, P the turned generatrix point at `side`.
Walk walk(const ZEMOCurve3DHandle& curve, const Hb_Domain& domain, double side)
{
    Hb_SpunSurface3Sanity sanity(curve, kZAxis, domain, Hb_Span(domain, kFullTurn), turned(curve->eval(side)));
    curve->traverse(&sanity);
    Walk w;
    w.first = sanity.getFirstSpan();
    w.second = sanity.getSecondSpan();
    for (const Hb_Span& s : sanity.getSplitSpans())
        w.list.push_back(s);
    w.closed = sanity.closedCrossing;
    return w;
}

void expectU(const Hb_Span& span, double low, double high)
{
    EXPECT_NEAR(span.u().low(), low, 1e-7);
    EXPECT_NEAR(span.u().high(), high, 1e-7);
    EXPECT_NEAR(span.v().high(), 2 * kPi, 1e-12) << "v is kept";
}

ZEMOCurve3DHandle line(const ZEMOPoint3D& root, const ZEMOPoint3D& direction, const Hb_LinMap& map = Hb_LinMap())
{
    return ZEMOCurve3D::Make(ZEMOLine3D::Make(ZEMOLineDef3D(root, direction)), map);
}

ZEMOCurve3DHandle polyline(const std::vector<ZEMOPoint3D>& points, bool rational = false)
{
    std::vector<double> knots{0.0};
    for (std::size_t i = 0; i < points.size(); ++i)
        knots.push_back(static_cast<double>(i));
    knots.push_back(static_cast<double>(points.size() - 1));
    std::vector<ZEMOWeightPoint3D> poles;
    for (std::size_t i = 0; i < points.size(); ++i)
        poles.emplace_back(points[i], rational && i == 1 ? 2.0 : 1.0);
    const ZEMOBSplineDef3D data(Hb_Partition(knots, 1, false, Hb_Def::FuzzKnot), ZEMOPolygonWeight3D(poles), false);
    return ZEMOCurve3D::Make(ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(data)));
}

TEST(SpunSurfaceSanity, LineKeepsTheSideOfTheReferencePoint)
{
    // (1 - t, 0, t) meets the z axis at t = 1.
    const Hb_Domain d(0.0, 2.0, Hb_Def::FuzzKnot);
    ZEMOCurve3DHandle l = line(ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(-1, 0, 1));
    Walk before = walk(l, d, 0.5);
    expectU(before.first, 0.0, 1.0);
    ASSERT_EQ(before.list.size(), 1u);
    EXPECT_TRUE(before.second.isEmpty());
    expectU(walk(l, d, 1.5).first, 1.0, 2.0);

    // The same line run backwards: the curve at t is the definition at -t.
    ZEMOCurve3DHandle reversed = line(ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(-1, 0, 1), Hb_LinMap(-1.0, 0.0));
    const Hb_Domain rd(-2.0, 0.0, Hb_Def::FuzzKnot);
    expectU(walk(reversed, rd, -0.5).first, -1.0, 0.0);
    expectU(walk(reversed, rd, -1.5).first, -2.0, -1.0);
}

TEST(SpunSurfaceSanity, CasesThatRecordNothing)
{
    const Hb_Domain d(0.0, 2.0, Hb_Def::FuzzKnot);
    struct Case {
        const char* name;
        ZEMOCurve3DHandle curve;
        Hb_Domain domain;
    };
    const Case cases[] = {
        {"line parallel to the axis", line(ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 0, 1)), d},
        {"line skew to the axis", line(ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 1, 1)), d},
        {"line crossing outside the domain", line(ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(-1, 0, 1)), Hb_Domain(0.0, 0.5, Hb_Def::FuzzKnot)},
        {"line crossing at the domain's end", line(ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(-1, 0, 1)), Hb_Domain(0.0, 1.0, Hb_Def::FuzzKnot)},
        {"circle in a plane across the axis",
         ZEMOCurve3D::Make(ZEMOEllipse3D::Make(ZEMOEllipseDef3D(ZEMOPoint3D(0, 0, 1), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 1, 0)))),
         kFullTurn},
        {"circle tangent to the axis",
         ZEMOCurve3D::Make(ZEMOEllipse3D::Make(ZEMOEllipseDef3D(ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 0, 1)))),
         Hb_Domain(0.5, 5.5, Hb_Def::FuzzKnot)},
        {"circle clear of the axis",
         ZEMOCurve3D::Make(ZEMOEllipse3D::Make(ZEMOEllipseDef3D(ZEMOPoint3D(3, 0, 0), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 0, 1)))),
         kFullTurn},
        {"rational B-spline", polyline({{1, 0, 0}, {-1, 0, 1}, {1, 0, 2}}, true), d},
        {"B-spline with a leg parallel to the axis after a crossing", polyline({{1, 0, 0}, {-1, 0, 1}, {-1, 0, 2}}), d},
        {"B-spline clear of the axis", polyline({{1, 0, 0}, {2, 0, 1}, {1, 0, 2}}), d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Walk w = walk(c.curve, c.domain, c.domain.mid());
        EXPECT_TRUE(w.list.empty());
        EXPECT_TRUE(w.second.isEmpty());
        EXPECT_NEAR(w.first.u().low(), c.domain.low(), 1e-12) << "the first span keeps its value";
        EXPECT_NEAR(w.first.u().high(), c.domain.high(), 1e-12);
        EXPECT_FALSE(w.closed);
    }
}

TEST(SpunSurfaceSanity, ArcCutAtTheAxis)
{
    // A unit circle in the xz plane about the origin: it meets the z axis at pi/2 and 3pi/2.
    ZEMOCurve3DHandle circle =
        ZEMOCurve3D::Make(ZEMOEllipse3D::Make(ZEMOEllipseDef3D(ZEMOPoint3D(0, 0, 0), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 0, 1))));
    const Hb_Domain half(0.0, kPi, Hb_Def::FuzzKnot);
    Walk low = walk(circle, half, kPi / 4);
    expectU(low.first, 0.0, kPi / 2);
    expectU(low.second, kPi / 2, kPi);
    ASSERT_EQ(low.list.size(), 2u);
    Walk high = walk(circle, half, 3 * kPi / 4);
    expectU(high.first, kPi / 2, kPi);
    expectU(high.second, kPi, kPi);

    // Both crossings inside: the middle piece holds the reference point.
    const Hb_Domain wide(0.25, 6.0, Hb_Def::FuzzKnot);
    Walk middle = walk(circle, wide, kPi);
    expectU(middle.first, kPi / 2, 3 * kPi / 2);
    expectU(middle.second, 3 * kPi / 2, 6.0);

    // The circle run backwards (the curve at t is the circle at -t): the pieces come back in
    // the curve's parameter.
    ZEMOCurve3DHandle reversed = ZEMOCurve3D::Make(
        ZEMOEllipse3D::Make(ZEMOEllipseDef3D(ZEMOPoint3D(0, 0, 0), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 0, 1))),
        Hb_LinMap(-1.0, 0.0));
    Walk back = walk(reversed, Hb_Domain(-kPi, 0.0, Hb_Def::FuzzKnot), -kPi / 4);
    expectU(back.first, -kPi / 2, 0.0);
}

TEST(SpunSurfaceSanity, SplineCutAtEachPolygonCrossing)
{
    const Hb_Domain d2(0.0, 2.0, Hb_Def::FuzzKnot);
    // Degree 1: the polygon is the curve; it crosses the axis at t = 0.5 and 1.5.
    Walk zigzag = walk(polyline({{1, 0, 0}, {-1, 0, 1}, {1, 0, 2}}), d2, 0.25);
    ASSERT_EQ(zigzag.list.size(), 3u);
    expectU(zigzag.list[0], 0.0, 0.5);
    expectU(zigzag.list[1], 0.5, 1.5);
    expectU(zigzag.list[2], 1.5, 2.0);
    expectU(zigzag.first, 0.0, 0.5);
    expectU(zigzag.second, 0.5, 1.5);
    EXPECT_FALSE(zigzag.closed);

    // A crossing at a control point shared by two legs is one breakpoint.
    Walk corner = walk(polyline({{1, 0, 0}, {0, 0, 1}, {-1, 0, 2}}), d2, 0.5);
    ASSERT_EQ(corner.list.size(), 2u);
    expectU(corner.list[0], 0.0, 1.0);
    expectU(corner.list[1], 1.0, 2.0);

    // First and last crossings at the same point (the origin, at t = 0.5 and 2.5); the middle
    // leg passes the axis without meeting it.
    Walk closed = walk(polyline({{1, 0, -1}, {-1, 0, 1}, {-1, 0.5, -1}, {1, -0.5, 1}}), Hb_Domain(0.0, 3.0, Hb_Def::FuzzKnot), 0.2);
    EXPECT_TRUE(closed.closed);
    // The shared point inverts to one of its two parameters, so the pieces still run from
    // end to end without a gap.
    ASSERT_GE(closed.list.size(), 2u);
    EXPECT_NEAR(closed.list.front().u().low(), 0.0, 1e-12);
    EXPECT_NEAR(closed.list.back().u().high(), 3.0, 1e-12);
    for (std::size_t i = 1; i < closed.list.size(); ++i)
        EXPECT_NEAR(closed.list[i].u().low(), closed.list[i - 1].u().high(), 1e-12);
}

TEST(SpunSurfaceSanity, ReferencePointIsTheGeneratrixPointNearestP)
{
    ZEMOCurve3DHandle circle =
        ZEMOCurve3D::Make(ZEMOEllipse3D::Make(ZEMOEllipseDef3D(ZEMOPoint3D(2, 0, 0), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 0, 1))));
    const Hb_Domain d(0.0, 2 * kPi, Hb_Def::FuzzKnot);
    for (double u : {0.3, 1.7, 3.0, 5.9}) {
        SCOPED_TRACE(u);
        const ZEMOPoint3D onGeneratrix = circle->eval(u);
        Hb_SpunSurface3Sanity sanity(circle, kZAxis, d, Hb_Span(d, kFullTurn), turned(onGeneratrix));
        EXPECT_TRUE(sanity.getRefPoint().IsEqual(onGeneratrix, 1e-8));
    }
}

} // namespace
