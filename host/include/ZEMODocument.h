// Documents of the host framework's document library.
#pragma once

#include "ZEMOReferenceCount.h"

/// A document of one translation, the reading or the writing side. The host owns a document
/// through its reference count: a document made by a translator's factory starts with no
/// holder, the host raises the count when it takes it and the last LowerReference destroys it.
class ZEMODocument : public ZEMOReferenceCount {
public:
    ZEMODocument() = default;
    ~ZEMODocument() override = default;
    ZEMODocument(const ZEMODocument&) = delete;
    ZEMODocument& operator=(const ZEMODocument&) = delete;

    const char* GetName() const override { return "ZEMODocument"; }
    /// Whether the document is read from a file (a source of the translation).
    virtual bool IsReader() const { return m_isReader; }
    /// Whether the document is written to a file (a target of the translation).
    virtual bool IsWriter() const { return m_isWriter; }

protected:
    /// The reader and writer flags; both false unless a derived document sets them.
    void SetReader(bool reader) { m_isReader = reader; }
    void SetWriter(bool writer) { m_isWriter = writer; }

private:
    bool m_isReader = false;
    bool m_isWriter = false;
};

/// The host's architecture hook: a function taking two references to character pointers, a
/// reference to a double and a reference to an int. What it does is the host's.
using ZEMOArchitectureFunction = void (*)(char*&, char*&, double&, int&);

/// The hook in force, and the value the host saved for it. Both are null until the host sets
/// them; a translator's loader copies the saved value back into the hook.
extern ZEMOArchitectureFunction ZEMOArchitecture_fct;
extern ZEMOArchitectureFunction ZEMOArchitecture_fctBackup;
