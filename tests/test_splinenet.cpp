// The polygon and net forms of the spline utilities, checked by sampling: every column of a
// polygon and every point of a net after an operation equals the original at the same
// parameter over the part it covers.
#include <gtest/gtest.h>

#include "Hb_ErrMgr.h"
#include "assertion_count.h"
#include "iges_splineutil.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Polygon = ZEMOBSplinePolygon3D;
using Util = IGES_BSplinePolygon3D;

Hb_Domain dom(double a, double b) { return Hb_Domain(a, b, Hb_Def::FuzzKnot); }

// Rows of three weighted points, row i of `count`, off any plane.
ZEMOPolygonNetWeight3D rows(int count)
{
    ZEMOPolygonNetWeight3D net(count);
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < 3; ++j)
            net[i].Add(ZEMOWeightPoint3D(ZEMOPoint3D(i + 0.3 * j, std::sin(1.7 * i + j), j * j - 0.5 * i),
                                         1.0 + 0.25 * ((i + j) % 3)));
    return net;
}

// A rational cubic polygon of 7 rows, clamped over [0, 1].
Polygon clampedPolygon()
{
    return Polygon(Hb_Partition(std::vector<double>{0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1}, 3, false, Hb_Def::FuzzKnot),
                   rows(7));
}

// A periodic uniform cubic in the unwrapped form: the last three rows repeat the first three;
// its domain [3, 7] is one period.
Polygon periodicPolygon()
{
    ZEMOPolygonNetWeight3D net = rows(7);
    for (int i = 4; i < 7; ++i)
        net[i] = net[i - 4];
    return Polygon(Hb_Partition(std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3, false, Hb_Def::FuzzKnot), net,
                   true);
}

// Every column of `cut` at t in [lo, hi] equals the column of `whole` at origin(t).
void expectSameColumns(const Polygon& whole, const Polygon& cut, double lo, double hi,
                       const std::function<double(double)>& origin = [](double t) { return t; })
{
    ASSERT_EQ(cut.elementSize(), whole.elementSize());
    ASSERT_TRUE(cut.column(0).isValid());
    EXPECT_NEAR(cut.getDomain().low(), lo, 1e-12);
    EXPECT_NEAR(cut.getDomain().high(), hi, 1e-12);
    for (int j = 0; j < whole.elementSize(); ++j)
        for (int k = 0; k <= 20; ++k) {
            const double t = lo + (hi - lo) * k / 20.0;
            EXPECT_LT((cut.column(j).eval(t) - whole.column(j).eval(origin(t))).Length(), 1e-10)
                << "column " << j << " at " << t;
        }
}

bool sameData(const Polygon& a, const Polygon& b)
{
    if (a.getKnots().knots() != b.getKnots().knots() || a.elementCount() != b.elementCount() ||
        a.elementSize() != b.elementSize())
        return false;
    for (int i = 0; i < a.elementCount(); ++i)
        for (int j = 0; j < a.elementSize(); ++j)
            if (!a.getElements()[i][j].GetHomogeneous().IsEqual(b.getElements()[i][j].GetHomogeneous(), 0.0) ||
                a.getElements()[i][j].GetWeight() != b.getElements()[i][j].GetWeight())
                return false;
    return true;
}

using kiges_test::assertionsAfter;

}  // namespace

