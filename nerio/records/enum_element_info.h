// One symbolic value of a resource, field or attribute.
#pragma once

#include "nerio/codec/nerio_value.h"

#include <string>

namespace nerio {
namespace r0main {

struct EnumElementInfo {
    NerioValue value;
    std::string symbol;
    std::string description;
};

} // namespace r0main
} // namespace nerio
