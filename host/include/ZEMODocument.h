// Documents of the host framework's document library.
#pragma once

#include <cstdio>

#include "Hb_String.h"
#include "Hb_Unit.h"
#include "ZEMIResult.h"
#include "ZEMOFileHandle.h"
#include "ZEMOFilePath.h"
#include "ZEMOOption.h"
#include "ZEMOReferenceCount.h"
#include "ZEMORepType.h"

class ZEMOConverter;
class ZEMOExportRepresentation;
class ZEMOImportRepresentation;

/// A document of one translation, the reading or the writing side. The host owns a document
/// through its reference count: a document made by a translator's factory starts with no
/// holder, the host raises the count when it takes it and the last LowerReference destroys it.
///
/// The base keeps what every document has: the attached file (a ZEMOFileHandle of a path or
/// of a stream the caller owns, with the mode it was attached in), the translation context
/// (a converter, not owned), the unit (millimetres per unit and a name; millimetres at
/// first), the reader and writer flags, the native and base documents (plain pointers, not
/// owned) and the document's options. A translator's document overrides the virtual
/// operations it answers itself; the others answer as written here.
class ZEMODocument : public ZEMOReferenceCount {
public:
    /// The kinds of file a document may be loaded from; a translator may ignore the kind.
    enum FileType : int { FileTypeUnknown = 0, FileTypeNative = 1, FileTypeStream = 2 };
    /// The modes of SetSaveName: the file is read (ModeRead) or written (ModeWrite).
    enum SaveMode : int { ModeWrite = 1, ModeRead = 2 };

    ZEMODocument() = default;
    ~ZEMODocument() override = default;
    ZEMODocument(const ZEMODocument&) = delete;
    ZEMODocument& operator=(const ZEMODocument&) = delete;

    const char* GetName() const override { return "ZEMODocument"; }

    // Identity.
    /// Short name of the translator behind the document; "" in the base.
    virtual const char* GetDocumentType() const { return ""; }
    /// Name of the CAD system or toolkit of the document's files; the base answers 0x1000001
    /// and leaves `name`.
    virtual ZEMIResult GetCADSystemAndToolkit(ZEMOString& name) const;
    /// File extension the document prefers for a save; "" in the base.
    virtual const char* GetPreferredFileExtension() const { return ""; }

    // Life of a translation; every one answers 0 in the base.
    virtual ZEMIResult Initialize() { return 0; }
    virtual ZEMIResult Finalize() { return 0; }
    virtual ZEMIResult Prepare() { return 0; }
    virtual ZEMIResult PreProcess() { return 0; }
    virtual ZEMIResult Import() { return 0; }
    virtual ZEMIResult PostProcess() { return 0; }
    virtual ZEMIResult Save() { return 0; }

    // The file.
    /// Attaches `file` in ModeRead and answers 0; an invalid handle answers 0x1000002 and
    /// attaches nothing. A translator's document reads the file (or its header) here.
    virtual ZEMIResult Load(const ZEMOFileHandle& file, FileType type);
    /// Attaches `file` as the document's file in `mode` (ModeRead or ModeWrite), replacing the
    /// one attached before; answers 0.
    virtual ZEMIResult SetSaveName(const ZEMOFileHandle& file, int mode);
    /// Attaches the open `stream` (not owned) in ModeWrite; answers 0 (0x1000001 for null).
    virtual ZEMIResult SetStream(FILE* stream);
    /// Whether the document can read and write through a stream: true in the base.
    virtual bool IsStreamingSupported() const { return true; }
    /// The attached file.
    const ZEMOFileHandle& GetFileHandle() const { return m_file; }
    /// The path of the attached file; empty when none, or for a stream.
    ZEMOFilePath GetFilePath() const { return m_file.GetFilePath(); }
    /// The save name: the same path.
    ZEMOFilePath GetSaveName() const { return m_file.GetFilePath(); }
    /// The attached stream; null when none, or for a path.
    FILE* GetFilePointer() const { return m_file.GetFilePointer(); }
    /// The mode the file was attached in; 0 before any.
    int GetSaveMode() const { return m_saveMode; }

    // Translation context.
    void SetTranslationContext(ZEMOConverter* converter) { m_context = converter; }
    ZEMOConverter* GetTranslationContext() const { return m_context; }

