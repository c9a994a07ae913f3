// One supported address translation of the memory add-on and its delegate.
#pragma once

#include "nerio/addons/memory_delegates.h"

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

struct AddressTranslationEntry {
    uint64_t inSpaceId = 0;
    uint64_t outSpaceId = 0;
    std::string description;
    MemoryTranslateDelegate translateDelegate;
};

} // namespace r0main
} // namespace nerio
