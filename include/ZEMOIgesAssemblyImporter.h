// The "OldAssembly" representation of a writer document: the host hands its assemblies to it.
// Each part's bodies are built in a part document of their own through the B-rep importer and
// kept here; each assembly is built by the writer document (createAssembly) and kept here too.
//
// Answers: 0 success; 0x1000001 a missing exporter, context or document; 0x1000002 an import
// with write unit without an exporter; 0x100000b writer options without a representation.
#pragma once

#include "IGES_AssemblyHandles.h"
#include "IGES_BodyTag.h"
#include "ZEMOOldAssemblyImporter.h"

class IGES_DocumentTag;

class ZEMOIgesAssemblyImporter : public ZEMODefaultOldAssemblyImporter {
public:
    /// `document` is the writer IGES_DocumentTag; it is not owned.
    explicit ZEMOIgesAssemblyImporter(ZEMODocument& document);
    /// Forgets the document and releases the part bodies and the assemblies.
    ~ZEMOIgesAssemblyImporter() override;
    const char* GetName() const override { return "ZEMOIgesAssemblyImporter"; }

    ZEMIResult SetOptions() override;
    ZEMIResult PreProcessSourceOptions(ZEMOExportRepresentation* source) override;
    ZEMIResult ImportWithWriteUnit(ZEMOExportRepresentation* source) override;
    /// The part's bodies built in a new part document (in the context's first document's unit)
    /// through its "BRep" importer, over a context of the part document and the given context's
    /// second document, scaled from the part unit to the source unit when both are known. The
    /// bodies are kept here and appended to `bodies` when that import answered 0. Without a
    /// context nothing is imported.
    ZEMIResult ImportPart(ZEMODefaultBRepExporter* source, Hb_ImportContext* context,
                          ZEMODynamicArray<void*>& bodies) override;
    /// The writer document's createAssembly with the identity for the assembly itself; the
    /// two leading pointers and the names are not used. Null without a document.
    void* CreateAssembly(void* source, void* parent, const ZEMODynamicArray<ZEMOMorph3D>& partMorphs,
                         const ZEMODynamicArray<ZEMODynamicArray<void*>>& partBodies,
                         const ZEMODynamicArray<ZEMOAssemblyNames>& partNames,
                         const ZEMODynamicArray<ZEMOMorph3D>& subMorphs, const ZEMODynamicArray<void*>& subAssemblies,
                         const ZEMODynamicArray<ZEMOAssemblyNames>& subNames) override;
    /// 0x1000001 without a document; otherwise the document's AddAssembly, and 0.
    ZEMIResult AddAssembly(void* assembly) override;

private:
    IGES_DocumentTag* m_document;
    ZEMODynamicArray<IGES_BodyTagHandle> m_partBodies;
    ZEMODynamicArray<IGES_AssemblyTagHandle> m_assemblies;
};
