#pragma once

#include "framework/scheduler_object.h"

namespace ke {
namespace v1_scheduler {

class FrequencyObserver;

// A clock as the scheduler sees it: a frequency in hertz and observers that
// are told when it changes.
class FrequencySource : public SchedulerObject {
public:
    virtual void addFrequencyObserver(FrequencyObserver* observer) = 0;
    virtual void removeFrequencyObserver(FrequencyObserver* observer) = 0;
    virtual double getFrequency() const = 0;
    virtual double getValidFrequency() const { return getFrequency(); }
    virtual const char* getSourcePath() const { return ""; }
    virtual void notifyFrequencyObservers() = 0;
};

} // namespace v1_scheduler
} // namespace ke
