#pragma once
// The watchdog. Its ports, published by name; children, parameters and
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
ke::ComponentFactory* Lasko_Watchdog_GetFactory();

class Component__Lasko_Watchdog : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 irq_out;
        Signal_03 reset_out;
        ClockSignal_03 clk_in;
        PVBus_03 pvbus_s;
        Signal_03 reset_in;
        TimerCallback_03 timer_callback;
        PVDevice_03 device;
        TimerControl_03 timer_control;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 6> externalPorts(Ports& ports)
    {
        return {{masterPort("irq_out", ports.irq_out),
                 masterPort("reset_out", ports.reset_out),
                 slavePort("clk_in", ports.clk_in),
                 slavePort("pvbus_s", ports.pvbus_s),
                 slavePort("reset_in", ports.reset_in),
                 PortEntry()}};
    }

    Component__Lasko_Watchdog(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Lasko_Watchdog() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
