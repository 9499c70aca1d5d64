#include "host_convert.h"

#include "IGES_Loader.h"
#include "ZEMOBRepExporter.h"
#include "ZEMOConverter.h"
#include "ZEMODocument.h"
#include "ZEMOFileHandle.h"
#include "ZEMOHostWriteDriver.h"

ZEMIResult kiges_hostConvert(const char* in, const char* out, const ZEMOOptions& user, kiges_ConvertReport& report)
{
    static const char* const kType = "Kiges";
    report = kiges_ConvertReport();
    ZEMODocumentFactory factory;
    factory.Register(kType, ZEMOIgesCreateReaderDocument, ZEMOIgesCreateWriterDocument);
    ZEMOConverter reading(&factory);
    ZEMODocument* reader = nullptr;
    if (factory.CreateDocument(kType, &reading, reader, ZEMODocumentFactory::Reader) != 0 || !reader)
        return 0x1000001;
    reading.SetInputDocument(reader);
    ZEMIResult answer = reader->SetSaveName(ZEMOFileHandle(ZEMOFilePath(in)), ZEMODocument::ModeRead);
    if (answer == 0) {
        ZEMOExportRepresentation* rep = nullptr;
        reader->GetExportRep(ZEMORepType_BRep, rep);
        const ZEMOReferenceHandle held(rep);
        auto* exporter = dynamic_cast<ZEMOBRepExporter*>(rep);
        if (!exporter) {
            answer = 0x1000001;
        } else {
            exporter->InitializeOptions();
            exporter->SetOptions();
            answer = exporter->PreProcess();
            report.read = answer == 0 || answer == 2;
            report.bodies = report.read ? exporter->NumberOfBodies() : 0;
        }
    }
    if (report.read)
        answer = ZEMOHostWrite(factory, kType, *reader, out, user);
    reading.SetInputDocument(nullptr);
    factory.ReleaseDocument(reader);
    return answer;
}
