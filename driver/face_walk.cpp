/*
 * Collects the face entities reachable from a read's roots, builds a topological face from each
 * and prints its structure with running totals. FaceCollector does the walk and drops repeats; the
 * report then builds, prints and unhooks one face at a time. Building depends on state outside
 * this code: the sharing maps of IGES_ShellTag and the global IGES_Def::current_status, which is
 * switched to reading for the build and put back afterwards.
 */
#include "face_walk.h"

#include "IGES_CoedgeTag.h"
#include "IGES_Def.h"
#include "IGES_EdgeTag.h"
#include "IGES_EntityTypes.h"
#include "IGES_FaceTag.h"
#include "IGES_LoopTag.h"
#include "IGES_ShellTag.h"
#include "IGES_VertexTag.h"
#include "iges_associate_402.h"
#include "iges_face_510.h"
#include "iges_msbo_186.h"
#include "iges_shell_514.h"

#include <map>
#include <set>
#include <string>

namespace {

bool isSheetFace(int type)
{
    return type == 143 || type == 144 || IGES_isSurfaceType(type);
}

// Serves one walk: a single collector takes all the roots, so an entity met both as a root and
// inside a shell or group is kept once, at its first place.
class FaceCollector {
public:
    std::vector<iges_entityHandle> found;

    void add(const iges_entityHandle& e)
    {
        // insert answers true in second only for a pointer not met before, so found keeps
        // first-met order. Identity is the entity's address, not its contents.
        if (e.IsValid() && m_seen.insert(e.get()).second)
            found.push_back(e);
    }
    void shell(const iges_shell_514Handle& s)
    {
        // Covers a null shell handle, including one that a solid hands over, so callers need not
        // test.
        if (!s.IsValid())
            return;
        for (int i = 0; i < s->no_of_faces(); ++i)
            add(s->get_face(i));
    }
    /// A root, or a member of a root group (`member`): sheet faces of groups go no deeper.
    void root(const iges_entityHandle& e, bool member = false)
    {
        if (!e.IsValid())
            return;
        const int type = e->entity_id();
        if (isSheetFace(type) || type == 510) {
            add(e);
        } else if (type == 402 && !member) {
            // The cast relies on the type number just tested. Members are walked with member set,
            // so a 402 inside this group is not opened: of a group holding a 144 and another 402,
            // only the 144 is taken. This also bounds the recursion if groups refer to each other.
            const auto* group = static_cast<const iges_associate_402*>(e.get());
            for (int i = 0; i < group->count(); ++i)
                root(group->get_entity(i), true);
        } else if (type == 514) {
            shell(iges_shell_514Handle(static_cast<iges_shell_514*>(e.get())));
        } else if (type == 186) {
            const auto* solid = static_cast<const iges_msbo_186*>(e.get());
            shell(solid->getShell());
            for (int i = 0; i < solid->get_n_void_shells(); ++i)
                shell(solid->get_void_shell(i));
        }
    }

private:
    std::set<const iges_entity*> m_seen;
};

std::string entityText(const iges_entityHandle& e)
{
    return e.IsValid() ? std::to_string(e->entity_id()) + " DE " + std::to_string(e->DE_line()) : "none";
}

} // namespace

std::vector<iges_entityHandle> kiges_faceEntities(const ZEMODynamicArray<iges_entityHandle>& roots)
{
    FaceCollector collector;
    for (int i = 0; i < roots.Count(); ++i)
        collector.root(roots[i]);
    // found is a member of a local object, so it would be copied on return without the explicit
    // move.
    return std::move(collector.found);
}

IGES_FaceTagHandle kiges_buildFace(const iges_entityHandle& entity)
{
    IGES_ShellTag::clearSharingMaps();
    // The status is global, so the caller's value is saved and restored on both ways out, the
    // normal return and the rethrow.
    const IGES_Def::STATUS status = IGES_Def::current_status;
    IGES_Def::current_status = IGES_Def::STATUS_READING;
    IGES_FaceTagHandle face;
    try {
        face = IGES_FaceTag::make(entity, true);
    } catch (...) {
        IGES_Def::current_status = status;
        throw;
    }
    IGES_Def::current_status = status;
    return face;
}

