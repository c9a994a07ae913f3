#include "tests/gen/scheduler_test_support.h"

#include "gen/program/vyt_simcontroller.h"
#include "vyt/vyt_api.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace vyt_test;
using vyt::vyt_simcontroller;
using std::chrono::milliseconds;

struct period_case {
    const char* value; // null: unset
    int expected;
};

TEST(SimController, StopPeriodComesFromTheEnvironment)
{
    const period_case cases[] = {{nullptr, 20}, {"0", 1}, {"1", 1}, {"-7", 1}, {"abc", 1}, {"2", 2}, {"50", 50}};
    for (const period_case& c : cases) {
        if (c.value != nullptr)
            setenv("ZM_VYT_STOP_PERIOD", c.value, 1);
        else
            unsetenv("ZM_VYT_STOP_PERIOD");
        vyt_simcontroller controller;
        EXPECT_EQ(controller.stop_period_ms(), c.expected) << (c.value ? c.value : "(unset)");
    }
    unsetenv("ZM_VYT_DISABLE_IDLE");
    EXPECT_FALSE(vyt_simcontroller().idle_disabled());
    setenv("ZM_VYT_DISABLE_IDLE", "", 1);
    EXPECT_TRUE(vyt_simcontroller().idle_disabled());
}

TEST(SimController, RunBeforeTheAcknowledgementKeepsTheSimulationRunning)
{
    vyt_simcontroller controller;
    recording_listener listener;
    controller.add_callback(&listener);
    function_runnable runnable([] {});
    controller.stop(); // no scheduler mapping yet: dropped silently
    controller.run();  // still running: only remembered
    controller.stop_acknowledge(&runnable);
    EXPECT_EQ(listener.stopped, 0);
    EXPECT_EQ(listener.running, 1);
    EXPECT_EQ(listener.debuggable, 0);
    EXPECT_EQ(runnable.clears, 1);
    EXPECT_EQ(controller.state(), vyt_simcontroller::running);
}

TEST(SimController, ListenersAreNotifiedPerEntryAndRemovedTogether)
{
    vyt_simcontroller controller;
    recording_listener twice, once;
    controller.add_callback(&twice);
    controller.add_callback(&twice);
    controller.add_callback(nullptr);
    controller.add_callback(&once);
    controller.notify();
    EXPECT_EQ(twice.debuggable, 2);
    EXPECT_EQ(once.debuggable, 1);
    controller.remove_callback(&twice);
    controller.notify();
    EXPECT_EQ(twice.debuggable, 2);
    EXPECT_EQ(once.debuggable, 2);
}

TEST(SimController, ListenerMayRemoveItselfWhileBeingNotified)
{
    vyt_simcontroller controller;
    recording_listener self, other;
    self.on_debuggable = [&] { controller.remove_callback(&self); };
    controller.add_callback(&self);
    controller.add_callback(&other);
    controller.notify();
    controller.notify();
    EXPECT_EQ(self.debuggable, 1);
    EXPECT_EQ(other.debuggable, 2);
}

TEST(SimController, ShutdownIsFinal)
{
    vyt_simcontroller* controller = vyt_simcontroller::instance();
    start_scheduler();
    EXPECT_FALSE(controller->is_running()); // before sc_start
    controller->shutdown();
    EXPECT_EQ(controller->state(), vyt_simcontroller::shut_down);
    controller->shutdown();
    controller->stop();
    controller->run();
    EXPECT_EQ(controller->state(), vyt_simcontroller::shut_down);
    EXPECT_FALSE(controller->is_running());
}

TEST(SimController, DisabledIdleIsReportedOnce)
{
    setenv("ZM_VYT_DISABLE_IDLE", "1", 1);
    vyt_simcontroller* controller = vyt_simcontroller::instance();
    start_scheduler();
    report_capture::install();
    recording_listener listener;
    controller->add_callback(&listener);
    controller->process_idle();
    controller->process_idle();
    EXPECT_EQ(listener.idle, 0);
    EXPECT_EQ(report_capture::messages("vyt_simcontroller"),
              std::vector<std::string>{"process_idle() disabled as ZM_VYT_DISABLE_IDLE was defined"});
}

TEST(SimController, IdleIsForwardedWhenEnabled)
{
    unsetenv("ZM_VYT_DISABLE_IDLE");
    vyt_simcontroller controller;
    recording_listener listener;
    controller.add_callback(&listener);
    controller.process_idle();
    EXPECT_EQ(listener.idle, 1);
}

// Waits for what must come. The limit is only a guard against a hang, so
// that a failing run still ends: what is waited for comes within a few
// periods on any machine.
template <class Pred>
bool eventually(Pred pred)
{
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!pred() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(milliseconds(1));
    return pred();
}

// Every way out of a host thread ends the run, also a failed assertion, so
// that sc_start returns and the failure is reported.
struct shutdown_on_exit {
    vyt_simcontroller* controller;
    ~shutdown_on_exit() { controller->shutdown(); }
};

// A host thread stops the running kernel, watches it held, resumes it and
// finally shuts it down; the kernel itself only ticks a counter. Nothing here
// depends on how fast the machine is: the host thread waits for what must
// come, and checks only what holds however late a thread is scheduled.
class SimControllerStop : public ::testing::TestWithParam<bool> {
protected:
    static constexpr int k_period_ms = 10;

