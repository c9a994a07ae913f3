#include "gen/host/component_ravik_host_system_ctrl_regs.h"

#include "bus/register_write_adapters.h"
#include "framework/debug_table.h"
#include "framework/generated_component_factory.h"
#include "framework/node.h"
#include "framework/register_map.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/generated_properties.h"
#include "gen/registers/register_window.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Ravik_Host_System_CtrlRegs Regs;
using ke::RegisterMapAccess;
using ke::RegisterReset;

const char invalidWriteText[] = ": Write access error: Invalid address 0x";

// Aligned 32-bit accesses only; anything else aborts, silently.
const RegisterAccessRule accessRule = {bytes4, bytes4, 2, false, nullptr, 0, nullptr, 0};

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

template <class P>
void driveSignal(P& port, bool set)
{
    if (!port.setValue.isUnbound())
        port.setValue(set ? ke::Signal::Set : ke::Signal::Clear);
}

template <class P, class V>
void driveValue(P& port, V value)
{
    if (!port.setValue.isUnbound())
        port.setValue(value);
}

void driveRate(ClockRateControl_03& port, uint32_t multiplier, uint32_t divider)
{
    if (!port.set.isUnbound())
        port.set(multiplier, divider);
}

#define VELMORA_CORE_ROWS(n)                                                                                    \
    {0x010 + 0x10 * n, "PE" #n "_CFG", 32, RegisterMapAccess::ReadWrite, 0, ke::elementAddress<&Regs::PE_CFG, n>, \
     nullptr, ke::registerWriter<&Regs::writeCoreConfig>, true, n, RegisterReset::Kept},                           \
    {0x014 + 0x10 * n, "PE" #n "_RVBARADDR_LW", 32, RegisterMapAccess::ReadWrite, 0,                                \
     ke::elementAddress<&Regs::PE_RVBARADDR_LW, n>, nullptr, ke::registerWriter<&Regs::writeResetVectorLow>, true,  \
     n, RegisterReset::Kept},                                                                                      \
    {0x018 + 0x10 * n, "PE" #n "_RVBARADDR_UP", 32, RegisterMapAccess::ReadWrite, 0,                                \
     ke::elementAddress<&Regs::PE_RVBARADDR_UP, n>, nullptr, ke::registerWriter<&Regs::writeResetVectorHigh>,       \
     false, n, RegisterReset::Kept}
#define VELMORA_EXTSYS_ROWS(n)                                                                                   \
    {0x310 + 8 * n, "EXT_SYS" #n "_RST_CTRL", 32, RegisterMapAccess::ReadWrite, 1,                                 \
     ke::elementAddress<&Regs::EXT_SYS_RST_CTRL, n>, ke::registerReader<&Regs::readExternalSystem>,                 \
     ke::registerWriter<&Regs::writeExternalSystemControl>, true, n, RegisterReset::Kept},                          \
    {0x314 + 8 * n, "EXT_SYS" #n "_RST_ST", 32, RegisterMapAccess::ReadOnly, 0,                                     \
     ke::elementAddress<&Regs::EXT_SYS_RST_ST, n>, ke::registerReader<&Regs::readExternalSystem>, nullptr, false,   \
     n, RegisterReset::Kept}
#define VELMORA_CLOCK_ROWS(offset, name, n)                                                                      \
    {offset, name "_CTRL", 32, RegisterMapAccess::ReadWrite, 1, ke::elementAddress<&Regs::CLK_CTRL, n>, nullptr,   \
     ke::registerWriter<&Regs::writePlainClockControl>, true, n},                                                  \
    {offset + 4, name "_DIV0", 32, RegisterMapAccess::ReadWrite, 0, ke::elementAddress<&Regs::CLK_DIV0, n>, nullptr, \
     ke::registerWriter<&Regs::writePlainDivider>, true, n}
#define VELMORA_ID_ROW(offset, name, value)                                                                      \
    {offset, name, 32, RegisterMapAccess::ReadOnly, value, nullptr, nullptr,                                      \
     ke::registerWriter<&Regs::reportInvalidWrite>, false}

