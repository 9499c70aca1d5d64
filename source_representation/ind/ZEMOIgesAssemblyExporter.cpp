/*
 * Presents an IGES document's assembly tree to a host through two exporters, an older one working
 * on bare pointers and a newer one working on ZEMOIdentifier values. Both hand out tags as void*
 * made from IGES_EntityTag* and turn them back with a checked cast, so a pointer of the wrong kind
 * gives null and not a misread object. In the newer exporter PreProcess() must run before the root
 * queries, because it fills m_rootInstances. From a root the host goes to its definition, then to
 * the components of that definition, and so on down to solids.
 */
#include "ZEMOIgesAssemblyExporter.h"

#include "IGES_AssemblyTag.h"
#include "IGES_BodyTag.h"
#include "IGES_DocumentTag.h"
#include "IGES_InstanceTag.h"
#include "IGES_OptionBridge.h"
#include "ZEMOConverter.h"
#include "ZEMOError.h"
#include "ZEMOIgesAttributeExporter.h"

#include <new>

namespace {

// Lies above the 0x1000000 limit that PreProcess() tests, so it counts as a failure there. The
// queries that return it early leave their output argument as the caller passed it, except
// GetNumberOfRootInstances(), which still writes its zero.
constexpr int kNotGiven = 0x1000001;

/// The host's pointer of a tag: its address as an IGES_EntityTag.
void* out(IGES_EntityTag* tag) { return tag; }

/// The tag of a host pointer when it is of class Tag; null otherwise.
template <class Tag>
Tag* in(void* pointer)
{
    // The static_cast must name the type that out() converted from, since a void* may be cast back
    // to that type alone. The dynamic_cast then moves to Tag and gives null when the object is
    // something else.
    return pointer ? dynamic_cast<Tag*>(static_cast<IGES_EntityTag*>(pointer)) : nullptr;
}

/// Appends the host pointers of `instances` to `to`.
void appendInstances(const ZEMODynamicArray<IGES_InstanceTagHandle>& instances, ZEMODynamicArray<void*>& to)
{
    for (int i = 0; i < instances.Count(); ++i)
        to.Add(out(instances[i].get()));
}

/// The morph of a host instance pointer; the identity for null or another kind.
ZEMOMorph3D placementOf(void* instance)
{
    const IGES_InstanceTag* tag = in<IGES_InstanceTag>(instance);
    return tag ? tag->getMorph() : ZEMOMorph3D();
}

} // namespace

// ---- Old interface ---------------------------------------------------------------------------

ZEMOIgesAssemblyExporter::ZEMOIgesAssemblyExporter(ZEMODocument& document)
    : ZEMOOldAssemblyExporter(document), m_document(static_cast<IGES_DocumentTag*>(&document))
{
}

ZEMOIgesAssemblyExporter::~ZEMOIgesAssemblyExporter()
{
    m_document = nullptr;
    ClearDocument();
}

ZEMIResult ZEMOIgesAssemblyExporter::SetOptions() { return applyReadOptions(this); }

ZEMIResult ZEMOIgesAssemblyExporter::PreProcess()
{
    return m_document ? m_document->preProcess() : ZEMIResult(kNotGiven);
}

ZEMIResult ZEMOIgesAssemblyExporter::AddDefaultOptions(ZEMOOptions* options) { return addDefaultReadOptions(options); }

ZEMIResult ZEMOIgesAssemblyExporter::GetAssemblies(ZEMODynamicArray<void*>& assemblies)
{
    // Without a document the call still succeeds and leaves the list as it was.
    if (!m_document)
        return 0;
    // The host receives raw pointers without ownership. The handles in this local array are gone
    // on return, so the tags must be kept alive elsewhere.
    const ZEMODynamicArray<IGES_AssemblyTagHandle> roots = m_document->GetAssemblies();
    for (int i = 0; i < roots.Count(); ++i)
        assemblies.Add(out(roots[i].get()));
    return 0;
}

ZEMIResult ZEMOIgesAssemblyExporter::GetDefinition(void* instance, void*& definition)
{
    const IGES_InstanceTag* tag = in<IGES_InstanceTag>(instance);
    // A null pointer or a tag of another kind yields a null definition together with a success
    // code, so callers must test the pointer and not the result.
    definition = tag ? out(tag->getDefinition().get()) : nullptr;
    return 0;
}

