// The writer document: collecting bodies, the units of PostProcess and the save to a named file
// or to the host's stream.
#include <gtest/gtest.h>

#include "IGES_Def.h"
#include "IGES_DocumentTag.h"
#include "IGES_Loader.h"
#include "IGES_OptionDoc.h"
#include "IGES_TaskEvents.h"
#include "ZEMOBox.h"
#include "ZEMOConverter.h"
#include "ZEMOEvent.h"
#include "ZEMOFileHandle.h"
#include "body_fixture.h"
#include "iges_options.h"
#include "support/temp_files.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using kiges_test::addSolid;
using kiges_test::BoxShell;
using kiges_test::IgesFileBuilder;
using kiges_test::TempDir;

class HostDocument : public IGES_DocumentTag {
public:
    HostDocument(bool reader, bool writer) : IGES_DocumentTag(reader, writer) {}
    void attach(const std::string& path, int mode) { SetSaveName(ZEMOFileHandle(ZEMOFilePath(path)), mode); }
};

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The Directory and Parameter lines of an IGES text.
std::string entitySections(const std::string& text)
{
    std::istringstream in(text);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.size() >= 73 && (line[72] == 'D' || line[72] == 'P'))
            kept += line + "\n";
    return kept;
}

class DocumentWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZEMOIgesLoader();
        m_status = IGES_Def::current_status;
    }
    void TearDown() override
    {
        IGES_OptionDoc::setReadUserScale(1.0);
        IGES_Def::current_status = m_status;
        ZEMOIgesUnloader();
    }

    /// A unit box solid (or the line across the unit box) in a file of `unitFlag`/`unitName`,
    /// read by a reader document.
    void readBox(HostDocument& reader, int unitFlag, const char* unitName, bool line = false)
    {
        IgesFileBuilder b;
        b.global_parameter(14, std::to_string(unitFlag));
        b.global_parameter(15, unitName);
        if (line) {
            b.entity(110, "110,0.,0.,0.,1.,1.,1.;");
        } else {
            const BoxShell box(b, {0, 0, 0}, 1.0);
            addSolid(b, box.shell);
        }
        reader.attach(b.write(dir, std::string("box_") + unitName + ".igs"), ZEMODocument::ModeRead);
        ASSERT_EQ(reader.preProcess().code(), 0);
        ASSERT_EQ(reader.GetNumberOfSolids(), 1);
    }

    /// The box of the single body of the file at `path`, read back, with its faces and wire
    /// edges.
    static ZEMOBox3D readBack(const std::string& path, int& faces)
    {
        HostDocument back(true, false);
        back.attach(path, ZEMODocument::ModeRead);
        ZEMOBox3D box;
        faces = -1;
        if (back.preProcess().code() == 0 && back.GetNumberOfSolids() == 1) {
            auto* body = static_cast<IGES_BodyTag*>(back.GetSolidAt(0));
            body->GetBoundingBox(box);
            faces = body->getNumberOfFaces() + body->getNumberOfWireEdges();
        }
        return box;
    }

    TempDir dir;

private:
    IGES_Def::STATUS m_status = IGES_Def::STATUS_IDLE;
};

TEST_F(DocumentWrite, CollectsOnlyBodiesThatHoldSomething)
{
    HostDocument reader(true, false);
    readBox(reader, 2, "2HMM");
    HostDocument writer(false, true);
    EXPECT_FALSE(writer.AddBody(nullptr));
    EXPECT_FALSE(writer.appendSolid(writer.createSolid()));
    EXPECT_TRUE(writer.createSolid()->isEmpty());
    IGES_BodyTag* cocoon = writer.createCocoon();
    ASSERT_NE(cocoon, nullptr);
    const IGES_BodyTagHandle ownCocoon(cocoon);
    EXPECT_FALSE(writer.AddBody(cocoon));
    EXPECT_TRUE(writer.AddBody(reader.GetSolidAt(0)));
    EXPECT_TRUE(writer.AddBody(reader.GetSolidAt(0)));
    EXPECT_EQ(writer.GetNumberOfSolids(), 1);
    const IGES_BodyTagHandle body(static_cast<IGES_BodyTag*>(reader.GetSolidAt(0)));
    const ZEMODynamicArray<IGES_BodyTagHandle> alone = writer.extractSolids(body);
    ASSERT_EQ(alone.Count(), 1);
    EXPECT_EQ(alone[0].get(), body.get());
}

