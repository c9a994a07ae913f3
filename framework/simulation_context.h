#pragma once
// The environment's object handed to every instantiation. Factories and
// parents pass it on unchanged; components ask it for the simulation engine
// and the global interface registry.

namespace eslapi {
class CAInterface;
}

namespace ke {

class ComponentBase;

class SimulationContext {
public:
    // The simulation-engine component (publishes "simExec" and "tuvoExec"), or null.
    virtual ComponentBase* getSimulationEngine() = 0;
    // The global interface registry, or null.
    virtual eslapi::CAInterface* getGlobalInterface() = 0;

protected:
    ~SimulationContext() = default;
};

} // namespace ke
