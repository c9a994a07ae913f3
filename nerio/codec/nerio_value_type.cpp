#include "nerio/codec/nerio_value_type.h"

namespace nerio {
namespace r0main {

namespace {

const char* const kTypeNames[] = {
    "Null", "Boolean", "NumberU64", "NumberS64", "NumberDouble", "String",
    "ByteArray", "U64Array", "Array", "Object", "Message",
};

} // namespace

const char* nerioValueTypeName(NerioValueType type)
{
    const int32_t index = static_cast<int32_t>(type);
    if (index < 0 || index >= static_cast<int32_t>(sizeof(kTypeNames) / sizeof(kTypeNames[0])))
        return "(invalid type)";
    return kTypeNames[index];
}

} // namespace r0main
} // namespace nerio