// In the debug view's order: per-core and per-system registers grouped by
// index, then by offset.
const ke::RegisterRow registerRows[] = {
    {0x000, "CLUS_CFG", 32, RegisterMapAccess::ReadWrite, 0, ke::memberAddress<&Regs::CLUS_CFG>, nullptr,
     ke::registerWriter<&Regs::writeClusterConfig>},
    VELMORA_CORE_ROWS(0),
    VELMORA_CORE_ROWS(1),
    VELMORA_CORE_ROWS(2),
    VELMORA_CORE_ROWS(3),
    {0x200, "HOST_RST_SYN", 32, RegisterMapAccess::ReadOnly, 0, ke::memberAddress<&Regs::HOST_RST_SYN>, nullptr,
     nullptr, false},
    {0x300, "HOST_CPU_BOOT_MSK", 32, RegisterMapAccess::ReadWrite, 1, ke::memberAddress<&Regs::HOST_CPU_BOOT_MSK>,
     nullptr, ke::registerWriter<&Regs::writeBootMask>},
    {0x304, "HOST_CPU_CLUS_PWR_REQ", 32, RegisterMapAccess::ReadWrite, 0,
     ke::memberAddress<&Regs::HOST_CPU_CLUS_PWR_REQ>, nullptr, ke::registerWriter<&Regs::writeClusterPowerRequest>},
    {0x308, "HOST_CPU_WAKEUP", 32, RegisterMapAccess::ReadWrite, 0, ke::memberAddress<&Regs::HOST_CPU_WAKEUP>,
     nullptr, ke::registerWriter<&Regs::writeWakeup>},
    VELMORA_EXTSYS_ROWS(0),
    VELMORA_EXTSYS_ROWS(1),
    VELMORA_EXTSYS_ROWS(2),
    VELMORA_EXTSYS_ROWS(3),
    {0x400, "BSYS_PWR_REQ", 32, RegisterMapAccess::ReadWrite, 0, ke::memberAddress<&Regs::BSYS_PWR_REQ>, nullptr,
     ke::registerWriter<&Regs::writeBasePowerRequest>},
    {0x404, "BSYS_PWR_ST", 32, RegisterMapAccess::ReadOnly, 0, ke::memberAddress<&Regs::BSYS_PWR_ST>, nullptr,
     ke::registerWriter<&Regs::reportInvalidWrite>, false},
    {0x500, "HOST_SYS_LCTRL_ST", 32, RegisterMapAccess::ReadOnly, 0, ke::memberAddress<&Regs::HOST_SYS_LCTRL_ST>,
     nullptr, nullptr, false},
    {0x504, "HOST_SYS_LCTRL_SET", 32, RegisterMapAccess::WriteOnly, 0, nullptr, nullptr,
     ke::registerWriter<&Regs::writeLockSet>},
    {0x508, "HOST_SYS_LCTRL_CLR", 32, RegisterMapAccess::WriteOnly, 0, nullptr, nullptr,
     ke::registerWriter<&Regs::writeLockClear>},
    {0x800, "HOSTCPUCLK_CTRL", 32, RegisterMapAccess::ReadWrite, 1, ke::memberAddress<&Regs::HOSTCPUCLK_CTRL>,
     nullptr, ke::registerWriter<&Regs::writeCpuClockSelect>},
    {0x804, "HOSTCPUCLK_DIV0", 32, RegisterMapAccess::ReadWrite, 0, ke::elementAddress<&Regs::HOSTCPUCLK_DIV, 0>,
     nullptr, ke::registerWriter<&Regs::writeCpuClockDivider>},
    {0x808, "HOSTCPUCLK_DIV1", 32, RegisterMapAccess::ReadWrite, 0, ke::elementAddress<&Regs::HOSTCPUCLK_DIV, 1>,
     nullptr, ke::registerWriter<&Regs::writeCpuClockDivider>},
    VELMORA_CLOCK_ROWS(0x810, "ZICCLK", 0),
    VELMORA_CLOCK_ROWS(0x820, "ACLK", 1),
    VELMORA_CLOCK_ROWS(0x830, "CTRLCLK", 2),
    VELMORA_CLOCK_ROWS(0x840, "DBGCLK", 3),
    {0x850, "HOSTUARTCLK_CTRL", 32, RegisterMapAccess::ReadWrite, 1, ke::memberAddress<&Regs::HOSTUARTCLK_CTRL>,
     nullptr, ke::registerWriter<&Regs::writeUartClockSelect>},
    {0x854, "HOSTUARTCLK_DIV0", 32, RegisterMapAccess::ReadWrite, 0, ke::elementAddress<&Regs::CLK_DIV0, 4>, nullptr,
     ke::registerWriter<&Regs::writePlainDivider>, true, 4},
    {0x860, "REFCLK_CTRL", 32, RegisterMapAccess::ReadWrite, 0x101, ke::memberAddress<&Regs::REFCLK_CTRL>, nullptr,
     ke::registerWriter<&Regs::writeReferenceClock>},
    {0xA00, "CLKFORCE_ST", 32, RegisterMapAccess::ReadOnly, 0, ke::memberAddress<&Regs::CLKFORCE_ST>, nullptr,
     nullptr, false},
    {0xA04, "CLKFORCE_SET", 32, RegisterMapAccess::WriteOnly, 0, nullptr, nullptr,
     ke::registerWriter<&Regs::writeClockForceSet>},
    {0xA08, "CLKFORCE_CLR", 32, RegisterMapAccess::WriteOnly, 0, nullptr, nullptr,
     ke::registerWriter<&Regs::writeClockForceClear>},
    {0xA10, "PLL_ST", 32, RegisterMapAccess::ReadOnly, 0, nullptr, nullptr, nullptr, false},
    {0xB00, "HOST_QELT_INT_ST", 32, RegisterMapAccess::ReadOnly, 0, ke::memberAddress<&Regs::HOST_QELT_INT_ST>,
     nullptr, nullptr, false},
    VELMORA_ID_ROW(0xFD0, "PID4", 0x04),
    VELMORA_ID_ROW(0xFD4, "PID5", 0x00),
    VELMORA_ID_ROW(0xFD8, "PID6", 0x00),
    VELMORA_ID_ROW(0xFDC, "PID7", 0x00),
    VELMORA_ID_ROW(0xFE0, "PID0", 0x78),
    VELMORA_ID_ROW(0xFE4, "PID1", 0xB0),
    VELMORA_ID_ROW(0xFE8, "PID2", 0x0B),
    VELMORA_ID_ROW(0xFEC, "PID3", 0x00),
    VELMORA_ID_ROW(0xFF0, "CID0", 0x0D),
    VELMORA_ID_ROW(0xFF4, "CID1", 0xF0),
    VELMORA_ID_ROW(0xFF8, "CID2", 0x05),
    VELMORA_ID_ROW(0xFFC, "CID3", 0xB1),
};
#undef VELMORA_CORE_ROWS
#undef VELMORA_EXTSYS_ROWS
#undef VELMORA_CLOCK_ROWS
#undef VELMORA_ID_ROW

