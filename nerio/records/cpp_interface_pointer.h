// The answer of instance_getCppInterface: where the answering instance
// lives in the host process. Meaningful only between parts of one process.
#pragma once

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

struct CppInterfacePointer {
    uint64_t pointer = 0;
    std::string typeidName;
    uint64_t typeidHashCode = 0;
    // The member "sizeof" (a C++ keyword, so the field has another name).
    uint64_t sizeOf = 0;
    uint64_t pid = 0;
};

} // namespace r0main
} // namespace nerio
