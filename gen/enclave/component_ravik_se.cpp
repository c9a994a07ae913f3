#include "gen/enclave/component_ravik_se.h"

#include <iostream>
#include <string>
#include <vector>

#include "bus/monitor/pv_bus_exclusive_monitor_factory.h"
#include "components/clocks/clock_divider_factory.h"
#include "components/cpu/model_factory_table.h"
#include "components/cpu/shim_factory.h"
#include "components/flash/flash_loader_component_factory.h"
#include "components/mailbox/mailov2_component_factory.h"
#include "components/network/terminal/telnet_terminal_factory.h"
#include "components/power/pchannel_listener_factory.h"
#include "components/power/qeltv1_component_factory.h"
#include "components/security/firewall/firewall_factory.h"
#include "framework/child_entry.h"
#include "framework/debug_table.h"
#include "framework/node.h"
#include "gen/board/component_intel_strata_flash_j3.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/enclave/component_ravik_se_chassis_ctrl_regs.h"
#include "gen/enclave/component_ravik_se_interrupt_collator.h"
#include "gen/enclave/component_ravik_se_system_ctrl_regs.h"
#include "gen/enclave/ravik_se_filters.h"
#include "gen/kit/board_component_factory.h"
#include "gen/kit/generated_properties.h"
#include "gen/onchip/component_labeller.h"
#include "gen/peripherals/component_frequency_probe.h"
#include "gen/peripherals/component_lasko_timer.h"
#include "gen/peripherals/component_lasko_watchdog.h"
#include "gen/peripherals/component_switched_clock_control.h"
#include "gen/peripherals/component_tavel_uart.h"
#include "gen/system/component_ram_device.h"
#include "gen/system/component_wide_or_gate.h"

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Ravik_SE C;
using ke::boundTo;
using ke::ChildValueForm;
using ke::endOfValues;
using ke::filterDefault;
using ke::fixedBool;
using ke::fixedText;
using ke::fixedU64;
using ke::makeTableFilter;
using ke::derivedValue;

// The processor model library's Pravis-S0; the loader throws its
// std::runtime_error when the library cannot give it.
ke::ComponentFactory* cpuFactory() { return getShimFactory_Qor_PravisS0Plus(); }
ke::ComponentFactory* clockDividerFactory() { return ke::ClockDividerFactory_new(); }
ke::ComponentFactory* flashLoaderFactory() { return FlashLoaderComponentFactory::create(); }
ke::ComponentFactory* qeltFactory() { return Qeltv1ComponentFactory::create(); }

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"Ravik_SE", "", "", "", "1.0", nullptr});
    return table;
}

// ---- the values written over each child's parameters, in writing order ----

// VTOR only where the user gave none: the filter's default (1).
const ke::ChildValue cpuValues[] = {fixedU64("NUM_MPU_REGION", 8), fixedBool("WIC", false), filterDefault("VTOR"),
                                    endOfValues()};
const ke::ChildValue labellerValues[] = {fixedU64("label", 0), endOfValues()};
const ke::ChildValue clk32MhzValues[] = {fixedU64("mul", 32000000), fixedU64("div", 1), endOfValues()};
const ke::ChildValue clk25khzValues[] = {fixedU64("mul", 25000), fixedU64("div", 1), endOfValues()};
const ke::ChildValue sysCtrlValues[] = {boundTo("BootROM_config", "BootROM_config", ChildValueForm::U64),
                                        boundTo("trustedSRAM_config", "trustedSRAM_config", ChildValueForm::U64),
                                        endOfValues()};
const ke::ChildValue chassisValues[] = {boundTo("HOST_CPUWAIT_WEN", "HOST_CPUWAIT_WEN", ChildValueForm::Bool),
                                        endOfValues()};
const ke::ChildValue uartValues[] = {fixedText("revision", "r1p5"), endOfValues()};
// The sizes the two configuration numbers select (derivedChildValue).
const ke::ChildValue bootRomValues[] = {derivedValue("size", "bootrom", ChildValueForm::U64), endOfValues()};
const ke::ChildValue sramValues[] = {derivedValue("size", "sram", ChildValueForm::U64), endOfValues()};
// 1 or 0 by monitor_clocks, in the signed form.
const ke::ChildValue clockWatcherValues[] = {boundTo("diagnostics", "monitor_clocks", ChildValueForm::Signed),
                                             endOfValues()};

