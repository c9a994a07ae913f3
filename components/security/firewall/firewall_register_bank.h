#pragma once
// The firewall-wide registers in the first 4 KiB of FC 0's window: control
// and status, the per-FC interrupt status and mask words, the tamper
// registers and the identification registers; with the firewall's
// interrupt status, its lockdown control and the error-response flag.

#include <cstdint>

#include "components/security/firewall/firewall_component_config.h"
#include "components/security/firewall/interrupt_status.h"
#include "components/security/firewall/lockdown_control.h"
#include "framework/component_with_ports.h"
#include "framework/register_map.h"

namespace Firewall_ns {

// A stored register of the bank: its row (name, offset, reset value, write
// mask, access, description) and its value.
struct RegisterCell {
    const ke::RegisterRow* row = nullptr;
    uint32_t value = 0;
};

class FirewallRegisterBank : public ke::ComponentWithPorts {
public:
    enum Cell : uint32_t { FW_CTRL, FW_ST, FW_TMP_TA, FW_TMP_TP, FW_TMP_MID, FW_TMP_CTRL, cellCount };

    FirewallRegisterBank(const std::string& name, const FirewallComponentConfig& fc0);

    uint32_t read(uint32_t offset, bool secure);
    // Handled, or not (no register there, or refused under lockdown).
    bool write(uint32_t offset, uint32_t value, bool secure);

    void setLockdownInput(uint32_t level);
    void resetTamperRegisters();

    // Cleared by an FW_CTRL write with bit 0 clear; nothing sets it again.
    bool errorResponse() const { return errorResponse_; }

    InterruptStatus& interruptStatus() { return interruptStatus_; }
    LockdownControl& lockdownControl() { return lockdown_; }
    const RegisterCell& cell(Cell c) const { return cells_[c]; }

    static const ke::RegisterMap registerMap;

    template <uint32_t I>
    static void* cellValue(ke::ComponentBase& bank)
    {
        return &static_cast<FirewallRegisterBank&>(bank).cells_[I].value;
    }

private:
    static const ke::RegisterRow rows[];

    bool cellAccess(const ke::RegisterRow& row) const;
    uint32_t readStatus(const ke::RegisterRow& row);
    void writeStatus(const ke::RegisterRow& row, uint32_t value);
    uint32_t readMask(const ke::RegisterRow& row);
    void writeMask(const ke::RegisterRow& row, uint32_t value);
    uint32_t readPending(const ke::RegisterRow& row);
    uint32_t readIdentification(const ke::RegisterRow& row);
    void writeControl(const ke::RegisterRow& row, uint32_t value);
    void writeTamperControl(const ke::RegisterRow& row, uint32_t value);

    FirewallComponentConfig config_;
    RegisterCell cells_[cellCount];
    bool errorResponse_ = true;
    InterruptStatus interruptStatus_;
    uint32_t lockdownInput_ = 0;
    LockdownControl lockdown_;

    uint32_t offset_ = 0;
    bool secure_ = false;
    bool handled_ = false;
};

} // namespace Firewall_ns