const ke::DebugParameterRow parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&Regs::diagnostics>(), "Diagnostics", 0, "0", 0, 4, false, false},
    {0x10000060, "HOST_CPU_TYPE", ke::parameterMember<&Regs::HOST_CPU_TYPE>(),
     "Type of Host CPU: 0 - PG2, 1 - PH1, 2 - PJ4, 3 - PL6.", 1, "1", 0, 3, false, false},
    {0x10000061, "num_cores", ke::parameterMember<&Regs::num_cores>(), "Number of cores in cluster", 4, "4", 1, 4,
     false, false},
    {0x10000062, "num_extsys", ke::parameterMember<&Regs::num_extsys>(), "Number of External Systems", 0, "0", 0, 4,
     false, false},
    {0x1000003e, "EXT_SYS0_CPUWAIT_WEN", ke::parameterMember<&Regs::EXT_SYS0_CPUWAIT_WEN>(),
     "EXT_SYS0_RST_CTRL CPU WAIT field write enable", 1, "true", 0, 0, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable debugTable = {"Ravik_Host_System_CtrlRegs", nullptr, parameterRows, nullptr, &Regs::registerMap};

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"Ravik_Host_System_CtrlRegs", "Peripheral", "Ravik Host Base System Control Registers", "",
                             "unreleased", nullptr});
    return table;
}

