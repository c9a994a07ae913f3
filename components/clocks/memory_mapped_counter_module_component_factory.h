#pragma once
// The factory of MemoryMappedCounterModule: one instance description with
// the counter's 13 parameters.

#include "framework/zv_component_factory.h"

class MemoryMappedCounterModuleComponentFactory : public ke::ZVComponentFactory {
public:
    MemoryMappedCounterModuleComponentFactory();
    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;
};

// A new factory (reference count 1); the caller gives it back with release.
ke::ComponentFactory* MemoryMappedCounterModuleComponentFactory_new();

// The counter's instance description, built once.
const ke::InstanceInfo& memoryMappedCounterModuleInstanceInfo();
