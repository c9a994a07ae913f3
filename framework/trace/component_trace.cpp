#include "framework/trace/component_trace.h"

#include "framework/tuvo.h"
#include "framework/trace/event_source_base.h"
#include "framework/trace/trace_environment.h"
#include "nerio/instance/nerio_instance.h"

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

ComponentTrace::ComponentTrace() : showHidden_(traceShowHiddenSources())
{
}

ComponentTrace::ComponentTrace(const char* typeName, const char* version)
    : features_(typeName, version, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu, 0, 0, 0xFFFFFFFFu, nullptr, nullptr, 0),
      featuresCached_(true), showHidden_(traceShowHiddenSources())
{
}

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

void ComponentTrace::listSource(EventSourceBase* source, bool hidden)
{
    // setOwner also publishes the source when there is a Nerio instance.
    source->setOwner(this, hidden);
    if (hidden) {
        hiddenSources_.push_back(source);
        hiddenSorted_ = false;
    } else {
        visibleSources_.push_back(source);
        visibleSorted_ = false;
    }
}

void ComponentTrace::registerEventSource(EventSourceBase* source)
{
    listSource(source, false);
}

void ComponentTrace::registerHiddenEventSource(EventSourceBase* source)
{
    listSource(source, !showHidden_);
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

bool ComponentTrace::fetchFeatures()
{
    if (featuresCached_)
        return true;
    features_.targetName[0] = 0;
    features_.targetVersion[0] = 0;
    if (!parent_)
        return false;
    uint32_t revision = 0;
    eslapi::TUVO* debug =
        dynamic_cast<eslapi::TUVO*>(parent_->ObtainInterface(eslapi::TUVO::IFNAME(), 0, &revision));
    if (debug && debug->TUVOXfaceGetFeatures(&features_) == eslapi::TUVO_STATUS_OK)
        featuresCached_ = true;
    else {
        features_.targetName[0] = 0;
        features_.targetVersion[0] = 0;
    }
    return featuresCached_;
}

const char* ComponentTrace::getComponentTypeName()
{
    fetchFeatures();
    return features_.targetName;
}

const char* ComponentTrace::getComponentVersion()
{
    fetchFeatures();
    return features_.targetVersion;
}

void ComponentTrace::setNerioInstance(nerio::r0main::NerioInstance* instance)
{
    if (nerioInstance_ || !instance)
        return;
    nerioInstance_ = instance;
    nerioAddOns_ = &instance->getAddOns();
    for (EventSourceBase* source : visibleSources_)
        source->linkNerio(instance);
    for (EventSourceBase* source : hiddenSources_)
        source->linkNerio(instance);
}

} // namespace ke
