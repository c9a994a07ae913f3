// What a resource write delegate gets: this resource's part of the
// request's data, or its text.
#pragma once

#include <cstdint>

namespace nerio {
namespace r0main {

struct ResourceWriteValue {
    // The first of the resource's ceil(bitWidth / 64) words inside the
    // request's data; null for "string" and "noValue" resources.
    const uint64_t* data = nullptr;
    // The resource's text; null unless the type is "string".
    const char* str = nullptr;
};

} // namespace r0main
} // namespace nerio
