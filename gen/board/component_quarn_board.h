#pragma once
// The prototyping board. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/control_ports.h"
#include "gen/ports/device_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Quarn_Board_GetFactory();

class Component__Quarn_Board : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBusMapperControl_03 mapper_control0;
        PVBusMapperControl_03 mapper_control1;
        StateSignal_03 state_signal;
        ClockSignal_03 master_clock;
        ClockSignal_03 S32KCLK;
        ClockSignal_03 REFCLK;
        ClockSignal_03 C0INCLK_OUT;
        ClockSignal_03 clk50Hz;
        Signal_03 watchdog_reset_out;
        Signal_03 reset_in;
        PVBus_03 pvbus_s;
        KeyboardStatus_03 keyboard;
        Signal_03 smsc_91c111_intr;
        Signal_03 mci_intr;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 12> externalPorts(Ports& ports)
    {
        return {{masterPort("master_clock", ports.master_clock),
                 masterPort("S32KCLK", ports.S32KCLK),
                 masterPort("REFCLK", ports.REFCLK),
                 masterPort("C0INCLK_OUT", ports.C0INCLK_OUT),
                 masterPort("clk50Hz", ports.clk50Hz),
                 masterPort("watchdog_reset_out", ports.watchdog_reset_out),
                 slavePort("reset_in", ports.reset_in),
                 slavePort("pvbus_s", ports.pvbus_s),
                 slavePort("keyboard", ports.keyboard),
                 masterPort("smsc_91c111_intr", ports.smsc_91c111_intr),
                 masterPort("mci_intr", ports.mci_intr),
                 PortEntry()}};
    }

    Component__Quarn_Board(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Quarn_Board() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

private:
    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
};

} // namespace IoT_Velmora_NMS
