#pragma once
// The 64-bit clock timer that runs its callback on a scheduler thread. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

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

    Component__ClockTimerThread64(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__ClockTimerThread64() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
