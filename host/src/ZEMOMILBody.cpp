/*
 * Sorts bodies into kinds by asking the exporter about them, and remembers each kind in a
 * process-wide table. GetBodyAt classifies and records a body as it is fetched; until a body is
 * recorded, ZEMOMILBodyGetType answers unknown for it.
 */
#include "ZEMOMILBody.h"

#include "ZEMOBRepExporter.h"

#include <unordered_map>

namespace {

std::unordered_map<std::int32_t, int>& table()
{
    static std::unordered_map<std::int32_t, int> types;
    return types;
}

} // namespace

int ZEMOMILBodyGetType(std::int32_t tag)
{
    const auto found = table().find(tag);
    return found == table().end() ? ZEMOMILBodyUnknown : found->second;
}

std::int32_t ZEMOMILBodyTag(const void* body)
{
    // Only the low 32 bits of the address go into the tag, so on a 64-bit platform it cannot be
    // turned back into a pointer.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(body)));
}

int ZEMOMILBodyClassify(ZEMOBRepExporter& exporter, void* body)
{
    if (!body)
        return ZEMOMILBodyUnknown;
    if (exporter.IsSolidBody(body)) {
        const int edges = exporter.NumberOfEdgesOfBody(body);
        // In an ordinary closed solid two faces meet at each edge, which gives two coedges. A
        // single edge with another count, such as 4 where two blocks touch, makes the body
        // general; a solid without edges stays solid.
        for (int i = 0; i < edges; ++i)
            if (exporter.NumberOfCoedgesOfEdge(exporter.EdgeOfBodyAt(body, i)) != 2)
                return ZEMOMILBodyGeneral;
        return ZEMOMILBodySolid;
    }
    if (exporter.IsSheetBody(body))
        return ZEMOMILBodySheet;
    if (exporter.IsPointBody(body))
        return ZEMOMILBodyPoints;
    if (exporter.IsWireBody(body))
        return ZEMOMILBodyWire;
    return ZEMOMILBodyUnknown;
}

void ZEMOMILBodySetType(const void* body, int type)
{
    if (body)
        table()[ZEMOMILBodyTag(body)] = type;
}

void ZEMOMILBodyClear() { table().clear(); }

void* ZEMOBRepExporter::GetBodyAt(int i)
{
    void* body = BodyAt(i);
    // Each fetch classifies again and replaces the stored kind; a null body is not recorded.
    ZEMOMILBodySetType(body, ZEMOMILBodyClassify(*this, body));
    return body;
}
