// The reader document: the read of an attached file into bodies, its failures, the read on
// first use, the document unit and its tables, and the file information of the header.
#include <gtest/gtest.h>

#include "Hb_ErrMgr.h"
#include "IGES_Def.h"
#include "IGES_DocumentTag.h"
#include "IGES_Loader.h"
#include "IGES_OptionDoc.h"
#include "ZEMODate.h"
#include "ZEMOError.h"
#include "ZEMOEvent.h"
#include "ZEMOIGESFuncCallBacks.h"
#include "ZEMOIgesBRepExporter.h"
#include "ZEMOUtlControlPanel.h"
#include "ZEMOFileHandle.h"
#include "body_fixture.h"
#include "iges_file_info.h"
#include "iges_revsurf_120.h"
#include "iges_surfacetag.h"
#include "IGES_FaceTag.h"
#include "Hb_BaseSurface3.h"
#include "iges_options.h"
#include "samples.h"
#include "support/temp_files.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using kiges_test::addSolid;
using kiges_test::BoxShell;
using kiges_test::IgesFileBuilder;
using kiges_test::TempDir;

// The result code the tests expect from a read that failed, as opposed to 2 for a file with
// nothing to translate.
constexpr int kFailed = 0x1000002;

/// A reader document with its file attached as a host attaches it.
class TestDocument : public IGES_DocumentTag {
public:
    TestDocument() : IGES_DocumentTag(true, false) {}
    // Answers nothing about the file: a path that does not exist shows up later, as a failure of
    // preProcess.
    void attachPath(const std::string& path) { SetSaveName(ZEMOFileHandle(ZEMOFilePath(path)), ModeRead); }
};

