#pragma once
// A small simulation environment for component tests: a simulation context
// whose global interface hands out a component registry, a scheduler with a
// chosen resolution behind the registry's "scheduler" entry, and a clock.
// The scheduler is deterministic: the test sets its time, and its timers
// and queued callbacks run only when the test advances or runs them. As on
// the real scheduler, a host thread may queue a callback at any time.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "framework/component_registry.h"
#include "framework/frequency_source.h"
#include "framework/scheduler_interface.h"
#include "framework/scheduler_callback.h"
#include "framework/scheduler_runnable.h"
#include "framework/scheduler_thread.h"
#include "framework/scheduler_ticks.h"
#include "framework/scheduler_timer.h"
#include "framework/simulation_context.h"
#include "framework/timer_callback.h"

namespace fakeenv {

class Scheduler;

// A scheduler timer on the fake time line.
class Timer : public ke::v1_scheduler::Timer {
public:
    Timer(Scheduler& scheduler, const char* name, ke::v1_scheduler::TimerCallback* callback);
    ~Timer() override;
    const char* getName() const override { return name.c_str(); }
    void setFrequency(ke::v1_scheduler::FrequencySource*) override {}
    void cancel() override { armed = false; }
    bool set(uint64_t ticks) override;
    bool isSet() override { return armed; }
    uint64_t remaining() override;

    Scheduler& scheduler;
    std::string name;
    ke::v1_scheduler::TimerCallback* callback;
    bool armed = false;
    uint64_t expiry = 0;
    // Order of arming, so that timers due at one time fire in that order.
    uint64_t sequence = 0;
    unsigned setCount = 0;
};

// A model thread with a settable local time offset (thread property 7).
class Runnable : public ke::v1_scheduler::SchedulerRunnable {
public:
    const char* getName() const override { return "runnable"; }
    void threadProc() override {}
    void breakQuantum(uint64_t) override {}
    bool stopRequest() override { return false; }
    void clearStopRequest() override {}
    bool setThreadProperty(ke::v1_scheduler::ThreadProperty, uint64_t) override { return false; }
    bool getThreadProperty(ke::v1_scheduler::ThreadProperty property, uint64_t* valueOut) override
    {
        if (property != ke::v1_scheduler::TP_LOCAL_TIME)
            return false;
        *valueOut = localTime;
        return true;
    }

    uint64_t localTime = 0;
};

class Thread : public ke::v1_scheduler::SchedulerThread {
public:
    explicit Thread(ke::v1_scheduler::SchedulerRunnable* runnable) : runnable(runnable) {}
    const char* getName() const override { return "thread"; }
    void setFrequency(ke::v1_scheduler::FrequencySource*) override {}
    void start() override {}
    ke::v1_scheduler::SchedulerRunnable* getRunnable() override { return runnable; }

    ke::v1_scheduler::SchedulerRunnable* runnable;
};

class Scheduler : public ke::v1_scheduler::SchedulerInterfaceForComponents {
public:
    explicit Scheduler(double resolution = 1e-12) : resolution(resolution) {}
    // The framework's tick conversions keep the first scheduler a context
    // gave them; a test's scheduler is gone at the end of its case.
    ~Scheduler() { ke::forgetTickScheduler(this); }

    eslapi::CAInterface* ObtainInterface(const char* name, uint32_t minRev, uint32_t* actualRev) override
    {
        if (std::strcmp(name, IFNAME) != 0 || minRev > offeredRevision)
            return nullptr;
        if (actualRev != nullptr)
            *actualRev = offeredRevision;
        return this;
    }
    ke::v1_scheduler::Timer* createTimer(const char* name, ke::v1_scheduler::TimerCallback* callback) override
    {
        if (callback == nullptr)
            return nullptr;
        return new Timer(*this, name == nullptr ? "_anonymous_timer_" : name, callback);
    }
    ke::v1_scheduler::ThreadSignal* createThreadSignal(const char*) override { return nullptr; }
    void wait(ke::v1_scheduler::ThreadSignal*) override {}
    void addCallback(ke::v1_scheduler::SchedulerCallback* callback) override
    {
        std::lock_guard<std::mutex> lock(callbacksMutex);
        callbacks.push_back(callback);
    }
    void removeCallback(ke::v1_scheduler::SchedulerCallback* callback) override
    {
        std::lock_guard<std::mutex> lock(callbacksMutex);
        callbacks.erase(std::remove(callbacks.begin(), callbacks.end(), callback), callbacks.end());
    }
    // Runs the queued callbacks, those queued meanwhile included; each runs
    // unlocked, so that it may queue another.
    void runCallbacks()
    {
        for (;;) {
            ke::v1_scheduler::SchedulerCallback* callback = nullptr;
            {
                std::lock_guard<std::mutex> lock(callbacksMutex);
                if (callbacks.empty())
                    return;
                callback = callbacks.front();
                callbacks.pop_front();
            }
            callback->schedulerCallback();
        }
    }
    // Whether a callback waits: how a test sees a host thread's signal arrive.
    bool hasQueuedCallback()
    {
        std::lock_guard<std::mutex> lock(callbacksMutex);
        return !callbacks.empty();
    }
    uint64_t getCurrentSimulatedTime(void*) override { return now; }
    double getCurrentSimulatedTimeSeconds() override { return static_cast<double>(now) * resolution; }
    ke::v1_scheduler::SchedulerThread* getCurrentThread() override { return currentThread; }
    ke::v1_scheduler::SchedulerThread* createThread(const char*, ke::v1_scheduler::SchedulerRunnable*) override
    {
        return nullptr;
    }
    void stopRequest() override {}
    void stopAcknowledge(ke::v1_scheduler::SchedulerRunnable*) override {}
    double getSimulatedTimeResolution() override { return resolution; }

