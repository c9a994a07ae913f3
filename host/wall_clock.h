#pragma once
// The host's wall-clock time: whole seconds since 1970-01-01 UTC. Models
// that start from the host's date read it here; tests fix it.

#include <cstdint>

namespace zv {

uint64_t wallClockSeconds();

// What answers in place of the host's clock until reset with null.
typedef uint64_t (*WallClockSource)();
void setWallClockSource(WallClockSource source);

} // namespace zv
