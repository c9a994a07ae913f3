#pragma once
// The system control and I/O registers of the on-chip peripheral block: a
// push-button and a switch register, two general-purpose registers and two
// that read fixed words, behind a 4 KiB bus window; reset by the control
// protocol and on each assertion of `io_reset_in`.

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
ke::ComponentFactory* Ravik_IORegs_GetFactory();

class Component__Ravik_IORegs : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVDevice_03 device;
        Signal_03 io_reset_in;
        PVBus_03 pvbus_s;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 3> externalPorts(Ports& ports)
    {
        return {{slavePort("io_reset_in", ports.io_reset_in),
                 slavePort("pvbus_s", ports.pvbus_s),
                 PortEntry()}};
    }

    // Significant bits of the two stored input registers.
    static constexpr uint32_t buttonBits = 0x3;
    static constexpr uint32_t switchBits = 0xFF;
    static constexpr uint32_t gpReg3Value = 0xF00FF00F;
    static constexpr uint32_t gpReg4Value = 0xABBA1234;

    static const ke::RegisterMap registerMap;

    Component__Ravik_IORegs(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_IORegs() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

    uint32_t registerRead(uint32_t offset) override;
    void registerWrite(uint32_t offset, uint32_t value) override;

    // The register words (public for the tables that name them).
    uint32_t diagnostics = 0;
    uint32_t button = 0;
    uint32_t switches = 0;
    uint32_t gpReg1 = 0;
    uint32_t gpReg2 = 0;
    // What the debug view's rows of the two fixed registers hold.
    uint32_t gpReg3View = 0;
    uint32_t gpReg4View = 0;

    uint32_t readFixed(const ke::RegisterRow& row);
    void writeRefused(const ke::RegisterRow& row, uint32_t value);

protected:
    void onInit() override;
    void resetResources() override;
    void onReset(int level) override;

private:
    pv::Tx_Result read(pv::ReadTransaction tx);
    pv::Tx_Result write(pv::WriteTransaction tx);
    void resetInput(ke::Signal::State state);

    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
    std::array<PortEntry, 2> internalPorts_{{slavePort("device", ports_.device), PortEntry()}};
    ResetEdge resetEdge_;
};

} // namespace IoT_Velmora_NMS
