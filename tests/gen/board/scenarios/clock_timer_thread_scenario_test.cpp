// The clock timer threads on the real scheduler: the inner timer's expiry
// hands over to the thread, which calls the user's "signal" (which may
// wait) and re-arms the timer with the answer.

#include "tests/gen/board/scenarios/thread_scenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/params.h"
#include "framework/scheduler_ticks.h"
#include "gen/board/component_clock_timer_thread.h"
#include "gen/board/component_clock_timer_thread64.h"

namespace {

using namespace threadtest;
using IoT_Velmora_NMS::Component__ClockTimerThread;
using IoT_Velmora_NMS::Component__ClockTimerThread64;

constexpr double kClockHz = 1e6; // one clock tick per microsecond

uint64_t us(uint64_t n)
{
    return sc_core::sc_time(static_cast<double>(n), sc_core::SC_US).value();
}

// The user of a timer: "signal" records its time and runs the test's body,
// whose answer re-arms the timer.
template <class Callback, class Control, class Count>
struct User {
    User() { callback.signal.template bind<&User::signal>(this); }
    Count signal()
    {
        calls.push_back(nowTicks());
        return body ? body(calls.size()) : 0;
    }

    Callback callback;
    Control control;
    std::vector<uint64_t> calls;
    std::function<Count(size_t)> body;
};

using User64 = User<IoT_Velmora_NMS::TimerCallback64_03, IoT_Velmora_NMS::TimerControl64_03, uint64_t>;
using User32 = User<IoT_Velmora_NMS::TimerCallback_03, IoT_Velmora_NMS::TimerControl_03, uint32_t>;

class ClockTimerThread64Scenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        scheduler.start();
        timer.reset(new Component__ClockTimerThread64("top:ctt", &scheduler.env.context, ke::Params()));
        driver.reset(new Driver(*timer));
        clock.attach(*timer->findPort("clk_in"));
        user.callback.connect(*timer->findPort("timer_callback"));
        user.control.connect(*timer->findPort("timer_control"));
        driver->control.init();
    }
    void TearDown() override { driver->control.terminate(); }

    // Blocks the calling scheduler thread for `ticks` clock ticks.
    void waitClockTicks(uint64_t ticks)
    {
        scheduler.mapping->wait(ke::clockTicksToSchedulerTicks(scheduler.mapping, ticks, &clock.source));
    }
    void run(uint64_t microseconds) { sc_core::sc_start(sc_core::sc_time(double(microseconds), sc_core::SC_US)); }

    RealScheduler scheduler;
    TestClock clock{kClockHz};
    std::unique_ptr<Component__ClockTimerThread64> timer;
    std::unique_ptr<Driver> driver;
    User64 user;
};

TEST_F(ClockTimerThread64Scenario, SignalRunsOnTheThreadAndItsAnswerReArmsAfterItReturns)
{
    // Waiting 100 ticks and answering 50: the next expiry is 150 after the last.
    user.body = [this](size_t call) -> uint64_t {
        if (call == 1) {
            waitClockTicks(100);
            return 50;
        }
        return 0;
    };
    user.control.set(10);
    EXPECT_TRUE(user.control.isSet());
    run(1000);
    EXPECT_EQ((std::vector<uint64_t>{us(10), us(160)}), user.calls);
}

TEST_F(ClockTimerThread64Scenario, IsSetIsFalseFromTheExpiryUntilTheReArm)
{
    std::vector<bool> isSetInSignal;
    user.body = [&](size_t call) -> uint64_t {
        isSetInSignal.push_back(user.control.isSet());
        return call == 1 ? 20 : 0;
    };
    user.control.set(10);
    run(15);
    ASSERT_EQ(1u, user.calls.size());
    EXPECT_TRUE(user.control.isSet()); // re-armed for 20 once signal returned
    EXPECT_EQ(20u, user.control.remaining() + 5);
    run(100);
    EXPECT_EQ((std::vector<uint64_t>{us(10), us(30)}), user.calls);
    EXPECT_EQ((std::vector<bool>{false, false}), isSetInSignal);
    EXPECT_FALSE(user.control.isSet());
}

TEST_F(ClockTimerThread64Scenario, ACancelBetweenExpiryAndResumeStillGivesOneSignal)
{
    // The expiry hand-over and a cancel in one evaluation step, before the
    // thread resumes.
    sc_core::sc_spawn([this] {
        sc_core::wait(sc_core::sc_time(5, sc_core::SC_US));
        EXPECT_EQ(0u, timer->getPorts().timer_callback_internal.signal());
        EXPECT_TRUE(timer->isSignalPending());
        user.control.cancel();
    });
    run(100);
    EXPECT_EQ((std::vector<uint64_t>{us(5)}), user.calls);
    EXPECT_FALSE(timer->isSignalPending());
}

