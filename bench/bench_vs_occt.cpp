// kiges side by side with Open CASCADE's IGES translator, in one process, one thread.
//
//   bench_vs_occt [--runs N] [file ...]
//
// For each file (default: the large samples and the generated file of 200,000 entries) each of N
// runs (default 7) times the two readers, then the two writers: api_iges_read of the path
// against IGESControl_Reader::ReadFile, which loads the file into Open CASCADE's entity model (no
// B-rep transfer), then api_iges_write of the roots one read gave against IGESControl_Writer
// writing the model that one load gave (its own model, no transfer). Each write goes to a path where no file is: the previous run's output is removed
// before the timed part, on both sides alike, so the time is that of writing a file, not that of
// the file system freeing the blocks of a file that the new one replaces (a rename over a large
// file frees them inside the rename). Only the call itself is timed; the objects it fills are
// released afterwards. The
// medians are printed with the throughput (MB/s of the file read, or of the file written) and
// the ratio of Open CASCADE's median to ours (above 1: kiges is faster), for the elapsed time and
// for the processor time of the process (user and system; the steadier of the two on a machine
// that other work shares), and the ratio of our write's median to our read's.
#include "ZEMODynamicArray.h"
#include "ZEMOFilePath.h"
#include "bench_generated_file.h"
#include "iges_api_read.h"
#include "iges_api_write.h"
#include "iges_entityHandle.h"
#include "iges_file_info.h"

#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <IGESData_IGESModel.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// Elapsed and processor seconds of one timed call.
struct Times {
    double wall = 0.0;
    double cpu = 0.0;
};

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// Starts timing at construction; elapsed() answers the times since.
class Stopwatch {
public:
    Times elapsed() const
    {
        return {std::chrono::duration<double>(Clock::now() - m_wall).count(),
                cpuSeconds() - m_cpu};
    }

private:
    Clock::time_point m_wall = Clock::now();
    double m_cpu = cpuSeconds();
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

/// The medians of the elapsed and the processor times.
Times medians(const std::vector<Times>& runs)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (const Times& t : runs) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    return {median(wall), median(cpu)};
}

double fileMB(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0.0 : static_cast<double>(size) / (1024.0 * 1024.0);
}

bool kigesRead(const std::string& path, ZEMODynamicArray<iges_entityHandle>& roots)
{
    int count = 0;
    IGES_FILE_INFO header;
    return api_iges_read(ZEMOFilePath(path), &header, 0, count, roots) == 1;
}

bool occtRead(const std::string& path, IGESControl_Reader& reader)
{
    return reader.ReadFile(path.c_str()) == IFSelect_RetDone;
}

/// Prints one line: the medians of both sides, the throughput of `oursMB` and `theirsMB`
/// (the files read or written) and the ratios.
void report(const char* what, double oursMB, double theirsMB, const std::vector<Times>& oursRuns,
            const std::vector<Times>& theirsRuns)
{
    const Times ours = medians(oursRuns);
    const Times theirs = medians(theirsRuns);
    std::printf("  %-5s kiges %7.1f ms (cpu %7.1f) %6.1f MB/s | Open CASCADE %7.1f ms (cpu %7.1f) "
                "%6.1f MB/s | ratio %5.2f (cpu %5.2f)\n",
                what, ours.wall * 1e3, ours.cpu * 1e3, oursMB / ours.wall, theirs.wall * 1e3,
                theirs.cpu * 1e3, theirsMB / theirs.wall, theirs.wall / ours.wall,
                theirs.cpu / ours.cpu);
}

/// One timed read of `path` by each side, ours first; false when either could not read it.
bool timeReads(const std::string& path, std::vector<Times>& ours, std::vector<Times>& theirs)
{
    {
        ZEMODynamicArray<iges_entityHandle> roots;
        const Stopwatch watch;
        const bool ok = kigesRead(path, roots);
        ours.push_back(watch.elapsed());
        if (!ok) {
            std::printf("  kiges could not read the file\n");
            return false;
        }
    }
    IGESControl_Reader reader;
    const Stopwatch watch;
    const bool ok = occtRead(path, reader);
    theirs.push_back(watch.elapsed());
    if (!ok)
        std::printf("  Open CASCADE could not load the file\n");
    return ok;
}

