#pragma once
// The external system. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/control_ports.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Ravik_External_System_GetFactory();

class Component__Ravik_External_System : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 cpuwait;
        Signal_03 extsys_reset_request;
        ClockSignal_03 master_clock;
        ClockSignal_03 refclk_in;
        ClockSignal_03 sysclk_in;
        InstructionCount_03 ticks;
        ValueState_03 extsys_freq;
        Signal_03 shared_interrupts[64];
        Signal_03 irqs[240];
        Signal_03 cpu_line0;
        Signal_03 cpu_line1;
        Signal_03 cpu_line2;
        Signal_03 wd_reset;
        PVBus_03 extsys_pvbus_m;
        Signal_03 reset_lines[3];
        Signal_03 reset_line;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 12> externalPorts(Ports& ports)
    {
        return {{slavePort("cpuwait", ports.cpuwait),
                 slavePort("extsys_reset_request", ports.extsys_reset_request),
                 slavePort("master_clock", ports.master_clock),
                 slavePort("refclk_in", ports.refclk_in),
                 slavePort("sysclk_in", ports.sysclk_in),
                 masterPort("ticks", ports.ticks),
                 masterPort("extsys_freq", ports.extsys_freq),
                 slavePortArray("shared_interrupts", ports.shared_interrupts),
                 slavePortArray("irqs", ports.irqs),
                 masterPort("wd_reset", ports.wd_reset),
                 masterPort("extsys_pvbus_m", ports.extsys_pvbus_m),
                 PortEntry()}};
    }

    Component__Ravik_External_System(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_External_System() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

private:
    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
};

} // namespace IoT_Velmora_NMS
