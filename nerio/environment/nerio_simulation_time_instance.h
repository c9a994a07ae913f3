// Instance 1 of the in-process environment: simulationTime_get, _run and
// _stop, and the publisher of NERIO_SIMULATION_TIME_EVENT (field
// "RUNNING").
#pragma once

#include "nerio/environment/nerio_environment_instance.h"

namespace nerio {
namespace r0main {

class NerioSimulationTimeInstance : public NerioEnvironmentInstance {
public:
    static constexpr const char* kName = "framework.SimulationTime";

    explicit NerioSimulationTimeInstance(NerioInProcessEnvironment& environment);

    void publishRunning(bool running, uint64_t ticks);

private:
    void simulationTime_get(NerioReceivedRequest& request);
    void simulationTime_run(NerioReceivedRequest& request);
    void simulationTime_stop(NerioReceivedRequest& request);

    NerioEventEmitter& simulationTimeEvent;
};

} // namespace r0main
} // namespace nerio