ZEMIResult ZEMOIgesAssemblyExporter::GetParts(void* instance, ZEMODynamicArray<void*>& parts)
{
    const IGES_InstanceTag* tag = in<IGES_InstanceTag>(instance);
    if (!tag)
        return 0;
    // Replaces the caller's list, unlike the two instance queries below, which append to it. The
    // new list has one entry, the instance's solid. When the pointer is no instance, the old
    // contents stay.
    ZEMODynamicArray<void*> fresh;
    fresh.Add(out(tag->getSolid().get()));
    parts = fresh;
    return 0;
}

ZEMIResult ZEMOIgesAssemblyExporter::GetSubAssemblyInstances(void* assembly, ZEMODynamicArray<void*>& instances)
{
    // Anything but an assembly adds nothing and is still a success. Entries already in the list
    // are kept, so a caller can gather several assemblies into one list.
    if (const IGES_AssemblyTag* tag = in<IGES_AssemblyTag>(assembly))
        appendInstances(tag->GetSubReferences(), instances);
    return 0;
}

ZEMIResult ZEMOIgesAssemblyExporter::GetPartInstances(void* assembly, ZEMODynamicArray<void*>& instances)
{
    if (const IGES_AssemblyTag* tag = in<IGES_AssemblyTag>(assembly))
        appendInstances(tag->GetPlacements(), instances);
    return 0;
}

ZEMIResult ZEMOIgesAssemblyExporter::GetPlacement(void* instance, ZEMOMorph3D& placement)
{
    placement = placementOf(instance);
    return 0;
}

ZEMIResult ZEMOIgesAssemblyExporter::GetInstancePlacement(void* instance, ZEMOMorph3D& placement)
{
    return GetPlacement(instance, placement);
}

// ---- New interface ---------------------------------------------------------------------------

ZEMOIgesAssemblyExportRepresentation::ZEMOIgesAssemblyExportRepresentation(ZEMODocument& document)
    : ZEMOAssemblyExporter(document),
      m_document(static_cast<IGES_DocumentTag*>(&document)),
      m_attributes(new (std::nothrow) ZEMOIgesAttributeExporter())
{
}

