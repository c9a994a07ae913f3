#pragma once

#include "framework/scheduler_object.h"

#include <cstdint>

namespace ke {
namespace v1_scheduler {

// Called when a timer fires. The answer is the number of ticks until the
// next call, 0 for none.
class TimerCallback : public SchedulerObject {
public:
    virtual uint64_t timerCallback() = 0;
};

} // namespace v1_scheduler
} // namespace ke
