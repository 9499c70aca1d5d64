/*
 * Walks the entity graph below a set of roots, gathers the curves and surfaces in it, and tries to
 * convert each one into its host form. One walker does the traversal for the three public queries,
 * which differ only in the list they take from it. The two conversion functions run over such a
 * list, build a temporary tag per entry, and tally successes and failures by entity type. Nothing
 * is cached, so each query walks the graph again.
 */
#include "curve_walk.h"

#include "IGES_EntityTypes.h"
#include "iges_associate_402.h"
#include "iges_bddsurf_143.h"
#include "iges_boundary_141.h"
#include "iges_compcur_102.h"
#include "iges_crvparsurf_142.h"
#include "iges_curvetag.h"
#include "iges_edgelist_504.h"
#include "iges_face_510.h"
#include "iges_loop_508.h"
#include "iges_offsetsurf_140.h"
#include "iges_msbo_186.h"
#include "iges_pcurvetag.h"
#include "iges_shell_514.h"
#include "iges_subfigdef_308.h"
#include "iges_subfiginst_408.h"
#include "iges_surfacetag.h"
#include "iges_trimsurf_144.h"

#include <set>
#include <utility>

namespace {

class Walker {
public:
    std::vector<kiges_ReachedCurve> found;
    // Filled on the same walk as the curves, whichever of the lists the caller wants.
    std::vector<iges_surfaceHandle> surfaces;
    /// Every entity met, once, in the order first met.
    std::vector<iges_entity*> met;

    // Depth-first: an entity is recorded before its members are visited. Surfaces and single
    // curves end the descent, except that an offset surface leads on to its base; containers are
    // opened in the switch, and other types are ignored.
    void visit(iges_entity* e, bool parameterSpace = false)
    {
        // The pair is inserted before any descent, so a cycle comes back to a known pair and
        // stops. The role is part of the key: a curve met first in model space and later in
        // parameter space passes twice and is listed in both roles.
        if (e == nullptr || !m_seen.insert({e, parameterSpace}).second)
            return;
        // If the other role is already known, the entity is in the list from that visit, which
        // keeps it there once.
        if (!m_seen.count({e, !parameterSpace}))
            met.push_back(e);
        const int type = e->entity_id();
        if (kiges_isConvertibleSurfaceType(type)) {
            auto* s = static_cast<iges_surface*>(e);
            surfaces.push_back(iges_surfaceHandle(s));
            if (type == 140)
                visit(static_cast<iges_offsetsurf_140*>(e)->get_orig_surface());
            return;
        }
        // A composite is no host curve of its own: its members are.
        if (type != 102 && IGES_isCurveType(type)) {
            found.push_back({iges_curveHandle(static_cast<iges_curve*>(e)), parameterSpace});
            return;
        }
        switch (type) {
        case 102: {
            // The role is handed on, so the members of a composite used as a parameter-space curve
            // are marked as parameter-space curves too.
            auto* c = static_cast<iges_compcur_102*>(e);
            for (int i = 0; i < c->GetCount(); ++i)
                visit(c->get_curve(i), parameterSpace);
            break;
        }
        case 141: {
            auto* b = static_cast<iges_boundary_141*>(e);
            visit(b->get_surface());
            for (int i = 0; i < b->get_no_of_curves(); ++i) {
                // One model-space curve can have several parameter-space curves, so the inner loop
                // asks for their number per curve i.
                visit(b->get_3D_curve(i));
                for (int j = 0; j < b->get_no_2D_curves(i); ++j)
                    visit(b->get_2D_curve(i, j), true);
            }
            break;
        }
        case 142: {
            auto* c = static_cast<iges_crvparsurf_142*>(e);
            visit(c->get_surface());
            visit(c->get_3D_curve());
            // Only here and in the 141 case does a curve enter the parameter-space role; elsewhere
            // the default or an inherited role applies.
            visit(c->get_2D_curve(), true);
            break;
        }
        case 143: {
            auto* s = static_cast<iges_bddsurf_143*>(e);
            visit(s->get_surface());
            for (int i = 0; i < s->get_no_of_boundaries(); ++i)
                visit(s->get_boundary(i));
            break;
        }
        case 144: {
            auto* s = static_cast<iges_trimsurf_144*>(e);
            visit(s->get_surface());
            visit(s->get_outer_crv());
            for (int i = 0; i < s->get_n_inner_crvs(); ++i)
                visit(s->get_inner_crv(i));
            break;
        }
        case 186: {
            auto* s = static_cast<iges_msbo_186*>(e);
            visit(s->getShell());
            for (int i = 0; i < s->get_n_void_shells(); ++i)
                visit(s->get_void_shell(i));
            break;
        }
        case 308: {
            auto* d = static_cast<iges_subfigdef_308*>(e);
            for (int i = 0; i < d->count(); ++i)
                visit(d->get_entity(i));
            break;
        }
        case 402: {
            auto* g = static_cast<iges_associate_402*>(e);
            for (int i = 0; i < g->count(); ++i)
                visit(g->get_entity(i));
            break;
        }
        case 408:
            visit(static_cast<iges_subfiginst_408*>(e)->get_subfigdef());
            break;
        case 504: {
            auto* l = static_cast<iges_edgelist_504*>(e);
            for (int i = 0; i < l->count(); ++i)
                visit(l->get_curve(i));
            break;
        }
        case 508: {
            auto* l = static_cast<iges_loop_508*>(e);
            for (int i = 0; i < l->no_of_edges(); ++i) {
                // A loop entry need not be an edge, so the edge list is asked for only where the
                // entry is one. Several entries may name the same list, which is then walked once.
                if (l->isEdge(i))
                    visit(l->getEdgeList(i));
            }
            break;
        }
        case 510: {
            auto* f = static_cast<iges_face_510*>(e);
            visit(f->get_surface());
            for (int i = 0; i < f->no_of_loops(); ++i)
                visit(f->get_loop(i));
            break;
        }
        case 514: {
            auto* s = static_cast<iges_shell_514*>(e);
            for (int i = 0; i < s->no_of_faces(); ++i)
                visit(s->get_face(i));
            break;
        }
        default:
            break;
        }
    }

private:
    // Pairs of entity and role already visited, with true for parameter space. It lives as long as
    // the walker, so entities shared between roots are recognised as well.
    std::set<std::pair<const iges_entity*, bool>> m_seen;
};

} // namespace

