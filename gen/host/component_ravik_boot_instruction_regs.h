#pragma once
// The boot instruction registers: BIR[0] to BIR[3], each written once after
// every reset and only by the master whose id is RW_ACCESS, BIR[4] to
// BIR[15] mirroring them, identification words at the top of the 4 KiB
// window, and a power-on reset input that re-arms the words.

#include "framework/kelvor/kelvor_component.h"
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
ke::ComponentFactory* Ravik_Boot_InstructionRegs_GetFactory();

class Component__Ravik_Boot_InstructionRegs : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVDevice_03 device;
        Signal_03 poreset;
        PVBus_03 pvbus_s;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 3> externalPorts(Ports& ports)
    {
        return {{slavePort("poreset", ports.poreset),
                 slavePort("pvbus_s", ports.pvbus_s),
                 PortEntry()}};
    }

    // BIR[0] to BIR[15]: the debug view's registers.
    static const ke::RegisterMap registerMap;
    // The identification words, outside the debug view.
    static const ke::RegisterMap identificationMap;

    Component__Ravik_Boot_InstructionRegs(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_Boot_InstructionRegs() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

    // The register at `offset` for an access of `width` bytes; a reserved
    // offset reads 0 and, unless a debugger reads, leaves an abort pending.
    uint32_t registerRead(uint32_t offset, uint32_t width);
    // A write by master `masterId`; a refusal sends its text and leaves an
    // abort pending.
    void registerWrite(uint32_t offset, uint32_t value, uint32_t masterId);
    // The debugger's reads and writes: the debug-access flag set around the
    // read; written as the master RW_ACCESS, with no abort left behind.
    uint32_t registerRead(uint32_t offset) override;
    void registerWrite(uint32_t offset, uint32_t value) override;

    // Power-on reset input: Set re-arms the words (their values stay).
    void bir_reset(ke::Signal::State state);
    // The component's own reset: the children, then the write-once flags.
    void reset(int level);

    // The parameters (public for the tables that name them).
    uint32_t diagnostics = 0;
    uint32_t RO_ACCESS = 0;
    uint32_t RW_ACCESS = 0;

    uint32_t words[4] = {};
    bool writable[4] = {true, true, true, true};
    bool pendingAbort = false;
    bool debugAccess = false;

    uint32_t readMirror(const ke::RegisterRow& row);
    void writeOnce(const ke::RegisterRow& row, uint32_t value);
    void refuseReadOnly(const ke::RegisterRow& row, uint32_t value);

protected:
    void resetResources() override;
    void onReset(int level) override;

private:
    pv::Tx_Result read(pv::ReadTransaction tx);
    pv::Tx_Result write(pv::WriteTransaction tx);
    pv::Tx_Result debugRead(pv::ReadTransaction tx);
    // The bus behaviours' end: ABORT when a refusal left an abort pending.
    pv::Tx_Result consumePendingAbort(pv::Tx_Result result);

    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
    // The unpublished device port, which the window's wiring reaches by name.
    std::array<PortEntry, 2> internalPorts_{{slavePort("device", ports_.device), PortEntry()}};
};

} // namespace IoT_Velmora_NMS
