// The "OldAssembly" and "NewAssembly" representations of a reader document: the host walks
// the assemblies of a read through them. Both answer from the assembly and instance tags and
// keep no structure of their own.
//
// Pointers and identifiers. Every object handed out (an instance, an assembly or a body) is
// the address of its tag converted to IGES_EntityTag*, as the "BRep" representation hands
// out bodies, so a part can be walked there. Objects taken back are checked by their class:
// a pointer or identifier object of another kind is refused like a null one, and the new
// interface refuses identifiers made by another representation. The tags' owners keep them
// alive; handing out a pointer adds no reference.
//
// Root instances (new interface). Pre-process makes one instance at the root for each root
// assembly of the document, once: a later pre-process leaves them as they are.
//
// Documents of definitions (new interface). A definition's document is a new "Iges" document
// of the translation context's factory that holds the definition (an assembly among its
// assemblies, a body among its bodies) with this document's unit. It only borrows the
// definition: releasing it leaves this document's tree whole.
#pragma once

#include "IGES_AssemblyHandles.h"
#include "ZEMOAssemblyExporter.h"

class IGES_AssemblyTag;
class IGES_DocumentTag;
class IGES_InstanceTag;
class ZEMOIgesAssemblyComponentDefinition;
class ZEMOIgesAttributeExporter;

/// The older interface over a reader IGES_DocumentTag (not owned).
class ZEMOIgesAssemblyExporter : public ZEMOOldAssemblyExporter {
public:
    explicit ZEMOIgesAssemblyExporter(ZEMODocument& document);
    ~ZEMOIgesAssemblyExporter() override;
    const char* GetName() const override { return "ZEMOIgesAssemblyExporter"; }

    /// The reader options of the host into the option document and the masks; 0.
    ZEMIResult SetOptions() override;
    /// The document's read (only the first time); its result.
    ZEMIResult PreProcess() override;
    /// The translator's default reader options added to `options`; 0.
    ZEMIResult AddDefaultOptions(ZEMOOptions* options) override;

    /// Appends every root assembly of the document, in order; 0 (nothing without a document).
    ZEMIResult GetAssemblies(ZEMODynamicArray<void*>& assemblies) override;
    /// The assembly the instance places; null for a null instance or a part instance. 0.
    ZEMIResult GetDefinition(void* instance, void*& definition) override;
    /// `parts` becomes a new array of one entry: the body the instance places, null when it
    /// places a sub-assembly; nothing for a null instance. 0.
    ZEMIResult GetParts(void* instance, ZEMODynamicArray<void*>& parts) override;
    /// Appends the assembly's sub-assembly instances, in order; 0.
    ZEMIResult GetSubAssemblyInstances(void* assembly, ZEMODynamicArray<void*>& instances) override;
    /// Appends the assembly's part instances, in order; 0.
    ZEMIResult GetPartInstances(void* assembly, ZEMODynamicArray<void*>& instances) override;
    /// The instance's morph; the identity for a null instance. 0.
    ZEMIResult GetPlacement(void* instance, ZEMOMorph3D& placement) override;
    ZEMIResult GetInstancePlacement(void* instance, ZEMOMorph3D& placement) override;

private:
    IGES_DocumentTag* m_document;
};

/// The newer interface over a reader IGES_DocumentTag (not owned). Unless said otherwise a
/// query answers 0 once it has its object and 0x1000001 without one.
class ZEMOIgesAssemblyExportRepresentation : public ZEMOAssemblyExporter {
public:
    explicit ZEMOIgesAssemblyExportRepresentation(ZEMODocument& document);
    /// Unhooks the root instances and deletes the attribute exporter.
    ~ZEMOIgesAssemblyExportRepresentation() override;
    const char* GetName() const override { return "ZEMOIgesAssemblyExportRepresentation"; }

    /// Do nothing; 0.
    ZEMIResult SetOptions() override;
    ZEMIResult AddDefaultOptions(ZEMOOptions* options) override;
    /// The document's read; a failure (a code of 0x1000000 or above; 2, nothing to
    /// translate, is none) is reported as "PreProcess failed." and the root
    /// instances of whatever assemblies exist are made all the same (once, see the header
    /// comment). Answers the read's result; 0x1000001 without a document.
    ZEMIResult PreProcess() override;

