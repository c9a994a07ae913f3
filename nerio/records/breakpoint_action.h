// An action a breakpoint performs on an event stream.
#pragma once

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

struct BreakpointAction {
    // For example "eventStream_enable".
    std::string action;
    uint64_t esId = 0xFFFFFFFFFFFFFFFFull;
};

} // namespace r0main
} // namespace nerio
