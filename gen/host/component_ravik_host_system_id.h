#pragma once
// The host system identification registers: a read-only 4 KiB window whose
// configuration registers are computed on every read from the parameters,
// with the peripheral and component identification words at its top.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/control_ports.h"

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
ke::ComponentFactory* Ravik_Host_System_Id_GetFactory();

class Component__Ravik_Host_System_Id : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVDevice_03 device;
        PVBus_03 pvbus_s;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 2> externalPorts(Ports& ports)
    {
        return {{slavePort("pvbus_s", ports.pvbus_s),
                 PortEntry()}};
    }

    // SOC_ID with VARIANT and REVISION 0; the low twelve bits are IIDR's too.
    static constexpr uint32_t socIdBase = 0x7690043B;
    static constexpr uint32_t socIdVariantShift = 16;
    static constexpr uint32_t socIdRevisionShift = 12;
    static constexpr uint32_t implementerBits = 0x43B;

    static const ke::RegisterMap registerMap;

    Component__Ravik_Host_System_Id(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Ravik_Host_System_Id() override;

    Ports& getPorts() { return ports_; }
    Builtin__AddressablePortProtocol_03& getAddressable() { return addressable_; }

    // The register at `offset`; a reserved one reads 0 after its message.
    uint32_t registerRead(uint32_t offset) override;

    // The parameters (public for the tables that name them).
    uint32_t diagnostics = 0;
    uint8_t NUM_HOST_CPU = 4;
    uint8_t NUM_EXTSYS = 1;
    bool EXTSYS_QOR_HALVEX = true;
    uint8_t OCVM_EN = 1;
    uint8_t NUM_EXP_MST = 2;
    uint8_t NUM_EXP_SLV = 2;
    uint8_t VARIANT = 0;
    uint8_t REVISION = 0;

    // The identification words PID0 to PID7, CID0 to CID3.
    uint32_t pid[8] = {};
    uint32_t cid[4] = {};

    uint32_t readConfiguration(const ke::RegisterRow& row);
    uint32_t readSocId(const ke::RegisterRow& row);
    uint32_t readIidr(const ke::RegisterRow& row);

protected:
    void resetResources() override;
    void onReset(int level) override;

private:
    pv::Tx_Result read(pv::ReadTransaction tx);
    pv::Tx_Result write(pv::WriteTransaction tx);

    Ports ports_;
    // After the ports, where the base keeps the children's control ports:
    // released before the ports.
    Builtin__AddressablePortProtocol_03 addressable_;
    // The unpublished device port, which the window's wiring reaches by name.
    std::array<PortEntry, 2> internalPorts_{{slavePort("device", ports_.device), PortEntry()}};
};

} // namespace IoT_Velmora_NMS
