/*
 * Stands in for the simulation controller and writes down calls in public fields that a test reads
 * or sets directly. The controller holds its scheduler and report handler as members and hands out
 * plain pointers to them, so it must outlive whatever obtained them. Nothing is simulated: run,
 * stop and wake raise counters, waits return at once, and time does not advance.
 */
#pragma once
// A controller, scheduler and report handler that record what the export
// layer asks of them.

#include "framework/scheduler_callback.h"
#include "framework/scheduler_interface.h"
#include "vyt/vyt_report_handler_if.h"
#include "vyt/vyt_simcallback_if.h"
#include "vyt/vyt_simcontrol_if.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace vyttest {

class fake_scheduler : public ke::v1_scheduler::SchedulerInterfaceForComponents {
public:
    eslapi::CAInterface* ObtainInterface(const char* name, uint32_t minRev, uint32_t*) override
    {
        // Grants the interface for its own name and any minimum revision up to its own; a newer
        // one gets null.
        return std::strcmp(name, IFNAME) == 0 && minRev <= IFREVISION ? this : nullptr;
    }
    // Timers, thread signals and threads all come back null, so code driven by this fake must not
    // use what it creates.
    ke::v1_scheduler::Timer* createTimer(const char*, ke::v1_scheduler::TimerCallback*) override { return nullptr; }
    ke::v1_scheduler::ThreadSignal* createThreadSignal(const char*) override { return nullptr; }
    void wait(ke::v1_scheduler::ThreadSignal*) override {}
    void wait(uint64_t) override {}
    // Overriding one overload hides the base's others of the same name, which the
    // using-declaration below brings back.
    void setMinSyncLatency(uint64_t ticks) override { latency = ticks; }
    using SchedulerInterfaceForComponents::setMinSyncLatency;
    void addCallback(ke::v1_scheduler::SchedulerCallback* callback) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        callbacks.push_back(callback);
    }
    void removeCallback(ke::v1_scheduler::SchedulerCallback* callback) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Drops every copy of the pointer; one that was not added changes nothing.
        callbacks.erase(std::remove(callbacks.begin(), callbacks.end(), callback), callbacks.end());
    }
    ke::v1_scheduler::SchedulerThread* createThread(const char*, ke::v1_scheduler::SchedulerRunnable*) override
    {
        return nullptr;
    }
    void stopRequest() override {}
    void stopAcknowledge(ke::v1_scheduler::SchedulerRunnable*) override {}

    // Takes the same lock as adding and removing, so it may be called while another thread does
    // either. The mutex is not recursive: do not call it with the lock held.
    size_t pending_callbacks()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return callbacks.size();
    }

    // Starts at 99 so that a recorded latency of 0 can be told from no call at all.
    uint64_t latency = 99;
    std::mutex mutex;
    std::vector<ke::v1_scheduler::SchedulerCallback*> callbacks;
};

class fake_report_handler : public vyt::vyt_report_handler_if {
public:
    void set_verbosity_level(int) override {}
    // Fixed at 200, whatever level was set.
    int get_verbosity_level() override { return 200; }
    void info(const char*, const char*, int, const char*, ...) override {}
    void info(int, const char*, const char*, int, const char*, ...) override {}
    void warning(const char*, const char*, int, const char*, ...) override {}
    void error(const char*, const char*, int, const char*, ...) override {}
    void fatal(const char*, const char*, int, const char*, ...) override {}
};

class fake_controller : public vyt::vyt_simcontrol_if {
public:
    ke::v1_scheduler::SchedulerInterfaceForComponents* get_scheduler_mapping() override
    {
        order += "s";
        return &scheduler;
    }
    vyt::vyt_report_handler_if* get_report_handler() override
    {
        order += "r";
        return &reports;
    }
    void run() override { ++runs; }
    void stop() override { ++stops; }
    bool is_running() override { return running; }
    void stop_acknowledge(ke::v1_scheduler::SchedulerRunnable*) override {}
    void wake() override { ++wakes; }
    void process_idle() override {}
    void shutdown() override { ++shutdowns; }
    void add_callback(vyt::vyt_simcallback_if* listener) override { listeners.push_back(listener); }
    void remove_callback(vyt::vyt_simcallback_if* listener) override
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }

    fake_scheduler scheduler;
    fake_report_handler reports;
    // One letter per request, in order: "sr" means the scheduler was fetched before the report
    // handler.
    std::string order;
    // Atomic, so calls from other threads count correctly; order, running and listeners have no
    // such protection.
    std::atomic<int> runs{0}, stops{0}, wakes{0}, shutdowns{0};
    // Set by the test itself; run() and stop() leave it alone.
    bool running = false;
    std::vector<vyt::vyt_simcallback_if*> listeners;
};

} // namespace vyttest
