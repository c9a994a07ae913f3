#include "gen/enclave/component_ravik_se_chassis_ctrl_regs.h"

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

typedef Component__Ravik_SE_Chassis_CtrlRegs Regs;
using ke::RegisterMapAccess;

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

template <class P>
void driveSignal(P& port, ke::Signal::State state)
{
    if (!port.setValue.isUnbound())
        port.setValue(state);
}

// Every stored register takes 0 at the control reset; the block's reset
// then gives the values of its own sequence.
#define VELMORA_WORD(offset, name, member, access, write, debuggable)                                          \
    {offset, name, 32, RegisterMapAccess::access, 0, ke::memberAddress<&Regs::member>, nullptr, write, debuggable}
#define VELMORA_ELEMENT(offset, name, member, n, access, write, debuggable)                                    \
    {offset, name, 32, RegisterMapAccess::access, 0, ke::elementAddress<&Regs::member, n>, nullptr, write,      \
     debuggable, n}
#define VELMORA_ID_ROW(offset, name, value)                                                                   \
    {offset, name, 32, RegisterMapAccess::ReadOnly, value, nullptr, nullptr,                                   \
     ke::registerWriter<&Regs::reportInvalidWrite>, false}

const ke::RegisterWriteHandler invalid = ke::registerWriter<&Regs::reportInvalidWrite>;
const ke::RegisterWriteHandler mask = ke::registerWriter<&Regs::writeInterruptMask>;

// The map in the debug view's order; read-only rows without a handler take
// writes silently.
const ke::RegisterRow registerRows[] = {
    VELMORA_WORD(0x000, "HOST_SYS_RST_CTRL", HOST_SYS_RST_CTRL, ReadWrite,
                 ke::registerWriter<&Regs::writeHostResetControl>, true),
    VELMORA_WORD(0x004, "HOST_SYS_RST_ST", HOST_SYS_RST_ST, ReadOnly, invalid, false),
    VELMORA_WORD(0x008, "SOC_RST_CTRL", SOC_RST_CTRL, ReadWrite, ke::registerWriter<&Regs::writeSocResetControl>,
                 true),
    VELMORA_WORD(0x00C, "SOC_RST_SYN", SOC_RST_SYN, ReadOnly, nullptr, false),
    VELMORA_ELEMENT(0x010, "SEC_ENC_INT_COL_ST0", INT_COL_ST, 0, ReadOnly, nullptr, true),
    VELMORA_ELEMENT(0x014, "SEC_ENC_INT_COL_ST1", INT_COL_ST, 1, ReadOnly, nullptr, true),
    VELMORA_ELEMENT(0x018, "SEC_ENC_INT_COL_ST2", INT_COL_ST, 2, ReadOnly, invalid, false),
    VELMORA_ELEMENT(0x01C, "SEC_ENC_INT_COL_ST3", INT_COL_ST, 3, ReadOnly, invalid, false),
    VELMORA_ELEMENT(0x020, "SEC_ENC_INT_COL_MSK0", INT_COL_MSK, 0, ReadWrite, mask, true),
    VELMORA_ELEMENT(0x024, "SEC_ENC_INT_COL_MSK1", INT_COL_MSK, 1, ReadWrite, mask, true),
    VELMORA_ELEMENT(0x028, "SEC_ENC_INT_COL_MSK2", INT_COL_MSK, 2, ReadWrite, mask, true),
    VELMORA_ELEMENT(0x02C, "SEC_ENC_INT_COL_MSK3", INT_COL_MSK, 3, ReadOnly, nullptr, true),
    VELMORA_WORD(0x400, "BSYS_PWR_REQ", BSYS_PWR_REQ, ReadWrite, ke::registerWriter<&Regs::writePowerRequest>, true),
    VELMORA_WORD(0x404, "BSYS_PWR_ST", BSYS_PWR_ST, ReadOnly, invalid, false),
    VELMORA_WORD(0x800, "SECENCCLK_CTRL", SECENCCLK_CTRL, ReadWrite, ke::registerWriter<&Regs::writeClockControl>,
                 true),
    VELMORA_WORD(0x804, "SECENCCLK_DIV", SECENCCLK_DIV, ReadWrite, ke::registerWriter<&Regs::writeClockDivider>,
                 true),
    VELMORA_WORD(0xA00, "CLKFORCE_ST", CLKFORCE_ST, ReadOnly, nullptr, false),
    VELMORA_WORD(0xA04, "CLKFORCE_SET", CLKFORCE_SET, WriteOnly, ke::registerWriter<&Regs::writeClockForceSet>,
                 true),
    VELMORA_WORD(0xA08, "CLKFORCE_CLR", CLKFORCE_CLR, WriteOnly, ke::registerWriter<&Regs::writeClockForceClear>,
                 true),
    VELMORA_WORD(0xA10, "SEC_ENC_PLL_ST", SEC_ENC_PLL_ST, ReadOnly, invalid, false),
    VELMORA_ID_ROW(0xFD0, "PID4", 0x04),
    VELMORA_ID_ROW(0xFD4, "PID5", 0x00),
    VELMORA_ID_ROW(0xFD8, "PID6", 0x00),
    VELMORA_ID_ROW(0xFDC, "PID7", 0x00),
    VELMORA_ID_ROW(0xFE0, "PID0", 0x77),
    VELMORA_ID_ROW(0xFE4, "PID1", 0xB0),
    VELMORA_ID_ROW(0xFE8, "PID2", 0x0B),
    VELMORA_ID_ROW(0xFEC, "PID3", 0x00),
    VELMORA_ID_ROW(0xFF0, "CID0", 0x0D),
    VELMORA_ID_ROW(0xFF4, "CID1", 0xF0),
    VELMORA_ID_ROW(0xFF8, "CID2", 0x05),
    VELMORA_ID_ROW(0xFFC, "CID3", 0xB1),
};
#undef VELMORA_WORD
#undef VELMORA_ELEMENT
#undef VELMORA_ID_ROW

