#pragma once
// The UART. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Tavel_Uart_GetFactory();

class Component__Tavel_Uart : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBus_03 pvbus;
        SerialData_03 serial_out;
        ClockSignal_03 clk_in_ref;
        Signal_03 intr;
        TimerCallback_03 timer_callback;
        PVDevice_03 device;
        ClockRateControl_03 clk_rate_control;
        ClockSignal_03 clk_divided;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 5> externalPorts(Ports& ports)
    {
        return {{slavePort("pvbus", ports.pvbus),
                 masterPort("serial_out", ports.serial_out),
                 slavePort("clk_in_ref", ports.clk_in_ref),
                 masterPort("intr", ports.intr),
                 PortEntry()}};
    }

    Component__Tavel_Uart(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Tavel_Uart() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
