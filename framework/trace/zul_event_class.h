#pragma once
// The plug-in view of one event class of a trace source: the fields that a
// field mask selects, the layout of the records that its callbacks receive
// and the callback list. Operations in slot order.

#include <cstdint>

namespace ZUL {
namespace v1 {

class EventFieldType;
class TraceSource;

class EventClass {
public:
    // Called with the user data, the class and the record; the result is
    // ignored.
    typedef uint32_t (*Callback)(void* userData, const EventClass* eventClass, const uint8_t* record);

    virtual ~EventClass() = default;
    virtual uint32_t getId() const = 0;
    virtual TraceSource* getSource() const = 0;
    virtual uint32_t getMask() const = 0;
    virtual uint64_t getRecordSize() const = 0;
    virtual uint32_t getFieldCount() const = 0;
    virtual const EventFieldType* getClassField(uint32_t position) const = 0;
    virtual uint32_t getFieldPosition(const char* name) const = 0;
    virtual uint64_t getFieldOffset(uint32_t position) const = 0;
    // 0, or 1 when the source refuses callback changes.
    virtual uint32_t registerCallback(Callback callback, void* userData) = 0;
    // 0, 1 when refused, 3 when the pair is not registered.
    virtual uint32_t unregisterCallback(Callback callback, void* userData) = 0;
    virtual uint32_t classControl(uint64_t a, uint64_t b) = 0;
};

} // namespace v1
} // namespace ZUL
