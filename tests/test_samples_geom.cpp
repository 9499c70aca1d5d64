// The curves and surfaces of the real sample files as host curves and surfaces: every curve and
// surface reachable from the roots of every sample converts without a crash; those that give
// none are listed with the log lines their conversion wrote. The parameter curves of curves on
// surfaces land on their model-space curves.
#include <gtest/gtest.h>

#include "IGES_Def.h"
#include "ZEMOFilePath.h"
#include "curve_walk.h"
#include "iges_api_read.h"
#include "iges_compcur_102.h"
#include "iges_crvparsurf_142.h"
#include "iges_curvetag.h"
#include "iges_file_info.h"
#include "iges_pcurvetag.h"
#include "iges_surfacetag.h"
#include "samples.h"
#include "scan_fixture.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <string>
#include <vector>

namespace {

/// Reads every sample (the large ones too when `large` is set) with the read status a document
/// read sets and hands each file's path, Global section and roots to `check`, within a trace
/// of the path and a capture of the log; the status is restored afterwards.
template <class Check>
void forEachSampleRead(bool large, Check&& check)
{
    const IGES_Def::STATUS saved = IGES_Def::current_status;
    IGES_Def::current_status = IGES_Def::STATUS_READING;
    std::vector<std::string> files = kiges_test::sample_files();
    if (large)
        for (const std::string& path : kiges_test::large_sample_files())
            files.push_back(path);
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        ZEMODynamicArray<iges_entityHandle> roots;
        IGES_FILE_INFO header{};
        int count = 0;
        if (api_iges_read(ZEMOFilePath(path), &header, 0, count, roots) != 1)
            continue;
        kiges_test::SinkCapture sink;
        check(path, header, roots, sink);
    }
    IGES_Def::current_status = saved;
}

} // namespace

TEST(SamplesGeom, EveryReachableCurveConverts)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    int total = 0;
    forEachSampleRead(false, [&](const std::string&, const IGES_FILE_INFO&, const ZEMODynamicArray<iges_entityHandle>& roots,
                                 const kiges_test::SinkCapture& sink) {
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
    });
    EXPECT_GT(total, 0);
}

namespace {

/// The members of a composite curve, in order, with nested composites opened; any other curve
/// stands for itself.
void flatten(const iges_curveHandle& curve, std::vector<iges_curveHandle>& out)
{
    if (!curve.IsValid())
        return;
    if (curve->entity_id() != 102) {
        out.push_back(curve);
        return;
    }
    const auto* composite = static_cast<const iges_compcur_102*>(curve.get());
    for (int i = 0; i < composite->GetCount(); ++i)
        flatten(composite->get_curve(i), out);
}

/// The distance of p from the nearest of the curves.
double distanceFrom(const std::vector<IGES_CurveTagHandle>& curves, const ZEMOPoint3D& p)
{
    double best = HUGE_VAL;
    for (const IGES_CurveTagHandle& c : curves)
        best = std::min(best, (c->eval(c->invert(p)) - p).Length());
    return best;
}

/// What a 142 gave: the worst distance of its parameter curve, through the surface tag, from
/// its model-space curve; false when the 142 has no model curve or a piece gave no host curve.
bool parameterCurveMiss(const iges_crvparsurf_142& onSurface, double& worst, std::string& why)
{
    const IGES_SurfaceTagHandle surface(new IGES_SurfaceTag(onSurface.get_surface(), true));
    std::vector<iges_curveHandle> pieces;
    std::vector<iges_curveHandle> modelPieces;
    flatten(onSurface.get_2D_curve(), pieces);
    flatten(onSurface.get_3D_curve(), modelPieces);
    if (!surface->isDefined() || pieces.empty() || modelPieces.empty()) {
        why = !surface->isDefined() ? "no host surface" : "no parameter or model-space curve";
        return false;
    }
    std::vector<IGES_CurveTagHandle> model;
    for (const iges_curveHandle& c : modelPieces) {
        model.push_back(IGES_CurveTagHandle(new IGES_CurveTag(c, false, false)));
        if (!model.back()->getHbCurve()) {
            why = "a model-space piece gave no host curve";
            return false;
        }
    }
    worst = 0.0;
    for (const iges_curveHandle& c : pieces) {
        const IGES_PCurveTagHandle piece(new IGES_PCurveTag(c));
        if (!piece->getHbCurve()) {
            why = "a parameter-space piece gave no host curve";
            return false;
        }
        const Hb_Domain d = piece->getDomain();
        for (int i = 0; i <= 16; ++i) {
            const ZEMOPoint2D uv = piece->eval(d.low() + (d.high() - d.low()) * i / 16.0);
            const ZEMOPoint2D host(surface->getUMap().apply(uv.x()), surface->getVMap().apply(uv.y()));
            worst = std::max(worst, distanceFrom(model, surface->eval(host)));
        }
    }
    return true;
}

// Samples whose curves on surfaces do not meet their Global resolution: the bound they meet and
// why (the file's own data, checked against a dense search along the model-space curves).
struct FileBound {
    const char* file;
    double bound;
    const char* reason;
};
const FileBound kFileBounds[] = {
    {"freecad-idf__SOT23.igs", 2e-9,
     "numbers written with 8 or 9 significant digits carry no more than 1.3e-9 inch; the stated resolution is 5.5e-11"},
    {"occt-pr946__CTS17806-38038.igs", 4e-3,
     "near one knot the model-space curve leaves the parameter curve's image by 0.0031 mm (resolution 0.001)"},
    {"pyiges__impeller.igs", 1.1e-2,
     "approximated curves: model-space curves lie up to 0.0086 mm off their surfaces (resolution 1e-8)"},
    {"impeller_occt76_faces144.igs", 9.5e-3,
     "the same curves written again: up to 0.0091 mm (resolution 0.0058)"},
    {"pythonocc__example_45_faces.iges", 5e-4,
     "model-space curves lie up to 3.4e-4 mm off their surfaces (resolution 1.5e-5)"},
};

/// The bound for the curves on surfaces of `path`: its resolution, or its row's bound.
double boundFor(const std::string& path, double resolution, std::string& reason)
{
    const std::string name = path.substr(path.find_last_of('/') + 1);
    for (const FileBound& b : kFileBounds) {
        if (name == b.file) {
            reason = b.reason;
            return std::max(resolution, b.bound);
        }
    }
    reason = "the file's resolution";
    return resolution;
}

} // namespace

