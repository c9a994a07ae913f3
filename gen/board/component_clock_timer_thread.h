#pragma once
// The 32-bit clock timer over the 64-bit threaded timer. Its ports, published by name; children, parameters and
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

    Component__ClockTimerThread(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__ClockTimerThread() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
