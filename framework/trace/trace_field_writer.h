#pragma once
// How one argument of a fire operation goes into an event record and onto
// the bypass stream, by its type. Integers are widened to 64 bits by their
// own type (enumerations sign-extended); texts and data pointers go
// through the pointer writer; a byte block is its length through the
// 32-bit writer followed by its data pointer.

#include "framework/trace/bypass_trace_consumer.h"
#include "framework/trace/event_source_base.h"
#include "framework/trace/size_and_pointer.h"
#include "framework/trace/trace_fixed_length_string.h"

#include <cstdint>
#include <type_traits>

namespace trace_source_details {

template <typename T, typename Enable = void>
struct field_writer;

#define VELMORA_TRACE_INTEGER_WRITER(Type, Widened, Bypass)                                                        \
    template <>                                                                                                    \
    struct field_writer<Type> {                                                                                    \
        static void record(ke::EventSourceBase& source, Type value)                                               \
        {                                                                                                          \
            source.writeInteger(static_cast<uint64_t>(static_cast<Widened>(value)));                               \
        }                                                                                                          \
        static void bypass(ke::BypassTraceConsumer& consumer, ke::BypassSourceRecord* record, int32_t field,      \
                           Type value)                                                                             \
        {                                                                                                          \
            consumer.Bypass(record, field, value);                                                                 \
        }                                                                                                          \
    };

VELMORA_TRACE_INTEGER_WRITER(uint64_t, uint64_t, writeUInt64)
VELMORA_TRACE_INTEGER_WRITER(uint32_t, uint64_t, writeULong)
VELMORA_TRACE_INTEGER_WRITER(uint16_t, uint64_t, writeUInt16)
VELMORA_TRACE_INTEGER_WRITER(uint8_t, uint64_t, writeUInt8)
VELMORA_TRACE_INTEGER_WRITER(bool, uint64_t, writeBool)
VELMORA_TRACE_INTEGER_WRITER(int64_t, int64_t, writeInt64)
VELMORA_TRACE_INTEGER_WRITER(int32_t, int64_t, writeInt32)
VELMORA_TRACE_INTEGER_WRITER(int16_t, int64_t, writeInt16)
VELMORA_TRACE_INTEGER_WRITER(int8_t, int64_t, writeInt8)

#undef VELMORA_TRACE_INTEGER_WRITER

template <typename E>
struct field_writer<E, typename std::enable_if<std::is_enum<E>::value>::type> {
    static void record(ke::EventSourceBase& source, E value)
    {
        source.writeInteger(static_cast<uint64_t>(static_cast<int64_t>(value)));
    }
    static void bypass(ke::BypassTraceConsumer& consumer, ke::BypassSourceRecord* record, int32_t field, E value)
    {
        consumer.writeEnum(record, field, static_cast<uint64_t>(static_cast<int64_t>(value)), 4);
    }
};

template <>
struct field_writer<const char*> {
    static void record(ke::EventSourceBase& source, const char* value) { source.writeField(static_cast<const void*>(value)); }
    static void bypass(ke::BypassTraceConsumer& consumer, ke::BypassSourceRecord* record, int32_t field,
                       const char* value)
    {
        consumer.writeString(record, field, value ? value : "");
    }
};

template <>
struct field_writer<const void*> {
    static void record(ke::EventSourceBase& source, const void* value) { source.writeField(value); }
    static void bypass(ke::BypassTraceConsumer& consumer, ke::BypassSourceRecord* record, int32_t field,
                       const void* value)
    {
        consumer.writePointer(record, field, value);
    }
};

template <size_t N>
struct field_writer<trace_fixed_length_string<N>> {
    static void record(ke::EventSourceBase& source, trace_fixed_length_string<N> value)
    {
        source.writeField(static_cast<const void*>(value.text));
    }
    static void bypass(ke::BypassTraceConsumer& consumer, ke::BypassSourceRecord* record, int32_t field,
                       trace_fixed_length_string<N> value)
    {
        consumer.writeString(record, field, value.text ? value.text : "");
    }
};

template <size_t N>
struct field_writer<ke::size_and_pointer<N>> {
    static void record(ke::EventSourceBase& source, ke::size_and_pointer<N> value)
    {
        source.writeField(value.size);
        source.writeField(value.data);
    }
    static void bypass(ke::BypassTraceConsumer& consumer, ke::BypassSourceRecord* record, int32_t field,
                       ke::size_and_pointer<N> value)
    {
        consumer.writeBytes(record, field, value.data, value.size < N ? value.size : N);
    }
};

} // namespace trace_source_details
