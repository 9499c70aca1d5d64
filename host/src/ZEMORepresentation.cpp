/*
 * Gives a representation its options and its way to the converter, which leads through the
 * document. Two option lists are kept apart: m_options, which InitializeOptions empties and
 * refills through AddDefaultOptions, and m_userOptions, which it does not touch. Methods that
 * return ZEMIResult use 0 for success, and the user option getters return 0x1000001 when they have
 * no value to give.
 */
#include "ZEMORepresentation.h"

#include <algorithm>

#include "ZEMOConverter.h"
#include "ZEMODocument.h"

bool ZEMORepTypeList::Add(const ZEMORepType& type)
{
    // Keeps the list free of duplicates; false tells the caller that the type was already there.
    if (Contains(type))
        return false;
    m_types.push_back(type);
    return true;
}

bool ZEMORepTypeList::Contains(const ZEMORepType& type) const
{
    return std::find(m_types.begin(), m_types.end(), type) != m_types.end();
}

ZEMOConverter* ZEMORepresentation::GetTranslationContext() const
{
    return m_document ? m_document->GetTranslationContext() : nullptr;
}

ZEMODocumentFactory* ZEMORepresentation::GetDocumentFactory() const
{
    // The document and the converter may both be absent, and either case ends in null for the
    // caller to check.
    ZEMOConverter* converter = GetTranslationContext();
    return converter ? converter->GetDocumentFactory() : nullptr;
}

ZEMIResult ZEMORepresentation::InitializeOptions()
{
    // Values set earlier through SetOption are lost here, so this call has to come before them.
    m_options.Clear();
    return AddDefaultOptions(&m_options);
}

ZEMIResult ZEMORepresentation::AddDefaultOptions(ZEMOOptions*)
{
    return 0;
}

ZEMIResult ZEMORepresentation::SetOption(const char* name, bool value)
{
    m_options.AddOption(name, value);
    return 0;
}

ZEMIResult ZEMORepresentation::SetOption(const char* name, int value)
{
    m_options.AddOption(name, value);
    return 0;
}

ZEMIResult ZEMORepresentation::SetOption(const char* name, double value)
{
    m_options.AddOption(name, value);
    return 0;
}

ZEMIResult ZEMORepresentation::SetOption(const char* name, const char* text)
{
    m_options.AddOption(name, text);
    return 0;
}

ZEMOOption* ZEMORepresentation::GetOption(const char* name)
{
    return m_options.GetOption(name);
}

const ZEMOOption* ZEMORepresentation::GetOption(const char* name) const
{
    return m_options.GetOption(name);
}

ZEMIResult ZEMORepresentation::GetRequiredOptions(ZEMOOptions& options) const
{
    // Merges into the caller's list: options of the same name are overwritten and the others stay.
    for (int i = 0; i < m_options.GetCount(); ++i)
        options.AddOption(*m_options.GetOptionAt(i));
    return 0;
}

ZEMIResult ZEMORepresentation::SetUserOption(const char* name, bool value)
{
    m_userOptions.AddOption(name, value);
    return 0;
}

ZEMIResult ZEMORepresentation::SetUserOption(const char* name, int value)
{
    m_userOptions.AddOption(name, value);
    return 0;
}

ZEMIResult ZEMORepresentation::SetUserOption(const char* name, double value)
{
    m_userOptions.AddOption(name, value);
    return 0;
}

ZEMIResult ZEMORepresentation::SetUserOption(const char* name, const char* text)
{
    m_userOptions.AddOption(name, text);
    return 0;
}

ZEMIResult ZEMORepresentation::GetUserOption(const char* name, const ZEMOOption*& option) const
{
    // A null name is reported as not found; ZEMOOptions itself would look it up as the empty name.
    option = name ? m_userOptions.GetOption(name) : nullptr;
    return option ? 0 : 0x1000001;
}

ZEMIResult ZEMORepresentation::GetUserOption(const char* name, bool& value) const
{
    const ZEMOOption* option = nullptr;
    // GetValue runs only if the option was found, as || stops at the first true side. An Int
    // option is accepted too, 5 reading as true; a Double or Text is an error.
    if (GetUserOption(name, option) != 0 || !option->GetValue(value))
        return 0x1000001;
    return 0;
}