    void SetUp() override
    {
        setenv("ZM_VYT_STOP_PERIOD", std::to_string(k_period_ms).c_str(), 1);
        setenv("ZM_VYT_VERBOSITY_LEVEL", "500", 1);
        if (GetParam())
            setenv("ZM_VYT_DISABLE_IDLE", "1", 1);
        controller = vyt_simcontroller::instance();
        mapping = start_scheduler();
        report_capture::install();
        controller->add_callback(&listener);
    }

    vyt_simcontroller* controller = nullptr;
    vyt::scheduler_mapping* mapping = nullptr;
    recording_listener listener;
};

TEST_P(SimControllerStop, StopFromAHostThreadHoldsTheKernelUntilRun)
{
    const bool idle_disabled = GetParam();
    using clock = std::chrono::steady_clock;
    std::atomic<uint64_t> ticks{0};
    sc_core::sc_spawn([&] {
        for (;;) {
            sc_core::wait(sc_core::sc_time(1, sc_core::SC_US));
            ++ticks;
        }
    });
    std::atomic<clock::rep> stopped_at{0};
    listener.on_stopped = [&] { stopped_at = clock::now().time_since_epoch().count(); };
    std::atomic<bool> held{false}, resumed{false};
    clock::duration stopped_for{};
    std::thread host([&] {
        const shutdown_on_exit ends_run{controller};
        ASSERT_TRUE(eventually([&] { return ticks > 10; }));
        controller->stop();
        ASSERT_TRUE(eventually([&] { return listener.stopped == 1; }));
        const uint64_t at_stop = ticks;
        // Debuggable after every period; idle at least every second one.
        ASSERT_TRUE(eventually([&] { return listener.debuggable >= 3 && (idle_disabled || listener.idle >= 1); }));
        held = ticks == at_stop;
        controller->run();
        const clock::time_point run_at = clock::now();
        ASSERT_TRUE(eventually([&] { return listener.running == 1; }));
        stopped_for = run_at - clock::time_point(clock::duration(stopped_at.load()));
        const uint64_t at_run = ticks;
        resumed = eventually([&] { return ticks > at_run + 10; });
        // Leaving hands sc_stop to the simulation thread.
    });
    sc_core::sc_start();
    host.join();
    EXPECT_EQ(sc_core::sc_get_status(), sc_core::SC_STOPPED);
    EXPECT_TRUE(held);
    EXPECT_TRUE(resumed);
    EXPECT_EQ(listener.stopped, 1);
    EXPECT_EQ(listener.running, 1);

    // Each wait but the one that run() cuts short lasts a whole period, so
    // the notifications cannot come faster than one per period; between two
    // idle notifications lie at most two whole waits.
    const int debuggable = listener.debuggable;
    const int idle = listener.idle;
    EXPECT_GE(debuggable, 3);
    EXPECT_LE(std::chrono::milliseconds(k_period_ms) * (debuggable - 1), stopped_for) << debuggable;
    if (idle_disabled) {
        EXPECT_EQ(idle, 0);
    } else {
        EXPECT_GE(idle, 1);
        EXPECT_LE(idle, debuggable);
        EXPECT_LE(debuggable, 2 * idle + 2) << idle;
    }

    // The host thread's reports reached SystemC on the simulation thread,
    // in the order they were made.
    std::vector<std::string> order;
    for (const captured_report& r : report_capture::all()) {
        if (r.msg_type != "vyt_simcontroller")
            continue;
        EXPECT_EQ(r.thread, std::this_thread::get_id()) << r.message;
        if (r.message.rfind("stop_acknowledge(", 0) == 0)
            order.push_back("stop_acknowledge");
        else
            order.push_back(r.message);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"stop()", "stop_acknowledge", "stopped", "debuggable", "run()",
                                               "running", "shutdown()", "stop_acknowledge", "shutdown"}));
}

INSTANTIATE_TEST_SUITE_P(Idle, SimControllerStop, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("IdleDisabled") : std::string("IdleEnabled");
                         });

TEST(SimControllerShutdown, ShutdownFromAHostThreadWhileStoppedEndsTheKernel)
{
    vyt_simcontroller* controller = vyt_simcontroller::instance();
    start_scheduler();
    recording_listener listener;
    controller->add_callback(&listener);
    std::atomic<uint64_t> ticks{0};
    sc_core::sc_spawn([&] {
        for (;;) {
            sc_core::wait(sc_core::sc_time(1, sc_core::SC_US));
            ++ticks;
        }
    });
    std::thread host([&] {
        const shutdown_on_exit ends_run{controller};
        ASSERT_TRUE(eventually([&] { return ticks > 0; }));
        controller->stop();
        ASSERT_TRUE(eventually([&] { return listener.stopped == 1; }));
    });
    sc_core::sc_start();
    host.join();
    EXPECT_EQ(sc_core::sc_get_status(), sc_core::SC_STOPPED);
    EXPECT_EQ(controller->state(), vyt_simcontroller::shut_down);
}

} // namespace
