#include "gen/extsys/component_ravik_external_system.h"

#include <iostream>
#include <stdexcept>

#include "bus/monitor/pv_bus_exclusive_monitor_factory.h"
#include "components/clocks/clock_divider_factory.h"
#include "components/clocks/master_clock.h"
#include "components/clocks/scheduler_component_factory0.h"
#include "components/cpu/model_factory_table.h"
#include "components/cpu/shim_factory.h"
#include "components/network/terminal/telnet_terminal_factory.h"
#include "framework/basic_component_factory.h"
#include "framework/child_entry.h"
#include "framework/debug/product_version.h"
#include "framework/debug_table.h"
#include "framework/node.h"
#include "framework/static_description.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/extsys/ravik_external_system_filters.h"
#include "gen/kit/board_component_factory.h"
#include "gen/kit/generated_properties.h"
#include "gen/onchip/component_labeller.h"
#include "gen/peripherals/component_frequency_probe.h"
#include "gen/peripherals/component_lasko_timer.h"
#include "gen/peripherals/component_lasko_watchdog.h"
#include "gen/peripherals/component_switched_clock_control.h"
#include "gen/peripherals/component_tavel_uart.h"
#include "gen/system/component_ram_device.h"

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Ravik_External_System C;
using ke::ChildValueForm;
using ke::derivedValue;
using ke::endOfValues;
using ke::fixedBool;
using ke::fixedText;
using ke::fixedU64;
using ke::makeTableFilter;

// The master clock's built-in factory describes nothing of its own; the
// composition lists it under this type, as the board does.
const ke::StaticDescription masterClockDescription({"MasterClock", ke::productVersionText(), "", ""});

ke::ComponentFactory* described(ke::ComponentFactory* factory, const ke::StaticDescription& description)
{
    if (factory != nullptr && factory->getInstanceInfoCount() == 0)
        description.publish(static_cast<ke::BasicComponentFactory&>(*factory));
    return factory;
}

ke::ComponentFactory* masterClockFactory()
{
    return described(ke::SchedulerComponentFactory0_new<ke::MasterClock>(), masterClockDescription);
}
ke::ComponentFactory* busDecoderFactory() { return describedBusDecoderFactory(); }
// The processor model library's model; the loader throws its
// std::runtime_error when the library cannot give it.
ke::ComponentFactory* processorFactory() { return getShimFactory_Qor_PravisE3(); }
ke::ComponentFactory* clockDividerFactory() { return ke::ClockDividerFactory_new(); }

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> rows =
        generatedProperties({"Ravik_External_System", "System", "External System", "", "unreleased", nullptr});
    return rows;
}

// ---- the values written over each child's parameters ----

const ke::ChildValue cpuValues[] = {fixedBool("WIC", false), endOfValues()};
const ke::ChildValue labelValues[] = {derivedValue("label", "label", ChildValueForm::U64), endOfValues()};
const ke::ChildValue clk32MhzValues[] = {fixedU64("mul", 32000000), fixedU64("div", 1), endOfValues()};
const ke::ChildValue clk25khzValues[] = {fixedU64("mul", 25000), fixedU64("div", 1), endOfValues()};
const ke::ChildValue clkRefValues[] = {derivedValue("mul", "reference", ChildValueForm::U64), fixedU64("div", 1),
                                       endOfValues()};
const ke::ChildValue uartValues[] = {fixedText("revision", "r1p5"), endOfValues()};
const ke::ChildValue sramValues[] = {derivedValue("size", "sram", ChildValueForm::U64), endOfValues()};
const ke::ChildValue clockWatcherValues[] = {derivedValue("diagnostics", "watcher", ChildValueForm::Signed),
                                             endOfValues()};

} // namespace

// ---- the composition's own parameters and debug view ----

