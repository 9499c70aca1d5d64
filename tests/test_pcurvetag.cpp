// Parameter-curve tags and the curve adapters through which the host uses curve tags.
#include <gtest/gtest.h>

#include "Hb_ErrMgr.h"
#include "curve_fixture.h"
#include "entity_fixture.h"
#include "iges_basecurve.h"
#include "iges_curvetag.h"
#include "iges_factories.h"
#include "iges_line_110.h"
#include "iges_pcurvetag.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The segment lies in the plane z = 0 and has no transformation. Its parameter runs from 0 at the
// first point to 1 at the second.
iges_curveHandle line(double x0, double y0, double x1, double y1)
{
    return iges_curveHandle(new iges_line_110(iges_genpoint3(x0, y0, 0), iges_genpoint3(x1, y1, 0), nullptr));
}

void expectNear(const ZEMOPoint2D& a, double x, double y, double tol = 1e-12)
{
    EXPECT_NEAR(a.x(), x, tol);
    EXPECT_NEAR(a.y(), y, tol);
}

}  // namespace

TEST(PCurveTag, LineBecomesALinearPlaneSpline)
{
    const IGES_PCurveTagHandle tag(new IGES_PCurveTag(line(0, 0, 1, 1)));
    ASSERT_TRUE(tag->getHbCurve());
    EXPECT_EQ(tag->getDomain().low(), 0.0);
    EXPECT_EQ(tag->getDomain().high(), 1.0);
    const ZEMOBSplineDef2D def = tag->bspline(tag->getDomain());
    EXPECT_EQ(def.degree(), 1);
    expectNear(tag->eval(0.25), 0.25, 0.25);
    // A parameter curve gives length 0 by convention, although this segment is not degenerate: it
    // runs from (0, 0) to (1, 1).
    EXPECT_EQ(tag->length(tag->getDomain()), 0.0);
    EXPECT_EQ(tag->period(), 0.0);
    // The area is that of the triangle under the segment, 1 * 1 / 2. It carries the sign of the
    // direction, hence -0.5 after the reversal below.
    EXPECT_NEAR(tag->getUArea(), 0.5, 1e-12);
    EXPECT_NEAR(tag->invert(ZEMOPoint2D(0.5, 0.5)), 0.5, 1e-9);
    ZEMOPoint p(0.75, 0.75);
    EXPECT_NEAR(tag->invert(p), 0.75, 1e-9);
    // Copying is not offered by this tag: the result is a null handle, which a caller has to test
    // for.
    EXPECT_FALSE(tag->copy().IsValid());

    // Reversal turns the interval [a, b] into [-b, -a], so the point formerly at 0.25 is now found
    // at -0.25.
    tag->reverse();
    EXPECT_EQ(tag->getDomain().low(), -1.0);
    EXPECT_EQ(tag->getDomain().high(), 0.0);
    expectNear(tag->eval(-0.25), 0.25, 0.25);
    EXPECT_NEAR(tag->getUArea(), -0.5, 1e-12);
}

TEST(PCurveTag, ArcFromSpaceDropsZAndKeepsItsInterval)
{
    kiges_test::IgesFileBuilder b;
    // The quarter circle has its centre at the origin and lies at height z = 5, so a height
    // carried over into the plane curve would show in the distances from the origin checked below.
    const int de = b.entity(100, "100,5.,0.,0.,1.,0.,0.,1.;");
    kiges_test::ScannedFixture file(b);
    const IGES_PCurveTagHandle tag(new IGES_PCurveTag(iges_readCurve(de, file.scan())));
    ASSERT_TRUE(tag->getHbCurve());
    EXPECT_NEAR(tag->getDomain().low(), 0.0, 1e-12);
    EXPECT_NEAR(tag->getDomain().high(), kPi / 2, 1e-12);
    // The plane B-spline of an arc is rational: on the circle, through both ends, though not
    // parametrised by the angle in between.
    for (double t : {0.0, 0.3, 1.0, kPi / 2})
        EXPECT_NEAR(tag->eval(t).Length(), 1.0, 1e-12);
    expectNear(tag->eval(0.0), 1, 0);
    expectNear(tag->eval(kPi / 2), 0, 1);
    // evaluate hands over a newly made point that the caller must delete, so it goes straight into
    // a unique_ptr.
    const std::unique_ptr<ZEMOPoint> p(tag->evaluate(0.0));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->dimension(), 2);
}

