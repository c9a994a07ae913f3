// Construction, control phases, counts and callback points of the system
// counter; the frames are in memory_mapped_counter_module_frames.cpp.
#include "components/clocks/memory_mapped_counter_module.h"

#include "components/clocks/clock_timer64.h"
#include "components/clocks/memory_mapped_counter_module_component_factory.h"
#include "components/clocks/memory_mapped_counter_module_cp.h"
#include "components/clocks/memory_mapped_counter_module_tuvo.h"
#include "components/clocks/realtime_clock_timer.h"
#include "framework/ca_interface_registry.h"
#include "framework/checkpoint/serialization_interface.h"
#include "framework/params.h"
#include "framework/trace/trace_enum_table.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace {

// The three timers of each trio: the main timer, then the signal and the
// event timer.
const char* const simulatedSuffixes[3] = {".timer", ".signalTimer", ".eventTimer"};
const char* const realtimeSuffixes[3] = {".timer_realtime", ".signalTimer_realtime", ".eventTimer_realtime"};
const char* const checkpointNames[3] = {"timer", "signal_timer", "event_timer"};
// These index the suffix arrays, the checkpoint names and both link arrays alike, so their orders
// must agree.
enum { MainTimer = 0, SignalTimer = 1, EventTimer = 2 };
const char* const checkpointInterfaceName = "CheckpointInterface0";

// Bits 87:24 of the 96-bit product.
uint64_t scaled(uint32_t scale, uint64_t raw)
{
    // The scale has 24 fraction bits: 0x01800000 is 1.5 and turns a raw count of 10 into 15. The
    // product needs more than 64 bits, hence the wide type; the cast then drops what lies above
    // bit 87.
    const unsigned __int128 product = static_cast<unsigned __int128>(scale) * raw;
    return static_cast<uint64_t>(product >> 24);
}

} // namespace

void MemoryMappedCounterModule::traceUnknown_t::declareFields()
{
    declareDefaults("ArchMsg.Warning.UnknownBehaviour",
                    "Behaviour is architecturally UNKNOWN.\nDISPLAY UNKNOWN behaviour triggered due to %{REASON}");
    declareSignatureFields({"REASON"}, {trace_source_details::enum_table("The reason for the UNKNOWN behaviour")});
}

// ---- construction ----

