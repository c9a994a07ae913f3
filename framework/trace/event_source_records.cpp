// Event records, dispatch and counting of a trace source.
//
// A record is little-endian: the 16-bit class id, then the class's
// selected fields in index order without gaps. A fixed field of size s
// takes the low s bytes of its value widened to 64 bits; a 16-byte field
// takes two values; a variable-size field is a 16-bit length n, n data
// bytes and maxSize - n bytes left from earlier records.

#include "framework/trace/event_source_base.h"

#include "framework/trace/bypass_trace_consumer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ke {

void EventSourceBase::countEvent()
{
    for (uint64_t* counter : counters64_)
        ++*counter;
    for (uint32_t* counter : counters32_)
        ++*counter;
    if (hitCounter_.isEnabled())
        hitCounter_.increment();
}

void EventSourceBase::emitEmptyEvent()
{
    if (isActive()) {
        countEvent();
        for (KEEventClass* eventClass : eventClasses_) {
            beginEventRecord(eventClass);
            dispatchEventRecord(eventClass);
        }
        checkCountTargets();
    }
    if (beginBypass())
        endBypass();
}

size_t EventSourceBase::largestRecordSize() const
{
    size_t size = 2;
    for (const KEEventFieldType* field : fields_)
        size += field->getSize() != 0 ? field->getSize() : 2u + field->getMaxSize();
    return size + 8;
}

void EventSourceBase::ensureRecordBuffer()
{
    if (recordBuffer_)
        return;
    recordBuffer_ = allocateRecord_(largestRecordSize());
    if (!recordBuffer_)
        throw std::bad_alloc();
}

void EventSourceBase::beginEventRecord(KEEventClass* eventClass)
{
    ensureRecordBuffer();
    uint16_t id = static_cast<uint16_t>(eventClass->getId());
    recordBuffer_[0] = static_cast<uint8_t>(id);
    recordBuffer_[1] = static_cast<uint8_t>(id >> 8);
    writeCursor_ = recordBuffer_ + 2;
    writeMask_ = eventClass->getMask();
    writeFieldIndex_ = 0;
    pendingLength_ = 0;
    lengthPending_ = false;
}

