#pragma once
// The host subsystem: 41 children from one table (the processor cluster and
// its interrupt controller from the processor model library), 25 filters
// over their parameters, the netlist as one table, six parameters of its
// own and the behaviours that move its resets.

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
ke::ComponentFactory* Ravik_Host_GetFactory();

class Component__Ravik_Host : public KelvorComponent {
public:
    // Every port of the component, published and internal, in member order;
    // its MT wrapper mirrors the same set.
    struct Ports {
        Signal_03 cpuwait;
        Signal_03 reset_requested;
        Signal_03 poreset;
        ClockSignal_03 master_clock_in;
        ClockSignal_03 REFCLK;
        ClockSignal_03 S32KCLK;
        ClockSignal_03 SYSPLLCLK_IN;
        ClockSignal_03 CPUPLLCLK_IN;
        InstructionCount_03 cluster0_ticks[4];
        ValueState_03 cluster_freq[1];
        // Internal junctions (not published) stand among the published ports
        // in their places: the host's behaviours drive the reset lines, the
        // netlist leads through the rest.
        Signal_03 cluster_event;
        Signal_03 host_peripherals_reset;
        Signal_03 core_reset[4];
        Signal_03 systop_reset_out;
        Signal_03 extsys_cpuwait[4];
        Signal_03 host_mailo_reset;
        Signal_03 extsys_reset_req[4];
        Signal_03 se_mailo_reset;
        Signal_03 zic_spi[224]; // internal
        Signal_03 fc_tamper_interrupt;
        Signal_03 tamper_interrupt;
        Signal_03 smsc_91c111_intr;
        Signal_03 mci_intr;
        Signal_03 ICI0_shared_interrupts[64];
        Signal_03 ICI1_shared_interrupts[96];
        Signal_03 ICI2_shared_interrupts[64];
        Signal_03 ap2sec_mailo0_intr_rec_m;
        Signal_03 ap2sec_mailo1_intr_rec_m;
        Signal_03 sec2ap_mailo0_intr_rec_s;
        Signal_03 sec2ap_mailo1_intr_rec_s;
        Signal_03 host_to_extsys0_mailo0_intr_rec_m;
        Signal_03 host_to_extsys0_mailo1_intr_rec_m;
        Signal_03 extsys0_to_host_mailo0_intr_rec_s;
        Signal_03 extsys0_to_host_mailo1_intr_rec_s;
        Signal_03 extsys_wd_reset[4];
        PVBus_03 host_to_se_pvbus_m;
        PVBus_03 se_to_host_pvbus_s;
        PVBus_03 se_to_host_access_pvbus_s;
        PVBus_03 host_to_extsys_pvbus_m[4];
        PVBus_03 extsys_to_host_pvbus_s[4];
        PVBus_03 ext_pvbus_m;
        // Internal.
        PVBus_03 fw_component1_in;
        PVBus_03 fw_component3_in;
        PVBus_03 fw_component11_in;
        PVBus_03 fw_component12_in;
        PVBus_03 fw_component4_in;
        PVBus_03 fw_component5_in;
        PVBus_03 fw_component13_in;
        Signal_03 cluster_presetdbg;
        Signal_03 cluster_l2reset;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 38> externalPorts(Ports& ports)
    {
        return {{slavePort("cpuwait", ports.cpuwait),
                 slavePort("reset_requested", ports.reset_requested),
                 slavePort("poreset", ports.poreset),
                 slavePort("master_clock_in", ports.master_clock_in),
                 slavePort("REFCLK", ports.REFCLK),
                 slavePort("S32KCLK", ports.S32KCLK),
                 slavePort("SYSPLLCLK_IN", ports.SYSPLLCLK_IN),
                 slavePort("CPUPLLCLK_IN", ports.CPUPLLCLK_IN),
                 masterPortArray("cluster0_ticks", ports.cluster0_ticks),
                 masterPortArray("cluster_freq", ports.cluster_freq),
                 masterPort("systop_reset_out", ports.systop_reset_out),
                 masterPortArray("extsys_cpuwait", ports.extsys_cpuwait),
                 masterPort("host_mailo_reset", ports.host_mailo_reset),
                 masterPortArray("extsys_reset_req", ports.extsys_reset_req),
                 slavePort("se_mailo_reset", ports.se_mailo_reset),
                 masterPort("fc_tamper_interrupt", ports.fc_tamper_interrupt),
                 masterPort("tamper_interrupt", ports.tamper_interrupt),
                 slavePort("smsc_91c111_intr", ports.smsc_91c111_intr),
                 slavePort("mci_intr", ports.mci_intr),
                 masterPortArray("ICI0_shared_interrupts", ports.ICI0_shared_interrupts),
                 masterPortArray("ICI1_shared_interrupts", ports.ICI1_shared_interrupts),
                 masterPortArray("ICI2_shared_interrupts", ports.ICI2_shared_interrupts),
                 masterPort("ap2sec_mailo0_intr_rec_m", ports.ap2sec_mailo0_intr_rec_m),
                 masterPort("ap2sec_mailo1_intr_rec_m", ports.ap2sec_mailo1_intr_rec_m),
                 slavePort("sec2ap_mailo0_intr_rec_s", ports.sec2ap_mailo0_intr_rec_s),
                 slavePort("sec2ap_mailo1_intr_rec_s", ports.sec2ap_mailo1_intr_rec_s),
                 masterPort("host_to_extsys0_mailo0_intr_rec_m", ports.host_to_extsys0_mailo0_intr_rec_m),
                 masterPort("host_to_extsys0_mailo1_intr_rec_m", ports.host_to_extsys0_mailo1_intr_rec_m),
                 slavePort("extsys0_to_host_mailo0_intr_rec_s", ports.extsys0_to_host_mailo0_intr_rec_s),
                 slavePort("extsys0_to_host_mailo1_intr_rec_s", ports.extsys0_to_host_mailo1_intr_rec_s),
                 slavePortArray("extsys_wd_reset", ports.extsys_wd_reset),
                 masterPort("host_to_se_pvbus_m", ports.host_to_se_pvbus_m),
                 slavePort("se_to_host_pvbus_s", ports.se_to_host_pvbus_s),
                 slavePort("se_to_host_access_pvbus_s", ports.se_to_host_access_pvbus_s),
                 masterPortArray("host_to_extsys_pvbus_m", ports.host_to_extsys_pvbus_m),
                 slavePortArray("extsys_to_host_pvbus_s", ports.extsys_to_host_pvbus_s),
                 masterPort("ext_pvbus_m", ports.ext_pvbus_m),
                 PortEntry()}};
    }

