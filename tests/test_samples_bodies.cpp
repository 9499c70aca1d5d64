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
    std::vector<std::string> files = kiges_test::sample_files();
    for (const std::string& large : kiges_test::large_sample_files())
        files.push_back(large);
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
