#pragma once
// The clock selector. Its ports, published by name; children, parameters and
// behaviour come with the component itself.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* ClockSelector_GetFactory();

class Component__ClockSelector : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        ClockSignal_03 clk_in[11];
        ClockSignal_03 clk_out;
        Signal_03 clk_sel;
        Value_03 clk_sel_num;
        ClockRateControl_03 clk_rate_control;
        ClockSignal_03 clk_divided0;
        ClockSignal_03 clk_divided1;
        ClockSignal_03 clk_divided2;
        ClockSignal_03 clk_divided3;
        ClockSignal_03 clk_divided4;
        ClockSignal_03 clk_divided5;
        ClockSignal_03 clk_divided6;
        ClockSignal_03 clk_divided7;
        ClockSignal_03 clk_divided8;
        ClockSignal_03 clk_divided9;
        ClockSignal_03 clk_divided10;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 5> externalPorts(Ports& ports)
    {
        return {{slavePortArray("clk_in", ports.clk_in),
                 masterPort("clk_out", ports.clk_out),
                 slavePort("clk_sel", ports.clk_sel),
                 slavePort("clk_sel_num", ports.clk_sel_num),
                 PortEntry()}};
    }

    Component__ClockSelector(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__ClockSelector() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
