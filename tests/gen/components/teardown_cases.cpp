// Every port member of the thirty further components, watched as it goes:
// the teardown runs through them backwards, arrays last element first.
#include "teardown_watch.h"

#include "gen/system/component_wide_or_gate.h"
#include "gen/enclave/component_ravik_se.h"
#include "gen/enclave/component_ravik_se_chassis_ctrl_regs.h"
#include "gen/enclave/component_ravik_se_interrupt_collator.h"
#include "gen/enclave/component_ravik_se_system_ctrl_regs.h"
#include "gen/extsys/component_ravik_external_system.h"
#include "gen/extsys/component_ravik_external_system_harness_0.h"
#include "gen/host/component_ravik_boot_instruction_regs.h"
#include "gen/host/component_ravik_host.h"
#include "gen/host/component_ravik_host_system_ctrl_regs.h"
#include "gen/host/component_ravik_host_system_id.h"
#include "gen/onchip/component_brask_rtc.h"
#include "gen/onchip/component_dummy_peripheral.h"
#include "gen/onchip/component_labeller.h"
#include "gen/onchip/component_ravik_ioregs.h"
#include "gen/onchip/component_ravik_sccregs.h"
#include "gen/onchip/component_ravik_soc.h"
#include "gen/onchip/component_zic_adaptor.h"
#include "gen/peripherals/component_clock_gate.h"
#include "gen/peripherals/component_clock_selector.h"
#include "gen/peripherals/component_counter_module.h"
#include "gen/peripherals/component_frequency_probe.h"
#include "gen/peripherals/component_lasko_timer.h"
#include "gen/peripherals/component_lasko_watchdog.h"
#include "gen/peripherals/component_memory_mapped_generic_timer.h"
#include "gen/peripherals/component_memory_mapped_generic_watchdog.h"
#include "gen/peripherals/component_switched_clock_control.h"
#include "gen/peripherals/component_tavel_uart.h"
#include "gen/visualisation/component_vis_event_recorder.h"
#include "gen/visualisation/component_visualisation_sdl2.h"

using namespace IoT_Velmora_NMS;

