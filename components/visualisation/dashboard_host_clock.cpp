/*
 * Reads the host's clock and sleeps on it through one stateless object that callers share.
 */
#include "components/visualisation/dashboard_host_clock.h"

#include <cerrno>
#include <ctime>

namespace {

class SystemClock : public DashboardHostClock {
public:
    uint32_t tickCount() override
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Widened to 64 bits before multiplying; the cut below makes the count wrap after about
        // 49.7 days.
        const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
        return static_cast<uint32_t>(ms);
    }
    void sleep(uint32_t milliseconds) override
    {
        // 1500 ms becomes 1 s and 500000000 ns, since nanosleep takes less than a full second in
        // tv_nsec.
        timespec left{static_cast<time_t>(milliseconds / 1000u), static_cast<long>(milliseconds % 1000u) * 1000000L};
        // A signal cuts the sleep short; the rest is slept all the same.
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
};

} // namespace

DashboardHostClock& systemDashboardHostClock()
{
    static SystemClock clock;
    return clock;
}