ZEMOIgesAssemblyExportRepresentation::~ZEMOIgesAssemblyExportRepresentation()
{
    // The raw pointers held in identifiers end their use here. The root instances were made by
    // PreProcess() for this exporter, so they are unhooked while their handles are still valid,
    // and the handles are dropped afterwards.
    m_document = nullptr;
    ClearDocument();
    delete m_attributes;
    for (int i = 0; i < m_rootInstances.Count(); ++i)
        if (m_rootInstances[i].IsValid())
            m_rootInstances[i]->unHook();
    m_rootInstances.Clear();
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::SetOptions() { return 0; }

ZEMIResult ZEMOIgesAssemblyExportRepresentation::AddDefaultOptions(ZEMOOptions*) { return 0; }

ZEMIResult ZEMOIgesAssemblyExportRepresentation::PreProcess()
{
    if (!m_document)
        return kNotGiven;
    // A failing code is reported but does not end the call: the roots are still collected and the
    // code goes back to the caller at the end.
    const ZEMIResult result = m_document->preProcess();
    if (result.code() >= 0x1000000)
        ZEMOError::Printf("PreProcess failed.");
    // The document reads once; its root instances are made once too.
    if (!m_rootInstances.IsEmpty())
        return result;
    const ZEMODynamicArray<IGES_AssemblyTagHandle> roots = m_document->GetAssemblies();
    // Wraps each root assembly in an instance, so that the host can start from instances at the
    // top level as it does below. The two empty handles mean that no 408 entity and no other
    // assembly goes with it. When there are no roots the list stays empty, and a later call tries
    // again.
    for (int i = 0; i < roots.Count(); ++i)
        m_rootInstances.Add(IGES_InstanceTag::makeWrite(roots[i], iges_subfiginst_408Handle(), IGES_AssemblyTagHandle()));
    return result;
}

IGES_InstanceTag* ZEMOIgesAssemblyExportRepresentation::instanceOf(const ZEMOIdentifier& id) const
{
    // The representation is compared first, so an identifier issued by another exporter is refused
    // before its object pointer is cast. The same guard stands in definitionOf() and assemblyOf().
    return id.GetRepresentation() == this ? in<IGES_InstanceTag>(id.GetObject()) : nullptr;
}

ZEMOIgesAssemblyComponentDefinition* ZEMOIgesAssemblyExportRepresentation::definitionOf(const ZEMOIdentifier& id) const
{
    // Accepts assemblies and bodies alike, whichever GetInstanceDefinition() put into the
    // identifier.
    return id.GetRepresentation() == this ? in<ZEMOIgesAssemblyComponentDefinition>(id.GetObject()) : nullptr;
}

IGES_AssemblyTag* ZEMOIgesAssemblyExportRepresentation::assemblyOf(const ZEMOIdentifier& id) const
{
    // Narrower than definitionOf(): a body gives null here, so asking a part for its components
    // answers kNotGiven.
    return id.GetRepresentation() == this ? in<IGES_AssemblyTag>(id.GetObject()) : nullptr;
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::GetNumberOfComponents(const ZEMOIdentifier& definition, int& count)
{
    const IGES_AssemblyTag* assembly = assemblyOf(definition);
    if (!assembly)
        return kNotGiven;
    count = assembly->GetNumberOfComponents();
    return 0;
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::GetNumberOfRootInstances(int& count)
{
    // The count is written even when it is zero, though the result is then kNotGiven.
    count = m_rootInstances.Count();
    return m_rootInstances.IsEmpty() ? kNotGiven : 0;
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::GetComponentAt(const ZEMOIdentifier& definition, int i,
                                                                ZEMOIdentifier& component)
{
    const IGES_AssemblyTag* assembly = assemblyOf(definition);
    if (!assembly)
        return kNotGiven;
    // Sets the object and the representation but not the type, so the identifier keeps the type it
    // came with. GetFirstRootInstance() builds a whole new identifier and sets the type as well.
    component.SetObject(out(assembly->GetComponentAt(i).get()));
    component.SetRepresentation(this);
    return 0;
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::GetRootInstanceAt(int i, ZEMOIdentifier& instance)
{
    // With two roots, indexes 0 and 1 are accepted, while -1 and 2 leave the identifier unchanged.
    if (i < 0 || i >= m_rootInstances.Count())
        return kNotGiven;
    instance.SetObject(out(m_rootInstances[i].get()));
    instance.SetRepresentation(this);
    return 0;
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::GetFirstRootInstance(ZEMOIdentifier& instance)
{
    if (m_rootInstances.IsEmpty())
        return kNotGiven;
    instance = ZEMOIdentifier(out(m_rootInstances[0].get()), ZEMOAssemblyInstanceType, this);
    return 0;
}

// There is no walk from one root to the next; further roots are reached by index through
// GetRootInstanceAt().
ZEMIResult ZEMOIgesAssemblyExportRepresentation::GetNextRootInstance(ZEMOIdentifier&) { return kNotGiven; }

ZEMIResult ZEMOIgesAssemblyExportRepresentation::GetInstanceName(const ZEMOIdentifier& instance, ZEMOString& name)
{
    IGES_InstanceTag* tag = instanceOf(instance);
    if (!tag)
        return kNotGiven;
    tag->GetName(name);
    return 0;
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::GetInstanceTransform(const ZEMOIdentifier& instance,
                                                                      ZEMOAssemblyComponentTransform& transform)
{
    const IGES_InstanceTag* tag = instanceOf(instance);
    if (!tag)
        return kNotGiven;
    const ZEMOMorph3D morph = tag->getMorph();
    // The nine matrix values are stored column by column, with the translation in the last three
    // places. Element (1, 2), for instance, goes to values[3 * 2 + 1], which is values[7].
    // Swapping the indexes would transpose the matrix and so reverse its rotation.
    double values[12];
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            values[3 * j + i] = morph.GetAffine().GetElement(i, j);
    values[9] = morph.GetTranslation().x();
    values[10] = morph.GetTranslation().y();
    values[11] = morph.GetTranslation().z();
    // The scale is handed over separately after the twelve values, and the result returned is that
    // of Set() alone.
    const ZEMIResult result = transform.Set(values);
    transform.SetScale(morph.scaleFactor());
    return result;
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::GetInstanceDefinition(const ZEMOIdentifier& instance,
                                                                       ZEMOIdentifier& definition)
{
    const IGES_InstanceTag* tag = instanceOf(instance);
    if (!tag)
        return kNotGiven;
    // A placement leads to a solid and any other instance to an assembly. Both are cast to
    // IGES_EntityTag* to give the conditional one type, which is also the type the lookup
    // functions expect behind the identifier's pointer.
    IGES_EntityTag* object = tag->isPlacement() ? static_cast<IGES_EntityTag*>(tag->getSolid().get())
                                                : static_cast<IGES_EntityTag*>(tag->getDefinition().get());
    if (!object)
        return kNotGiven;
    definition = ZEMOIdentifier(out(object), ZEMOAssemblyDefinitionType, this);
    return 0;
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::GetDefinitionName(const ZEMOIdentifier& definition, ZEMOString& name)
{
    return withDefinition(definition, [&](ZEMOIgesAssemblyComponentDefinition& tag) { tag.GetName(name); });
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::GetDefinitionDocument(const ZEMOIdentifier& definition,
                                                                       ZEMODocument*& document)
{
    ZEMOIgesAssemblyComponentDefinition* tag = definitionOf(definition);
    if (!tag)
        return kNotGiven;
    ZEMOConverter* converter = GetTranslationContext();
    ZEMODocumentFactory* factory = converter ? converter->GetDocumentFactory() : nullptr;
    ZEMODocument* made = nullptr;
    // With no converter or no factory, made stays null, and the call ends in success with a null
    // document.
    if (factory)
        factory->CreateDocument("Iges", converter, made, 0);
    auto* part = dynamic_cast<IGES_DocumentTag*>(made);
    if (made && !part) {
        // A factory registered under "Iges" that makes some other document: not ours to fill.
        factory->ReleaseDocument(made);
        made = nullptr;
    }
    if (part) {
        // The solid or assembly appended below still belongs to the source document, so the new
        // document must not release it when it goes.
        part->setBorrowsContent(true);
        Hb_Unit unit;
        // The unit is copied when the source document can state it; otherwise the new document
        // keeps the one it was created with.
        if (m_document && m_document->GetUnit(unit).code() == 0)
            part->SetUnit(unit);
        if (tag->IsAssembly())
            part->appendAssembly(IGES_AssemblyTagHandle(dynamic_cast<IGES_AssemblyTag*>(tag)));
        else
            part->appendSolid(IGES_BodyTagHandle(dynamic_cast<IGES_BodyTag*>(tag)));
    }
    document = made;
    return 0;
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::ReleaseDocument(ZEMODocument* document)
{
    // Counterpart of GetDefinitionDocument(). Without a factory, giving the document back means
    // lowering its reference count by one.
    if (ZEMODocumentFactory* factory = GetDocumentFactory())
        factory->ReleaseDocument(document);
    else if (document)
        document->LowerReference();
    return 0;
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::IsAssembly(const ZEMOIdentifier& definition, bool& isAssembly)
{
    return withDefinition(definition,
                          [&](ZEMOIgesAssemblyComponentDefinition& tag) { isAssembly = tag.IsAssembly(); });
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::GetAttributeExporter(ZEMOAttributeExporter*& exporter)
{
    // Ownership stays here: the destructor deletes the object, so the host must not keep the
    // pointer longer than this exporter. It can be null, because the constructor allocates without
    // throwing.
    exporter = m_attributes;
    return 0;
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::GetInstanceVisibility(const ZEMOIdentifier&, bool&)
{
    return kNotGiven;
}

// Shared frame of the definition queries: resolve the identifier, then run the action on the tag.
// Whatever the action's own calls return is dropped, so success means that the definition was
// found. The body stands in this source file, so a call from another one would not link.
template <class Action>
ZEMIResult ZEMOIgesAssemblyExportRepresentation::withDefinition(const ZEMOIdentifier& definition, Action action) const
{
    ZEMOIgesAssemblyComponentDefinition* tag = definitionOf(definition);
    if (!tag)
        return kNotGiven;
    action(*tag);
    return 0;
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::SetUserData(const ZEMOIdentifier& definition, void* data)
{
    return withDefinition(definition, [&](ZEMOIgesAssemblyComponentDefinition& tag) { tag.SetUserData(data); });
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::SetUserData(const ZEMOIdentifier& definition, int data)
{
    // Overload resolution picks between pointer and integer data: a literal 0 comes here, while
    // nullptr goes to the pointer version.
    return withDefinition(definition, [&](ZEMOIgesAssemblyComponentDefinition& tag) { tag.SetUserData(data); });
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::GetUserData(const ZEMOIdentifier& definition, void* data)
{
    return withDefinition(definition, [&](ZEMOIgesAssemblyComponentDefinition& tag) { tag.GetUserData(data); });
}

ZEMIResult ZEMOIgesAssemblyExportRepresentation::GetUserData(const ZEMOIdentifier& definition, int data)
{
    return withDefinition(definition, [&](ZEMOIgesAssemblyComponentDefinition& tag) { tag.GetUserData(data); });
}

const ZEMORepType& ZEMOIgesAssemblyExportRepresentation::GetRepresentationType() const
{
    return ZEMORepType_NewAssembly;
}
