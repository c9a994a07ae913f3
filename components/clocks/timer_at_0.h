#pragma once
// A scheduler timer that expires once, at the start of simulation, and
// calls its callback.

#include <memory>
#include <string>

#include "framework/scheduler_timer.h"
#include "framework/timer_callback.h"

namespace ke {

namespace v1_scheduler {
class SchedulerInterfaceForComponents;
}

class TimerAt0 : public v1_scheduler::TimerCallback {
public:
    class Time0Callback {
    public:
        virtual ~Time0Callback() = default;
        virtual void time0Callback() = 0;
    };

    TimerAt0(v1_scheduler::SchedulerInterfaceForComponents* scheduler, const std::string& name,
             Time0Callback* callback);
    ~TimerAt0() override;

    const char* getName() const override { return name_.c_str(); }
    uint64_t timerCallback() override;

private:
    std::string name_;
    Time0Callback* callback_;
    std::unique_ptr<v1_scheduler::Timer> timer_;
};

} // namespace ke
