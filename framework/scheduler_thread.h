#pragma once

#include "framework/scheduler_object.h"

namespace ke {
namespace v1_scheduler {

class FrequencySource;
class SchedulerRunnable;

// A co-routine of the simulation that runs a runnable once started.
// Created by the scheduler, owned and deleted by the caller.
class SchedulerThread : public SchedulerObject {
public:
    virtual void setFrequency(FrequencySource* source) = 0;
    virtual void start() = 0;
    virtual SchedulerRunnable* getRunnable() { return nullptr; }
};

} // namespace v1_scheduler
} // namespace ke
