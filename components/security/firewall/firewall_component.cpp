/*
 * Assembles one firewall component from its parts and connects it to the shared register bank. The
 * parts refer to each other and to the component's own configuration, so the declaration order of
 * the members in the header, which is the order of construction, matters.
 */
#include "components/security/firewall/firewall_component.h"

#include "components/security/firewall/firewall_register_bank.h"

namespace FirewallComponent_ns {

// The parts are given config_, the member copy, because the caller's configuration may not outlive
// the constructor call. For fcNumber 3 the window runs from 0x30000 to 0x3FFFF.
FirewallComponent::FirewallComponent(const FirewallComponentConfig& config, Firewall_ns::FirewallRegisterBank& bank)
    : config_(config), windowBase_(uint32_t(config.fcNumber) * frameSize), windowLast_(windowBase_ + frameSize - 1),
      regions_(config_, group_, bank.interruptStatus()), fault_(config_, bank.interruptStatus()),
      monitor_(config_, bank.interruptStatus(), group_),
      check_(config_, regions_, fault_, monitor_, bank.interruptStatus(), group_),
      checking_(check_, monitor_, fault_), abort_(fault_), allowed_(monitor_),
      registers_("fc" + std::to_string(config.fcNumber) + "_registers", config_, bank.interruptStatus(),
                 bank.lockdownControl(), regions_, fault_, monitor_)
{
    // The check and its intermediaries need each other: checking_ is built from check_, so check_
    // can receive the three pointers only here, once all of them exist.
    check_.setIntermediaries({&checking_, &abort_, &allowed_});
    control_.remap.bind<&FirewallComponent::remap>(this);
    bank.interruptStatus().registerConfig(config_);
    bank.lockdownControl().registerConfig(config_);
}

} // namespace FirewallComponent_ns
