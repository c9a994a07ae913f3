/*
 * Lets a test drive scheduler code with lambdas and then read back what happened. The
 * function-backed objects forward the scheduler's calls to a stored body, while the recording ones
 * keep counts and lists in public members. SC_INCLUDE_DYNAMIC_PROCESSES has to be defined before
 * systemc is included, or sc_spawn is not available to the tests.
 */
#pragma once

// Helpers for the SystemC scenarios: report capture, the controller and
// scheduler set up as sc_main does, and small function-backed scheduler
// objects.

#define SC_INCLUDE_DYNAMIC_PROCESSES
#include <systemc>

#include "framework/scheduler_callback.h"
#include "framework/scheduler_interface.h"
#include "framework/scheduler_runnable.h"
#include "framework/timer_callback.h"
#include "gen/program/vyt_scheduler_mapping.h"
#include "vyt/vyt_simcallback_if.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vyt_test {

// Owns copies of the report's texts, so an entry outlives the sc_report it came from. The thread
// is the one that ran the handler, which lets a test check that a report arrived on the simulation
// thread.
struct captured_report {
    sc_core::sc_severity severity;
    std::string msg_type;
    std::string message;
    std::string file;
    std::thread::id thread;
};

// Installs itself as SystemC's report handler and records every report
// (without displaying, counting beyond SystemC's own, or throwing).
class report_capture {
public:
    static void install();
    static std::vector<captured_report> all();
    static std::vector<std::string> messages(const std::string& msg_type);
    // Matches the whole message text exactly and ignores the message type, whereas messages()
    // selects by type.
    static size_t count(const std::string& message);
    static void clear();
};

// The controller, report handler and scheduler mapping wired into the export
// layer as sc_main wires them; answers the mapping.
vyt::scheduler_mapping* start_scheduler();

uint64_t now_ticks();

// Its counters and containers are plain members without locking, so a test should read them only
// when no other thread can be calling the runnable.
class function_runnable : public ke::v1_scheduler::SchedulerRunnable {
public:
    explicit function_runnable(std::function<void()> body, const char* name = "runnable")
        : body_(std::move(body)), name_(name)
    {
    }
    // The pointer stays valid as long as this object, since the name was copied at construction.
    const char* getName() const override { return name_.c_str(); }
    void threadProc() override { body_(); }
    void breakQuantum(uint64_t) override {}
    bool stopRequest() override
    {
        // A refused request is counted too: with the default setting, two calls both return false
        // and leave stop_requests at 2.
        ++stop_requests;
        return takes_stop_requests;
    }
    void clearStopRequest() override { ++clears; }
    bool setThreadProperty(ke::v1_scheduler::ThreadProperty property, uint64_t value) override
    {
        // Only logged, in call order with duplicates kept. The value does not reach answers, so a
        // later getThreadProperty() still returns false unless the test filled in that property
        // itself.
        set_properties.emplace_back(property, value);
        return true;
    }
    bool getThreadProperty(ke::v1_scheduler::ThreadProperty property, uint64_t* value) override
    {
        auto it = answers.find(property);
        // With no prepared answer, *value is left untouched.
        if (it == answers.end())
            return false;
        *value = it->second;
        return true;
    }

    bool takes_stop_requests = false;
    int stop_requests = 0;
    int clears = 0;
    std::map<ke::v1_scheduler::ThreadProperty, uint64_t> answers;
    std::vector<std::pair<ke::v1_scheduler::ThreadProperty, uint64_t>> set_properties;

private:
    std::function<void()> body_;
    std::string name_;
};

class function_timer_callback : public ke::v1_scheduler::TimerCallback {
public:
    explicit function_timer_callback(std::function<uint64_t()> body) : body_(std::move(body)) {}
    const char* getName() const override { return "timer callback"; }
    // The body's result goes back to the caller unchanged, so the test decides what each call
    // answers.
    uint64_t timerCallback() override { return body_(); }

private:
    std::function<uint64_t()> body_;
};

class function_callback : public ke::v1_scheduler::SchedulerCallback {
public:
    explicit function_callback(std::function<void()> body, const char* name = "callback")
        : body_(std::move(body)), name_(name)
    {
    }
    const char* getName() const override { return name_.c_str(); }
    void schedulerCallback() override { body_(); }

private:
    std::function<void()> body_;
    std::string name_;
};

class fixed_frequency : public ke::v1_scheduler::FrequencySource {
public:
    explicit fixed_frequency(double hz) : hz_(hz) {}
    const char* getName() const override { return "fixed"; }
    // Holds a net count and ignores which observer is passed: two additions and one removal leave
    // 1, and balanced use ends at 0.
    void addFrequencyObserver(ke::v1_scheduler::FrequencyObserver*) override { ++observers; }
    void removeFrequencyObserver(ke::v1_scheduler::FrequencyObserver*) override { --observers; }
    double getFrequency() const override { return hz_; }
    void notifyFrequencyObservers() override {}
    int observers = 0;

private:
    double hz_;
};

// Counts notifications; optional hooks run on the notifying thread.
class recording_listener : public vyt::vyt_simcallback_if {
public:
    void notify_running() override
    {
        // Counting comes before the hook, so a hook sees its own notification included, and a
        // thread polling the count may get ahead of the hook.
        ++running;
        if (on_running)
            on_running();
    }
    void notify_stopped() override
    {
        ++stopped;
        if (on_stopped)
            on_stopped();
    }
    void notify_debuggable() override
    {
        ++debuggable;
        if (on_debuggable)
            on_debuggable();
    }
    void notify_idle() override { ++idle; }

    // Atomic because a host thread polls these while the simulation thread notifies.
    std::atomic<int> running{0};
    std::atomic<int> stopped{0};
    std::atomic<int> debuggable{0};
    std::atomic<int> idle{0};
    // The hooks themselves are not synchronised: set them before notifications can arrive. An
    // empty one is skipped.
    std::function<void()> on_running;
    std::function<void()> on_stopped;
    std::function<void()> on_debuggable;
};

} // namespace vyt_test
