#pragma once
// The wide OR gate: up to eight signal inputs, one output that is Set while
// any input is Set.

#include "framework/debug_table.h"
#include "framework/kelvor/kelvor_component.h"
#include "framework/signal.h"
#include "gen/ports/signal_ports.h"

#include <array>
#include <cstdint>
#include <string>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* WideOrGate_GetFactory();

class Component__WideOrGate : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 output;
        Signal_03 input[8];
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 3> externalPorts(Ports& ports)
    {
        return {{masterPort("output", ports.output),
                 slavePortArray("input", ports.input),
                 PortEntry()}};
    }

    Component__WideOrGate(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__WideOrGate() override;

    Ports& getPorts() { return ports_; }

    // The reaction to setValue on input `index` (reached through the inputs'
    // index bindings only).
    void setvalue(int index, ke::Signal::State state);
    // Scans the inputs from 0 up to the first Set one, tracing each: Set
    // when one is, Clear otherwise.
    ke::Signal::State calculate();

    static const ke::DebugParameterRow parameterRows[];
    static const ke::DebugTable debugTable;

protected:
    // Delivers queued messages, then every stored state becomes Clear,
    // nothing sent.
    void onInit() override;

private:
    ke::Signal::State inputState_[8];
    ke::Signal::State outputState_;
    uint32_t diagnostics_;
    std::string traceName_;
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
