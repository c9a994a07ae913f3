#include "framework/scheduler_ticks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fake_environment.h"
#include "tests/framework/fresh_process.h"

namespace {

using fakeenv::Clock;
using fakeenv::Environment;
using fakeenv::Scheduler;

const uint64_t maxTicks = UINT64_MAX;

TEST(SchedulerTicks, PicosecondTicksOfClockCounts)
{
    Scheduler ps(1e-12);
    Clock clock100MHz(100e6);
    Clock clock3Hz(3.0);
    Clock stopped(0.0);
    Clock negative(-5.0);
    struct Case {
        uint64_t count;
        Clock* clock;
        uint64_t ticks;
    } cases[] = {
        {3, &clock100MHz, 30000},
        {1, &clock3Hz, 333333333333},      // 333333333333.33 rounds down
        {2, &clock3Hz, 666666666667},      // 666666666666.67 rounds up
        {0, &clock100MHz, 0},
        {7, &stopped, 0},
        {7, &negative, 0},
        {7, nullptr, 0},
        {maxTicks, &clock3Hz, maxTicks},   // beyond 64 bits: saturates, never wraps
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ke::clockTicksToSchedulerTicks(&ps, c.count, c.clock), c.ticks) << c.count;
        EXPECT_EQ(ke::frequencyTicksToSchedulerTicks(&ps, c.count, c.clock ? c.clock->hz : 0.0), c.ticks)
            << c.count;
    }
}

TEST(SchedulerTicks, SecondsAndTicks)
{
    Scheduler ps(1e-12);
    EXPECT_EQ(ke::secondsToSchedulerTicks(&ps, 1e-6), 1000000u);
    EXPECT_EQ(ke::secondsToSchedulerTicks(&ps, 0.4e-12), 0u);
    EXPECT_EQ(ke::secondsToSchedulerTicks(&ps, 0.5e-12), 1u);
    EXPECT_EQ(ke::secondsToSchedulerTicks(&ps, -1.0), 0u);
    EXPECT_EQ(ke::secondsToSchedulerTicks(&ps, 1e30), maxTicks);
    // The command line counts in 10 ns: a quantum of 10000 is 1e-4 s.
    EXPECT_EQ(ke::secondsToSchedulerTicks(&ps, 10000 / 1e8), 100000000u);

    EXPECT_DOUBLE_EQ(ke::schedulerTicksToSeconds(&ps, 30000), 3e-8);
    EXPECT_DOUBLE_EQ(ke::schedulerTicksToSeconds(&ps, maxTicks), 18446744073709551615.0 * 1e-12);
    EXPECT_EQ(ke::schedulerTicksToText(&ps, 10000), "1e-08");
    EXPECT_EQ(ke::schedulerTicksToText(&ps, 123456789012), "0.123456789");
    EXPECT_EQ(ke::schedulerTicksToText(&ps, 0), "0");
}

TEST(SchedulerTicks, ClockCountsInTicks)
{
    Scheduler ps(1e-12);
    Clock clock100MHz(100e6);
    EXPECT_EQ(ke::schedulerTicksToClockTicks(&ps, 30000, &clock100MHz), 3u);
    EXPECT_EQ(ke::schedulerTicksToClockTicks(&ps, 14999, &clock100MHz), 1u);  // 1.4999
    EXPECT_EQ(ke::schedulerTicksToClockTicks(&ps, 15001, &clock100MHz), 2u);  // 1.5001
    EXPECT_EQ(ke::schedulerTicksToClockTicks(&ps, 30000, nullptr), 0u);
    EXPECT_EQ(ke::schedulerTicksScaled(&ps, 30000, 100e6), 3u);
    EXPECT_EQ(ke::schedulerTicksScaled(&ps, maxTicks, 1e12), maxTicks);
    EXPECT_EQ(ke::schedulerTicksScaled(&ps, 30000, -1.0), 0u);
}

