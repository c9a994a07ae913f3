#pragma once
// The external system harness: the boot flash and its loader, the decoder
// on the external processor's bus, the decoder the host and the enclave
// share, and four message handling units between them. Eight children
// from one table, five filters, the netlist as one table with both
// decoders' range rows, and one parameter of its own.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/control_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>
#include <cstdint>

namespace ke {
class ComponentFactory;
struct DebugParameterRow;
struct DebugTable;
} // namespace ke

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Ravik_External_System_Harness_0_GetFactory();

class Component__Ravik_External_System_Harness_0 : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 extsys_mailo_reset;
        Signal_03 host_mailo_reset;
        Signal_03 se_mailo_reset;
        Signal_03 extsys_harness_reset;
        Signal_03 extsys_mailo0_irq_m[2];
        Signal_03 extsys_mailo1_irq_m[2];
        Signal_03 extsys_to_host_mailo0_intr_rec_m;
        Signal_03 extsys_to_host_mailo1_intr_rec_m;
        Signal_03 extsys_to_se_mailo0_intr_rec_m;
        Signal_03 extsys_to_se_mailo1_intr_rec_m;
        PVBus_03 extsys_pvbus_s;
        PVBus_03 extsys_to_host_pvbus_m;
        PVBus_03 host_to_extsys_pvbus_s;
        PVBus_03 extsys_to_se_pvbus_m;
        PVBus_03 se_to_extsys_pvbus_s;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 16> externalPorts(Ports& ports)
    {
        return {{masterPort("extsys_mailo_reset", ports.extsys_mailo_reset),
                 slavePort("host_mailo_reset", ports.host_mailo_reset),
                 slavePort("se_mailo_reset", ports.se_mailo_reset),
                 slavePort("extsys_harness_reset", ports.extsys_harness_reset),
                 masterPortArray("extsys_mailo0_irq_m", ports.extsys_mailo0_irq_m),
                 masterPortArray("extsys_mailo1_irq_m", ports.extsys_mailo1_irq_m),
                 masterPort("extsys_to_host_mailo0_intr_rec_m", ports.extsys_to_host_mailo0_intr_rec_m),
                 masterPort("extsys_to_host_mailo1_intr_rec_m", ports.extsys_to_host_mailo1_intr_rec_m),
                 masterPort("extsys_to_se_mailo0_intr_rec_m", ports.extsys_to_se_mailo0_intr_rec_m),
                 masterPort("extsys_to_se_mailo1_intr_rec_m", ports.extsys_to_se_mailo1_intr_rec_m),
                 slavePort("extsys_pvbus_s", ports.extsys_pvbus_s),
                 masterPort("extsys_to_host_pvbus_m", ports.extsys_to_host_pvbus_m),
                 slavePort("host_to_extsys_pvbus_s", ports.host_to_extsys_pvbus_s),
                 masterPort("extsys_to_se_pvbus_m", ports.extsys_to_se_pvbus_m),
                 slavePort("se_to_extsys_pvbus_s", ports.se_to_extsys_pvbus_s),
                 PortEntry()}};
    }

    Component__Ravik_External_System_Harness_0(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_External_System_Harness_0() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

    static const ke::DebugTable debugTable;
    static const ke::DebugParameterRow parameterRows[];
    static const ChildEntry children[];
    static const Connection wiring[];

private:
    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;

    uint32_t diagnostics_ = 0;
};

} // namespace IoT_Velmora_NMS
