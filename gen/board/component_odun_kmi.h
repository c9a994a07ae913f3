#pragma once
// The keyboard and mouse interface. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/device_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Odun_KMI_GetFactory();

class Component__Odun_KMI : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBus_03 pvbus;
        Signal_03 intr;
        ClockSignal_03 clock;
        PVDevice_03 device;
        PS2Data_03 ps2device;
        ClockRateControl_03 clock_rate;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 5> externalPorts(Ports& ports)
    {
        return {{slavePort("pvbus", ports.pvbus),
                 masterPort("intr", ports.intr),
                 slavePort("clock", ports.clock),
                 slavePort("ps2device", ports.ps2device),
                 PortEntry()}};
    }

    Component__Odun_KMI(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Odun_KMI() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
