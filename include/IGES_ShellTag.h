// The shell tag. For now it carries the process-wide maps through which the faces of one
// shell (and the edges of one sheet face or one wire) share edge and vertex tags.
//
// The maps are emptied (the edge map first, then both vertex maps) before each shell, sheet
// face and wire is built and when a body is made or released, so sharing never crosses those
// boundaries. They are built when the library is loaded; at unload the vertex map is emptied
// and destroyed, then the edge map. One translation runs at a time: there is no lock.
#pragma once

#include "IGES_EntityTag.h"
#include "IGES_SharingMaps.h"

/// A shell of the read-side B-rep.
class IGES_ShellTag : public IGES_EntityTag {
public:
    /// Edge tags by 504 edge-list entry.
    static IGES_edgelist_map edgeListMap;
    /// Vertex tags by position and by 502 vertex-list point.
    static IGES_VertexRefMap vertMap;

    /// Empties every sharing map, the edge map first.
    static void clearSharingMaps();
};
