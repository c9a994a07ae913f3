// A register read or update event source while a component describes its
// registers: the event source entry it will be published as, the registers
// it collects and the emitter that feeds its streams, if any.
#pragma once

#include "nerio/events/event_source_entry.h"

#include <cstdint>
#include <vector>

namespace nerio {
namespace r0main {

class NerioRegisterEventEmitter;

struct RegisterEventSource : EventSourceEntry {
    // Resource ids in the order added.
    std::vector<uint64_t> registerIds;
    NerioRegisterEventEmitter* emitter = nullptr;
};

} // namespace r0main
} // namespace nerio
