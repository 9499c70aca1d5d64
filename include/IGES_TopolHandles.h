// Handles of the topology tags: shell, face, loop, coedge, edge and vertex.
//
// These tags refer to each other in both directions (a vertex to its incident edges, an edge
// to its vertices and first coedge, a coedge to its loop and neighbours), so their handles are
// declared together here, over incomplete classes, and every topology header includes this
// one instead of declaring its own handle. A handle over an incomplete class can be declared,
// copied, compared and destroyed; building one from a raw pointer and reaching the object
// need the class itself.
#pragma once

#include "iges_entityHandle.h"

class IGES_ShellTag;
class IGES_FaceTag;
class IGES_LoopTag;
class IGES_CoedgeTag;
class IGES_EdgeTag;
class IGES_VertexTag;

/// Handle on a shell tag.
class IGES_ShellTagHandle : public iges_handle<IGES_ShellTag> {
public:
    using iges_handle::iges_handle;
};

/// Handle on a face tag.
class IGES_FaceTagHandle : public iges_handle<IGES_FaceTag> {
public:
    using iges_handle::iges_handle;
};

/// Handle on a loop tag.
class IGES_LoopTagHandle : public iges_handle<IGES_LoopTag> {
public:
    using iges_handle::iges_handle;
};

/// Handle on a coedge tag.
class IGES_CoedgeTagHandle : public iges_handle<IGES_CoedgeTag> {
public:
    using iges_handle::iges_handle;
};

/// Handle on an edge tag.
class IGES_EdgeTagHandle : public iges_handle<IGES_EdgeTag> {
public:
    using iges_handle::iges_handle;
};

/// Handle on a vertex tag.
class IGES_VertexTagHandle : public iges_handle<IGES_VertexTag> {
public:
    using iges_handle::iges_handle;
};
