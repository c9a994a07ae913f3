// One mode of disassembler_getModes.
#pragma once

#include <string>

namespace nerio {
namespace r0main {

struct DisassemblyMode {
    std::string name;
    std::string description;
};

} // namespace r0main
} // namespace nerio
