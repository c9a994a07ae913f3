#include "framework/trace/component_trace.h"

#include "framework/trace/event_source_base.h"

#include <algorithm>
#include <cstring>

namespace ke {

namespace {

// Name order: ascending byte-wise, as unsigned bytes.
bool nameLess(const EventSourceBase* a, const char* b)
{
    return std::strcmp(a->getName(), b) < 0;
}

} // namespace

ComponentTrace::ComponentTrace() = default;

ComponentTrace::~ComponentTrace()
{
    for (EventSourceBase* source : ownedSources_)
        delete source;
}

eslapi::CAInterface* ComponentTrace::ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev)
{
    if (ifName && std::strcmp(ifName, IFNAME()) == 0 && minRev <= IFREVISION()) {
        if (actualRev)
            *actualRev = IFREVISION();
        return this;
    }
    return parent_ ? parent_->ObtainInterface(ifName, minRev, actualRev) : nullptr;
}

uint32_t ComponentTrace::getTraceSourceCount() const
{
    return static_cast<uint32_t>(visibleSources_.size());
}

void ComponentTrace::sortByName(std::vector<EventSourceBase*>& sources)
{
    std::sort(sources.begin(), sources.end(), [](const EventSourceBase* a, const EventSourceBase* b) {
        return std::strcmp(a->getName(), b->getName()) < 0;
    });
}

std::vector<EventSourceBase*>::const_iterator ComponentTrace::findByName(const std::vector<EventSourceBase*>& sources,
                                                                         const char* name)
{
    std::vector<EventSourceBase*>::const_iterator it = std::lower_bound(sources.begin(), sources.end(), name, nameLess);
    if (it != sources.end() && std::strcmp((*it)->getName(), name) == 0)
        return it;
    return sources.end();
}

void ComponentTrace::sortLists()
{
    if (!visibleSorted_) {
        sortByName(visibleSources_);
        visibleSorted_ = true;
    }
    if (!hiddenSorted_) {
        sortByName(hiddenSources_);
        hiddenSorted_ = true;
    }
}

EventSourceBase* ComponentTrace::getTraceSourceByName(const char* name)
{
    if (!name)
        return nullptr;
    sortLists();
    std::vector<EventSourceBase*>::const_iterator it = findByName(visibleSources_, name);
    if (it != visibleSources_.end())
        return *it;
    it = findByName(hiddenSources_, name);
    return it != hiddenSources_.end() ? *it : nullptr;
}

EventSourceBase* ComponentTrace::getTraceSource(uint32_t index)
{
    sortLists();
    return index < visibleSources_.size() ? visibleSources_[index] : nullptr;
}

void ComponentTrace::registerEventSource(EventSourceBase* source)
{
    source->setOwner(this, false);
    visibleSources_.push_back(source);
    visibleSorted_ = false;
}

void ComponentTrace::registerHiddenEventSource(EventSourceBase* source)
{
    source->setOwner(this, true);
    hiddenSources_.push_back(source);
    hiddenSorted_ = false;
}

void ComponentTrace::registerOwnedEventSource(EventSourceBase* source)
{
    ownedSources_.push_back(source);
    registerEventSource(source);
}

void ComponentTrace::registerOwnedHiddenEventSource(EventSourceBase* source)
{
    ownedSources_.push_back(source);
    registerHiddenEventSource(source);
}

void ComponentTrace::unregisterEventSource(EventSourceBase* source)
{
    std::vector<EventSourceBase*>::iterator it = std::find(visibleSources_.begin(), visibleSources_.end(), source);
    if (it == visibleSources_.end())
        return;
    source->detachAll();
    source->clearOwner();
    visibleSources_.erase(it);
}

uint32_t ComponentTrace::getTraceSourceIndex(const char* name)
{
    if (!name)
        return 0xFFFFFFFFu;
    sortLists();
    std::vector<EventSourceBase*>::const_iterator it = findByName(visibleSources_, name);
    if (it == visibleSources_.end())
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(it - visibleSources_.begin());
}

uint32_t ComponentTrace::getHiddenTraceSourceCount() const
{
    return static_cast<uint32_t>(hiddenSources_.size());
}

EventSourceBase* ComponentTrace::getHiddenTraceSource(uint32_t index)
{
    sortLists();
    return index < hiddenSources_.size() ? hiddenSources_[index] : nullptr;
}

} // namespace ke
