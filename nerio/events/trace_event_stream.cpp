#include "nerio/events/trace_event_stream.h"

#include "nerio/codec/nerio_u64json_writer.h"
#include "nerio/codec/u64json_encoding.h"
#include "nerio/events/trace_event_class.h"
#include "nerio/events/trace_event_record.h"

#include <cstring>

namespace nerio {
namespace r0main {

namespace {

enum Kind { kUnsigned = 0, kSigned = 1, kBoolean = 2, kUnsignedAlso = 3, kFloat = 4, kString = 5 };

} // namespace

TraceEventStream::TraceEventStream(const TraceEventClass* eventClass, bool rawByteArrays)
    : eventClass(eventClass), rawByteArrays(rawByteArrays)
{
}

NerioErrorCode TraceEventStream::enable()
{
    setEnabled(true);
    return E_ok;
}

NerioErrorCode TraceEventStream::disable()
{
    setEnabled(false);
    return E_ok;
}

void TraceEventStream::writeRecordFields(const uint8_t* record)
{
    if (eventClass == nullptr || record == nullptr)
        return;
    const uint32_t count = eventClass->getFieldCount();
    for (uint32_t i = 0; i < count; ++i) {
        const TraceEventFieldType* type = eventClass->getFieldType(i);
        if (type == nullptr)
            continue;
        const std::string name = type->getName() != nullptr ? type->getName() : "";
        const uint8_t* data = traceFieldData(record, *eventClass, i);
        switch (type->getKind()) {
        case kUnsigned:
        case kUnsignedAlso:
            writeUnsignedField(record, *type, i, name);
            break;
        case kSigned:
            writeSignedField(record, *type, i, name);
            break;
        case kBoolean:
            writeBoolMember(name, data[0] != 0);
            break;
        case kFloat:
            if (type->getSize() == 4)
                writeFloatMember(name, readTraceFieldFloat(record, *eventClass, i));
            else if (type->getSize() == 8)
                writeDoubleMember(name, readTraceFieldDouble(record, *eventClass, i));
            else
                writeUnsignedField(record, *type, i, name);
            break;
        case kString: {
            const size_t limit = traceFieldLength(record, *eventClass, i);
            const void* zero = std::memchr(data, 0, limit);
            const size_t length = zero != nullptr ? static_cast<const uint8_t*>(zero) - data : limit;
            writeTextMember(name, reinterpret_cast<const char*>(data), length);
            break;
        }
        default:
            break; // not an event field
        }
    }
}

void TraceEventStream::writeUnsignedField(const uint8_t* record, const TraceEventFieldType& type, uint32_t index,
                                          const std::string& name)
{
    writeIntegerField(record, type, index, name, false);
}

void TraceEventStream::writeSignedField(const uint8_t* record, const TraceEventFieldType& type, uint32_t index,
                                        const std::string& name)
{
    writeIntegerField(record, type, index, name, true);
}

void TraceEventStream::writeIntegerField(const uint8_t* record, const TraceEventFieldType& type, uint32_t index,
                                         const std::string& name, bool isSigned)
{
    const uint8_t* data = traceFieldData(record, *eventClass, index);
    size_t length = type.getSize();
    if (length >= 1 && length <= 8) {
        const uint64_t value = readLittleEndian(data, static_cast<uint32_t>(length), isSigned);
        if (isSigned)
            writeSignedMember(name, static_cast<int64_t>(value));
        else
            writeUnsignedMember(name, value);
        return;
    }
    if (length == 0) {
        length = traceFieldLength(record, *eventClass, index);
        if (!rawByteArrays)
            writeUnsignedMember(name + "__size", length);
    }
    if (rawByteArrays)
        writeByteArrayMember(name, data, length);
    else
        writeWordArrayMember(name, data, length);
}

void TraceEventStream::writeTextMember(const std::string& name, const char* text, size_t length)
{
    if (!fields().isOpen())
        return;
    fields().addMember(name, std::string(text, length));
}

void TraceEventStream::writeWordArrayMember(const std::string& name, const uint8_t* bytes, size_t length)
{
    if (!fields().isOpen())
        return;
    NerioU64JsonWriter& out = *fields().getWriter();
    fields().addMemberKey(name);
    const size_t words = (length + 7) / 8;
    const uint64_t header = kU64JsonPackedArrayHeader | words;
    out.appendWords(&header, 1);
    for (size_t i = 0; i < words; ++i) {
        uint64_t word = 0;
        const size_t n = length - i * 8 < 8 ? length - i * 8 : 8;
        std::memcpy(&word, bytes + i * 8, n);
        out.appendWords(&word, 1);
    }
}

void TraceEventStream::writeUnsignedMember(const std::string& name, uint64_t value)
{
    if (!fields().isOpen())
        return;
    captureAspect(name, value);
    fields().addMember(name, value);
}

void TraceEventStream::writeSignedMember(const std::string& name, int64_t value)
{
    if (!fields().isOpen())
        return;
    captureAspect(name, static_cast<uint64_t>(value));
    fields().addMember(name, value);
}

void TraceEventStream::writeBoolMember(const std::string& name, bool value)
{
    if (!fields().isOpen())
        return;
    captureAspect(name, value ? 1 : 0);
    fields().addMember(name, value);
}

void TraceEventStream::writeDoubleMember(const std::string& name, double value)
{
    if (fields().isOpen())
        fields().addMember(name, value);
}

void TraceEventStream::writeFloatMember(const std::string& name, float value)
{
    if (fields().isOpen())
        fields().addMember(name, value);
}

void TraceEventStream::writeByteArrayMember(const std::string& name, const uint8_t* bytes, size_t length)
{
    if (fields().isOpen())
        fields().addMember(name, bytes, length);
}

} // namespace r0main
} // namespace nerio
