/*
 * Counts nested starts of the IGES engine, so observer setup runs when the count is zero and an
 * owned output stream is released once stops leave the count no longer positive.
 */
#include "IGES_System.h"

#include "IGES_ObserverUtil.h"
#include "IGES_OptionDoc.h"

IGES_System IGES_System::Instance;

IGES_System::IGES_System() : Hb_Engine("Kiges") {}

IGES_System::~IGES_System() = default;

void IGES_System::startEngine()
{
    if (m_startCount == 0)
        IGES_ObserverUtil::initialize();
    ++m_startCount;
    IGES_OptionDoc::initialize();
}

void IGES_System::stopEngine()
{
    IGES_OptionDoc::deleteStartSectionStr();
    --m_startCount;
    if (m_startCount > 0)
        return;
    if (m_ownedStream) {
        delete m_ownedStream;
        m_ownedStream = nullptr;
        m_sink.installOutputStream();
    }
}
