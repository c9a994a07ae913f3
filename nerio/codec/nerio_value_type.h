// The eleven types of a U64JSON value and of a NerioValue.
#pragma once

#include <cstdint>

namespace nerio {
namespace r0main {

enum class NerioValueType : int32_t {
    Null = 0,
    Boolean = 1,
    NumberU64 = 2,
    NumberS64 = 3,
    NumberDouble = 4,
    String = 5,
    ByteArray = 6,
    U64Array = 7,
    Array = 8,
    Object = 9,
    Message = 10,
};

// "Null", "Boolean", ... ; "(invalid type)" for any other number.
const char* nerioValueTypeName(NerioValueType type);

} // namespace r0main
} // namespace nerio
