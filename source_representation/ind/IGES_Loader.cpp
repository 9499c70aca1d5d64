/*
 * Creates IGES documents for reading or writing and starts or stops the IGES engine, giving 0 on
 * success and a failure code when no document can be made.
 */
#include "IGES_Loader.h"

#include <new>

#include "IGES_DocumentTag.h"
#include "IGES_System.h"
#include "ZEMODocument.h"

namespace {

constexpr int kResultFailed = 0x1000002;

int createDocument(ZEMODocument** document, bool reader)
{
    if (document == nullptr)
        return kResultFailed;
    // A constructor that throws releases the memory and passes the exception on.
    *document = new (std::nothrow) IGES_DocumentTag(reader, !reader);
    // The nothrow allocation gives null when memory runs out, so the caller's pointer is
    // overwritten with null on that failure.
    return *document != nullptr ? 0 : kResultFailed;
}

} // namespace

extern "C" {

int ZEMOIgesCreateReaderDocument(ZEMODocument** document)
{
    return createDocument(document, true);
}

int ZEMOIgesCreateWriterDocument(ZEMODocument** document)
{
    return createDocument(document, false);
}

int ZEMOIgesLoader()
{
    IGES_System::Instance.startEngine();
    ZEMOArchitecture_fct = ZEMOArchitecture_fctBackup;
    return 0;
}

int ZEMOIgesUnloader()
{
    IGES_System::Instance.stopEngine();
    return 0;
}

}
