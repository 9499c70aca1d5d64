// libFuzzer target: reads arbitrary bytes as an IGES file with the plain read interface.
//
// The whole read runs on the stream: file check, Global section, directory-entry pass,
// sending-system recognition and every pass of the read driver through the entity classes.
// Free points and hidden entities are read too, so that every class is reached. The roots are
// then walked through their common accessors, every curve and every surface reachable from
// them is made into a host curve or host surface as a document read would, and a face is built
// of each root of a face kind (and of the faces reached through root groups, shells and
// solids), then unhooked; last a body is built of each root (of each member of a root group),
// its envelope walked, a solid's topology refined (loops and coedges repaired), and the body
// released. Last the same bytes are read as a host reads them, in-process: the host's read
// driver loads the library, reads the stream through a reader document's "BRep"
// representation and walks every body through every row, with its envelope, then walks the
// assemblies through both assembly interfaces and compares the trees.
#include "IGES_Def.h"
#include "IGES_FaceTag.h"
#include "IGES_Loader.h"
#include "IGES_NativeEnvelope.h"
#include "Iges_BodyRepresentations.h"
#include "ZEMOReadDriver.h"
#include "IGES_ShellTag.h"
#include "body_walk.h"
#include "curve_walk.h"
#include "face_walk.h"
#include "fuzz_stream.h"
#include "iges_api_read.h"
#include "iges_entity.h"
#include "iges_file_info.h"
#include "iges_options.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    trax_MesgMgr::InitDatMesg(kiges_fuzz::discardMessage);
    // The engine registers the host options the faces read.
    ZEMOIgesLoader();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FILE* file = kiges_fuzz::streamOf(data, size);
    if (!file)
        return 0;
    iges_options::reset_all_options();
    iges_options::set_ir_read_FreePoint(1);
    {
        ZEMODynamicArray<iges_entityHandle> roots;
        int count = 0;
        IGES_FILE_INFO header;
        api_iges_read(file, "fuzz.igs", &header, 0, count, roots);
        long sum = 0;
        for (const iges_entityHandle& root : roots)
            if (root.IsValid())
                sum += root->entity_id() + root->DE_line() + root->form() + (root->is_Valid() ? 1 : 0);
        (void)sum;
        IGES_Def::current_status = IGES_Def::STATUS_READING;
        const kiges_CurveConversion converted = kiges_convertReachableCurves(roots);
        (void)converted;
        const kiges_SurfaceConversion surfaces = kiges_convertReachableSurfaces(roots);
        (void)surfaces;
        for (const iges_entityHandle& e : kiges_faceEntities(roots))
            kiges_buildFace(e)->unHook();
        IGES_ShellTag::clearSharingMaps();
        // Each body's envelope is walked and each solid repaired; dropping the bodies then
        // releases them: nothing of their topology may stay behind.
        for (const kiges_Body& b : kiges_buildBodies(roots)) {
            for (const Hb_RegionHandle& region : IGES_NativeEnvelope(b.body).getRegionList())
                for (const Hb_ContourHandle& contour : region->getContours())
                    (void)contour->getJordons();
            if (Iges_SolidBody* solid = b.body->getSolid().get())
                solid->refineTopology();
        }
    }
    std::rewind(file);
    {
        ZEMOReadSettings settings;
        settings.envelope = true;
        settings.userOptions = {{"TranslateFreePoints", "true"}, {"TranslateHiddenEntities", "true"}};
        const ZEMOReadReport report = ZEMOReadDriver().Read(file, settings);
        (void)report;
    }
    std::fclose(file);
    return 0;
}