const ke::ChildValue qeltValues[] = {
    fixedU64("device_channels", 0),
    fixedBool("default_pwr_dyn_en", true),
    fixedU64("mem_ret", 2),
    fixedU64("logic_ret", 0),
    fixedU64("full_ret", 0),
    fixedU64("mem_off", 0),
    fixedU64("func_ret", 0),
    fixedBool("dynamic_off", true),
    fixedBool("dynamic_on", true),
    fixedBool("dynamic_warm_reset", false),
    fixedBool("use_active_signal", false),
    fixedU64("num_opmode_cfg", 0),
    fixedText("revision", "r1p1"),
    endOfValues(),
};

const ke::ChildValue mailo32Values[] = {fixedU64("NUM_CH", 32), fixedU64("minor_revision", 1),
                                        fixedU64("product_id", 118), endOfValues()};
const ke::ChildValue mailo4Values[] = {fixedU64("NUM_CH", 4), fixedU64("minor_revision", 1),
                                       fixedU64("product_id", 118), endOfValues()};

const ke::ChildValue firewallValues[] = {
    fixedU64("NUM_FC", 1),
    fixedU64("LDE_LVL", 0),
    fixedU64("SE_LVL", 1),
    fixedU64("SRE_LVL", 0),
    fixedText("PE_LVL", "0x1,0x2"),
    fixedText("ME_LVL", "0x0,0x2"),
    fixedText("TE_LVL", "0x0,0x2"),
    fixedText("RSE_LVL", "0x1,0x0"),
    fixedText("NUM_RGN", "0x2,0x7"),
    fixedText("MNRS", "0x7,0x7"),
    fixedText("MXRS", "0x15,0x20"),
    fixedText("NUM_MPE", "0x0,0x0"),
    fixedText("SINGLE_MST", "0x1,0x1"),
    fixedText("MA_SPT", "0x0,0x1"),
    fixedText("SH_SPT", "0x0,0x0"),
    fixedText("INST_SPT", "0x1,0x1"),
    fixedText("PRIV_SPT", "0x1,0x1"),
    fixedText("MST_ID_WIDTH", "0x0,0x0"),
    fixedText("PROT_SIZE", "0x15,0x20"),
    boundTo("BYPASS_IF_ST", "SECENC_FW_BYPASS", ChildValueForm::Bool),
    endOfValues(),
};

} // namespace

// ---- the enclave's own parameters and debug view ----

