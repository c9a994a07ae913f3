#include "framework/component_with_scheduler_access.h"

#include "framework/obtain_scheduler_interface.h"

namespace ke {

ComponentWithSchedulerAccess::ComponentWithSchedulerAccess(const std::string& name, SimulationContext* context)
    : Component(name, context),
      scheduler_(obtainSchedulerInterface(context, "ComponentWithSchedulerAccess::ComponentWithSchedulerAccess",
                                          getName().c_str()))
{
}

ComponentWithSchedulerAccess::~ComponentWithSchedulerAccess() = default;

} // namespace ke
