#pragma once
// A timer counted in ticks of the clock on "clk_in" (64-bit counts): armed
// through "timer_control", it calls signal on "timer_callback" when the
// ticks have elapsed and re-arms itself with the answer (0 stops it).
// signal runs in a scheduler callback and must not wait.

#include <cstdint>
#include <memory>
#include <string>

#include "components/clocks/timer_control64.h"
#include "components/clocks/timer_callback64_port.h"
#include "framework/checkpoint/serializable.h"
#include "framework/clock_signal.h"
#include "framework/component_with_scheduler_access.h"

namespace ke {

class ClockTimer64 : public ComponentWithSchedulerAccess, public cp::Serializable {
public:
    class Impl;

    ClockTimer64(const std::string& name, SimulationContext* context);
    ~ClockTimer64() override;

    void set(uint64_t ticks);
    void cancel();
    bool isSet();
    uint64_t remaining();
    void setClock(v1_scheduler::FrequencySource* source);

    void serialize(const char* name, cp::SerializationInterface* serializer) override;

    ClockSignal clk_in;
    TimerCallback64Port timer_callback;
    TimerControl64 timer_control;

private:
    uint64_t noCallback();

    std::unique_ptr<Impl> impl_;
};

} // namespace ke
