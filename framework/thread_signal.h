#pragma once

#include "framework/scheduler_object.h"

namespace ke {
namespace v1_scheduler {

// An event scheduler threads wait on. A notification nobody waits for is lost.
class ThreadSignal : public SchedulerObject {
public:
    virtual void notify() = 0;
};

} // namespace v1_scheduler
} // namespace ke
