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

    // One piece of an instance pattern: an instance id (C base prefixes, an
    // optional sign), "all", "components", "cores", "core" (a software
    // executing component while coreTaken is false; a match sets it) or a
    // wildcard pattern on instName. Keywords are case-sensitive.
    bool matchesPattern(const std::string& piece, bool& coreTaken) const;
    // A component whose property "executesSoftware" converts to true.
    bool executesSoftware() const;
};

} // namespace r0main
} // namespace nerio
