#pragma once
// The plug-in view of one trace source: its name, description and fields,
// its event classes, and the counters a plug-in attaches. Operations in
// slot order.

#include <cstdint>

namespace ZUL {
namespace v1 {

class EventClass;
class EventFieldType;

class TraceSource {
public:
    virtual ~TraceSource() = default;
    virtual uint32_t getSourceIndex() const = 0;
    virtual const char* getName() const = 0;
    virtual const char* getDescription() const = 0;
    virtual int32_t getFieldCount() const = 0;
    virtual const EventFieldType* getFieldByName(const char* name) const = 0;
    virtual const EventFieldType* getField(uint32_t index) const = 0;
    virtual EventClass* getEventClass(uint32_t mask) = 0;
    virtual uint32_t attachCounter32(uint32_t* counter) = 0;
    virtual uint32_t attachCounter64(uint64_t* counter) = 0;
    // 0, or 3 for a counter that is not attached.
    virtual uint32_t detachCounter32(uint32_t* counter) = 0;
    virtual uint32_t detachCounter64(uint64_t* counter) = 0;
    // Drops every consumer.
    virtual void detachAll() {}
    virtual void updateActivation() = 0;
};

} // namespace v1
} // namespace ZUL
