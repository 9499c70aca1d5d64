// The stand-in host's write driver and whole conversion: a read document written into a new
// file (only that one), its failures, and an assembly tree carried through a write.
#include <gtest/gtest.h>

#include "IGES_Loader.h"
#include "ZEMOConverter.h"
#include "ZEMODocument.h"
#include "ZEMOFileHandle.h"
#include "ZEMOHostWriteDriver.h"
#include "ZEMOReadDriver.h"
#include "body_fixture.h"
#include "host_convert.h"
#include "iges_options.h"
#include "samples.h"
#include "support/temp_files.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using kiges_test::addSolid;
using kiges_test::BoxShell;
using kiges_test::IgesFileBuilder;
using kiges_test::TempDir;

/// Part placements in a walked tree.
int partPlacements(const std::vector<ZEMOWalkedInstance>& instances)
{
    int parts = 0;
    for (const ZEMOWalkedInstance& i : instances)
        parts += (i.isAssembly ? 0 : 1) + partPlacements(i.children);
    return parts;
}

ZEMOOptions solidsAsSolids()
{
    ZEMOOptions user;
    user.AddOption("TranslateSolidBodies", true);
    user.AddOption("TranslateSheetBodies", true);
    user.AddOption("TranslateFreeCurves", true);
    return user;
}

class HostWriter : public ::testing::Test {
protected:
    void SetUp() override { ZEMOIgesLoader(); }
    void TearDown() override { ZEMOIgesUnloader(); }
    TempDir dir;
};

TEST_F(HostWriter, WritesTheReadDocumentIntoTheNamedFileOnly)
{
    IgesFileBuilder b;
    const BoxShell box(b, {0, 0, 0}, 2.0);
    addSolid(b, box.shell);
    b.entity(110, "110,5.,0.,0.,6.,0.,0.;");
    const std::string in = b.write(dir, "in.igs");
    const std::string out = dir.path() + "/out.igs";
    // The write counters are process-wide: start them from zero for this conversion.
    iges_options::iw_nmsbo = iges_options::iw_cmsbo = iges_options::iw_ncurve = iges_options::iw_ccurve = 0;
    const kiges_ConvertReport report = kiges_hostConvert(in, out, solidsAsSolids());
    ASSERT_TRUE(report.read) << report.error;
    EXPECT_EQ(report.bodies, 2);
    ASSERT_EQ(report.written.code(), 0);
    EXPECT_EQ(report.counters[1], 1); // one solid written
    EXPECT_EQ(report.counters[5], 1); // one curve written

    ZEMOReadDriver reader;
    const ZEMOReadReport back = reader.Read(out);
    ASSERT_EQ(back.status, ZEMOReadReport::Read) << back.error;
    EXPECT_EQ(back.totals.faces, 6);
    EXPECT_EQ(back.totals.wireEdges, 1);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2); // in.igs and out.igs: no temporary or log left

    // An unreadable input and an output that cannot be made.
    dir.write("text.igs", "no IGES here\n");
    EXPECT_FALSE(kiges_hostConvert(dir.path() + "/text.igs", out, solidsAsSolids()).read);
    const kiges_ConvertReport unwritable = kiges_hostConvert(in, dir.path() + "/no/such/out.igs", solidsAsSolids());
    EXPECT_TRUE(unwritable.read);
    EXPECT_EQ(unwritable.written.code(), 0x1000002);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/no"));
}

/// The lines of an IGES file without its global section (it holds the date of the write).
std::string withoutGlobalSection(const std::string& text)
{
    std::string kept;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        end = end == std::string::npos ? text.size() : end + 1;
        if (end - begin < 73 || text[begin + 72] != 'G')
            kept.append(text, begin, end - begin);
        begin = end;
    }
    return kept;
}

// Run to run, the tags of a read sit at other addresses; nothing the write puts in the file
// may follow them. Blocks held between two conversions in one process move the second
// conversion's tags elsewhere.
TEST_F(HostWriter, TheSameInputGivesTheSameFileWhereverTheTagsLie)
{
    const std::string in = kiges_test::test_data_path("Cube_10x10.igs");
    const std::string first = dir.path() + "/first.igs";
    const std::string second = dir.path() + "/second.igs";
    ASSERT_EQ(kiges_hostConvert(in, first, solidsAsSolids()).written.code(), 0);
    std::vector<std::unique_ptr<char[]>> held;
    for (int i = 0; i < 4000; ++i)
        held.emplace_back(new char[static_cast<std::size_t>(16 + (i * 37) % 700)]);
    for (std::size_t i = 0; i < held.size(); i += 3)
        held[i].reset(); // gaps of every size among the blocks kept
    ASSERT_EQ(kiges_hostConvert(in, second, solidsAsSolids()).written.code(), 0);
    const std::string written = withoutGlobalSection(kiges_test::read_file(first));
    EXPECT_GT(written.size(), 1000u);
    EXPECT_EQ(withoutGlobalSection(kiges_test::read_file(second)), written);
}

TEST_F(HostWriter, AFactoryWithoutTheTypeGivesNoWriter)
{
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    auto* reader = new ZEMODocument();
    const ZEMOReferenceHandle hold(reader);
    ZEMODocumentFactory factory;
    EXPECT_EQ(ZEMOHostWrite(factory, "Iges", *reader, (dir.path() + "/x.igs").c_str(), ZEMOOptions()).code(),
              0x1000001);
    factory.Register("Iges", ZEMOIgesCreateReaderDocument, ZEMOIgesCreateWriterDocument);
    // A source document that is no translator's offers no representation to write from.
    EXPECT_EQ(ZEMOHostWrite(factory, "Iges", *reader, (dir.path() + "/x.igs").c_str(), ZEMOOptions()).code(),
              0x1000001);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/x.igs"));
}

TEST_F(HostWriter, AnAssemblyTreeKeepsItsPartPlacements)
{
    const std::string in = kiges_test::sample_path("occt-pr946__Disc.igs");
    if (!std::filesystem::exists(in))
        GTEST_SKIP() << "samples absent";
    ZEMOReadDriver reader;
    const ZEMOReadReport first = reader.Read(in);
    ASSERT_NE(first.status, ZEMOReadReport::Failed) << first.error;
    const std::string out = dir.path() + "/disc.igs";
    const kiges_ConvertReport report = kiges_hostConvert(in, out, solidsAsSolids());
    ASSERT_EQ(report.written.code(), 0);
    const ZEMOReadReport back = reader.Read(out);
    ASSERT_NE(back.status, ZEMOReadReport::Failed) << back.error;
    EXPECT_GT(partPlacements(first.assemblies.roots), 0);
    EXPECT_EQ(partPlacements(back.assemblies.roots), partPlacements(first.assemblies.roots));
    EXPECT_TRUE(back.assemblyWalksAgree);
}

} // namespace
