// The writer document: collecting bodies, the units of PostProcess and the save to a named file
// or to the host's stream.
#include <gtest/gtest.h>

#include "IGES_AssemblyTag.h"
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
#include "iges_subfigdef_308.h"
#include "iges_subfiginst_408.h"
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

// Gives the tests a document whose reader or writer role is picked at construction. attach() binds
// a file for both directions: the mode says whether the path is the source of preProcess() or the
// target of Save().
class HostDocument : public IGES_DocumentTag {
public:
    HostDocument(bool reader, bool writer) : IGES_DocumentTag(reader, writer) {}
    void attach(const std::string& path, int mode) { SetSaveName(ZEMOFileHandle(ZEMOFilePath(path)), mode); }
};

// Binary mode keeps the line ends exactly as written, so two files can be compared byte for byte.
// A path that can't be opened yields an empty string rather than an error.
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
    // The section letter of an IGES line stands in column 73, index 72. Shorter lines are dropped
    // before the index is used, so callers may read index 72 of each returned line without a
    // length check.
    std::istringstream in(text);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.size() >= 73 && (line[72] == 'D' || line[72] == 'P'))
            kept += line + "\n";
    return kept;
}

// Brackets each test with the loading and unloading of the IGES library and puts back the
// process-wide state that the tests change. GoogleTest builds a new fixture for each test, so the
// files in dir are not shared between tests.
class DocumentWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The status is saved after loading, so TearDown restores the value the loaded library had
        // before the test body ran. Some tests set it to STATUS_WRITING.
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
        // Global parameters 14 and 15 state the same unit twice, as a flag and as a counted
        // string, so callers pass matching pairs such as 2 with "2HMM". The function returns void
        // because the ASSERT macros need that; the caller therefore owns the reader.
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
        // A failed read, or one that gives other than one body, leaves faces at -1 and the box as
        // constructed, so check faces before trusting the box. Faces and wire edges are added
        // together so that one count serves solids and lines: a lone line gives 0 + 1 = 1.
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

// Null and bodies without content are refused, while a body that is already collected is accepted
// again without being stored twice.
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
    // The handle takes hold of the raw pointer from createCocoon() before AddBody() refuses it, so
    // the body has an owner in the test whatever the writer does.
    const IGES_BodyTagHandle ownCocoon(cocoon);
    EXPECT_FALSE(writer.AddBody(cocoon));
    EXPECT_TRUE(writer.AddBody(reader.GetSolidAt(0)));
    // The repeated add still reports success; only the count of 1 below shows that the duplicate
    // was not stored.
    EXPECT_TRUE(writer.AddBody(reader.GetSolidAt(0)));
    EXPECT_EQ(writer.GetNumberOfSolids(), 1);
    const IGES_BodyTagHandle body(static_cast<IGES_BodyTag*>(reader.GetSolidAt(0)));
    const ZEMODynamicArray<IGES_BodyTagHandle> alone = writer.extractSolids(body);
    ASSERT_EQ(alone.Count(), 1);
    EXPECT_EQ(alone[0].get(), body.get());
}