namespace {

Walker walkRoots(const ZEMODynamicArray<iges_entityHandle>& roots)
{
    Walker walker;
    for (int i = 0; i < roots.Count(); ++i)
        walker.visit(roots[i]);
    return walker;
}

} // namespace

std::vector<kiges_ReachedCurve> kiges_reachableCurves(const ZEMODynamicArray<iges_entityHandle>& roots)
{
    // The walker is a temporary, so its list is moved out rather than copied.
    return std::move(walkRoots(roots).found);
}

bool kiges_isConvertibleSurfaceType(int type)
{
    // The parity test leaves out the odd numbers in the range: 192 and 194 pass, 193 does not.
    return IGES_isSurfaceType(type) || (type >= 190 && type <= 198 && type % 2 == 0);
}

std::vector<iges_surfaceHandle> kiges_reachableSurfaces(const ZEMODynamicArray<iges_entityHandle>& roots)
{
    return std::move(walkRoots(roots).surfaces);
}

std::vector<iges_entityHandle> kiges_reachableOfType(const ZEMODynamicArray<iges_entityHandle>& roots, int type)
{
    std::vector<iges_entityHandle> out;
    // The loop's range is a member of the temporary walker, and binding it keeps the whole walker
    // alive until the loop ends.
    for (iges_entity* e : walkRoots(roots).met)
        if (e->entity_id() == type)
            out.push_back(iges_entityHandle(e));
    return out;
}

const char* kiges_hostSurfaceKindName(int kind)
{
    static const char* const names[] = {"none",     "plane", "cylinder", "cone",  "sphere",  "ellipsoid",
                                        "torus",    "spun",  "offset",   "swept", "B-spline"};
    // The upper bound is the last enumerator, so the table must have a name for each value up to
    // it, in enum order.
    return kind >= 0 && kind <= Hb_SurfaceType3::BSpline ? names[kind] : "unknown";
}

int kiges_CurveConversion::converted() const
{
    int n = 0;
    // Both roles count: 3 model-space and 2 parameter-space successes for a type add 5.
    for (const auto& [type, c] : byType)
        n += c.converted + c.parameterConverted;
    return n;
}

kiges_CurveConversion kiges_convertReachableCurves(const ZEMODynamicArray<iges_entityHandle>& roots)
{
    kiges_CurveConversion result;
    for (const kiges_ReachedCurve& r : kiges_reachableCurves(roots)) {
        bool ok;
        if (r.parameterSpace)
            ok = static_cast<bool>(IGES_PCurveTagHandle(new IGES_PCurveTag(r.curve))->getHbCurve());
        else
            ok = static_cast<bool>(IGES_CurveTagHandle(new IGES_CurveTag(r.curve, false, false))->getHbCurve());
        const int type = r.curve->entity_id();
        // A type met for the first time gets an entry with zero counts here, so types whose curves
        // fail are listed too.
        kiges_CurveConversion::Counts& c = result.byType[type];
        if (ok) {
            ++(r.parameterSpace ? c.parameterConverted : c.converted);
        } else {
            ++(r.parameterSpace ? c.parameterFailed : c.failed);
            result.failures.push_back({type, r.curve->DE_line(), r.parameterSpace});
        }
    }
    return result;
}

int kiges_SurfaceConversion::converted() const
{
    int n = 0;
    // Failures are held apart from the map by kind, so they do not enter this sum.
    for (const auto& [type, c] : byType)
        for (const auto& [kind, count] : c.byKind)
            n += count;
    return n;
}

kiges_SurfaceConversion kiges_convertReachableSurfaces(const ZEMODynamicArray<iges_entityHandle>& roots)
{
    kiges_SurfaceConversion result;
    for (const iges_surfaceHandle& s : kiges_reachableSurfaces(roots)) {
        const IGES_SurfaceTagHandle tag(new IGES_SurfaceTag(s, true));
        const int type = s->entity_id();
        // Taken by reference, so the increments below change the entry stored in the result.
        kiges_SurfaceConversion::Counts& c = result.byType[type];
        if (tag->isDefined()) {
            // The kind of the host surface built, which may differ from the entity's (a
            // tabulated cylinder over a line is a plane).
            Hb_SurfaceType3Callback kind;
            // The callback receives the kind during the traversal, so it must run before getType()
            // is read.
            tag->traverse(&kind);
            ++c.byKind[kind.getType()];
        } else {
            ++c.failed;
            result.failures.push_back({type, s->DE_line()});
        }
    }
    return result;
}