const eslapi::TUVOTargetInfo_t& targetInfo()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Ravik_Host_System_CtrlRegs", "", "unreleased",
                                               "Ravik Host Base System Control Registers", "Peripheral", 5, 0, 0,
                                               nullptr, 0, nullptr, 0);
    return info;
}

} // namespace

const ke::RegisterMap Component__Ravik_Host_System_CtrlRegs::registerMap(registerRows);

Component__Ravik_Host_System_CtrlRegs::Component__Ravik_Host_System_CtrlRegs(const char* name,
                                                                             ke::SimulationContext* context,
                                                                             const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable)
{
    setDebugAdaptorSettings(Component__Ravik_Host_System_CtrlRegs_TUVO);
    takeParameterDescriptions(&Ravik_Host_System_CtrlRegs_GetFactory);
    createChildren(registerWindowChildren);
    ports_.device.read.bind<&Regs::read>(this);
    ports_.device.write.bind<&Regs::write>(this);
    ports_.device.debugRead.bind<&Regs::read>(this);
    ports_.device.debugWrite.bind<&Regs::write>(this);
    for (int i = 0; i < 5; ++i)
        ports_.host_qelt_intr_input[i].setValue.bindWithIndex<&Regs::host_qelt_intr_input>(i, this);
    ports_.sysresetreq.setValue.bind<&Regs::sysresetreq>(this);
    ports_.poreset.setValue.bind<&Regs::poreset>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internalPorts_.data());
    setAddressMapPort(addressable_);
    wirePorts(registerWindowWiring);
    applyParameterValues();
}

Component__Ravik_Host_System_CtrlRegs::~Component__Ravik_Host_System_CtrlRegs() = default;

// ---- bus and register access ----

pv::Tx_Result Component__Ravik_Host_System_CtrlRegs::read(pv::ReadTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitRead(accessRule, tx, *this, diagnostics, refusal))
        return refusal;
    return returnReadData(tx, registerRead(static_cast<uint32_t>(tx.address)));
}

pv::Tx_Result Component__Ravik_Host_System_CtrlRegs::write(pv::WriteTransaction tx)
{
    return pv::writeRegisterWord(tx, *this);
}

uint32_t Component__Ravik_Host_System_CtrlRegs::registerRead(uint32_t offset)
{
    uint32_t value = 0;
    if (!registerMap.read(*this, offset, value))
        sendRegisterMessage(*this, ": Read access error: Invalid address 0x", offset);
    return value;
}

void Component__Ravik_Host_System_CtrlRegs::registerWrite(uint32_t offset, uint32_t value)
{
    if (diagnostics == 4)
        message(ke::getRelativeHierarchicalName(*this) + ": write of 0x" + hex(value) + " to 0x" + hex(offset) + "\n",
                Info);
    if (!registerMap.write(*this, offset, value))
        sendRegisterMessage(*this, invalidWriteText, offset);
}

void Component__Ravik_Host_System_CtrlRegs::reportInvalidWrite(const ke::RegisterRow& row, uint32_t)
{
    sendRegisterMessage(*this, invalidWriteText, row.offset);
}

uint32_t Component__Ravik_Host_System_CtrlRegs::readExternalSystem(const ke::RegisterRow& row)
{
    return row.index < num_extsys ? *ke::RegisterMap::storage(*this, row) : 0;
}

// ---- cluster and cores ----

