/*
 * Makes a scheduler timer, sets it to 0 ticks while constructing and forwards its expiry to the
 * callback; with a null scheduler there is no timer, so nothing here triggers the callback.
 */
#include "components/clocks/timer_at_0.h"

#include "framework/scheduler_interface.h"

namespace ke {

TimerAt0::TimerAt0(v1_scheduler::SchedulerInterfaceForComponents* scheduler, const std::string& name,
                   Time0Callback* callback)
    : name_(name), callback_(callback)
{
    if (scheduler != nullptr)
        timer_.reset(scheduler->createTimer(name_.c_str(), this));
    if (timer_ != nullptr)
        timer_->set(0);
}

TimerAt0::~TimerAt0() = default;

uint64_t TimerAt0::timerCallback()
{
    if (callback_ != nullptr)
        callback_->time0Callback();
    // 0 asks for no further expiry.
    return 0;
}

} // namespace ke
