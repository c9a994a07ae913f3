#pragma once
// The real-time clock. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Brask_RTC_GetFactory();

class Component__Brask_RTC : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 intr;
        ClockSignal_03 clock;
        TimerCallback_03 timer_callback;
        PVBus_03 pvbus;
        PVDevice_03 device;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 4> externalPorts(Ports& ports)
    {
        return {{masterPort("intr", ports.intr),
                 slavePort("clock", ports.clock),
                 slavePort("pvbus", ports.pvbus),
                 PortEntry()}};
    }

    Component__Brask_RTC(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Brask_RTC() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
