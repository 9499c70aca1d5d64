// The host's read driver: the library loaded by name, a reader document read through its
// "BRep" representation, every body walked by kind, user options by name, the hook of the
// assembly walk, streams, and the failures (no library, no file, nothing to translate).
#include <gtest/gtest.h>

#include "ZEMOReadDriver.h"
#include "body_fixture.h"
#include "iges_file_builder.h"
#include "samples.h"
#include "temp_files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <string>

namespace {

using kiges_test::IgesFileBuilder;
using kiges_test::TempDir;

/// A box solid, a square sheet, a polyline wire of three edges and a free point.
std::string mixedFile(const TempDir& dir)
{
    IgesFileBuilder b;
    kiges_test::addSolid(b, kiges_test::BoxShell(b, {0, 0, 0}, 2).shell);
    kiges_test::addSquareTrim(b, kiges_test::TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 1);
    b.entity(102, "102,1," + std::to_string(kiges_test::addPolyline(b, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})) + ";");
    b.entity(116, "116,1.,2.,3.,0;");
    return b.write(dir, "mixed.igs");
}

/// A host read sets the read options as the host asks (the test program gives them back after
/// each test).
using HostReadDriver = ::testing::Test;
using HostReadDriverSamples = HostReadDriver;

/// Records the calls of the two hooks in order and what the body walk had found by then.
class HookedDriver : public ZEMOReadDriver {
public:
    using ZEMOReadDriver::ZEMOReadDriver;
    std::string hooks;
    std::size_t bodiesSeen = 0;

protected:
    void WalkAssemblies(ZEMODocument&, ZEMOReadReport& report) override
    {
        hooks += "assemblies;";
        bodiesSeen = report.bodies.size();
    }
    void AfterWalks(ZEMODocument&, ZEMOReadReport&) override { hooks += "after;"; }
};

TEST_F(HostReadDriver, WalksEveryKindOfBodyWithGeometryAndAttributes)
{
    TempDir dir;
    const std::string path = mixedFile(dir);
    ZEMOReadSettings settings;
    settings.userOptions = {{"TranslateFreePoints", "true"}};
    HookedDriver driver;
    const ZEMOReadReport r = driver.Read(path, settings);
    ASSERT_EQ(r.status, ZEMOReadReport::Read) << r.error;
    EXPECT_EQ(r.unitName, "MM");
    ASSERT_EQ(r.fileInformation.size(), ZEMOReadDriver::FileInformationKeys().size());
    EXPECT_EQ(r.fileInformation[0], std::make_pair(std::string("File Name"), std::string("fixture.igs")));
    ASSERT_EQ(r.bodies.size(), 4u);
    EXPECT_EQ(r.byKind[ZEMOWalkedBody::Solid] + r.byKind[ZEMOWalkedBody::Sheet] + r.byKind[ZEMOWalkedBody::Wire] +
                  r.byKind[ZEMOWalkedBody::Points],
              4);
    for (const ZEMOWalkedBody& b : r.bodies) {
        SCOPED_TRACE(b.kind);
        const ZEMOReadCounts& c = b.counts;
        switch (b.kind) {
        case ZEMOWalkedBody::Solid:
            EXPECT_EQ(std::vector<long>({c.lumps, c.shells, c.faces, c.loops, c.coedges, c.edges, c.vertices}),
                      std::vector<long>({1, 1, 6, 6, 24, 12, 8}));
            break;
        case ZEMOWalkedBody::Sheet:
            EXPECT_EQ(std::vector<long>({c.lumps, c.faces, c.loops, c.coedges, c.edges, c.vertices}),
                      std::vector<long>({0, 1, 1, 4, 4, 4}));
            EXPECT_NE(b.identifier, 0);
            break;
        case ZEMOWalkedBody::Wire:
            EXPECT_EQ(std::vector<long>({c.wireEdges, c.wireVertices, c.edges}), std::vector<long>({3, 4, 0}));
            break;
        case ZEMOWalkedBody::Points:
            EXPECT_EQ(c.dotVertices, 1);
            break;
        default:
            ADD_FAILURE() << "a body of no kind";
        }
        EXPECT_EQ(b.name.rfind("DE:", 0), 0u) << b.name;
    }
    EXPECT_EQ(r.totals.faces, 7);
    EXPECT_GT(r.points, 0);
    EXPECT_EQ(r.badPoints, 0);
    EXPECT_GT(r.attributeAnswers, 0);
    EXPECT_GT(r.attributeQuestions, r.attributeAnswers);
    EXPECT_EQ(driver.hooks, "assemblies;after;");
    EXPECT_EQ(driver.bodiesSeen, 4u);

    // The same file by stream, with the free curves and points left out by user options.
    FILE* stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    settings.userOptions = {{"TranslateFreeCurves", "false"}, {"TranslateFreePoints", "0"}};
    const ZEMOReadReport streamed = ZEMOReadDriver().Read(stream, settings);
    std::fclose(stream);
    ASSERT_EQ(streamed.status, ZEMOReadReport::Read) << streamed.error;
    EXPECT_EQ(streamed.bodies.size(), 2u);
    EXPECT_EQ(streamed.byKind[ZEMOWalkedBody::Wire] + streamed.byKind[ZEMOWalkedBody::Points], 0);
}

