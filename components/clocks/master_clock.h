#pragma once
// The root of a clock tree: a 1 Hz clock on "clk_out", pushed to whatever
// is connected at interconnect and at reset.

#include <memory>
#include <string>

#include "components/clocks/frequency_constant_1hz.h"
#include "framework/clock_signal.h"
#include "framework/component_with_scheduler_access.h"

namespace ke {

class MasterClock : public ComponentWithSchedulerAccess {
public:
    MasterClock(const std::string& name, SimulationContext* context);
    ~MasterClock() override;

    ClockSignal clk_out;

private:
    double rateInHz();
    uint64_t currentTicks();
    v1_scheduler::FrequencySource* getClock();
    void pushClock();
    void reset(int level);

    std::unique_ptr<FrequencyConstant1Hz> source_;
};

} // namespace ke
