// A register read or update event source of an add-on set while it is
// being defined: the event add-on's entry for it, the registers it covers
// in the order added, and the emitter that feeds its streams (not owned).
#pragma once

#include "nerio/events/event_source_entry.h"

#include <cstdint>
#include <vector>

namespace nerio {
namespace r0main {

class NerioRegisterEventEmitter;

struct RegisterEventSource {
    EventSourceEntry entry;
    std::vector<uint64_t> registerIds;
    NerioRegisterEventEmitter* emitter = nullptr;
};

} // namespace r0main
} // namespace nerio
