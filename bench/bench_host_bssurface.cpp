// Inversion of points onto B-spline surfaces, the host stand-in (Hb_BSSurface3::invert) side by
// side with Open CASCADE's projection (GeomAPI_ProjectPointOnSurf, initialised once on each
// surface and performed per point) on the same surface:
//
//   BM_Invert_Kiges, BM_Invert_OCCT, BM_Invert_Ratio   a bicubic rational surface of 12 x 10
//       control points, 100 points 0.05 off it
//   BM_InvertSamples_Ratio   every B-spline surface (128) of the large samples as the surface
//       tag makes it (periodic nets left out), 9 points per surface off it by 1% of its control
//       net's box diagonal, alternately on either side
//
// The ratio benchmarks time both in the same run and report kiges time / Open CASCADE time as
// the counter "ratio" (below 1: kiges faster), and the largest amount by which our nearest
// point is farther than Open CASCADE's as "worst_miss" (BM_InvertSamples_Ratio also the
// largest amount by which Open CASCADE's is farther than ours, "occt_miss", and "surfaces" and
// "points").
#include <benchmark/benchmark.h>

#include "bench_side_by_side.h"

#include "Hb_BSSurface3.h"
#include "IGES_Def.h"
#include "IGES_System.h"
#include "ZEMOFilePath.h"
#include "ZEMOStreamFormatter.h"
#include "curve_walk.h"
#include "iges_api_read.h"
#include "iges_surfacetag.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <Standard_Failure.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The sizes fix the parameter range: u runs from 0 to 12 - 3 = 9 and v from 0 to 10 - 3 = 7. The
// projections below are initialised with these same limits.
constexpr int kU = 12;
constexpr int kV = 10;
constexpr int kDegree = 3;
constexpr int kTargets = 100;

// A clamped knot vector for `count` control points, count + 4 entries long. For 12 it is four
// zeros, eight inner knots near 1 to 8, and four nines. The shift of at most 0.2 makes the spans
// uneven but keeps the knots ascending.
std::vector<double> knotVector(int count)
{
    std::vector<double> k(kDegree + 1, 0.0);
    for (int i = 1; i < count - kDegree; ++i)
        k.push_back(i + 0.2 * std::sin(1.7 * i));
    k.insert(k.end(), kDegree + 1, count - kDegree);
    return k;
}

// A slightly sheared grid in x and y with a wave of height up to 1.5 in z, so that the surface is
// curved in both directions.
ZEMOPoint3D controlPoint(int i, int j)
{
    return {i * 1.0, j * 1.2 + 0.1 * i, 1.5 * std::sin(0.5 * i) * std::cos(0.6 * j)};
}

// Between 1 and 1.3, so positive. The sine takes i and j together, so the weights do not split
// into a factor for u and one for v.
double weight(int i, int j)
{
    return 1.0 + 0.3 * std::sin(0.8 * i + 0.5 * j) * std::sin(0.8 * i + 0.5 * j);
}

ZEMOBSplineNetDef3D hostNet()
{
    ZEMOPolygonNetWeight3D net(kU);
    // The first index runs along u and the second along v; occtSurface reads the net in the same
    // order.
    for (int i = 0; i < kU; ++i)
        for (int j = 0; j < kV; ++j)
            net[i].Add(ZEMOWeightPoint3D(controlPoint(i, j), weight(i, j)));
    return ZEMOBSplineNetDef3D(Hb_Partition(knotVector(kU), kDegree, false, 1e-10),
                               Hb_Partition(knotVector(kV), kDegree, false, 1e-10), net);
}

// Turns a full knot vector into distinct knots and their multiplicities, the form Open CASCADE
// takes. The arrays are made with new because their length is known only after the counting; the
// caller must delete both.
void occtKnots(const std::vector<double>& full, TColStd_Array1OfReal*& knots, TColStd_Array1OfInteger*& mults)
{
    std::vector<double> values;
    std::vector<int> m;
    for (double k : full) {
        // Only exactly equal neighbours are merged; knots that differ by a rounding error stay two
        // knots. The 16 knots of the fixed surface in u become 10 values with multiplicities 4, 1,
        // ..., 1, 4.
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

/// Open CASCADE's surface of the same net (knots, weights and points as they stand).
Handle(Geom_BSplineSurface) occtSurface(const ZEMOBSplineNetDef3D& net)
{
    const int nu = net.uCount();
    const int nv = net.vCount();
    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    TColStd_Array2OfReal weights(1, nu, 1, nv);
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const ZEMOWeightPoint3D& w = net.getNet()[i][j];
            const ZEMOPoint3D p = w.GetCoords();
            // Open CASCADE wants the plain coordinates of a pole, not multiplied by its weight,
            // and takes the weight from its own array.
            poles.SetValue(i + 1, j + 1, gp_Pnt(p.x(), p.y(), p.z()));
            weights.SetValue(i + 1, j + 1, w.GetWeight());
        }
    }
    TColStd_Array1OfReal *uk, *vk;
    TColStd_Array1OfInteger *um, *vm;
    occtKnots(net.getUKnots().knots(), uk, um);
    occtKnots(net.getVKnots().knots(), vk, vm);
    // The constructor throws a Standard_Failure when it rejects the data; sampleSurfaces relies on
    // that to pass over a net. No periodic flags are given, so the surface is made non-periodic.
    Handle(Geom_BSplineSurface) s =
        new Geom_BSplineSurface(poles, weights, *uk, *vk, *um, *vm, net.uDegree(), net.vDegree());
    // The surface keeps its own copies of the knots and multiplicities, so these can go.
    delete uk;
    delete vk;
    delete um;
    delete vm;
    return s;
}

