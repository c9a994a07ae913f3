#pragma once
// The serial communication control registers of the on-chip peripheral
// block: configuration registers, two transfer registers that carry no
// transfer and two identification registers built from the parameters,
// behind a 4 KiB bus window. CFG_REG6 bit 0 is the CPU-wait bit, driven
// out on `cpuwait_out` when it changes.

#include "framework/kelvor/kelvor_component.h"
#include "gen/onchip/onchip_register_rules.h"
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
ke::ComponentFactory* Ravik_SCCRegs_GetFactory();

class Component__Ravik_SCCRegs : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVDevice_03 device;
        Signal_03 scc_reset_in;
        PVBus_03 pvbus_s;
        Signal_03 cpuwait_out;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 4> externalPorts(Ports& ports)
    {
        return {{slavePort("scc_reset_in", ports.scc_reset_in),
                 slavePort("pvbus_s", ports.pvbus_s),
                 masterPort("cpuwait_out", ports.cpuwait_out),
                 PortEntry()}};
    }

    // SCC_ID[31:24], the maker of the platform, and the default part number
    // of "SCC_ID.AN": none assigned yet.
    static constexpr uint32_t implementerCode = 0;
    static constexpr uint32_t defaultPartNumber = 0;
    static constexpr uint32_t cfgReg4Value = 2;
    static constexpr uint32_t cfgReg5ResetValue = 32000000;
    // SCC_AID[27:24] and [23:20].
    static constexpr uint32_t sccAidFields = ((2u << 4) | 1u) << 20;

    // The register words CFG_REG0 to SCC_ID, in offset order.
    enum Word { CfgReg0, CfgReg1, CfgReg2, CfgReg5, CfgReg6, CfgReg7, CfgDataRtn, CfgDataOut, SccAid, SccId, WordCount };

    // The debug view's registers, and the hole between CFG_REG2 and CFG_REG4
    // that it does not show, which reads 0 and drops writes without a word.
    static const ke::RegisterMap registerMap;
    static const ke::RegisterMap holeMap;

    Component__Ravik_SCCRegs(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_SCCRegs() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

    uint32_t registerRead(uint32_t offset) override;
    void registerWrite(uint32_t offset, uint32_t value) override;

    // Sets the CPU-wait bit, driving `cpuwait_out` on a change.
    void updateCpuWait(uint32_t bit);
    // Every register at its value at init and reset.
    void resetRegisters();

    // The parameters and register words (public for the tables that name them).
    bool cpuwait = false;
    uint32_t diagnostics = 0;
    uint32_t partNumber = defaultPartNumber;
    uint8_t ipArch = 4;
    uint16_t cfgRegNum = 8;
    uint32_t words[WordCount] = {};
    uint32_t cfgReg4View = 0;

    uint32_t readCfgReg4(const ke::RegisterRow& row);
    void writeCfgReg6(const ke::RegisterRow& row, uint32_t value);
    void writeRefused(const ke::RegisterRow& row, uint32_t value);

protected:
    void onInit() override;
    void resetResources() override;
    void onReset(int level) override;

private:
    pv::Tx_Result read(pv::ReadTransaction tx);
    pv::Tx_Result write(pv::WriteTransaction tx);
    void resetInput(ke::Signal::State state);
    void driveCpuWait(ke::Signal::State state);

    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
    std::array<PortEntry, 2> internalPorts_{{slavePort("device", ports_.device), PortEntry()}};
    ResetEdge resetEdge_;
    // The level last driven on `cpuwait_out`; Clear until something is.
    ke::Signal::State cpuWaitDriven_ = ke::Signal::Clear;
};

} // namespace IoT_Velmora_NMS
