#pragma once

#include "framework/scheduler_object.h"

namespace ke {
namespace v1_scheduler {

class FrequencySource;

// Told when a frequency source it registered with changes or goes away.
class FrequencyObserver : public SchedulerObject {
public:
    virtual void notifyFrequencyChanged(FrequencySource* source) = 0;
    virtual void notifyFrequencySourceDestroyed(FrequencySource* source) = 0;
};

} // namespace v1_scheduler
} // namespace ke
