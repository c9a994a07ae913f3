#pragma once

#include "framework/ca_interface.h"
#include "framework/frequency_source.h"

#include <cstdint>

namespace ke {
namespace v1_scheduler {

class Timer;
class TimerCallback;
class ThreadSignal;
class SchedulerThread;
class SchedulerRunnable;
class SchedulerCallback;

// The one interface through which components see simulated time. Time is
// counted in ticks of the simulated time resolution. Only addCallback,
// removeCallback and stopRequest may be called from host threads other than
// the simulation thread.
//
// The paired operations (count form / tick form, seconds / ticks) fall back
// on each other, so an implementation overrides at least one of each pair.
// A "reserved" argument is passed as null by every caller.
class SchedulerInterfaceForComponents : public eslapi::CAInterface {
public:
    static constexpr const char* IFNAME = "ke.SchedulerInterfaceForComponents";
    static constexpr uint32_t IFREVISION = 1;

    class GlobalFrequencySource;

    ~SchedulerInterfaceForComponents() override = default;

    virtual Timer* createTimer(const char* name, TimerCallback* callback) = 0;
    virtual ThreadSignal* createThreadSignal(const char* name) = 0;

    virtual void wait(ThreadSignal* threadSignal) = 0;
    virtual void wait(uint64_t count, FrequencySource* source);
    virtual void wait(uint64_t ticks);

    virtual void setGlobalQuantum(uint64_t count, FrequencySource* source);
    virtual void setGlobalQuantum(uint64_t ticks);
    virtual double getGlobalQuantumSeconds();
    virtual uint64_t getGlobalQuantum(void* reserved = nullptr);

    virtual void setMinSyncLatency(uint64_t count, FrequencySource* source);
    virtual void setMinSyncLatency(uint64_t ticks);
    virtual double getMinSyncLatencySeconds();
    virtual uint64_t getMinSyncLatency(void* reserved = nullptr);

    virtual void setReservedTicks(uint64_t count, FrequencySource* source);
    virtual void setReservedTicks(uint64_t ticks);

    virtual double getNextSyncPointSeconds();
    virtual uint64_t getNextSyncPoint(void* reserved = nullptr);
    virtual void getSyncPointInfo(uint64_t* minSyncLatencyOut, uint64_t* nextSyncPointOut);
    virtual void getSyncPointInfoSeconds(double* minSyncLatencyOut, double* nextSyncPointOut);

    virtual void addCallback(SchedulerCallback* callback) = 0;
    virtual void removeCallback(SchedulerCallback* callback) = 0;

    virtual double getCurrentSimulatedTimeSeconds();
    virtual uint64_t getCurrentSimulatedTime(void* reserved = nullptr);
    virtual double getSimulatedTimeResolution();
    virtual void setSimulatedTimeResolution(double seconds);

    virtual SchedulerThread* getCurrentThread();
    virtual SchedulerThread* createThread(const char* name, SchedulerRunnable* runnable) = 0;

    virtual void stopRequest() = 0;
    virtual void stopAcknowledge(SchedulerRunnable* runnable) = 0;

protected:
    // count / frequency / resolution + 0.5, truncated; 0 without a positive
    // frequency.
    uint64_t countToTicks(uint64_t count, FrequencySource* source);
    // seconds / resolution + 0.5, truncated.
    uint64_t secondsToTicks(double seconds);
};

// The frequency of one tick, used by the tick-form defaults. Fixed at
// 1 / resolution of the interface object that first uses it; observers are
// ignored.
class SchedulerInterfaceForComponents::GlobalFrequencySource : public FrequencySource {
public:
    explicit GlobalFrequencySource(SchedulerInterfaceForComponents* scheduler);

    const char* getName() const override;
    void addFrequencyObserver(FrequencyObserver* observer) override;
    void removeFrequencyObserver(FrequencyObserver* observer) override;
    double getFrequency() const override;
    void notifyFrequencyObservers() override;

private:
    double frequency_;
};

} // namespace v1_scheduler
} // namespace ke
