// The stand-in host's B-rep import driver: routing of every body by its kind and by the solid
// output mode, the context built when none is given, the bodies added, and the body-type
// query the exporter fills.
#include <gtest/gtest.h>

#include "IGES_Loader.h"
#include "IGES_OptionDoc.h"
#include "ZEMOBRepExporterWrapper.h"
#include "ZEMOBRepImporter.h"
#include "ZEMOMILBody.h"
#include "body_fixture.h"
#include "exporter_fixture.h"
#include "iges_options.h"

#include <string>
#include <vector>

namespace {

using kiges_test::addSolid;
using kiges_test::BoxShell;
using kiges_test::IgesFileBuilder;

/// An importer that records what the driver asks of it; each build "makes" one body, the host
/// body itself, so that the driver adds it.
class RecordingImporter : public ZEMODefaultBRepImporter {
public:
    using ZEMODefaultBRepImporter::ZEMODefaultBRepImporter;
    // The context is stored by value, because one that the driver builds for itself need not exist
    // any more when the test reads the calls after Import.
    struct Call {
        std::string what;
        ZEMODefaultBRepExporter* source;
        void* body;
        Hb_ImportContext context;
    };
    bool AddBody(void* body) override
    {
        added.push_back(body);
        return true;
    }
    ZEMIResult ImportSolidBody(ZEMODefaultBRepExporter* s, void* b, Hb_ImportContext* c) override { return note("solid", s, b, c); }
    ZEMIResult ImportSheetBody(ZEMODefaultBRepExporter* s, void* b, Hb_ImportContext* c) override { return note("sheet", s, b, c); }
    ZEMIResult ImportWireOrPoints(ZEMODefaultBRepExporter* s, void* b, Hb_ImportContext* c) override
    {
        // The wrapped solid offers its edges as wire edges.
        wireEdges.push_back(s->NumberOfWireEdges(b));
        return note("wire", s, b, c);
    }
    // An index outside the list gives null, negative ones included.
    void* GetImportedBodyAt(int i) override { return i >= 0 && i < static_cast<int>(made.size()) ? made[static_cast<std::size_t>(i)] : nullptr; }
    // Nothing in this class empties made between builds, so the count grows with each one.
    // Comparing added with made afterwards shows that each body was still added once and in order.
    int GetNumberOfImportedBodies() override { return static_cast<int>(made.size()); }

    std::vector<Call> calls;
    std::vector<void*> made;
    std::vector<void*> added;
    std::vector<int> wireEdges;
    // The result that all three builds return. A test sets it to an error code to make each of
    // them fail.
    ZEMIResult answer = 0;

private:
    // Logs the call and also counts the body as made when answer is a failure. A null context is
    // stored as one with null documents, so the checks on it fail instead of crashing.
    ZEMIResult note(const char* what, ZEMODefaultBRepExporter* s, void* b, Hb_ImportContext* c)
    {
        calls.push_back({what, s, b, c ? *c : Hb_ImportContext(nullptr, nullptr)});
        made.push_back(b);
        return answer;
    }
};

class HostImporter : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZEMOIgesLoader();
        // Set before a test reads the file; the five bodies counted below include the free point,
        // entity 116.
        iges_options::set_ir_read_FreePoint(1);
        const BoxShell closed(b, {0, 0, 0}, 1.0);
        solid = addSolid(b, closed.shell);
        const BoxShell open(b, {5, 0, 0}, 1.0, -1, -1, false, -1, 1);
        general = addSolid(b, open.shell);
        sheet = kiges_test::addSquareTrim(b, kiges_test::TrimBase::Flat128, {0, 1, 2, 3}, {0, 1, 2, 3}, 2);
        wire = b.entity(110, "110,0.,0.,0.,1.,1.,1.;");
        point = b.entity(116, "116,3.,3.,3.,0;");
    }
    void TearDown() override
    {
        // The solid mode is set through a static call and would carry over into later tests, so it
        // goes back to solids as solids.
        IGES_OptionDoc::setImportSolidsForWrite(true, IGES_OptionDoc::SolidAsSolid);
        ZEMOIgesUnloader();
    }

    IgesFileBuilder b;
    // Entity numbers given out by the builder. A walk turns them into bodies with bodyOf.
    int solid = 0, general = 0, sheet = 0, wire = 0, point = 0;
};

