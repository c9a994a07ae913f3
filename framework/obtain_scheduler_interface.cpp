#include "framework/obtain_scheduler_interface.h"

#include <cstdio>

#include "framework/component_registry.h"
#include "framework/scheduler_interface.h"
#include "framework/simulation_context.h"
#include "framework/typed_interface.h"

namespace ke {

namespace {

using v1_scheduler::SchedulerInterfaceForComponents;

// The five steps of the lookup; the first one that fails names the reason.
const char* const failureReasons[] = {
    "simulation context may not be NULL!",
    "global interface registry not available!",
    "global component registry not available!",
    "global 'scheduler' component not available!",
    "SchedulerInterfaceForComponents not available!",
};

// The scheduler, or null with `failedStep` set to the index of the step
// that failed.
SchedulerInterfaceForComponents* lookUp(SimulationContext* context, int& failedStep)
{
    failedStep = 0;
    if (context == nullptr)
        return nullptr;
    failedStep = 1;
    eslapi::CAInterface* global = context->getGlobalInterface();
    if (global == nullptr)
        return nullptr;
    failedStep = 2;
    ComponentRegistry* registry = obtainTypedInterface<ComponentRegistry>(global);
    if (registry == nullptr)
        return nullptr;
    failedStep = 3;
    eslapi::CAInterface* component = registry->findComponent("scheduler");
    if (component == nullptr)
        return nullptr;
    failedStep = 4;
    return obtainTypedInterface<SchedulerInterfaceForComponents>(component);
}

} // namespace

SchedulerInterfaceForComponents* obtainSchedulerInterface(SimulationContext* context, const char* caller,
                                                          const char* instance)
{
    int failedStep = 0;
    SchedulerInterfaceForComponents* scheduler = lookUp(context, failedStep);
    if (scheduler == nullptr) {
        std::printf("Fatal internal error: %s(instance=%s): %s\n", caller ? caller : "",
                    instance ? instance : "", failureReasons[failedStep]);
        std::fflush(stdout);
    }
    return scheduler;
}

SchedulerInterfaceForComponents* findSchedulerInterface(SimulationContext* context)
{
    int failedStep = 0;
    return lookUp(context, failedStep);
}

} // namespace ke