MemoryMappedCounterModule::MemoryMappedCounterModule(const std::string& name, ke::SimulationContext* context,
                                                     const ke::Params& params)
    : ke::Component(name, context), controlDevice_(this), readDevice_(this)
{
    params["non_arch_start_at_default"].getBool(nonArchStartAtDefault_);
    params["base_frequency"].getUInt32(baseFrequency_);
    params["use_real_time"].getBool(useRealTime_);
    params["non_arch_fixed_frequency"].getUInt32(nonArchFixedFrequency_);
    params["cntpidr4567_C"].getUInt32(controlIds_[0]);
    params["cntpidr0123_C"].getUInt32(controlIds_[1]);
    params["cntcidr0123_C"].getUInt32(controlIds_[2]);
    params["cntpidr4567_R"].getUInt32(readIds_[0]);
    params["cntpidr0123_R"].getUInt32(readIds_[1]);
    params["cntcidr0123_R"].getUInt32(readIds_[2]);
    params["readonly_is_WI"].getBool(readonlyIsWI_);
    params["diagnostics"].getUInt32(diagnostics_);
    params["has_counter_scaling"].getBool(hasCounterScaling_);
    cntid_ = hasCounterScaling_ ? 1 : 0;

    for (int i = 0; i < 3; ++i) {
        // Both trios are always built and wired, whichever is used. The simulated timers run from
        // clk_in, while the realtime ones are given their rate through realtimeFrequency_.
        timers_[i] = new ke::ClockTimer64(getName() + simulatedSuffixes[i], context);
        addOwnedObject(timers_[i]);
        clk_in.connect(timers_[i]->clk_in);
        simulatedLinks_[i].control.connect(timers_[i]->timer_control);
        simulatedLinks_[i].callback.connect(timers_[i]->timer_callback);

        realtimeTimers_[i] = new RealtimeClockTimer(getName() + realtimeSuffixes[i], context);
        addOwnedObject(realtimeTimers_[i]);
        realtimeLinks_[i].control.connect(realtimeTimers_[i]->timer_control);
        realtimeLinks_[i].callback.connect(realtimeTimers_[i]->timer_callback);
        realtimeFrequency_[i].connect(realtimeTimers_[i]->set_frequency);
    }
    for (TimerLink* trio : {simulatedLinks_, realtimeLinks_}) {
        trio[MainTimer].callback.signal.bind<&MemoryMappedCounterModule::onMainTimer>(this);
        trio[SignalTimer].callback.signal.bind<&MemoryMappedCounterModule::onSignalTimer>(this);
        trio[EventTimer].callback.signal.bind<&MemoryMappedCounterModule::onEventTimer>(this);
    }
    // From here on the counter arms and reads only the chosen trio, through mainTimer_ and the two
    // CallbackPoints sets.
    TimerLink* used = useRealTime_ ? realtimeLinks_ : simulatedLinks_;
    mainTimer_ = &used[MainTimer].control;
    signal_.requestName = "cntvalueb_requestSignalUpdate";
    signal_.timer = &used[SignalTimer].control;
    signal_.update = &cntvalueb.signalUpdate;
    event_.requestName = "cntvalueb_requestEventUpdate";
    event_.timer = &used[EventTimer].control;
    event_.update = &cntvalueb.eventUpdate;

    pvbus_control_s.configure(context, 0, "pvbus_control_s", 0x1000, &controlDevice_, this, false, nullptr,
                              nullptr);
    pvbus_read_s.configure(context, 0, "pvbus_read_s", 0x1000, &readDevice_, this, false, nullptr, nullptr);
    publishSlavePort("pvbus_control_s", &pvbus_control_s);
    publishSlavePort("pvbus_read_s", &pvbus_read_s);
    publishPeerPort("clk_in", &clk_in);
    publishMasterPort("cntvalueb", &cntvalueb);
    publishSlavePort("counter_reset", &counter_reset);

    cntvalueb.getCounterValue.bind<&MemoryMappedCounterModule::getCounterValue>(this);
    cntvalueb.requestSignalUpdate.bind<&MemoryMappedCounterModule::requestSignalUpdate>(this);
    cntvalueb.requestEventUpdate.bind<&MemoryMappedCounterModule::requestEventUpdate>(this);
    counter_reset.setValue.bind<&MemoryMappedCounterModule::onCounterReset>(this);
    getControlPort().init.bind<&MemoryMappedCounterModule::init>(this);
    getControlPort().reset.bind<&MemoryMappedCounterModule::reset>(this);
    getControlPort().terminate.bind<&MemoryMappedCounterModule::terminate>(this);

    debug_.reset(new MemoryMappedCounterModuleTUVO(this, context));
    // Registered with the debug view's trace, so that trace tools find it by name.
    traceUnknown_.declareFields();
    debug_->getComponentTrace().registerEventSource(&traceUnknown_);
    addTUVOInterface("", debug_->ObtainInterface("eslapi.TUVO2", 0, nullptr));
    debug_->attachParameterTable(memoryMappedCounterModuleInstanceInfo(), params);
}

MemoryMappedCounterModule::~MemoryMappedCounterModule()
{
    removeTUVOInterface("");
    // The checkpoint record was built with an interface obtained from debug_, so it goes first.
    checkpoint_.reset();
    debug_.reset();
}

// ---- counts ----

MemoryMappedCounterModule::Snapshot::Snapshot(MemoryMappedCounterModule& owner)
    : owner_(owner), previous_(owner.countSnapshot_)
{
    // While the counter runs, scaledCount returns a snapshot that is already in place, so a nested
    // Snapshot keeps the outer count. All reads inside one callback therefore agree, and the
    // destructor puts the previous value back.
    owner_.countSnapshot_ = owner_.scaledCount();
}

MemoryMappedCounterModule::Snapshot::~Snapshot()
{
    owner_.countSnapshot_ = previous_;
}

bool MemoryMappedCounterModule::mainRunning()
{
    return mainTimer_->isSet();
}

