#pragma once
// The clock selector: clk_out runs at the rate of one of its eleven inputs,
// chosen by clk_sel (source 0 or 1) or clk_sel_num (0 .. 10). The output is
// always clkdivider fed by clk_in[0]; choosing source n sets its ratio to
// (rate of n) : (rate of 0). clkdiv0 .. clkdiv10 repeat the inputs at 1:1
// so that each input's rate can be read on source<n>. The ratio lives in
// clkdivider only.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/host_ports.h"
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
ke::ComponentFactory* ClockSelector_GetFactory();

class Component__ClockSelector : public KelvorComponent {
public:
    static constexpr uint32_t kSources = 11;

    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        ClockSignal_03 clk_in[kSources];
        ClockSignal_03 clk_out;
        Signal_03 clk_sel;
        Value_03 clk_sel_num;
        ClockRateControl_03 divider_rate;
        ClockSignal_03 source0;
        ClockSignal_03 source1;
        ClockSignal_03 source2;
        ClockSignal_03 source3;
        ClockSignal_03 source4;
        ClockSignal_03 source5;
        ClockSignal_03 source6;
        ClockSignal_03 source7;
        ClockSignal_03 source8;
        ClockSignal_03 source9;
        ClockSignal_03 source10;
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

    // The unpublished ports the wiring names, ended by an empty entry.
    static std::array<PortEntry, 13> internalPorts(Ports& ports)
    {
        return {{masterPort("divider_rate", ports.divider_rate), slavePort("source0", ports.source0),
                 slavePort("source1", ports.source1), slavePort("source2", ports.source2),
                 slavePort("source3", ports.source3), slavePort("source4", ports.source4),
                 slavePort("source5", ports.source5), slavePort("source6", ports.source6),
                 slavePort("source7", ports.source7), slavePort("source8", ports.source8),
                 slavePort("source9", ports.source9), slavePort("source10", ports.source10), PortEntry()}};
    }

    static const ke::DebugParameterRow parameterRows[];
    static const ke::DebugTable debugTable;
    static const ChildEntry children[];
    static const Connection wiring[];

    Component__ClockSelector(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__ClockSelector() override;

    Ports& getPorts() { return ports_; }
    uint32_t getDiagnostics() const { return diagnostics_; }

private:
    void selectBySignal(ke::Signal::State state);
    void selectByNumber(uint32_t source);
    uint64_t sourceRate(uint32_t source);

    Ports ports_;
    std::array<PortEntry, 13> internal_;
    std::array<ClockSignal_03*, kSources> sources_; // source n's port
    uint32_t diagnostics_ = 0;
};

} // namespace IoT_Velmora_NMS
