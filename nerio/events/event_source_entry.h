// One slot of an instance's event-source table: the description, the
// creator of its streams and, for a source that stands for a source of
// another instance, where that source lives and which streams were made
// through it. Slots are only appended; their addresses stay valid.
#pragma once

#include "nerio/events/event_stream_creator.h"
#include "nerio/records/event_source_info.h"

#include <cstdint>
#include <vector>

namespace nerio {
namespace r0main {

struct EventSourceEntry {
    EventSourceInfo info;
    EventStreamCreator creator;
    // Cleared by deleteEventSource; the slot and its evSrcId stay.
    bool inUse = true;
    bool isProxy = false;
    uint64_t proxyTargetInstId = 0;
    uint64_t proxyTargetEvSrcId = 0;
    // esIds of the streams created through this proxy and not destroyed.
    std::vector<uint64_t> proxyStreamIds;
};

} // namespace r0main
} // namespace nerio
