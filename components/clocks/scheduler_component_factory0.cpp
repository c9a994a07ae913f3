/*
 * Defines the maker of parameterless factories and instantiates it for four scheduler components
 * here, where their full classes are included, so that users of the header need only forward
 * declarations.
 */
#include "components/clocks/scheduler_component_factory0.h"

#include "components/clocks/async_signal.h"
#include "components/clocks/clock_timer.h"
#include "components/clocks/clock_timer64.h"
#include "components/clocks/master_clock.h"

namespace ke {

template <class T>
ComponentFactory* SchedulerComponentFactory0_new()
{
    return new SchedulerComponentFactory0<T>();
}

// Each line answers an extern template line in the header; a type listed only there would fail to
// link.
template ComponentFactory* SchedulerComponentFactory0_new<MasterClock>();
template ComponentFactory* SchedulerComponentFactory0_new<ClockTimer>();
template ComponentFactory* SchedulerComponentFactory0_new<ClockTimer64>();
template ComponentFactory* SchedulerComponentFactory0_new<AsyncSignal>();

} // namespace ke
