#include "gen/enclave/component_ravik_se_system_ctrl_regs.h"

#include "bus/register_write_adapters.h"
#include "framework/debug_table.h"
#include "framework/generated_component_factory.h"
#include "framework/node.h"
#include "framework/register_map.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/generated_properties.h"
#include "gen/registers/register_window.h"

#include <vector>

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Ravik_SE_System_CtrlRegs Regs;
using ke::RegisterMapAccess;

const ke::RegisterWriteHandler invalid = ke::registerWriter<&Regs::reportInvalidWrite>;

#define VELMORA_ID_ROW(offset, name, value)                                                                   \
    {offset, name, 32, RegisterMapAccess::ReadOnly, value, nullptr, nullptr, invalid, false}

// Every stored register takes 0 at the control reset; the block's reset
// then gives SE_CLK_DIV its value. PID5 to PID7 are not in the map.
const ke::RegisterRow registerRows[] = {
    {0x000, "SE_RST_SYN", 32, RegisterMapAccess::ReadOnly, 0, ke::memberAddress<&Regs::SE_RST_SYN>},
    {0x008, "SE_PWR_CTRL", 32, RegisterMapAccess::ReadWrite, 0, ke::memberAddress<&Regs::SE_PWR_CTRL>, nullptr,
     ke::registerWriter<&Regs::writePowerControl>},
    {0x014, "SE_GP0", 32, RegisterMapAccess::ReadWrite, 0, ke::elementAddress<&Regs::SE_GP, 0>},
    {0x018, "SE_GP1", 32, RegisterMapAccess::ReadWrite, 0, ke::elementAddress<&Regs::SE_GP, 1>},
    {0x01C, "SE_GP2", 32, RegisterMapAccess::ReadWrite, 0, ke::elementAddress<&Regs::SE_GP, 2>},
    {0x020, "SE_GP3", 32, RegisterMapAccess::ReadWrite, 0, ke::elementAddress<&Regs::SE_GP, 3>},
    {0x030, "SE_CLK_DIV", 32, RegisterMapAccess::ReadWrite, 0, ke::memberAddress<&Regs::SE_CLK_DIV>, nullptr,
     ke::registerWriter<&Regs::writeClockDivider>},
    {0x0F8, "SE_BLD_CFG", 32, RegisterMapAccess::ReadOnly, 0, nullptr, ke::registerReader<&Regs::readBuildConfig>,
     nullptr, false},
    VELMORA_ID_ROW(0xFD0, "PID4", 0x04),
    VELMORA_ID_ROW(0xFE0, "PID0", 0x73),
    VELMORA_ID_ROW(0xFE4, "PID1", 0xB0),
    VELMORA_ID_ROW(0xFE8, "PID2", 0x0B),
    VELMORA_ID_ROW(0xFEC, "PID3", 0x00),
    VELMORA_ID_ROW(0xFF0, "CID0", 0x0D),
    VELMORA_ID_ROW(0xFF4, "CID1", 0xF0),
    VELMORA_ID_ROW(0xFF8, "CID2", 0x05),
    VELMORA_ID_ROW(0xFFC, "CID3", 0xB1),
};
#undef VELMORA_ID_ROW

const ke::DebugParameterRow parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&Regs::diagnostics>(), "Diagnostics", 0, "0", 0, 4, false, false},
    {0x100000A7, "BootROM_config", ke::parameterMember<&Regs::BootROM_config>(),
     "Trusted Boot ROM size (0=16KB, 1=32KB, 2=64KB,  3=128KB, 4=256KB)", 1, "1", 0, 4, false, false},
    {0x1000003C, "trustedSRAM_config", ke::parameterMember<&Regs::trustedSRAM_config>(),
     "Trusted SRAM size (0=8KB 1=16KB, 2=32KB, 3=64KB, 4=128KB, 5=256KB, 6=512KB, 7=1024KB )", 4, "4", 0, 7, false,
     false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

// The read-only warning follows the name without a separator.
const ke::DebugTable debugTable = {"Ravik_SE_System_CtrlRegs", nullptr, parameterRows, nullptr, &Regs::registerMap};

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"Ravik_SE_System_CtrlRegs", "Peripheral",
                             "Ravik Secure Enclave System Control Registers", "", "unreleased", nullptr});
    return table;
}

const eslapi::TUVOTargetInfo_t& targetInfo()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Ravik_SE_System_CtrlRegs", "", "unreleased",
                                               "Ravik Secure Enclave System Control Registers", "Peripheral", 3, 0,
                                               0, nullptr, 0, nullptr, 0);
    return info;
}

} // namespace