namespace {

// Registers the port members of Brask_RTC in sequence. The order of the add calls is the data
// here: teardown is expected to run through them backwards, so device goes first and intr last.
// Moving a line therefore changes the expected sequence. The matching row in teardownCases gives 5
// members and 5 elements, so no member here holds more than one port.
void watchBrask_RTC(ke::ComponentBase* component, PortWatch& w)
{
    // The cast is to a reference, so a row that pairs this function with another component's type
    // throws std::bad_cast instead of reading ports through the wrong struct. auto& binds to the
    // component's own ports without copying them, which matters because the objects watched must
    // be the ones that the teardown destroys.
    auto& p = dynamic_cast<Component__Brask_RTC&>(*component).getPorts();
    w.add("intr", p.intr);
    w.add("clock", p.clock);
    w.add("timer_callback", p.timer_callback);
    w.add("pvbus", p.pvbus);
    w.add("device", p.device);
}

// Expected sequence: halt, clk_out, clk_enable, clk_in, clk_rate_control.
void watchClockGate(ke::ComponentBase* component, PortWatch& w)
{
    // On the generated class getPorts() gives a struct with one member per port. Called through
    // ke::ComponentWithPorts, the same name gives the map from port names to ports, so the cast
    // also selects which of the two is read.
    auto& p = dynamic_cast<Component__ClockGate&>(*component).getPorts();
    w.covers(p);
    w.add("clk_rate_control", p.clk_rate_control);
    w.add("clk_in", p.clk_in);
    w.add("clk_enable", p.clk_enable);
    w.add("clk_out", p.clk_out);
    w.add("halt", p.halt);
}

// One add can stand for many ports. clk_in is an array of 11, [0] to [10], and the other 15
// members are single, so the row holds 16 members and 15 + 11 = 26 elements. Backwards, the run
// starts at source10 and ends with clk_in[10] down to clk_in[0].
void watchClockSelector(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__ClockSelector&>(*component).getPorts();
    w.covers(p);
    w.add("clk_in", p.clk_in);
    w.add("clk_out", p.clk_out);
    w.add("clk_sel", p.clk_sel);
    w.add("clk_sel_num", p.clk_sel_num);
    w.add("divider_rate", p.divider_rate);
    // The sources are eleven separate members, not one array, so each needs its own add and counts
    // once in both figures of the row. They follow their numbers; sorted as text, source10 would
    // land right after source1 and break the sequence.
    w.add("source0", p.source0);
    w.add("source1", p.source1);
    w.add("source2", p.source2);
    w.add("source3", p.source3);
    w.add("source4", p.source4);
    w.add("source5", p.source5);
    w.add("source6", p.source6);
    w.add("source7", p.source7);
    w.add("source8", p.source8);
    w.add("source9", p.source9);
    w.add("source10", p.source10);
}

// timer_callback_handler is added last and so is expected to go first, ahead of timer_control,
// while intr_out outlasts the other three.
void watchCounterModule(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__CounterModule&>(*component).getPorts();
    w.covers(p);
    w.add("intr_out", p.intr_out);
    w.add("clk_in", p.clk_in);
    w.add("timer_control", p.timer_control);
    w.add("timer_callback_handler", p.timer_callback_handler);
}

// pvbus_s stands before device here, the reverse of Ravik_Host_System_Id, which has the same two
// names. Both rows say 2 members and 2 elements, so the counts alone would not tell the two orders
// apart.
void watchDummyPeripheral(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__DummyPeripheral&>(*component).getPorts();
    w.covers(p);
    w.add("pvbus_s", p.pvbus_s);
    w.add("device", p.device);
}

// The smallest form of the rule: freq_changed goes, then clk_in.
void watchFrequencyProbe(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__FrequencyProbe&>(*component).getPorts();
    w.covers(p);
    w.add("clk_in", p.clk_in);
    w.add("freq_changed", p.freq_changed);
}

// Expected sequence: mapper_control, pvbus_m, pvbus_s. The compiler checks the member but not the
// string beside it, so writing "pvbus_s" next to p.pvbus_m would build and put the wrong name on a
// port.
void watchLabeller(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Labeller&>(*component).getPorts();
    w.covers(p);
    w.add("pvbus_s", p.pvbus_s);
    w.add("pvbus_m", p.pvbus_m);
    w.add("mapper_control", p.mapper_control);
}

// clock, pvbus and device follow one another directly here, whereas Brask_RTC has timer_callback
// between clock and pvbus, so neither list can stand in for the other.
void watchLasko_Timer(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Lasko_Timer&>(*component).getPorts();
    w.covers(p);
    w.add("irq_out", p.irq_out);
    w.add("clock", p.clock);
    w.add("pvbus", p.pvbus);
    w.add("device", p.device);
}

// clocktimer_control stands after device, so device is only the second to go, unlike in
// Lasko_Timer, where it is the first. timer_signal follows, and the run ends at irq_out.
void watchLasko_Watchdog(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Lasko_Watchdog&>(*component).getPorts();
    w.covers(p);
    w.add("irq_out", p.irq_out);
    w.add("reset_out", p.reset_out);
    w.add("clk_in", p.clk_in);
    w.add("pvbus_s", p.pvbus_s);
    w.add("reset_in", p.reset_in);
    w.add("timer_signal", p.timer_signal);
    w.add("device", p.device);
    w.add("clocktimer_control", p.clocktimer_control);
}

// Nine adds stand against 44 elements in the row, 35 more than one each, so arrays are among the
// members. An array is passed whole under its member name, and its elements are expected to go
// from the highest index down to [0] before the member added just above it is reached.
void watchMemoryMappedGenericTimer(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__MemoryMappedGenericTimer&>(*component).getPorts();
    w.covers(p);
    w.add("pvbus_ctlbase_s", p.pvbus_ctlbase_s);
    w.add("pvbus_el0base_s", p.pvbus_el0base_s);
    w.add("pvbus_base_s", p.pvbus_base_s);
    w.add("cntpsirq", p.cntpsirq);
    w.add("timer_reset", p.timer_reset);
    w.add("cntvalueb", p.cntvalueb);
    w.add("ctlbase_device", p.ctlbase_device);
    w.add("base_device", p.base_device);
    w.add("el0base_device", p.el0base_device);
}

// 8 members make 8 elements, so unlike the generic timer this component has no member with several
// ports. ref_device is the first to go, then ctl_device, and ctl_pvbus_s is the last.
void watchMemoryMappedGenericWatchdog(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__MemoryMappedGenericWatchdog&>(*component).getPorts();
    w.covers(p);
    w.add("ctl_pvbus_s", p.ctl_pvbus_s);
    w.add("ref_pvbus_s", p.ref_pvbus_s);
    w.add("WS0", p.WS0);
    w.add("WS1", p.WS1);
    w.add("reset_in", p.reset_in);
    w.add("cntvalueb", p.cntvalueb);
    w.add("ctl_device", p.ctl_device);
    w.add("ref_device", p.ref_device);
}

// device is added first and so outlasts poreset and pvbus_s. Ravik_IORegs and Ravik_SCCRegs begin
// in the same way, with a reset of another name in the middle.
void watchRavik_Boot_InstructionRegs(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Ravik_Boot_InstructionRegs&>(*component).getPorts();
    w.covers(p);
    w.add("device", p.device);
    w.add("poreset", p.poreset);
    w.add("pvbus_s", p.pvbus_s);
}

// irqs alone is an array of 240, as its last index is 239. With the other 15 members counted once
// each that makes 255, so the remaining 65 of the row's 320 elements must come from other arrays
// in this list. excl_event is the first to go and cpuwait the last.
void watchRavik_External_System(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Ravik_External_System&>(*component).getPorts();
    w.covers(p);
    w.add("cpuwait", p.cpuwait);
    w.add("extsys_reset_request", p.extsys_reset_request);
    w.add("master_clock", p.master_clock);
    w.add("refclk_in", p.refclk_in);
    w.add("sysclk_in", p.sysclk_in);
    w.add("ticks", p.ticks);
    w.add("extsys_freq", p.extsys_freq);
    w.add("shared_interrupts", p.shared_interrupts);
    // Within the sequence this one line covers irqs[239] down to irqs[0]; shared_interrupts may
    // only start to go after that.
    w.add("irqs", p.irqs);
    w.add("wd_reset", p.wd_reset);
    w.add("extsys_pvbus_m", p.extsys_pvbus_m);
    w.add("cpu_poreset", p.cpu_poreset);
    w.add("cpu_sysreset", p.cpu_sysreset);
    w.add("es_peripherals_reset", p.es_peripherals_reset);
    w.add("cpu_intisr_tieoff", p.cpu_intisr_tieoff);
    w.add("excl_event", p.excl_event);
}

// 15 members hold 17 elements, two more than one each. extsys_mailo1_irq_m supplies at least one
// of the two, since its element [1] exists. The mailo0 and mailo1 lines name separate members, not
// elements of one array, so each needs an add of its own.
void watchRavik_External_System_Harness_0(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Ravik_External_System_Harness_0&>(*component).getPorts();
    w.covers(p);
    w.add("extsys_mailo_reset", p.extsys_mailo_reset);
    w.add("host_mailo_reset", p.host_mailo_reset);
    w.add("se_mailo_reset", p.se_mailo_reset);
    w.add("extsys_harness_reset", p.extsys_harness_reset);
    w.add("extsys_mailo0_irq_m", p.extsys_mailo0_irq_m);
    w.add("extsys_mailo1_irq_m", p.extsys_mailo1_irq_m);
    // These names begin with extsys_to_, while the similar ones in Ravik_Host and Ravik_SE begin
    // with extsys0_to_. Strings copied from one list to the other would be wrong without any
    // complaint from the compiler.
    w.add("extsys_to_host_mailo0_intr_rec_m", p.extsys_to_host_mailo0_intr_rec_m);
    w.add("extsys_to_host_mailo1_intr_rec_m", p.extsys_to_host_mailo1_intr_rec_m);
    w.add("extsys_to_se_mailo0_intr_rec_m", p.extsys_to_se_mailo0_intr_rec_m);
    w.add("extsys_to_se_mailo1_intr_rec_m", p.extsys_to_se_mailo1_intr_rec_m);
    w.add("extsys_pvbus_s", p.extsys_pvbus_s);
    w.add("extsys_to_host_pvbus_m", p.extsys_to_host_pvbus_m);
    w.add("host_to_extsys_pvbus_s", p.host_to_extsys_pvbus_s);
    w.add("extsys_to_se_pvbus_m", p.extsys_to_se_pvbus_m);
    w.add("se_to_extsys_pvbus_s", p.se_to_extsys_pvbus_s);
}

// With 50 members this is the longest list in the table, and they hold 515 elements. The members
// marked as internal below take their place in the sequence like the rest: dropping one would
// leave 49 adds against the row's 50 and a gap in the expected order.
void watchRavik_Host(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Ravik_Host&>(*component).getPorts();
    w.covers(p);
    w.add("cpuwait", p.cpuwait);
    w.add("reset_requested", p.reset_requested);
    w.add("poreset", p.poreset);
    w.add("master_clock_in", p.master_clock_in);
    w.add("REFCLK", p.REFCLK);
    w.add("S32KCLK", p.S32KCLK);
    w.add("SYSPLLCLK_IN", p.SYSPLLCLK_IN);
    w.add("CPUPLLCLK_IN", p.CPUPLLCLK_IN);
    w.add("cluster0_ticks", p.cluster0_ticks);
    // An array of one, published as cluster_freq[0]. It adds one element just as a single port
    // does, so it plays no part in the difference between 50 and 515.
    w.add("cluster_freq", p.cluster_freq);
    // Internal: two signals and an array of 4 after cluster_freq.
    w.add("cluster_event", p.cluster_event);
    w.add("host_peripherals_reset", p.host_peripherals_reset);
    w.add("core_reset", p.core_reset);
    w.add("systop_reset_out", p.systop_reset_out);
    w.add("extsys_cpuwait", p.extsys_cpuwait);
    w.add("host_mailo_reset", p.host_mailo_reset);
    w.add("extsys_reset_req", p.extsys_reset_req);
    w.add("se_mailo_reset", p.se_mailo_reset);
    // Internal: an array of 224 after se_mailo_reset.
    w.add("zic_spi", p.zic_spi);
    // Going backwards, this port is the last one before the 224 elements of zic_spi, which run
    // from [223] down to [0]. se_mailo_reset may only go after all of those.
    w.add("fc_tamper_interrupt", p.fc_tamper_interrupt);
    w.add("tamper_interrupt", p.tamper_interrupt);
    w.add("smsc_91c111_intr", p.smsc_91c111_intr);
    w.add("mci_intr", p.mci_intr);
    w.add("ICI0_shared_interrupts", p.ICI0_shared_interrupts);
    w.add("ICI1_shared_interrupts", p.ICI1_shared_interrupts);
    w.add("ICI2_shared_interrupts", p.ICI2_shared_interrupts);
    // The ap2sec pair comes before the sec2ap pair here, and the names end in _m and _s in that
    // order. Ravik_SE has both the order and the endings the other way round.
    w.add("ap2sec_mailo0_intr_rec_m", p.ap2sec_mailo0_intr_rec_m);
    w.add("ap2sec_mailo1_intr_rec_m", p.ap2sec_mailo1_intr_rec_m);
    w.add("sec2ap_mailo0_intr_rec_s", p.sec2ap_mailo0_intr_rec_s);
    w.add("sec2ap_mailo1_intr_rec_s", p.sec2ap_mailo1_intr_rec_s);
    w.add("host_to_extsys0_mailo0_intr_rec_m", p.host_to_extsys0_mailo0_intr_rec_m);
    w.add("host_to_extsys0_mailo1_intr_rec_m", p.host_to_extsys0_mailo1_intr_rec_m);
    w.add("extsys0_to_host_mailo0_intr_rec_s", p.extsys0_to_host_mailo0_intr_rec_s);
    w.add("extsys0_to_host_mailo1_intr_rec_s", p.extsys0_to_host_mailo1_intr_rec_s);
    w.add("extsys_wd_reset", p.extsys_wd_reset);
    w.add("host_to_se_pvbus_m", p.host_to_se_pvbus_m);
    w.add("se_to_host_pvbus_s", p.se_to_host_pvbus_s);
    w.add("se_to_host_access_pvbus_s", p.se_to_host_access_pvbus_s);
    w.add("host_to_extsys_pvbus_m", p.host_to_extsys_pvbus_m);
    w.add("extsys_to_host_pvbus_s", p.extsys_to_host_pvbus_s);
    w.add("ext_pvbus_m", p.ext_pvbus_m);
    // Internal: seven buses and two signals after ext_pvbus_m.
    w.add("fw_component1_in", p.fw_component1_in);
    // The component numbers run 1, 3, 11, 12, 4, 5, 13. Sorting them would change the expected
    // teardown, which takes 13 first, then 5, 4, 12, 11, 3 and 1.
    w.add("fw_component3_in", p.fw_component3_in);
    w.add("fw_component11_in", p.fw_component11_in);
    w.add("fw_component12_in", p.fw_component12_in);
    w.add("fw_component4_in", p.fw_component4_in);
    w.add("fw_component5_in", p.fw_component5_in);
    w.add("fw_component13_in", p.fw_component13_in);
    w.add("cluster_presetdbg", p.cluster_presetdbg);
    // Added last, so the teardown of the whole component is expected to open with this port; it
    // closes with cpuwait, the first one added.
    w.add("cluster_l2reset", p.cluster_l2reset);
}

// 25 members hold 56 elements, so 31 come on top of one per member and arrays are among them.
// uart_clken is the first to go and device the last.
void watchRavik_Host_System_CtrlRegs(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Ravik_Host_System_CtrlRegs&>(*component).getPorts();
    w.covers(p);
    w.add("device", p.device);
    w.add("host_qelt_intr_input", p.host_qelt_intr_input);
    w.add("sysresetreq", p.sysresetreq);
    w.add("poreset", p.poreset);
    w.add("cfgend", p.cfgend);
    w.add("cfgte", p.cfgte);
    w.add("vinithi", p.vinithi);
    w.add("aa64naa32", p.aa64naa32);
    w.add("cryptodisable", p.cryptodisable);
    w.add("cp15sdisable", p.cp15sdisable);
    w.add("rvbaraddr", p.rvbaraddr);
    w.add("cfgsdisable", p.cfgsdisable);
    w.add("pvbus_s", p.pvbus_s);
    w.add("interruptrouterlock", p.interruptrouterlock);
    w.add("firewall_lock", p.firewall_lock);
    // The two clock groups are not laid out alike: for hostcpu the enable comes before the
    // dividers, for uart it comes after the divider. Bringing them into line would break the
    // expected order.
    w.add("hostcpu_clksel", p.hostcpu_clksel);
    w.add("hostcpu_clken", p.hostcpu_clken);
    w.add("hostcpu_clkdiv0", p.hostcpu_clkdiv0);
    w.add("hostcpu_clkdiv1", p.hostcpu_clkdiv1);
    w.add("extsys_reset_req", p.extsys_reset_req);
    w.add("extsys_cpuwait", p.extsys_cpuwait);
    w.add("cpu_wakeup", p.cpu_wakeup);
    w.add("uart_clksel", p.uart_clksel);
    w.add("uart_clkdiv", p.uart_clkdiv);
    w.add("uart_clken", p.uart_clken);
}

// pvbus_s goes first, then device.
void watchRavik_Host_System_Id(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Ravik_Host_System_Id&>(*component).getPorts();
    w.covers(p);
    w.add("device", p.device);
    w.add("pvbus_s", p.pvbus_s);
}

// Apart from io_reset_in, the names and their order match Ravik_Boot_InstructionRegs. The two
// still need separate functions, because each cast names its own component class.
void watchRavik_IORegs(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Ravik_IORegs&>(*component).getPorts();
    w.covers(p);
    w.add("device", p.device);
    w.add("io_reset_in", p.io_reset_in);
    w.add("pvbus_s", p.pvbus_s);
}

// cpuwait_out follows pvbus_s, so pvbus_s is the second to go here, not the first as in
// Ravik_IORegs. All four are single ports, as the row's 4 and 4 show.
void watchRavik_SCCRegs(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Ravik_SCCRegs&>(*component).getPorts();
    w.covers(p);
    w.add("device", p.device);
    w.add("scc_reset_in", p.scc_reset_in);
    w.add("pvbus_s", p.pvbus_s);
    w.add("cpuwait_out", p.cpuwait_out);
}

// 35 members hold 196 elements, 161 more than one each, so a change to the size of an array alters
// the second figure of the row while the number of lines here stays the same. fc1_pvbus is the
// first to go and secenc_peripherals_reset the last.
void watchRavik_SE(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Ravik_SE&>(*component).getPorts();
    w.covers(p);
    w.add("secenc_peripherals_reset", p.secenc_peripherals_reset);
    w.add("master_clock", p.master_clock);
    w.add("clk32k_in", p.clk32k_in);
    w.add("refclk_in", p.refclk_in);
    w.add("sysclk_in", p.sysclk_in);
    w.add("se_freq", p.se_freq);
    w.add("ticks", p.ticks);
    w.add("directreset", p.directreset);
    w.add("cpu_poreset", p.cpu_poreset);
    w.add("cpu_sysreset", p.cpu_sysreset);
    w.add("cpu_intisr_tieoff", p.cpu_intisr_tieoff);
    w.add("poreset", p.poreset);
    w.add("soc_reset_out", p.soc_reset_out);
    w.add("host_cpuwait", p.host_cpuwait);
    w.add("host_reset_req", p.host_reset_req);
    w.add("se_mailo_reset", p.se_mailo_reset);
    w.add("host_mailo_reset", p.host_mailo_reset);
    w.add("extsys_mailo_reset", p.extsys_mailo_reset);
    w.add("ext_interrupts", p.ext_interrupts);
    w.add("fc_tamper_interrupt", p.fc_tamper_interrupt);
    w.add("tamper_interrupt", p.tamper_interrupt);
    // A block copied from Ravik_Host would need new endings and a new order: here sec2ap comes
    // first and ends in _m, and ap2sec ends in _s.
    w.add("sec2ap_mailo0_intr_rec_m", p.sec2ap_mailo0_intr_rec_m);
    w.add("sec2ap_mailo1_intr_rec_m", p.sec2ap_mailo1_intr_rec_m);
    w.add("ap2sec_mailo0_intr_rec_s", p.ap2sec_mailo0_intr_rec_s);
    w.add("ap2sec_mailo1_intr_rec_s", p.ap2sec_mailo1_intr_rec_s);
    w.add("se_to_extsys0_mailo0_intr_rec_m", p.se_to_extsys0_mailo0_intr_rec_m);
    w.add("se_to_extsys0_mailo1_intr_rec_m", p.se_to_extsys0_mailo1_intr_rec_m);
    w.add("extsys0_to_se_mailo0_intr_rec_s", p.extsys0_to_se_mailo0_intr_rec_s);
    w.add("extsys0_to_se_mailo1_intr_rec_s", p.extsys0_to_se_mailo1_intr_rec_s);
    w.add("se_to_host_access_pvbus_m", p.se_to_host_access_pvbus_m);
    w.add("se_to_host_pvbus_m", p.se_to_host_pvbus_m);
    w.add("host_to_se_pvbus_s", p.host_to_se_pvbus_s);
    w.add("se_to_extsys_pvbus_m", p.se_to_extsys_pvbus_m);
    w.add("extsys_to_se_pvbus_s", p.extsys_to_se_pvbus_s);
    w.add("fc1_pvbus", p.fc1_pvbus);
}

// Twelve lines stand for 266 elements, 254 more than one each, so nearly all of this teardown runs
// inside arrays. It is expected to open with soc_reset_out and to close with reset_in.
void watchRavik_SE_Chassis_CtrlRegs(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Ravik_SE_Chassis_CtrlRegs&>(*component).getPorts();
    w.covers(p);
    w.add("reset_in", p.reset_in);
    w.add("device", p.device);
    w.add("secenc_chs_intisr_input", p.secenc_chs_intisr_input);
    w.add("soc_watchdog_reset", p.soc_watchdog_reset);
    w.add("pvbus_s", p.pvbus_s);
    // The order is select, enable, divider, as for hostcpu in Ravik_Host_System_CtrlRegs and
    // unlike uart there.
    w.add("secenc_clksel", p.secenc_clksel);
    w.add("secenc_clken", p.secenc_clken);
    w.add("secenc_clkdiv", p.secenc_clkdiv);
    w.add("secenc_chs_intisr_out", p.secenc_chs_intisr_out);
    w.add("host_reset_req", p.host_reset_req);
    w.add("host_cpuwait", p.host_cpuwait);
    w.add("soc_reset_out", p.soc_reset_out);
}

// output is a single port and input holds 128, [0] to [127], hence 2 members and 1 + 128 = 129
// elements. input[127] is the first to go, and output follows input[0].
void watchRavik_SE_Interrupt_Collator(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Ravik_SE_Interrupt_Collator&>(*component).getPorts();
    w.covers(p);
    w.add("output", p.output);
    w.add("input", p.input);
}

// secenc_reset and secenc_reset_out are different members far apart in the sequence:
// secenc_reset_out is the first to go, secenc_reset the fourth, just before device.
void watchRavik_SE_System_CtrlRegs(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Ravik_SE_System_CtrlRegs&>(*component).getPorts();
    w.covers(p);
    w.add("device", p.device);
    w.add("secenc_reset", p.secenc_reset);
    w.add("secenc_watchdog_reset", p.secenc_watchdog_reset);
    w.add("pvbus_s", p.pvbus_s);
    w.add("secenc_reset_out", p.secenc_reset_out);
}

// pvbus_m is added before pvbus_s, the opposite of Labeller. The expected sequence is therefore
// soc_reset_in, pvbus_s, pvbus_m.
void watchRavik_SoC(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Ravik_SoC&>(*component).getPorts();
    w.covers(p);
    w.add("pvbus_m", p.pvbus_m);
    w.add("pvbus_s", p.pvbus_s);
    w.add("soc_reset_in", p.soc_reset_in);
}

// Nine members and nine elements, so no member holds several ports. The list ends with clk_out and
// halt as ClockGate's does, which makes halt and then clk_out the first two to go in both
// components.
void watchSwitchedClockControl(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__SwitchedClockControl&>(*component).getPorts();
    w.covers(p);
    w.add("xClk_in", p.xClk_in);
    w.add("sysClk_in", p.sysClk_in);
    w.add("refClk_in", p.refClk_in);
    w.add("clkDivExt", p.clkDivExt);
    w.add("clkDivSys", p.clkDivSys);
    w.add("clkSel", p.clkSel);
    w.add("clkEnable", p.clkEnable);
    w.add("clk_out", p.clk_out);
    w.add("halt", p.halt);
}

// divider_rate and divided_clock stand after device, so device is the third to go. pvbus, added
// first, outlasts the other seven.
void watchTavel_Uart(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Tavel_Uart&>(*component).getPorts();
    w.covers(p);
    w.add("pvbus", p.pvbus);
    w.add("serial_out", p.serial_out);
    w.add("clk_in_ref", p.clk_in_ref);
    w.add("intr", p.intr);
    w.add("timer_signal", p.timer_signal);
    w.add("device", p.device);
    w.add("divider_rate", p.divider_rate);
    w.add("divided_clock", p.divided_clock);
}

// The playback and recording names do not alternate evenly: playback comes first among the timer
// ports, but recordingTimerControl comes before playbackRateControl. playbackRateControl is the
// first to go and ticks the last.
void watchVisEventRecorder(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__VisEventRecorder&>(*component).getPorts();
    w.covers(p);
    w.add("ticks", p.ticks);
    w.add("control", p.control);
    w.add("playbackTimerPort", p.playbackTimerPort);
    w.add("recordingTimerPort", p.recordingTimerPort);
    w.add("recordingTimerControl", p.recordingTimerControl);
    w.add("playbackRateControl", p.playbackRateControl);
}

// 49 members hold 559 elements, the largest element total in the table. sys_temperature supplies
// 16 of them, [0] to [15], and cluster15_ticks at least 11, since its element [10] exists.
void watchVisualisation_sdl2(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Visualisation_sdl2&>(*component).getPorts();
    w.covers(p);
    w.add("timer_callback", p.timer_callback);
    w.add("gui_poll", p.gui_poll);
    w.add("lcd_layout", p.lcd_layout);
    w.add("lcd", p.lcd);
    w.add("clock_50Hz", p.clock_50Hz);
    w.add("touch_screen", p.touch_screen);
    // Sixteen separate members in numerical order, so cluster10_ticks follows cluster9_ticks.
    // Teardown reaches them from cluster15_ticks down to cluster0_ticks, and cluster15_ticks,
    // itself an array, must be gone completely before cluster14_ticks starts.
    w.add("cluster0_ticks", p.cluster0_ticks);
    w.add("cluster1_ticks", p.cluster1_ticks);
    w.add("cluster2_ticks", p.cluster2_ticks);
    w.add("cluster3_ticks", p.cluster3_ticks);
    w.add("cluster4_ticks", p.cluster4_ticks);
    w.add("cluster5_ticks", p.cluster5_ticks);
    w.add("cluster6_ticks", p.cluster6_ticks);
    w.add("cluster7_ticks", p.cluster7_ticks);
    w.add("cluster8_ticks", p.cluster8_ticks);
    w.add("cluster9_ticks", p.cluster9_ticks);
    w.add("cluster10_ticks", p.cluster10_ticks);
    w.add("cluster11_ticks", p.cluster11_ticks);
    w.add("cluster12_ticks", p.cluster12_ticks);
    w.add("cluster13_ticks", p.cluster13_ticks);
    w.add("cluster14_ticks", p.cluster14_ticks);
    w.add("cluster15_ticks", p.cluster15_ticks);
    w.add("scp_ticks", p.scp_ticks);
    w.add("mcp_ticks", p.mcp_ticks);
    w.add("poreset", p.poreset);
    w.add("keyboard", p.keyboard);
    w.add("mouse", p.mouse);
    w.add("cluster_freq", p.cluster_freq);
    w.add("scp_freq", p.scp_freq);
    w.add("mcp_freq", p.mcp_freq);
    w.add("sys_temperature", p.sys_temperature);
    // These sixteen stand after sys_temperature, so c15_core_freq down to c0_core_freq must all be
    // gone before sys_temperature[15] goes.
    w.add("c0_core_freq", p.c0_core_freq);
    w.add("c1_core_freq", p.c1_core_freq);
    w.add("c2_core_freq", p.c2_core_freq);
    w.add("c3_core_freq", p.c3_core_freq);
    w.add("c4_core_freq", p.c4_core_freq);
    w.add("c5_core_freq", p.c5_core_freq);
    w.add("c6_core_freq", p.c6_core_freq);
    w.add("c7_core_freq", p.c7_core_freq);
    w.add("c8_core_freq", p.c8_core_freq);
    w.add("c9_core_freq", p.c9_core_freq);
    w.add("c10_core_freq", p.c10_core_freq);
    w.add("c11_core_freq", p.c11_core_freq);
    w.add("c12_core_freq", p.c12_core_freq);
    w.add("c13_core_freq", p.c13_core_freq);
    w.add("c14_core_freq", p.c14_core_freq);
    w.add("c15_core_freq", p.c15_core_freq);
    w.add("recorder_control", p.recorder_control);
    w.add("timer_control", p.timer_control);
}

// The names and their order match Ravik_SE_Interrupt_Collator, but input has 8 elements here,
// giving 1 + 8 = 9. input[7] is the first to go.
void watchWideOrGate(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__WideOrGate&>(*component).getPorts();
    w.covers(p);
    w.add("output", p.output);
    w.add("input", p.input);
}

// pvbus_out goes first, then pvbus_in.
void watchZic_adaptor(ke::ComponentBase* component, PortWatch& w)
{
    auto& p = dynamic_cast<Component__Zic_adaptor&>(*component).getPorts();
    w.covers(p);
    w.add("pvbus_in", p.pvbus_in);
    w.add("pvbus_out", p.pvbus_out);
}

} // namespace

