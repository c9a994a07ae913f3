/*
 * Assembles a four-core host subsystem out of constant tables and steers its resets. One table
 * lists the child components with the values written over their parameters, another lists the
 * connections and address ranges that join them, and the constructor hands both to the base class
 * in an order that lets the netlist find its port names. After that the component's own behaviour
 * is small: the handlers bound to cpuwait, reset_requested and poreset drive internal reset ports,
 * which the netlist fans out to the children. The handlers share cpuwait_state_, which records the
 * last cpuwait level and decides whether a reset request also reaches the cores. Names in the
 * tables are plain strings, so a renamed child or port has to be changed in the children table,
 * the netlist and the findChild call together.
 */
#include "gen/host/component_ravik_host.h"

#include <iostream>

#include "bus/monitor/pv_bus_exclusive_monitor_factory.h"
#include "components/clocks/clock_divider_factory.h"
#include "components/clocks/memory_mapped_counter_module_component_factory.h"
#include "components/cpu/model_factory_table.h"
#include "components/cpu/shim_factory.h"
#include "components/mailbox/mailov2_component_factory.h"
#include "components/network/terminal/telnet_terminal_factory.h"
#include "components/power/pchannel_listener_factory.h"
#include "components/power/qeltv1_component_factory.h"
#include "components/security/firewall/firewall_factory.h"
#include "components/security/interrupt_router/interrupt_router_factory.h"
#include "framework/child_entry.h"
#include "framework/debug_table.h"
#include "framework/static_description.h"
#include "gen/kit/board_component_factory.h"
#include "host/build_version.h"
#include "framework/node.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/host/component_ravik_boot_instruction_regs.h"
#include "gen/host/component_ravik_host_system_ctrl_regs.h"
#include "gen/host/component_ravik_host_system_id.h"
#include "gen/host/ravik_host_filters.h"
#include "gen/onchip/component_brask_rtc.h"
#include "gen/onchip/component_labeller.h"
#include "gen/onchip/component_zic_adaptor.h"
#include "gen/peripherals/component_frequency_probe.h"
#include "gen/peripherals/component_memory_mapped_generic_timer.h"
#include "gen/peripherals/component_memory_mapped_generic_watchdog.h"
#include "gen/peripherals/component_switched_clock_control.h"
#include "gen/peripherals/component_tavel_uart.h"
#include "gen/system/component_wide_or_gate.h"

