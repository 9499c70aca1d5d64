// The real sample files: every body's native envelope has one region per face and one jordon
// per coedge, and the coedge repair runs on every solid without a crash; a solid that passed
// the topology test before passes it after.
#include <gtest/gtest.h>

#include "IGES_BodyTag.h"
#include "IGES_FaceTag.h"
#include "IGES_Loader.h"
#include "IGES_LoopTag.h"
#include "IGES_NativeEnvelope.h"
#include "IGES_Repair.h"
#include "body_walk.h"
#include "iges_entity.h"
#include "samples.h"
#include "scan_fixture.h"

#include <string>
#include <vector>

// For each body the test first compares the native envelope with the faces, then repairs the solid
// if there is one. The index loops rely on the envelope listing regions, contours and jordons in
// the order of the faces, loops and coedges.
TEST(SamplesRepair, EnvelopesAndRepairOfEveryBody)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    ZEMOIgesLoader();
    int solids = 0;
    int refused = 0;
    for (const std::string& path : kiges_test::all_sample_files()) {
        SCOPED_TRACE(path);
        ZEMODynamicArray<iges_entityHandle> roots;
        if (!kiges_test::read_sample_roots(path, roots))
            continue;
        kiges_test::SinkCapture sink;
        for (const kiges_Body& b : kiges_buildBodies(roots)) {
            const std::string where = " DE " + std::to_string(b.source->DE_line());
            // A body without faces of its own is taken to be a set of trimmed faces, so the same
            // checks serve both kinds.
            const ZEMODynamicArray<IGES_FaceTagHandle> faces =
                b.body->getNumberOfFaces() > 0 ? b.body->getFaces() : b.body->getTrimFaces();
            const ZEMODynamicArray<Hb_RegionHandle> regions = IGES_NativeEnvelope(b.body).getRegionList();
            // A fatal assertion, because the loop below indexes regions by face number and would
            // run past the end of a shorter list.
            ASSERT_EQ(regions.Count(), faces.Count()) << where;
            for (int f = 0; f < faces.Count(); ++f) {
                const ZEMODynamicArray<Hb_ContourHandle> contours = regions[f]->getContours();
                ASSERT_EQ(contours.Count(), faces[f]->getNumberOfLoops()) << where;
                for (int l = 0; l < contours.Count(); ++l)
                    EXPECT_EQ(contours[l]->getJordons().Count(), faces[f]->getLoopAt(l)->getNumberOfCoedges()) << where;
            }
            Iges_SolidBody* solid = b.body->getSolid().get();
            if (!solid)
                continue;
            ++solids;
            solid->checkTopology();
            // The verdict is read right after checkTopology() and kept, since the same solid is
            // checked again after the repair.
            const bool soundBefore = !solid->isTopologyBad();
            std::vector<bool> senses;
            for (const IGES_FaceTagHandle& f : faces)
                senses.push_back(f->isForward());
            IGES_RepairSolid repair(solid);
            // The coedges are repaired only when the loops succeeded. Either step answering false
            // counts the solid as refused, which is a failure only for a solid that was sound
            // before.
            const bool done = repair.repairLoops() && repair.repairCoedges();
            refused += done ? 0 : 1;
            solid->checkTopology();
            if (soundBefore) {
                // A sound solid is left as it was.
                EXPECT_TRUE(done) << where;
                EXPECT_FALSE(solid->isTopologyBad()) << where;
                for (int f = 0; f < faces.Count(); ++f)
                    EXPECT_EQ(faces[f]->isForward(), senses[static_cast<std::size_t>(f)]) << where << " face " << f;
            }
        }
    }
    ZEMOIgesUnloader();
    RecordProperty("solids", solids);
    RecordProperty("refused", refused);
}
