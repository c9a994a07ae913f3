#pragma once
// The parameters with which a scheduler thread is set up ("setupThread").

#include <cstdint>

namespace ke {

struct SchedulerThreadParameters {
    // Bytes of stack wanted for the thread; the scheduler gives at least its
    // own minimum, rounded up to whole pages.
    uint64_t stackSize;
};

} // namespace ke
