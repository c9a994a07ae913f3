#pragma once
// The monitor record of one firewall component: transactions it let
// through that the downstream side answered with an error, logged while
// monitoring is enabled (ME_CTRL bit 31), in a secure and a non-secure
// queue (256 entries in the two together), read through EDR_TAL, EDR_TAU,
// EDR_TP and EDR_CTRL; EDR_CTRL bit 0 releases the oldest.

#include <cstdint>
#include <deque>

#include "components/security/firewall/region.h"

class FirewallComponentConfig;

namespace pv {
class RemapDecisionGroup;
}

namespace Firewall_ns {
class InterruptStatus;
}

namespace FirewallComponent_ns {

struct ErrorEntry {
    bool valid = true;
    uint32_t masterId = 0;
    uint32_t secure = 0;
    uint32_t privileged = 0;
    uint32_t accessType = 0;
    uint32_t instruction = 0;
    uint64_t address = 0;
};

class MonitorRecord {
public:
    static constexpr std::size_t capacity = 256;
    enum : uint32_t { ME_CTRL = 0x200, ME_ST = 0x204, EDR_TAL = 0x260, EDR_TAU = 0x264, EDR_TP = 0x268, EDR_CTRL = 0x26C };

    MonitorRecord(const FirewallComponentConfig& config, Firewall_ns::InterruptStatus& status,
                  pv::RemapDecisionGroup& group)
        : config_(config), status_(status), group_(group)
    {
    }

    bool isActive() const;
    // True unless the record was full (then status bit 2 is raised).
    bool report(const AccessKind& access, bool instruction, uint64_t address);

    // False: refused (EDR_TAU without ME_LVL 2); the caller raises the error.
    bool read(uint32_t offset, bool secure, uint32_t& value) const;
    void writeControl(uint32_t value);       // ME_CTRL
    void writeErrorControl(uint32_t value, bool secure); // EDR_CTRL

    std::size_t size(bool secure) const { return queue(secure).size(); }

    bool monitorEnable = false;

private:
    const std::deque<ErrorEntry>& queue(bool secure) const;

    const FirewallComponentConfig& config_;
    Firewall_ns::InterruptStatus& status_;
    pv::RemapDecisionGroup& group_;
    std::deque<ErrorEntry> queues_[2];
};

} // namespace FirewallComponent_ns
