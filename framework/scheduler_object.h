#pragma once

namespace ke {
namespace v1_scheduler {

// Common base of everything the scheduler hands out or takes: a name for
// diagnostics and a virtual destructor, so the owner deletes through it.
class SchedulerObject {
public:
    virtual const char* getName() const = 0;
    virtual ~SchedulerObject() = default;
};

} // namespace v1_scheduler
} // namespace ke
