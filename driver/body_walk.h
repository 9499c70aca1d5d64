// The bodies a read makes of its roots.
//
// One body per root that a body takes (a solid 186, a face entity 108, 114, 118, 120, 122, 128,
// 140, 143, 144 or 510, a shell 514 (a sheet of its faces), a curve 100, 102, 104, 106, 110,
// 112, 126, 130, a curve on a surface 142, a point 116), and for a root group 402 one body per
// member: members that are groups or instances 408 and (unless the hidden-entity read option is
// set) hidden members are not taken, and a member whose body comes out empty is dropped. A
// physically dependent member is taken: the group reader keeps one only when nothing else
// reads it. A root whose body comes out empty is kept.
#pragma once

#include "IGES_BodyTag.h"
#include "ZEMODynamicArray.h"
#include "iges_entityHandle.h"

#include <vector>

/// One body and the entity it was made from.
struct kiges_Body {
    IGES_BodyTagHandle body;
    iges_entityHandle source;
};

/// The bodies of `roots` (see the header comment), built as a read builds them (the read status
/// set meanwhile). Dropping them frees everything below them.
std::vector<kiges_Body> kiges_buildBodies(const ZEMODynamicArray<iges_entityHandle>& roots);
