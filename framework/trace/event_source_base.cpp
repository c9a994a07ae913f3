#include "framework/trace/event_source_base.h"

#include "framework/trace/bypass_trace_consumer.h"
#include "framework/trace/component_trace.h"
#include "framework/trace/trace_default_allocator.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ke {

EventSourceBase::EventSourceBase(const char* name, const char* description)
    : name_(name ? name : ""), description_(description ? description : ""), allocateRecord_(&trace_source_details::default_allocator::allocate),
      releaseRecord_(&trace_source_details::default_allocator::release)
{
}

EventSourceBase::~EventSourceBase()
{
    for (KEEventFieldType* field : fields_)
        delete field;
    for (KEEventClass* eventClass : eventClasses_)
        delete eventClass;
    if (recordBuffer_)
        releaseRecord_(recordBuffer_);
    recordBuffer_ = nullptr;
    if (bypassConsumer_ && bypassRegistered_)
        bypassConsumer_->removeSource(this, bypassRecord_, bypassState_ == BypassPrinting);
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

KEEventClass* EventSourceBase::getEventClass(uint32_t mask)
{
    for (KEEventClass* eventClass : eventClasses_) {
        if (eventClass->getMask() == mask)
            return eventClass;
    }
    // A class without callbacks consumes nothing: the activation stays.
    eventClasses_.push_back(new KEEventClass(this, mask));
    return eventClasses_.back();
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
    for (KEEventClass* eventClass : eventClasses_)
        eventClass->dropCallbacks();
    // An observer keeps the count it held before it was attached.
    for (EventCounter* observer : countObservers_) {
        if (observer)
            observer->setFollowedSource(nullptr);
    }
    countObservers_.clear();
    counters64_.clear();
    counters32_.clear();
    removedObservers_ = 0;
}

void EventSourceBase::updateActivation()
{
    bool before = activation_.get();
    if (!recordBuffer_)
        recordBuffer_ = allocateRecord_(largestRecordSize()); // a failure is reported by the first record
    bool active = !counters64_.empty() || !counters32_.empty() || countObservers_.size() > removedObservers_;
    for (std::list<KEEventClass*>::const_iterator it = eventClasses_.begin(); !active && it != eventClasses_.end();
         ++it)
        active = (*it)->isConsuming();
    // Computed first and set once, so that the flag's observers are not
    // told a passing false.
    activation_.set(active);
    onConsumersChanged(countersChanged_, callbacksChanged_);
    countersChanged_ = false;
    callbacksChanged_ = false;
    if (active == before)
        return;
    for (uint8_t* byte : mirroredFlags_)
        *byte = active ? 1 : 0;
    onActivationChanged(active);
}

uint32_t EventSourceBase::eventClassControl(KEEventClass*, uint64_t, uint64_t)
{
    return 1;
}

void EventSourceBase::mirrorActivationFlag(uint8_t* byte)
{
    if (!byte)
        return;
    mirroredFlags_.insert(byte);
    *byte = activation_.get() ? 1 : 0;
}

void EventSourceBase::unmirrorActivationFlag(uint8_t* byte)
{
    mirroredFlags_.erase(byte);
}

void EventSourceBase::noteCallbacksChanged()
{
    callbacksChanged_ = true;
    updateActivation();
}

void EventSourceBase::setRecordAllocator(RecordAllocator allocate, RecordRelease release)
{
    allocateRecord_ = allocate;
    releaseRecord_ = release;
}

void EventSourceBase::setOwner(ComponentTrace* owner, bool hidden)
{
    owner_ = owner;
    hidden_ = hidden;
    if (owner && owner->getNerioInstance())
        linkNerio(owner->getNerioInstance());
}

void EventSourceBase::onActivationChanged(bool)
{
}

void EventSourceBase::onConsumersChanged(bool, bool)
{
}

} // namespace ke
