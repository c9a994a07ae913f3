// A breakpoint as the breakpoint add-on of a Nerio instance describes it
// to the delegates that set and delete breakpoints.
#pragma once

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

struct BreakpointInfo {
    uint64_t bptId = 0;
    std::string type;
    uint64_t rscId = 0xFFFFFFFFFFFFFFFFull;
    // "r", "w" or "rw".
    std::string rwMode;
};

} // namespace r0main
} // namespace nerio
