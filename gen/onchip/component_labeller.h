#pragma once
// The bus labeller in front of a processor's bus: its parameter `label`
// and its two bus ports, accesses passing from pvbus_s to pvbus_m
// unchanged. Applying the label to the transactions comes with the
// component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"

#include <array>
#include <cstdint>

namespace ke {
class ComponentFactory;
struct DebugParameterRow;
struct DebugTable;
} // namespace ke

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

    Component__Labeller(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Labeller() override;

    Ports& getPorts() { return ports_; }
    uint32_t getLabel() const { return label_; }

    static const ke::DebugParameterRow parameterRows[];
    static const ke::DebugTable debugTable;

private:
    Ports ports_;
    uint32_t label_ = 0;
};

} // namespace IoT_Velmora_NMS
