// The register details of a resource.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

struct RegisterInfo {
    uint64_t canonicalRn = 0;
    bool hasCanonicalRn = false;
    uint64_t lsbOffset = 0xFFFFFFFFFFFFFFFFull;
    std::vector<uint64_t> writeMask;
    std::vector<uint64_t> resetData;
    std::string resetString;
    uint64_t addressOffset = 0;
    bool hasAddressOffset = false;
};

} // namespace r0main
} // namespace nerio
