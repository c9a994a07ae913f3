#include "vyt/vyt_run_guard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// A time limit near the longest the host clock holds lands on the clock's
// last instant instead of wrapping round into the past, which would end the
// run at once.
TEST(VytRunGuard, ADeadlinePastTheClocksLastInstantIsThatInstant)
{
    using clock = vyt::vyt_run_guard::clock;
    using std::chrono::nanoseconds;
    const clock::time_point last = clock::time_point::max();
    const clock::time_point start = clock::time_point() + std::chrono::hours(24 * 365);
    const nanoseconds longest = nanoseconds::max();
    const struct {
        const char* what;
        clock::time_point start;
        nanoseconds limit;
        clock::time_point deadline;
    } cases[] = {
        {"a limit", start, std::chrono::seconds(5), start + std::chrono::seconds(5)},
        {"no time", start, nanoseconds(0), start},
        {"the longest limit", start, longest, last},
        {"the longest limit at the epoch", clock::time_point(), longest, last},
        {"up to the last instant", last - nanoseconds(10), nanoseconds(10), last},
        {"one past the last instant", last - nanoseconds(10), nanoseconds(11), last},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vyt::vyt_run_guard::deadline(c.start, c.limit), c.deadline);
    }
}

} // namespace
