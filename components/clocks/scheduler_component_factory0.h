#pragma once
// The factory of a built-in scheduler component without parameters or
// target information: instantiate ignores the parameter map.

#include "framework/zv_component_factory.h"

namespace ke {

template <class T>
class SchedulerComponentFactory0 : public ZVComponentFactory {
public:
    ComponentBase* instantiate(const std::string& name, SimulationContext* context, const Params&) override
    {
        return new T(name, context);
    }
};

class MasterClock;
class ClockTimer;
class ClockTimer64;
class AsyncSignal;

// A new factory of T (ke::MasterClock, ke::ClockTimer, ke::ClockTimer64 or
// ke::AsyncSignal); the caller gives it back with release.
template <class T>
ComponentFactory* SchedulerComponentFactory0_new();

extern template ComponentFactory* SchedulerComponentFactory0_new<MasterClock>();
extern template ComponentFactory* SchedulerComponentFactory0_new<ClockTimer>();
extern template ComponentFactory* SchedulerComponentFactory0_new<ClockTimer64>();
extern template ComponentFactory* SchedulerComponentFactory0_new<AsyncSignal>();

} // namespace ke
