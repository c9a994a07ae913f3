#pragma once
// The secure enclave chassis control registers. Its ports, published by name; children, parameters and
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
ke::ComponentFactory* Ravik_SE_Chassis_CtrlRegs_GetFactory();

class Component__Ravik_SE_Chassis_CtrlRegs : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 reset_in;
        PVDevice_03 device;
        Signal_03 secenc_chs_intisr_input[128];
        Signal_03 soc_watchdog_reset;
        PVBus_03 pvbus_s;
        Value_03 secenc_clksel;
        Signal_03 secenc_clken;
        ClockRateControl_03 secenc_clkdiv;
        Signal_03 secenc_chs_intisr_out[128];
        Signal_03 host_reset_req;
        Signal_03 host_cpuwait;
        Signal_03 soc_reset_out;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 12> externalPorts(Ports& ports)
    {
        return {{slavePort("reset_in", ports.reset_in),
                 slavePortArray("secenc_chs_intisr_input", ports.secenc_chs_intisr_input),
                 slavePort("soc_watchdog_reset", ports.soc_watchdog_reset),
                 slavePort("pvbus_s", ports.pvbus_s),
                 masterPort("secenc_clksel", ports.secenc_clksel),
                 masterPort("secenc_clken", ports.secenc_clken),
                 masterPort("secenc_clkdiv", ports.secenc_clkdiv),
                 masterPortArray("secenc_chs_intisr_out", ports.secenc_chs_intisr_out),
                 masterPort("host_reset_req", ports.host_reset_req),
                 masterPort("host_cpuwait", ports.host_cpuwait),
                 masterPort("soc_reset_out", ports.soc_reset_out),
                 PortEntry()}};
    }

    Component__Ravik_SE_Chassis_CtrlRegs(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_SE_Chassis_CtrlRegs() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

private:
    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
};

} // namespace IoT_Velmora_NMS
