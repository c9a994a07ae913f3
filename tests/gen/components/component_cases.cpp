// Every generated component as test data: its accessor, its port table,
// its wrapper and the ports it publishes, as its netlists name them.
#include "component_cases.h"

#include <stdexcept>

#include "gen/board/mt_wrappers.h"
#include "gen/enclave/mt_wrappers.h"
#include "gen/extsys/mt_wrappers.h"
#include "gen/host/mt_wrappers.h"
#include "gen/onchip/mt_wrappers.h"
#include "gen/peripherals/mt_wrappers.h"

using namespace IoT_Velmora_NMS;

namespace {

// Turns a protocol class into a plain function, so that an ExpectedPort can carry the class check
// as a pointer without being a template itself. A null port gives false, since dynamic_cast of a
// null pointer is null, and a class derived from P is accepted as well.
template <class P>
bool isA(ke::Port* port)
{
    return dynamic_cast<P*>(port) != nullptr;
}

// Reads a component's external port table through its concrete class C, while the signature
// mentions only the base class. That is what lets rows of different classes store it in the same
// function pointer type. A component that is not a C ends in std::bad_cast from the reference
// cast.
template <class C>
std::vector<KelvorComponent::PortEntry> portTable(ke::ComponentBase* component)
{
    // The table is kept in a local so that begin() and end() below belong to the same object.
    const auto table = C::externalPorts(dynamic_cast<C&>(*component).getPorts());
    // Drops the closing end entry. The table must therefore hold at least that one entry; a
    // component without external ports, such as IoT_Velmora with its empty port list, then yields
    // an empty vector.
    return std::vector<KelvorComponent::PortEntry>(table.begin(), table.end() - 1);
}

// Builds the multi-threading wrapper for class C and gathers what a test wants to look at. Like
// portTable it hides C behind a signature that is the same for all classes. It passes no parent
// context and an empty parameter set, so the component starts from its defaults.
template <class C>
WrapperProbe probeWrapper(ke::ComponentFactory* factory, const ke::MTDomainConfig& config,
                          const std::string& domains, const std::string& name)
{
    // Held as the concrete wrapper type for now, because getComponent, getDomain and getMirrors
    // are called on it below, while the probe stores it only as a ComponentBase.
    auto* wrapper = new ke::MTComponentWrapper<C>(factory, config, domains, name, nullptr, ke::Params());
    WrapperProbe probe;
    // Ownership passes to the probe straight away, before the calls that follow, so an exception
    // from one of them still frees the wrapper.
    probe.wrapper.reset(wrapper);
    // A plain pointer without ownership. Use it only while the probe's wrapper is alive, and never
    // delete it separately.
    probe.component = wrapper->getComponent();
    probe.domain = wrapper->getDomain();
    // The same externalPorts function that portTable applies to the component's ports is applied
    // here to the wrapper's mirrors. Both vectors therefore come out in the same order, and entry
    // i of one can be set against entry i of the other.
    const auto table = C::externalPorts(wrapper->getMirrors());
    // As in portTable, the end entry is left out, so both tables have the same length for the same
    // class.
    probe.mirrors.assign(table.begin(), table.end() - 1);
    return probe;
}

// Ties the name, the accessor and the class together in one row; naming C once picks matching
// portTable and probeWrapper instances. The compiler does not check that the accessor really makes
// a C: a row that mixes two components still compiles, and shows itself only when portTable throws
// std::bad_cast.
template <class C>
ComponentCase row(const char* typeName, ke::ComponentFactory* (*getFactory)(), std::vector<ExpectedPort> ports)
{
    // The port list was taken by value and is moved into the row, which avoids a second copy of it
    // here.
    return ComponentCase{typeName, getFactory, &portTable<C>, &probeWrapper<C>, std::move(ports)};
}

} // namespace

