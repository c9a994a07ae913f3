/*
 * Holds the one lockdown value that all components share and decides who may read or change it.
 * Reads and writes look up the component's configuration first, and a refusal is reported to the
 * interrupt status as an access error.
 */
#include "components/security/firewall/lockdown_control.h"

#include "components/security/firewall/firewall_component_config.h"
#include "components/security/firewall/interrupt_status.h"

namespace Firewall_ns {

void LockdownControl::registerConfig(const FirewallComponentConfig& config)
{
    if (config.fcNumber < 32)
        configs_[config.fcNumber] = &config;
}

uint32_t LockdownControl::read(uint32_t fc, bool secure)
{
    const FirewallComponentConfig* config = fc < 32 ? configs_[fc] : nullptr;
    if (config == nullptr || config->LDE_LVL == 0) {
        status_->registerAccessError(fc, secure);
        return 0;
    }
    // With LD_CTRL at 2 and the input asserted, FC 0 reads 6 and the others read 2.
    return ldCtrl_ | (fc == 0 && input_ != 0 ? 0x4u : 0u);
}

bool LockdownControl::write(uint32_t fc, uint32_t value, bool secure)
{
    const FirewallComponentConfig* config = fc < 32 ? configs_[fc] : nullptr;
    if (config == nullptr || config->LDE_LVL == 0 || held()) {
        status_->registerAccessError(fc, secure);
        return false;
    }
    value &= 3;
    ldCtrl_ = value == 1 ? 0 : value;
    return true;
}

void LockdownControl::setLockdownInput(uint32_t level, InterruptStatus& status)
{
    input_ = level;
    // Later refusals are reported to the status given here.
    status_ = &status;
}

} // namespace Firewall_ns
