#pragma once
// The field type code, size and maximum size that a declaration passes for
// each type of a trace signature. An enumeration type may name its values
// for declarations by specialising enum_names.

#include "framework/trace/size_and_pointer.h"
#include "framework/trace/trace_enum_table.h"
#include "framework/trace/trace_fixed_length_string.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace trace_source_details {

struct enum_entry {
    int32_t value;
    const char* name;
};

// The value names of an enumeration type, in table order; none unless
// specialised.
template <typename E>
struct enum_names {
    static const enum_entry* table(size_t& count)
    {
        count = 0;
        return nullptr;
    }
};

template <typename T, typename Enable = void>
struct field_declaration;

template <int32_t Code, uint16_t Size, uint16_t MaxSize>
struct plain_declaration {
    static const int32_t type = Code;
    static const uint16_t size = Size;
    static const uint16_t maxSize = MaxSize;
    static void addTypeNames(enum_table&) {}
};

template <>
struct field_declaration<uint64_t> : plain_declaration<0, 8, 0> {
};
template <>
struct field_declaration<uint32_t> : plain_declaration<0, 4, 0> {
};
template <>
struct field_declaration<uint16_t> : plain_declaration<0, 2, 0> {
};
template <>
struct field_declaration<uint8_t> : plain_declaration<0, 1, 0> {
};
template <>
struct field_declaration<bool> : plain_declaration<2, 1, 0> {
};
template <size_t N>
struct field_declaration<trace_fixed_length_string<N>> : plain_declaration<5, 0, static_cast<uint16_t>(N)> {
};
// A text of any length, recorded up to the common text field size.
template <>
struct field_declaration<const char*> : plain_declaration<5, 0, 1024> {
};
template <size_t N>
struct field_declaration<ke::size_and_pointer<N>> : plain_declaration<0, 0, static_cast<uint16_t>(N)> {
};

template <typename E>
struct field_declaration<E, typename std::enable_if<std::is_enum<E>::value>::type> : plain_declaration<0, 4, 0> {
    // The type's own names, unless the declaration named the value first.
    static void addTypeNames(enum_table& table)
    {
        size_t count = 0;
        const enum_entry* names = enum_names<E>::table(count);
        for (size_t i = 0; i < count; ++i) {
            if (!table.lookup(names[i].value))
                table.add(names[i].value, names[i].name);
        }
    }
};

} // namespace trace_source_details
