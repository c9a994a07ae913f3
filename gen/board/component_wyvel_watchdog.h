#pragma once
// The board watchdog: a 32-bit down-counter on "clk_in" that raises its
// interrupt when it reaches zero and, when the interrupt is still pending
// at the next zero, its reset output (or, with "simhalt", halts the
// simulation). The count is never stepped: the threaded clock timer child
// "clocktimer" is armed with the load value and the value read is the
// ticks it has left. Unlike the Lasko watchdog the counter stays stopped
// after reset until programmed.

#include "framework/kelvor/kelvor_component.h"
#include "framework/register_map.h"
#include "gen/peripherals/component_lasko_watchdog.h"
#include "gen/ports/bus_ports.h"
#include "gen/ports/signal_ports.h"
#include "gen/ports/timer_ports.h"

#include <array>
#include <cstdint>

namespace ke {
class ComponentFactory;
struct DebugParameterRow;
}

namespace IoT_Velmora_NMS {

// A new factory on every call (null when it cannot be allocated); the caller
// releases it.
ke::ComponentFactory* Wyvel_Watchdog_GetFactory();

class Component__Wyvel_Watchdog : public KelvorComponent {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 irq_out;
        Signal_03 reset_out;
        ClockSignal_03 clk_in;
        PVBus_03 pvbus_s;
        Signal_03 reset_in;
        TimerCallback_03 timer_callback;
        PVDevice_03 device;
        TimerControl_03 clocktimer_control;
    };

    // The external ports in publication order, ended by an empty entry.
    static std::array<PortEntry, 6> externalPorts(Ports& ports)
    {
        return {{masterPort("irq_out", ports.irq_out),
                 masterPort("reset_out", ports.reset_out),
                 slavePort("clk_in", ports.clk_in),
                 slavePort("pvbus_s", ports.pvbus_s),
                 slavePort("reset_in", ports.reset_in),
                 PortEntry()}};
    }

    enum Offset : uint32_t {
        WYVEL_WDOG_Load = 0x000,
        WYVEL_WDOG_VALUE = 0x004,
        WYVEL_WDOG_CONTROL = 0x008,
        WYVEL_WDOG_INT_CLR = 0x00C,
        WYVEL_WDOG_RAW_INT_STATUS = 0x010,
        WYVEL_WDOG_MASKED_INT_STATUS = 0x014,
        WYVEL_WDOG_LOCK = 0xC00,
    };
    static constexpr uint32_t ControlInterruptEnable = 1u << 0;
    static constexpr uint32_t ControlResetEnable = 1u << 1;
    // The same key opens both watchdogs' register files.
    static constexpr uint32_t UnlockValue = Component__Lasko_Watchdog::UnlockValue;

    Component__Wyvel_Watchdog(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Wyvel_Watchdog() override;

    Ports& getPorts() { return ports_; }

    uint32_t registerRead(uint32_t offset) override;
    void registerWrite(uint32_t offset, uint32_t value) override;
    // The watchdog reset: the level to the children, the state to its reset
    // values, the counter stopped, both outputs updated.
    void reset(int level);

    static const ke::RegisterMap registerMap;
    static const ke::RegisterMap identificationMap;
    static const ke::DebugParameterRow parameterRows[];

    // The state; reset values from construction on.
    uint32_t load = 0xFFFFFFFFu;
    uint32_t interruptStatus = 0;
    uint32_t interruptEnable = 0;
    uint32_t resetStatus = 0;
    uint32_t resetEnable = 0;
    uint32_t lock = 0;
    bool simhalt = false;

protected:
    void onInit() override;
    void onReset(int level) override;

private:
    static const ke::RegisterRow registerRows[];
    static const ke::RegisterRow identificationRows[];

    void resetIn(ke::Signal::State state);
    void clearState();
    // The clock timer's expiry: the ticks until the next one.
    uint32_t timerSignal();

    // Restarts the count from load; load 0 stops it and raises the status.
    void reloadCounter();
    void updateInterrupt();
    void updateReset();

    uint32_t readValue(const ke::RegisterRow& row);
    uint32_t readControl(const ke::RegisterRow& row);
    uint32_t readMaskedStatus(const ke::RegisterRow& row);
    void writeLoad(const ke::RegisterRow& row, uint32_t value);
    void writeControl(const ke::RegisterRow& row, uint32_t value);
    void writeIntClr(const ke::RegisterRow& row, uint32_t value);
    void writeLock(const ke::RegisterRow& row, uint32_t value);

    pv::Tx_Result deviceRead(pv::ReadTransaction tx);
    pv::Tx_Result deviceWrite(pv::WriteTransaction tx);
    pv::Tx_Result deviceDebugRead(pv::ReadTransaction tx);
    pv::Tx_Result deviceDebugWrite(pv::WriteTransaction tx);

    // Counts resets, so an expiry can tell that it reset the watchdog.
    uint32_t resets_ = 0;
    Ports ports_;
    std::array<PortEntry, 4> internalPorts_{{slavePort("timer_callback", ports_.timer_callback),
                                             slavePort("device", ports_.device),
                                             masterPort("clocktimer_control", ports_.clocktimer_control), PortEntry()}};
};

} // namespace IoT_Velmora_NMS
