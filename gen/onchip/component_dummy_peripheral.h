#pragma once
// The placeholder peripheral. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* DummyPeripheral_GetFactory();

class Component__DummyPeripheral : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBus_03 pvbus_s;
        PVDevice_03 device;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 2> externalPorts(Ports& ports)
    {
        return {{slavePort("pvbus_s", ports.pvbus_s),
                 PortEntry()}};
    }

    Component__DummyPeripheral(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__DummyPeripheral() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
