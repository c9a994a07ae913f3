#include "gen/peripherals/component_counter_module.h"

#include "components/clocks/clock_timer.h"
#include "components/clocks/scheduler_component_factory0.h"
#include "framework/child_entry.h"
#include "framework/debug_table.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/board_component_factory.h"
#include "gen/kit/generated_properties.h"

#include <algorithm>

namespace IoT_Velmora_NMS {

namespace {

ke::ComponentFactory* clockTimerFactory()
{
    return ke::SchedulerComponentFactory0_new<ke::ClockTimer>();
}

const KelvorComponent::PropertyEntry* properties()
{
    static const std::vector<KelvorComponent::PropertyEntry> table = generatedProperties({"CounterModule", "Other", "Internal component used by Dorvo Timer module", "", "unreleased", nullptr});
    return table.data();
}

// The constructor makes it and the factory lists it.
const ke::ChildEntry children[] = {
    {"timer", &clockTimerFactory},
    {nullptr, nullptr},
};

const KelvorComponent::Connection wiring[] = {
    {"clk_in", "timer.clk_in", 1},
    {"timer_control", "timer.timer_control", 1},
    {"timer.timer_callback", "timer_callback_handler", 1},
    {nullptr, nullptr, 0},
};

const ke::DebugTable debugTable = {"CounterModule", nullptr, nullptr, nullptr};

} // namespace

Component__CounterModule::Component__CounterModule(const char* name, ke::SimulationContext* context,
                                                   const ke::Params& params)
    : KelvorComponent(name, context, params, properties(), &debugTable)
{
    setDebugAdaptorSettings(Component__CounterModule_TUVO);
    takeParameterDescriptions(&CounterModule_GetFactory);
    createChildren(children);
    ports_.timer_callback_handler.signal.bind<&Component__CounterModule::onTimerSignal>(this);
    publishPorts(externalPorts(ports_).data());
    wirePorts(wiring);
    applyParameterValues();
}

Component__CounterModule::~Component__CounterModule() = default;

// ---- operations ----

void Component__CounterModule::setEnable(bool v)
{
    enable = v;
    if (started)
        startCounter();
    else
        deferred_.push_back(DeferredCall{DeferredCall::Enable, v ? 1u : 0u});
}

void Component__CounterModule::setCounterValue(uint32_t v)
{
    load = v;
    if (started)
        startCounter();
    else
        deferred_.push_back(DeferredCall{DeferredCall::CounterValue, v});
}

void Component__CounterModule::startCounter()
{
    const uint64_t ticks = static_cast<uint64_t>(load) << shift;
    remainder = ticks;
    const uint64_t chunk = std::min(ticks, MaxChunk);
    if (enable) {
        remainder = ticks - chunk;
        ports_.timer_control.set(static_cast<uint32_t>(chunk));
    } else {
        // The whole count stays in the remainder, so the value reads as load.
        ports_.timer_control.cancel();
    }
}

uint32_t Component__CounterModule::readCounterValue()
{
    return static_cast<uint32_t>((ports_.timer_control.remaining() + remainder) >> shift);
}

void Component__CounterModule::clearInterrupt()
{
    ris = false;
    if (!ports_.intr_out.setValue.isUnbound())
        ports_.intr_out.setValue(ke::Signal::Clear);
}

// ---- registers ----

uint32_t Component__CounterModule::registerRead(uint32_t offset)
{
    switch (offset & 0xFFu) {
    case Load:
    case BGLoad:
        return load;
    case Value:
        return readCounterValue();
    case Control:
        return (enable ? ControlEnable : 0u) | (mode == 1 ? ControlPeriodic : 0u) |
               (int_enable ? ControlIntEnable : 0u) | (prescale << ControlPrescaleShift) |
               (size32 != 0 ? ControlSize32 : 0u) | (one_shot ? ControlOneShot : 0u);
    case RIS:
        return ris ? 1u : 0u;
    case MIS:
        return ris && int_enable ? 1u : 0u;
    default:
        return 0;
    }
}

void Component__CounterModule::registerWrite(uint32_t offset, uint32_t value)
{
    switch (offset & 0xFFu) {
    case Load:
        setCounterValue(value);
        break;
    case Control:
        mode = (value & ControlPeriodic) != 0 ? 1u : 0u;
        enable = (value & ControlEnable) != 0;
        int_enable = (value & ControlIntEnable) != 0;
        prescale = (value >> ControlPrescaleShift) & 3u;
        size32 = (value & ControlSize32) != 0 ? 1u : 0u;
        one_shot = (value & ControlOneShot) != 0;
        shift = shiftFor(prescale);
        // Also before the first reset: every Control write restarts the count.
        startCounter();
        break;
    case IntClr:
        clearInterrupt();
        break;
    case BGLoad:
        load = value;
        break;
    default:
        break;
    }
}

// ---- phases and the timer ----

void Component__CounterModule::onInit()
{
    int_enable = true;
    remainder = MaxChunk;
    initChildren();
}

void Component__CounterModule::onReset(int level)
{
    resetChildren(level);
    mode = 0;
    load = 0;
    enable = false;
    int_enable = true;
    prescale = 0;
    size32 = 0;
    one_shot = false;
    ris = false;
    shift = 0;
    remainder = MaxChunk;
    if (!ports_.intr_out.setValue.isUnbound())
        ports_.intr_out.setValue(ke::Signal::Clear);
    if (started)
        return;
    // Calls made before the first reset act now, over the reset values.
    started = true;
    const std::vector<DeferredCall> calls = std::move(deferred_);
    deferred_.clear();
    for (const DeferredCall& call : calls) {
        if (call.kind == DeferredCall::Enable)
            setEnable(call.value != 0);
        else
            setCounterValue(call.value);
    }
}

uint32_t Component__CounterModule::onTimerSignal()
{
    if (remainder == 0) {
        // The count has expired.
        ris = true;
        if (int_enable && !ports_.intr_out.setValue.isUnbound())
            ports_.intr_out.setValue(ke::Signal::Set);
        if (one_shot)
            return 0;
        remainder = mode == 1 ? static_cast<uint64_t>(load) << shift
                              : (size32 != 0 ? MaxChunk : uint64_t(0xFFFF)) << shift;
    }
    return nextChunk();
}

uint32_t Component__CounterModule::nextChunk()
{
    const uint64_t chunk = std::min(remainder, MaxChunk);
    remainder -= chunk;
    return static_cast<uint32_t>(chunk);
}

uint32_t Component__CounterModule::shiftFor(uint32_t prescaleCode)
{
    return prescaleCode == 0 ? 0u : (prescaleCode == 1 ? 4u : 8u);
}

ke::ComponentFactory* CounterModule_GetFactory()
{
    static const eslapi::TUVOTargetInfo_t info = unreleasedTargetInfo("CounterModule", "Internal component used by Dorvo Timer module", "Other");
    return newBoardFactory<Component__CounterModule>(info, debugTable, children);
}

} // namespace IoT_Velmora_NMS
