// In-process interception of a breakpoint: the callback is a handle of the
// client's own process, kept for the component and never called here.
#pragma once

#include <cstdint>

namespace nerio {
namespace r0main {

struct InterceptionParams {
    bool interception = false;
    uint64_t callback = 0;
    uint64_t userData = 0;
};

} // namespace r0main
} // namespace nerio
