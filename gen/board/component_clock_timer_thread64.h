#pragma once
// The 64-bit clock timer whose "signal" callback runs on a scheduler thread,
// so that the callback may wait. An inner ke::ClockTimer64 ("timer") counts
// the ticks; its expiry only marks a signal pending and notifies the event
// ("thread_event"); the thread ("thread") calls the user's "signal" and
// re-arms the inner timer with the answer. The flag beside the event keeps
// an expiry that comes while nobody waits.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"

#include <array>
#include <cstdint>

namespace ke {
class ComponentFactory;
struct DebugTable;
} // namespace ke

namespace IoT_Velmora_NMS {

class Component__SchedulerThreadEvent;

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* ClockTimerThread64_GetFactory();

class Component__ClockTimerThread64 : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        TimerCallback64_03 timer_callback;
        TimerControl64_03 timer_control;
        ClockSignal_03 clk_in;
        SchedulerThreadControl_03 thread_control;
        SchedulerThreadEventControl_03 thread_event_control;
        TimerCallback64_03 timer_callback_internal;
        TimerControl64_03 timer_control_internal;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 4> externalPorts(Ports& ports)
    {
        return {{masterPort("timer_callback", ports.timer_callback),
                 slavePort("timer_control", ports.timer_control),
                 slavePort("clk_in", ports.clk_in),
                 PortEntry()}};
    }

    // The unpublished ports the wiring names, ended by an empty entry.
    static std::array<PortEntry, 5> internalPorts(Ports& ports)
    {
        return {{masterPort("thread_control", ports.thread_control),
                 masterPort("thread_event_control", ports.thread_event_control),
                 slavePort("timer_callback_internal", ports.timer_callback_internal),
                 masterPort("timer_control_internal", ports.timer_control_internal),
                 PortEntry()}};
    }

    static const ke::DebugTable debugTable;
    static const ChildEntry children[];
    static const Connection wiring[];

    Component__ClockTimerThread64(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__ClockTimerThread64() override;

    Ports& getPorts() { return ports_; }
    bool isSignalPending() const { return signalPending_; }

private:
    void timerCancel();
    void timerSet(uint64_t ticks);
    bool timerIsSet();
    uint64_t timerRemaining();
    // The inner timer's expiry, in timer context: never waits.
    uint64_t onTimerExpired();
    // The thread's body; never returns.
    void threadLoop(uint32_t id, void* argument);

    Ports ports_;
    std::array<PortEntry, 5> internal_;
    Component__SchedulerThreadEvent* eventComponent_ = nullptr;
    SchedulerThreadEventControl_03* event_ = nullptr; // the child thread_event's own port
    bool signalPending_ = false;
};

} // namespace IoT_Velmora_NMS
