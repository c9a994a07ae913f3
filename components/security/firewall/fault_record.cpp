/*
 * Stores refused transactions in one of two queues and shows the oldest entry of the reader's
 * queue through the FE registers. Reading leaves the entry in place; software steps to the next
 * one by writing bit 0 of FE_CTRL.
 */
#include "components/security/firewall/fault_record.h"

#include "components/security/firewall/firewall_component_config.h"
#include "components/security/firewall/interrupt_status.h"

namespace FirewallComponent_ns {

namespace {

// Unless SE_LVL is 2, both kinds of access share queue 1, so a non-secure reader then sees the
// same faults as a secure one.
uint32_t queueIndex(const FirewallComponentConfig& config, bool secure)
{
    return config.SE_LVL == 2 && !secure ? 0 : 1;
}

} // namespace

const std::deque<FaultEntry>& FaultRecord::queue(bool secure) const { return queues_[queueIndex(config_, secure)]; }

bool FaultRecord::report(const AccessKind& access, bool instruction, uint64_t address, uint32_t kind)
{
    if (kind >= 2)
        return false;
    const bool secure = access.secure();
    // The limit counts both queues together: 200 secure and 56 non-secure entries refuse the next
    // fault of either kind.
    if (queues_[0].size() + queues_[1].size() >= capacity) {
        status_.raise(config_.fcNumber, secure, Firewall_ns::InterruptStatus::recordFull);
        return false;
    }
    FaultEntry entry;
    entry.kind = kind;
    entry.access = access;
    entry.instruction = instruction;
    entry.address = address;
    queues_[queueIndex(config_, secure)].push_back(entry);
    return true;
}

uint32_t FaultRecord::read(uint32_t offset, bool secure) const
{
    const std::deque<FaultEntry>& q = queue(secure);
    if (q.empty())
        return 0;
    const FaultEntry& front = q.front();
    switch (offset) {
    case FE_TAL:
        return static_cast<uint32_t>(front.address);
    case FE_TAU:
        return static_cast<uint32_t>(front.address >> 32);
    case FE_TP:
        // A secure, privileged data access with accessType 1 reads as 0x230000.
        return (front.access.secure() ? 1u << 16 : 0u) | (front.access.privileged() ? 1u << 17 : 0u) |
               (front.instruction ? 1u << 18 : 0u) | (front.access.accessType() == 1 ? 1u << 21 : 0u);
    case FE_MID:
        return front.access.masterId;
    case FE_CTRL:
        // Bit 31 marks the last entry left and bit 30 is set for any entry: a single fault of kind
        // 0 reads 0xC0000000, the first of two with kind 1 reads 0x40000008.
        return (q.size() == 1 ? 0x80000000u : 0u) | 0x40000000u | (front.kind & 1) << 3;
    default:
        return 0;
    }
}

void FaultRecord::writeControl(uint32_t value, bool secure)
{
    std::deque<FaultEntry>& q = queues_[queueIndex(config_, secure)];
    if ((value & 1) != 0 && !q.empty())
        q.pop_front();
}

void FaultRecord::writePeCtrl(uint32_t value)
{
    peBit4 = (value & 0x10) != 0;
    peBits32 = (value >> 2) & 3;
    // Field values 0 and 1 are stored as 3 and also clear bits 1:0, so this must come before those
    // bits are taken. Writing 0x7 leaves peBits32 at 3 and both low bits false, and peStBits then
    // gives 0xC.
    if (peBits32 <= 1) {
        peBits32 = 3;
        value &= ~3u;
    }
    peBit0 = (value & 1) != 0;
    peBit1 = (value & 2) != 0;
}

} // namespace FirewallComponent_ns
