/*
 * Delivers conversion events to subscribers through one process-wide bus. Fire hands an event to
 * Send, which calls the listeners one after another in the order they subscribed, so they have all
 * run when Fire returns. Most events are temporaries built inside Fire, so a listener must not
 * keep a reference to one after it returns. The token from Subscribe is what Unsubscribe needs to
 * find the entry again.
 */
#include "ZEMOEvent.h"

#include <algorithm>
#include <cstdio>

ZEMOEventBus& ZEMOEventBus::GetEventBus()
{
    static ZEMOEventBus bus;
    return bus;
}

void ZEMOEventBus::Send(const ZEMOEvent& event)
{
    // A listener may unsubscribe while it is called: walk a copy.
    std::vector<Entry> listeners = m_listeners;
    // A listener added or removed during this walk counts from the next Send on; one unsubscribed
    // midway may still get the current event.
    for (const Entry& entry : listeners)
        entry.listener(event);
}

int ZEMOEventBus::Subscribe(Listener listener)
{
    // Tokens count up and are not handed out again after Unsubscribe, so an old token cannot
    // remove a newer listener.
    int token = m_nextToken++;
    m_listeners.push_back({token, std::move(listener)});
    return token;
}

void ZEMOEventBus::Unsubscribe(int token)
{
    // An unknown token matches no entry and leaves the list as it is.
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [token](const Entry& e) { return e.token == token; }),
                      m_listeners.end());
}

void ZEMOEndConversionTaskEvent::GetFormattedDescription(ZEMOOutputStream* stream) const
{
    char line[256];
    std::snprintf(line, sizeof line, "Converted: %d parts, %d assemblies, %d solids, %d faces, %d curves, %d points",
                  m_info.parts, m_info.assemblies, m_info.solids, m_info.faces, m_info.curves, m_info.points);
    ZEMOStreamFormatter(stream) << line << ZEMOStreamFormatter::endl;
}

void ZEMOStartConversionStageEvent::Fire() const
{
    ZEMOEventBus::GetEventBus().Send(*this);
}

void ZEMOStartTranslateEntityEvent::Fire(const char* entityKind, const char* repType, int index)
{
    ZEMOEventBus::GetEventBus().Send(ZEMOStartTranslateEntityEvent(entityKind, repType, index));
}

void ZEMOWarningEvent::GetFormattedDescription(ZEMOOutputStream* stream) const
{
    ZEMOStreamFormatter(stream) << m_text << ZEMOStreamFormatter::endl;
}

void ZEMOWarningEvent::Fire(const char* text)
{
    ZEMOEventBus::GetEventBus().Send(ZEMOWarningEvent(text));
}

void ZEMOProgressStatusEvent::Fire(int status, bool flag)
{
    ZEMOEventBus::GetEventBus().Send(ZEMOProgressStatusEvent(status, flag));
}

ZEMOConversionSummaryEvent::ZEMOConversionSummaryEvent(int count, int value, void* const* objects, bool reading)
    : m_count(count), m_value(value), m_reading(reading)
{
    // The pointers are copied, not the objects behind them. With a null array or a count of 0 or
    // less the list stays empty.
    if (objects != nullptr && count > 0)
        m_objects.assign(objects, objects + count);
}

void ZEMOConversionSummaryEvent::Fire(int count, int value, void* const* objects, bool reading)
{
    ZEMOEventBus::GetEventBus().Send(ZEMOConversionSummaryEvent(count, value, objects, reading));
}
