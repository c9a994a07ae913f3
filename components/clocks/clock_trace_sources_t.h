#pragma once
// The trace sources of a clock divider, "rate" and "frequency", with the
// debug stub through which trace tools reach them. A tool that starts
// listening to "frequency" gets the current state at once.

#include <cstdint>
#include <memory>

#include "framework/trace/activation_flag_observer.h"
#include "framework/trace/trace_source_t.h"

namespace zv {
class TUVOTraceStub;
}

namespace ke {

class Component;
class FrequencyMultiplier;

namespace v1_scheduler {
class SchedulerInterfaceForComponents;
}

class clock_trace_sources_t {
public:
    class rate_t : public trace_source_t<void (*)(uint64_t, uint64_t, uint64_t)> {
    public:
        void declareFields() override;
    };

    class frequency_base_t : public trace_source_t<void (*)(uint64_t, uint64_t, uint64_t, bool)> {
    public:
        void declareFields() override;
    };

    // Runs its owner's frequency report whenever its activation changes.
    class frequency_t : public frequency_base_t, private ActivationFlagObserver {
    public:
        frequency_t() = default;
        ~frequency_t() override;
        void setHook(clock_trace_sources_t* hook);

    private:
        void flagChanged(bool value) override;
        void flagDestroyed() override {}

        clock_trace_sources_t* hook_ = nullptr;
    };

    // Registers the stub with `owner` (under its instance name) and the two
    // sources with the stub's component trace.
    clock_trace_sources_t(Component* owner, v1_scheduler::SchedulerInterfaceForComponents* scheduler);
    ~clock_trace_sources_t();
    clock_trace_sources_t(const clock_trace_sources_t&) = delete;
    clock_trace_sources_t& operator=(const clock_trace_sources_t&) = delete;

    // Makes this the multiplier's trace hook and installs the activation hook.
    void attach(FrequencyMultiplier* multiplier);
    // Undoes attach: no further frequency records.
    void detach();

    void reportRate(uint64_t mul, uint64_t div);
    // Nothing without an input or a listener.
    void reportFrequency(const FrequencyMultiplier& multiplier);

    rate_t rate;
    frequency_t frequency;

private:
    uint64_t now() const;

    v1_scheduler::SchedulerInterfaceForComponents* scheduler_;
    Component* owner_;
    FrequencyMultiplier* multiplier_ = nullptr;
    // Declared after the sources, so it goes first.
    std::unique_ptr<zv::TUVOTraceStub> stub_;
};

} // namespace ke
