/*
 * Keeps progress records in a process-wide registry keyed by component and name, and reports
 * changes to subscribed listeners. Code obtains a wrapper through addObservable or
 * fetchObservable; its setters store the new value in the record and then call notify, so a
 * listener already sees the updated state. Listeners live in a list of their own and hear about
 * changes to whichever record was set.
 */
#include "Hb_Observable.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

using Key = std::pair<std::string, std::string>;

std::map<Key, std::shared_ptr<Hb_Observable>>& registry()
{
    static std::map<Key, std::shared_ptr<Hb_Observable>> r;
    return r;
}

struct ListenerEntry {
    int token;
    Hb_ObservableDoc::Listener listener;
};

struct Listeners {
    std::vector<ListenerEntry> entries;
    int nextToken = 1;
};

Listeners& listeners()
{
    static Listeners l;
    return l;
}

} // namespace

void Hb_ObsWraper::notify(Hb_ObsReport report, long value) const
{
    // A listener may unsubscribe while it is called: walk a copy.
    const std::vector<ListenerEntry> entries = listeners().entries;
    for (const ListenerEntry& entry : entries)
        entry.listener(*m_observable, report, value);
}

void Hb_ObsWraper::setMax(long maximum)
{
    if (!m_observable)
        return;
    m_observable->maximum = maximum;
    notify(Hb_ObsReport::Max, maximum);
}

void Hb_ObsWraper::setDone(long done)
{
    if (!m_observable)
        return;
    m_observable->done = done;
    m_observable->doneHistory.push_back(done);
    notify(Hb_ObsReport::Done, done);
}

void Hb_ObsWraper::setOver()
{
    if (!m_observable)
        return;
    m_observable->over = true;
    notify(Hb_ObsReport::Over, 0);
}

void Hb_ObsWraper::setIntInfo(long value)
{
    if (!m_observable)
        return;
    m_observable->intInfo = value;
    m_observable->intInfoHistory.push_back(value);
    notify(Hb_ObsReport::IntInfo, value);
}

void Hb_ObsWraper::setEntityCallback(const void* hostEntity, const void* object)
{
    if (!m_observable)
        return;
    m_observable->entityCallbacks.emplace_back(hostEntity, object);
    notify(Hb_ObsReport::EntityCallback, 0);
}

Hb_ObsWraper Hb_ObservableDoc::addObservable(const char* component, const char* name, int kind)
{
    Key key(component ? component : "", name ? name : "");
    auto& slot = registry()[key];
    // The kind counts only when the record is created; a later call with the same key gets the
    // existing record with its first kind. Null strings are treated as empty ones in the key.
    if (!slot) {
        slot = std::make_shared<Hb_Observable>();
        slot->component = key.first;
        slot->name = key.second;
        slot->kind = kind;
    }
    return Hb_ObsWraper(slot);
}

Hb_ObsWraper Hb_ObservableDoc::fetchObservable(const char* component, const char* name)
{
    // Looks up without creating: an unknown key gives a default wrapper and leaves the registry as
    // it was.
    auto it = registry().find(Key(component ? component : "", name ? name : ""));
    return it == registry().end() ? Hb_ObsWraper() : Hb_ObsWraper(it->second);
}

void Hb_ObservableDoc::clear()
{
    // Drops the records only; listeners stay subscribed.
    registry().clear();
}

int Hb_ObservableDoc::Subscribe(Listener listener)
{
    Listeners& l = listeners();
    const int token = l.nextToken++;
    l.entries.push_back({token, std::move(listener)});
    return token;
}

void Hb_ObservableDoc::Unsubscribe(int token)
{
    auto& entries = listeners().entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [token](const ListenerEntry& e) { return e.token == token; }),
                  entries.end());
}

Hb_ObsWraper Hb_ImportMachine::fetchCallbackForEntity(const char* kind, const char* fromType, const char* toType,
                                                      bool)
{
    // Creates the record on first use, unlike fetchObservable. Types "A" and "B" give the
    // component "A>B", and the kind text serves as the record's name.
    const std::string component = std::string(fromType ? fromType : "") + ">" + (toType ? toType : "");
    return Hb_ObservableDoc::addObservable(component.c_str(), kind, 0);
}