// Gives every caller the same table. The watch functions have internal linkage, so other source
// files reach them only through the pointers in these rows.
const std::vector<TeardownCase>& teardownCases()
{
    // Built on the first call and kept until the program ends, so references to rows stay valid. A
    // row's first figure equals the number of add calls in its function, and the second counts the
    // ports in those members, with arrays counted by element. A change there has to be repeated
    // here: a new single port raises both by one, while a new array of 4 raises the first by one
    // and the second by 4. The name and the function must belong to the same component, or the
    // cast in the function throws.
    static const std::vector<TeardownCase> cases = {
        {"Brask_RTC", 5, 5, 2, &watchBrask_RTC},
        {"ClockGate", 5, 5, 1, &watchClockGate},
        {"ClockSelector", 16, 26, 12, &watchClockSelector},
        {"CounterModule", 4, 4, 1, &watchCounterModule},
        {"DummyPeripheral", 2, 2, 1, &watchDummyPeripheral},
        {"FrequencyProbe", 2, 2, 0, &watchFrequencyProbe},
        {"Labeller", 3, 3, 1, &watchLabeller},
        {"Lasko_Timer", 4, 4, 3, &watchLasko_Timer},
        {"Lasko_Watchdog", 8, 8, 2, &watchLasko_Watchdog},
        {"MemoryMappedGenericTimer", 9, 44, 17, &watchMemoryMappedGenericTimer},
        {"MemoryMappedGenericWatchdog", 8, 8, 2, &watchMemoryMappedGenericWatchdog},
        {"Ravik_Boot_InstructionRegs", 3, 3, 2, &watchRavik_Boot_InstructionRegs},
        {"Ravik_External_System", 16, 320, 16, &watchRavik_External_System},
        {"Ravik_External_System_Harness_0", 15, 17, 8, &watchRavik_External_System_Harness_0},
        {"Ravik_Host", 50, 515, 41, &watchRavik_Host},
        {"Ravik_Host_System_CtrlRegs", 25, 56, 2, &watchRavik_Host_System_CtrlRegs},
        {"Ravik_Host_System_Id", 2, 2, 2, &watchRavik_Host_System_Id},
        {"Ravik_IORegs", 3, 3, 2, &watchRavik_IORegs},
        {"Ravik_SCCRegs", 4, 4, 2, &watchRavik_SCCRegs},
        {"Ravik_SE", 35, 196, 32, &watchRavik_SE},
        {"Ravik_SE_Chassis_CtrlRegs", 12, 266, 2, &watchRavik_SE_Chassis_CtrlRegs},
        {"Ravik_SE_Interrupt_Collator", 2, 129, 0, &watchRavik_SE_Interrupt_Collator},
        {"Ravik_SE_System_CtrlRegs", 5, 5, 2, &watchRavik_SE_System_CtrlRegs},
        {"Ravik_SoC", 3, 3, 6, &watchRavik_SoC},
        {"SwitchedClockControl", 9, 9, 4, &watchSwitchedClockControl},
        {"Tavel_Uart", 8, 8, 3, &watchTavel_Uart},
        {"VisEventRecorder", 6, 6, 5, &watchVisEventRecorder},
        {"Visualisation_sdl2", 49, 559, 3, &watchVisualisation_sdl2},
        {"WideOrGate", 2, 9, 0, &watchWideOrGate},
        {"Zic_adaptor", 2, 2, 2, &watchZic_adaptor},
    };
    return cases;
}
