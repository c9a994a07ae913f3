#pragma once
// The dashboard's view of host time: a 32-bit millisecond tick counter that
// wraps (differences are taken in 32-bit arithmetic) and a sleep in whole
// milliseconds. Tests put a fake in its place.

#include <cstdint>

class DashboardHostClock {
public:
    virtual ~DashboardHostClock() = default;
    virtual uint32_t tickCount() = 0;
    virtual void sleep(uint32_t milliseconds) = 0;
};

// The monotonic clock in milliseconds, cut to 32 bits, and nanosleep.
DashboardHostClock& systemDashboardHostClock();
