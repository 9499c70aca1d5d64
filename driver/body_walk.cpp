/*
 * Turns the root entities of a read into bodies, each paired with the entity it came from. A group
 * is opened one level and gives a body per accepted member, while another root gives a body if its
 * type is on the accepted list. The global read status is switched for the duration and put back
 * on both ways out.
 */
#include "body_walk.h"

#include "IGES_Def.h"
#include "IGES_EntityTypes.h"
#include "iges_associate_402.h"
#include "iges_entity.h"
#include "iges_options.h"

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
    // Validity is tested first because the later tests dereference the handle.
    if (!m.IsValid() || m->entity_id() == 402 || m->entity_id() == 408)
        return false;
    return !m->hidden() || iges_options::get_ir_read_HiddenEnt() != 0;
}

} // namespace

std::vector<kiges_Body> kiges_buildBodies(const ZEMODynamicArray<iges_entityHandle>& roots)
{
    // Saved so that a status set by the caller survives the call.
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
                    // Member types are not checked beforehand: a member that yields nothing shows
                    // up as an empty body and is dropped here.
                    const IGES_BodyTagHandle body(new IGES_BodyTag(member));
                    if (!body->isEmpty())
                        bodies.push_back({body, member});
                }
            } else if (bodyTakes(root->entity_id())) {
                bodies.push_back({IGES_BodyTagHandle(new IGES_BodyTag(root)), root});
            }
        }
    } catch (...) {
        // The status is global, so leaving it at reading after an exception would affect later
        // code.
        IGES_Def::current_status = status;
        throw;
    }
    IGES_Def::current_status = status;
    return bodies;
}
