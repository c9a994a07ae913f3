#pragma once
// The board watchdog: a 32-bit down-counter on "clk_in" that raises its
// interrupt when it reaches zero and, when the interrupt is still pending
// at the next zero, its reset output (or, with "simhalt", halts the
// simulation). The count is never stepped: the threaded clock timer child
// "clocktimer" is armed with the load value and the value read is the
// ticks it has left. Unlike the Lasko watchdog the counter stays stopped
// after reset until programmed.

#include "gen/peripherals/watchdog_register_file.h"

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

class Component__Wyvel_Watchdog : public WatchdogRegisterFile {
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
        WYVEL_WDOG_LOCK = LockOffset,
    };

    Component__Wyvel_Watchdog(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Wyvel_Watchdog() override;

    Ports& getPorts() { return ports_; }

    // The watchdog reset: the level to the children, the state to its reset
    // values, the counter stopped, both outputs updated.
    void reset(int level);

    static const ke::RegisterMap registerMap;
    static const ke::RegisterMap identificationMap;
    static const ke::DebugParameterRow parameterRows[];

protected:
    void onInit() override;
    void onReset(int level) override;

private:
    static const ke::RegisterRow registerRows[];
    static const ke::RegisterRow identificationRows[];

    void resetIn(ke::Signal::State state);
    // The clock timer's expiry: the ticks until the next one.
    uint32_t timerSignal();

    // Counts resets, so an expiry can tell that it reset the watchdog.
    uint32_t resets_ = 0;
    Ports ports_;
    std::array<PortEntry, 4> internalPorts_{{slavePort("timer_callback", ports_.timer_callback),
                                             slavePort("device", ports_.device),
                                             masterPort("clocktimer_control", ports_.clocktimer_control), PortEntry()}};
};

} // namespace IoT_Velmora_NMS
