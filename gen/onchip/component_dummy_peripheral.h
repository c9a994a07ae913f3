#pragma once
// The placeholder peripheral: answers whatever window its parent maps onto
// it. Answering mode serves identification words (24 hexadecimal digits at
// the top of each frame, or offset:value pairs) and writable words, warning
// of everything else; failing mode aborts every access with a warning.
// The configuration is checked at init, where every inconsistency is fatal.

#include "framework/kelvor/kelvor_component.h"
#include "gen/ports/bus_ports.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ke {
class ComponentFactory;
struct DebugTable;
} // namespace ke

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* DummyPeripheral_GetFactory();

// One offset:value pair of a generic-addresses definition: an address
// matches when (address AND mask) equals offset.
struct GenericAddressEntry {
    uint32_t mask;
    uint32_t offset;
    uint32_t value;
    bool matches(uint32_t address) const { return (address & mask) == offset; }
};

class Component__DummyPeripheral : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBus_03 pvbus_s;
        PVDevice_03 device;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 2> externalPorts(Ports& ports)
    {
        return {{slavePort("pvbus_s", ports.pvbus_s),
                 PortEntry()}};
    }

    static const ke::DebugTable debugTable;
    static const ChildEntry children[];
    static const Connection wiring[];
    static constexpr std::size_t identificationBytes = 12;

    Component__DummyPeripheral(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__DummyPeripheral() override;

    Ports& getPorts() { return ports_; }

    // Empties `table` and fills it from `definition`; false (table empty)
    // after a fatal error.
    bool parseGenericAddresses(const std::string& definition, std::vector<GenericAddressEntry>& table);
    void checkOverlap();
    uint32_t lookupRead(uint32_t address);
    void storeWrite(uint32_t address, uint32_t value);

    // The parameters (public for the tables that name them).
    bool fail = false;
    std::string failmsg;
    std::string periphid_24;
    int32_t periph_framesize = -1;
    std::string periphid_generic;
    std::string ram_generic;
    bool warn_once = true;

    const std::vector<GenericAddressEntry>& identificationTable() const { return identification_; }
    const std::vector<GenericAddressEntry>& writableTable() const { return writable_; }

protected:
    void onInit() override;

private:
    pv::Tx_Result read(pv::ReadTransaction tx);
    pv::Tx_Result write(pv::WriteTransaction tx);
    void parseIdentification24();
    void fatal(const std::string& text);
    std::string failText() const;

    Ports ports_;
    std::array<PortEntry, 2> internalPorts_{{slavePort("device", ports_.device), PortEntry()}};
    uint8_t idBytes_[identificationBytes] = {};
    bool id24Active_ = false;
    uint32_t idMask_ = 0xFFF;
    uint32_t idBase_ = 0xFD0;
    bool genericIdActive_ = false;
    bool genericWritableActive_ = false;
    std::vector<GenericAddressEntry> identification_;
    std::vector<GenericAddressEntry> writable_;
    bool readWarned_ = false;
    bool writeWarned_ = false;
};

} // namespace IoT_Velmora_NMS