uint64_t MemoryMappedCounterModule::scaledCount()
{
    // A stopped counter has no running timer to derive a count from; its value rests in
    // savedcountvalue_, and neither snapshot nor scale applies.
    if (!mainRunning())
        return savedcountvalue_;
    // Zero means that no snapshot is held, so a count of 0 is simply computed again.
    if (countSnapshot_ != 0)
        return countSnapshot_;
    // The main timer counts down from the complement of the count, so complementing what remains
    // gives the count.
    const uint64_t raw = ~mainTimer_->remaining();
    if (hasCounterScaling_ && (cntcr_ & CNTCR_SCEN) != 0 && effectiveScale_ != unitScale)
        return scaled(effectiveScale_, raw);
    return raw;
}

uint64_t MemoryMappedCounterModule::visibleCount()
{
    if (!mainRunning())
        return savedcountvalue_;
    // The low watermark hides a timer that fired early: with a point at 100 and a count of 98, the
    // peer reads 100 until the real count passes it.
    return std::max(scaledCount(), lowwatermark_);
}

uint64_t MemoryMappedCounterModule::getCounterValue()
{
    Snapshot snapshot(*this);
    return visibleCount();
}

// ---- CNTCR ----

void MemoryMappedCounterModule::writeCNTCR(uint32_t value)
{
    const uint32_t old = cntcr_;
    // Without the scaling feature the enable bit is never stored, which leads to the unit scale
    // below.
    cntcr_ = hasCounterScaling_ ? value : (value & ~CNTCR_SCEN);
    // The status register shows the request at the same bit position, and at once.
    if ((value & CNTCR_FCREQ0) != 0)
        cntsr_ |= CNTCR_FCREQ0;
    if ((cntcr_ & CNTCR_SCEN) != 0) {
        if ((old & CNTCR_EN) != 0)
            reportUnknown("changing CNTCR.SCEN while CNTCR.EN is set");
        effectiveScale_ = cntscr_;
    } else {
        effectiveScale_ = unitScale;
    }
    if ((cntcr_ & CNTCR_EN) != 0) {
        // The peer is told before the main timer starts, so a count read from inside this call is
        // still the saved one.
        if (!cntvalueb.setEnabled.isUnbound())
            cntvalueb.setEnabled(true);
        if (!mainRunning()) {
            // Starting at a saved count of 5 sets the timer to 2^64 - 6 ticks; 3 ticks later 2^64
            // - 9 remain, whose complement is 8.
            mainTimer_->set(~savedcountvalue_);
            savedcountvalue_ = 0;
            // Points requested while the counter was stopped are still queued without a timer;
            // they are armed now that the count moves.
            reschedule(signal_);
            reschedule(event_);
        }
        counterEnabled_ = true;
    } else {
        if (!cntvalueb.setEnabled.isUnbound())
            cntvalueb.setEnabled(false);
        if (mainRunning()) {
            // Must be read before the cancel, after which visibleCount would return the old saved
            // value. It includes the low watermark, so the stored count is not below what a peer
            // has been shown.
            savedcountvalue_ = visibleCount();
            mainTimer_->cancel();
        }
        // Only the timers stop. The points stay queued and are armed again when the counter is
        // next enabled.
        for (CallbackPoints* set : {&signal_, &event_})
            if (set->timer->isSet())
                set->timer->cancel();
        counterEnabled_ = false;
    }
}

void MemoryMappedCounterModule::reportUnknown(const char* reason)
{
    traceUnknown_.fire(reason);
}

void MemoryMappedCounterModule::programRealtimeFrequency(uint32_t cntfid0)
{
    // A nonzero fixed frequency overrides whatever the register asks for.
    const uint64_t hz = nonArchFixedFrequency_ != 0 ? nonArchFixedFrequency_ : cntfid0;
    for (int i : {MainTimer, EventTimer, SignalTimer})
        realtimeFrequency_[i].setValue(hz);
}

// ---- callback points ----

bool MemoryMappedCounterModule::dropReached(PointSet& points, uint64_t count)
{
    bool dropped = false;
    // A point equal to the count is reached. The top is the earliest point, so the loop can stop
    // at the first one still ahead.
    while (!points.empty() && points.top() <= count) {
        points.pop();
        dropped = true;
    }
    return dropped;
}

