#include "vyt/vyt_statistics.h"

#include <cstdio>
#include <ostream>

namespace vyt {

void vyt_print_statistics(std::ostream& out, double simulated_seconds, double host_seconds)
{
    char line[128];
    out << "--- statistics ---\n";
    std::snprintf(line, sizeof line, "Simulated time : %.9f s\n", simulated_seconds);
    out << line;
    std::snprintf(line, sizeof line, "Host time      : %.6f s\n", host_seconds);
    out << line;
    if (host_seconds > 0.0)
        std::snprintf(line, sizeof line, "Ratio          : %.6g (simulated / host)\n", simulated_seconds / host_seconds);
    else
        std::snprintf(line, sizeof line, "Ratio          : - (no host time measured)\n");
    out << line << std::flush;
}

} // namespace vyt
