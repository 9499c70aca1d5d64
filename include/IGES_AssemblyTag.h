// The assembly tag: one subfigure definition 308 placed by instances 408, as the host's
// assembly interfaces see it.
//
// The geometry members of the definition become bodies placed once each in the assembly
// (placements: instances that hold a body, with this tag as parent); its member 408s become
// sub-assembly instances (subReferences: instances that hold another assembly, with this tag
// as parent); the instances that place this assembly are its occurrences (instances).
//
// Building from a 308 (make), members in order by type:
//   - 408: an instance of the 408 (IGES_InstanceTag::makeRead) taken as a sub-reference when it
//     got a definition, dropped otherwise;
//   - 402: the group's own transformation is pushed into its members, then its 408 members are
//     taken as above, 402 members skipped, and every other member taken as a geometry member
//     whose body is left unnamed;
//   - 514 of form 2 (an open shell) with faces: one body of its faces (each with the shell's
//     orientation flag as its sense), placed once;
//   - a face type (IGES_isFaceType: the surfaces, 143 and 144): all of them in one
//     definition go into one body, named after the definition and placed once;
//   - any other type: a body of its own, named after the definition and placed once, even when
//     the body stays empty.
// A definition without members, or an empty handle, gives an empty tag.
//
// Cycles: instances and assemblies hold each other; unHook breaks the links of this tag and
// of its instances, release does so for the whole tree below the tag.
//
// Virtual operations: those of ZEMOIgesAssemblyComponentDefinition; getType answers the
// assembly kind.
#pragma once

#include "IGES_AssemblyHandles.h"
#include "Iges_BodyRepresentations.h"
#include "ZEMODynamicArray.h"
#include "ZEMOGeom.h"
#include "ZEMOIgesAssemblyComponentDefinition.h"
#include "iges_subfigdef_308.h"

class IGES_AssemblyTag : public ZEMOIgesAssemblyComponentDefinition {
public:
    /// No definition, no placements, sub-references or occurrences, empty name: the root
    /// assembly of a read.
    IGES_AssemblyTag();
    /// The tag of `definition`, held by the answered handle while its members are built (see
    /// the header comment); `occurrence`, when not empty, is recorded among the occurrences.
    /// The host's abort passes on.
    static IGES_AssemblyTagHandle make(iges_subfigdef_308Handle definition, IGES_InstanceTagHandle occurrence);
    IGES_AssemblyTag(const IGES_AssemblyTag&) = default;
    IGES_AssemblyTag& operator=(const IGES_AssemblyTag&) = delete;
    /// unHook, then the arrays and the definition go.
    ~IGES_AssemblyTag() override;

    /// ASSEMBLY_TYPE.
    TypeEnm getType() const override;

    iges_subfigdef_308Handle getSubFigDef() const { return m_definition; }
    /// True when the tag places a body or a sub-assembly.
    bool is_Valid() const { return !m_placements.IsEmpty() || !m_subReferences.IsEmpty(); }
    /// Placements plus sub-references.
    int GetNumberOfComponents() const { return m_placements.Count() + m_subReferences.Count(); }
    /// Placements first, then sub-references, counted from 0; an empty handle for any other i.
    IGES_InstanceTagHandle GetComponentAt(int i) const;
    ZEMODynamicArray<IGES_InstanceTagHandle> GetPlacements() const { return m_placements; }
    ZEMODynamicArray<IGES_InstanceTagHandle> GetSubReferences() const { return m_subReferences; }
    ZEMODynamicArray<IGES_InstanceTagHandle> GetInstances() const { return m_instances; }
    /// True when `inst` is one of the sub-references (the same object).
    bool find(const IGES_InstanceTagHandle& inst) const;
    bool find(const IGES_InstanceTag* inst) const;
    /// True when no occurrence has a parent (also without occurrences).
    bool isRoot() const;
    /// The definition's own transformation as a morph; the identity without one.
    ZEMOMorph3D getMorph() const;
    /// The 408 of every occurrence, in order (empty handles for occurrences without one).
    ZEMODynamicArray<iges_entityHandle> getEnt() const;