// Each case takes one line through the whole chain: read in the source unit, hand the body to a
// writer joined to the reader by a converter, run PostProcess, save, then read the file back and
// measure it.
TEST_F(DocumentWrite, PostProcessBringsTheSourceUnitToTheWriteUnit)
{
    struct Case {
        const char* name;
        int unitFlag;
        const char* unitName;
        double userScale;
        double side; // the box side once written
    };
    // The source side is 1 in its own unit, so the expected side is the unit ratio times the user
    // scale: 1 inch gives 25.4, with scale 2 it gives 50.8, and 1 metre gives 1000. With equal
    // units the scale is not applied, so scale 2 still gives 1.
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
        // The handles are declared before the converter and so are destroyed after it, which keeps
        // both documents alive while the converter holds their raw pointers.
        const ZEMOReferenceHandle holdReader(reader);
        readBox(*reader, c.unitFlag, c.unitName, true);
        auto* writer = new HostDocument(false, true);
        const ZEMOReferenceHandle holdWriter(writer);
        ZEMOConverter converter;
        converter.SetInputDocument(reader);
        converter.SetOutputDocument(writer);
        writer->SetTranslationContext(&converter);
        IGES_OptionDoc::setIGESUnitForWrite("MM");
        // The scale is global and stays set during the read-back as well. The fourth case still
        // expects 50.8 there, not 101.6, so it must count once over the whole round trip.
        IGES_OptionDoc::setReadUserScale(c.userScale);
        ASSERT_TRUE(writer->AddBody(reader->GetSolidAt(0)));
        // A write's bodies move their entities along (the creators set the status).
        IGES_Def::current_status = IGES_Def::STATUS_WRITING;

        int ends = 0;
        // The callback captures the local counter by reference, so it has to be unsubscribed
        // before the counter leaves scope. Subscribing just around PostProcess makes the count
        // cover that call alone.
        const int token = ZEMOEventBus::GetEventBus().Subscribe([&](const ZEMOEvent& e) {
            if (dynamic_cast<const ZEMOEndIgesConversionTaskEvt*>(&e))
                ++ends;
        });
        EXPECT_EQ(writer->PostProcess().code(), 0);
        ZEMOEventBus::GetEventBus().Unsubscribe(token);
        EXPECT_EQ(ends, 1);
        EXPECT_STREQ(writer->getUnit().getName(), "MM");

        // The reference c points into the array, so the pointer difference is the case index and
        // each case gets its own output file, 0.igs to 4.igs.
        const std::string out = dir.path() + "/" + std::to_string(&c - cases) + ".igs";
        writer->attach(out, ZEMODocument::ModeWrite);
        ASSERT_EQ(writer->Save().code(), 0);
        int faces = 0;
        const ZEMOBox3D box = readBack(out, faces);
        EXPECT_EQ(faces, 1);
        // The line runs from corner to corner, so its bounding box is the full cube and all three
        // axes reveal the scale. The upper tolerance grows with the side: for 25.4 it is 2.54e-8.
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(box.GetMin()[a], 0.0, 1e-9);
            EXPECT_NEAR(box.GetMax()[a], c.side, 1e-9 * c.side);
        }
        // The converter is a local that dies before holdWriter releases the writer, so the writer
        // must drop its pointer to it first.
        writer->SetTranslationContext(nullptr);
    }
}

// One writer is saved four times, to two named files and two streams, which shows that saving does
// not use up or alter the collected entities.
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
    // Two empty texts would also compare equal above; finding the solid's entity number, 186,
    // proves that the geometry was written.
    EXPECT_NE(slurp(first).find("186,"), std::string::npos);

    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    // From here Save() goes to the stream although a file name was attached earlier. The name in
    // the output becomes the counted string "6HNoName", six characters after the H.
    writer.SetStream(stream);
    ASSERT_EQ(writer.Save().code(), 0);
    // The stream was just written, and C requires a repositioning call before reading from it;
    // rewind also returns to the first byte.
    std::rewind(stream);
    std::string streamed;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
        streamed.append(buffer, n);
    // The test closes the stream itself, and could read it after Save(), so saving has to leave a
    // host's stream open.
    std::fclose(stream);
    EXPECT_NE(streamed.find("6HNoName"), std::string::npos);
    EXPECT_NE(streamed.find("186,"), std::string::npos);

    // save(FILE*) writes the same entities under "NoName".
    FILE* direct = std::tmpfile();
    ASSERT_NE(direct, nullptr);
    EXPECT_TRUE(writer.save(direct));
    // The position after writing is enough to show that output arrived, without reading it back.
    EXPECT_GT(std::ftell(direct), 0L);
    std::fclose(direct);
}

