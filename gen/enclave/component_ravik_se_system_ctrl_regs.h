#pragma once
// The secure enclave system control registers: the enclave reset syndrome,
// a power control bit, four general-purpose registers, a clock divider
// field, the build configuration word that encodes the trusted memories'
// sizes and the identification words, in a 4 KiB window of aligned 32-bit
// registers. A fall of either reset input resets the block and asserts
// secenc_reset_out.

#include "gen/enclave/ravik_se_ctrl_register_block.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/control_ports.h"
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
ke::ComponentFactory* Ravik_SE_System_CtrlRegs_GetFactory();

class Component__Ravik_SE_System_CtrlRegs : public RavikSeCtrlRegisterBlock {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVDevice_03 device;
        Signal_03 secenc_reset;
        Signal_03 secenc_watchdog_reset;
        PVBus_03 pvbus_s;
        Signal_03 secenc_reset_out;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 5> externalPorts(Ports& ports)
    {
        return {{slavePort("secenc_reset", ports.secenc_reset),
                 slavePort("secenc_watchdog_reset", ports.secenc_watchdog_reset),
                 slavePort("pvbus_s", ports.pvbus_s),
                 masterPort("secenc_reset_out", ports.secenc_reset_out),
                 PortEntry()}};
    }

    // Bit fields.
    static constexpr uint32_t syndromeReset = 1u << 0;    // SE_RST_SYN
    static constexpr uint32_t syndromeWatchdog = 1u << 1; // SE_RST_SYN
    static constexpr uint32_t powerControl = 1u << 0;     // SE_PWR_CTRL
    static constexpr uint32_t dividerBits = 0x1F;         // SE_CLK_DIV, mirrored at bit 16
    static constexpr uint32_t bootRomSizeBit = 0x10;      // SE_BLD_CFG: shifted by BootROM_config
    static constexpr uint32_t sramSizeBit = 0x80000;      // SE_BLD_CFG: shifted by trustedSRAM_config

    static const ke::RegisterMap registerMap;

    Component__Ravik_SE_System_CtrlRegs(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_SE_System_CtrlRegs() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

    // The reset inputs, which share one stored level.
    void secenc_reset(ke::Signal::State state);
    void secenc_watchdog_reset(ke::Signal::State state);

    // The block's own reset: the children, then its registers and output.
    void reset(int level);

    // The parameters (public for the tables that name them).
    uint32_t BootROM_config = 1;
    uint32_t trustedSRAM_config = 4;

    // The registers.
    uint32_t SE_RST_SYN = 0;
    uint32_t SE_PWR_CTRL = 0;
    uint32_t SE_GP[4] = {};
    uint32_t SE_CLK_DIV = 0;
    // The last level either reset input received.
    uint32_t resetInputLevel = 1;

    // Register behaviours, named after the registers they serve.
    uint32_t readBuildConfig(const ke::RegisterRow& row);
    void writePowerControl(const ke::RegisterRow& row, uint32_t value);
    void writeClockDivider(const ke::RegisterRow& row, uint32_t value);

protected:
    void resetResources() override;
    void onInit() override;
    void onReset(int level) override;

private:
    void resetInput(ke::Signal::State state, uint32_t syndromeBit);

    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
    // The unpublished device port, which the window's wiring reaches by name.
    std::array<PortEntry, 2> internalPorts_{{slavePort("device", ports_.device), PortEntry()}};
};

} // namespace IoT_Velmora_NMS