TEST_F(HostReadDriver, FailuresAreReportedAndTheHookRunsOnlyAfterARead)
{
    TempDir dir;
    IgesFileBuilder note;
    note.entity(212, "212,1,4,1.,1.,0,0.,0.,0,0,0.,0.,0.,4HNote;");
    const std::string nothing = note.write(dir, "note.igs");
    const std::string empty = dir.write("empty.igs", "");
    struct Case {
        const char* name;
        std::string library;
        std::string file;
        ZEMOReadReport::Status status;
        const char* error;
    };
    const Case cases[] = {
        {"no such library", dir.file("libabsent.so"), nothing, ZEMOReadReport::Failed, "cannot load"},
        {"no such file", ZEMOReadDriver::DefaultLibrary(), dir.file("absent.igs"), ZEMOReadReport::Failed,
         "cannot open"},
        {"empty file", ZEMOReadDriver::DefaultLibrary(), empty, ZEMOReadReport::Failed, "could not be read"},
        {"nothing to translate", ZEMOReadDriver::DefaultLibrary(), nothing, ZEMOReadReport::NothingToTranslate, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HookedDriver driver(c.library);
        const ZEMOReadReport r = driver.Read(c.file);
        EXPECT_EQ(r.status, c.status) << r.error;
        EXPECT_EQ(driver.hooks, c.status == ZEMOReadReport::Failed ? "" : "assemblies;after;");
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_TRUE(r.bodies.empty());
    }
}

} // namespace

namespace {

// Every sample read through the host: no crash, every point finite. With KIGES_WALK_DIR set,
// the walk's counts of each file are written there as NAME.walk ("solids N shells N faces N
// edges N", edges counting wire edges too), for the Open CASCADE comparison of tests/interop.
TEST_F(HostReadDriverSamples, EverySampleReadsAndWalks)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    const char* walkDir = std::getenv("KIGES_WALK_DIR");
    for (const std::string& path : kiges_test::all_sample_files()) {
        SCOPED_TRACE(path);
        const ZEMOReadReport r = ZEMOReadDriver().Read(path);
        EXPECT_NE(r.status, ZEMOReadReport::Failed) << r.error;
        EXPECT_EQ(r.badPoints, 0);
        EXPECT_TRUE(r.assemblyWalksAgree) << r.assemblyDifference;
        EXPECT_EQ(r.assemblies.tooDeep, 0);
        if (!walkDir || !*walkDir)
            continue;
        const std::string name = path.substr(path.find_last_of('/') + 1);
        std::ofstream out(std::string(walkDir) + "/" + name + ".walk");
        const ZEMOReadCounts& t = r.totals;
        out << "solids " << t.lumps << " shells " << t.shells << " faces " << t.faces << " edges "
            << t.edges + t.wireEdges;
        // The box of what the assemblies place, for the files that have them.
        ZEMOPoint3D low, high;
        if (ZEMOPlacedBox(r.assemblies.roots, low, high))
            out << std::setprecision(17) << " box " << low.x() << " " << low.y() << " " << low.z() << " " << high.x()
                << " " << high.y() << " " << high.z();
        out << "\n";
        EXPECT_TRUE(out.good());
    }
}

} // namespace
