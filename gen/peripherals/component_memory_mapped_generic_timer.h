#pragma once
// The memory-mapped generic timer. Its ports, published by name; children, parameters and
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
ke::ComponentFactory* MemoryMappedGenericTimer_GetFactory();

class Component__MemoryMappedGenericTimer : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBus_03 pvbus_ctlbase_s;
        PVBus_03 pvbus_el0base_s[8];
        PVBus_03 pvbus_base_s[8];
        Signal_03 cntpsirq[8];
        Signal_03 timer_reset;
        CounterInterface_03 cntvalueb;
        PVDevice_03 ctl_device;
        PVDevice_03 el0_devices[8];
        PVDevice_03 base_devices[8];
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 7> externalPorts(Ports& ports)
    {
        return {{slavePort("pvbus_ctlbase_s", ports.pvbus_ctlbase_s),
                 slavePortArray("pvbus_el0base_s", ports.pvbus_el0base_s),
                 slavePortArray("pvbus_base_s", ports.pvbus_base_s),
                 masterPortArray("cntpsirq", ports.cntpsirq),
                 slavePort("timer_reset", ports.timer_reset),
                 slavePort("cntvalueb", ports.cntvalueb),
                 PortEntry()}};
    }

    Component__MemoryMappedGenericTimer(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__MemoryMappedGenericTimer() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
