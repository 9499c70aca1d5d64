// The read into bodies side by side with Open CASCADE: the plain read of a file, then one body
// per root (per member of a root group), against Open CASCADE's load of the same file and its
// transfer of every root to shapes (IGESControl_Reader::ReadFile, then TransferRoots). Both run
// from the file on disk in each iteration, alternately; the counter "ratio" is our time over
// theirs (below 1: kiges is faster; 0.33 is three times as fast). Run for both large samples
// (argument 0: the impeller of trimmed surfaces, 1: the sewn solids); KIGES_BENCH_FILE names
// another file instead.
//
// BM_HostReadVsOcct does the same for the read as a host makes it: the host's read driver loads
// the library, reads the file through a reader document's "BRep" representation and walks every
// body through every row (curves, parameter curves and surfaces evaluated, every attribute
// asked), against the same Open CASCADE load and transfer.
//
// BM_WriteVsOcct times the write road: the host's read driver reads the file once and, while
// its reader document is open, the host's write driver writes every body into a new file in
// each iteration (importers and creators, PostProcess, Save, solids as solids), against Open
// CASCADE's IGES writer in B-rep mode (IGESControl_Writer, mode 1) writing the shapes it
// transferred from the same file once before (AddShape, ComputeModel, Write). Both write to a
// temporary folder. Before anything is timed, a child process converts the file whole (the
// host's read, then the write) and reports how much its peak resident size grew
// ("convert_peak_mb", read and write together) and that over the file's size
// ("convert_peak_per_file"); BM_HostReadVsOcct's "peak_mb" is the read's share.
//
// Peak memory: before anything is timed, a child process reads the file once (into bodies, or
// through the host) and reports how much its peak resident size grew ("peak_mb"), and that
// growth over the file's size ("peak_per_file").
#include "IGES_Loader.h"
#include "ZEMOFilePath.h"
#include "bench_side_by_side.h"
#include "ZEMOConverter.h"
#include "ZEMODocument.h"
#include "ZEMOHostWriteDriver.h"
#include "ZEMOReadDriver.h"
#include "body_walk.h"
#include "host_convert.h"
#include "iges_api_read.h"

#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <TopoDS_Shape.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string benchFile(int which)
{
    if (const char* given = std::getenv("KIGES_BENCH_FILE"))
        return given;
    return std::string(KIGES_SAMPLES_DIR) +
           (which == 0 ? "/large/impeller_occt76_faces144.igs" : "/large/multi_sewn_occt76_brep186.igs");
}

/// The read of `path` into bodies; answers the number of bodies, or -1 when the read fails.
int readIntoBodies(const std::string& path)
{
    ZEMODynamicArray<iges_entityHandle> roots;
    int count = 0;
    if (api_iges_read(ZEMOFilePath(path), nullptr, 0, count, roots) != 1)
        return -1;
    return static_cast<int>(kiges_buildBodies(roots).size());
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// The host's read of `path` with every row walked; answers the number of bodies, or -1 when
/// the read fails.
int readThroughHost(const std::string& path)
{
    const ZEMOReadReport report = ZEMOReadDriver().Read(path);
    return report.status == ZEMOReadReport::Failed ? -1 : static_cast<int>(report.bodies.size());
}

/// How many kilobytes the peak resident size of a child grows while `readFile` reads `path`;
/// -1 when that cannot be measured.
long peakGrowthKilobytes(const std::string& path, int (*readFile)(const std::string&))
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        close(channel[0]);
        const long before = peakKilobytes();
        const long growth = readFile(path) >= 0 ? peakKilobytes() - before : -1;
        const ssize_t written = write(channel[1], &growth, sizeof growth);
        _exit(written == static_cast<ssize_t>(sizeof growth) ? 0 : 1);
    }
    close(channel[1]);
    long growth = -1;
    if (read(channel[0], &growth, sizeof growth) != static_cast<ssize_t>(sizeof growth))
        growth = -1;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return growth;
}

/// Fills `info` for `path` and loads the engine; false, with the benchmark skipped, when the
/// file is absent.
bool findOrSkip(benchmark::State& state, const std::string& path, struct stat& info)
{
    if (stat(path.c_str(), &info) != 0) {
        state.SkipWithError(("cannot find " + path).c_str());
        return false;
    }
    ZEMOIgesLoader();
    return true;
}

