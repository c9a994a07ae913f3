// A memory space of an instance. All ones in maxAddr, canonicalMsn and
// supportedByteWidths means not given.
#pragma once

#include "nerio/codec/nerio_value.h"
#include "nerio/records/attribute_info.h"

#include <cstdint>
#include <map>
#include <string>

namespace nerio {
namespace r0main {

struct MemorySpaceInfo {
    uint64_t spaceId = 0;
    std::string name;
    std::string description;
    uint64_t minAddr = 0;
    uint64_t maxAddr = 0xFFFFFFFFFFFFFFFFull;
    uint64_t canonicalMsn = 0xFFFFFFFFFFFFFFFFull;
    std::string endianness;
    std::map<std::string, AttributeInfo> attrib;
    std::map<std::string, NerioValue> attribDefaults;
    uint64_t supportedByteWidths = 0xFFFFFFFFFFFFFFFFull;
};

} // namespace r0main
} // namespace nerio
