// The answer of memory_translateAddress: the output addresses, maybe none.
#pragma once

#include <cstdint>
#include <vector>

namespace nerio {
namespace r0main {

struct MemoryAddressTranslationResult {
    std::vector<uint64_t> address;
};

} // namespace r0main
} // namespace nerio
