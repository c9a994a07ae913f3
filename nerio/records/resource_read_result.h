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
    // Pairs of words: resource id, error code.
    std::vector<uint64_t> error;

    // The code paired with the first occurrence of the id, or 0.
    uint32_t getErrorCode(uint64_t rscId) const;
    // The name of that code; empty for 0.
    std::string getErrorText(uint64_t rscId) const;
};

} // namespace r0main
} // namespace nerio
