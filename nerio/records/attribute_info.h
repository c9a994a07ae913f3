// The description of an argument, a result, an attribute or an option.
#pragma once

#include "nerio/codec/nerio_value.h"
#include "nerio/records/enum_element_info.h"

#include <string>
#include <vector>

namespace nerio {
namespace r0main {

struct AttributeInfo {
    std::string type;
    std::string description;
    std::vector<EnumElementInfo> enums;
    bool optional = false;
    NerioValue defval;
};

} // namespace r0main
} // namespace nerio
