/*
 * Both conversions run to the end before anything is printed, with the log sink diverted to
 * memory, so their messages follow the tables instead of breaking into them. The curve results are
 * printed first, then the surface results, each as a table per entity type, a total and a list of
 * failures.
 */
#include "kiges_geom.h"

#include "IGES_Def.h"
#include "IGES_System.h"
#include "ZEMOStreamFormatter.h"
#include "curve_walk.h"
#include "iges_scan_info.h"

#include <string>

void kiges_printGeomReport(const ZEMODynamicArray<iges_entityHandle>& roots, FILE* out)
{
    // The sink points at this local until the previous stream is reinstalled below, so no return
    // may be added in between.
    ZEMOStringOutputStream lines;
    ZEMOOutputStream* previous = IGES_System::getSink().stream();
    IGES_System::getSink().installOutputStream(&lines);
    // The status is shared by the whole program, so the caller's value is put back once both
    // conversions are done.
    const IGES_Def::STATUS status = IGES_Def::current_status;
    IGES_Def::current_status = IGES_Def::STATUS_READING;
    const kiges_CurveConversion result = kiges_convertReachableCurves(roots);
    const kiges_SurfaceConversion surfaces = kiges_convertReachableSurfaces(roots);
    IGES_Def::current_status = status;
    IGES_System::getSink().installOutputStream(previous);

    std::fprintf(out, "%5s  %-32s %9s %9s %9s %9s\n", "Type", "Name", "Converted", "No curve", "2D conv.",
                 "2D none");
    for (const auto& [type, c] : result.byType) {
        std::fprintf(out, "%5d  %-32s %9d %9d %9d %9d\n", type, iges_scan_info::type_name(type), c.converted, c.failed,
                     c.parameterConverted, c.parameterFailed);
    }
    std::fprintf(out, "\nCurves: %d converted, %d without a host curve\n", result.converted(), result.failed());
    for (const kiges_CurveConversion::Failure& f : result.failures) {
        std::fprintf(out, "  no host curve: type %d, DE %d%s\n", f.type, f.de,
                     f.parameterSpace ? " (parameter space)" : "");
    }

    std::fprintf(out, "\n%5s  %-32s %9s %10s  %s\n", "Type", "Name", "Converted", "No surface", "Host kinds");
    for (const auto& [type, c] : surfaces.byType) {
        // The row's total is summed from the counts per host kind: counts of 3 and 2 give 5, and
        // the last column lists both kinds, separated by a comma.
        int converted = 0;
        std::string kinds;
        for (const auto& [kind, count] : c.byKind) {
            converted += count;
            kinds += (kinds.empty() ? "" : ", ") + std::string(kiges_hostSurfaceKindName(kind)) + " " +
                     std::to_string(count);
        }
        std::fprintf(out, "%5d  %-32s %9d %10d  %s\n", type, iges_scan_info::type_name(type), converted, c.failed,
                     kinds.c_str());
    }
    std::fprintf(out, "\nSurfaces: %d converted, %d without a host surface\n", surfaces.converted(),
                 surfaces.failed());
    for (const kiges_SurfaceConversion::Failure& f : surfaces.failures)
        std::fprintf(out, "  no host surface: type %d, DE %d\n", f.type, f.de);
    const std::string& text = lines.text();
    // Passed as an argument, not as the format, so a percent sign in a message prints as it
    // stands.
    if (!text.empty())
        std::fprintf(out, "\nLog lines:\n%s", text.c_str());
}
