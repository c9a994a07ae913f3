#pragma once
// The generic watchdog: a two-stage watchdog on the system counter. Once
// enabled it asks the counter on "cntvalueb" to call back at count +
// offset; the first expiry raises WS0 and re-arms with the same interval,
// the second, unless a refresh came in between, raises WS1. The control
// frame ("ctl_pvbus_s") holds the registers, the refresh frame
// ("ref_pvbus_s") the refresh register.

#include "framework/kelvor/kelvor_component.h"
#include "framework/register_map.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/host_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>
#include <cstdint>
#include <string>

namespace ke {
class ComponentFactory;
struct DebugParameterRow;
} // namespace ke

namespace IoT_Velmora_NMS {

ke::ComponentFactory* MemoryMappedGenericWatchdog_GetFactory();

class Component__MemoryMappedGenericWatchdog : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBus_03 ctl_pvbus_s;
        PVBus_03 ref_pvbus_s;
        Signal_03 WS0;
        Signal_03 WS1;
        Signal_03 reset_in;
        CounterInterface_03 cntvalueb;
        PVDevice_03 ctl_device;
        PVDevice_03 ref_device;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 7> externalPorts(Ports& ports)
    {
        return {{slavePort("ctl_pvbus_s", ports.ctl_pvbus_s),
                 slavePort("ref_pvbus_s", ports.ref_pvbus_s),
                 masterPort("WS0", ports.WS0),
                 masterPort("WS1", ports.WS1),
                 slavePort("reset_in", ports.reset_in),
                 slavePort("cntvalueb", ports.cntvalueb),
                 PortEntry()}};
    }

    enum Offset : uint32_t {
        GWD_CS = 0x000,
        GWD_OFFSET = 0x008,
        GWD_OFFSET_HI = 0x00C,
        GWD_COMPARE = 0x010,
        GWD_COMPARE_HI = 0x014,
        GWD_IIDR = 0xFCC,
        GWD_REFRESH = 0x000,
    };
    // Control/status bits.
    static constexpr uint32_t CsEnable = 1u << 0;
    static constexpr uint32_t CsStage0 = 1u << 1; // WS0 raised
    static constexpr uint32_t CsStage1 = 1u << 2; // WS1 raised
    // The low twelve bits of GWD_IIDR.
    static constexpr uint32_t IidrImplementer = 0x43Bu;

    Component__MemoryMappedGenericWatchdog(const char* name, ke::SimulationContext* context,
                                           const ke::Params& params);
    ~Component__MemoryMappedGenericWatchdog() override;

    Ports& getPorts() { return ports_; }

    // The frames' behaviours.
    pv::Tx_Result controlRead(pv::ReadTransaction tx);
    pv::Tx_Result controlWrite(pv::WriteTransaction tx);
    pv::Tx_Result refreshRead(pv::ReadTransaction tx);
    pv::Tx_Result refreshWrite(pv::WriteTransaction tx);
    // The counter's call back: the timeout step.
    void signalUpdate();
    // Registers and outputs to their reset state.
    void watchdogReset();

    uint64_t offset() const { return (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow; }
    uint64_t compare() const { return (static_cast<uint64_t>(compareHigh) << 32) | compareLow; }

    static const ke::DebugParameterRow parameterRows[];
    static const ke::RegisterMap controlMap;
    static const ke::RegisterMap refreshMap;

    // The state.
    uint32_t controlStatus = 0;
    uint32_t offsetLow = 0;
    uint32_t offsetHigh = 0;
    uint32_t compareLow = 0;
    uint32_t compareHigh = 0;
    bool secure = true;
    // The parameters.
    bool NONSECURE = false;
    uint8_t product_id = 0;
    uint32_t diagnostics = 0;
    uint8_t arch_version = 0;

private:
    static const ke::RegisterRow controlRows[];
    static const ke::RegisterRow refreshRows[];

    enum class Frame { Control, Refresh };

    void onInit() override;
    void onReset(int level) override;
    void resetIn(ke::Signal::State state);
    void counterSetEnabled(bool enabled);
    void counterEventUpdate();
    pv::Tx_Result ctlDebugRead(pv::ReadTransaction tx);
    pv::Tx_Result ctlDebugWrite(pv::WriteTransaction tx);
    pv::Tx_Result refDebugRead(pv::ReadTransaction tx);
    pv::Tx_Result refDebugWrite(pv::WriteTransaction tx);

    pv::Tx_Result frameRead(Frame frame, pv::ReadTransaction& tx);
    pv::Tx_Result frameWrite(Frame frame, pv::WriteTransaction& tx);
    // Lowers both stages and re-arms from the current count.
    void refresh();
    void lowerStages();
    void drive(Signal_03& line, ke::Signal::State state);
    uint64_t count() { return ports_.cntvalueb.getCounterValue(); }
    void storeCompare(uint64_t value);
    bool enabled() const { return (controlStatus & CsEnable) != 0; }
    const char* enabledText() const { return enabled() ? "enabled" : "disabled"; }
    void diagnostic(const std::string& text);
    void reportReserved();

    uint32_t readIidr(const ke::RegisterRow& row);
    uint32_t readOffsetHigh(const ke::RegisterRow& row);
    void writeControlStatus(const ke::RegisterRow& row, uint32_t value);
    void writeOffset(const ke::RegisterRow& row, uint32_t value);
    void writeOffsetHigh(const ke::RegisterRow& row, uint32_t value);
    void writeCompare(const ke::RegisterRow& row, uint32_t value);
    void writeCompareHigh(const ke::RegisterRow& row, uint32_t value);
    void writeRefresh(const ke::RegisterRow& row, uint32_t value);

    Ports ports_;
    std::array<PortEntry, 3> internalPorts_{
        {slavePort("ctl_device", ports_.ctl_device), slavePort("ref_device", ports_.ref_device), PortEntry()}};
    // The upper half of the 64-bit write being served, for the handlers.
    uint32_t writeHigh_ = 0;
    uint32_t writeBytes_ = 4;
};

} // namespace IoT_Velmora_NMS
