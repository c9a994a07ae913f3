/*
 * Keeps the error status, mask and pending words of the firewall's components and drives the
 * interrupt and tamper outputs from them. Errors enter through raise or registerAccessError, and
 * writeStatus clears them. Each access first picks a bank through the component's registered
 * configuration, so registerConfig has to come before any error can be recorded.
 */
#include "components/security/firewall/interrupt_status.h"

#include "components/security/firewall/firewall_component_config.h"

namespace Firewall_ns {

void InterruptStatus::registerConfig(const FirewallComponentConfig& config)
{
    // Only the pointer is kept, so the configuration has to outlive this object.
    if (config.fcNumber < 32)
        configs_[config.fcNumber] = &config;
}

uint32_t InterruptStatus::bankOf(uint32_t n, bool secure) const
{
    const FirewallComponentConfig* config = n < 32 ? configs_[n] : nullptr;
    // An FC that was never registered falls to bank 1.
    return config != nullptr ? config->bankSelector(secure) : 1;
}

uint32_t InterruptStatus::implementedBits(uint32_t n) const
{
    const FirewallComponentConfig* config = n < 32 ? configs_[n] : nullptr;
    if (config == nullptr)
        return 0;
    return (config->PE_LVL != 0 ? 0x7u : 0u) | (config->ME_LVL != 0 ? 0x18u : 0u);
}

void InterruptStatus::raise(uint32_t n, bool secure, uint32_t bit)
{
    if (n >= 32 || (implementedBits(n) & bit) == 0)
        return;
    const uint32_t bank = bankOf(n, secure);
    // A masked error leaves no trace: clearing the mask later does not bring it up.
    if ((masks_[bank][n] & bit) != 0)
        return;
    status_[bank][n] |= bit;
    pending_[bank] |= 1u << n;
    if (interrupt_)
        interrupt_(Set);
}

void InterruptStatus::registerAccessError(uint32_t n, bool secure)
{
    raise(n, secure, accessError);
    // The tamper output depends on LDE_LVL alone, so it is asserted even when raise dropped the
    // bit as masked or unimplemented.
    const FirewallComponentConfig* config = n < 32 ? configs_[n] : nullptr;
    if (config != nullptr && config->LDE_LVL != 0 && tamper_)
        tamper_(Set);
}

uint32_t InterruptStatus::readStatus(uint32_t n, bool secure) const
{
    return n < 32 ? status_[bankOf(n, secure)][n] : 0;
}

uint32_t InterruptStatus::readMask(uint32_t n, bool secure) const
{
    return n < 32 ? masks_[bankOf(n, secure)][n] : 0;
}

uint32_t InterruptStatus::readPending(bool secure) const
{
    return pending_[bankOf(0, secure)];
}

void InterruptStatus::writeMask(uint32_t n, uint32_t value, bool secure)
{
    const FirewallComponentConfig* config = n < 32 ? configs_[n] : nullptr;
    if (config == nullptr)
        return;
    value &= config->ME_LVL != 0 ? 0x1Fu : 0x7u;
    // With ME_LVL set and PE_LVL 0, a write of 0x1F is stored as 0x18.
    if (config->PE_LVL == 0)
        value &= ~0x7u;
    masks_[bankOf(n, secure)][n] = value;
}

void InterruptStatus::writeStatus(uint32_t n, uint32_t value, bool secure)
{
    if (n >= 32)
        return;
    const uint32_t bank = bankOf(n, secure);
    status_[bank][n] &= ~(value & 0x1Fu);
    // Status 0xA written with 0x2 leaves 0x8, so the FC stays pending. The interrupt drops only
    // once no FC is pending in either bank.
    if (status_[bank][n] == 0) {
        pending_[bank] &= ~(1u << n);
        if (pending_[0] == 0 && pending_[1] == 0 && interrupt_)
            interrupt_(Clear);
    }
}

} // namespace Firewall_ns
