#pragma once

#include "framework/scheduler_timer.h"
#include "gen/program/vyt_scheduler_mapping_method.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ke {
namespace v1_scheduler {
class TimerCallback;
} // namespace v1_scheduler
} // namespace ke

namespace vyt {

class scheduler_mapping;
class scheduler_mapping_sc_event;

// A scheduler timer: an event that triggers a method process, which runs the
// callback and re-arms the timer with the callback's answer.
class scheduler_mapping_Timer : public ke::v1_scheduler::Timer, public scheduler_mapping_sc_method_runnable {
public:
    scheduler_mapping_Timer(scheduler_mapping* mapping, const char* name, ke::v1_scheduler::TimerCallback* callback);
    ~scheduler_mapping_Timer() override;

    const char* getName() const override;

    // Timer
    void setFrequency(ke::v1_scheduler::FrequencySource* source) override;
    void cancel() override;
    bool set(uint64_t ticks) override;
    bool isSet() override;
    uint64_t remaining() override;

    // scheduler_mapping_sc_method_runnable
    void disable() override;
    void run_method() override;

    bool disabled() const { return disabled_; }

private:
    void arm(uint64_t ticks);
    uint64_t now() const;

    std::string name_;
    scheduler_mapping* mapping_;
    ke::v1_scheduler::TimerCallback* callback_;
    uint64_t timer_interval_ = 0;
    uint64_t start_time_ = 0;
    std::shared_ptr<scheduler_mapping_sc_event> event_;
    std::unique_ptr<scheduler_mapping_sc_method> method_;
    bool set_ = false;
    bool disabled_ = false;
    bool* deleted_ = nullptr; // set while the callback runs: tells run_method the timer is gone
};

} // namespace vyt
