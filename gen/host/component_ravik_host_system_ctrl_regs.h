#pragma once
// The host system control registers. Its ports, published by name; children, parameters and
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
ke::ComponentFactory* Ravik_Host_System_CtrlRegs_GetFactory();

class Component__Ravik_Host_System_CtrlRegs : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVDevice_03 device;
        Signal_03 host_qelt_intr_input[5];
        Signal_03 sysresetreq;
        Signal_03 poreset;
        Signal_03 cfgend[4];
        Signal_03 cfgte[4];
        Signal_03 vinithi[4];
        Signal_03 aa64naa32[4];
        Signal_03 cryptodisable;
        Signal_03 cp15sdisable[4];
        Value_64_03 rvbaraddr[4];
        Signal_03 cfgsdisable;
        PVBus_03 pvbus_s;
        Signal_03 interruptrouterlock;
        Signal_03 firewall_lock;
        Value_03 hostcpu_clksel;
        Signal_03 hostcpu_clken;
        ClockRateControl_03 hostcpu_clkdiv0;
        ClockRateControl_03 hostcpu_clkdiv1;
        Signal_03 extsys_reset_req[4];
        Signal_03 extsys_cpuwait[4];
        Signal_03 cpu_wakeup[4];
        Value_03 uart_clksel;
        ClockRateControl_03 uart_clkdiv;
        Signal_03 uart_clken;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 25> externalPorts(Ports& ports)
    {
        return {{slavePortArray("host_qelt_intr_input", ports.host_qelt_intr_input),
                 slavePort("sysresetreq", ports.sysresetreq),
                 slavePort("poreset", ports.poreset),
                 masterPortArray("cfgend", ports.cfgend),
                 masterPortArray("cfgte", ports.cfgte),
                 masterPortArray("vinithi", ports.vinithi),
                 masterPortArray("aa64naa32", ports.aa64naa32),
                 masterPort("cryptodisable", ports.cryptodisable),
                 masterPortArray("cp15sdisable", ports.cp15sdisable),
                 masterPortArray("rvbaraddr", ports.rvbaraddr),
                 masterPort("cfgsdisable", ports.cfgsdisable),
                 slavePort("pvbus_s", ports.pvbus_s),
                 masterPort("interruptrouterlock", ports.interruptrouterlock),
                 masterPort("firewall_lock", ports.firewall_lock),
                 masterPort("hostcpu_clksel", ports.hostcpu_clksel),
                 masterPort("hostcpu_clken", ports.hostcpu_clken),
                 masterPort("hostcpu_clkdiv0", ports.hostcpu_clkdiv0),
                 masterPort("hostcpu_clkdiv1", ports.hostcpu_clkdiv1),
                 masterPortArray("extsys_reset_req", ports.extsys_reset_req),
                 masterPortArray("extsys_cpuwait", ports.extsys_cpuwait),
                 masterPortArray("cpu_wakeup", ports.cpu_wakeup),
                 masterPort("uart_clksel", ports.uart_clksel),
                 masterPort("uart_clkdiv", ports.uart_clkdiv),
                 masterPort("uart_clken", ports.uart_clken),
                 PortEntry()}};
    }

    Component__Ravik_Host_System_CtrlRegs(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_Host_System_CtrlRegs() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

private:
    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
};

} // namespace IoT_Velmora_NMS
