// One line of disassembly.
#pragma once

#include <cstdint>
#include <string>

namespace nerio {
namespace r0main {

struct DisassemblyLine {
    uint64_t address = 0; // "addr"
    std::string opcode;
    std::string disass;
};

} // namespace r0main
} // namespace nerio
