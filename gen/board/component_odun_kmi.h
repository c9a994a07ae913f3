#pragma once
// The PS/2 keyboard/mouse interface: the host end of one PS/2 link. Target
// software (or, on the board, only a debugger) sends a byte through KMIDATA,
// takes the device's byte from it, and drives the two lines through KMICR;
// a receive and a transmit interrupt share "intr". The divided clock of
// "clk_divider" drives nothing: the device paces the link.

#include "framework/kelvor/kelvor_component.h"
#include "framework/register_map.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/device_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>
#include <cstdint>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Odun_KMI_GetFactory();

class Component__Odun_KMI : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        PVBus_03 pvbus;
        Signal_03 intr;
        ClockSignal_03 clock;
        PVDevice_03 device;
        PS2Data_03 ps2device;
        ClockRateControl_03 clock_rate;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 5> externalPorts(Ports& ports)
    {
        return {{slavePort("pvbus", ports.pvbus),
                 masterPort("intr", ports.intr),
                 slavePort("clock", ports.clock),
                 slavePort("ps2device", ports.ps2device),
                 PortEntry()}};
    }

    enum Offset : uint32_t {
        KMICR = 0x000,
        KMISTAT = 0x004,
        KMIDATA = 0x008,
        KMICLKDIV = 0x00C,
        KMIIR = 0x010,
    };
    // KMICR
    static constexpr uint8_t ControlForceClockLow = 1u << 0;
    static constexpr uint8_t ControlForceDataLow = 1u << 1;
    static constexpr uint8_t ControlTransmitInterruptEnable = 1u << 3;
    static constexpr uint8_t ControlReceiveInterruptEnable = 1u << 4;
    // The stored status bits; KMISTAT adds the lines and the parity.
    static constexpr uint8_t StatusReceiveFull = 0x10;
    static constexpr uint8_t StatusTransmitBusy = 0x20;
    static constexpr uint8_t StatusTransmitEmpty = 0x40;
    // Interrupt causes (intPending, intEnable, KMIIR).
    static constexpr uint8_t InterruptReceive = 1u << 0;
    static constexpr uint8_t InterruptTransmit = 1u << 1;

    Component__Odun_KMI(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Odun_KMI() override;

    Ports& getPorts() { return ports_; }

    uint32_t registerRead(uint32_t offset) override;
    void registerWrite(uint32_t offset, uint32_t value) override;

    static const ke::RegisterMap registerMap;

    // The state, all zero at construction.
    uint8_t control = 0;
    uint8_t status = 0;
    uint8_t rxData = 0;
    uint8_t txData = 0;
    uint8_t intPending = 0;
    uint8_t intEnable = 0;
    bool intOutput = false;
    uint8_t clockDivisor = 0;

protected:
    void onInit() override;
    void onReset(int level) override;

private:
    static const ke::RegisterRow registerRows[];

    void writeControl(uint32_t value);
    void updateInterrupt();
    void setClockData(ps2clockdata_state state);
    // The device's side of the link.
    uint8_t getData();
    void putData(uint8_t data);

    uint32_t readControlRow(const ke::RegisterRow& row);
    uint32_t readStatus(const ke::RegisterRow& row);
    uint32_t readData(const ke::RegisterRow& row);
    uint32_t readClockDivisor(const ke::RegisterRow& row);
    uint32_t readInterrupts(const ke::RegisterRow& row);
    void writeControlRow(const ke::RegisterRow& row, uint32_t value);
    void writeData(const ke::RegisterRow& row, uint32_t value);
    void writeClockDivisor(const ke::RegisterRow& row, uint32_t value);

    pv::Tx_Result deviceRead(pv::ReadTransaction tx);
    pv::Tx_Result deviceWrite(pv::WriteTransaction tx);
    pv::Tx_Result deviceDebugRead(pv::ReadTransaction tx);
    pv::Tx_Result deviceDebugWrite(pv::WriteTransaction tx);

    Ports ports_;
    std::array<PortEntry, 3> internalPorts_{
        {slavePort("device", ports_.device), masterPort("clock_rate", ports_.clock_rate), PortEntry()}};
};

} // namespace IoT_Velmora_NMS