const ke::DebugParameterRow Component__Ravik_External_System::parameterRows[] = {
    {0x10000000, "diagnostics", ke::parameterMember<&C::diagnostics_>(), "Diagnostics", 0, "0", 0, 4, false, false},
    {0x10000024, "SRAM0_config", ke::parameterMember<&C::SRAM0_config_>(),
     "SRAM0 size (0=32KB, 1=64KB,  2=128KB, 3=256KB)", 0, "0", 0, 3, false, false},
    {0x1000000A, "ref_clk_frequency", ke::parameterMember<&C::ref_clk_frequency_>(),
     "Reference clock frequency in Hz: default 50MHz", 50000000, "50000000", 25000000, 1000000000, false, false},
    {0x10000025, "extsys_label", ke::parameterMember<&C::extsys_label_>(), "External System label : default 16", 16,
     "16", 16, 19, false, false},
    {0x10000026, "monitor_clocks", ke::parameterMember<&C::monitor_clocks_>(), "Monitor clock changes", 0, "false", 0,
     1, false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable Component__Ravik_External_System::debugTable = {"Ravik_External_System", nullptr, parameterRows,
                                                                     nullptr};

// ---- the sixteen children, in creation order ----

const KelvorComponent::ChildEntry Component__Ravik_External_System::children[] = {
    {"clock", &masterClockFactory},
    {"clkctrl", &SwitchedClockControl_GetFactory},
    {"cpu", &processorFactory, &makeTableFilter<ParameterFilter_cpu_of_QorPravisE3CT_to_Ravik_External_System>,
     cpuValues},
    {"cpu_labeller", &Labeller_GetFactory,
     &makeTableFilter<ParameterFilter_cpu_labeller_of_Labeller_to_Ravik_External_System>, labelValues},
    {"clk32Mhz", &clockDividerFactory,
     &makeTableFilter<ParameterFilter_clk32Mhz_of_ClockDivider_to_Ravik_External_System>, clk32MhzValues},
    {"clk25khz", &clockDividerFactory,
     &makeTableFilter<ParameterFilter_clk25khz_of_ClockDivider_to_Ravik_External_System>, clk25khzValues},
    {"clkRef", &clockDividerFactory, &makeTableFilter<ParameterFilter_clkRef_of_ClockDivider_to_Ravik_External_System>,
     clkRefValues},
    {"ahbdecoder", &busDecoderFactory},
    {"extsys_terminal", &TelnetTerminal_Factory::create},
    {"uart0", &Tavel_Uart_GetFactory, &makeTableFilter<ParameterFilter_uart0_of_Tavel_Uart_to_Ravik_External_System>,
     uartValues},
    {"SRAM0", &RAMDevice_GetFactory, &makeTableFilter<ParameterFilter_SRAM0_of_RAMDevice_to_Ravik_External_System>,
     sramValues},
    {"excl_mon", &pv::PVBusExclusiveMonitorFactory::create},
    {"timer0", &Lasko_Timer_GetFactory},
    {"timer1", &Lasko_Timer_GetFactory},
    {"watchdog", &Lasko_Watchdog_GetFactory},
    {"clockWatcher", &FrequencyProbe_GetFactory,
     &makeTableFilter<ParameterFilter_clockWatcher_of_FrequencyProbe_to_Ravik_External_System>, clockWatcherValues},
    {nullptr, nullptr},
};

// ---- the netlist in wiring order: five groups, six of its rows address ranges ----

const KelvorComponent::Connection Component__Ravik_External_System::wiring[] = {
    // Group 0: clocks and instruction count.
    {"clock.clk_out", "master_clock", 1},
    {"master_clock", "clk25khz.clk_in", 1},
    {"master_clock", "clk32Mhz.clk_in", 1},
    {"master_clock", "clkRef.clk_in", 1},
    {"clkRef.clk_out", "refclk_in", 1},
    {"clk32Mhz.clk_out", "sysclk_in", 1},
    {"refclk_in", "clkctrl.refClk_in", 1},
    {"sysclk_in", "clkctrl.sysClk_in", 1},
    {"clkctrl.clk_out", "cpu.clk_in", 1},
    {"clk25khz.clk_out", "cpu.stclk", 1},
    {"cpu.ticks", "ticks", 1},
    // Group 1: processor resets, bus path, interrupt lines, SRAM.
    {"cpu_poreset", "cpu.poreset", 1},
    {"cpu_sysreset", "cpu.sysreset", 1},
    {"cpu.pvbus_m", "cpu_labeller.pvbus_s", 1},
    {"cpu_labeller.pvbus_m", "ahbdecoder.pvbus_s", 1},
    {"irqs[0]", "cpu.intisr[0]", 240},
    KelvorComponent::addressRange("ahbdecoder", 0x00000000, 0xFFFFFFFF, 0x00000000, 0xFFFFFFFF, "extsys_pvbus_m"),
    KelvorComponent::addressRange("ahbdecoder", 0x20000000, 0x20007FFF, 0x20000000, 0x20007FFF, "excl_mon.pvbus_s"),
    {"excl_mon.pvbus_m", "SRAM0.pvbus", 1},
    {"excl_mon.excl_cleared", "excl_event", 1},
    {"excl_event", "cpu.event", 1},
    // Group 2: timers and watchdog.
    {"refclk_in", "timer0.clock", 1},
    KelvorComponent::addressRange("ahbdecoder", 0x40000000, 0x40000FFF, 0x000, 0xFFF, "timer0.pvbus"),
    {"timer0.irq_out", "irqs[0]", 1},
    {"refclk_in", "timer1.clock", 1},
    KelvorComponent::addressRange("ahbdecoder", 0x40001000, 0x40001FFF, 0x000, 0xFFF, "timer1.pvbus"),
    {"timer1.irq_out", "irqs[1]", 1},
    {"refclk_in", "watchdog.clk_in", 1},
    KelvorComponent::addressRange("ahbdecoder", 0x40008000, 0x40008FFF, 0x000, 0xFFF, "watchdog.pvbus_s"),
    {"es_peripherals_reset", "watchdog.reset_in", 1},
    {"watchdog.irq_out", "cpu.intnmi", 1},
    // Group 3: watchdog reset, UART, clock probe, tie-offs.
    {"watchdog.reset_out", "wd_reset", 1},
    {"sysclk_in", "uart0.clk_in_ref", 1},
    KelvorComponent::addressRange("ahbdecoder", 0x40002000, 0x40002FFF, 0x000, 0xFFF, "uart0.pvbus"),
    {"uart0.intr", "irqs[11]", 1},
    {"uart0.serial_out", "extsys_terminal.serial", 1},
    {"clkctrl.clk_out", "clockWatcher.clk_in", 1},
    {"clockWatcher.freq_changed", "extsys_freq", 1},
    {"cpu_intisr_tieoff[0]", "irqs[13]", 3},
    // Group 4: shared interrupts 3 to 10 onto the processor's 16 to 23.
    {"shared_interrupts[3]", "irqs[16]", 8},
    {nullptr, nullptr, 0},
};

Component__Ravik_External_System::Component__Ravik_External_System(const char* name, ke::SimulationContext* context,
                                                                   const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable),
      diagnostics_(static_cast<uint32_t>(params.getIntInRange("diagnostics", 0, 0, 4))),
      SRAM0_config_(static_cast<uint32_t>(params.getIntInRange("SRAM0_config", 0, 0, 3))),
      ref_clk_frequency_(
          static_cast<uint32_t>(params.getIntInRange("ref_clk_frequency", 50000000, 25000000, 1000000000))),
      extsys_label_(static_cast<uint32_t>(params.getIntInRange("extsys_label", 16, 16, 19))),
      monitor_clocks_(params.getBoolDefault("monitor_clocks", false))
{
    setDebugAdaptorSettings(Component__Ravik_External_System_TUVO);
    takeParameterDescriptions(&Ravik_External_System_GetFactory);
    createChildren(children);
    ports_.cpuwait.setValue.bind<&C::cpuwait>(this);
    ports_.extsys_reset_request.setValue.bind<&C::extsys_reset_request>(this);
    publishPorts(externalPorts(ports_).data());
    internalPortTable_ = internalPorts(ports_);
    setInternalPorts(internalPortTable_.data());
    setAddressMapPort(addressable_);
    wirePorts(wiring);
    applyParameterValues();
    relativeName_ = ke::getRelativeHierarchicalName(*this);
}

Component__Ravik_External_System::~Component__Ravik_External_System() = default;

std::array<KelvorComponent::PortEntry, 6> Component__Ravik_External_System::internalPorts(Ports& ports)
{
    return {{masterPort("cpu_poreset", ports.cpu_poreset),
             masterPort("cpu_sysreset", ports.cpu_sysreset),
             masterPort("es_peripherals_reset", ports.es_peripherals_reset),
             masterPortArray("cpu_intisr_tieoff", ports.cpu_intisr_tieoff),
             masterPort("excl_event", ports.excl_event),
             PortEntry()}};
}

int64_t Component__Ravik_External_System::derivedChildValue(const std::string& setting) const
{
    if (setting == "label")
        return extsys_label_;
    if (setting == "reference")
        return ref_clk_frequency_;
    if (setting == "sram")
        return int64_t(0x8000) << SRAM0_config_;
    if (setting == "watcher")
        return monitor_clocks_ ? 1 : 0;
    return KelvorComponent::derivedChildValue(setting);
}

void Component__Ravik_External_System::enterLine(const char* behaviour, ke::Signal::State state) const
{
    if (diagnostics_ > 0)
        std::cout << relativeName_ << "::" << behaviour << "(" << (state == ke::Signal::Set ? "Set" : "Clear")
                  << ") enter" << std::endl;
}

void Component__Ravik_External_System::leaveLine(const char* behaviour) const
{
    if (diagnostics_ > 0)
        std::cout << relativeName_ << "::" << behaviour << "() leave" << std::endl;
}

void Component__Ravik_External_System::cpuwait(ke::Signal::State state)
{
    enterLine("cpuwait", state);
    drive_cpu_reset(state);
    leaveLine("cpuwait");
}

void Component__Ravik_External_System::drive_cpu_reset(ke::Signal::State state)
{
    enterLine("drive_cpu_reset", state);
    ports_.cpu_poreset.setValue(state);
    ports_.cpu_sysreset.setValue(state);
    // The reference clock whatever the state: the selector's input 0.
    ke::ComponentBase* clkctrl = findChild("clkctrl");
    if (auto* select = dynamic_cast<Value_03*>(clkctrl == nullptr ? nullptr : clkctrl->findPort("clkSel")))
        select->setValue(static_cast<uint32_t>(ke::Signal::Set));
    leaveLine("drive_cpu_reset");
}

void Component__Ravik_External_System::extsys_reset_request(ke::Signal::State state)
{
    enterLine("extsys_reset_request", state);
    drive_es_peripherals_reset(state);
    if (state == ke::Signal::Set)
        reset(0);
    leaveLine("extsys_reset_request");
}

void Component__Ravik_External_System::drive_es_peripherals_reset(ke::Signal::State state)
{
    enterLine("drive_es_peripherals_reset", state);
    ports_.es_peripherals_reset.setValue(state);
    leaveLine("drive_es_peripherals_reset");
}

void Component__Ravik_External_System::reset(int level)
{
    resetChildren(level);
    for (Signal_03& line : ports_.cpu_intisr_tieoff)
        if (!line.setValue.isUnbound())
            line.setValue(ke::Signal::Clear);
}

void Component__Ravik_External_System::onReset(int level) { reset(level); }

ke::ComponentFactory* Ravik_External_System_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info =
        unreleasedTargetInfo("Ravik_External_System", "External System", "System");
    return newBoardFactory<Component__Ravik_External_System>(info, Component__Ravik_External_System::debugTable,
                                                             Component__Ravik_External_System::children);
}

} // namespace IoT_Velmora_NMS
