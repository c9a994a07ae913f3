#pragma once
// What a trace source drives when trace bypass prints its events: one write
// per field, in field order, each at most once per event, then endEvent.
// Every write takes the source's record in the consumer, the field index
// from 0 and the value. Signed values are sign-extended to 64 bits before
// they are printed, unsigned ones zero-extended.

#include <cstdint>

namespace ke {

class EventSourceBase;
struct BypassSourceRecord;

class BypassTraceConsumer {
public:
    virtual ~BypassTraceConsumer() = default;
    virtual void writePointer(BypassSourceRecord* record, int32_t field, const void* value) = 0;
    virtual void writeString(BypassSourceRecord* record, int32_t field, const char* value) = 0;
    virtual void writeBytes(BypassSourceRecord* record, int32_t field, const void* data, uint64_t length) = 0;
    virtual void writeUInt64(BypassSourceRecord* record, int32_t field, uint64_t value) = 0;
    virtual void writeInt64(BypassSourceRecord* record, int32_t field, int64_t value) = 0;
    virtual void writeUInt32(BypassSourceRecord* record, int32_t field, uint32_t value) = 0;
    virtual void writeInt32(BypassSourceRecord* record, int32_t field, int32_t value) = 0;
    virtual void writeULong(BypassSourceRecord* record, int32_t field, uint32_t value) = 0;
    virtual void writeLong(BypassSourceRecord* record, int32_t field, int32_t value) = 0;
    virtual void writeUInt16(BypassSourceRecord* record, int32_t field, uint16_t value) = 0;
    virtual void writeInt16(BypassSourceRecord* record, int32_t field, int16_t value) = 0;
    virtual void writeUInt8(BypassSourceRecord* record, int32_t field, uint8_t value) = 0;
    virtual void writeInt8(BypassSourceRecord* record, int32_t field, int8_t value) = 0;
    virtual void writeChar(BypassSourceRecord* record, int32_t field, signed char value) = 0;
    virtual void writeBool(BypassSourceRecord* record, int32_t field, bool value) = 0;
    // The value widened to 64 bits and its size in bytes.
    virtual void writeEnum(BypassSourceRecord* record, int32_t field, uint64_t value, uint32_t size) = 0;
    virtual void endEvent(BypassSourceRecord* record) = 0;
    // Builds the source's record and hands it to the source.
    virtual void addSource(EventSourceBase* source) = 0;
    // Drops the source and its record.
    virtual void removeSource(EventSourceBase* source, BypassSourceRecord* record, bool active) = 0;
};

} // namespace ke
