// The answer of memory_write: the addresses of elements that failed.
#pragma once

#include <cstdint>
#include <vector>

namespace nerio {
namespace r0main {

struct MemoryWriteResult {
    std::vector<uint64_t> error;
};

} // namespace r0main
} // namespace nerio