namespace {

void storeLittleEndian(uint8_t* at, uint64_t value, unsigned size)
{
    for (unsigned i = 0; i < size; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

void EventSourceBase::writeInteger(uint64_t value)
{
    if (writeFieldIndex_ >= static_cast<int32_t>(fields_.size()))
        return;
    const KEEventFieldType* field = fields_[writeFieldIndex_];
    bool enabled = (writeMask_ >> (writeFieldIndex_ % 32)) & 1u;
    uint16_t size = field->getSize();
    switch (size) {
    case 1:
    case 2:
    case 4:
    case 8:
        if (enabled) {
            storeLittleEndian(writeCursor_, value, size);
            writeCursor_ += size;
        }
        ++writeFieldIndex_;
        return;
    case 16:
        if (pendingLength_ == 0)
            pendingLength_ = 16;
        if (enabled) {
            storeLittleEndian(writeCursor_, value, 8);
            writeCursor_ += 8;
        }
        pendingLength_ -= 8;
        if (pendingLength_ == 0)
            ++writeFieldIndex_;
        return;
    case 0:
        if (field->getType() == KEEventFieldType::TypeString)
            return; // a text needs the pointer writer
        // A byte block: the value announces its length.
        pendingLength_ = static_cast<uint32_t>(value);
        lengthPending_ = true;
        return;
    default:
        return;
    }
}

void EventSourceBase::writeField(const void* pointer)
{
    if (writeFieldIndex_ >= static_cast<int32_t>(fields_.size()))
        return;
    const KEEventFieldType* field = fields_[writeFieldIndex_];
    bool enabled = (writeMask_ >> (writeFieldIndex_ % 32)) & 1u;
    uint16_t maxSize = field->getMaxSize();
    if (field->getSize() == 8) {
        if (enabled) {
            storeLittleEndian(writeCursor_, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)), 8);
            writeCursor_ += 8;
        }
        ++writeFieldIndex_;
        return;
    }
    if (field->getSize() != 0)
        return;
    if (field->getType() == KEEventFieldType::TypeString) {
        if (enabled) {
            const char* text = pointer ? static_cast<const char*>(pointer) : "";
            size_t n = std::strlen(text) + 1;
            if (maxSize > 0 && n > maxSize)
                n = maxSize; // still terminated inside the field
            storeLittleEndian(writeCursor_, n, 2);
            std::memcpy(writeCursor_ + 2, text, n - 1);
            writeCursor_[2 + n - 1] = 0;
            writeCursor_ += 2 + (maxSize > 0 ? maxSize : n);
        }
        ++writeFieldIndex_;
        return;
    }
    // A byte block of the announced length; skipped without one.
    if (lengthPending_ && static_cast<int32_t>(pendingLength_) >= 0) {
        if (enabled) {
            size_t n = pendingLength_;
            if (maxSize > 0 && n > maxSize)
                n = maxSize;
            storeLittleEndian(writeCursor_, n, 2);
            if (n > 0 && pointer)
                std::memcpy(writeCursor_ + 2, pointer, n);
            writeCursor_ += 2 + (maxSize > 0 ? maxSize : n);
        }
        pendingLength_ = 0;
        lengthPending_ = false;
    }
    ++writeFieldIndex_;
}

void EventSourceBase::dispatchEventRecord(KEEventClass* eventClass)
{
    eventClass->dispatch(recordBuffer_);
}

uint32_t EventSourceBase::addCountObserver(EventCounter* counter)
{
    countObservers_.push_back(counter);
    counter->setStartCount(getHitCount());
    counter->setFollowedSource(this);
    countersChanged_ = true;
    updateActivation();
    return 0;
}

uint32_t EventSourceBase::removeCountObserver(EventCounter* counter)
{
    std::vector<EventCounter*>::iterator it = std::find(countObservers_.begin(), countObservers_.end(), counter);
    if (it != countObservers_.end()) {
        // It keeps its last value and counts nothing more.
        counter->setCount(counter->getValue());
        counter->setFollowedSource(nullptr);
        if (countCheckDepth_ > 0) {
            *it = nullptr;
            ++removedObservers_;
        } else {
            countObservers_.erase(it);
        }
    }
    countersChanged_ = true;
    updateActivation();
    return 0;
}

uint32_t EventSourceBase::recomputeNextCountTarget()
{
    uint32_t now = getHitCount();
    uint32_t distance = 0xFFFFFFFFu;
    for (const EventCounter* observer : countObservers_) {
        if (!observer)
            continue;
        uint32_t e = observer->getStartCount() - observer->getOffset() - now;
        if (e != 0 && e < distance)
            distance = e;
    }
    nextCountTarget_ = now + distance;
    return nextCountTarget_;
}

void EventSourceBase::checkCountTargets()
{
    ++countCheckDepth_;
    uint32_t now = getHitCount();
    if (nextCountTarget_ == now) {
        // The length is read anew: observers appended meanwhile are visited.
        for (size_t i = 0; i < countObservers_.size(); ++i) {
            EventCounter* observer = countObservers_[i];
            if (observer && observer->isEnabled() &&
                observer->getOffset() - observer->getStartCount() + getHitCount() == 0)
                observer->countReached();
        }
    }
    recomputeNextCountTarget();
    if (countCheckDepth_ == 1 && removedObservers_ > 0) {
        countObservers_.erase(std::remove(countObservers_.begin(), countObservers_.end(), nullptr),
                              countObservers_.end());
        removedObservers_ = 0;
    }
    --countCheckDepth_;
}

void EventSourceBase::endBypass()
{
    bypassConsumer_->endEvent(bypassRecord_);
}

} // namespace ke
