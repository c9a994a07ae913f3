/*
 * Builds the watchdog from a register-file base class and two children, a bus slave and a clock
 * timer. Bus accesses pass from pvbus_s through the bus slave to the device port, which the base
 * class is given along with the register tables defined here. Timer expiries arrive at
 * timerSignal, which runs expire and answers with the ticks to the next one. Resets from the
 * framework and from reset_in meet in reset, and resets_ lets timerSignal notice one that happened
 * while expire was running.
 */
#include "gen/board/component_wyvel_watchdog.h"

#include "bus/slave/bus_slave_factory.h"
#include "framework/child_entry.h"
#include "framework/debug_table.h"
#include "framework/table_parameter_filter.h"
#include "gen/board/component_clock_timer_thread.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"
#include "gen/registers/register_window.h"

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Wyvel_Watchdog W;

// The window of 4096 bytes, 0x1000, just takes in the last identification register, at 0xFFC to
// 0xFFF.
const ke::ChildValue windowSize[] = {ke::fixedU64("size", 4096), ke::endOfValues()};

// The constructor makes them and the factory lists them.
const ke::ChildEntry children[] = {
    {"busslave", &pv::BusSlaveFactory::create, &ke::makeTableFilter<registerWindowSizeFilter>, windowSize},
    {"clocktimer", &ClockTimerThread_GetFactory},
    {nullptr, nullptr},
};

// A dotted name is a port of the child listed under that name in children, a plain one a port of
// this component, so a renamed child or port must be renamed here too. The null entry ends the
// list.
const KelvorComponent::Connection wiring[] = {
    {"pvbus_s", "busslave.pvbus_s", 1},
    {"busslave.device", "device", 1},
    {"clk_in", "clocktimer.clk_in", 1},
    {"clocktimer.timer_callback", "timer_callback", 1},
    {"clocktimer_control", "clocktimer.timer_control", 1},
    {nullptr, nullptr, 0},
};

} // namespace

// A readable row names either the member that holds the value, as for load and lock, or a reader
// that works it out, as for VALUE. The writable rows all go through a writer function.
const ke::RegisterRow W::registerRows[] = {
    {WYVEL_WDOG_Load, "WYVEL_WDOG_Load", 32, ke::RegisterMapAccess::ReadWrite, 0xFFFFFFFFu, ke::memberAddress<&W::load>,
     nullptr, ke::registerWriter<&W::writeLoad>, true, 0, ke::RegisterReset::Kept, "Load Register"},
    {WYVEL_WDOG_VALUE, "WYVEL_WDOG_VALUE", 32, ke::RegisterMapAccess::ReadOnly, 0, nullptr,
     ke::registerReader<&W::readValue>, nullptr, true, 0, ke::RegisterReset::Kept, "Value Register"},
    {WYVEL_WDOG_CONTROL, "WYVEL_WDOG_CONTROL", 32, ke::RegisterMapAccess::ReadWrite, 0, nullptr,
     ke::registerReader<&W::readControl>, ke::registerWriter<&W::writeControl>, true, 0, ke::RegisterReset::Kept,
     "Control Register"},
    {WYVEL_WDOG_INT_CLR, "WYVEL_WDOG_INT_CLR", 32, ke::RegisterMapAccess::WriteOnly, 0, nullptr, nullptr,
     ke::registerWriter<&W::writeIntClr>, true, 0, ke::RegisterReset::Kept, "Interrupt Clear Register"},
    {WYVEL_WDOG_RAW_INT_STATUS, "WYVEL_WDOG_RAW_INT_STATUS", 32, ke::RegisterMapAccess::ReadOnly, 0,
     ke::memberAddress<&W::interruptStatus>, nullptr, nullptr, true, 0, ke::RegisterReset::Kept,
     "Raw Interrupt Status Register"},
    {WYVEL_WDOG_MASKED_INT_STATUS, "WYVEL_WDOG_MASKED_INT_STATUS", 32, ke::RegisterMapAccess::ReadOnly, 0, nullptr,
     ke::registerReader<&W::readMaskedStatus>, nullptr, true, 0, ke::RegisterReset::Kept,
     "Masked Interrupt Status Register"},
    {WYVEL_WDOG_LOCK, "WYVEL_WDOG_LOCK", 32, ke::RegisterMapAccess::ReadWrite, 0, ke::memberAddress<&W::lock>, nullptr,
     ke::registerWriter<&W::writeLock>, true, 0, ke::RegisterReset::Kept, "Lock Register"},
};
const ke::RegisterMap W::registerMap(W::registerRows);