const ke::DebugParameterRow parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&Regs::diagnostics>(), "Diagnostics", 0, "0", 0, 4, false, false},
    {0x100000A9, "HOST_CPUWAIT_WEN", ke::parameterMember<&Regs::HOST_CPUWAIT_WEN>(),
     "HOST_SYS_RST_CTRL CPU WAIT field write enable", 1, "true", ke::fullRangeMinimum, ke::fullRangeMaximum, false,
     false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable debugTable = {"Ravik_SE_Chassis_CtrlRegs", nullptr, parameterRows, ": ", &Regs::registerMap};

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"Ravik_SE_Chassis_CtrlRegs", "Peripheral",
                             "Ravik Secure Enclave Chassis Control Registers", "", "unreleased", nullptr});
    return table;
}

const eslapi::TUVOTargetInfo_t& targetInfo()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Ravik_SE_Chassis_CtrlRegs", "", "unreleased",
                                               "Ravik Secure Enclave Chassis Control Registers", "Peripheral", 2, 0,
                                               0, nullptr, 0, nullptr, 0);
    return info;
}

} // namespace

const ke::RegisterMap Component__Ravik_SE_Chassis_CtrlRegs::registerMap(registerRows);

Component__Ravik_SE_Chassis_CtrlRegs::Component__Ravik_SE_Chassis_CtrlRegs(const char* name,
                                                                           ke::SimulationContext* context,
                                                                           const ke::Params& params)
    : RavikSeCtrlRegisterBlock(name, context, params, properties().data(), &debugTable, registerMap)
{
    setDebugAdaptorSettings(Component__Ravik_SE_Chassis_CtrlRegs_TUVO);
    takeParameterDescriptions(&Ravik_SE_Chassis_CtrlRegs_GetFactory);
    createChildren(registerWindowChildren);
    attachDevice(ports_.device);
    ports_.reset_in.setValue.bind<&Regs::reset_in>(this);
    ports_.soc_watchdog_reset.setValue.bind<&Regs::soc_watchdog_reset>(this);
    for (int i = 0; i < 128; ++i)
        ports_.secenc_chs_intisr_input[i].setValue.bindWithIndex<&Regs::secenc_chs_intisr_input>(i, this);
    publishPorts(externalPorts(ports_).data());
    resetResources();
    setInternalPorts(internalPorts_.data());
    setAddressMapPort(addressable_);
    wirePorts(registerWindowWiring);
    applyParameterValues();
}

Component__Ravik_SE_Chassis_CtrlRegs::~Component__Ravik_SE_Chassis_CtrlRegs() = default;

// ---- host reset and CPU wait ----

void Component__Ravik_SE_Chassis_CtrlRegs::writeHostResetControl(const ke::RegisterRow&, uint32_t value)
{
    host_reset_handler(value);
}

