/*
 * Reports a clock divider's rate and frequency changes to trace listeners. The constructor
 * declares both sources and registers them with the debug stub's component trace; attach then
 * links one multiplier, which calls reportFrequency through its trace hook after each recompute. A
 * change in the frequency source's activation arrives through flagChanged and ends in the same
 * report. The multiplier must stay alive until detach has run, because detach calls it to clear
 * the hook.
 */
#include "components/clocks/clock_trace_sources_t.h"

#include "components/clocks/frequency_multiplier.h"
#include "framework/component.h"
#include "framework/debug/tuvo_trace_stub.h"
#include "framework/scheduler_interface.h"

namespace ke {

namespace {

using trace_source_details::enum_table;

const char* const timeDescription = "The current time in simulator ticks (and not clock ticks).";

// Truncated to an integer; NaN and negative frequencies give 0 (converting
// them would be undefined), frequencies beyond 64 bits the largest count.
uint64_t truncated(double hz)
{
    // The negated test also catches NaN, for which the comparison is false.
    if (!(hz >= 0.0))
        return 0;
    // The bound is 2^64, which a double holds exactly; UINT64_MAX converted to double would round
    // up to this same value.
    if (hz >= 18446744073709551616.0)
        return UINT64_MAX;
    return static_cast<uint64_t>(hz);
}

} // namespace

void clock_trace_sources_t::rate_t::declareFields()
{
    declareDefaults("rate", "Notify when the rate of a ClockDivider has been changed.");
    declareSignatureFields({"current_time_in_simulator_ticks", "mul", "div"},
                           {enum_table(timeDescription), enum_table("Frequency Multiplier"),
                            enum_table("Frequency Divider")});
}

void clock_trace_sources_t::frequency_base_t::declareFields()
{
    declareDefaults("frequency", "Notify when changes of frequency occur.");
    declareSignatureFields(
        {"current_time_in_simulator_ticks", "input_frequency_Hz", "output_frequency_Hz", "known_invalid_frequency"},
        {enum_table(timeDescription),
         enum_table("The input frequency for this clock source (truncated to an integer)."),
         enum_table("The output frequency of this clock source (truncated to an integer)."),
         enum_table("The input frequency was known to be invalid and so the output frequency is too.\n"
                    "Not all frequency sources will provide information on the validity of the\n"
                    "frequency it advertises.")});
}

clock_trace_sources_t::frequency_t::~frequency_t()
{
    // Takes this object off the activation flag's observers, which would otherwise keep a pointer
    // to a destroyed one.
    setHook(nullptr);
}

void clock_trace_sources_t::frequency_t::setHook(clock_trace_sources_t* hook)
{
    // Removal comes before the switch, so replacing one hook by another, or by itself, leaves a
    // single registration.
    if (hook_ != nullptr)
        getActivationFlag().removeObserver(this);
    hook_ = hook;
    if (hook_ != nullptr)
        getActivationFlag().addObserver(this);
}

void clock_trace_sources_t::frequency_t::flagChanged(bool)
{
    // The new flag value is not needed: reportFrequency asks isActive itself.
    if (hook_ != nullptr && hook_->multiplier_ != nullptr)
        hook_->reportFrequency(*hook_->multiplier_);
}

clock_trace_sources_t::clock_trace_sources_t(Component* owner,
                                             v1_scheduler::SchedulerInterfaceForComponents* scheduler)
    : scheduler_(scheduler),
      owner_(owner),
      stub_(new zv::TUVOTraceStub(owner->getSimulationContext(), "ClockDivider", owner->getName(), owner))
{
    rate.declareFields();
    stub_->getComponentTrace().registerEventSource(&rate);
    frequency.declareFields();
    stub_->getComponentTrace().registerEventSource(&frequency);
}

clock_trace_sources_t::~clock_trace_sources_t()
{
    detach();
}

void clock_trace_sources_t::attach(FrequencyMultiplier* multiplier)
{
    multiplier_ = multiplier;
    multiplier_->setTraceHook(this);
    // Installed last, so that an activation change finds multiplier_ already set.
    frequency.setHook(this);
}

void clock_trace_sources_t::detach()
{
    frequency.setHook(nullptr);
    if (multiplier_ != nullptr)
        multiplier_->setTraceHook(nullptr);
    multiplier_ = nullptr;
}

uint64_t clock_trace_sources_t::now() const
{
    return scheduler_ == nullptr ? 0 : scheduler_->getCurrentSimulatedTime(nullptr);
}

void clock_trace_sources_t::reportRate(uint64_t mul, uint64_t div)
{
    // The time is read only when somebody listens.
    if (rate.isActive())
        rate.fire(now(), mul, div);
}

void clock_trace_sources_t::reportFrequency(const FrequencyMultiplier& multiplier)
{
    if (multiplier.getInput() == nullptr || !frequency.isActive())
        return;
    frequency.fire(now(), truncated(multiplier.getInputFrequency()), truncated(multiplier.getFrequency()),
                   !multiplier.isValid());
}

} // namespace ke