    // Related documents (plain pointers, not owned).
    void* GetNativeDocument() const { return m_native; }
    void SetNativeDocument(void* native) { m_native = native; }
    /// Whether the native document belongs to this document (true at construction); the
    /// stand-in keeps the flag for the translator, which decides what it means for its own
    /// native document.
    bool IsNativeDocumentCaptive() const { return m_nativeCaptive; }
    void SetNativeDocumentCaptive(bool captive) { m_nativeCaptive = captive; }
    ZEMODocument* GetBaseDocument() const { return m_base; }
    void SetBaseDocument(ZEMODocument* base) { m_base = base; }

    // Representations.
    /// The representation types the document can give the host; "BRep" in the base.
    virtual ZEMIResult GetSupportedExportRepresentationTypes(ZEMORepTypeList& list) const;
    /// The types the host should ask for first; "BRep" in the base.
    virtual ZEMIResult GetPreferredExportRepTypes(ZEMORepTypeList& list);
    /// A new representation of `type` to read from (`rep` owned by the caller, count not
    /// raised). The base has none: 0x1000004 with null.
    virtual ZEMIResult GetGridalExportRep(ZEMORepType& type, ZEMOExportRepresentation*& rep);
    /// A new representation of `type` to write into; the base answers 0x1000004 with null.
    virtual ZEMIResult GetGridalImportRep(ZEMORepType& type, ZEMOImportRepresentation*& rep);
    /// The host's entry points for the two: they forward to GetGridalExportRep and
    /// GetGridalImportRep.
    ZEMIResult GetExportRep(const ZEMORepType& type, ZEMOExportRepresentation*& rep);
    ZEMIResult GetImportRep(const ZEMORepType& type, ZEMOImportRepresentation*& rep);

    // Data handed to a writer; the base takes nothing and answers false.
    virtual bool AddBody(void* body);
    virtual bool AddAssembly(void* assembly);

    // Options of the document: the host's settings of the translation and the user's.
    /// Empties the options and the user options; answers 0.
    virtual ZEMIResult InitializeOptions();
    ZEMOOptions& GetOptions() { return m_options; }
    /// Option `name`; null when none.
    const ZEMOOption* GetOption(const char* name) const { return m_options.GetOption(name); }
    ZEMOOptions& GetUserOptions() { return m_userOptions; }
    /// User option `name` into `option`: 0, or 0x1000001 with null when there is none.
    ZEMIResult GetUserOption(const char* name, const ZEMOOption*& option) const;
    /// Copies every user option into the options (replacing options of the same name);
    /// answers 0.
    virtual ZEMIResult ProcessUserOptions();

    // Unit.
    /// Takes `unit` (scale and name) and answers 0. A translator's document may refuse units.
    virtual ZEMIResult SetUnit(const Hb_Unit& unit);
    /// The document's unit into `unit`; answers 0.
    ZEMIResult GetUnit(Hb_Unit& unit) const;
    /// The unit a new document of this kind uses; millimetres in the base. Answers 0.
    virtual ZEMIResult GetDefaultUnit(Hb_Unit& unit) const;

    /// Whether the document is read from a file (a source of the translation).
    virtual bool IsReader() const { return m_isReader; }
    /// Whether the document is written to a file (a target of the translation).
    virtual bool IsWriter() const { return m_isWriter; }

    /// The value of file-information `key` (such as "Author") into `value`. The base knows
    /// no key: 0x1000004 with `value` left.
    virtual ZEMIResult GetFileInformation(ZEMOString& key, ZEMOString& value, int index);

protected:
    /// The reader and writer flags; both false unless a derived document sets them.
    void SetReader(bool reader) { m_isReader = reader; }
    void SetWriter(bool writer) { m_isWriter = writer; }
    /// Stores `unit` as the document's unit, whatever SetUnit of a derived document decides.
    void StoreUnit(const Hb_Unit& unit) { m_unit = unit; }

private:
    bool m_isReader = false;
    bool m_isWriter = false;
    ZEMOFileHandle m_file;
    int m_saveMode = 0;
    ZEMOConverter* m_context = nullptr;
    void* m_native = nullptr;
    ZEMODocument* m_base = nullptr;
    Hb_Unit m_unit;
    bool m_nativeCaptive = true;
    ZEMOOptions m_options;
    ZEMOOptions m_userOptions;
};

/// The host's architecture hook: a function taking two references to character pointers, a
/// reference to a double and a reference to an int. What it does is the host's.
using ZEMOArchitectureFunction = void (*)(char*&, char*&, double&, int&);

/// The hook in force, and the value the host saved for it. Both are null until the host sets
/// them; a translator's loader copies the saved value back into the hook.
extern ZEMOArchitectureFunction ZEMOArchitecture_fct;
extern ZEMOArchitectureFunction ZEMOArchitecture_fctBackup;
