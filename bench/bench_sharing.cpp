// The vertex map by position: a shell's worth of edge ends, each vertex reached by several
// edges at slightly different positions, as curve end points are.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "IGES_EdgeTag.h"
#include "IGES_ShellTag.h"
#include "IGES_VertexTag.h"
#include "iges_genpoint.h"

// Times one find per edge end, plus an add when the find misses, on the static map that
// IGES_ShellTag holds.
static void BM_VertexMapByPosition(benchmark::State& state)
{
    const int vertices = static_cast<int>(state.range(0));
    std::mt19937 random(7);
    // Ends of one vertex differ by less than 8e-7 along each axis.
    std::uniform_real_distribution<double> place(-500.0, 500.0), jitter(-4e-7, 4e-7);
    std::vector<iges_genpoint3> ends;
    for (int i = 0; i < vertices; ++i) {
        const double x = place(random), y = place(random), z = place(random);
        for (int k = 0; k < 4; ++k)
            ends.emplace_back(x + jitter(random), y + jitter(random), z + jitter(random));
    }
    // Without the shuffle, the four ends of a vertex would be looked up back to back.
    std::shuffle(ends.begin(), ends.end(), random);
    // One tag stands in for every vertex, so the loop creates no tags.
    IGES_VertexTagHandle vertex(new IGES_VertexTag(IGES_EdgeTagHandle(), iges_genpoint3(0, 0, 0)));
    for (auto _ : state) {
        // The map outlives an iteration; left filled, later passes would time finds alone.
        IGES_ShellTag::clearSharingMaps();
        for (const iges_genpoint3& p : ends) {
            if (!IGES_ShellTag::vertMap.find(p).IsValid())
                IGES_ShellTag::vertMap.add(p, vertex);
        }
        benchmark::DoNotOptimize(IGES_ShellTag::vertMap.positionCount());
    }
    IGES_ShellTag::clearSharingMaps();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ends.size()));
}
// Each vertex gives four ends: 1000 means 4000 lookups per iteration, 20000 means 80000.
BENCHMARK(BM_VertexMapByPosition)->Arg(1000)->Arg(20000);

BENCHMARK_MAIN();
