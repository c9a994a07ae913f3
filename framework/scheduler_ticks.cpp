#include "framework/scheduler_ticks.h"

#include <sstream>

#include "framework/frequency_source.h"
#include "framework/obtain_scheduler_interface.h"
#include "framework/scheduler_interface.h"

namespace ke {

namespace {

using v1_scheduler::FrequencySource;
using v1_scheduler::SchedulerInterfaceForComponents;

// One scheduler per run: set by the first context-based conversion that
// reaches it, cleared only when that scheduler goes away.
SchedulerInterfaceForComponents* cachedScheduler = nullptr;

double resolutionOf(SchedulerInterfaceForComponents* scheduler)
{
    return scheduler == nullptr ? 0.0 : scheduler->getSimulatedTimeResolution();
}

double resolutionOf(SimulationContext* context)
{
    if (cachedScheduler == nullptr)
        cachedScheduler = findSchedulerInterface(context);
    return resolutionOf(cachedScheduler);
}

double frequencyOf(FrequencySource* source)
{
    return source == nullptr ? 0.0 : source->getFrequency();
}

// value + 0.5 truncated; NaN and negative values give 0, values beyond
// 64 bits the largest count (converting them would be undefined).
uint64_t rounded(double value)
{
    const double r = value + 0.5;
    if (!(r >= 1.0))
        return 0;
    if (r >= 18446744073709551616.0)
        return UINT64_MAX;
    return static_cast<uint64_t>(r);
}

uint64_t countToTicks(double resolution, uint64_t count, double frequency)
{
    if (count == 0 || !(frequency > 0.0) || !(resolution > 0.0))
        return 0;
    return rounded(static_cast<double>(count) / frequency / resolution);
}

uint64_t secondsToTicks(double resolution, double seconds)
{
    if (!(resolution > 0.0))
        return 0;
    return rounded(seconds / resolution);
}

std::string ticksToText(double resolution, uint64_t ticks)
{
    std::ostringstream text;
    text.precision(9);
    text << static_cast<double>(ticks) * resolution;
    return text.str();
}

uint64_t ticksScaled(double resolution, uint64_t ticks, double frequency)
{
    return rounded(resolution * static_cast<double>(ticks) * frequency);
}

uint64_t ticksToCounts(double resolution, uint64_t ticks, double frequency)
{
    return rounded(frequency * (resolution * static_cast<double>(ticks)));
}

} // namespace

uint64_t clockTicksToSchedulerTicks(SchedulerInterfaceForComponents* scheduler, uint64_t count,
                                    FrequencySource* source)
{
    return countToTicks(resolutionOf(scheduler), count, frequencyOf(source));
}

uint64_t clockTicksToSchedulerTicks(SimulationContext* context, uint64_t count, FrequencySource* source)
{
    return countToTicks(resolutionOf(context), count, frequencyOf(source));
}

uint64_t frequencyTicksToSchedulerTicks(SchedulerInterfaceForComponents* scheduler, uint64_t count,
                                        double frequency)
{
    return countToTicks(resolutionOf(scheduler), count, frequency);
}

void forgetTickScheduler(SchedulerInterfaceForComponents* scheduler)
{
    if (scheduler != nullptr && cachedScheduler == scheduler)
        cachedScheduler = nullptr;
}

uint64_t frequencyTicksToSchedulerTicks(SimulationContext* context, uint64_t count, double frequency)
{
    return countToTicks(resolutionOf(context), count, frequency);
}

uint64_t secondsToSchedulerTicks(SchedulerInterfaceForComponents* scheduler, double seconds)
{
    return secondsToTicks(resolutionOf(scheduler), seconds);
}

uint64_t secondsToSchedulerTicks(SimulationContext* context, double seconds)
{
    return secondsToTicks(resolutionOf(context), seconds);
}

double schedulerTicksToSeconds(SchedulerInterfaceForComponents* scheduler, uint64_t ticks)
{
    return static_cast<double>(ticks) * resolutionOf(scheduler);
}

double schedulerTicksToSeconds(SimulationContext* context, uint64_t ticks)
{
    return static_cast<double>(ticks) * resolutionOf(context);
}

std::string schedulerTicksToText(SchedulerInterfaceForComponents* scheduler, uint64_t ticks)
{
    return ticksToText(resolutionOf(scheduler), ticks);
}

std::string schedulerTicksToText(SimulationContext* context, uint64_t ticks)
{
    return ticksToText(resolutionOf(context), ticks);
}

uint64_t schedulerTicksScaled(SchedulerInterfaceForComponents* scheduler, uint64_t ticks, double frequency)
{
    return ticksScaled(resolutionOf(scheduler), ticks, frequency);
}

uint64_t schedulerTicksScaled(SimulationContext* context, uint64_t ticks, double frequency)
{
    return ticksScaled(resolutionOf(context), ticks, frequency);
}

uint64_t schedulerTicksToClockTicks(SchedulerInterfaceForComponents* scheduler, uint64_t ticks,
                                    FrequencySource* source)
{
    return ticksToCounts(resolutionOf(scheduler), ticks, frequencyOf(source));
}

uint64_t schedulerTicksToClockTicks(SimulationContext* context, uint64_t ticks, FrequencySource* source)
{
    return ticksToCounts(resolutionOf(context), ticks, frequencyOf(source));
}

const char* schedulerTimeUnitName(SchedulerInterfaceForComponents* scheduler)
{
    const double resolution = resolutionOf(scheduler);
    if (resolution == 1e-15)
        return "fs";
    if (resolution == 1e-12)
        return "ps";
    if (resolution == 1e-9)
        return "ns";
    if (resolution == 1e-6)
        return "us";
    if (resolution == 1e-3)
        return "ms";
    if (resolution == 1.0)
        return "s";
    return "tic";
}

} // namespace ke
