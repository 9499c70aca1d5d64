// The faces of the real sample files: every trimmed, bounded and bare surface root (or member
// of a root group) and every B-rep face builds without a crash, and its loops are closed rings
// whose coedges all have an edge (lone vertex loops and invalid loops apart). The only invalid faces are those whose surface gives no host
// surface (four slivers of large/multi_sewn_occt76_brep186.igs, whose u range is 2.9e-7 long).
#include <gtest/gtest.h>

#include "IGES_CoedgeTag.h"
#include "IGES_FaceTag.h"
#include "IGES_Loader.h"
#include "IGES_LoopTag.h"
#include "IGES_ShellTag.h"
#include "ZEMOFilePath.h"
#include "face_walk.h"
#include "iges_api_read.h"
#include "iges_entity.h"
#include "samples.h"
#include "scan_fixture.h"

#include <cstdio>
#include <string>

TEST(SamplesFaces, EveryFaceBuildsWithClosedLoops)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    ZEMOIgesLoader();
    const std::vector<std::string> files = kiges_test::all_sample_files();
    int faces = 0;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        ZEMODynamicArray<iges_entityHandle> roots;
        int count = 0;
        if (api_iges_read(ZEMOFilePath(path), nullptr, 0, count, roots) != 1)
            continue;
        kiges_test::SinkCapture sink;
        std::string withoutSurface;
        int openLoops = 0;
        for (const iges_entityHandle& e : kiges_faceEntities(roots)) {
            const IGES_FaceTagHandle face = kiges_buildFace(e);
            ++faces;
            if (!face->isValidFace()) {
                EXPECT_FALSE(face->getSurface().IsValid()) << "invalid face on a surface: DE " << e->DE_line();
                withoutSurface += " " + std::to_string(e->entity_id()) + "/DE " + std::to_string(e->DE_line());
            }
            for (int i = 0; i < face->getNumberOfLoops(); ++i) {
                // A lone vertex loop has one coedge without neighbours; a 508 loop that stopped
                // at a use without curve is invalid and not closed (its face stays valid).
                if (face->getLoopAt(i)->isDegenerate() || !face->getLoopAt(i)->isValidLoop()) {
                    openLoops += face->getLoopAt(i)->isValidLoop() ? 0 : 1;
                    continue;
                }
                const ZEMODynamicArray<IGES_CoedgeTagHandle> c = face->getLoopAt(i)->getCoedges();
                for (int j = 0; j < c.Count(); ++j) {
                    EXPECT_TRUE(c[j]->getEdge().IsValid()) << "DE " << e->DE_line();
                    EXPECT_EQ(c[j]->getNext(), c[(j + 1) % c.Count()]) << "DE " << e->DE_line() << " loop " << i;
                }
            }
            face->unHook();
        }
        if (!withoutSurface.empty() || openLoops > 0)
            std::printf("%s: %d invalid loops; faces without a surface:%s\n", path.c_str(), openLoops,
                        withoutSurface.c_str());
    }
    IGES_ShellTag::clearSharingMaps();
    ZEMOIgesUnloader();
    EXPECT_GT(faces, 0);
}