    Component__Ravik_Host(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_Host() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

    // The setValue behaviours of the host's own inputs.
    void cpuwait(ke::Signal::State state);
    void poreset(ke::Signal::State state);
    void reset_requested(ke::Signal::State state);
    // Drives host_peripherals_reset, which the netlist fans out to the
    // peripherals' resets and to host_mailo_reset.
    void drive_host_peripherals_reset(ke::Signal::State state);
    // Holds all four cores on Set; the debug and L2 resets follow the state.
    void drive_cpuwait(ke::Signal::State state);

    // The last state cpuwait received (Set until the first call).
    ke::Signal::State getCpuwaitState() const { return static_cast<ke::Signal::State>(cpuwait_state_); }

    static const ke::DebugTable debugTable;
    static const ke::DebugParameterRow parameterRows[];
    static const ChildEntry children[];
    static const Connection wiring[];

protected:
    // The children first; then cpuwait_state is Set again.
    void onInit() override;

private:
    static std::array<PortEntry, 14> internalPorts(Ports& ports);
    // The enter line of a behaviour, when diagnostics is above 0.
    void enterLine(const char* behaviour, ke::Signal::State state) const;

    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
    std::array<PortEntry, 14> internalPortTable_;

    bool cache_state_modelled_ = false;
    bool monitor_clocks_ = false;
    uint32_t trustedSRAM_config_ = 1;
    uint32_t diagnostics_ = 0;
    bool HOST_FW_BYPASS_ = true;
    bool EXT_SYS0_CPUWAIT_WEN_ = true;
    uint32_t cpuwait_state_ = 0;
    std::string relativeName_;
};

} // namespace IoT_Velmora_NMS