TEST_F(HostImporter, RoutesEveryBodyByKindAndSolidMode)
{
    kiges_test::ExporterWalk<> walk(b);
    ASSERT_EQ(walk.result, 0);
    ASSERT_EQ(walk.exporter.NumberOfBodies(), 5);
    struct Case {
        const char* name;
        bool on;
        IGES_OptionDoc::Kig_OutputType mode;
        const char* solids; // what each of the two solids goes to ("" when not written)
    };
    const Case cases[] = {
        {"solids as solids", true, IGES_OptionDoc::SolidAsSolid, "solid"},
        {"solids as wires", true, IGES_OptionDoc::SolidAsCurves, "wire"},
        {"solids not written", false, IGES_OptionDoc::SolidAsSolid, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode must be in place before Import, which takes its routing from it. The walk is
        // shared by the three cases; the writer and the importer are new in each.
        IGES_OptionDoc::setImportSolidsForWrite(c.on, c.mode);
        IGES_DocumentTag writer(false, true);
        RecordingImporter importer(writer);
        ASSERT_EQ(importer.Import(&walk.exporter).code(), 0);

        std::vector<std::string> expected;
        // With solids switched on there are five calls: the two solids, the sheet, and then "wire"
        // twice, since the free point goes to the same build as the line. With solids off the last
        // three remain.
        if (*c.solids)
            expected = {c.solids, c.solids};
        expected.insert(expected.end(), {"sheet", "wire", "wire"});
        std::vector<std::string> got;
        for (const auto& call : importer.calls) {
            got.push_back(call.what);
            // No context was given: the driver's own holds the writer and the source's document.
            EXPECT_EQ(call.context.GetFirstDocument(), &writer);
            EXPECT_EQ(call.context.GetSecondDocument(), walk.exporter.GetDocument());
            EXPECT_TRUE(call.context.GetMorph().isIdentity());
        }
        EXPECT_EQ(got, expected);
        // The recording importer "makes" the very body it was given, so equal lists mean that the
        // driver passed each result on to AddBody.
        EXPECT_EQ(importer.added, importer.made);
        if (std::string(c.solids) == "wire") {
            // Each solid went to the wire build behind a wrapper offering its edges: 12 and 12.
            ASSERT_GE(importer.wireEdges.size(), 2u);
            // A cube has 12 edges, and the open shell is expected to offer 12 as well.
            EXPECT_EQ(importer.wireEdges[0], 12);
            EXPECT_EQ(importer.wireEdges[1], 12);
            // As wires, a solid arrives with a different source object than the exporter; as a
            // solid, it comes straight from the exporter.
            EXPECT_NE(importer.calls[0].source, &walk.exporter);
        } else if (*c.solids) {
            EXPECT_EQ(importer.calls[0].source, &walk.exporter);
        }
    }
}

TEST_F(HostImporter, AGivenContextIsPassedOnAndFailuresDoNotStopTheOthers)
{
    kiges_test::ExporterWalk<> walk(b);
    IGES_DocumentTag writer(false, true);
    IGES_DocumentTag other(false, false);
    RecordingImporter importer(writer);
    // Every build now fails, yet all five calls are expected: the driver goes on to the next body
    // and reports the failure in its final result.
    importer.answer = 0x1000001;
    IGES_OptionDoc::setImportSolidsForWrite(true, IGES_OptionDoc::SolidAsSolid);
    ZEMOMorph3D twice;
    twice.Scale(2.0);
    // The documents differ from those the driver would choose itself, which puts the writer first.
    // Finding other as the first document and a scale of 2 shows that this context was used.
    Hb_ImportContext context(&other, &writer, twice);
    EXPECT_EQ(importer.Import(&walk.exporter, &context).code(), 0x1000001);
    ASSERT_EQ(importer.calls.size(), 5u);
    for (const auto& call : importer.calls) {
        EXPECT_EQ(call.context.GetFirstDocument(), &other);
        EXPECT_DOUBLE_EQ(call.context.GetMorph().scaleFactor(), 2.0);
    }
    EXPECT_EQ(importer.Import(nullptr).code(), 0x1000001);
}

TEST_F(HostImporter, TheExporterRecordsTheTypeOfEveryBodyItHandsOut)
{
    kiges_test::ExporterWalk<> walk(b);
    // The recorded types live outside the exporter, so entries left by earlier tests have to go
    // before the Unknown checks.
    ZEMOMILBodyClear();
    const struct {
        int de;
        int type;
    } rows[] = {{solid, ZEMOMILBodySolid}, {general, ZEMOMILBodyGeneral}, {sheet, ZEMOMILBodySheet},
                {wire, ZEMOMILBodyWire}, {point, ZEMOMILBodyPoints}};
    for (const auto& row : rows)
        EXPECT_EQ(ZEMOMILBodyGetType(ZEMOMILBodyTag(walk.bodyOf(row.de))), ZEMOMILBodyUnknown);
    // Called for its side effect: handing out a body is what records its type. Before this loop
    // the same bodies report Unknown, although bodyOf has already found them.
    for (int i = 0; i < walk.exporter.NumberOfBodies(); ++i)
        walk.exporter.GetBodyAt(i);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.de);
        EXPECT_EQ(ZEMOMILBodyGetType(ZEMOMILBodyTag(walk.bodyOf(row.de))), row.type);
    }
    EXPECT_EQ(walk.exporter.GetBodyAt(99), nullptr);
    // A tag that was not recorded reads as Unknown, not as an error.
    EXPECT_EQ(ZEMOMILBodyGetType(0x7654321), ZEMOMILBodyUnknown);
}

} // namespace
