// Evaluation with first derivatives and inversion of a cubic rational B-spline of 50 control
// points, the host stand-in side by side with Open CASCADE (Geom_BSplineCurve::D1 and
// GeomAPI_ProjectPointOnCurve) on the same curve. The two Ratio benchmarks time both in the
// same run and report kiges time / Open CASCADE time as the counter "ratio" (below 1: kiges
// faster).
#include <benchmark/benchmark.h>

#include "bench_side_by_side.h"

#include "ZEMOBSpline.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

// With degree 3 the clamped knot vector has 50 + 3 + 1 = 54 entries, and the curve's parameter
// runs from 0 to 50 - 3 = 47.
constexpr int kPoints = 50;
constexpr int kDegree = 3;
// One benchmark iteration is a whole pass: 1000 evaluations here, or kTargets inversions.
constexpr int kSamples = 1000;
constexpr int kTargets = 100;

struct Curve {
    std::vector<double> knots; // full vector
    std::vector<ZEMOPoint3D> points;
    std::vector<double> weights;
};

// A fixed formula instead of random numbers, so every run and both libraries work on the same
// curve.
Curve makeCurve()
{
    Curve c;
    c.knots.assign(kDegree + 1, 0.0);
    // Adds the 46 inner knots between the four zeros and the four 47s. The sine makes the spans
    // uneven, but it shifts a knot by at most 0.25, so neighbours one apart stay in ascending
    // order and no inner knot repeats.
    for (int i = 1; i < kPoints - kDegree; ++i)
        c.knots.push_back(i + 0.25 * std::sin(1.3 * i));
    c.knots.insert(c.knots.end(), kDegree + 1, kPoints - kDegree);
    for (int i = 0; i < kPoints; ++i) {
        c.points.emplace_back(i * 0.5, 3.0 * std::sin(0.4 * i), 2.0 * std::cos(0.7 * i));
        // The squared sine keeps the weights between 1 and 1.5: positive, and unequal, so that the
        // curve is truly rational.
        c.weights.push_back(1.0 + 0.5 * std::sin(0.9 * i) * std::sin(0.9 * i));
    }
    return c;
}

const Curve& curve()
{
    // Built on the first call and shared from then on; hostCurve and occtCurve both start from
    // this one copy.
    static const Curve c = makeCurve();
    return c;
}

ZEMOBSplineDef3D hostCurve()
{
    const Curve& c = curve();
    ZEMOPolygonWeight3D polygon;
    for (int i = 0; i < kPoints; ++i)
        polygon.Add(ZEMOWeightPoint3D(c.points[i], c.weights[i]));
    return ZEMOBSplineDef3D(Hb_Partition(c.knots, kDegree, false, 1e-10), polygon, false);
}

// Open CASCADE takes each distinct knot once with its multiplicity, where the host takes the full
// vector, so the repeats are counted here. The arrays are filled from index 1.
Handle(Geom_BSplineCurve) occtCurve()
{
    const Curve& c = curve();
    TColgp_Array1OfPnt poles(1, kPoints);
    TColStd_Array1OfReal weights(1, kPoints);
    for (int i = 0; i < kPoints; ++i) {
        poles.SetValue(i + 1, gp_Pnt(c.points[i].x(), c.points[i].y(), c.points[i].z()));
        weights.SetValue(i + 1, c.weights[i]);
    }
    std::vector<double> values;
    std::vector<int> mults;
    for (double k : c.knots) {
        // Exact comparison is enough, since the repeated end knots are copies of one value. The 54
        // knots become 48 values with multiplicities 4, 1, ..., 1, 4.
        if (!values.empty() && k == values.back())
            ++mults.back();
        else {
            values.push_back(k);
            mults.push_back(1);
        }
    }
    TColStd_Array1OfReal knots(1, static_cast<int>(values.size()));
    TColStd_Array1OfInteger multiplicities(1, static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        knots.SetValue(static_cast<int>(i) + 1, values[i]);
        multiplicities.SetValue(static_cast<int>(i) + 1, mults[i]);
    }
    return new Geom_BSplineCurve(poles, weights, knots, multiplicities, kDegree);
}

// The middle of slice i of `count` equal slices of the range 0 to 47, so the ends are never hit:
// with count 100, i = 0 gives 0.235 and i = 99 gives 46.765.
double parameter(int i, int count)
{
    return (kPoints - kDegree) * (i + 0.5) / count;
}

// Points near the curve, off it by a small offset.
std::vector<ZEMOPoint3D> targets(const ZEMOBSplineDef3D& host)
{
    std::vector<ZEMOPoint3D> out;
    // The offset is one fixed vector about 0.07 long, not the curve's normal, so the nearest
    // parameter need not be the one the point was made from.
    for (int i = 0; i < kTargets; ++i)
        out.push_back(host.eval(parameter(i, kTargets)) + ZEMOPoint3D(0.05, -0.03, 0.04));
    return out;
}

