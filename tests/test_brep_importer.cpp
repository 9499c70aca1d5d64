// The writer document's importers with the real creators, on bodies the stand-in host reads
// from fixtures: routing by solid mode and by body type (the general body written as faces and
// not counted as a solid), a body with points and edges, missing exporters and contexts, and
// the assembly importer's parts and assemblies.
#include <gtest/gtest.h>

#include "IGES_AssemblyTag.h"
#include "IGES_Def.h"
#include "IGES_DocumentTag.h"
#include "IGES_Loader.h"
#include "IGES_OptionDoc.h"
#include "ZEMOBRepExporterWrapper.h"
#include "ZEMOIgesAssemblyImporter.h"
#include "ZEMOIgesBRepImporter.h"
#include "ZEMOMILBody.h"
#include "body_fixture.h"
#include "exporter_fixture.h"
#include "iges_options.h"

#include <memory>
#include <string>

namespace {

using kiges_test::addSolid;
using kiges_test::BoxShell;
using kiges_test::IgesFileBuilder;

/// The fixture exporter, with the dot vertices of one body offered by another: a wire body
/// that has isolated points too.
class MixedExporter : public kiges_test::FixtureExporter {
public:
    using FixtureExporter::FixtureExporter;
    // Both overrides swap the handle in the same way, so the count and the vertices fetched by
    // index come from the same body. A handle other than mixed passes through unchanged, and while
    // both fields are null a call behaves as in the base class.
    void* DotVertexAt(void* body, int i) override { return FixtureExporter::DotVertexAt(body == mixed ? points : body, i); }
    int NumberOfDotVertices(void* body) override { return FixtureExporter::NumberOfDotVertices(body == mixed ? points : body); }
    void* mixed = nullptr;
    void* points = nullptr;
};

class BRepImporter : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZEMOIgesLoader();
        m_status = IGES_Def::current_status;
        iges_options::set_ir_read_FreePoint(1);
        const BoxShell closed(b, {0, 0, 0}, 1.0);
        solid = addSolid(b, closed.shell);
        // Placed at x = 5, clear of the box at the origin. One face is left out, which leaves five
        // faces but still twelve edges, because each edge of the missing face also borders a side
        // face.
        const BoxShell open(b, {5, 0, 0}, 1.0, -1, -1, false, -1, 1);
        general = addSolid(b, open.shell);
        wire = b.entity(110, "110,0.,0.,0.,1.,1.,1.;");
        point = b.entity(116, "116,3.,3.,3.,0;");
    }
    void TearDown() override
    {
        // The face option is static and one test turns it off, so it goes back to true here and
        // the status returns to what SetUp found; otherwise later tests would start from changed
        // settings.
        IGES_OptionDoc::setImportFacesForWrite(true);
        IGES_Def::current_status = m_status;
        ZEMOIgesUnloader();
    }
    /// A new B-rep importer of `writer`, held by the caller.
    static std::unique_ptr<ZEMOIgesBRepImporter> importerOf(IGES_DocumentTag& writer)
    {
        ZEMORepType type = ZEMORepType_BRep;
        ZEMOImportRepresentation* rep = nullptr;
        EXPECT_EQ(writer.GetGridalImportRep(type, rep).code(), 0);
        // The cast gives an empty pointer if the writer hands back a representation of another
        // class; otherwise the caller becomes the owner. The tests declare the writer before this
        // pointer, so the importer is destroyed first.
        return std::unique_ptr<ZEMOIgesBRepImporter>(dynamic_cast<ZEMOIgesBRepImporter*>(rep));
    }

    IgesFileBuilder b;
    // Directory entry numbers in the order of creation. The walk meets the bodies in the same
    // order, so index 0 is the closed solid and index 1 the general body; adding an entity in
    // front would shift those indices.
    int solid = 0, general = 0, wire = 0, point = 0;

private:
    IGES_Def::STATUS m_status = IGES_Def::STATUS_IDLE;
};

