#pragma once
// A clock derived from "clk_in" by the ratio mul / div, on "clk_out"; the
// ratio comes from the parameters "mul" and "div" and can be changed at run
// time through "rate". Its trace sources "rate" and "frequency" follow the
// changes until terminate.

#include <cstdint>
#include <memory>
#include <string>

#include "components/clocks/clock_rate_control.h"
#include "components/clocks/clock_trace_sources_t.h"
#include "components/clocks/frequency_multiplier.h"
#include "framework/clock_signal.h"
#include "framework/component_with_scheduler_access.h"

namespace ke {

class Params;

class ClockDivider : public ComponentWithSchedulerAccess {
public:
    // A parameter missing from `params` counts as 1.
    ClockDivider(const std::string& name, SimulationContext* context, const Params& params);
    ~ClockDivider() override;

    // div 0 warns and gives a 0 Hz clock (mul 0, div 1).
    void setRate(uint64_t mul, uint64_t div);

    ClockSignal clk_in;
    ClockSignal clk_out;
    ClockRateControl rate;

    const FrequencyMultiplier& getMultiplier() const { return *multiplier_; }

private:
    void setClock(v1_scheduler::FrequencySource* source);
    double rateInHz();
    uint64_t currentTicks();
    v1_scheduler::FrequencySource* getClock();
    void set(uint32_t mul, uint32_t div);
    void pushClock();
    void reset(int level);
    void terminate();

    std::unique_ptr<clock_trace_sources_t> traces_;
    std::unique_ptr<clock_trace_sources_t> retiredTraces_;
    std::unique_ptr<FrequencyMultiplier> multiplier_;
};

} // namespace ke
