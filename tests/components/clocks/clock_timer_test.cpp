// The clock timers of both widths against the fake scheduler: arming,
// repeats, long waits, rate changes, pending waits, checkpoints and the
// local time of model threads.

#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/json/json_value.h"
#include "tests/components/clocks/timer_test_support.h"

namespace {

using clocktest::TestClock;
using clocktest::TextCheckpoint;
using clocktest::TimerModel;

const uint64_t us = 1000000; // scheduler ticks (ps) per microsecond
const uint64_t ms = 1000 * us;

// gtest builds a new fixture object for each test, so every case starts with its own model and
// scheduler, and the times in signals count from 0.
template <class W>
class ClockTimerTest : public testing::Test {
protected:
    typedef typename W::Count Count;
    TimerModel<W> m;
};

typedef testing::Types<clocktest::Width32, clocktest::Width64> Widths;
TYPED_TEST_SUITE(ClockTimerTest, Widths);

TYPED_TEST(ClockTimerTest, ExpiresAfterItsTicksAndRepeatsOnTheAnswer)
{
    // The fixture's base class depends on the type parameter, so plain m would not be looked up
    // there; this-> makes the name dependent.
    auto& m = this->m;
    TestClock clock(1e6);
    m.clockOut.setClock(&clock);
    // The value the model answers at an expiry is the next wait in ticks, and 0 ends the repeats.
    // At 1 MHz a tick is 1 us, so 1000 ticks signal at 1 ms, the answer 1000 signals at 2 ms, and
    // the answer 0 stops.
    m.answers = {1000, 0};
    m.control.set(1000);
    EXPECT_TRUE(m.control.isSet());
    EXPECT_EQ(1000u, m.control.remaining());
    m.env.scheduler.advance(ms - 1);
    EXPECT_TRUE(m.signals.empty());
    EXPECT_EQ(0u, m.control.remaining()); // one scheduler tick left: below half a clock tick
    m.env.scheduler.advance(10 * ms);
    EXPECT_EQ((std::vector<uint64_t>{ms, 2 * ms}), m.signals);
    EXPECT_FALSE(m.control.isSet());
}

TYPED_TEST(ClockTimerTest, LongWaitsAreArmedInSpansAndSignalOnce)
{
    auto& m = this->m;
    TestClock clock(1e9); // 1000 scheduler ticks per clock tick
    m.clockOut.setClock(&clock);
    const uint64_t chunk = uint64_t(1) << 30;
    // 3 * 2^30 is 3221225472, which still fits an unsigned 32-bit count, so both widths run the
    // same wait.
    m.control.set(static_cast<typename TestFixture::Count>(3 * chunk));
    fakeenv::Timer* t = m.schedulerTimer();
    ASSERT_NE(nullptr, t);
    // Read after set, so this count already includes the arming of the first span.
    const unsigned setsBefore = t->setCount;
    // One and a half spans in, the timer has been armed again once, and remaining must add the
    // unarmed ticks to the rest of the current span: 3 - 1.5 = 1.5 spans.
    m.env.scheduler.advance(1000 * chunk + 1000 * chunk / 2);
    EXPECT_EQ(chunk + chunk / 2, m.control.remaining());
    m.env.scheduler.advance(3 * 1000 * chunk);
    EXPECT_EQ((std::vector<uint64_t>{3 * 1000 * chunk}), m.signals);
    EXPECT_EQ(3u, t->setCount - setsBefore + 1); // the first span was armed by set
    EXPECT_FALSE(m.control.isSet());
}

TYPED_TEST(ClockTimerTest, RateChangeKeepsTheTicksStillToWait)
{
    auto& m = this->m;
    TestClock clock(1e6);
    m.clockOut.setClock(&clock);
    m.control.set(1000);
    m.env.scheduler.advance(500 * us);
    // 500 of the 1000 ticks have passed. The other 500 last only 250 us at 2 MHz, so the signal
    // comes at 750 us instead of 1 ms.
    clock.setHz(2e6);
    EXPECT_EQ(500u, m.control.remaining());
    m.env.scheduler.advance(ms);
    EXPECT_EQ((std::vector<uint64_t>{750 * us}), m.signals);
}

TYPED_TEST(ClockTimerTest, WithoutAClockAWaitIsPendingUntilOneArrives)
{
    auto& m = this->m;
    m.control.set(100);
    EXPECT_TRUE(m.control.isSet());
    EXPECT_EQ(100u, m.control.remaining());
    m.env.scheduler.advance(1000 * ms);
    EXPECT_TRUE(m.signals.empty());
    TestClock clock(1e3);
    // The pending wait starts when the clock arrives, not when it was set: 100 ticks at 1 kHz are
    // 100 ms, counted from 1000 ms.
    m.clockOut.setClock(&clock);
    m.env.scheduler.advance(1000 * ms);
    EXPECT_EQ((std::vector<uint64_t>{1100 * ms}), m.signals);
}

TYPED_TEST(ClockTimerTest, ZeroTicksWithoutAClockAndAtZeroHertz)
{
    auto& m = this->m;
    m.control.set(0);
    // Advancing by 0 runs what is due at the current time without moving it.
    m.env.scheduler.advance(0);
    EXPECT_TRUE(m.signals.empty()); // expired at once, but nobody is told without a clock
    EXPECT_FALSE(m.control.isSet());

    TestClock clock(0.0);
    m.clockOut.setClock(&clock);
    m.answers = {5};
    m.control.set(0);
    m.env.scheduler.advance(0);
    EXPECT_EQ((std::vector<uint64_t>{0}), m.signals);
    EXPECT_TRUE(m.control.isSet()); // the answer waits for a rate
    EXPECT_EQ(5u, m.control.remaining());
    clock.setHz(1e6);
    m.env.scheduler.advance(ms);
    EXPECT_EQ((std::vector<uint64_t>{0, 5 * us}), m.signals);
}

TYPED_TEST(ClockTimerTest, CancelWhilePendingSchedulesNothingLater)
{
    auto& m = this->m;
    m.control.set(100);
    m.control.cancel();
    EXPECT_FALSE(m.control.isSet());
    TestClock clock(1e3);
    m.clockOut.setClock(&clock);
    m.env.scheduler.advance(1000 * ms);
    EXPECT_TRUE(m.signals.empty());
    EXPECT_EQ(0u, m.control.remaining());
}

TYPED_TEST(ClockTimerTest, AnAnswerBelowHalfASchedulerTickStopsTheTimer)
{
    // This local model hides the fixture's, because the coarse scheduler resolution has to be
    // given at construction.
    TimerModel<TypeParam> m(1e-3); // a scheduler tick is 1 ms
    TestClock clock(1e6);
    m.clockOut.setClock(&clock);
    // 1000 ticks at 1 MHz are 1 ms, one scheduler tick, so the first signal comes at 1. The
    // answered tick is 1 us, or 0.001 scheduler ticks, which rounds to 0 and stops the timer; the
    // second answer is never asked for.
    m.answers = {1, 1};
    m.control.set(1000);
    m.env.scheduler.advance(10);
    EXPECT_EQ((std::vector<uint64_t>{1}), m.signals);
    EXPECT_FALSE(m.control.isSet());
}

TYPED_TEST(ClockTimerTest, UnconnectedCallbackStopsAfterOneExpiry)
{
    fakeenv::Environment env;
    typename TypeParam::Timer timer("top:lonely", &env.context);
    TestClock clock(1e6);
    timer.setClock(&clock);
    // Only a clock is given and no model is connected, so nothing can answer with another wait.
    timer.set(10);
    env.scheduler.advance(ms);
    EXPECT_FALSE(timer.isSet());
}

TYPED_TEST(ClockTimerTest, CheckpointSavesAndRestoresTheRemainingTicks)
{
    auto& m = this->m;
    TestClock clock(1e6);
    m.clockOut.setClock(&clock);
    TextCheckpoint idle(true);
    m.timer.getControlPort().serializeState("timer", &idle);
    EXPECT_EQ("None", idle.text);
    EXPECT_EQ("timer", idle.fieldName);

    // Restoring a number arms the timer as set would: 250 ticks at 1 MHz signal after 250 us.
    TextCheckpoint restore(false, "250");
    m.timer.getControlPort().serializeState("timer", &restore);
    EXPECT_TRUE(m.control.isSet());
    TextCheckpoint saved(true);
    m.timer.getControlPort().serializeState("timer", &saved);
    EXPECT_EQ("250", saved.text);
    m.env.scheduler.advance(ms);
    EXPECT_EQ((std::vector<uint64_t>{250 * us}), m.signals);

    // A wait must be running here, or restoring "None" would not show that it cancels one.
    m.control.set(7);
    TextCheckpoint none(false, "None");
    m.timer.getControlPort().serializeState("timer", &none);
    EXPECT_FALSE(m.control.isSet());
}

TYPED_TEST(ClockTimerTest, CheckpointRefusesATextThatIsNotANumberOfItsWidth)
{
    auto& m = this->m;
    TestClock clock(1e6);
    m.clockOut.setClock(&clock);
    // The C number parsers would take some of these: strtoull skips the blank in " 7" and wraps
    // "-5" round. The last text is 2^64, one more than 64 bits hold.
    std::vector<std::string> refused = {"12x", "", "-5", " 7", "18446744073709551616"};
    // 2^32 is too large for the 32-bit timer only; the 64-bit one may accept it.
    if (TypeParam::bits == 32)
        refused.push_back("4294967296");
    for (const std::string& text : refused) {
        TextCheckpoint restore(false, text);
        try {
            m.timer.serialize("timer.field", &restore);
            ADD_FAILURE() << "accepted \"" << text << "\"";
        } catch (const ke::JSONValue::SerializationException& e) {
            EXPECT_NE(std::string::npos, e.message().find("timer.field")) << e.message();
        }
        EXPECT_FALSE(m.control.isSet()) << text;
    }
}

TYPED_TEST(ClockTimerTest, HasAStartUpTimerThatExpiresOnceAtZero)
{
    auto& m = this->m;
    fakeenv::Timer* startUp = nullptr;
    // The start-up timer is separate from the one the control arms, so it is found by its name in
    // the scheduler's list. Its expiry must not reach the model.
    for (fakeenv::Timer* t : m.env.scheduler.timers)
        if (t->name == "top.timer_at_0")
            startUp = t;
    ASSERT_NE(nullptr, startUp);
    EXPECT_TRUE(startUp->isSet());
    m.env.scheduler.advance(0);
    EXPECT_FALSE(startUp->isSet());
    EXPECT_TRUE(m.signals.empty());
}

TYPED_TEST(ClockTimerTest, LocalTimeOfTheModelThreadDelaysTheExpiry)
{
    // The variable has to be set while the model is built, so the fixture's own model cannot be
    // used. It is removed straight afterwards to keep it from later tests.
    setenv("ZOLVAR_ENABLE_TIMER_LOCAL_TIME", "1", 1);
    TimerModel<TypeParam> m;
    unsetenv("ZOLVAR_ENABLE_TIMER_LOCAL_TIME");
    TestClock clock(1e6);
    m.clockOut.setClock(&clock);
    fakeenv::Runnable runnable;
    // The thread is 40 scheduler ticks ahead, so the wait ends at 1 ms + 40. That is far below
    // half a clock tick (500000), so remaining still reads 1000.
    runnable.localTime = 40;
    fakeenv::Thread thread(&runnable);
    m.env.scheduler.currentThread = &thread;
    m.control.set(1000);
    EXPECT_EQ(1000u, m.control.remaining());
    m.env.scheduler.advance(ms);
    EXPECT_TRUE(m.signals.empty());
    m.env.scheduler.advance(40);
    EXPECT_EQ((std::vector<uint64_t>{ms + 40}), m.signals);
}

TYPED_TEST(ClockTimerTest, LosingTheClockStopsTheWait)
{
    auto& m = this->m;
    {
        // The inner scope destroys the clock while the wait runs. Unlike a wait set without a
        // clock, which stays pending, this one is dropped.
        TestClock clock(1e6);
        m.clockOut.setClock(&clock);
        m.control.set(1000);
    }
    EXPECT_FALSE(m.control.isSet());
    m.env.scheduler.advance(10 * ms);
    EXPECT_TRUE(m.signals.empty());
}

} // namespace
