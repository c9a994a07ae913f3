/*
 * Describes the timer to compositions and makes it: the file's one static description is published
 * into each factory as it is constructed, and instantiate ignores the parameter map and returns a
 * plain new timer that the factory keeps no pointer to.
 */
#include "components/clocks/realtime_clock_timer_component_factory.h"

#include "components/clocks/realtime_clock_timer.h"
#include "framework/static_description.h"

namespace {

// No parameters: count 0 and a null table.
const ke::StaticDescription described(ke::TargetIdentity{
    "RealtimeClockTimer", "unreleased", "Host Time Based Timer Module for Generic Timers", "Peripheral"});

} // namespace

const ke::StaticDescription& RealtimeClockTimerComponentFactory::description() { return described; }

RealtimeClockTimerComponentFactory::RealtimeClockTimerComponentFactory()
{
    described.publish(*this);
}

ke::ComponentBase* RealtimeClockTimerComponentFactory::instantiate(const std::string& name,
                                                                   ke::SimulationContext* context, const ke::Params&)
{
    return new RealtimeClockTimer(name, context);
}

ke::ComponentFactory* RealtimeClockTimerComponentFactory_new()
{
    return new RealtimeClockTimerComponentFactory();
}
