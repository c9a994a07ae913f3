// The parameter details of a resource. Numeric values are 64-bit words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

struct ParameterInfo {
    std::vector<uint64_t> defaultData;
    std::string defaultString;
    std::vector<uint64_t> min;
    std::vector<uint64_t> max;
    bool initOnly = false;
    bool topology = false;
};

} // namespace r0main
} // namespace nerio
