#include "framework/trace/ke_event_class.h"

#include "framework/trace/event_source_base.h"
#include "framework/trace/ke_event_field_type.h"

#include <algorithm>
#include <cstring>

namespace ke {

namespace {

// Ids count across all sources of the process, from 1, wrapping after
// 65535.
uint16_t nextClassId = 1;

} // namespace

KEEventClass::KEEventClass(EventSourceBase* source, uint32_t mask)
    : source_(source), mask_(mask), id_(nextClassId), nerioView_(*this)
{
    uint64_t offset = 2; // the record starts with the class id
    uint32_t position = 0;
    uint32_t count = static_cast<uint32_t>(source->getFieldCount());
    for (uint32_t n = 0; n < count && n < kMaxFields; ++n) {
        if (!(mask & (1u << n)))
            continue;
        const KEEventFieldType* field = source->getField(n);
        classFields_[position] = field;
        fieldOffsets_[position] = offset;
        if (field->getSize() == 0) {
            fieldOffsets_[position] += 2;
            offset += 2 + field->getMaxSize();
        } else {
            offset += field->getSize();
        }
        ++position;
    }
    for (uint32_t p = position; p < kMaxFields; ++p) {
        classFields_[p] = nullptr;
        fieldOffsets_[p] = 0;
    }
    fieldCount_ = position;
    recordSize_ = offset;
    ++nextClassId;
}

ZUL::v1::TraceSource* KEEventClass::getSource() const
{
    return source_;
}

const KEEventFieldType* KEEventClass::getClassField(uint32_t position) const
{
    return position < fieldCount_ ? classFields_[position] : nullptr;
}

uint32_t KEEventClass::getFieldPosition(const char* name) const
{
    const KEEventFieldType* field = source_->getFieldByName(name);
    if (!field)
        return 0xFFFFFFFFu;
    uint32_t bit = field->getIndex();
    if (bit >= kMaxFields || !(mask_ & (1u << bit)))
        return 0xFFFFFFFFu;
    uint32_t below = mask_ & ((1u << bit) - 1u);
    uint32_t position = 0;
    for (; below; below &= below - 1)
        ++position;
    return position;
}

uint64_t KEEventClass::getFieldOffset(uint32_t position) const
{
    return position < fieldCount_ ? fieldOffsets_[position] : 0;
}

uint32_t KEEventClass::registerCallback(Callback callback, void* userData)
{
    if (source_->callbacksLocked())
        return 1;
    callbacks_.push_back(Entry(callback, userData));
    source_->noteCallbacksChanged();
    return 0;
}

uint32_t KEEventClass::unregisterCallback(Callback callback, void* userData)
{
    if (source_->callbacksLocked())
        return 1;
    std::vector<Entry>::iterator it = std::find(callbacks_.begin(), callbacks_.end(), Entry(callback, userData));
    if (it == callbacks_.end())
        return 3;
    if (dispatchDepth_ > 0) {
        *it = Entry(nullptr, nullptr);
        ++removedEntries_;
    } else {
        callbacks_.erase(it);
    }
    source_->noteCallbacksChanged();
    return 0;
}

uint32_t KEEventClass::classControl(uint64_t a, uint64_t b)
{
    return source_->eventClassControl(this, a, b);
}

void KEEventClass::dispatch(const uint8_t* record)
{
    ++dispatchDepth_;
    // Entries appended meanwhile are first called by the next dispatch.
    size_t count = callbacks_.size();
    for (size_t i = 0; i < count && i < callbacks_.size(); ++i) {
        Entry entry = callbacks_[i];
        if (entry.first)
            entry.first(entry.second, this, record);
    }
    if (dispatchDepth_ == 1 && removedEntries_ > 0) {
        callbacks_.erase(std::remove(callbacks_.begin(), callbacks_.end(), Entry(nullptr, nullptr)),
                         callbacks_.end());
        removedEntries_ = 0;
    }
    --dispatchDepth_;
}

void KEEventClass::dropCallbacks()
{
    callbacks_.clear();
    removedEntries_ = 0;
}

const nerio::r0main::TraceEventFieldType* KEEventClass::NerioView::getFieldType(uint32_t index) const
{
    return eventClass_.getClassField(index);
}

} // namespace ke

