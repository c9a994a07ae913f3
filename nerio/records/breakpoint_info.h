// A breakpoint as a client sets it on an instance.
#pragma once

#include "nerio/codec/nerio_value.h"
#include "nerio/records/interception_params.h"
#include "nerio/records/opcode_info.h"

#include <cstdint>
#include <map>
#include <string>

namespace nerio {
namespace r0main {

struct BreakpointInfo {
    // The index in the breakpoint table; all ones marks a free slot.
    uint64_t bptId = 0xFFFFFFFFFFFFFFFFull;
    // "code", "data", "register" or "opcode".
    std::string type;
    // Code and data: the address, or the start of the range.
    uint64_t address = 0xFFFFFFFFFFFFFFFFull;
    // Code and data: 0 is the exact address, n the range of n bytes.
    uint64_t size = 0;
    uint64_t spaceId = 0xFFFFFFFFFFFFFFFFull;
    // Register breakpoints: the register's resource id.
    uint64_t rscId = 0xFFFFFFFFFFFFFFFFull;
    // Data and register breakpoints: "r", "w", "rw" or empty (read-write).
    std::string rwMode;
    bool dontStop = false;
    bool noCallback = false;
    // The client that set it; 0 when it came as a notification.
    uint64_t instId = 0;
    std::map<std::string, NerioValue> conditions;
    InterceptionParams interceptionParams;
    OpcodeInfo opcodeInfo;
};

} // namespace r0main
} // namespace nerio
