/*
 * Keeps a document's file, save mode, options and unit, and answers queries about representations.
 * Methods return 0 on success and a nonzero code when they have nothing to give. Load() and
 * SetStream() both end in SetSaveName(), which records the file and mode without any reading or
 * writing.
 */
#include "ZEMODocument.h"

// Both pointers start null, so they must be assigned before a call goes through them.
ZEMOArchitectureFunction ZEMOArchitecture_fct = nullptr;
ZEMOArchitectureFunction ZEMOArchitecture_fctBackup = nullptr;

ZEMIResult ZEMODocument::GetCADSystemAndToolkit(ZEMOString&) const
{
    return 0x1000001;
}

ZEMIResult ZEMODocument::Load(const ZEMOFileHandle& file, FileType)
{
    // An invalid handle is refused before the stored file and mode are touched.
    if (!file.IsValid())
        return 0x1000002;
    return SetSaveName(file, ModeRead);
}

ZEMIResult ZEMODocument::SetSaveName(const ZEMOFileHandle& file, int mode)
{
    m_file = file;
    m_saveMode = mode;
    return 0;
}

ZEMIResult ZEMODocument::SetStream(FILE* stream)
{
    if (!stream)
        return 0x1000001;
    return SetSaveName(ZEMOFileHandle(stream), ModeWrite);
}

ZEMIResult ZEMODocument::GetSupportedExportRepresentationTypes(ZEMORepTypeList& list) const
{
    list.Set(ZEMORepType_BRep);
    return 0;
}

ZEMIResult ZEMODocument::GetPreferredExportRepTypes(ZEMORepTypeList& list)
{
    list.Set(ZEMORepType_BRep);
    return 0;
}

ZEMIResult ZEMODocument::GetGridalExportRep(ZEMORepType&, ZEMOExportRepresentation*& rep)
{
    // Cleared so that a caller ignoring the result code does not go on with an old pointer.
    rep = nullptr;
    return 0x1000004;
}

ZEMIResult ZEMODocument::GetGridalImportRep(ZEMORepType&, ZEMOImportRepresentation*& rep)
{
    rep = nullptr;
    return 0x1000004;
}

ZEMIResult ZEMODocument::GetExportRep(const ZEMORepType& type, ZEMOExportRepresentation*& rep)
{
    // The grid method takes a non-const reference, so it gets a copy and the caller's type cannot
    // change.
    ZEMORepType asked = type;
    return GetGridalExportRep(asked, rep);
}

ZEMIResult ZEMODocument::GetImportRep(const ZEMORepType& type, ZEMOImportRepresentation*& rep)
{
    ZEMORepType asked = type;
    return GetGridalImportRep(asked, rep);
}

bool ZEMODocument::AddBody(void*)
{
    return false;
}

bool ZEMODocument::AddAssembly(void*)
{
    return false;
}

ZEMIResult ZEMODocument::InitializeOptions()
{
    m_options.Clear();
    m_userOptions.Clear();
    return 0;
}

ZEMIResult ZEMODocument::GetUserOption(const char* name, const ZEMOOption*& option) const
{
    // The output is overwritten even when the lookup fails; it is then null.
    option = m_userOptions.GetOption(name);
    return option ? 0 : 0x1000001;
}

ZEMIResult ZEMODocument::ProcessUserOptions()
{
    // Adds the user options to the working options and leaves the user list as it was.
    for (int i = 0; i < m_userOptions.GetCount(); ++i)
        m_options.AddOption(*m_userOptions.GetOptionAt(i));
    return 0;
}

ZEMIResult ZEMODocument::SetUnit(const Hb_Unit& unit)
{
    m_unit = unit;
    return 0;
}

ZEMIResult ZEMODocument::GetUnit(Hb_Unit& unit) const
{
    unit = m_unit;
    return 0;
}

ZEMIResult ZEMODocument::GetDefaultUnit(Hb_Unit& unit) const
{
    // Millimetres regardless of the unit set through SetUnit().
    unit = Hb_Unit::mm;
    return 0;
}

ZEMIResult ZEMODocument::GetFileInformation(ZEMOString&, ZEMOString&, int)
{
    return 0x1000004;
}
