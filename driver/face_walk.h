// The faces a host builds after a read, and a report of them.
//
// Faces are made from the entities a sheet or a solid takes them from: every trimmed surface
// 144, bounded surface 143 and bare surface (108, 114, 118, 120, 122, 128, 140) that is a root
// or a member of a root group 402, and every B-rep face 510, whether a root or reached through
// a shell 514 or solid 186 that is a root or a member of a root group. The vertex and edge sharing maps are emptied before each face,
// as a sheet empties them before each of its faces, so every face stands on its own.
#pragma once

#include "IGES_TopolHandles.h"
#include "ZEMODynamicArray.h"
#include "iges_entityHandle.h"

#include <cstdio>
#include <vector>

/// The face entities of `roots`, in the order first met, each once.
std::vector<iges_entityHandle> kiges_faceEntities(const ZEMODynamicArray<iges_entityHandle>& roots);

/// The face of `entity`, built as a read builds it (the read status set meanwhile), with the
/// sharing maps emptied first.
IGES_FaceTagHandle kiges_buildFace(const iges_entityHandle& entity);

/// Builds the face of each entity of `roots` (kiges_faceEntities) and prints on `out`, per face,
/// its type, DE number and validity, its loops with their coedges, edges and vertices, and then
/// the totals and the invalid faces by DE number. Each face is unhooked once reported.
void kiges_printFaceReport(const ZEMODynamicArray<iges_entityHandle>& roots, FILE* out);
