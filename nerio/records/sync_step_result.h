// The events recorded during a synchronous step.
#pragma once

#include "nerio/records/event_data.h"

#include <vector>

namespace nerio {
namespace r0main {

struct SyncStepResult {
    std::vector<EventData> events;
};

} // namespace r0main
} // namespace nerio
