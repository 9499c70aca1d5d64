/*
 * Turns a subfigure definition into a tree of tags and folds that tree flatter around a read or a
 * write. An assembly keeps three lists of instance tags: placements of its own bodies, references
 * to assemblies below it, and the occurrences of itself. make() fills the first two through
 * build(), takeMember() and takeInstance(); the tree walks then go from a reference to its
 * definition and on down. The folding methods change the tags and the subfigure's entity list
 * together. Instances point back at their assembly, so unHook() or release() has to cut those
 * links.
 */
#include "IGES_AssemblyTag.h"

#include "Hb_ErrMgr.h"
#include "IGES_BodyTag.h"
#include "IGES_Def.h"
#include "IGES_DocumentTag.h"
#include "IGES_EntityTypes.h"
#include "IGES_FaceTag.h"
#include "IGES_InstanceTag.h"
#include "IGES_OptionDoc.h"
#include "iges_associate_402.h"
#include "iges_face_510.h"
#include "iges_morph.h"
#include "iges_shell_514.h"
#include "iges_subfiginst_408.h"

namespace {

/// Appends `item` to `list` unless the same object is there already.
template <class Handle>
void addOnce(ZEMODynamicArray<Handle>& list, const Handle& item)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list[i] == item)
            return;
    list.Add(item);
}

} // namespace

IGES_AssemblyTag::IGES_AssemblyTag() = default;

IGES_AssemblyTagHandle IGES_AssemblyTag::make(iges_subfigdef_308Handle definition, IGES_InstanceTagHandle occurrence)
{
    IGES_AssemblyTagHandle tag(new IGES_AssemblyTag());
    // Without a usable definition the caller still gets a valid handle, but to a bare tag: no
    // definition, no name, and the occurrence is not recorded.
    if (!definition.IsValid() || definition->count() < 1)
        return tag;
    try {
        tag->build(definition);
    } catch (...) {
        // The instances built so far point back at the tag; let it go whole.
        tag->unHook();
        throw;
    }
    tag->addInstance(occurrence);
    return tag;
}

IGES_AssemblyTag::~IGES_AssemblyTag()
{
    unHook();
}

IGES_EntityTag::TypeEnm IGES_AssemblyTag::getType() const
{
    return ASSEMBLY_TYPE;
}

void IGES_AssemblyTag::build(const iges_subfigdef_308Handle& definition)
{
    Hb_ErrMgr::checkAbort();
    m_definition = definition;
    SetName(ZEMOString::fromUtf8(definition->get_name()));
    // One body collects the face-type members of the whole definition, whether they sit in a group
    // or not. Members face, instance, face, and a group of two faces give a single placement whose
    // body took four faces.
    IGES_BodyTagHandle groupBody;
    for (int i = 0; i < definition->count(); ++i) {
        iges_entityHandle member = definition->get_entity(i);
        if (!member.IsValid())
            continue;
        if (member->entity_id() != 402) {
            takeMember(member, groupBody, true);
            continue;
        }
        auto* group = dynamic_cast<iges_associate_402*>(member.get());
        if (!group)
            continue;
        group->apply();
        for (int j = 0; j < group->count(); ++j) {
            iges_entityHandle inner = group->get_entity(j);
            if (inner.IsValid() && inner->entity_id() != 402)
                takeMember(inner, groupBody, false);
        }
    }
}

void IGES_AssemblyTag::takeMember(const iges_entityHandle& member, IGES_BodyTagHandle& groupBody, bool named)
{
    // A body gets the assembly's own name, not the member's. Group members come with `named`
    // false, so a body started by one of them stays without a name.
    ZEMOString name;
    if (named)
        GetName(name);
    const int type = member->entity_id();
    if (type == 408) {
        takeInstance(member);
        return;
    }
    // This shell form is taken apart into a body of its own, separate from groupBody; other forms
    // of 514 fall through to the body constructor below. A shell with no faces leaves no
    // placement.
    if (type == 514 && member->form() == 2) {
        auto* shell = dynamic_cast<iges_shell_514*>(member.get());
        if (!shell || !shell->is_Valid() || shell->no_of_faces() < 1)
            return;
        IGES_BodyTagHandle body(new IGES_BodyTag());
        for (int k = 0; k < shell->no_of_faces(); ++k) {
            iges_entityHandle face(shell->get_face(k).get());
            if (!face.IsValid())
                continue;
            body->addFace(IGES_FaceTag::make(face, shell->get_orientation_flag(k) != 0), face);
        }
        place(body);
        return;
    }
    // The shared body was placed when its first face came, so later faces only join it. Placing it
    // again would make the same faces appear twice.
    if (IGES_isFaceType(type) && groupBody.IsValid()) {
        groupBody->addEnt(member);
        return;
    }
    IGES_BodyTagHandle body(new IGES_BodyTag(member));
    if (named)
        body->SetName(name);
    if (IGES_isFaceType(type))
        groupBody = body;
    place(body);
}

