/*
 * Turns the records of a trace source into events that a test can look up by field name. Attaching
 * registers a callback on the source's event class with this object as its context, and each
 * record delivered becomes one entry, in order of arrival. Detaching, also done by the destructor,
 * removes that callback, so the source must outlive the capture.
 */
#pragma once
// Records every event of a trace source as field name -> value (fixed-size
// fields) and field name -> bytes (variable-size fields), through a
// callback on the class of all fields. Attaching makes the source active.

#include "framework/trace/event_source_base.h"
#include "framework/trace/ke_event_class.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TraceCapture {
    struct Event {
        std::map<std::string, uint64_t> values;
        std::map<std::string, std::string> bytes;
        // A field that was not recorded reads as all ones, so a test expecting 0 also proves that
        // the field was there.
        uint64_t operator[](const std::string& field) const
        {
            auto found = values.find(field);
            return found == values.end() ? ~uint64_t(0) : found->second;
        }
    };

    TraceCapture() = default;
    explicit TraceCapture(ke::EventSourceBase* source) { attach(source); }
    ~TraceCapture() { detach(); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    void attach(ke::EventSourceBase* source)
    {
        source_ = source;
        if (source == nullptr)
            return;
        const uint32_t count = static_cast<uint32_t>(source->getFieldCount());
        // One mask bit per field: 3 fields give 7. From 32 fields on the mask is written out,
        // because shifting a 32-bit value by 32 is undefined.
        eventClass_ = source->getEventClass(count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1);
        eventClass_->registerCallback(&TraceCapture::onRecord, this);
    }
    void detach()
    {
        if (eventClass_ != nullptr)
            eventClass_->unregisterCallback(&TraceCapture::onRecord, this);
        eventClass_ = nullptr;
    }

    static uint32_t onRecord(void* self, const ZUL::v1::EventClass* eventClass, const uint8_t* record)
    {
        auto* capture = static_cast<TraceCapture*>(self);
        Event event;
        for (uint32_t i = 0; i < eventClass->getFieldCount(); ++i) {
            const auto* field = eventClass->getClassField(i);
            const uint8_t* at = record + eventClass->getFieldOffset(i);
            if (field->getSize() == 0) {
                // The length sits in the two bytes before the data, low byte first: 0x05 0x01
                // means 261 bytes.
                const uint32_t length = at[-2] | (at[-1] << 8);
                event.bytes[field->getName()] = std::string(reinterpret_cast<const char*>(at), length);
                continue;
            }
            uint64_t value = 0;
            // Starts at the highest byte because values are stored low byte first: 0x34 0x12
            // becomes 0x1234.
            for (uint32_t b = field->getSize(); b-- > 0;)
                value = value << 8 | at[b];
            event.values[field->getName()] = value;
        }
        capture->events.push_back(event);
        return 0;
    }

    ke::EventSourceBase* source_ = nullptr;
    ke::KEEventClass* eventClass_ = nullptr;
    std::vector<Event> events;
};
