#pragma once
// The transaction labeller on a bus master's path: its bus modifier child
// asks `remap` for every transaction, which writes the label into bits
// 31..16 of the transaction's master ID and sends it on unchanged
// otherwise.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"

#include <array>
#include <cstdint>

namespace ke {
class ComponentFactory;
struct DebugTable;
} // namespace ke
namespace pv {
class RemapRequest;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Labeller_GetFactory();

class Component__Labeller : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBus_03 pvbus_s;
        PVBus_03 pvbus_m;
        PVBusMapperControl_03 mapper_control;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 3> externalPorts(Ports& ports)
    {
        return {{slavePort("pvbus_s", ports.pvbus_s),
                 masterPort("pvbus_m", ports.pvbus_m),
                 PortEntry()}};
    }

    static const ke::DebugTable debugTable;
    static const ChildEntry children[];
    static const Connection wiring[];

    Component__Labeller(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Labeller() override;

    Ports& getPorts() { return ports_; }

    // Labels the request's transaction; every one goes to the only
    // downstream port.
    uint32_t remap(pv::RemapRequest& request);

    uint16_t label = 0;

private:
    Ports ports_;
    std::array<PortEntry, 2> internalPorts_{{slavePort("mapper_control", ports_.mapper_control), PortEntry()}};
};

} // namespace IoT_Velmora_NMS
