// The delegates through which the disassembler add-on hands decoding to
// the component.
#pragma once

#include "nerio/addons/nerio_delegate.h"
#include "nerio/codec/nerio_value.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

struct DisassemblyLine;
struct MemoryReadResult;

// Writes the name of the current mode.
using DisassemblyCurrentModeDelegate = NerioDelegate<NerioErrorCode(std::string&)>;
// (address, mode, memory, count, maxAddr, lines).
using DisassemblyDelegate = NerioDelegate<NerioErrorCode(uint64_t, const std::string&, const MemoryReadResult&,
                                                         uint64_t, uint64_t, std::vector<DisassemblyLine>&)>;
// (opcode words, address, mode, context, line).
using DisassembleOpcodeDelegate =
    NerioDelegate<NerioErrorCode(const std::vector<uint64_t>&, uint64_t, const std::string&,
                                 const std::map<std::string, NerioValue>&, DisassemblyLine&)>;

} // namespace r0main
} // namespace nerio
