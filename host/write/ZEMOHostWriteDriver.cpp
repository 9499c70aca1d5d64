/*
 * Copies an open reader document into a new writer document by pairing an import representation of
 * the writer with the matching export representation of the reader. Bodies go first, then
 * assemblies, and the file is finished and saved only if both answer 0. The local converter links
 * the two documents for the length of the call.
 */
#include "ZEMOHostWriteDriver.h"

#include "ZEMOAssemblyExporter.h"
#include "ZEMOBRepImporter.h"
#include "ZEMOOldAssemblyImporter.h"
#include "ZEMOConverter.h"
#include "ZEMODocument.h"
#include "ZEMOFileHandle.h"
#include "ZEMOReferenceCount.h"

namespace {

/// Holds a representation the host asked for (its count starts at 0) until the end of a scope.
class Held {
public:
    explicit Held(ZEMORepresentation* rep) : m_handle(rep) {}
    bool valid() const { return m_handle.IsValid(); }

private:
    ZEMOReferenceHandle m_handle;
};

/// Step 2 and 3 for the B-rep representation.
ZEMIResult importBodies(ZEMODocument& writer, ZEMODocument& reader, const ZEMOOptions& userOptions)
{
    ZEMOImportRepresentation* importRep = nullptr;
    writer.GetImportRep(ZEMORepType_BRep, importRep);
    // Held at once, before any test, so that each return below lets the representation go.
    const Held heldImport(importRep);
    ZEMOExportRepresentation* exportRep = nullptr;
    reader.GetExportRep(ZEMORepType_BRep, exportRep);
    const Held heldExport(exportRep);
    auto* importer = dynamic_cast<ZEMODefaultBRepImporter*>(importRep);
    auto* exporter = dynamic_cast<ZEMODefaultBRepExporter*>(exportRep);
    // A dynamic_cast of a null pointer gives null, so this one test covers both a representation
    // that was not delivered and one of another class.
    if (!importer || !exporter)
        return 0x1000001;
    importer->SetUserOptions(userOptions);
    importer->SetOptions();
    importer->PreProcessSourceOptions(exporter);
    const ZEMIResult read = exporter->PreProcess();
    // Answers 0 and 2 both go on to the import; any other is passed up and ends the write.
    if (read != 0 && read != 2)
        return read;
    return importer->ImportWithWriteUnit(exporter);
}

/// Step 4: the assemblies through "OldAssembly", when the reader offers any.
ZEMIResult importAssemblies(ZEMODocument& writer, ZEMODocument& reader, const ZEMOOptions& userOptions)
{
    ZEMOExportRepresentation* exportRep = nullptr;
    reader.GetExportRep(ZEMORepType_OldAssembly, exportRep);
    const Held heldExport(exportRep);
    auto* exporter = dynamic_cast<ZEMOOldAssemblyExporter*>(exportRep);
    ZEMODynamicArray<void*> roots;
    // With no assemblies to take, the answer is 0, so that a document holding only bodies is still
    // finished and saved.
    if (!exporter || exporter->GetAssemblies(roots) != 0 || roots.Count() == 0)
        return 0;
    ZEMOImportRepresentation* importRep = nullptr;
    writer.GetImportRep(ZEMORepType_OldAssembly, importRep);
    const Held heldImport(importRep);
    auto* importer = dynamic_cast<ZEMODefaultOldAssemblyImporter*>(importRep);
    if (!importer)
        return 0x1000001;
    importer->SetUserOptions(userOptions);
    importer->SetOptions();
    importer->PreProcessSourceOptions(exporter);
    return importer->ImportWithWriteUnit(exporter);
}

} // namespace

ZEMIResult ZEMOHostWrite(ZEMODocumentFactory& factory, const char* type, ZEMODocument& reader, const char* path,
                         const ZEMOOptions& userOptions)
{
    ZEMOConverter converter(&factory);
    converter.SetInputDocument(&reader);
    ZEMODocument* writer = nullptr;
    if (factory.CreateDocument(type, &converter, writer, ZEMODocumentFactory::Writer) != 0 || !writer)
        return 0x1000001;
    converter.SetOutputDocument(writer);
    // From here each step runs only while answer is 0, which keeps the first failure. If
    // importBodies answers 0x1000001, for example, the assemblies, PostProcess and Save are
    // skipped, but the clean-up below still runs.
    ZEMIResult answer = writer->SetSaveName(ZEMOFileHandle(ZEMOFilePath(path)), ZEMODocument::ModeWrite);
    if (answer == 0)
        answer = importBodies(*writer, reader, userOptions);
    if (answer == 0)
        answer = importAssemblies(*writer, reader, userOptions);
    if (answer == 0)
        answer = writer->PostProcess();
    if (answer == 0)
        answer = writer->Save();
    // The converter outlives the writer, being destroyed at the end of the function, so it must
    // let go of the writer before the release. The reader is only detached, as it belongs to the
    // caller.
    converter.SetOutputDocument(nullptr);
    converter.SetInputDocument(nullptr);
    factory.ReleaseDocument(writer);
    return answer;
}