void Component__Ravik_Host_System_CtrlRegs::writeClusterConfig(const ke::RegisterRow&, uint32_t value)
{
    if ((HOST_SYS_LCTRL_ST & hostLock) != 0) {
        message("HOST_LOCK is set, cannot write to CLUS_CFG register\n", Info);
        return;
    }
    if (HOST_CPU_TYPE == 0) {
        message("CLUS_CFG not implemented for all HOST_CPU_TYPE\n", Info);
        return;
    }
    CLUS_CFG = value & 1u;
    driveSignal(ports_.cryptodisable, CLUS_CFG != 0);
}

void Component__Ravik_Host_System_CtrlRegs::writeCoreConfig(const ke::RegisterRow& row, uint32_t value)
{
    const uint32_t n = row.index;
    if ((HOST_SYS_LCTRL_ST & hostLock) != 0) {
        message("HOST_LOCK is set, cannot write to PE_CFG" + std::to_string(n) + "registers\n", Info);
        return;
    }
    PE_CFG[n] = value & 0xFu;
    if (HOST_CPU_TYPE >= 2)
        driveSignal(ports_.aa64naa32[n], (value & 8u) != 0);
    driveSignal(ports_.vinithi[n], (value & 4u) != 0);
    driveSignal(ports_.cfgte[n], (value & 2u) != 0);
    driveSignal(ports_.cfgend[n], (value & 1u) != 0);
}

void Component__Ravik_Host_System_CtrlRegs::writeResetVectorLow(const ke::RegisterRow& row, uint32_t value)
{
    resetVectorWrite(row.index, value, PE_RVBARADDR_UP[row.index]);
}

void Component__Ravik_Host_System_CtrlRegs::writeResetVectorHigh(const ke::RegisterRow& row, uint32_t value)
{
    resetVectorWrite(row.index, PE_RVBARADDR_LW[row.index], value);
}

void Component__Ravik_Host_System_CtrlRegs::resetVectorWrite(uint32_t n, uint32_t low, uint32_t high)
{
    PE_RVBARADDR_LW[n] = low & ~3u;
    PE_RVBARADDR_UP[n] = high & 0xFFFu;
    if (HOST_CPU_TYPE >= 2)
        driveValue(ports_.rvbaraddr[n], (uint64_t(PE_RVBARADDR_UP[n]) << 32) + PE_RVBARADDR_LW[n]);
    else
        message("PE_RVBAR_LW not implemented for HOST_CPU_TYPE=" + std::to_string(HOST_CPU_TYPE) + "\n", Info);
}

void Component__Ravik_Host_System_CtrlRegs::writeBootMask(const ke::RegisterRow&, uint32_t value)
{
    if ((HOST_SYS_LCTRL_ST & hostLock) == 0)
        HOST_CPU_BOOT_MSK |= value & 0xFu;
}

void Component__Ravik_Host_System_CtrlRegs::writeClusterPowerRequest(const ke::RegisterRow&, uint32_t value)
{
    HOST_CPU_CLUS_PWR_REQ |= value & 3u;
}

void Component__Ravik_Host_System_CtrlRegs::writeWakeup(const ke::RegisterRow&, uint32_t value)
{
    const uint32_t newlySet = value & ~HOST_CPU_WAKEUP & 0xFu;
    HOST_CPU_WAKEUP |= value & 0xFu;
    if (newlySet == 0)
        return;
    uint32_t core = 3;
    while ((newlySet & (1u << core)) == 0)
        --core;
    if (diagnostics > 3)
        std::cout << ke::getRelativeHierarchicalName(*this) << "Turning on CPU-" << core << "..." << std::endl;
    // Only the highest newly set core is released per write.
    driveSignal(ports_.cpu_wakeup[core], false);
}

// ---- power requests ----

void Component__Ravik_Host_System_CtrlRegs::writeBasePowerRequest(const ke::RegisterRow&, uint32_t value)
{
    BSYS_PWR_REQ |= value & 0x3Fu;
    BSYS_PWR_ST |= BSYS_PWR_REQ & 0x3Cu;
}

// ---- locks ----

