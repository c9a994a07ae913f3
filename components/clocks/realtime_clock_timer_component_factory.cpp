#include "components/clocks/realtime_clock_timer_component_factory.h"

#include "components/clocks/realtime_clock_timer.h"
#include "framework/debug/basic_target_info.h"

namespace {

class RealtimeClockTimerTargetInfo : public BasicTargetInfo {
public:
    void describe() override
    {
        initPeripheral("RealtimeClockTimer", "Host Time Based Timer Module for Generic Timers", "");
        setVersion("unreleased");
    }

    static RealtimeClockTimerTargetInfo& get()
    {
        static RealtimeClockTimerTargetInfo info;
        return info;
    }
};

} // namespace

RealtimeClockTimerComponentFactory::RealtimeClockTimerComponentFactory()
{
    addInstanceInfo(*RealtimeClockTimerTargetInfo::get().getTargetInfo(), "");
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
