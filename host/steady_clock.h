#pragma once
// The host's steady clock in nanoseconds: never set back, unaffected by
// changes of the wall-clock time. Deadlines of host-time waits use it.

#include <cstdint>

namespace zv {

uint64_t steadyClockNanoseconds();

} // namespace zv
