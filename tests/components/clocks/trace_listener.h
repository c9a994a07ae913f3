#pragma once
// Collects the records of one trace source as lists of field values.

#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/trace/event_source_base.h"
#include "framework/trace/ke_event_class.h"
#include "framework/trace/ke_event_field_type.h"

namespace clocktest {

class TraceListener {
public:
    explicit TraceListener(ke::EventSourceBase& source) : eventClass_(source.getEventClass(0xFFFFFFFFu))
    {
        eventClass_->registerCallback(&TraceListener::onRecord, this);
    }
    ~TraceListener() { stop(); }
    void stop()
    {
        if (eventClass_ != nullptr)
            eventClass_->unregisterCallback(&TraceListener::onRecord, this);
        eventClass_ = nullptr;
    }

    std::vector<std::vector<uint64_t>> records;

private:
    static uint32_t onRecord(void* self, const ZUL::v1::EventClass* eventClass, const uint8_t* record)
    {
        std::vector<uint64_t> values;
        for (uint32_t i = 0; i < eventClass->getFieldCount(); ++i) {
            uint64_t value = 0;
            std::memcpy(&value, record + eventClass->getFieldOffset(i), eventClass->getClassField(i)->getSize());
            values.push_back(value);
        }
        static_cast<TraceListener*>(self)->records.push_back(values);
        return 0;
    }

    ke::KEEventClass* eventClass_;
};

} // namespace clocktest
