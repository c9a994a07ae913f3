#pragma once
// The factory of ke::ClockDivider, describing it with the parameters "mul"
// and "div".

#include "framework/zv_component_factory.h"

namespace ke {

class ClockDividerFactory : public ZVComponentFactory {
public:
    class ThisTargetInfo;

    ClockDividerFactory();
    ComponentBase* instantiate(const std::string& name, SimulationContext* context, const Params& params) override;
};

// A new factory with one instance-information entry (empty path); the
// caller gives it back with release.
ComponentFactory* ClockDividerFactory_new();

} // namespace ke