TEST(SchedulerTicks, ResolutionUnitNames)
{
    struct Case {
        double resolution;
        const char* name;
    } cases[] = {{1e-15, "fs"}, {1e-12, "ps"}, {1e-9, "ns"}, {1e-6, "us"}, {1e-3, "ms"},
                 {1.0, "s"},    {1e-10, "tic"}, {1e-8, "tic"}, {0.0, "tic"}};
    for (const Case& c : cases) {
        Scheduler scheduler(c.resolution);
        EXPECT_STREQ(ke::schedulerTimeUnitName(&scheduler), c.name) << c.resolution;
    }
    EXPECT_STREQ(ke::schedulerTimeUnitName(nullptr), "tic");
}

TEST(SchedulerTicks, NoSchedulerOrResolutionGivesZero)
{
    Scheduler none(0.0);
    Clock clock(100e6);
    for (Scheduler* s : {static_cast<Scheduler*>(nullptr), &none}) {
        EXPECT_EQ(ke::clockTicksToSchedulerTicks(s, 3, &clock), 0u);
        EXPECT_EQ(ke::frequencyTicksToSchedulerTicks(s, 3, 100e6), 0u);
        EXPECT_EQ(ke::secondsToSchedulerTicks(s, 1.0), 0u);
        EXPECT_EQ(ke::schedulerTicksToSeconds(s, 30000), 0.0);
        EXPECT_EQ(ke::schedulerTicksToText(s, 30000), "0");
        EXPECT_EQ(ke::schedulerTicksScaled(s, 30000, 100e6), 0u);
        EXPECT_EQ(ke::schedulerTicksToClockTicks(s, 30000, &clock), 0u);
    }
}

// The scheduler found first serves the process from then on, and the one
// this case finds goes with the case: a fresh process, so that neither the
// other cases nor a second run of this one meet it. A failure shows as the
// exit status; the checks print on the standard output there.
TEST(SchedulerTicks, ContextFormsUseTheFirstSchedulerFoundAndKeepIt)
{
    testsupport::expectInFreshProcess([] {
        fakeenv::Context empty;
        Clock clock(100e6);
        testing::internal::CaptureStdout();
        EXPECT_EQ(ke::clockTicksToSchedulerTicks(&empty, 3, &clock), 0u);
        EXPECT_EQ(ke::schedulerTicksToText(&empty, 10000), "0");
        EXPECT_EQ(ke::clockTicksToSchedulerTicks(static_cast<ke::SimulationContext*>(nullptr), 3, &clock), 0u);

        Environment ps(1e-12);
        EXPECT_EQ(ke::clockTicksToSchedulerTicks(&ps.context, 3, &clock), 30000u);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // the lookup is silent

        // Once found, the scheduler serves every context, even one that
        // reaches another scheduler or none at all.
        Environment ns(1e-9);
        EXPECT_EQ(ke::clockTicksToSchedulerTicks(&ns.context, 3, &clock), 30000u);
        EXPECT_EQ(ke::frequencyTicksToSchedulerTicks(&empty, 3, 100e6), 30000u);
        EXPECT_EQ(ke::secondsToSchedulerTicks(&empty, 1e-6), 1000000u);
        EXPECT_DOUBLE_EQ(ke::schedulerTicksToSeconds(&empty, 30000), 3e-8);
        EXPECT_EQ(ke::schedulerTicksToText(&empty, 10000), "1e-08");
        EXPECT_EQ(ke::schedulerTicksScaled(&empty, 30000, 100e6), 3u);
        EXPECT_EQ(ke::schedulerTicksToClockTicks(&empty, 30000, &clock), 3u);
        return testing::Test::HasFailure() ? 1 : 0;
    });
}

// A scheduler that goes away is forgotten: the next context finds its own,
// rather than a conversion reading the one that is gone.
TEST(SchedulerTicks, ASchedulerThatGoesAwayIsForgotten)
{
    testsupport::expectInFreshProcess([] {
        Clock clock(100e6);
        Environment ns(1e-9); // made first, so it cannot take the place of the one that goes
        {
            Environment ps(1e-12);
            EXPECT_EQ(ke::clockTicksToSchedulerTicks(&ps.context, 3, &clock), 30000u);
        }
        EXPECT_EQ(ke::clockTicksToSchedulerTicks(&ns.context, 3, &clock), 30u);
        return testing::Test::HasFailure() ? 1 : 0;
    });
}

} // namespace
