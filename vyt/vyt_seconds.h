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

// The ticks of 10^resolution_exponent seconds in `text`, a number of seconds
// that strtod reads in full and finds not negative ("2.5", "1e-3", "0x1p4").
// A decimal text is read exactly and rounded to the nearest tick, a half
// tick up. False when the count exceeds 2^64 - 1, the end of simulated time.
bool vyt_seconds_to_ticks(const std::string& text, int resolution_exponent, uint64_t& ticks);

// `ticks` ticks of 10^resolution_exponent seconds in seconds, exactly and
// without trailing zeros: 18446744073709551615 at -12 is
// "18446744.073709551615".
std::string vyt_ticks_as_seconds(uint64_t ticks, int resolution_exponent);

} // namespace vyt
