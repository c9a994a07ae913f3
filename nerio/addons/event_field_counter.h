// How many enabled streams of an event source asked for one of its fields,
// so that a producer can leave out fields nobody wants.
#pragma once

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

struct EventFieldCounter {
    std::string name;
    int32_t count = 0;
};

} // namespace r0main
} // namespace nerio
