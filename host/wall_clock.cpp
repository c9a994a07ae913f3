#include "host/wall_clock.h"

#include <atomic>
#include <ctime>

namespace zv {

namespace {

std::atomic<WallClockSource> source{nullptr};

} // namespace

uint64_t wallClockSeconds()
{
    if (WallClockSource fixed = source.load())
        return fixed();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec < 0 ? 0 : static_cast<uint64_t>(now.tv_sec);
}

void setWallClockSource(WallClockSource fixed) { source.store(fixed); }

} // namespace zv
