#include "body_walk.h"

#include "Hb_BaseSurface3.h"
#include "Hb_Region.h"

#include "IGES_Def.h"
#include "IGES_EdgeTag.h"
#include "IGES_EntityTypes.h"
#include "IGES_FaceTag.h"
#include "IGES_LumpTag.h"
#include "IGES_VertexTag.h"
#include "iges_associate_402.h"
#include "iges_entity.h"
#include "iges_options.h"

#include <set>
#include <string>

namespace {

bool bodyTakes(int type)
{
    return type == 186 || type == 510 || type == 514 || type == 142 || type == 116 || IGES_isFaceType(type) ||
           IGES_isCurveType(type);
}

// A physically dependent member is taken too: the group reader keeps one only when nothing
// else reads it, so the group is its only owner (a free 514 shell, say).
bool memberTaken(const iges_entityHandle& m)
{
    if (!m.IsValid() || m->entity_id() == 402 || m->entity_id() == 408)
        return false;
    return !m->hidden() || iges_options::get_ir_read_HiddenEnt() != 0;
}

std::string entityText(const iges_entityHandle& e)
{
    return e.IsValid() ? std::to_string(e->entity_id()) + " DE " + std::to_string(e->DE_line()) : "none";
}

const char* kindText(const IGES_BodyTag& b)
{
    switch (b.getIgesEntType()) {
    case IGES_BodyTag::SOLID:
        return "solid";
    case IGES_BodyTag::SHEET:
        return "sheet";
    case IGES_BodyTag::WIRE:
        return b.IsVertexBody() && b.getNumberOfWireEdges() == 0 ? "points" : "wire";
    default:
        return "none";
    }
}

/// The counts the report prints, for one body or summed over all.
struct Counts {
    int lumps = 0, shells = 0, faces = 0, loops = 0, edges = 0, vertices = 0;
    int trimFaces = 0, wireEdges = 0, wireVertices = 0, dotVertices = 0;

    explicit Counts(const IGES_BodyTag* b = nullptr)
    {
        if (!b)
            return;
        lumps = b->getNumberOfLumps();
        for (int i = 0; i < lumps; ++i)
            shells += b->getLumpAt(i)->getNumberOfShells();
        const ZEMODynamicArray<IGES_FaceTagHandle> all = b->getFaces();
        faces = all.Count();
        for (int i = 0; i < all.Count(); ++i)
            loops += all[i]->getNumberOfLoops();
        const ZEMODynamicArray<IGES_EdgeTagHandle> solidEdges = b->getEdges();
        edges = solidEdges.Count();
        std::set<const IGES_VertexTag*> distinct;
        for (int i = 0; i < solidEdges.Count(); ++i)
            for (const IGES_VertexTagHandle& v : {solidEdges[i]->getStartVertex(), solidEdges[i]->getEndVertex()})
                if (v.IsValid())
                    distinct.insert(v.get());
        vertices = static_cast<int>(distinct.size());
        trimFaces = b->getNumberOfTrimFaces();
        wireEdges = b->getNumberOfWireEdges();
        wireVertices = b->GetNumberOfWireVertices();
        dotVertices = b->getNumberOfDotVertices();
    }
    void add(const Counts& o)
    {
        lumps += o.lumps, shells += o.shells, faces += o.faces, loops += o.loops, edges += o.edges;
        vertices += o.vertices, trimFaces += o.trimFaces, wireEdges += o.wireEdges;
        wireVertices += o.wireVertices, dotVertices += o.dotVertices;
    }
    void print(FILE* out, bool solid, bool sheet, bool wire) const
    {
        if (solid)
            std::fprintf(out, "  lumps %d, shells %d, faces %d, loops %d, edges %d, vertices %d\n", lumps, shells,
                         faces, loops, edges, vertices);
        if (sheet)
            std::fprintf(out, "  trimmed faces %d\n", trimFaces);
        if (wire)
            std::fprintf(out, "  wire edges %d, wire vertices %d, dot vertices %d\n", wireEdges, wireVertices,
                         dotVertices);
    }
};

} // namespace

