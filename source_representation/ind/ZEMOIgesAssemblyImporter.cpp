/*
 * Writes a host's assembly structure into an IGES document, working from the parts upwards.
 * ImportPart() converts one part into bodies through a temporary document, and CreateAssembly()
 * joins such bodies and finished subassemblies into a new assembly, which AddAssembly() can pass
 * to the document. Results travel as void*, while m_partBodies and m_assemblies hold handles that
 * keep the objects alive between these calls.
 */
#include "ZEMOIgesAssemblyImporter.h"

#include "IGES_AssemblyTag.h"
#include "IGES_DocumentTag.h"
#include "IGES_OptionBridge.h"
#include "ZEMOIgesBRepImporter.h"

ZEMOIgesAssemblyImporter::ZEMOIgesAssemblyImporter(ZEMODocument& document)
    : ZEMODefaultOldAssemblyImporter(document), m_document(dynamic_cast<IGES_DocumentTag*>(&document))
{
}

ZEMOIgesAssemblyImporter::~ZEMOIgesAssemblyImporter()
{
    // Releases the handles behind the pointers given out by ImportPart() and CreateAssembly().
    // Those pointers stay usable after this only if something else holds the objects.
    m_document = nullptr;
    ClearDocument();
    m_assemblies.Clear();
    m_partBodies.Clear();
}

ZEMIResult ZEMOIgesAssemblyImporter::SetOptions() { return applyWriteOptions(this); }

ZEMIResult ZEMOIgesAssemblyImporter::PreProcessSourceOptions(ZEMOExportRepresentation* source)
{
    return applyPreprocessOptions(source);
}

ZEMIResult ZEMOIgesAssemblyImporter::ImportWithWriteUnit(ZEMOExportRepresentation* source)
{
    if (!source)
        return 0x1000002;
    // The unit string is set before the import starts. A null source has already been turned away,
    // so the document is untouched in that case.
    if (m_document)
        m_document->SetUnitString();
    return Import(source, nullptr);
}

ZEMIResult ZEMOIgesAssemblyImporter::ImportPart(ZEMODefaultBRepExporter* source, Hb_ImportContext* context,
                                                ZEMODynamicArray<void*>& bodies)
{
    // The part document lives for this part only. It borrows the process-wide assembly maps:
    // going, it must not release the assemblies the source and this write still walk.
    auto* part = new IGES_DocumentTag();
    // Owns the temporary document, so every return below releases it.
    const ZEMOReferenceHandle holdPart(part);
    part->setBorrowsContent(true);
    part->SetNativeDocumentCaptive(false);
    Hb_Unit unit;
    if (context && context->GetFirstDocument() && context->GetFirstDocument()->GetUnit(unit) == 0)
        part->SetUnit(unit);

    ZEMORepType type = ZEMORepType_BRep;
    ZEMOImportRepresentation* rep = nullptr;
    ZEMIResult answer = part->GetGridalImportRep(type, rep);
    const ZEMOReferenceHandle holdRep(rep);
    auto* importer = dynamic_cast<ZEMOIgesBRepImporter*>(rep);
    if (!importer || !context)
        return answer;

    // Carries the source's lengths into the part's unit. If mapTo() gives 25.4, the scale is 1 /
    // 25.4, about 0.0394. When either unit is unknown, no scale is applied.
    ZEMOMorph3D morph;
    Hb_Unit partUnit;
    Hb_Unit sourceUnit;
    ZEMODocument* second = context->GetSecondDocument();
    if (part->GetUnit(partUnit) == 0 && second && second->GetUnit(sourceUnit) == 0)
        morph.Scale(1.0 / partUnit.mapTo(sourceUnit));
    Hb_ImportContext partContext(part, second, morph);
    answer = importer->Import(source, &partContext);
    if (answer == 0) {
        for (int i = 0; i < part->GetNumberOfSolids(); ++i) {
            auto* body = static_cast<IGES_BodyTag*>(part->GetSolidAt(i));
            // This handle lets the body outlive the temporary document. The pointer put into
            // bodies is made from an IGES_BodyTag*, and CreateAssembly() casts it back to that
            // same type.
            m_partBodies.Add(IGES_BodyTagHandle(body));
            bodies.Add(body);
        }
    }
    return answer;
}

void* ZEMOIgesAssemblyImporter::CreateAssembly(void*, void*, const ZEMODynamicArray<ZEMOMorph3D>& partMorphs,
                                               const ZEMODynamicArray<ZEMODynamicArray<void*>>& partBodies,
                                               const ZEMODynamicArray<ZEMOAssemblyNames>&,
                                               const ZEMODynamicArray<ZEMOMorph3D>& subMorphs,
                                               const ZEMODynamicArray<void*>& subAssemblies,
                                               const ZEMODynamicArray<ZEMOAssemblyNames>&)
{
    if (!m_document)
        return nullptr;
    // Turns the pointers back into handles with order and nesting kept. A part without bodies
    // keeps its empty entry, so later parts do not shift against their morphs.
    ZEMODynamicArray<ZEMODynamicArray<IGES_BodyTagHandle>> bodies;
    for (int i = 0; i < partBodies.Count(); ++i) {
        ZEMODynamicArray<IGES_BodyTagHandle> part;
        for (int k = 0; k < partBodies[i].Count(); ++k)
            part.Add(IGES_BodyTagHandle(static_cast<IGES_BodyTag*>(partBodies[i][k])));
        bodies.Add(part);
    }
    ZEMODynamicArray<IGES_AssemblyTagHandle> subs;
    for (int k = 0; k < subAssemblies.Count(); ++k)
        subs.Add(IGES_AssemblyTagHandle(static_cast<IGES_AssemblyTag*>(subAssemblies[k])));
    const IGES_AssemblyTagHandle assembly = m_document->createAssembly(ZEMOMorph3D(), partMorphs, bodies, subMorphs, subs);
    // Without this handle, the returned pointer would depend on the document alone to keep the
    // assembly alive.
    m_assemblies.Add(assembly);
    return assembly.get();
}

ZEMIResult ZEMOIgesAssemblyImporter::AddAssembly(void* assembly)
{
    if (!m_document)
        return 0x1000001;
    m_document->AddAssembly(assembly);
    return 0;
}
