#pragma once
// The register map of one firewall component (its 64 KiB window): one
// table of rows over the framework's engine, a decode that takes (offset,
// value, secure) and answers taken or not, and the access rules: security,
// lockdown (LD_CTRL) and the lock of the selected region. A refused access
// raises the FC's register access error.

#include <cstdint>

#include "components/security/firewall/region_table.h"
#include "framework/component_with_ports.h"
#include "framework/register_map.h"

class FirewallComponentConfig;

namespace Firewall_ns {
class InterruptStatus;
class LockdownControl;
} // namespace Firewall_ns

namespace FirewallComponent_ns {

class FaultRecord;
class MonitorRecord;

class RegisterFile : public ke::ComponentWithPorts {
public:
    RegisterFile(const std::string& name, const FirewallComponentConfig& config, Firewall_ns::InterruptStatus& status,
                 Firewall_ns::LockdownControl& lockdown, RegionTable& regions, FaultRecord& fault,
                 MonitorRecord& monitor);

    uint32_t read(uint32_t offset, bool secure);
    bool write(uint32_t offset, uint32_t value, bool secure);
    // LD_CTRL written 0 as a secure access; then the locks are cleared
    // unless the lockdown input holds LD_CTRL.
    void reset();

    static const ke::RegisterMap registerMap;

private:
    enum class Outcome : uint8_t { Ignored, Taken, Error, Refused /* error raised already */ };
    struct Access {
        uint32_t offset = 0;
        bool secure = false;
        Outcome outcome = Outcome::Ignored;
    };

    static const ke::RegisterRow rows[];

    void refuse() { access_.outcome = Outcome::Error; }
    void outcomeOf(WriteOutcome outcome);

    uint32_t readLdCtrl(const ke::RegisterRow& row);
    void writeLdCtrl(const ke::RegisterRow& row, uint32_t value);
    uint32_t readSecurityControl(const ke::RegisterRow& row);
    void writeSecurityControl(const ke::RegisterRow& row, uint32_t value);
    uint32_t readSecurityStatus(const ke::RegisterRow& row);
    uint32_t readFcSecurity(const ke::RegisterRow& row);
    void writeFcSecurity(const ke::RegisterRow& row, uint32_t value);
    uint32_t readPeCtrl(const ke::RegisterRow& row);
    void writePeCtrl(const ke::RegisterRow& row, uint32_t value);
    uint32_t readPeSt(const ke::RegisterRow& row);
    uint32_t readPeBps(const ke::RegisterRow& row);
    uint32_t readRegion(const ke::RegisterRow& row);
    void writeRegion(const ke::RegisterRow& row, uint32_t value);
    uint32_t readFault(const ke::RegisterRow& row);
    void writeFaultControl(const ke::RegisterRow& row, uint32_t value);
    uint32_t readMonitor(const ke::RegisterRow& row);
    void writeMonitorControl(const ke::RegisterRow& row, uint32_t value);
    void writeErrorControl(const ke::RegisterRow& row, uint32_t value);
    uint32_t readCapability(const ke::RegisterRow& row);

    const FirewallComponentConfig& config_;
    Firewall_ns::InterruptStatus& status_;
    Firewall_ns::LockdownControl& lockdown_;
    RegionTable& regions_;
    FaultRecord& fault_;
    MonitorRecord& monitor_;
    Access access_;
};

} // namespace FirewallComponent_ns
