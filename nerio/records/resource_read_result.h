// The answer of resource_read. The words are packed by the answering
// instance's resource implementation and carried unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

struct ResourceReadResult {
    std::vector<uint64_t> data;
    std::vector<std::string> strings;
    std::vector<uint64_t> undefinedBits;
    std::vector<uint64_t> error;
};

} // namespace r0main
} // namespace nerio
