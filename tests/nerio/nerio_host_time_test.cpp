#include "nerio/support/nerio_host_time.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

using namespace nerio::r0main;

namespace {

TEST(NerioHostTimeTest, SystemTimeCountsFrom1601)
{
    // The same clock on both sides: std::time reads a coarser one, which
    // can still show the last second just after the precise clock moved on.
    auto seconds = [] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return now.tv_sec;
    };
    uint64_t micros = 0;
    const time_t before = seconds();
    EXPECT_EQ(getSystemTimeMicros(&micros), 0);
    const time_t after = seconds();
    const int64_t unixSeconds = static_cast<int64_t>(micros / 1000000) - 11644473600ll;
    EXPECT_GE(unixSeconds, static_cast<int64_t>(before));
    EXPECT_LE(unixSeconds, static_cast<int64_t>(after));
    uint64_t later = 0;
    getSystemTimeMicros(&later);
    EXPECT_GE(later, micros);
    EXPECT_EQ(getSystemTimeMicros(nullptr), 0);
}

TEST(NerioHostTimeTest, ProcessTimes)
{
    uint64_t first[2] = {~0ull, ~0ull};
    ASSERT_EQ(getProcessTimesMicros(first), 0);
    EXPECT_NE(first[0], ~0ull);
    EXPECT_NE(first[1], ~0ull);
    // Spin until the user time moves on.
    uint64_t second[2] = {0, 0};
    volatile uint64_t sink = 0;
    do {
        for (int i = 0; i < 100000; ++i)
            sink = sink + static_cast<uint64_t>(i);
        ASSERT_EQ(getProcessTimesMicros(second), 0);
    } while (second[0] == first[0]);
    EXPECT_GT(second[0], first[0]);
    EXPECT_GE(second[1], first[1]);
    EXPECT_EQ(getProcessTimesMicros(nullptr), EINVAL);
}

TEST(NerioHostTimeTest, CalendarConversions)
{
    const int64_t epochPlusDay = 86400 + 3600 + 61;
    tm utc{};
    ASSERT_TRUE(gmtimeChecked(&epochPlusDay, &utc));
    EXPECT_EQ(utc.tm_year, 70);
    EXPECT_EQ(utc.tm_mday, 2);
    EXPECT_EQ(utc.tm_hour, 1);
    EXPECT_EQ(utc.tm_min, 1);
    EXPECT_EQ(utc.tm_sec, 1);
    EXPECT_EQ(gmtimeToTm(&utc, &epochPlusDay), 0);

    tm local{};
    EXPECT_TRUE(localtimeChecked(&epochPlusDay, &local));
    EXPECT_EQ(localtimeToTm(&local, &epochPlusDay), 0);

    // Beyond what a broken-down year can hold.
    const int64_t huge = 0x7FFFFFFFFFFFFFFFll;
    EXPECT_FALSE(gmtimeChecked(&huge, &utc));
    EXPECT_NE(gmtimeToTm(&utc, &huge), 0);
    EXPECT_NE(gmtimeToTm(&utc, nullptr), 0);
}

} // namespace