void kiges_printFaceReport(const ZEMODynamicArray<iges_entityHandle>& roots, FILE* out)
{
    // These totals add up per-face counts, so an edge or vertex that two faces have in common
    // counts once for each.
    int faces = 0, valid = 0, loops = 0, coedges = 0, edges = 0, vertices = 0;
    std::map<int, std::pair<int, int>> byType; // type -> (faces, invalid)
    std::vector<std::string> invalid;
    for (const iges_entityHandle& entity : kiges_faceEntities(roots)) {
        const IGES_FaceTagHandle face = kiges_buildFace(entity);
        const int type = entity->entity_id();
        ++faces;
        ++byType[type].first;
        const bool ok = face->isValidFace();
        if (ok) {
            ++valid;
        } else {
            ++byType[type].second;
            invalid.push_back(entityText(entity));
        }
        // Vertices are numbered per face in the order first met.
        std::map<const IGES_VertexTag*, int> vertexNumbers;
        auto vertexText = [&](const IGES_VertexTagHandle& v) {
            if (!v.IsValid())
                return std::string("-");
            // The new number is worked out before the insertion, so the first vertex gets 0 + 1 =
            // 1. A known vertex keeps its number: a closed triangle can read v1 -> v2, v2 -> v3,
            // v3 -> v1.
            const auto it = vertexNumbers.emplace(v.get(), static_cast<int>(vertexNumbers.size()) + 1).first;
            return "v" + std::to_string(it->second);
        };
        std::fprintf(out, "Face %d: %s, %s%s, %d loop%s, %d edge%s\n", faces, entityText(entity).c_str(),
                     ok ? "valid" : "INVALID", face->IsFaceFree() ? ", free" : "", face->getNumberOfLoops(),
                     face->getNumberOfLoops() == 1 ? "" : "s", face->getNumberOfEdges(),
                     face->getNumberOfEdges() == 1 ? "" : "s");
        for (int i = 0; i < face->getNumberOfLoops(); ++i) {
            const IGES_LoopTagHandle loop = face->getLoopAt(i);
            std::fprintf(out, "  loop %d: %s, %d coedge%s, preference %d\n", i + 1, loop->isOuterLoop() ? "outer" : "inner",
                         loop->getNumberOfCoedges(), loop->getNumberOfCoedges() == 1 ? "" : "s", loop->getTrimCrvPref());
            for (int j = 0; j < loop->getNumberOfCoedges(); ++j) {
                const IGES_CoedgeTagHandle c = loop->getCoedgeAt(j);
                const IGES_EdgeTagHandle e = c->getEdge();
                std::string edgeText = "no edge";
                if (e.IsValid()) {
                    // Numbered start first: the two calls are sequenced on purpose.
                    const std::string from = vertexText(e->getStartVertex());
                    const std::string to = vertexText(e->getEndVertex());
                    edgeText = std::string("edge ") +
                               (e->getCurve().IsValid() ? "curve " + entityText(e->getIGESEntity()) : "without curve") +
                               ", " + from + " -> " + to;
                }
                std::fprintf(out, "    coedge %d: %s, %s, %s\n", j + 1, c->isForward() ? "forward" : "reversed",
                             c->getPCurve().IsValid() ? "parameter curve" : "no parameter curve", edgeText.c_str());
            }
            coedges += loop->getNumberOfCoedges();
        }
        for (int i = 0; i < face->getNumberOfEdges(); ++i) {
            // Called only for its effect on vertexNumbers: vertices of edges that no coedge above
            // led to are counted too.
            vertexText(face->getEdgeAt(i)->getStartVertex());
            vertexText(face->getEdgeAt(i)->getEndVertex());
        }
        std::fprintf(out, "  vertices: %zu\n", vertexNumbers.size());
        loops += face->getNumberOfLoops();
        edges += face->getNumberOfEdges();
        vertices += static_cast<int>(vertexNumbers.size());
        // Comes last for this face, after its counts are taken and its vertex pointers are no
        // longer needed.
        face->unHook();
    }
    // kiges_buildFace empties the maps only before a build, so the last face's entries are cleared
    // here.
    IGES_ShellTag::clearSharingMaps();
    std::fprintf(out, "\n%5s %7s %8s\n", "Type", "Faces", "Invalid");
    for (const auto& [type, n] : byType)
        std::fprintf(out, "%5d %7d %8d\n", type, n.first, n.second);
    std::fprintf(out, "\nFaces: %d (%d valid, %d invalid); loops %d, coedges %d, edges %d, vertices %d\n", faces, valid,
                 faces - valid, loops, coedges, edges, vertices);
    if (!invalid.empty()) {
        std::fprintf(out, "Invalid faces:");
        for (const std::string& text : invalid)
            std::fprintf(out, " %s;", text.c_str());
        std::fprintf(out, "\n");
    }
}
