#pragma once
// The PS/2 keyboard. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/device_ports.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* PS2Keyboard_GetFactory();

class Component__PS2Keyboard : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        ClockSignal_03 clk_in;
        PS2Data_03 ps2;
        TimerCallback_03 timer_callback;
        KeyboardStatus_03 keyboard;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 4> externalPorts(Ports& ports)
    {
        return {{slavePort("clk_in", ports.clk_in),
                 masterPort("ps2", ports.ps2),
                 slavePort("keyboard", ports.keyboard),
                 PortEntry()}};
    }

    Component__PS2Keyboard(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__PS2Keyboard() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
