// The whole conversion on the real files: each sample is read through the host's read driver
// and written through the write road (importers, creators, PostProcess, Save) in each solid
// mode, then the written file is read back through the host. Solids written as solids or as
// faces keep every face of the first read; written as wires they keep every edge (sheet edges
// and wire edges together). kDifferences names the files whose counts differ, with the reason
// and the count read back, so a new difference fails and a mended one asks for its row to go.
//
// The files of large/ take part unless the build is sanitized (KIGES_SANITIZED_BUILD) or the
// environment sets KIGES_SKIP_LARGE_SAMPLES. With KIGES_CONVERT_DIR set, each written file is
// kept there as NAME.MODE.igs beside NAME.MODE.counts ("faces N edges N" of the first read),
// for the Open CASCADE check of tests/interop.
#include <gtest/gtest.h>

#include "ZEMOReadDriver.h"
#include "host_convert.h"
#include "samples.h"
#include "temp_files.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

/// The solid modes of `kiges convert` with the user option each one sets.
struct SolidMode {
    const char* name;
    const char* option;
};
const SolidMode kModes[] = {
    {"solid", "TranslateSolidBodies"},
    {"faces", "TranslateSolidAsSheets"},
    {"wires", "TranslateSolidAsWires"},
};

/// A file and mode whose count read back differs from the first read's, and why.
struct KnownDifference {
    const char* file;
    const char* mode;
    long readBack; ///< faces (solid, faces) or edges (wires) of the written file
    const char* reason;
};
// The impellers are sheet files (144 only), so wires mode writes them as in faces mode; every face
// comes back. In the read that feeds the writer some coedges (52 and 22) do not meet their edge's
// model curve, and the loop match drops that curve: those boundaries are written from their
// parameter curves, whose gaps (the edges that do not meet in the source) the writer closes with
// segments, each read back as an edge.
const KnownDifference kDifferences[] = {
    {"pyiges__impeller.igs", "wires", 1488,
     "boundaries with a piece whose model curve the read dropped are written by parameter curves, gaps closed by "
     "segments (first read 1424)"},
    {"impeller_occt76_faces144.igs", "wires", 4668,
     "boundaries with a piece whose model curve the read dropped are written by parameter curves, gaps closed by "
     "segments (first read 4640)"},
    {"multi_sewn_occt76_brep186.igs", "wires", 8185,
     "the free shells of its root group are sheets, written as trimmed faces: an edge two faces share comes back "
     "once per face (first read 5258)"},
};

std::string baseName(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1);
}

using Case = std::tuple<std::string, int>;

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = std::get<0>(info.param).empty() ? "NoSamples" : baseName(std::get<0>(info.param));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name + "_" + kModes[std::get<1>(info.param)].name;
}

/// The count the comparison keeps: faces, or in wires mode every edge.
long compared(const ZEMOReadCounts& t, bool wires)
{
    return wires ? t.edges + t.wireEdges : t.faces;
}

class SampleConvert : public ::testing::TestWithParam<Case> {};

TEST_P(SampleConvert, WritesWhatTheFirstReadHad)
{
    const std::string path = std::get<0>(GetParam());
    if (path.empty())
        KIGES_SKIP_WITHOUT_SAMPLES();
    const SolidMode& mode = kModes[std::get<1>(GetParam())];
    const bool wires = std::strcmp(mode.name, "wires") == 0;
    const std::string name = baseName(path);

    const ZEMOReadReport first = ZEMOReadDriver().Read(path);
    ASSERT_NE(first.status, ZEMOReadReport::Failed) << first.error;

    kiges_test::TempDir dir;
    const std::string out = dir.file(name + "." + mode.name + ".igs");
    ZEMOOptions user;
    user.AddOption(mode.option, true);
    user.AddOption("TranslateSheetBodies", true);
    user.AddOption("TranslateFreeCurves", true);
    user.AddOption("TranslateFreePoints", true);
    const kiges_ConvertReport convert = kiges_hostConvert(path, out, user);
    ASSERT_TRUE(convert.read) << convert.error;
    EXPECT_EQ(convert.bodies, static_cast<int>(first.bodies.size()));
    if (first.bodies.empty()) {
        // Nothing to write: the write driver may refuse, but it writes no file then.
        if (convert.written.code() != 0) {
            EXPECT_TRUE(kiges_test::read_file(out).empty());
        }
        return;
    }
    ASSERT_EQ(convert.written.code(), 0) << "the write driver refused";
    // Whatever was attempted and not written must have been refused, never counted twice.
    for (int k = 0; k < 8; k += 2)
        EXPECT_LE(convert.counters[k + 1], convert.counters[k]) << "write counter " << k;

    const ZEMOReadReport back = ZEMOReadDriver().Read(out);
    ASSERT_NE(back.status, ZEMOReadReport::Failed) << back.error;
    EXPECT_EQ(back.badPoints, 0);

    long expected = compared(first.totals, wires);
    const char* reason = "";
    for (const KnownDifference& d : kDifferences)
        if (name == d.file && std::strcmp(d.mode, mode.name) == 0) {
            expected = d.readBack;
            reason = d.reason;
        }
    EXPECT_EQ(compared(back.totals, wires), expected)
        << (wires ? "edges" : "faces") << " read back; the first read had " << compared(first.totals, wires)
        << (*reason ? "; known difference: " : "") << reason;

    if (const char* keep = std::getenv("KIGES_CONVERT_DIR"); keep && *keep) {
        const std::string stem = std::string(keep) + "/" + name + "." + mode.name;
        std::ofstream(stem + ".igs", std::ios::binary) << kiges_test::read_file(out);
        std::ofstream counts(stem + ".counts");
        counts << "faces " << first.totals.faces << " edges " << first.totals.edges + first.totals.wireEdges << "\n";
        EXPECT_TRUE(counts.good());
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleConvert,
                         ::testing::Combine(::testing::ValuesIn(kiges_test::per_case_sample_files()), ::testing::Range(0, 3)), caseName);

} // namespace
