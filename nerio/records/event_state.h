// The answer of eventStream_getState: field name to current value.
#pragma once

#include "nerio/codec/nerio_value.h"

#include <map>
#include <string>

namespace nerio {
namespace r0main {

using EventState = std::map<std::string, NerioValue>;

} // namespace r0main
} // namespace nerio
