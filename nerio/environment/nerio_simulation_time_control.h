// What the in-process environment's simulation-time instance needs of the
// simulator: the current time and a way to run and stop it. The owner of
// the simulator implements it and reports every change of the run state
// to NerioInProcessEnvironment::notifySimulationTimeRunning.
#pragma once

#include <cstdint>

namespace nerio {
namespace r0main {

class NerioSimulationTimeControl {
public:
    virtual uint64_t getTicks() = 0;
    // Ticks per second.
    virtual uint64_t getTickHz() = 0;
    virtual bool isRunning() = 0;
    // Requests only: the change is reported when it has happened.
    virtual void run() = 0;
    virtual void stop() = 0;
    virtual ~NerioSimulationTimeControl() = default;
};

} // namespace r0main
} // namespace nerio
