#pragma once
// The 256 regions of one firewall component, of which 0 to NUM_RGN are
// implemented, with the FC's protection state (PE_CTRL's enable and bypass)
// and the region selection of each bank (RWE_CTRL). Serves the region
// registers at 0x10C to 0x15C of the FC's window and the cover and grant
// rules the transaction check uses.

#include <cstdint>

#include "components/security/firewall/region.h"

class FirewallComponentConfig;

namespace pv {
class RemapDecisionGroup;
}

namespace Firewall_ns {
class InterruptStatus;
}

namespace FirewallComponent_ns {

// What a register write came to.
enum class WriteOutcome : uint8_t { Ignored, Taken, Error };

class RegionTable {
public:
    RegionTable(const FirewallComponentConfig& config, pv::RemapDecisionGroup& group,
                Firewall_ns::InterruptStatus& status);

    // Region register offsets.
    enum : uint32_t {
        RWE_CTRL = 0x10C, RGN_CTRL0 = 0x110, RGN_CTRL1 = 0x114, RGN_LCTRL = 0x118, RGN_ST = 0x11C,
        RGN_CFG0 = 0x120, RGN_CFG1 = 0x124, RGN_SIZE = 0x128, RGN_TCFG0 = 0x130, RGN_TCFG1 = 0x134,
        RGN_TCFG2 = 0x138, RGN_MID0 = 0x140, RGN_MPL0 = 0x144
    };

    // A region register of the region selected for the access's bank;
    // false: the access is refused (the caller raises the access error).
    bool read(uint32_t offset, bool secure, uint32_t& value) const;
    WriteOutcome write(uint32_t offset, uint32_t value, bool secure);

    // Rules the check uses.
    bool covers(const Region& region, uint64_t first, uint64_t last) const;
    // The end the cover rule compares with.
    uint64_t coverLimit(const Region& region) const;
    uint32_t grants(const Region& region, const AccessKind& access) const;
    bool supports(uint32_t kindBit) const;
    // RGN_MPLn as stored after a write of `value` to entry n.
    uint32_t filterMpl(uint32_t value, uint32_t n) const;

    Region& region(uint32_t i) { return regions_[i & 0xFF]; }
    const Region& region(uint32_t i) const { return regions_[i & 0xFF]; }
    // The region selected for the bank of an access.
    uint32_t selected(bool secure) const;
    bool selectedLocked(bool secure) const { return regions_[selected(secure)].lock != 0; }
    bool anyLocked() const;
    bool groupLocked(uint32_t group) const;
    void clearAllLocks();
    // RGN_SCTRLn's effect on one region: security, then disabled and unlocked
    // with its MPEs disabled.
    void setSecurity(uint32_t i, bool secure);
    // Every page decided so far asks again.
    void revoke();

    // PE_CTRL's state.
    uint8_t protectionEnable = 0;
    uint8_t bypassDisable = 0;
    uint8_t bypassActive = 0;

    const FirewallComponentConfig& config() const { return config_; }

private:
    bool accessible(const Region& region, bool secure) const;
    WriteOutcome writeRweCtrl(uint32_t value, bool secure);
    void setBase(Region& region, uint64_t base);
    void build();

    pv::RemapDecisionGroup& group_;
    const FirewallComponentConfig& config_;
    Firewall_ns::InterruptStatus& status_;
    uint8_t selectedSecure_ = 0;
    uint8_t selectedNonSecure_ = 0;
    Region regions_[256];
    uint32_t cfg0Mask_ = 0, cfg1Mask_ = 0, midMask_ = 0;
};

} // namespace FirewallComponent_ns
