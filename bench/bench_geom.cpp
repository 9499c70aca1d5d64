// Curve conversion beside the read that gives the curves, in one run, on
// large/multi_sewn_occt76_brep186.igs (the environment variable KIGES_BENCH_FILE names another):
//
//   BM_ReadEntities   a full api_iges_read of the file
//   BM_ConvertCurves  every curve reachable from that read's roots made into a host curve (a
//                     curve tag, or a parameter-curve tag for curves in parameter space), with
//                     the read status set as a document read sets it; counter curves
//
// The conversion should take no longer than the read.
//
//   BM_SurfacesBesideRead/N   for large sample N (0: impeller_occt76_faces144.igs, 1:
//                     multi_sewn_occt76_brep186.igs) a full read and the conversion of every
//                     surface reachable from the roots through surface tags, timed alternately
//                     in one loop; counters ratio (conversion time / read time, at most 1 is
//                     the aim) and surfaces
#include <benchmark/benchmark.h>

#include "bench_side_by_side.h"

#include "IGES_Def.h"
#include "IGES_System.h"
#include "ZEMOFilePath.h"
#include "ZEMOStreamFormatter.h"
#include "curve_walk.h"
#include "iges_api_read.h"

#include <cstdlib>
#include <string>

namespace {

std::string benchFile()
{
    if (const char* named = std::getenv("KIGES_BENCH_FILE"))
        return named;
    return std::string(KIGES_SAMPLES_DIR) + "/large/multi_sewn_occt76_brep186.igs";
}

bool readRoots(const std::string& path, ZEMODynamicArray<iges_entityHandle>& roots)
{
    int count = 0;
    return api_iges_read(ZEMOFilePath(path), nullptr, 0, count, roots) == 1;
}

void BM_ReadEntities(benchmark::State& state)
{
    const std::string path = benchFile();
    for (auto _ : state) {
        ZEMODynamicArray<iges_entityHandle> roots;
        if (!readRoots(path, roots)) {
            state.SkipWithError("the sample could not be read");
            break;
        }
        benchmark::DoNotOptimize(roots.Count());
    }
}

void BM_ConvertCurves(benchmark::State& state)
{
    ZEMODynamicArray<iges_entityHandle> roots;
    if (!readRoots(benchFile(), roots)) {
        state.SkipWithError("the sample could not be read");
        return;
    }
    ZEMOStringOutputStream discard;
    IGES_System::getSink().installOutputStream(&discard);
    IGES_Def::current_status = IGES_Def::STATUS_READING;
    int curves = 0;
    for (auto _ : state) {
        const kiges_CurveConversion result = kiges_convertReachableCurves(roots);
        curves = result.converted() + result.failed();
        benchmark::DoNotOptimize(curves);
    }
    IGES_System::getSink().installOutputStream();
    state.counters["curves"] = curves;
}

void BM_SurfacesBesideRead(benchmark::State& state)
{
    static const char* const files[] = {"impeller_occt76_faces144.igs", "multi_sewn_occt76_brep186.igs"};
    const std::string path = std::string(KIGES_SAMPLES_DIR) + "/large/" + files[state.range(0)];
    state.SetLabel(files[state.range(0)]);
    ZEMODynamicArray<iges_entityHandle> roots;
    if (!readRoots(path, roots)) {
        state.SkipWithError("the sample could not be read");
        return;
    }
    ZEMOStringOutputStream discard;
    IGES_System::getSink().installOutputStream(&discard);
    IGES_Def::current_status = IGES_Def::STATUS_READING;
    int surfaces = 0;
    const double ratio = kiges_bench::alternatingRatio(
        state,
        [&] {
            const kiges_SurfaceConversion result = kiges_convertReachableSurfaces(roots);
            surfaces = result.converted() + result.failed();
            return surfaces;
        },
        [&] {
            ZEMODynamicArray<iges_entityHandle> again;
            readRoots(path, again);
            return again.Count();
        });
    IGES_System::getSink().installOutputStream();
    state.counters["ratio"] = ratio;
    state.counters["surfaces"] = surfaces;
}

} // namespace

BENCHMARK(BM_ReadEntities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfacesBesideRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
