#pragma once
// Conversions between scheduler ticks (counts of the simulated time
// resolution, normally 1e-12 s), seconds and clock counts.
//
// Each conversion takes either the scheduler itself or a simulation
// context. The context form takes the resolution from the process-wide
// scheduler found by the first context-based conversion that reaches one
// (looked up silently); until then the resolution is 0 and the answers are
// 0. A null scheduler, a resolution of 0 and a frequency that is not
// positive give 0 as well.
//
// Tick and count results are rounded (+ 0.5, truncated); a result beyond
// 64 bits saturates at the largest count instead of wrapping.

#include <cstdint>
#include <string>

namespace ke {

class SimulationContext;

namespace v1_scheduler {
class FrequencySource;
class SchedulerInterfaceForComponents;
}

// A scheduler that goes away while it is the one the context form uses
// calls this, so that no later conversion reads it; the next context-based
// conversion looks for a scheduler again. Any other scheduler is ignored.
void forgetTickScheduler(v1_scheduler::SchedulerInterfaceForComponents* scheduler);

// count / frequency / resolution: the ticks of `count` cycles of `source`.
uint64_t clockTicksToSchedulerTicks(v1_scheduler::SchedulerInterfaceForComponents* scheduler, uint64_t count,
                                    v1_scheduler::FrequencySource* source);
uint64_t clockTicksToSchedulerTicks(SimulationContext* context, uint64_t count,
                                    v1_scheduler::FrequencySource* source);

// The same with the frequency in hertz.
uint64_t frequencyTicksToSchedulerTicks(v1_scheduler::SchedulerInterfaceForComponents* scheduler, uint64_t count,
                                        double frequency);
uint64_t frequencyTicksToSchedulerTicks(SimulationContext* context, uint64_t count, double frequency);

// seconds / resolution; negative times give 0.
uint64_t secondsToSchedulerTicks(v1_scheduler::SchedulerInterfaceForComponents* scheduler, double seconds);
uint64_t secondsToSchedulerTicks(SimulationContext* context, double seconds);

// ticks * resolution.
double schedulerTicksToSeconds(v1_scheduler::SchedulerInterfaceForComponents* scheduler, uint64_t ticks);
double schedulerTicksToSeconds(SimulationContext* context, uint64_t ticks);

// ticks * resolution in general notation with 9 significant digits ("1e-08").
std::string schedulerTicksToText(v1_scheduler::SchedulerInterfaceForComponents* scheduler, uint64_t ticks);
std::string schedulerTicksToText(SimulationContext* context, uint64_t ticks);

// resolution * ticks * frequency: the cycles of a `frequency` clock in that time.
uint64_t schedulerTicksScaled(v1_scheduler::SchedulerInterfaceForComponents* scheduler, uint64_t ticks,
                              double frequency);
uint64_t schedulerTicksScaled(SimulationContext* context, uint64_t ticks, double frequency);

// The cycles of `source` in `ticks`.
uint64_t schedulerTicksToClockTicks(v1_scheduler::SchedulerInterfaceForComponents* scheduler, uint64_t ticks,
                                    v1_scheduler::FrequencySource* source);
uint64_t schedulerTicksToClockTicks(SimulationContext* context, uint64_t ticks,
                                    v1_scheduler::FrequencySource* source);

// "fs", "ps", "ns", "us", "ms" or "s" when the resolution is exactly one
// such unit; otherwise, and for a null scheduler, "tic".
const char* schedulerTimeUnitName(v1_scheduler::SchedulerInterfaceForComponents* scheduler);

} // namespace ke