    // The armed timer due first (by expiry, then by arming order), or null.
    Timer* nextDue() const
    {
        Timer* next = nullptr;
        for (Timer* t : timers)
            if (t->armed && (next == nullptr || t->expiry < next->expiry ||
                             (t->expiry == next->expiry && t->sequence < next->sequence)))
                next = t;
        return next;
    }
    // Moves time on to `until`, firing every timer due on the way; each
    // expiry disarms the timer, runs its callback and re-arms it with a
    // non-zero answer.
    void advanceTo(uint64_t until)
    {
        for (Timer* t = nextDue(); t != nullptr && t->expiry <= until; t = nextDue()) {
            now = t->expiry;
            t->armed = false;
            const uint64_t again = t->callback->timerCallback();
            if (again != 0)
                t->set(again);
        }
        now = until;
    }
    void advance(uint64_t ticks) { advanceTo(now + ticks); }
    void advanceSeconds(double seconds) { advance(static_cast<uint64_t>(seconds / resolution + 0.5)); }

    double resolution;
    uint32_t offeredRevision = 1;
    uint64_t now = 0;
    uint64_t nextSequence = 0;
    std::vector<Timer*> timers;
    std::deque<ke::v1_scheduler::SchedulerCallback*> callbacks;
    std::mutex callbacksMutex;
    ke::v1_scheduler::SchedulerThread* currentThread = nullptr;
};

inline Timer::Timer(Scheduler& scheduler, const char* name, ke::v1_scheduler::TimerCallback* callback)
    : scheduler(scheduler), name(name), callback(callback)
{
    scheduler.timers.push_back(this);
}

inline Timer::~Timer()
{
    auto& all = scheduler.timers;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

inline bool Timer::set(uint64_t ticks)
{
    armed = true;
    expiry = scheduler.now + ticks;
    sequence = scheduler.nextSequence++;
    ++setCount;
    return true;
}

inline uint64_t Timer::remaining()
{
    return armed && expiry > scheduler.now ? expiry - scheduler.now : 0;
}

class Registry : public ke::ComponentRegistry {
public:
    eslapi::CAInterface* ObtainInterface(const char* name, uint32_t minRev, uint32_t*) override
    {
        return std::strcmp(name, IFNAME) == 0 && minRev <= IFREVISION ? this : nullptr;
    }
    eslapi::CAInterface* findComponent(const char* name) override
    {
        const auto it = components.find(name);
        return it == components.end() ? nullptr : it->second;
    }
    void visitComponents(ComponentListVisitor* visitor) override
    {
        for (const auto& c : components)
            visitor->visit(c.first.c_str(), c.second);
    }

    std::map<std::string, eslapi::CAInterface*> components;
};

// The global interface registry: answers the component registry and any
// further interfaces entered by name.
class Global : public eslapi::CAInterface {
public:
    eslapi::CAInterface* ObtainInterface(const char* name, uint32_t, uint32_t*) override
    {
        const auto it = interfaces.find(name);
        return it == interfaces.end() ? nullptr : it->second;
    }

    std::map<std::string, eslapi::CAInterface*> interfaces;
};

class Context : public ke::SimulationContext {
public:
    ke::ComponentBase* getSimulationEngine() override { return engine; }
    eslapi::CAInterface* getGlobalInterface() override { return global; }

    ke::ComponentBase* engine = nullptr;
    eslapi::CAInterface* global = nullptr;
};

// The whole chain, complete: context -> global -> registry -> "scheduler".
struct Environment {
    explicit Environment(double resolution = 1e-12) : scheduler(resolution)
    {
        registry.components["scheduler"] = &scheduler;
        global.interfaces[ke::ComponentRegistry::IFNAME] = &registry;
        context.global = &global;
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    Scheduler scheduler;
    Registry registry;
    Global global;
    Context context;
};

class Clock : public ke::v1_scheduler::FrequencySource {
public:
    explicit Clock(double hz) : hz(hz) {}
    const char* getName() const override { return "clock"; }
    void addFrequencyObserver(ke::v1_scheduler::FrequencyObserver*) override {}
    void removeFrequencyObserver(ke::v1_scheduler::FrequencyObserver*) override {}
    double getFrequency() const override { return hz; }
    void notifyFrequencyObservers() override {}

    double hz;
};

} // namespace fakeenv