class Document : public ::testing::Test {
protected:
    // The loader runs before any document is made. The global status is saved because a successful
    // read leaves it at STATUS_READING, and old error reports are cleared so that reported() sees
    // those of this test.
    void SetUp() override
    {
        ZEMOIgesLoader();
        m_status = IGES_Def::current_status;
        ZEMOError::clearReports();
    }
    // Abort state is global, so it is cleared here as well for tests that stop early at an ASSERT.
    // The pending count and the flag are separate, and both have to be reset. The unloader comes
    // last, as the counterpart of the loader.
    void TearDown() override
    {
        Hb_ErrMgr::requestAbortAfterPolls(-1);
        Hb_ErrMgr::setAbortRequested(false);
        IGES_Def::current_status = m_status;
        ZEMOIgesUnloader();
    }
    // Looks for the whole text, not for a part of it.
    static bool reported(const std::string& text)
    {
        for (const std::string& r : ZEMOError::reports())
            if (r == text)
                return true;
        return false;
    }
    std::string writeText(const std::string& name, const std::string& text) const
    {
        const std::string path = dir.path() + "/" + name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    TempDir dir;

private:
    IGES_Def::STATUS m_status = IGES_Def::STATUS_IDLE;
};

TEST_F(Document, FailedReadsAreFailuresAndLeaveADefinedHeader)
{
    IgesFileBuilder whole;
    whole.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    const std::string text = whole.str();
    // The first 80 characters are one fixed-length IGES record, so the file ends before its Global
    // section.
    const std::string cut = text.substr(0, text.find('G') == std::string::npos ? 0 : 80);
    struct Case {
        const char* name;
        std::string path;
    };
    // The binary case gives its length explicitly, because a string built from a literal that
    // starts with a zero byte would otherwise be empty.
    const Case cases[] = {
        {"missing", dir.path() + "/absent.igs"},
        {"empty", writeText("empty.igs", "")},
        {"binary", writeText("binary.igs", std::string("\x00\x01\x02\xff\xfe binary", 12) + std::string(200, '\x7f'))},
        {"cut before the Global section", writeText("cut.igs", cut)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZEMOError::clearReports();
        TestDocument doc;
        doc.attachPath(c.path);
        EXPECT_EQ(doc.preProcess().code(), kFailed);
        // A failed read must not be reported as a file that was read and found empty.
        EXPECT_FALSE(reported("No Entity to Translate"));
        EXPECT_EQ(doc.GetNumberOfSolids(), 0);
        // A header may or may not exist after a failure; where it does, its fields have to be
        // readable.
        if (IGES_FILE_INFO* header = doc.getFileHeader()) {
            // The record of a read that stopped early holds the defaults.
            EXPECT_STREQ(header->author, "Unspecified");
            std::string units = "kept";
            // The query succeeds and replaces the text with the default unit flag, 0.
            EXPECT_EQ(doc.GetFileInformation("Units", units).code(), 0);
            EXPECT_EQ(units, "0");
        }
    }
    TestDocument none;
    // Without an attached file or an argument there is nothing to load, which is a failure and not
    // an empty success.
    EXPECT_EQ(none.Load().code(), kFailed);
}

TEST_F(Document, AFileWithoutRootsHasNothingToTranslate)
{
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;", 0, "00010000"); // dependent: no root
    TestDocument doc;
    doc.attachPath(b.write(dir, "noroots.igs"));
    std::vector<int> summaries;
    // The handler writes to a local vector, so it is unsubscribed straight after the read and
    // before any check; a later event would otherwise reach a vector that is gone.
    const int token = ZEMOEventBus::GetEventBus().Subscribe([&](const ZEMOEvent& e) {
        if (const auto* summary = dynamic_cast<const ZEMOConversionSummaryEvent*>(&e))
            summaries.push_back(summary->GetCount());
    });
    // Code 2 is neither success nor failure: the file was read but held no root entity.
    EXPECT_EQ(doc.preProcess().code(), 2);
    ZEMOEventBus::GetEventBus().Unsubscribe(token);
    EXPECT_TRUE(reported("No Entity to Translate"));
    // Exactly one summary is published, even though it counts zero bodies.
    EXPECT_EQ(summaries, std::vector<int>{0});
    EXPECT_EQ(doc.getIGEntNum(), 0);
}

// A solid with bad topology is not dropped: its faces survive as a sheet, and the solid is also
// listed among the bad bodies. A group gives bodies for its members and none for itself.
TEST_F(Document, ABadSolidBecomesASheetAndGroupMembersBecomeBodies)
{
    IgesFileBuilder b;
    // The last argument is what sets this shell apart from the good boxes used in the other tests.
    const int bad = addSolid(b, BoxShell(b, {0, 0, 0}, 1, 3).shell);
    // The status marks the line as logically dependent on the group, so it is reached through the
    // group and is not a root of its own.
    const int line = b.entity(110, "110,0.,0.,0.,1.,1.,1.;", 0, "00020000");
    b.entity(kiges_test::Entity(402, "402,1," + std::to_string(line) + ";").form(7));
    TestDocument doc;
    doc.attachPath(b.write(dir, "bad.igs"));
    ASSERT_EQ(doc.preProcess().code(), 0);
    // The line, a member of the group, gives a wire body.
    ASSERT_EQ(doc.GetNumberOfSolids(), 2);
    int sheets = 0;
    int lineWires = 0;
    for (int i = 0; i < 2; ++i) {
        const auto* body = static_cast<IGES_BodyTag*>(doc.GetSolidAt(i));
        // The sheet has to hold all six faces of the box, so no face was lost with the solid.
        if (body->getIgesEntType() == IGES_BodyTag::SHEET && body->getNumberOfTrimFaces() == 6)
            ++sheets;
        if (body->getIgesEntType() == IGES_BodyTag::WIRE && body->getIGESEntity()->DE_line() == line)
            ++lineWires;
    }
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(lineWires, 1);
    ASSERT_EQ(doc.getBadTopologyBodies().Count(), 1);
    EXPECT_TRUE(doc.getBadTopologyBodies()[0]->isTopolBad());
    // The directory entry number ties the listed body to the solid written above.
    EXPECT_EQ(doc.getBadTopologyBodies()[0]->getIGESEntity()->DE_line(), bad);
}

// The composite rail has two lines, from (0, 0, 0) to (1, 0, 0) and on to (1, 1, 0), so the swept
// surface has a corner and gives two faces. The ruled surface has plain lines as rails and stays
// one face.
TEST_F(Document, SurfacesWithCompositeRailsGiveOneFacePerPiece)
{
    IgesFileBuilder b;
    const int a = b.entity(110, "110,0.,0.,0.,1.,0.,0.;", 0, "00010000");
    const int c = b.entity(110, "110,1.,0.,0.,1.,1.,0.;", 0, "00010000");
    const int composite = b.entity(102, "102,2," + std::to_string(a) + "," + std::to_string(c) + ";", 0, "00010000");
    const int swept = b.entity(122, "122," + std::to_string(composite) + ",0.,0.,2.;");
    const int r1 = b.entity(110, "110,0.,0.,0.,1.,0.,0.;", 0, "00010000");
    const int r2 = b.entity(110, "110,0.,1.,1.,1.,1.,1.;", 0, "00010000");
    const int ruled = b.entity(118, "118," + std::to_string(r1) + "," + std::to_string(r2) + ",0,0;");
    TestDocument doc;
    doc.attachPath(b.write(dir, "rails.igs"));
    ASSERT_EQ(doc.preProcess().code(), 0);
    ASSERT_EQ(doc.GetNumberOfSolids(), 2);
    // Starting at -1 tells a body that never turned up from one without faces.
    int pieces = -1;
    int whole = -1;
    for (int i = 0; i < 2; ++i) {
        const auto* body = static_cast<IGES_BodyTag*>(doc.GetSolidAt(i));
        ASSERT_EQ(body->getIgesEntType(), IGES_BodyTag::SHEET);
        // Bodies are recognised by their directory entry, so the test does not depend on their
        // order.
        const int de = body->getIGESEntity()->DE_line();
        (de == swept ? pieces : whole) = body->getNumberOfTrimFaces();
        EXPECT_TRUE(de == swept || de == ruled) << de;
    }
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(whole, 1);
    bool split = true;
    // A null entity is accepted: the call succeeds and leaves the flag as it was.
    EXPECT_TRUE(doc.preprocessFreeSurfaces(iges_entityHandle(), split));
    EXPECT_TRUE(split);
}

TEST_F(Document, ASurfaceOfRevolutionCutByItsAxisGivesAFacePerPieceAndStaysAsRead)
{
    IgesFileBuilder b;
    const int axis = b.entity(110, "110,0.,0.,0.,0.,0.,1.;", 0, "00010000");
    // A straight spline generatrix from (-1, 0, 0) to (1, 0, 1): it crosses the axis at t 0.5.
    const int generatrix =
        b.entity(126, "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,-1.,0.,0.,1.,0.,1.,0.,1.,0.,0.,0.;", 0, "00010000");
    // The last angle is a full turn, so the line sweeps a whole surface of revolution on both
    // sides of the axis.
    const int spun = b.entity(120, "120," + std::to_string(axis) + "," + std::to_string(generatrix) + ",0.,6.283185307179586;");
    TestDocument doc;
    doc.attachPath(b.write(dir, "spun.igs"));
    ASSERT_EQ(doc.preProcess().code(), 0);
    ASSERT_EQ(doc.GetNumberOfSolids(), 1);
    const auto* body = static_cast<IGES_BodyTag*>(doc.GetSolidAt(0));
    EXPECT_EQ(body->getIGESEntity()->DE_line(), spun);
    // Two faces, because the generatrix meets the axis once, in its middle. There the surface
    // shrinks to a point, and it is divided at that parameter.
    ASSERT_EQ(body->getNumberOfTrimFaces(), 2);
    // The pieces meet at the crossing and together cover the generatrix's range.
    const Hb_Span first = body->getTrimFaceAt(0)->getSurface()->getSpan();
    const Hb_Span second = body->getTrimFaceAt(1)->getSurface()->getSpan();
    // The order of the two faces is left open here, so the ends are found with min and max.
    const double lowEnd = std::min(first.u().low(), second.u().low());
    const double highEnd = std::max(first.u().high(), second.u().high());
    EXPECT_NEAR(lowEnd, 0.0, 1e-9);
    EXPECT_NEAR(highEnd, 1.0, 1e-9);
    // The lower piece ends at 0.5 and the upper one begins there, so the pieces neither overlap
    // nor leave a gap.
    EXPECT_NEAR(std::min(first.u().high(), second.u().high()), 0.5, 1e-6);
    EXPECT_NEAR(std::max(first.u().low(), second.u().low()), 0.5, 1e-6);
    // Each face's surface is the whole surface over its piece: sampled, the points agree.
    const auto* surface = static_cast<const iges_revsurf_120*>(body->getIGESEntity().get());
    const IGES_SurfaceTag whole(iges_surfaceHandle(const_cast<iges_revsurf_120*>(surface)), true);
    for (const Hb_Span& span : {first, second})
        for (double f : {0.1, 0.5, 0.9})
            for (double v : {0.3, 2.0, 5.0}) {
                const double u = span.u().low() + f * (span.u().high() - span.u().low());
                const IGES_FaceTagHandle& face = body->getTrimFaceAt(&span == &first ? 0 : 1);
                const ZEMOPoint3D piece = face->getSurface()->getHbSurface()->eval(ZEMOPoint2D(u, v));
                const ZEMOPoint3D all = whole.getHbSurface()->eval(ZEMOPoint2D(u, v));
                EXPECT_LT((piece - all).Length(), 1e-9) << u << " " << v;
            }
    // The entities keep the values they were read with.
    EXPECT_DOUBLE_EQ(surface->getStartAngle(), 0.0);
    EXPECT_DOUBLE_EQ(surface->getEndAngle(), 6.283185307179586);
    EXPECT_DOUBLE_EQ(surface->get_directrix()->getStartParam(), 0.0);
    // Still 1 after the cut: had a piece been trimmed on the entity itself, one end of this range
    // would now be 0.5.
    EXPECT_DOUBLE_EQ(surface->get_directrix()->getEndParam(), 1.0);
}

TEST_F(Document, AnArcGeneratrixIsCutWhereItCrossesTheAxisWithItsStartOnTheFirstFace)
{
    IgesFileBuilder b;
    const int axis = b.entity(110, "110,0.,0.,0.,0.,0.,1.;", 0, "00010000");
    // A full circle of radius 1 about (0.5, 0) turned into the xz plane and lifted by 5: it
    // crosses the z axis twice, and its start lies in model space at (1.5, 0, 5), not at its
    // definition point (1.5, 0, 0).
    const int turn = b.entity(124, "124,1.,0.,0.,0.,0.,0.,-1.,0.,0.,1.,0.,5.;", 0, "00010000");
    // Start and end are the same point, which in a circular arc entity means a full circle.
    const int arc = b.entity(kiges_test::Entity(100, "100,0.,0.5,0.,1.5,0.,1.5,0.;")
                                 .transformation(turn)
                                 .status("00010000"));
    b.entity(120, "120," + std::to_string(axis) + "," + std::to_string(arc) + ",0.,6.283185307179586;");
    TestDocument doc;
    doc.attachPath(b.write(dir, "arc.igs"));
    ASSERT_EQ(doc.preProcess().code(), 0);
    ASSERT_EQ(doc.GetNumberOfSolids(), 1);
    const auto* body = static_cast<IGES_BodyTag*>(doc.GetSolidAt(0));
    // On a circle x = 0.5 + cos(t) is zero at 2 pi / 3 and 4 pi / 3. Two cuts of a closed curve
    // leave two pieces, the first of them running through the circle's start. Cutting at the start
    // as well would make three.
    ASSERT_EQ(body->getNumberOfTrimFaces(), 2);
    const Hb_Span first = body->getTrimFaceAt(0)->getSurface()->getSpan();
    const Hb_Span second = body->getTrimFaceAt(1)->getSurface()->getSpan();
    const auto* surface = static_cast<const iges_revsurf_120*>(body->getIGESEntity().get());
    const double start = surface->get_directrix()->getStartParam();
    // The start must lie within the first span. The span may begin before it, because this piece
    // reaches back across the start to the other crossing.
    EXPECT_LE(first.u().low(), start + 1e-9);
    EXPECT_GE(first.u().high(), start - 1e-9);
    // Neither piece may be a sliver left over by a cut at the wrong place.
    EXPECT_GT(first.u().length(), 1e-6);
    EXPECT_GT(second.u().length(), 1e-6);
    // The faces end on the axis: their generatrix points at the crossings have x = 0.
    const ZEMOPoint3D cut = body->getTrimFaceAt(0)->getSurface()->getHbSurface()->eval(ZEMOPoint2D(first.u().high(), 0.0));
    // The axis is the z axis, so the distance from it is the length of (x, y).
    EXPECT_NEAR(std::hypot(cut.x(), cut.y()), 0.0, 1e-6);
    // The entity keeps its full turn; the cuts live in the faces' spans.
    EXPECT_DOUBLE_EQ(surface->get_directrix()->getEndParam() - start, 2 * M_PI);
}

// Load with a file fills the header record but makes no bodies; those come from preProcess.
TEST_F(Document, LoadWithAFileReadsOnlyTheHeader)
{
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    const std::string path = b.write(dir, "header.igs");
    {
        TestDocument doc;
        EXPECT_EQ(doc.Load(ZEMOFileHandle(ZEMOFilePath(path)), ZEMODocument::FileTypeNative).code(), 0);
        ASSERT_NE(doc.getFileHeader(), nullptr);
        EXPECT_STREQ(doc.getFileHeader()->author, "tester");
        EXPECT_EQ(doc.GetNumberOfSolids(), 0);
        // The document takes over the path of the file it loaded.
        EXPECT_EQ(doc.GetFilePath().str(), path);
        // A record held already is kept, and the file is not opened again.
        EXPECT_EQ(doc.Load(ZEMOFileHandle(ZEMOFilePath(dir.path() + "/absent.igs")), ZEMODocument::FileTypeNative).code(),
                  0);
    }
    TestDocument missing;
    // A file that cannot be opened has a code of its own, different from the general failure that
    // an empty file handle gives below.
    EXPECT_EQ(missing.Load(ZEMOFileHandle(ZEMOFilePath(dir.path() + "/absent.igs")), ZEMODocument::FileTypeNative).code(),
              0x100000d);
    TestDocument none;
    EXPECT_EQ(none.Load(ZEMOFileHandle(), ZEMODocument::FileTypeNative).code(), kFailed);

    FILE* stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    TestDocument streamed;
    EXPECT_EQ(streamed.Load(ZEMOFileHandle(stream), ZEMODocument::FileTypeStream).code(), 0);
    ASSERT_NE(streamed.getFileHeader(), nullptr);
    EXPECT_STREQ(streamed.getFileHeader()->organization, "kiges");
    // Load has already read from the stream, so it is put back to its start before the full read.
    std::rewind(stream);
    // A stream the host gave is read and stays open.
    EXPECT_EQ(streamed.preProcess().code(), 0);
    EXPECT_EQ(streamed.GetNumberOfSolids(), 1);
    // The stream still belongs to the caller, who closes it here.
    EXPECT_EQ(std::fclose(stream), 0);
}

TEST_F(Document, RootsBecomeBodiesAndASecondPreProcessReadsNothing)
{
    IgesFileBuilder b;
    const int solid = addSolid(b, BoxShell(b, {0, 0, 0}, 1).shell);
    b.entity(110, "110,0.,0.,0.,1.,1.,1.;");
    b.entity(116, "116,1.,2.,3.,0;");
    const std::string path = b.write(dir, "roots.igs");
    // A free point is wanted as a body in this test, so the option is switched on for the read;
    // the old value is kept to be put back afterwards.
    const int freePoints = iges_options::get_ir_read_FreePoint();
    iges_options::set_ir_read_FreePoint(1);
    TestDocument doc;
    doc.attachPath(path);
    ASSERT_EQ(doc.preProcess().code(), 0);
    iges_options::set_ir_read_FreePoint(freePoints);
    ASSERT_EQ(doc.GetNumberOfSolids(), 3);
    // Bodies come in the order of the roots in the file: solid, line, point.
    const auto* first = static_cast<IGES_BodyTag*>(doc.GetSolidAt(0));
    EXPECT_EQ(first->getIgesEntType(), IGES_BodyTag::SOLID);
    EXPECT_EQ(first->getIGESEntity()->DE_line(), solid);
    EXPECT_EQ(static_cast<IGES_BodyTag*>(doc.GetSolidAt(1))->getIgesEntType(), IGES_BodyTag::WIRE);
    EXPECT_TRUE(static_cast<IGES_BodyTag*>(doc.GetSolidAt(2))->IsVertexBody());
    // An index outside the list, on either side, answers null.
    EXPECT_EQ(doc.GetSolidAt(3), nullptr);
    EXPECT_EQ(doc.GetSolidAt(-1), nullptr);
    EXPECT_EQ(doc.getIGEntNum(), 3);
    // The status stays at reading after the read has ended, which is why the fixture saves and
    // restores it.
    EXPECT_EQ(IGES_Def::current_status, IGES_Def::STATUS_READING);

    // The file is gone; a second call must not read it again.
    std::remove(path.c_str());
    EXPECT_EQ(doc.preProcess().code(), 0);
    EXPECT_EQ(doc.GetNumberOfSolids(), 3);
    // The same body object as before, so the second call did not rebuild the list.
    EXPECT_EQ(doc.GetSolidAt(0), first);
}

TEST_F(Document, PreProcessTurnsAnAbortIntoAFailureAndReadsAgainLater)
{
    IgesFileBuilder b;
    addSolid(b, BoxShell(b, {0, 0, 0}, 1).shell);
    TestDocument doc;
    doc.attachPath(b.write(dir, "cube.igs"));
    // Schedules an abort to be raised while the read is running, as if the user had cancelled it.
    Hb_ErrMgr::requestAbortAfterPolls(1);
    // The abort does not leave preProcess as an exception; it arrives as the failure code, with no
    // bodies left behind.
    EXPECT_EQ(doc.preProcess().code(), kFailed);
    EXPECT_EQ(doc.GetNumberOfSolids(), 0);
    Hb_ErrMgr::requestAbortAfterPolls(-1);
    Hb_ErrMgr::setAbortRequested(false);
    // A failed read is not remembered as done, so once the abort is cleared the same document
    // reads its file after all.
    EXPECT_EQ(doc.preProcess().code(), 0);
    EXPECT_EQ(doc.GetNumberOfSolids(), 1);
}

TEST_F(Document, TheFileUnitBecomesTheDocumentUnit)
{
    IgesFileBuilder b;
    b.global_parameter(14, "1").global_parameter(15, "4HINCH");
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    // Static, so that the callbacks can write to them without a capture.
    static double metres = 0;
    static ZEMOUnit hostUnit = ZEMOUnitUnknown;
    // The comma expression stores the value and then answers true.
    ZEMOIGESFuncCallBacks::unitCallBack = [](double m) { return metres = m, true; };
    ZEMOUtlControlPanel::readUnitCallback = [](ZEMOUnit u) { hostUnit = u; };
    IGES_DocumentTag doc(true, false);
    const bool read = doc.read(b.write(dir, "inch.igs").c_str());
    // Both callbacks are removed before the ASSERT that follows, so a failed read cannot leave
    // them set for other tests.
    ZEMOIGESFuncCallBacks::unitCallBack = nullptr;
    ZEMOUtlControlPanel::readUnitCallback = nullptr;
    ASSERT_TRUE(read);
    // The callback receives metres per unit, while the document's scale is in millimetres: one
    // inch is 0.0254 and 25.4.
    EXPECT_DOUBLE_EQ(metres, 0.0254);
    EXPECT_EQ(hostUnit, ZEMOUnitInch);
    EXPECT_DOUBLE_EQ(doc.getUnit().getScale(), 25.4);
    EXPECT_STREQ(doc.getUnit().getName(), "INCH");
    EXPECT_FALSE(doc.read((dir.path() + "/absent.igs").c_str()));
}

TEST_F(Document, UnitNamesAndTheUnitsSetUnitTakes)
{
    const struct {
        // Millimetres per unit. A mile is 5280 * 12 * 25.4 = 1609344, and a size that matches no
        // unit, such as 2, has no name.
        double mm;
        const char* name;
    } scales[] = {{0.001, "UM"},  {1, "MM"},         {10, "CM"},           {1000, "M"},    {25.4, "IN"},
                  {12 * 25.4, "FT"}, {5280 * 12 * 25.4, "MI"}, {1e6, "KM"}, {0.0254, "MIL"}, {2.54e-5, "UIN"},
                  {2.0, nullptr}, {0.0, nullptr}};
    for (const auto& s : scales) {
        SCOPED_TRACE(s.mm);
        const char* name = IGES_DocumentTag::igesUnitName(s.mm);
        if (s.name)
            EXPECT_STREQ(name, s.name);
        else
            EXPECT_EQ(name, nullptr);
    }
    // Case is ignored and some long names are shortened, as feet to FT, while inch stays INCH
    // beside IN. An unknown, empty or null name becomes Unspecified.
    const struct {
        const char* name;
        const char* normal;
    } names[] = {{"inch", "INCH"}, {"IN", "IN"}, {"feet", "FT"}, {"ft", "FT"},   {"meter", "M"},
                 {"mm", "MM"},     {"uin", "UIN"}, {"yard", "Unspecified"}, {"", "Unspecified"},
                 {"UNSPECIFIED", "Unspecified"}, {nullptr, "Unspecified"}};
    for (const auto& n : names)
        EXPECT_STREQ(IGES_DocumentTag::normalisedUnitName(n.name), n.normal) << (n.name ? n.name : "null");

    IGES_DocumentTag doc(false, true);
    EXPECT_EQ(doc.SetUnit(Hb_Unit("IN", 25.4)).code(), 0);
    // A unit of 2 mm is refused, and the checks below show that the inch set before stays in
    // place.
    EXPECT_EQ(doc.SetUnit(Hb_Unit("TWO", 2.0)).code(), 0x1000001);
    EXPECT_DOUBLE_EQ(doc.getUnit().getScale(), 25.4);
    EXPECT_STREQ(doc.getUnit().getName(), "IN");
}

TEST_F(Document, TheDefaultUnitFollowsTheWriteScaleOption)
{
    const struct {
        double scale;
        const Hb_Unit& unit;
    } cases[] = {{1, Hb_Unit::mm},       {1000, Hb_Unit::meter},      {10, Hb_Unit::cm},
                 {25.4, Hb_Unit::inch},  {12 * 25.4, Hb_Unit::foot}, {5280 * 12 * 25.4, Hb_Unit::mile},
                 {0.0254, Hb_Unit::mils}, {0.001, Hb_Unit::micr},     {25.4 * 1e-6, Hb_Unit::uinch},
                 {1e6, Hb_Unit::km},     {3.0, Hb_Unit::mm}};
    IGES_DocumentTag doc(false, true);
    for (const auto& c : cases) {
        IGES_OptionDoc::DefaultWriteScaleFactor->SetValue(c.scale);
        // Starts with values that no row expects, so a call that leaves the unit alone is noticed.
        Hb_Unit unit("none", -1);
        EXPECT_EQ(doc.GetDefaultUnit(unit).code(), 0);
        EXPECT_EQ(unit, c.unit) << c.scale;
    }
    // The option is global, so it is set back to 1. The loop has EXPECTs and no ASSERT, so a
    // mismatch does not skip this line.
    IGES_OptionDoc::DefaultWriteScaleFactor->SetValue(1.0);
}

TEST_F(Document, FileInformationByKey)
{
    IgesFileBuilder b;
    // Global parameters 14 and 23 are the unit flag and the version flag. Both are 3 here, yet
    // Units answers the flag itself and Version its name, 2.0.
    b.global_parameter(15, "11HUNSPECIFIED").global_parameter(14, "3").global_parameter(23, "3");
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    TestDocument doc;
    doc.attachPath(b.write(dir, "info.igs"));
    // Before the read the header comes from the attached file.
    std::string value;
    EXPECT_EQ(doc.GetFileInformation("Author", value).code(), 0);
    EXPECT_EQ(value, "tester");
    ASSERT_EQ(doc.preProcess().code(), 0);
    const struct {
        const char* key;
        const char* value;
    } keys[] = {{"File Name", "fixture.igs"}, {"Author", "tester"}, {"Organization", "kiges"},
                {"Source System", "kiges fixture builder"}, {"Version", "2.0"}, {"Units", "3"},
                {"Tolerance", "0.000100"}};
    for (const auto& k : keys) {
        value.clear();
        EXPECT_EQ(doc.GetFileInformation(k.key, value).code(), 0) << k.key;
        EXPECT_EQ(value, k.value) << k.key;
    }
    value = "kept";
    // An unknown key gives an error code and leaves the caller's text as it was.
    EXPECT_EQ(doc.GetFileInformation("Colour", value).code(), 0x1000004);
    EXPECT_EQ(value, "kept");

    // The pointer leads to the record the queries read from, so changing a field here changes the
    // next answer.
    IGES_FILE_INFO* header = doc.getFileHeader();
    header->version_flag = 0;
    EXPECT_EQ(doc.GetFileInformation("Version", value).code(), 0);
    // A version flag of 0 succeeds without writing anything, so the caller's earlier text remains.
    EXPECT_EQ(value, "kept");
    header->version_flag = 42;
    EXPECT_EQ(doc.GetFileInformation("Version", value).code(), 0);
    // A flag beyond the known versions is answered as 5.3.
    EXPECT_EQ(value, "5.3");

    IGES_DocumentTag lone(true, false);
    value = "kept";
    // Without a file there is no header, but the code is still 0. Success therefore does not prove
    // that the text was set.
    EXPECT_EQ(lone.GetFileInformation("Author", value).code(), 0);
    EXPECT_EQ(value, "kept");
}

TEST_F(Document, TheModificationDateIsDecodedByItsLayout)
{
    // Builds the expected text with the same date formatter, so the test checks the decoding and
    // not the wording of a date.
    auto formatted = [](int month, int day, int year) {
        ZEMOString text;
        ZEMODate::FormatDate(ZEMODate::GetMonthStr(month), day, year, text);
        return text.toUtf8();
    };
    // Eight digits are read as year, month, day, and six as a two-digit year, which stays 95 and
    // is not widened to 1995. The time part may be absent. Month 13 and month 00 are refused, and
    // so is a date whose first part has four digits.
    const struct {
        const char* date;
        bool decoded;
        int month, day, year;
    } cases[] = {
        {"20220426.120000", true, 4, 26, 2022}, {"950426.120000", true, 4, 26, 95},
        {"19991231", true, 12, 31, 1999},        {"20221326.120000", false, 0, 0, 0},
        {"220026.1200", false, 0, 0, 0},         {"2022.0426", false, 0, 0, 0},
        {"Unspecified", false, 0, 0, 0},        {"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        std::string value = "kept";
        EXPECT_EQ(IGES_DocumentTag::formatFileDate(c.date, value), c.decoded);
        // A refused date must leave the caller's text untouched.
        EXPECT_EQ(value, c.decoded ? formatted(c.month, c.day, c.year) : std::string("kept"));
    }
}

TEST_F(Document, TheCubeSampleGivesItsDate)
{
    IGES_DocumentTag doc(true, false);
    ASSERT_TRUE(doc.read(kiges_test::test_data_path("Cube_10x10.igs").c_str()));
    std::string value;
    EXPECT_EQ(doc.GetFileInformation("Modification Date", value).code(), 0);
    // Here the wording is fixed as well, with the month written out in full.
    EXPECT_EQ(value, "April 26, 2022");
    EXPECT_GT(doc.GetNumberOfSolids(), 0);
}

TEST_F(Document, EverySampleReadsThroughTheDocument)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    for (const std::string& path : kiges_test::sample_files()) {
        SCOPED_TRACE(path);
        TestDocument doc;
        doc.attachPath(path);
        const int result = doc.preProcess().code();
        // A sample may be unreadable or empty, but no other code is accepted.
        EXPECT_TRUE(result == 0 || result == 2 || result == kFailed) << result;
        // Success and content must go together: code 0 exactly when there is at least one body or
        // assembly.
        EXPECT_EQ(result == 0, doc.GetNumberOfSolids() > 0 || doc.getAssemblyCount() > 0);
        std::string units;
        // The header query has to work even for a sample whose read failed.
        EXPECT_EQ(doc.GetFileInformation("Units", units).code(), 0);
    }
}

TEST_F(Document, TheWriteHeaderIsHandedOutOnlyOnceDefined)
{
    IGES_DocumentTag doc(false, true);
    char* author = nullptr;
    char* organisation = nullptr;
    char* sending = nullptr;
    char* receiving = nullptr;
    // Before setheader the call answers 0 and the author pointer stays null, so the caller has to
    // test the result before using the strings.
    EXPECT_EQ(doc.getNewheader(author, organisation, sending, receiving), 0);
    EXPECT_EQ(author, nullptr);
    EXPECT_EQ(doc.setheader("ann", "works", "sender", "receiver"), 1);
    EXPECT_EQ(doc.getNewheader(author, organisation, sending, receiving), 1);
    ASSERT_NE(author, nullptr);
    EXPECT_STREQ(author, "ann");
    EXPECT_STREQ(receiving, "receiver");
}

} // namespace

// The host asks the reader document for its "BRep" representation and walks the read through
// it; other representation types are not offered yet.
TEST_F(Document, TheBRepRepresentationWalksTheBodiesOfTheRead)
{
    IgesFileBuilder b;
    addSolid(b, BoxShell(b, {0, 0, 0}, 1).shell);
    b.entity(110, "110,0.,0.,0.,1.,1.,1.;");
    TestDocument doc;
    doc.attachPath(b.write(dir, "brep.igs"));

    ZEMORepType feature("Feature");
    ZEMOExportRepresentation* none = nullptr;
    // An unsupported type gives an error code and leaves the pointer null.
    EXPECT_EQ(doc.GetGridalExportRep(feature, none).code(), 0x1000004);
    EXPECT_EQ(none, nullptr);

    ZEMORepType brep("BRep");
    ZEMOExportRepresentation* rep = nullptr;
    ASSERT_EQ(doc.GetGridalExportRep(brep, rep).code(), 0);
    ASSERT_NE(rep, nullptr);
    // The test takes ownership of the representation it was handed. Should it be of another class,
    // the cast gives null and the next check stops the test.
    std::unique_ptr<ZEMOIgesBRepExporter> exporter(dynamic_cast<ZEMOIgesBRepExporter*>(rep));
    ASSERT_TRUE(exporter);
    // The document's own preProcess is not called in this test; the exporter's PreProcess brings
    // the bodies in.
    ASSERT_EQ(exporter->PreProcess().code(), 0);
    ASSERT_EQ(exporter->NumberOfBodies(), 2);
    // Bodies are passed as untyped pointers and are meant to be handed back to the exporter that
    // gave them.
    void* solid = exporter->BodyAt(0);
    EXPECT_TRUE(exporter->IsSolidBody(solid));
    EXPECT_EQ(exporter->NumberOfLumps(solid), 1);
    EXPECT_EQ(exporter->NumberOfFacesOfBody(solid), 6);
    // Six faces with four edges each make 24 uses, and every edge is shared by two faces, so 12
    // means that shared edges are counted once.
    EXPECT_EQ(exporter->NumberOfEdgesOfBody(solid), 12);
    EXPECT_TRUE(exporter->IsWireBody(exporter->BodyAt(1)));
}
