#pragma once
// The fault record of one firewall component: the transactions it refused,
// in a secure and a non-secure first-in first-out queue (256 entries in the
// two together), read through FE_TAL, FE_TAU, FE_TP, FE_MID and FE_CTRL; and
// the fault-related bits of PE_CTRL.

#include <cstdint>
#include <deque>

#include "components/security/firewall/region.h"

class FirewallComponentConfig;

namespace Firewall_ns {
class InterruptStatus;
}

namespace FirewallComponent_ns {

struct FaultEntry {
    uint32_t kind = 0;
    AccessKind access;
    bool instruction = false;
    uint64_t address = 0;
    bool valid = true;
};

class FaultRecord {
public:
    static constexpr std::size_t capacity = 256;
    enum : uint32_t { FE_TAL = 0x180, FE_TAU = 0x184, FE_TP = 0x188, FE_MID = 0x18C, FE_CTRL = 0x190 };

    FaultRecord(const FirewallComponentConfig& config, Firewall_ns::InterruptStatus& status)
        : status_(status), config_(config)
    {
    }

    // False when not stored: a kind of 2 or more, or the record full (then
    // status bit 2 is raised).
    bool report(const AccessKind& access, bool instruction, uint64_t address, uint32_t kind);

    uint32_t read(uint32_t offset, bool secure) const;
    // FE_CTRL: bit 0 releases the oldest fault of the access's queue.
    void writeControl(uint32_t value, bool secure);

    // PE_CTRL's fault bits.
    void writePeCtrl(uint32_t value);
    uint32_t peCtrlBits() const { return (peBit1 ? 0x2u : 0u) | (peBit0 ? 0x1u : 0u); }
    uint32_t peStBits() const { return (peBit4 ? 0x10u : 0u) | (peBits32 & 3) << 2 | peCtrlBits(); }

    std::size_t size(bool secure) const { return queue(secure).size(); }

    bool abortFlag = false;
    bool peBit4 = false;
    uint32_t peBits32 = 3;
    bool peBit1 = false;
    bool peBit0 = true;

private:
    const std::deque<FaultEntry>& queue(bool secure) const;

    std::deque<FaultEntry> queues_[2]; // non-secure, secure
    Firewall_ns::InterruptStatus& status_;
    const FirewallComponentConfig& config_;
};

} // namespace FirewallComponent_ns
