#include "framework/scheduler_interface.h"

namespace ke {
namespace v1_scheduler {

namespace {

uint64_t roundToTicks(double value)
{
    return static_cast<uint64_t>(value + 0.5);
}

} // namespace

uint64_t SchedulerInterfaceForComponents::countToTicks(uint64_t count, FrequencySource* source)
{
    if (source == nullptr)
        return 0;
    const double frequency = source->getFrequency();
    if (!(frequency > 0.0))
        return 0;
    return roundToTicks(static_cast<double>(count) / frequency / getSimulatedTimeResolution());
}

uint64_t SchedulerInterfaceForComponents::secondsToTicks(double seconds)
{
    return roundToTicks(seconds / getSimulatedTimeResolution());
}

void SchedulerInterfaceForComponents::wait(uint64_t count, FrequencySource* source)
{
    wait(countToTicks(count, source));
}

void SchedulerInterfaceForComponents::wait(uint64_t ticks)
{
    static GlobalFrequencySource global(this);
    wait(ticks, &global);
}

void SchedulerInterfaceForComponents::setGlobalQuantum(uint64_t count, FrequencySource* source)
{
    setGlobalQuantum(countToTicks(count, source));
}

void SchedulerInterfaceForComponents::setGlobalQuantum(uint64_t ticks)
{
    static GlobalFrequencySource global(this);
    setGlobalQuantum(ticks, &global);
}

double SchedulerInterfaceForComponents::getGlobalQuantumSeconds()
{
    return static_cast<double>(getGlobalQuantum(nullptr)) * getSimulatedTimeResolution();
}

uint64_t SchedulerInterfaceForComponents::getGlobalQuantum(void*)
{
    return secondsToTicks(getGlobalQuantumSeconds());
}

void SchedulerInterfaceForComponents::setMinSyncLatency(uint64_t count, FrequencySource* source)
{
    setMinSyncLatency(countToTicks(count, source));
}

void SchedulerInterfaceForComponents::setMinSyncLatency(uint64_t ticks)
{
    static GlobalFrequencySource global(this);
    setMinSyncLatency(ticks, &global);
}

double SchedulerInterfaceForComponents::getMinSyncLatencySeconds()
{
    return static_cast<double>(getMinSyncLatency(nullptr)) * getSimulatedTimeResolution();
}

uint64_t SchedulerInterfaceForComponents::getMinSyncLatency(void*)
{
    return secondsToTicks(getMinSyncLatencySeconds());
}

void SchedulerInterfaceForComponents::setReservedTicks(uint64_t count, FrequencySource* source)
{
    setReservedTicks(countToTicks(count, source));
}

void SchedulerInterfaceForComponents::setReservedTicks(uint64_t ticks)
{
    static GlobalFrequencySource global(this);
    setReservedTicks(ticks, &global);
}

double SchedulerInterfaceForComponents::getNextSyncPointSeconds()
{
    return static_cast<double>(getNextSyncPoint(nullptr)) * getSimulatedTimeResolution();
}

uint64_t SchedulerInterfaceForComponents::getNextSyncPoint(void*)
{
    return secondsToTicks(getNextSyncPointSeconds());
}

void SchedulerInterfaceForComponents::getSyncPointInfo(uint64_t* minSyncLatencyOut,
                                                       uint64_t* nextSyncPointOut)
{
    *minSyncLatencyOut = getMinSyncLatency(nullptr);
    *nextSyncPointOut = getNextSyncPoint(nullptr);
}

void SchedulerInterfaceForComponents::getSyncPointInfoSeconds(double* minSyncLatencyOut,
                                                              double* nextSyncPointOut)
{
    *minSyncLatencyOut = getMinSyncLatencySeconds();
    *nextSyncPointOut = getNextSyncPointSeconds();
}

double SchedulerInterfaceForComponents::getCurrentSimulatedTimeSeconds()
{
    return static_cast<double>(getCurrentSimulatedTime(nullptr)) * getSimulatedTimeResolution();
}

uint64_t SchedulerInterfaceForComponents::getCurrentSimulatedTime(void*)
{
    return secondsToTicks(getCurrentSimulatedTimeSeconds());
}

double SchedulerInterfaceForComponents::getSimulatedTimeResolution()
{
    return 1e-12;
}

void SchedulerInterfaceForComponents::setSimulatedTimeResolution(double)
{
}

SchedulerThread* SchedulerInterfaceForComponents::getCurrentThread()
{
    return nullptr;
}

SchedulerInterfaceForComponents::GlobalFrequencySource::GlobalFrequencySource(
    SchedulerInterfaceForComponents* scheduler)
    : frequency_(1.0 / scheduler->getSimulatedTimeResolution())
{
}

const char* SchedulerInterfaceForComponents::GlobalFrequencySource::getName() const
{
    return "ke.GlobalFrequencySource";
}

void SchedulerInterfaceForComponents::GlobalFrequencySource::addFrequencyObserver(FrequencyObserver*)
{
}

void SchedulerInterfaceForComponents::GlobalFrequencySource::removeFrequencyObserver(FrequencyObserver*)
{
}

double SchedulerInterfaceForComponents::GlobalFrequencySource::getFrequency() const
{
    return frequency_;
}

void SchedulerInterfaceForComponents::GlobalFrequencySource::notifyFrequencyObservers()
{
}

} // namespace v1_scheduler
} // namespace ke
