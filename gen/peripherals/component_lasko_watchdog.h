#pragma once
// The Lasko watchdog: a 32-bit down-counter on "clk_in" that raises its
// interrupt when it reaches zero and, when the interrupt is still pending
// at the next zero, its reset request (or, with "simhalt", stops the
// simulation). The count is never stepped: the child clock timer
// "clocktimer" is armed with the load value and the value read is the ticks
// it has left.

#include "gen/peripherals/watchdog_register_file.h"

#include <array>
#include <cstdint>

namespace ke {
class ComponentFactory;
struct DebugParameterRow;
}

namespace IoT_Velmora_NMS {

ke::ComponentFactory* Lasko_Watchdog_GetFactory();

class Component__Lasko_Watchdog : public WatchdogRegisterFile {
public:
    // Every port of the component, in member order; its MT wrapper mirrors
    // the same set.
    struct Ports {
        Signal_03 irq_out;
        Signal_03 reset_out;
        ClockSignal_03 clk_in;
        PVBus_03 pvbus_s;
        Signal_03 reset_in;
        TimerCallback_03 timer_signal;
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
        LASKO_WDOG_Load = 0x000,
        LASKO_WDOG_VALUE = 0x004,
        LASKO_WDOG_CONTROL = 0x008,
        LASKO_WDOG_INT_CLR = 0x00C,
        LASKO_WDOG_RAW_INT_STATUS = 0x010,
        LASKO_WDOG_MASKED_INT_STATUS = 0x014,
        LASKO_WDOG_LOCK = LockOffset,
        LASKO_WDOG_TEST_CONTROL = 0xF00,
        LASKO_WDOG_TEST_OUTPUT = 0xF04,
    };

    Component__Lasko_Watchdog(const char* name, ke::SimulationContext* context, const ke::Params& params);
    ~Component__Lasko_Watchdog() override;

    Ports& getPorts() { return ports_; }

    // The watchdog reset: the level to the children, the registers to their
    // reset values, the counter running from 0xFFFFFFFF, both outputs updated.
    void reset(int level);

    static const ke::RegisterMap registerMap;
    static const ke::RegisterMap identificationMap;
    static const ke::DebugParameterRow parameterRows[];

    // The test mode, beside the shared register state.
    uint32_t testControl = 0;

private:
    static const ke::RegisterRow registerRows[];
    static const ke::RegisterRow identificationRows[];

    void onReset(int level) override;
    void resetIn(ke::Signal::State state);
    // The clock timer's expiry: the ticks until the next one.
    uint32_t timerSignal();

    void writeTestControl(const ke::RegisterRow& row, uint32_t value);
    void writeTestOutput(const ke::RegisterRow& row, uint32_t value);

    Ports ports_;
    std::array<PortEntry, 4> internalPorts_{{slavePort("timer_signal", ports_.timer_signal),
                                             slavePort("device", ports_.device),
                                             masterPort("clocktimer_control", ports_.clocktimer_control), PortEntry()}};
};

} // namespace IoT_Velmora_NMS
