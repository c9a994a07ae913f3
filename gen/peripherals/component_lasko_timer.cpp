/*
 * Presents a small register window whose state lives in a counter module child. A bus access comes
 * in through the device port, is admitted by size and alignment, and is dispatched by offset
 * through registerMap to a handler that reads or drives counter_. Reads that find no row there go
 * on to identificationMap. The handlers and the reset use counter_ directly, so the constructor
 * creates the children and resolves that pointer before it binds the device port.
 */
#include "gen/peripherals/component_lasko_timer.h"

#include "bus/register_write_adapters.h"
#include "bus/slave/bus_slave_factory.h"
#include "components/clocks/clock_divider_factory.h"
#include "framework/child_entry.h"
#include "framework/debug_table.h"
#include "framework/table_parameter_filter.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"
#include "gen/kit/generated_properties.h"
#include "gen/peripherals/component_counter_module.h"
#include "gen/registers/register_window.h"

#include <stdexcept>

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Lasko_Timer T;

// Reads of 1, 2 or 4 bytes aligned to their size get the addressed bytes
// of the register; writes are aligned words (pv::writeRegisterWord).
const RegisterAccessRule accessRule = {bytes1 | bytes2 | bytes4, bytes4, 2, false, nullptr, 0, nullptr, 0,
                                       NarrowRead::AddressedBytes};

const KelvorComponent::PropertyEntry* properties()
{
    // Built on the first call and kept until the program ends, so the pointer handed to the base
    // class constructor stays valid for each timer created.
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"Lasko_Timer", "Peripheral", "Qor Timer Module", "", "unreleased", nullptr});
    return table.data();
}

// The 4096 bytes cover offsets 0x000 to 0xFFF, which makes the CID3 row at 0xFFC the last word of
// the window.
const ke::ChildValue windowSize[] = {ke::fixedU64("size", 4096), ke::endOfValues()};

// The constructor makes them and the factory lists them.
const ke::ChildEntry children[] = {
    {"clk_div", &ke::ClockDividerFactory_new},
    {"busslave", &pv::BusSlaveFactory::create, &ke::makeTableFilter<registerWindowSizeFilter>, windowSize},
    {"counter", &CounterModule_GetFactory},
    {nullptr, nullptr},
};

// A dotted name is a port of a child and a bare name is a port of this component, so these strings
// must match the names in children, externalPorts and internalPorts_. Bus traffic enters at pvbus,
// passes through busslave and comes back to the component's own device port.
const KelvorComponent::Connection wiring[] = {
    {"pvbus", "busslave.pvbus_s", 1},
    {"busslave.device", "device", 1},
    {"counter.intr_out", "irq_out", 1},
    {"clock", "clk_div.clk_in", 1},
    {"clk_div.clk_out", "counter.clk_in", 1},
    {nullptr, nullptr, 0},
};

} // namespace

// TimerValue and TimerReload share one write handler but read differently: the first gives the
// running count, the second the load value.
const ke::RegisterRow T::registerRows[] = {
    {TimerControl, "TimerControl", 32, ke::RegisterMapAccess::ReadWrite, 0, nullptr,
     ke::registerReader<&T::readControl>, ke::registerWriter<&T::writeControl>},
    {TimerValue, "TimerValue", 32, ke::RegisterMapAccess::ReadWrite, 0, nullptr, ke::registerReader<&T::readValue>,
     ke::registerWriter<&T::writeCounterValue>},
    {TimerReload, "TimerReload", 32, ke::RegisterMapAccess::ReadWrite, 0, nullptr,
     ke::registerReader<&T::readReload>, ke::registerWriter<&T::writeCounterValue>},
    {TimerStatusIntClr, "TimerStatusIntClr", 32, ke::RegisterMapAccess::ReadWrite, 0, nullptr,
     ke::registerReader<&T::readStatus>, ke::registerWriter<&T::writeIntClr>},
};
// Defined after its rows because statics in one source file are initialised in order of
// definition.
const ke::RegisterMap T::registerMap(T::registerRows);

// Read-only constants, not shown to debuggers.
const ke::RegisterRow T::identificationRows[] = {
    {0xFD0, "PID4", 32, ke::RegisterMapAccess::ReadOnly, 0x04}, {0xFE0, "PID0", 32, ke::RegisterMapAccess::ReadOnly, 0x22},
    {0xFE4, "PID1", 32, ke::RegisterMapAccess::ReadOnly, 0xB8}, {0xFE8, "PID2", 32, ke::RegisterMapAccess::ReadOnly, 0x1B},
    {0xFF0, "CID0", 32, ke::RegisterMapAccess::ReadOnly, 0x0D}, {0xFF4, "CID1", 32, ke::RegisterMapAccess::ReadOnly, 0xF0},
    {0xFF8, "CID2", 32, ke::RegisterMapAccess::ReadOnly, 0x05}, {0xFFC, "CID3", 32, ke::RegisterMapAccess::ReadOnly, 0xB1},
};
const ke::RegisterMap T::identificationMap(T::identificationRows);

namespace {
const ke::DebugTable debugTable = {"Lasko_Timer", nullptr, nullptr, nullptr, &T::registerMap};
}

