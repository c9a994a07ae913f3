// The layout of the binary event records of one trace source, as the
// trace layer describes it: fields with a name, a kind, a size and an
// offset. The trace layer adapts its own event classes to this, so that
// the Nerio library needs nothing of the framework.
//
// Kinds: 0 and 3 unsigned integer, 1 signed integer, 2 boolean, 4 floating
// point, 5 string; others are not written as event fields. A field of size
// 0 has a variable size: its length in bytes is a little-endian 16-bit
// number in the two bytes just before its data.
#pragma once

#include <cstdint>

namespace nerio {
namespace r0main {

class TraceEventFieldType {
public:
    virtual ~TraceEventFieldType() = default;
    virtual const char* getName() const = 0;
    virtual int getKind() const = 0;
    // Bytes; 0 for a variable size.
    virtual uint16_t getSize() const = 0;
};

class TraceEventClass {
public:
    virtual ~TraceEventClass() = default;
    virtual uint32_t getFieldCount() const = 0;
    // Null when index is out of range.
    virtual const TraceEventFieldType* getFieldType(uint32_t index) const = 0;
    // Byte offset of the field's data in a record.
    virtual uint32_t getFieldOffset(uint32_t index) const = 0;
};

} // namespace r0main
} // namespace nerio
