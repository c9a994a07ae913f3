// An event stream fed by a trace source: writes all fields of one binary
// event record (laid out by the source's event class) as the members of
// the event's "fields" object, straight into the outgoing message.
//
// Integers of 1 to 8 bytes become NumberU64 (NumberS64 for signed
// fields); wider ones a packed word array, variable-size ones a
// name + "__size" member and the word array; with rawByteArrays both
// become a byte array instead. Booleans, floats (as NumberDouble) and
// strings follow their kind. Integer, boolean and size members can be
// the stream's trace-range aspect.
//
// The trace layer derives its stream class from this one and attaches it
// to the trace source in enable and disable; by itself the stream only
// keeps its enabled flag.
#pragma once

#include "nerio/events/event_stream.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

class TraceEventClass;
class TraceEventFieldType;

class TraceEventStream : public EventStream {
public:
    TraceEventStream(const TraceEventClass* eventClass, bool rawByteArrays);

    NerioErrorCode enable() override;
    NerioErrorCode disable() override;

    // One member per field of the event class, in field order; fields of
    // unknown kinds are skipped.
    void writeRecordFields(const uint8_t* record);
    void writeUnsignedField(const uint8_t* record, const TraceEventFieldType& type, uint32_t index,
                            const std::string& name);
    void writeSignedField(const uint8_t* record, const TraceEventFieldType& type, uint32_t index,
                          const std::string& name);

    // Members of the open "fields" object. The unsigned, signed and
    // boolean forms capture the aspect.
    void writeTextMember(const std::string& name, const char* text, size_t length);
    void writeWordArrayMember(const std::string& name, const uint8_t* bytes, size_t length);
    void writeUnsignedMember(const std::string& name, uint64_t value);
    void writeSignedMember(const std::string& name, int64_t value);
    void writeBoolMember(const std::string& name, bool value);
    void writeDoubleMember(const std::string& name, double value);
    void writeFloatMember(const std::string& name, float value);
    void writeByteArrayMember(const std::string& name, const uint8_t* bytes, size_t length);

    const TraceEventClass* getEventClass() const { return eventClass; }
    bool usesRawByteArrays() const { return rawByteArrays; }
    void setRawByteArrays(bool value) { rawByteArrays = value; }

private:
    void writeIntegerField(const uint8_t* record, const TraceEventFieldType& type, uint32_t index,
                           const std::string& name, bool isSigned);

    const TraceEventClass* eventClass;
    bool rawByteArrays;
};

} // namespace r0main
} // namespace nerio
