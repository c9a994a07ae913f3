#pragma once
// The factory of MemoryMappedCounterModule: one instance description with
// the counter's 13 parameters.

#include "framework/zv_component_factory.h"

namespace ke {
class StaticDescription;
}

class MemoryMappedCounterModuleComponentFactory : public ke::ZVComponentFactory {
public:
    MemoryMappedCounterModuleComponentFactory();
    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;

    static const ke::StaticDescription& description();
};

// A new factory (reference count 1); the caller gives it back with release.
ke::ComponentFactory* MemoryMappedCounterModuleComponentFactory_new();

// The counter's instance-information entry (its static description's).
const ke::InstanceInfo& memoryMappedCounterModuleInstanceInfo();