void IGES_AssemblyTag::takeInstance(const iges_entityHandle& inst)
{
    iges_subfiginst_408Handle instance(dynamic_cast<iges_subfiginst_408*>(inst.get()));
    if (!instance.IsValid())
        return;
    // The parent is left empty at first; addSubReferences() sets it once the instance is known to
    // have a definition. One without a definition is unhooked and not listed.
    IGES_InstanceTagHandle tag = IGES_InstanceTag::makeRead(instance, IGES_AssemblyTagHandle());
    if (tag->getDefinition().IsValid())
        addSubReferences(tag);
    else
        tag->unHook();
}

void IGES_AssemblyTag::place(const IGES_BodyTagHandle& body, const ZEMOMorph3D& morph)
{
    m_placements.Add(IGES_InstanceTagHandle(new IGES_InstanceTag(body, IGES_AssemblyTagHandle(this), morph)));
}

IGES_InstanceTagHandle IGES_AssemblyTag::GetComponentAt(int i) const
{
    if (i >= 0 && i < m_placements.Count())
        return m_placements[i];
    // Placements come first, then sub references. With 3 placements and 2 sub references, index 4
    // gives j = 1, the second sub reference, and index 5 gives an empty handle. The test on i is
    // repeated because a negative i makes j negative too.
    const int j = i - m_placements.Count();
    if (i >= 0 && j < m_subReferences.Count())
        return m_subReferences[j];
    return IGES_InstanceTagHandle();
}

bool IGES_AssemblyTag::find(const IGES_InstanceTagHandle& inst) const
{
    return find(inst.get());
}

bool IGES_AssemblyTag::find(const IGES_InstanceTag* inst) const
{
    for (int i = 0; i < m_subReferences.Count(); ++i)
        if (m_subReferences[i].get() == inst)
            return true;
    return false;
}

// An assembly with no recorded occurrence counts as a root; otherwise one valid occurrence that is
// not at the root is enough to deny it.
bool IGES_AssemblyTag::isRoot() const
{
    for (int i = 0; i < m_instances.Count(); ++i)
        if (m_instances[i].IsValid() && !m_instances[i]->isRoot())
            return false;
    return true;
}

ZEMOMorph3D IGES_AssemblyTag::getMorph() const
{
    ZEMOMorph3D morph;
    if (!m_definition.IsValid() || !getMorphFromEntity(m_definition.get(), morph))
        return ZEMOMorph3D();
    return morph;
}

ZEMODynamicArray<iges_entityHandle> IGES_AssemblyTag::getEnt() const
{
    ZEMODynamicArray<iges_entityHandle> out;
    // An empty handle stands in for an invalid instance, so positions in the result match
    // positions in m_instances.
    for (int i = 0; i < m_instances.Count(); ++i)
        out.Add(m_instances[i].IsValid() ? iges_entityHandle(m_instances[i]->getSubFigInst().get()) : iges_entityHandle());
    return out;
}

void IGES_AssemblyTag::addInstance(const IGES_InstanceTagHandle& inst)
{
    if (inst.IsValid())
        addOnce(m_instances, inst);
}

void IGES_AssemblyTag::addInstance()
{
    if (!m_definition.IsValid())
        return;
    iges_subfiginst_408Handle inst(new iges_subfiginst_408(m_definition, 0.0, 0.0, 0.0, 1.0));
    IGES_InstanceTag::makeWrite(IGES_AssemblyTagHandle(this), inst, IGES_AssemblyTagHandle());
}

void IGES_AssemblyTag::addSubReferences(const IGES_InstanceTagHandle& inst)
{
    if (!inst.IsValid())
        return;
    addOnce(m_subReferences, inst);
    inst->setParent(IGES_AssemblyTagHandle(this));
}

void IGES_AssemblyTag::apply(const ZEMOMorph3D& m)
{
    if (m.isIdentity())
        return;
    for (int i = 0; i < m_placements.Count(); ++i)
        m_placements[i]->apply(m);
    for (int i = 0; i < m_subReferences.Count(); ++i)
        m_subReferences[i]->apply(m);
}

