// The instance tag: one occurrence in an assembly, either a body placed directly in a
// definition (a part placement) or an assembly placed inside another one or at the root (a
// sub-assembly instance, made from a 408).
//
// Placement. The morph maps a point of the placed body or definition into the parent's space.
// A 408 with translation t408, scale S and a transformation (R, t124, s) of its own places p at
// t124 + s R (t408 + S p): the 408's own placement first, then its 124. Without a 124 the morph
// is p -> t408 + S p.
//
// Sharing. The assembly tag of a 308 is made once and shared through
// IGES_DocumentTag::assemMap: every read instance of the 308 finds it there and is recorded
// among its occurrences. A 308 that reaches itself through its instances (a program can build
// one) gives an empty definition where it is met again, with one line on the engine's log sink.
//
// Virtual operations: those of IGES_EntityTag, unchanged.
#pragma once

#include "IGES_AssemblyHandles.h"
#include "IGES_EntityTag.h"
#include "Iges_BodyRepresentations.h"
#include "ZEMIResult.h"
#include "ZEMOGeom.h"
#include "Hb_String.h"
#include "iges_subfiginst_408.h"

class IGES_InstanceTag : public IGES_EntityTag {
public:
    /// A part placement of `body` in `parent` by `morph`; no definition and no 408.
    IGES_InstanceTag(IGES_BodyTagHandle body, IGES_AssemblyTagHandle parent, ZEMOMorph3D morph);
    /// The read form: an instance of the 408 `inst` under `parent`. Its definition is the
    /// shared assembly tag of the 408's 308 (see Sharing), which records the instance as an
    /// occurrence; when there is none, the instance has neither definition nor parent and
    /// callers drop it. The morph is the 408's placement (see Placement).
    static IGES_InstanceTagHandle makeRead(iges_subfiginst_408Handle inst, IGES_AssemblyTagHandle parent);
    /// The write form: an instance of `definition` by the 408 `inst` under `parent`, with the
    /// 408's placement as morph (identity without a 408), recorded among the definition's
    /// occurrences.
    static IGES_InstanceTagHandle makeWrite(IGES_AssemblyTagHandle definition, iges_subfiginst_408Handle inst,
                                            IGES_AssemblyTagHandle parent);
    IGES_InstanceTag(const IGES_InstanceTag&) = default;
    IGES_InstanceTag& operator=(const IGES_InstanceTag&) = delete;
    ~IGES_InstanceTag() override;

    IGES_BodyTagHandle getSolid() const { return m_body; }
    IGES_AssemblyTagHandle getDefinition() const { return m_definition; }
    iges_subfiginst_408Handle getSubFigInst() const { return m_subfigureInstance; }
    IGES_AssemblyTagHandle getParent() const { return m_parent; }
    ZEMOMorph3D getMorph() const { return m_morph; }
    bool isPlacement() const { return m_body.IsValid(); }
    bool isRoot() const { return !m_parent.IsValid(); }

    /// Makes `p` the parent and answers true, unless the current parent already lists this
    /// instance among its sub-references: then the parent stays and the answer is false.
    bool setParent(IGES_AssemblyTagHandle p);
    /// The label of the display attributes of the tag's entity, answering 0; 0x1000001 and
    /// `name` unchanged without attributes (always, since the tag has no entity).
    ZEMIResult GetName(ZEMOString& name);
    /// The host base's name of the reference count (kept visible beside the label).
    using ZEMOReferenceCount::GetName;
    /// Places `m` after the instance: the morph becomes m * morph, translation and scale
    /// included. A 408 takes m's scale as a unit change (iges_subfiginst_408::applyUnit).
    void apply(const ZEMOMorph3D& m);
    /// A unit change of scale f: the morph's translation is multiplied by f, its linear part
    /// and its scale factor stay. A 408 takes the unit as in apply.
    void applyUnit(const ZEMOMorph3D& unit);
    /// Hands the 408's colour (number, or colour definition for colour 9) to the definition's
    /// 308 and spreads it to the 308's members; nothing for colour 0 or without both.
    void transmitColortoDefnition();
    /// Empties the body, definition, 408 and parent handles; the morph stays.
    void unHook();

protected:
    /// All handles empty, identity morph.
    IGES_InstanceTag() = default;
    /// The shared assembly tag of `def` (see Sharing), with this instance (held by `self`)
    /// recorded as an occurrence; empty for an empty definition, one without members, one
    /// that builds no component, one being built already, or a failure while building (the
    /// host's abort passes on).
    static IGES_AssemblyTagHandle get_new_IGES_AssemblyTag(iges_subfigdef_308Handle def,
                                                           const IGES_InstanceTagHandle& self);

private:
    /// The 408's placement followed by its own transformation.
    static ZEMOMorph3D placementOf(const iges_subfiginst_408Handle& inst);

    IGES_BodyTagHandle m_body;
    IGES_AssemblyTagHandle m_definition;
    iges_subfiginst_408Handle m_subfigureInstance;
    ZEMOMorph3D m_morph;
    IGES_AssemblyTagHandle m_parent;
};