// Read-only constants, not shown to debuggers; every other offset reads 0.
const ke::RegisterRow W::identificationRows[] = {
    {0xFE0, "WYVEL_WDOG_PERIPH_ID0", 32, ke::RegisterMapAccess::ReadOnly, 0xC2},
    {0xFE4, "WYVEL_WDOG_PERIPH_ID1", 32, ke::RegisterMapAccess::ReadOnly, 0xD6},
    {0xFE8, "WYVEL_WDOG_PERIPH_ID2", 32, ke::RegisterMapAccess::ReadOnly, 0x19},
    {0xFEC, "WYVEL_WDOG_PERIPH_ID3", 32, ke::RegisterMapAccess::ReadOnly, 0x00},
    {0xFF0, "WYVEL_WDOG_VARNEX_ID0", 32, ke::RegisterMapAccess::ReadOnly, 0x7A},
    {0xFF4, "WYVEL_WDOG_VARNEX_ID1", 32, ke::RegisterMapAccess::ReadOnly, 0xC1},
    {0xFF8, "WYVEL_WDOG_VARNEX_ID2", 32, ke::RegisterMapAccess::ReadOnly, 0x62},
    {0xFFC, "WYVEL_WDOG_VARNEX_ID3", 32, ke::RegisterMapAccess::ReadOnly, 0x8E},
};
const ke::RegisterMap W::identificationMap(W::identificationRows);

// The default text "false" and the fallback given to getBoolDefault in the constructor state the
// same default, so they must change together.
const ke::DebugParameterRow W::parameterRows[] = {
    {0x10000023, "simhalt", ke::parameterMember<&W::simhalt>(), "Halt on reset.", 0, "false",
     ke::fullRangeMinimum, ke::fullRangeMaximum, true, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

namespace {
const ke::DebugTable debugTable = {"Wyvel_Watchdog", nullptr, W::parameterRows, nullptr, &W::registerMap};
}

Component__Wyvel_Watchdog::Component__Wyvel_Watchdog(const char* name, ke::SimulationContext* context,
                                                     const ke::Params& params)
    : WatchdogRegisterFile(name, context, params, nullptr, &debugTable, registerMap, identificationMap)
{
    // The base class is constructed before ports_ exists, so it gets the ports here and not as
    // constructor arguments.
    attachPorts(ports_.irq_out, ports_.reset_out, ports_.clocktimer_control, ports_.device);
    setDebugAdaptorSettings(Component__Wyvel_Watchdog_TUVO);
    simhalt = getParameters().getBoolDefault("simhalt", false);
    takeParameterDescriptions(&Wyvel_Watchdog_GetFactory);
    // The children must exist before wirePorts, whose table names their ports; both port lists are
    // handed over before it too, because the table also names ports of this component.
    createChildren(children);
    ports_.reset_in.setValue.bind<&W::resetIn>(this);
    ports_.timer_callback.signal.bind<&W::timerSignal>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internalPorts_.data());
    wirePorts(wiring);
    applyParameterValues();
}

Component__Wyvel_Watchdog::~Component__Wyvel_Watchdog() = default;

// ---- behaviour ----

uint32_t Component__Wyvel_Watchdog::timerSignal()
{
    // Only a difference matters, so wrap-around does no harm: with resets_ at 4 before expire and
    // 5 after it the answer is 0, with 4 both times it is the load value.
    const uint32_t resetsBefore = resets_;
    expire();
    // A reset that came back through reset_in stopped the counter; answering
    // the reset load would start it again.
    if (resets_ != resetsBefore)
        return 0;
    return load;
}

void Component__Wyvel_Watchdog::onInit()
{
    initChildren();
    clearState();
}

void Component__Wyvel_Watchdog::reset(int level)
{
    ++resets_;
    resetChildren(level);
    // Clearing comes before updateInterrupt and updateReset so that both work from the reset
    // values; the cancel stops an expiry that was armed before the reset.
    clearState();
    ports_.clocktimer_control.cancel();
    updateInterrupt();
    updateReset();
}

void Component__Wyvel_Watchdog::onReset(int level) { reset(level); }

void Component__Wyvel_Watchdog::resetIn(ke::Signal::State state)
{
    // Acts when the line is set and ignores its release, so one pulse gives one reset.
    if (state == ke::Signal::Set)
        reset(1);
}

ke::ComponentFactory* Wyvel_Watchdog_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info =
        boardTargetInfo("Wyvel_Watchdog", "Qor Watchdog Module(Wyvel)", "SystemIP");
    return newBoardFactory<Component__Wyvel_Watchdog>(info, debugTable, children);
}

} // namespace IoT_Velmora_NMS