void Component__Ravik_SE_Chassis_CtrlRegs::host_reset_handler(uint32_t value)
{
    if (diagnostics > 3)
        printBehaviourLine(*this, "host_reset_handler() enter");
    std::cout << ke::getRelativeHierarchicalName(*this) << "HOST_SYS_RST_CTRL set to 0x" << hex(value) << std::endl;
    // Software may clear the CPU-wait bit (with the write enable), never set it.
    const uint32_t keep = (HOST_SYS_RST_CTRL & hostCpuWait) != 0 && HOST_CPUWAIT_WEN ? 3u : 2u;
    HOST_SYS_RST_CTRL = value & keep;
    if ((value & hostResetRequest) != 0) {
        if (ports_.host_reset_req.setValue.isUnbound()) {
            HOST_SYS_RST_ST = hostResetUnbound;
        } else {
            ports_.host_reset_req.setValue(ke::Signal::Set);
            HOST_SYS_RST_ST = hostResetIssued;
        }
    } else {
        driveSignal(ports_.host_reset_req, ke::Signal::Clear);
        HOST_SYS_RST_ST = 0;
    }
    if (HOST_CPUWAIT_WEN && (value & hostCpuWait) == 0)
        driveSignal(ports_.host_cpuwait, ke::Signal::Clear);
    if (diagnostics > 3)
        printBehaviourLine(*this, "host_reset_handler() leave");
}

void Component__Ravik_SE_Chassis_CtrlRegs::host_reset()
{
    if (diagnostics > 3)
        printBehaviourLine(*this, "host_reset() enter");
    driveSignal(ports_.host_cpuwait, ke::Signal::Set);
    HOST_SYS_RST_CTRL = hostCpuWait;
    host_reset_handler(hostCpuWait);
    if (diagnostics > 3)
        printBehaviourLine(*this, "host_reset() leave");
}

// ---- SoC reset ----

void Component__Ravik_SE_Chassis_CtrlRegs::requestSocReset(uint32_t syndromeBit)
{
    socResetLevel = 0;
    // In the system the output comes back as a reset of this block, whose
    // control reset clears the syndrome: the cause is recorded after the
    // output has done its work, so that it survives the reset it caused.
    driveSignal(ports_.soc_reset_out, ke::Signal::Set);
    SOC_RST_SYN |= syndromeBit;
}

void Component__Ravik_SE_Chassis_CtrlRegs::writeSocResetControl(const ke::RegisterRow&, uint32_t value)
{
    SOC_RST_CTRL = value & socResetRequest;
    if ((value & socResetRequest) != 0 && socResetLevel != 0)
        requestSocReset(syndromeSocRequest);
}

void Component__Ravik_SE_Chassis_CtrlRegs::soc_watchdog_reset(ke::Signal::State state)
{
    if (static_cast<uint32_t>(state) == socResetLevel)
        return;
    socResetLevel = static_cast<uint32_t>(state);
    if (state == ke::Signal::Set)
        requestSocReset(syndromeSocWatchdog);
}

// ---- interrupts ----

void Component__Ravik_SE_Chassis_CtrlRegs::secenc_chs_intisr_input(int index, ke::Signal::State state)
{
    if (diagnostics > 3)
        printBehaviourLine(*this, "secenc_chs_intisr_input[" + std::to_string(index) + "](" +
                                      signalStateName(state) + ") enter");
    Signal_03& output = ports_.secenc_chs_intisr_out[index];
    if (index >= groupedInputs) {
        output.setValue(state);
        return;
    }
    const uint32_t bit = 1u << (index % 32);
    uint32_t& status = INT_COL_ST[index / 32];
    if (state == ke::Signal::Set) {
        status |= bit;
        output.setValue((INT_COL_MSK[index / 32] & bit) != 0 ? ke::Signal::Clear : ke::Signal::Set);
    } else {
        status &= ~bit;
        output.setValue(ke::Signal::Clear);
    }
}

void Component__Ravik_SE_Chassis_CtrlRegs::writeInterruptMask(const ke::RegisterRow& row, uint32_t value)
{
    const uint32_t group = row.index;
    INT_COL_MSK[group] = value;
    for (uint32_t k = 0; k < 32; ++k) {
        Signal_03& output = ports_.secenc_chs_intisr_out[32 * group + k];
        if (output.setValue.isUnbound())
            continue;
        if ((value & (1u << k)) != 0)
            output.setValue(ke::Signal::Clear);
        else if ((INT_COL_ST[group] & (1u << k)) != 0)
            output.setValue(ke::Signal::Set);
    }
}

// ---- power and clocks ----

