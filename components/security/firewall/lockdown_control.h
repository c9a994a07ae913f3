#pragma once
// The firewall's lockdown: LD_CTRL, shared by every FC (a write through
// any FC's window changes the lockdown of all), and the level of the
// lockdown input, which holds LD_CTRL at 2 or 3 while it is asserted.

#include <cstdint>

class FirewallComponentConfig;

namespace Firewall_ns {

class InterruptStatus;

class LockdownControl {
public:
    explicit LockdownControl(InterruptStatus& status) : status_(&status) {}

    void registerConfig(const FirewallComponentConfig& config);

    // LD_CTRL as FC `fc` reads it (FC 0 also shows the input in bit 2); an
    // FC without a lockdown extension raises its access error and reads 0.
    uint32_t read(uint32_t fc, bool secure);
    // Taken, or refused with FC `fc`'s access error: no lockdown extension,
    // or LD_CTRL held by the input. 1 is stored as 0.
    bool write(uint32_t fc, uint32_t value, bool secure);
    // 1 while the lockdown input is asserted.
    void setLockdownInput(uint32_t level, InterruptStatus& status);

    uint32_t LD_CTRL() const { return ldCtrl_; }
    uint32_t lockdownInput() const { return input_; }
    // The input holds LD_CTRL at 2 or 3: nothing the target writes undoes it.
    bool held() const { return input_ != 0 && ldCtrl_ >= 2; }

private:
    const FirewallComponentConfig* configs_[32] = {};
    InterruptStatus* status_;
    uint32_t input_ = 0;
    uint32_t ldCtrl_ = 0;
};

} // namespace Firewall_ns