// The table is built on the first call and lives until the program ends, so references to it or to
// its rows can be kept. Building it on demand also lets other files call this during their own
// static initialisation. To add a component, add a row with its accessor, its class and its ports.
const std::vector<ComponentCase>& componentCases()
{
    // A port reads as name, master flag, count, protocol name and class check. A count of 0 means
    // a single port and not an empty array: "MCIINTR" with 2 is an array of two, while "mmc_m"
    // with 0 is one port. The rows reach the vector through an initializer list, which copies
    // them, so ComponentCase has to stay copyable.
    static const std::vector<ComponentCase> cases = {
        row<Component__ClockTimerThread64>("ClockTimerThread64", &ClockTimerThread64_GetFactory,
                {{"timer_callback", true, 0, "TimerCallback64", &isA<TimerCallback64_03>},
                 {"timer_control", false, 0, "TimerControl64", &isA<TimerControl64_03>},
                 {"clk_in", false, 0, "ClockSignal", &isA<ClockSignal_03>}}),
        row<Component__ClockTimerThread>("ClockTimerThread", &ClockTimerThread_GetFactory,
                {{"timer_callback", true, 0, "TimerCallback", &isA<TimerCallback_03>},
                 {"timer_control", false, 0, "TimerControl", &isA<TimerControl_03>},
                 {"clk_in", false, 0, "ClockSignal", &isA<ClockSignal_03>}}),
        row<Component__IntelStrataFlashJ3>("IntelStrataFlashJ3", &IntelStrataFlashJ3_GetFactory,
                {{"pvbus", false, 0, "PVBus", &isA<PVBus_03>},
                 {"mem_port", false, 0, "PVDevice", &isA<PVDevice_03>},
                 {"flashloader", false, 0, "FlashLoaderPort", &isA<FlashLoaderPort_03>}}),
        row<Component__IoT_Velmora>("IoT_Velmora", &IoT_Velmora_GetFactory,
                {}),
        row<Component__MMC>("MMC", &MMC_GetFactory,
                {{"mmc", false, 0, "MMC_Protocol", &isA<MMC_Protocol_03>},
                 {"card_present", true, 0, "StateSignal", &isA<StateSignal_03>},
                 {"clk_in", false, 0, "ClockSignal", &isA<ClockSignal_03>}}),
        row<Component__Quarn_Board>("Quarn_Board", &Quarn_Board_GetFactory,
                {{"master_clock", true, 0, "ClockSignal", &isA<ClockSignal_03>},
                 {"S32KCLK", true, 0, "ClockSignal", &isA<ClockSignal_03>},
                 {"REFCLK", true, 0, "ClockSignal", &isA<ClockSignal_03>},
                 {"C0INCLK_OUT", true, 0, "ClockSignal", &isA<ClockSignal_03>},
                 {"clk50Hz", true, 0, "ClockSignal", &isA<ClockSignal_03>},
                 {"watchdog_reset_out", true, 0, "Signal", &isA<Signal_03>},
                 {"reset_in", false, 0, "Signal", &isA<Signal_03>},
                 {"pvbus_s", false, 0, "PVBus", &isA<PVBus_03>},
                 {"keyboard", false, 0, "KeyboardStatus", &isA<KeyboardStatus_03>},
                 {"smsc_91c111_intr", true, 0, "Signal", &isA<Signal_03>},
                 {"mci_intr", true, 0, "Signal", &isA<Signal_03>}}),
        row<Component__Odun_KMI>("Odun_KMI", &Odun_KMI_GetFactory,
                {{"pvbus", false, 0, "PVBus", &isA<PVBus_03>},
                 {"intr", true, 0, "Signal", &isA<Signal_03>},
                 {"clock", false, 0, "ClockSignal", &isA<ClockSignal_03>},
                 {"ps2device", false, 0, "PS2Data", &isA<PS2Data_03>}}),
        row<Component__Fenrik_MCI>("Fenrik_MCI", &Fenrik_MCI_GetFactory,
                {{"MCIINTR", true, 2, "Signal", &isA<Signal_03>},
                 {"mmc_m", true, 0, "MMC_Protocol", &isA<MMC_Protocol_03>},
                 {"pvbus", false, 0, "PVBus", &isA<PVBus_03>}}),
        row<Component__PS2Keyboard>("PS2Keyboard", &PS2Keyboard_GetFactory,
                {{"clk_in", false, 0, "ClockSignal", &isA<ClockSignal_03>},
                 {"ps2", true, 0, "PS2Data", &isA<PS2Data_03>},
                 {"keyboard", false, 0, "KeyboardStatus", &isA<KeyboardStatus_03>}}),
        row<Component__RAMDevice>("RAMDevice", &RAMDevice_GetFactory,
                {{"pvbus", false, 0, "PVBus", &isA<PVBus_03>}}),
        row<Component__Wyvel_Watchdog>("Wyvel_Watchdog", &Wyvel_Watchdog_GetFactory,
                {{"irq_out", true, 0, "Signal", &isA<Signal_03>},
                 {"reset_out", true, 0, "Signal", &isA<Signal_03>},
                 {"clk_in", false, 0, "ClockSignal", &isA<ClockSignal_03>},
                 {"pvbus_s", false, 0, "PVBus", &isA<PVBus_03>},
                 {"reset_in", false, 0, "Signal", &isA<Signal_03>}}),
        row<Component__SchedulerThread>("SchedulerThread", &SchedulerThread_GetFactory,
                {{"clk_in", false, 0, "ClockSignal", &isA<ClockSignal_03>},
                 {"control", false, 0, "SchedulerThreadControl", &isA<SchedulerThreadControl_03>}}),
        row<Component__SchedulerThreadEvent>("SchedulerThreadEvent", &SchedulerThreadEvent_GetFactory,
                {{"control", false, 0, "SchedulerThreadEventControl", &isA<SchedulerThreadEventControl_03>}}),
        row<Component__Lasko_Timer>("Lasko_Timer", &Lasko_Timer_GetFactory,
                {{"irq_out", true, 0, "Signal", &isA<Signal_03>},
                 {"clock", false, 0, "ClockSignal", &isA<ClockSignal_03>},
                 {"pvbus", false, 0, "PVBus", &isA<PVBus_03>}}),
        row<Component__Lasko_Watchdog>("Lasko_Watchdog", &Lasko_Watchdog_GetFactory,
                {{"irq_out", true, 0, "Signal", &isA<Signal_03>},
                 {"reset_out", true, 0, "Signal", &isA<Signal_03>},
                 {"clk_in", false, 0, "ClockSignal", &isA<ClockSignal_03>},
                 {"pvbus_s", false, 0, "PVBus", &isA<PVBus_03>},
                 {"reset_in", false, 0, "Signal", &isA<Signal_03>}}),
        row<Component__ClockGate>("ClockGate", &ClockGate_GetFactory,
                {{"clk_in", false, 0, "ClockSignal", &isA<ClockSignal_03>},
                 {"clk_enable", false, 0, "Signal", &isA<Signal_03>},
                 {"clk_out", true, 0, "ClockSignal", &isA<ClockSignal_03>},
                 {"halt", true, 0, "Signal", &isA<Signal_03>}}),
        row<Component__CounterModule>("CounterModule", &CounterModule_GetFactory,
                {{"intr_out", true, 0, "Signal", &isA<Signal_03>},
                 {"clk_in", false, 0, "ClockSignal", &isA<ClockSignal_03>},
                 {"timer_control", true, 0, "TimerControl", &isA<TimerControl_03>},
                 {"timer_callback_handler", false, 0, "TimerCallback", &isA<TimerCallback_03>}}),
        row<Component__Ravik_External_System_Harness_0>("Ravik_External_System_Harness_0", &Ravik_External_System_Harness_0_GetFactory,
                {{"extsys_mailo_reset", true, 0, "Signal", &isA<Signal_03>},
                 {"host_mailo_reset", false, 0, "Signal", &isA<Signal_03>},
                 {"se_mailo_reset", false, 0, "Signal", &isA<Signal_03>},
                 {"extsys_harness_reset", false, 0, "Signal", &isA<Signal_03>},
                 {"extsys_mailo0_irq_m", true, 2, "Signal", &isA<Signal_03>},
                 {"extsys_mailo1_irq_m", true, 2, "Signal", &isA<Signal_03>},
                 {"extsys_to_host_mailo0_intr_rec_m", true, 0, "Signal", &isA<Signal_03>},
                 {"extsys_to_host_mailo1_intr_rec_m", true, 0, "Signal", &isA<Signal_03>},
                 {"extsys_to_se_mailo0_intr_rec_m", true, 0, "Signal", &isA<Signal_03>},
                 {"extsys_to_se_mailo1_intr_rec_m", true, 0, "Signal", &isA<Signal_03>},
                 {"extsys_pvbus_s", false, 0, "PVBus", &isA<PVBus_03>},
                 {"extsys_to_host_pvbus_m", true, 0, "PVBus", &isA<PVBus_03>},
                 {"host_to_extsys_pvbus_s", false, 0, "PVBus", &isA<PVBus_03>},
                 {"extsys_to_se_pvbus_m", true, 0, "PVBus", &isA<PVBus_03>},
                 {"se_to_extsys_pvbus_s", false, 0, "PVBus", &isA<PVBus_03>}}),
        row<Component__Labeller>("Labeller", &Labeller_GetFactory,
                {{"pvbus_s", false, 0, "PVBus", &isA<PVBus_03>},
                 {"pvbus_m", true, 0, "PVBus", &isA<PVBus_03>}}),
        row<Component__DummyPeripheral>("DummyPeripheral", &DummyPeripheral_GetFactory,
                {{"pvbus_s", false, 0, "PVBus", &isA<PVBus_03>}}),
        row<Component__Zic_adaptor>("Zic_adaptor", &Zic_adaptor_GetFactory,
                {{"pvbus_in", false, 0, "PVBus", &isA<PVBus_03>},
                 {"pvbus_out", true, 0, "PVBus", &isA<PVBus_03>}}),
        row<Component__Ravik_Boot_InstructionRegs>("Ravik_Boot_InstructionRegs", &Ravik_Boot_InstructionRegs_GetFactory,
                {{"poreset", false, 0, "Signal", &isA<Signal_03>},
                 {"pvbus_s", false, 0, "PVBus", &isA<PVBus_03>}}),
        row<Component__Ravik_Host_System_Id>("Ravik_Host_System_Id", &Ravik_Host_System_Id_GetFactory,
                {{"pvbus_s", false, 0, "PVBus", &isA<PVBus_03>}}),
        row<Component__Brask_RTC>("Brask_RTC", &Brask_RTC_GetFactory,
                {{"intr", true, 0, "Signal", &isA<Signal_03>},
                 {"clock", false, 0, "ClockSignal", &isA<ClockSignal_03>},
                 {"pvbus", false, 0, "PVBus", &isA<PVBus_03>}}),
        row<Component__WideOrGate>("WideOrGate", &WideOrGate_GetFactory,
                {{"output", true, 0, "Signal", &isA<Signal_03>},
                 {"input", false, 8, "Signal", &isA<Signal_03>}}),
        row<Component__Ravik_SE_Interrupt_Collator>("Ravik_SE_Interrupt_Collator", &Ravik_SE_Interrupt_Collator_GetFactory,
                {{"output", true, 0, "Signal", &isA<Signal_03>},
                 {"input", false, 128, "Signal", &isA<Signal_03>}}),
        row<Component__Ravik_SE_System_CtrlRegs>("Ravik_SE_System_CtrlRegs", &Ravik_SE_System_CtrlRegs_GetFactory,
                {{"secenc_reset", false, 0, "Signal", &isA<Signal_03>},
                 {"secenc_watchdog_reset", false, 0, "Signal", &isA<Signal_03>},
                 {"pvbus_s", false, 0, "PVBus", &isA<PVBus_03>},
                 {"secenc_reset_out", true, 0, "Signal", &isA<Signal_03>}}),
        row<Component__Ravik_IORegs>("Ravik_IORegs", &Ravik_IORegs_GetFactory,
                {{"io_reset_in", false, 0, "Signal", &isA<Signal_03>},
                 {"pvbus_s", false, 0, "PVBus", &isA<PVBus_03>}}),
        row<Component__Ravik_SCCRegs>("Ravik_SCCRegs", &Ravik_SCCRegs_GetFactory,
                {{"scc_reset_in", false, 0, "Signal", &isA<Signal_03>},
                 {"pvbus_s", false, 0, "PVBus", &isA<PVBus_03>},
                 {"cpuwait_out", true, 0, "Signal", &isA<Signal_03>}}),
        row<Component__Ravik_SoC>("Ravik_SoC", &Ravik_SoC_GetFactory,
                {{"pvbus_m", true, 0, "PVBus", &isA<PVBus_03>},
                 {"pvbus_s", false, 0, "PVBus", &isA<PVBus_03>},
                 {"soc_reset_in", false, 0, "Signal", &isA<Signal_03>}}),
    };
    return cases;
}

// Searches from the front, so with two rows of the same name the first would win. The result
// refers into the static table and stays valid after the call.
const ComponentCase& componentCase(const std::string& typeName)
{
    // The comparison goes through std::string and so compares characters, not addresses; a caller
    // may pass a name it has put together at run time. It is exact, including case.
    for (const ComponentCase& c : componentCases())
        if (typeName == c.typeName)
            return c;
    // A reference cannot stand for "not found", so an unknown name has to leave by exception. The
    // name goes into the message, as in "no case Foo", which tells the reader of a failed test
    // which entry was asked for.
    throw std::out_of_range("no case " + typeName);
}
