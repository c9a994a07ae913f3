#pragma once
// The work of both clock timers, in 64-bit clock ticks. A wait is armed on
// the scheduler in spans of at most 2^30 clock ticks; a rate change keeps
// the clock ticks still to wait and moves the expiry; at 0 Hz, or without a
// clock, a wait is kept pending until a rate arrives.

#include <cstdint>
#include <memory>
#include <string>

#include "components/clocks/timer_at_0.h"
#include "framework/frequency_observer.h"
#include "framework/scheduler_timer.h"
#include "framework/timer_callback.h"

namespace cp {
class SerializationInterface;
}

namespace ke {

namespace v1_scheduler {
class FrequencySource;
class SchedulerInterfaceForComponents;
}

class ClockTimer64_Impl : public v1_scheduler::TimerCallback,
                          public TimerAt0::Time0Callback,
                          public v1_scheduler::FrequencyObserver {
public:
    static const uint64_t chunkLimit = uint64_t(1) << 30;

    ClockTimer64_Impl(const std::string& name, v1_scheduler::SchedulerInterfaceForComponents* scheduler);
    ~ClockTimer64_Impl() override;

    const char* getName() const override { return name_.c_str(); }
    uint64_t timerCallback() override;
    // The owner's timer_callback signal, widened to 64 bits.
    virtual uint64_t signal() = 0;

    void time0Callback() override {}
    void notifyFrequencyChanged(v1_scheduler::FrequencySource* source) override;
    void notifyFrequencySourceDestroyed(v1_scheduler::FrequencySource* source) override;

    void setClock(v1_scheduler::FrequencySource* source);
    void set(uint64_t ticks);
    void cancel();
    bool isSet() const { return (timer_ != nullptr && timer_->isSet()) || pending_; }
    uint64_t remaining();

    // One text field: "None" when idle, else the decimal remaining ticks.
    // A restored text that is neither is refused, naming the field.
    void serialize(const char* name, cp::SerializationInterface* serializer, unsigned widthBits);

private:
    uint64_t localTimeOffset() const;
    uint64_t toSchedulerTicks(uint64_t clockTicks) const;
    void frequencyChanged();

    std::string name_;
    v1_scheduler::SchedulerInterfaceForComponents* scheduler_;
    std::unique_ptr<v1_scheduler::Timer> timer_;
    v1_scheduler::FrequencySource* clock_ = nullptr;
    std::unique_ptr<TimerAt0> startUpTimer_;
    double frequency_ = 0.0;
    uint64_t excess_ = 0;
    uint64_t pendingCount_ = 0;
    bool pending_ = false;
    bool localTime_;
};

} // namespace ke
