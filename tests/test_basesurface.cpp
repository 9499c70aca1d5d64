// The surface adapter: a surface tag seen by the host as a base surface answers what the tag
// answers, the host's own operations work through it, and an adapter without a tag answers
// the tag's defaults.
#include <gtest/gtest.h>

#include "iges_analytic_surfaces.h"
#include "iges_basesurface.h"
#include "iges_surfacetag.h"

#include <cmath>
#include <string>

namespace {

using P3 = ZEMOPoint3D;

iges_genpoint3 g3(double x, double y, double z) { return iges_genpoint3(x, y, z); }

IGES_SurfaceTagHandle tagOf(iges_surface* s) { return IGES_SurfaceTagHandle(new IGES_SurfaceTag(iges_surfaceHandle(s), false)); }

// The surface with two poles; the torus below has none. Both sit off the origin at (1, 2, 3), so a
// lost translation would show.
IGES_SurfaceTagHandle sphereTag()
{
    const iges_genpoint3 axis(0, 0, 1), ref(1, 0, 0);
    return tagOf(new iges_sphsurf_196(g3(1, 2, 3), 2.5, &axis, &ref, {}));
}

IGES_SurfaceTagHandle torusTag()
{
    const iges_genpoint3 ref(1, 0, 0);
    return tagOf(new iges_torsurf_198(g3(1, 2, 3), g3(0, 0, 1), 3.0, 1.0, &ref, {}));
}

// Counts every call a traverse makes.
struct CountingCallback : Hb_SurfaceCallback3 {
    // All three overloads feed one count, so a test sees how often traverse reports, whichever
    // overload it picks.
    int calls = 0;
    void doCallback(const Hb_Ellipsoid3Def&, bool) override { ++calls; }
    void doCallback(const Hb_Torus3Def&, bool) override { ++calls; }
    void doDefaultCallback() override { ++calls; }
};

// Parameters on a 5 x 5 grid inside the principal ranges (the poles left out).
template <class F>
void onGrid(const Hb_BaseSurface3& s, F f)
{
    const Hb_Domain u = s.uPrincipalRange(), v = s.vPrincipalRange();
    // u takes five values with both ends included, v only the three at 1/4, 1/2 and 3/4, so f runs
    // 15 times and never at the ends of v.
    for (int i = 0; i <= 4; ++i)
        for (int j = 1; j <= 3; ++j)
            f(ZEMOPoint2D(u.low() + u.length() * i / 4.0, v.low() + v.length() * j / 4.0));
}

// A tolerance of 0.0 asks for identical coordinates, since the distance must then be exactly zero.
void expectNear(const P3& a, const P3& b, double tol, const std::string& what)
{
    EXPECT_LE((a - b).Length(), tol) << what;
}

}  // namespace

TEST(SurfaceAdapter, AnswersWhatTheTagAnswers)
{
    struct Case {
        const char* name;
        IGES_SurfaceTagHandle tag;
        bool analytic;
        int poles;
    };
    const Case cases[] = {{"sphere", sphereTag(), false, 2}, {"torus", torusTag(), true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.tag->isDefined());
        const IGES_BaseSurfaceHandle adapter(new IGES_BaseSurface(c.tag));
        // Both handles refer to one object. The adapter's type reaches the span-by-value forms and
        // the host's type the base surface's own, so each call below picks its form by the handle.
        const Hb_BaseSurface3Handle host(adapter);
        EXPECT_EQ(host->isAnalytic(), c.analytic);
        EXPECT_EQ(host->getPoles().Count(), c.poles);
        EXPECT_TRUE(host->isDefined());
        EXPECT_TRUE(host->isForward());
        EXPECT_EQ(host->uPrincipalRange().high(), c.tag->uPrincipalRange().high());
        EXPECT_EQ(host->vPrincipalRange().low(), c.tag->vPrincipalRange().low());
        onGrid(*host, [&](const ZEMOPoint2D& uv) {
            Hb_Flat3 mine, theirs;
            const P3 p = host->eval(uv, &mine);
            expectNear(p, c.tag->eval(uv, &theirs), 0.0, "point");
            expectNear(mine.normal(), theirs.normal(), 0.0, "normal");
            // A point 0.3 off the surface along the normal must invert to the parameters of p. The
            // offset is well below the sphere's radius of 2.5 and the torus's tube radius of 1, so
            // p remains the nearest point.
            const P3 off = p + mine.normal() * 0.3;
            const ZEMOPoint2D back = host->invert(off);
            EXPECT_EQ(back.x(), c.tag->invert(off).x());
            // Compared in space, not in parameters: where a range closes on itself, its low and
            // high ends are the same point and either may come back.
            expectNear(host->eval(back), p, 1e-8, "inverted");
            // The host's own operations work through the forwarded eval and invert.
            ZEMOPoint2D snapped;
            EXPECT_TRUE(host->snapToPoint(p, snapped, 1e-7));
            expectNear(host->eval(host->invertNewton(p, back, c.tag->getSpan())), p, 1e-8, "Newton");
        });
        CountingCallback calls;
        host->traverse(&calls);
        EXPECT_EQ(calls.calls, 1);

        // The span-by-value forms answer the tag's box and net; the host's forms answer their
        // own, which hold the same surface.
        const Hb_Span span = c.tag->getSpan();
        ZEMOBox3D mine, theirs, hosts;
        EXPECT_EQ(adapter->GetBoundingBox(span, mine).code(), 0);
        c.tag->GetBoundingBox(span, theirs);
        expectNear(mine.GetMin(), theirs.GetMin(), 0.0, "box low");
        expectNear(mine.GetMax(), theirs.GetMax(), 0.0, "box high");
        EXPECT_EQ(host->GetBoundingBox(span, hosts).code(), 0);
        onGrid(*host, [&](const ZEMOPoint2D& uv) {
            const P3 p = host->eval(uv);
            for (int k = 0; k < 3; ++k) {
                // The host's box only has to enclose the surface, so each axis is checked for
                // containment with 1e-9 of slack.
                EXPECT_LE(hosts.GetMin()[k], p[k] + 1e-9);
                EXPECT_GE(hosts.GetMax()[k], p[k] - 1e-9);
            }
        });
        const ZEMOBSplineNetDef3D exact = adapter->bspline(span);
        EXPECT_EQ(exact.uCount(), c.tag->bspline(span, nullptr, nullptr).uCount());
        // The host's net is held to 1e-4 against the surface, far looser than the 1e-8 used for
        // inversion.
        const ZEMOBSplineNetDef3D approx = host->bspline(span);
        ASSERT_TRUE(approx.isValid());
        onGrid(*host, [&](const ZEMOPoint2D& uv) { expectNear(approx.eval(uv.x(), uv.y()), host->eval(uv), 1e-4, "net"); });
    }
}