TEST(PCurveTag, SetParamsAndApply)
{
    const IGES_PCurveTagHandle tag(new IGES_PCurveTag(line(0, 0, 2, 0)));
    tag->setParams(1e-12, 1.0 - 1e-12);  // equal within the real tolerance: nothing changes
    EXPECT_EQ(tag->getDomain().low(), 0.0);
    EXPECT_EQ(tag->getDomain().high(), 1.0);
    // The curve keeps its shape and is stretched over the new interval: x = t / 2, so parameter 1
    // gives 0.5 and parameter 4 the end at 2.
    tag->setParams(0.0, 4.0);
    EXPECT_EQ(tag->getDomain().low(), 0.0);
    EXPECT_EQ(tag->getDomain().high(), 4.0);
    expectNear(tag->eval(4.0), 2, 0);
    expectNear(tag->eval(1.0), 0.5, 0);

    // u -> 2 u + 1, v -> v - 3.
    tag->apply(Hb_BiLinMap(Hb_LinMapExt(Hb_LinMap(2, 1), true), Hb_LinMapExt(Hb_LinMap(1, -3), false)));
    EXPECT_EQ(tag->getDomain().high(), 4.0);
    // The map acts on the points and leaves the interval alone. The start u = 0 goes to 2 * 0 + 1
    // = 1, the end u = 2 to 5, and v = 0 to -3 at both.
    expectNear(tag->eval(0.0), 1, -3);
    expectNear(tag->eval(4.0), 5, -3);
}

TEST(PCurveTag, WithoutCurveAndFlippedNormals)
{
    // A tag made from a null curve must still answer its calls: queries give null or 0, changes do
    // nothing, and the bounding box reports status code 1.
    const IGES_PCurveTagHandle none(new IGES_PCurveTag(iges_curveHandle()));
    EXPECT_FALSE(none->getHbCurve());
    EXPECT_EQ(none->evaluate(0.5), nullptr);
    EXPECT_EQ(none->invert(ZEMOPoint2D(1, 1)), 0.0);
    none->reverse();
    none->setParams(1, 2);
    EXPECT_EQ(none->getDomain().high(), 0.0);
    ZEMOBox2D box;
    EXPECT_EQ(none->GetBoundingBox(none->getDomain(), box).code(), 1);

    // A 126 whose normal points down is reversed onto the same interval when the switch is on.
    kiges_test::IgesFileBuilder b;
    const int de = b.entity(126, "126,1,1,1,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,3.,1.,0.,0.,1.,0.,0.,-1.;");
    kiges_test::ScannedFixture file(b);
    const iges_curveHandle spline = iges_readCurve(de, file.scan());
    ASSERT_TRUE(spline.IsValid());
    const IGES_PCurveTagHandle plain(new IGES_PCurveTag(spline));
    expectNear(plain->eval(0.0), 0, 0);
    // The switch is static and shared by all tags, so it is on only while one tag is built and is
    // put back at once. It acts during construction, as the later checks on flipped pass with it
    // off again.
    IGES_PCurveTag::pcurveFlipDownNormal = true;
    const IGES_PCurveTagHandle flipped(new IGES_PCurveTag(spline));
    IGES_PCurveTag::pcurveFlipDownNormal = false;
    // Unlike reverse(), which would give [-1, 0], the flip keeps [0, 1] and only exchanges the
    // ends.
    EXPECT_EQ(flipped->getDomain().low(), 0.0);
    EXPECT_EQ(flipped->getDomain().high(), 1.0);
    expectNear(flipped->eval(0.0), 3, 1);
    expectNear(flipped->eval(1.0), 0, 0);
}

namespace {

// Counts what traverse() reports: definitions that arrive as lines, and whatever falls through to
// the default callback.
struct CountingCallback : ZEMOCurveCallback3D {
    int lines = 0, others = 0;
    void doCallback(const ZEMOLineDef3D&) override { ++lines; }
    void doDefaultCallback() override { ++others; }
};

}  // namespace

