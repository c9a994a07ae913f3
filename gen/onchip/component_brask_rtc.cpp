/*
 * Bus accesses pass the access rule in read or write, then go by offset through the visible
 * register map and, failing that, the hidden one, to the handlers. Handlers that change the
 * running count first move phase_ to the last whole tick, then let planNextMatch work out the next
 * arming and rearm program the timer child. When the timer fires, onTimerSignal either continues a
 * long stretch or raises the match interrupt, and returns the next tick count itself. The members
 * armBase_, armedTicks_, beyond_ and phase_ describe one arming together and must change together.
 */
#include "gen/onchip/component_brask_rtc.h"

#include "bus/slave/bus_slave_factory.h"
#include "framework/debug/product_version.h"
#include "framework/debug_table.h"
#include "framework/frequency_source.h"
#include "framework/generated_component_factory.h"
#include "framework/register_map.h"
#include "framework/scheduler_interface.h"
#include "framework/scheduler_ticks.h"
#include "framework/table_parameter_filter.h"
#include "gen/board/component_clock_timer_thread.h"
#include "gen/board/component_clock_timer_thread64.h"
#include "gen/board/component_scheduler_thread.h"
#include "gen/kit/debug_adaptor_rows.h"
#include "gen/kit/generated_properties.h"
#include "gen/onchip/onchip_register_rules.h"
#include "host/wall_clock.h"

#include <new>
#include <vector>

