// The answer of instance_ping2; all ones means not given.
#pragma once

#include "nerio/codec/nerio_value.h"

#include <cstdint>
#include <vector>

namespace nerio {
namespace r0main {

struct PingResult {
    NerioValue payload;
    uint64_t seqNr = 0xFFFFFFFFFFFFFFFFull;
    uint64_t recursive = 0xFFFFFFFFFFFFFFFFull;
    uint64_t numCallsOk = 0xFFFFFFFFFFFFFFFFull;
    std::vector<uint64_t> errors;
};

} // namespace r0main
} // namespace nerio
