// An instance as the instance registry lists it.
#pragma once

#include "nerio/codec/nerio_value.h"

#include <cstdint>
#include <map>
#include <string>

namespace nerio {
namespace r0main {

struct InstanceInfo {
    uint64_t instId = 0;
    std::string instName;
    std::map<std::string, NerioValue> properties;
};

} // namespace r0main
} // namespace nerio
