/*
 * Derives the output clock by scaling the input's frequency source with one multiplier whose
 * factor is mul / div. The source arrives either pushed through setClock on clk_in or pulled by
 * getClock, and the queries on clk_out read the multiplier. Interconnect and reset push that
 * multiplier downstream; terminate retires the trace sources and leaves the clock itself in place.
 */
#include "components/clocks/clock_divider.h"

#include "components/clocks/clock_push.h"
#include "framework/params.h"
#include "framework/scheduler_interface.h"
#include "framework/scheduler_ticks.h"

namespace ke {

ClockDivider::ClockDivider(const std::string& name, SimulationContext* context, const Params& params)
    : ComponentWithSchedulerAccess(name, context)
{
    publishPeerPort("clk_in", &clk_in);
    publishPeerPort("clk_out", &clk_out);
    publishPeerPort("rate", &rate);
    clk_in.setClock.bind<&ClockDivider::setClock>(this);
    clk_out.rateInHz.bind<&ClockDivider::rateInHz>(this);
    clk_out.currentTicks.bind<&ClockDivider::currentTicks>(this);
    clk_out.getClock.bind<&ClockDivider::getClock>(this);
    rate.set.bind<&ClockDivider::set>(this);
    rate.set64.bind<&ClockDivider::setRate>(this);
    getControlPort().interconnect.bind<&ClockDivider::pushClock>(this);
    getControlPort().reset.bind<&ClockDivider::reset>(this);
    getControlPort().terminate.bind<&ClockDivider::terminate>(this);

    traces_.reset(new clock_trace_sources_t(this, scheduler_));
    // setRate uses multiplier_ without a null check, so it must exist before the first ratio is
    // applied below.
    multiplier_.reset(new FrequencyMultiplier(getName(), 1.0));
    traces_->attach(multiplier_.get());

    uint64_t mul = 1;
    uint64_t div = 1;
    params["mul"].getUInt64(mul);
    params["div"].getUInt64(div);
    setRate(mul, div);
}

ClockDivider::~ClockDivider()
{
    // The ports let go while the multiplier still exists, and the traces detach before the
    // multiplier they were attached to is freed.
    clk_in.disconnectAll();
    clk_out.disconnectAll();
    if (traces_ != nullptr)
        traces_->detach();
    multiplier_.reset();
    traces_.reset();
    retiredTraces_.reset();
}

void ClockDivider::setRate(uint64_t mul, uint64_t div)
{
    if (div == 0) {
        if (mul != 0)
            messagef(Warning,
                     "%s: ClockDivider::setRate(mul=%llu, div=0): div=0 implies inifinite frequency which is not "
                     "supported. Generating 0 Hz clock.\n",
                     getHierarchicalName().c_str(), static_cast<unsigned long long>(mul));
        else
            messagef(Warning,
                     "%s: ClockDivider::setRate(mul=0, div=0): mul=0 and div=0 is undefined and is not supported. "
                     "Generating 0 Hz clock.\n",
                     getHierarchicalName().c_str());
        // Changed after the warnings, which depend on the caller's mul; 0 / 1 then gives a factor
        // of 0 instead of infinity or NaN.
        mul = 0;
        div = 1;
    }
    if (traces_ != nullptr)
        traces_->reportRate(mul, div);
    // Divided as doubles: 1 / 4 gives 0.25, where integers would give 0.
    multiplier_->setFactor(static_cast<double>(mul) / static_cast<double>(div));
}

void ClockDivider::set(uint32_t mul, uint32_t div)
{
    setRate(mul, div);
}

void ClockDivider::setClock(v1_scheduler::FrequencySource* source)
{
    multiplier_->setInput(source);
}

double ClockDivider::rateInHz()
{
    return multiplier_->getFrequency();
}

uint64_t ClockDivider::currentTicks()
{
    if (scheduler_ == nullptr)
        return 0;
    // Scales the current simulated time by the present frequency; nothing is accumulated, so a new
    // rate also rescales the time already elapsed.
    return schedulerTicksScaled(scheduler_, scheduler_->getCurrentSimulatedTime(nullptr),
                                multiplier_->getFrequency());
}

v1_scheduler::FrequencySource* ClockDivider::getClock()
{
    // Pull the input when nothing has been pushed yet (NaN does not pull).
    if (multiplier_->getFrequency() <= 0.0)
        multiplier_->setInput(clk_in.getClock());
    const double hz = multiplier_->getFrequency();
    if (hz < 0.0)
        warning << "Clock port " << clk_in.getHierarchicalName() << " is connected to a clock signal of frequency "
                << hz << " less than 0Hz" << std::endl;
    // The caller gets the multiplier, not the input source, so later ratio changes act on the
    // object it already holds.
    return multiplier_.get();
}

void ClockDivider::pushClock()
{
    // Opened before the null goes out, so that observers can hold back the passing 0 Hz; closing
    // before the second setClock would let them settle on it.
    ClockPush push;
    clk_out.setClock(nullptr);
    clk_out.setClock(multiplier_.get());
    // A settler's failure reaches the phase's caller.
    push.close();
}

void ClockDivider::reset(int)
{
    pushClock();
    // traces_ is null once terminate has moved it away, hence the check here and in setRate.
    if (traces_ != nullptr)
        traces_->reportFrequency(*multiplier_);
}

void ClockDivider::terminate()
{
    // The retired set keeps the stub, and with it the sources, known to
    // trace tools until the next terminate or the destructor.
    if (traces_ != nullptr)
        traces_->detach();
    retiredTraces_ = std::move(traces_);
}

} // namespace ke
