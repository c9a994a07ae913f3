#pragma once
// The switched clock control: a pure composition. Candidate 0 is refClk_in,
// candidate 1 sysClk_in through clkDiv1 (rated by clkDivSys), candidate 2
// xClk_in through clkDiv2 (rated by clkDivExt); clkSel chooses one in
// clkSelect, whose output passes clkGate to clk_out; clkEnable gates it
// and the gate's halt drives halt.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>

namespace ke {
class ComponentFactory;
struct DebugTable;
} // namespace ke

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* SwitchedClockControl_GetFactory();

class Component__SwitchedClockControl : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        ClockSignal_03 xClk_in;
        ClockSignal_03 sysClk_in;
        ClockSignal_03 refClk_in;
        ClockRateControl_03 clkDivExt;
        ClockRateControl_03 clkDivSys;
        Value_03 clkSel;
        Signal_03 clkEnable;
        ClockSignal_03 clk_out;
        Signal_03 halt;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 10> externalPorts(Ports& ports)
    {
        return {{slavePort("xClk_in", ports.xClk_in),
                 slavePort("sysClk_in", ports.sysClk_in),
                 slavePort("refClk_in", ports.refClk_in),
                 slavePort("clkDivExt", ports.clkDivExt),
                 slavePort("clkDivSys", ports.clkDivSys),
                 slavePort("clkSel", ports.clkSel),
                 slavePort("clkEnable", ports.clkEnable),
                 masterPort("clk_out", ports.clk_out),
                 masterPort("halt", ports.halt),
                 PortEntry()}};
    }

    static const ke::DebugTable debugTable;
    static const ChildEntry children[];
    static const Connection wiring[];

    Component__SwitchedClockControl(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__SwitchedClockControl() override;

    Ports& getPorts() { return ports_; }

private:
    Ports ports_;
};

} // namespace IoT_Velmora_NMS
