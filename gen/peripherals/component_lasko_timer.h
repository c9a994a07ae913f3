#pragma once
// The Lasko timer: a 32-bit down-counting timer with a 4 KiB register
// window and one interrupt. It counts nothing itself: its counter module
// child "counter", kept periodic, holds every field, and the registers read
// and drive it; "clk_div" feeds the counter's clock and "busslave" serves
// the window.

#include "framework/kelvor/kelvor_component.h"
#include "framework/register_map.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/signal_ports.h"

#include <array>
#include <cstdint>

namespace ke {
class ComponentFactory;
}

namespace IoT_Velmora_NMS {

class Component__CounterModule;

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Lasko_Timer_GetFactory();

class Component__Lasko_Timer : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 irq_out;
        ClockSignal_03 clock;
        PVBus_03 pvbus;
        PVDevice_03 device;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 4> externalPorts(Ports& ports)
    {
        return {{masterPort("irq_out", ports.irq_out),
                 slavePort("clock", ports.clock),
                 slavePort("pvbus", ports.pvbus),
                 PortEntry()}};
    }

    enum Offset : uint32_t { TimerControl = 0x000, TimerValue = 0x004, TimerReload = 0x008, TimerStatusIntClr = 0x00C };
    static constexpr uint32_t ControlEnable = 1u << 0;
    static constexpr uint32_t ControlIntEnable = 1u << 3;
    static constexpr uint32_t StatusInterrupt = 1u << 0;

    Component__Lasko_Timer(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Lasko_Timer() override;

    Ports& getPorts() { return ports_; }
    Component__CounterModule& counter() { return *counter_; }

    // The register at a word-aligned offset; 0 and ignored where there is none.
    uint32_t registerRead(uint32_t offset) override;
    void registerWrite(uint32_t offset, uint32_t value) override;

    static const ke::RegisterMap registerMap;
    static const ke::RegisterMap identificationMap;

private:
    static const ke::RegisterRow registerRows[];
    static const ke::RegisterRow identificationRows[];

    void onReset(int level) override;

    uint32_t readControl(const ke::RegisterRow& row);
    void writeControl(const ke::RegisterRow& row, uint32_t value);
    uint32_t readValue(const ke::RegisterRow& row);
    uint32_t readReload(const ke::RegisterRow& row);
    // TimerValue and TimerReload alike: the count restarts from the value.
    void writeCounterValue(const ke::RegisterRow& row, uint32_t value);
    uint32_t readStatus(const ke::RegisterRow& row);
    void writeIntClr(const ke::RegisterRow& row, uint32_t value);

    // The device port: reads of 1, 2 or 4 bytes aligned to their size get
    // the addressed bytes of the register; writes are aligned words.
    pv::Tx_Result deviceRead(pv::ReadTransaction tx);
    pv::Tx_Result deviceWrite(pv::WriteTransaction tx);
    pv::Tx_Result deviceDebugRead(pv::ReadTransaction tx);
    pv::Tx_Result deviceDebugWrite(pv::WriteTransaction tx);

    Ports ports_;
    std::array<PortEntry, 2> internalPorts_{{slavePort("device", ports_.device), PortEntry()}};
    Component__CounterModule* counter_ = nullptr;
};

} // namespace IoT_Velmora_NMS