TEST_F(ClockTimerThread64Scenario, ExpiriesDuringSignalGiveOneMoreCall)
{
    std::vector<uint64_t> returns;
    user.body = [&](size_t call) -> uint64_t {
        if (call == 1) {
            // Two expiries while this call runs.
            user.control.set(10);
            waitClockTicks(20);
            user.control.set(10);
            waitClockTicks(20);
            returns.push_back(nowTicks());
        }
        return 0;
    };
    user.control.set(10);
    run(1000);
    ASSERT_EQ(2u, user.calls.size());
    EXPECT_EQ(us(10), user.calls[0]);
    EXPECT_EQ(returns.at(0), user.calls[1]);
    EXPECT_EQ(us(50), user.calls[1]);
}

TEST_F(ClockTimerThread64Scenario, AnswerZeroLeavesItDisarmedUntilTheNextSet)
{
    user.control.set(10);
    run(100);
    EXPECT_EQ((std::vector<uint64_t>{us(10)}), user.calls);
    EXPECT_FALSE(user.control.isSet());
    run(100);
    EXPECT_EQ(1u, user.calls.size());
    user.control.set(5);
    run(100);
    EXPECT_EQ((std::vector<uint64_t>{us(10), us(205)}), user.calls);
}

TEST_F(ClockTimerThread64Scenario, AnExpiryAtTimeZeroBeforeTheFirstWaitIsNotLost)
{
    user.control.set(0);
    run(100);
    EXPECT_EQ((std::vector<uint64_t>{0}), user.calls);
}

TEST(ClockTimerThread64Unconnected, NothingOnTimerCallbackIsReportedAndNotReArmed)
{
    RealScheduler scheduler;
    scheduler.start();
    Component__ClockTimerThread64 timer("top:ctt", &scheduler.env.context, ke::Params());
    Driver driver(timer);
    TestClock clock(kClockHz);
    clock.attach(*timer.findPort("clk_in"));
    IoT_Velmora_NMS::TimerControl64_03 control;
    control.connect(*timer.findPort("timer_control"));
    driver.control.init();
    control.set(10);
    ::testing::internal::CaptureStderr();
    sc_core::sc_start(sc_core::sc_time(100, sc_core::SC_US));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("*** Call to undefined behaviour:")) << err;
    EXPECT_FALSE(control.isSet());
    driver.control.terminate();
}

// ---- the 32-bit adaptor ----

class ClockTimerThreadScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        scheduler.start();
        timer.reset(new Component__ClockTimerThread("top:ctt", &scheduler.env.context, ke::Params()));
        driver.reset(new Driver(*timer));
        clock.attach(*timer->findPort("clk_in"));
        user.callback.connect(*timer->findPort("timer_callback"));
        user.control.connect(*timer->findPort("timer_control"));
        driver->control.init();
    }
    void TearDown() override { driver->control.terminate(); }

    IoT_Velmora_NMS::TimerControl64_03& child() { return timer->getTimer().getPorts().timer_control; }

    RealScheduler scheduler;
    TestClock clock{kClockHz};
    std::unique_ptr<Component__ClockTimerThread> timer;
    std::unique_ptr<Driver> driver;
    User32 user;
};

TEST_F(ClockTimerThreadScenario, SetZeroExtendsTheCountToTheChild)
{
    user.control.set(0xFFFFFFFFu);
    EXPECT_TRUE(child().isSet());
    EXPECT_EQ(4294967295u, child().remaining());
    EXPECT_EQ(0xFFFFFFFFu, user.control.remaining());
    user.control.cancel();
    EXPECT_FALSE(user.control.isSet());
    EXPECT_FALSE(child().isSet());
}

TEST_F(ClockTimerThreadScenario, TheAnswerReArmsTheChildZeroExtended)
{
    uint64_t childRemaining = 0;
    user.body = [&](size_t call) -> uint32_t { return call == 1 ? 0x80000000u : 0; };
    sc_core::sc_spawn([&] {
        sc_core::wait(sc_core::sc_time(20, sc_core::SC_US));
        childRemaining = child().remaining();
    });
    user.control.set(10);
    sc_core::sc_start(sc_core::sc_time(30, sc_core::SC_US));
    EXPECT_EQ((std::vector<uint64_t>{us(10)}), user.calls);
    EXPECT_EQ(2147483648u - 10u, childRemaining);
}

TEST_F(ClockTimerThreadScenario, RemainingIsTheLowHalfOfTheChildsCount)
{
    child().set(0x100000005ull);
    EXPECT_EQ(0x100000005ull, child().remaining());
    EXPECT_EQ(5u, user.control.remaining());
    EXPECT_TRUE(user.control.isSet());
}

} // namespace
