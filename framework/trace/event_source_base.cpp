#include "framework/trace/event_source_base.h"

#include "framework/trace/component_trace.h"
#include "framework/trace/ke_event_field_type.h"

#include <algorithm>
#include <cstring>

namespace ke {

EventSourceBase::EventSourceBase(const char* name, const char* description)
    : name_(name ? name : ""), description_(description ? description : "")
{
}

EventSourceBase::~EventSourceBase()
{
    for (KEEventFieldType* field : fields_)
        delete field;
}

uint32_t EventSourceBase::getSourceIndex() const
{
    if (!owner_ || hidden_)
        return 0xFFFFFFFFu;
    return owner_->getTraceSourceIndex(name_.c_str());
}

const KEEventFieldType* EventSourceBase::getFieldByName(const char* name) const
{
    if (!name)
        return nullptr;
    for (const KEEventFieldType* field : fields_) {
        if (std::strcmp(field->getName(), name) == 0)
            return field;
    }
    return nullptr;
}

const KEEventFieldType* EventSourceBase::getField(uint32_t index) const
{
    return index < fields_.size() ? fields_[index] : nullptr;
}

uint32_t EventSourceBase::attachCounter32(uint32_t* counter)
{
    counters32_.push_back(counter);
    countersChanged_ = true;
    updateActivation();
    return 0;
}

uint32_t EventSourceBase::attachCounter64(uint64_t* counter)
{
    counters64_.push_back(counter);
    countersChanged_ = true;
    updateActivation();
    return 0;
}

uint32_t EventSourceBase::detachCounter32(uint32_t* counter)
{
    std::vector<uint32_t*>::iterator it = std::find(counters32_.begin(), counters32_.end(), counter);
    if (it == counters32_.end())
        return 3;
    counters32_.erase(it);
    countersChanged_ = true;
    updateActivation();
    return 0;
}

uint32_t EventSourceBase::detachCounter64(uint64_t* counter)
{
    std::vector<uint64_t*>::iterator it = std::find(counters64_.begin(), counters64_.end(), counter);
    if (it == counters64_.end())
        return 3;
    counters64_.erase(it);
    countersChanged_ = true;
    updateActivation();
    return 0;
}

void EventSourceBase::detachAll()
{
    counters64_.clear();
    counters32_.clear();
}

void EventSourceBase::updateActivation()
{
    bool before = active_;
    active_ = !counters64_.empty() || !counters32_.empty();
    onConsumersChanged(countersChanged_, callbacksChanged_);
    countersChanged_ = false;
    callbacksChanged_ = false;
    if (active_ != before)
        onActivationChanged(active_);
}

void EventSourceBase::setName(const char* name)
{
    name_ = name ? name : "";
}

void EventSourceBase::setDescription(const char* description)
{
    description_ = description ? description : "";
}

uint32_t EventSourceBase::addField(const char* name, const char* description, int32_t type, uint16_t size,
                                   uint16_t maxSize)
{
    return addField(std::string(name ? name : ""), std::string(description ? description : ""), type, size,
                    maxSize);
}

uint32_t EventSourceBase::addField(const std::string& name, const std::string& description, int32_t type,
                                   uint16_t size, uint16_t maxSize)
{
    uint32_t index = static_cast<uint32_t>(fields_.size());
    fields_.push_back(new KEEventFieldType(this, index, name, description, type, size, maxSize));
    return index;
}

void EventSourceBase::countEvent()
{
    for (uint64_t* counter : counters64_)
        ++*counter;
    for (uint32_t* counter : counters32_)
        ++*counter;
    ++hitCount_;
}

void EventSourceBase::emitEmptyEvent()
{
    if (active_)
        countEvent();
}

void EventSourceBase::setOwner(ComponentTrace* owner, bool hidden)
{
    owner_ = owner;
    hidden_ = hidden;
}

void EventSourceBase::onActivationChanged(bool)
{
}

void EventSourceBase::onConsumersChanged(bool, bool)
{
}

} // namespace ke
