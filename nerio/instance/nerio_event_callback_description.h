// The FunctionInfo text of an event callback function: the given
// description and the arguments every event call carries.
#pragma once

#include <string>

namespace nerio {
namespace r0main {

std::string eventCallbackDescription(const std::string& description);

} // namespace r0main
} // namespace nerio
