#pragma once
// The clock gate. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/signal_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* ClockGate_GetFactory();

class Component__ClockGate : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        ClockRateControl_03 clk_rate_control;
        ClockSignal_03 clk_in;
        Signal_03 clk_enable;
        ClockSignal_03 clk_out;
        Signal_03 halt;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 5> externalPorts(Ports& ports)
    {
        return {{slavePort("clk_in", ports.clk_in),
                 slavePort("clk_enable", ports.clk_enable),
                 masterPort("clk_out", ports.clk_out),
                 masterPort("halt", ports.halt),
                 PortEntry()}};
    }

    Component__ClockGate(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__ClockGate() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
