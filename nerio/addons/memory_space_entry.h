// One memory space of the memory add-on: its description and the
// delegates that serve it.
#pragma once

#include "nerio/addons/memory_delegates.h"
#include "nerio/records/memory_space_info.h"

namespace nerio {
namespace r0main {

struct MemorySpaceEntry {
    MemorySpaceInfo info;
    MemoryReadDelegate readDelegate;
    MemoryWriteDelegate writeDelegate;
    MemorySidebandDelegate sidebandDelegate;
};

} // namespace r0main
} // namespace nerio