Component__Lasko_Timer::Component__Lasko_Timer(const char* name, ke::SimulationContext* context,
                                               const ke::Params& params)
    : KelvorComponent(name, context, params, properties(), &debugTable)
{
    setDebugAdaptorSettings(Component__Lasko_Timer_TUVO);
    takeParameterDescriptions(&Lasko_Timer_GetFactory);
    // Must come before findChild and wirePorts, which refer to the children by name.
    createChildren(children);
    counter_ = dynamic_cast<Component__CounterModule*>(findChild("counter"));
    // The cast gives null both for an absent child and for one of another type. Throwing here
    // means that a timer that finishes construction has a usable counter_.
    if (counter_ == nullptr)
        throw std::runtime_error(getHierarchicalName() + ": child 'counter' is not a counter module");
    ports_.device.read.bind<&T::deviceRead>(this);
    ports_.device.write.bind<&T::deviceWrite>(this);
    ports_.device.debugRead.bind<&T::deviceDebugRead>(this);
    ports_.device.debugWrite.bind<&T::deviceDebugWrite>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internalPorts_.data());
    wirePorts(wiring);
    applyParameterValues();
}

Component__Lasko_Timer::~Component__Lasko_Timer() = default;

// ---- registers ----

uint32_t Component__Lasko_Timer::registerRead(uint32_t offset)
{
    // Zero is the answer for an offset with no row in either map, for example 0x010 or 0xFEC.
    uint32_t value = 0;
    if (!registerMap.read(*this, offset, value))
        identificationMap.read(*this, offset, value);
    return value;
}

void Component__Lasko_Timer::registerWrite(uint32_t offset, uint32_t value)
{
    registerMap.write(*this, offset, value);
}

uint32_t Component__Lasko_Timer::readControl(const ke::RegisterRow&)
{
    // Enable is bit 0 and interrupt enable is bit 3, so a running timer with its interrupt on
    // reads 0x9. The other bits read 0.
    return (counter_->int_enable ? ControlIntEnable : 0u) | (counter_->enable ? ControlEnable : 0u);
}

void Component__Lasko_Timer::writeControl(const ke::RegisterRow&, uint32_t value)
{
    // Both fields are replaced by each write: 0x1 enables the timer and also turns the interrupt
    // off. setEnable runs while int_enable still has its old value.
    counter_->setEnable((value & ControlEnable) != 0);
    counter_->int_enable = (value & ControlIntEnable) != 0;
}

uint32_t Component__Lasko_Timer::readValue(const ke::RegisterRow&) { return counter_->readCounterValue(); }

uint32_t Component__Lasko_Timer::readReload(const ke::RegisterRow&) { return counter_->load; }

void Component__Lasko_Timer::writeCounterValue(const ke::RegisterRow&, uint32_t value)
{
    counter_->setCounterValue(value);
}

// The bit follows ris alone, so a pending interrupt can be read even while int_enable is off.
uint32_t Component__Lasko_Timer::readStatus(const ke::RegisterRow&) { return counter_->ris ? StatusInterrupt : 0u; }

void Component__Lasko_Timer::writeIntClr(const ke::RegisterRow&, uint32_t value)
{
    // Writing one clears: 0x1 clears the interrupt, while 0x0 or 0x2 leaves it pending.
    if ((value & StatusInterrupt) != 0)
        counter_->clearInterrupt();
}

// ---- bus ----

pv::Tx_Result Component__Lasko_Timer::deviceRead(pv::ReadTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitRead(accessRule, tx, *this, 0, refusal))
        return refusal;
    // The handlers work on whole words, so the address is rounded down first. A byte read at 0x005
    // fetches the register at 0x004, and the transaction's own address then selects byte 1 of it.
    return returnRegisterRead(accessRule, tx, registerRead(static_cast<uint32_t>(tx.address) & ~3u));
}

pv::Tx_Result Component__Lasko_Timer::deviceWrite(pv::WriteTransaction tx)
{
    return pv::writeRegisterWord(tx, *this);
}

// Goes through the bound read port, so a debug read meets the same admission check as a bus read.
// The debug write below likewise has the full effect of a bus write, such as clearing the
// interrupt.
pv::Tx_Result Component__Lasko_Timer::deviceDebugRead(pv::ReadTransaction tx) { return ports_.device.read(tx); }

pv::Tx_Result Component__Lasko_Timer::deviceDebugWrite(pv::WriteTransaction tx) { return ports_.device.write(tx); }

// ---- phases ----

void Component__Lasko_Timer::onReset(int level)
{
    // The children are reset first so that the settings below land on top of the counter's own
    // reset and are not overwritten by it.
    resetChildren(level);
    // Stopped, periodic, load 0, the interrupt disabled.
    counter_->setCounterValue(0);
    counter_->mode = 1;
    counter_->startCounter();
    counter_->int_enable = false;
}

ke::ComponentFactory* Lasko_Timer_GetFactory()
{
    // Static, so the target information outlives the factories that are made from it.
    static const eslapi::TUVOTargetInfo_t info =
        unreleasedTargetInfo("Lasko_Timer", "Qor Timer Module", "Peripheral");
    return newBoardFactory<Component__Lasko_Timer>(info, debugTable, children);
}

} // namespace IoT_Velmora_NMS
