// Side-by-side timing of our code and a reference implementation in one benchmark loop.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace kiges_bench {

/// Seconds one call of `f` takes; its result is kept from the optimiser.
template <class F>
double seconds(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Runs `ours` and `theirs` alternately, once each per iteration of `state`, so that both meet
/// the same machine, and answers our total time over theirs (below 1: ours is faster). Each
/// side's mean time per iteration goes to the counters "ours_ms" and "theirs_ms".
template <class Ours, class Theirs>
double alternatingRatio(benchmark::State& state, Ours&& ours, Theirs&& theirs)
{
    double mine = 0.0;
    double reference = 0.0;
    for (auto _ : state) {
        mine += seconds(ours);
        reference += seconds(theirs);
    }
    const double passes = static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["ours_ms"] = 1000.0 * mine / passes;
    state.counters["theirs_ms"] = 1000.0 * reference / passes;
    return mine / reference;
}

} // namespace kiges_bench