    /// Components (placements, then sub-assembly instances) of an assembly definition.
    ZEMIResult GetNumberOfComponents(const ZEMOIdentifier& definition, int& count) override;
    /// 0x1000001 when there are no root instances.
    ZEMIResult GetNumberOfRootInstances(int& count) override;
    /// Component i of an assembly definition becomes the object of `component` (null past
    /// the end), this representation its representation.
    ZEMIResult GetComponentAt(const ZEMOIdentifier& definition, int i, ZEMOIdentifier& component) override;
    /// Root instance i (0 to count - 1) into `instance`, as GetComponentAt does.
    ZEMIResult GetRootInstanceAt(int i, ZEMOIdentifier& instance) override;
    /// A new identifier of root instance 0 (ZEMOAssemblyInstanceType).
    ZEMIResult GetFirstRootInstance(ZEMOIdentifier& instance) override;
    /// Not supported: 0x1000001.
    ZEMIResult GetNextRootInstance(ZEMOIdentifier& instance) override;
    /// The instance's label into `name` (unchanged when it has none); 0 for an instance.
    ZEMIResult GetInstanceName(const ZEMOIdentifier& instance, ZEMOString& name) override;
    /// The instance's morph as twelve numbers and its scale; Set's result.
    ZEMIResult GetInstanceTransform(const ZEMOIdentifier& instance, ZEMOAssemblyComponentTransform& transform) override;
    /// A new identifier (ZEMOAssemblyDefinitionType) of the body a part instance places, or
    /// of the assembly a sub-assembly instance places.
    ZEMIResult GetInstanceDefinition(const ZEMOIdentifier& instance, ZEMOIdentifier& definition) override;
    ZEMIResult GetDefinitionName(const ZEMOIdentifier& definition, ZEMOString& name) override;
    /// See the header comment; null and 0 when no document could be made (no factory among
    /// them), 0x1000001 for a definition identifier without an object.
    ZEMIResult GetDefinitionDocument(const ZEMOIdentifier& definition, ZEMODocument*& document) override;
    /// The factory's release of `document`; 0.
    ZEMIResult ReleaseDocument(ZEMODocument* document) override;
    ZEMIResult IsAssembly(const ZEMOIdentifier& definition, bool& isAssembly) override;
    /// The owned attribute exporter; 0.
    ZEMIResult GetAttributeExporter(ZEMOAttributeExporter*& exporter) override;
    /// Not supported: 0x1000001.
    ZEMIResult GetInstanceVisibility(const ZEMOIdentifier& instance, bool& visible) override;
    ZEMIResult SetUserData(const ZEMOIdentifier& definition, void* data) override;
    /// The low 32 bits of the definition's user-data word.
    ZEMIResult SetUserData(const ZEMOIdentifier& definition, int data) override;
    /// The definition's user data go into this operation's own copy of `data`: the caller
    /// receives nothing. 0 for a definition.
    ZEMIResult GetUserData(const ZEMOIdentifier& definition, void* data) override;
    ZEMIResult GetUserData(const ZEMOIdentifier& definition, int data) override;
    /// "NewAssembly".
    const ZEMORepType& GetRepresentationType() const override;

    /// The root instances (after pre-process).
    const ZEMODynamicArray<IGES_InstanceTagHandle>& getRootInstances() const { return m_rootInstances; }

private:
    /// The instance of `id`: null unless made here and of an instance tag.
    IGES_InstanceTag* instanceOf(const ZEMOIdentifier& id) const;
    /// The definition (assembly or body tag) of `id`: null unless made here and of one.
    ZEMOIgesAssemblyComponentDefinition* definitionOf(const ZEMOIdentifier& id) const;
    /// Runs `action` on the definition of `id`: 0, or 0x1000001 without one.
    template <class Action>
    ZEMIResult withDefinition(const ZEMOIdentifier& id, Action action) const;
    /// The assembly of `id`: null unless made here and of an assembly tag.
    IGES_AssemblyTag* assemblyOf(const ZEMOIdentifier& id) const;

    IGES_DocumentTag* m_document;
    ZEMODynamicArray<IGES_InstanceTagHandle> m_rootInstances;
    ZEMOIgesAttributeExporter* m_attributes;
};
