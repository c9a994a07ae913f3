#pragma once
// What an asynchronous signal queues with the scheduler: its run calls the
// owner's handler.

#include <string>

#include "framework/scheduler_callback.h"

namespace ke {

class AsyncSignal;

class AsyncSignalSchedulerCallback : public v1_scheduler::SchedulerCallback {
public:
    AsyncSignalSchedulerCallback(AsyncSignal& owner, const std::string& name) : owner_(owner), name_(name) {}

    const char* getName() const override { return name_.c_str(); }
    void schedulerCallback() override;

private:
    AsyncSignal& owner_;
    std::string name_;
};

} // namespace ke
