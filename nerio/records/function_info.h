// The description of a Nerio function: its arguments by name and its result.
#pragma once

#include "nerio/records/attribute_info.h"

#include <map>
#include <string>

namespace nerio {
namespace r0main {

struct FunctionInfo {
    std::string description;
    std::map<std::string, AttributeInfo> args;
    AttributeInfo retval;
};

} // namespace r0main
} // namespace nerio
