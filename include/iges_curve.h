// Base of the IGES curve entity classes: circular arc 100, composite curve 102, conic arc 104,
// copious data 106, line 110, parametric spline curve 112, rational B-spline curve 126 and
// offset curve 130.
//
// A curve is handled through these operations without knowing its type: its start and end
// points and parameters, setting them, copying and reversing. Points are given in the curve's
// own definition space (the entity's transformation is not applied; a caller that needs model
// coordinates combines get_xform() with the answer); parameters are in the curve's own
// parameterisation (0 to 1 where a class has none of its own).
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_entity.h"
#include "iges_genpoint.h"
#include "iges_xform_124.h"

#include <functional>
#include <optional>

class iges_curve;

/// Handle on any curve entity: the currency for curves between the entity classes, the curve
/// factory and the geometry tags.
class iges_curveHandle : public iges_handle<iges_curve> {
public:
    using iges_handle::iges_handle;
};

/// Abstract base of every curve entity class.
class iges_curve : public iges_entity {
public:
    /// Reads the directory entry of entry DE; the class's own reading constructor continues.
    iges_curve(int DE, iges_scan& scan) : iges_entity(DE, scan) {}
    /// Default directory entry, no transformation or colour definition; not valid.
    iges_curve() = default;
    /// Copies the directory entry and the flags; the copy shares the transformation and colour
    /// objects.
    iges_curve(const iges_curve& other) = default;
    ~iges_curve() override = default;

    /// Takes a transformation into the curve (composes it into the curve's own transformation
    /// or moves the curve's defining points, class by class).
    void apply(const iges_xform_124& transform) override = 0;
    /// Pushes the curve's own transformation into what it references.
    void apply() override = 0;
    /// A copy of the curve in an entity handle.
    iges_entityHandle copy() override = 0;

    /// The start point in the definition space.
    virtual iges_genpoint3 getStartPoint() const = 0;
    /// The end point in the definition space.
    virtual iges_genpoint3 getEndPoint() const = 0;
    virtual double getStartParam() const = 0;
    virtual double getEndParam() const = 0;
    /// Sets the start by parameter.
    virtual void setStartPoint(double parameter) = 0;
    /// Sets the start by point.
    virtual void setStartPoint(const iges_genpoint3& point) = 0;
    /// Sets the end by parameter.
    virtual void setEndPoint(double parameter) = 0;
    /// Sets the end by point.
    virtual void setEndPoint(const iges_genpoint3& point) = 0;
    /// A copy of the curve in a curve handle.
    virtual iges_curveHandle make_copy() const = 0;
    /// Reverses the direction of the curve.
    virtual void reverse() = 0;
    /// True for a curve given by a parameterisation of its own; false here.
    virtual bool isParametric() const { return false; }
};

/// One transformation taken into several curves at once. A composite hands its matrix to
/// every member, and members may share objects: the same curve listed twice or reached
/// through a nested composite, control points shared between curves, one transformation
/// object held by several curves. While a pass is open every such object is transformed once.
/// The curve classes open (or join) a pass in their apply; passes nest, the outermost one
/// decides. One translation runs at a time in a process.
class iges_curveApplyPass {
public:
    /// Opens a pass, or joins the one already open.
    iges_curveApplyPass();
    /// Closes the pass when this object opened it.
    ~iges_curveApplyPass();
    iges_curveApplyPass(const iges_curveApplyPass&) = delete;
    iges_curveApplyPass& operator=(const iges_curveApplyPass&) = delete;

    /// True the first time `object` is asked about in the open pass; false afterwards.
    bool firstVisit(const void* object);
};

/// The common composition of a curve: `transform` composed into the entity's own
/// transformation (iges_xform_124::apply without the scale), or, when it holds none, a new
/// copy of `transform` with scale 1 as its transformation. A transformation object shared by
/// several curves that take the same matrix in one pass (iges_curveApplyPass) is composed
/// once.
void iges_composeTransform(iges_entity& entity, const iges_xform_124& transform);

/// What the members or defining points of `owner` take when `owner` takes `transform` (M).
/// An entity's points in model space are M·T·p for its own transformation T. With no T of its
/// own the members take M itself. With one, M is composed into T (iges_composeTransform) and
/// the members take only M's scale, which the composed matrix does not carry: the answer is
/// empty when that scale is 1 and nothing is left for them, else the pure scaling. `composed`
/// tells which case it was.
std::optional<iges_xform_124> iges_memberTransform(iges_entity& owner,
                                                   const iges_xform_124& transform,
                                                   bool& composed);

/// The apply(transform) of an entity that holds a member list (iges_memberTransform decides
/// what the members take). A member listed twice, an object shared by members, or a cycle
/// back to `owner` moves once.
template <class H>
void iges_applyToMembers(const ZEMODynamicArray<H>& members, iges_entity& owner,
                         const iges_xform_124& transform)
{
    iges_curveApplyPass pass;
    // Marked so that a cycle back to the owner ends here.
    pass.firstVisit(&owner);
    bool composed = false;
    const std::optional<iges_xform_124> forMembers =
        iges_memberTransform(owner, transform, composed);
    if (!forMembers)
        return;
    for (int i = 0; i < members.Count(); ++i) {
        const H member = members[i];
        if (member.IsValid() && pass.firstVisit(member.get()))
            member->apply(*forMembers);
    }
}

/// The apply() of an entity that holds a member list: `owner` lets go of its own
/// transformation first (a member may hold the same object), `beforePush` (when given) sees
/// the released handle, then a copy of the matrix goes through owner.apply(matrix). Nothing
/// happens when `owner` holds no transformation.
void iges_pushDownTransform(
    iges_entity& owner,
    const std::function<void(const iges_xform_124Handle& released)>& beforePush = nullptr);
