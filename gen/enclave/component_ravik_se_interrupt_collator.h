#pragma once
// The secure enclave interrupt collator: an OR gate over 128 signal inputs
// whose output is Set while any input is Set. Only a change of the result
// drives the output.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/signal_ports.h"

#include <array>
#include <cstdint>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Ravik_SE_Interrupt_Collator_GetFactory();

class Component__Ravik_SE_Interrupt_Collator : public KelvorComponent {
public:
    static constexpr int inputCount = 128;

    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 output;
        Signal_03 input[inputCount];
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

    // A new state on input `index`.
    void setvalue(int index, ke::Signal::State state);

    // The parameter (public for the table that names it).
    uint32_t diagnostics = 0;

    // The last state of each input and of the output.
    uint32_t inputStates[inputCount];
    uint32_t outputState = ke::Signal::Clear;

protected:
    void onInit() override;

private:
    void clearStates();

    Ports ports_;
};

} // namespace IoT_Velmora_NMS