/// Our read `readFile` of the large sample `state.range(0)` against Open CASCADE's load and
/// transfer, alternately, with the counters described at the top.
void readVsOcct(benchmark::State& state, int (*readFile)(const std::string&))
{
    const std::string path = benchFile(static_cast<int>(state.range(0)));
    struct stat info {};
    if (!findOrSkip(state, path, info))
        return;
    const long growth = peakGrowthKilobytes(path, readFile);
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));

    int ourBodies = 0;
    int theirShapes = 0;
    const double ratio = kiges_bench::alternatingRatio(
        state, [&] { return ourBodies = readFile(path); },
        [&] {
            IGESControl_Reader reader;
            if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
                return theirShapes = -1;
            reader.TransferRoots();
            return theirShapes = reader.NbShapes();
        });
    state.counters["ratio"] = ratio;
    state.counters["our_bodies"] = ourBodies;
    state.counters["their_shapes"] = theirShapes;
    state.counters["file_mb"] = static_cast<double>(info.st_size) / (1024.0 * 1024.0);
    state.counters["peak_mb"] = static_cast<double>(growth) / 1024.0;
    state.counters["peak_per_file"] = static_cast<double>(growth) * 1024.0 / static_cast<double>(info.st_size);
}

void BM_BodiesVsOcct(benchmark::State& state) { readVsOcct(state, readIntoBodies); }

void BM_HostReadVsOcct(benchmark::State& state) { readVsOcct(state, readThroughHost); }

/// The whole conversion of `path` into a temporary file, solids as solids; 0 when written.
int convertToTemp(const std::string& path)
{
    char name[] = "/tmp/kiges_bench_convert_XXXXXX.igs";
    const int fd = mkstemps(name, 4);
    if (fd < 0)
        return -1;
    close(fd);
    ZEMOOptions user;
    user.AddOption("TranslateSolidBodies", true);
    const kiges_ConvertReport report = kiges_hostConvert(path, name, user);
    std::remove(name);
    return report.written.code() == 0 ? 0 : -1;
}

/// The read driver that, with the reader document open, runs the side-by-side write loop.
class WriteLoop : public ZEMOReadDriver {
public:
    WriteLoop(benchmark::State& state, const std::string& folder, const TopoDS_Shape& theirs)
        : m_state(state), m_folder(folder), m_theirs(theirs)
    {
    }
    double ratio = 0.0;
    int answer = -1;

protected:
    void AfterWalks(ZEMODocument& document, ZEMOReadReport&) override
    {
        ZEMOConverter* converter = document.GetTranslationContext();
        ZEMODocumentFactory* factory = converter ? converter->GetDocumentFactory() : nullptr;
        if (!factory)
            return;
        ZEMOOptions user;
        user.AddOption("TranslateSolidBodies", true);
        user.AddOption("TranslateSheetBodies", true);
        user.AddOption("TranslateFreeCurves", true);
        user.AddOption("TranslateFreePoints", true);
        const std::string ours = m_folder + "/ours.igs";
        const std::string theirs = m_folder + "/theirs.igs";
        ratio = kiges_bench::alternatingRatio(
            m_state,
            [&] {
                return answer = ZEMOHostWrite(*factory, "Iges", document, ours.c_str(), user).code();
            },
            [&] {
                IGESControl_Writer writer("MM", 1);
                writer.AddShape(m_theirs);
                writer.ComputeModel();
                return writer.Write(theirs.c_str());
            });
        std::remove(ours.c_str());
        std::remove(theirs.c_str());
    }

private:
    benchmark::State& m_state;
    std::string m_folder;
    const TopoDS_Shape& m_theirs;
};

/// Our write of the bodies read from the large sample `state.range(0)` against Open CASCADE's
/// B-rep write of the shapes it transferred from it, with the counters described at the top.
void BM_WriteVsOcct(benchmark::State& state)
{
    const std::string path = benchFile(static_cast<int>(state.range(0)));
    struct stat info {};
    if (!findOrSkip(state, path, info))
        return;
    const long growth = peakGrowthKilobytes(path, convertToTemp);
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
        state.SkipWithError("Open CASCADE cannot read the file");
        return;
    }
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/kiges_bench_write_XXXXXX";
    if (!mkdtemp(&folder[0])) {
        state.SkipWithError("no temporary folder");
        return;
    }
    WriteLoop loop(state, folder, shape);
    const ZEMOReadReport read = loop.Read(path);
    rmdir(folder.c_str());
    if (read.status == ZEMOReadReport::Failed || loop.answer != 0) {
        state.SkipWithError("our read or write failed");
        return;
    }
    state.counters["ratio"] = loop.ratio;
    state.counters["our_bodies"] = static_cast<double>(read.bodies.size());
    state.counters["their_shapes"] = reader.NbShapes();
    state.counters["file_mb"] = static_cast<double>(info.st_size) / (1024.0 * 1024.0);
    state.counters["convert_peak_mb"] = static_cast<double>(growth) / 1024.0;
    state.counters["convert_peak_per_file"] = static_cast<double>(growth) * 1024.0 / static_cast<double>(info.st_size);
}

} // namespace

BENCHMARK(BM_WriteVsOcct)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BodiesVsOcct)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_HostReadVsOcct)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
