// The opcode an opcode breakpoint matches: (opcode & mask) == pattern.
#pragma once

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

struct OpcodeInfo {
    uint64_t pattern = 0;
    uint64_t mask = 0;
    std::string instructionSet;
};

} // namespace r0main
} // namespace nerio