TEST(SurfaceAdapter, ApplyLeavesTheTagsSurfaceAlone)
{
    const IGES_SurfaceTagHandle tag = torusTag();
    // Kept to show that apply didn't give the tag another surface; the evaluated point below shows
    // that the same surface wasn't changed in place.
    const Hb_BaseSurface3Handle before = tag->getHbSurface();
    const P3 at = tag->eval(ZEMOPoint2D(0.4, 1.1));
    IGES_BaseSurface adapter(tag);
    ZEMOMorph3D shift;
    shift.SetTranslation(P3(5, -1, 2));
    adapter.apply(shift);
    EXPECT_EQ(tag->getHbSurface(), before);
    expectNear(tag->eval(ZEMOPoint2D(0.4, 1.1)), at, 0.0, "tag after apply");
    // The adapter too still answers the old point, so apply has no effect on what it evaluates.
    expectNear(adapter.eval(ZEMOPoint2D(0.4, 1.1)), at, 0.0, "adapter after apply");
}

TEST(SurfaceAdapter, AdaptersOfOneTagAnswerTheSamePoints)
{
    const IGES_SurfaceTagHandle tag = sphereTag();
    const IGES_BaseSurface first(tag), second(tag);
    const IGES_BaseSurface copied(first);
    EXPECT_EQ(copied.getTag(), tag);
    onGrid(first, [&](const ZEMOPoint2D& uv) {
        expectNear(first.eval(uv), second.eval(uv), 0.0, "second");
        expectNear(first.eval(uv), copied.eval(uv), 0.0, "copied");
    });
}

TEST(SurfaceAdapter, WithoutATagEveryQueryAnswersTheTagsDefault)
{
    const IGES_BaseSurface adapter(sphereTag());
    // copy() is how this test gets an adapter without a tag: the original has a valid one, the
    // copy has none.
    const Hb_BaseSurface3Handle copy = adapter.copy();
    ASSERT_TRUE(copy);
    // The handle is of the host's type, and getTag and the span-by-value forms need the adapter's.
    const auto& empty = static_cast<const IGES_BaseSurface&>(*copy);
    EXPECT_FALSE(empty.getTag().IsValid());

    CountingCallback calls;
    copy->traverse(&calls);
    EXPECT_EQ(calls.calls, 0);
    EXPECT_FALSE(copy->isAnalytic());
    EXPECT_EQ(copy->eval(ZEMOPoint2D(1, 1)).Length(), 0.0);
    EXPECT_EQ(copy->invert(P3(1, 2, 3)).x(), 0.0);
    EXPECT_EQ(copy->uPrincipalRange().low(), 0.0);
    EXPECT_EQ(copy->vPrincipalRange().high(), 0.0);
    EXPECT_EQ(copy->getPoles().Count(), 0);
    EXPECT_TRUE(empty.bspline(Hb_Span()).isEmpty());
    ZEMOBox3D box;
    // The box holds one point before the call, so a failing query (code 1) that cleared or grew it
    // would be noticed.
    box.Add(P3(1, 1, 1));
    EXPECT_EQ(empty.GetBoundingBox(Hb_Span(), box).code(), 1);
    expectNear(box.GetMin(), P3(1, 1, 1), 0.0, "box left alone");
}
