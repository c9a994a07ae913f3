#pragma once
// The memory-mapped generic watchdog. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* MemoryMappedGenericWatchdog_GetFactory();

class Component__MemoryMappedGenericWatchdog : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBus_03 ctl_pvbus_s;
        PVBus_03 ref_pvbus_s;
        Signal_03 WS0;
        Signal_03 WS1;
        Signal_03 reset_in;
        CounterInterface_03 cntvalueb;
        PVDevice_03 ctl_device;
        PVDevice_03 ref_device;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 7> externalPorts(Ports& ports)
    {
        return {{slavePort("ctl_pvbus_s", ports.ctl_pvbus_s),
                 slavePort("ref_pvbus_s", ports.ref_pvbus_s),
                 masterPort("WS0", ports.WS0),
                 masterPort("WS1", ports.WS1),
                 slavePort("reset_in", ports.reset_in),
                 slavePort("cntvalueb", ports.cntvalueb),
                 PortEntry()}};
    }

    Component__MemoryMappedGenericWatchdog(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__MemoryMappedGenericWatchdog() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
