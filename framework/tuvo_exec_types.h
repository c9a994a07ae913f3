#pragma once
// Execution-mode and reset-level records of the debug interface.

#include <cstdint>

namespace eslapi {

struct TUVOExecMode_t {
    uint32_t id;
    char name[1024];
};

struct TUVOResetLevel_t {
    uint32_t id;
    char name[1024];
};

} // namespace eslapi
