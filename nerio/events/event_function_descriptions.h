// The FunctionInfo texts of the event add-on's functions, by name.
#pragma once

#include <string>

namespace nerio {
namespace r0main {

struct EventFunctionDescription {
    const char* name;
    const char* info;
};

// In registration order, ending in a null entry. ec_eventBuffer is not
// listed: it is described as an event callback.
extern const EventFunctionDescription kEventFunctionDescriptions[];

extern const char* const kEventBufferIngressDescription;

} // namespace r0main
} // namespace nerio
