// Services shared by the curve classes: the transformation pass, the composition of a
// matrix into a curve's own transformation, and the push-down into a member list.
#include "iges_curve.h"

#include "iges_xform_124.h"

#include <unordered_set>

namespace {

/// The objects transformed in the open pass, and how many pass objects are open.
struct PassState {
    std::unordered_set<const void*> visited;
    int depth = 0;
};

PassState& passState()
{
    static PassState state;
    return state;
}

} // namespace

iges_curveApplyPass::iges_curveApplyPass()
{
    ++passState().depth;
}

iges_curveApplyPass::~iges_curveApplyPass()
{
    PassState& state = passState();
    if (--state.depth == 0)
        state.visited.clear();
}

bool iges_curveApplyPass::firstVisit(const void* object)
{
    return passState().visited.insert(object).second;
}

void iges_composeTransform(iges_entity& entity, const iges_xform_124& transform)
{
    iges_curveApplyPass pass;
    const iges_xform_124Handle own = entity.get_xform();
    if (own.IsValid()) {
        if (pass.firstVisit(own.get()))
            own->apply(transform, false);
        return;
    }
    iges_xform_124Handle composed(new iges_xform_124(transform));
    composed->setScale(1.0);
    entity.setTransform(composed);
}

std::optional<iges_xform_124> iges_memberTransform(iges_entity& owner,
                                                   const iges_xform_124& transform,
                                                   bool& composed)
{
    composed = owner.get_xform().IsValid();
    if (!composed)
        return std::optional<iges_xform_124>(transform);
    iges_composeTransform(owner, transform);
    const double s = transform.getScale();
    if (s == 1.0)
        return std::nullopt;
    std::optional<iges_xform_124> scaling(std::in_place);
    scaling->setScale(s);
    return scaling;
}

void iges_pushDownTransform(
    iges_entity& owner, const std::function<void(const iges_xform_124Handle& released)>& beforePush)
{
    const iges_xform_124Handle own = owner.get_xform();
    if (!own.IsValid())
        return;
    const iges_xform_124 matrix(*own);
    owner.setTransform(iges_xform_124Handle());
    if (beforePush)
        beforePush(own);
    owner.apply(matrix);
}