Handle(Geom_BSplineSurface) occtSurface()
{
    return occtSurface(hostNet());
}

// Points off the surface along its normal by 0.05, over a grid of parameters.
std::vector<ZEMOPoint3D> targets(const Hb_BSSurface3& host)
{
    std::vector<ZEMOPoint3D> out;
    const Hb_Span s = host.getDef().getNet().span();
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < kTargets / 10; ++j) {
            Hb_Flat3 f;
            // The fractions 0.37 and 0.61 keep the points inside the range and off its middle
            // lines: u starts at 9 * 0.037 = 0.333 and v at 7 * 0.061 = 0.427.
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

// Takes the projection by reference because Perform stores its solutions in it; the setup made by
// Init is used again for each point.
double occtPass(GeomAPI_ProjectPointOnSurf& projection, const std::vector<ZEMOPoint3D>& points)
{
    double sum = 0.0;
    for (const ZEMOPoint3D& p : points) {
        projection.Perform(gp_Pnt(p.x(), p.y(), p.z()));
        // A point without a solution has no nearest parameters and is left out of the sum.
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
    // Done before the loop, so the time covers the projections alone and not the preparation of
    // the surface.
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
        // The check comes after the timing, on the same points. It compares distances and not
        // parameters, and takes the absolute difference, so a point counts whichever side is
        // farther away.
        const double ours = (host.eval(host.invert(p)) - p).Length();
        projection.Perform(gp_Pnt(p.x(), p.y(), p.z()));
        if (projection.NbPoints() > 0)
            worstMiss = std::max(worstMiss, std::fabs(ours - projection.LowerDistance()));
    }
    state.counters["ratio"] = ratio;
    state.counters["worst_miss"] = worstMiss;
}

/// One B-spline surface of a sample: ours, Open CASCADE's of the same net, and the points to
/// invert.
struct SampleSurface {
    // The type is the base surface, but sampleSurfaces stores only an Hb_BSSurface3 here;
    // BM_InvertSamples_Ratio relies on that when it casts without a check.
    Hb_BaseSurface3Handle host;
    Handle(Geom_BSplineSurface) occ;
    // On the heap, so the projection keeps its address when the struct is moved, as happens when
    // the vector grows.
    std::unique_ptr<GeomAPI_ProjectPointOnSurf> projection;
    std::vector<ZEMOPoint3D> points;
};

/// The B-spline surfaces reachable from the roots of the large samples.
std::vector<SampleSurface> sampleSurfaces()
{
    std::vector<SampleSurface> out;
    std::error_code ec;
    std::vector<std::string> files;
    // With the error code given, a missing folder yields no files instead of an exception; the
    // list stays empty and the benchmark is skipped.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KIGES_SAMPLES_DIR) + "/large", ec))
        files.push_back(entry.path().string());
    // The order of a directory listing is not specified; sorting gives the same order of surfaces
    // in each run.
    std::sort(files.begin(), files.end());
    ZEMOStringOutputStream discard;
    // Messages of the conversion go into a local stream. The sink holds its address, so it must be
    // given back before this function returns.
    IGES_System::getSink().installOutputStream(&discard);
    IGES_Def::current_status = IGES_Def::STATUS_READING;
    for (const std::string& path : files) {
        ZEMODynamicArray<iges_entityHandle> roots;
        int count = 0;
        // A file that cannot be read is passed over; the others still count.
        if (api_iges_read(ZEMOFilePath(path), nullptr, 0, count, roots) != 1)
            continue;
        for (const iges_surfaceHandle& s : kiges_reachableSurfaces(roots)) {
            if (s->entity_id() != 128)
                continue;
            const IGES_SurfaceTagHandle tag(new IGES_SurfaceTag(s, true));
            // Null when the tag made no surface or one of another kind; both are passed over.
            const auto* host = dynamic_cast<const Hb_BSSurface3*>(tag->getHbSurface().get());
            if (host == nullptr)
                continue;
            const ZEMOBSplineNetDef3D& net = host->getDef().getNet();
            // occtSurface makes non-periodic surfaces only, so a periodic net would not give the
            // same surface on both sides.
            if (net.isPeriodicU() || net.isPeriodicV())
                continue;
            SampleSurface sample;
            // The tag goes at the end of this turn of the loop, while the surface is still needed
            // in the timed passes, so its handle is kept.
            sample.host = tag->getHbSurface();
            try {
                sample.occ = occtSurface(net);
            } catch (const Standard_Failure&) {
                continue;
            }
            ZEMOBox3D box;
            for (const ZEMOPolygonWeight3D& row : net.getNet())
                for (const ZEMOWeightPoint3D& w : row.points())
                    box.Add(w.GetCoords());
            // The offset follows the size of the surface: a control net with a box of 30 x 40 x 0
            // has a diagonal of 50 and gives an offset of 0.5.
            const double offset = 0.01 * (box.GetMax() - box.GetMin()).Length();
            const Hb_Span span = net.span();
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    Hb_Flat3 f;
                    host->eval(ZEMOPoint2D(span.u().low() + span.u().length() * (i + 0.37) / 3,
                                           span.v().low() + span.v().length() * (j + 0.61) / 3),
                               &f);
                    // The side alternates over the 3 x 3 grid: the four points with i + j odd lie
                    // along the normal, the other five against it.
                    sample.points.push_back(f.point() + f.normal() * ((i + j) % 2 ? offset : -offset));
                }
            }
            sample.projection.reset(new GeomAPI_ProjectPointOnSurf);
            // Limited to the span the points were taken from, which differs from surface to
            // surface.
            sample.projection->Init(sample.occ, span.u().low(), span.u().high(), span.v().low(), span.v().high());
            // The unique_ptr member rules out a copy, so the sample has to be moved.
            out.push_back(std::move(sample));
        }
    }
    // Takes the sink off the local stream before that stream is destroyed.
    IGES_System::getSink().installOutputStream();
    return out;
}