const ke::DebugParameterRow Component__Ravik_SE::parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&C::diagnostics>(), "Diagnostics", 0, "0", 0, 4, false, false},
    {0x100000A7, "BootROM_config", ke::parameterMember<&C::BootROM_config>(),
     "Trusted Boot ROM size (0=16KB, 1=32KB, 2=64KB,  3=128KB)", 1, "1", 0, 3, false, false},
    {0x1000003C, "trustedSRAM_config", ke::parameterMember<&C::trustedSRAM_config>(),
     "Trusted SRAM size (0=8KB 1=16KB, 2=32KB, 3=64KB, 4=128KB, 5=256KB, 6=512KB, 7=1024KB )", 4, "4", 0, 7, false,
     false},
    {0x10000026, "monitor_clocks", ke::parameterMember<&C::monitor_clocks>(), "Monitor clock changes", 0, "false",
     ke::fullRangeMinimum, ke::fullRangeMaximum, false, false},
    {0x100000A8, "SECENC_FW_BYPASS", ke::parameterMember<&C::SECENC_FW_BYPASS>(),
     "Secure Enclave Firewall Bypass interface", 1, "true", ke::fullRangeMinimum, ke::fullRangeMaximum, false, false},
    {0x100000A9, "HOST_CPUWAIT_WEN", ke::parameterMember<&C::HOST_CPUWAIT_WEN>(),
     "HOST_SYS_RST_CTRL CPU WAIT field write enable", 1, "true", ke::fullRangeMinimum, ke::fullRangeMaximum, false,
     false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable Component__Ravik_SE::debugTable = {"Ravik_SE", nullptr, parameterRows, nullptr};

// ---- the 32 children, in creation order ----

#define VELMORA_FILTER(child, type) &makeTableFilter<ParameterFilter_##child##_of_##type##_to_Ravik_SE>

const KelvorComponent::ChildEntry Component__Ravik_SE::children[] = {
    {"ClkCtrl", &SwitchedClockControl_GetFactory},
    {"cpu", &cpuFactory, VELMORA_FILTER(cpu, QorPravisS0PlusCT), cpuValues},
    {"cpu_labeller", &Labeller_GetFactory, VELMORA_FILTER(cpu_labeller, Labeller), labellerValues},
    {"clk32Mhz", &clockDividerFactory, VELMORA_FILTER(clk32Mhz, ClockDivider), clk32MhzValues},
    {"clk25khz", &clockDividerFactory, VELMORA_FILTER(clk25khz, ClockDivider), clk25khzValues},
    {"ahbdecoder", &describedBusDecoderFactory},
    {"mailobus_decoder", &describedBusDecoderFactory},
    {"SysCtrlRegs", &Ravik_SE_System_CtrlRegs_GetFactory, VELMORA_FILTER(SysCtrlRegs, Ravik_SE_System_CtrlRegs),
     sysCtrlValues},
    {"ChassisCtrlRegs", &Ravik_SE_Chassis_CtrlRegs_GetFactory,
     VELMORA_FILTER(ChassisCtrlRegs, Ravik_SE_Chassis_CtrlRegs), chassisValues},
    {"secenc_terminal", &TelnetTerminal_Factory::create},
    {"uart0", &Tavel_Uart_GetFactory, VELMORA_FILTER(uart0, Tavel_Uart), uartValues},
    {"trustedBootROM", &IntelStrataFlashJ3_GetFactory, VELMORA_FILTER(trustedBootROM, IntelStrataFlashJ3),
     bootRomValues},
    {"trustedBootROMloader", &flashLoaderFactory},
    {"trustedSRAM", &RAMDevice_GetFactory, VELMORA_FILTER(trustedSRAM, RAMDevice), sramValues},
    {"s32k_watchdog", &Lasko_Watchdog_GetFactory},
    {"watchdog", &Lasko_Watchdog_GetFactory},
    {"wdresetOrGate", &WideOrGate_GetFactory},
    {"timer0", &Lasko_Timer_GetFactory},
    {"timer1", &Lasko_Timer_GetFactory},
    {"clockWatcher", &FrequencyProbe_GetFactory, VELMORA_FILTER(clockWatcher, FrequencyProbe), clockWatcherValues},
    {"resetOrGate", &WideOrGate_GetFactory},
    {"qelt", &qeltFactory, VELMORA_FILTER(qelt, Qeltv1), qeltValues},
    {"qelt_pchannel_listener", &PChannelListener_Component::PChannelListenerFactory::create},
    {"secenc2ap_mailo_s", &Mailov2ComponentFactory::create,
     VELMORA_FILTER(secenc2ap_mailo_s, MessageHandlingUnitV2), mailo32Values},
    {"secenc2ap_mailo_ns", &Mailov2ComponentFactory::create,
     VELMORA_FILTER(secenc2ap_mailo_ns, MessageHandlingUnitV2), mailo32Values},
    {"se_to_extsys0_mailo_s", &Mailov2ComponentFactory::create,
     VELMORA_FILTER(se_to_extsys0_mailo_s, MessageHandlingUnitV2), mailo4Values},
    {"se_to_extsys0_mailo_ns", &Mailov2ComponentFactory::create,
     VELMORA_FILTER(se_to_extsys0_mailo_ns, MessageHandlingUnitV2), mailo4Values},
    {"firewall", &FirewallFactory::create, VELMORA_FILTER(firewall, Firewall), firewallValues},
    {"interrupt_collator", &Ravik_SE_Interrupt_Collator_GetFactory},
    {"exclusive_monitor_to_fc1", &pv::PVBusExclusiveMonitorFactory::create},
    {"exclusive_monitor_to_SE_RAM", &pv::PVBusExclusiveMonitorFactory::create},
    {"exclusive_monitor_to_SE_ROM", &pv::PVBusExclusiveMonitorFactory::create},
    {nullptr, nullptr},
};
#undef VELMORA_FILTER

// ---- the netlist: the eleven wiring groups and their 24 address ranges ----

const KelvorComponent::Connection Component__Ravik_SE::wiring[] = {
    // 1: clocks, clock control, processor reset gate
    {"master_clock", "clk25khz.clk_in", 1},
    {"master_clock", "clk32Mhz.clk_in", 1},
    {"refclk_in", "ClkCtrl.refClk_in", 1},
    {"sysclk_in", "ClkCtrl.sysClk_in", 1},
    {"ChassisCtrlRegs.secenc_clkdiv", "ClkCtrl.clkDivSys", 1},
    {"ChassisCtrlRegs.secenc_clksel", "ClkCtrl.clkSel", 1},
    {"ChassisCtrlRegs.secenc_clken", "ClkCtrl.clkEnable", 1},
    {"cpu.io_port_out", "cpu.io_port_in", 1},
    {"cpu.sysresetreq", "resetOrGate.input[0]", 1},
    {"poreset", "resetOrGate.input[1]", 1},
    {"resetOrGate.output", "directreset", 1},
    // 2: processor clocks and tied-off interrupt lines
    {"ClkCtrl.clk_out", "cpu.clk_in", 1},
    {"clk25khz.clk_out", "cpu.stclk", 1},
    {"cpu_intisr_tieoff[1]", "cpu.intisr[1]", 2},
    {"cpu_intisr_tieoff[4]", "cpu.intisr[4]", 1},
    {"cpu_intisr_tieoff[9]", "cpu.intisr[9]", 2},
    {"cpu_intisr_tieoff[13]", "cpu.intisr[13]", 3},
    // 3: instruction count, processor resets, reset outputs, bus master path
    {"cpu.ticks", "ticks", 1},
    {"cpu_sysreset", "cpu.sysreset", 1},
    {"cpu_poreset", "cpu.poreset", 1},
    {"cpu.sysresetreq", "SysCtrlRegs.secenc_reset", 1},
    {"SysCtrlRegs.secenc_reset_out", "wdresetOrGate.input[0]", 1},
    {"ChassisCtrlRegs.soc_reset_out", "wdresetOrGate.input[1]", 1},
    {"wdresetOrGate.output", "soc_reset_out", 1},
    {"cpu.pvbus_m", "cpu_labeller.pvbus_s", 1},
    {"cpu_labeller.pvbus_m", "ahbdecoder.pvbus_s", 1},
    {"ChassisCtrlRegs.host_cpuwait", "host_cpuwait", 1},
    // 4: host reset request, external interrupts, collator, peripheral resets
    {"ChassisCtrlRegs.host_reset_req", "host_reset_req", 1},
    {"ext_interrupts[0]", "ChassisCtrlRegs.secenc_chs_intisr_input[0]", 128},
    {"ChassisCtrlRegs.secenc_chs_intisr_out[0]", "interrupt_collator.input[0]", 128},
    {"interrupt_collator.output", "cpu.intisr[0]", 1},
    {"fc_tamper_interrupt", "cpu.intisr[7]", 1},
    {"tamper_interrupt", "cpu.intisr[8]", 1},
    {"firewall.irq_signal", "cpu.intisr[12]", 1},
    {"secenc_peripherals_reset", "watchdog.reset_in", 1},
    {"secenc_peripherals_reset", "s32k_watchdog.reset_in", 1},
    {"secenc_peripherals_reset", "firewall.reset_signal", 1},
    // 5: Mailo resets
    {"secenc_peripherals_reset", "se_mailo_reset", 1},
    {"se_mailo_reset", "secenc2ap_mailo_s.reset_snd", 1},
    {"se_mailo_reset", "secenc2ap_mailo_ns.reset_snd", 1},
    {"se_mailo_reset", "se_to_extsys0_mailo_s.reset_snd", 1},
    {"se_mailo_reset", "se_to_extsys0_mailo_ns.reset_snd", 1},
    {"host_mailo_reset", "secenc2ap_mailo_s.reset_rec", 1},
    {"host_mailo_reset", "secenc2ap_mailo_ns.reset_rec", 1},
    {"extsys_mailo_reset[0]", "se_to_extsys0_mailo_s.reset_rec", 1},
    {"extsys_mailo_reset[0]", "se_to_extsys0_mailo_ns.reset_rec", 1},
    KelvorComponent::addressRange("ahbdecoder", 0x50003000, 0x50003FFF, 0x0, 0xFFF, "secenc2ap_mailo_s.pvbus_s_snd"),
    // 6: host message handling
    KelvorComponent::addressRange("ahbdecoder", 0x50005000, 0x50005FFF, 0x0, 0xFFF, "secenc2ap_mailo_ns.pvbus_s_snd"),
    KelvorComponent::addressRange("ahbdecoder", 0x50004000, 0x50004FFF, 0x50004000, 0x50004FFF, "se_to_host_pvbus_m"),
    KelvorComponent::addressRange("ahbdecoder", 0x50006000, 0x50006FFF, 0x50006000, 0x50006FFF, "se_to_host_pvbus_m"),
    {"host_to_se_pvbus_s", "mailobus_decoder.pvbus_s", 1},
    KelvorComponent::addressRange("mailobus_decoder", 0x1B810000, 0x1B81FFFF, 0x0, 0xFFFF,
                                  "secenc2ap_mailo_s.pvbus_s_rec"),
    KelvorComponent::addressRange("mailobus_decoder", 0x1B830000, 0x1B83FFFF, 0x0, 0xFFFF,
                                  "secenc2ap_mailo_ns.pvbus_s_rec"),
    {"secenc2ap_mailo_s.mailo_combined_irq", "sec2ap_mailo0_intr_rec_m", 1},
    {"secenc2ap_mailo_ns.mailo_combined_irq", "sec2ap_mailo1_intr_rec_m", 1},
    {"secenc2ap_mailo_s.snd_combined_irq", "cpu.intisr[21]", 1},
    {"secenc2ap_mailo_ns.snd_combined_irq", "cpu.intisr[26]", 1},
    // 7: external-system message handling
    {"ap2sec_mailo0_intr_rec_s", "cpu.intisr[23]", 1},
    {"ap2sec_mailo1_intr_rec_s", "cpu.intisr[28]", 1},
    KelvorComponent::addressRange("ahbdecoder", 0x50010000, 0x50010FFF, 0x0, 0xFFF,
                                  "se_to_extsys0_mailo_s.pvbus_s_snd"),
    KelvorComponent::addressRange("ahbdecoder", 0x50012000, 0x50012FFF, 0x0, 0xFFF,
                                  "se_to_extsys0_mailo_ns.pvbus_s_snd"),
    KelvorComponent::addressRange("ahbdecoder", 0x50011000, 0x50011FFF, 0x50011000, 0x50011FFF, "se_to_extsys_pvbus_m"),
    KelvorComponent::addressRange("ahbdecoder", 0x50013000, 0x50013FFF, 0x50013000, 0x50013FFF, "se_to_extsys_pvbus_m"),
    {"extsys_to_se_pvbus_s", "mailobus_decoder.pvbus_s", 1},
    KelvorComponent::addressRange("mailobus_decoder", 0x40140000, 0x40140FFF, 0x0, 0xFFF,
                                  "se_to_extsys0_mailo_s.pvbus_s_rec"),
    KelvorComponent::addressRange("mailobus_decoder", 0x40160000, 0x40160FFF, 0x0, 0xFFF,
                                  "se_to_extsys0_mailo_ns.pvbus_s_rec"),
    {"extsys0_to_se_mailo0_intr_rec_s", "ChassisCtrlRegs.secenc_chs_intisr_input[65]", 1},
    // 8: external-system Mailo interrupts, firewall, host access path
    {"extsys0_to_se_mailo1_intr_rec_s", "ChassisCtrlRegs.secenc_chs_intisr_input[67]", 1},
    {"se_to_extsys0_mailo_s.mailo_combined_irq", "se_to_extsys0_mailo0_intr_rec_m", 1},
    {"se_to_extsys0_mailo_ns.mailo_combined_irq", "se_to_extsys0_mailo1_intr_rec_m", 1},
    {"se_to_extsys0_mailo_s.snd_combined_irq", "ChassisCtrlRegs.secenc_chs_intisr_input[64]", 1},
    {"se_to_extsys0_mailo_ns.snd_combined_irq", "ChassisCtrlRegs.secenc_chs_intisr_input[66]", 1},
    KelvorComponent::addressRange("ahbdecoder", 0x50200000, 0x503FFFFF, 0x0, 0x1FFFFF, "firewall.pvbus_program_iface"),
    KelvorComponent::addressRange("ahbdecoder", 0x60000000, 0xDFFFFFFF, 0x60000000, 0xDFFFFFFF, "fc1_pvbus"),
    {"fc1_pvbus", "exclusive_monitor_to_fc1.pvbus_s", 1},
    {"exclusive_monitor_to_fc1.pvbus_m", "firewall.pvbus_component_s[1]", 1},
    {"firewall.pvbus_component_m[1]", "se_to_host_access_pvbus_m", 1},
    // 9: UART, boot flash, SRAM, system control registers
    {"clk32Mhz.clk_out", "uart0.clk_in_ref", 1},
    KelvorComponent::addressRange("ahbdecoder", 0x50090000, 0x50090FFF, 0x0, 0xFFF, "uart0.pvbus"),
    {"uart0.intr", "cpu.intisr[11]", 1},
    {"uart0.serial_out", "secenc_terminal.serial", 1},
    KelvorComponent::addressRange("ahbdecoder", 0x00000000, 0x0001FFFF, 0x0, 0x1FFFF,
                                  "exclusive_monitor_to_SE_ROM.pvbus_s"),
    {"exclusive_monitor_to_SE_ROM.pvbus_m", "trustedBootROM.pvbus", 1},
    {"trustedBootROMloader.flash_device0", "trustedBootROM.flashloader", 1},
    KelvorComponent::addressRange("ahbdecoder", 0x30000000, 0x300FFFFF, 0x0, 0xFFFFF,
                                  "exclusive_monitor_to_SE_RAM.pvbus_s"),
    {"exclusive_monitor_to_SE_RAM.pvbus_m", "trustedSRAM.pvbus", 1},
    KelvorComponent::addressRange("ahbdecoder", 0x50080000, 0x50080FFF, 0x0, 0xFFF, "SysCtrlRegs.pvbus_s"),
    // 10: chassis control registers, watchdogs, timer 0 clock
    KelvorComponent::addressRange("ahbdecoder", 0x5008E000, 0x5008EFFF, 0x0, 0xFFF, "ChassisCtrlRegs.pvbus_s"),
    {"clk32k_in", "s32k_watchdog.clk_in", 1},
    KelvorComponent::addressRange("ahbdecoder", 0x5008F000, 0x5008FFFF, 0x0, 0xFFF, "s32k_watchdog.pvbus_s"),
    {"s32k_watchdog.irq_out", "cpu.intnmi", 1},
    {"s32k_watchdog.reset_out", "ChassisCtrlRegs.soc_watchdog_reset", 1},
    {"refclk_in", "watchdog.clk_in", 1},
    KelvorComponent::addressRange("ahbdecoder", 0x50081000, 0x50081FFF, 0x0, 0xFFF, "watchdog.pvbus_s"),
    {"watchdog.irq_out", "cpu.intisr[3]", 1},
    {"watchdog.reset_out", "SysCtrlRegs.secenc_watchdog_reset", 1},
    {"refclk_in", "timer0.clock", 1},
    // 11: timers, power policy unit, clock probe
    KelvorComponent::addressRange("ahbdecoder", 0x50000000, 0x50000FFF, 0x0, 0xFFF, "timer0.pvbus"),
    {"timer0.irq_out", "cpu.intisr[5]", 1},
    {"refclk_in", "timer1.clock", 1},
    KelvorComponent::addressRange("ahbdecoder", 0x50001000, 0x50001FFF, 0x0, 0xFFF, "timer1.pvbus"),
    {"timer1.irq_out", "cpu.intisr[6]", 1},
    KelvorComponent::addressRange("ahbdecoder", 0x5008D000, 0x5008DFFF, 0x0, 0xFFF, "qelt.pvbus_s"),
    {"qelt.devpactive", "qelt_pchannel_listener.dev_pchannel_s", 1},
    {"ClkCtrl.clk_out", "clockWatcher.clk_in", 1},
    {"clockWatcher.freq_changed", "se_freq", 1},
    {nullptr, nullptr, 0},
};

Component__Ravik_SE::Component__Ravik_SE(const char* name, ke::SimulationContext* context,
                                         const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable)
{
    setDebugAdaptorSettings(Component__Ravik_SE_TUVO);
    takeParameterDescriptions(&Ravik_SE_GetFactory);
    // The own values first: the children's sizes follow them.
    applyParameterValues();
    createChildren(children);
    ports_.directreset.setValue.bind<&C::directreset>(this);
    publishPorts(externalPorts(ports_).data());
    internalPortTable_ = internalPorts(ports_);
    setInternalPorts(internalPortTable_.data());
    setAddressMapPort(addressable_);
    wirePorts(wiring);
    applyParameterValues();
}

Component__Ravik_SE::~Component__Ravik_SE() = default;

std::array<KelvorComponent::PortEntry, 7> Component__Ravik_SE::internalPorts(Ports& ports)
{
    return {{slavePort("directreset", ports.directreset),
             masterPort("cpu_poreset", ports.cpu_poreset),
             masterPort("cpu_sysreset", ports.cpu_sysreset),
             masterPort("secenc_peripherals_reset", ports.secenc_peripherals_reset),
             masterPortArray("cpu_intisr_tieoff", ports.cpu_intisr_tieoff),
             masterPort("fc1_pvbus", ports.fc1_pvbus),
             PortEntry()}};
}

int64_t Component__Ravik_SE::derivedChildValue(const std::string& setting) const
{
    // 16 KiB and 8 KiB shifted by the configuration numbers, as 32-bit values.
    if (setting == "bootrom")
        return static_cast<int32_t>(16384u << BootROM_config);
    if (setting == "sram")
        return static_cast<int32_t>(8192u << trustedSRAM_config);
    return KelvorComponent::derivedChildValue(setting);
}

// ---- resets ----

void Component__Ravik_SE::secenc_peripherals_reset(ke::Signal::State state)
{
    if (diagnostics > 0)
        std::cout << ke::getRelativeHierarchicalName(*this) << "::secenc_peripherals_reset("
                  << (state == ke::Signal::Set ? "Set" : "Clear") << ") enter" << std::endl;
    ports_.secenc_peripherals_reset.setValue(state);
}

void Component__Ravik_SE::selectFirstClock()
{
    if (auto* clock = dynamic_cast<Component__SwitchedClockControl*>(findChild("ClkCtrl")))
        if (!clock->getPorts().clkSel.setValue.isUnbound())
            clock->getPorts().clkSel.setValue(0);
}

void Component__Ravik_SE::directreset(ke::Signal::State state)
{
    const std::string name = ke::getRelativeHierarchicalName(*this);
    const bool set = state == ke::Signal::Set;
    if (diagnostics > 3)
        std::cout << name << "::directreset(" << (set ? "Set" : "Clear") << ") enter" << std::endl;
    if (set)
        resetChildren(ke::Signal::Set);
    if (auto* chassis = dynamic_cast<Component__Ravik_SE_Chassis_CtrlRegs*>(findChild("ChassisCtrlRegs")))
        chassis->reset_in(state);
    secenc_peripherals_reset(state);
    if (set) {
        selectFirstClock();
        if (diagnostics > 0)
            std::cout << name << "::directreset: pulsing PravisS0Plus sysreset & poreset" << std::endl;
        ports_.cpu_poreset.setValue(ke::Signal::Set);
        ports_.cpu_sysreset.setValue(ke::Signal::Set);
    } else if (diagnostics > 0) {
        std::cout << name << "::directreset: clearing PravisS0Plus sysreset & poreset" << std::endl;
    }
    ports_.cpu_poreset.setValue(ke::Signal::Clear);
    ports_.cpu_sysreset.setValue(ke::Signal::Clear);
    if (diagnostics > 3)
        std::cout << name << "::directreset() leave" << std::endl;
}

void Component__Ravik_SE::onReset(int level)
{
    ports_.cpu_poreset.setValue(ke::Signal::Clear);
    ports_.cpu_sysreset.setValue(ke::Signal::Clear);
    ports_.se_mailo_reset.setValue(ke::Signal::Clear);
    selectFirstClock();
    resetChildren(level);
}

ke::ComponentFactory* Ravik_SE_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Ravik_SE", "", "1.0", "", "", 6, 0, 0, nullptr, 0, nullptr, 0);
    return newBoardFactory<Component__Ravik_SE>(info, Component__Ravik_SE::debugTable, Component__Ravik_SE::children);
}

} // namespace IoT_Velmora_NMS