namespace {

// Surfaces of the samples that give no host surface by design, with why.
struct Refusal {
    const char* file;
    int de;
    const char* reason;
};
const char* const kSlivers = "a bilinear 128 whose two u sides are shorter than the point tolerance: a degenerate net";
const Refusal kRefusals[] = {
    {"multi_sewn_occt76_brep186.igs", 38729, kSlivers},
    {"multi_sewn_occt76_brep186.igs", 38805, kSlivers},
    {"multi_sewn_occt76_brep186.igs", 38819, kSlivers},
    {"multi_sewn_occt76_brep186.igs", 38887, kSlivers},
};

bool refused(const std::string& path, int de)
{
    const std::string name = path.substr(path.find_last_of('/') + 1);
    for (const Refusal& r : kRefusals)
        if (name == r.file && de == r.de)
            return true;
    return false;
}

} // namespace

// Every surface reachable from the samples' roots becomes a host surface, except the refusals
// listed above; any other that does not is named with the log lines of its conversion.
TEST(SamplesGeom, EveryReachableSurfaceConverts)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    int total = 0;
    int refusals = 0;
    forEachSampleRead(true, [&](const std::string& path, const IGES_FILE_INFO&,
                                const ZEMODynamicArray<iges_entityHandle>& roots, const kiges_test::SinkCapture& sink) {
        const kiges_SurfaceConversion result = kiges_convertReachableSurfaces(roots);
        total += result.converted();
        for (const kiges_SurfaceConversion::Failure& f : result.failures) {
            if (refused(path, f.de))
                ++refusals;
            else
                ADD_FAILURE() << "type " << f.type << " DE " << f.de << " gave no host surface; log: " << sink.text();
        }
    });
    EXPECT_GT(total, 0);
    // Every listed refusal was met (a row that no longer applies is noticed).
    if (!kiges_test::sample_path("large/multi_sewn_occt76_brep186.igs").empty()) {
        EXPECT_EQ(refusals, static_cast<int>(std::size(kRefusals)));
    }
}

// For every curve on a surface (142) of the samples that has a model-space curve, points of its
// parameter curve, taken through the surface tag's maps and evaluated on the host surface, lie
// within the file's resolution (Global section) of the model-space curve, or within the bound
// of its file's row above.
TEST(SamplesGeom, ParameterCurvesLandOnTheirModelCurves)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    int compared = 0;
    forEachSampleRead(true, [&](const std::string& path, const IGES_FILE_INFO& header,
                                const ZEMODynamicArray<iges_entityHandle>& roots, const kiges_test::SinkCapture&) {
        std::string reason;
        const double tolerance = boundFor(path, header.min_resolution, reason);
        for (const iges_entityHandle& e : kiges_reachableOfType(roots, 142)) {
            const auto& onSurface = static_cast<const iges_crvparsurf_142&>(*e);
            double worst = 0.0;
            std::string why;
            if (!parameterCurveMiss(onSurface, worst, why)) {
                // Only a 142 without a model-space curve may go uncompared.
                EXPECT_FALSE(onSurface.get_3D_curve().IsValid() && onSurface.get_2D_curve().IsValid())
                    << "DE " << e->DE_line() << ": " << why;
                continue;
            }
            ++compared;
            EXPECT_LE(worst, tolerance) << "DE " << e->DE_line() << " on type " << onSurface.get_surface()->entity_id()
                                        << " DE " << onSurface.get_surface()->DE_line() << " (bound: " << reason << ")";
        }
    });
    RecordProperty("curves_on_surfaces_compared", compared);
    EXPECT_GT(compared, 0);
}
