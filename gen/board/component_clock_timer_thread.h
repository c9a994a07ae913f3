#pragma once
// The 32-bit clock timer whose callback runs on a scheduler thread: an
// adaptor over the 64-bit threaded timer ("timer"), whose timer-control
// behaviours it calls directly. Counts are zero-extended on the way in;
// "remaining" answers the low 32 bits.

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

class Component__ClockTimerThread64;

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* ClockTimerThread_GetFactory();

class Component__ClockTimerThread : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        TimerCallback_03 timer_callback;
        TimerControl_03 timer_control;
        ClockSignal_03 clk_in;
        TimerCallback64_03 timer_callback64;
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
    static std::array<PortEntry, 2> internalPorts(Ports& ports)
    {
        return {{slavePort("timer_callback64", ports.timer_callback64), PortEntry()}};
    }

    static const ke::DebugTable debugTable;
    static const ChildEntry children[];
    static const Connection wiring[];

    Component__ClockTimerThread(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__ClockTimerThread() override;

    Ports& getPorts() { return ports_; }
    Component__ClockTimerThread64& getTimer() const { return *timer_; }

private:
    void timerCancel();
    void timerSet(uint32_t ticks);
    bool timerIsSet();
    uint32_t timerRemaining();
    // Called on the child's thread: the user's 32-bit answer, zero-extended.
    uint64_t onChildSignal();

    Ports ports_;
    std::array<PortEntry, 2> internal_;
    Component__ClockTimerThread64* timer_ = nullptr;
};

} // namespace IoT_Velmora_NMS
