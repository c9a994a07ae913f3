/*
 * Serves the register window of one firewall component from a static table of rows, each naming an
 * offset, its handlers and its write rule. read() and write() look up the row, apply the lockdown
 * and lock rules, and store the offset, security and a starting outcome in access_ before the
 * engine calls the handler. Handlers take the access from access_ and leave their verdict there,
 * so they work only when entered through those two methods. Afterwards the outcome decides whether
 * an access error is raised and what the caller gets back. Region, fault, monitor and lockdown
 * state lives in the objects passed to the constructor.
 */
#include "components/security/firewall/register_file.h"

#include "components/security/firewall/fault_record.h"
#include "components/security/firewall/firewall_component_config.h"
#include "components/security/firewall/interrupt_status.h"
#include "components/security/firewall/lockdown_control.h"
#include "components/security/firewall/monitor_record.h"
#include "components/security/firewall/register_rules.h"

namespace FirewallComponent_ns {

namespace {

using ke::registerReader;
using ke::registerWriter;
using F = RegisterFile;
constexpr ke::RegisterMapAccess RO = ke::RegisterMapAccess::ReadOnly;
constexpr ke::RegisterMapAccess RW = ke::RegisterMapAccess::ReadWrite;
constexpr uint32_t exempt = Firewall_ns::RegisterRule::exemptFromLockdown;
constexpr uint32_t lockIgnored = Firewall_ns::RegisterRule::ignoredWhileLocked;

// A row of the map: offset, name, access, handlers, rule, array count.
constexpr ke::RegisterRow row(uint32_t offset, const char* name, ke::RegisterMapAccess access,
                              ke::RegisterReadHandler read, ke::RegisterWriteHandler write = nullptr,
                              uint32_t rule = 0, uint32_t count = 1, uint32_t index = 0)
{
    // The braces fill the row up to its handlers; the rule, count and index columns are set by
    // name below, so a row that omits them gets 0, 1 and 0.
    ke::RegisterRow r{offset, name, 32, access, 0, nullptr, read, write};
    r.rule = rule;
    r.count = count;
    r.index = index;
    return r;
}

constexpr uint32_t PE_CTRL = 0x100, PE_ST = 0x104;

} // namespace

// LD_CTRL has no exempt rule, so once it holds 3 a register write to it is refused as well;
// reset() calls the lockdown control directly and does not pass this check. RGN_LCTRL lacks
// lockIgnored, which lets a write reach the lock of a region that is already locked. RGN_MIDn and
// RGN_MPLn alternate in the address space, so each is a row of its own with an index instead of an
// array row.
const ke::RegisterRow RegisterFile::rows[] = {
    row(0x010, "LD_CTRL", RW, registerReader<&F::readLdCtrl>, registerWriter<&F::writeLdCtrl>),
    row(0x020, "RGN_SCTRL%u", RW, registerReader<&F::readSecurityControl>, registerWriter<&F::writeSecurityControl>,
        lockIgnored, 8),
    row(0x040, "RGN_SST%u", RO, registerReader<&F::readSecurityStatus>, nullptr, 0, 8),
    row(0x060, "FC_SCTRL", RW, registerReader<&F::readFcSecurity>, registerWriter<&F::writeFcSecurity>),
    row(0x064, "FC_SST", RW, registerReader<&F::readFcSecurity>, registerWriter<&F::writeFcSecurity>),
    row(PE_CTRL, "PE_CTRL", RW, registerReader<&F::readPeCtrl>, registerWriter<&F::writePeCtrl>),
    row(PE_ST, "PE_ST", RO, registerReader<&F::readPeSt>),
    row(0x108, "PE_BPS", RO, registerReader<&F::readPeBps>),
    row(RegionTable::RWE_CTRL, "RWE_CTRL", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>,
        exempt),
    row(RegionTable::RGN_CTRL0, "RGN_CTRL0", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>,
        lockIgnored),
    row(RegionTable::RGN_CTRL1, "RGN_CTRL1", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>,
        lockIgnored),
    row(RegionTable::RGN_LCTRL, "RGN_LCTRL", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>),
    row(RegionTable::RGN_ST, "RGN_ST", RO, registerReader<&F::readRegion>),
    row(RegionTable::RGN_CFG0, "RGN_CFG0", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>,
        lockIgnored),
    row(RegionTable::RGN_CFG1, "RGN_CFG1", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>,
        lockIgnored),
    row(RegionTable::RGN_SIZE, "RGN_SIZE", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>,
        lockIgnored),
    row(RegionTable::RGN_TCFG0, "RGN_TCFG0", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>,
        lockIgnored),
    row(RegionTable::RGN_TCFG1, "RGN_TCFG1", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>,
        lockIgnored),
    row(RegionTable::RGN_TCFG2, "RGN_TCFG2", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>,
        lockIgnored),
    row(0x140, "RGN_MID0", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>, lockIgnored, 1, 0),
    row(0x144, "RGN_MPL0", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>, lockIgnored, 1, 0),
    row(0x148, "RGN_MID1", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>, lockIgnored, 1, 1),
    row(0x14C, "RGN_MPL1", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>, lockIgnored, 1, 1),
    row(0x150, "RGN_MID2", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>, lockIgnored, 1, 2),
    row(0x154, "RGN_MPL2", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>, lockIgnored, 1, 2),
    row(0x158, "RGN_MID3", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>, lockIgnored, 1, 3),
    row(0x15C, "RGN_MPL3", RW, registerReader<&F::readRegion>, registerWriter<&F::writeRegion>, lockIgnored, 1, 3),
    row(FaultRecord::FE_TAL, "FE_TAL", RO, registerReader<&F::readFault>),
    row(FaultRecord::FE_TAU, "FE_TAU", RO, registerReader<&F::readFault>),
    row(FaultRecord::FE_TP, "FE_TP", RO, registerReader<&F::readFault>),
    row(FaultRecord::FE_MID, "FE_MID", RO, registerReader<&F::readFault>),
    row(FaultRecord::FE_CTRL, "FE_CTRL", RW, registerReader<&F::readFault>, registerWriter<&F::writeFaultControl>,
        exempt),
    row(MonitorRecord::ME_CTRL, "ME_CTRL", RW, registerReader<&F::readMonitor>,
        registerWriter<&F::writeMonitorControl>, exempt),
    row(MonitorRecord::ME_ST, "ME_ST", RO, registerReader<&F::readMonitor>),
    row(MonitorRecord::EDR_TAL, "EDR_TAL", RO, registerReader<&F::readMonitor>),
    row(MonitorRecord::EDR_TAU, "EDR_TAU", RO, registerReader<&F::readMonitor>),
    row(MonitorRecord::EDR_TP, "EDR_TP", RO, registerReader<&F::readMonitor>),
    row(MonitorRecord::EDR_CTRL, "EDR_CTRL", RW, registerReader<&F::readMonitor>,
        registerWriter<&F::writeErrorControl>, exempt),
    row(0xFA0, "FC_CAP0", RO, registerReader<&F::readCapability>),
    row(0xFA4, "FC_CAP1", RO, nullptr),
    row(0xFA8, "FC_CAP2", RO, nullptr),
    row(0xFAC, "FC_CAP3", RO, nullptr),
    row(0xFB0, "FC_CFG0", RO, registerReader<&F::readCapability>),
    row(0xFB4, "FC_CFG1", RO, registerReader<&F::readCapability>),
    row(0xFB8, "FC_CFG2", RO, registerReader<&F::readCapability>),
    row(0xFBC, "FC_CFG3", RO, registerReader<&F::readCapability>),
};

// Defined below rows, so that the table is initialised before the map is built from it.
const ke::RegisterMap RegisterFile::registerMap(RegisterFile::rows);

// Keeps references only: the configuration and the five state objects must outlive the register
// file.
RegisterFile::RegisterFile(const std::string& name, const FirewallComponentConfig& config,
                           Firewall_ns::InterruptStatus& status, Firewall_ns::LockdownControl& lockdown,
                           RegionTable& regions, FaultRecord& fault, MonitorRecord& monitor)
    : ke::ComponentWithPorts(name), config_(config), status_(status), lockdown_(lockdown), regions_(regions),
      fault_(fault), monitor_(monitor)
{
}

// Reads pass no lockdown or lock test; apart from an unknown offset, only a handler can refuse
// one.
uint32_t RegisterFile::read(uint32_t offset, bool secure)
{
    const ke::RegisterRow* row = registerMap.find(offset);
    if (row == nullptr) {
        status_.registerAccessError(config_.fcNumber, secure);
        return 0;
    }
    // A read starts as Taken, so a handler has to touch the outcome only to refuse. A write starts
    // as Ignored instead, and its handler must report success.
    access_ = Access{offset, secure, Outcome::Taken};
    const uint32_t value = registerMap.readRow(*this, *row);
    // Error alone raises the access error here. Refused means that it has been raised already, and
    // a second raise would report one access twice.
    if (access_.outcome == Outcome::Error)
        status_.registerAccessError(config_.fcNumber, secure);
    // Whatever value a refusing handler returned is dropped, so a refused read gives 0.
    return access_.outcome == Outcome::Taken ? value : 0;
}

bool RegisterFile::write(uint32_t offset, uint32_t value, bool secure)
{
    const ke::RegisterRow* row = registerMap.find(offset);
    // The lock looked at is that of the region selected for this access's bank, whichever register
    // is being written.
    const bool locked = regions_.selectedLocked(secure);
    const bool exempted = row != nullptr && (row->rule & Firewall_ns::RegisterRule::exemptFromLockdown) != 0;
    const uint32_t ldCtrl = lockdown_.LD_CTRL();
    // Lockdown comes before the silent lock rule, so the same write can end in two ways. With the
    // selected region locked, a write to RGN_CFG0 raises an error when LD_CTRL is 2, but is
    // dropped without one when it is 0. With LD_CTRL 3 the lock no longer matters, and only exempt
    // rows such as FE_CTRL get through.
    if (row == nullptr || (!exempted && (ldCtrl == 3 || (ldCtrl == 2 && locked)))) {
        status_.registerAccessError(config_.fcNumber, secure);
        return false;
    }
    if ((row->rule & Firewall_ns::RegisterRule::ignoredWhileLocked) != 0 && locked)
        return false;
    // Stays Ignored unless the handler says otherwise, so write() returns false without an error
    // for a handler that reports nothing.
    access_ = Access{offset, secure, Outcome::Ignored};
    registerMap.writeRow(*this, *row, value);
    if (access_.outcome == Outcome::Error)
        status_.registerAccessError(config_.fcNumber, secure);
    return access_.outcome == Outcome::Taken;
}

void RegisterFile::reset()
{
    // Skipped without the lockdown extension, where an access to LD_CTRL ends in an access error.
    if (config_.LDE_LVL != 0)
        lockdown_.write(config_.fcNumber, 0, true);
    // While the input holds LD_CTRL the locks hold too.
    if (!lockdown_.held())
        regions_.clearAllLocks();
}

void RegisterFile::outcomeOf(WriteOutcome outcome)
{
    // The region table reports an error without raising it, so its Error becomes Outcome::Error
    // and write() raises it once; it never becomes Refused.
    access_.outcome = outcome == WriteOutcome::Taken   ? Outcome::Taken
                      : outcome == WriteOutcome::Error ? Outcome::Error
                                                       : Outcome::Ignored;
}

uint32_t RegisterFile::readLdCtrl(const ke::RegisterRow&)
{
    // Without a lockdown extension the control raises the error itself.
    const uint32_t value = lockdown_.read(config_.fcNumber, access_.secure);
    // Refused rather than Error keeps read() from raising it again, while the value still reads as
    // 0.
    if (config_.LDE_LVL == 0)
        access_.outcome = Outcome::Refused;
    return value;
}

void RegisterFile::writeLdCtrl(const ke::RegisterRow&, uint32_t value)
{
    // A false from the control makes write() return false without raising an error of its own.
    access_.outcome = lockdown_.write(config_.fcNumber, value, access_.secure) ? Outcome::Taken : Outcome::Refused;
}

uint32_t RegisterFile::readSecurityControl(const ke::RegisterRow& row)
{
    // Same bits as RGN_SST, but for secure accesses only; RGN_SST answers either security.
    if (!access_.secure) {
        refuse();
        return 0;
    }
    return readSecurityStatus(row);
}

uint32_t RegisterFile::readSecurityStatus(const ke::RegisterRow& row)
{
    // The element picks 32 consecutive regions: offset 0x048 is element 2 of RGN_SST, so bit 5 of
    // the value is region 69. Element 7 ends at region 255, the last in the table.
    const uint32_t group = ke::RegisterMap::elementOf(row, access_.offset);
    uint32_t value = 0;
    for (uint32_t i = 0; i < 32; ++i)
        value |= uint32_t(regions_.region(group * 32 + i).security & 1) << i;
    return value;
}

void RegisterFile::writeSecurityControl(const ke::RegisterRow& row, uint32_t value)
{
    const uint32_t group = ke::RegisterMap::elementOf(row, access_.offset);
    // Under LD_CTRL 2 a locked region keeps its lock and enable.
    if (!access_.secure || (lockdown_.LD_CTRL() == 2 && regions_.groupLocked(group))) {
        // write() has looked at the selected region's lock alone; this test is for the group being
        // written, which need not contain that region. It comes before the loop, so a refused
        // write changes no region.
        refuse();
        return;
    }
    for (uint32_t i = 0; i < 32; ++i) {
        // At PE_LVL 2 region 0 keeps its security and is not disabled or unlocked by this write.
        // The other regions of the word go through setSecurity even when their bit stays the same.
        if (group == 0 && i == 0 && config_.PE_LVL == 2)
            continue;
        regions_.setSecurity(group * 32 + i, ((value >> i) & 1) != 0);
    }
    // Has to follow the changes: pages decided earlier must be asked again against the new region
    // state.
    regions_.revoke();
    access_.outcome = Outcome::Taken;
}

uint32_t RegisterFile::readFcSecurity(const ke::RegisterRow& row)
{
    // FC_SCTRL also needs a bank selector of 1, whereas FC_SST needs only SE_LVL 2. Both read as 0
    // even when allowed.
    const bool sctrl = row.offset == 0x060;
    const bool allowed = config_.SE_LVL == 2 && (!sctrl || config_.bankSelector(access_.secure) == 1);
    if (!allowed)
        refuse();
    return 0;
}

// An allowed write has no effect: the value is unused and the outcome stays Ignored, so write()
// returns false without an error.
void RegisterFile::writeFcSecurity(const ke::RegisterRow& row, uint32_t)
{
    const bool sctrl = row.offset == 0x060;
    const bool allowed = config_.SE_LVL == 2 && (!sctrl || config_.bankSelector(access_.secure) == 1);
    if (!allowed)
        refuse();
}

uint32_t RegisterFile::readPeCtrl(const ke::RegisterRow&)
{
    // Bit 31 is the enable and bit 5 the bypass disable, the same positions writePeCtrl takes them
    // from; the remaining bits come from the fault record. With PE_LVL 0 the enable reads as 0.
    const uint32_t enable = config_.PE_LVL != 0 && regions_.protectionEnable != 0 ? 0x80000000u : 0u;
    return enable | (regions_.bypassDisable != 0 ? 0x20u : 0u) | fault_.peCtrlBits();
}

uint32_t RegisterFile::readPeSt(const ke::RegisterRow& row)
{
    // Keeps just the two protection bits of PE_CTRL and replaces the fault record's control bits
    // with its status bits.
    return (readPeCtrl(row) & 0x80000020u) | fault_.peStBits();
}

uint32_t RegisterFile::readPeBps(const ke::RegisterRow&)
{
    // Bit 0 is the bypass input, bit 1 whether bypass is in force and bit 31 the valid flag. All
    // three set read as 0x80000003; with bypass disabled by PE_CTRL the same inputs give
    // 0x80000001.
    return (config_.BYPASS_IF_ST & 1) | (regions_.bypassActive != 0 ? 0x2u : 0u) | (config_.BYPASS_VLD & 1) << 31;
}

void RegisterFile::writePeCtrl(const ke::RegisterRow&, uint32_t value)
{
    // Only bits 31 and 5 are handled here; the fault record is given the whole value further down.
    const uint32_t masked = value & 0x80000020u;
    // Under LD_CTRL 2 protection stays on while a region is locked.
    if (lockdown_.LD_CTRL() == 2 && config_.PE_LVL != 0 && regions_.protectionEnable != 0 &&
        (masked & 0x80000000u) == 0 && regions_.anyLocked()) {
        refuse();
        return;
    }
    // Set before bypassActive, which is derived from it. With BYPASS_IF_ST 1, writing 0x80000000
    // gives bypassDisable 0 and bypassActive 1 with protection on, while 0x80000020 turns the
    // bypass off.
    regions_.bypassDisable = (masked & 0x20) != 0 ? 1 : 0;
    regions_.bypassActive = regions_.bypassDisable != 0 ? 0 : static_cast<uint8_t>(config_.BYPASS_IF_ST & 1);
    if (config_.PE_LVL != 0)
        regions_.protectionEnable = (masked & 0x80000000u) != 0 ? 1 : 0;
    // Bypass changes the decision at every level.
    regions_.revoke();
    fault_.writePeCtrl(value);
    access_.outcome = Outcome::Taken;
}

uint32_t RegisterFile::readRegion(const ke::RegisterRow&)
{
    uint32_t value = 0;
    // The table decodes the offset itself, which is why the region rows can share this handler.
    if (!regions_.read(access_.offset, access_.secure, value))
        refuse();
    return value;
}

void RegisterFile::writeRegion(const ke::RegisterRow&, uint32_t value)
{
    outcomeOf(regions_.write(access_.offset, value, access_.secure));
}

uint32_t RegisterFile::readFault(const ke::RegisterRow&) { return fault_.read(access_.offset, access_.secure); }

void RegisterFile::writeFaultControl(const ke::RegisterRow&, uint32_t value)
{
    fault_.writeControl(value, access_.secure);
    access_.outcome = Outcome::Taken;
}

uint32_t RegisterFile::readMonitor(const ke::RegisterRow&)
{
    uint32_t value = 0;
    if (!monitor_.read(access_.offset, access_.secure, value))
        refuse();
    return value;
}

void RegisterFile::writeMonitorControl(const ke::RegisterRow&, uint32_t value)
{
    monitor_.writeControl(value);
    access_.outcome = Outcome::Taken;
}

void RegisterFile::writeErrorControl(const ke::RegisterRow&, uint32_t value)
{
    monitor_.writeErrorControl(value, access_.secure);
    access_.outcome = Outcome::Taken;
}

uint32_t RegisterFile::readCapability(const ke::RegisterRow& row)
{
    // The default stands for 0xFBC, the one remaining row with this handler. A new row pointed
    // here needs its own case, or it reads as FC_CFG3.
    switch (row.offset) {
    case 0xFA0:
        return config_.FC_CAP0();
    case 0xFB0:
        return config_.fcNumber;
    case 0xFB4:
        return config_.FC_CFG1();
    case 0xFB8:
        return config_.FC_CFG2();
    default:
        return config_.FC_CFG3();
    }
}

} // namespace FirewallComponent_ns