TEST(SplinePolygon, OperationsOnAnOpenPolygonKeepEveryColumn)
{
    const Polygon original = clampedPolygon();
    struct Case {
        const char* name;
        std::function<bool(Polygon& result)> op;  // result starts as a copy of the original
        bool answer;
        double lo, hi;   // the part the result covers
        bool unchanged;  // the result's data is the original's
    };
    const Case cases[] = {
        {"insert a new knot twice", [&](Polygon& r) { return Util::insertKnot(r, 0.4, 2); }, true, 0, 1, false},
        {"insert outside the domain", [&](Polygon& r) { return Util::insertKnot(r, 1.5, 1); }, false, 0, 1, true},
        {"insert at a break of that multiplicity", [&](Polygon& r) { return Util::insertKnot(r, 0.5, 1); }, false, 0, 1,
         true},
        {"raise an inner break to the degree", [&](Polygon& r) { return Util::raiseKnotMultiplicity(r, 2, 3); }, true, 0,
         1, false},
        {"raise a clamped end", [&](Polygon& r) { return Util::raiseKnotMultiplicity(r, 0, 3); }, false, 0, 1, true},
        {"raise a break out of range", [&](Polygon& r) { return Util::raiseKnotMultiplicity(r, 9, 2); }, false, 0, 1, true},
        {"split, left piece",
         [&](Polygon& r) {
             Polygon right;
             return Util::split(original, 0.6, r, right);
         },
         true, 0, 0.6, false},
        {"split, right piece",
         [&](Polygon& r) {
             Polygon left;
             return Util::split(original, 0.6, left, r);
         },
         true, 0.6, 1, false},
        {"split at the low end: the right piece is the whole",
         [&](Polygon& r) {
             Polygon left;
             const bool ok = Util::split(original, 0.0, left, r);
             return ok && left.elementCount() == 0;  // left untouched
         },
         true, 0, 1, true},
        {"subset inside", [&](Polygon& r) { return (r = Util::subset(original, dom(0.3, 0.8))).elementCount() > 0; },
         true, 0.3, 0.8, false},
        {"subset from the low end", [&](Polygon& r) { return (r = Util::subset(original, dom(0, 0.45))).elementCount() > 0; },
         true, 0, 0.45, false},
        {"subset to the high end", [&](Polygon& r) { return (r = Util::subset(original, dom(0.5, 1))).elementCount() > 0; },
         true, 0.5, 1, false},
        {"subset of the whole domain", [&](Polygon& r) { return (r = Util::subset(original, dom(0, 1))).elementCount() > 0; },
         true, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Polygon result = original;
        EXPECT_EQ(c.op(result), c.answer);
        EXPECT_EQ(sameData(result, original), c.unchanged);
        EXPECT_FALSE(result.isPeriodic());
        expectSameColumns(original, result, c.lo, c.hi);
    }

    // The multiplicities reached, and a break already at the degree is not raised again.
    Polygon p = original;
    ASSERT_TRUE(Util::insertKnot(p, 0.4, 2));
    EXPECT_EQ(p.getKnots().getMltp(p.getKnots().bsearch(0.4)), 2);
    EXPECT_EQ(p.elementCount(), 9);
    ASSERT_TRUE(Util::raiseKnotMultiplicity(p, p.getKnots().bsearch(0.5), 3));
    const Polygon raised = p;
    EXPECT_FALSE(Util::raiseKnotMultiplicity(p, p.getKnots().bsearch(0.5), 3));
    EXPECT_TRUE(sameData(p, raised));
    // No knot gets more copies than the degree.
    ASSERT_TRUE(Util::insertKnot(p, 0.9, 7));
    EXPECT_EQ(p.getKnots().getMltp(p.getKnots().bsearch(0.9)), 3);
    expectSameColumns(original, p, 0, 1);
    // A split piece has clamped ends of degree + 1 knots.
    Polygon left, right;
    ASSERT_TRUE(Util::split(original, 0.6, left, right));
    EXPECT_EQ(left.getKnots().getMltp(left.getKnots().end()), 4);
    EXPECT_EQ(right.getKnots().getMltp(right.getKnots().begin()), 4);
}

TEST(SplinePolygon, PeriodicPolygonOpensAndCutsAcrossItsSeam)
{
    const Polygon periodic = periodicPolygon();
    const auto wrap = [](double t) { return t > 7.0 ? t - 4.0 : t; };

    // Opened one period beyond the start plus 0.5: it starts there and runs one period.
    const Polygon open = Util::openPeriodic(periodic, 7.5);
    EXPECT_FALSE(open.isPeriodic());
    expectSameColumns(periodic, open, 7.5, 11.5, [](double t) { return t - 4.0; });

    // A subset across the seam.
    expectSameColumns(periodic, Util::subset(periodic, dom(6, 8)), 6, 8, wrap);

    // Knots go in periodically: the polygon stays periodic and keeps its columns.
    Polygon refined = periodic;
    EXPECT_TRUE(Util::insertKnot(refined, 4.5, 2));
    EXPECT_TRUE(refined.isPeriodic());
    EXPECT_GT(refined.elementCount(), periodic.elementCount());
    expectSameColumns(periodic, refined, 3, 7);

    // No split of a periodic polygon, outputs untouched; no opening of an open one.
    Polygon left = clampedPolygon(), right;
    EXPECT_FALSE(Util::split(periodic, 5.0, left, right));
    EXPECT_TRUE(sameData(left, clampedPolygon()));
    EXPECT_EQ(right.elementCount(), 0);
    EXPECT_EQ(assertionsAfter([&] { EXPECT_EQ(Util::openPeriodic(clampedPolygon(), 0.5).elementCount(), 0); }), 0u);
}

TEST(SplinePolygon, SubsetOutsideTheDomainIsReported)
{
    const Polygon original = clampedPolygon();
    // Reported, and the cut is still made over the part that lies in the domain.
    Polygon cut;
    EXPECT_EQ(assertionsAfter([&] { cut = Util::subset(original, dom(0.5, 1.5)); }), 1u);
    EXPECT_EQ(Hb_ErrMgr::assertionReports().front().line, IGES_BSplinePolygon3D::kAssertSubsetInside);
    expectSameColumns(original, cut, 0.5, 1);
    // An empty domain is reported; the cut ends and cuts nothing away.
    EXPECT_GE(assertionsAfter([&] { cut = Util::subset(original, Hb_Domain()); }), 1u);
    EXPECT_EQ(Hb_ErrMgr::assertionReports().front().line, IGES_BSplinePolygon3D::kAssertSubsetFinite);
    expectSameColumns(original, cut, 0, 1);
    EXPECT_GE(assertionsAfter([&] { EXPECT_EQ(Util::subset(periodicPolygon(), Hb_Domain()).elementCount(), 0); }), 1u);
    // A split beyond the domain leaves the whole as the left piece and the right untouched.
    Polygon left, right;
    EXPECT_TRUE(Util::split(original, 1.5, left, right));
    EXPECT_TRUE(sameData(left, original));
    EXPECT_EQ(right.elementCount(), 0);
    // Rows of different lengths are no polygon: nothing is changed.
    ZEMOPolygonNetWeight3D ragged = rows(7);
    ragged[3].Add(ZEMOWeightPoint3D(ZEMOPoint3D(1, 1, 1), 1.0));
    Polygon bad(original.getKnots(), ragged);
    EXPECT_FALSE(Util::insertKnot(bad, 0.4, 1));
    EXPECT_EQ(bad.elementCount(), 7);
}

namespace {

// A rational net, cubic in u over clamped knots [0, 2], quadratic in v over uniform knots
// (unclamped, valid over [2, 5]).
ZEMOBSplineNetPoint3D wavyNet(bool periodicV = false)
{
    const std::vector<double> uk = {0, 0, 0, 0, 0.7, 1.3, 2, 2, 2, 2};
    const std::vector<double> vk = {0, 1, 2, 3, 4, 5, 6, 7};
    ZEMOPolygonNetWeight3D net(6);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 5; ++j)
            net[i].Add(ZEMOWeightPoint3D(ZEMOPoint3D(i + 0.1 * j, j - 0.2 * i, std::sin(1.1 * i) * std::cos(0.8 * j)),
                                         (i * 5 + j) % 4 == 1 ? 1.8 : 1.0));
    if (periodicV)  // the last two points of each row repeat the first two: one period [2, 5]
        for (ZEMOPolygonWeight3D& row : net) {
            row[3] = row[0];
            row[4] = row[1];
        }
    return ZEMOBSplineNetPoint3D(Hb_Partition(uk, 3, false, Hb_Def::FuzzKnot), Hb_Partition(vk, 2, false, Hb_Def::FuzzKnot),
                                 net, false, periodicV);
}

double worstOver(const ZEMOBSplineNetDef3D& cut, const ZEMOBSplineNetDef3D& whole, const Hb_Span& s,
                 const std::function<double(double)>& vOrigin)
{
    double worst = 0.0;
    for (int i = 0; i <= 12; ++i)
        for (int j = 0; j <= 12; ++j) {
            const double u = s.u().low() + s.u().length() * i / 12.0, v = s.v().low() + s.v().length() * j / 12.0;
            worst = std::max(worst, (cut.eval(u, v) - whole.eval(u, vOrigin(v))).Length());
        }
    return worst;
}

}  // namespace

