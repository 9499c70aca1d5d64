// The curves a host would turn into host curves after a read: every curve entity reachable
// from the root entities through the structures that hold curves.
//
// Followed: members of groups 402 and of subfigure definitions 308 (also through instances
// 408), members of composite curves 102 (the composite itself is not a host curve, its members
// are), the model-space and parameter-space curves of boundaries 141 and of curves on a surface
// 142 (also through bounded surfaces 143 and trimmed surfaces 144), and the curves of the edge
// lists 504 under solids 186, shells 514, faces 510 and loops 508. Each entity is visited once,
// so cycles and shared members cost nothing extra.
//
// The surfaces a host would turn into host surfaces are walked the same way: surface entities
// among the roots and the members of 402 and 308, the surfaces of boundaries 141, curves on a
// surface 142, bounded and trimmed surfaces 143 and 144 and faces 510, and the base of every
// offset surface 140.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_curve.h"
#include "iges_entityHandle.h"
#include "iges_surface.h"

#include <map>
#include <vector>

/// One curve reached, with the role it was reached in.
struct kiges_ReachedCurve {
    iges_curveHandle curve;
    /// True for a curve in a surface's parameter space (the second curve of a 142, the
    /// parameter-space curves of a 141): it becomes a two-dimensional host curve.
    bool parameterSpace = false;
};

/// The curves reachable from `roots`, in the order first met; a curve reached in both roles is
/// listed once per role.
std::vector<kiges_ReachedCurve> kiges_reachableCurves(const ZEMODynamicArray<iges_entityHandle>& roots);

/// What converting the reachable curves gave, by entity type and role.
struct kiges_CurveConversion {
    struct Counts {
        int converted = 0;
        int failed = 0;
        int parameterConverted = 0;
        int parameterFailed = 0;
    };
    /// Counts per IGES type number.
    std::map<int, Counts> byType;
    /// The curves that gave no host curve: (type, directory-entry number, parameter space).
    struct Failure {
        int type;
        int de;
        bool parameterSpace;
    };
    std::vector<Failure> failures;
    int converted() const;
    int failed() const { return static_cast<int>(failures.size()); }
};

/// Converts every reachable curve once: a model-space curve through a curve tag, a
/// parameter-space curve through a parameter-curve tag; the tags are released again.
kiges_CurveConversion kiges_convertReachableCurves(const ZEMODynamicArray<iges_entityHandle>& roots);

/// True for the surface entity types a surface tag converts: 108, 114, 118, 120, 122, 128, 140
/// and 190 to 198 (even numbers).
bool kiges_isConvertibleSurfaceType(int type);

/// The surfaces reachable from `roots`, each once, in the order first met.
std::vector<iges_surfaceHandle> kiges_reachableSurfaces(const ZEMODynamicArray<iges_entityHandle>& roots);

/// The entities of IGES type `type` met on the same walk (curves and surfaces included), each
/// once, in the order first met.
std::vector<iges_entityHandle> kiges_reachableOfType(const ZEMODynamicArray<iges_entityHandle>& roots, int type);

/// The name of a host surface kind (Hb_SurfaceType3::Enum), "none" for 0.
const char* kiges_hostSurfaceKindName(int kind);

/// What converting the reachable surfaces gave, by entity type and host kind.
struct kiges_SurfaceConversion {
    /// Per IGES type number: how many became a host surface of each kind (Hb_SurfaceType3::Enum,
    /// the kind of the host surface actually built), and how many gave none.
    struct Counts {
        std::map<int, int> byKind;
        int failed = 0;
    };
    std::map<int, Counts> byType;
    /// The surfaces that gave no host surface: (type, directory-entry number).
    struct Failure {
        int type;
        int de;
    };
    std::vector<Failure> failures;
    int converted() const;
    int failed() const { return static_cast<int>(failures.size()); }
};

/// Converts every reachable surface once through a surface tag (simplify on, as a document's
/// read of free surfaces does); the tags are released again.
kiges_SurfaceConversion kiges_convertReachableSurfaces(const ZEMODynamicArray<iges_entityHandle>& roots);
