// Inversion of points onto a bicubic rational B-spline surface of 12 x 10 control points, the
// host stand-in (Hb_BSSurface3::invert) side by side with Open CASCADE's projection
// (GeomAPI_ProjectPointOnSurf, initialised once on the surface and performed per point) on the
// same surface. BM_Invert_Ratio times both in the same run and reports kiges time / Open
// CASCADE time as the counter "ratio" (below 1: kiges faster), and the largest difference of
// the distances found as "worst_miss".
#include <benchmark/benchmark.h>

#include "bench_side_by_side.h"

#include "Hb_BSSurface3.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr int kU = 12;
constexpr int kV = 10;
constexpr int kDegree = 3;
constexpr int kTargets = 100;

std::vector<double> knotVector(int count)
{
    std::vector<double> k(kDegree + 1, 0.0);
    for (int i = 1; i < count - kDegree; ++i)
        k.push_back(i + 0.2 * std::sin(1.7 * i));
    k.insert(k.end(), kDegree + 1, count - kDegree);
    return k;
}

ZEMOPoint3D controlPoint(int i, int j)
{
    return {i * 1.0, j * 1.2 + 0.1 * i, 1.5 * std::sin(0.5 * i) * std::cos(0.6 * j)};
}

double weight(int i, int j)
{
    return 1.0 + 0.3 * std::sin(0.8 * i + 0.5 * j) * std::sin(0.8 * i + 0.5 * j);
}

ZEMOBSplineNetDef3D hostNet()
{
    ZEMOPolygonNetWeight3D net(kU);
    for (int i = 0; i < kU; ++i)
        for (int j = 0; j < kV; ++j)
            net[i].Add(ZEMOWeightPoint3D(controlPoint(i, j), weight(i, j)));
    return ZEMOBSplineNetDef3D(Hb_Partition(knotVector(kU), kDegree, false, 1e-10),
                               Hb_Partition(knotVector(kV), kDegree, false, 1e-10), net);
}

void occtKnots(const std::vector<double>& full, TColStd_Array1OfReal*& knots, TColStd_Array1OfInteger*& mults)
{
    std::vector<double> values;
    std::vector<int> m;
    for (double k : full) {
        if (!values.empty() && k == values.back())
            ++m.back();
        else {
            values.push_back(k);
            m.push_back(1);
        }
    }
    knots = new TColStd_Array1OfReal(1, static_cast<int>(values.size()));
    mults = new TColStd_Array1OfInteger(1, static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        knots->SetValue(static_cast<int>(i) + 1, values[i]);
        mults->SetValue(static_cast<int>(i) + 1, m[i]);
    }
}

Handle(Geom_BSplineSurface) occtSurface()
{
    TColgp_Array2OfPnt poles(1, kU, 1, kV);
    TColStd_Array2OfReal weights(1, kU, 1, kV);
    for (int i = 0; i < kU; ++i) {
        for (int j = 0; j < kV; ++j) {
            const ZEMOPoint3D p = controlPoint(i, j);
            poles.SetValue(i + 1, j + 1, gp_Pnt(p.x(), p.y(), p.z()));
            weights.SetValue(i + 1, j + 1, weight(i, j));
        }
    }
    TColStd_Array1OfReal *uk, *vk;
    TColStd_Array1OfInteger *um, *vm;
    occtKnots(knotVector(kU), uk, um);
    occtKnots(knotVector(kV), vk, vm);
    Handle(Geom_BSplineSurface) s = new Geom_BSplineSurface(poles, weights, *uk, *vk, *um, *vm, kDegree, kDegree);
    delete uk;
    delete vk;
    delete um;
    delete vm;
    return s;
}

// Points off the surface along its normal by 0.05, over a grid of parameters.
std::vector<ZEMOPoint3D> targets(const Hb_BSSurface3& host)
{
    std::vector<ZEMOPoint3D> out;
    const Hb_Span s = host.getDef().getNet().span();
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < kTargets / 10; ++j) {
            Hb_Flat3 f;
            host.eval(ZEMOPoint2D(s.u().low() + s.u().length() * (i + 0.37) / 10, s.v().low() + s.v().length() * (j + 0.61) / 10), &f);
            out.push_back(f.point() + f.normal() * 0.05);
        }
    }
    return out;
}

double hostPass(const Hb_BSSurface3& host, const std::vector<ZEMOPoint3D>& points)
{
    double sum = 0.0;
    for (const ZEMOPoint3D& p : points) {
        const ZEMOPoint2D uv = host.invert(p);
        sum += uv.x() + uv.y();
    }
    return sum;
}

double occtPass(GeomAPI_ProjectPointOnSurf& projection, const std::vector<ZEMOPoint3D>& points)
{
    double sum = 0.0;
    for (const ZEMOPoint3D& p : points) {
        projection.Perform(gp_Pnt(p.x(), p.y(), p.z()));
        if (projection.NbPoints() > 0) {
            double u = 0.0, v = 0.0;
            projection.LowerDistanceParameters(u, v);
            sum += u + v;
        }
    }
    return sum;
}

void BM_Invert_Kiges(benchmark::State& state)
{
    const Hb_BSSurface3 host{Hb_BSSurface3Def(hostNet())};
    const std::vector<ZEMOPoint3D> points = targets(host);
    for (auto _ : state)
        benchmark::DoNotOptimize(hostPass(host, points));
    state.SetItemsProcessed(state.iterations() * kTargets);
}

void BM_Invert_OCCT(benchmark::State& state)
{
    const Hb_BSSurface3 host{Hb_BSSurface3Def(hostNet())};
    const std::vector<ZEMOPoint3D> points = targets(host);
    const Handle(Geom_BSplineSurface) occ = occtSurface();
    GeomAPI_ProjectPointOnSurf projection;
    projection.Init(occ, 0, kU - kDegree, 0, kV - kDegree);
    for (auto _ : state)
        benchmark::DoNotOptimize(occtPass(projection, points));
    state.SetItemsProcessed(state.iterations() * kTargets);
}

void BM_Invert_Ratio(benchmark::State& state)
{
    const Hb_BSSurface3 host{Hb_BSSurface3Def(hostNet())};
    const std::vector<ZEMOPoint3D> points = targets(host);
    const Handle(Geom_BSplineSurface) occ = occtSurface();
    GeomAPI_ProjectPointOnSurf projection;
    projection.Init(occ, 0, kU - kDegree, 0, kV - kDegree);
    const double ratio = kiges_bench::alternatingRatio(
        state, [&] { return hostPass(host, points); }, [&] { return occtPass(projection, points); });
    // Both must find the same nearest distances.
    double worstMiss = 0.0;
    for (const ZEMOPoint3D& p : points) {
        const double ours = (host.eval(host.invert(p)) - p).Length();
        projection.Perform(gp_Pnt(p.x(), p.y(), p.z()));
        if (projection.NbPoints() > 0)
            worstMiss = std::max(worstMiss, std::fabs(ours - projection.LowerDistance()));
    }
    state.counters["ratio"] = ratio;
    state.counters["worst_miss"] = worstMiss;
}

} // namespace

BENCHMARK(BM_Invert_Kiges);
BENCHMARK(BM_Invert_OCCT);
BENCHMARK(BM_Invert_Ratio);
BENCHMARK_MAIN();
