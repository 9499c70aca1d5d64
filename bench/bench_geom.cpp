// Curve conversion beside the read that gives the curves, in one run, on
// large/multi_sewn_occt76_brep186.igs (the environment variable KIGES_BENCH_FILE names another):
//
//   BM_ReadEntities   a full api_iges_read of the file
//   BM_ConvertCurves  every curve reachable from that read's roots made into a host curve (a
//                     curve tag, or a parameter-curve tag for curves in parameter space), with
//                     the read status set as a document read sets it; counter curves
//
// The conversion should take no longer than the read.
#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK(BM_ReadEntities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertCurves)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
