#pragma once
// The host system identification registers. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/control_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Ravik_Host_System_Id_GetFactory();

class Component__Ravik_Host_System_Id : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVDevice_03 device;
        PVBus_03 pvbus_s;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 2> externalPorts(Ports& ports)
    {
        return {{slavePort("pvbus_s", ports.pvbus_s),
                 PortEntry()}};
    }

    Component__Ravik_Host_System_Id(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_Host_System_Id() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

private:
    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
};

} // namespace IoT_Velmora_NMS
