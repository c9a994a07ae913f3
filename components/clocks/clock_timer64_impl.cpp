/*
 * Counts ticks of a changeable clock with one scheduler timer. A running wait has at most
 * chunkLimit ticks in timer_, converted to scheduler time, and the rest in excess_; a pending
 * wait, made when no usable rate was found, rests in pendingCount_. Expiries use up excess_ before
 * signal is asked for the next count. A frequency change reads the ticks left at the old rate and
 * arms them again at the new one.
 */
#include "components/clocks/clock_timer64_impl.h"

#include <string>

#include "framework/checkpoint/serialization_interface.h"
#include "framework/frequency_source.h"
#include "framework/json/json_value.h"
#include "framework/scheduler_interface.h"
#include "framework/scheduler_runnable.h"
#include "framework/scheduler_thread.h"
#include "framework/scheduler_ticks.h"
#include "host/bool_text.h"
#include "host/env_vars.h"

namespace ke {

namespace {

bool localTimeEnabled()
{
    std::string value;
    // Read in the constructor, so a later change of the variable affects only timers built after
    // it.
    return getEnvVar("ZOLVAR_ENABLE_TIMER_LOCAL_TIME", value, true) && stringToBool(value);
}

// Decimal digits only, within `widthBits` bits.
bool parseDecimal(const std::string& text, unsigned widthBits, uint64_t& out)
{
    if (text.empty())
        return false;
    // Shifting a 64-bit value by 64 is undefined, hence the separate case.
    const uint64_t limit = widthBits >= 64 ? UINT64_MAX : (uint64_t(1) << widthBits) - 1;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Checked before multiplying, so the value cannot wrap. With 8 bits, "256" fails because
        // 25 > (255 - 6) / 10 = 24, while "255" passes.
        if (value > (limit - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

} // namespace

ClockTimer64_Impl::ClockTimer64_Impl(const std::string& name,
                                     v1_scheduler::SchedulerInterfaceForComponents* scheduler)
    : name_(name), scheduler_(scheduler), localTime_(localTimeEnabled())
{
    if (scheduler_ != nullptr)
        timer_.reset(scheduler_->createTimer(name_.c_str(), this));
    startUpTimer_.reset(new TimerAt0(scheduler_, name_ + "_at_0", this));
}

ClockTimer64_Impl::~ClockTimer64_Impl()
{
    if (clock_ != nullptr)
        clock_->removeFrequencyObserver(this);
    startUpTimer_.reset();
    timer_.reset();
}

// set adds this offset and remaining subtracts it, so the two must stay paired.
uint64_t ClockTimer64_Impl::localTimeOffset() const
{
    if (!localTime_ || scheduler_ == nullptr)
        return 0;
    v1_scheduler::SchedulerThread* thread = scheduler_->getCurrentThread();
    v1_scheduler::SchedulerRunnable* runnable = thread == nullptr ? nullptr : thread->getRunnable();
    uint64_t offset = 0;
    if (runnable == nullptr || !runnable->getThreadProperty(v1_scheduler::TP_LOCAL_TIME, &offset))
        return 0;
    return offset;
}

uint64_t ClockTimer64_Impl::toSchedulerTicks(uint64_t clockTicks) const
{
    return clockTicksToSchedulerTicks(scheduler_, clockTicks, clock_);
}

void ClockTimer64_Impl::set(uint64_t ticks)
{
    if (timer_ == nullptr)
        return;
    const uint64_t offset = localTimeOffset();
    // A new wait replaces a pending one as well as a running one.
    pending_ = false;
    if (clock_ != nullptr && frequency_ != 0.0) {
        const uint64_t span = ticks > chunkLimit ? chunkLimit : ticks;
        excess_ = ticks - span;
        timer_->set(offset + toSchedulerTicks(span));
    } else if (ticks == 0) {
        excess_ = 0;
        timer_->set(offset);
    } else {
        // Without a rate the count cannot be converted; it is parked whole until frequencyChanged
        // arms it.
        timer_->cancel();
        pendingCount_ = ticks;
        pending_ = true;
        excess_ = 0;
    }
}

void ClockTimer64_Impl::cancel()
{
    excess_ = 0;
    pending_ = false;
    if (timer_ != nullptr)
        timer_->cancel();
}

uint64_t ClockTimer64_Impl::remaining()
{
    if (pending_)
        return pendingCount_ + excess_;
    if (clock_ == nullptr || timer_ == nullptr)
        return 0;
    uint64_t t = timer_->remaining();
    const uint64_t offset = localTimeOffset();
    // The offset may exceed the time left; the clamp keeps the unsigned difference from wrapping.
    t = t > offset ? t - offset : 0;
    return schedulerTicksScaled(scheduler_, t, frequency_) + excess_;
}

uint64_t ClockTimer64_Impl::timerCallback()
{
    if (clock_ == nullptr)
        return 0;
    uint64_t span;
    // A wait of 2 * chunkLimit + 1 ticks expires three times, and only the third calls signal.
    if (excess_ != 0) {
        span = excess_ < chunkLimit ? excess_ : chunkLimit;
        excess_ -= span;
    } else {
        const uint64_t next = signal();
        span = next > chunkLimit ? chunkLimit : next;
        excess_ = next - span;
    }
    // The clock may have stopped meanwhile, even within signal. Any excess_ stays, and remaining
    // adds it to the parked count.
    if (frequency_ == 0.0 && span != 0) {
        pendingCount_ = span;
        pending_ = true;
        return 0;
    }
    return toSchedulerTicks(span);
}

void ClockTimer64_Impl::setClock(v1_scheduler::FrequencySource* source)
{
    if (clock_ != nullptr)
        clock_->removeFrequencyObserver(this);
    clock_ = source;
    // For a null source this returns at once and keeps timer_ and frequency_, so a null followed
    // by a source of the same rate leaves a running wait undisturbed.
    frequencyChanged();
    if (clock_ != nullptr)
        clock_->addFrequencyObserver(this);
}

void ClockTimer64_Impl::notifyFrequencyChanged(v1_scheduler::FrequencySource*)
{
    frequencyChanged();
}

void ClockTimer64_Impl::frequencyChanged()
{
    if (clock_ == nullptr || timer_ == nullptr)
        return;
    const double f = clock_->getFrequency();
    // A pending wait goes on even at an equal rate: set parks a count while clock_ is null,
    // although frequency_ still holds the old value.
    if (f == frequency_ && !pending_)
        return;
    // Both reads come before the state is cleared and frequency_ replaced, as remaining converts
    // at the old rate. With 600 ticks left at 100 Hz, a change to 200 Hz turns 6 seconds into 3.
    const uint64_t left = remaining();
    const bool armed = timer_->isSet() || pending_;
    excess_ = 0;
    pending_ = false;
    timer_->cancel();
    frequency_ = f;
    if (armed)
        set(left);
}

void ClockTimer64_Impl::notifyFrequencySourceDestroyed(v1_scheduler::FrequencySource*)
{
    // Unlike setClock with null, this also drops the wait.
    clock_ = nullptr;
    cancel();
}

void ClockTimer64_Impl::serialize(const char* name, cp::SerializationInterface* serializer, unsigned widthBits)
{
    std::string text;
    if (serializer->isSaving()) {
        if (!isSet()) {
            text = "None";
        } else {
            uint64_t left = remaining();
            // Keeps the saved number within what a load of the same width accepts.
            if (widthBits < 64)
                left &= (uint64_t(1) << widthBits) - 1;
            text = std::to_string(left);
        }
        serializer->field(name, &text);
        return;
    }
    serializer->field(name, &text);
    if (text == "None") {
        cancel();
        return;
    }
    // The text is parsed before set, so a refused value leaves the current wait untouched.
    uint64_t ticks = 0;
    if (!parseDecimal(text, widthBits, ticks))
        throw JSONValue::SerializationException("checkpoint field \"" + std::string(name == nullptr ? "" : name) +
                                                "\" of timer " + name_ + ": \"" + text +
                                                "\" is neither None nor a decimal number of " +
                                                std::to_string(widthBits) + " bits");
    set(ticks);
}

} // namespace ke
