// A named group of resources, listed by their rscIds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

struct ResourceGroupInfo {
    std::string name;
    std::string cname;
    std::string description;
    std::vector<uint64_t> resourceList;
};

} // namespace r0main
} // namespace nerio
