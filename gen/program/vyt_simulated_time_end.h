#pragma once

#include <systemc>

#include <cstdint>

namespace vyt {

// The end of simulated time: the kernel counts time in 64-bit ticks and
// cannot go past the largest count. SystemC adds a delay to the current time
// without a check, so a notification or wait past the end would wrap round to
// an earlier time and come due at once, again and again, while time stands
// still. The scheduler mapping arms none of them; it has the kernel run on to
// the end instead, where nothing is left to happen and sc_start returns.
class simulated_time_end {
public:
    // Whether a delay of `ticks` from now ends past the last tick of time.
    static bool lies_past(uint64_t ticks);

    // Something due past the end was not armed: the kernel runs to the end
    // rather than stop where the last armed activity leaves it.
    void run_to_end();

    // Never notified: a process whose wait ends past the end waits on it.
    const sc_core::sc_event& never() const { return never_; }

private:
    sc_core::sc_event end_;
    sc_core::sc_event never_;
    bool armed_ = false;
};

} // namespace vyt
