#include "IGES_DocumentTag.h"

#include "IGES_DocTraits.h"
#include "IGES_System.h"
#include "iges_file_info.h"

const char* IGES_DocTraits::componentName()
{
    return IGES_System::Instance.name();
}

IGES_DocumentTag::IGES_DocumentTag() = default;

IGES_DocumentTag::IGES_DocumentTag(bool reader, bool writer)
{
    SetReader(reader);
    SetWriter(writer);
}

IGES_DocumentTag::~IGES_DocumentTag()
{
    delete m_fileHeader;
}
