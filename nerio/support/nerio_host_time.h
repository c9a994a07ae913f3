// The host clock and the process's CPU times in microseconds, and
// calendar conversions of time stamps.
#pragma once

#include <cstdint>
#include <ctime>

namespace nerio {
namespace r0main {

// Microseconds since 1 January 1601, 00:00 UTC. Always returns 0.
int getSystemTimeMicros(uint64_t* out);
// User-mode (out[0]) and kernel-mode (out[1]) CPU time of this process in
// microseconds; 0, or the system's error code with out untouched.
int getProcessTimesMicros(uint64_t out[2]);

// Seconds since 1970 to broken-down UTC or local time; true on success.
bool gmtimeChecked(const int64_t* time, tm* out);
bool localtimeChecked(const int64_t* time, tm* out);
// The same, answering 0 or the C library's error code.
int gmtimeToTm(tm* out, const int64_t* time);
int localtimeToTm(tm* out, const int64_t* time);

} // namespace r0main
} // namespace nerio
