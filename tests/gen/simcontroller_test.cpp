#include "tests/gen/scheduler_test_support.h"

#include "gen/vyt_simcontroller.h"
#include "vyt/vyt_api.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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

// A host thread stops the running kernel, watches it held, resumes it and
// finally shuts it down; the kernel itself only ticks a counter.
class SimControllerStop : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        setenv("ZM_VYT_STOP_PERIOD", "10", 1);
        setenv("ZM_VYT_VERBOSITY_LEVEL", "500", 1);
        if (GetParam())
            setenv("ZM_VYT_DISABLE_IDLE", "1", 1);
        controller = vyt_simcontroller::instance();
        mapping = start_scheduler();
        report_capture::install();
        controller->add_callback(&listener);
    }

    template <class Pred>
    static bool eventually(Pred pred)
    {
        for (int i = 0; i < 2000 && !pred(); ++i)
            std::this_thread::sleep_for(milliseconds(1));
        return pred();
    }

    vyt_simcontroller* controller = nullptr;
    vyt::scheduler_mapping* mapping = nullptr;
    recording_listener listener;
};

TEST_P(SimControllerStop, StopFromAHostThreadHoldsTheKernelUntilRun)
{
    const bool idle_disabled = GetParam();
    std::atomic<uint64_t> ticks{0};
    sc_core::sc_spawn([&] {
        for (;;) {
            sc_core::wait(sc_core::sc_time(1, sc_core::SC_US));
            ++ticks;
        }
    });
    std::atomic<bool> held{false}, resumed{false};
    int debuggable_while_stopped = 0, idle_while_stopped = 0;
    std::thread host([&] {
        ASSERT_TRUE(eventually([&] { return ticks > 10; }));
        controller->stop();
        ASSERT_TRUE(eventually([&] { return listener.stopped == 1; }));
        const uint64_t at_stop = ticks;
        std::this_thread::sleep_for(milliseconds(120));
        held = ticks == at_stop;
        debuggable_while_stopped = listener.debuggable;
        idle_while_stopped = listener.idle;
        controller->run();
        ASSERT_TRUE(eventually([&] { return listener.running == 1; }));
        const uint64_t at_run = ticks;
        resumed = eventually([&] { return ticks > at_run + 10; });
        // Hands sc_stop to the simulation thread.
        controller->shutdown();
    });
    sc_core::sc_start();
    host.join();
    EXPECT_EQ(sc_core::sc_get_status(), sc_core::SC_STOPPED);
    EXPECT_TRUE(held);
    EXPECT_TRUE(resumed);
    EXPECT_EQ(listener.stopped, 1);
    EXPECT_EQ(listener.running, 1);
    // About one debuggable notification per 10 ms stop period.
    EXPECT_GE(debuggable_while_stopped, 6);
    EXPECT_LE(debuggable_while_stopped, 13);
    if (idle_disabled) {
        EXPECT_EQ(idle_while_stopped, 0);
    } else {
        // Only once more than a whole period has passed since the last one.
        EXPECT_GE(idle_while_stopped, 2);
        EXPECT_LT(idle_while_stopped, debuggable_while_stopped);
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
    sc_core::sc_spawn([] {
        for (;;)
            sc_core::wait(sc_core::sc_time(1, sc_core::SC_US));
    });
    std::thread host([&] {
        std::this_thread::sleep_for(milliseconds(5));
        controller->stop();
        while (listener.stopped == 0)
            std::this_thread::sleep_for(milliseconds(1));
        controller->shutdown();
    });
    sc_core::sc_start();
    host.join();
    EXPECT_EQ(sc_core::sc_get_status(), sc_core::SC_STOPPED);
    EXPECT_EQ(controller->state(), vyt_simcontroller::shut_down);
}

} // namespace