void IGES_AssemblyTag::applyUnit(const ZEMOMorph3D& m, bool instancesToo)
{
    if (m.isIdentity())
        return;
    ZEMODynamicArray<IGES_BodyTagHandle> bodies;
    // A body placed several times comes back once from this list; going placement by placement
    // would apply the morph to it repeatedly. The list can hold an empty handle, from a placement
    // without a body, hence the test below.
    fetchReferredBodies(bodies);
    for (int i = 0; i < bodies.Count(); ++i)
        if (bodies[i].IsValid())
            bodies[i]->apply(m);
    if (!instancesToo)
        return;
    ZEMODynamicArray<IGES_AssemblyTagHandle> tree;
    fetchReferredCmpnts(tree);
    // The walk lists this assembly only when a cycle leads back to it, so it is added here, and
    // addOnce() keeps it from being handled twice.
    addOnce(tree, IGES_AssemblyTagHandle(this));
    for (int a = 0; a < tree.Count(); ++a) {
        const IGES_AssemblyTag& assembly = *tree[a];
        for (int i = 0; i < assembly.m_subReferences.Count(); ++i)
            assembly.m_subReferences[i]->applyUnit(m);
        for (int i = 0; i < assembly.m_placements.Count(); ++i)
            assembly.m_placements[i]->applyUnit(m);
    }
}

void IGES_AssemblyTag::fetchReferredBodies(ZEMODynamicArray<IGES_BodyTagHandle>& out) const
{
    // The bodies of this tag, then those of every assembly below it, each assembly walked once.
    ZEMODynamicArray<IGES_AssemblyTagHandle> tree;
    fetchReferredCmpnts(tree);
    const IGES_AssemblyTag* self = this;
    // Index -1 stands for this assembly, which goes first. `out` is not cleared: bodies already in
    // it stay and are not repeated.
    for (int a = -1; a < tree.Count(); ++a) {
        const IGES_AssemblyTag* assembly = a < 0 ? self : tree[a].get();
        if (a >= 0 && assembly == self)
            continue;
        for (int i = 0; i < assembly->m_placements.Count(); ++i)
            if (assembly->m_placements[i].IsValid())
                addOnce(out, assembly->m_placements[i]->getSolid());
    }
}

void IGES_AssemblyTag::fetchReferredCmpnts(ZEMODynamicArray<IGES_AssemblyTagHandle>& out) const
{
    for (int i = 0; i < m_subReferences.Count(); ++i) {
        if (!m_subReferences[i].IsValid())
            continue;
        IGES_AssemblyTagHandle definition = m_subReferences[i]->getDefinition();
        if (!definition.IsValid())
            continue;
        bool known = false;
        for (int k = 0; k < out.Count() && !known; ++k)
            known = out[k] == definition;
        if (known)
            continue;
        // `out` is also the record of what was visited, so a definition is entered before its own
        // references are followed; otherwise a cycle would never end. If A refers to B twice and
        // then to C, and B refers to C, the result is B, C.
        out.Add(definition);
        definition->fetchReferredCmpnts(out);
    }
}

void IGES_AssemblyTag::unHook()
{
    // The lists keep their entries, so a tag unhooked by release() calls unHook() on the same
    // instances again when it is destroyed: that call has to stand being repeated.
    m_definition = iges_subfigdef_308Handle();
    for (auto* list : {&m_placements, &m_instances, &m_subReferences})
        for (int i = 0; i < list->Count(); ++i)
            if ((*list)[i].IsValid())
                (*list)[i]->unHook();
}

void IGES_AssemblyTag::release()
{
    // The tree is collected first, because the walk goes through the definitions that the
    // instances hold, and unhooking may cut them.
    ZEMODynamicArray<IGES_AssemblyTagHandle> tree;
    fetchReferredCmpnts(tree);
    for (int i = 0; i < tree.Count(); ++i)
        tree[i]->unHook();
    unHook();
}

// ---- Assemblies around a read and a write --------------------------------------------------------

ZEMODynamicArray<IGES_AssemblyTagHandle> IGES_AssemblyTag::prepareRootAssembliesAfterIgesRead()
{
    bool optimise = false;
    IGES_OptionDoc::getReadAssemblyOptimise(optimise);
    optimise = optimise && (IGES_Def::sending_system_id == IGES_Def::SENDING_NORVEL_ORMA ||
                            IGES_Def::sending_system_id == IGES_Def::SENDING_NORVEL_KR);
    ZEMODynamicArray<IGES_AssemblyTagHandle> roots;
    for (auto& entry : IGES_DocumentTag::aMap) {
        const IGES_AssemblyTagHandle assembly = entry.value;
        if (!assembly.IsValid())
            continue;
        // With optimising on, an assembly with exactly one sub reference gives way to that
        // reference's definition, which takes over the instance's morph. addOnce() matters here,
        // as the same definition may also be reached through another entry of the map.
        if (optimise && assembly->m_subReferences.Count() == 1) {
            const IGES_InstanceTagHandle inst = assembly->m_subReferences[0];
            const IGES_AssemblyTagHandle definition = inst->getDefinition();
            if (!definition.IsValid())
                continue;
            if (!inst->getMorph().isIdentity())
                definition->apply(inst->getMorph());
            assembly->m_subReferences.RemoveAt(0);
            inst->setParent(IGES_AssemblyTagHandle());
            addOnce(roots, definition);
        } else {
            addOnce(roots, assembly);
        }
    }
    for (int i = 0; i < roots.Count(); ++i)
        roots[i]->removePartAssembliesForRead();
    return roots;
}

