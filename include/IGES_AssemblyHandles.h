// Handles of the assembly and instance tags.
//
// An instance holds its definition and its parent assembly; an assembly holds the instances
// that place its parts, its sub-assemblies and its own occurrences. Both handles are declared
// here over incomplete classes, so that each header can hold the other's handle.
#pragma once

#include "iges_entityHandle.h"

class IGES_AssemblyTag;
class IGES_InstanceTag;

/// Handle on an assembly tag.
class IGES_AssemblyTagHandle : public iges_handle<IGES_AssemblyTag> {
public:
    using iges_handle::iges_handle;
};

/// Handle on an instance tag.
class IGES_InstanceTagHandle : public iges_handle<IGES_InstanceTag> {
public:
    using iges_handle::iges_handle;
};