void Component__Ravik_Host_System_CtrlRegs::writeLockSet(const ke::RegisterRow&, uint32_t value)
{
    HOST_SYS_LCTRL_ST |= value & lockSetMask;
    applyLocks(HOST_SYS_LCTRL_ST);
}

void Component__Ravik_Host_System_CtrlRegs::writeLockClear(const ke::RegisterRow&, uint32_t value)
{
    if ((HOST_SYS_LCTRL_ST & lockOfTheLocks) != 0)
        return;
    HOST_SYS_LCTRL_ST = (HOST_SYS_LCTRL_ST & ~value) & 0xFFu;
    applyLocks(HOST_SYS_LCTRL_ST);
}

void Component__Ravik_Host_System_CtrlRegs::applyLocks(uint32_t value)
{
    driveSignal(ports_.cfgsdisable, (value & lockCfgsDisable) != 0);
    // The secure disables keep their state unless one of them is set.
    if ((value & lockCp15Disables) != 0)
        for (uint32_t n = 0; n < 4; ++n)
            driveSignal(ports_.cp15sdisable[n], (value & (1u << (2 + n))) != 0);
    driveSignal(ports_.interruptrouterlock, (value & lockInterruptRouter) != 0);
    driveSignal(ports_.firewall_lock, (value & lockFirewall) != 0);
}

// ---- clocks ----

void Component__Ravik_Host_System_CtrlRegs::writeCpuClockSelect(const ke::RegisterRow&, uint32_t value)
{
    const uint32_t select = value & 7u;
    if (select == 0) {
        driveSignal(ports_.hostcpu_clken, false);
    } else {
        driveSignal(ports_.hostcpu_clken, true);
        driveValue(ports_.hostcpu_clksel, select >> 1);
    }
    HOSTCPUCLK_CTRL = select + select * 0x100u;
    if (diagnostics != 0)
        message(ke::getRelativeHierarchicalName(*this) + ": HOSTCPUCLK_CTRL set to 0x" + hex(value) +
                    " (new clkselect: " + std::to_string(select) + ")" +
                    (select == 0 ? std::string("Gated") : "clksel: " + std::to_string(select)) + ")\n",
                Info);
}

void Component__Ravik_Host_System_CtrlRegs::dividerMessage(const ke::RegisterRow& row, uint32_t value,
                                                            uint32_t divider)
{
    if (diagnostics != 0)
        message(ke::getRelativeHierarchicalName(*this) + ": " + row.name + " set to 0x" + hex(value) +
                    " ( divider: " + std::to_string(divider) + ")\n",
                Info);
}

void Component__Ravik_Host_System_CtrlRegs::writeCpuClockDivider(const ke::RegisterRow& row, uint32_t value)
{
    const uint32_t d = value & 0x1Fu;
    *ke::RegisterMap::storage(*this, row) = d + d * 0x10000u;
    // The divider of the current source, whichever register was written.
    const uint32_t source = (HOSTCPUCLK_CTRL >> 8) & 0xFFu;
    if (source == 2)
        driveRate(ports_.hostcpu_clkdiv0, 1, d + 1);
    else if (source == 4)
        driveRate(ports_.hostcpu_clkdiv1, 1, d + 1);
    dividerMessage(row, value, d + 1);
}

void Component__Ravik_Host_System_CtrlRegs::writePlainClockControl(const ke::RegisterRow& row, uint32_t value)
{
    const uint32_t select = value & 0xFFu;
    const uint32_t delay = value >> 24;
    *ke::RegisterMap::storage(*this, row) = delay * 0x1000000u + select * 0x100u + select;
    if (diagnostics == 0)
        return;
    const std::string first = ke::getRelativeHierarchicalName(*this) + ": " + row.name + " set to 0x" + hex(value) +
                              " (new clkselect: " + std::to_string(select) + ")";
    message(first + "\n", Info);
    message(first + (select == 0 ? std::string("Gated") : "clkselect: " + std::to_string(select)) +
                "delay: " + std::to_string(delay) + ")\n",
            Info);
}