TEST_F(BRepImporter, SolidsBySolidModeAndTheGeneralBodyAsFaces)
{
    // The host bodies are read once and imported three times, each time into a new writer
    // document, so differences between the rows come from the solid mode alone.
    kiges_test::ExporterWalk<> walk(b);
    ASSERT_EQ(walk.result, 0);
    struct Case {
        const char* name;
        IGES_OptionDoc::Kig_OutputType mode;
        // Per solid (closed, general): 186 lumps, trimmed faces, wire edges of the body made.
        int lumps[2], faces[2], edges[2];
        int solidsCounted;
    };
    // The closed box follows the mode: one lump, or six faces, or twelve edges. The open box
    // cannot become a lump, so it gives its five faces in the solid mode as well as in the face
    // mode, and only the wire mode turns it into twelve edges.
    const Case cases[] = {
        {"as solids", IGES_OptionDoc::SolidAsSolid, {1, 0}, {0, 5}, {0, 0}, 1},
        {"as faces", IGES_OptionDoc::SolidAsFaces, {0, 0}, {6, 5}, {0, 0}, 0},
        {"as wires", IGES_OptionDoc::SolidAsCurves, {0, 0}, {0, 0}, {12, 12}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IGES_OptionDoc::setImportSolidsForWrite(true, c.mode);
        auto* writer = new IGES_DocumentTag(false, true);
        // The handle keeps the document alive by reference count. It is declared before the
        // importer and so is released after it at the end of each pass.
        const ZEMOReferenceHandle holdWriter(writer);
        std::unique_ptr<ZEMOIgesBRepImporter> importer = importerOf(*writer);
        ASSERT_TRUE(importer);
        // The counters are static and add up across imports; without the reset the second row
        // would still see the solid counted by the first.
        iges_options::iw_nmsbo = iges_options::iw_cmsbo = 0;
        ASSERT_EQ(importer->Import(&walk.exporter).code(), 0);
        // One body per host body: two solids, the line; the point body writes nothing here.
        ASSERT_GE(importer->GetNumberOfImportedBodies(), 3);
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            auto* made = static_cast<IGES_BodyTag*>(importer->GetImportedBodyAt(k));
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->getNumberOfLumps(), c.lumps[k]);
            EXPECT_EQ(made->getNumberOfTrimFaces(), c.faces[k]);
            EXPECT_EQ(made->getNumberOfWireEdges(), c.edges[k]);
        }
        // The general body's dropped solid is not counted.
        EXPECT_EQ(iges_options::iw_cmsbo, c.solidsCounted);
        EXPECT_EQ(iges_options::iw_nmsbo, c.solidsCounted);
        EXPECT_EQ(ZEMOMILBodyGetType(ZEMOMILBodyTag(walk.bodyOf(general))), ZEMOMILBodyGeneral);
        EXPECT_EQ(importer->GetImportedBodyAt(-1), nullptr);
        EXPECT_EQ(importer->GetImportedBodyAt(importer->GetNumberOfImportedBodies()), nullptr);
        EXPECT_GE(writer->GetNumberOfSolids(), 3);
    }
}

TEST_F(BRepImporter, SheetsOffWriteNoFacesAndTheGeneralBodyNothing)
{
    kiges_test::ExporterWalk<> walk(b);
    IGES_OptionDoc::setImportSolidsForWrite(true, IGES_OptionDoc::SolidAsSolid);
    IGES_OptionDoc::setImportFacesForWrite(false);
    IGES_DocumentTag writer(false, true);
    std::unique_ptr<ZEMOIgesBRepImporter> importer = importerOf(writer);
    Hb_ImportContext context(&writer, walk.exporter.GetDocument());
    walk.exporter.GetBodyAt(1); // records the general body's type
    // Returns success although nothing is written: the general body goes out as faces and faces
    // are switched off. The single body counted after both calls is therefore the closed solid,
    // whose lump does not depend on that option.
    EXPECT_EQ(importer->ImportSolid(&walk.exporter, walk.bodyOf(general), &context).code(), 0);
    EXPECT_EQ(importer->ImportSolid(&walk.exporter, walk.bodyOf(solid), &context).code(), 0);
    ASSERT_EQ(importer->GetNumberOfImportedBodies(), 1);
    EXPECT_EQ(static_cast<IGES_BodyTag*>(importer->GetImportedBodyAt(0))->getNumberOfLumps(), 1);
}

TEST_F(BRepImporter, AWireWithPointsWritesItsEdgesAndItsPoints)
{
    kiges_test::ExporterWalk<MixedExporter> walk(b);
    walk.exporter.mixed = walk.bodyOf(wire);
    walk.exporter.points = walk.bodyOf(point);
    IGES_OptionDoc::setWritePointsToFile(true);
    IGES_DocumentTag writer(false, true);
    std::unique_ptr<ZEMOIgesBRepImporter> importer = importerOf(writer);
    Hb_ImportContext context(&writer, walk.exporter.GetDocument());
    ASSERT_EQ(importer->ImportWireOrPoints(&walk.exporter, walk.bodyOf(wire), &context).code(), 0);
    // One call makes two bodies, the edges first and the points second; the reads by index below
    // rely on that order.
    ASSERT_EQ(importer->GetNumberOfImportedBodies(), 2);
    const auto* edges = static_cast<IGES_BodyTag*>(importer->GetImportedBodyAt(0));
    const auto* points = static_cast<IGES_BodyTag*>(importer->GetImportedBodyAt(1));
    EXPECT_EQ(edges->getNumberOfWireEdges(), 1);
    ASSERT_EQ(points->getNumEnt(), 1); // the 116 of the isolated point
    EXPECT_EQ(points->getEnt()[0]->entity_id(), 116);

    // A body with neither edges nor points adds nothing.
    EXPECT_EQ(importer->ImportWireOrPoints(&walk.exporter, walk.bodyOf(solid), &context).code(), 0);
    EXPECT_EQ(importer->GetNumberOfImportedBodies(), 2);
}

