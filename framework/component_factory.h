#pragma once
// The factory interface through which every component type is described and
// instantiated.

#include <cstdint>
#include <string>

#include "framework/instance_info.h"

namespace ke {

class ComponentBase;
class Params;
class SimulationContext;

class ComponentFactory {
public:
    virtual ~ComponentFactory() = default;

    // The user is done with the factory; the implementation decides what
    // that means (destroy at once, or drop a reference).
    virtual void release() = 0;
    // Number of instance-information entries: the component itself first,
    // then every descendant, depth first.
    virtual uint32_t getInstanceInfoCount() = 0;
    // The entry whose path is exactly `instancePath`, or null.
    virtual const InstanceInfo* getInstanceInfo(const std::string& instancePath) = 0;
    // The entry at `index`, or null when it is not below the count.
    virtual const InstanceInfo* getInstanceInfo(uint32_t index) = 0;
    // Creates a component named `name` (parent's hierarchical name, ":",
    // instance name). The caller owns the result.
    virtual ComponentBase* instantiate(const std::string& name, SimulationContext* context,
                                       const Params& params) = 0;
};

} // namespace ke
