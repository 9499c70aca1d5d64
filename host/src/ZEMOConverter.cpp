/*
 * Keeps a table of document types, each with a reader and a writer creation function, and makes
 * documents from it on request. A created document is handed out with one reference raised and the
 * converter set as its translation context; ReleaseDocument gives that reference back. The
 * converter holds its input and output documents through one shared helper, and its destructor
 * empties both slots that way.
 */
#include "ZEMOConverter.h"


#include "ZEMODocument.h"

void ZEMODocumentFactory::Register(const char* type, CreateFunction reader, CreateFunction writer)
{
    const std::string key = type ? type : "";
    // Registering a known type again replaces both functions, so a type has at most one entry and
    // lookups can stop at the first match.
    for (Entry& entry : m_entries) {
        if (entry.type == key) {
            entry.reader = reader;
            entry.writer = writer;
            return;
        }
    }
    m_entries.push_back(Entry{key, reader, writer});
}

bool ZEMODocumentFactory::IsRegistered(const char* type) const
{
    const std::string key = type ? type : "";
    for (const Entry& entry : m_entries) {
        if (entry.type == key)
            return true;
    }
    return false;
}

ZEMIResult ZEMODocumentFactory::CreateDocument(const char* type, ZEMOConverter* converter, ZEMODocument*& document,
                                               int mode)
{
    document = nullptr;
    const std::string key = type ? type : "";
    for (const Entry& entry : m_entries) {
        if (entry.type != key)
            continue;
        // A mode other than Reader or Writer selects no function and fails like an unknown type.
        CreateFunction create = mode == Reader ? entry.reader : mode == Writer ? entry.writer : nullptr;
        ZEMODocument* made = nullptr;
        if (!create || create(&made) != 0 || !made)
            return 0x1000001;
        made->RaiseReference();
        made->SetTranslationContext(converter);
        document = made;
        return 0;
    }
    return 0x1000001;
}

ZEMIResult ZEMODocumentFactory::ReleaseDocument(ZEMODocument* document)
{
    if (document)
        document->LowerReference();
    return 0;
}

ZEMOConverter::~ZEMOConverter()
{
    hold(m_input, nullptr);
    hold(m_output, nullptr);
}

void ZEMOConverter::SetInputDocument(ZEMODocument* document)
{
    hold(m_input, document);
}

void ZEMOConverter::SetOutputDocument(ZEMODocument* document)
{
    hold(m_output, document);
}

void ZEMOConverter::hold(ZEMODocument*& slot, ZEMODocument* document)
{
    // Raised before the old document is lowered, so setting the document already held cannot drop
    // its last reference in between.
    if (document)
        document->RaiseReference();
    ZEMODocument* old = slot;
    slot = document;
    if (old)
        old->LowerReference();
}
