// A translation that memory_translateAddress supports.
#pragma once

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

struct MemorySupportedAddressTranslationResult {
    uint64_t inSpaceId = 0;
    uint64_t outSpaceId = 0;
    std::string description;
};

} // namespace r0main
} // namespace nerio