namespace IoT_Velmora_NMS {

namespace {

typedef Component__Brask_RTC RTC;
using ke::RegisterMapAccess;
constexpr int64_t fullMin = ke::fullRangeMinimum;
constexpr int64_t fullMax = ke::fullRangeMaximum;

// The most ticks one arming of the 32-bit timer covers.
constexpr uint64_t longestArming = 0xFFFFFFFFu;
// A scheduler time a hair short of a tick still counts it: the timer's
// own conversion rounds.
constexpr double tickTolerance = 1e-6;

// Gives a register row the address of its word. The cast is unchecked, so these rows may only be
// used with a Brask_RTC component.
template <RTC::Word W>
void* word(ke::ComponentBase& component)
{
    return &static_cast<RTC&>(component).words[W];
}

// Data has a read handler because its word is stale while the counter runs. The two interrupt
// status rows have no handler at all, so the code that changes the interrupt must keep their words
// current.
const ke::RegisterRow registerRows[] = {
    {0x00, "RTCDR", 32, RegisterMapAccess::ReadOnly, 0, &word<RTC::Data>, ke::registerReader<&RTC::readData>,
     nullptr, true, 0, ke::RegisterReset::Kept, "Data Register"},
    {0x04, "RTCMR", 32, RegisterMapAccess::ReadWrite, 0, &word<RTC::Match>, nullptr,
     ke::registerWriter<&RTC::writeMatch>, true, 0, ke::RegisterReset::Kept, "Match Register"},
    {0x08, "RTCLR", 32, RegisterMapAccess::ReadWrite, 0, &word<RTC::Load>, nullptr,
     ke::registerWriter<&RTC::writeLoad>, true, 0, ke::RegisterReset::Kept, "Load Register"},
    {0x0C, "RTCCR", 32, RegisterMapAccess::ReadWrite, 0, &word<RTC::Control>, nullptr,
     ke::registerWriter<&RTC::writeControl>, true, 0, ke::RegisterReset::Kept, "Control Register"},
    {0x10, "RTCIMSC", 32, RegisterMapAccess::ReadWrite, 0, &word<RTC::Mask>, nullptr,
     ke::registerWriter<&RTC::writeMask>, true, 0, ke::RegisterReset::Kept, "Interrupt Mask"},
    {0x14, "RTCRIS", 32, RegisterMapAccess::ReadOnly, 0, &word<RTC::RawInterrupt>, nullptr, nullptr, true, 0,
     ke::RegisterReset::Kept, "Raw interrupt status"},
    {0x18, "RTCMIS", 32, RegisterMapAccess::ReadOnly, 0, &word<RTC::MaskedInterrupt>, nullptr, nullptr, true, 0,
     ke::RegisterReset::Kept, "Masked interrupt status"},
};

// RTCICR has no backing word: its handler acts on the written value at once. The identification
// rows carry their constant in the row itself.
const ke::RegisterRow hiddenRows[] = {
    {0x01C, "RTCICR", 32, RegisterMapAccess::WriteOnly, 0, nullptr, nullptr,
     ke::registerWriter<&RTC::writeInterruptClear>},
    {0xFE0, "RTCPeriphID0", 32, RegisterMapAccess::ReadOnly, 0xB2},
    {0xFE4, "RTCPeriphID1", 32, RegisterMapAccess::ReadOnly, 0xD7},
    {0xFE8, "RTCPeriphID2", 32, RegisterMapAccess::ReadOnly, 0x09},
    {0xFEC, "RTCPeriphID3", 32, RegisterMapAccess::ReadOnly, 0x00},
    {0xFF0, "RTCVarnexID0", 32, RegisterMapAccess::ReadOnly, 0x7A},
    {0xFF4, "RTCVarnexID1", 32, RegisterMapAccess::ReadOnly, 0xC1},
    {0xFF8, "RTCVarnexID2", 32, RegisterMapAccess::ReadOnly, 0x62},
    {0xFFC, "RTCVarnexID3", 32, RegisterMapAccess::ReadOnly, 0x8E},
};

const ke::DebugParameterRow parameterRows[] = {
    {0x100000A5, "RTCDR_reset_value", ke::parameterMember<&RTC::resetValue>(), "Reset value for RTCDR", 0, "0",
     fullMin, fullMax, false, false, true},
    {0x100000A6, "RTCDR_use_current_time", ke::parameterMember<&RTC::useHostTime>(),
     "Use current Unix/POSIX time for reset value for RTCDR. If true RTCDR_reset_value is ignored", 1, "1", 0, 0,
     false, false},
    {0, nullptr, {}, nullptr, 0, nullptr, 0, 0, false, false},
};

const ke::DebugTable debugTable = {"Brask_RTC", nullptr, parameterRows, nullptr, &RTC::registerMap};

const ke::ChildValue windowSize[] = {ke::fixedU64("size", 4096), ke::endOfValues()};

// ParameterFilter_busslave_of_PVBusSlave_to_Brask_RTC is the window's
// size filter.
const ke::ChildEntry children[] = {
    {"busslave", &pv::BusSlaveFactory::create, &ke::makeTableFilter<registerWindowSizeFilter>, windowSize},
    {"timer", &ClockTimerThread_GetFactory},
    {},
};

// The clock input goes straight to the timer child. The timer's callback and control ports are
// joined to this component's internal ports, which is how rearm reaches the timer and the timer
// reaches onTimerSignal.
const KelvorComponent::Connection wiring[] = {
    {"clock", "timer.clk_in", 1},
    {"timer.timer_callback", "timer_callback", 1},
    {"timer_control", "timer.timer_control", 1},
    {"pvbus", "busslave.pvbus_s", 1},
    {"busslave.device", "device", 1},
    {nullptr, nullptr, 0},
};

const char description[] = "Qor Varnex Real Time Clock(Brask)";

const std::vector<KelvorComponent::PropertyEntry>& properties()
{
    // Static because the base receives only a pointer to the rows; a table local to the call would
    // be gone when the constructor runs.
    static const std::vector<KelvorComponent::PropertyEntry> table =
        generatedProperties({"Brask_RTC", "SystemIP", description, "", ke::productVersionText(), nullptr});
    return table;
}

const eslapi::TUVOTargetInfo_t& targetInfo()
{
    static const eslapi::TUVOTargetInfo_t info(0, "Brask_RTC", "", ke::productVersionText(), description,
                                               "SystemIP", 2, 0, 0, nullptr, 0, nullptr, 0);
    return info;
}

} // namespace

const ke::RegisterMap Component__Brask_RTC::registerMap(registerRows);
const ke::RegisterMap Component__Brask_RTC::hiddenRegisterMap(hiddenRows);

Component__Brask_RTC::Component__Brask_RTC(const char* name, ke::SimulationContext* context,
                                           const ke::Params& params)
    : KelvorComponent(name, context, params, properties().data(), &debugTable)
{
    setDebugAdaptorSettings(Component__Brask_RTC_TUVO);
    takeParameterDescriptions(&Brask_RTC_GetFactory);
    createChildren(children);
    ports_.device.read.bind<&RTC::read>(this);
    ports_.device.write.bind<&RTC::write>(this);
    // Debug accesses share the bus handlers, so an admitted debug write to a register has the same
    // side effects as a bus write.
    ports_.device.debugRead.bind<&RTC::read>(this);
    ports_.device.debugWrite.bind<&RTC::write>(this);
    ports_.timer_callback.signal.bind<&RTC::onTimerSignal>(this);
    publishPorts(externalPorts(ports_).data());
    setInternalPorts(internalPorts_.data());
    wirePorts(wiring);
    // The clock's rate as the timer's own thread sees it.
    if (auto* timer = dynamic_cast<Component__ClockTimerThread*>(findChild("timer")))
        if (auto* thread = dynamic_cast<Component__SchedulerThread*>(timer->getTimer().findChild("thread")))
            clockProbe_ = &thread->getPorts().clk_in;
    applyParameterValues();
}

Component__Brask_RTC::~Component__Brask_RTC() = default;

// ---- time ----

uint64_t Component__Brask_RTC::now()
{
    obtainSchedulerInterface();
    ke::v1_scheduler::SchedulerInterfaceForComponents* scheduler = getSchedulerInterface();
    return scheduler != nullptr ? scheduler->getCurrentSimulatedTime() : 0;
}

double Component__Brask_RTC::clockRate()
{
    // A rate of 0 stands for unknown; elapsedTicks tests for it before using the scheduler time.
    if (clockProbe_ == nullptr || clockProbe_->getClock.isUnbound())
        return 0.0;
    ke::v1_scheduler::FrequencySource* clock = clockProbe_->getClock();
    return clock != nullptr ? clock->getFrequency() : 0.0;
}

uint64_t Component__Brask_RTC::ticksToTime(uint64_t ticks)
{
    obtainSchedulerInterface();
    return ke::frequencyTicksToSchedulerTicks(getSchedulerInterface(), ticks, clockRate());
}

uint64_t Component__Brask_RTC::elapsedTicks()
{
    uint64_t elapsed = 0;
    const double rate = clockRate();
    obtainSchedulerInterface();
    ke::v1_scheduler::SchedulerInterfaceForComponents* scheduler = getSchedulerInterface();
    // At 1 Hz with a resolution of 1e-9 s, 2,500,000,000 scheduler ticks since phase_ give 2.5,
    // cut to 2 whole ticks. A time at or before phase_ counts as 0.
    if (scheduler != nullptr && rate > 0.0) {
        const uint64_t t = now();
        if (t > phase_)
            elapsed = static_cast<uint64_t>(static_cast<double>(t - phase_) *
                                                scheduler->getSimulatedTimeResolution() * rate +
                                            tickTolerance);
    } else if (!ports_.timer_control.remaining.isUnbound()) {
        elapsed = armedTicks_ - ports_.timer_control.remaining();
    }
    // The cap keeps a read from running past the armed stretch when its end is reached before the
    // timer's callback has been handled.
    return elapsed < armedTicks_ ? elapsed : armedTicks_;
}

uint32_t Component__Brask_RTC::counter()
{
    if (words[Control] == 0)
        return words[Data];
    // The 32-bit sum wraps as the counter does: a base of 0xFFFFFFFE plus 3 ticks reads 1.
    return armBase_ + static_cast<uint32_t>(elapsedTicks());
}

// ---- arming ----

uint32_t Component__Brask_RTC::planNextMatch(uint32_t from)
{
    // Unsigned subtraction gives the distance across the wrap: match 5 from 0xFFFFFFFE is 7 ticks.
    // A counter already at the match value has a full turn to go, 2^32 ticks, which is armed as
    // 0xFFFFFFFF with 1 left in beyond_. This only records the plan; the caller sets phase_
    // beforehand and passes the count to the timer.
    const uint32_t distance = words[Match] - from;
    const uint64_t ticks = distance == 0 ? uint64_t(1) << 32 : distance;
    armedTicks_ = static_cast<uint32_t>(ticks < longestArming ? ticks : longestArming);
    beyond_ = ticks - armedTicks_;
    armBase_ = from;
    words[Data] = from;
    return armedTicks_;
}

void Component__Brask_RTC::rearm()
{
    if (ports_.timer_control.set.isUnbound())
        return;
    // Drops the pending arming first, so that the old match cannot still fire after the plan has
    // changed.
    ports_.timer_control.cancel();
    ports_.timer_control.set(armedTicks_);
}

uint32_t Component__Brask_RTC::onTimerSignal()
{
    if (words[Control] == 0)
        return 0;
    const uint32_t reached = armBase_ + armedTicks_;
    // Advancing by the armed ticks instead of reading now() keeps the tick grid independent of
    // when the callback runs. It must come before armedTicks_ is replaced below.
    phase_ += ticksToTime(armedTicks_);
    // The stretch ended short of the match, so the rest is armed without raising the interrupt.
    // For a full turn the first signal returns 1 here, and the second one is the match.
    if (beyond_ != 0) {
        armBase_ = words[Data] = reached;
        armedTicks_ = static_cast<uint32_t>(beyond_ < longestArming ? beyond_ : longestArming);
        beyond_ -= armedTicks_;
        return armedTicks_;
    }
    // The match tick.
    words[RawInterrupt] = 1;
    words[MaskedInterrupt] = words[Mask] & 1u;
    driveInterrupt();
    // With nothing left beyond, reached equals the match value, so the next match is planned a
    // full 2^32 ticks away unless a register write changes it.
    return planNextMatch(reached);
}

// ---- registers ----

uint32_t Component__Brask_RTC::readData(const ke::RegisterRow&) { return counter(); }

void Component__Brask_RTC::writeMatch(const ke::RegisterRow&, uint32_t value)
{
    if (words[Control] == 0) {
        words[Match] = value;
        return;
    }
    // Counted on from the last whole tick, whose time stays the phase.
    const uint64_t elapsed = elapsedTicks();
    // The current count is taken before phase_ moves, because elapsedTicks measures from phase_.
    // The new match value must be stored before planNextMatch reads it.
    const uint32_t current = armBase_ + static_cast<uint32_t>(elapsed);
    phase_ += ticksToTime(elapsed);
    words[Match] = value;
    planNextMatch(current);
    rearm();
}

void Component__Brask_RTC::writeLoad(const ke::RegisterRow&, uint32_t value)
{
    words[Load] = value;
    if (words[Control] == 0) {
        words[Data] = value;
        return;
    }
    // Only whole ticks are added to phase_, so the part of a tick already passed still counts
    // towards the first tick after the load.
    phase_ += ticksToTime(elapsedTicks());
    planNextMatch(value);
    rearm();
}

void Component__Brask_RTC::writeControl(const ke::RegisterRow&, uint32_t value)
{
    // Bit 0 can only start the counter: writing 0 does not stop it, and writing 1 again while it
    // runs must not restart the phase.
    if ((value & 1u) == 0 || words[Control] != 0)
        return;
    words[Control] = 1;
    // The phase starts at the moment of the write, so the first tick comes one full clock period
    // later, counting from the value held in Data.
    phase_ = now();
    planNextMatch(words[Data]);
    rearm();
}

void Component__Brask_RTC::writeMask(const ke::RegisterRow&, uint32_t value)
{
    // The raw status is untouched by the mask, so unmasking after a match raises the interrupt
    // line at once.
    words[Mask] = value & 1u;
    updateInterrupt();
}

void Component__Brask_RTC::writeInterruptClear(const ke::RegisterRow&, uint32_t value)
{
    // Acts only when bit 0 is written as 1. The arming is not touched, so the counter and its next
    // match go on as planned.
    if ((value & 1u) == 0)
        return;
    words[RawInterrupt] = 0;
    words[MaskedInterrupt] = 0;
    driveInterrupt();
}

void Component__Brask_RTC::updateInterrupt()
{
    words[MaskedInterrupt] = words[RawInterrupt] & words[Mask];
    driveInterrupt();
}

void Component__Brask_RTC::driveInterrupt()
{
    if (!ports_.intr.setValue.isUnbound())
        ports_.intr.setValue(words[MaskedInterrupt] != 0 ? ke::Signal::Set : ke::Signal::Clear);
}

uint32_t Component__Brask_RTC::registerRead(uint32_t offset)
{
    // Zero is the answer when neither map supplies a value.
    uint32_t value = 0;
    if (!registerMap.read(*this, offset, value))
        hiddenRegisterMap.read(*this, offset, value);
    return value;
}

void Component__Brask_RTC::registerWrite(uint32_t offset, uint32_t value)
{
    if (!registerMap.write(*this, offset, value))
        hiddenRegisterMap.write(*this, offset, value);
}

pv::Tx_Result Component__Brask_RTC::read(pv::ReadTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitRead(onchipRegisterAccessRule, tx, *this, 0, refusal))
        return refusal;
    // Clearing the two low bits selects the containing word: address 0x0E reads the register at
    // 0x0C.
    return returnRegisterRead(onchipRegisterAccessRule, tx, registerRead(static_cast<uint32_t>(tx.address) & ~3u));
}

