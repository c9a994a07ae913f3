#include "nerio/events/trace_event_record.h"

#include "nerio/events/trace_event_class.h"

#include <cstring>

namespace nerio {
namespace r0main {

namespace {

constexpr int kSignedKind = 1;

} // namespace

const uint8_t* traceFieldData(const uint8_t* record, const TraceEventClass& eventClass, uint32_t index)
{
    return record + eventClass.getFieldOffset(index);
}

uint16_t traceFieldLength(const uint8_t* record, const TraceEventClass& eventClass, uint32_t index)
{
    const uint8_t* data = traceFieldData(record, eventClass, index);
    return static_cast<uint16_t>(data[-2] | (data[-1] << 8));
}

uint32_t traceFieldSize(const uint8_t* record, const TraceEventClass& eventClass, uint32_t index)
{
    const TraceEventFieldType* type = eventClass.getFieldType(index);
    if (type == nullptr)
        return 0;
    return type->getSize() != 0 ? type->getSize() : traceFieldLength(record, eventClass, index);
}

float readTraceFieldFloat(const uint8_t* record, const TraceEventClass& eventClass, uint32_t index)
{
    float value = 0;
    std::memcpy(&value, traceFieldData(record, eventClass, index), sizeof value);
    return value;
}

double readTraceFieldDouble(const uint8_t* record, const TraceEventClass& eventClass, uint32_t index)
{
    double value = 0;
    std::memcpy(&value, traceFieldData(record, eventClass, index), sizeof value);
    return value;
}

uint64_t readTraceFieldU64(const uint8_t* record, const TraceEventClass& eventClass, uint32_t index)
{
    uint64_t value = 0;
    std::memcpy(&value, traceFieldData(record, eventClass, index), sizeof value);
    return value;
}

bool readTraceFieldBool(const uint8_t* record, const TraceEventClass& eventClass, uint32_t index)
{
    return *traceFieldData(record, eventClass, index) != 0;
}

uint64_t readLittleEndian(const uint8_t* data, uint32_t n, bool isSigned)
{
    uint64_t value = 0;
    for (uint32_t i = 0; i < n && i < 8; ++i)
        value |= static_cast<uint64_t>(data[i]) << (8 * i);
    if (isSigned && n > 0 && n < 8 && (data[n - 1] & 0x80) != 0)
        value |= ~0ull << (8 * n);
    return value;
}

uint64_t readTraceIntegerField(const uint8_t* record, const TraceEventClass& eventClass, uint32_t index)
{
    const TraceEventFieldType* type = eventClass.getFieldType(index);
    const uint32_t n = traceFieldSize(record, eventClass, index);
    if (type == nullptr || n == 0)
        return 0;
    return readLittleEndian(traceFieldData(record, eventClass, index), n < 8 ? n : 8,
                            type->getKind() == kSignedKind && n < 8);
}

} // namespace r0main
} // namespace nerio
