/*
 * Logs failed transactions in two queues and presents the oldest entry of the reader's queue
 * through registers. report appends while monitoring is on, read looks at the front without
 * removing it, and writeErrorControl drops it so that the next entry shows. Entries already logged
 * stay readable after monitoring is switched off.
 */
#include "components/security/firewall/monitor_record.h"

#include "bus/mapper/remap_decision_group.h"
#include "components/security/firewall/firewall_component_config.h"
#include "components/security/firewall/interrupt_status.h"

namespace FirewallComponent_ns {

namespace {

uint32_t queueIndex(const FirewallComponentConfig& config, bool secure)
{
    // Only SE_LVL 2 separates the views; at lower levels everything goes to queue 1.
    return config.SE_LVL == 2 && !secure ? 0 : 1;
}

} // namespace

const std::deque<ErrorEntry>& MonitorRecord::queue(bool secure) const { return queues_[queueIndex(config_, secure)]; }

bool MonitorRecord::isActive() const { return config_.ME_LVL != 0 && monitorEnable; }

bool MonitorRecord::report(const AccessKind& access, bool instruction, uint64_t address)
{
    if (!isActive())
        return true;
    const bool secure = access.secure();
    // The two queues share the capacity, so a full secure queue also stops non-secure entries. The
    // new entry is lost and the old ones stay.
    if (queues_[0].size() + queues_[1].size() >= capacity) {
        status_.raise(config_.fcNumber, secure, Firewall_ns::InterruptStatus::recordFull);
        return false;
    }
    ErrorEntry entry;
    entry.masterId = access.masterId;
    entry.secure = config_.SE_LVL >= 1 && secure ? 1 : 0;
    entry.privileged = config_.PRIV_SPT != 0 && access.privileged() ? 1 : 0;
    entry.accessType = access.accessType();
    entry.instruction = instruction ? 1 : 0;
    // Without ME_LVL 2 the address is not recorded and EDR_TAL reads 0.
    entry.address = config_.ME_LVL == 2 ? address : 0;
    queues_[queueIndex(config_, secure)].push_back(entry);
    return true;
}

bool MonitorRecord::read(uint32_t offset, bool secure, uint32_t& value) const
{
    value = 0;
    if (offset == ME_CTRL || offset == ME_ST) {
        value = monitorEnable ? 0x80000000u : 0u;
        return true;
    }
    if (offset == EDR_TAU && config_.ME_LVL != 2)
        return false;
    const std::deque<ErrorEntry>& q = queue(secure);
    // An empty queue reads as 0 and is no refusal.
    if (q.empty())
        return true;
    const ErrorEntry& front = q.front();
    switch (offset) {
    case EDR_TAL:
        value = static_cast<uint32_t>(front.address);
        break;
    case EDR_TAU:
        value = config_.MXRS >= 32 ? static_cast<uint32_t>(front.address >> 32) : 0;
        break;
    case EDR_TP:
        // A secure privileged write by master 5 reads as 0x230005.
        value = front.masterId | (front.secure & 1) << 16 | (front.privileged & 1) << 17 |
                (front.instruction & 1) << 18 | (front.accessType & 3) << 21;
        break;
    case EDR_CTRL:
        // Bit 30 says an entry is there and bit 31 that it is the last: one entry reads
        // 0xC0000000, three read 0x40000000.
        value = (q.size() == 1 ? 0x80000000u : 0u) | 0x40000000u;
        break;
    default:
        break;
    }
    return true;
}

void MonitorRecord::writeControl(uint32_t value)
{
    monitorEnable = (value & 0x80000000u) != 0;
    group_.currentDecision();
}

void MonitorRecord::writeErrorControl(uint32_t value, bool secure)
{
    std::deque<ErrorEntry>& q = queues_[queueIndex(config_, secure)];
    // The empty check is needed because pop_front on an empty deque is undefined.
    if ((value & 1) != 0 && !q.empty())
        q.pop_front();
}

} // namespace FirewallComponent_ns
