#pragma once
// The memory device. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "bus/slave/bus_slave_control.h"
#include "gen/ports/bus_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* RAMDevice_GetFactory();

class Component__RAMDevice : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBus_03 pvbus;
        PVBusSlaveControl_03 slave_control;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 2> externalPorts(Ports& ports)
    {
        return {{slavePort("pvbus", ports.pvbus),
                 PortEntry()}};
    }

    Component__RAMDevice(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__RAMDevice() override;

    Ports& getPorts() { return ports_; }
    pv::BusSlaveControl& getBusSlaveControl() { return bus_slave_control_; }

private:
    // The memory slave's own control port; no mirror.
    pv::BusSlaveControl bus_slave_control_;
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
