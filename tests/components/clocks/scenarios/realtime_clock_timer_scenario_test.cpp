// The real-time clock timer on the real scheduler and host time: expiries
// come from its worker through the asynchronous signal and run on the
// simulation thread.

#include "tests/gen/scheduler_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "components/clocks/realtime_clock_timer.h"
#include "components/clocks/realtime_clock_timer_component_factory.h"
#include "framework/component_factory.h"
#include "framework/instance_info.h"
#include "framework/params.h"
#include "framework/tuvo_types.h"
#include "tests/framework/fake_environment.h"
#include "tests/host/threads_named.h"

namespace {

using namespace vyt_test;
using Clock = std::chrono::steady_clock;

using hosttest::threadsNamed;
using hosttest::threadsNamedAfterJoin;

class RealtimeClockTimerScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        mapping = start_scheduler();
        ASSERT_NE(mapping, nullptr);
        env.registry.components["scheduler"] = mapping;
        timer.reset(new RealtimeClockTimer("top:rtc", &env.context));
        control.connect(timer->timer_control);
        frequency.connect(timer->set_frequency);
        callback.signal.bind<&RealtimeClockTimerScenario::onSignal>(this);
        callback.connect(timer->timer_callback);
    }

    void TearDown() override
    {
        if (timer)
            timer->getControlPort().terminate();
    }

    uint64_t onSignal()
    {
        signals.push_back(Clock::now());
        EXPECT_EQ(mainThread, std::this_thread::get_id());
        return answers.empty() ? 0 : answers[signals.size() - 1 < answers.size() ? signals.size() - 1 : 0];
    }

    // Runs the simulation in short slices until `count` expiries arrived or
    // `limit` of host time passed.
    void runUntil(size_t count, std::chrono::milliseconds limit)
    {
        const Clock::time_point end = Clock::now() + limit;
        while (signals.size() < count && Clock::now() < end) {
            sc_core::sc_start(sc_core::sc_time(10, sc_core::SC_US));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    fakeenv::Environment env;
    vyt::scheduler_mapping* mapping = nullptr;
    std::unique_ptr<RealtimeClockTimer> timer;
    ke::TimerControl64 control;
    ke::ValuePort64 frequency;
    ke::TimerCallback64Port callback;
    std::vector<Clock::time_point> signals;
    std::vector<uint64_t> answers;
    std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(RealtimeClockTimerScenario, ASetBeforeAnyFrequencyCountsAtOneHundredMegahertz)
{
    const Clock::time_point start = Clock::now();
    control.set(20000000); // 200 ms at 100 MHz
    EXPECT_EQ(RealtimeClockTimer::defaultFrequency, timer->getFrequency());
    EXPECT_TRUE(control.isSet());
    const uint64_t left = control.remaining();
    EXPECT_LE(left, 20000000u);
    EXPECT_GT(left, 0u);
    runUntil(1, std::chrono::milliseconds(5000));
    ASSERT_EQ(1u, signals.size());
    EXPECT_GE(signals[0] - start, std::chrono::milliseconds(200));
    EXPECT_FALSE(control.isSet());
    EXPECT_EQ(0u, control.remaining());
}

TEST_F(RealtimeClockTimerScenario, AtOneGigahertzAShortSetExpires)
{
    frequency.setValue(1000000000);
    control.set(1000000); // 1 ms
    runUntil(1, std::chrono::milliseconds(2000));
    EXPECT_EQ(1u, signals.size());
}

TEST_F(RealtimeClockTimerScenario, AFrequencyThatDoesNotDivideOneGigahertzWarnsAtEverySet)
{
    struct Case {
        uint64_t hz;
        bool warns;
    } cases[] = {{3, true}, {1000000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        frequency.setValue(c.hz);
        testing::internal::CaptureStdout();
        control.set(1000000);
        control.set(1000000);
        control.cancel();
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string line = "WARNING: top.rtc: accuracy problem - frequency should be a divisor of 10^9\n";
        EXPECT_EQ(c.warns ? line + line : std::string(), out);
    }
}

TEST_F(RealtimeClockTimerScenario, ASetCancelledAtOnceNeverSignals)
{
    frequency.setValue(1000000000);
    control.set(1); // one nanosecond
    control.cancel();
    EXPECT_FALSE(control.isSet());
    EXPECT_EQ(0u, control.remaining());
    runUntil(1, std::chrono::milliseconds(50));
    EXPECT_TRUE(signals.empty());
}

TEST_F(RealtimeClockTimerScenario, ANonZeroAnswerSetsTheTimerAgainAndZeroLeavesItIdle)
{
    frequency.setValue(1000000);
    answers = {2000, 0}; // 2 ms again, then stop
    control.set(2000);
    runUntil(3, std::chrono::milliseconds(300));
    ASSERT_EQ(2u, signals.size());
    EXPECT_GE(signals[1] - signals[0], std::chrono::milliseconds(2));
    EXPECT_FALSE(control.isSet());
}

TEST_F(RealtimeClockTimerScenario, TheWorkerIsNamedFromTheFirstSetUntilTerminate)
{
    EXPECT_EQ(0, threadsNamed("ZM RTC Worker")) << "no worker before the first set";
    control.set(100000000);
    EXPECT_EQ(1, threadsNamed("ZM RTC Worker"));
    control.set(100000000);
    EXPECT_EQ(1, threadsNamed("ZM RTC Worker")) << "one worker for every set";
    timer->getControlPort().terminate();
    EXPECT_EQ(0, threadsNamedAfterJoin("ZM RTC Worker"));
    EXPECT_FALSE(control.isSet());
}

TEST_F(RealtimeClockTimerScenario, DestroyingATimerWithoutTerminateEndsItsWorker)
{
    control.set(100000000);
    ASSERT_EQ(1, threadsNamed("ZM RTC Worker"));
    timer.reset();
    EXPECT_EQ(0, threadsNamedAfterJoin("ZM RTC Worker"));
}

TEST(RealtimeClockTimerFactory, DescribesOneInstanceWithoutParameters)
{
    ke::ComponentFactory* factory = RealtimeClockTimerComponentFactory_new();
    ASSERT_EQ(1u, factory->getInstanceInfoCount());
    const ke::InstanceInfo* info = factory->getInstanceInfo(0u);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(0u, info->parameterCount);
    EXPECT_STREQ("RealtimeClockTimer", info->targetInfo->name);
    EXPECT_STREQ("unreleased", info->targetInfo->version);
    EXPECT_STREQ("Host Time Based Timer Module for Generic Timers", info->targetInfo->description);
    EXPECT_STREQ("Peripheral", info->targetInfo->classification);
    fakeenv::Environment env;
    ke::ComponentBase* made = factory->instantiate("top:rtc", &env.context, ke::Params());
    ASSERT_NE(nullptr, dynamic_cast<RealtimeClockTimer*>(made));
    delete made;
    factory->release();
}

} // namespace
