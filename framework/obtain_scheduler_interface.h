#pragma once
// How components reach the scheduler: the simulation context's global
// interface registry answers the environment's component registry
// ("ke.ComponentRegistry"), whose component "scheduler" answers
// "ke.SchedulerInterfaceForComponents" at revision 1.

namespace ke {

class SimulationContext;

namespace v1_scheduler {
class SchedulerInterfaceForComponents;
}

// The scheduler, or null after printing on standard output the step that
// failed: "Fatal internal error: <caller>(instance=<instance>): " and the
// reason. Neither throws nor stops the program.
v1_scheduler::SchedulerInterfaceForComponents* obtainSchedulerInterface(SimulationContext* context,
                                                                         const char* caller,
                                                                         const char* instance);

// The same lookup without any message.
v1_scheduler::SchedulerInterfaceForComponents* findSchedulerInterface(SimulationContext* context);

} // namespace ke