// `inst` must not be a reference into m_subReferences: it is used after the removal, when that
// slot may hold another instance. The subfigure's entity is removed even when the tag was not in
// the list.
void IGES_AssemblyTag::dropSubReference(const IGES_InstanceTagHandle& inst)
{
    for (int i = 0; i < m_subReferences.Count(); ++i) {
        if (m_subReferences[i] == inst) {
            m_subReferences.RemoveAt(i);
            break;
        }
    }
    if (m_definition.IsValid() && inst->getSubFigInst().IsValid())
        m_definition->removeEntity(iges_entityHandle(inst->getSubFigInst().get()));
}

void IGES_AssemblyTag::listBodyEntities(const IGES_BodyTagHandle& body)
{
    if (!m_definition.IsValid() || !body.IsValid())
        return;
    const ZEMODynamicArray<iges_entityHandle> entities = body->getEnt();
    for (int i = 0; i < entities.Count(); ++i)
        m_definition->addEntity(entities[i]);
}

void IGES_AssemblyTag::removePartAssembliesForRead()
{
    ZEMODynamicArray<IGES_AssemblyTagHandle> below;
    fetchReferredCmpnts(below);
    for (int a = 0; a < below.Count(); ++a) {
        const IGES_AssemblyTagHandle part = below[a];
        // The test is made when an assembly's turn comes. With this assembly holding A and A
        // holding part P, the order is A, P: A still has a reference and stays, then P is folded
        // into A.
        if (part.get() == this || !part->m_subReferences.IsEmpty())
            continue;
        const ZEMODynamicArray<IGES_InstanceTagHandle> occurrences = part->m_instances;
        for (int k = 0; k < occurrences.Count(); ++k) {
            const IGES_InstanceTagHandle inst = occurrences[k];
            const IGES_AssemblyTagHandle parent = inst.IsValid() ? inst->getParent() : IGES_AssemblyTagHandle();
            if (!parent.IsValid())
                continue;
            for (int q = 0; q < part->m_placements.Count(); ++q) {
                const IGES_InstanceTagHandle& placement = part->m_placements[q];
                const IGES_BodyTagHandle body = placement->getSolid();
                // The body is shared, not moved: a part with 2 placements and 3 occurrences that
                // have parents adds 6 placements of the same 2 bodies. The occurrence's morph goes
                // on the left of the product.
                parent->place(body, inst->getMorph() * placement->getMorph());
                parent->listBodyEntities(body);
            }
            parent->dropSubReference(inst);
        }
        part->unHook();
    }
}

void IGES_AssemblyTag::prepareRootAssembliesForIgesWrite(ZEMODynamicArray<IGES_AssemblyTagHandle> roots)
{
    for (int i = 0; i < roots.Count(); ++i)
        if (roots[i].IsValid() && roots[i]->m_instances.IsEmpty())
            roots[i]->addInstance();
}

void IGES_AssemblyTag::removePartAssembliesForIgesWrite()
{
    ZEMODynamicArray<IGES_AssemblyTagHandle> below;
    fetchReferredCmpnts(below);
    for (int a = 0; a < below.Count(); ++a) {
        const IGES_AssemblyTagHandle part = below[a];
        // Exactly one occurrence is required because its morph goes into the body itself below;
        // with a second occurrence, the shared body would change for both.
        if (part.get() == this || !part->m_subReferences.IsEmpty() || part->m_instances.Count() != 1)
            continue;
        const IGES_InstanceTagHandle inst = part->m_instances[0];
        const IGES_AssemblyTagHandle parent = inst.IsValid() ? inst->getParent() : IGES_AssemblyTagHandle();
        if (!parent.IsValid())
            continue;
        const ZEMOMorph3D morph = inst->getMorph();
        for (int q = 0; q < part->m_placements.Count(); ++q) {
            const IGES_InstanceTagHandle placement = part->m_placements[q];
            const IGES_BodyTagHandle body = placement->getSolid();
            if (!morph.isIdentity() && body.IsValid())
                body->apply(morph);
            placement->setParent(parent);
            parent->m_placements.Add(placement);
            parent->listBodyEntities(body);
        }
        // The placements now belong to the parent. They are taken out of the part before it is
        // unhooked, or unHook() would reach them too.
        part->m_placements.Clear();
        parent->dropSubReference(inst);
        part->unHook();
    }
}
