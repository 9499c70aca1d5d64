// Interop check of the curve and surface conversions against Open CASCADE, an independent
// reader: for every sample file, points sampled on our host curve of each model-space curve
// reachable from the roots, and on our host surface of each reachable surface, lie within the
// file's tolerance on the shape that Open CASCADE transfers from the same entity (distance by
// projection). Open CASCADE works in millimetres; our curves and surfaces are in the file's
// unit, so our points are scaled by its unit factor first.
#include <gtest/gtest.h>

#include "IGES_Def.h"
#include "ZEMOFilePath.h"
#include "curve_walk.h"
#include "iges_api_read.h"
#include "iges_curvetag.h"
#include "iges_file_info.h"
#include "iges_surfacetag.h"
#include "occt_curve_reference.h"
#include "samples.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

/// Reads every sample with the read status a document read sets and, where the file holds
/// something `wanted` finds and Open CASCADE reads it too, hands it with Open CASCADE's view,
/// the scale from file units to millimetres and the tolerance in millimetres (the file's
/// resolution, at least 1e-6 units) to `check`.
template <class Items, class Check>
void forEachSampleWithReference(Items&& wanted, Check&& check)
{
    const IGES_Def::STATUS saved = IGES_Def::current_status;
    for (const std::string& path : kiges_test::sample_files()) {
        SCOPED_TRACE(path);
        IGES_Def::current_status = IGES_Def::STATUS_READING;
        ZEMODynamicArray<iges_entityHandle> roots;
        IGES_FILE_INFO header{};
        int count = 0;
        if (api_iges_read(ZEMOFilePath(path), &header, 0, count, roots) != 1)
            continue;
        const auto items = wanted(roots);
        kiges_test::OcctCurveFile reference(path);
        if (items.empty() || !reference.ok())
            continue;
        const double factor = reference.unitFactor();
        check(items, reference, factor, std::max(header.min_resolution, 1e-6) * factor);
    }
    IGES_Def::current_status = saved;
}

} // namespace

TEST(GeomInterop, HostCurvesLieOnOpenCascadeCurves)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    int compared = 0;
    forEachSampleWithReference(kiges_reachableCurves, [&](const std::vector<kiges_ReachedCurve>& curves,
                                                          kiges_test::OcctCurveFile& reference, double factor,
                                                          double tolerance) {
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
    });
    RecordProperty("curves_compared", compared);
    EXPECT_GT(compared, 0);
}

namespace {

/// Parameters across one direction of a span: its ends and seven between; an unbounded or empty
/// direction (the host's nominal range of planes, cylinders and extrusions) is sampled over
/// [-100, 100] file units about the surface's own origin instead.
std::vector<double> across(const Hb_Domain& d)
{
    const bool usable = !d.isEmpty() && d.length() < 1e5;
    const double low = usable ? d.low() : -100.0;
    const double high = usable ? d.high() : 100.0;
    std::vector<double> out;
    for (int i = 0; i <= 8; ++i)
        out.push_back(low + (high - low) * i / 8.0);
    return out;
}

} // namespace

TEST(GeomInterop, HostSurfacesLieOnOpenCascadeSurfaces)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    int compared = 0;
    forEachSampleWithReference(kiges_reachableSurfaces, [&](const std::vector<iges_surfaceHandle>& surfaces,
                                                            kiges_test::OcctCurveFile& reference, double factor,
                                                            double tolerance) {
        for (const iges_surfaceHandle& s : surfaces) {
            const IGES_SurfaceTagHandle tag(new IGES_SurfaceTag(s, true));
            if (!tag->isDefined())
                continue;
            const Hb_Span span = tag->getSpan();
            std::vector<std::array<double, 3>> points;
            for (double u : across(span.u()))
                for (double v : across(span.v())) {
                    const ZEMOPoint3D p = tag->eval(ZEMOPoint2D(u, v));
                    points.push_back({p.x() * factor, p.y() * factor, p.z() * factor});
                }
            double worst = 0.0;
            if (!reference.worstSurfaceDistance(s->DE_line(), points, worst))
                continue;
            ++compared;
            EXPECT_LE(worst, tolerance) << "type " << s->entity_id() << " DE " << s->DE_line();
        }
    });
    RecordProperty("surfaces_compared", compared);
    EXPECT_GT(compared, 0);
}
