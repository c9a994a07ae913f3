#pragma once
// The factory of RealtimeClockTimer: one instance description, no parameters.

#include "framework/zv_component_factory.h"

namespace ke {
class StaticDescription;
}

class RealtimeClockTimerComponentFactory : public ke::ZVComponentFactory {
public:
    RealtimeClockTimerComponentFactory();
    ke::ComponentBase* instantiate(const std::string& name, ke::SimulationContext* context,
                                   const ke::Params& params) override;

    static const ke::StaticDescription& description();
};

// A new factory (reference count 1); the caller gives it back with release.
ke::ComponentFactory* RealtimeClockTimerComponentFactory_new();