/// One timed write by each side, ours first, into paths where no file is (removed untimed
/// before); false when either could not write.
bool timeWrites(const ZEMODynamicArray<iges_entityHandle>& roots, const Handle(IGESData_IGESModel)& model,
                const std::string& ourFile, const std::string& theirFile, std::vector<Times>& ours,
                std::vector<Times>& theirs)
{
    std::remove(ourFile.c_str());
    std::remove(theirFile.c_str());
    {
        const Stopwatch watch;
        int count = 0;
        if (api_iges_write(ZEMOFilePath(ourFile), roots, count, 0) != 1) {
            std::printf("  kiges could not write the roots\n");
            return false;
        }
        ours.push_back(watch.elapsed());
    }
    const Stopwatch watch;
    IGESControl_Writer writer(model);
    if (!writer.Write(theirFile.c_str())) {
        std::printf("  Open CASCADE could not write its model\n");
        return false;
    }
    theirs.push_back(watch.elapsed());
    return true;
}

/// Benchmarks one file; false when either side could not read or write it. Each run times the
/// two reads and then the two writes, so that our read and our write are measured in the same
/// stretch of time and their ratio holds on a machine whose speed wanders.
bool benchFile(const std::string& path, int runs, const std::string& folder)
{
    const double mb = fileMB(path);
    std::printf("%s (%.1f MB)\n", fs::path(path).filename().string().c_str(), mb);

    // What the writers write: the roots of one read and the model of one load.
    ZEMODynamicArray<iges_entityHandle> roots;
    IGESControl_Reader reader;
    if (!kigesRead(path, roots) || !occtRead(path, reader)) {
        std::printf("  the file could not be read on both sides\n");
        return false;
    }
    const Handle(IGESData_IGESModel) model = reader.IGESModel();
    const std::string ourFile = folder + "/kiges.igs";
    const std::string theirFile = folder + "/occt.igs";

    std::vector<Times> ourReads, theirReads, ourWrites, theirWrites;
    for (int i = 0; i < runs; ++i)
        if (!timeReads(path, ourReads, theirReads) ||
            !timeWrites(roots, model, ourFile, theirFile, ourWrites, theirWrites))
            return false;

    report("read", mb, mb, ourReads, theirReads);
    const double ourMB = fileMB(ourFile);
    const double theirMB = fileMB(theirFile);
    std::printf("  (kiges writes %.1f MB, Open CASCADE %.1f MB)\n", ourMB, theirMB);
    report("write", ourMB, theirMB, ourWrites, theirWrites);
    const Times read = medians(ourReads);
    const Times write = medians(ourWrites);
    std::printf("  kiges write / kiges read %5.2f (cpu %5.2f; at most 1: the write is as fast as "
                "the read)\n",
                write.wall / read.wall, write.cpu / read.cpu);
    std::remove(ourFile.c_str());
    std::remove(theirFile.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 7;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "-h" || arg == "--help") {
            std::printf("usage: %s [--runs N] [file ...]\n", argv[0]);
            return 0;
        } else {
            files.push_back(arg);
        }
    }

    char folder[] = "/tmp/kiges_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    std::string generated;
    if (files.empty()) {
        std::error_code ec;
        const fs::path large = fs::path(KIGES_SAMPLES_DIR) / "large";
        std::vector<std::string> samples;
        for (const fs::directory_entry& entry : fs::directory_iterator(large, ec))
            if (entry.is_regular_file(ec))
                samples.push_back(entry.path().string());
        std::sort(samples.begin(), samples.end());
        files = samples;
        generated = std::string(folder) + "/entries.igs";
        if (kiges_bench::writeFile(generated) > 0)
            files.push_back(generated);
    }

    // Open CASCADE's messages would fill the output.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));

    std::printf("%d runs each, medians; ratio = Open CASCADE's time / kiges's time; MB/s of the "
                "file read or written; each write makes a new file (the last run's output is "
                "removed before it, untimed)\n",
                runs);
    int failed = 0;
    for (const std::string& path : files)
        failed += benchFile(path, runs, folder) ? 0 : 1;

    if (!generated.empty())
        std::remove(generated.c_str());
    rmdir(folder);
    return failed == 0 ? 0 : 1;
}
