// The disassembler add-on of a Nerio instance: the disassembly modes, the
// current mode, the disassembly of memory (read through memory_read on the
// instance itself) and of single opcodes, each decoded by a delegate of
// the component.
#pragma once

#include "nerio/addons/disassembler_delegates.h"
#include "nerio/records/disassembly_mode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nerio {
namespace r0main {

class NerioInstance;
class NerioReceivedRequest;

class NerioInstanceDisassembler {
public:
    // The most lines one request may ask for.
    static constexpr uint64_t kMaxCount = 0x100000;

    // Attaches to a non-null instance.
    explicit NerioInstanceDisassembler(NerioInstance* instance);
    virtual ~NerioInstanceDisassembler();
    NerioInstanceDisassembler(const NerioInstanceDisassembler&) = delete;
    NerioInstanceDisassembler& operator=(const NerioInstanceDisassembler&) = delete;

    // Stores the instance and registers the disassembler functions.
    void attachTo(NerioInstance* instance);
    // Names are not checked.
    void addDisassemblyMode(const std::string& name, const std::string& description);

    const std::vector<DisassemblyMode>& getModes() const { return modes; }
    NerioInstance* getInstance() const { return instance; }

    DisassemblyCurrentModeDelegate currentModeDelegate;
    DisassemblyDelegate disassemblyDelegate;
    DisassembleOpcodeDelegate opcodeDelegate;

private:
    void disassembler_getModes(NerioReceivedRequest& request);
    void disassembler_getCurrentMode(NerioReceivedRequest& request);
    void disassembler_getDisassembly(NerioReceivedRequest& request);
    void disassembler_disassembleOpcode(NerioReceivedRequest& request);
    // Reads "mode": "Current" becomes what the current-mode delegate names;
    // any other name must be a registered mode.
    std::string resolveMode(NerioReceivedRequest& request);

    NerioInstance* instance = nullptr;
    std::vector<DisassemblyMode> modes;
};

} // namespace r0main
} // namespace nerio
