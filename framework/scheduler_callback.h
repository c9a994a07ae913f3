#pragma once

#include "framework/scheduler_object.h"

namespace ke {
namespace v1_scheduler {

// Work another host thread hands to the simulation thread.
class SchedulerCallback : public SchedulerObject {
public:
    virtual void schedulerCallback() = 0;
};

} // namespace v1_scheduler
} // namespace ke
