#pragma once
// The secure enclave interrupt collator. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/signal_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Ravik_SE_Interrupt_Collator_GetFactory();

class Component__Ravik_SE_Interrupt_Collator : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 output;
        Signal_03 input[128];
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 3> externalPorts(Ports& ports)
    {
        return {{masterPort("output", ports.output),
                 slavePortArray("input", ports.input),
                 PortEntry()}};
    }

    Component__Ravik_SE_Interrupt_Collator(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_SE_Interrupt_Collator() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