namespace IoT_Velmora_NMS {

namespace {

// Short name for the pointer-to-member arguments in parameterRows and for the handler bindings in
// the constructor.
typedef Component__Ravik_Host C;
using ke::boundTo;
using ke::ChildValueForm;
using ke::endOfValues;
using ke::filterDefault;
using ke::fixedBool;
using ke::fixedText;
using ke::fixedU64;
using ke::makeTableFilter;

// The processor model library's two models; the loader throws its
// std::runtime_error when the library cannot give them.
ke::ComponentFactory* clusterFactory() { return getShimFactory_Qor_PravisH1x4(); }
// The children table stores the address of this function, not its result, so the model library is
// first asked for the model when the row's factory function is called, not while the tables are
// being set up.
ke::ComponentFactory* zicFactory() { return getShimFactory_Zic_H4(); }
// Used by the clock32Mhz row alone; the multiplier comes from clock32MhzValues.
ke::ComponentFactory* clockDividerFactory() { return ke::ClockDividerFactory_new(); }
// Shared by the refcounter and Counter32k rows, which become different counters through their
// value lists and through the clock the netlist gives each: REFCLK for the first, S32KCLK for the
// second.
ke::ComponentFactory* counterFactory() { return MemoryMappedCounterModuleComponentFactory_new(); }
// Serves busdecoder, common_decoder, fc1_decoder and fc2_decoder. Their rows carry no filter and
// no values; what sets them apart is the addressRange rows of the netlist that name them.
ke::ComponentFactory* busDecoderFactory() { return describedBusDecoderFactory(); }
// One factory for the cluster's unit and the four per-core units; clustopQeltValues and
// coreQeltValues make the difference.
ke::ComponentFactory* qeltFactory() { return Qeltv1ComponentFactory::create(); }

// Handed to the base constructor and ended by the row with a null name, which has to stay last.
// The values are text, so executes_software is the string "0" and not a number. The component
// name, type and description appear again in Ravik_Host_GetFactory, and the name also in
// debugTable, so a change here belongs there as well.
const KelvorComponent::PropertyEntry properties[] = {
    {"component_name", "Ravik_Host", 0},
    {"component_type", "System", 0},
    {"description", "Ravik Host System (4x4)", 0},
    {"version", "unreleased", 0},
    {"executes_software", "0", 0},
    {nullptr, nullptr, 0},
};

// ---- the values written over each child's parameters, in writing order ----

const ke::ChildValue cluster0Values[] = {
    fixedU64("CLUSTER_ID", 0),
    fixedBool("ZICDISABLE", false),
    boundTo("icache-state_modelled", "cache_state_modelled", ChildValueForm::Bool),
    boundTo("dcache-state_modelled", "cache_state_modelled", ChildValueForm::Bool),
    // The semihosting layout: the filter's defaults where the user gave none.
    filterDefault("cpu0.semihosting-heap_base"),
    filterDefault("cpu0.semihosting-heap_limit"),
    filterDefault("cpu0.semihosting-stack_base"),
    filterDefault("cpu0.semihosting-stack_limit"),
    filterDefault("cpu1.semihosting-heap_base"),
    filterDefault("cpu1.semihosting-heap_limit"),
    filterDefault("cpu1.semihosting-stack_base"),
    filterDefault("cpu1.semihosting-stack_limit"),
    filterDefault("cpu2.semihosting-heap_base"),
    filterDefault("cpu2.semihosting-heap_limit"),
    filterDefault("cpu2.semihosting-stack_base"),
    filterDefault("cpu2.semihosting-stack_limit"),
    filterDefault("cpu3.semihosting-heap_base"),
    filterDefault("cpu3.semihosting-heap_limit"),
    filterDefault("cpu3.semihosting-stack_base"),
    filterDefault("cpu3.semihosting-stack_limit"),
    endOfValues(),
};

// For cluster0_label, which the netlist places on the cluster's memory path between
// cluster0.pvbus_m0 and exclusive_monitor; traffic that enters through se_to_host_access_pvbus_s
// joins at busdecoder and does not pass the labeller.
const ke::ChildValue labelValues[] = {fixedU64("label", 1), endOfValues()};

const ke::ChildValue zicValues[] = {
    fixedU64("NUM_SPIS", 224),
    fixedU64("NUM_CPUS", 4),
    fixedU64("interface0.core_id", 0),
    fixedU64("interface0.inout_port_number_to_use", 0),
    fixedU64("interface1.cluster_id", 0),
    fixedU64("interface1.core_id", 1),
    fixedU64("interface1.inout_port_number_to_use", 1),
    fixedU64("interface2.cluster_id", 0),
    fixedU64("interface2.core_id", 2),
    fixedU64("interface2.inout_port_number_to_use", 2),
    fixedU64("interface3.cluster_id", 0),
    fixedU64("interface3.core_id", 3),
    fixedU64("interface3.inout_port_number_to_use", 3),
    endOfValues(),
};

// Four cores match the four-wide netlist rows for cpu_wakeup, cfgend, vinithi, cfgte and
// cp15sdisable. EXT_SYS0_CPUWAIT_WEN is not fixed here: it follows the host parameter of the same
// name, whose default is true, so a user sets it on the host.
const ke::ChildValue sysCtrlValues[] = {
    fixedU64("HOST_CPU_TYPE", 1),
    fixedU64("num_cores", 4),
    fixedU64("num_extsys", 1),
    boundTo("EXT_SYS0_CPUWAIT_WEN", "EXT_SYS0_CPUWAIT_WEN", ChildValueForm::Bool),
    endOfValues(),
};

// The same count as num_extsys in sysCtrlValues, spelled in capitals for this child. The two are
// separate literals, so a change to one does not carry over to the other.
const ke::ChildValue sysIdValues[] = {fixedU64("NUM_EXTSYS", 1), endOfValues()};

// Shared by ap_refclk and GenericTimer32k, so an edit changes both timers. What separates them is
// the netlist: the first takes its count from refcounter, the second from Counter32k.
const ke::ChildValue genericTimerValues[] = {fixedU64("num_timers", 2), fixedText("frame_security", "NS"),
                                             endOfValues()};

// 1 or 0 by monitor_clocks, in the signed form.
const ke::ChildValue clockWatcherValues[] = {boundTo("diagnostics", "monitor_clocks", ChildValueForm::Signed),
                                             endOfValues()};

// Scales master_clock_in before it reaches uartClkCtrl.xClk_in. With a 1 Hz input and no further
// division, the factor 32000000 gives 32 MHz; a faster master clock would raise the UART clock
// source in proportion.
const ke::ChildValue clock32MhzValues[] = {fixedU64("mul", 32000000), endOfValues()};

// For generic_watchdog. Its WS0 and WS1 outputs both go to the interrupt controller, as
// zic_spi[32] and zic_spi[1], so its expiry raises interrupts and does not feed resetOrGate.
const ke::ChildValue nonSecureValues[] = {fixedBool("NONSECURE", true), endOfValues()};
// For trusted_watchdog, built by the same factory as generic_watchdog with just this flag
// reversed. Here WS0 is an interrupt, zic_spi[0], while WS1 goes to resetOrGate, whose output
// resets both watchdogs and leaves the host as systop_reset_out.
const ke::ChildValue secureValues[] = {fixedBool("NONSECURE", false), endOfValues()};

// Makes master id 0 the one whose writes the boot instruction registers accept; writes from other
// ids are refused. RO_ACCESS is not written here.
const ke::ChildValue birValues[] = {fixedU64("RW_ACCESS", 0), endOfValues()};

// Shared by ap2secenc_mailo_s and ap2secenc_mailo_ns, so the pair keeps the same channel count.
const ke::ChildValue mailo32Values[] = {fixedU64("NUM_CH", 32), fixedU64("minor_revision", 1),
                                        fixedU64("product_id", 118), endOfValues()};
// For the two host_to_extsys0 units. It differs from mailo32Values in NUM_CH alone, with 4
// channels in place of 32, so a change to the revision or product id has to be made in both lists
// to keep the four units alike.
const ke::ChildValue mailo4Values[] = {fixedU64("NUM_CH", 4), fixedU64("minor_revision", 1),
                                       fixedU64("product_id", 118), endOfValues()};

// This counter runs from REFCLK and supplies the cluster, ap_refclk and both watchdogs, so a
// change to base_frequency shifts the time base of all of them together. Read as hertz, 100000000
// makes one count last 10 ns. The values ending in _C and _R are equal except for cntpidr0123, so
// the two sets cannot be merged into one. The counter is also a target of host_peripherals_reset,
// through counter_reset.
const ke::ChildValue refcounterValues[] = {
    fixedU64("cntcidr0123_C", 0x0DF005B1),
    fixedU64("cntpidr0123_C", 0x9CB00B00),
    fixedU64("cntpidr4567_C", 0x04000000),
    fixedU64("cntcidr0123_R", 0x0DF005B1),
    fixedU64("cntpidr0123_R", 0x9DB00B00),
    fixedU64("cntpidr4567_R", 0x04000000),
    fixedBool("readonly_is_WI", true),
    fixedU64("base_frequency", 100000000),
    fixedBool("use_real_time", false),
    fixedU64("non_arch_start_at_default", 1),
    endOfValues(),
};

// Feeds GenericTimer32k and nothing else in the netlist. Read as hertz, 32768 gives one count
// about every 30.5 microseconds and exactly 32768 counts a second. The identification words and
// use_real_time, which refcounterValues sets, are not written for this counter.
const ke::ChildValue counter32kValues[] = {fixedU64("base_frequency", 32768),
                                           fixedU64("non_arch_start_at_default", 1), endOfValues()};

const ke::ChildValue routerValues[] = {
    fixedText("ici_dst", "0x3,0x3,0x3,0x7,0x7,0x7,0x7,0x7,0x7,0x6,0x6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"),
    fixedText("ici_en", "0x1,0x1,0x2,0x2,0x2,0x2,0x2,0x2,0x2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"),
    fixedU64("num_ici", 3),
    fixedU64("num_shd_int", 96),
    endOfValues(),
};

// The text lists run in parallel, with fifteen entries in each, apart from the CONFIG_FILE name.
// An entry added to or removed from one list has to be matched at the same position in the others;
// otherwise the later entries describe different components from one list to the next. For
// example, position 6 reads 0x0 in PE_LVL, 0x2 in ME_LVL, 0x0 in NUM_RGN and 0x1 in SINGLE_MST.
// BYPASS_IF_ST is the one value a user can change from the host: it follows HOST_FW_BYPASS, which
// defaults to true.
const ke::ChildValue firewallValues[] = {
    fixedU64("NUM_FC", 14),
    fixedU64("LDE_LVL", 2),
    fixedU64("SRE_LVL", 1),
    fixedU64("SE_LVL", 1),
    fixedText("PE_LVL", "0x1,0x1,0x1,0x1,0x2,0x2,0x0,0x2,0x2,0x2,0x2,0x2,0x2,0x2,0x2"),
    fixedText("ME_LVL", "0x0,0x0,0x0,0x0,0x0,0x0,0x2,0x2,0x2,0x2,0x2,0x0,0x0,0x0,0x2"),
    fixedText("TE_LVL", "0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x2,0x2,0x2,0x2,0x0,0x0,0x0,0x2"),
    fixedText("RSE_LVL", "0x1,0x0,0x0,0x0,0x1,0x1,0x0,0x1,0x1,0x1,0x1,0x1,0x1,0x1,0x1"),
    fixedText("NUM_RGN", "0x2,0x15,0x0,0x27,0x1F,0x1F,0x0,0x7,0x7,0x7,0x7,0x1F,0x1F,0x1F,0x7"),
    fixedText("MNRS", "0x7,0x7,0x7,0x7,0x7,0x3,0x0,0x7,0x7,0x7,0x7,0x3,0x3,0x7,0x7"),
    fixedText("MXRS", "0x15,0x1D,0x1D,0x17,0x1B,0x19,0x20,0x20,0x20,0x20,0x20,0x1D,0x1D,0x1F,0x20"),
    fixedText("NUM_MPE", "0x0,0x0,0x0,0x0,0x3,0x3,0x0,0x0,0x0,0x3,0x3,0x3,0x3,0x3,0x1"),
    fixedText("SINGLE_MST", "0x0,0x0,0x0,0x0,0x0,0x0,0x1,0x1,0x1,0x0,0x0,0x0,0x0,0x0,0x0"),
    fixedText("MST_ID_WIDTH", "0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7,0x7"),
    boundTo("BYPASS_IF_ST", "HOST_FW_BYPASS", ChildValueForm::Bool),
    // Passed as given: the firewall finds the file itself.
    fixedText("CONFIG_FILE", "Velmora_FW.json"),
    endOfValues(),
};

// The cluster-level unit. Compared with coreQeltValues it has mem_ret 2, mem_off 1 and func_ret 2
// where the cores have 0, full_ret 0 where they have 2, and no dynamic warm reset. It does not
// write is_core_qelt. The remaining settings are equal in both lists, so a change to one of those,
// such as the revision, normally belongs in both.
const ke::ChildValue clustopQeltValues[] = {
    fixedU64("device_channels", 0),
    fixedBool("default_pwr_dyn_en", true),
    fixedU64("mem_ret", 2),
    fixedU64("logic_ret", 0),
    fixedU64("full_ret", 0),
    fixedU64("mem_off", 1),
    fixedU64("func_ret", 2),
    fixedBool("dynamic_off", true),
    fixedBool("dynamic_on", true),
    fixedBool("dynamic_warm_reset", false),
    fixedBool("use_active_signal", false),
    fixedU64("num_opmode_cfg", 0),
    fixedText("revision", "r1p1"),
    endOfValues(),
};

// One list for core0_qelt to core3_qelt, so the cores cannot be configured apart without splitting
// it. The units are told apart by the netlist: core n answers at 0x1BC10000 + n * 0x10000, which
// puts core 2 at 0x1BC30000, and its irq goes to input n + 1 of both QELTIntrOrGate and
// HostSysCtrlRegs.host_qelt_intr_input, input 0 being taken by clustop_qelt.
const ke::ChildValue coreQeltValues[] = {
    fixedBool("is_core_qelt", true),
    fixedU64("device_channels", 0),
    fixedBool("default_pwr_dyn_en", true),
    fixedU64("mem_ret", 0),
    fixedU64("logic_ret", 0),
    fixedU64("full_ret", 2),
    fixedU64("mem_off", 0),
    fixedU64("func_ret", 0),
    fixedBool("dynamic_off", true),
    fixedBool("dynamic_on", true),
    fixedBool("dynamic_warm_reset", true),
    fixedBool("use_active_signal", false),
    fixedU64("num_opmode_cfg", 0),
    fixedText("revision", "r1p1"),
    endOfValues(),
};

} // namespace

// ---- the host's own parameters and debug view ----

const ke::DebugParameterRow Component__Ravik_Host::parameterRows[] = {
    {0x1000003b, "cache_state_modelled", ke::parameterMember<&C::cache_state_modelled_>(), "Model the cache state.", 0,
     "false", 0, 1, false, false},
    {0x10000026, "monitor_clocks", ke::parameterMember<&C::monitor_clocks_>(), "Monitor clock changes", 0, "false", 0,
     1, false, false},
    {0x1000003c, "trustedSRAM_config", ke::parameterMember<&C::trustedSRAM_config_>(),
     "Trusted SRAM size (0=128KB, 1=256KB, 2=512KB)", 1, "1", 0, 2, false, false},
    {0x10000000, "diagnostics", ke::parameterMember<&C::diagnostics_>(), "Diagnostics", 0, "0", 0, 4, false, false},
    {0x1000003d, "HOST_FW_BYPASS", ke::parameterMember<&C::HOST_FW_BYPASS_>(), "Host System Firewall Bypass interface",
     1, "true", 0, 1, false, false},
    {0x1000003e, "EXT_SYS0_CPUWAIT_WEN", ke::parameterMember<&C::EXT_SYS0_CPUWAIT_WEN_>(),
     "EXT_SYS0_RST_CTRL CPU WAIT field write enable", 1, "true", 0, 1, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

// Both the constructor and Ravik_Host_GetFactory use this table, so the parameters offered before
// an instance exists and those the instance holds come from the same rows. The row array is ended
// by its null name and carries no length of its own.
const ke::DebugTable Component__Ravik_Host::debugTable = {"Ravik_Host", nullptr, parameterRows, nullptr};

// ---- the 41 children, in creation order ----

const KelvorComponent::ChildEntry Component__Ravik_Host::children[] = {
    {"cluster0", &clusterFactory, &makeTableFilter<ParameterFilter_cluster0_of_QorPravisH1x4CT_to_Ravik_Host>,
     cluster0Values},
    {"cluster0_label", &Labeller_GetFactory, &makeTableFilter<ParameterFilter_cluster0_label_of_Labeller_to_Ravik_Host>,
     labelValues},
    {"zic", &zicFactory, &makeTableFilter<ParameterFilter_zic_of_Zic_H4_to_Ravik_Host>, zicValues},
    {"zic_adaptor", &Zic_adaptor_GetFactory},
    {"HostSysCtrlRegs", &Ravik_Host_System_CtrlRegs_GetFactory,
     &makeTableFilter<ParameterFilter_HostSysCtrlRegs_of_Ravik_Host_System_CtrlRegs_to_Ravik_Host>, sysCtrlValues},
    {"HostSysId", &Ravik_Host_System_Id_GetFactory,
     &makeTableFilter<ParameterFilter_HostSysId_of_Ravik_Host_System_Id_to_Ravik_Host>, sysIdValues},
    {"c0ClkCtrl", &SwitchedClockControl_GetFactory},
    {"uartClkCtrl", &SwitchedClockControl_GetFactory},
    {"ap_refclk", &MemoryMappedGenericTimer_GetFactory,
     &makeTableFilter<ParameterFilter_ap_refclk_of_MemoryMappedGenericTimer_to_Ravik_Host>, genericTimerValues},
    {"c0_clockWatcher", &FrequencyProbe_GetFactory,
     &makeTableFilter<ParameterFilter_c0_clockWatcher_of_FrequencyProbe_to_Ravik_Host>, clockWatcherValues},
    {"clock32Mhz", &clockDividerFactory, &makeTableFilter<ParameterFilter_clock32Mhz_of_ClockDivider_to_Ravik_Host>,
     clock32MhzValues},
    {"generic_watchdog", &MemoryMappedGenericWatchdog_GetFactory,
     &makeTableFilter<ParameterFilter_generic_watchdog_of_MemoryMappedGenericWatchdog_to_Ravik_Host>, nonSecureValues},
    {"trusted_watchdog", &MemoryMappedGenericWatchdog_GetFactory,
     &makeTableFilter<ParameterFilter_trusted_watchdog_of_MemoryMappedGenericWatchdog_to_Ravik_Host>, secureValues},
    {"resetOrGate", &WideOrGate_GetFactory},
    {"QELTIntrOrGate", &WideOrGate_GetFactory},
    {"rtc", &Brask_RTC_GetFactory},
    {"uart0", &Tavel_Uart_GetFactory},
    {"uart1", &Tavel_Uart_GetFactory},
    {"host_terminal_0", &TelnetTerminal_Factory::create},
    {"host_terminal_1", &TelnetTerminal_Factory::create},
    {"bir", &Ravik_Boot_InstructionRegs_GetFactory,
     &makeTableFilter<ParameterFilter_bir_of_Ravik_Boot_InstructionRegs_to_Ravik_Host>, birValues},
    {"busdecoder", &busDecoderFactory},
    {"common_decoder", &busDecoderFactory},
    {"exclusive_monitor", &pv::PVBusExclusiveMonitorFactory::create},
    {"ap2secenc_mailo_s", &Mailov2ComponentFactory::create,
     &makeTableFilter<ParameterFilter_ap2secenc_mailo_s_of_MessageHandlingUnitV2_to_Ravik_Host>, mailo32Values},
    {"ap2secenc_mailo_ns", &Mailov2ComponentFactory::create,
     &makeTableFilter<ParameterFilter_ap2secenc_mailo_ns_of_MessageHandlingUnitV2_to_Ravik_Host>, mailo32Values},
    {"host_to_extsys0_mailo_s", &Mailov2ComponentFactory::create,
     &makeTableFilter<ParameterFilter_host_to_extsys0_mailo_s_of_MessageHandlingUnitV2_to_Ravik_Host>, mailo4Values},
    {"host_to_extsys0_mailo_ns", &Mailov2ComponentFactory::create,
     &makeTableFilter<ParameterFilter_host_to_extsys0_mailo_ns_of_MessageHandlingUnitV2_to_Ravik_Host>, mailo4Values},
    {"refcounter", &counterFactory,
     &makeTableFilter<ParameterFilter_refcounter_of_MemoryMappedCounterModule_to_Ravik_Host>, refcounterValues},
    {"Counter32k", &counterFactory,
     &makeTableFilter<ParameterFilter_Counter32k_of_MemoryMappedCounterModule_to_Ravik_Host>, counter32kValues},
    {"GenericTimer32k", &MemoryMappedGenericTimer_GetFactory,
     &makeTableFilter<ParameterFilter_GenericTimer32k_of_MemoryMappedGenericTimer_to_Ravik_Host>, genericTimerValues},
    {"HostIntrRouter", &Interrupt_Router_Factory::create,
     &makeTableFilter<ParameterFilter_HostIntrRouter_of_Interrupt_Router_to_Ravik_Host>, routerValues},
    {"firewall", &FirewallFactory::create, &makeTableFilter<ParameterFilter_firewall_of_Firewall_to_Ravik_Host>,
     firewallValues},
    {"clustop_qelt", &qeltFactory, &makeTableFilter<ParameterFilter_clustop_qelt_of_Qeltv1_to_Ravik_Host>,
     clustopQeltValues},
    {"core0_qelt", &qeltFactory, &makeTableFilter<ParameterFilter_core0_qelt_of_Qeltv1_to_Ravik_Host>, coreQeltValues},
    {"core1_qelt", &qeltFactory, &makeTableFilter<ParameterFilter_core1_qelt_of_Qeltv1_to_Ravik_Host>, coreQeltValues},
    {"core2_qelt", &qeltFactory, &makeTableFilter<ParameterFilter_core2_qelt_of_Qeltv1_to_Ravik_Host>, coreQeltValues},
    {"core3_qelt", &qeltFactory, &makeTableFilter<ParameterFilter_core3_qelt_of_Qeltv1_to_Ravik_Host>, coreQeltValues},
    {"qelt_pchannel_listener", &PChannelListener_Component::PChannelListenerFactory::create},
    {"fc2_decoder", &busDecoderFactory},
    {"fc1_decoder", &busDecoderFactory},
    {nullptr, nullptr},
};

// ---- the netlist: 628 connections and 54 address ranges, in wiring order ----

const KelvorComponent::Connection Component__Ravik_Host::wiring[] = {
    {"REFCLK", "refcounter.clk_in", 1},
    {"S32KCLK", "Counter32k.clk_in", 1},
    {"REFCLK", "c0ClkCtrl.refClk_in", 1},
    {"SYSPLLCLK_IN", "c0ClkCtrl.sysClk_in", 1},
    {"CPUPLLCLK_IN", "c0ClkCtrl.xClk_in", 1},
    {"HostSysCtrlRegs.hostcpu_clkdiv1", "c0ClkCtrl.clkDivExt", 1},
    {"HostSysCtrlRegs.hostcpu_clkdiv0", "c0ClkCtrl.clkDivSys", 1},
    {"HostSysCtrlRegs.hostcpu_clksel", "c0ClkCtrl.clkSel", 1},
    {"HostSysCtrlRegs.hostcpu_clken", "c0ClkCtrl.clkEnable", 1},
    {"master_clock_in", "clock32Mhz.clk_in", 1},
    {"clock32Mhz.clk_out", "uartClkCtrl.xClk_in", 1},
    {"REFCLK", "uartClkCtrl.refClk_in", 1},
    {"HostSysCtrlRegs.uart_clkdiv", "uartClkCtrl.clkDivSys", 1},
    {"HostSysCtrlRegs.uart_clksel", "uartClkCtrl.clkSel", 1},
    {"HostSysCtrlRegs.uart_clken", "uartClkCtrl.clkEnable", 1},
    {"c0ClkCtrl.clk_out", "cluster0.clk_in", 1},
    {"c0ClkCtrl.clk_out", "c0_clockWatcher.clk_in", 1},
    {"S32KCLK", "rtc.clock", 1},
    {"uartClkCtrl.clk_out", "uart0.clk_in_ref", 1},
    {"uartClkCtrl.clk_out", "uart1.clk_in_ref", 1},
    {"refcounter.cntvalueb", "trusted_watchdog.cntvalueb", 1},
    {"refcounter.cntvalueb", "ap_refclk.cntvalueb", 1},
    {"refcounter.cntvalueb", "generic_watchdog.cntvalueb", 1},
    {"refcounter.cntvalueb", "cluster0.cntvalueb", 1},
    {"Counter32k.cntvalueb", "GenericTimer32k.cntvalueb", 1},
    {"c0_clockWatcher.freq_changed", "cluster_freq[0]", 1},
    {"cluster0.ticks[0]", "cluster0_ticks[0]", 4},
    {"core_reset[0]", "cluster0.reset[0]", 4},
    {"core_reset[0]", "cluster0.cpuporeset[0]", 4},
    {"HostSysCtrlRegs.cpu_wakeup[0]", "core_reset[0]", 4},
    {"exclusive_monitor.excl_cleared", "cluster_event", 1},
    {"cluster_event", "cluster0.event", 1},
    {"zic_spi[0]", "zic.irqs[0]", 224},
    {"uart0.intr", "zic_spi[19]", 1},
    {"uart1.intr", "zic_spi[20]", 1},
    {"trusted_watchdog.WS0", "zic_spi[0]", 1},
    {"generic_watchdog.WS1", "zic_spi[1]", 1},
    {"generic_watchdog.WS0", "zic_spi[32]", 1},
    {"zic.irqcpu[0]", "cluster0.irq[0]", 1},
    {"zic.fiqcpu[0]", "cluster0.fiq[0]", 1},
    {"zic.virqcpu[0]", "cluster0.virq[0]", 1},
    {"zic.vfiqcpu[0]", "cluster0.vfiq[0]", 1},
    {"zic.irqcpu[1]", "cluster0.irq[1]", 1},
    {"zic.fiqcpu[1]", "cluster0.fiq[1]", 1},
    {"zic.virqcpu[1]", "cluster0.virq[1]", 1},
    {"zic.vfiqcpu[1]", "cluster0.vfiq[1]", 1},
    {"zic.irqcpu[2]", "cluster0.irq[2]", 1},
    {"zic.fiqcpu[2]", "cluster0.fiq[2]", 1},
    {"zic.virqcpu[2]", "cluster0.virq[2]", 1},
    {"zic.vfiqcpu[2]", "cluster0.vfiq[2]", 1},
    {"zic.irqcpu[3]", "cluster0.irq[3]", 1},
    {"zic.fiqcpu[3]", "cluster0.fiq[3]", 1},
    {"zic.virqcpu[3]", "cluster0.virq[3]", 1},
    {"zic.vfiqcpu[3]", "cluster0.vfiq[3]", 1},
    {"cluster0.CNTPNSIRQ[0]", "zic.cntpnsirq[0]", 1},
    {"cluster0.CNTPSIRQ[0]", "zic.cntpsirq[0]", 1},
    {"cluster0.CNTVIRQ[0]", "zic.cntvirq[0]", 1},
    {"cluster0.CNTHPIRQ[0]", "zic.cnthpirq[0]", 1},
    {"cluster0.CNTPNSIRQ[1]", "zic.cntpnsirq[1]", 1},
    {"cluster0.CNTPSIRQ[1]", "zic.cntpsirq[1]", 1},
    {"cluster0.CNTVIRQ[1]", "zic.cntvirq[1]", 1},
    {"cluster0.CNTHPIRQ[1]", "zic.cnthpirq[1]", 1},
    {"cluster0.CNTPNSIRQ[2]", "zic.cntpnsirq[2]", 1},
    {"cluster0.CNTPSIRQ[2]", "zic.cntpsirq[2]", 1},
    {"cluster0.CNTVIRQ[2]", "zic.cntvirq[2]", 1},
    {"cluster0.CNTHPIRQ[2]", "zic.cnthpirq[2]", 1},
    {"cluster0.CNTPNSIRQ[3]", "zic.cntpnsirq[3]", 1},
    {"cluster0.CNTPSIRQ[3]", "zic.cntpsirq[3]", 1},
    {"cluster0.CNTVIRQ[3]", "zic.cntvirq[3]", 1},
    {"cluster0.CNTHPIRQ[3]", "zic.cnthpirq[3]", 1},
    {"sec2ap_mailo0_intr_rec_s", "zic_spi[10]", 1},
    {"sec2ap_mailo1_intr_rec_s", "zic_spi[45]", 1},
    {"ap2secenc_mailo_s.mailo_combined_irq", "ap2sec_mailo0_intr_rec_m", 1},
    {"ap2secenc_mailo_ns.mailo_combined_irq", "ap2sec_mailo1_intr_rec_m", 1},
    {"ap2secenc_mailo_s.snd_combined_irq", "zic_spi[9]", 1},
    {"ap2secenc_mailo_ns.snd_combined_irq", "zic_spi[44]", 1},
    {"extsys0_to_host_mailo0_intr_rec_s", "zic_spi[12]", 1},
    {"extsys0_to_host_mailo1_intr_rec_s", "zic_spi[47]", 1},
    {"host_to_extsys0_mailo_s.mailo_combined_irq", "host_to_extsys0_mailo0_intr_rec_m", 1},
    {"host_to_extsys0_mailo_ns.mailo_combined_irq", "host_to_extsys0_mailo1_intr_rec_m", 1},
    {"host_to_extsys0_mailo_s.snd_combined_irq", "zic_spi[11]", 1},
    {"host_to_extsys0_mailo_ns.snd_combined_irq", "zic_spi[46]", 1},
    {"trusted_watchdog.WS1", "resetOrGate.input[0]", 1},
    {"resetOrGate.output", "trusted_watchdog.reset_in", 1},
    {"resetOrGate.output", "generic_watchdog.reset_in", 1},
    {"resetOrGate.output", "systop_reset_out", 1},
    {"host_mailo_reset", "ap2secenc_mailo_s.reset_snd", 1},
    {"host_mailo_reset", "ap2secenc_mailo_ns.reset_snd", 1},
    {"host_mailo_reset", "host_to_extsys0_mailo_s.reset_snd", 1},
    {"host_mailo_reset", "host_to_extsys0_mailo_ns.reset_snd", 1},
    {"se_mailo_reset", "ap2secenc_mailo_s.reset_rec", 1},
    {"se_mailo_reset", "ap2secenc_mailo_ns.reset_rec", 1},
    {"host_mailo_reset", "host_to_extsys0_mailo_s.reset_rec", 1},
    {"host_mailo_reset", "host_to_extsys0_mailo_ns.reset_rec", 1},
    {"host_peripherals_reset", "host_mailo_reset", 1},
    {"host_peripherals_reset", "zic.reset_signal", 1},
    {"host_peripherals_reset", "bir.poreset", 1},
    {"host_peripherals_reset", "firewall.reset_signal", 1},
    {"host_peripherals_reset", "HostIntrRouter.reset_signal", 1},
    {"host_peripherals_reset", "refcounter.counter_reset", 1},
    {"uart0.serial_out", "host_terminal_0.serial", 1},
    {"uart1.serial_out", "host_terminal_1.serial", 1},
    {"HostIntrRouter.tamper_interrupt", "tamper_interrupt", 1},
    {"firewall.irq_signal_tamper", "fc_tamper_interrupt", 1},
    {"cluster0.pvbus_m0", "cluster0_label.pvbus_s", 1},
    {"cluster0_label.pvbus_m", "exclusive_monitor.pvbus_s", 1},
    {"exclusive_monitor.pvbus_m", "firewall.pvbus_component_s[6]", 1},
    {"firewall.pvbus_component_m[6]", "busdecoder.pvbus_s", 1},
    KelvorComponent::addressRange("busdecoder", 0x00000000, 0x00000FFF, 0x00000000, 0x00000FFF, "bir.pvbus_s"),
    KelvorComponent::addressRange("busdecoder", 0x1A800000, 0x1A9FFFFF, 0x00000000, 0x001FFFFF, "firewall.pvbus_program_iface"),
    KelvorComponent::addressRange("busdecoder", 0x02000000, 0x03FFFFFF, 0x02000000, 0x03FFFFFF, "fw_component5_in"),
    KelvorComponent::addressRange("busdecoder", 0x08000000, 0x0BFFFFFF, 0x08000000, 0x0BFFFFFF, "fw_component4_in"),
    KelvorComponent::addressRange("busdecoder", 0x80000000, 0xFFFFFFFF, 0x80000000, 0xFFFFFFFF, "fw_component13_in"),
    KelvorComponent::addressRange("busdecoder", 0x1A000000, 0x1A60FFFF, 0x1A000000, 0x1A60FFFF, "fw_component3_in"),
    {"fw_component5_in", "firewall.pvbus_component_s[5]", 1},
    {"firewall.pvbus_component_m[5]", "ext_pvbus_m", 1},
    {"fw_component4_in", "firewall.pvbus_component_s[4]", 1},
    {"firewall.pvbus_component_m[4]", "ext_pvbus_m", 1},
    {"fw_component13_in", "firewall.pvbus_component_s[13]", 1},
    {"firewall.pvbus_component_m[13]", "ext_pvbus_m", 1},
    {"fw_component3_in", "firewall.pvbus_component_s[3]", 1},
    {"firewall.pvbus_component_m[3]", "fc2_decoder.pvbus_s", 1},
    KelvorComponent::addressRange("fc2_decoder", 0x1A000000, 0x1A00FFFF, 0x00000000, 0x0000FFFF, "HostSysId.pvbus_s"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A010000, 0x1A01FFFF, 0x00000000, 0x0000FFFF, "HostSysCtrlRegs.pvbus_s"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A200000, 0x1A20FFFF, 0x00000000, 0x0000FFFF, "refcounter.pvbus_control_s"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A210000, 0x1A21FFFF, 0x00000000, 0x0000FFFF, "refcounter.pvbus_read_s"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A220000, 0x1A22FFFF, 0x00000000, 0x0000FFFF, "ap_refclk.pvbus_ctlbase_s"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A230000, 0x1A23FFFF, 0x00000000, 0x0000FFFF, "ap_refclk.pvbus_base_s[0]"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A240000, 0x1A24FFFF, 0x00000000, 0x0000FFFF, "ap_refclk.pvbus_base_s[1]"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A250000, 0x1A25FFFF, 0x00000000, 0x0000FFFF, "ap_refclk.pvbus_base_s[2]"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A260000, 0x1A26FFFF, 0x00000000, 0x0000FFFF, "ap_refclk.pvbus_base_s[3]"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A300000, 0x1A30FFFF, 0x00000000, 0x0000FFFF, "generic_watchdog.ctl_pvbus_s"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A310000, 0x1A31FFFF, 0x00000000, 0x0000FFFF, "generic_watchdog.ref_pvbus_s"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A320000, 0x1A32FFFF, 0x00000000, 0x0000FFFF, "trusted_watchdog.ctl_pvbus_s"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A330000, 0x1A33FFFF, 0x00000000, 0x0000FFFF, "trusted_watchdog.ref_pvbus_s"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A400000, 0x1A40FFFF, 0x00000000, 0x0000FFFF, "Counter32k.pvbus_control_s"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A410000, 0x1A41FFFF, 0x00000000, 0x0000FFFF, "Counter32k.pvbus_read_s"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A420000, 0x1A42FFFF, 0x00000000, 0x0000FFFF, "GenericTimer32k.pvbus_ctlbase_s"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A430000, 0x1A43FFFF, 0x00000000, 0x0000FFFF, "GenericTimer32k.pvbus_base_s[0]"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A440000, 0x1A44FFFF, 0x00000000, 0x0000FFFF, "GenericTimer32k.pvbus_base_s[1]"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A500000, 0x1A50FFFF, 0x00000000, 0x0000FFFF, "HostIntrRouter.pvbus_s"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A510000, 0x1A51FFFF, 0x00000000, 0x0000FFFF, "uart0.pvbus"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A520000, 0x1A52FFFF, 0x00000000, 0x0000FFFF, "uart1.pvbus"),
    KelvorComponent::addressRange("fc2_decoder", 0x1A600000, 0x1A60FFFF, 0x00000000, 0x0000FFFF, "rtc.pvbus"),
    KelvorComponent::addressRange("busdecoder", 0x1B000000, 0x1B03FFFF, 0x1B000000, 0x1B03FFFF, "fw_component1_in"),
    KelvorComponent::addressRange("busdecoder", 0x1B800000, 0x1B83FFFF, 0x1B800000, 0x1B83FFFF, "fw_component1_in"),
    KelvorComponent::addressRange("busdecoder", 0x1BC00000, 0x1BC4FFFF, 0x1BC00000, 0x1BC4FFFF, "fw_component1_in"),
    KelvorComponent::addressRange("busdecoder", 0x1C000000, 0x1CFFFFFF, 0x1C000000, 0x1CFFFFFF, "fw_component1_in"),
    {"fw_component1_in", "firewall.pvbus_component_s[1]", 1},
    {"firewall.pvbus_component_m[1]", "fc1_decoder.pvbus_s", 1},
    KelvorComponent::addressRange("fc1_decoder", 0x1B010000, 0x1B01FFFF, 0x1B010000, 0x1B01FFFF, "host_to_extsys_pvbus_m[0]"),
    KelvorComponent::addressRange("fc1_decoder", 0x1B030000, 0x1B03FFFF, 0x1B030000, 0x1B03FFFF, "host_to_extsys_pvbus_m[0]"),
    KelvorComponent::addressRange("fc1_decoder", 0x1B810000, 0x1B81FFFF, 0x1B810000, 0x1B81FFFF, "host_to_se_pvbus_m"),
    KelvorComponent::addressRange("fc1_decoder", 0x1B830000, 0x1B83FFFF, 0x1B830000, 0x1B83FFFF, "host_to_se_pvbus_m"),
    KelvorComponent::addressRange("fc1_decoder", 0x1B800000, 0x1B80FFFF, 0x00000000, 0x0000FFFF, "ap2secenc_mailo_s.pvbus_s_snd"),
    KelvorComponent::addressRange("fc1_decoder", 0x1B820000, 0x1B82FFFF, 0x00000000, 0x0000FFFF, "ap2secenc_mailo_ns.pvbus_s_snd"),
    KelvorComponent::addressRange("fc1_decoder", 0x1BC00000, 0x1BC0FFFF, 0x00000000, 0x0000FFFF, "clustop_qelt.pvbus_s"),
    KelvorComponent::addressRange("fc1_decoder", 0x1BC10000, 0x1BC1FFFF, 0x00000000, 0x0000FFFF, "core0_qelt.pvbus_s"),
    KelvorComponent::addressRange("fc1_decoder", 0x1BC20000, 0x1BC2FFFF, 0x00000000, 0x0000FFFF, "core1_qelt.pvbus_s"),
    KelvorComponent::addressRange("fc1_decoder", 0x1BC30000, 0x1BC3FFFF, 0x00000000, 0x0000FFFF, "core2_qelt.pvbus_s"),
    KelvorComponent::addressRange("fc1_decoder", 0x1BC40000, 0x1BC4FFFF, 0x00000000, 0x0000FFFF, "core3_qelt.pvbus_s"),
    KelvorComponent::addressRange("fc1_decoder", 0x1C000000, 0x1CFFFFFF, 0x00000000, 0x00FFFFFF, "zic_adaptor.pvbus_in"),
    KelvorComponent::addressRange("fc1_decoder", 0x1B000000, 0x1B00FFFF, 0x00000000, 0x0000FFFF, "host_to_extsys0_mailo_s.pvbus_s_snd"),
    KelvorComponent::addressRange("fc1_decoder", 0x1B020000, 0x1B02FFFF, 0x00000000, 0x0000FFFF, "host_to_extsys0_mailo_ns.pvbus_s_snd"),
    {"zic_adaptor.pvbus_out", "zic.pvbus_s", 1},
    {"se_to_host_access_pvbus_s", "busdecoder.pvbus_s", 1},
    {"se_to_host_pvbus_s", "common_decoder.pvbus_s", 1},
    KelvorComponent::addressRange("common_decoder", 0x50004000, 0x50004FFF, 0x00000000, 0x00000FFF, "ap2secenc_mailo_s.pvbus_s_rec"),
    KelvorComponent::addressRange("common_decoder", 0x50006000, 0x50006FFF, 0x00000000, 0x00000FFF, "ap2secenc_mailo_ns.pvbus_s_rec"),
    KelvorComponent::addressRange("busdecoder", 0x40000000, 0x5FFFFFFF, 0x40000000, 0x5FFFFFFF, "fw_component11_in"),
    KelvorComponent::addressRange("busdecoder", 0x60000000, 0x7FFFFFFF, 0x60000000, 0x7FFFFFFF, "fw_component12_in"),
    {"fw_component11_in", "firewall.pvbus_component_s[11]", 1},
    {"firewall.pvbus_component_m[11]", "ext_pvbus_m", 1},
    {"fw_component12_in", "firewall.pvbus_component_s[12]", 1},
    {"firewall.pvbus_component_m[12]", "ext_pvbus_m", 1},
    {"extsys_to_host_pvbus_s[0]", "firewall.pvbus_component_s[9]", 1},
    {"firewall.pvbus_component_m[9]", "common_decoder.pvbus_s", 1},
    KelvorComponent::addressRange("common_decoder", 0x40100000, 0x40100FFF, 0x00000000, 0x00000FFF, "host_to_extsys0_mailo_s.pvbus_s_rec"),
    KelvorComponent::addressRange("common_decoder", 0x40120000, 0x40120FFF, 0x00000000, 0x00000FFF, "host_to_extsys0_mailo_ns.pvbus_s_rec"),
    KelvorComponent::addressRange("common_decoder", 0x02000000, 0x03FFFFFF, 0x02000000, 0x03FFFFFF, "fw_component5_in"),
    KelvorComponent::addressRange("common_decoder", 0x80000000, 0xDFFFFFFF, 0x80000000, 0xDFFFFFFF, "fw_component13_in"),
    {"HostSysCtrlRegs.cryptodisable", "cluster0.cryptodisable[0]", 1},
    {"HostSysCtrlRegs.cryptodisable", "cluster0.cryptodisable[1]", 1},
    {"HostSysCtrlRegs.cryptodisable", "cluster0.cryptodisable[2]", 1},
    {"HostSysCtrlRegs.cryptodisable", "cluster0.cryptodisable[3]", 1},
    {"HostSysCtrlRegs.cfgend[0]", "cluster0.cfgend[0]", 4},
    {"HostSysCtrlRegs.vinithi[0]", "cluster0.vinithi[0]", 4},
    {"HostSysCtrlRegs.cfgte[0]", "cluster0.cfgte[0]", 4},
    {"HostSysCtrlRegs.cp15sdisable[0]", "cluster0.cp15sdisable[0]", 4},
    {"HostSysCtrlRegs.cfgsdisable", "zic.cfgsdisable", 1},
    {"reset_requested", "HostSysCtrlRegs.sysresetreq", 1},
    {"HostSysCtrlRegs.interruptrouterlock", "HostIntrRouter.lockdown", 1},
    {"HostSysCtrlRegs.firewall_lock", "firewall.lockdown", 1},
    {"HostIntrRouter.out_interrupts0[0]", "ICI0_shared_interrupts[0]", 64},
    {"HostIntrRouter.out_interrupts1[0]", "ICI1_shared_interrupts[0]", 64},
    {"HostIntrRouter.out_interrupts2[0]", "ICI2_shared_interrupts[0]", 64},
    {"ICI1_shared_interrupts[0]", "zic_spi[4]", 1},
    {"ICI1_shared_interrupts[1]", "zic_spi[6]", 1},
    {"ICI1_shared_interrupts[2]", "zic_spi[5]", 1},
    {"ICI1_shared_interrupts[3]", "zic_spi[2]", 1},
    {"ICI1_shared_interrupts[4]", "zic_spi[33]", 1},
    {"ICI1_shared_interrupts[5]", "zic_spi[34]", 1},
    {"ICI1_shared_interrupts[6]", "zic_spi[35]", 1},
    {"ICI1_shared_interrupts[7]", "zic_spi[3]", 1},
    {"ICI1_shared_interrupts[8]", "zic_spi[36]", 1},
    {"ICI1_shared_interrupts[9]", "zic_spi[42]", 1},
    {"ICI1_shared_interrupts[10]", "zic_spi[43]", 1},
    {"ICI1_shared_interrupts[63]", "zic_spi[116]", 1},
    {"ICI1_shared_interrupts[61]", "zic_spi[117]", 1},
    {"ICI1_shared_interrupts[37]", "zic_spi[26]", 1},
    {"extsys_wd_reset[0]", "zic_spi[23]", 1},
    {"clustop_qelt.irq", "QELTIntrOrGate.input[0]", 1},
    {"core0_qelt.irq", "QELTIntrOrGate.input[1]", 1},
    {"core1_qelt.irq", "QELTIntrOrGate.input[2]", 1},
    {"core2_qelt.irq", "QELTIntrOrGate.input[3]", 1},
    {"core3_qelt.irq", "QELTIntrOrGate.input[4]", 1},
    {"firewall.irq_signal", "HostIntrRouter.shared_interrupt[0]", 1},
    {"ap_refclk.cntpsirq[0]", "HostIntrRouter.shared_interrupt[3]", 1},
    {"ap_refclk.cntpsirq[1]", "HostIntrRouter.shared_interrupt[4]", 1},
    {"ap_refclk.cntpsirq[2]", "HostIntrRouter.shared_interrupt[5]", 1},
    {"ap_refclk.cntpsirq[3]", "HostIntrRouter.shared_interrupt[6]", 1},
    {"GenericTimer32k.cntpsirq[0]", "HostIntrRouter.shared_interrupt[7]", 1},
    {"GenericTimer32k.cntpsirq[1]", "HostIntrRouter.shared_interrupt[8]", 1},
    {"smsc_91c111_intr", "HostIntrRouter.shared_interrupt[63]", 1},
    {"mci_intr", "HostIntrRouter.shared_interrupt[61]", 1},
    {"rtc.intr", "HostIntrRouter.shared_interrupt[37]", 1},
    {"HostSysCtrlRegs.extsys_cpuwait[0]", "extsys_cpuwait[0]", 4},
    {"HostSysCtrlRegs.extsys_reset_req[0]", "extsys_reset_req[0]", 4},
    {"clustop_qelt.irq", "HostSysCtrlRegs.host_qelt_intr_input[0]", 1},
    {"core0_qelt.irq", "HostSysCtrlRegs.host_qelt_intr_input[1]", 1},
    {"core1_qelt.irq", "HostSysCtrlRegs.host_qelt_intr_input[2]", 1},
    {"core2_qelt.irq", "HostSysCtrlRegs.host_qelt_intr_input[3]", 1},
    {"core3_qelt.irq", "HostSysCtrlRegs.host_qelt_intr_input[4]", 1},
    {"clustop_qelt.devpactive", "qelt_pchannel_listener.dev_pchannel_s", 1},
    {"core0_qelt.devpactive", "qelt_pchannel_listener.dev_pchannel_s", 1},
    {"core1_qelt.devpactive", "qelt_pchannel_listener.dev_pchannel_s", 1},
    {"core2_qelt.devpactive", "qelt_pchannel_listener.dev_pchannel_s", 1},
    {"core3_qelt.devpactive", "qelt_pchannel_listener.dev_pchannel_s", 1},
    {"cluster_presetdbg", "cluster0.presetdbg", 1},
    {"cluster_l2reset", "cluster0.l2reset", 1},
    {nullptr, nullptr, 0},
};

// The base receives pointers to properties and debugTable, which have static storage and so
// outlive the instance. The body then works from the inside out: children first, then the handlers
// and port tables, then the netlist that refers to both by name. A step moved after wirePorts
// would leave the netlist with names that do not exist yet.
Component__Ravik_Host::Component__Ravik_Host(const char* name, ke::SimulationContext* context,
                                             const ke::Params& params)
    : KelvorComponent(name, context, params, properties, &debugTable)
{
    setDebugAdaptorSettings(Component__Ravik_Host_TUVO);
    // Passes the function itself and does not call it here, so a factory is made, if at all,
    // within the base.
    takeParameterDescriptions(&Ravik_Host_GetFactory);
    // Walks the table up to its null row. It has to come before wirePorts, because netlist names
    // such as "uart0.pvbus" consist of a child's name and one of its ports. The value lists named
    // in the rows are applied through each row's filter, not by code in this constructor.
    createChildren(children);
    // No netlist row starts from the host's cpuwait port, so this handler is the whole path from
    // that input to the cores and the cluster.
    ports_.cpuwait.setValue.bind<&C::cpuwait>(this);
    // The netlist also connects this port to HostSysCtrlRegs.sysresetreq. The handler covers the
    // other part of a request, the peripheral reset and the core resets.
    ports_.reset_requested.setValue.bind<&C::reset_requested>(this);
    // Like cpuwait, this input has no netlist row; the handler forwards it to HostSysCtrlRegs by a
    // direct call and to the other blocks through host_peripherals_reset.
    ports_.poreset.setValue.bind<&C::poreset>(this);
    // Publishes the ports seen from outside. The netlist uses them too, under names without a
    // child prefix such as REFCLK or ext_pvbus_m, so this also has to precede wirePorts.
    publishPorts(externalPorts(ports_).data());
    // internalPorts returns its array by value. The copy is kept in a member so that the pointer
    // passed on the next line refers to storage that lasts as long as the component; calling
    // data() on the returned temporary would leave it dangling after the statement.
    internalPortTable_ = internalPorts(ports_);
    setInternalPorts(internalPortTable_.data());
    setAddressMapPort(addressable_);
    // The number in a row is a span: {"core_reset[0]", "cluster0.reset[0]", 4} joins elements 0 to
    // 3 pairwise. Address ranges translate as they route. An access by a core to 0x1A510004 goes
    // through firewall component 6 to busdecoder, keeps its address on the way through
    // fw_component3_in and firewall component 3, and matches the 0x1A510000 range of fc2_decoder,
    // which hands it to uart0.pvbus as 0x0004. A new block in that region therefore needs a range
    // in fc2_decoder, and one in busdecoder if it lies beyond 0x1A60FFFF.
    wirePorts(wiring);
    applyParameterValues();
    // Worked out once and kept for enterLine, so that a trace line does not have to compute the
    // name again.
    relativeName_ = ke::getRelativeHierarchicalName(*this);
}

// Nothing is released by hand: the members go in reverse order of declaration, and the base class
// after them.
Component__Ravik_Host::~Component__Ravik_Host() = default;

// Builds the table of ports that exist just for the netlist, thirteen of them and the empty entry
// that ends the list. The size is part of the return type, so a new port needs the declaration and
// this definition raised together; with too many entries for the size the code does not compile.
std::array<KelvorComponent::PortEntry, 14> Component__Ravik_Host::internalPorts(Ports& ports)
{
    // The strings are the names the netlist uses, and they have to match it letter for letter.
    // core_reset and zic_spi are registered as arrays, which is what lets rows address them by
    // index, as in "zic_spi[19]". The empty entry has to remain last, since the base is given a
    // bare pointer without a length.
    return {{masterPort("cluster_event", ports.cluster_event),
             masterPort("host_peripherals_reset", ports.host_peripherals_reset),
             masterPortArray("core_reset", ports.core_reset),
             masterPortArray("zic_spi", ports.zic_spi),
             masterPort("fw_component1_in", ports.fw_component1_in),
             masterPort("fw_component3_in", ports.fw_component3_in),
             masterPort("fw_component11_in", ports.fw_component11_in),
             masterPort("fw_component12_in", ports.fw_component12_in),
             masterPort("fw_component4_in", ports.fw_component4_in),
             masterPort("fw_component5_in", ports.fw_component5_in),
             masterPort("fw_component13_in", ports.fw_component13_in),
             masterPort("cluster_presetdbg", ports.cluster_presetdbg),
             masterPort("cluster_l2reset", ports.cluster_l2reset),
             PortEntry()}};
}

// Writes the trace line for a handler being entered and changes no state. For an instance whose
// relative name is "host", poreset(Set) prints "host::poreset(Set) enter" and then
// "host::drive_host_peripherals_reset(Set) enter", because the nested call traces itself as well.
// drive_cpuwait does not trace, so a cpuwait change gives one line.
void Component__Ravik_Host::enterLine(const char* behaviour, ke::Signal::State state) const
{
    // The parameter accepts 0 to 4, but here 1 to 4 act alike; the default of 0 keeps the handlers
    // silent.
    if (diagnostics_ == 0)
        return;
    // A state other than Set is printed as Clear. std::endl flushes on each line, so the trace is
    // complete up to the last handler entered if the simulation stops abruptly, at some cost in
    // speed.
    std::cout << relativeName_ << "::" << behaviour << "(" << (state == ke::Signal::Set ? "Set" : "Clear")
              << ") enter" << std::endl;
}

// Applies the level to the reset lines and remembers it for reset_requested. After Set, the cores
// and the cluster's debug and L2 resets are asserted, and later reset requests leave them alone.
// After Clear, the two cluster resets are released and requests act on the cores again.
void Component__Ravik_Host::cpuwait(ke::Signal::State state)
{
    enterLine("cpuwait", state);
    // The lines are driven before the new level is recorded, so a reset_requested call made by a
    // receiver while they change still sees the previous level.
    drive_cpuwait(state);
    // Stored as a plain integer; reset_requested casts Signal::Clear the same way before
    // comparing.
    cpuwait_state_ = static_cast<uint32_t>(state);
}

// The two directions are not mirror images: Set asserts the core resets, while Clear does not
// release them. Releasing a core is left to HostSysCtrlRegs.cpu_wakeup, which the netlist connects
// to the same core_reset lines.
void Component__Ravik_Host::drive_cpuwait(ke::Signal::State state)
{
    // Without this condition, dropping cpuwait would write Clear to the four core resets and start
    // all the cores at once, ahead of any wake-up from the control registers.
    if (state == ke::Signal::Set)
        for (Signal_03& core : ports_.core_reset)
            core.setValue(ke::Signal::Set);
    // These two follow the level in both directions. In this component's handlers, this pair of
    // lines is the only place where the cluster's debug and L2 resets are set to Clear, so after a
    // reset request has asserted them it takes a cpuwait(Clear) to release them.
    ports_.cluster_presetdbg.setValue(state);
    ports_.cluster_l2reset.setValue(state);
}

// Handles the power-on reset input for Set and Clear alike. It changes neither cpuwait_state_ nor
// the core resets directly; what it reaches is the control register block and the blocks behind
// host_peripherals_reset.
void Component__Ravik_Host::poreset(ke::Signal::State state)
{
    enterLine("poreset", state);
    // The child is looked up by name on each call, and the string has to match its row in the
    // children table. If there is no such child, or it has another type, the cast gives null and
    // the register block is skipped, while the peripheral reset below still happens.
    if (auto* regs = dynamic_cast<Component__Ravik_Host_System_CtrlRegs*>(findChild("HostSysCtrlRegs")))
        regs->poreset(state);
    // Runs after the control registers have taken the new state, so they are already updated when
    // the peripherals see their reset change.
    drive_host_peripherals_reset(state);
}

// Common to poreset and reset_requested, so both reset the same set of blocks. The netlist takes
// this one port to the interrupt controller, the boot instruction registers, the firewall, the
// interrupt router, refcounter and host_mailo_reset. For the boot instruction registers a Set
// re-arms the write-once words without clearing their values. The receiving side of the ap2secenc
// units is not included: it is reset by se_mailo_reset.
void Component__Ravik_Host::drive_host_peripherals_reset(ke::Signal::State state)
{
    enterLine("drive_host_peripherals_reset", state);
    ports_.host_peripherals_reset.setValue(state);
}

// The peripherals follow the requested state, but the cores do not. With cpuwait clear, a request
// of Set and then Clear takes host_peripherals_reset to Set and back to Clear, while the core and
// cluster resets are written Set both times and stay asserted afterwards. The cores then wait for
// cpu_wakeup, and the cluster's debug and L2 resets for a cpuwait(Clear).
void Component__Ravik_Host::reset_requested(ke::Signal::State state)
{
    enterLine("reset_requested", state);
    // Placed ahead of the cpuwait test, so the peripherals are reset even while the cores are
    // being held.
    drive_host_peripherals_reset(state);
    // Not held by cpuwait: every request puts the cores and the cluster's
    // debug and L2 resets into reset, for Set and Clear alike.
    if (cpuwait_state_ == static_cast<uint32_t>(ke::Signal::Clear)) {
        // Writes the constant Set and not the state passed in; forwarding the state would release
        // all four cores on the Clear that ends a request.
        for (Signal_03& core : ports_.core_reset)
            core.setValue(ke::Signal::Set);
        // Asserted along with the cores, so that a request leaves the cluster's resets in the same
        // condition as a cpuwait(Set) would, apart from cpuwait_state_, which stays Clear.
        ports_.cluster_presetdbg.setValue(ke::Signal::Set);
        ports_.cluster_l2reset.setValue(ke::Signal::Set);
    }
}

// Sets the starting point for the reset logic once the base has done its own initialisation.
void Component__Ravik_Host::onInit()
{
    KelvorComponent::onInit();
    // Starts as if cpuwait were asserted. Until a cpuwait(Clear) arrives, a reset request touches
    // just the peripherals. Only the record is set here: no port is driven, so the reset lines
    // themselves keep the level they had.
    cpuwait_state_ = static_cast<uint32_t>(ke::Signal::Set);
}

// Joins the target description, the parameter table and the children table into a factory for this
// component. It passes the same children array that the constructor creates from, so the two
// cannot disagree about which children exist.
ke::ComponentFactory* Ravik_Host_GetFactory()
{
    // Static, so it is built on the first call, reused by later ones and still valid after the
    // function returns. The initialisation is safe against concurrent first calls, as the language
    // guarantees for local statics.
    static const eslapi::TUVOTargetInfo_t info =
        unreleasedTargetInfo("Ravik_Host", "Ravik Host System (4x4)", "System");
    return newBoardFactory<Component__Ravik_Host>(info, Component__Ravik_Host::debugTable,
                                                      Component__Ravik_Host::children);
}

} // namespace IoT_Velmora_NMS
