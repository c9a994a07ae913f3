// The U64JSON word layouts: fixed words, markers and the two rules that
// classify and measure a value from its header word alone.
#pragma once

#include "nerio/codec/nerio_value_type.h"

#include <cstdint>
#include <string>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "U64JSON words are handled as native little-endian words"
#endif

namespace nerio {
namespace r0main {

constexpr uint64_t kU64JsonLow56Mask = 0x00FFFFFFFFFFFFFFull;
constexpr uint64_t kU64JsonLow48Mask = 0x0000FFFFFFFFFFFFull;

// Single-word values and two-word markers.
constexpr uint64_t kU64JsonNullWord = 0xCD00000000000000ull;
constexpr uint64_t kU64JsonFalseWord = 0xCE00000000000000ull;
constexpr uint64_t kU64JsonTrueWord = 0xCF00000000000000ull;
constexpr uint64_t kU64JsonU64Marker = 0xC000000000000000ull;
constexpr uint64_t kU64JsonS64Marker = 0xC100000000000000ull;
constexpr uint64_t kU64JsonDoubleMarker = 0xCA00000000000000ull;
constexpr uint64_t kU64JsonByteArrayMarker = 0xCB00000000000000ull;
constexpr uint64_t kU64JsonLongStringMarker = 0xCC00000000000000ull;
constexpr uint64_t kU64JsonShortStringBase = 0x2000000000000000ull;

// Container headers; the low bits hold the count or the total length.
constexpr uint64_t kU64JsonPackedArrayHeader = 0x8000000000000000ull;
constexpr uint64_t kU64JsonArrayHeader = 0xA000000000000000ull;
constexpr uint64_t kU64JsonObjectHeader = 0xB000000000000000ull;
// Stands in a header position while a container is still open.
constexpr uint64_t kU64JsonOpenContainerWord = 0xC9FFFFFFFFFFFFFFull;

// Message headers: type byte, version byte 0x20, 48-bit length.
constexpr uint64_t kU64JsonRequestType = 0xE000000000000000ull;
constexpr uint64_t kU64JsonNotificationType = 0xE100000000000000ull;
constexpr uint64_t kU64JsonResponseType = 0xE200000000000000ull;
constexpr uint64_t kU64JsonVersionBits = 0x0020000000000000ull;
constexpr uint64_t kU64JsonMaxMessageLength = 0xFFFFFFFFFFFFull;

// Short-string words of member names the codec itself relies on.
constexpr uint64_t kU64JsonByteArrayKeyWord = 0x20006138755f5f05ull; // "__u8a"
constexpr uint64_t kU64JsonInstIdKeyWord = 0x20644974736e6906ull;    // "instId"

inline unsigned u64JsonTopNibble(uint64_t header) { return static_cast<unsigned>(header >> 60); }
inline unsigned u64JsonTopByte(uint64_t header) { return static_cast<unsigned>(header >> 56); }

// Raise the NerioErrorU64JsonEncodingError of an invalid header word.
[[noreturn]] void throwU64JsonInvalidMsb8(uint64_t header);
[[noreturn]] void throwU64JsonInvalidMsb4(uint64_t header);

// Length in words of the value whose header word is *header. Reads only
// that word; the caller checks the result against its buffer.
inline uint64_t u64JsonValueLength(const uint64_t* header)
{
    const uint64_t h = *header;
    switch (h >> 60) {
    case 0x0:
    case 0x1:
    case 0xF:
        return 1;
    case 0x2:
    case 0x3:
    case 0x4:
    case 0x5:
    case 0x6:
    case 0x7:
        return ((h >> 3) & 0x1F) + 1;
    case 0x8:
        return (h & kU64JsonLow56Mask) + 1;
    case 0x9:
        return ((h & kU64JsonLow56Mask) + 15) >> 3;
    case 0xA:
    case 0xB:
        return h & kU64JsonLow56Mask;
    case 0xC:
        switch (h >> 56) {
        case 0xC0:
        case 0xC1:
        case 0xCA:
            return 2;
        case 0xCB:
        case 0xCC:
            return (((h & kU64JsonLow56Mask) + 7) >> 3) + 1;
        case 0xCD:
        case 0xCE:
        case 0xCF:
            return 1;
        default:
            throwU64JsonInvalidMsb8(h);
        }
    case 0xD:
        throwU64JsonInvalidMsb4(h);
    default: // 0xE
        return h & kU64JsonLow48Mask;
    }
}

// Type of the value that starts with this header word. A byte-array
// object is an Object here; the reader refines it.
NerioValueType u64JsonValueType(uint64_t header);

std::string u64JsonValueTypeName(uint64_t header);

} // namespace r0main
} // namespace nerio