TEST_F(BRepImporter, MissingExportersContextsAndDocumentsAreRefused)
{
    kiges_test::ExporterWalk<> walk(b);
    IGES_DocumentTag writer(false, true);
    std::unique_ptr<ZEMOIgesBRepImporter> importer = importerOf(writer);
    void* body = walk.bodyOf(solid);
    Hb_ImportContext context(&writer, walk.exporter.GetDocument());
    // The calls run while the array is filled, in the order of the rows, and the loop only
    // compares their stored results. The body count checked afterwards covers the six refusals
    // together.
    const struct {
        const char* name;
        ZEMIResult result;
        int code;
    } rows[] = {
        {"solid without context", importer->ImportSolid(&walk.exporter, body, nullptr), 0x1000001},
        {"sheet without context", importer->ImportSheetBody(&walk.exporter, body, nullptr), 0x1000001},
        {"sheet without exporter", importer->ImportSheetBody(nullptr, body, &context), 0x1000001},
        {"wire without context", importer->ImportWireOrPoints(&walk.exporter, body, nullptr), 0x1000001},
        {"pre-process without source", importer->PreProcessSourceOptions(nullptr), 0x1000001},
        {"write unit without source", importer->ImportWithWriteUnit(nullptr), 0x1000002},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.result.code(), row.code);
    }
    EXPECT_EQ(importer->GetNumberOfImportedBodies(), 0);
    ZEMORepType other("Mesh");
    // Starts as a non-null value that is never dereferenced, so that the null check below proves
    // the refusal clears the output parameter.
    ZEMOImportRepresentation* rep = reinterpret_cast<ZEMOImportRepresentation*>(&writer);
    EXPECT_EQ(writer.GetGridalImportRep(other, rep).code(), 0x1000004);
    EXPECT_EQ(rep, nullptr);

    // An assembly importer over a document that is not an IGES document has none to add to.
    ZEMODocument plain;
    ZEMOIgesAssemblyImporter orphan(plain);
    EXPECT_EQ(orphan.AddAssembly(nullptr).code(), 0x1000001);
}

TEST_F(BRepImporter, AssemblyPartsAreBuiltInPartDocumentsAndPlaced)
{
    kiges_test::ExporterWalk<> walk(b);
    IGES_DocumentTag writer(false, true);
    ZEMORepType type = ZEMORepType_OldAssembly;
    ZEMOImportRepresentation* rep = nullptr;
    ASSERT_EQ(writer.GetGridalImportRep(type, rep).code(), 0);
    std::unique_ptr<ZEMOIgesAssemblyImporter> importer(dynamic_cast<ZEMOIgesAssemblyImporter*>(rep));
    ASSERT_TRUE(importer);

    ZEMOSingleBodyExporter part(walk.exporter, walk.bodyOf(wire));
    ZEMODynamicArray<void*> bodies;
    // Without a context nothing is imported and the list stays as it was.
    importer->ImportPart(&part, nullptr, bodies);
    EXPECT_EQ(bodies.Count(), 0);
    Hb_ImportContext context(&writer, walk.exporter.GetDocument());
    ASSERT_EQ(importer->ImportPart(&part, &context, bodies).code(), 0);
    ASSERT_EQ(bodies.Count(), 1);
    EXPECT_EQ(static_cast<IGES_BodyTag*>(bodies[0])->getNumberOfWireEdges(), 1);

    ZEMODynamicArray<ZEMOMorph3D> morphs;
    // One placement for each body list added below. Both lists hold the same wire body, so one
    // body occurs twice and the sub-figure definition counts 2, while the writer still counts a
    // single assembly.
    morphs.Add(ZEMOMorph3D());
    morphs.Add(ZEMOMorph3D());
    ZEMODynamicArray<ZEMODynamicArray<void*>> parts;
    parts.Add(bodies);
    parts.Add(bodies);
    void* assembly = importer->CreateAssembly(nullptr, nullptr, morphs, parts, ZEMODynamicArray<ZEMOAssemblyNames>(),
                                              ZEMODynamicArray<ZEMOMorph3D>(), ZEMODynamicArray<void*>(),
                                              ZEMODynamicArray<ZEMOAssemblyNames>());
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(static_cast<IGES_AssemblyTag*>(assembly)->getSubFigDef()->count(), 2);
    EXPECT_EQ(importer->AddAssembly(assembly).code(), 0);
    EXPECT_EQ(writer.getAssemblyCount(), 1);
    // The importer goes first, then the static maps are emptied, so that no entry of this test is
    // left for a later one.
    importer.reset();
    IGES_DocumentTag::cleanAssemblyMaps();
}

} // namespace
