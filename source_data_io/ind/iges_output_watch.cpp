/*
 * Construction puts a relay before the sink's stream and snapshots two counts. quiet() compares
 * the present state with them. Destruction puts the old stream back.
 */
#include "iges_output_watch.h"

#include "Hb_ErrMgr.h"
#include "IGES_System.h"

namespace {

unsigned long long g_messagesPrinted = 0;

} // namespace

void iges_noteMessagePrinted()
{
    ++g_messagesPrinted;
}

void iges_outputWatch::Relay::write(const char* text, std::size_t length)
{
    // Set even without a target or with zero length.
    m_wrote = true;
    if (m_target)
        m_target->write(text, length);
}

void iges_outputWatch::Relay::flush()
{
    if (m_target)
        m_target->flush();
}

iges_outputWatch::iges_outputWatch()
    : m_sinkStream(IGES_System::getSink().stream()), m_relay(m_sinkStream),
      m_messages(g_messagesPrinted), m_assertions(Hb_ErrMgr::assertionReports().size())
{
    // The initializer list has already read the old stream; read after this call, the relay would
    // forward to itself.
    IGES_System::getSink().installOutputStream(&m_relay);
}

iges_outputWatch::~iges_outputWatch()
{
    // A stream the host installed meanwhile stays.
    if (IGES_System::getSink().stream() == &m_relay)
        IGES_System::getSink().installOutputStream(m_sinkStream);
}

bool iges_outputWatch::quiet() const
{
    // A replaced stream means not quiet, as its writes bypass the relay.
    return !m_relay.wrote() && IGES_System::getSink().stream() == &m_relay &&
           g_messagesPrinted == m_messages &&
           Hb_ErrMgr::assertionReports().size() == m_assertions;
}
