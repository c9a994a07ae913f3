/*
 * Supplies what is particular to this watchdog on top of WatchdogRegisterFile: its register
 * tables, ports, children, test mode and reset. The clock timer child calls timerSignal at each
 * expiry, which lets the base class handle the event and returns the ticks until the next one.
 * Register writes reach either inherited handlers or the two test mode handlers here. Both the
 * framework reset and the reset_in signal end in reset, which restores the state before it updates
 * the two outputs.
 */
#include "gen/peripherals/component_lasko_watchdog.h"

#include "bus/slave/bus_slave_factory.h"
#include "components/clocks/clock_timer.h"
#include "components/clocks/scheduler_component_factory0.h"
#include "framework/child_entry.h"
#include "framework/debug_table.h"
#include "framework/table_parameter_filter.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"
#include "gen/kit/generated_properties.h"
#include "gen/registers/register_window.h"

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Lasko_Watchdog W;

// Gives the child table a function without arguments to point at, with ClockTimer already chosen
// as the component type.
ke::ComponentFactory* clockTimerFactory() { return ke::SchedulerComponentFactory0_new<ke::ClockTimer>(); }

const KelvorComponent::PropertyEntry* properties()
{
    // Initialised once and shared by the watchdogs that are created; being static, it keeps the
    // returned pointer valid.
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"Lasko_Watchdog", "Peripheral", "Qor Watchdog Module", "", "unreleased", nullptr});
    return table.data();
}

const ke::ChildValue windowSize[] = {ke::fixedU64("size", 4096), ke::endOfValues()};

// The constructor makes them and the factory lists them.
const ke::ChildEntry children[] = {
    {"busslave", &pv::BusSlaveFactory::create, &ke::makeTableFilter<registerWindowSizeFilter>, windowSize},
    {"clocktimer", &clockTimerFactory},
    {nullptr, nullptr},
};

// The clock timer is wired both ways: clocktimer_control carries commands out to it, and its
// timer_callback comes back in at timer_signal. The bare names must match externalPorts and
// internalPorts_.
const KelvorComponent::Connection wiring[] = {
    {"pvbus_s", "busslave.pvbus_s", 1},
    {"busslave.device", "device", 1},
    {"clk_in", "clocktimer.clk_in", 1},
    {"clocktimer.timer_callback", "timer_signal", 1},
    {"clocktimer_control", "clocktimer.timer_control", 1},
    {nullptr, nullptr, 0},
};

} // namespace

// Apart from the two test handlers, the members named here are inherited from the base class.
// Load, lock and test control are read straight from their fields but written through handlers,
// because a write has to do more than store the raw value. The raw status row shows
// interruptStatus itself, while the masked one is computed on each read.
const ke::RegisterRow W::registerRows[] = {
    {LASKO_WDOG_Load, "LASKO_WDOG_Load", 32, ke::RegisterMapAccess::ReadWrite, 0xFFFFFFFFu, ke::memberAddress<&W::load>,
     nullptr, ke::registerWriter<&W::writeLoad>},
    {LASKO_WDOG_VALUE, "LASKO_WDOG_VALUE", 32, ke::RegisterMapAccess::ReadOnly, 0xFFFFFFFFu, nullptr,
     ke::registerReader<&W::readValue>},
    {LASKO_WDOG_CONTROL, "LASKO_WDOG_CONTROL", 32, ke::RegisterMapAccess::ReadWrite, 0, nullptr,
     ke::registerReader<&W::readControl>, ke::registerWriter<&W::writeControl>},
    {LASKO_WDOG_INT_CLR, "LASKO_WDOG_INT_CLR", 32, ke::RegisterMapAccess::WriteOnly, 0, nullptr, nullptr,
     ke::registerWriter<&W::writeIntClr>},
    {LASKO_WDOG_RAW_INT_STATUS, "LASKO_WDOG_RAW_INT_STATUS", 32, ke::RegisterMapAccess::ReadOnly, 0,
     ke::memberAddress<&W::interruptStatus>},
    {LASKO_WDOG_MASKED_INT_STATUS, "LASKO_WDOG_MASKED_INT_STATUS", 32, ke::RegisterMapAccess::ReadOnly, 0, nullptr,
     ke::registerReader<&W::readMaskedStatus>},
    {LASKO_WDOG_LOCK, "LASKO_WDOG_LOCK", 32, ke::RegisterMapAccess::ReadWrite, 0, ke::memberAddress<&W::lock>, nullptr,
     ke::registerWriter<&W::writeLock>},
    {LASKO_WDOG_TEST_CONTROL, "LASKO_WDOG_TEST_CONTROL", 32, ke::RegisterMapAccess::ReadWrite, 0,
     ke::memberAddress<&W::testControl>, nullptr, ke::registerWriter<&W::writeTestControl>},
    {LASKO_WDOG_TEST_OUTPUT, "LASKO_WDOG_TEST_OUTPUT", 32, ke::RegisterMapAccess::WriteOnly, 0, nullptr, nullptr,
     ke::registerWriter<&W::writeTestOutput>},
};
// Has to follow the rows it is built from, since definition order is initialisation order within a
// source file.
const ke::RegisterMap W::registerMap(W::registerRows);

