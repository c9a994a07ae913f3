#pragma once
// The card interface. Its ports, published by name; children, parameters and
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
ke::ComponentFactory* Fenrik_MCI_GetFactory();

class Component__Fenrik_MCI : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 MCIINTR[2];
        MMC_Protocol_03 mmc_m;
        PVBus_03 pvbus;
        PVDevice_03 device;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 4> externalPorts(Ports& ports)
    {
        return {{masterPortArray("MCIINTR", ports.MCIINTR),
                 masterPort("mmc_m", ports.mmc_m),
                 slavePort("pvbus", ports.pvbus),
                 PortEntry()}};
    }

    Component__Fenrik_MCI(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Fenrik_MCI() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