void Component__Ravik_Host_System_CtrlRegs::writePlainDivider(const ke::RegisterRow& row, uint32_t value)
{
    const uint32_t d = value & 0x1Fu;
    *ke::RegisterMap::storage(*this, row) = d + d * 0x10000u;
    dividerMessage(row, value, d + 1);
}

void Component__Ravik_Host_System_CtrlRegs::writeUartClockSelect(const ke::RegisterRow&, uint32_t value)
{
    const uint32_t select = value & 0xFFu;
    if (select == 0) {
        driveSignal(ports_.uart_clken, false);
    } else {
        // Ungated again, as the CPU clock's select does: otherwise one zero
        // select would leave the UART clock halted for good.
        driveSignal(ports_.uart_clken, true);
        driveValue(ports_.uart_clksel, select >> 1);
    }
    HOSTUARTCLK_CTRL = select + select * 0x100u;
}

void Component__Ravik_Host_System_CtrlRegs::writeReferenceClock(const ke::RegisterRow&, uint32_t value)
{
    REFCLK_CTRL |= value & 0xFF000000u;
}

void Component__Ravik_Host_System_CtrlRegs::writeClockForceSet(const ke::RegisterRow&, uint32_t value)
{
    CLKFORCE_ST |= value & clockForceMask;
}

void Component__Ravik_Host_System_CtrlRegs::writeClockForceClear(const ke::RegisterRow&, uint32_t value)
{
    CLKFORCE_ST &= ~(value & clockForceMask);
}

// ---- external systems ----

void Component__Ravik_Host_System_CtrlRegs::writeExternalSystemControl(const ke::RegisterRow& row, uint32_t value)
{
    if (row.index < num_extsys)
        es_reset_handler(row.index, value);
}

void Component__Ravik_Host_System_CtrlRegs::es_reset_handler(uint32_t n, uint32_t value)
{
    if (diagnostics > 3) {
        printBehaviourLine(*this, "es_reset_handler() enter");
        std::cout << ke::getRelativeHierarchicalName(*this) << "EXT_SYS" << n << "_RST_CTRL set to 0x" << hex(value)
                  << std::endl;
    }
    // Software may clear the CPU-wait bit (with the write enable), never set it.
    const uint32_t keep = (EXT_SYS_RST_CTRL[n] & externalCpuWait) != 0 && EXT_SYS0_CPUWAIT_WEN ? 3u : 2u;
    EXT_SYS_RST_CTRL[n] = value & keep;
    uint32_t status = 0;
    if ((value & externalResetRequest) != 0) {
        if (ports_.extsys_reset_req[n].setValue.isUnbound()) {
            status = externalResetUnbound;
        } else {
            driveSignal(ports_.extsys_reset_req[n], true);
            if (EXT_SYS0_CPUWAIT_WEN)
                driveSignal(ports_.extsys_cpuwait[n], true);
            EXT_SYS_RST_CTRL[n] = externalCpuWait;
            EXT_SYS_RST_ST[n] = externalResetIssued;
            return;
        }
    } else {
        driveSignal(ports_.extsys_reset_req[n], false);
    }
    EXT_SYS_RST_ST[n] = status;
    if (EXT_SYS0_CPUWAIT_WEN && (value & externalCpuWait) == 0)
        driveSignal(ports_.extsys_cpuwait[n], false);
    if (diagnostics > 3)
        printBehaviourLine(*this, "es_reset_handler() leave");
}

void Component__Ravik_Host_System_CtrlRegs::es_reset(uint32_t n)
{
    if (diagnostics > 3)
        printBehaviourLine(*this, "es_reset() enter");
    driveSignal(ports_.extsys_cpuwait[n], true);
    EXT_SYS_RST_CTRL[n] = externalCpuWait;
    es_reset_handler(n, externalCpuWait);
    if (diagnostics > 3)
        printBehaviourLine(*this, "es_reset() leave");
}

// ---- inputs ----

