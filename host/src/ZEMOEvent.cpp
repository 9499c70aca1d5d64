#include "ZEMOEvent.h"

#include <algorithm>

ZEMOEventBus& ZEMOEventBus::GetEventBus()
{
    static ZEMOEventBus bus;
    return bus;
}

void ZEMOEventBus::Send(const ZEMOEvent& event)
{
    // A listener may unsubscribe while it is called: walk a copy.
    std::vector<Entry> listeners = m_listeners;
    for (const Entry& entry : listeners)
        entry.listener(event);
}

int ZEMOEventBus::Subscribe(Listener listener)
{
    int token = m_nextToken++;
    m_listeners.push_back({token, std::move(listener)});
    return token;
}

void ZEMOEventBus::Unsubscribe(int token)
{
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [token](const Entry& e) { return e.token == token; }),
                      m_listeners.end());
}
