#pragma once

#include <cstdint>
#include <iosfwd>

namespace vyt {

// The --stat report: simulated time, `ticks` of 10^resolution_exponent
// seconds written exactly, host time and their ratio.
void vyt_print_statistics(std::ostream& out, uint64_t ticks, int resolution_exponent, double host_seconds);

} // namespace vyt
