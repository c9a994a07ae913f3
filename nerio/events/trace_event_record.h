// Reading the fields of a binary trace event record by its event class.
// Records come from the models of this process and are trusted to match
// their class.
#pragma once

#include <cstdint>

namespace nerio {
namespace r0main {

class TraceEventClass;

const uint8_t* traceFieldData(const uint8_t* record, const TraceEventClass& eventClass, uint32_t index);
// The 16-bit length prefix of a variable-size field.
uint16_t traceFieldLength(const uint8_t* record, const TraceEventClass& eventClass, uint32_t index);
// The field type's size, or the length prefix when that size is 0.
uint32_t traceFieldSize(const uint8_t* record, const TraceEventClass& eventClass, uint32_t index);
// The value at the field's offset, read as that type.
float readTraceFieldFloat(const uint8_t* record, const TraceEventClass& eventClass, uint32_t index);
double readTraceFieldDouble(const uint8_t* record, const TraceEventClass& eventClass, uint32_t index);
uint64_t readTraceFieldU64(const uint8_t* record, const TraceEventClass& eventClass, uint32_t index);
bool readTraceFieldBool(const uint8_t* record, const TraceEventClass& eventClass, uint32_t index);
// The first min(size, 8) bytes, little-endian; a signed field (kind 1)
// narrower than 8 bytes is sign-extended. 0 for a size of 0.
uint64_t readTraceIntegerField(const uint8_t* record, const TraceEventClass& eventClass, uint32_t index);
// The same for n bytes of data (n from 1 to 8).
uint64_t readLittleEndian(const uint8_t* data, uint32_t n, bool isSigned);

} // namespace r0main
} // namespace nerio
