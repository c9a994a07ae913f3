// The answer of memory_read: the elements packed into 64-bit words, the
// lowest address in the lowest bits, and the addresses of elements that
// failed.
#pragma once

#include <cstdint>
#include <vector>

namespace nerio {
namespace r0main {

struct MemoryReadResult {
    std::vector<uint64_t> data;
    std::vector<uint64_t> error;
};

} // namespace r0main
} // namespace nerio