TEST_F(DocumentWrite, AssembliesGetOnePartDefinitionPerBodyAndSaveTheirOccurrences)
{
    HostDocument reader(true, false);
    readBox(reader, 2, "2HMM", true);
    const IGES_BodyTagHandle body(static_cast<IGES_BodyTag*>(reader.GetSolidAt(0)));
    HostDocument writer(false, true);
    ZEMOMorph3D moved;
    moved.SetTranslation(ZEMOPoint3D(5, 0, 0));

    // The inner assembly places the body twice: by the identity and moved.
    ZEMODynamicArray<ZEMOMorph3D> partMorphs;
    // The two arrays run in parallel: entry i of partMorphs places the bodies in entry i of
    // partBodies. Listing the same body under both gives two occurrences.
    partMorphs.Add(ZEMOMorph3D());
    partMorphs.Add(moved);
    ZEMODynamicArray<ZEMODynamicArray<IGES_BodyTagHandle>> partBodies;
    partBodies.Add(writer.extractSolids(body));
    partBodies.Add(writer.extractSolids(body));
    const IGES_AssemblyTagHandle inner =
        writer.createAssembly(ZEMOMorph3D(), partMorphs, partBodies, ZEMODynamicArray<ZEMOMorph3D>(),
                              ZEMODynamicArray<IGES_AssemblyTagHandle>());
    ASSERT_TRUE(inner.IsValid());
    const iges_subfigdef_308Handle innerDef = inner->getSubFigDef();
    // Depth counts the nesting below a definition: the part holds plain geometry and has 0, the
    // inner assembly refers to the part and has 1.
    EXPECT_EQ(innerDef->depth(), 1);
    EXPECT_STREQ(innerDef->get_name(), "DEFAULT");
    // An identity placement is stored as no transformation at all, so callers must test the handle
    // before using it.
    EXPECT_FALSE(innerDef->get_xform().IsValid());
    ASSERT_EQ(innerDef->count(), 2);
    const iges_subfiginst_408Handle first(innerDef->get_entity(0));
    const iges_subfiginst_408Handle second(innerDef->get_entity(1));
    EXPECT_EQ(first->get_subfigdef().get(), second->get_subfigdef().get()); // one part 308
    EXPECT_FALSE(first->get_xform().IsValid());                              // identity: no 124
    EXPECT_TRUE(second->get_xform().IsValid());
    const iges_subfigdef_308Handle part = first->get_subfigdef();
    EXPECT_EQ(part->depth(), 0);
    EXPECT_STREQ(part->get_name(), "DEFAULT");
    // The part definition refers to the body's own entities, not to copies, as the pointer
    // comparison below shows.
    ASSERT_EQ(part->count(), body->getEnt().Count());
    EXPECT_EQ(part->get_entity(0).get(), body->getEnt()[0].get());

    // The outer assembly places the body once more, then the inner one moved: parts first.
    ZEMODynamicArray<ZEMOMorph3D> subMorphs;
    subMorphs.Add(moved);
    ZEMODynamicArray<IGES_AssemblyTagHandle> subs;
    subs.Add(inner);
    ZEMODynamicArray<ZEMODynamicArray<IGES_BodyTagHandle>> oneBody;
    oneBody.Add(writer.extractSolids(body));
    ZEMODynamicArray<ZEMOMorph3D> identity;
    identity.Add(ZEMOMorph3D());
    const IGES_AssemblyTagHandle outer = writer.createAssembly(moved, identity, oneBody, subMorphs, subs);
    const iges_subfigdef_308Handle outerDef = outer->getSubFigDef();
    EXPECT_TRUE(outerDef->get_xform().IsValid());
    ASSERT_EQ(outerDef->count(), 2);
    // The part made by the first createAssembly() call is found again for the same body in this
    // later call, so reuse reaches across assemblies.
    EXPECT_EQ(iges_subfiginst_408Handle(outerDef->get_entity(0))->get_subfigdef().get(), part.get());
    EXPECT_EQ(iges_subfiginst_408Handle(outerDef->get_entity(1))->get_subfigdef().get(), innerDef.get());

    // A document of only an assembly: PostProcess gives the root an occurrence, which is saved.
    EXPECT_TRUE(writer.AddAssembly(outer.get()));
    IGES_Def::current_status = IGES_Def::STATUS_WRITING;
    EXPECT_EQ(writer.PostProcess().code(), 0);
    ASSERT_EQ(outer->getEnt().Count(), 1);
    EXPECT_EQ(writer.PostProcess().code(), 0);
    EXPECT_EQ(outer->getEnt().Count(), 1); // a second PostProcess adds none
    const std::string out = dir.path() + "/assembly.igs";
    writer.attach(out, ZEMODocument::ModeWrite);
    ASSERT_EQ(writer.Save().code(), 0);
    const std::string text = entitySections(slurp(out));
    int definitions = 0, instances = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The entity type fills the first eight columns, right-aligned, on both lines of a
        // directory entry. Each entity is therefore counted twice, hence the factor 2 below.
        if (line[72] == 'D' && line.compare(0, 8, "     308") == 0)
            ++definitions;
        if (line[72] == 'D' && line.compare(0, 8, "     408") == 0)
            ++instances;
    }
    // 308s: part, inner, outer (two D lines each); 408s: two inner, two outer, the root.
    EXPECT_EQ(definitions, 3 * 2);
    EXPECT_EQ(instances, 5 * 2);
    // Called on the class rather than on the writer, after the last use of the definitions, so
    // that part lookups from this test do not carry over into later ones.
    IGES_DocumentTag::cleanAssemblyMaps();
}

} // namespace
