#pragma once
// A hand-written component that looks the scheduler up when it is built.
// When the lookup fails the reason is printed and the component runs
// without a scheduler.

#include <string>

#include "framework/component.h"

namespace ke {

namespace v1_scheduler {
class SchedulerInterfaceForComponents;
}

class ComponentWithSchedulerAccess : public Component {
public:
    ComponentWithSchedulerAccess(const std::string& name, SimulationContext* context);
    ~ComponentWithSchedulerAccess() override;

    // Null when the lookup failed; not owned.
    v1_scheduler::SchedulerInterfaceForComponents* getScheduler() const { return scheduler_; }

protected:
    v1_scheduler::SchedulerInterfaceForComponents* scheduler_;
};

} // namespace ke
