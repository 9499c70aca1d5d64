// The translation context: a converter holds the input and output documents of one
// translation and the factory that makes documents for it.
#pragma once

#include <string>
#include <vector>

#include "ZEMIResult.h"

class ZEMODocument;
class ZEMOConverter;

/// Makes and releases documents by type text ("Iges", ...). A translator registers its
/// document factories (functions that make a new reader or writer document and answer 0 on
/// success, such as the loaded library's exported factories) under its type; the factory
/// then makes documents through them.
class ZEMODocumentFactory {
public:
    /// A translator's document factory: makes a new document into `*document` (the count
    /// not raised) and answers 0 on success.
    using CreateFunction = int (*)(ZEMODocument** document);

    /// The two kinds of document CreateDocument makes.
    enum Mode : int { Reader = 0, Writer = 1 };

    /// Registers (or replaces) the factories of documents of type `type`; either may be null.
    void Register(const char* type, CreateFunction reader, CreateFunction writer);
    /// Whether documents of `type` can be made.
    bool IsRegistered(const char* type) const;

    /// Makes a document of `type` in `mode` (Reader or Writer) into `document`, raises its
    /// count for the caller and makes `converter` its translation context. Answers 0; an
    /// unknown type or mode, a type without a factory of that mode, or a factory that fails
    /// answers 0x1000001 with `document` null.
    ZEMIResult CreateDocument(const char* type, ZEMOConverter* converter, ZEMODocument*& document, int mode);
    /// Gives up the caller's reference to `document` (made by CreateDocument); null is
    /// ignored. Answers 0.
    ZEMIResult ReleaseDocument(ZEMODocument* document);

private:
    struct Entry {
        std::string type;
        CreateFunction reader;
        CreateFunction writer;
    };
    std::vector<Entry> m_entries;
};

/// One translation: the document read from (input) and the document written to (output),
/// each held by a reference while it is set, and the document factory (not owned; may be
/// null).
class ZEMOConverter {
public:
    explicit ZEMOConverter(ZEMODocumentFactory* factory = nullptr) : m_factory(factory) {}
    /// Lets go of both documents.
    ~ZEMOConverter();
    ZEMOConverter(const ZEMOConverter&) = delete;
    ZEMOConverter& operator=(const ZEMOConverter&) = delete;

    ZEMODocument* GetInputDocument() const { return m_input; }
    ZEMODocument* GetOutputDocument() const { return m_output; }
    /// Holds `document` (its count raised) instead of the one held before (lowered).
    void SetInputDocument(ZEMODocument* document);
    void SetOutputDocument(ZEMODocument* document);

    ZEMODocumentFactory* GetDocumentFactory() const { return m_factory; }
    void SetDocumentFactory(ZEMODocumentFactory* factory) { m_factory = factory; }

private:
    static void hold(ZEMODocument*& slot, ZEMODocument* document);
    ZEMODocument* m_input = nullptr;
    ZEMODocument* m_output = nullptr;
    ZEMODocumentFactory* m_factory;
};
