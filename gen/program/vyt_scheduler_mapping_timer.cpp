/*
 * Implements one-shot timers that a callback can keep going. Arming a timer notifies its event,
 * the event triggers the method process, and that process enters run_method(), which calls the
 * callback and arms again with a nonzero answer. set_, timer_interval_ and start_time_ describe
 * the current arming and change together with the event. Times are raw SystemC time values.
 */
#include "gen/program/vyt_scheduler_mapping_timer.h"

#include "framework/timer_callback.h"
#include "gen/program/vyt_scheduler_mapping.h"
#include "gen/program/vyt_scheduler_mapping_sc_event.h"
#include "gen/program/vyt_scheduler_mapping_trace.h"

#include <systemc>

namespace vyt {

namespace {
const char kType[] = "vyt::scheduler_mapping_Timer";
const char kMappingType[] = "vyt::scheduler_mapping";
} // namespace

scheduler_mapping_Timer::scheduler_mapping_Timer(scheduler_mapping* mapping, const char* name,
                                                 ke::v1_scheduler::TimerCallback* callback)
    : name_(name), mapping_(mapping), callback_(callback),
      event_(std::make_shared<scheduler_mapping_sc_event>(mapping, "timer_loop_event"))
{
    VYT_SM_TRACE(mapping_->flags(), trace_bit::timers, kType, "scheduler_mapping_Timer() name=%s", name_.c_str());
    // Created in the body, once the other members are ready, since it receives both the event and
    // this timer.
    method_ = std::make_unique<scheduler_mapping_sc_method>(mapping, event_, this);
}

scheduler_mapping_Timer::~scheduler_mapping_Timer()
{
    VYT_SM_TRACE(mapping_->flags(), trace_bit::timers, kType, "~scheduler_mapping_Timer() name=%s", name_.c_str());
    // Non-null only while run_method() is inside the callback. Its local flag is raised so that it
    // returns without using the deleted timer.
    if (deleted_ != nullptr)
        *deleted_ = true;
    if (set_) {
        event_->cancel();
        set_ = false;
        timer_interval_ = 0;
    }
    VYT_SM_TRACE(mapping_->flags(), trace_bit::timers, kMappingType, "remove_timer()");
    mapping_->remove_timer(this);
    method_.reset();
}

const char* scheduler_mapping_Timer::getName() const
{
    return name_.c_str();
}

uint64_t scheduler_mapping_Timer::now() const
{
    return sc_core::sc_time_stamp().value();
}

void scheduler_mapping_Timer::setFrequency(ke::v1_scheduler::FrequencySource*)
{
    VYT_SM_WARNING(VYT_ID_ZM_DEPRECATION, "%s: ke::Timer::setFrequency() is not supported", name_.c_str());
}

void scheduler_mapping_Timer::cancel()
{
    VYT_SM_TRACE(mapping_->flags(), trace_bit::timers, kType, "cancel() name=%s", name_.c_str());
    if (!set_)
        return;
    event_->cancel();
    set_ = false;
    timer_interval_ = 0;
}

// Replaces an arming still pending and reports success in every case.
bool scheduler_mapping_Timer::set(uint64_t ticks)
{
    VYT_SM_TRACE(mapping_->flags(), trace_bit::timers, kType, "set(ticks=%llu)=%d name=%s",
                 static_cast<unsigned long long>(ticks), 1, name_.c_str());
    arm(ticks);
    return true;
}

bool scheduler_mapping_Timer::isSet()
{
    VYT_SM_TRACE(mapping_->flags(), trace_bit::timers, kType, "isSet()=%d name=%s (timer_interval=%llu)",
                 set_ ? 1 : 0, name_.c_str(), static_cast<unsigned long long>(timer_interval_));
    return set_;
}

uint64_t scheduler_mapping_Timer::remaining()
{
    const uint64_t current = now();
    uint64_t result = 0;
    if (set_) {
        // A disabled timer stays set after its interval has passed. Counted
        // from the start, as an interval past the end of simulated time
        // would not fit as an end time.
        const uint64_t elapsed = current - start_time_;
        // Armed with 100 at time 50, the timer has 70 left at time 80; at time 200 the elapsed 150
        // exceed the interval and the answer is 0 instead of a wrapped difference.
        result = timer_interval_ > elapsed ? timer_interval_ - elapsed : 0;
    }
    VYT_SM_TRACE(mapping_->flags(), trace_bit::timers, kType, "remaining()=%llu name=%s current=%llu",
                 static_cast<unsigned long long>(result), name_.c_str(), static_cast<unsigned long long>(current));
    return result;
}

void scheduler_mapping_Timer::arm(uint64_t ticks)
{
    // The event would keep the earlier of two notifications: without the cancel, a timer due in
    // 100 ticks and set again to 500 would still fire after 100.
    if (set_)
        event_->cancel();
    set_ = true;
    timer_interval_ = ticks;
    start_time_ = now();
    event_->notify(ticks);
}

void scheduler_mapping_Timer::disable()
{
    if (set_) {
        event_->cancel();
        set_ = false;
        timer_interval_ = 0;
    }
    // Nothing in this class clears the flag again. set() still marks a disabled timer as set, but
    // run_method() then returns before the callback.
    disabled_ = true;
}

void scheduler_mapping_Timer::run_method()
{
    if (disabled_ || !set_)
        return;
    event_->cancel();
    // Cleared before the callback, so that isSet() is false inside it and the callback may call
    // set() itself. A nonzero answer then replaces that arming; an answer of 0 leaves it in place.
    set_ = false;
    timer_interval_ = 0;

    // The callback may delete this timer; then nothing of it may be touched.
    bool deleted = false;
    // Resets deleted_ on every way out, an exception from the callback included. The slot is a
    // reference into the timer, so it is left alone once the timer is gone.
    struct deleted_guard {
        bool*& slot;
        bool& deleted;
        ~deleted_guard()
        {
            if (!deleted)
                slot = nullptr;
        }
    } guard{deleted_, deleted};
    deleted_ = &deleted;
    const uint64_t answer = callback_->timerCallback();
    if (deleted)
        return;
    if (answer != 0 && !disabled_)
        arm(answer);
}

} // namespace vyt
