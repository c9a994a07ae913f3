// The answer of resource_write: the failed writes (none on success).
#pragma once

#include <cstdint>
#include <vector>

namespace nerio {
namespace r0main {

struct ResourceWriteResult {
    std::vector<uint64_t> error;
};

} // namespace r0main
} // namespace nerio
