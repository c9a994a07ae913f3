// A breakpoint as a client sets it on an instance. Only what the register
// breakpoint lists need so far.
#pragma once

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

struct BreakpointInfo {
    // The index in the breakpoint table; all ones marks a free slot.
    uint64_t bptId = 0xFFFFFFFFFFFFFFFFull;
    // "code", "data", "register" or "opcode".
    std::string type;
    // Register breakpoints: the register's resource id.
    uint64_t rscId = 0xFFFFFFFFFFFFFFFFull;
    // Data and register breakpoints: "r", "w", "rw" or empty (read-write).
    std::string rwMode;
};

} // namespace r0main
} // namespace nerio
