#pragma once

#include <cstdint>

// The object the test executable and the probe module share as a process
// singleton; both must agree on its name and size.
struct SharedProbe {
    static constexpr const char* name = "VelmoraSharedProbe";
    uint64_t magic = 0x56656c6d6f7261ull;
    uint64_t value = 0;
};
