#pragma once
// The dashboard's run-time text of a number of milliseconds: "%ds",
// "%dm %02ds", "%2d:%02d:%02d" or "%dd, %d:%d:%d", cut to the buffer.

#include <cstddef>
#include <cstdint>

char* formatElapsedTime(char* buffer, size_t size, uint32_t milliseconds);
