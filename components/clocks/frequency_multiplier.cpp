/*
 * Computes a derived clock's output from its input and passes changes on. A new input, a new
 * factor, a change of the input and the loss of the input all end in recompute, which tells the
 * observers and then the trace hook.
 */
#include "components/clocks/frequency_multiplier.h"

#include "components/clocks/clock_trace_sources_t.h"

namespace ke {

namespace {

// NaN differs from everything, itself included.
bool differs(double a, double b)
{
    return !(a == b);
}

} // namespace

FrequencyMultiplier::FrequencyMultiplier(const std::string& name, double factor) : name_(name), factor_(factor) {}

FrequencyMultiplier::~FrequencyMultiplier()
{
    // Leaving the input first means it can no longer call an object being destroyed.
    if (input_ != nullptr)
        input_->removeFrequencyObserver(this);
    input_ = nullptr;
    traceHook_ = nullptr;
    tellObserversDestroyed();
}

const char* FrequencyMultiplier::getSourcePath() const
{
    // Built recursively through the input: a source "master" feeding "div" gives "master/div".
    fullName_ = input_ != nullptr ? std::string(input_->getSourcePath()) + "/" : std::string("<unconnected>/");
    fullName_ += name_;
    return fullName_.c_str();
}

void FrequencyMultiplier::setInput(v1_scheduler::FrequencySource* input)
{
    if (input_ != nullptr)
        input_->removeFrequencyObserver(this);
    if (input != nullptr)
        input->addFrequencyObserver(this);
    input_ = input;
    recompute();
}

void FrequencyMultiplier::setFactor(double factor)
{
    if (!differs(factor, factor_))
        return;
    factor_ = factor;
    recompute();
}

void FrequencyMultiplier::notifyFrequencyChanged(v1_scheduler::FrequencySource*)
{
    recompute();
}

void FrequencyMultiplier::notifyFrequencySourceDestroyed(v1_scheduler::FrequencySource*)
{
    // The source is going away: it drops this observer itself.
    input_ = nullptr;
    recompute();
}

void FrequencyMultiplier::recompute()
{
    const double oldOutput = output_;
    const bool oldValid = valid_;
    if (input_ != nullptr) {
        const double g = input_->getValidFrequency();
        // The input answers exactly -1.0 when its frequency is not known.
        if (g == -1.0) {
            inputFrequency_ = 0.0;
            valid_ = false;
        } else {
            inputFrequency_ = g;
            valid_ = true;
        }
        output_ = inputFrequency_ * factor_;
    } else {
        inputFrequency_ = 0.0;
        output_ = 0.0;
        valid_ = false;
    }
    // Validity counts too: going from invalid 0 Hz to valid 0 Hz is still told.
    if (differs(output_, oldOutput) || valid_ != oldValid)
        notifyFrequencyObservers();
    // Runs even when the output stayed equal, since the input frequency may have changed.
    if (traceHook_ != nullptr)
        traceHook_->reportFrequency(*this);
}

} // namespace ke
