// The system counter's callback points, its wrap-around, the diagnostics
// line and the reset input.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/components/clocks/counter_test_support.h"

namespace {

using countertest::CounterBench;
using countertest::us;
using countertest::withParam;
typedef MemoryMappedCounterModule M;

// The counter runs from construction at one count per tick, so after ticks(n) the count is n
// unless a test stops it.
struct Running : testing::Test {
    Running() : b(withParam("non_arch_start_at_default", "true")) {}
    CounterBench b;
};

TEST_F(Running, APointAlreadyReachedIsSignalledAtOnce)
{
    b.ticks(10);
    // The count is already 10, so the callback comes from within the request, without any time
    // passing.
    b.peer.port.requestSignalUpdate(10);
    EXPECT_EQ((std::vector<uint64_t>{10}), b.peer.signalCounts);
    // The point 3 is long past; what the peer records is the count at the time of the call, 10,
    // and not the point it asked for.
    b.peer.port.requestEventUpdate(3);
    EXPECT_EQ((std::vector<uint64_t>{10}), b.peer.eventCounts);
}

TEST_F(Running, APointOneAheadIsSignalledOneTickLaterWithTheCountAtLeastThere)
{
    b.ticks(10);
    b.peer.port.requestSignalUpdate(11);
    EXPECT_TRUE(b.peer.signalCounts.empty());
    // Goes to one scheduler tick before count 11, which shows that the callback is not early; the
    // single tick after it shows that it is not late.
    b.env.scheduler.advance(us - 1);
    EXPECT_TRUE(b.peer.signalCounts.empty());
    b.env.scheduler.advance(1);
    ASSERT_EQ(1u, b.peer.signalCounts.size());
    EXPECT_GE(b.peer.signalCounts[0], 11u);
    EXPECT_EQ(11 * us, b.env.scheduler.now);
}

TEST_F(Running, EventPointsFireInOrderIndependentlyOfSignalPoints)
{
    // The points are requested out of order and one of them twice, so the result depends on the
    // counter sorting and merging them.
    b.peer.port.requestEventUpdate(30);
    b.peer.port.requestEventUpdate(20);
    b.peer.port.requestEventUpdate(20);
    b.peer.port.requestSignalUpdate(25);
    b.ticks(40);
    EXPECT_EQ((std::vector<uint64_t>{20, 30}), b.peer.eventCounts) << "both points at 20 go with one update";
    EXPECT_EQ((std::vector<uint64_t>{25}), b.peer.signalCounts);
}

TEST_F(Running, DisablingCancelsThePointTimersAndEnablingReschedulesThem)
{
    b.peer.port.requestSignalUpdate(20);
    b.peer.port.requestEventUpdate(30);
    b.ticks(5);
    b.setControl(M::CNTCR, 0);
    // Far more than the points at 20 and 30 would have needed, so a timer left active would show
    // here.
    b.ticks(100);
    EXPECT_TRUE(b.peer.signalCounts.empty());
    EXPECT_TRUE(b.peer.eventCounts.empty());
    EXPECT_EQ(5u, b.count());
    b.setControl(M::CNTCR, M::CNTCR_EN);
    // Counting goes on from 5, so 15 ticks reach the point at 20 and 10 more the one at 30.
    b.ticks(15);
    EXPECT_EQ((std::vector<uint64_t>{20}), b.peer.signalCounts);
    b.ticks(10);
    EXPECT_EQ((std::vector<uint64_t>{30}), b.peer.eventCounts);
}

TEST_F(Running, APeerRequestingFromInsideItsUpdateIsCalledAgainLater)
{
    b.peer.onSignalHook = [this] {
        // Stops asking after the third call. The run goes on to 100, so an extra call at 40 would
        // be noticed.
        if (b.peer.signalCounts.size() < 3)
            b.peer.port.requestSignalUpdate(b.peer.signalCounts.back() + 10);
    };
    b.peer.port.requestSignalUpdate(10);
    b.ticks(100);
    EXPECT_EQ((std::vector<uint64_t>{10, 20, 30}), b.peer.signalCounts);
}

TEST(MemoryMappedCounterWrap, TheCountWrapsAfterAFullTurnWithTheLowWatermarkCleared)
{
    CounterBench b;
    const uint64_t top = ~uint64_t(0);
    // The 8-byte write sets both halves of the count at once, 10 counts before the wrap to 0.
    b.setControl(M::CNTCV_LO, top - 9, 8);
    b.setControl(M::CNTCR, M::CNTCR_EN);
    b.peer.port.requestSignalUpdate(top - 4);
    b.ticks(5);
    ASSERT_EQ((std::vector<uint64_t>{top - 4}), b.peer.signalCounts) << "the point raises the low watermark";
    // From top - 4, eight more counts pass the top and arrive at 3. The checks leave a margin
    // instead of demanding the exact value, and the 100 ticks that follow prove that counting goes
    // on after the wrap.
    b.ticks(8);
    EXPECT_LT(b.count(), 10u) << "the count starts again from 0";
    b.ticks(100);
    EXPECT_GT(b.count(), 100u);
    EXPECT_LT(b.count(), 110u);
}

TEST(MemoryMappedCounterDiagnostics, ARequestPrintsTheRequestAndTheCount)
{
    CounterBench b(withParam("diagnostics", "1", withParam("non_arch_start_at_default", "true")));
    b.ticks(0x20);
    testing::internal::CaptureStdout();
    b.peer.port.requestSignalUpdate(0x30);
    b.peer.port.requestEventUpdate(0x10);
    // Pushes out whatever stdio still buffers while the capture is in place.
    std::fflush(stdout);
    EXPECT_EQ("top.counter: cntvalueb_requestSignalUpdate(at=0x30),PhysicalCount 0x20\n"
              "top.counter: cntvalueb_requestEventUpdate(at=0x10),PhysicalCount 0x20\n",
              testing::internal::GetCapturedStdout());

    CounterBench quiet;
    testing::internal::CaptureStdout();
    // With diagnostics at its default the same kind of request must print nothing.
    quiet.peer.port.requestSignalUpdate(5);
    std::fflush(stdout);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST(MemoryMappedCounterReset, TheResetInputResetsOnClearOnly)
{
    CounterBench b;
    b.setControl(M::CNTFID0, 1234);
    b.setControl(M::CNTCR, M::CNTCR_EN | M::CNTCR_FCREQ0);
    b.ticks(5);
    ke::Signal line;
    line.connect(b.counter->counter_reset);
    // Raising the line must leave the registers alone: 0x101 is still EN with FCREQ0. The reset
    // comes with the falling edge and puts CNTFID0 back to the default base frequency.
    line.setValue(ke::Signal::Set);
    EXPECT_EQ(1234u, b.controlValue(M::CNTFID0));
    EXPECT_EQ(0x101u, b.controlValue(M::CNTCR));
    line.setValue(ke::Signal::Clear);
    EXPECT_EQ(100000000u, b.controlValue(M::CNTFID0));
    EXPECT_EQ(0u, b.controlValue(M::CNTCR));
    EXPECT_EQ(0u, b.controlValue(M::CNTSR));
    // Kept as the reset sequence has it: a counter reset while running keeps
    // the count it reached.
    EXPECT_EQ(5u, b.count());
    // CNTCR is 0 after the reset, so these ticks must not move the count from 5.
    b.ticks(5);
    EXPECT_EQ(5u, b.count());
}

TEST(MemoryMappedCounterReset, TheControlResetRunsTheSameSequence)
{
    CounterBench b(withParam("base_frequency", "24000000"));
    EXPECT_EQ(24000000u, b.controlValue(M::CNTFID0));
    // The counter is stopped here, so unlike in the test above the reset takes the count back to
    // 0.
    b.setControl(M::CNTCV_LO, 77);
    b.counter->getControlPort().reset(1);
    EXPECT_EQ(0u, b.count());
}

TEST(MemoryMappedCounterRealTime, CountsHostTimeAtTheFixedFrequency)
{
    ke::Params params = withParam("use_real_time", "true", withParam("non_arch_start_at_default", "true"));
    params["non_arch_fixed_frequency"] = "1000000";
    CounterBench b(params);
    const uint64_t before = b.count();
    // At 1 MHz 20 ms make 20000 counts. Only a lower bound is checked, because the host may sleep
    // longer than asked.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const uint64_t after = b.count();
    EXPECT_GE(after - before, 20000u) << "one count per host microsecond";
    EXPECT_EQ(0u, b.env.scheduler.now) << "no simulated time passed";
    // Clearing EN has to freeze the count although host time runs on.
    b.setControl(M::CNTCR, 0);
    const uint64_t stopped = b.count();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(stopped, b.count());
}

} // namespace
