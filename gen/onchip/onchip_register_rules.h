#pragma once
// What the on-chip peripheral block's two register blocks share: the device
// port's access rule (reads of 1, 2 or 4 bytes aligned to their width get
// the addressed bytes of the word; writes are exactly 4 aligned bytes;
// anything else aborts without a message), the write path that warns of
// an offset without a writable register, and the reset input that acts on
// each assertion only.

#include "framework/signal.h"
#include "gen/registers/register_window.h"

#include <cstdint>

namespace ke {
class RegisterMap;
}

namespace IoT_Velmora_NMS {

extern const RegisterAccessRule onchipRegisterAccessRule;

// "<name>: Write access error: Invalid address 0x<offset>", a warning.
void warnInvalidWriteAddress(KelvorComponent& block, uint32_t offset);

// The row's write at `offset`, looked up in `map`, then in `quiet` (rows
// the debug view does not show); an offset in neither warns.
void writeRegisterOrWarn(KelvorComponent& block, const ke::RegisterMap& map, uint32_t offset, uint32_t value,
                         const ke::RegisterMap* quiet = nullptr);

// Remembers the last level on a reset input: true once per assertion.
class ResetEdge {
public:
    bool assertedBy(ke::Signal::State state)
    {
        const bool edge = state == ke::Signal::Set && last_ != ke::Signal::Set;
        last_ = state;
        return edge;
    }

private:
    ke::Signal::State last_ = ke::Signal::Clear;
};

} // namespace IoT_Velmora_NMS