TEST(CurveAdapters, UsedThroughTheHostBase)
{
    kiges_test::IgesFileBuilder b;
    const int circleDe = b.entity(100, "100,0.,0.,0.,1.,0.,1.,0.;");
    kiges_test::ScannedFixture file(b);
    const IGES_CurveTagHandle circle(new IGES_CurveTag(iges_readCurve(circleDe, file.scan()), false, false));
    const IGES_CurveTagHandle segment(new IGES_CurveTag(line(0, 0, 3, 4), false, false));

    // The adapters are made from the plain pointers of the tags, while the handles above keep the
    // tags alive for the rest of the test.
    const ZEMOBaseCurve3DHandle wrappedCircle(new IGES_BaseCurve(ZEMOSequenceBaseCurveHandle(circle.get())));
    const ZEMOBaseCurve3DHandle wrappedLine(new IGES_BaseCurve(ZEMOSequenceBaseCurveHandle(segment.get())));
    const ZEMOCurve3DHandle host = ZEMOCurve3D::Make(wrappedLine);
    ASSERT_TRUE(host);
    EXPECT_NEAR((host->eval(0.5) - ZEMOPoint3D(1.5, 2, 0)).Length(), 0.0, 1e-12);
    // The point lies one unit above the end of the segment, so the nearest parameter is that of
    // the end, 1.
    EXPECT_NEAR(host->invert(ZEMOPoint3D(3, 4, 1)), 1.0, 1e-9);
    EXPECT_NEAR(wrappedLine->length(segment->getDomain()), 5.0, 1e-12);
    EXPECT_NEAR(wrappedCircle->length(circle->getDomain()), 0.0, 1e-12);  // chord of a full circle

    // The tolerance has no influence here: a loose and a tight one must give the same control
    // points, bit for bit.
    const ZEMOBSplineDef3D a = wrappedCircle->bspline(circle->getDomain(), 0.1, nullptr);
    const ZEMOBSplineDef3D c = wrappedCircle->bspline(circle->getDomain(), 1e-9, nullptr);
    ASSERT_EQ(a.controlCount(), c.controlCount());
    for (int i = 0; i < a.controlCount(); ++i)
        EXPECT_EQ((a.getPolygon()[i].GetCoords() - c.getPolygon()[i].GetCoords()).Length(), 0.0);

    // The list of reports is shared, so it is emptied first; otherwise the count of one could
    // include reports from earlier code.
    Hb_ErrMgr::clearAssertionReports();
    // The wrapper does not carry out the move by 9 in z. It files one assertion report, and the
    // tag below still ends at z = 0.
    wrappedLine->apply(ZEMOMorph3D(ZEMOAffine3D(), ZEMOPoint3D(0, 0, 9)));
    ASSERT_EQ(Hb_ErrMgr::assertionReports().size(), 1u);
    EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].source, "iges_basecurve");
    EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].line, 131);
    EXPECT_EQ(segment->eval(1.0).z(), 0.0);
    Hb_ErrMgr::clearAssertionReports();

    CountingCallback callback;
    wrappedLine->traverse(&callback);
    EXPECT_EQ(callback.lines, 1);
    EXPECT_EQ(callback.others, 0);
    const std::unique_ptr<ZEMOSnapper3D> snapper(wrappedLine->getSnapper());
    EXPECT_TRUE(snapper);

    const IGES_PCurveTagHandle pcurve(new IGES_PCurveTag(line(0, 0, 1, 1)));
    const ZEMOBaseCurve2DHandle wrapped(new IGES_BasePCurve(ZEMOSequenceBaseCurveHandle(pcurve.get())));
    const ZEMOCurve2DHandle host2 = ZEMOCurve2D::Make(wrapped);
    ASSERT_TRUE(host2);
    EXPECT_NEAR(host2->eval(0.5).x(), 0.5, 1e-12);
    EXPECT_EQ(wrapped->length(pcurve->getDomain()), 0.0);
    // Even a default morph is turned down with a report by the plane adapter. The number in the
    // report tells it apart from that of the space adapter.
    wrapped->apply(ZEMOMorph2D());
    ASSERT_EQ(Hb_ErrMgr::assertionReports().size(), 1u);
    EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].line, 133);
    Hb_ErrMgr::clearAssertionReports();
}
