#pragma once
// The secure enclave chassis control registers: the host's CPU wait and
// reset request, the SoC reset request and its syndrome, the status and
// masks of the chassis interrupt lines on their way to the collator, the
// enclave clock's select, gate and divider, power requests and the
// clock-force flag, in a 4 KiB window of aligned 32-bit registers.

#include "gen/enclave/ravik_se_ctrl_register_block.h"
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
ke::ComponentFactory* Ravik_SE_Chassis_CtrlRegs_GetFactory();

class Component__Ravik_SE_Chassis_CtrlRegs : public RavikSeCtrlRegisterBlock {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 reset_in;
        PVDevice_03 device;
        Signal_03 secenc_chs_intisr_input[128];
        Signal_03 soc_watchdog_reset;
        PVBus_03 pvbus_s;
        Value_03 secenc_clksel;
        Signal_03 secenc_clken;
        ClockRateControl_03 secenc_clkdiv;
        Signal_03 secenc_chs_intisr_out[128];
        Signal_03 host_reset_req;
        Signal_03 host_cpuwait;
        Signal_03 soc_reset_out;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 12> externalPorts(Ports& ports)
    {
        return {{slavePort("reset_in", ports.reset_in),
                 slavePortArray("secenc_chs_intisr_input", ports.secenc_chs_intisr_input),
                 slavePort("soc_watchdog_reset", ports.soc_watchdog_reset),
                 slavePort("pvbus_s", ports.pvbus_s),
                 masterPort("secenc_clksel", ports.secenc_clksel),
                 masterPort("secenc_clken", ports.secenc_clken),
                 masterPort("secenc_clkdiv", ports.secenc_clkdiv),
                 masterPortArray("secenc_chs_intisr_out", ports.secenc_chs_intisr_out),
                 masterPort("host_reset_req", ports.host_reset_req),
                 masterPort("host_cpuwait", ports.host_cpuwait),
                 masterPort("soc_reset_out", ports.soc_reset_out),
                 PortEntry()}};
    }

    // Bit fields.
    static constexpr uint32_t hostCpuWait = 1u << 0;          // HOST_SYS_RST_CTRL
    static constexpr uint32_t hostResetRequest = 1u << 1;     // HOST_SYS_RST_CTRL
    static constexpr uint32_t hostResetIssued = 0x4;          // HOST_SYS_RST_ST
    static constexpr uint32_t hostResetUnbound = 0x6;         // HOST_SYS_RST_ST
    static constexpr uint32_t socResetRequest = 1u << 1;      // SOC_RST_CTRL
    static constexpr uint32_t syndromeSocRequest = 1u << 0;   // SOC_RST_SYN
    static constexpr uint32_t syndromeSocWatchdog = 1u << 3;  // SOC_RST_SYN
    static constexpr uint32_t powerRequestBits = 0x3F;        // BSYS_PWR_REQ
    static constexpr uint32_t powerStatusBits = 0x3C;         // BSYS_PWR_ST
    static constexpr uint32_t clockSelectBits = 0x3;          // SECENCCLK_CTRL
    static constexpr uint32_t clockDelayBits = 0xFF000000;    // SECENCCLK_CTRL
    static constexpr uint32_t dividerBits = 0x1F;             // SECENCCLK_DIV
    static constexpr uint32_t clockForce = 1u << 0;           // CLKFORCE_*
    // Inputs below this have a status and a mask bit (three groups of 32);
    // those above only pass their level on.
    static constexpr int groupedInputs = 96;

    static const ke::RegisterMap registerMap;

    Component__Ravik_SE_Chassis_CtrlRegs(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_SE_Chassis_CtrlRegs() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

    // The inputs.
    void reset_in(ke::Signal::State state);
    void soc_watchdog_reset(ke::Signal::State state);
    void secenc_chs_intisr_input(int index, ke::Signal::State state);

    // The block's own reset (from reset_in, and after the control reset's
    // register clear), and the host's part of it.
    void reset(int level);
    void host_reset();
    void host_reset_handler(uint32_t value);

    // The parameters (public for the tables that name them).
    bool HOST_CPUWAIT_WEN = true;

    // The registers.
    uint32_t HOST_SYS_RST_CTRL = 0;
    uint32_t HOST_SYS_RST_ST = 0;
    uint32_t SOC_RST_CTRL = 0;
    uint32_t SOC_RST_SYN = 0;
    uint32_t INT_COL_ST[4] = {};
    uint32_t INT_COL_MSK[4] = {};
    uint32_t BSYS_PWR_REQ = 0;
    uint32_t BSYS_PWR_ST = 0;
    uint32_t SECENCCLK_CTRL = 0;
    uint32_t SECENCCLK_DIV = 0;
    uint32_t CLKFORCE_ST = 0;
    uint32_t CLKFORCE_SET = 0;
    uint32_t CLKFORCE_CLR = 0;
    uint32_t SEC_ENC_PLL_ST = 0;
    // 0 while a SoC reset is requested (also the last level seen on
    // soc_watchdog_reset); 1 otherwise.
    uint32_t socResetLevel = 1;
    // The last level seen on reset_in.
    uint32_t resetInLevel = 1;

    // Register behaviours, named after the registers they serve.
    void writeHostResetControl(const ke::RegisterRow& row, uint32_t value);
    void writeSocResetControl(const ke::RegisterRow& row, uint32_t value);
    void writeInterruptMask(const ke::RegisterRow& row, uint32_t value);
    void writePowerRequest(const ke::RegisterRow& row, uint32_t value);
    void writeClockControl(const ke::RegisterRow& row, uint32_t value);
    void writeClockDivider(const ke::RegisterRow& row, uint32_t value);
    void writeClockForceSet(const ke::RegisterRow& row, uint32_t value);
    void writeClockForceClear(const ke::RegisterRow& row, uint32_t value);

protected:
    void resetResources() override;
    void onInit() override;
    void onReset(int level) override;

private:
    void clockControl(uint32_t value);
    void clockDivider(uint32_t value);
    void requestSocReset(uint32_t syndromeBit);

    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
    // The unpublished device port, which the window's wiring reaches by name.
    std::array<PortEntry, 2> internalPorts_{{slavePort("device", ports_.device), PortEntry()}};
};

} // namespace IoT_Velmora_NMS
