// A component-specific condition that breakpoints of an instance may carry.
#pragma once

#include <string>
#include <vector>

namespace nerio {
namespace r0main {

struct BreakpointConditionInfo {
    std::string name;
    // "Boolean", "NumberU64", "NumberS64", "NumberDouble" or "String".
    std::string type;
    std::string description;
    // Empty: valid for every breakpoint type.
    std::vector<std::string> bptTypes;
};

} // namespace r0main
} // namespace nerio
