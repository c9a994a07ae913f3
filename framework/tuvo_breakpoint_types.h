#pragma once
// Breakpoint records of the debug interface.

#include "framework/tuvo_memory_types.h"

#include <cstdint>

namespace eslapi {

enum TUVOBptType_t : uint32_t {
    TUVO_BPT_PROGRAM = 0,
    TUVO_BPT_MEMORY = 1,
    TUVO_BPT_REGISTER = 2,
    TUVO_BPT_INST_STEP = 3,
    TUVO_BPT_PROGRAM_RANGE = 4,
    TUVO_BPT_EXCEPTION = 5,
};

struct TUVOBptFormalCondition_t {
    uint32_t conditionOperator; // 0: no condition
    uint64_t value1;
    uint64_t value2;
    uint32_t word;
};

// What a debugger asks for, and reads back.
struct TUVOBptRequest_t {
    TUVOCompleteAddress_t address;
    uint64_t rangeSize; // TUVO_BPT_PROGRAM_RANGE only
    uint32_t enabled;
    char conditionText[1024];
    uint8_t formalConditionUsed;
    TUVOBptFormalCondition_t formalCondition;
    uint32_t type;
    uint32_t registerNumber;
    uint32_t transient; // removed by a clear of every breakpoint
    uint8_t triggerType; // bits 1, 2 and 4
    uint32_t word;
};

struct TUVOBptDescription_t {
    uint32_t id;
    TUVOBptRequest_t request;
};

// 1 enables, anything else disables.
typedef uint32_t TUVOBptConfigure_t;

} // namespace eslapi
