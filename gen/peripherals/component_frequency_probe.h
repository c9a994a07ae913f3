#pragma once
// The frequency probe. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* FrequencyProbe_GetFactory();

class Component__FrequencyProbe : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        ClockSignal_03 clk_in;
        ValueState_03 freq_changed;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 3> externalPorts(Ports& ports)
    {
        return {{slavePort("clk_in", ports.clk_in),
                 masterPort("freq_changed", ports.freq_changed),
                 PortEntry()}};
    }

    Component__FrequencyProbe(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__FrequencyProbe() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