std::vector<kiges_Body> kiges_buildBodies(const ZEMODynamicArray<iges_entityHandle>& roots)
{
    const IGES_Def::STATUS status = IGES_Def::current_status;
    IGES_Def::current_status = IGES_Def::STATUS_READING;
    std::vector<kiges_Body> bodies;
    try {
        for (int i = 0; i < roots.Count(); ++i) {
            const iges_entityHandle& root = roots[i];
            if (!root.IsValid())
                continue;
            if (root->entity_id() == 402) {
                const auto* group = static_cast<const iges_associate_402*>(root.get());
                for (int m = 0; m < group->count(); ++m) {
                    const iges_entityHandle member = group->get_entity(m);
                    if (!memberTaken(member))
                        continue;
                    const IGES_BodyTagHandle body(new IGES_BodyTag(member));
                    if (!body->isEmpty())
                        bodies.push_back({body, member});
                }
            } else if (bodyTakes(root->entity_id())) {
                bodies.push_back({IGES_BodyTagHandle(new IGES_BodyTag(root)), root});
            }
        }
    } catch (...) {
        IGES_Def::current_status = status;
        throw;
    }
    IGES_Def::current_status = status;
    return bodies;
}

namespace {

const char* surfaceKindText(const Hb_Surface3Handle& surface)
{
    static const char* const kNames[] = {"unknown", "plane", "cylinder", "cone", "sphere", "ellipsoid",
                                         "torus", "spun", "offset", "swept", "B-spline"};
    if (!surface)
        return "no surface";
    Hb_SurfaceType3Callback kind;
    surface->traverse(&kind);
    return kNames[kind.getType()];
}

void printEnvelope(const IGES_BodyTag& body, FILE* out)
{
    const ZEMODynamicArray<Hb_RegionHandle> regions = body.getEnvelope()->getRegionList();
    for (int r = 0; r < regions.Count(); ++r) {
        const ZEMODynamicArray<Hb_ContourHandle> contours = regions[r]->getContours();
        std::fprintf(out, "  region %d: %s, %d contours\n", r + 1, surfaceKindText(regions[r]->getSurface()),
                     contours.Count());
        for (int c = 0; c < contours.Count(); ++c) {
            const ZEMODynamicArray<Hb_JordonHandle> jordons = contours[c]->getJordons();
            std::fprintf(out, "    contour %d: %d jordons\n", c + 1, jordons.Count());
            for (int j = 0; j < jordons.Count(); ++j) {
                const Hb_Domain& d = jordons[j]->getArc3().domain();
                std::fprintf(out, "      jordon %d: [%.6g, %.6g]\n", j + 1, d.low(), d.high());
            }
        }
    }
}

void printBodies(const ZEMODynamicArray<iges_entityHandle>& roots, FILE* out, bool envelope)
{
    const std::vector<kiges_Body> bodies = kiges_buildBodies(roots);
    Counts total;
    int byKind[4] = {0, 0, 0, 0};
    int bad = 0;
    std::vector<std::string> empty;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const IGES_BodyTag& b = *bodies[i].body;
        const Counts counts(&b);
        total.add(counts);
        ++byKind[b.getIgesEntType()];
        if (b.isTopolBad())
            ++bad;
        if (b.isEmpty())
            empty.push_back(entityText(bodies[i].source));
        std::fprintf(out, "Body %zu: %s, %s%s%s\n", i + 1, entityText(bodies[i].source).c_str(), kindText(b),
                     b.IsTopologyBody() ? (b.isTopolBad() ? ", topology bad" : ", topology sound") : "",
                     b.isEmpty() ? ", EMPTY" : "");
        counts.print(out, b.IsTopologyBody(), b.IsSheetBody(), b.getWire().IsValid());
        if (envelope)
            printEnvelope(b, out);
    }
    std::fprintf(out, "\nBodies: %zu (%d solid, %d sheet, %d wire, %d none; %zu empty, %d of bad topology)\n",
                 bodies.size(), byKind[0], byKind[1], byKind[2], byKind[3], empty.size(), bad);
    total.print(out, true, true, true);
    if (!empty.empty()) {
        std::fprintf(out, "Empty bodies:");
        for (const std::string& text : empty)
            std::fprintf(out, " %s;", text.c_str());
        std::fprintf(out, "\n");
    }
}

} // namespace

void kiges_printBodyReport(const ZEMODynamicArray<iges_entityHandle>& roots, FILE* out)
{
    printBodies(roots, out, false);
}

void kiges_printBodyEnvelopeReport(const ZEMODynamicArray<iges_entityHandle>& roots, FILE* out)
{
    printBodies(roots, out, true);
}
