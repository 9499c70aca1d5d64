// libFuzzer target: the whole conversion of arbitrary bytes, as `kiges convert` runs it. The
// bytes are read through the host's read driver and, while the reader document is open, every
// body and assembly goes through the write road (importers, creators, PostProcess, Save), in
// one of the three solid modes chosen by the input's length. Input and output live in a
// private folder of the memory file system (/dev/shm when there is one, else $TMPDIR or /tmp),
// made once and emptied after every run; nothing else is written.
#include "IGES_Loader.h"
#include "fuzz_stream.h"
#include "host_convert.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_dir;

/// A private folder for the run's two files; empty when none could be made.
std::string makeFolder()
{
    std::string base = "/dev/shm";
    if (access(base.c_str(), W_OK) != 0) {
        const char* tmp = std::getenv("TMPDIR");
        base = tmp && *tmp ? tmp : "/tmp";
    }
    std::string pattern = base + "/kiges_fuzz_convert_XXXXXX";
    return mkdtemp(&pattern[0]) ? pattern : std::string();
}

void removeFolder()
{
    if (g_dir.empty())
        return;
    std::remove((g_dir + "/in.igs").c_str());
    std::remove((g_dir + "/out.igs").c_str());
    rmdir(g_dir.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    trax_MesgMgr::InitDatMesg(kiges_fuzz::discardMessage);
    ZEMOIgesLoader();
    g_dir = makeFolder();
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (g_dir.empty())
        return 0;
    const std::string in = g_dir + "/in.igs";
    const std::string out = g_dir + "/out.igs";
    FILE* file = std::fopen(in.c_str(), "wb");
    if (!file)
        return 0;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written)
        return 0;

    static const char* const kModes[] = {"TranslateSolidBodies", "TranslateSolidAsSheets", "TranslateSolidAsWires"};
    ZEMOOptions user;
    user.AddOption(kModes[size % 3], true);
    user.AddOption("TranslateSheetBodies", true);
    user.AddOption("TranslateFreeCurves", true);
    user.AddOption("TranslateFreePoints", true);
    const kiges_ConvertReport report = kiges_hostConvert(in, out, user);
    (void)report;
    std::remove(out.c_str());
    std::remove(in.c_str());
    return 0;
}