void MemoryMappedCounterModule::notify(ke::SlaveConnector<void (*)()>& update)
{
    if (!update.isUnbound())
        update();
}

void MemoryMappedCounterModule::requestUpdate(CallbackPoints& set, uint64_t at)
{
    Snapshot snapshot(*this);
    if (diagnostics_ > 0)
        std::printf("%s: %s(at=0x%llx),", getHierarchicalName().c_str(), set.requestName,
                    static_cast<unsigned long long>(at));
    const uint64_t count = visibleCount();
    if (diagnostics_ > 0) {
        std::printf("PhysicalCount 0x%llx\n", static_cast<unsigned long long>(count));
        std::fflush(stdout);
    }
    // A point already reached is answered at once and never queued.
    if (at <= count) {
        notify(*set.update);
        return;
    }
    // The timer may be armed for a later point. With the count at 100 and 150 queued, a request
    // for 120 must bring the wait down from 50 ticks to 20.
    if (set.timer->isSet())
        set.timer->cancel();
    set.points.push(at);
    // Older points may have been passed by now; one update answers them all. The new point is
    // ahead of the count and stays.
    if (dropReached(set.points, count))
        notify(*set.update);
    reschedule(set);
}

void MemoryMappedCounterModule::requestSignalUpdate(uint64_t at)
{
    requestUpdate(signal_, at);
}

void MemoryMappedCounterModule::requestEventUpdate(uint64_t at)
{
    requestUpdate(event_, at);
}

void MemoryMappedCounterModule::reschedule(CallbackPoints& set)
{
    // Inside a callback the timer is left alone, because pointTimerExpired returns the next wait
    // itself.
    if (!mainRunning() || set.points.empty() || set.inCallback)
        return;
    // The wait is measured from the count without the low watermark, since that is the one the
    // timer follows. The comparison below keeps the unsigned subtraction from wrapping.
    const uint64_t count = scaledCount();
    const uint64_t earliest = set.points.top();
    set.timer->set(earliest > count ? earliest - count : 0);
}

// Serves the earliest point and returns the ticks to the next one, or 0 when none is left. With
// points at 100, 100 and 130 and the timer firing at 98, the peer gets one update, the second 100
// is dropped and the result is 32.
uint64_t MemoryMappedCounterModule::pointTimerExpired(CallbackPoints& set)
{
    Snapshot snapshot(*this);
    set.inCallback = true;
    // The destructor clears the flag on each way out, including an exception from the update; a
    // flag left set would block reschedule for good.
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{set.inCallback};
    if (!set.points.empty()) {
        // The peer reading the count from inside the update sees at least
        // the point it asked for, even when the timer fired early.
        lowwatermark_ = std::max(lowwatermark_, set.points.top());
        // Popped before the update, so that a request made from inside it finds the served point
        // gone.
        set.points.pop();
    }
    notify(*set.update);
    // Points the count has reached are covered by the update just sent. Requests made during it
    // are in the queue by now and count for the next wait.
    dropReached(set.points, visibleCount());
    if (set.points.empty())
        return 0;
    const uint64_t count = scaledCount();
    const uint64_t earliest = set.points.top();
    return earliest > count ? earliest - count : 0;
}

uint64_t MemoryMappedCounterModule::onSignalTimer()
{
    return pointTimerExpired(signal_);
}

uint64_t MemoryMappedCounterModule::onEventTimer()
{
    return pointTimerExpired(event_);
}

uint64_t MemoryMappedCounterModule::onMainTimer()
{
    // A full turn of 2^64 ticks: the count starts again from 0.
    lowwatermark_ = 0;
    // All ones is the complement of 0, so the new turn starts at count 0.
    return ~static_cast<uint64_t>(0);
}

// ---- phases and reset ----

void MemoryMappedCounterModule::init()
{
    signal_.inCallback = false;
    event_.inCallback = false;
    savedcountvalue_ = 0;
    lowwatermark_ = 0;
    eslapi::CAInterface* owner = debug_->ObtainInterface("eslapi.CAInterface", 0, nullptr);
    // The new record is built first. The name is then unregistered before the assignment destroys
    // any earlier record, so a repeated init does not leave the registry with a stale pointer.
    std::unique_ptr<MemoryMappedCounterModuleCP> record(new MemoryMappedCounterModuleCP(this, owner));
    eslapi::CAInterfaceRegistryIF* registry = debugRegistry();
    if (registry != nullptr)
        registry->UnregisterInterface(checkpointInterfaceName);
    checkpoint_ = std::move(record);
    if (registry != nullptr)
        registry->RegisterInterface(checkpointInterfaceName, 0, checkpoint_.get());
}

