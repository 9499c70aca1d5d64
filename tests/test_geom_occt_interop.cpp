// Interop check of the curve conversions against Open CASCADE, an independent reader: for every
// sample file, points sampled on our host curve of each model-space curve reachable from the
// roots lie, within the file's tolerance, on the shape that Open CASCADE transfers from the same
// entity (distance by projection). Open CASCADE works in millimetres; our curves are in the
// file's unit, so our points are scaled by its unit factor first.
#include <gtest/gtest.h>

#include "IGES_Def.h"
#include "ZEMOFilePath.h"
#include "curve_walk.h"
#include "iges_api_read.h"
#include "iges_curvetag.h"
#include "iges_file_info.h"
#include "occt_curve_reference.h"
#include "samples.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

TEST(GeomInterop, HostCurvesLieOnOpenCascadeCurves)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    const IGES_Def::STATUS saved = IGES_Def::current_status;
    int compared = 0;
    for (const std::string& path : kiges_test::sample_files()) {
        SCOPED_TRACE(path);
        IGES_Def::current_status = IGES_Def::STATUS_READING;
        ZEMODynamicArray<iges_entityHandle> roots;
        IGES_FILE_INFO header{};
        int count = 0;
        if (api_iges_read(ZEMOFilePath(path), &header, 0, count, roots) != 1)
            continue;
        const std::vector<kiges_ReachedCurve> curves = kiges_reachableCurves(roots);
        kiges_test::OcctCurveFile reference(path);
        if (curves.empty() || !reference.ok())
            continue;
        const double factor = reference.unitFactor();
        const double tolerance = std::max(header.min_resolution, 1e-6) * factor;
        for (const kiges_ReachedCurve& r : curves) {
            if (r.parameterSpace)
                continue;
            const IGES_CurveTagHandle tag(new IGES_CurveTag(r.curve, false, false));
            if (!tag->getHbCurve())
                continue;
            const Hb_Domain d = tag->getDomain();
            std::vector<std::array<double, 3>> points;
            for (int i = 0; i <= 8; ++i) {
                const ZEMOPoint3D p = tag->eval(d.low() + (d.high() - d.low()) * i / 8.0);
                points.push_back({p.x() * factor, p.y() * factor, p.z() * factor});
            }
            double worst = 0.0;
            if (!reference.worstDistance(r.curve->DE_line(), points, worst))
                continue;
            ++compared;
            EXPECT_LE(worst, tolerance) << "type " << r.curve->entity_id() << " DE " << r.curve->DE_line();
        }
    }
    IGES_Def::current_status = saved;
    RecordProperty("curves_compared", compared);
    EXPECT_GT(compared, 0);
}
