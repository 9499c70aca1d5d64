// The bodies of the real sample files: every root (and every member of a root group) becomes a
// body without a crash, the solids' counts agree with their lists, and no body is empty.
#include <gtest/gtest.h>

#include "IGES_EdgeTag.h"
#include "IGES_FaceTag.h"
#include "IGES_Loader.h"
#include "IGES_VertexTag.h"
#include "ZEMOBox.h"
#include "ZEMOFilePath.h"
#include "body_walk.h"
#include "iges_api_read.h"
#include "iges_entity.h"
#include "samples.h"
#include "scan_fixture.h"

#include <string>

TEST(SamplesBodies, EveryRootBecomesABody)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    ZEMOIgesLoader();
    const std::vector<std::string> files = kiges_test::all_sample_files();
    int bodies = 0;
    std::string empty;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        ZEMODynamicArray<iges_entityHandle> roots;
        int count = 0;
        if (api_iges_read(ZEMOFilePath(path), nullptr, 0, count, roots) != 1)
            continue;
        kiges_test::SinkCapture sink;
        for (const kiges_Body& b : kiges_buildBodies(roots)) {
            ++bodies;
            const IGES_BodyTag& body = *b.body;
            const std::string where = " DE " + std::to_string(b.source->DE_line());
            if (body.isEmpty())
                empty += " " + path + where;
            EXPECT_EQ(body.getNumberOfFaces(), body.getFaces().Count()) << where;
            EXPECT_EQ(body.getNumberOfEdges(), body.getEdges().Count()) << where;
            for (const IGES_EdgeTagHandle& e : body.getEdges())
                EXPECT_TRUE(e->getStartVertex().IsValid() && e->getEndVertex().IsValid()) << where;
            ZEMOBox3D box;
            const_cast<IGES_BodyTag&>(body).GetBoundingBox(box);
            EXPECT_EQ(box.IsEmpty(), body.isEmpty()) << where;
        }
    }
    ZEMOIgesUnloader();
    EXPECT_GT(bodies, 0);
    EXPECT_EQ(empty, "");
}

// The root group of this file holds six free shells that no solid reads, besides twelve solids.
// One solid, 186 DE 13779, is bad in the file itself: its loops run around their surfaces'
// normals as they should, but its shell flags make 29 edges run the same way in both faces,
// and Open CASCADE's own check finds that shell badly oriented too.
TEST(SamplesBodies, MultiSewnGivesItsFreeShellsAsSheetsAndOneBadSolid)
{
    KIGES_SAMPLE_OR_SKIP(path, "large/multi_sewn_occt76_brep186.igs");
    ZEMOIgesLoader();
    ZEMODynamicArray<iges_entityHandle> roots;
    int count = 0;
    ASSERT_EQ(api_iges_read(ZEMOFilePath(path), nullptr, 0, count, roots), 1);
    kiges_test::SinkCapture sink;
    int solids = 0, sheets = 0, sheetFaces = 0;
    std::string bad;
    for (const kiges_Body& b : kiges_buildBodies(roots)) {
        if (b.body->IsTopologyBody()) {
            ++solids;
            if (b.body->isTopolBad())
                bad += " " + std::to_string(b.source->DE_line());
        } else if (b.source->entity_id() == 514) {
            ++sheets;
            sheetFaces += b.body->getNumberOfTrimFaces();
        }
    }
    EXPECT_EQ(solids, 12);
    EXPECT_EQ(sheets, 6);
    // 673 faces; four slivers narrower than the file's resolution give none.
    EXPECT_EQ(sheetFaces, 669);
    EXPECT_EQ(bad, " 13779");
    ZEMOIgesUnloader();
}
