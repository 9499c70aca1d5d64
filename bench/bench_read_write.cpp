// Throughput and memory of the plain interface on a real file: a full api_iges_read of the
// largest sample (large/multi_sewn_occt76_brep186.igs, else the largest file of the samples
// folder; the environment variable KIGES_BENCH_FILE names another), and api_iges_write of the
// roots that read gives.
//
//   BM_ReadFile    bytes processed: the file's size (MB/s of input); counters peak_heap_MB (the
//                  most heap in use during one read, above what was in use before it, the
//                  roots it hands out included) and maxrss_MB (the growth of the process's peak
//                  resident size since it started)
//   BM_WriteRoots  bytes processed: the written file's size (MB/s of output)
//
// The heap is counted by this program's own C allocation functions, which every allocation of
// the process goes through.
#include <benchmark/benchmark.h>

#include "ZEMODynamicArray.h"
#include "ZEMOFilePath.h"
#include "iges_api_read.h"
#include "iges_api_write.h"
#include "iges_entityHandle.h"
#include "iges_file_info.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

// ---- Counting allocator -----------------------------------------------------------------------
// The C allocation functions of this program count the bytes in use and their peak and hand the
// work to the C library's own allocator. Every allocation of the process goes through them: the
// C++ operator new, the library's own arrays and the C library's streams.

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<std::size_t> g_heapInUse{0};
std::atomic<std::size_t> g_heapPeak{0};

void* counted(void* p)
{
    if (p) {
        const std::size_t now = g_heapInUse += malloc_usable_size(p);
        std::size_t peak = g_heapPeak.load(std::memory_order_relaxed);
        while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now))
            ;
    }
    return p;
}

void uncount(void* p)
{
    if (p)
        g_heapInUse -= malloc_usable_size(p);
}

} // namespace

extern "C" {
void* malloc(std::size_t size) { return counted(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) { return counted(__libc_calloc(count, size)); }
void* realloc(void* p, std::size_t size)
{
    const std::size_t before = p ? malloc_usable_size(p) : 0;
    void* moved = __libc_realloc(p, size);
    if (!moved && size != 0)
        return nullptr; // the old block is untouched
    g_heapInUse -= before;
    return counted(moved);
}
void free(void* p)
{
    uncount(p);
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size)
{
    return counted(__libc_memalign(alignment, size));
}
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return counted(__libc_memalign(alignment, size));
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = counted(__libc_memalign(alignment, size));
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
}

namespace {

namespace fs = std::filesystem;

bool isIgesName(const fs::path& path)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".igs" || ext == ".iges";
}

/// The file the benchmarks read: KIGES_BENCH_FILE, else the large multi-solid sample, else the
/// largest IGES file of the samples folder and its large/ subfolder; "" when there is none.
std::string benchFile()
{
    if (const char* chosen = std::getenv("KIGES_BENCH_FILE"); chosen && *chosen)
        return chosen;
    const fs::path samples = KIGES_SAMPLES_DIR;
    std::error_code ec;
    const fs::path preferred = samples / "large" / "multi_sewn_occt76_brep186.igs";
    if (fs::is_regular_file(preferred, ec))
        return preferred.string();
    std::string largest;
    std::uintmax_t size = 0;
    for (const fs::path& folder : {samples, samples / "large"}) {
        if (!fs::is_directory(folder, ec))
            continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
            if (entry.is_regular_file(ec) && isIgesName(entry.path()) &&
                entry.file_size(ec) > size) {
                size = entry.file_size(ec);
                largest = entry.path().string();
            }
        }
    }
    return largest;
}

long fileSize(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<long>(size);
}

long maxResidentKB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// The peak resident size before any benchmark ran: later growth is the reads' own.
const long g_residentAtStart = maxResidentKB();

/// Reads `path` into `roots`; answers the read's answer.
int readRoots(const std::string& path, ZEMODynamicArray<iges_entityHandle>& roots)
{
    int count = 0;
    IGES_FILE_INFO header;
    return api_iges_read(ZEMOFilePath(path), &header, 0, count, roots);
}

void BM_ReadFile(benchmark::State& state)
{
    const std::string path = benchFile();
    const long size = path.empty() ? -1 : fileSize(path);
    if (size <= 0) {
        state.SkipWithError("no sample file (set KIGES_BENCH_FILE or provide ../shared/samples)");
        return;
    }
    std::size_t peak = 0;
    int roots = 0;
    for (auto _ : state) {
        ZEMODynamicArray<iges_entityHandle> entities;
        const std::size_t base = g_heapInUse.load();
        g_heapPeak = base;
        if (readRoots(path, entities) != 1) {
            state.SkipWithError("the read failed");
            break;
        }
        peak = std::max(peak, g_heapPeak.load() - base);
        roots = entities.Count();
        benchmark::DoNotOptimize(roots);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
    state.SetLabel(fs::path(path).filename().string() + ", " + std::to_string(roots) + " roots");
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["maxrss_MB"] = static_cast<double>(maxResidentKB() - g_residentAtStart) / 1024.0;
}

void BM_WriteRoots(benchmark::State& state)
{
    const std::string path = benchFile();
    ZEMODynamicArray<iges_entityHandle> roots;
    if (path.empty() || readRoots(path, roots) != 1) {
        state.SkipWithError("no sample file could be read");
        return;
    }
    if (roots.Count() == 0) {
        state.SkipWithError("the sample gives no root to write (its types are not read yet)");
        return;
    }
    char folder[] = "/tmp/kiges_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string out = std::string(folder) + "/written.igs";
    long written = 0;
    for (auto _ : state) {
        int count = 0;
        if (api_iges_write(ZEMOFilePath(out), roots, count, 0) != 1) {
            state.SkipWithError("the write failed");
            break;
        }
        written += fileSize(out);
    }
    state.SetBytesProcessed(written);
    state.SetLabel(fs::path(path).filename().string() + ", " + std::to_string(roots.Count()) +
                   " roots, " + std::to_string(fileSize(out)) + " bytes written");
    std::remove(out.c_str());
    rmdir(folder);
}

} // namespace

BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRoots)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