TEST_F(DocumentWrite, PostProcessBringsTheSourceUnitToTheWriteUnit)
{
    struct Case {
        const char* name;
        int unitFlag;
        const char* unitName;
        double userScale;
        double side; // the box side once written
    };
    const Case cases[] = {
        {"inch source written in millimetres", 1, "2HIN", 1.0, 25.4},
        {"equal units leave the geometry", 2, "2HMM", 1.0, 1.0},
        {"equal units ignore the user scale", 2, "2HMM", 2.0, 1.0},
        {"the user scale multiplies a unit change", 1, "2HIN", 2.0, 50.8},
        {"metre source", 6, "1HM", 1.0, 1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* reader = new HostDocument(true, false);
        const ZEMOReferenceHandle holdReader(reader);
        readBox(*reader, c.unitFlag, c.unitName, true);
        auto* writer = new HostDocument(false, true);
        const ZEMOReferenceHandle holdWriter(writer);
        ZEMOConverter converter;
        converter.SetInputDocument(reader);
        converter.SetOutputDocument(writer);
        writer->SetTranslationContext(&converter);
        IGES_OptionDoc::setIGESUnitForWrite("MM");
        IGES_OptionDoc::setReadUserScale(c.userScale);
        ASSERT_TRUE(writer->AddBody(reader->GetSolidAt(0)));
        // A write's bodies move their entities along (the creators set the status).
        IGES_Def::current_status = IGES_Def::STATUS_WRITING;

        int ends = 0;
        const int token = ZEMOEventBus::GetEventBus().Subscribe([&](const ZEMOEvent& e) {
            if (dynamic_cast<const ZEMOEndIgesConversionTaskEvt*>(&e))
                ++ends;
        });
        EXPECT_EQ(writer->PostProcess().code(), 0);
        ZEMOEventBus::GetEventBus().Unsubscribe(token);
        EXPECT_EQ(ends, 1);
        EXPECT_STREQ(writer->getUnit().getName(), "MM");

        const std::string out = dir.path() + "/" + std::to_string(&c - cases) + ".igs";
        writer->attach(out, ZEMODocument::ModeWrite);
        ASSERT_EQ(writer->Save().code(), 0);
        int faces = 0;
        const ZEMOBox3D box = readBack(out, faces);
        EXPECT_EQ(faces, 1);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(box.GetMin()[a], 0.0, 1e-9);
            EXPECT_NEAR(box.GetMax()[a], c.side, 1e-9 * c.side);
        }
        writer->SetTranslationContext(nullptr);
    }
}

TEST_F(DocumentWrite, SavesTwiceAlikeAndToTheHostStreamWithoutAName)
{
    HostDocument reader(true, false);
    readBox(reader, 2, "2HMM");
    HostDocument writer(false, true);
    ASSERT_TRUE(writer.AddBody(reader.GetSolidAt(0)));

    // Without a file the write fails and says so.
    EXPECT_EQ(writer.Save().code(), 0x1000002);

    const std::string first = dir.path() + "/first.igs";
    const std::string second = dir.path() + "/second.igs";
    writer.attach(first, ZEMODocument::ModeWrite);
    ASSERT_EQ(writer.Save().code(), 0);
    writer.attach(second, ZEMODocument::ModeWrite);
    ASSERT_EQ(writer.Save().code(), 0);
    // The entities of the two files are the same: only the Global section (name, date) differs.
    EXPECT_EQ(entitySections(slurp(first)), entitySections(slurp(second)));
    EXPECT_NE(slurp(first).find("186,"), std::string::npos);

    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    writer.SetStream(stream);
    ASSERT_EQ(writer.Save().code(), 0);
    std::rewind(stream);
    std::string streamed;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
        streamed.append(buffer, n);
    std::fclose(stream);
    EXPECT_NE(streamed.find("6HNoName"), std::string::npos);
    EXPECT_NE(streamed.find("186,"), std::string::npos);

    // save(FILE*) writes the same entities under "NoName".
    FILE* direct = std::tmpfile();
    ASSERT_NE(direct, nullptr);
    EXPECT_TRUE(writer.save(direct));
    EXPECT_GT(std::ftell(direct), 0L);
    std::fclose(direct);
}

} // namespace
