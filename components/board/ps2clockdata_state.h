#pragma once
// The state of the PS/2 clock and data lines passed by "setClockData". The
// states themselves come with the keyboard and mouse interface.

#include <cstdint>

enum ps2clockdata_state : uint32_t {};
