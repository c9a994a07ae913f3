#pragma once
// Seconds as the command line writes them, turned into a count of the
// kernel's ticks without passing through a double, whose 53 bits cannot
// hold every count of a 64-bit clock.

#include <cstdint>
#include <string>

namespace vyt {

// The kernel's time resolution as SystemC sets it by default and the
// program keeps it: one tick is 10^-12 s.
constexpr int vyt_default_resolution_exponent = -12;

// What a text of seconds holds as a count of ticks.
enum class vyt_seconds_reading {
    ticks,          // the count is in `ticks`
    below_one_tick, // more than 0 but less than one tick; `ticks` is the count rounded (0 or 1)
    past_end,       // more than 2^64 - 1 ticks (at -12, past the end of simulated time)
    not_seconds,    // no decimal number of seconds, or a negative one
};

// Reads `text`, decimal seconds with blanks around them alike
// ("2.5", " 1e-3 ", "+.5E2"), as ticks of 10^resolution_exponent seconds:
// exactly, rounded to the nearest tick, a half tick up. Other forms that
// strtod reads (hexadecimal, "inf") are no number of seconds.
vyt_seconds_reading vyt_seconds_to_ticks(const std::string& text, int resolution_exponent, uint64_t& ticks);

// `ticks` ticks of 10^resolution_exponent seconds in seconds, exactly and
// without trailing zeros: 18446744073709551615 at -12 is
// "18446744.073709551615".
std::string vyt_ticks_as_seconds(uint64_t ticks, int resolution_exponent);

} // namespace vyt