TEST(SplineNet, SubsetsInUAndVKeepTheSurfaceOverTheirPart)
{
    const auto same = [](double v) { return v; };
    struct Case {
        const char* name;
        bool periodicV;
        bool inU;
        Hb_Domain d;
        std::function<double(double)> vOrigin;
    };
    const Case cases[] = {
        {"u inside", false, true, dom(0.4, 1.6), same},
        {"u from the low end", false, true, dom(0, 0.9), same},
        {"u whole", false, true, dom(0, 2), same},
        {"v inside an unclamped direction", false, false, dom(2.5, 4.2), same},
        {"v whole valid range", false, false, dom(2, 5), same},
        {"v across the seam of a periodic direction", true, false, dom(4, 6),
         [](double v) { return v > 5.0 ? v - 3.0 : v; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZEMOBSplineNetPoint3D net = wavyNet(c.periodicV);
        ASSERT_TRUE(net.isValid());
        const ZEMOBSplineNetPoint3D cut = c.inU ? IGES_BSplineNet::uSubset(net, c.d) : IGES_BSplineNet::vSubset(net, c.d);
        ASSERT_TRUE(cut.isValid());
        const Hb_Span span = cut.span();
        const Hb_Domain kept = c.inU ? span.u() : span.v();
        EXPECT_NEAR(kept.low(), c.d.low(), 1e-12);
        EXPECT_NEAR(kept.high(), c.d.high(), 1e-12);
        // The other direction is as it was.
        const Hb_Span whole = net.span();
        const Hb_Domain other = c.inU ? span.v() : span.u();
        const Hb_Domain before = c.inU ? whole.v() : whole.u();
        EXPECT_NEAR(other.low(), before.low(), 1e-12);
        EXPECT_NEAR(other.high(), before.high(), 1e-12);
        EXPECT_EQ(cut.isPeriodicV(), c.inU && c.periodicV);
        EXPECT_FALSE(cut.isPeriodicU());
        EXPECT_LT(worstOver(cut, net, span, c.vOrigin), 1e-10);
    }
}

TEST(SplineNet, RowsThatDoNotCutAlikeGiveNoNet)
{
    // A net flagged periodic in v whose rows are clamped: the first closes on itself, the
    // second does not, so only the first has the periodic structure and the two would open
    // onto different knots.
    const std::vector<double> vk = {0, 0, 0, 1, 2, 3, 3, 3};
    ZEMOPolygonNetWeight3D net(4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j)
            net[i].Add(ZEMOWeightPoint3D(ZEMOPoint3D(std::cos(j * 1.2), std::sin(j * 1.2), i + (i == 0 ? 0.0 : 0.1 * j)), 1.0));
    net[0][4] = net[0][0];
    const ZEMOBSplineNetPoint3D mixed(Hb_Partition(std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}, 3, false, Hb_Def::FuzzKnot),
                                      Hb_Partition(vk, 2, false, Hb_Def::FuzzKnot), net, false, true);
    EXPECT_TRUE(IGES_BSplineNet::vSubset(mixed, dom(1.5, 2.5)).isEmpty());
}
