#pragma once
// The host system control registers: clock selects and dividers of the
// host CPU and UART clocks, cluster and core configuration under a lock,
// core release, the lock register, resets and CPU waits of the external
// systems, the reset syndrome and the power-policy interrupt status, in a
// 4 KiB window of aligned 32-bit registers.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/control_ports.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>
#include <cstdint>

namespace ke {
class ComponentFactory;
class RegisterMap;
struct RegisterRow;
} // namespace ke

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Ravik_Host_System_CtrlRegs_GetFactory();

class Component__Ravik_Host_System_CtrlRegs : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVDevice_03 device;
        Signal_03 host_qelt_intr_input[5];
        Signal_03 sysresetreq;
        Signal_03 poreset;
        Signal_03 cfgend[4];
        Signal_03 cfgte[4];
        Signal_03 vinithi[4];
        Signal_03 aa64naa32[4];
        Signal_03 cryptodisable;
        Signal_03 cp15sdisable[4];
        Value_64_03 rvbaraddr[4];
        Signal_03 cfgsdisable;
        PVBus_03 pvbus_s;
        Signal_03 interruptrouterlock;
        Signal_03 firewall_lock;
        Value_03 hostcpu_clksel;
        Signal_03 hostcpu_clken;
        ClockRateControl_03 hostcpu_clkdiv0;
        ClockRateControl_03 hostcpu_clkdiv1;
        Signal_03 extsys_reset_req[4];
        Signal_03 extsys_cpuwait[4];
        Signal_03 cpu_wakeup[4];
        Value_03 uart_clksel;
        ClockRateControl_03 uart_clkdiv;
        Signal_03 uart_clken;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 25> externalPorts(Ports& ports)
    {
        return {{slavePortArray("host_qelt_intr_input", ports.host_qelt_intr_input),
                 slavePort("sysresetreq", ports.sysresetreq),
                 slavePort("poreset", ports.poreset),
                 masterPortArray("cfgend", ports.cfgend),
                 masterPortArray("cfgte", ports.cfgte),
                 masterPortArray("vinithi", ports.vinithi),
                 masterPortArray("aa64naa32", ports.aa64naa32),
                 masterPort("cryptodisable", ports.cryptodisable),
                 masterPortArray("cp15sdisable", ports.cp15sdisable),
                 masterPortArray("rvbaraddr", ports.rvbaraddr),
                 masterPort("cfgsdisable", ports.cfgsdisable),
                 slavePort("pvbus_s", ports.pvbus_s),
                 masterPort("interruptrouterlock", ports.interruptrouterlock),
                 masterPort("firewall_lock", ports.firewall_lock),
                 masterPort("hostcpu_clksel", ports.hostcpu_clksel),
                 masterPort("hostcpu_clken", ports.hostcpu_clken),
                 masterPort("hostcpu_clkdiv0", ports.hostcpu_clkdiv0),
                 masterPort("hostcpu_clkdiv1", ports.hostcpu_clkdiv1),
                 masterPortArray("extsys_reset_req", ports.extsys_reset_req),
                 masterPortArray("extsys_cpuwait", ports.extsys_cpuwait),
                 masterPortArray("cpu_wakeup", ports.cpu_wakeup),
                 masterPort("uart_clksel", ports.uart_clksel),
                 masterPort("uart_clkdiv", ports.uart_clkdiv),
                 masterPort("uart_clken", ports.uart_clken),
                 PortEntry()}};
    }

    // Bit fields.
    static constexpr uint32_t lockFirewall = 1u << 0;
    static constexpr uint32_t lockInterruptRouter = 1u << 1;
    static constexpr uint32_t lockCp15Disables = 0xFu << 2; // core n: bit 2 + n
    static constexpr uint32_t lockCfgsDisable = 1u << 6;
    static constexpr uint32_t hostLock = 1u << 7;            // refuses CLUS_CFG, PE<n>_CFG, HOST_CPU_BOOT_MSK
    static constexpr uint32_t lockOfTheLocks = 1u << 31;     // refuses HOST_SYS_LCTRL_CLR
    static constexpr uint32_t lockSetMask = 0x800000FF;
    static constexpr uint32_t clockForceMask = 0x5E;
    static constexpr uint32_t syndromePowerOn = 1u << 0;
    static constexpr uint32_t syndromeSystemReset = 1u << 3;
    static constexpr uint32_t externalCpuWait = 1u << 0;
    static constexpr uint32_t externalResetRequest = 1u << 1;
    static constexpr uint32_t externalResetIssued = 4;
    static constexpr uint32_t externalResetUnbound = 6;

    static const ke::RegisterMap registerMap;

    Component__Ravik_Host_System_CtrlRegs(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_Host_System_CtrlRegs() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

    // By offset, for the bus, the debugger and the device port; an offset
    // that names no register is reported and reads 0.
    uint32_t registerRead(uint32_t offset) override;
    void registerWrite(uint32_t offset, uint32_t value) override;

    // The inputs: the reset level both reset inputs share, and the
    // power-policy interrupt lines.
    void poreset(ke::Signal::State state);
    void sysresetreq(ke::Signal::State state);
    void host_qelt_intr_input(int index, ke::Signal::State state);

    // The block's own reset: the children, then the registers and outputs.
    void reset(int level);
    void es_reset(uint32_t n);
    void es_reset_handler(uint32_t n, uint32_t value);

    // The parameters (public for the tables that name them).
    uint32_t diagnostics = 0;
    uint32_t HOST_CPU_TYPE = 1;
    uint32_t num_cores = 4;
    uint32_t num_extsys = 0;
    bool EXT_SYS0_CPUWAIT_WEN = true;

    // The registers.
    uint32_t CLUS_CFG = 0;
    uint32_t PE_CFG[4] = {};
    uint32_t PE_RVBARADDR_LW[4] = {};
    uint32_t PE_RVBARADDR_UP[4] = {};
    uint32_t HOST_RST_SYN = 0;
    uint32_t HOST_CPU_BOOT_MSK = 0;
    uint32_t HOST_CPU_CLUS_PWR_REQ = 0;
    uint32_t HOST_CPU_WAKEUP = 0;
    uint32_t EXT_SYS_RST_CTRL[4] = {};
    uint32_t EXT_SYS_RST_ST[4] = {};
    uint32_t BSYS_PWR_REQ = 0;
    uint32_t BSYS_PWR_ST = 0;
    uint32_t HOST_SYS_LCTRL_ST = 0;
    uint32_t HOSTCPUCLK_CTRL = 0;
    uint32_t HOSTCPUCLK_DIV[2] = {};
    uint32_t CLK_CTRL[4] = {}; // ZICCLK, ACLK, CTRLCLK, DBGCLK
    uint32_t CLK_DIV0[5] = {}; // the same, then HOSTUARTCLK
    uint32_t HOSTUARTCLK_CTRL = 0;
    uint32_t REFCLK_CTRL = 0;
    uint32_t CLKFORCE_ST = 0;
    uint32_t HOST_QELT_INT_ST = 0;
    // The last level either reset input received.
    uint32_t resetInputState = 0;

    // Register behaviours, named after the registers they serve.
    uint32_t readExternalSystem(const ke::RegisterRow& row);
    void writeClusterConfig(const ke::RegisterRow& row, uint32_t value);
    void writeCoreConfig(const ke::RegisterRow& row, uint32_t value);
    void writeResetVectorLow(const ke::RegisterRow& row, uint32_t value);
    void writeResetVectorHigh(const ke::RegisterRow& row, uint32_t value);
    void writeBootMask(const ke::RegisterRow& row, uint32_t value);
    void writeClusterPowerRequest(const ke::RegisterRow& row, uint32_t value);
    void writeWakeup(const ke::RegisterRow& row, uint32_t value);
    void writeExternalSystemControl(const ke::RegisterRow& row, uint32_t value);
    void writeBasePowerRequest(const ke::RegisterRow& row, uint32_t value);
    void writeLockSet(const ke::RegisterRow& row, uint32_t value);
    void writeLockClear(const ke::RegisterRow& row, uint32_t value);
    void writeCpuClockSelect(const ke::RegisterRow& row, uint32_t value);
    void writeCpuClockDivider(const ke::RegisterRow& row, uint32_t value);
    void writePlainClockControl(const ke::RegisterRow& row, uint32_t value);
    void writePlainDivider(const ke::RegisterRow& row, uint32_t value);
    void writeUartClockSelect(const ke::RegisterRow& row, uint32_t value);
    void writeReferenceClock(const ke::RegisterRow& row, uint32_t value);
    void writeClockForceSet(const ke::RegisterRow& row, uint32_t value);
    void writeClockForceClear(const ke::RegisterRow& row, uint32_t value);
    void reportInvalidWrite(const ke::RegisterRow& row, uint32_t value);

protected:
    void resetResources() override;
    void onInit() override;
    void onReset(int level) override;

private:
    pv::Tx_Result read(pv::ReadTransaction tx);
    pv::Tx_Result write(pv::WriteTransaction tx);
    void resetVectorWrite(uint32_t n, uint32_t low, uint32_t high);
    void applyLocks(uint32_t value);
    void dividerMessage(const ke::RegisterRow& row, uint32_t value, uint32_t divider);
    void resetInput(ke::Signal::State state, uint32_t syndromeBit);

    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
    // The unpublished device port, which the window's wiring reaches by name.
    std::array<PortEntry, 2> internalPorts_{{slavePort("device", ports_.device), PortEntry()}};
};

} // namespace IoT_Velmora_NMS
