/*
 * Serves one constant 1 Hz source to the components on clk_out, on request through getClock and by
 * pushing it at interconnect and reset.
 */
#include "components/clocks/master_clock.h"

#include "components/clocks/clock_push.h"
#include "framework/scheduler_interface.h"
#include "framework/scheduler_ticks.h"

namespace ke {

MasterClock::MasterClock(const std::string& name, SimulationContext* context)
    : ComponentWithSchedulerAccess(name, context)
{
    publishPeerPort("clk_out", &clk_out);
    clk_out.rateInHz.bind<&MasterClock::rateInHz>(this);
    clk_out.currentTicks.bind<&MasterClock::currentTicks>(this);
    clk_out.getClock.bind<&MasterClock::getClock>(this);
    getControlPort().interconnect.bind<&MasterClock::pushClock>(this);
    getControlPort().reset.bind<&MasterClock::reset>(this);
    source_.reset(new FrequencyConstant1Hz(getName()));
}

MasterClock::~MasterClock()
{
    // The peers are cut off before the source they were given is destroyed.
    clk_out.disconnectAll();
    source_.reset();
}

double MasterClock::rateInHz()
{
    return 1.0;
}

uint64_t MasterClock::currentTicks()
{
    if (scheduler_ == nullptr)
        return 0;
    // At a scale of 1.0 the ticks are those of a 1 Hz clock.
    return schedulerTicksScaled(scheduler_, scheduler_->getCurrentSimulatedTime(nullptr), 1.0);
}

v1_scheduler::FrequencySource* MasterClock::getClock()
{
    return source_.get();
}

void MasterClock::pushClock()
{
    ClockPush push;
    // Null goes out before the source, so the same pointer reaches the receivers as a newly set
    // clock at each push.
    clk_out.setClock(nullptr);
    clk_out.setClock(source_.get());
    // A settler's failure reaches the phase's caller.
    push.close();
}

void MasterClock::reset(int)
{
    pushClock();
}

} // namespace ke
