/*
 * Writes the simulated time as exact text and formats the host time and the ratio through one
 * fixed buffer.
 */
#include "vyt/vyt_statistics.h"

#include "vyt/vyt_seconds.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace vyt {

void vyt_print_statistics(std::ostream& out, uint64_t ticks, int resolution_exponent, double host_seconds)
{
    char line[128];
    out << "--- statistics ---\n";
    out << "Simulated time : " << vyt_ticks_as_seconds(ticks, resolution_exponent) << " s\n";
    std::snprintf(line, sizeof line, "Host time      : %.6f s\n", host_seconds);
    out << line;
    // A zero, negative or NaN host time fails this test and gets a dash, which keeps the division
    // below defined.
    if (host_seconds > 0.0) {
        // At -12 the divisor is 10^12, so 2500000000000 ticks count as 2.5 s.
        const double simulated_seconds = static_cast<double>(ticks) / std::pow(10.0, -resolution_exponent);
        std::snprintf(line, sizeof line, "Ratio          : %.6g (simulated / host)\n", simulated_seconds / host_seconds);
    } else {
        std::snprintf(line, sizeof line, "Ratio          : - (no host time measured)\n");
    }
    out << line << std::flush;
}

} // namespace vyt
