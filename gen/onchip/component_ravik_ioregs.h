#pragma once
// The I/O registers. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/control_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Ravik_IORegs_GetFactory();

class Component__Ravik_IORegs : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVDevice_03 device;
        Signal_03 io_reset_in;
        PVBus_03 pvbus_s;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 3> externalPorts(Ports& ports)
    {
        return {{slavePort("io_reset_in", ports.io_reset_in),
                 slavePort("pvbus_s", ports.pvbus_s),
                 PortEntry()}};
    }

    Component__Ravik_IORegs(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_IORegs() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

private:
    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
};

} // namespace IoT_Velmora_NMS
