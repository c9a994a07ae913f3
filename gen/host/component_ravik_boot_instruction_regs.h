#pragma once
// The boot instruction registers. Its ports, published by name; children, parameters and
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
ke::ComponentFactory* Ravik_Boot_InstructionRegs_GetFactory();

class Component__Ravik_Boot_InstructionRegs : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVDevice_03 device;
        Signal_03 poreset;
        PVBus_03 pvbus_s;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 3> externalPorts(Ports& ports)
    {
        return {{slavePort("poreset", ports.poreset),
                 slavePort("pvbus_s", ports.pvbus_s),
                 PortEntry()}};
    }

    Component__Ravik_Boot_InstructionRegs(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_Boot_InstructionRegs() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

private:
    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
};

} // namespace IoT_Velmora_NMS
