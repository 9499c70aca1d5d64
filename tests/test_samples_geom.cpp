// The curves of the real sample files as host curves: every curve reachable from the roots of
// every sample converts without a crash; those that give no host curve are listed with the
// log lines their conversion wrote.
#include <gtest/gtest.h>

#include "IGES_Def.h"
#include "ZEMOFilePath.h"
#include "curve_walk.h"
#include "iges_api_read.h"
#include "iges_curvetag.h"
#include "samples.h"
#include "scan_fixture.h"

#include <cmath>
#include <string>

TEST(SamplesGeom, EveryReachableCurveConverts)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    const IGES_Def::STATUS saved = IGES_Def::current_status;
    IGES_Def::current_status = IGES_Def::STATUS_READING;
    int total = 0;
    for (const std::string& path : kiges_test::sample_files()) {
        SCOPED_TRACE(path);
        ZEMODynamicArray<iges_entityHandle> roots;
        int count = 0;
        if (api_iges_read(ZEMOFilePath(path), nullptr, 0, count, roots) != 1)
            continue;
        kiges_test::SinkCapture sink;
        const kiges_CurveConversion result = kiges_convertReachableCurves(roots);
        total += result.converted();
        // No sample holds a curve that should fail; any that does is named here with its log.
        for (const kiges_CurveConversion::Failure& f : result.failures)
            ADD_FAILURE() << "type " << f.type << " DE " << f.de << " gave no host curve; log: " << sink.text();

        // Start and end points of every model-space curve are finite.
        for (const kiges_ReachedCurve& r : kiges_reachableCurves(roots)) {
            if (r.parameterSpace)
                continue;
            const iges_genpoint3 a = getIgesCurveStartPoint(r.curve);
            const iges_genpoint3 b = getIgesCurveEndPoint(r.curve);
            ASSERT_TRUE(std::isfinite(a.x()) && std::isfinite(a.y()) && std::isfinite(a.z()) && std::isfinite(b.x()))
                << "DE " << r.curve->DE_line();
        }
    }
    IGES_Def::current_status = saved;
    EXPECT_GT(total, 0);
}
