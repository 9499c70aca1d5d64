// Representations: the views of a document through which the host reads from a translator
// (export representations) or writes into one (import representations).
#pragma once

#include "ZEMIResult.h"
#include "ZEMOOption.h"
#include "ZEMOReferenceCount.h"
#include "ZEMORepType.h"

class ZEMODocument;
class ZEMOConverter;
class ZEMODocumentFactory;

/// Base of every representation. It keeps a plain pointer to its document (the host holds
/// the document for longer than the representation) and two option lists:
///   - the options: the processing options of the representation, which start as the
///     representation's defaults (InitializeOptions) and which the host or a translator may
///     change by name (SetOption, GetOption);
///   - the user options: the named values the user gave for this translation
///     (SetUserOption), which a translator reads by name (GetUserOption).
/// The host owns a representation through its reference count.
class ZEMORepresentation : public ZEMOReferenceCount {
public:
    ZEMORepresentation(ZEMODocument& document, const ZEMORepType& type) : m_document(&document), m_type(type) {}
    ~ZEMORepresentation() override = default;
    ZEMORepresentation(const ZEMORepresentation&) = delete;
    ZEMORepresentation& operator=(const ZEMORepresentation&) = delete;

    const char* GetName() const override { return "ZEMORepresentation"; }
    /// The type the representation was made for.
    virtual const ZEMORepType& GetType() const { return m_type; }

    /// The document; null once a derived destructor cleared it.
    ZEMODocument* GetDocument() const { return m_document; }
    /// The document's translation context; null without a document or context.
    ZEMOConverter* GetTranslationContext() const;
    /// The document factory of the translation context; null without one.
    ZEMODocumentFactory* GetDocumentFactory() const;

    /// Empties the options and fills them with the representation's defaults
    /// (AddDefaultOptions); answers what that answered.
    ZEMIResult InitializeOptions();
    /// The translator's default options of this representation, added to `options`. The
    /// base adds none and answers 0.
    virtual ZEMIResult AddDefaultOptions(ZEMOOptions* options);
    ZEMOOptions& GetOptions() { return m_options; }
    const ZEMOOptions& GetOptions() const { return m_options; }
    /// Gives option `name` the value (a bool, int, double or text), adding it when missing;
    /// answers 0.
    template <class Value>
    ZEMIResult SetOption(const char* name, Value value)
    {
        m_options.AddOption(name, value);
        return 0;
    }
    /// Option `name`, null when the representation has none of that name.
    ZEMOOption* GetOption(const char* name);
    const ZEMOOption* GetOption(const char* name) const;
    /// Copies the options into `options` (added by name); answers 0.
    ZEMIResult GetRequiredOptions(ZEMOOptions& options) const;

    /// The user's value (a bool, int, double or text) of option `name`, set by the host
    /// before the translation; answers 0.
    template <class Value>
    ZEMIResult SetUserOption(const char* name, Value value)
    {
        m_userOptions.AddOption(name, value);
        return 0;
    }
    /// The user option `name` into `option`: 0 with the option, or 0x1000001 with null when
    /// the user gave none of that name (or `name` is null).
    ZEMIResult GetUserOption(const char* name, const ZEMOOption*& option) const;
    /// The boolean value of user option `name` into `value`: 0 when the user gave it as a
    /// boolean or integer; otherwise 0x1000001 and `value` is left.
    ZEMIResult GetUserOption(const char* name, bool& value) const;
    const ZEMOOptions& GetUserOptions() const { return m_userOptions; }
    /// Adds every option of `options` to the user options (replacing those of the same name).
    void SetUserOptions(const ZEMOOptions& options)
    {
        for (int i = 0; i < options.GetCount(); ++i)
            m_userOptions.AddOption(*options.GetOptionAt(i));
    }

    /// Copies the user's options into the translator's settings. The base does nothing and
    /// answers 0.
    virtual ZEMIResult SetOptions() { return 0; }

    /// Locks the context of the representation for the caller's thread; the stand-in runs on
    /// one thread and answers 0.
    virtual ZEMIResult LockContext() { return 0; }
    virtual ZEMIResult ReleaseContext() { return 0; }

protected:
    /// For destructors of derived classes: the representation forgets its document.
    void ClearDocument() { m_document = nullptr; }

private:
    ZEMODocument* m_document;
    ZEMORepType m_type;
    ZEMOOptions m_options;
    ZEMOOptions m_userOptions;
};

/// A representation the host reads from: the translator exports its data to the host.
class ZEMOExportRepresentation : public ZEMORepresentation {
public:
    using ZEMORepresentation::ZEMORepresentation;
    const char* GetName() const override { return "ZEMOExportRepresentation"; }

    /// Prepares the data before the host first asks for it (a translator reads its file
    /// here). The base answers 0.
    virtual ZEMIResult PreProcess() { return 0; }
};

/// A representation the host writes into: the translator imports the host's data.
class ZEMOImportRepresentation : public ZEMORepresentation {
public:
    using ZEMORepresentation::ZEMORepresentation;
    const char* GetName() const override { return "ZEMOImportRepresentation"; }

    /// Sets options on `source`, the representation the host will take the data from, before
    /// the host reads it. The base answers 0x1000001 without a source, else 0.
    virtual ZEMIResult PreProcessSourceOptions(ZEMOExportRepresentation* source) { return source ? 0 : 0x1000001; }
};
