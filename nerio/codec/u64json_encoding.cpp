#include "nerio/codec/u64json_encoding.h"

#include "nerio/support/nerio_error_u64json_encoding_error.h"

#include <cinttypes>
#include <cstdio>

namespace nerio {
namespace r0main {

namespace {

[[noreturn]] void throwInvalidHeader(const char* prefix, uint64_t header)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "0x%" PRIX64 ".", header);
    throw NerioErrorU64JsonEncodingError(std::string(prefix) + buffer);
}

} // namespace

void throwU64JsonInvalidMsb8(uint64_t header) { throwInvalidHeader("Invalid MSB8 in uint64_t ", header); }

void throwU64JsonInvalidMsb4(uint64_t header) { throwInvalidHeader("Invalid MSB4 in uint64_t ", header); }

NerioValueType u64JsonValueType(uint64_t header)
{
    switch (header >> 60) {
    case 0x0:
    case 0xF:
        return NerioValueType::NumberU64;
    case 0x1:
        return NerioValueType::NumberS64;
    case 0x2:
    case 0x3:
    case 0x4:
    case 0x5:
    case 0x6:
    case 0x7:
        return NerioValueType::String;
    case 0xE:
        return NerioValueType::Message;
    case 0x9:
    case 0xD:
        throwU64JsonInvalidMsb4(header);
    default:
        break;
    }
    switch (header >> 56) {
    case 0x80:
        return NerioValueType::U64Array;
    case 0xA0:
        return NerioValueType::Array;
    case 0xB0:
        return NerioValueType::Object;
    case 0xC0:
        return NerioValueType::NumberU64;
    case 0xC1:
        return NerioValueType::NumberS64;
    case 0xCA:
        return NerioValueType::NumberDouble;
    case 0xCB:
        return NerioValueType::ByteArray;
    case 0xCC:
        return NerioValueType::String;
    case 0xCD:
        return NerioValueType::Null;
    case 0xCE:
    case 0xCF:
        return NerioValueType::Boolean;
    default:
        throwU64JsonInvalidMsb8(header);
    }
}

std::string u64JsonValueTypeName(uint64_t header) { return nerioValueTypeName(u64JsonValueType(header)); }

} // namespace r0main
} // namespace nerio