// Adds up one coordinate of the point and one of the derivative, so that the work has a result to
// hand back; occtEvalPass adds the same two.
double hostEvalPass(const ZEMOBSplineDef3D& host)
{
    double sum = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        // d[0] receives the point and d[1] the first derivative.
        ZEMOPoint3D d[2];
        host.eval(parameter(i, kSamples), 1, d);
        sum += d[0].x() + d[1].y();
    }
    return sum;
}

double occtEvalPass(const Handle(Geom_BSplineCurve) & occ)
{
    double sum = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        gp_Pnt p;
        gp_Vec v;
        occ->D1(parameter(i, kSamples), p, v);
        sum += p.X() + v.Y();
    }
    return sum;
}

double hostInvertPass(const ZEMOBSplineDef3D& host, const std::vector<ZEMOPoint3D>& points)
{
    double sum = 0.0;
    for (const ZEMOPoint3D& p : points)
        sum += host.invert(p);
    return sum;
}

double occtInvertPass(const Handle(Geom_BSplineCurve) & occ, const std::vector<ZEMOPoint3D>& points)
{
    double sum = 0.0;
    for (const ZEMOPoint3D& p : points) {
        // The constructor does the projection, so setting it up for the curve is part of the time
        // of each point.
        GeomAPI_ProjectPointOnCurve projection(gp_Pnt(p.x(), p.y(), p.z()), occ);
        // A projection can end without a solution, and then there is no nearest parameter to ask
        // for; such a point adds nothing.
        if (projection.NbPoints() > 0)
            sum += projection.LowerDistanceParameter();
    }
    return sum;
}

void BM_EvalD1_Kiges(benchmark::State& state)
{
    const ZEMOBSplineDef3D host = hostCurve();
    for (auto _ : state)
        benchmark::DoNotOptimize(hostEvalPass(host));
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_EvalD1_OCCT(benchmark::State& state)
{
    const Handle(Geom_BSplineCurve) occ = occtCurve();
    for (auto _ : state)
        benchmark::DoNotOptimize(occtEvalPass(occ));
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_Invert_Kiges(benchmark::State& state)
{
    const ZEMOBSplineDef3D host = hostCurve();
    const std::vector<ZEMOPoint3D> points = targets(host);
    for (auto _ : state)
        benchmark::DoNotOptimize(hostInvertPass(host, points));
    state.SetItemsProcessed(state.iterations() * kTargets);
}

void BM_Invert_OCCT(benchmark::State& state)
{
    // The host curve is needed only to make the same targets as in BM_Invert_Kiges; it is not
    // timed.
    const ZEMOBSplineDef3D host = hostCurve();
    const Handle(Geom_BSplineCurve) occ = occtCurve();
    const std::vector<ZEMOPoint3D> points = targets(host);
    for (auto _ : state)
        benchmark::DoNotOptimize(occtInvertPass(occ, points));
    state.SetItemsProcessed(state.iterations() * kTargets);
}

// Both in one loop, alternating, so that the ratio compares like with like.
void BM_EvalD1_Ratio(benchmark::State& state)
{
    const ZEMOBSplineDef3D host = hostCurve();
    const Handle(Geom_BSplineCurve) occ = occtCurve();
    state.counters["ratio"] = kiges_bench::alternatingRatio(
        state, [&] { return hostEvalPass(host); }, [&] { return occtEvalPass(occ); });
}

void BM_Invert_Ratio(benchmark::State& state)
{
    const ZEMOBSplineDef3D host = hostCurve();
    const Handle(Geom_BSplineCurve) occ = occtCurve();
    const std::vector<ZEMOPoint3D> points = targets(host);
    const double ratio = kiges_bench::alternatingRatio(
        state, [&] { return hostInvertPass(host, points); }, [&] { return occtInvertPass(occ, points); });
    // Starts at 0 and grows only where our point is farther away than Open CASCADE's; a nearer one
    // leaves it as it is.
    double worstMiss = 0.0;
    // The two must find the same nearest points.
    for (const ZEMOPoint3D& p : points) {
        GeomAPI_ProjectPointOnCurve projection(gp_Pnt(p.x(), p.y(), p.z()), occ);
        const double ours = (host.eval(host.invert(p)) - p).Length();
        worstMiss = std::max(worstMiss, ours - projection.LowerDistance());
    }
    state.counters["ratio"] = ratio;
    state.counters["worst_extra_distance"] = worstMiss;
}

// No unit is set, so times are shown in the library's default, nanoseconds, per pass.
BENCHMARK(BM_EvalD1_Kiges);
BENCHMARK(BM_EvalD1_OCCT);
BENCHMARK(BM_Invert_Kiges);
BENCHMARK(BM_Invert_OCCT);
BENCHMARK(BM_EvalD1_Ratio);
BENCHMARK(BM_Invert_Ratio);

} // namespace

BENCHMARK_MAIN();