// Read-only constants, not shown to debuggers; every other offset reads 0.
const ke::RegisterRow W::identificationRows[] = {
    {0xFD0, "LASKO_WDOG_PID4", 32, ke::RegisterMapAccess::ReadOnly, 0x04},
    {0xFE0, "LASKO_WDOG_PID0", 32, ke::RegisterMapAccess::ReadOnly, 0x24},
    {0xFE4, "LASKO_WDOG_PID1", 32, ke::RegisterMapAccess::ReadOnly, 0xB8},
    {0xFE8, "LASKO_WDOG_PID2", 32, ke::RegisterMapAccess::ReadOnly, 0x1B},
    {0xFEC, "LASKO_WDOG_PID3", 32, ke::RegisterMapAccess::ReadOnly, 0x00},
    {0xFF0, "LASKO_WDOG_CID0", 32, ke::RegisterMapAccess::ReadOnly, 0x0D},
    {0xFF4, "LASKO_WDOG_CID1", 32, ke::RegisterMapAccess::ReadOnly, 0xF0},
    {0xFF8, "LASKO_WDOG_CID2", 32, ke::RegisterMapAccess::ReadOnly, 0x05},
    {0xFFC, "LASKO_WDOG_CID3", 32, ke::RegisterMapAccess::ReadOnly, 0xB1},
};
const ke::RegisterMap W::identificationMap(W::identificationRows);

// The entry with a null name ends the table. The default text "false" has to agree with the
// fallback passed to getBoolDefault in the constructor.
const ke::DebugParameterRow W::parameterRows[] = {
    {0x10000023, "simhalt", ke::parameterMember<&W::simhalt>(), "Halt on reset.", 0, "false",
     ke::fullRangeMinimum, ke::fullRangeMaximum, true, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

namespace {
const ke::DebugTable debugTable = {"Lasko_Watchdog", nullptr, W::parameterRows, nullptr, &W::registerMap};
}

Component__Lasko_Watchdog::Component__Lasko_Watchdog(const char* name, ke::SimulationContext* context,
                                                     const ke::Params& params)
    : WatchdogRegisterFile(name, context, params, properties(), &debugTable, registerMap, identificationMap)
{
    // ports_ is constructed only after the base class, so its ports are handed over here in the
    // body. The device port gets no binding below because it goes to the base class through this
    // call.
    attachPorts(ports_.irq_out, ports_.reset_out, ports_.clocktimer_control, ports_.device);
    setDebugAdaptorSettings(Component__Lasko_Watchdog_TUVO);
    simhalt = getParameters().getBoolDefault("simhalt", false);
    takeParameterDescriptions(&Lasko_Watchdog_GetFactory);
    createChildren(children);
    ports_.reset_in.setValue.bind<&W::resetIn>(this);
    ports_.timer_signal.signal.bind<&W::timerSignal>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internalPorts_.data());
    wirePorts(wiring);
    applyParameterValues();
}

Component__Lasko_Watchdog::~Component__Lasko_Watchdog() = default;

// ---- registers ----

void Component__Lasko_Watchdog::writeTestControl(const ke::RegisterRow&, uint32_t value)
{
    // The old value is needed to detect the change from 0 to 1. Writing 1 again while test mode is
    // on does not set the statuses a second time, and writing 0 leaves them as they are.
    const uint32_t was = testControl;
    // Only bit 0 is kept, so a write of 3 stores 1 and a write of 2 stores 0.
    testControl = value & 1u;
    // Entering test mode sets both statuses; the outputs follow only at a
    // TEST_OUTPUT write.
    if (testControl == 1 && was == 0) {
        interruptStatus = 1;
        resetStatus = 1;
    }
}

void Component__Lasko_Watchdog::writeTestOutput(const ke::RegisterRow&, uint32_t value)
{
    // In test mode a set bit turns the matching enable on and a clear bit leaves it unchanged.
    // Outside test mode the value has no effect.
    if (testControl == 1) {
        if ((value & ControlInterruptEnable) != 0)
            interruptEnable = 1;
        if ((value & ControlResetEnable) != 0)
            resetEnable = 1;
    }
    // Both outputs are evaluated again after each write here, which is also the point where
    // statuses set on entering test mode can show on the lines.
    updateInterrupt();
    updateReset();
}

// ---- behaviour ----

uint32_t Component__Lasko_Watchdog::timerSignal()
{
    // The expiry is handled first, then the returned value sets the next period: with a load of
    // 1000, the next call comes 1000 ticks later.
    expire();
    return load;
}

void Component__Lasko_Watchdog::reset(int level)
{
    // Resetting the children first keeps the clock timer's own reset from undoing the start
    // command given below.
    resetChildren(level);
    clearState();
    // This field belongs to the derived class, so the base class's clearState cannot reach it.
    testControl = 0;
    // The counter runs after reset although the interrupt is disabled.
    ports_.clocktimer_control.set(0xFFFFFFFFu);
    // Done last, so that the outputs follow the cleared state and a line raised before the reset
    // does not stay up.
    updateInterrupt();
    updateReset();
}

void Component__Lasko_Watchdog::onReset(int level) { reset(level); }

void Component__Lasko_Watchdog::resetIn(ke::Signal::State state)
{
    // Only the rising state resets; releasing the line does nothing, so one pulse causes one
    // reset.
    if (state == ke::Signal::Set)
        reset(1);
}

ke::ComponentFactory* Lasko_Watchdog_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info =
        unreleasedTargetInfo("Lasko_Watchdog", "Qor Watchdog Module", "Peripheral");
    return newBoardFactory<Component__Lasko_Watchdog>(info, debugTable, children);
}

} // namespace IoT_Velmora_NMS