void MemoryMappedCounterModule::terminate()
{
    // Nobody may find the record once it is gone.
    if (eslapi::CAInterfaceRegistryIF* registry = debugRegistry())
        registry->UnregisterInterface(checkpointInterfaceName);
    checkpoint_.reset();
}

eslapi::CAInterfaceRegistryIF* MemoryMappedCounterModule::debugRegistry()
{
    return static_cast<eslapi::CAInterfaceRegistryIF*>(
        debug_->ObtainInterface(eslapi::CAInterfaceRegistry::IFNAME(), 0, nullptr));
}

void MemoryMappedCounterModule::reset(int)
{
    resetCounter();
}

void MemoryMappedCounterModule::onCounterReset(ke::Signal::State state)
{
    // The reset acts when the signal is cleared; setting it does nothing here.
    if (state == ke::Signal::Clear)
        resetCounter();
}

void MemoryMappedCounterModule::resetCounter()
{
    cntfid0_ = baseFrequency_;
    savedcountvalue_ = 0;
    // Cleared before the counter is stopped below, so that an old watermark cannot raise the count
    // being stored.
    lowwatermark_ = 0;
    // Must precede the default start, whose FCREQ0 bit sets the matching status bit again.
    cntsr_ = 0;
    programRealtimeFrequency(baseFrequency_);
    // A counter still running stores the count reached: it survives the reset.
    writeCNTCR(0);
    if (nonArchStartAtDefault_)
        writeCNTCR(CNTCR_EN | CNTCR_FCREQ0);
    // The next read computes the count anew.
    countSnapshot_ = 0;
    effectiveScale_ = unitScale;
}

// ---- checkpoint ----

void MemoryMappedCounterModule::serializePoints(cp::SerializationInterface* s, const char* name, PointSet& points)
{
    if (s->isSaving()) {
        s->start_array(name, nullptr);
        // The queue shows only its top, so a copy is emptied to list the points, earliest first,
        // and the live one keeps them.
        PointSet copy = points;
        while (!copy.empty()) {
            uint64_t point = copy.top();
            copy.pop();
            s->field(nullptr, &point);
        }
    } else {
        uint64_t count = 0;
        s->start_array(name, &count);
        // Restored points replace the queued ones rather than joining them.
        points = PointSet();
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t point = 0;
            s->field(nullptr, &point);
            points.push(point);
        }
    }
    s->end_array(name);
}

void MemoryMappedCounterModule::serializeState(cp::SerializationInterface* s)
{
    const bool restoring = !s->isSaving();
    s->start_object("registers");
    s->field("cntcr", &cntcr_);
    s->field("cntsr", &cntsr_);
    s->field("cntfid0", &cntfid0_);
    s->field("cntscr", &cntscr_);
    s->end_object("registers");
    if (restoring) {
        counterEnabled_ = (cntcr_ & CNTCR_EN) != 0;
        // The scale in use follows from the restored control and scale registers.
        effectiveScale_ = (cntcr_ & CNTCR_SCEN) != 0 ? cntscr_ : unitScale;
    }
    s->start_object("internal");
    s->field("savedcountvalue", &savedcountvalue_);
    s->field("lowwatermark", &lowwatermark_);
    // Whether the counter runs, and its count while running, follow from the main timer's state,
    // so the timers are restored along with the saved count.
    for (int i = 0; i < 3; ++i)
        timers_[i]->serialize(checkpointNames[i], s);
    serializePoints(s, "signalcbpoints", signal_.points);
    serializePoints(s, "eventcbpoints", event_.points);
    s->end_object("internal");
    // Told last, so that a peer reading the count from this call sees the restored timers and
    // points.
    if (restoring && !cntvalueb.setEnabled.isUnbound())
        cntvalueb.setEnabled(counterEnabled_);
}