    /// Records `inst` as an occurrence unless it is empty or recorded already.
    void addInstance(const IGES_InstanceTagHandle& inst);
    /// Places this assembly once more at the identity: a new 408 on the definition with no
    /// translation and scale 1, and an instance of it at the root, recorded as an occurrence.
    /// Nothing without a definition.
    void addInstance();
    /// Takes `inst` (not empty) as a sub-reference unless there already, and makes this tag
    /// its parent.
    void addSubReferences(const IGES_InstanceTagHandle& inst);
    /// Places `m` after the morph of every placement and sub-reference; nothing for the
    /// identity.
    void apply(const ZEMOMorph3D& m);
    /// A unit change of the tree below this tag: every body below is moved by `m` once,
    /// however often it is placed; with `instancesToo`, every instance below takes the unit
    /// (IGES_InstanceTag::applyUnit). Nothing for the identity.
    void applyUnit(const ZEMOMorph3D& m, bool instancesToo);
    /// Appends every body placed below this tag to `out` once.
    void fetchReferredBodies(ZEMODynamicArray<IGES_BodyTagHandle>& out) const;
    /// Appends every assembly below this tag (not this one) to `out` once.
    void fetchReferredCmpnts(ZEMODynamicArray<IGES_AssemblyTagHandle>& out) const;

    // ---- Assemblies around a read and a write ------------------------------------------------

    /// The root assemblies of a read, from IGES_DocumentTag::aMap: the read's root assembly,
    /// or, when the option ReadAssemblyOptimise is on, the file comes from sending system 6
    /// or 7 and the root holds exactly one instance, that instance's definition with the
    /// instance's morph applied (the instance leaves the root and has no parent). Each
    /// assembly of the answer is taken once and has its part assemblies dissolved
    /// (removePartAssembliesForRead).
    static ZEMODynamicArray<IGES_AssemblyTagHandle> prepareRootAssembliesAfterIgesRead();
    /// Dissolves every assembly below this one that places bodies only (no sub-references)
    /// into the parents of its occurrences: each parent places the bodies itself, by the
    /// occurrence's morph after the body's own placement, its 308 lists the bodies' entities
    /// in place of the occurrence's 408, and the occurrence leaves its sub-references; the
    /// dissolved assembly is unhooked (also when some occurrence had no parent). This tag is
    /// never dissolved.
    void removePartAssembliesForRead();
    /// Before a write: each assembly of `roots` without an occurrence gets one
    /// (addInstance()); those that have one are left, so a second call adds nothing.
    static void prepareRootAssembliesForIgesWrite(ZEMODynamicArray<IGES_AssemblyTagHandle> roots);
    /// The write-side dissolving: every assembly below this one with no sub-references and
    /// exactly one occurrence that has a parent moves its placements into that parent (the
    /// occurrence's morph applied to the bodies), the parent's 308 lists the bodies' entities
    /// in place of the occurrence's 408, and the assembly is unhooked.
    void removePartAssembliesForIgesWrite();

    /// Drops the definition and unhooks every placement, occurrence and sub-reference; the
    /// arrays keep their handles.
    void unHook();
    /// Unhooks every assembly below this tag, then this one, so that dropping the handles of
    /// the tree frees it.
    void release();

private:
    /// Builds the members of `definition` into this tag, which a handle already holds.
    void build(const iges_subfigdef_308Handle& definition);
    /// One member of the definition or of a group in it. Surface bodies collect in
    /// `groupBody`; `named` gives new bodies the tag's name.
    void takeMember(const iges_entityHandle& member, IGES_BodyTagHandle& groupBody, bool named);
    /// A sub-reference from the member 408 `inst` when its definition gives an assembly.
    void takeInstance(const iges_entityHandle& inst);
    /// A new placement of `body` by `morph`, with this tag as parent.
    void place(const IGES_BodyTagHandle& body, const ZEMOMorph3D& morph = ZEMOMorph3D());
    /// Takes `inst` out of the sub-references and, when this tag has a 308, its 408 out of
    /// the 308's members.
    void dropSubReference(const IGES_InstanceTagHandle& inst);
    /// Appends the entities of `body` to the 308's members; nothing without a 308.
    void listBodyEntities(const IGES_BodyTagHandle& body);

    iges_subfigdef_308Handle m_definition;
    ZEMODynamicArray<IGES_InstanceTagHandle> m_placements;
    ZEMODynamicArray<IGES_InstanceTagHandle> m_subReferences;
    ZEMODynamicArray<IGES_InstanceTagHandle> m_instances;
};