void Component__Ravik_SE_Chassis_CtrlRegs::writePowerRequest(const ke::RegisterRow&, uint32_t value)
{
    BSYS_PWR_REQ = value & powerRequestBits;
    BSYS_PWR_ST |= value & powerStatusBits;
}

void Component__Ravik_SE_Chassis_CtrlRegs::writeClockControl(const ke::RegisterRow&, uint32_t value)
{
    clockControl(value);
}

void Component__Ravik_SE_Chassis_CtrlRegs::clockControl(uint32_t value)
{
    const uint32_t select = value & clockSelectBits;
    std::string text = ke::getRelativeHierarchicalName(*this) + ": SECENCCLK_CTRL set to 0x" + hex(value) + " (";
    if (select == 0) {
        text += "Gated";
        driveSignal(ports_.secenc_clken, ke::Signal::Clear);
    } else {
        text += "clksel: " + std::to_string(select);
        driveSignal(ports_.secenc_clken, ke::Signal::Set);
        if (!ports_.secenc_clksel.setValue.isUnbound())
            ports_.secenc_clksel.setValue(select >> 1);
    }
    if (diagnostics > 0)
        message(text + ", delay: " + std::to_string(value >> 24) + ")\n", Info);
    SECENCCLK_CTRL = (value & clockDelayBits) | (select * 0x101u);
}

void Component__Ravik_SE_Chassis_CtrlRegs::writeClockDivider(const ke::RegisterRow&, uint32_t value)
{
    clockDivider(value);
}

void Component__Ravik_SE_Chassis_CtrlRegs::clockDivider(uint32_t value)
{
    const uint32_t n = value & dividerBits;
    if (!ports_.secenc_clkdiv.set.isUnbound())
        ports_.secenc_clkdiv.set(1, n + 1);
    if (diagnostics > 0)
        message(ke::getRelativeHierarchicalName(*this) + ": SECENCCLK_DIV set to 0x" + hex(value) +
                    " (divider: " + hex(n + 1) + ")\n",
                Info);
    SECENCCLK_DIV = n * 0x10001u;
}

void Component__Ravik_SE_Chassis_CtrlRegs::writeClockForceSet(const ke::RegisterRow&, uint32_t value)
{
    if ((value & clockForce) != 0)
        CLKFORCE_ST |= clockForce;
    CLKFORCE_SET = 0;
}

void Component__Ravik_SE_Chassis_CtrlRegs::writeClockForceClear(const ke::RegisterRow&, uint32_t value)
{
    if ((value & clockForce) != 0)
        CLKFORCE_ST &= ~clockForce;
    CLKFORCE_CLR = 0;
}

// ---- resets and phases ----

void Component__Ravik_SE_Chassis_CtrlRegs::reset_in(ke::Signal::State state)
{
    if (diagnostics > 3)
        printBehaviourLine(*this, std::string("reset_in(") + signalStateName(state) + ") enter");
    if (state == ke::Signal::Set && resetInLevel != static_cast<uint32_t>(ke::Signal::Set))
        reset(ke::Signal::Set);
    resetInLevel = static_cast<uint32_t>(state);
}

void Component__Ravik_SE_Chassis_CtrlRegs::reset(int level)
{
    if (diagnostics > 3) {
        printBehaviourLine(*this, "reset() enter");
        printBehaviourLine(*this, "reset() about to trigger composition.reset()");
    }
    socResetLevel = 1;
    resetChildren(level);
    clockControl(1);
    clockDivider(1);
    SOC_RST_CTRL = 0;
    INT_COL_ST[3] = 0;
    for (uint32_t& m : INT_COL_MSK)
        m = 0;
    ports_.soc_reset_out.setValue(ke::Signal::Clear);
    host_reset();
    CLKFORCE_ST = 0;
    CLKFORCE_SET = 0;
    CLKFORCE_CLR = 0;
    if (diagnostics > 3)
        printBehaviourLine(*this, "reset() leave");
}

void Component__Ravik_SE_Chassis_CtrlRegs::resetResources() { registerMap.reset(*this); }

void Component__Ravik_SE_Chassis_CtrlRegs::onInit()
{
    socResetLevel = 1;
    initChildren();
}

void Component__Ravik_SE_Chassis_CtrlRegs::onReset(int level) { reset(level); }

ke::ComponentFactory* Ravik_SE_Chassis_CtrlRegs_GetFactory()
{
    return new (std::nothrow)
        ke::GeneratedComponentFactory<Component__Ravik_SE_Chassis_CtrlRegs>(targetInfo(), debugTable,
                                                                            registerWindowChildren);
}

} // namespace IoT_Velmora_NMS
