#pragma once
// The object handed to every instantiation of the tree: the simulation
// engine component and the global interface registry.

#include "framework/simulation_context.h"
#include "vyt/vyt_component_registry.h"
#include "vyt/vyt_global_interface.h"
#include "vyt/vyt_nerio_environment.h"
#include "vyt/vyt_simulation_engine.h"

namespace vyt {

class vyt_simulation_context final : public ke::SimulationContext {
public:
    // Registers the current scheduler mapping (if any) as "scheduler".
    vyt_simulation_context();
    ~vyt_simulation_context();

    vyt_simulation_context(const vyt_simulation_context&) = delete;
    vyt_simulation_context& operator=(const vyt_simulation_context&) = delete;

    ke::ComponentBase* getSimulationEngine() override { return &engine_; }
    eslapi::CAInterface* getGlobalInterface() override { return &global_; }

    vyt_simulation_engine& engine() { return engine_; }
    vyt_component_registry& component_registry() { return registry_; }

private:
    vyt_component_registry registry_;
    vyt_nerio_environment nerio_;
    vyt_global_interface global_;
    vyt_simulation_engine engine_;
};

} // namespace vyt
