// One field of the events of an event source.
#pragma once

#include "nerio/records/enum_element_info.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

struct EventSourceFieldInfo {
    std::string name;
    // "uint", "int", "bool", "float", "string", ...
    std::string type;
    // Bytes; 0 for a variable size.
    uint64_t size = 0;
    std::string description;
    std::vector<EnumElementInfo> enums;

    // Appends an element whose value is the NumberU64 value.
    void addEnumElement(uint64_t value, const std::string& symbol, const std::string& description);
};

} // namespace r0main
} // namespace nerio
