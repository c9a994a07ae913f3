#pragma once
// The on-chip peripheral block on the host's path to the board: a decoder
// that serves the serial-control and I/O register blocks and two RAM stubs
// and passes every other 32-bit address out through `pvbus_m` unchanged.
// Composition only: children, their fixed values, the address map and the
// reset wiring are tables; its own code is the reset's diagnostics line.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/control_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>
#include <cstdint>

namespace ke {
class ComponentFactory;
struct DebugTable;
} // namespace ke

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Ravik_SoC_GetFactory();

class Component__Ravik_SoC : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBus_03 pvbus_m;
        PVBus_03 pvbus_s;
        Signal_03 soc_reset_in;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 4> externalPorts(Ports& ports)
    {
        return {{masterPort("pvbus_m", ports.pvbus_m),
                 slavePort("pvbus_s", ports.pvbus_s),
                 slavePort("soc_reset_in", ports.soc_reset_in),
                 PortEntry()}};
    }

    static const ke::DebugTable debugTable;
    static const ChildEntry children[];
    static const Connection netlist[];

    Component__Ravik_SoC(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_SoC() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

    uint32_t diagnostics = 0;

protected:
    void onReset(int level) override;

private:
    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
};

} // namespace IoT_Velmora_NMS
