// Throughput of the scanner: a file of 200,000 directory entries is written to a temporary
// folder and scanned whole (file check, Global section, directory-entry pass) in every
// iteration. Bytes processed are the file's size, so the report gives MB/s.
#include <benchmark/benchmark.h>

#include "bench_generated_file.h"
#include "iges_file_info.h"
#include "iges_scan.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using kiges_bench::kEntries;
using kiges_bench::writeFile;

void BM_ScanFile(benchmark::State& state)
{
    char folder[] = "/tmp/kiges_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/entries.igs";
    const long size = writeFile(path);
    FILE* file = size > 0 ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!file) {
        state.SkipWithError("cannot write the benchmark file");
    } else {
        for (auto _ : state) {
            iges_scan scan(file);
            iges_scan_infoHandle info;
            int roots = 0;
            IGES_FILE_INFO header;
            const int answer = scan.check_and_scan_file(info, roots, &header);
            if (answer != 1 || scan.get_no_of_entities() != kEntries) {
                state.SkipWithError("the scan failed");
                break;
            }
            benchmark::DoNotOptimize(roots);
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
        std::fclose(file);
    }
    std::remove(path.c_str());
    rmdir(folder);
}

} // namespace

BENCHMARK(BM_ScanFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
