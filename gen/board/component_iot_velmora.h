#pragma once
// The top-level system; it has no external port. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/iot_velmora_get_factory.h"
#include "gen/ports/signal_ports.h"

#include <array>

namespace IoT_Velmora_NMS {

class Component__IoT_Velmora : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 signal0;
        Signal_03 signal1;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 1> externalPorts(Ports&)
    {
        return {{PortEntry()}};
    }

    Component__IoT_Velmora(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__IoT_Velmora() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
