#pragma once
// The state of the PS/2 clock and data lines passed by "setClockData": what
// the host end of the link drives.

#include <cstdint>

enum ps2clockdata_state : uint32_t {
    ps2clockdata_inhibit = 0, // clock held low: the device must not send
    ps2clockdata_request = 1, // data held low, clock released: the host has a byte
    ps2clockdata_idle = 2,    // both released: the device may send
};
