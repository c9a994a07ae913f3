#pragma once

#include "framework/scheduler_object.h"

#include <cstdint>

namespace ke {
namespace v1_scheduler {

class FrequencySource;

// A one-shot timer in scheduler ticks; its callback's answer re-arms it.
// Created by the scheduler, owned and deleted by the caller.
class Timer : public SchedulerObject {
public:
    virtual void setFrequency(FrequencySource* source) = 0;
    virtual void cancel() = 0;
    virtual bool set(uint64_t ticks) = 0;
    virtual bool isSet() = 0;
    virtual uint64_t remaining() = 0;
};

} // namespace v1_scheduler
} // namespace ke
