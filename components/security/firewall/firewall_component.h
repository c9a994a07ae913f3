#pragma once
// One of the firewall's 32 firewall components (FCs): its configuration,
// its remap decision group, region table, fault and monitor records,
// transaction check with its three intermediaries and its register file.
// The firewall holds 32 of them, each on one bus path and one 64 KiB
// window of the programming interface.

#include <cstdint>

#include "bus/mapper/pv_bus_mapper_control.h"
#include "bus/mapper/remap_decision_group.h"
#include "components/security/firewall/fault_record.h"
#include "components/security/firewall/firewall_component_config.h"
#include "components/security/firewall/monitor_record.h"
#include "components/security/firewall/region_table.h"
#include "components/security/firewall/register_file.h"
#include "components/security/firewall/transaction_check.h"
#include "components/security/firewall/transaction_intermediary.h"

namespace Firewall_ns {
class FirewallRegisterBank;
}

namespace FirewallComponent_ns {

class FirewallComponent {
public:
    // Registers the configuration with the bank's interrupt status and lockdown.
    FirewallComponent(const FirewallComponentConfig& config, Firewall_ns::FirewallRegisterBank& bank);
    FirewallComponent(const FirewallComponent&) = delete;
    FirewallComponent& operator=(const FirewallComponent&) = delete;

    static constexpr uint32_t frameSize = 0x10000;

    const FirewallComponentConfig& config() const { return config_; }
    // The FC's register window in the programming interface.
    uint32_t windowBase() const { return windowBase_; }
    uint32_t windowLast() const { return windowLast_; }
    bool inWindow(uint64_t address) const { return address >= windowBase_ && address <= windowLast_; }
    // The mapper of the FC's bus path asks its decisions here (remap bound).
    pv::PVBusMapperControl& controlPort() { return control_; }
    pv::RemapDecisionGroup& decisionGroup() { return group_; }
    RegionTable& regions() { return regions_; }
    FaultRecord& fault() { return fault_; }
    MonitorRecord& monitor() { return monitor_; }
    RegisterFile& registers() { return registers_; }
    const TransactionCheck& check() const { return check_; }

    uint32_t remap(pv::RemapRequest& request) { return check_.remap(request); }
    uint32_t readRegister(uint32_t offset, bool secure) { return registers_.read(offset, secure); }
    bool writeRegister(uint32_t offset, uint32_t value, bool secure) { return registers_.write(offset, value, secure); }
    // The firewall's reset of this FC: LD_CTRL and the region locks.
    void reset() { registers_.reset(); }

private:
    FirewallComponentConfig config_;
    pv::RemapDecisionGroup group_;
    pv::PVBusMapperControl control_;
    uint32_t windowBase_;
    uint32_t windowLast_;
    RegionTable regions_;
    FaultRecord fault_;
    MonitorRecord monitor_;
    TransactionCheck check_;
    TransactionIntermediary checking_;
    TransactionIntermediaryAbort abort_;
    TransactionIntermediaryAllowed allowed_;
    RegisterFile registers_;
};

} // namespace FirewallComponent_ns
