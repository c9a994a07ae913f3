/*
 * Splits milliseconds into days, hours, minutes and seconds and prints them in the format of the
 * largest unit that is not zero.
 */
#include "components/visualisation/elapsed_time_text.h"

#include <cstdio>

char* formatElapsedTime(char* buffer, size_t size, uint32_t milliseconds)
{
    const unsigned seconds = milliseconds / 1000u;
    const unsigned days = seconds / 86400u;
    const unsigned rest = seconds - 86400u * days;
    const int hours = static_cast<int>(rest / 3600u);
    const int minutes = static_cast<int>((rest % 3600u) / 60u);
    const int secs = static_cast<int>(rest % 60u);
    // Fractions of a second are already dropped: 3661999 ms gives " 1:01:01" and 90061000 ms gives
    // "1d, 1:1:1".
    if (days != 0)
        std::snprintf(buffer, size, "%dd, %d:%d:%d", static_cast<int>(days), hours, minutes, secs);
    else if (hours != 0)
        std::snprintf(buffer, size, "%2d:%02d:%02d", hours, minutes, secs);
    else if (minutes != 0)
        std::snprintf(buffer, size, "%dm %02ds", minutes, secs);
    else
        std::snprintf(buffer, size, "%ds", secs);
    return buffer;
}