pv::Tx_Result Component__Brask_RTC::write(pv::WriteTransaction tx)
{
    pv::Tx_Result refusal;
    if (!admitWrite(onchipRegisterAccessRule, tx, refusal))
        return refusal;
    registerWrite(static_cast<uint32_t>(tx.address), writtenWord(tx));
    return pv::Tx_Result(1);
}

// ---- phases ----

void Component__Brask_RTC::resetState()
{
    // Sets the Data word only. The cast keeps the low 32 bits of the host's seconds.
    words[Data] = useHostTime ? static_cast<uint32_t>(zv::wallClockSeconds()) : resetValue;
}

void Component__Brask_RTC::onInit()
{
    initChildren();
    resetState();
    // Starts at Match so that the Data value just set by resetState survives.
    for (int w = Match; w < WordCount; ++w)
        words[w] = 0;
}

void Component__Brask_RTC::resetResources()
{
    // Clears Data as well, so the start value has to come from a later resetState. Clearing
    // Control here is what makes the counter count as stopped.
    for (uint32_t& w : words)
        w = 0;
}

void Component__Brask_RTC::onReset(int level)
{
    resetChildren(level);
    resetState();
    // Prevents an arming made before the reset from signalling afterwards. The closing
    // updateInterrupt then brings the output line back in step with the status words.
    if (!ports_.timer_control.cancel.isUnbound())
        ports_.timer_control.cancel();
    updateInterrupt();
}

ke::ComponentFactory* Brask_RTC_GetFactory()
{
    return new (std::nothrow) ke::GeneratedComponentFactory<Component__Brask_RTC>(targetInfo(), debugTable, children);
}

} // namespace IoT_Velmora_NMS