const ke::RegisterMap Component__Ravik_SE_System_CtrlRegs::registerMap(registerRows);

Component__Ravik_SE_System_CtrlRegs::Component__Ravik_SE_System_CtrlRegs(const char* name,
                                                                         ke::SimulationContext* context,
                                                                         const ke::Params& params)
    : RavikSeCtrlRegisterBlock(name, context, params, properties().data(), &debugTable, registerMap)
{
    setDebugAdaptorSettings(Component__Ravik_SE_System_CtrlRegs_TUVO);
    takeParameterDescriptions(&Ravik_SE_System_CtrlRegs_GetFactory);
    createChildren(registerWindowChildren);
    attachDevice(ports_.device);
    ports_.secenc_reset.setValue.bind<&Regs::secenc_reset>(this);
    ports_.secenc_watchdog_reset.setValue.bind<&Regs::secenc_watchdog_reset>(this);
    publishPorts(externalPorts(ports_).data());
    resetResources();
    setInternalPorts(internalPorts_.data());
    setAddressMapPort(addressable_);
    wirePorts(registerWindowWiring);
    applyParameterValues();
}

Component__Ravik_SE_System_CtrlRegs::~Component__Ravik_SE_System_CtrlRegs() = default;

// ---- register behaviours ----

uint32_t Component__Ravik_SE_System_CtrlRegs::readBuildConfig(const ke::RegisterRow&)
{
    return (sramSizeBit << trustedSRAM_config) | (bootRomSizeBit << BootROM_config);
}

void Component__Ravik_SE_System_CtrlRegs::writePowerControl(const ke::RegisterRow&, uint32_t value)
{
    SE_PWR_CTRL = value & powerControl;
}

void Component__Ravik_SE_System_CtrlRegs::writeClockDivider(const ke::RegisterRow&, uint32_t value)
{
    SE_CLK_DIV = (value & dividerBits) * 0x10001u;
}

// ---- reset inputs ----

void Component__Ravik_SE_System_CtrlRegs::resetInput(ke::Signal::State state, uint32_t syndromeBit)
{
    // One level for both inputs: a Set while the other's Set holds is no change.
    if (static_cast<uint32_t>(state) == resetInputLevel)
        return;
    resetInputLevel = static_cast<uint32_t>(state);
    if (state != ke::Signal::Set)
        return;
    reset(ke::Signal::Set);
    // In the system the output comes back as a control reset of this block,
    // which clears the syndrome: the cause is recorded after the output has
    // done its work, so that it survives the reset it caused.
    if (!ports_.secenc_reset_out.setValue.isUnbound())
        ports_.secenc_reset_out.setValue(ke::Signal::Set);
    SE_RST_SYN |= syndromeBit;
}

void Component__Ravik_SE_System_CtrlRegs::secenc_reset(ke::Signal::State state)
{
    resetInput(state, syndromeReset);
}

void Component__Ravik_SE_System_CtrlRegs::secenc_watchdog_reset(ke::Signal::State state)
{
    resetInput(state, syndromeWatchdog);
}

// ---- phases ----

void Component__Ravik_SE_System_CtrlRegs::reset(int level)
{
    if (diagnostics > 3) {
        printBehaviourLine(*this, "reset() enter");
        printBehaviourLine(*this, "reset() about to trigger composition.reset()");
    }
    resetChildren(level);
    SE_PWR_CTRL = 0;
    SE_CLK_DIV = 1;
    ports_.secenc_reset_out.setValue(ke::Signal::Clear);
    if (diagnostics > 3)
        printBehaviourLine(*this, "reset() leave");
}

void Component__Ravik_SE_System_CtrlRegs::resetResources() { registerMap.reset(*this); }

void Component__Ravik_SE_System_CtrlRegs::onInit()
{
    resetInputLevel = 1;
    ports_.secenc_reset_out.setValue(ke::Signal::Clear);
    initChildren();
}

void Component__Ravik_SE_System_CtrlRegs::onReset(int level) { reset(level); }

ke::ComponentFactory* Ravik_SE_System_CtrlRegs_GetFactory()
{
    return new (std::nothrow)
        ke::GeneratedComponentFactory<Component__Ravik_SE_System_CtrlRegs>(targetInfo(), debugTable,
                                                                           registerWindowChildren);
}

} // namespace IoT_Velmora_NMS
