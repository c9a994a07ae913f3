#pragma once
// The top-level system: eight children joined by one netlist, the
// dashboard's settings fixed, and the dashboard's power-on reset button
// passed on into the system reset OR gate.

#include "framework/debug_table.h"
#include "framework/kelvor/kelvor_component.h"
#include "framework/signal.h"
#include "gen/system/iot_velmora_get_factory.h"
#include "gen/ports/signal_ports.h"

#include <array>
#include <cstdint>

namespace IoT_Velmora_NMS {

class Component__IoT_Velmora : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set. Neither is published.
    struct Ports {
        Signal_03 poreset_button_out;
        Signal_03 poreset_button_in;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 1> externalPorts(Ports&)
    {
        return {{PortEntry()}};
    }
    // The unpublished ports the netlist reaches by name.
    static std::array<PortEntry, 3> internalPorts(Ports& ports)
    {
        return {{masterPort("poreset_button_out", ports.poreset_button_out),
                 slavePort("poreset_button_in", ports.poreset_button_in),
                 PortEntry()}};
    }

    Component__IoT_Velmora(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__IoT_Velmora() override;

    Ports& getPorts() { return ports_; }

    // The Power-On Reset button: reported above diagnostics 0, passed on
    // every time to the reset OR gate's input 0.
    void poresetButton(ke::Signal::State state);

    static const ke::ChildEntry children[];
    static const Connection netlist[];
    static const ke::DebugParameterRow parameterRows[];
    static const ke::DebugTable debugTable;

private:
    uint32_t diagnostics_;
    bool disable_visualisation_;
    Ports ports_;
    std::array<PortEntry, 3> internal_;
};

} // namespace IoT_Velmora_NMS
