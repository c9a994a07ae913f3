#pragma once
// The plug-in view of one field of a trace source: name, description, type
// code, size, maximum size and, for enumerated fields, the names of the
// values. Operations in slot order.

#include <cstdint>
#include <utility>

namespace ZUL {
namespace v1 {

class TraceSource;

class EventFieldType {
public:
    // (value, name); the name is not owned by the field.
    typedef std::pair<uint32_t, const char*> EnumElement;

    virtual ~EventFieldType() = default;
    virtual TraceSource* getSource() const = 0;
    virtual uint32_t getIndex() const = 0;
    virtual const char* getName() const = 0;
    virtual const char* getDescription() const = 0;
    virtual int32_t getType() const = 0;
    virtual uint16_t getSize() const = 0;
    virtual uint16_t getMaxSize() const = 0;
    virtual uint32_t getEnumCount() const = 0;
    virtual EnumElement getEnumElement(uint32_t position) const = 0;
    virtual const char* getEnumName(uint32_t value) const = 0;
};

} // namespace v1
} // namespace ZUL
