#pragma once
// The interrupt-controller layout adaptor: a decoder that moves each 4 KiB
// page of the Zicv2 layout from its place in the emulated Zicv3 layout to
// `pvbus_out`, and sends the reserved regions to a placeholder peripheral
// that aborts them with a warning. Composition only: twelve range rows.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/control_ports.h"

#include <array>
#include <cstdint>

namespace ke {
class ComponentFactory;
struct DebugTable;
} // namespace ke

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Zic_adaptor_GetFactory();

class Component__Zic_adaptor : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBus_03 pvbus_in;
        PVBus_03 pvbus_out;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 3> externalPorts(Ports& ports)
    {
        return {{slavePort("pvbus_in", ports.pvbus_in),
                 masterPort("pvbus_out", ports.pvbus_out),
                 PortEntry()}};
    }

    static const ke::DebugTable debugTable;
    static const ChildEntry children[];
    static const Connection wiring[];

    Component__Zic_adaptor(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Zic_adaptor() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

    uint32_t diagnostics = 0;

private:
    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
};

} // namespace IoT_Velmora_NMS
