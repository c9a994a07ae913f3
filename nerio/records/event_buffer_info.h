// An event buffer and the streams created for it, in the order given.
#pragma once

#include "nerio/records/event_stream_info.h"

#include <cstdint>
#include <vector>

namespace nerio {
namespace r0main {

struct EventBufferInfo {
    uint64_t evBufId = 0;
    std::vector<EventStreamInfo> eventStreamInfos;
};

} // namespace r0main
} // namespace nerio
