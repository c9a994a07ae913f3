#pragma once
// The external system: a Pravis-E3 processor with its clock tree, bus
// decoder, SRAM behind the exclusive monitor, two timers, a watchdog, a UART
// with its terminal, the bus labeller and the clock probe. Sixteen children
// from one table, eight filters, the netlist as one table with the
// decoder's range rows, five parameters of its own and the behaviours that
// move the processor's resets.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/control_ports.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>
#include <cstdint>
#include <string>

namespace ke {
class ComponentFactory;
struct DebugParameterRow;
struct DebugTable;
} // namespace ke

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Ravik_External_System_GetFactory();

class Component__Ravik_External_System : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 cpuwait;
        Signal_03 extsys_reset_request;
        ClockSignal_03 master_clock;
        ClockSignal_03 refclk_in;
        ClockSignal_03 sysclk_in;
        InstructionCount_03 ticks;
        ValueState_03 extsys_freq;
        Signal_03 shared_interrupts[64];
        Signal_03 irqs[240];
        Signal_03 wd_reset;
        PVBus_03 extsys_pvbus_m;
        // Internal, not published: the behaviours drive the resets and the
        // tie-offs; excl_event relays the monitor's event to the processor.
        Signal_03 cpu_poreset;
        Signal_03 cpu_sysreset;
        Signal_03 es_peripherals_reset;
        Signal_03 cpu_intisr_tieoff[3];
        Signal_03 excl_event;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 12> externalPorts(Ports& ports)
    {
        return {{slavePort("cpuwait", ports.cpuwait),
                 slavePort("extsys_reset_request", ports.extsys_reset_request),
                 slavePort("master_clock", ports.master_clock),
                 slavePort("refclk_in", ports.refclk_in),
                 slavePort("sysclk_in", ports.sysclk_in),
                 masterPort("ticks", ports.ticks),
                 masterPort("extsys_freq", ports.extsys_freq),
                 slavePortArray("shared_interrupts", ports.shared_interrupts),
                 slavePortArray("irqs", ports.irqs),
                 masterPort("wd_reset", ports.wd_reset),
                 masterPort("extsys_pvbus_m", ports.extsys_pvbus_m),
                 PortEntry()}};
    }

    Component__Ravik_External_System(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_External_System() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

    // The setValue behaviours of the two inputs.
    void cpuwait(ke::Signal::State state);
    void extsys_reset_request(ke::Signal::State state);
    // Both processor resets follow the state; the clock selection goes to
    // the reference clock on every call.
    void drive_cpu_reset(ke::Signal::State state);
    // The watchdog's reset input.
    void drive_es_peripherals_reset(ke::Signal::State state);
    // The reset broadcast: every bound child in creation order, then the
    // three tie-offs Clear.
    void reset(int level);

    static const ke::DebugTable debugTable;
    static const ke::DebugParameterRow parameterRows[];
    static const ChildEntry children[];
    static const Connection wiring[];

protected:
    void onReset(int level) override;
    // cpu_labeller.label, clkRef.mul, SRAM0.size and clockWatcher.diagnostics
    // from the composition's own parameters.
    int64_t derivedChildValue(const std::string& setting) const override;

private:
    static std::array<PortEntry, 6> internalPorts(Ports& ports);
    // The enter and leave lines of a behaviour, when diagnostics is above 0.
    void enterLine(const char* behaviour, ke::Signal::State state) const;
    void leaveLine(const char* behaviour) const;

    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
    std::array<PortEntry, 6> internalPortTable_;

    uint32_t diagnostics_ = 0;
    uint32_t SRAM0_config_ = 0;
    uint32_t ref_clk_frequency_ = 50000000;
    uint32_t extsys_label_ = 16;
    bool monitor_clocks_ = false;
    std::string relativeName_;
};

} // namespace IoT_Velmora_NMS