void BM_InvertSamples_Ratio(benchmark::State& state)
{
    std::vector<SampleSurface> surfaces = sampleSurfaces();
    if (surfaces.empty()) {
        state.SkipWithError("no B-spline surface in the large samples");
        return;
    }
    int points = 0;
    for (const SampleSurface& s : surfaces)
        points += static_cast<int>(s.points.size());
    // One pass on either side goes through all surfaces, so the ratio compares total times, and
    // surfaces that take long weigh more.
    const double ratio = kiges_bench::alternatingRatio(
        state,
        [&] {
            double sum = 0.0;
            for (const SampleSurface& s : surfaces)
                sum += hostPass(static_cast<const Hb_BSSurface3&>(*s.host), s.points);
            return sum;
        },
        [&] {
            double sum = 0.0;
            for (SampleSurface& s : surfaces)
                sum += occtPass(*s.projection, s.points);
            return sum;
        });
    // Two one-sided measures: with ours at 0.50 and theirs at 0.48, worst_miss rises to at least
    // 0.02 and occt_miss stays. Neither falls below 0.
    double worstMiss = 0.0;
    double occtMiss = 0.0;
    for (SampleSurface& s : surfaces) {
        for (const ZEMOPoint3D& p : s.points) {
            const double ours = (s.host->eval(s.host->invert(p)) - p).Length();
            s.projection->Perform(gp_Pnt(p.x(), p.y(), p.z()));
            // Without a solution from Open CASCADE there is no distance to compare, so the point
            // counts in neither measure, though it is still part of "points".
            if (s.projection->NbPoints() == 0)
                continue;
            worstMiss = std::max(worstMiss, ours - s.projection->LowerDistance());
            occtMiss = std::max(occtMiss, s.projection->LowerDistance() - ours);
        }
    }
    state.counters["ratio"] = ratio;
    state.counters["worst_miss"] = worstMiss;
    state.counters["occt_miss"] = occtMiss;
    state.counters["surfaces"] = static_cast<double>(surfaces.size());
    state.counters["points"] = points;
}

} // namespace

BENCHMARK(BM_Invert_Kiges);
BENCHMARK(BM_Invert_OCCT);
BENCHMARK(BM_Invert_Ratio);
// Shown in milliseconds, as one iteration covers the points of all sample surfaces and not just
// 100.
BENCHMARK(BM_InvertSamples_Ratio)->Unit(benchmark::kMillisecond);
// Defines main, so it stands outside the namespace, and this file makes a program of its own.
BENCHMARK_MAIN();
