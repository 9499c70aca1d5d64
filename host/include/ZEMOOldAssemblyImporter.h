// The host's assembly import through the older assembly interface ("OldAssembly"): the
// representation through which the host writes its assemblies into a writing translator.
//
// A writing translator derives from ZEMODefaultOldAssemblyImporter and overrides the pure
// operations: the import of one part (the bodies of one part, built into the translator's
// document, handed back as body pointers), the creation of one assembly from placed parts and
// placed sub-assemblies, and adding a root assembly. The default importer's kept Import is the
// host's assembly driver (described where it is declared).
#pragma once

#include "Hb_ImportContext.h"
#include "ZEMOBRepExporter.h"
#include "ZEMODynamicArray.h"
#include "ZEMOGeom.h"
#include "ZEMORepresentation.h"

#include <string>

/// The four names the host gives a placed part or sub-assembly (instance, definition,
/// component and reference names); a translator may ignore them.
struct ZEMOAssemblyNames {
    std::string names[4];
};

class ZEMOOldAssemblyImporter : public ZEMOImportRepresentation {
public:
    explicit ZEMOOldAssemblyImporter(ZEMODocument& document) : ZEMOImportRepresentation(document, ZEMORepType_OldAssembly) {}
    const char* GetName() const override { return "ZEMOOldAssemblyImporter"; }

    /// The host's import of every assembly of `source` (an "OldAssembly" export representation).
    virtual ZEMIResult Import(ZEMOExportRepresentation* source, Hb_ImportContext* context) = 0;
    /// Builds the bodies of one part, offered by `source`, into the translator and appends a
    /// pointer per body made to `bodies`.
    virtual ZEMIResult ImportPart(ZEMODefaultBRepExporter* source, Hb_ImportContext* context,
                                  ZEMODynamicArray<void*>& bodies) = 0;
    /// The attributes of an assembly; translators may do nothing.
    virtual ZEMIResult ImportAssemblyAttributes(void* assembly) = 0;
    /// One assembly: part i (entry i of `partBodies`, the pointers ImportPart handed back) placed
    /// by entry i of `partMorphs`, sub-assembly k (a pointer CreateAssembly answered) by entry k
    /// of `subMorphs`. The two leading pointers are the host's source assembly and its parent
    /// (either may be null). Answers the translator's assembly pointer, null on failure.
    virtual void* CreateAssembly(void* source, void* parent, const ZEMODynamicArray<ZEMOMorph3D>& partMorphs,
                                 const ZEMODynamicArray<ZEMODynamicArray<void*>>& partBodies,
                                 const ZEMODynamicArray<ZEMOAssemblyNames>& partNames,
                                 const ZEMODynamicArray<ZEMOMorph3D>& subMorphs, const ZEMODynamicArray<void*>& subAssemblies,
                                 const ZEMODynamicArray<ZEMOAssemblyNames>& subNames) = 0;
    /// Adds a root assembly (a pointer CreateAssembly answered) to the translator's document.
    virtual ZEMIResult AddAssembly(void* assembly) = 0;
};

class ZEMODefaultOldAssemblyImporter : public ZEMOOldAssemblyImporter {
public:
    using ZEMOOldAssemblyImporter::ZEMOOldAssemblyImporter;
    const char* GetName() const override { return "ZEMODefaultOldAssemblyImporter"; }

    /// The host's assembly driver: every part body of every assembly of `source` is imported
    /// once (ImportPart on the source document's "BRep" exporter offering just that body), then
    /// every assembly is created from the innermost out, so that each sub-assembly exists before
    /// the assemblies that place it, and every assembly no other one places is added as a root.
    /// Without a context one is built for the call (this document, the source's, the identity).
    /// Answers 0, 0x1000001 without a source or its B-rep exporter, or the first failing part
    /// import (the other parts and the assemblies are still made).
    ZEMIResult Import(ZEMOExportRepresentation* source, Hb_ImportContext* context) override;
    virtual ZEMIResult Import(ZEMOExportRepresentation* source) { return Import(source, nullptr); }
    /// The import the host starts a write with; the base runs Import(source, no context).
    virtual ZEMIResult ImportWithWriteUnit(ZEMOExportRepresentation* source) { return Import(source, nullptr); }
    virtual ZEMIResult ProcessOptions() { return SetOptions(); }
    virtual ZEMIResult PostProcess() { return 0; }
    virtual ZEMIResult Scale(double) { return 0; }
    ZEMIResult ImportAssemblyAttributes(void*) override { return 0; }

    /// The assemblies the driver created and the part bodies it imported, in the order made;
    /// null outside the counts. The driver does not flatten assemblies.
    void* GetAssemblyAt(int i) const { return m_assemblies.ptr(i) ? m_assemblies[i] : nullptr; }
    int GetNumberOfAssemblies() const { return m_assemblies.Count(); }
    void* GetPartAt(int i) const { return m_parts.ptr(i) ? m_parts[i] : nullptr; }
    int GetNumberOfParts() const { return m_parts.Count(); }
    bool GetFlagToFlattenAssembly() const { return false; }

private:
    ZEMODynamicArray<void*> m_assemblies;
    ZEMODynamicArray<void*> m_parts;
};
