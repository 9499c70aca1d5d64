#include "Hb_Observable.h"

#include <map>
#include <utility>

namespace {

using Key = std::pair<std::string, std::string>;

std::map<Key, std::shared_ptr<Hb_Observable>>& registry()
{
    static std::map<Key, std::shared_ptr<Hb_Observable>> r;
    return r;
}

} // namespace

void Hb_ObsWraper::setMax(long maximum)
{
    if (m_observable)
        m_observable->maximum = maximum;
}

void Hb_ObsWraper::setDone(long done)
{
    if (m_observable) {
        m_observable->done = done;
        m_observable->doneHistory.push_back(done);
    }
}

void Hb_ObsWraper::setOver()
{
    if (m_observable)
        m_observable->over = true;
}

void Hb_ObsWraper::setIntInfo(long value)
{
    if (m_observable)
        m_observable->intInfo = value;
}

void Hb_ObsWraper::setEntityCallback(void* callback)
{
    if (m_observable)
        m_observable->entityCallback = callback;
}

Hb_ObsWraper Hb_ObservableDoc::addObservable(const char* component, const char* name, int kind)
{
    Key key(component ? component : "", name ? name : "");
    auto& slot = registry()[key];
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
    auto it = registry().find(Key(component ? component : "", name ? name : ""));
    return it == registry().end() ? Hb_ObsWraper() : Hb_ObsWraper(it->second);
}

void Hb_ObservableDoc::clear()
{
    registry().clear();
}
