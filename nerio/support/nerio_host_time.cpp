/*
 * Reads the system clock and CPU usage as whole microseconds and converts time stamps to calendar
 * fields. The calendar functions use the reentrant C library calls, which fill the caller's tm and
 * not a shared one.
 */
#include "nerio/support/nerio_host_time.h"

#include <cerrno>
#include <sys/resource.h>
#include <time.h>

namespace nerio {
namespace r0main {

namespace {

// Seconds from 1 January 1601 to 1 January 1970.
constexpr uint64_t kSecondsFrom1601To1970 = 11644473600ull;

uint64_t micros(const timeval& value)
{
    return static_cast<uint64_t>(value.tv_sec) * 1000000ull + static_cast<uint64_t>(value.tv_usec);
}

} // namespace

int getSystemTimeMicros(uint64_t* out)
{
    // A null pointer is accepted: nothing is written and the answer is still 0.
    if (!out)
        return 0;
    timespec now{};
    // The seconds are shifted to the 1601 epoch before scaling, so 1 January 1970 reads as
    // 11644473600000000; nanoseconds are cut, not rounded.
    clock_gettime(CLOCK_REALTIME, &now);
    *out = (static_cast<uint64_t>(now.tv_sec) + kSecondsFrom1601To1970) * 1000000ull +
           static_cast<uint64_t>(now.tv_nsec) / 1000;
    return 0;
}

int getProcessTimesMicros(uint64_t out[2])
{
    if (!out)
        return EINVAL;
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return errno;
    out[0] = micros(usage.ru_utime);
    out[1] = micros(usage.ru_stime);
    return 0;
}

int gmtimeToTm(tm* out, const int64_t* time)
{
    if (!out || !time)
        return EINVAL;
    const time_t t = static_cast<time_t>(*time);
    // Cleared so that a value left by an earlier call is not reported; if the conversion fails
    // without setting errno, EOVERFLOW stands in and the result is never 0.
    errno = 0;
    if (!gmtime_r(&t, out))
        return errno ? errno : EOVERFLOW;
    return 0;
}

int localtimeToTm(tm* out, const int64_t* time)
{
    if (!out || !time)
        return EINVAL;
    const time_t t = static_cast<time_t>(*time);
    errno = 0;
    if (!localtime_r(&t, out))
        return errno ? errno : EOVERFLOW;
    return 0;
}

// Takes its arguments in the opposite order to gmtimeToTm; a null pointer gives false.
bool gmtimeChecked(const int64_t* time, tm* out) { return gmtimeToTm(out, time) == 0; }

bool localtimeChecked(const int64_t* time, tm* out) { return localtimeToTm(out, time) == 0; }

} // namespace r0main
} // namespace nerio
