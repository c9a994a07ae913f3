#pragma once
// The clock gate: clk_in passes through the child "divider" to clk_out;
// clk_enable Clear raises halt, Set lowers it, and either sets the divider
// to 1:1. The consumer of halt does the stopping; the gate keeps no state
// and filters no repeats.

#include "framework/kelvor/kelvor_component.h"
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
ke::ComponentFactory* ClockGate_GetFactory();

class Component__ClockGate : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        ClockRateControl_03 clk_rate_control;
        ClockSignal_03 clk_in;
        Signal_03 clk_enable;
        ClockSignal_03 clk_out;
        Signal_03 halt;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 5> externalPorts(Ports& ports)
    {
        return {{slavePort("clk_in", ports.clk_in),
                 slavePort("clk_enable", ports.clk_enable),
                 masterPort("clk_out", ports.clk_out),
                 masterPort("halt", ports.halt),
                 PortEntry()}};
    }

    // The unpublished port the wiring names, ended by an empty entry.
    static std::array<PortEntry, 2> internalPorts(Ports& ports)
    {
        return {{masterPort("clk_rate_control", ports.clk_rate_control), PortEntry()}};
    }

    static const ke::DebugParameterRow parameterRows[];
    static const ke::DebugTable debugTable;
    static const ChildEntry children[];
    static const Connection wiring[];

    Component__ClockGate(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__ClockGate() override;

    Ports& getPorts() { return ports_; }
    uint32_t getDiagnostics() const { return diagnostics_; }

private:
    void enable(ke::Signal::State state);

    Ports ports_;
    std::array<PortEntry, 2> internal_;
    uint32_t diagnostics_ = 0;
};

} // namespace IoT_Velmora_NMS