void Component__Ravik_Host_System_CtrlRegs::resetInput(ke::Signal::State state, uint32_t syndromeBit)
{
    // One level for both inputs: a Set while the other's Set holds is no change.
    if (static_cast<uint32_t>(state) == resetInputState)
        return;
    resetInputState = static_cast<uint32_t>(state);
    if (state == ke::Signal::Set) {
        reset(0);
        HOST_RST_SYN |= syndromeBit;
    }
}

void Component__Ravik_Host_System_CtrlRegs::poreset(ke::Signal::State state)
{
    if (diagnostics > 3)
        printBehaviourLine(*this, std::string("poreset(") + signalStateName(state) + ") enter");
    resetInput(state, syndromePowerOn);
}

void Component__Ravik_Host_System_CtrlRegs::sysresetreq(ke::Signal::State state)
{
    if (diagnostics > 3)
        printBehaviourLine(*this, std::string("sysresetreq(") + signalStateName(state) + ") enter");
    resetInput(state, syndromeSystemReset);
    if (diagnostics > 3)
        printBehaviourLine(*this, "sysresetreq() leave");
}

void Component__Ravik_Host_System_CtrlRegs::host_qelt_intr_input(int index, ke::Signal::State state)
{
    if (diagnostics > 3)
        printBehaviourLine(*this, "host_qelt_intr_input[" + std::to_string(index) + "](" + signalStateName(state) +
                                      ") enter");
    const uint32_t bit = 1u << (index + 3);
    if (state == ke::Signal::Set)
        HOST_QELT_INT_ST |= bit;
    else
        HOST_QELT_INT_ST &= ~bit;
}

// ---- phases ----

void Component__Ravik_Host_System_CtrlRegs::onInit()
{
    resetInputState = ke::Signal::Clear;
    initChildren();
}

// Every register but the per-core and per-system ones; reset(level) then
// gives those below num_cores and num_extsys their values.
void Component__Ravik_Host_System_CtrlRegs::resetResources() { registerMap.reset(*this); }

void Component__Ravik_Host_System_CtrlRegs::onReset(int level) { reset(level); }

void Component__Ravik_Host_System_CtrlRegs::reset(int level)
{
    resetChildren(level);
    HOST_CPU_BOOT_MSK = 1;
    HOST_CPU_CLUS_PWR_REQ = 0;
    CLUS_CFG = 0;
    HOST_CPU_WAKEUP = 0;
    HOSTCPUCLK_CTRL = 1;
    for (uint32_t& control : CLK_CTRL)
        control = 1;
    HOSTUARTCLK_CTRL = 1;
    HOST_SYS_LCTRL_ST = 0;
    REFCLK_CTRL = 0x101;
    for (uint32_t n = 0; n < num_cores && n < 4; ++n) {
        PE_CFG[n] = 0;
        PE_RVBARADDR_LW[n] = 0;
        PE_RVBARADDR_UP[n] = 0;
        resetVectorWrite(n, 0, 0);
        driveSignal(ports_.vinithi[n], false);
        driveSignal(ports_.cfgte[n], false);
        driveSignal(ports_.cfgend[n], false);
        if (HOST_CPU_TYPE >= 2)
            driveSignal(ports_.aa64naa32[n], false);
        driveSignal(ports_.cp15sdisable[n], false);
    }
    driveSignal(ports_.cryptodisable, false);
    driveSignal(ports_.cfgsdisable, false);
    driveSignal(ports_.interruptrouterlock, false);
    driveSignal(ports_.firewall_lock, false);
    CLKFORCE_ST = 0;
    for (uint32_t n = num_extsys < 4 ? num_extsys : 4; n-- > 0;)
        es_reset(n);
}

ke::ComponentFactory* Ravik_Host_System_CtrlRegs_GetFactory()
{
    return new (std::nothrow)
        ke::GeneratedComponentFactory<Component__Ravik_Host_System_CtrlRegs>(targetInfo(), debugTable,
                                                                             registerWindowChildren);
}

} // namespace IoT_Velmora_NMS
