// The simulation time as simulationTime_get answers it.
#pragma once

#include <cstdint>

namespace nerio {
namespace r0main {

struct SimulationTimeObject {
    uint64_t ticks = 0;
    uint64_t tickHz = 0;
    bool running = false;
};

} // namespace r0main
} // namespace nerio
