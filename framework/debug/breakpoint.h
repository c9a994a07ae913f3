#pragma once
// One breakpoint of a debug object's store: its id, the request as stored,
// and the target's value read when it was set, enabled or refreshed.

#include "framework/tuvo_breakpoint_types.h"

#include <cstdint>

namespace ke {

class TUVOBase;

struct Breakpoint {
    uint32_t id = 0;
    eslapi::TUVOBptRequest_t request = {};
    uint32_t valueSize = 0; // bytes of a memory breakpoint's value, at most 8
    uint64_t currentValue = 0;

    // The value of a memory or register breakpoint's target, read through
    // the owner's own (virtual) read operations; 0 for other types and on a
    // failed read, which the owner reports.
    uint64_t GetCurrentValue(TUVOBase& owner) const;
};

} // namespace ke
