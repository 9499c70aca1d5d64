// The host's body-type query: what kind of modeller body an untyped body pointer stands for.
//
// The stand-in keeps a table from a body's 32-bit tag (the low 32 bits of its pointer) to its
// type. The B-rep exporter fills it for every body it hands out (ZEMOBRepExporter::GetBodyAt),
// deciding the type from its rows once:
//   1 a solid every edge of which has exactly two coedges (a closed manifold solid),
//   4 a general body: a solid with an edge used by one coedge or by more than two (an open or
//     non-manifold shell), which a writer sends out as faces rather than as a solid,
//   2 a sheet, 3 a wire without isolated points, 5 a body with isolated points,
//   0 a body of none of these kinds, and any tag never handed out.
// Two bodies whose pointers share their low 32 bits share one entry (the last one handed out
// wins); the host asks by tag only, as the real query does.
#pragma once

#include <cstdint>

class ZEMOBRepExporter;

enum ZEMOMILBodyType : int {
    ZEMOMILBodyUnknown = 0,
    ZEMOMILBodySolid = 1,
    ZEMOMILBodySheet = 2,
    ZEMOMILBodyWire = 3,
    ZEMOMILBodyGeneral = 4,
    ZEMOMILBodyPoints = 5
};

/// The type recorded for `tag`; 0 for a tag never recorded.
int ZEMOMILBodyGetType(std::int32_t tag);
/// The 32-bit tag of a body pointer: its low 32 bits.
std::int32_t ZEMOMILBodyTag(const void* body);
/// The type of `body` decided from `exporter`'s rows (see above); 0 for a null body.
int ZEMOMILBodyClassify(ZEMOBRepExporter& exporter, void* body);
/// Records `type` for `body`'s tag (a null body is ignored).
void ZEMOMILBodySetType(const void* body, int type);
/// Forgets every recorded type.
void ZEMOMILBodyClear();
