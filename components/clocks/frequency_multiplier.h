#pragma once
// A derived clock: its input's frequency times a factor. It observes its
// input and tells its own observers when its output or validity changes. A
// missing input, or one known to be invalid, gives 0 Hz and invalid.

#include <string>

#include "components/clocks/frequency_source_with_observers.h"

namespace ke {

class clock_trace_sources_t;

class FrequencyMultiplier : public FrequencySourceWithObservers, public v1_scheduler::FrequencyObserver {
public:
    FrequencyMultiplier(const std::string& name, double factor);
    ~FrequencyMultiplier() override;

    const char* getName() const override { return name_.c_str(); }
    double getFrequency() const override { return output_; }
    // -1.0 while the input frequency is not known.
    double getValidFrequency() const override { return valid_ ? output_ : -1.0; }
    // The input's path, "/" and the own name; "<unconnected>/" and the own
    // name without an input. Valid until the next call.
    const char* getSourcePath() const override;

    void notifyFrequencyChanged(v1_scheduler::FrequencySource* source) override;
    void notifyFrequencySourceDestroyed(v1_scheduler::FrequencySource* source) override;

    void setInput(v1_scheduler::FrequencySource* input);
    // Recomputes only when the factor differs (a NaN always does).
    void setFactor(double factor);
    // Null stops the frequency records.
    void setTraceHook(clock_trace_sources_t* hook) { traceHook_ = hook; }

    v1_scheduler::FrequencySource* getInput() const { return input_; }
    double getFactor() const { return factor_; }
    double getInputFrequency() const { return inputFrequency_; }
    bool isValid() const { return valid_; }

private:
    void recompute();

    std::string name_;
    mutable std::string fullName_;
    v1_scheduler::FrequencySource* input_ = nullptr;
    double output_ = 0.0;
    double factor_;
    clock_trace_sources_t* traceHook_ = nullptr;
    double inputFrequency_ = 0.0;
    bool valid_ = false;
};

} // namespace ke
