#pragma once
// The secure enclave: a small microcontroller of 32 children (processor,
// clocks, decoders, control register blocks, UART and terminal, boot flash
// and SRAM, timers, watchdogs, power policy unit, message handling units,
// firewall, interrupt collator and exclusive monitors) as one children
// table, sixteen parameter filters and one wiring table, with its own reset
// behaviours.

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
struct DebugTable;
struct DebugParameterRow;
} // namespace ke

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Ravik_SE_GetFactory();

class Component__Ravik_SE : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        // Internal: driven by the reset behaviours, never published.
        Signal_03 secenc_peripherals_reset;
        ClockSignal_03 master_clock;
        ClockSignal_03 clk32k_in;
        ClockSignal_03 refclk_in;
        ClockSignal_03 sysclk_in;
        ValueState_03 se_freq;
        InstructionCount_03 ticks;
        // Internal: resetOrGate's output, the processor's two reset lines
        // and the tie-offs of its interrupt lines without a source.
        Signal_03 directreset;
        Signal_03 cpu_poreset;
        Signal_03 cpu_sysreset;
        Signal_03 cpu_intisr_tieoff[32];
        Signal_03 poreset;
        Signal_03 soc_reset_out;
        Signal_03 host_cpuwait;
        Signal_03 host_reset_req;
        Signal_03 se_mailo_reset;
        Signal_03 host_mailo_reset;
        Signal_03 extsys_mailo_reset[4];
        Signal_03 ext_interrupts[128];
        Signal_03 fc_tamper_interrupt;
        Signal_03 tamper_interrupt;
        Signal_03 sec2ap_mailo0_intr_rec_m;
        Signal_03 sec2ap_mailo1_intr_rec_m;
        Signal_03 ap2sec_mailo0_intr_rec_s;
        Signal_03 ap2sec_mailo1_intr_rec_s;
        Signal_03 se_to_extsys0_mailo0_intr_rec_m;
        Signal_03 se_to_extsys0_mailo1_intr_rec_m;
        Signal_03 extsys0_to_se_mailo0_intr_rec_s;
        Signal_03 extsys0_to_se_mailo1_intr_rec_s;
        PVBus_03 se_to_host_access_pvbus_m;
        PVBus_03 se_to_host_pvbus_m;
        PVBus_03 host_to_se_pvbus_s;
        PVBus_03 se_to_extsys_pvbus_m;
        PVBus_03 extsys_to_se_pvbus_s;
        // Internal: the decoder window towards firewall component 1.
        PVBus_03 fc1_pvbus;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 30> externalPorts(Ports& ports)
    {
        return {{slavePort("master_clock", ports.master_clock),
                 slavePort("clk32k_in", ports.clk32k_in),
                 slavePort("refclk_in", ports.refclk_in),
                 slavePort("sysclk_in", ports.sysclk_in),
                 masterPort("se_freq", ports.se_freq),
                 masterPort("ticks", ports.ticks),
                 slavePort("poreset", ports.poreset),
                 masterPort("soc_reset_out", ports.soc_reset_out),
                 masterPort("host_cpuwait", ports.host_cpuwait),
                 masterPort("host_reset_req", ports.host_reset_req),
                 masterPort("se_mailo_reset", ports.se_mailo_reset),
                 slavePort("host_mailo_reset", ports.host_mailo_reset),
                 slavePortArray("extsys_mailo_reset", ports.extsys_mailo_reset),
                 slavePortArray("ext_interrupts", ports.ext_interrupts),
                 slavePort("fc_tamper_interrupt", ports.fc_tamper_interrupt),
                 slavePort("tamper_interrupt", ports.tamper_interrupt),
                 masterPort("sec2ap_mailo0_intr_rec_m", ports.sec2ap_mailo0_intr_rec_m),
                 masterPort("sec2ap_mailo1_intr_rec_m", ports.sec2ap_mailo1_intr_rec_m),
                 slavePort("ap2sec_mailo0_intr_rec_s", ports.ap2sec_mailo0_intr_rec_s),
                 slavePort("ap2sec_mailo1_intr_rec_s", ports.ap2sec_mailo1_intr_rec_s),
                 masterPort("se_to_extsys0_mailo0_intr_rec_m", ports.se_to_extsys0_mailo0_intr_rec_m),
                 masterPort("se_to_extsys0_mailo1_intr_rec_m", ports.se_to_extsys0_mailo1_intr_rec_m),
                 slavePort("extsys0_to_se_mailo0_intr_rec_s", ports.extsys0_to_se_mailo0_intr_rec_s),
                 slavePort("extsys0_to_se_mailo1_intr_rec_s", ports.extsys0_to_se_mailo1_intr_rec_s),
                 masterPort("se_to_host_access_pvbus_m", ports.se_to_host_access_pvbus_m),
                 masterPort("se_to_host_pvbus_m", ports.se_to_host_pvbus_m),
                 slavePort("host_to_se_pvbus_s", ports.host_to_se_pvbus_s),
                 masterPort("se_to_extsys_pvbus_m", ports.se_to_extsys_pvbus_m),
                 slavePort("extsys_to_se_pvbus_s", ports.extsys_to_se_pvbus_s),
                 PortEntry()}};
    }

    Component__Ravik_SE(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_SE() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

    // The value behaviour of the internal port directreset: resets the
    // children (on Set), passes the level to the chassis block's reset_in,
    // drives the peripheral reset and pulses the processor's reset lines.
    void directreset(ke::Signal::State state);
    // Drives secenc_peripherals_reset (both watchdogs, the firewall and
    // se_mailo_reset).
    void secenc_peripherals_reset(ke::Signal::State state);

    // The own parameters.
    int32_t diagnostics = 0;
    int32_t BootROM_config = 1;
    int32_t trustedSRAM_config = 4;
    bool monitor_clocks = false;
    bool SECENC_FW_BYPASS = true;
    bool HOST_CPUWAIT_WEN = true;

    static const ke::DebugTable debugTable;
    static const ke::DebugParameterRow parameterRows[];
    static const ChildEntry children[];
    static const Connection wiring[];

protected:
    // The control reset: the processor's lines and se_mailo_reset released,
    // the clock control back on input 0, then the children.
    void onReset(int level) override;
    // The boot flash's ("bootrom") and the SRAM's ("sram") sizes.
    int64_t derivedChildValue(const std::string& setting) const override;

private:
    static std::array<PortEntry, 7> internalPorts(Ports& ports);
    // The clock control's select back to its first input, called on the
    // child itself.
    void selectFirstClock();

    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
    std::array<PortEntry, 7> internalPortTable_;
};

} // namespace IoT_Velmora_NMS
