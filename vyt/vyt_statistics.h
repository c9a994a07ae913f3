#pragma once

#include <iosfwd>

namespace vyt {

// The --stat report: simulated time, host time and their ratio.
void vyt_print_statistics(std::ostream& out, double simulated_seconds, double host_seconds);

} // namespace vyt
