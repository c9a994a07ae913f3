#pragma once
// The counter module. Its ports, published by name; children, parameters and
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
ke::ComponentFactory* CounterModule_GetFactory();

class Component__CounterModule : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 intr_out;
        ClockSignal_03 clk_in;
        TimerControl_03 timer_control;
        TimerCallback_03 timer_callback_handler;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 5> externalPorts(Ports& ports)
    {
        return {{masterPort("intr_out", ports.intr_out),
                 slavePort("clk_in", ports.clk_in),
                 masterPort("timer_control", ports.timer_control),
                 slavePort("timer_callback_handler", ports.timer_callback_handler),
                 PortEntry()}};
    }

    Component__CounterModule(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__CounterModule() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
